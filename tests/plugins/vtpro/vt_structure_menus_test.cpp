// The report area's structure and variables menus: built from a scripted
// structure and from text arrays the scripted evaluator answers, the lists
// that record them, the lookups, and the commands that use them (28, 30,
// the choosers of 74, 78 and 79).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/menus.h"
#include "platform/testkit/menu_responder.h"
#include "plugins/vtpro/commands/vt_area_commands.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"
#include "plugins/vtpro/entry/vt_variable_lists.h"
#include "plugins/vtpro/model/vt_report.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace {

std::string MnText(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
void MnSet(StringPtr s, const std::string& text) {
  s[0] = uint8_t(text.size());
  std::memcpy(s + 1, text.data(), text.size());
}

struct MnField {
  std::string name;
  int16_t attributes = 0;
};
struct MnTable {
  std::string name;
  std::vector<MnField> fields;
  int16_t invisible = 0;
};

// The default structure: table 5 is Invoices.
std::vector<MnTable> MnStructure() {
  return {{"Clients", {{"Name"}, {"Town"}}},
          {"Empty", {}},
          {"Archive", {{"Code", 0x0100}}, 1},
          {"Lines", {{"Qty"}}},
          {"Invoices", {{"Number", int16_t(0x8000)}, {"Amount"}, {"Date"}}}};
}

// A report area over a scripted structure and evaluator: EX_VALUE_GET
// answers the text arrays in `arrays` (a new copy each time, as the host
// does) and a long integer for any other name.
class VTStructureMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(QZ_BUILT_PLUGINS) + "/VTPro.RSR", std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image_.empty());
    savedFile_ = CurrentResourceFile();
    ownFile_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "VTPro.RSR");
    ASSERT_GT(ownFile_, 0);
    SelectResourceFile(ownFile_);
    kept_ = gVTHostCallBack;
    gVTHostCallBack = ScriptedHost::Entry();
    host_.Answer(EX_HOST_INFO, [](EntryParamBlock* b) { b->long2 = 0x0706; });
    host_.Answer(EX_VIEW_DEFINED, [](EntryParamBlock* b) { b->long1 = 0; });
    host_.Answer(EX_TABLE_COUNT, [this](EntryParamBlock* b) { b->long1 = int32_t(tables_.size()); });
    host_.Answer(EX_TABLE_PROPERTIES, [this](EntryParamBlock* b) {
      const MnTable* t = Table(b->first);
      if (!t) return void(b->error = kHostBadTable);
      MnSet(b->text, t->name);
      b->long1 = t->invisible;
    });
    host_.Answer(EX_FIELD_COUNT, [this](EntryParamBlock* b) {
      const MnTable* t = Table(b->first);
      if (!t) return void(b->error = kHostBadTable);
      b->long1 = int32_t(t->fields.size());
    });
    host_.Answer(EX_FIELD_PROPERTIES, [this](EntryParamBlock* b) {
      const MnTable* t = Table(b->first);
      if (!t) return void(b->error = kHostBadTable);
      if (b->second < 1 || b->second > int16_t(t->fields.size())) return void(b->error = kHostBadField);
      const MnField& f = t->fields[size_t(b->second - 1)];
      MnSet(b->text, f.name);
      b->long1 = 1;
      b->long4 = f.attributes;
    });
    host_.Answer(EX_TEXT_COMPARE, [](EntryParamBlock* b) { b->error = -1; });
    host_.Answer(EX_VALUE_GET, [this](EntryParamBlock* b) {
      auto* v = static_cast<TaggedValue*>(b->handle);
      auto it = arrays_.find(MnText(b->text));
      if (it == arrays_.end()) {
        v->tag = 9;
        return;
      }
      const int16_t width = 64;
      Handle h = AllocZeroedHandle(2 + int32_t(it->second.size() + 1) * width);
      std::memcpy(*h, &width, 2);
      for (size_t i = 0; i < it->second.size(); ++i) MnSet(reinterpret_cast<uint8_t*>(*h) + 2 + (i + 1) * width, it->second[i]);
      v->tag = kTagFixedStringArray;
      SetValueArrayElements(v, h);
      SetValueArrayCount(v, int32_t(it->second.size()));
    });
    ASSERT_EQ(VTInitPackage(&package_), 0);
    const Rect bounds{0, 0, 100, 100};
    ASSERT_EQ(NewOffscreenWorld(&screen_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentPort(screen_);
    const EventRecord creation{};
    area_ = VTNewAreaContext(creation, {0, 0, 100, 100}, reinterpret_cast<ConstStringPtr>("\x01" "A"), package_, false);
    ASSERT_NE(area_, nullptr);
  }
  void TearDown() override {
    if (area_) VTDisposeAreaContext(area_);
    VTDisposePackage(package_);
    DisposeOffscreenWorld(screen_);
    gVTHostCallBack = kept_;
    SelectResourceFile(savedFile_);
    CloseResourceFile(ownFile_);
  }

  int32_t Run(int32_t (*command)(const VTCommandCall&), std::vector<void*> rest) {
    std::vector<void*> params;
    reference_ = int32_t(VTContext(area_)->reference);
    params.push_back(&reference_);
    for (void* p : rest) params.push_back(p);
    intptr_t result = 0;
    VTCommandCall call{params.data(), package_, area_, &result};
    return command(call);
  }
  OSErr Structure(const std::vector<std::string>& elements) {
    arrays_["aMenus"] = elements;
    Str255 name;
    MnSet(name, "aMenus");
    int32_t options = 0;
    return OSErr(Run(VTStructureMenusCommand, {name, &options}));
  }
  OSErr Variables(const std::vector<std::string>& elements) {
    arrays_["aVars"] = elements;
    Str255 name;
    MnSet(name, "aVars");
    return OSErr(Run(VTVariablesMenusCommand, {name}));
  }

  VTAreaContext& C() { return *VTContext(area_); }
  static std::vector<std::string> Items(MenuHandle m) {
    std::vector<std::string> out;
    for (int16_t i = 1; m && i <= MenuItemCount(m); ++i) {
      Str255 t;
      ReadMenuItemText(m, i, t);
      out.push_back(MnText(t));
    }
    return out;
  }
  // Every map entry as "menu/item:table.field".
  std::vector<std::string> Map() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < VTStructureMapCount(C().fieldSourceList); ++i) {
      const VTStructureMapEntry e = *VTStructureMapAt(C().fieldSourceList, i);
      out.push_back(std::to_string(e.menuId) + "/" + std::to_string(e.item) + ":" + std::to_string(e.tableNumber) +
                    "." + std::to_string(e.fieldNumber));
    }
    return out;
  }

  const MnTable* Table(int16_t n) const {
    return n >= 1 && n <= int16_t(tables_.size()) ? &tables_[size_t(n - 1)] : nullptr;
  }

  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  std::vector<MnTable> tables_ = MnStructure();
  std::map<std::string, std::vector<std::string>> arrays_;
  std::vector<uint8_t> image_;
  int16_t savedFile_ = 0, ownFile_ = 0;
  HostEntryProc kept_ = nullptr;
  Handle package_ = nullptr;
  Handle area_ = nullptr;
  GrafPtr screen_ = nullptr;
  int32_t reference_ = 0;
};

using Strings = std::vector<std::string>;

TEST_F(VTStructureMenusTest, ArrayElementsMakeTheSubmenuItsFieldsAndNamedItems) {
  ASSERT_EQ(Structure({"1;5;0;Invoices", "1;5;0", "1;5;2;Amount"}), 0);
  EXPECT_EQ(Items(C().tableMenu), Strings{"Invoices"});
  EXPECT_EQ(GetMenuItemKey(C().tableMenu, 1), 27);
  EXPECT_EQ(GetMenuItemMark(C().tableMenu, 1), 130);
  EXPECT_EQ(Items(C().tableSubmenus[1]), (Strings{"Number", "Amount", "Date", "Amount"}));
  EXPECT_EQ(MenuRecordId(C().tableSubmenus[1]), 130);
  EXPECT_EQ(GetMenuItemStyle(C().tableSubmenus[1], 1), 0) << "the options ask for no bold";
  // The alternative menu was left empty: it takes the main menu's items.
  EXPECT_EQ(Items(C().tableSubmenus[0]), Strings{"Invoices"});
  // The table's item is recorded once, though two elements name it.
  EXPECT_EQ(Map(), (Strings{"129/1:5.0", "130/1:5.1", "130/2:5.2", "130/3:5.3", "130/4:5.2", "129/1:5.-1"}));
  EXPECT_EQ(HandleByteSize(C().fieldSourceList), int32_t(sizeof(VTStructureMapHead) + 6 * 8)) << "cut to size";

  // Lookups over the menus just built.
  int16_t table = 0, field = 0;
  EXPECT_EQ(VTFindMapEntryByItem(C().fieldSourceList, 130, 4, &table, &field), 1);
  EXPECT_EQ(table * 100 + field, 502);
  field = -1;
  EXPECT_EQ(VTFindMapEntryByItem(C().fieldSourceList, 129, 1, &table, &field), 1);
  EXPECT_EQ(field, -1) << "-1 finds the alternative menu's entry";
  EXPECT_EQ(VTFindMapEntryByItem(C().fieldSourceList, 130, 9, &table, &field), 0);
  EXPECT_EQ(VTFindMapEntry(C().fieldSourceList, 5, 3), 3);
  EXPECT_EQ(VTFindMapEntry(C().fieldSourceList, 5, -1), 5);
  EXPECT_EQ(VTFindMapEntry(C().fieldSourceList, 4, 1), -1);
  Str255 text;
  VTStructureItemText(area_, 2, text);
  EXPECT_EQ(MnText(text), "Amount");
  for (int32_t bad : {-1, 6, int32_t(0x80000000)}) {
    VTStructureItemText(area_, bad, text);
    EXPECT_EQ(text[0], 0) << bad;
  }
  EXPECT_EQ(VTStructureReferenceText(area_, 5, 3, text), 1);
  EXPECT_EQ(MnText(text), "[Invoices]Date");
  // A field the menus do not list: the host's names.
  EXPECT_EQ(VTStructureReferenceText(area_, 1, 2, text), 1);
  EXPECT_EQ(MnText(text), "[Clients]Town");
}

TEST_F(VTStructureMenusTest, BadElementsAreSkippedAndAStopElementEndsTheBuild) {
  struct Case {
    Strings elements;
    Strings main, first;
  };
  const Case cases[] = {
      // Table 0 or field -1 after submenu 1 exists: the rest is ignored.
      {{"1;5;0;Invoices", "1;0;3;X", "1;5;2;Amount", "2;1;0;Clients"}, {"Invoices"}, {}},
      {{"1;5;0;Invoices", "1;5;-1", "2;1;0;Clients"}, {"Invoices"}, {}},
      // Fewer than two separators, a menu below 0 or above 125: skipped.
      {{"1;5", "junk", "-1;5;0;Neg", "126;5;0;Far", "1;5;0;Invoices", "1;5;1;No."}, {"Invoices"}, {"No."}},
      // Two separators: the field runs to the end, no label; an empty group
      // label takes the table's name.
      {{"1;4;0", "1;4;1", "3;0;0;Misc"}, {"[Lines]", "Misc"}, {" "}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.elements[0] + " / " + k.elements[1]);
    ASSERT_EQ(Structure(k.elements), 0);
    EXPECT_EQ(Items(C().tableMenu), k.main);
    EXPECT_EQ(Items(C().tableSubmenus[1]), k.first);
    EXPECT_EQ(C().tableSubmenus[2], nullptr);
  }
  // The third submenu of the last case exists and opens from its item.
  EXPECT_EQ(GetMenuItemMark(C().tableMenu, 2), 132);
}

TEST_F(VTStructureMenusTest, TheHostBuildListsTablesWithTheirFieldsAndStyles) {
  tables_.resize(130, MnTable{"T", {{"F"}}});
  C().structureOptions = 0x0100 | 0x0200 | 0x0004;  // bold, italic, hidden ones too
  ASSERT_EQ(VTBuildStructureMenus(area_), 0);
  // "Empty" has no field and is left out; 125 tables at most.
  const Strings main = Items(C().tableMenu);
  ASSERT_EQ(main.size(), 125u);
  EXPECT_EQ((Strings{main[0], main[1], main[2], main[3]}), (Strings{"[Clients]", "[Archive]", "[Lines]", "[Invoices]"}));
  EXPECT_EQ(Items(C().tableSubmenus[0]).size(), 125u);
  EXPECT_EQ(GetMenuItemStyle(C().tableMenu, 2), 2) << "an invisible table in italic";
  EXPECT_EQ(GetMenuItemStyle(C().tableSubmenus[0], 2), 2);
  EXPECT_EQ(GetMenuItemMark(C().tableMenu, 4), 133);
  EXPECT_EQ(Items(C().tableSubmenus[4]), (Strings{"Number", "Amount", "Date"}));
  EXPECT_EQ(GetMenuItemStyle(C().tableSubmenus[4], 1), 1) << "a marked field in bold";
  EXPECT_EQ(GetMenuItemStyle(C().tableSubmenus[2], 1), 2) << "a hidden field in italic";
  const Strings map = Map();
  ASSERT_GE(map.size(), 14u);
  EXPECT_EQ((Strings(map.begin() + 10, map.begin() + 14)), (Strings{"129/4:5.-1", "129/4:5.0", "133/1:5.1", "133/2:5.2"}));
  Str255 text;
  EXPECT_EQ(VTStructureReferenceText(area_, 5, 2, text), 1);
  EXPECT_EQ(MnText(text), "[Invoices]Amount") << "a host-built item is bracketed once";
  EXPECT_EQ(VTStructureReferenceText(area_, 5, 0, text), 1);
  EXPECT_EQ(MnText(text), "[Invoices]");
}

TEST_F(VTStructureMenusTest, VariablesGroupsGiveEachItemItsOwnSubmenu) {
  ASSERT_EQ(Variables({"2;Totals", "1;Dates", "1;Today;vToday", "3;Sums;ignored", "3;Sum;vSum;1;0", "2;Rows;aRows;3;4",
                       "2;Flag;vFlag;2;7", "2;No name", "0;Zero;vZero", "x", "32;Far;vFar", "1;Late;vLate"}),
            0);
  EXPECT_EQ(Items(C().variablesMenu), (Strings{"Totals", "Dates", "Sums"}));
  // Item g opens group g's submenu, whatever its text.
  for (int16_t g = 1; g <= 3; ++g) {
    EXPECT_EQ(GetMenuItemKey(C().variablesMenu, g), 27) << g;
    EXPECT_EQ(GetMenuItemMark(C().variablesMenu, g), 193 + g) << g;
  }
  EXPECT_EQ(Items(C().variablesSubmenus[1]), Strings{"Today"});
  EXPECT_EQ(Items(C().variablesSubmenus[2]), (Strings{"Rows", "Flag"}));
  EXPECT_EQ(Items(C().variablesSubmenus[3]), Strings{"Sum"});
  Str255 label, name;
  int16_t kind = 0;
  int32_t value = 0;
  struct Case {
    int16_t menu, item;
    const char *label, *name;
    int16_t kind;
    int32_t value;
  };
  for (const Case& k : {Case{195, 0, "Totals", "Totals", 0, 0}, Case{194, 1, "Today", "vToday", 1, 0},
                        Case{196, 1, "Sum", "vSum", 1, 0}, Case{195, 1, "Rows", "aRows", 3, 4},
                        Case{195, 2, "Flag", "vFlag", 2, -1}}) {
    ASSERT_EQ(VTFindVariableEntryByItem(C().variableSourceList, k.menu, k.item, label, name, &kind, &value), 1)
        << k.label;
    EXPECT_EQ(MnText(label), k.label);
    EXPECT_EQ(MnText(name), k.name);
    EXPECT_EQ(kind, k.kind);
    EXPECT_EQ(value, k.value);
  }
  EXPECT_EQ(VTVariableCount(C().variableSourceList), 7) << "three groups and four variables; 32 stopped the build";
  VTObjectRecord rows{};
  MnSet(rows.objectName, "aRows");
  EXPECT_EQ(VTFindVariableEntryByName(C().variableSourceList, rows, 3, 4), 5);
  EXPECT_EQ(VTFindVariableEntryByName(C().variableSourceList, rows, 3, 5), -1);
  VTVariableItemText(area_, 5, label);
  EXPECT_EQ(MnText(label), "Rows");
}

TEST_F(VTStructureMenusTest, EmptyNamesAndArraysAndWrongKinds) {
  // A new area has the four built-in variables.
  EXPECT_EQ(Items(C().variablesMenu).size(), 4u);
  EXPECT_EQ(VTVariableCount(C().variableSourceList), 4);
  const VTVariableEntry first = *VTVariableAt(C().variableSourceList, 0);
  EXPECT_EQ(MnText(first.variableName), MnText(VTPackage(package_)->runVariableNames[0]));
  EXPECT_EQ(first.menuId * 1000 + first.item, 193001);

  ASSERT_EQ(Structure({"1;5;0;Invoices"}), 0);
  ASSERT_EQ(Variables({"1;Dates", "1;Today;vToday"}), 0);
  MenuHandle tables = C().tableMenu, variables = C().variablesMenu;
  // Not a text array: -8002, the menus stay.
  Str255 name;
  MnSet(name, "vNumber");
  int32_t options = 0x0200;
  EXPECT_EQ(Run(VTStructureMenusCommand, {name, &options}), kVTWrongKind);
  EXPECT_EQ(C().structureOptions, 0x0200) << "the options are kept";
  EXPECT_EQ(Run(VTVariablesMenusCommand, {name}), kVTWrongKind);
  EXPECT_EQ(C().tableMenu, tables);
  EXPECT_EQ(C().variablesMenu, variables);
  EXPECT_EQ(Items(C().variablesSubmenus[1]), Strings{"Today"});

  // An array without elements: the host's structure, and no variables.
  ASSERT_EQ(Structure({}), 0);
  EXPECT_EQ(Items(C().tableMenu), (Strings{"[Clients]", "[Lines]", "[Invoices]"}));
  ASSERT_EQ(Variables({}), 0);
  EXPECT_EQ(C().variablesMenu, nullptr);
  EXPECT_EQ(VTVariableCount(C().variableSourceList), 0);
  ASSERT_NE(C().variableSourceList, nullptr);
}

TEST_F(VTStructureMenusTest, ChoosersAnswerFromTheAreasMenus) {
  ASSERT_EQ(Structure({"1;5;0;Invoices", "1;5;0"}), 0);
  ASSERT_EQ(Variables({"1;Dates", "1;Today;vToday;1;0", "2;Totals", "2;Rows;aRows;3;4"}), 0);
  struct Case {
    int32_t kind, answer;
    int32_t result, value;
    const char *text, *second;
  };
  const Case cases[] = {
      {0, (129 << 16) | 1, 0, 5, "[Invoices]", "Invoices"},
      {1, (130 << 16) | 2, 0, 5 * 65536 + 2, "[Invoices]Amount", "[Invoices]Amount"},
      {1, (129 << 16) | 1, 0, 5 * 65536, "[Invoices]", "[Invoices]"},
      {2, (195 << 16) | 1, 0, 4, "aRows", "Rows"},
      {1, 0, kVTCancelled, -7, "", ""},
      {2, (195 << 16) | 9, kVTCancelled, -7, "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.kind << " " << (k.answer >> 16) << "/" << (k.answer & 0xFFFF));
    MenuResponder menus;
    menus.AnswerPopUp(k.answer);
    int32_t kind = k.kind, value = -7;
    int16_t top = 10, left = 10;
    Str255 text{0}, second{0};
    EXPECT_EQ(Run(VTChooserCommand, {&kind, &top, &left, &value, text, second}), k.result);
    ASSERT_EQ(menus.Questions().size(), 1u);
    EXPECT_EQ(value, k.value);
    EXPECT_EQ(MnText(text), k.text);
    EXPECT_EQ(MnText(second), k.second);
    if (k.kind == 2 && k.result == 0) {
      EXPECT_EQ(kind, k.answer) << "the raw answer";
    }
  }
  // The command names without the host's lists: a beep and the builder's
  // error, nothing shown.
  MenuResponder menus;
  int32_t kind = 3, value = -7;
  int16_t top = 10, left = 10;
  Str255 text{0}, second{0};
  EXPECT_NE(Run(VTChooserCommand, {&kind, &top, &left, &value, text, second}), 0);
  EXPECT_TRUE(menus.Questions().empty());
}

TEST_F(VTStructureMenusTest, StructureArraysHoldTheLists) {
  TaggedValue names{};
  names.tag = kTagFixedStringArray;
  Handle h = AllocZeroedHandle(2 + 8);
  const int16_t width = 7;  // rounded up to 8: names cut to 7 characters
  std::memcpy(*h, &width, 2);
  SetValueArrayElements(&names, h);
  TaggedValue shorts{}, longs{};
  shorts.tag = kTagIntegerArray;
  longs.tag = kTagLongintArray;
  auto name = [&](int32_t i) {
    return MnText(reinterpret_cast<const uint8_t*>(*ValueArrayElements(&names)) + 2 + i * 8);
  };
  // Tables from the report's menu: the numbers name the submenus.
  ASSERT_EQ(Structure({"1;5;0;Invoices", "1;5;0", "2;1;0;Clients", "2;1;1"}), 0);
  int32_t options = 0x0002 | 0x0020;
  for (TaggedValue* numbers : {&shorts, &longs}) {
    ASSERT_EQ(Run(VTTableArraysCommand, {&names, numbers, &options}), 0);
    ASSERT_EQ(ValueArrayCount(&names), 2);
    EXPECT_EQ(name(0), "");
    EXPECT_EQ(name(1), "Invoice");
    EXPECT_EQ(name(2), "Clients");
    EXPECT_EQ(VTNumberElement(numbers, 2), numbers == &shorts ? 131 : 65536 + 131);
  }
  options = 0;
  ASSERT_EQ(Run(VTTableArraysCommand, {&names, &longs, &options}), 0);
  EXPECT_EQ(ValueArrayCount(&names), 3);
  EXPECT_EQ(VTNumberElement(&longs, 3), 5);
  // The fields with their types and attribute words (16 bits, unsigned in
  // a long integer array).
  TaggedValue numbers{}, types{};
  numbers.tag = kTagIntegerArray;
  types.tag = kTagIntegerArray;
  int16_t table = 5;
  for (TaggedValue* attributes : {&shorts, &longs}) {
    ASSERT_EQ(Run(VTFieldArraysCommand, {&table, &names, &numbers, &types, attributes, &options}), 0);
    ASSERT_EQ(ValueArrayCount(&names), 3);
    EXPECT_EQ(name(3), "Date");
    EXPECT_EQ(VTNumberElement(&numbers, 3), 3);
    EXPECT_EQ(VTNumberElement(&types, 1), 1);
    EXPECT_EQ(VTNumberElement(attributes, 1), attributes == &shorts ? -32768 : 32768);
  }
  table = 9;
  EXPECT_NE(Run(VTFieldArraysCommand, {&table, &names, &numbers, &types, &longs, &options}), 0);
  for (TaggedValue* v : {&names, &shorts, &longs, &numbers, &types}) ClearValue(v);
}

}  // namespace
