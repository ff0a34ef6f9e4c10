// DBF documents: an export that python3-dbfread reads with the right types
// and values, a table written by python3-dbf imported (its deleted record
// left out), and headers that do not fit their file refused whole.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "engine/engine.h"
#include "tests/impexp/formats/format_run_fixture.h"

namespace {

constexpr char kDbfread[] = R"(import sys, dbfread
sys.stdout.reconfigure(encoding='utf-8')
t = dbfread.DBF(sys.argv[1], encoding='cp1252')
print(t.date.year)
for f in t.fields:
    print(f.name, f.type, f.length, f.decimal_count)
for r in t:
    print('|'.join(str(v) for v in r.values()))
)";

class DbfFormatTest : public FormatRunTest {
 protected:
  static Row Extremes() {
    // The system's e acute goes out as the Windows character set's.
    return Row{"Ext\x8e", 1234567.125, {0, 0, 0}, "", false, -32768, int32_t(-2147483647 - 1), 86399};
  }
};

TEST_F(DbfFormatTest, AnExportOpensInDbfreadWithItsTypesAndValuesAndImportsBack) {
  const std::vector<Row> rows = {MakeRow(1), MakeRow(2), Extremes()};
  for (const Row& r : rows) AddRow(r);
  ASSERT_EQ(ExportAs(kFormatDbf, "out.dbf"), 1);
  const std::string bytes = Get("out.dbf");
  // 8 descriptors; 1 + 40 + 16 + 8 + 80 + 1 + 10 + 11 + 8 bytes a record.
  ASSERT_GE(bytes.size(), 32u);
  EXPECT_EQ(uint8_t(bytes[0]), 3);
  EXPECT_EQ(uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8, 32 * 8 + 33);
  EXPECT_EQ(uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8, 175);
  EXPECT_EQ(bytes.size(), 32u * 8 + 33 + 3 * 175 + 1);
  EXPECT_EQ(bytes.back(), '\x1a');

  QZ_REQUIRE_PYTHON_MODULES("dbfread", "python3-dbfread");
  int status = 0;
  const std::string out = Python(kDbfread, "out.dbf", &status);
  ASSERT_EQ(status, 0) << out;
  const std::time_t now = std::time(nullptr);
  std::tm utc = {};
  gmtime_r(&now, &utc);
  EXPECT_EQ(out, std::to_string(utc.tm_year + 1900) +
                     "\n"
                     "Name C 40 0\nAmount F 16 2\nBorn D 8 0\nNotes C 80 0\nFlag L 1 0\n"
                     "Small N 10 0\nCount N 11 0\nAt C 8 0\n"
                     "Name 1|-1.75|1951-02-02|note 1|True|-99|1007|00:00:38\n"
                     "Name 2|-0.5|1952-03-03|note 2|False|-98|2007|00:01:15\n"
                     "Ext\xc3\xa9|1234567.125|None||False|-32768|-2147483648|23:59:59\n");

  ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
  ASSERT_EQ(ImportAs(kFormatDbf, "out.dbf"), 1);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 3);
  for (int32_t i = 0; i < 3; ++i) ExpectSameRow(ReadRow(i), rows[size_t(i)]);
}

TEST_F(DbfFormatTest, ATableWrittenByPythonDbfImportsWithoutItsDeletedRecord) {
  QZ_REQUIRE_PYTHON_MODULES("dbf", "python3-dbf");
  const std::string script = R"(import sys, datetime, dbf
t = dbf.Table(sys.argv[1], 'name C(20); amount N(10,2); born D; notes C(30); flag L; small N(6,0); count N(11,0); at C(8)', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Ann', 1.5, datetime.date(2001, 2, 3), 'first', True, -5, -2147483648, '01:02:03'))
t.append(('Bob', -2.25, None, 'gone', False, 6, 42, '00:00:01'))
t.append(('Cy', 0, datetime.date(1999, 12, 31), 'last', False, 7, 2147483647, '23:59:59'))
dbf.delete(t[1])
t.close()
)";
  int status = 0;
  const std::string out = Python(script, "py.dbf", &status);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(ImportAs(kFormatDbf, "py.dbf"), 1);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 2);
  ExpectSameRow(ReadRow(0), Row{"Ann", 1.5, {3, 2, 2001}, "first", true, -5, int32_t(-2147483647 - 1), 3723});
  ExpectSameRow(ReadRow(1), Row{"Cy", 0, {31, 12, 1999}, "last", false, 7, 2147483647, 86399});
}

// Each damaged copy of a good export is refused as a whole: nothing is
// stored and the run says it found no readable format.
TEST_F(DbfFormatTest, AHeaderThatDoesNotFitItsFileIsRefused) {
  AddRow(MakeRow(1));
  AddRow(MakeRow(2));
  ASSERT_EQ(ExportAs(kFormatDbf, "good.dbf"), 1);
  const std::string good = Get("good.dbf");
  auto patched = [&](size_t at, std::string with) {
    std::string bytes = good;
    bytes.replace(at, with.size(), with);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 100)},
      {"version 0x83", patched(0, "\x83")},
      {"header size past the end", patched(8, "\xff\xff")},
      {"more records than the file holds", patched(4, std::string("\x03\x00\x00\x00", 4))},
      {"a record smaller than its fields", patched(10, std::string("\x10\x00", 2))},
      {"no end of the descriptors", patched(32 * 8 + 32, "X")},
      {"shorter than a header", good.substr(0, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("bad.dbf", c.bytes);
    ImportExportLastAlert().kind = -1;
    EXPECT_EQ(ImportAs(kFormatDbf, "bad.dbf"), 0);
    EXPECT_EQ(ImportExportLastAlert().kind, kAlertCannotOpen);
    EXPECT_EQ(CountRecords(kKinds), 2);
  }
  // The good file still imports.
  EXPECT_EQ(ImportAs(kFormatDbf, "good.dbf"), 1);
  EXPECT_EQ(CountRecords(kKinds), 4);
}

// A logical field of "Y" or "y" is true; "N", "?" and a blank are false.
TEST_F(DbfFormatTest, LogicalLettersYAndTAreTrue) {
  for (int32_t i = 1; i <= 5; ++i) AddRow(MakeRow(2 * i));  // every flag false
  ASSERT_EQ(ExportAs(kFormatDbf, "flags.dbf"), 1);
  std::string bytes = Get("flags.dbf");
  const size_t records = 32 * 8 + 33, flag = 1 + 40 + 16 + 8 + 80;
  const char letters[] = {'Y', 'y', 't', '?', 'N'};
  for (size_t i = 0; i < 5; ++i) bytes[records + i * 175 + flag] = letters[i];
  Put("flags.dbf", bytes);
  ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
  ASSERT_EQ(ImportAs(kFormatDbf, "flags.dbf"), 1);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(ReadRow(i).flag, i < 3) << letters[i];
}

// A stopped export keeps the records it wrote, and its head counts those:
// the file still imports.
TEST_F(DbfFormatTest, AStoppedExportCountsTheRecordsItWrote) {
  for (int32_t i = 1; i <= 4; ++i) AddRow(MakeRow(i));
  for (uint8_t kind : {kFormatDbf, kFormatQzie}) {
    SCOPED_TRACE(int(kind));
    {
      ShownProgress progress(2);
      EXPECT_EQ(ExportAs(kind, "stopped.bin"), 0);
    }
    ASSERT_TRUE(OnDisk("stopped.bin"));
    const std::string bytes = Get("stopped.bin");
    const size_t countAt = kind == kFormatDbf ? 4 : 14;
    const int32_t count = uint8_t(bytes[countAt]) | uint8_t(bytes[countAt + 1]) << 8;
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 4);
    ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
    EXPECT_EQ(ImportAs(kind, "stopped.bin"), 1);
    EXPECT_EQ(CurrentTableState(kKinds)->recordCount, count);
    ASSERT_EQ(SelectAllRecords(kKinds), 0);
    // The first four records stay the ones exported.
    ASSERT_EQ(SetSelectionSize(kKinds, 4), 0);
  }
}

}  // namespace
