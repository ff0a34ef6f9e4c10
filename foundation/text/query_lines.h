// The reals and byte order of saved query lines.
//
// A query is a handle of 96-byte lines; the query editor owns the layout. The
// fields read here, at their offsets in a line:
//   +0 field number, 16-bit (negative: a subtable companion line)
//   +2 table number, 16-bit (0: the caller's default table)
//   +6 type byte: the field type of the value
//   +8 value: a double in memory, an Extended80 when stored; other types in
//      machine order in memory and big-endian when stored.
// A line is valid when its table exists in the open structure and its field
// number is negative or names one of that table's fields; only valid lines have
// their value converted. Line counts beyond the handle's lines are cut to them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kQueryLineSize = 96;
constexpr int32_t kQueryLineField = 0;
constexpr int32_t kQueryLineTable = 2;
constexpr int32_t kQueryLineType = 6;
constexpr int32_t kQueryLineValue = 8;

// The open structure's table count and the field count of a table (1-based).
// The engine installs them when a structure opens and removes them (nulls)
// when it closes; without them no line is valid.
struct QueryStructureCounts {
  int16_t (*tableCount)();
  int16_t (*fieldCount)(int16_t table);
};
void SetQueryStructureCounts(const QueryStructureCounts& counts);

// Converts the real values of valid lines in place: direction 1 from
// Extended80 to double, 0 from double to Extended80 (others change nothing).
void QueryLinesConvertReals(Handle lines, int16_t lineCount, int16_t defaultTable, int16_t direction);
void QueryLinesToDoubles(Handle lines, int16_t lineCount, int16_t defaultTable);

// Between the stored (big-endian) and the in-memory form. Table and field
// numbers are always swapped (before the validity test when going to native,
// after it when going to stored); valid lines have their value converted by
// type: real, date (three 16-bit numbers), boolean and integer (16-bit),
// longint and time (32-bit); other types are left as they are.
void QueryLinesSwap(Handle lines, int16_t lineCount, int16_t defaultTable, bool toNative);
