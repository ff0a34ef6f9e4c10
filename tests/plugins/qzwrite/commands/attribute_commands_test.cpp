// The word processor's character, paragraph and tab commands run through
// QZWrite.so on a live area, each group as a table of calls with the error
// command 28 then reads.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/memory/array_elements.h"
#include "foundation/memory/tagged_value.h"
#include "framework/core/host/host_arrays.h"
#include "tests/plugins/qzwrite/commands/qzwrite_command_fixture.h"

namespace qzwrite_attribute_commands_test {

// "Hello world" then "Second line": the second paragraph starts at 12.
constexpr const char* kTwoParagraphs = "Hello world\rSecond line";

class QZWriteAttributeCommandsTest : public QZWriteCommandRoadTest {
 protected:
  // 102: the value and whether it is uniform; 103 sets. Each answers the
  // area's error.
  int32_t Read(int16_t code, double* value, int16_t* uniform) {
    *value = -99;
    *uniform = -99;
    Command(102, {&area_, &code, uniform}, reinterpret_cast<intptr_t>(value));
    return AreaError();
  }
  double Value(int16_t code) {
    double value = 0;
    int16_t uniform = 0;
    EXPECT_EQ(Read(code, &value, &uniform), 0) << "code " << code;
    return value;
  }
  int32_t Set(int16_t code, double value) {
    Command(103, {&area_, &code, &value});
    return AreaError();
  }
  struct Packed {
    int16_t font = 99, size = 99, style = 99;
    int32_t colour = 99;
  };
  Packed ReadPacked() {
    Packed p;
    Command(11, {&area_, &p.font, &p.size, &p.style, &p.colour});
    return p;
  }
  int32_t SetPacked(int16_t font, int16_t size, int16_t style, int32_t colour) {
    Command(12, {&area_, &font, &size, &style, &colour});
    return AreaError();
  }
  int32_t SetStyles(int16_t remove, int16_t add) {
    Command(63, {&area_, &remove, &add});
    return AreaError();
  }
  std::pair<int32_t, int32_t> Selection() {
    int32_t start = -1, end = -1;
    Command(2, {&area_, &start, &end});
    return {start, end};
  }
  int32_t Integers(int32_t command, int16_t first, int16_t second = -1, int16_t third = -1) {
    const int count = command == 15 || command == 16 ? 1 : 3;
    std::vector<void*> params{&area_, &first};
    if (count == 3) params.insert(params.end(), {&second, &third});
    Command(command, params);
    return AreaError();
  }
  struct Indents {
    int16_t left = 99, first = 99, right = 99;
  };
  Indents ReadIndents() {
    Indents i;
    Command(13, {&area_, &i.left, &i.first, &i.right});
    return i;
  }
  // 132 (add), 130 (read), 131 (change), 133 (remove) in the document's
  // unit, centimetres.
  int32_t AddTab(double position, int16_t kind, const std::string& leader) {
    std::vector<uint8_t> text = CountedString(leader);
    Command(132, {&area_, &position, &kind, text.data()});
    return AreaError();
  }
  struct Tab {
    double position = -99;
    int16_t kind = -99;
    std::string leader = "?";
  };
  Tab ReadTab(int32_t number, int32_t* error) {
    Tab tab;
    std::vector<uint8_t> leader = CountedString("?");
    Command(130, {&area_, &number, &tab.position, &tab.kind, leader.data()});
    tab.leader = StringOf(leader.data());
    *error = AreaError();
    return tab;
  }
  int32_t ChangeTab(int32_t number, double position, int16_t kind, const std::string& leader) {
    std::vector<uint8_t> text = CountedString(leader);
    Command(131, {&area_, &number, &position, &kind, text.data()});
    return AreaError();
  }
  int32_t RemoveTab(int32_t number) {
    Command(133, {&area_, &number});
    return AreaError();
  }
  int32_t OldTab(int16_t from, int16_t to, int16_t leader, int16_t kind) {
    Command(18, {&area_, &from, &to, &leader, &kind});
    return AreaError();
  }
  int32_t TabCount() { return int32_t(Value(64)); }
};

TEST_F(QZWriteAttributeCommandsTest, AttributesByCodeConvertAndCheckTheirValues) {
  ASSERT_NO_FATAL_FAILURE(Type(kTwoParagraphs));
  struct Row {
    int32_t start, end;
    bool set;
    int16_t code;
    double value;  // set: the value given; read: the value expected
    int32_t error;
    int16_t uniform;  // read: expected; -1 not checked
  };
  const Row rows[] = {
      // Blue given as 0x0000FF is stored reversed and reads back as given.
      {0, 5, true, 9, 255, 0, -1},          {0, 5, false, 9, 255, 0, 1},
      {0, 5, false, 20, 0, 1075, -1},       {0, 5, true, 20, 1, 1075, -1},
      {0, 5, true, 64, 1, 1075, -1},        // tabs are read only here
      {0, 5, true, 8, 300, 1076, -1},       {0, 5, false, 8, 12, 0, 1},
      {0, 5, true, 0, 2, 1076, -1},         {0, 5, true, 15, 5, 1076, -1},  // no style sheet 5
      {0, 5, true, 33, 1.5, 0, -1},         {0, 5, false, 33, 1.5, 0, 1},
      {0, 5, true, 35, 1.0, 0, -1},         {0, 5, false, 35, 1.0, 0, 1},  // centimetres
      {6, 11, true, 1, 1, 0, -1},           {0, 11, false, 1, 0, 0, 0},     // italic on half
      {0, 11, false, 9, 255, 0, 0},         {0, 23, false, 33, 1.0, 0, 0},  // across paragraphs
      {12, 18, true, 16, -123456, 0, -1},   {12, 18, false, 16, -123456, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.set ? "set " : "read ") << row.code << " over " << row.start << "-"
                                    << row.end);
    SelectRange(row.start, row.end);
    if (row.set) {
      EXPECT_EQ(Set(row.code, row.value), row.error);
      continue;
    }
    double value = 0;
    int16_t uniform = 0;
    EXPECT_EQ(Read(row.code, &value, &uniform), row.error);
    if (row.error != 0) {
      EXPECT_EQ(value, 0);
      continue;
    }
    if (row.uniform == 1) {
      EXPECT_DOUBLE_EQ(value, row.value);
    }
    if (row.uniform >= 0) {
      EXPECT_EQ(uniform, row.uniform);
    }
  }
  // The older colour long agrees with the stored colour.
  SelectRange(0, 5);
  EXPECT_EQ(ReadPacked().colour, 255);
}

TEST_F(QZWriteAttributeCommandsTest, FontsByNameAndTheOlderPackedStyle) {
  ASSERT_NO_FATAL_FAILURE(Type(kTwoParagraphs));
  SelectRange(0, 5);
  std::vector<uint8_t> name(256, 0);
  int16_t uniform = 0;
  Command(104, {&area_, &uniform}, reinterpret_cast<intptr_t>(name.data()));
  const std::string first = StringOf(name.data());
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(uniform, 1);
  std::vector<uint8_t> missing = CountedString("No Such Font Here");
  Command(105, {&area_, missing.data()});
  EXPECT_EQ(AreaError(), 1077);
  // An installed font goes into the document's table and is shown by name.
  SelectRange(12, 18);
  std::vector<uint8_t> installed = CountedString("DejaVu Sans");
  Command(105, {&area_, installed.data()});
  EXPECT_EQ(AreaError(), 0);
  Command(104, {&area_, &uniform}, reinterpret_cast<intptr_t>(name.data()));
  EXPECT_EQ(StringOf(name.data()), "DejaVu Sans");
  SelectRange(10, 14);
  Command(104, {&area_, &uniform}, reinterpret_cast<intptr_t>(name.data()));
  EXPECT_EQ(uniform, 0);
  EXPECT_EQ(ReadPacked().font, -1);

  // Italic on the second half: the style word is mixed, the rest is not.
  SelectRange(6, 11);
  ASSERT_EQ(SetStyles(0, 2), 0);
  SelectRange(0, 11);
  Packed mixed = ReadPacked();
  EXPECT_EQ(mixed.style, -1);
  EXPECT_EQ(mixed.size, 12);
  EXPECT_EQ(mixed.colour, 0);
  EXPECT_NE(mixed.font, -1);

  struct Row {
    int16_t font, size, style;
    int32_t colour;
    int32_t error;
    Packed read;
  };
  const Row rows[] = {
      // Bold, italic, underline, shadow, superscript; then a clear word
      // clears them all and leaves size and colour.
      {-1, 18, 1 | 2 | 4 | 16 | 32, 0x00FF00, 0, {0, 18, 55, 0x00FF00}},
      {-1, 0, 0, -1, 0, {0, 18, 0, 0x00FF00}},
      // Subscript; both given: superscript wins; 8 and 128 are ignored.
      {-1, 255, 64 | 8, -1, 0, {0, 18, 64, 0x00FF00}},
      {-1, -1, 96 | 128, -1, 0, {0, 18, 32, 0x00FF00}},
      // A font the host does not have stops before anything is set.
      {32000, 9, 1, 0, 1076, {0, 18, 32, 0x00FF00}},
      {-1, -1, -1, 0x1000000, 1076, {0, 18, 32, 0x00FF00}},
  };
  SelectRange(0, 11);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "style word " << row.style << " size " << row.size);
    EXPECT_EQ(SetPacked(row.font, row.size, row.style, row.colour), row.error);
    const Packed read = ReadPacked();
    EXPECT_EQ(read.size, row.read.size);
    EXPECT_EQ(read.style, row.read.style);
    EXPECT_EQ(read.colour, row.read.colour);
  }
  // Removing and adding by bits: 32 and 64 both clear the vertical place,
  // 96 added sets superscript.
  EXPECT_EQ(SetStyles(1 | 2 | 4 | 16 | 64, 1), 0);
  EXPECT_EQ(ReadPacked().style, 1);
  EXPECT_EQ(SetStyles(0, 96), 0);
  EXPECT_EQ(Value(5), 1);
  EXPECT_EQ(SetStyles(32, 64), 0);
  EXPECT_EQ(Value(5), 2);
}

TEST_F(QZWriteAttributeCommandsTest, IndentsSpacingAndAlignmentOfTheParagraphs) {
  ASSERT_NO_FATAL_FAILURE(Type(kTwoParagraphs));
  SelectRange(0, 3);
  const int16_t edge = ReadIndents().right;  // the text width in points
  ASSERT_GT(edge, 100);
  struct Row {
    int32_t command;
    int16_t a, b, c;
    int32_t error;
  };
  const Row rows[] = {
      {15, 18, 0, 0, 1055}, {15, -1, 0, 0, 1055}, {15, 1, 0, 0, 0},  {16, 4, 0, 0, 1055}, {16, 2, 0, 0, 0},
      // Left 36 points, first line at 54, right edge kept; then the first
      // line at 0 hangs by the left margin.
      {14, 36, 54, -1, 0},  {14, -1, 0, -1, 0},
      // Left beyond the limit; the kept first-line indent before the page
      // edge; a first line beyond the limit.
      {14, int16_t(edge), -1, -1, 1003}, {14, 0, -1, -1, 1004}, {14, 36, int16_t(edge), -1, 1005},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "command " << row.command << " " << row.a << " " << row.b << " " << row.c);
    EXPECT_EQ(Integers(row.command, row.a, row.b, row.c), row.error);
  }
  EXPECT_DOUBLE_EQ(Value(33), 1.5);
  int16_t spacing = -1, alignment = -1;
  Command(61, {&area_, &spacing, &alignment});
  EXPECT_EQ(spacing, 1);
  EXPECT_EQ(alignment, 2);
  Indents kept = ReadIndents();
  EXPECT_EQ(kept.left, 36);
  EXPECT_EQ(kept.first, 0);
  EXPECT_EQ(kept.right, edge);

  // Across two paragraphs of other indents the first one is read and the
  // selection stays.
  SelectRange(2, 15);
  Indents mixed = ReadIndents();
  EXPECT_EQ(mixed.left, 36);
  EXPECT_EQ(Selection(), std::make_pair(2, 15));
  Command(61, {&area_, &spacing, &alignment});
  EXPECT_EQ(alignment, 2);
}

// In pixels (109, selector 21 = 2) a paragraph has room for 256 distinct
// tabs; the next one is refused and changes nothing.
TEST_F(QZWriteAttributeCommandsTest, AParagraphHoldsAtMost256Tabs) {
  ASSERT_NO_FATAL_FAILURE(Type(kTwoParagraphs));
  SelectRange(0, 0);
  int16_t unit = 21;
  double pixels = 2;
  Command(109, {&area_, &unit, &pixels});
  ASSERT_EQ(AreaError(), 0);
  for (int32_t at = 1; at <= 256; ++at) ASSERT_EQ(AddTab(at, 1, ""), 0) << at;
  EXPECT_EQ(TabCount(), 256);
  EXPECT_EQ(AddTab(300, 1, ""), 1066);
  EXPECT_EQ(TabCount(), 256);
  int32_t error = -1;
  EXPECT_EQ(ReadTab(256, &error).position, 256);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ReadTab(257, &error).position, 0);
  EXPECT_EQ(error, 1084);
}

TEST_F(QZWriteAttributeCommandsTest, TabsByNumberAndByTheOlderArray) {
  ASSERT_NO_FATAL_FAILURE(Type(kTwoParagraphs));
  SelectRange(0, 0);
  struct Row {
    double position;
    int16_t kind;
    const char* leader;
    int32_t error;
  };
  const Row adds[] = {{2.0, 0, "", 0},       {1.0, 2, ".", 0},   {3.0, 5, "\x1F", 0},  // an unusable leader: none
                      {1.0, 6, "", 1068},    {1.0, -1, "", 1068}, {-1.0, 1, "", 1067},
                      {100.0, 1, "", 1067}};
  for (const Row& row : adds) {
    SCOPED_TRACE(testing::Message() << "add at " << row.position << " kind " << row.kind);
    EXPECT_EQ(AddTab(row.position, row.kind, row.leader), row.error);
  }
  EXPECT_EQ(TabCount(), 3);
  int32_t error = 0;
  Tab tab = ReadTab(1, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(tab.position, 1.0, 0.05);
  EXPECT_EQ(tab.kind, 2);
  EXPECT_EQ(tab.leader, ".");
  tab = ReadTab(2, &error);
  EXPECT_EQ(tab.kind, 1) << "kind 0 adds a left tab";
  EXPECT_EQ(tab.leader, "");
  EXPECT_EQ(ReadTab(3, &error).leader, "");
  for (int32_t number : {0, 4}) {
    tab = ReadTab(number, &error);
    EXPECT_EQ(error, 1084);
    EXPECT_EQ(tab.position, 0);
    EXPECT_EQ(tab.kind, 0);
    EXPECT_EQ(tab.leader, "");
  }
  // Changing keeps the position when it is negative; errors change nothing.
  EXPECT_EQ(ChangeTab(1, -1, 3, "-"), 0);
  tab = ReadTab(1, &error);
  EXPECT_NEAR(tab.position, 1.0, 0.05);
  EXPECT_EQ(tab.kind, 3);
  EXPECT_EQ(tab.leader, "-");
  EXPECT_EQ(ChangeTab(5, 1.0, 1, ""), 1084);
  EXPECT_EQ(ChangeTab(1, 100.0, 1, ""), 1067);
  EXPECT_EQ(ChangeTab(1, 1.0, 6, ""), 1068);
  EXPECT_EQ(ReadTab(1, &error).kind, 3);
  EXPECT_EQ(RemoveTab(3), 0);
  EXPECT_EQ(RemoveTab(3), 1084);
  EXPECT_EQ(TabCount(), 2);

  // The older array: 3 rows of 10 integers, else 1007 and nothing written.
  auto grid = [](int32_t rows, int32_t elements) {
    TaggedValue value{};
    value.tag = kTagArray2D;
    EXPECT_TRUE(ArrayResize(&value, rows));
    for (int32_t row = 0; row <= rows; ++row) *ElementAddress(&value, row) = kTagIntegerArray;
    for (int32_t row = 1; row <= rows; ++row) {
      EXPECT_TRUE(Array2DResizeRow(&value, row, elements));
      for (int32_t i = 1; i <= elements; ++i) Array2DSetWord(&value, row, i, 77);
    }
    return value;
  };
  for (auto [rows, elements] : {std::pair{3, 9}, std::pair{2, 10}, std::pair{4, 10}, std::pair{3, 11}}) {
    TaggedValue wrong = grid(rows, elements);
    Command(17, {&area_, &wrong});
    EXPECT_EQ(AreaError(), 1007) << rows << " rows of " << elements;
    EXPECT_EQ(Array2DGetWord(&wrong, 1, 1), 77) << "nothing written";
    ClearValue(&wrong);
  }
  TaggedValue tabs = grid(3, 10);
  Command(17, {&area_, &tabs});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(Array2DGetWord(&tabs, 1, 0), 2);
  const int16_t firstPoints = Array2DGetWord(&tabs, 1, 1), secondPoints = Array2DGetWord(&tabs, 1, 2);
  EXPECT_NEAR(firstPoints, 28, 2);  // 1 cm
  EXPECT_NEAR(secondPoints, 57, 2);
  EXPECT_EQ(Array2DGetWord(&tabs, 2, 1), 1) << "a right tab is older kind 1";
  EXPECT_EQ(Array2DGetWord(&tabs, 3, 1), 2) << "a hyphen leader is older leader 2";
  EXPECT_EQ(Array2DGetWord(&tabs, 2, 2), 0);
  EXPECT_EQ(Array2DGetWord(&tabs, 3, 2), 0);
  EXPECT_EQ(Array2DGetWord(&tabs, 1, 3), 0);

  // The older change: remove by position, add a centred tab with dots.
  EXPECT_EQ(OldTab(firstPoints, 200, 1, 3), 0);
  Command(17, {&area_, &tabs});
  EXPECT_EQ(Array2DGetWord(&tabs, 1, 0), 2);
  EXPECT_EQ(Array2DGetWord(&tabs, 1, 1), secondPoints);
  EXPECT_NEAR(Array2DGetWord(&tabs, 1, 2), 200, 1);
  EXPECT_EQ(Array2DGetWord(&tabs, 2, 2), 3);
  EXPECT_EQ(Array2DGetWord(&tabs, 3, 2), 1);
  ClearValue(&tabs);
  const int16_t beyond = 30000;
  for (auto [from, to, kind] : {std::tuple<int16_t, int16_t, int16_t>{-1, -1, 0}, {-1, 100, 4}, {-1, beyond, 0},
                                {beyond, -1, 0}}) {
    EXPECT_EQ(OldTab(from, to, 0, kind), 1006) << from << " " << to << " " << kind;
  }
  EXPECT_EQ(TabCount(), 2);
  // With ten tabs the older change only removes.
  for (int32_t i = 3; i <= 10; ++i) ASSERT_EQ(AddTab(0.5 * i + 3.0, 1, ""), 0);
  ASSERT_EQ(TabCount(), 10);
  EXPECT_EQ(OldTab(secondPoints, 10, 0, 0), 0);
  EXPECT_EQ(TabCount(), 9);
  EXPECT_NEAR(ReadTab(1, &error).position, 4.5, 0.05);
}

}  // namespace qzwrite_attribute_commands_test
