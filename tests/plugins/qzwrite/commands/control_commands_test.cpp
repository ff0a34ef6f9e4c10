// The word processor's area control, menu, option and utility commands run
// through QZWrite.so on a live area, each group as a table of calls with
// the error command 28 then reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <cstring>

#include "foundation/memory/array_elements.h"
#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_arrays.h"
#include "language/values/array_value.h"
#include "plugins/host/loader/package_tables.h"
#include "tests/plugins/qzwrite/commands/qzwrite_command_fixture.h"

namespace qzwrite_control_commands_test {

class QZWriteControlCommandsTest : public QZWriteCommandRoadTest {
 protected:
  // The host's fonts by command 65 into an undefined variable, read as
  // the language reads a text array. (The framework's own reading would
  // need this program's copy of the framework started, which the
  // plug-in's tests never do.)
  std::vector<std::string> HostFonts() {
    TaggedValue fonts{};
    fonts.tag = kTagUndefined;
    Command(65, {&fonts});
    EXPECT_EQ(fonts.tag, kTagTextArray);
    std::vector<std::string> names;
    for (int32_t i = 1; fonts.tag == kTagTextArray && i <= ValueArrayCount(&fonts); ++i) {
      Str255 name;
      ValueArrayGetText(&fonts, i, 255, name);
      names.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    ClearValue(&fonts);
    return names;
  }
  double Attribute(int16_t code) {
    double value = -99;
    int16_t uniform = 0;
    Command(102, {&area_, &code, &uniform}, reinterpret_cast<intptr_t>(&value));
    return value;
  }
  int32_t SetAttribute(int16_t code, double value) {
    Command(103, {&area_, &code, &value});
    return AreaError();
  }
  int32_t MenuCode(int16_t code) {
    Command(25, {&area_, &code});
    return AreaError();
  }
  int32_t EnableCode(int16_t code, int16_t enabled) {
    Command(53, {&area_, &code, &enabled});
    return AreaError();
  }
  // 115: whether the internal command is enabled (-1 when P6 was not
  // written).
  int16_t Enabled(int32_t command) {
    int32_t value = -1;
    std::vector<uint8_t> text = CountedString("?"), title = CountedString("?");
    int16_t enabled = -1;
    Command(115, {&area_, &command, &value, text.data(), title.data(), &enabled});
    return enabled;
  }
  std::string StringResult(int32_t command, std::vector<void*> params) {
    std::vector<uint8_t> text = CountedString("?");
    Command(command, std::move(params), reinterpret_cast<intptr_t>(text.data()));
    return StringOf(text.data());
  }
  struct View {
    int16_t view = 99, headers = 99, value = 99;
    bool operator==(const View&) const = default;
  };
  View ReadView() {
    View v;
    Command(78, {&area_, &v.view, &v.headers, &v.value});
    return v;
  }
  int16_t PackageOption(int16_t number) {
    int32_t none = 0;
    int16_t value = -1;
    std::vector<uint8_t> text = CountedString("");
    Command(138, {&none, &number, &value, text.data()});
    return value;
  }
};

TEST_F(QZWriteControlCommandsTest, ConversionsWithoutAnArea) {
  int32_t red = 65535, green = 0, blue = 32768;
  EXPECT_EQ(Command(79, {&red, &green, &blue}), 0xFF0080);
  int32_t low = 0x00FF, high = 0x12FF;  // only the high byte counts
  EXPECT_EQ(Command(79, {&low, &high, &low}), 0x001200);
  int32_t colour = 0xFF0080, r = -1, g = -1, b = -1;
  Command(80, {&colour, &r, &g, &b});
  EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({65280, 0, 32768}));
  EXPECT_EQ(Command(91, {}, 77), 0);

  struct ErrorRow {
    int16_t error;
    std::string text;
  };
  for (const ErrorRow& row : {ErrorRow{999, ""}, ErrorRow{1022, "This is not an area of the word processor."},
                              ErrorRow{1101, ""}}) {
    int16_t error = row.error;
    EXPECT_EQ(StringResult(39, {&error}), row.text) << row.error;
  }
  EXPECT_FALSE(StringResult(39, {std::vector<int16_t>{1044}.data()}).empty());

  // The host's fonts: the list, and each name's number and back.
  const std::vector<std::string> fonts = HostFonts();
  ASSERT_GE(fonts.size(), 2u);
  for (const std::string& name : {fonts[0], fonts[1]}) {
    std::vector<uint8_t> text = CountedString(name);
    auto number = int16_t(Command(31, {text.data()}));
    EXPECT_EQ(StringResult(32, {&number}), name);
  }
}

TEST_F(QZWriteControlCommandsTest, MenuCodesRunCommandsSizesColoursAndStyleSheets) {
  ASSERT_NO_FATAL_FAILURE(Type("Hello world"));
  SelectRange(0, 11);
  ASSERT_EQ(SetAttribute(8, 254), 0);
  struct Row {
    int16_t code;
    int32_t error;
    int16_t attribute;  // read after the call; -1 none
    double expected;
  };
  const Row rows[] = {
      {420, 0, 8, 255}, {420, 0, 8, 255},  // no larger than 255
      {412, 0, 8, 12},  {415, 0, 8, 24},  {410, 0, 8, 9},  {421, 0, 8, 8},
      {405, 0, 8, 8},   {702, 0, 8, 8},   {708, 0, 8, 8},  // nothing at all
      {9905, 0, 9, 0x0099FF}, {9906, 0, 9, 0xFF0099},
      {9804, 0, 15, 1},  // the first (and only) style sheet
      {9805, 1016, -1, 0}, {12345, 1016, -1, 0}, {-3, 1016, -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "code " << row.code);
    EXPECT_EQ(MenuCode(row.code), row.error);
    if (row.attribute >= 0) {
      EXPECT_EQ(Attribute(row.attribute), row.expected);
    }
  }
  ASSERT_EQ(SetAttribute(8, 6), 0);
  EXPECT_EQ(MenuCode(421), 0);
  EXPECT_EQ(Attribute(8), 5);
  EXPECT_EQ(MenuCode(421), 0);  // below 6 nothing changes
  EXPECT_EQ(Attribute(8), 5);

  // A code of the menu table runs its command as 113 does: 208 is select
  // all (7).
  SelectRange(2, 3);
  EXPECT_EQ(MenuCode(208), 0);
  int32_t start = -1, end = -1;
  Command(2, {&area_, &start, &end});
  EXPECT_EQ(end - start, 11);
  SelectRange(2, 3);
  int32_t command = 7;
  Command(113, {&area_, &command});
  EXPECT_EQ(AreaError(), 0);
  Command(2, {&area_, &start, &end});
  EXPECT_EQ(end - start, 11);
  command = 1036;
  Command(113, {&area_, &command});
  EXPECT_EQ(AreaError(), 1092);

  // A font of the host's list by its code: 300 + its place in the list.
  const std::vector<std::string> fonts = HostFonts();
  ASSERT_GE(fonts.size(), 2u);
  EXPECT_EQ(MenuCode(302), 0);
  std::vector<uint8_t> font = CountedString("?");
  int16_t uniform = -1;
  Command(104, {&area_, &uniform}, reinterpret_cast<intptr_t>(font.data()));
  EXPECT_EQ(StringOf(font.data()), fonts[1]);
  // 44 on that code: its name, chosen and uniform; on a size code nothing.
  int16_t code = 302, value = -1, enabled = -1;
  std::vector<uint8_t> title = CountedString("?");
  Command(44, {&area_, &code, &value, &enabled, title.data()});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(StringOf(title.data()), fonts[1]);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(enabled, 1);
  code = 412;
  Command(44, {&area_, &code, &value, &enabled, title.data()});
  EXPECT_EQ(std::vector<int16_t>({value, enabled}), std::vector<int16_t>({0, 0}));
  EXPECT_EQ(StringOf(title.data()), "");
  code = 9999;
  Command(44, {&area_, &code, &value, &enabled, title.data()});
  EXPECT_EQ(AreaError(), 1016);
}

TEST_F(QZWriteControlCommandsTest, CommandsAreEnabledByNumberByCodeAndByGroup) {
  const std::vector<int32_t> editing = {101, 102, 103, 104, 110, 802, 106, 107, 108, 109, 20};
  for (int32_t command : editing) ASSERT_EQ(Enabled(command), 1) << command;
  EXPECT_EQ(EnableCode(100, 0), 0);
  for (int32_t command : editing) EXPECT_EQ(Enabled(command), 0) << command;
  EXPECT_EQ(Enabled(1002), 1);  // another group's
  EXPECT_EQ(EnableCode(100, 1), 0);
  for (int32_t command : editing) EXPECT_EQ(Enabled(command), 1) << command;

  struct Row {
    int16_t code, enabled;
    int32_t error, command;  // command: its state afterwards (0: none)
    int16_t state;
  };
  const Row rows[] = {
      {106, 0, 0, 110, 0},   {106, 1, 0, 110, 1},  // a code of the menu table
      {300, 0, 0, 1002, 0},  {300, 1, 0, 1002, 1},
      {410, 0, 0, 0, 0},     {9905, 0, 0, 0, 0}, {9804, 0, 0, 0, 0}, {405, 0, 0, 0, 0},  // accepted, no effect
      {9805, 0, 1016, 0, 0}, {150, 0, 1016, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "code " << row.code << " -> " << row.enabled);
    EXPECT_EQ(EnableCode(row.code, row.enabled), row.error);
    if (row.command != 0) {
      EXPECT_EQ(Enabled(row.command), row.state);
    }
  }
  // 114 by number (outside 1 to 1035 ignored), 43 for 407.
  int32_t command = 804;
  int16_t off = 0, on = 1;
  Command(114, {&area_, &command, &off});
  EXPECT_EQ(Enabled(804), 0);
  command = 2000;
  Command(114, {&area_, &command, &off});
  EXPECT_EQ(AreaError(), 0);
  Command(43, {&area_, &off});
  EXPECT_EQ(Enabled(407), 0);
  Command(43, {&area_, &on});
  EXPECT_EQ(Enabled(407), 1);

  // Restricted mode disables the area's view and set-up commands and ends
  // as it began.
  Command(42, {&area_, &on});
  EXPECT_EQ(AreaError(), 0);
  for (int32_t restricted : {101, 110, 301, 315, 320, 333, 801}) EXPECT_EQ(Enabled(restricted), 0) << restricted;
  Command(42, {&area_, &off});
  for (int32_t restricted : {101, 110, 301, 315, 320, 333, 801}) EXPECT_EQ(Enabled(restricted), 1) << restricted;

  // Outputs preset before the area check.
  int32_t none = 0, value = 7;
  std::vector<uint8_t> text = CountedString("x"), title = CountedString("y");
  int16_t enabled = 9;
  command = 101;
  Command(115, {&none, &command, &value, text.data(), title.data(), &enabled});
  EXPECT_EQ(value, 0);
  EXPECT_EQ(StringOf(text.data()) + StringOf(title.data()), "");
  EXPECT_EQ(enabled, 0);
}

TEST_F(QZWriteControlCommandsTest, ViewSettingsAndOptions) {
  struct Row {
    int16_t view, headers, value;
    int32_t error;
    View after;
  };
  const Row rows[] = {
      {1, 1, 0, 0, {1, 1, 0}},    {2, 0, 3, 0, {2, 0, 2}},  {0, -1, 1, 0, {0, 0, 1}},
      {-1, 2, -1, 0, {0, 1, 1}},  {1, -1, 2, 0, {1, 1, 2}},
      {3, 0, 0, 1055, {1, 1, 2}},  // nothing applied
      {2, 3, 0, 1056, {2, 1, 2}},  // the view applied before the bad value
      {-1, 0, 4, 1057, {2, 0, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.view << "," << row.headers << "," << row.value);
    int16_t view = row.view, headers = row.headers, value = row.value;
    Command(77, {&area_, &view, &headers, &value});
    EXPECT_EQ(AreaError(), row.error);
    EXPECT_EQ(ReadView(), row.after);
  }
  int16_t on = 1, off = 0;
  Command(86, {&area_, &on});
  EXPECT_EQ(Command(87, {&area_}, 5), 1);
  Command(86, {&area_, &off});
  EXPECT_EQ(Command(87, {&area_}, 5), 0);

  // 9 and 10 need an area; freezing keeps commands working.
  Command(9, {&area_, &off});
  ASSERT_NO_FATAL_FAILURE(Type("frozen"));
  Command(10, {&area_});
  EXPECT_EQ(AreaError(), 0);
  Command(9, {&area_, &on});
  EXPECT_EQ(AreaError(), 0);
  int32_t freed = area_ + 1, one = 1;
  for (int32_t number : {9, 10, 27, 85, 29, 46, 42, 77, 113, 25, 114, 53}) {
    Command(number, {&freed, &one, &one, &one});
    EXPECT_EQ(Command(28, {&freed}), 1022) << number;
  }

  // 30 on the package: options 0, 1 (inverted) and 2 (inverted); values
  // other than 0 and 1 leave the option.
  int32_t package = 0;
  int16_t keep = 2;
  Command(30, {&package, &off, &keep, &on, &off});
  EXPECT_EQ(std::vector<int16_t>({PackageOption(0), PackageOption(1), PackageOption(2)}),
            std::vector<int16_t>({0, 0, 1}));
  Command(30, {&package, &keep, &keep, &keep, &keep});
  EXPECT_EQ(std::vector<int16_t>({PackageOption(0), PackageOption(1), PackageOption(2)}),
            std::vector<int16_t>({0, 0, 1}));
  Command(30, {&package, &on, &keep, &off, &off});
  EXPECT_EQ(PackageOption(0), 1);
  EXPECT_EQ(PackageOption(1), 1);
  // On an area: accepted.
  Command(30, {&area_, &on, &off, &off, &off});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(Command(26, {}, 9), 0);  // nothing printed yet
}

// 45 writes the document into the record's storage field through the
// area's document manager: the native form (a BLOB holds no preview) with
// the typed text, and the document is no longer modified.
TEST_F(QZWriteControlCommandsTest, SavingPutsTheDocumentIntoTheRecordsField) {
  // The fixture's processes got their table states before table 3 was
  // made; the current one gets its own (the fixture disposes it).
  ASSERT_EQ(CurrentTableState(kTable), nullptr);
  CurrentTableStates[kTable - 1] = NewTableState(kTable);
  ASSERT_NE(CurrentTableState(kTable), nullptr);
  EntryParamBlock created = {};
  created.first = kTable;
  HostEntryDispatch(EX_RECORD_CREATE, &created);
  ASSERT_EQ(created.error, 0);
  Type("Kept in the record");
  Command(45, {&area_});
  EXPECT_EQ(AreaError(), 0);

  EntryParamBlock field = {};
  field.first = kTable;
  field.second = 1;
  HostEntryDispatch(EX_FIELD_GET, &field);
  ASSERT_EQ(field.error, 0);
  ASSERT_NE(field.data, nullptr);
  ASSERT_GE(HandleByteSize(field.data), 4);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*field.data);
  EXPECT_EQ((std::vector<uint8_t>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<uint8_t>{0, 0, 0x8E, 0x8F}));
  QZWriteTextRecord pattern{6, AllocHandle(6)};
  std::memcpy(*pattern.text, "record", 6);
  int16_t whole = 1, exact = 1;
  EXPECT_EQ(Command(110, {&field.data, &pattern, &whole, &exact}), 13);
  FreeHandle(pattern.text);
  FreeHandle(field.data);

  int32_t characters = 0;
  int16_t paragraphs = 0, references = 0, zero = 0, modified = -1, pages = 0;
  Command(41, {&area_, &characters, &paragraphs, &references, &zero, &modified, &pages});
  EXPECT_EQ(modified, 0);
}

// The host's command table, filled from the plug-in's command list as the
// program loads it: every command the package runs has a language name,
// the do-nothing numbers keep their placeholders, the names are unique,
// and the declared kinds are the ones the commands read and write.
TEST_F(QZWriteControlCommandsTest, EveryRunCommandIsDeclaredWithTheKindsItReads) {
  // Kinds: l long, i integer, b boolean, r real, s string, t text,
  // d date, p picture, o BLOB, a array; '-' no result.
  struct Row {
    int16_t number;
    const char* parameters;
    char result;
  };
  const Row rows[] = {
      {2, "lll", '-'},     {20, "lll", 't'},      {34, "lsbb", 'b'},        {111, "ltiii", 'b'},
      {129, "lrrr", '-'},  {17, "la", '-'},       {102, "lii", 'r'},        {103, "lir", '-'},
      {104, "li", 's'},    {130, "llris", '-'},   {73, "lisiiil", '-'},     {151, "lsis", 'l'},
      {153, "llii", 'r'},  {36, "o", 'l'},        {47, "", 'l'},            {48, "lts", '-'},
      {139, "lii", 'o'},   {144, "lsssstdldli", '-'},                       {119, "lplrrii", '-'},
      {121, "llliirrrrrr", '-'},                  {136, "ll", 'p'},         {165, "ll", 'p'},
      {118, "l", 't'},     {65, "a", '-'},        {79, "lll", 'l'},         {39, "i", 's'},
      {172, "", 's'},      {31, "s", 'i'},        {108, "li", 'r'},         {109, "lir", '-'},
  };
  auto parameterFits = [](char kind, uint8_t code) {
    switch (kind) {
      case 'l': return code == 2;
      case 'i': return code == 1;
      case 'b': return code == 20;
      case 'r': return code == 13 || code == 14 || code == 18;  // all passed as a double
      case 's': return code == 4;
      case 't': return code == 5;
      case 'd': return code == 6;
      case 'p': return code == 9;
      case 'o': return code == 16;
      case 'a': return code == 15 || code == 19;
      default: return false;
    }
  };
  // A real result is an 8-byte double (code 14), not the 10-byte one.
  auto resultFits = [](char kind, uint8_t code) {
    switch (kind) {
      case '-': return code == 0;
      case 'l': return code == 2;
      case 'i': case 'b': return code == 1;
      case 'r': return code == 14;
      case 's': return code == 4;
      case 't': return code == 5;
      case 'p': return code == 9;
      case 'o': return code == 16;
      default: return false;
    }
  };
  auto idle = [](int n) {
    for (int i : {6, 7, 8, 23, 33, 55, 56, 64, 66, 67, 81, 82, 83})
      if (n == i) return true;
    return n >= 92 && n <= 99;
  };

  const int16_t package = PackageIndexByNumber(kPackage);
  ASSERT_GT(package, 0);
  std::vector<CommandEntry> entries;
  for (int16_t i = 1; i <= PackageCommandCount(); ++i) {
    CommandEntry e;
    ASSERT_TRUE(GetPackageCommand(i, &e));
    if (e.packageNumber == package) entries.push_back(e);
  }
  ASSERT_EQ(entries.size(), 172u);
  std::vector<std::string> names;
  for (size_t k = 0; k < entries.size(); ++k) {
    const CommandEntry& e = entries[k];
    const std::string name(reinterpret_cast<const char*>(e.name + 1), e.name[0]);
    const int n = int(k) + 1;
    ASSERT_EQ(e.commandNumber, n);
    SCOPED_TRACE(name);
    if (n == 1) continue;  // the area command
    if (idle(n)) {
      EXPECT_TRUE(name.rfind("QZW_Command", 0) == 0 || name.rfind("@QZW_", 0) == 0);
      continue;
    }
    EXPECT_TRUE(name.rfind("QZW_", 0) == 0 && name.rfind("QZW_Command", 0) != 0) << n;
    names.push_back(name);
    for (const Row& row : rows) {
      if (row.number != n) continue;
      ASSERT_EQ(e.parameterCount, int16_t(std::strlen(row.parameters))) << n;
      for (int p = 0; p < e.parameterCount; ++p)
        EXPECT_TRUE(parameterFits(row.parameters[p], e.parameterTypes[p])) << n << " P" << p + 1;
      EXPECT_TRUE(resultFits(row.result, e.resultType)) << n;
    }
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// The area is made with its formatting bar shown, its items bound to their
// commands and showing the selection's attributes (2 for a mixed one); the
// bar hides by setting 10.
TEST_F(QZWriteControlCommandsTest, TheAreaIsMadeWithItsFormattingBar) {
  auto setting = [&](int16_t selector) {
    double value = -99;
    Command(108, {&area_, &selector}, reinterpret_cast<intptr_t>(&value));
    return value;
  };
  struct Item {
    int32_t value = -1;
    std::string text, title;
  };
  auto item = [&](int32_t command) {
    Item read;
    std::vector<uint8_t> text = CountedString("?"), title = CountedString("?");
    int16_t enabled = -1;
    Command(115, {&area_, &command, &read.value, text.data(), title.data(), &enabled});
    read.text = StringOf(text.data());
    read.title = StringOf(title.data());
    return read;
  };
  EXPECT_EQ(setting(10), 1);
  ASSERT_NO_FATAL_FAILURE(Type("Hello"));
  SelectRange(0, 5);
  ASSERT_EQ(SetAttribute(0, 1), 0);
  ASSERT_EQ(SetAttribute(8, 18), 0);
  ASSERT_EQ(SetAttribute(9, 0xFF0000), 0);  // red, the second of the colours
  std::vector<uint8_t> font = CountedString("?");
  int16_t uniform = -1;
  Command(104, {&area_, &uniform}, reinterpret_cast<intptr_t>(font.data()));
  ASSERT_FALSE(StringOf(font.data()).empty());

  struct Row {
    int32_t command, value;
    std::string title;
  };
  const Row rows[] = {{501, 0, "Plain"}, {502, 1, "Bold"}, {503, 0, "Italic"}, {530, 0, "Underline"},
                      {601, 603, "Text Colour"}, {1001, 18, "Size"}};
  for (const Row& row : rows) {
    const Item read = item(row.command);
    EXPECT_EQ(read.value, row.value) << row.command;
    EXPECT_EQ(read.title, row.title) << row.command;
  }
  EXPECT_EQ(item(1001).text, "18");
  EXPECT_EQ(item(1002).text, StringOf(font.data()));
  EXPECT_FALSE(item(1000).text.empty());

  // Half of it bold: the bold toggle shows a mixed selection.
  SelectRange(3, 5);
  ASSERT_EQ(SetAttribute(0, 0), 0);
  SelectRange(0, 5);
  EXPECT_EQ(item(502).value, 2);

  double hidden = 0;
  int16_t bar = 10;
  Command(109, {&area_, &bar, &hidden});
  EXPECT_EQ(AreaError(), 0);
  EXPECT_EQ(setting(10), 0);
}

}  // namespace qzwrite_control_commands_test
