// Sorting a table's current selection by a list of criteria (levels), the
// first most significant: fields of the table, fields of tables it relates
// to (many to one, read through the relation path) and formulas, each
// ascending or descending. Records whose keys are all equal keep their
// order (a stable sort).
//
// The list is per process and table, in the TableState: sortLevels[0] is
// the count (a negative count marks criteria kept for the next sort, as
// the language leaves them), sortLevels[1] a token of the list held here.
// A formula criterion owns its token handle; ClearSortOrder frees it.
//
// Keys: alpha and text by the database's text order (text by its first 80
// characters), numbers, dates and booleans by value, formula results by
// their kind. A single field level of the table with a usable index is
// sorted along the index. Each record's keys are built once; under the
// layer's collation they are normalised to bytes and sorted by radix
// (fixed_key_sort.h), under resource tables compared level by level with a
// stable merge sort. The keys of the whole selection are built in the
// private heap first: when they do not fit, the sort fails with 55540 and
// the selection stays as it was, as it does when the host asks the sort to
// stop while the keys are read (kQueryStopped).
//
// Errors: 55564 (kTableNotValid) a table without a state; kBadQueryField a
// criterion's field outside its table; -50 over 30 criteria; -108;
// kNotEnoughMemoryToSort (55540); -9951 no relation path to a criterion's
// table; the errors of reading records and of the language's formulas.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kMaxSortCriteria = 30;
constexpr OSErr kNotEnoughMemoryToSort = int16_t(55540 - 65536);

struct SortCriterion {
  uint8_t isField;
  uint8_t ascending;
  int16_t field;
  int16_t table;   // the field's table; 0 = the sorted table
  Handle formula;  // owned; null for a field criterion
};

void ClearSortOrder(int16_t table);
// Appends a criterion; the list takes the formula over (also on failure).
OSErr AddSortCriterion(int16_t table, bool isField, bool ascending, int16_t field, int16_t fieldTable,
                       Handle formula);
// The criteria in order (count in *count); null when none.
const SortCriterion* SortCriteria(int16_t table, int16_t* count);

// Sorts the table's selection by its criteria (position 0). The editor flag
// sorts nothing: the caller shows its notice instead. The unused arguments
// are kept for callers.
OSErr SortSelection(int16_t table, int16_t unused1 = 0, int16_t editorFlag = 0, int16_t unused2 = 0);
