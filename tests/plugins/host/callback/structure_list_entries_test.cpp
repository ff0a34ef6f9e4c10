// The structure as a package sees it through the call-back: view and
// physical numbers, field names and structure lists in a dialog's objects
// and the rows behind them, arrays sorted together, named selections, field
// values of a range of records and the value services. People (Name,
// Salary, Born, Notes, Photo, Kids: Child, Age) and Notes (a long integer,
// an alpha) are the tables; the user's view shows Notes' alpha and People
// whole, in that order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/lists/hlist.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/value_stream.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "tests/commands/records/record_commands_fixture.h"

namespace {

using dispatch_test::PStr;

// Each test starts with six people, all selected, no user view and a fresh dialog record. The
// tear-down compares the count of live handles with the one taken at the start, so a test must
// free every handle it is given, or put the number it leaves on purpose in extraHandles_.
class StructureListEntriesTest : public RecordCommandsTest {
 protected:
  // The handles are counted after the records are loaded and before the dialog is made: the
  // records belong to the base fixture, while the dialog is freed in this class's own tear-down
  // and must not be part of the count.
  void SetUp() override {
    RecordCommandsTest::SetUp();
    LoadPeople(6);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
    UserStructureView.clear();
    handles_ = LiveHandleCount();
    dialog_ = DlgNew();
  }
  // The dialog and the language's variables go first, since both can hold lists and arrays that
  // would be counted as leaks. The base tear-down comes last because it gives up what was there
  // before the count.
  void TearDown() override {
    DlgFreeRecord(dialog_);
    ResetLanguage();
    EXPECT_EQ(LiveHandleCount(), handles_ + extraHandles_);  // lists, arrays and answers all went back
    UserStructureView.clear();
    RecordCommandsTest::TearDown();
  }
  // A cleared block with the live dialog's address in long1 and the variable's name in text2,
  // which is what most dialog codes read. Codes that take something else in long1 overwrite it
  // afterwards.
  EntryParamBlock Block(const char* name = "vList") {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = reinterpret_cast<intptr_t>(dialog_);
    PutBlockCName(b.text2, name);
    return b;
  }
  // The result is also written to the block, so a caller can test the error and then read the
  // answers from the same block.
  static int16_t Send(int16_t code, EntryParamBlock* b) {
    HostEntryDispatch(code, b);
    return b->error;
  }
  // Reads a dialog variable as an array of texts. Elements are numbered from 1, and an array of
  // size 0 gives an empty vector.
  std::vector<std::string> Texts(const char* name) {
    TaggedValue v;
    DlgGetValue(dialog_, name, &v);
    std::vector<std::string> out;
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) {
      Str255 t;
      ValueArrayGetText(&v, i, 255, t);
      out.emplace_back(reinterpret_cast<char*>(t + 1), t[0]);
    }
    return out;
  }
  // Each entry has the table, whether it is shown whole, and the fields shown if it is not. View
  // table 1 is therefore Notes with its field 2 as view field 1, and view table 2 is People with
  // its fields numbered as they are.
  static void ShowView() { UserStructureView = {{kNotes, false, {2}}, {kPeople, true, {}}}; }

  DialogRecord* dialog_ = nullptr;
  int32_t handles_ = 0;
  int32_t extraHandles_ = 0;  // what a test leaves to the structure file on purpose
};

TEST_F(StructureListEntriesTest, ViewNumbersAndPhysicalNumbers) {
  // first and second go in and come back in the same places, so the last two members say what must
  // be there after the call. For a refused number they are the input unchanged.
  struct Case {
    const char* what;
    bool view;
    int16_t code, first, second;
    int16_t error, outFirst, outSecond;
  };
  // Where a pair can be converted, it is tried in both directions: view field 1,1 gives Notes,2
  // and Notes,2 gives 1,1. Notes' field 1 exists but is hidden, so only the way into the view
  // refuses it.
  const std::vector<Case> cases = {
      {"no view: 302", false, EX_VIEW_TABLE_TO_REAL, 1, 0, kHostBadTable, 1, 0},
      {"no view: 382", false, EX_VIEW_TABLE_FROM_REAL, 1, 0, kHostBadTable, 1, 0},
      {"view table 1 is Notes", true, EX_VIEW_TABLE_TO_REAL, 1, 0, 0, kNotes, 0},
      {"view table 3 does not exist", true, EX_VIEW_TABLE_TO_REAL, 3, 0, kHostBadTable, 3, 0},
      {"view field 1,1 is Notes' alpha", true, EX_VIEW_FIELD_TO_REAL, 1, 1, 0, kNotes, 2},
      {"view field 1,2 does not exist", true, EX_VIEW_FIELD_TO_REAL, 1, 2, kHostBadField, 1, 2},
      {"view field 2,6 is People's Kids", true, EX_VIEW_FIELD_TO_REAL, 2, 6, 0, kPeople, 6},
      {"People is view table 2", true, EX_VIEW_TABLE_FROM_REAL, kPeople, 0, 0, 2, 0},
      {"table 3 is in no view", true, EX_VIEW_TABLE_FROM_REAL, 3, 0, kHostBadTable, 3, 0},
      {"Notes' alpha is view field 1,1", true, EX_VIEW_FIELD_FROM_REAL, kNotes, 2, 0, 1, 1},
      {"Notes' long integer is not shown", true, EX_VIEW_FIELD_FROM_REAL, kNotes, 1, kHostBadField, kNotes, 1},
      {"field 513 is past the view's fields", true, EX_VIEW_FIELD_FROM_REAL, kPeople, 513, kHostBadField, kPeople, 513},
  };
  for (const Case& c : cases) {
    // The view is global, so it is set anew for each row and no row depends on the one before.
    UserStructureView.clear();
    if (c.view) ShowView();
    EntryParamBlock b = Block();
    b.first = c.first;
    b.second = c.second;
    EXPECT_EQ(Send(c.code, &b), c.error) << c.what;
    EXPECT_EQ(b.first, c.outFirst) << c.what;
    EXPECT_EQ(b.second, c.outSecond) << c.what;
  }
}

TEST_F(StructureListEntriesTest, TableAndFieldNamesByTypeInViewAndPhysicalNumbering) {
  EntryParamBlock b = Block("vTables");
  // long4 is 0 from the cleared block, which asks for physical numbering.
  ASSERT_EQ(Send(EX_DIALOG_LIST_TABLES, &b), 0);
  EXPECT_EQ(Texts("vTables").size(), 2u);
  ShowView();
  b = Block("vTables");
  b.long4 = kUserStructureView;
  ASSERT_EQ(Send(EX_DIALOG_LIST_TABLES, &b), 0);
  const std::vector<std::string> inView = Texts("vTables");
  ASSERT_EQ(inView.size(), 2u);
  Str255 notes;
  TableName(kNotes, notes);
  EXPECT_EQ(inView[0], std::string(reinterpret_cast<char*>(notes + 1), notes[0]));  // the view's order
  b = Block("vTables");
  b.long4 = 912;  // physical names and order, the view notwithstanding
  ASSERT_EQ(Send(EX_DIALOG_LIST_TABLES, &b), 0);
  const std::vector<std::string> physical = Texts("vTables");
  ASSERT_EQ(physical.size(), 2u);
  // Notes is second physically and first in the view, so the same name at index 1 here and index 0
  // there shows that the order really changed.
  EXPECT_EQ(physical[1], inView[0]);
  UserStructureView.clear();

  b = Block("vFields");
  b.first = kPeople;
  // long2 is 0, so there is no filter and all six fields come in table order.
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELDS, &b), 0);
  EXPECT_EQ(Texts("vFields"), (std::vector<std::string>{"Name", "Salary", "Born", "Notes", "Photo", "Kids"}));

  // A filter is a row of field type bytes ended by a 0. It chooses by type and does not set the
  // order: the names come back in table order.
  const char types[] = {char(kFieldReal), char(kFieldDate), 0};
  b = Block("vFields");
  b.first = kPeople;
  // The block carries only the address of the filter, so the bytes must live until the call
  // returns.
  b.long2 = reinterpret_cast<intptr_t>(types);
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELDS, &b), 0);
  EXPECT_EQ(Texts("vFields"), (std::vector<std::string>{"Salary", "Born"}));

  // With the view, table 1 is Notes and shows its alpha only.
  ShowView();
  b = Block("vFields");
  b.first = 1;
  b.long4 = kUserStructureView;
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELDS, &b), 0);
  ASSERT_EQ(Texts("vFields").size(), 1u);

  // Refused: a filter without its terminator, a bad table, a dead dialog.
  std::vector<char> endless(64, char(kFieldReal));
  // All 64 bytes are a valid type and none is 0, so only the search for the end can fail. The
  // answer is -50 and not a list.
  b = Block("vFields");
  b.first = kPeople;
  b.long2 = reinterpret_cast<intptr_t>(endless.data());
  EXPECT_EQ(Send(EX_DIALOG_LIST_FIELDS, &b), -50);
  b = Block("vFields");
  // The structure has two tables. long4 is 0, so 3 is taken as a physical number even though a
  // view is set.
  b.first = 3;
  EXPECT_EQ(Send(EX_DIALOG_LIST_FIELDS, &b), kHostBadTable);
  b = Block("vFields");
  // With 0 in place of the dialog the code counts as not served, which is a different answer from
  // a bad argument.
  b.long1 = 0;
  EXPECT_EQ(Send(EX_DIALOG_LIST_FIELDS, &b), kHostCodeNotServed);
}

TEST_F(StructureListEntriesTest, AStructureListGivesBackThePickedField) {
  EntryParamBlock b = Block();
  b.first = 0;     // every table
  b.second = 1;    // a subtable field lists its fields
  b.long3 = 1;     // in table order
  ASSERT_EQ(Send(EX_DIALOG_STRUCTURE_LIST, &b), 0);
  // The variable holds a number that stands for the list, not its address, and the number must be
  // looked up to reach the list itself.
  HList* list = HListFromToken(uint32_t(DlgGetLong(dialog_, "vList")));
  ASSERT_NE(list, nullptr);

  b = Block();
  ASSERT_EQ(Send(EX_HLIST_ROW_COUNT, &b), 0);
  EXPECT_EQ(b.long2, 2);  // both tables, folded

  // Salary of People becomes the current item and comes back picked.
  b = Block();
  // Choosing a field inside a folded table also unfolds that table, which is why Salary has a row
  // number in the next check.
  b.first = kPeople;
  b.second = 2;
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELD_SELECT, &b), 0);
  b = Block();
  ASSERT_EQ(Send(EX_HLIST_CURRENT_ROW, &b), 0);
  EXPECT_EQ(b.long2, 3);  // People, then its Name, then Salary
  b = Block();
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELD_PICKED, &b), 0);
  EXPECT_EQ(b.first, kPeople);
  EXPECT_EQ(b.second, 2);

  // A field of the Kids subtable: -1 and the subtable's definition.
  HListUpdateRows(list);
  // Rows are searched for the one whose key is field 6 and whose id is People, which is Kids, and
  // that item is made current so that its row can be asked for.
  for (int16_t row = 1; row <= list->rowCount; ++row) {
    Handle item = HListRowItem(list, row);
    if (HItem(item)->key == 6 && HItem(item)->id == kPeople) HListSelectItem(list, item, true, 0);
  }
  b = Block();
  ASSERT_EQ(Send(EX_HLIST_CURRENT_ROW, &b), 0);
  // The same block is used for the answer and the next request: long2 comes back as Kids' row, and
  // two rows further down is Age, the row after Child.
  b.long2 += 2;  // Kids' second field, Age
  ASSERT_EQ(Send(EX_HLIST_CURRENT_ROW_SET, &b), 0);
  b = Block();
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELD_PICKED, &b), 0);
  // A subtable has no table number, so -1 marks that second counts inside the definition in
  // handle. The handle is the structure's own one, as the comparison shows, so it is not freed
  // here.
  EXPECT_EQ(b.first, -1);
  EXPECT_EQ(b.second, 2);
  EXPECT_EQ(b.handle, SubtableDescriptor(TableDescriptorOf(kPeople), 6));

  // A row past the list leaves no current item.
  b = Block();
  b.long2 = 999;
  // Setting a row that does not exist is no error. It shows only in the next question, which
  // answers table 0 and field 0.
  ASSERT_EQ(Send(EX_HLIST_CURRENT_ROW_SET, &b), 0);
  b = Block();
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELD_PICKED, &b), 0);
  EXPECT_EQ(b.first, 0);
  EXPECT_EQ(b.second, 0);

  // Refusals: a bad table, a field the list does not hold.
  b = Block();
  b.first = 3;
  b.second = 1;
  EXPECT_EQ(Send(EX_DIALOG_LIST_FIELD_SELECT, &b), kHostBadTable);
  b = Block();
  b.first = kPeople;
  // People has six fields, so 7 is the first number that no item of the list carries.
  b.second = 7;
  EXPECT_EQ(Send(EX_DIALOG_LIST_FIELD_SELECT, &b), kHostBadField);
}

// The dialog's list of a variable is disposed by 236 and the variable goes
// back to 0; a variable that holds no list the dialog made is left alone.
TEST_F(StructureListEntriesTest, ListDisposeFreesTheVariablesList) {
  // The dispose code is answered by this family of entries, which has to be installed for the test
  // and taken out again at its end.
  InstallDialogVariableEntryFamily(DialogVariableEntry);
  EntryParamBlock b = Block();
  ASSERT_EQ(Send(EX_DIALOG_STRUCTURE_LIST, &b), 0);
  // The token is kept aside because the variable is set to 0 by the call, and the old token is
  // needed to show that the list itself is gone.
  const uint32_t token = uint32_t(DlgGetLong(dialog_, "vList"));
  ASSERT_NE(HListFromToken(token), nullptr);
  b = Block();
  EXPECT_EQ(Send(EX_DIALOG_LIST_DISPOSE, &b), 0);
  EXPECT_EQ(HListFromToken(token), nullptr);
  EXPECT_EQ(DlgGetLong(dialog_, "vList"), 0);
  b = Block();
  EXPECT_EQ(Send(EX_HLIST_ROW_COUNT, &b), 0);
  EXPECT_EQ(b.long2, 0);  // no rows left to count

  // A plain number that stands for no list. The call reports no error and must not clear the
  // variable.
  DlgSetLong(dialog_, "vOther", 12345);
  b = Block("vOther");
  EXPECT_EQ(Send(EX_DIALOG_LIST_DISPOSE, &b), 0);
  EXPECT_EQ(DlgGetLong(dialog_, "vOther"), 12345);
  InstallDialogVariableEntryFamily(nullptr);  // the handles are counted at the tear-down
}

TEST_F(StructureListEntriesTest, AStructureListInTheViewSpeaksViewNumbers) {
  ShowView();
  const char types[] = {char(kFieldDate), 0};
  EntryParamBlock b = Block();
  // The date filter leaves no field of Notes, and a table without fields gets no row, so People is
  // alone in the list although it is view table 2.
  b.long2 = reinterpret_cast<intptr_t>(types);
  b.long4 = kUserStructureView;
  ASSERT_EQ(Send(EX_DIALOG_STRUCTURE_LIST, &b), 0);
  b = Block();
  ASSERT_EQ(Send(EX_HLIST_ROW_COUNT, &b), 0);
  EXPECT_EQ(b.long2, 1);  // Notes has no date: only People stays
  b = Block();
  b.first = 2;   // view table 2 is People
  b.second = 3;  // its Born
  b.long4 = kUserStructureView;
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELD_SELECT, &b), 0);
  b = Block();
  // The numbering belongs to each request, not to the list. With long4 set the picked item is
  // answered as 2,3, and without it as People,3.
  b.long4 = kUserStructureView;
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELD_PICKED, &b), 0);
  EXPECT_EQ(b.first, 2);
  EXPECT_EQ(b.second, 3);
  b = Block();
  ASSERT_EQ(Send(EX_DIALOG_LIST_FIELD_PICKED, &b), 0);  // the same item, physically
  EXPECT_EQ(b.first, kPeople);
  EXPECT_EQ(b.second, 3);
}

// A list block with room for n items.
struct SortBlock {
  // The block must come first and room straight after it: items beyond those the block itself has
  // space for run on into room.
  EntryParamBlock block;
  uint8_t room[4 * kEntryListItemSize];
};

// Fills item i, counted from 0, as an array named by a process variable: 1 at +2, -1 at +4, the
// sort order at +6, the name's length at +8 and its characters from +9. An order of 0 means the
// array only follows the others. Numbers are copied as bytes, so the item's address needs no
// alignment.
void SortItem(EntryParamBlock* b, int16_t i, const char* name, uint8_t order) {
  uint8_t* item = b->items[0] + size_t(i) * kEntryListItemSize;
  std::memset(item, 0, kEntryListItemSize);
  const int16_t one = 1, none = -1;
  std::memcpy(item + 2, &one, 2);
  std::memcpy(item + 4, &none, 2);
  item[6] = order;
  item[8] = uint8_t(std::strlen(name));
  std::memcpy(item + 9, name, item[8]);
}

TEST_F(StructureListEntriesTest, ArraysSortTogetherWithAnIndex) {
  TaggedValue names, ages;
  // The values are made undefined first, since the locals hold no valid tag until then.
  MakeUndefinedValue(&names);
  MakeUndefinedValue(&ages);
  ASSERT_TRUE(NewArrayValue(&names, kTagTextArray, 0));
  ASSERT_TRUE(NewArrayValue(&ages, kTagLongintArray, 0));
  const char* const people[] = {"Cy", "Al", "Bo"};
  const int32_t years[] = {30, 40, 20};
  // Both arrays are filled in step, so Cy is 30, Al is 40 and Bo is 20. The sort must keep these
  // pairs together.
  for (int i = 0; i < 3; ++i) {
    ValueArrayAppendText(&names, PStr(people[i]));
    ValueArrayAppendNumber(&ages, years[i]);
  }
  SetProcessVariable(PStr("aNames"), &names);
  SetProcessVariable(PStr("aAges"), &ages);
  TaggedValue single;
  MakeLongintValue(&single, 3);
  SetProcessVariable(PStr("vSingle"), &single);

  SortBlock s{};
  EntryParamBlock* b = &s.block;
  // The index starts as an empty handle that the test owns. The sort gives it its size.
  Handle index = AllocHandle(0);
  b->itemCount = 3;
  SortItem(b, 0, "aNames", 0);
  SortItem(b, 1, "aAges", 5);  // the key, descending
  // The third item is no array but the index: -1 at +2 marks it, and the handle itself stands at
  // +8 where an array's name would be.
  uint8_t* item = b->items[0] + 2 * kEntryListItemSize;
  std::memset(item, 0, kEntryListItemSize);
  const int16_t indexMark = -1;
  std::memcpy(item + 2, &indexMark, 2);
  std::memcpy(item + 8, &index, sizeof index);
  // The index handle is already part of this count, so an equal count afterwards shows that it was
  // resized in place and that no working copy was left behind.
  const int32_t before = LiveHandleCount();
  ASSERT_EQ(Send(EX_ARRAYS_SORT, b), 0);
  EXPECT_EQ(LiveHandleCount(), before);

  TaggedValue v;
  GetProcessVariable(PStr("aNames"), &v);
  std::vector<std::string> sorted;
  for (int32_t i = 1; i <= 3; ++i) {
    Str255 t;
    ValueArrayGetText(&v, i, 255, t);
    sorted.emplace_back(reinterpret_cast<char*>(t + 1), t[0]);
  }
  // By falling age the order is 40, 30, 20, which is Al, Cy, Bo. The names were not a key and
  // moved along.
  EXPECT_EQ(sorted, (std::vector<std::string>{"Al", "Cy", "Bo"}));
  GetProcessVariable(PStr("aAges"), &v);
  EXPECT_EQ(ValueArrayGetNumber(&v, 1), 40);
  // Four numbers of four bytes: slot 0 and one slot for each element, so that slots can be read
  // with numbers from 1. Slot 1 holds 2 because Al, now first, was second before; Cy came from 1
  // and Bo stayed at 3.
  ASSERT_EQ(HandleByteSize(index), 16);
  int32_t order[4];
  std::memcpy(order, *index, 16);
  EXPECT_EQ(order[1], 2);
  EXPECT_EQ(order[2], 1);
  EXPECT_EQ(order[3], 3);

  // Refusals sort nothing: a variable that is no array, an index first, a
  // name past 31 characters.
  struct Refusal {
    const char* what;
    std::function<void(EntryParamBlock*)> fill;
    int16_t error;
  };
  const std::vector<Refusal> refusals = {
      {"no array", [](EntryParamBlock* x) { x->itemCount = 2; SortItem(x, 0, "aAges", 1); SortItem(x, 1, "vSingle", 0); },
       52},
      {"index first", [&](EntryParamBlock* x) {
         x->itemCount = 1;
         uint8_t* it = x->items[0];
         std::memset(it, 0, kEntryListItemSize);
         std::memcpy(it + 2, &indexMark, 2);
         std::memcpy(it + 8, &index, sizeof index);
       }, 52},
      {"long name", [](EntryParamBlock* x) {
         x->itemCount = 1;
         SortItem(x, 0, "aAges", 1);
         // The length byte is overwritten after the item is filled, so a short name claims 40
         // characters.
         x->items[0][8] = 40;
       }, -50},
  };
  for (const Refusal& r : refusals) {
    // A new zeroed block for each case, so that items of an earlier case cannot complete a later
    // one.
    SortBlock t{};
    r.fill(&t.block);
    EXPECT_EQ(Send(EX_ARRAYS_SORT, &t.block), r.error) << r.what;
    GetProcessVariable(PStr("aAges"), &v);
    // 40 is first only in the falling order made above. The cases that ask for an ascending sort
    // would have put 20 there if anything had been sorted.
    EXPECT_EQ(ValueArrayGetNumber(&v, 1), 40) << r.what;
  }
  SortBlock dead{};
  // This code takes a dialog in long1 where the other sort code needs none. 12345 is no live
  // dialog, and that is found before the empty item list matters.
  dead.block.long1 = 12345;
  EXPECT_EQ(Send(EX_DIALOG_ARRAYS_SORT, &dead.block), kHostCodeNotServed);
  FreeHandle(index);
}

TEST_F(StructureListEntriesTest, FieldValuesOfARangeOfRecords) {
  // The request has a head of 12 bytes, with the first record at +0, the count at +4, the table at
  // +8 and the number of items at +10, followed by four bytes for each item, its table and field.
  // Two items make 20 bytes.
  std::vector<uint8_t> request(12 + 2 * 4);
  const int32_t first = 2, count = 3;
  const int16_t table = kPeople, items = 2;
  const int16_t pairs[4] = {kPeople, 1, kPeople, 2};
  std::memcpy(request.data(), &first, 4);
  std::memcpy(request.data() + 4, &count, 4);
  std::memcpy(request.data() + 8, &table, 2);
  std::memcpy(request.data() + 10, &items, 2);
  std::memcpy(request.data() + 12, pairs, 8);
  Handle h = AllocHandle(int32_t(request.size()));
  std::memcpy(*h, request.data(), request.size());
  EntryParamBlock b = Block();
  // The handle goes in as the request and comes out as the answer. They are two different handles:
  // h is used again below, and both are freed by the test.
  b.handle = h;
  ASSERT_EQ(Send(EX_SELECTION_VALUES_GET, &b), 0);
  ASSERT_NE(b.handle, nullptr);
  Handle out = static_cast<Handle>(b.handle);
  MemStream stream;
  // The answer is a stream of values, one array for each item in the order of the request, so
  // names must be read before salaries.
  MemStreamOpenOnHandleWithLength(&stream, 0, out, HandleByteSize(out));
  TaggedValue names, salaries;
  MakeUndefinedValue(&names);
  MakeUndefinedValue(&salaries);
  ASSERT_EQ(MemStreamReadValue(&stream, &names), 0);
  ASSERT_EQ(MemStreamReadValue(&stream, &salaries), 0);
  // Three records were asked for, so each array has three elements. The loop below relies on that
  // size.
  ASSERT_EQ(ValueArraySize(&names), 3);
  for (int32_t i = 1; i <= 3; ++i) {
    Str255 t;
    ValueArrayGetText(&names, i, 255, t);
    // The record number of the selection is the index into people_, so the test does not depend on
    // the order in which the selection holds the records.
    const Person& p = people_[size_t(GetSelectedRecord(i, kPeople))];
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t + 1), t[0]), p.name) << i;
    EXPECT_EQ(ValueArrayGetNumber(&salaries, i), p.salary) << i;
  }
  // Reading made arrays that belong to these locals, and they would be counted at the tear-down if
  // they were not cleared.
  ClearValue(&names);
  ClearValue(&salaries);
  FreeHandle(out);

  // A field past the table's and a bad table are refused; the request is
  // taken either way and no handle comes back.
  const int16_t bad[2][4] = {{kPeople, 9, kPeople, 1}, {3, 1, kPeople, 1}};
  const int16_t errors[2] = {kHostBadField, kHostBadTable};
  for (int k = 0; k < 2; ++k) {
    // Only the item pairs are replaced. The head still asks for three records and two items, so
    // the error can come from the pairs alone.
    std::memcpy(*h + 12, bad[k], 8);
    b = Block();
    b.handle = h;
    EXPECT_EQ(Send(EX_SELECTION_VALUES_GET, &b), errors[k]);
    EXPECT_EQ(b.handle, nullptr);
  }
  // An item count that the handle does not hold.
  const int16_t many = 100;
  // 100 items would need 12 + 400 bytes and the handle has 20. The size is compared before the
  // pairs are read, hence -50 and not an error about a table or field.
  std::memcpy(*h + 10, &many, 2);
  b = Block();
  b.handle = h;
  EXPECT_EQ(Send(EX_SELECTION_VALUES_GET, &b), -50);
  FreeHandle(h);
}

TEST_F(StructureListEntriesTest, NamedSelectionsRelatedFieldsAndValues) {
  EntryParamBlock b = Block();
  b.first = kPeople;
  // flag 1 keeps the table's current selection under the name in text, and flag 0 brings it back.
  b.flag = 1;
  b.text[0] = 8;
  std::memcpy(b.text + 1, "Everyone", 8);
  ASSERT_EQ(Send(EX_NAMED_SELECTION_COPY, &b), 0);
  // The selection is emptied in between, so the six records below can only have come from the
  // named one.
  ASSERT_EQ(SetSelectionSize(kPeople, 0), 0);
  b.flag = 0;
  ASSERT_EQ(Send(EX_NAMED_SELECTION_COPY, &b), 0);
  EXPECT_EQ(CurrentTableState(kPeople)->recordCount, 6);
  b.first = 3;
  EXPECT_EQ(Send(EX_NAMED_SELECTION_COPY, &b), kHostBadTable);
  // The named selection is removed here, as it would otherwise still hold memory when the handles
  // are counted.
  ASSERT_EQ(ClearNamedSelection(PStr("Everyone")), 0);

  AddRelatedNotes(2);
  b = Block();
  b.first = kNotes;
  b.second = 2;
  // 77 is there to be overwritten: the 0 checked below must come from the call and not from the
  // cleared block.
  b.long3 = 77;
  ASSERT_EQ(Send(EX_FIELD_RELATED_FIELD, &b), 0);
  EXPECT_EQ(b.long1, kPeople);
  EXPECT_EQ(b.long2, kName);
  EXPECT_EQ(b.long3, 0);
  // Notes has two fields, so 3 is the first number past them.
  b.second = 3;
  EXPECT_EQ(Send(EX_FIELD_RELATED_FIELD, &b), kHostBadField);
  // Table 0: the definition at +266, which must be one of the structure's.
  b = Block();
  b.handle = SubtableDescriptor(TableDescriptorOf(kPeople), kKids);
  b.second = kAge;
  ASSERT_EQ(Send(EX_FIELD_RELATED_FIELD, &b), 0);
  // No relation is an answer and not an error: Age leads nowhere, so the call succeeds with table
  // 0.
  EXPECT_EQ(b.long1, 0);
  // A valid handle that belongs to no table of the structure. It is refused for what it is, not
  // for its size or content, and stays the test's to free.
  Handle stranger = AllocZeroedHandle(30 + 66);
  b = Block();
  b.handle = stranger;
  b.second = 1;
  EXPECT_EQ(Send(EX_FIELD_RELATED_FIELD, &b), kHostBadTable);
  FreeHandle(stranger);

  TaggedValue value;
  MakeLongintValue(&value, 5);
  b = Block();
  // Here long1 is the address of a value and no dialog is involved. long2 is the wanted array type
  // and long3 its size.
  b.long1 = reinterpret_cast<intptr_t>(&value);
  b.long2 = kTagRealArray;
  b.long3 = 4;
  ASSERT_EQ(Send(EX_ARRAY_DECLARE, &b), 0);
  // The long integer 5 was replaced by an array of four elements in the same value.
  EXPECT_EQ(value.tag, kTagRealArray);
  EXPECT_EQ(ValueArraySize(&value), 4);
  b = Block();
  b.long1 = reinterpret_cast<intptr_t>(&value);
  ASSERT_EQ(Send(EX_VALUE_CLEAR, &b), 0);
  EXPECT_EQ(value.tag, kTagUndefined);
  // The rest of the block is as in the call that worked, so the null address alone brings the -50.
  b.long1 = 0;
  EXPECT_EQ(Send(EX_VALUE_CLEAR, &b), -50);
}

TEST_F(StructureListEntriesTest, TheFormsThatOpenAsDialogs) {
  EntryParamBlock b = Block();
  // The code makes two handles, names in handle and ids in long1, and the caller frees both. They
  // exist even when no form is found, with 34 and 2 bytes of head.
  ASSERT_EQ(Send(EX_FORM_LIST, &b), 0);  // no table has forms: the two heads only
  EXPECT_EQ(b.long2, 0);
  ASSERT_NE(b.handle, nullptr);
  EXPECT_EQ(HandleByteSize(static_cast<Handle>(b.handle)), 34);
  EXPECT_EQ(HandleByteSize(reinterpret_cast<Handle>(b.long1)), 2);
  FreeHandle(static_cast<Handle>(b.handle));
  FreeHandle(reinterpret_cast<Handle>(b.long1));

  // People gets two forms; only the second has its methods' 'CCQZ'.
  Handle list = TableFormList(TableDescriptorOf(kPeople));
  ASSERT_NE(list, nullptr);
  // The list is a head of 6 bytes and 270 bytes for each form. It is cleared after growing, as
  // resizing does not promise zeros in the new part.
  ResizeHandle(list, 6 + 2 * 270);
  std::memset(*list, 0, 6 + 2 * 270);
  const int16_t two = 2;
  std::memcpy(*list, &two, 2);
  const char* const formNames[] = {"Input", "Dialog"};
  for (int16_t n = 0; n < 2; ++n) {
    // The entry's name stands at +4 with its length first, and its resource id at +36. The forms
    // get 1001 and 1002.
    uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + 6 + 270 * n;
    entry[4] = uint8_t(std::strlen(formNames[n]));
    std::memcpy(entry + 5, formNames[n], entry[4]);
    const int16_t resource = int16_t(1001 + n);
    std::memcpy(entry + 36, &resource, 2);
  }
  {
    // The resource has to go into the structure file, so that file is made current for the moment
    // and the earlier one is put back afterwards.
    const int16_t previous = RFCurrentFile();
    RFUseFile(StructureFileRefNum);
    const int32_t before = LiveHandleCount();
    // Only 1002 gets the resource, so Input must be left out and Dialog must be found.
    ASSERT_EQ(RFAddResource(AllocZeroedHandle(4), FourCC("CCQZ"), 1002), 0);
    extraHandles_ = LiveHandleCount() - before;  // the file's own until it closes
    RFUseFile(previous);
  }
  b = Block();
  ASSERT_EQ(Send(EX_FORM_LIST, &b), 0);
  ASSERT_EQ(b.long2, 1);
  Handle names = static_cast<Handle>(b.handle);
  Handle ids = reinterpret_cast<Handle>(b.long1);
  // One form adds 32 bytes to the names' head of 34, and its id adds two bytes to the other
  // handle. The name's length is therefore at +34, its text at +35, and the id at +2.
  ASSERT_EQ(HandleByteSize(names), 66);
  EXPECT_EQ(std::string(*names + 35, size_t(uint8_t((*names)[34]))), "Dialog");
  int16_t id = 0;
  std::memcpy(&id, *ids + 2, 2);
  EXPECT_EQ(id, 1002);
  FreeHandle(names);
  FreeHandle(ids);
}

}  // namespace

namespace {

// What a code hands back that the caller then owns, or what it needs of its own.
enum class EntryCoverageNeed : uint8_t {
  kNothing,
  kFreeHandleAt266,     // a new handle at +266
  kFreeHandlesAt266And272,
  kFreeDialogAt272,     // a new dialog record at +272
  kLeaveContextAt276,   // a context record at +276 that 216 frees
  kOwnDialog,           // closes the dialog it is given: a record of its own
  kMessageAt272,        // the address of a message at +272 (and an answer at +276)
  kNoFileAt0,           // structure editing on a file reference that is no open file
};

// A code and what must be prepared before it or given back after it. A code whose answer is a new
// handle needs the matching row, or the handle count at the tear-down will not agree.
struct EntryCoverageRow {
  int16_t code;
  EntryCoverageNeed need;
};

}  // namespace

// Every code that a package may send about its dialogs, the structure view,
// structure lists and the language's services is answered by a handler:
// none comes back -1 "not served" on a live dialog and a variable it holds.
TEST_F(StructureListEntriesTest, EveryDialogStructureAndLanguageCodeIsServed) {
  using N = EntryCoverageNeed;
  // The dialog services as the program installs them.
  static DialogEntryServices entries{};
  // The installed pointer refers to this object, so it is static to outlive any use of it. A
  // static is initialized once only, hence the explicit reset when the test is run again.
  entries = DialogEntryServices{};
  entries.isLive = DialogRecordIsLive;
  entries.openTitled = DlgOpenTitled;
  entries.hitIs = DlgHitIs;
  entries.beginUpdate = DlgBeginUpdate;
  entries.endUpdate = DlgEndUpdate;
  entries.gotoPage = DlgGotoPage;
  entries.currentPage = DlgGetCurrentPage;
  entries.dropReport = DlgGetDropReport;
  entries.dialogOfWindow = DialogOfWindow;
  entries.registerModeless = DlgRegisterModeless;
  entries.unregisterModeless = DlgUnregisterModeless;
  entries.routeEvent = DlgRouteEvent;
  entries.closeWindow = DlgCloseWindow;
  entries.handleEvent = DlgHandleEvent;
  // There is no function for this question, so the record's own flag is read.
  entries.ended = [](const DialogRecord* dialog) -> uint8_t { return dialog->closeRequested; };
  entries.focusName = DlgGetFocusName;
  entries.setTimer = DlgSetTimer;
  entries.selectObject = DlgSelectObject;
  entries.selectText = DlgSelectText;
  entries.editText = DlgGetEditText;
  InstallDialogEntryServices(&entries);
  InstallDialogVariableEntryFamily(DialogVariableEntry);
  // The rows run in this order on one shared dialog and variable, so what an earlier code does to
  // them is still there for the later ones. Codes that end their dialog therefore get a record of
  // their own.
  const EntryCoverageRow kRows[] = {
      // Dialogs.
      {EX_DIALOG_NEW, N::kFreeDialogAt272}, {EX_DIALOG_OPEN, N::kNothing},
      {EX_DIALOG_WINDOW_RESIZE, N::kNothing}, {EX_DIALOG_CLOSE, N::kOwnDialog},
      {EX_DIALOG_DISPOSE, N::kOwnDialog}, {EX_DIALOG_MODELESS_CLOSE, N::kOwnDialog},
      {EX_DIALOG_EVENT, N::kNothing}, {EX_DIALOG_EVENT_FILTERED, N::kNothing},
      {EX_DIALOG_MODELESS_OPEN, N::kOwnDialog}, {EX_DIALOG_OF_WINDOW, N::kNothing},
      {EX_DIALOG_FORM_NAME, N::kNothing}, {EX_DIALOG_OBJECT_TEXT_COPY, N::kFreeHandleAt266},
      {EX_DIALOG_UPDATE_BEGIN, N::kNothing}, {EX_DIALOG_UPDATE_END, N::kNothing},
      {EX_DIALOG_ACTIVE_INDEX_SET, N::kNothing}, {EX_DIALOG_ACTIVE_INDEX_GET, N::kNothing},
      {EX_DIALOG_OBJECT_ACTIVATE, N::kNothing}, {EX_DIALOG_HIT_IS, N::kNothing},
      {EX_DIALOG_CONTEXT_ENTER, N::kLeaveContextAt276}, {EX_DIALOG_CONTEXT_LEAVE, N::kNothing},
      {EX_DIALOG_RESIZE_H, N::kNothing}, {EX_DIALOG_RESIZE_V, N::kNothing},
      {EX_DIALOG_SIZE_LIMITS, N::kNothing}, {EX_DIALOG_TIMER_SET, N::kNothing},
      // Object values.
      {EX_DIALOG_OBJECT_VALUE_GET, N::kNothing}, {EX_DIALOG_OBJECT_VALUE_SET, N::kNothing},
      {EX_DIALOG_LONG_GET, N::kNothing}, {EX_DIALOG_LONG_SET, N::kNothing},
      {EX_DIALOG_REAL_GET, N::kNothing}, {EX_DIALOG_REAL_SET, N::kNothing}, {EX_DIALOG_TEXT_GET, N::kNothing},
      {EX_DIALOG_TEXT_SET, N::kNothing},
      {EX_DIALOG_VALUE_HANDLE_SET, N::kNothing}, {EX_DIALOG_DATE_SET, N::kNothing},
      {EX_DIALOG_DATE_GET, N::kNothing}, {EX_DIALOG_TIME_SET, N::kNothing},
      {EX_DIALOG_TIME_GET, N::kNothing}, {EX_DIALOG_TEXT_SET_FROM_HANDLE, N::kNothing},
      {EX_DIALOG_OBJECT_HANDLE_GET, N::kFreeHandleAt266}, {EX_DIALOG_ENTRY_FILTER_SET, N::kNothing},
      {EX_DIALOG_DISPLAY_FORMAT_SET, N::kNothing}, {EX_DIALOG_STATIC_TEXT_SET, N::kNothing},
      {EX_DIALOG_STATIC_TEXT_RESET, N::kNothing}, {EX_DIALOG_OBJECT_SETUP, N::kNothing},
      {EX_DIALOG_ENTRY_MIN_SET, N::kNothing}, {EX_DIALOG_ENTRY_MAX_SET, N::kNothing},
      // Object display.
      {EX_DIALOG_OBJECT_ENABLE, N::kNothing}, {EX_DIALOG_OBJECT_FLAG, N::kNothing},
      {EX_DIALOG_OBJECTS_SHOW, N::kNothing}, {EX_DIALOG_NAMED_OBJECTS_SHOW, N::kNothing},
      {EX_DIALOG_OBJECT_RECT_GET, N::kNothing}, {EX_DIALOG_OBJECT_REDRAW, N::kNothing},
      {EX_DIALOG_OBJECT_OPTION_BYTE_SET, N::kNothing}, {EX_DIALOG_OBJECT_APPLY, N::kNothing},
      {EX_DIALOG_OBJECT_ATTRIBUTES, N::kNothing},
      // Arrays behind objects.
      {EX_DIALOG_ARRAY_SIZE, N::kNothing}, {EX_DIALOG_ARRAY_REAL_GET, N::kNothing},
      {EX_DIALOG_ARRAY_NUMBER_GET, N::kNothing}, {EX_DIALOG_ARRAY_TEXT_GET, N::kNothing},
      {EX_DIALOG_TEXT_ARRAY_ELEMENT_GET, N::kNothing}, {EX_DIALOG_ARRAY_TEXT_SET, N::kNothing},
      {EX_DIALOG_ARRAY_TEXT_FROM_HANDLE, N::kNothing}, {EX_DIALOG_ARRAY_NUMBER_SET, N::kNothing},
      {EX_DIALOG_ARRAY_REAL_SET, N::kNothing}, {EX_DIALOG_ARRAY_PICTURE_SET, N::kNothing},
      {EX_DIALOG_ARRAY_PICTURES_FROM_IDS, N::kNothing}, {EX_DIALOG_ARRAY_FIND_NUMBER, N::kNothing},
      {EX_DIALOG_ARRAY_FIND_REAL, N::kNothing}, {EX_DIALOG_ARRAY_FIND_TEXT, N::kNothing},
      {EX_DIALOG_STRING_ARRAY_NEW, N::kNothing}, {EX_DIALOG_TEXT_ARRAY_NEW, N::kNothing},
      {EX_DIALOG_LONG_ARRAY_NEW, N::kNothing}, {EX_DIALOG_REAL_ARRAY_NEW, N::kNothing},
      {EX_DIALOG_PICTURE_ARRAY_NEW, N::kNothing}, {EX_DIALOG_ARRAY_FROM_RESOURCE, N::kNothing},
      {EX_DIALOG_ARRAY_FROM_TEXT, N::kNothing}, {EX_ARRAYS_SORT, N::kNothing},
      {EX_DIALOG_ARRAYS_SORT, N::kNothing},
      // Standard boxes.
      {EX_ALERT, N::kMessageAt272}, {EX_CONFIRM, N::kMessageAt272}, {EX_REQUEST, N::kMessageAt272},
      // The structure view and structure lists.
      {EX_VIEW_TABLE_TO_REAL, N::kNothing}, {EX_VIEW_FIELD_TO_REAL, N::kNothing},
      {EX_VIEW_TABLE_FROM_REAL, N::kNothing}, {EX_VIEW_FIELD_FROM_REAL, N::kNothing},
      {EX_DIALOG_LIST_TABLES, N::kNothing}, {EX_DIALOG_LIST_FIELDS, N::kNothing},
      {EX_DIALOG_STRUCTURE_LIST, N::kNothing}, {EX_DIALOG_LIST_FIELD_SELECT, N::kNothing},
      {EX_DIALOG_LIST_FIELD_PICKED, N::kNothing}, {EX_HLIST_ROW_COUNT, N::kNothing},
      {EX_HLIST_CURRENT_ROW, N::kNothing}, {EX_HLIST_CURRENT_ROW_SET, N::kNothing},
      {EX_DIALOG_OBJECT_PAIR, N::kNothing},
      // Records, selections and fields; structure editing; language services.
      {EX_SUBRECORD_COUNT, N::kNothing}, {EX_SUBRECORD_FIELD_GET, N::kNothing},
      {EX_FIELD_RELATED_FIELD, N::kNothing}, {EX_NAMED_SELECTION_COPY, N::kNothing},
      {EX_SELECTION_VALUES_GET, N::kFreeHandleAt266}, {EX_STRUCTURE_TABLE_ADD, N::kNoFileAt0},
      {EX_STRUCTURE_FIELD_ADD, N::kNoFileAt0}, {EX_STRUCTURE_RELATION_SET, N::kNoFileAt0},
      {EX_FORMULA_TOKENIZE, N::kNothing}, {EX_ARRAY_DECLARE, N::kNothing}, {EX_VALUE_CLEAR, N::kNothing},
      {EX_FORM_LIST, N::kFreeHandlesAt266And272},
  };
  TaggedValue list;
  // The variable named by Block exists before the first row, with the value 0, which stands for no
  // list.
  MakeLongintValue(&list, 0);
  SetProcessVariable(PStr("vList"), &list);
  for (const EntryCoverageRow& row : kRows) {
    SCOPED_TRACE(row.code);
    EntryParamBlock b = Block();
    // Table People and field 1 are valid for the codes that read a table and a field. The others
    // ignore them or answer an error, which this test accepts.
    b.first = kPeople;
    b.second = 1;
    DialogRecord* own = nullptr;
    Str255 message = {2, 'h', 'i'};
    Str255 answer = {0};
    if (row.need == N::kNoFileAt0) b.first = 0;
    // The address is also kept in own, because the block's long1 may be changed by the call.
    if (row.need == N::kOwnDialog) b.long1 = reinterpret_cast<intptr_t>(own = DlgNew());
    if (row.need == N::kMessageAt272) {
      // The standard boxes take text addresses where other codes take the dialog. Both strings
      // start with their length byte, 2 for the message and 0 for the empty answer.
      b.long1 = reinterpret_cast<intptr_t>(message);
      b.long2 = reinterpret_cast<intptr_t>(answer);
    }
    // Only the answer for a missing handler fails here. Other errors are fine, since many codes
    // get arguments that make no sense for them.
    EXPECT_NE(Send(row.code, &b), kHostCodeNotServed);
    switch (row.need) {
      case N::kFreeHandleAt266: FreeHandle(static_cast<Handle>(b.handle)); break;
      case N::kFreeHandlesAt266And272:
        FreeHandle(static_cast<Handle>(b.handle));
        FreeHandle(reinterpret_cast<Handle>(b.long1));
        break;
      case N::kFreeDialogAt272: DlgFreeRecord(reinterpret_cast<DialogRecord*>(b.long1)); break;
      case N::kLeaveContextAt276: {
        EntryParamBlock leave = Block();
        // The context record came back in long2 and must be passed on in the same place of a new
        // block, whose long1 is the dialog again.
        leave.long2 = b.long2;
        EXPECT_EQ(Send(EX_DIALOG_CONTEXT_LEAVE, &leave), 0);
        break;
      }
      case N::kOwnDialog: {
        // Closed as a package closes it, modeless or never opened alike.
        EntryParamBlock close = Block();
        close.long1 = reinterpret_cast<intptr_t>(own);
        // Some of these codes free the record themselves, so own may point to nothing by now. It
        // is looked up as an address first and closed only if it is still a live dialog.
        if (DialogRecordIsLive(own)) {
          EXPECT_EQ(Send(EX_DIALOG_CLOSE, &close), 0);
        }
        // Checked after each such row, so a modeless dialog left in the list is reported with the
        // code that left it.
        EXPECT_EQ(ModelessDialogs, nullptr);
        break;
      }
      default: break;
    }
  }
  // Both installations are global and are taken back before the handles are counted and before
  // another test runs.
  InstallDialogVariableEntryFamily(nullptr);
  InstallDialogEntryServices(nullptr);
}
