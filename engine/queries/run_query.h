// Queries: the records of a table that answer a list of query lines (see
// query_scan.h for how lines match and combine), that an index holds under
// a value or any of an array's values, or for which a formula is true. The
// result goes to the process's query destination (query_settings.h).
//
// Candidates are all stored records of the table or, when the process's
// settings say so, only those of its current selection; the running
// transaction's new records are not searched. The process's query limit
// keeps the first found records in record order. Long scans report
// progress and give way to other processes through the host, and end with
// kQueryStopped when the host says the process asked to stop.
//
// Errors: those of query_scan.h; 55564 a table without a state in this
// process; -9970 (55566) an index that cannot be used; -108; the errors of
// reading records; the language's error of a formula. A failed query leaves
// the selection and the destination as they were.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/indexes/index_key.h"
#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

// Runs *count lines of `lines` (96 bytes each; a negative count: the lines
// of an earlier query, run the same) with their path entries (12 bytes each,
// or null when no line is in a subtable). No lines: nothing is queried (this
// server has no query editor). The unused arguments are kept for callers.
OSErr RunQuery(int16_t table, int16_t editorFlag, Handle lines, Handle paths, int16_t* count, int16_t unused = 1,
               int16_t starFlag = 0);
// The same on lines in memory, with an explicit choice about indexes (false:
// every line is tested on the records).
OSErr RunQueryLines(int16_t table, const uint8_t* lines, const uint8_t* paths, int16_t count, bool useIndexes);
// The stored records of the table that answer the lines, marked in *found (a
// record bitmap of its slots), for callers that make a selection of their
// own: the process's query settings (limit, within the selection) and its
// destination take no part.
OSErr FindQueryMatches(int16_t table, const uint8_t* lines, const uint8_t* paths, int16_t count, bool useIndexes,
                       std::vector<uint8_t>* found);

// The records whose key in the field's index equals the value.
OSErr QueryByIndexedValue(int16_t table, int16_t field, const TaggedValue* value);
// The records whose key equals any element of the array (of the field's kind).
OSErr QueryByKeyArray(int16_t table, int16_t field, const TaggedValue* array);
// The records for which the formula is true: within the bitmap of stored
// records when one is given, else all records. The transaction bitmap is
// kept for callers (its records are not searched).
OSErr QueryByFormula(int16_t table, Handle tokens, Handle selectionBits, Handle transactionBits);
