// QueryLine: one 96-byte line of a query as the query editor, the language
// and clients hand it to the engine (in machine order; saved lines are
// converted before they get here):
//   +0  i16 field number; negative: field -n of a subtable, located by the
//       line's path entry
//   +2  i16 table number; 0 = the query's table
//   +4  u8  comparator (QueryComparator)
//   +6  u16 value type (the field's type; 0 for alpha and text)
//   +8  84 bytes of value, as a SearchKey holds it from its +2: alpha a
//       PString, real a double, date day/month/year, the integer kinds
//   +92 u8  logic joining the line to the lines before it (QueryLogic)
// Bytes +6..+89 are thus a SearchKey (index_key.h), read through
// QueryLineKey, which caps an alpha length at 80.
// Path entry (12 bytes): i16 depth (0 for a field of the table), then five
// i16 subtable field numbers, the first `depth` of which lead to the field.
#pragma once

#include <cstdint>

#include "engine/indexes/index_key.h"

constexpr int32_t kQueryLineSize = 96;
constexpr int32_t kQueryPathEntrySize = 12;
constexpr int16_t kMaxQueryLines = 1025;
constexpr int16_t kMaxQueryPathDepth = 5;

enum QueryLogic : uint8_t { kLogicFirst = 0, kLogicAnd = 1, kLogicOr = 2, kLogicExcept = 3 };

struct QueryLineFields {
  int16_t field;
  int16_t table;
  uint8_t comparator;
  uint8_t valueType;
  uint8_t logic;
};

struct QueryPath {
  int16_t depth;
  int16_t fields[kMaxQueryPathDepth];
};

QueryLineFields ReadQueryLine(const uint8_t* line);
// The line's value as a search key of its value type.
SearchKey QueryLineKey(const uint8_t* line);
// Writes a line (the other bytes of `line` are zeroed first).
void WriteQueryLine(uint8_t* line, const QueryLineFields& fields, const SearchKey& value);

// A path entry; a depth outside 0..5 reads as -1 (refused by the query).
QueryPath ReadQueryPath(const uint8_t* entry);
void WriteQueryPath(uint8_t* entry, const QueryPath& path);
