/*
 * Fills hierarchical lists from the database structure and compares each one, flattened to a
 * single line of text, with the tree expected for its kind and flags. Tree does the flattening and
 * ExpectTrees runs a table of cases through one shared list, so a fill must replace what the fill
 * before it left. The user's view and titles are global state: the test that changes them puts the
 * view back and releases the titles, since later tests expect the plain structure. The remaining
 * tests check field names, name orders and the refreshing of a handle copy.
 */
#include "debugger/structure_lists.h"

#include <memory>

#include "engine/engine.h"
#include "forms/lists/hlist.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

// "text(child, child)" for each item of a chain.
std::string Tree(Handle item) {
  // Siblings are joined by a space at every level and children follow in parentheses, as in
  // "[Kids](Child Age)". Links are stored as integers with 0 for none, so they are widened through
  // uintptr_t before they become handles. Item texts carry their length in the first byte.
  std::string text;
  for (; item != nullptr; item = reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(item)->next))) {
    if (!text.empty()) text += " ";
    const HListItem* p = HItem(item);
    text += std::string(reinterpret_cast<const char*>(p->text + 1), p->text[0]);
    if (p->firstChild != 0) text += "(" + Tree(reinterpret_cast<Handle>(static_cast<uintptr_t>(p->firstChild))) + ")";
  }
  return text;
}

// A null table goes with kStructureTables, which lists all tables; the other kinds name the one
// table to list.
struct TreeCase {
  const char* name;
  Handle table;
  int16_t kind;
  int16_t flags;
  const char* tree;
};

// The template takes the number of cases from the array itself, so a case can be added without a
// count to update. It returns void because ASSERT_NE needs that, and a failed assertion leaves
// this helper but not the test that called it.
template <size_t N>
void ExpectTrees(const TreeCase (&cases)[N]) {
  HList list = {};
  ASSERT_NE(HListInit(&list, 0, 80), nullptr);
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FillStructureList(c.table, c.kind, c.flags, &list);
    EXPECT_EQ(Tree(list.firstItem), c.tree);
  }
  HListDispose(&list);
}

TEST_F(DebuggerTest, TheStructureFillsAHierarchicalList) {
  // Tables 2 and 1 are Notes and People, hence Notes first. kListNoSubtableChildren depends on the
  // kind: with kStructureFieldsOfTable Kids stays as an item without children, with
  // kStructurePickedFields Kids itself is gone.
  const TreeCase cases[] = {
      {"every table, the last first", nullptr, kStructureTables, 0,
       "[Notes](Id Title) [People](Name Salary Born Notes Photo [Kids](Child Age))"},
      // The list's own sort orders every level.
      {"sorted by name", nullptr, kStructureTables, kListSortByName,
       "[Notes](Id Title) [People](Born Name Notes Photo Salary [Kids](Age Child))"},
      {"no texts, BLOBs or subtable children", TableDescriptorOf(1), kStructureFieldsOfTable,
       kListNoTexts | kListNoBlobs | kListNoSubtableChildren, "Name Salary Born Kids"},
      {"one table by name", TableDescriptorOf(1), kStructureFieldsOfTable, kListSortByName,
       "Born Name Notes Photo Salary [Kids](Age Child)"},
      // Kind 2 asks the structure's field picker, leaving types out.
      {"picked without texts and BLOBs", TableDescriptorOf(1), kStructurePickedFields, kListNoTexts | kListNoBlobs,
       "Name Salary Born [Kids](Child Age)"},
      {"picked without subtables or pictures", TableDescriptorOf(1), kStructurePickedFields,
       kListNoSubtableChildren | kListNoPictures, "Name Salary Born Notes Photo"},
  };
  ExpectTrees(cases);
  HList list = {};
  ASSERT_NE(HListInit(&list, 0, 80), nullptr);
  // A field's item: its number, its type's icon, indexed fields in bold.
  FillStructureList(TableDescriptorOf(2), kStructureFieldsOfTable, 0, &list);
  EXPECT_EQ(HItem(list.firstItem)->id, 1);
  EXPECT_EQ(HItem(list.firstItem)->badge, 1150 + kFieldLongint);
  HListDispose(&list);
}

// Notes has no title entry and keeps its own names. People lists just its titled fields, in the
// order of fieldTitles: Born (3) comes before Name (1). Salary has a title too, but its last
// member is 1 and it is left out.
TEST_F(DebuggerTest, TheUsersViewListsItsTablesInItsOrderUnderItsTitles) {
  const std::vector<ViewTableEntry> saved = UserStructureView;
  UserStructureView = {{2, true, {}}, {1, true, {}}};
  NewTableTitles();
  TitleEntry* people = AddTitleEntry(1);
  ASSERT_NE(people, nullptr);
  auto title = [](ConstStringPtr text, uint8_t* out) { std::memcpy(out, text, size_t(text[0]) + 1); };
  title(P("Persons"), people->title);
  FieldTitle born{3, {}, 0}, name{1, {}, 0}, salary{2, {}, 1};
  title(P("Birthday"), born.title);
  title(P("Who"), name.title);
  title(P("Pay"), salary.title);
  // The list takes copies, so the three titles must be filled in before this assignment.
  people->fieldTitles = {born, name, salary};
  const TreeCase cases[] = {
      {"the view's order and titles, unsorted even when asked", nullptr, kStructureTables,
       kListVisibleOnly | kListSortByName, "[Notes](Id Title) [Persons](Birthday Who)"},
      {"one table of the view", TableDescriptorOf(1), kStructureFieldsOfTable, kListVisibleOnly | kListSortByName,
       "Birthday Who"},
      {"without flag 8 the structure as it is", nullptr, kStructureTables, 0,
       "[Notes](Id Title) [People](Name Salary Born Notes Photo [Kids](Child Age))"},
  };
  ExpectTrees(cases);
  ReleaseTableTitles();
  UserStructureView = saved;
}

TEST_F(DebuggerTest, FieldNamesAndNameOrders) {
  // Declared first so that it is destroyed last, after the unique_ptrs below have deleted their
  // arrays.
  FrameworkMemory memory;  // the arrays are framework objects
  Str255 out;
  FieldNameText(TableDescriptorOf(1), 2, out, 255, false);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), "Salary");
  FieldNameText(TableDescriptorOf(1), 2, out, 255, true);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), "[People]Salary");
  // People has fields 1 to 6, so 7 is one past the end and 0 one before the start; 0x8000 is the
  // lowest int16_t. Each must give an empty name, not the text left in out by the call before.
  for (int16_t field : {int16_t(0x8000), int16_t(0), int16_t(7)}) {
    FieldNameText(TableDescriptorOf(1), field, out, 255, false);
    EXPECT_EQ(out[0], 0) << field;
  }
  std::unique_ptr<HandleArray> fields(FieldOrderList(1));
  std::vector<int16_t> order(size_t(fields->GetCount()));
  for (int32_t i = 0; i < fields->GetCount(); ++i) fields->GetAt(i, &order[size_t(i)]);
  EXPECT_EQ(order, (std::vector<int16_t>{3, 6, 1, 4, 5, 2}));  // Born Kids Name Notes Photo Salary
  std::unique_ptr<HandleArray> tables(TableOrderList());
  int16_t first = 0;
  tables->GetAt(0, &first);
  EXPECT_EQ(first, 2);  // Notes before People
  EXPECT_EQ(ParentTableOf(SubtableDescriptor(TableDescriptorOf(1), 6)), TableDescriptorOf(1));
  // The comparison is unsigned: read as signed, 0xFFFFFFFF would be -1 and sort below 1.
  EXPECT_EQ(CompareLongs(0xFFFFFFFFu, 1), 1);
  EXPECT_EQ(CompareLongs(1, 1), 0);
}

TEST_F(DebuggerTest, RefreshHandleCopyChangesNothingItAnswers) {
  Handle none = nullptr;
  EXPECT_FALSE(RefreshHandleCopy(1, &none, 3));
  EXPECT_EQ(none, nullptr);
  TokenStream tokens = ParseTextToTokens(nullptr, Bytes(std::string("1+2")), 3);
  // The bytes are copied beforehand because comparing handles alone would miss a change made in
  // place.
  std::string before(*tokens, *tokens + HandleByteSize(tokens));
  Handle kept = tokens;
  EXPECT_FALSE(RefreshHandleCopy(1, &tokens, 3));
  EXPECT_EQ(tokens, kept);
  EXPECT_EQ(std::string(*tokens, *tokens + HandleByteSize(tokens)), before);
  DisposeTokenStream(tokens);
}

}  // namespace
