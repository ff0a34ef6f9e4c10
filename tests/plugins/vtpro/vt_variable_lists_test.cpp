// The report's variables as the language sees them: names prepared for the
// evaluator, integer array membership, the variables list (command 71), the
// lookups of command 72 and the kinds of command 76, against a scripted
// evaluator.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_variable_lists.h"
#include "tests/plugins/testhost/plugin_testhost.h"
#include "tests/plugins/vtpro/vtpro_fixture.h"

namespace {

std::string Str(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
std::vector<uint8_t> P(const std::string& s) {
  // The braces make a vector of one element, the length byte, not a vector of that size. The
  // length must stay within 255 to fit it.
  std::vector<uint8_t> out{uint8_t(s.size())};
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

// An area context of its own with the variables list and menu given; the
// evaluator answers the kinds in `kinds` by the name the host reads (with
// the code it was asked with), anything else with an error.
class VariablesArea {
 public:
  VariablesArea() : host_(ScriptedHost::Unscripted::kNotServed) {
    kept_ = gVTHostCallBack;
    gVTHostCallBack = ScriptedHost::Entry();
    // Both codes share one answer and differ only in the "t:" mark in the record. The handler
    // holds `this`, so the object must stay where it was built, and it reads the kinds at call
    // time, so a test may set them later.
    for (int16_t code : {EX_VALUE_GET, EX_VALUE_GET_TOKENIZED})
      host_.Answer(code, [this, code](EntryParamBlock* b) {
        const std::string name = Str(b->text);
        asked_.push_back((code == EX_VALUE_GET_TOKENIZED ? "t:" : "") + name);
        auto it = kinds_.find(name);
        // The name has been recorded by now, so names the evaluator refuses show up in `asked_` as
        // well.
        if (it == kinds_.end()) return void(b->error = -1);
        static_cast<TaggedValue*>(b->handle)->tag = it->second;
      });
    // Zeroed, so the menu and the list start as null. The destructor and the test for missing
    // variables depend on that.
    context_ = AllocZeroedHandle(int32_t(sizeof(VTAreaContext)));
  }
  ~VariablesArea() {
    VTAreaContext* c = VTContext(context_);
    // The menu and the list go before the context, which holds the only pointers to them.
    if (c->variablesMenu) DisposeMenuRecord(c->variablesMenu);
    if (c->variableSourceList) FreeHandle(c->variableSourceList);
    FreeHandle(context_);
    gVTHostCallBack = kept_;
  }
  // Overwrites the list pointer without freeing the old list, so a second call must be preceded by
  // freeing the first one.
  void Entries(const std::vector<VTVariableEntry>& entries, bool menuItems) {
    Handle list = AllocZeroedHandle(int32_t(sizeof(VTVariableListHead) + entries.size() * sizeof(VTVariableEntry)));
    reinterpret_cast<VTVariableListHead*>(*list)->count = int32_t(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) *VTVariableAt(list, int32_t(i)) = entries[i];
    VTContext(context_)->variableSourceList = list;
    if (!menuItems) return;
    const uint8_t title[] = {0};
    Handle menu = NewMenuRecord(kVTMainVariablesMenuId, title);
    // The "menu " in front lets a test tell whether a label came from the menu item or from the
    // variable's record.
    for (const VTVariableEntry& e : entries)
      if (e.menuId == kVTMainVariablesMenuId) AppendMenuItems(menu, P("menu " + Str(e.label)).data());
    // An item without an entry behind it. It must not turn up as a row: the flat list of two
    // entries below still has two.
    const uint8_t spare[] = {1, 'x'};
    AppendMenuItems(menu, spare);
    VTContext(context_)->variablesMenu = menu;
  }
  static VTVariableEntry Entry(const std::string& label, const std::string& name, int16_t menu, int16_t item,
                               int32_t value = 0, int16_t kind = 1) {
    VTVariableEntry e{};
    // Copies the length byte and the characters; the rest of the field stays zero from the
    // initialisation above.
    std::memcpy(e.label, P(label).data(), label.size() + 1);
    std::memcpy(e.variableName, P(name).data(), name.size() + 1);
    e.menuId = menu;
    e.item = item;
    e.value = value;
    e.kind = kind;
    return e;
  }
  ScriptedHost host_;
  std::map<std::string, uint8_t> kinds_;
  std::vector<std::string> asked_;
  Handle context_ = nullptr;

 private:
  HostEntryProc kept_ = nullptr;
};

}  // namespace

TEST(VTVariableListsTest, NamesArePreparedForTheirEvaluator) {
  // A prefix, either "<>" or 0xD7, is removed only when something follows it, and the result then
  // tells that the name is tokenised. Names are cut to 31 characters.
  struct Case {
    std::string name;
    int16_t tokenised;
    std::string out;
  } cases[] = {
      {"", 0, ""},
      {"<>", 0, "<>"},  // two characters: a plain name
      {"<>x", 1, "x"},
      {"\xD7" "abc", 1, "abc"},
      {"vTotal", 0, "vTotal"},
      {std::string(40, 'n'), 0, std::string(31, 'n')},
  };
  for (const Case& c : cases) {
    Str255 out;
    EXPECT_EQ(VTSplitValueName(P(c.name).data(), out), c.tokenised) << c.name;
    EXPECT_EQ(Str(out), c.out) << c.name;
  }
}

TEST(VTVariableListsTest, ArrayMembershipLooksAtElementsOneToCountOfIntegerArraysOnly) {
  // Positions count from zero starting at element 1. The elements are 99, 5, 7 and 70000, so 7 in
  // element 2 is position 1 and 70000 in element 3 is position 2.
  struct Case {
    uint8_t kind;
    int32_t count;
    int32_t number;
    int32_t position;
  } cases[] = {
      {kTagIntegerArray, 3, 7, 1}, {kTagIntegerArray, 3, 99, -1},  // element 0 holds 99: never compared
      {kTagLongintArray, 3, 70000, 2}, {kTagLongintArray, 0, 7, -1},
      {kTagFixedStringArray, 3, 7, -1}, {kTagIntegerArray, 9, 5, 0},  // a count past the elements is cut
  };
  for (const Case& c : cases) {
    const int32_t width = c.kind == kTagIntegerArray ? 2 : 4;
    // Four slots make a count of three, because element 0 is stored but does not belong to the
    // list.
    Handle elements = AllocZeroedHandle(4 * width);
    const int32_t values[] = {99, 5, 7, 70000};
    for (int i = 0; i < 4; ++i) {
      if (width == 2) {
        // 70000 does not fit in 16 bits and is stored as 4464; the integer array cases do not
        // search for it.
        const int16_t v = int16_t(values[i]);
        std::memcpy(*elements + i * 2, &v, 2);
      } else {
        std::memcpy(*elements + i * 4, &values[i], 4);
      }
    }
    TaggedValue v{};
    v.tag = c.kind;
    std::memcpy(v.payload, &c.count, 4);
    // The handle follows the four bytes of the count, an offset that may be unaligned for a
    // pointer, hence the copy. The value only borrows the elements, which the test frees itself.
    std::memcpy(v.payload + 4, &elements, sizeof elements);
    EXPECT_EQ(VTFindInArrayValue(&v, c.number), c.position) << int(c.kind) << " " << c.number;
    FreeHandle(elements);
  }
  EXPECT_EQ(VTFindInArrayValue(nullptr, 1), -1);
}

TEST(VTVariableListsTest, GroupedVariablesListOnlyGroupedEntriesAndEveryGroup) {
  VariablesArea area;
  area.kinds_ = {{"vDate", 4}, {"vPic", 10}, {"aNames", 21}};
  // An entry with item 0 names a group, and entries with the same menu number are its members.
  // Group 195 is given before 194 to show the sorting. "Main var" belongs to the main menu and is
  // left out once there are groups.
  area.Entries({VariablesArea::Entry("Main var", "vMain", 193, 1),
                VariablesArea::Entry("Second", "", 195, 0),
                VariablesArea::Entry("First", "", 194, 0),
                VariablesArea::Entry("Date", "vDate", 194, 1),
                VariablesArea::Entry(std::string(40, 'L'), "vPic", 194, 2),
                VariablesArea::Entry("Names", "aNames", 194, 3),
                VariablesArea::Entry("Unknown", "vNone", 194, 4)},
               true);
  Handle h = nullptr;
  // A member's icon is 150 plus its value kind: tag 10 is kind 3 and gives 153, while a name the
  // evaluator refuses is kind 5 and gives 155.
  ASSERT_EQ(VTVariablesToHierList(area.context_, 0, &h), 0);
  // Groups in menu order; the empty group still gives its item and a 0.
  EXPECT_EQ(HierListRows(h), (std::vector<std::string>{"194:0 813 First", "{", "194:1 154 Date",
                                                   "194:2 153 " + std::string(40, 'L'), "194:3 150 Names",
                                                   "194:4 155 Unknown", "}", "195:0 813 Second", "{", "}"}));
  // By variable names: cut to 31, never long.
  ASSERT_EQ(VTVariablesToHierList(area.context_, 0x0001, &h), 0);
  // Row 2 is the first member, after the group's own row and the opening brace.
  EXPECT_EQ(HierListRows(h)[2], "194:1 154 vDate");
  FreeHandle(h);
}

TEST(VTVariableListsTest, FlatVariablesAndTheMissingCases) {
  VariablesArea area;
  Handle h = nullptr;
  // The two refusals are told apart: no context at all, and a context without a list.
  EXPECT_EQ(VTVariablesToHierList(nullptr, 0, &h), kVTNotAnArea);
  EXPECT_EQ(VTVariablesToHierList(area.context_, 0, &h), kVTNoVariables);
  area.kinds_ = {{"x", 9}};
  area.Entries({VariablesArea::Entry("X", "<>x", 193, 1), VariablesArea::Entry("Y", "y", 193, 2)}, true);
  ASSERT_EQ(VTVariablesToHierList(area.context_, 0, &h), 0);
  EXPECT_EQ(HierListRows(h), (std::vector<std::string>{"193:1 159 X", "193:2 155 Y"}));
  // One question for each variable, in list order, and none from the two refused calls. The "<>"
  // has been taken off before the host sees the name.
  EXPECT_EQ(area.asked_, (std::vector<std::string>{"t:x", "y"}));
  FreeHandle(h);
}

TEST(VTVariableListsTest, FindingAVariableByNumberNeedsTheMenuAndByNameMatchesKindAndValue) {
  VariablesArea area;
  area.Entries({VariablesArea::Entry("Rate", "vRate", 193, 1, 5, 3), VariablesArea::Entry("Rate 2", "vRate", 193, 2, 6, 3)},
               false);
  // The menu number sits in the high 16 bits and the item in the low 16.
  int32_t entry = 193 * 65536 + 1, value = 0, kind = 0;
  Str255 name, label;
  // An empty name leaves the number as the only key. The length must be set, as the string starts
  // uninitialised.
  name[0] = 0;
  // The records match but the menu has no items.
  EXPECT_EQ(VTFindVariable(area.context_, &entry, name, &value, &kind, label), kVTVariableNotFound);
  VTAreaContext* c = VTContext(area.context_);
  FreeHandle(c->variableSourceList);
  // Cleared so that no freed list stays in the context before the next one is stored.
  c->variableSourceList = nullptr;
  area.Entries({VariablesArea::Entry("Rate", "vRate", 193, 1, 5, 3), VariablesArea::Entry("Rate 2", "vRate", 193, 2, 6, 3)},
               true);
  entry = 193 * 65536 + 2;
  ASSERT_EQ(VTFindVariable(area.context_, &entry, name, &value, &kind, label), 0);
  EXPECT_EQ(Str(name), "vRate");
  EXPECT_EQ(Str(label), "Rate 2");
  EXPECT_EQ(value, 6);
  EXPECT_EQ(kind, 3);

  entry = 0;
  // The lookup by number filled the name in, so it has to be emptied again to have neither key.
  name[0] = 0;
  EXPECT_EQ(VTFindVariable(area.context_, &entry, name, &value, &kind, label), kVTNoNumberNorName);
  std::memcpy(name, P("vRate").data(), 6);
  // Both entries share name and kind, so the value decides: 6 picks the second.
  value = 6;
  kind = 0x70003;  // only the low 16 bits count
  ASSERT_EQ(VTFindVariable(area.context_, &entry, name, &value, &kind, label), 0);
  EXPECT_EQ(entry, 193 * 65536 + 2);
  EXPECT_EQ(Str(label), "menu Rate 2");  // the menu item's text
  // The last lookup stored the number it found. Without this reset the search would go by number
  // and ignore the value 7, which no entry has.
  entry = 0;
  value = 7;
  EXPECT_EQ(VTFindVariable(area.context_, &entry, name, &value, &kind, label), kVTVariableNotFound);
}

TEST(VTVariableListsTest, ValueKindsOfNames) {
  VariablesArea area;
  area.kinds_ = {{"vPic", 10}, {"vLong", 9}};
  EXPECT_EQ(VTGetValueKind(area.context_, P("").data()), 5);
  EXPECT_EQ(VTGetValueKind(area.context_, P("vPic").data()), 3);
  // The evaluator knows only "vLong", so the answer 9 shows that the prefix is removed before it
  // is asked.
  EXPECT_EQ(VTGetValueKind(area.context_, P("\xD7vLong").data()), 9);
  EXPECT_EQ(VTGetValueKind(area.context_, P("nothing").data()), 5);  // a host error leaves 5
}
