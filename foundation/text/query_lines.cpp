/*
 * Converts the values of query lines in place, inside the caller's handle. The public routines
 * first cut the line count to what the handle holds, then walk the lines, asking the installed
 * structure counts whether each line may have its value touched. Nothing in a line records which
 * form it is in, so the caller must know it: converting twice in the same direction garbles the
 * values.
 */
#include "foundation/text/query_lines.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/extended80.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

// Field types of the values.
constexpr uint8_t kRealType = 1;
constexpr uint8_t kDateType = 4;
constexpr uint8_t kBooleanType = 6;
constexpr uint8_t kIntegerType = 8;
constexpr uint8_t kLongintType = 9;
constexpr uint8_t kTimeType = 11;

QueryStructureCounts gCounts = {nullptr, nullptr};

int16_t Load16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Expects the table and field numbers in machine order. The table is range-checked before
// fieldCount is asked about it, and field 0 is refused. With table 0, default table 3 and field 5,
// the line is valid if there are at least 3 tables and table 3 has at least 5 fields.
bool LineIsValid(const uint8_t* line, int16_t defaultTable) {
  if (!gCounts.tableCount || !gCounts.fieldCount) return false;
  int16_t table = Load16(line + kQueryLineTable);
  if (table == 0) table = defaultTable;
  if (table < 1 || table > gCounts.tableCount()) return false;
  const int16_t field = Load16(line + kQueryLineField);
  return field < 0 || (field >= 1 && field <= gCounts.fieldCount(table));
}

// The value is copied out first because the result overwrites the same bytes. The double fills 8
// of the 10 bytes; the last two keep their old content.
void ValueToDouble(uint8_t* value) {
  Extended80 e;
  std::memcpy(e.bytes, value, sizeof e.bytes);
  double d;
  Extended80ToDouble(&e, &d);
  std::memcpy(value, &d, sizeof d);
}

void ValueToExtended80(uint8_t* value) {
  double d;
  std::memcpy(&d, value, sizeof d);
  Extended80 e;
  DoubleToExtended80(&d, &e);
  std::memcpy(value, e.bytes, sizeof e.bytes);
}

void SwapNumbers(uint8_t* line) {
  Swap16InPlace(line + kQueryLineTable);
  Swap16InPlace(line + kQueryLineField);
}

void SwapValue(uint8_t* line, bool toNative) {
  uint8_t* value = line + kQueryLineValue;
  // The type is a single byte, so it reads the same in both forms. Swapping undoes itself; only
  // reals need to know the direction.
  switch (line[kQueryLineType]) {
    case kRealType:
      toNative ? ValueToDouble(value) : ValueToExtended80(value);
      break;
    case kDateType:
      Swap16Run(value, 6);
      break;
    case kBooleanType:
    case kIntegerType:
      Swap16InPlace(value);
      break;
    case kLongintType:
    case kTimeType:
      Swap32InPlace(value);
      break;
    default:
      break;
  }
}

int32_t LinesPresent(Handle lines, int16_t lineCount) {
  if (!lines || lineCount < 1) return 0;
  // A 200-byte handle with a lineCount of 5 gives 2 lines; the 8 spare bytes are left alone.
  return std::min<int32_t>(lineCount, HandleByteSize(lines) / kQueryLineSize);
}

uint8_t* LineAt(Handle lines, int32_t index) {
  return reinterpret_cast<uint8_t*>(*lines) + index * kQueryLineSize;
}

}  // namespace

void SetQueryStructureCounts(const QueryStructureCounts& counts) { gCounts = counts; }

void QueryLinesConvertReals(Handle lines, int16_t lineCount, int16_t defaultTable, int16_t direction) {
  const int32_t count = LinesPresent(lines, lineCount);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* line = LineAt(lines, i);
    if (line[kQueryLineType] != kRealType || !LineIsValid(line, defaultTable)) continue;
    if (direction == 1) ValueToDouble(line + kQueryLineValue);
    if (direction == 0) ValueToExtended80(line + kQueryLineValue);
  }
}

void QueryLinesToDoubles(Handle lines, int16_t lineCount, int16_t defaultTable) {
  QueryLinesConvertReals(lines, lineCount, defaultTable, 1);
}

void QueryLinesSwap(Handle lines, int16_t lineCount, int16_t defaultTable, bool toNative) {
  const int32_t count = LinesPresent(lines, lineCount);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* line = LineAt(lines, i);
    if (toNative) SwapNumbers(line);
    // The validity test needs native numbers, hence the swap on one side of it or the other
    // depending on direction.
    if (LineIsValid(line, defaultTable)) SwapValue(line, toNative);
    if (!toNative) SwapNumbers(line);
  }
}
