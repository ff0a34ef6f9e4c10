/*
 * Builds query lines as fixed-size records in a handle and checks how they are converted between
 * stored big-endian form and machine order, and how reals change between 80-bit and double form.
 * StoredLines makes the stored form; MemoryLines makes the same with the field and table numbers
 * already swapped. A value is converted only if its line names an existing table and field, which
 * the code under test learns from the TableCount and FieldCount callbacks. The fixture installs
 * these before each of its tests and removes them afterwards.
 */
#include "foundation/text/query_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/text/extended80.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

// Two tables: table 1 with 3 fields, table 2 with 5.
int16_t TableCount() { return 2; }
int16_t FieldCount(int16_t table) { return table == 1 ? 3 : 5; }

struct StoredLine {
  int16_t field, table;
  uint8_t type;
  std::vector<uint8_t> value;  // big-endian bytes
};

Handle StoredLines(const std::vector<StoredLine>& lines) {
  // The zero fill gives the bytes after a short value a known content, so whole handles can be
  // compared.
  Handle h = AllocZeroedHandle(int32_t(lines.size()) * kQueryLineSize);
  for (size_t i = 0; i < lines.size(); ++i) {
    uint8_t* line = reinterpret_cast<uint8_t*>(*h) + i * kQueryLineSize;
    StoreBE16(line + kQueryLineField, uint16_t(lines[i].field));
    StoreBE16(line + kQueryLineTable, uint16_t(lines[i].table));
    line[kQueryLineType] = lines[i].type;
    std::memcpy(line + kQueryLineValue, lines[i].value.data(), lines[i].value.size());
  }
  return h;
}

// The same with the table and field numbers in machine order, as in memory.
Handle MemoryLines(const std::vector<StoredLine>& lines) {
  // Only the two numbers are swapped below. The values keep their stored order, so an integer {0,
  // 3} still reads as 0x0300.
  Handle h = StoredLines(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    Swap16InPlace(*h + i * kQueryLineSize + kQueryLineField);
    Swap16InPlace(*h + i * kQueryLineSize + kQueryLineTable);
  }
  return h;
}

uint8_t* LineAt(Handle h, int i) { return reinterpret_cast<uint8_t*>(*h) + i * kQueryLineSize; }

template <typename T>
T ValueOf(Handle h, int i) {
  T v;
  // Copied instead of cast, since the value need not be aligned for T inside the line.
  std::memcpy(&v, LineAt(h, i) + kQueryLineValue, sizeof v);
  return v;
}

int16_t NumberAt(Handle h, int i, int32_t offset) {
  int16_t v;
  std::memcpy(&v, LineAt(h, i) + offset, 2);
  return v;
}

std::vector<uint8_t> Ext(double d) {
  Extended80 e;
  DoubleToExtended80(&d, &e);
  return std::vector<uint8_t>(e.bytes, e.bytes + 10);
}

class QueryLines : public ::testing::Test {
 protected:
  void SetUp() override { SetQueryStructureCounts({TableCount, FieldCount}); }
  // Null callbacks stand for no known structure, the state in which QueryLinesWithoutStructure has
  // to run.
  void TearDown() override { SetQueryStructureCounts({nullptr, nullptr}); }
};

}  // namespace

TEST_F(QueryLines, SwapConvertsValidLinesByTypeAndRoundTrips) {
  const std::vector<StoredLine> stored = {
      {2, 1, 1, Ext(2.5)},                   // 0 real
      {3, 2, 4, {0, 17, 0, 5, 0x07, 0xD8}},  // 1 date 17/5/2008
      {1, 0, 8, {0xFF, 0xFE}},               // 2 integer, default table
      {-1, 2, 9, {0, 1, 0, 2}},              // 3 longint of a companion line
      {5, 2, 11, {0, 0, 0x0E, 0x10}},        // 4 time
      {1, 1, 6, {0, 1}},                     // 5 boolean
      {1, 1, 2, {1, 2, 3, 4}},               // 6 text: no value conversion
      {0, 1, 8, {0x12, 0x34}},               // 7 field 0: invalid
      {4, 1, 8, {0x12, 0x34}},               // 8 field above the table's: invalid
      {1, 3, 8, {0x12, 0x34}},               // 9 no such table: invalid
  };
  Handle h = StoredLines(stored);
  std::vector<uint8_t> original(*h, *h + HandleByteSize(h));
  QueryLinesSwap(h, int16_t(stored.size()), 2, true);

  // A real changes its width as well: 10 stored bytes become an 8-byte double.
  EXPECT_EQ(ValueOf<double>(h, 0), 2.5);
  const int16_t date[3] = {17, 5, 2008};
  EXPECT_EQ(0, std::memcmp(LineAt(h, 1) + kQueryLineValue, date, 6));
  EXPECT_EQ(ValueOf<int16_t>(h, 2), -2);
  // {0, 1, 0, 2} is 0x00010002 = 65538. The value is converted although the field is -1, so a
  // companion line counts as valid.
  EXPECT_EQ(ValueOf<int32_t>(h, 3), 65538);
  EXPECT_EQ(ValueOf<int32_t>(h, 4), 3600);
  EXPECT_EQ(ValueOf<int16_t>(h, 5), 1);
  EXPECT_EQ(0, std::memcmp(LineAt(h, 6) + kQueryLineValue, "\1\2\3\4", 4));
  for (int invalid : {7, 8, 9}) {
    EXPECT_EQ(0, std::memcmp(LineAt(h, invalid) + kQueryLineValue, "\x12\x34", 2)) << invalid;
    EXPECT_EQ(NumberAt(h, invalid, kQueryLineField), stored[invalid].field);  // numbers swapped
    EXPECT_EQ(NumberAt(h, invalid, kQueryLineTable), stored[invalid].table);
  }
  EXPECT_EQ(NumberAt(h, 3, kQueryLineField), -1);

  // In this direction the numbers are in machine order on entry and big-endian on return, yet the
  // same lines must count as valid for every byte to match again.
  QueryLinesSwap(h, int16_t(stored.size()), 2, false);
  EXPECT_EQ(std::vector<uint8_t>(*h, *h + HandleByteSize(h)), original);
  FreeHandle(h);
}

TEST_F(QueryLines, DefaultTableDecidesForTableZero) {
  // Field 4 exists in table 2 but not in table 1.
  Handle h = StoredLines({{4, 0, 8, {0, 7}}});
  QueryLinesSwap(h, 1, 1, true);
  // The stored bytes {0, 7} read in machine order give 0x0700, the sign that no swap took place.
  EXPECT_EQ(ValueOf<uint16_t>(h, 0), 0x0700);  // invalid under table 1: untouched
  FreeHandle(h);
  h = StoredLines({{4, 0, 8, {0, 7}}});
  QueryLinesSwap(h, 1, 2, true);
  EXPECT_EQ(ValueOf<int16_t>(h, 0), 7);
  FreeHandle(h);
}

TEST_F(QueryLines, ConvertRealsInBothDirections) {
  // The third line is a real too, but its field 9 is above the 3 fields of table 1, so it has to
  // stay in 80-bit form.
  Handle h = MemoryLines({{1, 1, 1, Ext(-0.125)}, {1, 1, 8, {0, 3}}, {9, 1, 1, Ext(4.0)}});
  QueryLinesToDoubles(h, 3, 1);
  EXPECT_EQ(ValueOf<double>(h, 0), -0.125);
  EXPECT_EQ(ValueOf<int16_t>(h, 1), 0x0300);        // not a real
  EXPECT_EQ(0, std::memcmp(LineAt(h, 2) + kQueryLineValue, Ext(4.0).data(), 10));  // invalid
  // With 0 as the last argument the doubles turn back into 80-bit reals. -0.125 is exact in both
  // forms, so the bytes must be the same as before.
  QueryLinesConvertReals(h, 3, 1, 0);
  EXPECT_EQ(0, std::memcmp(LineAt(h, 0) + kQueryLineValue, Ext(-0.125).data(), 10));
  FreeHandle(h);
}

TEST_F(QueryLines, CountsBeyondTheHandleAreCut) {
  Handle h = StoredLines({{1, 1, 8, {0, 1}}});
  QueryLinesSwap(h, 500, 1, true);  // one line present: no read past it
  EXPECT_EQ(ValueOf<int16_t>(h, 0), 1);
  // A negative count and a null handle must do nothing. Another swap would turn the 1 back into
  // 0x0100, so the check below shows that the line was not touched.
  QueryLinesSwap(h, -3, 1, true);
  QueryLinesSwap(nullptr, 4, 1, true);
  EXPECT_EQ(ValueOf<int16_t>(h, 0), 1);
  FreeHandle(h);
}

// Runs outside the fixture, so no counts are installed and no line can be judged valid: the value
// bytes {0, 1} stay as stored and read as 0x0100.
TEST(QueryLinesWithoutStructure, OnlyNumbersAreSwapped) {
  Handle h = StoredLines({{1, 1, 8, {0, 1}}});
  QueryLinesSwap(h, 1, 1, true);
  EXPECT_EQ(NumberAt(h, 0, kQueryLineTable), 1);
  EXPECT_EQ(ValueOf<uint16_t>(h, 0), 0x0100);
  FreeHandle(h);
}
