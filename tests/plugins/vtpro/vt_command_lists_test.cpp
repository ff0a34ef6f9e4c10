// The command names of the formula editor from scripted host resources:
// the by-theme and by-initial lists of command 73, the report's own array
// with its style marks, the exclusion arrays and the pop-up menus.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/menus.h"
#include "platform/testkit/sandbox.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_command_lists.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"
#include "tests/plugins/testhost/plugin_testhost.h"
#include "tests/plugins/vtpro/vtpro_fixture.h"

namespace {

// Fixture that pairs a fresh resource file with a scripted host, so each test decides which names,
// themes and array the list builders find. The host callback is a global, so it is saved in SetUp
// and put back in TearDown.
class VTCommandListsTest : public SandboxTest {
 protected:
  void SetUp() override {
    const unsigned char name[] = "\x0F" "C:\\commands.rsr";
    CreateResourceFile(name);
    resources_ = OpenResourceFile(name);
    ASSERT_GT(resources_, 0);
    kept_ = gVTHostCallBack;
    gVTHostCallBack = ScriptedHost::Entry();
    // Serves one variable, "aMine", and only while array_ is set; any other name, or a null
    // array_, gets error -1. Clearing array_ is therefore how a test makes the report's array
    // disappear.
    host_.Answer(EX_VALUE_GET, [this](EntryParamBlock* b) {
      const std::string name(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
      if (name != "aMine" || array_ == nullptr) return void(b->error = -1);
      auto* v = static_cast<TaggedValue*>(b->handle);
      v->tag = kTagFixedStringArray;
      const int32_t n = arrayCount_;
      // The reader gets a duplicate handle, so array_ stays the fixture's own to free in TearDown.
      Handle copy = array_;
      (void)CloneHandle(&copy);
      std::memcpy(v->payload, &n, 4);
      // The payload holds a 4-byte element count followed directly by the handle; memcpy avoids
      // relying on the alignment of offset 4.
      std::memcpy(v->payload + 4, &copy, sizeof copy);
    });
    // Zero filling leaves the array name empty and the options 0 until a test sets them.
    context_ = AllocZeroedHandle(int32_t(sizeof(VTAreaContext)));
  }
  void TearDown() override {
    FreeHandle(context_);
    if (array_) FreeHandle(array_);
    gVTHostCallBack = kept_;
    if (resources_ > 0) CloseResourceFile(resources_);
  }
  void Add(ResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    Handle data = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    AddResourceEntry(data, type, id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(LastResourceError(), 0);
  }
  void AddList(int16_t id, const std::vector<std::string>& items) {
    // The first two bytes are reserved for the item count; the items follow as length-prefixed
    // strings without padding.
    std::vector<uint8_t> b(2);
    const int16_t n = int16_t(items.size());
    std::memcpy(b.data(), &n, 2);
    for (const std::string& s : items) {
      b.push_back(uint8_t(s.size()));
      b.insert(b.end(), s.begin(), s.end());
    }
    Add(FourCC("STR#"), id, b);
  }
  // Themes 1 Arrays, 2 (empty), 3 Math, 4 Strings; a tenth command has no
  // theme byte and is never listed.
  void HostCommands() {
    AddList(4, {"Arrays", "", "Math", "Strings"});
    AddList(8, {"ABS", "@hidden", "COPY ARRAY", "", "1st", "Zed", "LENGTH", "SORT ARRAY", "Cos", "Extra"});
    // One theme number per command, in the order of the names above: byte 1 puts ABS in theme 3,
    // byte 9 puts Cos there too. Nine bytes for ten names leave "Extra" without a theme.
    Add(FourCC("FON#"), 4, {3, 3, 1, 1, 4, 4, 4, 1, 3});
  }
  // The report's text array: elements of 16 bytes from element 0.
  void ReportArray(const std::vector<std::string>& items) {
    // Room for the width word plus one element more than there are items, since element 0 is
    // unused. Six items take 2 + 16 * 7 = 114 bytes, and the first text starts at byte 18.
    array_ = AllocZeroedHandle(2 + 16 * int32_t(items.size() + 1));
    const int16_t width = 15;  // rounded up to 16 by the reader
    std::memcpy(*array_, &width, 2);
    for (size_t i = 0; i < items.size(); ++i) {
      uint8_t* at = reinterpret_cast<uint8_t*>(*array_) + 2 + 16 * (i + 1);
      at[0] = uint8_t(items[i].size());
      std::memcpy(at + 1, items[i].data(), items[i].size());
    }
    arrayCount_ = int32_t(items.size());
    // Length-prefixed, and it must spell the name the scripted host answers to.
    const uint8_t name[] = {5, 'a', 'M', 'i', 'n', 'e'};
    std::memcpy(VTContext(context_)->commandArrayName, name, sizeof name);
  }
  // Builds an array value over a new handle that the caller must free through owner. The value
  // stores that same handle, not a copy, so it is usable only until then.
  static TaggedValue IntegerArray(uint8_t kind, std::vector<int16_t> values, Handle* owner) {
    // Element 0 is a filler that the count leaves out: {1, 9} is stored as 0, 1, 9 with a count of
    // 2.
    values.insert(values.begin(), 0);
    *owner = AllocHandle(int32_t(values.size() * 2));
    std::memcpy(**owner, values.data(), values.size() * 2);
    TaggedValue v{};
    v.tag = kind;
    const int32_t n = int32_t(values.size() - 1);
    std::memcpy(v.payload, &n, 4);
    std::memcpy(v.payload + 4, owner, sizeof *owner);
    return v;
  }
  // Builds the list, checks the result code and returns the rows as text, freeing the list. A null
  // list gives no rows, so callers can compare error cases with an empty vector.
  std::vector<std::string> Rows(int32_t options, const TaggedValue* themes = nullptr, const TaggedValue* commands = nullptr,
                                OSErr expected = 0) {
    Handle h = nullptr;
    EXPECT_EQ(VTCommandsToHierList(context_, options, &h, themes, commands), expected);
    std::vector<std::string> rows = h ? HierListRows(h) : std::vector<std::string>{};
    if (h) FreeHandle(h);
    return rows;
  }
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  Handle context_ = nullptr;
  Handle array_ = nullptr;
  int32_t arrayCount_ = 0;
  int16_t resources_ = 0;
  HostEntryProc kept_ = nullptr;
};

}  // namespace

TEST_F(VTCommandListsTest, ByThemeLeavesOutHiddenNamesAndThemesWithoutCommands) {
  HostCommands();
  // Under a theme the row's number pair is theme and command number. Commands 2 and 4 are skipped
  // but the others keep their numbers, so COPY ARRAY stays 3.
  EXPECT_EQ(Rows(kVTCommandsByTheme),
            (std::vector<std::string>{"0:1 0 Arrays", "{", "1:3 0 COPY ARRAY", "1:8 0 SORT ARRAY", "}", "0:3 0 Math", "{",
                                      "3:1 0 ABS", "3:9 0 Cos", "}", "0:4 0 Strings", "{", "4:5 0 1st", "4:6 0 Zed",
                                      "4:7 0 LENGTH", "}"}));
  // Every command of Math excluded: the theme goes; a text array excludes nothing.
  Handle owner = nullptr;
  const TaggedValue math = IntegerArray(kTagIntegerArray, {1, 9}, &owner);
  // Excluding commands 1 and 9 empties Math. Sorting moves LENGTH before Zed, yet both keep their
  // own numbers, 7 and 6.
  std::vector<std::string> rows = Rows(kVTCommandsByTheme | kVTCommandsSorted | kVTThemesSorted, nullptr, &math);
  EXPECT_EQ(rows, (std::vector<std::string>{"0:1 0 Arrays", "{", "1:3 0 COPY ARRAY", "1:8 0 SORT ARRAY", "}",
                                            "0:4 0 Strings", "{", "4:5 0 1st", "4:7 0 LENGTH", "4:6 0 Zed", "}"}));
  TaggedValue text = math;
  text.tag = kTagFixedStringArray;
  // All 16 rows return: 5 for Arrays, 5 for Math and 6 for Strings, braces included.
  EXPECT_EQ(Rows(kVTCommandsByTheme, nullptr, &text).size(), 16u);
  FreeHandle(owner);
}

TEST_F(VTCommandListsTest, ByInitialPutsDigitsUnderTheAtSignAndHonoursGroupExclusions) {
  HostCommands();
  // A group's number is its letter's place in the alphabet and its heading's is 64 more: L is
  // group 12 under heading 76.
  EXPECT_EQ(Rows(kVTCommandsSorted),
            (std::vector<std::string>{"0:64 0 @", "{", "0:5 0 1st", "}", "0:65 0 A", "{", "1:1 0 ABS", "}", "0:67 0 C",
                                      "{", "3:3 0 COPY ARRAY", "3:9 0 Cos", "}", "0:76 0 L", "{", "12:7 0 LENGTH", "}",
                                      "0:83 0 S", "{", "19:8 0 SORT ARRAY", "}", "0:90 0 Z", "{", "26:6 0 Zed", "}"}));
  // The theme array {3, 0} drops Math's commands (ABS, Cos) and the
  // groups 0 ("@") and 3 ("C"): A is left empty and goes too.
  Handle owner = nullptr;
  const TaggedValue themes = IntegerArray(kTagIntegerArray, {3, 0}, &owner);
  // Options 0 also group by initial.
  const std::vector<std::string> rows = Rows(0, &themes);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
            (std::vector<std::string>{"0:76 0 L", "{", "12:7 0 LENGTH", "}"}));
  FreeHandle(owner);
}

TEST_F(VTCommandListsTest, TheReportsArrayCarriesStyleMarksAndFallsBackWhenEmpty) {
  HostCommands();
  // Items 3 and 4 are skipped but still counted, so Both is 5. Each mark takes "<" and one letter
  // of either case, which leaves the ">" of the first item in its text; b gives 1, i gives 2, and
  // u with b gives 5.
  ReportArray({"<B>bold", "<iItalic<", "@gone", "", "<u<bBoth", "7up"});
  // The group is the element's own initial: a marked name starts with "<".
  EXPECT_EQ(Rows(kVTCommandsFromArray),
            (std::vector<std::string>{"0:64 0 @", "{", "0:1 0 >bold *1", "0:2 0 Italic *2", "0:5 0 Both *5",
                                      "0:6 0 7up", "}"}));
  Handle h = nullptr;
  EXPECT_EQ(VTCommandsToHierList(nullptr, kVTCommandsFromArray, &h, nullptr, nullptr), kVTNotAnArea);
  FreeHandle(array_);
  // Stops TearDown from freeing the handle again and makes the host refuse the name.
  array_ = nullptr;
  // No array: the host's names by initial.
  EXPECT_EQ(Rows(kVTCommandsFromArray).front(), "0:64 0 @");
  EXPECT_EQ(Rows(kVTCommandsFromArray).size(), 25u);
}

TEST_F(VTCommandListsTest, MissingResourcesAndNoNamesAreErrors) {
  // The resource file is still empty here, so both groupings fail with the resource-not-found
  // code.
  EXPECT_EQ(Rows(0, nullptr, nullptr, -192), std::vector<std::string>{});
  EXPECT_EQ(Rows(kVTCommandsByTheme, nullptr, nullptr, -192), std::vector<std::string>{});
  AddList(4, {"Arrays"});
  AddList(8, {"@a", ""});
  Add(FourCC("FON#"), 4, {1, 1});
  EXPECT_EQ(Rows(kVTCommandsByTheme).size(), 0u);  // a theme with no listed command: an empty list
  EXPECT_EQ(Rows(0, nullptr, nullptr, -192), std::vector<std::string>{});
}

TEST_F(VTCommandListsTest, MenusByThemeGiveOneSubmenuPerThemeWithCommands) {
  HostCommands();
  // The menu builder takes its options from the context, not from an argument.
  VTContext(context_)->commandListOptions = kVTCommandsByTheme;
  VTMenuVector menus;
  ASSERT_EQ(VTBuildCommandMenus(context_, &menus), 0);
  // The main menu at index 0 plus one submenu for each of the three themes with commands.
  ASSERT_EQ(menus.menuCount, 4);
  EXPECT_EQ(menus.mainItems, 3);
  std::vector<std::string> main;
  for (int16_t i = 1; i <= MenuItemCount(menus.menus[0]); ++i) {
    Str255 t;
    ReadMenuItemText(menus.menus[0], i, t);
    main.push_back(std::string(reinterpret_cast<char*>(t + 1), t[0]) + "/" +
                   std::to_string(GetMenuItemMark(menus.menus[0], i)));
  }
  // The marks run on over the submenus built, not the theme numbers: Math is theme 3 but gets 162,
  // because empty theme 2 takes no place.
  EXPECT_EQ(main, (std::vector<std::string>{"Arrays/161", "Math/162", "Strings/163"}));
  EXPECT_EQ(MenuItemCount(menus.menus[3]), 3);
  for (int16_t i = 0; i < menus.menuCount; ++i) DisposeMenuRecord(menus.menus[i]);
}
