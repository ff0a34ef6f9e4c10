// Tab-separated text read as chart data: the column kinds, the shape and
// limit errors, line ends, and the label and value arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_text_table.h"
#include "platform/mem/handles.h"

namespace {

using namespace chart_layout;

// A handle holding the text's bytes; freed with the holder.
class TextTableHandle {
 public:
  // The block is exactly as long as the text, with no terminator, so the reader has to take the
  // length from the handle's size.
  explicit TextTableHandle(const std::string& text) {
    h_ = AllocHandle(int32_t(text.size()));
    // An empty text skips the copy, so its zero-byte block is not dereferenced here.
    if (!text.empty()) std::memcpy(*h_, text.data(), text.size());
  }
  ~TextTableHandle() { FreeHandle(h_); }
  Handle get() const { return h_; }

 private:
  Handle h_;
};

// The outputs of one read, freed at the end.
struct TextTableRead {
  Handle series = nullptr, categories = nullptr, names = nullptr;
  int16_t error = -1;
  explicit TextTableRead(const std::string& text) {
    // The input lives only until the constructor returns, while the three lists last as long as
    // this object. The tests therefore look at the lists after the source text has been freed.
    TextTableHandle h(text);
    error = ReadTextTable(h.get(), &series, &categories, &names);
  }
  // Runs after failed reads too, when the three handles are expected to be null, so the dispose
  // calls must accept a null list.
  ~TextTableRead() {
    DisposeSeriesList(nullptr, &series);
    DisposeValueList(&categories);
    DisposeValueList(&names);
  }
};

// An alpha item is a length byte followed by that many characters. The item number counts from 1,
// and an item without an address reads as "?", so a wrong number shows up as a failed comparison
// and not as a null read.
std::string ItemText(Handle list, int32_t n) {
  const uint8_t* p = ValueItemAddress(list, n);
  return p == nullptr ? "?" : std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Scans the text as a table of one column. The -1 stands for a scan that found no kind at all, as
// for a column of empty fields only.
int16_t ColumnKind(const std::string& column) {
  int16_t length = 0, kind = -1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(column.data());
  if (!ScanColumnType(0, 1, int32_t(column.size()), bytes, &length, &kind)) return -1;
  return kind;
}

TEST(ChartTextTableTest, ColumnKindsFollowTheirValues) {
  struct Case {
    const char* column;
    int16_t kind;
  };
  // The widest number kind wins in either order: 70000 does not fit 16 bits and makes a long
  // column, and any fraction makes it real. 3000000000 is past 2147483647 and so becomes real,
  // while 1e3 is a whole 1000 and stays an integer. A date mixed with numbers, or one field that
  // does not parse in full such as 12abc, turns the column into text. Empty fields have no say.
  for (const Case& c : {Case{"1\r2.5\r3", kParsedReal}, Case{"1\r70000", kParsedLong}, Case{"1\r2", kParsedInteger},
                        Case{"70000\r1", kParsedLong}, Case{"2.5\r70000", kParsedReal},
                        Case{"1/2/2020\r3/4/2021", kParsedDate}, Case{"1/2/2020\r5", kParsedText},
                        Case{"5\r1/2/2020", kParsedText}, Case{"1\rabc\r2", kParsedText},
                        Case{"\r7\r", kParsedInteger}, Case{"12abc", kParsedText}, Case{"3000000000", kParsedReal},
                        Case{"-32768\r32767", kParsedInteger}, Case{"-32769", kParsedLong}, Case{"inf", kParsedText},
                        Case{"1e3", kParsedInteger}, Case{"\r\r", -1}}) {
    EXPECT_EQ(ColumnKind(c.column), c.kind) << c.column;
  }
}

TEST(ChartTextTableTest, ATableBecomesSeriesWithLabels) {
  // North mixes 1, 70000 and 3, so it must come out as long; the 2.5 makes South real, and its
  // empty February field still has to take up an item so that the rows stay aligned with the
  // labels.
  TextTableRead read("Month\tNorth\tSouth\r"
                     "Jan\t1\t2.5\r"
                     "Feb\t70000\t\r"
                     "Mar\t3\t4\r");
  ASSERT_EQ(read.error, 0);
  ASSERT_EQ(SeriesCount(read.series), 2);
  // The source is the table's column number counted from 1. Column 1 went to the categories, so
  // series 1 comes from column 2.
  EXPECT_EQ(S16(SeriesEntry(read.series, 1), kSeriesSource), 2);
  EXPECT_EQ(S16(SeriesEntry(read.series, 2), kSeriesSource), 3);
  Handle north = SeriesValues(read.series, 1), south = SeriesValues(read.series, 2);
  ASSERT_EQ(ValueListType(north), kValueLong);
  ASSERT_EQ(ValueListCount(north), 3);
  EXPECT_EQ(S32(ValueItemAddress(north, 2), 0), 70000);
  ASSERT_EQ(ValueListType(south), kValueReal);
  EXPECT_DOUBLE_EQ(Real(ValueItemAddress(south, 1), 0), 2.5);
  EXPECT_DOUBLE_EQ(Real(ValueItemAddress(south, 2), 0), 0.0);  // the empty field
  EXPECT_DOUBLE_EQ(Real(ValueItemAddress(south, 3), 0), 4.0);
  ASSERT_EQ(ValueListType(read.categories), kValueAlpha);
  // Three characters of the longest label plus the length byte.
  EXPECT_EQ(ValueListItemSize(read.categories), 4);
  EXPECT_EQ(ItemText(read.categories, 1) + ItemText(read.categories, 3), "JanMar");
  ASSERT_EQ(ValueListCount(read.names), 2);
  EXPECT_EQ(ItemText(read.names, 1) + "|" + ItemText(read.names, 2), "North|South");
}

TEST(ChartTextTableTest, LineEndsAtTheEndReadAsWithout) {
  const std::string table = "x\ta\tb\r1\t2\t3\r4\t5\t6";
  TextTableRead plain(table);
  ASSERT_EQ(plain.error, 0);
  // The last ending mixes both forms and leaves several empty lines, all of which must be dropped
  // without adding a row or making the table ragged.
  for (const std::string ending : {"\r\n", "\r", "\r\r\n\r"}) {
    TextTableRead ended(table + ending);
    ASSERT_EQ(ended.error, 0) << ending.size();
    ASSERT_EQ(SeriesCount(ended.series), 2);
    for (int16_t s = 1; s <= 2; ++s) {
      Handle a = SeriesValues(plain.series, s), b = SeriesValues(ended.series, s);
      ASSERT_EQ(ValueListCount(b), 2);
      // Compares the whole list block byte for byte, so a difference in the stored values fails
      // even when the counts agree.
      EXPECT_EQ(std::memcmp(*a, *b, size_t(HandleByteSize(a))), 0);
    }
    EXPECT_EQ(ValueListCount(ended.categories), 2);
  }
  // Inside the text a return and a line feed are one line end too.
  TextTableRead crlf("x\ta\r\n1\t2\r\n3\t4\r\n");
  ASSERT_EQ(crlf.error, 0);
  EXPECT_EQ(ValueListCount(SeriesValues(crlf.series, 1)), 2);
  // A first column of numbers keeps its number kind as categories and is not turned into text
  // labels.
  ASSERT_EQ(ValueListType(crlf.categories), kValueInteger);
  EXPECT_EQ(S16(ValueItemAddress(crlf.categories, 2), 0), 3);
}

TEST(ChartTextTableTest, BadTablesGiveTheirErrorAndNothing) {
  struct Case {
    std::string text;
    int16_t error;
  };
  // 32767 tabs separate 32768 fields, one more than a signed 16-bit number can count. Both lines
  // are equally wide, so the table is regular and only the column limit can refuse it.
  const std::string wide = std::string("c") + std::string(32767, '\t') + "\r" + "1" + std::string(32767, '\t');
  for (const Case& c : {Case{"", kTextTableBadShape}, Case{"\r\r\n", kTextTableBadShape},
                        Case{"one\rtwo", kTextTableBadShape},                  // no data column
                        Case{"x\ta\tb", kTextTableBadShape},                   // no data line
                        Case{"x\ta\r1\t2\t3\r4\t5", kTextTableBadShape},       // ragged
                        Case{wide, kTextTableBadShape},                        // 32768 columns
                        Case{"x\ta\r1\t1/2/2020\r2\t5", kTextTableHoldsText},  // a date among numbers
                        Case{"x\ta\tb\r1\t2\tz\r2\t5\t6", kTextTableHoldsText}}) {
    TextTableRead read(c.text);
    EXPECT_EQ(read.error, c.error) << c.text.substr(0, 20);
    // In the last case column a is good and only column b holds text, so a series that could have
    // been built must not be left behind either.
    EXPECT_EQ(read.series, nullptr);
    EXPECT_EQ(read.categories, nullptr);
    EXPECT_EQ(read.names, nullptr);
  }
  Handle none = nullptr, a = nullptr, b = nullptr;
  // No handle at all gives the same error as an empty text.
  EXPECT_EQ(ReadTextTable(nullptr, &none, &a, &b), kTextTableBadShape);
}

TEST(ChartTextTableTest, TheShapeCheckReportsTheFirstOddLine) {
  struct Case {
    const char* text;
    bool regular;
    int32_t columns, lines;
  };
  for (const Case& c : {Case{"a\tb\rc\td\r", true, 2, 2}, Case{"a", true, 1, 1}, Case{"a\tb\rc\rd\te", false, 1, 2},
                        Case{"a\r\nb\r\nc", true, 1, 3}, Case{"", false, 0, 0}}) {
    // Starting at -1 shows that both outputs are written even for the empty text, which must give
    // zeros.
    int32_t columns = -1, lines = -1;
    EXPECT_EQ(CheckTextShape(int32_t(std::strlen(c.text)), reinterpret_cast<const uint8_t*>(c.text), &columns, &lines),
              c.regular)
        << c.text;
    EXPECT_EQ(columns, c.columns) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(ChartTextTableTest, ConversionsBetweenNumberKinds) {
  ParsedValue v{};
  v.kind = kParsedReal;
  // The fraction is cut towards zero; rounding down would give -3.
  v.value.real = -2.9;
  ConvertParsedValue(kParsedInteger, &v);
  EXPECT_EQ(v.value.integer, -2);
  v.kind = kParsedLong;
  // Long to integer keeps the low 16 bits, here 4464, and does not stop at 32767.
  v.value.longValue = 70000;  // 0x11170
  ConvertParsedValue(kParsedInteger, &v);
  EXPECT_EQ(v.value.integer, 0x1170);
  v.kind = kParsedReal;
  // Real to long, by contrast, stops at the largest 32-bit value.
  v.value.real = 1e300;
  ConvertParsedValue(kParsedLong, &v);
  EXPECT_EQ(v.value.longValue, 2147483647);
  // A field is a length byte and its characters. The literal is split because a hex escape takes
  // every hex digit after it, and a, b and c are hex digits. Text turned into a number gives zero.
  ASSERT_TRUE(ParseFieldValue(reinterpret_cast<const uint8_t*>("\x03" "abc"), &v));
  ConvertParsedValue(kParsedReal, &v);
  EXPECT_EQ(v.kind, kParsedReal);
  EXPECT_EQ(v.value.real, 0.0);
  ASSERT_TRUE(ParseFieldValue(reinterpret_cast<const uint8_t*>("\x01" "7"), &v));
  ConvertParsedValue(kParsedDate, &v);  // left alone
  EXPECT_EQ(v.kind, kParsedInteger);
  // A field of length 0 has no value to parse.
  EXPECT_FALSE(ParseFieldValue(reinterpret_cast<const uint8_t*>("\x00"), &v));
}

TEST(ChartTextTableTest, ThreeColumnsGiveTwoLabelListsAndValues) {
  TextTableHandle h("Region\tYear\tSales\rNorth\t2020\t5\rSouth\t2021\t6.5\r");
  Handle first = nullptr, second = nullptr, values = nullptr;
  // The numbers 1, 2 and 3 are the table columns for the first labels, the second labels and the
  // values, counted from 1.
  ASSERT_EQ(ReadThreeColumns(h.get(), 1, 2, 3, &first, &second, &values), 0);
  EXPECT_EQ(ItemText(first, 2), "South");
  EXPECT_EQ(ValueListType(second), kValueInteger);
  EXPECT_EQ(S16(ValueItemAddress(second, 1), 0), 2020);
  ASSERT_EQ(ValueListType(values), kValueReal);
  EXPECT_DOUBLE_EQ(Real(ValueItemAddress(values, 2), 0), 6.5);
  DisposeValueList(&first);
  DisposeValueList(&second);
  DisposeValueList(&values);
  // A text value column and a column the table does not have.
  for (int32_t valueColumn : {1, 4}) {
    EXPECT_EQ(ReadThreeColumns(h.get(), 2, 3, valueColumn, &first, &second, &values),
              valueColumn == 1 ? kTextTableHoldsText : kTextTableBadShape);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(values, nullptr);
  }
}

}  // namespace
