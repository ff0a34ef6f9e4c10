// The word processor's style sheet commands and its settings by selector,
// run through QZWrite.so on a live area; errors read back with command 28.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plugins/qzwrite/commands/qzwrite_command_fixture.h"

namespace qzwrite_style_commands_test {

// Each helper packs the arguments of one command as addresses, so the width of every local passed
// (int16_t, int32_t or double) is part of the call. Outputs are preset to odd values such as -99
// or 9, so a command that writes nothing fails the test. The tests read the error straight after
// the call they check, before another command is sent.
class QZWriteStyleCommandsTest : public QZWriteCommandRoadTest {
 protected:
  // The count leaves one sheet out: with the standard sheet and two new ones it gives 2, while the
  // numbers run to 3. The -5 seeds the result word, so a call that leaves it alone cannot pass for
  // a count.
  int32_t Count() { return int32_t(Command(72, {&area_}, -5)); }
  // 151: the new sheet's number (the result word), the error after.
  int32_t NewSheet(const std::string& name, int16_t paragraphs = 1, const std::string& shortcut = "") {
    auto n = CountedString(name), s = CountedString(shortcut);
    // The seed 77 differs from both the -1 of a refused name and the small numbers expected of
    // real sheets.
    return int32_t(Command(151, {&area_, n.data(), &paragraphs, s.data()}, 77));
  }
  struct Info {
    std::string name, shortcut;
    int16_t paragraphs = 9, standard = 9;
  };
  Info ReadInfo(int32_t number) {
    std::vector<uint8_t> name(256, 7), shortcut(256, 7);
    // A first byte of 3 makes each buffer start as a three-character string. An expected empty
    // name therefore proves that the command wrote the buffer, also when the sheet number is
    // refused.
    name[0] = shortcut[0] = 3;
    Info info;
    Command(148, {&area_, &number, name.data(), &info.paragraphs, &info.standard, shortcut.data()});
    info.name = StringOf(name.data());
    info.shortcut = StringOf(shortcut.data());
    return info;
  }
  // An empty name and a negative flag keep what the sheet has, but an empty shortcut clears the
  // old one.
  int32_t SetInfo(int32_t number, const std::string& name, int16_t paragraphs, const std::string& shortcut) {
    auto n = CountedString(name), s = CountedString(shortcut);
    Command(149, {&area_, &number, n.data(), &paragraphs, s.data()});
    return AreaError();
  }
  // Value and flag are separate: a flag of 0 undefines the attribute but leaves its stored value
  // readable.
  int32_t Define(int32_t number, int16_t code, double value, int16_t defined = 1) {
    Command(152, {&area_, &number, &code, &value, &defined});
    return AreaError();
  }
  // 153: the value; *defined and the error beside.
  double Read(int32_t number, int16_t code, int16_t* defined, int32_t* error) {
    double value = -99;
    *defined = 9;
    // The double comes back through the address handed over in the result word's place; what
    // Command itself returns is not used here.
    Command(153, {&area_, &number, &code, defined}, reinterpret_cast<intptr_t>(&value));
    *error = AreaError();
    return value;
  }
  // Fits the commands whose whole argument list is the area and a sheet number: 107, 150 and 161.
  int32_t NumberCall(int32_t command, int32_t number) {
    Command(command, {&area_, &number});
    return AreaError();
  }
  // The menu's undo through the language's menu code.
  int32_t Undo() {
    // The error is 0 even when no step is left to take back, so callers must look at the text to
    // learn whether something was undone.
    int16_t code = 201;
    Command(25, {&area_, &code});
    return AreaError();
  }
  // 102 on the selection.
  double Attribute(int16_t code) {
    double value = -99;
    // Only the value is returned and uniform is dropped, so callers select within one paragraph,
    // where a single value is expected.
    int16_t uniform = 0;
    Command(102, {&area_, &code, &uniform}, reinterpret_cast<intptr_t>(&value));
    return value;
  }
};

// Listing, making, naming and deleting; the standard sheet is kept by 150
// but not by 75.
TEST_F(QZWriteStyleCommandsTest, SheetsAreListedMadeRenamedAndDeleted) {
  EXPECT_EQ(Count(), 0) << "a new document holds its standard sheet alone";
  EXPECT_EQ(NewSheet(""), -1);
  EXPECT_EQ(AreaError(), 1038);
  EXPECT_EQ(Count(), 0);
  // Number 1 belongs to the standard sheet, so new sheets start at 2.
  EXPECT_EQ(NewSheet("Heading", 1, "H"), 2);
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(NewSheet("Quote", -1), 3);
  EXPECT_EQ(Count(), 2);

  Info standard = ReadInfo(1);
  EXPECT_EQ(standard.standard, 1);
  Info heading = ReadInfo(2);
  EXPECT_EQ(heading.name, "Heading");
  EXPECT_EQ(heading.shortcut, "H");
  EXPECT_EQ(heading.paragraphs, 1);
  EXPECT_EQ(heading.standard, 0);
  EXPECT_EQ(ReadInfo(3).paragraphs, 1) << "a negative flag keeps the default";

  // An empty name keeps the name; the other fields still change.
  EXPECT_EQ(SetInfo(2, "", 0, ""), 0);
  heading = ReadInfo(2);
  EXPECT_EQ(heading.name, "Heading");
  EXPECT_EQ(heading.paragraphs, 0);
  EXPECT_EQ(heading.shortcut, "");
  // The flag -1 keeps the 0 set just above instead of going back to the default 1, and of "tx"
  // only the first character is stored.
  EXPECT_EQ(SetInfo(2, "Title", -1, "tx"), 0);
  heading = ReadInfo(2);
  EXPECT_EQ(heading.name, "Title");
  EXPECT_EQ(heading.paragraphs, 0);
  EXPECT_EQ(heading.shortcut, "t");

  // Numbers that name nothing: outputs preset, 1038 (107: 1078).
  const Info missing = ReadInfo(9);
  EXPECT_EQ(AreaError(), 1038);
  EXPECT_EQ(missing.name, "");
  EXPECT_EQ(missing.paragraphs, 0);
  // Three sheets exist here, so 4 is the first number past the end, and 0 and -1 lie below the
  // first. 149 goes through SetInfo because it takes more arguments than the others.
  struct Case {
    int32_t command, number, error;
  } refused[] = {{149, 0, 1038}, {150, 4, 1038}, {161, -1, 1038}, {107, 4, 1078}, {107, 0, 1078}};
  for (const Case& c : refused)
    EXPECT_EQ(c.command == 149 ? SetInfo(c.number, "x", 1, "") : NumberCall(c.command, c.number), c.error)
        << "command " << c.command << " number " << c.number;

  EXPECT_EQ(NumberCall(150, 1), 1094);
  EXPECT_EQ(Count(), 2);
  // Sheet numbers are places in the list, not lasting names: once sheet 2 is gone, Quote moves
  // from 3 to 2.
  EXPECT_EQ(NumberCall(150, 2), 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(ReadInfo(2).name, "Quote");
  int16_t index = 0;  // 75 takes the number less one, and deletes the standard sheet too
  Command(75, {&area_, &index});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(Count(), 0);
  // Quote moves down once more, from 2 to 1. One sheet is left, which the count of 0 does not
  // include.
  EXPECT_EQ(ReadInfo(1).name, "Quote");
}

// Attributes by code: defined or not, their ranges, fonts by name and the
// older packed form of 73, 74 and 76.
TEST_F(QZWriteStyleCommandsTest, AttributesAreDefinedReadAndPacked) {
  ASSERT_EQ(NewSheet("Loud"), 2);
  int16_t defined = 0;
  int32_t error = 0;
  // An undefined attribute still reads as a value, here 12; only the flag tells the two cases
  // apart.
  EXPECT_EQ(Read(2, 8, &defined, &error), 12);
  EXPECT_EQ(defined, 0) << "a new sheet defines nothing";
  // The rows run in order on one sheet. Code 8 refuses 300 and then takes 24, and code 0 is set by
  // the first row and undefined by the last. Codes refused with 1075 are refused even when the
  // call would only undefine them.
  struct Case {
    int16_t code;
    double value;
    int16_t defined;
    int32_t error;
  } writes[] = {
      {0, 1, 1, 0},      {8, 300, 1, 1076}, {8, 24, 1, 0},  {9, 0x112233, 1, 0}, {14, 0, 0, 1075},
      {64, 0, 0, 1075},  {64, 1, 1, 1075},  {20, 1, 1, 1075}, {-1, 0, 0, 1075},  {0, 0, 0, 0},
  };
  for (const Case& c : writes)
    EXPECT_EQ(Define(2, c.code, c.value, c.defined), c.error) << "code " << c.code << " value " << c.value;
  EXPECT_EQ(Read(2, 8, &defined, &error), 24);
  EXPECT_EQ(defined, 1);
  EXPECT_EQ(Read(2, 9, &defined, &error), 0x112233);
  EXPECT_EQ(Read(2, 0, &defined, &error), 1) << "undefining keeps the value";
  EXPECT_EQ(defined, 0);
  Read(2, 20, &defined, &error);
  EXPECT_EQ(error, 1075);
  Read(5, 0, &defined, &error);
  EXPECT_EQ(error, 1038);

  // Fonts by name: known to the host, or none.
  auto font = [&](const std::string& name) {
    auto n = CountedString(name);
    int32_t number = 2;
    Command(154, {&area_, &number, n.data()});
    return AreaError();
  };
  auto fontName = [&]() {
    std::vector<uint8_t> name(256, 0);
    int32_t number = 2;
    Command(155, {&area_, &number}, reinterpret_cast<intptr_t>(name.data()));
    return StringOf(name.data());
  };
  EXPECT_EQ(fontName(), "");
  EXPECT_EQ(font("No Such Face"), 1077);
  // The test needs a host that knows this face; without it the later font checks fail as well.
  EXPECT_EQ(font("DejaVu Sans"), 0);
  EXPECT_EQ(fontName(), "DejaVu Sans");
  EXPECT_EQ(font(""), 0);
  EXPECT_EQ(fontName(), "");

  // 76 appends (P2 + 1 from 2 to the count + 1), 74 replaces, 73 reads.
  auto packed = [&](int32_t command, int16_t index, const std::string& name, int16_t fontNumber, int16_t size,
                    int16_t style, int32_t colour) {
    auto n = CountedString(name);
    Command(command, {&area_, &index, n.data(), &fontNumber, &size, &style, &colour});
    return AreaError();
  };
  // The standard sheet counts here: with it and Loud there are two sheets, so the number may be 2
  // or 3. Index 0 means number 1 and index 3 means number 4, one too low and one too high.
  EXPECT_EQ(packed(76, 0, "Early", 0, 10, 0, 0), 1038);
  EXPECT_EQ(packed(76, 3, "Late", 0, 10, 0, 0), 1038);
  EXPECT_EQ(Count(), 1);
  // Gives the sheet bold and a font again, so that the replacement by 74 has something to clear.
  ASSERT_EQ(Define(2, 0, 1), 0);
  ASSERT_EQ(font("DejaVu Sans"), 0);
  struct Packed {
    std::string name;
    int16_t font = 9, size = 9, style = 9;
    int32_t colour = 9;
  };
  auto readPacked = [&](int16_t index) {
    std::vector<uint8_t> name(256, 0);
    Packed p;
    Command(73, {&area_, &index, name.data(), &p.font, &p.size, &p.style, &p.colour});
    p.name = StringOf(name.data());
    return p;
  };
  const Packed before = readPacked(1);
  EXPECT_EQ(before.style, 1);
  // The number depends on the host, so it is only checked to be positive and is then reused for
  // the sheet that 76 adds.
  EXPECT_GT(before.font, 0) << "the face as the host's font number";
  // The style word replaces the old one whole: 4 | 32 is 36, which lacks bit 1, so bold goes. The
  // font number -1 leaves the sheet without a font.
  EXPECT_EQ(packed(74, 1, "Plain", -1, 255, 4 | 32, 0x0000FF), 0);
  const Packed after = readPacked(1);
  EXPECT_EQ(after.name, "Plain");
  EXPECT_EQ(after.style, 4 | 32) << "bold cleared, underline and superscript set";
  EXPECT_EQ(after.size, 12) << "a size beyond 254 is left undefined";
  EXPECT_EQ(after.colour, 0x0000FF);
  // Code 8 held 24 before. Undefining through 152 would keep that value, but after 74 it reads 12
  // again.
  EXPECT_EQ(Read(2, 8, &defined, &error), 12);
  EXPECT_EQ(defined, 0);
  EXPECT_EQ(fontName(), "") << "the font is cleared with the rest";
  // Index 2 means number 3, the place right after the last sheet.
  EXPECT_EQ(packed(76, 2, "Added", before.font, 30, 2, 0x123456), 0);
  const Packed added = readPacked(2);
  EXPECT_EQ(added.name, "Added");
  EXPECT_EQ(added.font, before.font);
  EXPECT_EQ(added.size, 30);
  EXPECT_EQ(added.style, 2);
  EXPECT_EQ(added.colour, 0x123456);
  EXPECT_EQ(Count(), 2);
  readPacked(5);
  EXPECT_EQ(AreaError(), 1038);
}

// Tab stops of a sheet: none until one is added; positions in the
// document's unit (centimetres), kinds 0 to 5, leaders.
TEST_F(QZWriteStyleCommandsTest, TabsOfASheetAreAddedChangedAndRemoved) {
  ASSERT_EQ(NewSheet("Tabs"), 2);
  struct Tab {
    double position = -9;
    int16_t kind = 9;
    std::string leader;
    int32_t error = -1;
  };
  auto readTab = [&](int32_t number) {
    std::vector<uint8_t> leader(256, 0);
    // Presets a two-character leader, so the empty one expected for a missing tab must have been
    // written by the command.
    leader[0] = 2;
    Tab t;
    int32_t sheet = 2;
    Command(157, {&area_, &sheet, &number, &t.position, &t.kind, leader.data()});
    t.leader = StringOf(leader.data());
    t.error = AreaError();
    return t;
  };
  auto addTab = [&](double position, int16_t kind, const std::string& leader) {
    auto l = CountedString(leader);
    int32_t sheet = 2;
    // A new tab has no number to pass; 157, 158 and 160 take one after the sheet, counted from 1
    // in order of position.
    Command(159, {&area_, &sheet, &position, &kind, l.data()});
    return AreaError();
  };
  auto changeTab = [&](int32_t number, double position, int16_t kind, const std::string& leader) {
    auto l = CountedString(leader);
    int32_t sheet = 2;
    Command(158, {&area_, &sheet, &number, &position, &kind, l.data()});
    return AreaError();
  };
  auto removeTab = [&](int32_t number) {
    int32_t sheet = 2;
    Command(160, {&area_, &sheet, &number});
    return AreaError();
  };
  const Tab none = readTab(1);
  EXPECT_EQ(none.error, 1084);
  EXPECT_EQ(none.position, 0);
  EXPECT_EQ(none.kind, 0);
  EXPECT_EQ(none.leader, "");
  EXPECT_EQ(removeTab(1), 1084);

  // Only the last two rows add a tab, at 2 and 5. The refused rows must leave nothing behind,
  // which the count of 2 below confirms.
  struct AddCase {
    double position;
    int16_t kind;
    int32_t error;
  } adds[] = {{-0.5, 1, 1067}, {500, 1, 1067}, {2, 6, 1068}, {2, -1, 1068}, {2, 0, 0}, {5, 3, 0}};
  for (const AddCase& c : adds)
    EXPECT_EQ(addTab(c.position, c.kind, "."), c.error) << c.position << " kind " << c.kind;
  int16_t defined = 0;
  int32_t error = 0;
  EXPECT_EQ(Read(2, 64, &defined, &error), 2) << "code 64 counts the sheet's tabs";
  EXPECT_EQ(defined, 1);
  Tab first = readTab(1);
  EXPECT_EQ(first.error, 0);
  EXPECT_NEAR(first.position, 2, 0.05);
  EXPECT_EQ(first.kind, 1) << "kind 0 means 1";
  EXPECT_EQ(first.leader, ".");
  EXPECT_EQ(readTab(3).error, 1084);

  EXPECT_EQ(changeTab(1, 2, 7, ""), 1068);
  EXPECT_EQ(changeTab(1, 500, 2, ""), 1067);
  EXPECT_EQ(changeTab(3, 1, 2, ""), 1084);
  // When changing a tab, a negative position or kind means "keep"; when adding one, the same
  // values are refused with 1067 or 1068.
  EXPECT_EQ(changeTab(1, -1, 4, ""), 0);
  first = readTab(1);
  EXPECT_NEAR(first.position, 2, 0.05) << "a negative position keeps the old one";
  EXPECT_EQ(first.kind, 4);
  EXPECT_EQ(first.leader, "") << "the leader is replaced";
  // Tab 1 moves from 2 to 7, past the tab at 5, and so becomes tab 2. Its kind 4 is kept by the
  // -1.
  EXPECT_EQ(changeTab(1, 7, -1, "-"), 0);
  const Tab moved = readTab(2);
  EXPECT_NEAR(moved.position, 7, 0.05) << "the tabs stay in order";
  EXPECT_EQ(moved.kind, 4);
  EXPECT_EQ(moved.leader, "-");

  EXPECT_EQ(removeTab(1), 0);
  EXPECT_EQ(Read(2, 64, &defined, &error), 1);
  // The tab at 5 was number 1 and is gone, so the one at 7 takes its number.
  EXPECT_NEAR(readTab(1).position, 7, 0.05);
}

// Applying a sheet to text, applying its new definition again, and a
// deleted sheet's text falling back on the standard sheet.
TEST_F(QZWriteStyleCommandsTest, SheetsApplyToTextAndLeaveItWhenDeleted) {
  // The first paragraph fills positions 0 to 14 with its return at 15, and the second starts at
  // 16. The ranges below rest on this: 0 to 16 spans the first paragraph, 20 to 22 lies in the
  // second.
  Type("First paragraph\rSecond paragraph");
  ASSERT_EQ(NewSheet("Bold"), 2);
  ASSERT_EQ(Define(2, 0, 1), 0);
  // Two characters are enough, as NewSheet makes a paragraph sheet by default.
  SelectRange(2, 4);
  EXPECT_EQ(NumberCall(107, 2), 0);
  SelectRange(0, 16);
  // Code 15 reads the number of the sheet the text names, 1 being the standard sheet.
  EXPECT_EQ(Attribute(15), 2) << "a paragraph sheet takes the whole paragraph";
  EXPECT_EQ(Attribute(0), 1);
  // Each of 107, 161 and the deletion is one undo step (menu code 201).
  EXPECT_EQ(Undo(), 0);
  SelectRange(0, 16);
  EXPECT_EQ(Attribute(15), 1);
  EXPECT_EQ(Attribute(0), 0);
  SelectRange(2, 4);
  ASSERT_EQ(NumberCall(107, 2), 0);
  SelectRange(20, 22);
  EXPECT_EQ(Attribute(15), 1);
  EXPECT_EQ(Attribute(0), 0);

  // A new definition reaches the text only through 161.
  ASSERT_EQ(Define(2, 1, 1), 0);
  SelectRange(3, 5);
  EXPECT_EQ(Attribute(1), 0);
  EXPECT_EQ(NumberCall(161, 2), 0);
  EXPECT_EQ(Attribute(1), 1);
  EXPECT_EQ(Undo(), 0);
  SelectRange(3, 5);
  EXPECT_EQ(Attribute(1), 0);
  EXPECT_EQ(Attribute(0), 1);
  ASSERT_EQ(NumberCall(161, 2), 0);
  EXPECT_EQ(Attribute(1), 1);
  SelectRange(20, 22);
  EXPECT_EQ(Attribute(1), 0) << "text of other sheets stays";

  EXPECT_EQ(NumberCall(150, 2), 0);
  SelectRange(0, 16);
  EXPECT_EQ(Attribute(15), 1) << "the deleted sheet's text names the standard sheet";
  EXPECT_EQ(Attribute(0), 1) << "its attributes stay";
  // The deleted sheet cannot come back, so no undo may give its text its
  // number again: the history is gone, the text stays on the standard sheet.
  EXPECT_EQ(Undo(), 0);
  SelectRange(0, 16);
  EXPECT_EQ(Attribute(15), 1);
  // Had the undo stepped back over the last 161, this would read 0.
  EXPECT_EQ(Attribute(1), 1);
}

// Settings by selector: the ranges, the read-only selectors and a change
// that lays the text out again.
TEST_F(QZWriteStyleCommandsTest, SettingsAreReadAndSetBySelector) {
  auto get = [&](int16_t selector, int32_t* error) {
    double value = -99;
    Command(108, {&area_, &selector}, reinterpret_cast<intptr_t>(&value));
    *error = AreaError();
    return value;
  };
  auto set = [&](int16_t selector, double value) {
    Command(109, {&area_, &selector, &value});
    return AreaError();
  };
  int32_t error = -1;
  const double width = get(59, &error);
  ASSERT_EQ(error, 0);
  ASSERT_GT(width, 0);
  // The rows run in order, and the reads below check what is left: the refused 11 and 0 leave
  // selector 24 at 1. 1080 refuses a value, 1079 a selector that cannot be set. For selector 47,
  // 16777216 is 0x1000000, one more than 24 bits can hold.
  struct Case {
    int16_t selector;
    double value;
    int32_t error;
  } cases[] = {
      {0, 0, 1080},  {0, 3000, 0},   {24, 11, 1080}, {24, 0, 1080}, {40, 1, 1079}, {44, 0, 1079},
      {60, 0, 1079}, {-1, 0, 1079},  {59, 5, 1080},  {59, 0, 0},    {2, 2, 1080},  {47, 16777216, 1080},
      {47, 0x00FF80, 0}, {21, 3, 1080},
  };
  for (const Case& c : cases)
    EXPECT_EQ(set(c.selector, c.value), c.error) << "selector " << c.selector << " value " << c.value;
  EXPECT_EQ(get(0, &error), 3000);
  EXPECT_EQ(get(47, &error), 0x00FF80);
  EXPECT_EQ(get(24, &error), 1);
  EXPECT_EQ(get(59, &error), width) << "setting 59 to 0 changes nothing";
  get(40, &error);
  EXPECT_EQ(error, 0) << "a read-only length is readable";
  // Selector 60 cannot be read either, and the output is set to 0 instead of staying at -99.
  EXPECT_EQ(get(60, &error), 0);
  EXPECT_EQ(error, 1079);

  // Two columns: the text is laid out again at about half the width, so
  // the caret at its end stands on a later line of the first column.
  auto caretLine = [&]() {
    int32_t page = 0, column = 0, line = 0, character = 0;
    Command(134, {&area_, &page, &column, &line, &character});
    // Line numbers can only be compared while the caret stays in the first column, so each reading
    // checks that too.
    EXPECT_EQ(column, 1);
    return line;
  };
  std::string words;
  // 120 words without a return make one paragraph, so its lines come from wrapping alone.
  for (int i = 0; i < 12; ++i) words += "one two three four five six seven eight nine ten ";
  Type(words);
  const int32_t lines = caretLine();
  ASSERT_GT(lines, 1);
  EXPECT_EQ(set(24, 2), 0);
  EXPECT_EQ(get(24, &error), 2);
  // The 0.01 lets a width of exactly half pass as well; space between the columns would make it
  // smaller.
  EXPECT_LT(get(59, &error), width / 2 + 0.01);
  // Half the width should give about twice the lines; one and a half times leaves room for uneven
  // breaks. With 6 lines before, more than 9 are needed.
  EXPECT_GT(caretLine(), lines * 3 / 2);
}

}  // namespace qzwrite_style_commands_test
