// QZIE documents: every scalar type through an export and an import, the
// head and descriptors as written, values written on the other byte order,
// and heads that do not fit their file or name another format version.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "tests/impexp/formats/format_run_fixture.h"

namespace {

class QzieFormatTest : public FormatRunTest {
 protected:
  static std::string Le32(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  }
  static std::string Le16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }
  static uint32_t At32(const std::string& b, size_t at) {
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
  }
};

TEST_F(QzieFormatTest, EveryScalarTypeRoundTrips) {
  std::vector<Row> rows = {MakeRow(1), MakeRow(2),
                           Row{"", 1e300, {0, 0, 0}, std::string(40000, 'n'), true, -32768, int32_t(-2147483647 - 1), 0},
                           Row{"\x8e\xe9 \"quoted\"", -0.1, {31, 12, 9999}, "", false, 32767, 2147483647, 86399}};
  for (const Row& r : rows) AddRow(r);
  ASSERT_EQ(ExportAs(kFormatQzie, "out.qzie"), 1);
  const std::string bytes = Get("out.qzie");
  ASSERT_GE(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(0, 4), "EIZQ");
  EXPECT_EQ(At32(bytes, 8), 0x00010001u);
  EXPECT_EQ(bytes[12], 1);
  EXPECT_EQ(At32(bytes, 14), 4u);
  EXPECT_EQ(bytes.substr(18, 9), Le16(8) + "\x04Name" + Le16(kFieldAlpha));

  ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
  ASSERT_EQ(ImportAs(kFormatQzie, "out.qzie"), 1);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 4);
  // The longest text the format carries is 32767 bytes; the record's other
  // values follow it whole.
  rows[2].notes.resize(32767);
  for (int32_t i = 0; i < 4; ++i) ExpectSameRow(ReadRow(i), rows[size_t(i)]);
}

// A file of two columns written by hand: a text and a longint (stored in
// the table's first two fields, Name and Amount), with the values of its
// records in big-endian order (byte 12 is 0); the head stays little-endian.
TEST_F(QzieFormatTest, ValuesWrittenBigEndianAreReadSwapped) {
  std::string file = "EIZQ" + Le32(0xF0010706) + Le32(0x00010001) + std::string("\0\0", 2) + Le32(2) + Le16(2) +
                     "\x04Name" + Le16(kFieldAlpha) + "\x05" + "Count" + Le16(kFieldLongint);
  auto record = [](const std::string& name, uint32_t count) {
    std::string body = std::string("\x02\x00", 2) + char(name.size()) + name;
    body += std::string("\x09", 1) + char(count >> 24) + char(count >> 16) + char(count >> 8) + char(count);
    return Le32(uint32_t(body.size())) + body;
  };
  file += record("Big", 0x01020304) + record("End", 0xFFFFFFFE);
  Put("big.qzie", file);
  ASSERT_EQ(ImportAs(kFormatQzie, "big.qzie"), 1);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 2);
  EXPECT_EQ(ReadRow(0).name, "Big");
  EXPECT_EQ(ReadRow(0).amount, 0x01020304);
  EXPECT_EQ(ReadRow(1).name, "End");
  EXPECT_EQ(ReadRow(1).amount, -2);
}

TEST_F(QzieFormatTest, AHeadOfAnotherVersionOrPastTheFileIsRefused) {
  AddRow(MakeRow(1));
  AddRow(MakeRow(2));
  ASSERT_EQ(ExportAs(kFormatQzie, "good.qzie"), 1);
  const std::string good = Get("good.qzie");
  auto patched = [&](size_t at, const std::string& with) {
    std::string bytes = good;
    bytes.replace(at, with.size(), with);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"format version 0x00010002", patched(8, Le32(0x00010002))},
      {"another code", patched(0, "QZIE")},
      {"more columns than the file holds", patched(18, Le16(400))},
      {"more records than the file holds", patched(14, Le32(0x7FFFFFFF))},
      {"cut inside the descriptors", good.substr(0, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("bad.qzie", c.bytes);
    ImportExportLastAlert().kind = -1;
    EXPECT_EQ(ImportAs(kFormatQzie, "bad.qzie"), 0);
    EXPECT_EQ(ImportExportLastAlert().kind, kAlertCannotOpen);
    EXPECT_EQ(CountRecords(kKinds), 2);
  }
  // A record whose body runs past the end ends the document: the records
  // before it are imported.
  Put("cut.qzie", good.substr(0, good.size() - 5));
  EXPECT_EQ(ImportAs(kFormatQzie, "cut.qzie"), 1);
  EXPECT_EQ(CountRecords(kKinds), 3);
}

}  // namespace
