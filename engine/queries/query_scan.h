// The query's lines made ready to run, and the test of one record against
// them: one pass over the candidate records shared by every line that no
// index answers.
//
// A line is answered by its field's index when the field is an indexed
// field of the query's own table (not in a subtable), the index is usable
// and the comparator is =, >, >=, < or <=; its matches are marked in a
// bitmap first and read from there. Every other line is tested on the
// loaded record: its field's key item, compared as the index compares keys
// (so both ways agree), or, for a text field, the text itself. A line on a
// subtable field matches when any subrecord at the end of its path does; a
// line on another table's field reads the record that the relation path
// (many to one) leads to, and matches nothing when there is none.
//
// Lines combine left to right: "and" keeps, "or" adds, "except" removes.
//
// Errors: 55564 (kTableNotValid) a bad table; kBadQueryField (55565) a
// field outside its table or a path that leads to no subtable; -50 a bad
// comparator or logic; kQueryTypeMismatch (55570) a value the field cannot
// be compared with or a field without values to compare (picture, BLOB,
// subtable); -9951 no relation path to the line's table; kQueryStopped
// (-4444) a scan stopped on request.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/indexes/index_key.h"
#include "engine/queries/query_line.h"
#include "engine/relations/relation_path.h"
#include "platform/base/types.h"

struct RecordBuffer;

constexpr OSErr kBadQueryField = int16_t(55565 - 65536);
constexpr OSErr kQueryTypeMismatch = int16_t(55570 - 65536);
// A query or sort that the user or the client stopped through its progress;
// a client reads it as a search interrupted on the server.
constexpr OSErr kQueryStopped = -4444;

struct PreparedLine {
  QueryLineFields line;
  int16_t table;       // the table of the line's field (or of its subtable path's top)
  int16_t field;       // in its (sub)table
  QueryPath path;      // depth 0 for a field of `table`
  Handle descriptor;   // of the (sub)table holding `field`
  uint8_t fieldType;
  int16_t keySize;     // 0 for a text field
  uint8_t item[kMaxKeyItemSize];  // the value as a key item (text: its PString)
  SearchKey key;
  bool pattern;        // an alpha or text value holding the wildcard: = and # match as a pattern
  std::vector<RelationLink> relation;  // from the query's table to `table`
  int32_t index;       // > 0: answered by this index, through `matches`
  std::vector<uint8_t> matches;
};

// Checks and prepares `count` lines (with their path entries, or null).
OSErr PrepareQueryLines(int16_t table, const uint8_t* lines, const uint8_t* paths, int16_t count,
                        bool useIndexes, std::vector<PreparedLine>* prepared);
// Marks the matches of the lines answered by indexes (slots = the table's).
OSErr SearchLineIndexes(std::vector<PreparedLine>* lines, int32_t slots);
// Whether the lines can be tested on a record's stored form without a
// record buffer: fields of the query's table itself, of key types.
bool LinesReadStoredForms(const std::vector<PreparedLine>& lines, int16_t table);
// Tests a validated stored form as RecordMatches does; false when this
// record needs the record buffer after all (a field stored in another type).
bool RecordMatchesStoredForm(const std::vector<PreparedLine>& lines, int32_t record, const uint8_t* form,
                             bool* match);
// Whether every line is answered by an index.
bool AllLinesIndexed(const std::vector<PreparedLine>& lines);
// The progress step of a long query or sort loop: reports done of total and
// gives way; true when the operation was asked to stop.
bool ProgressAndStopRequested(int32_t done, int32_t total);
// Tests the record against the lines; `buffer` may be null when all lines
// are indexed.
OSErr RecordMatches(const std::vector<PreparedLine>& lines, int16_t table, int32_t record,
                    const RecordBuffer* buffer, bool* match);
