// The call-back on a real data file: the dispatcher's frame, records,
// selections, sets, queries, sorts, stored records, the structure and field
// values, as a package sends them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "engine/engine.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/handed_addresses.h"
#include "tests/engine/queries/queries_fixture.h"
#include "tests/engine/records/record_damage.h"

namespace {

// A block with room for list items, zeroed.
struct Block {
  // One flat buffer holds the block and, after it, the room for list items that EntryListItem
  // reaches. The vector zeroes its bytes and is not resized here, so pointers taken into it stay
  // good while the Block lives.
  std::vector<uint8_t> bytes;
  explicit Block(int16_t items = 8) : bytes(sizeof(EntryParamBlock) + size_t(items) * kEntryListItemSize) {}
  EntryParamBlock* operator->() { return reinterpret_cast<EntryParamBlock*>(bytes.data()); }
  EntryParamBlock* get() { return reinterpret_cast<EntryParamBlock*>(bytes.data()); }
};

// Writes the length byte and then the characters, without an ending zero. The name has to fit both
// the byte, at most 255, and the room in the field; neither is checked here.
void PutName(uint8_t* field, const std::string& name) {
  field[0] = uint8_t(name.size());
  std::memcpy(field + 1, name.data(), name.size());
}
std::string Name(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

class RecordEntriesTest : public QueriesTest {
 protected:
  // The position EX_RECORD_SELECTED_NUMBER answers after stepping back past the first record;
  // ordinary positions count from 0.
  static constexpr int32_t kBeforeFirst = 17000000;

  void SetUp() override {
    QueriesTest::SetUp();
    LoadPeople(12);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
  }
  // Sends code for table (and the block's other fields set by the caller).
  static int16_t Send(int16_t code, Block& b, int16_t table = kPeople) {
    // error is not cleared here, so a zero result relies on the dispatcher setting it on each
    // call; DispatcherFrame plants 1234 there to check that.
    b->first = table;
    HostEntryDispatch(code, b.get());
    return b->error;
  }
  // Uses a fresh zeroed block, so it suits only codes that need no input besides the table. A
  // failing code is reported without stopping the test, and long1 is cut to 32 bits.
  static int32_t Long(int16_t code, int16_t table = kPeople) {
    Block b;
    EXPECT_EQ(Send(code, b, table), 0) << code;
    return int32_t(b->long1);
  }
  int32_t Current(int16_t table = kPeople) { return State(table)->currentRecord; }
};

TEST_F(RecordEntriesTest, DispatcherFrame) {
  // None of these codes is served. The answer is -1, yet entered is still set, so the block shows
  // that the call arrived.
  for (int16_t code : {int16_t(0), int16_t(585), int16_t(1000), int16_t(21), int16_t(65), int16_t(530)}) {
    Block b;
    EXPECT_EQ(Send(code, b), -1) << code;
    EXPECT_EQ(b->entered, 1);
  }
  Block positive, negative;
  EXPECT_EQ(Send(EX_SELECTION_SIZE, positive), 0);
  // A negative code is served like its positive twin: both answer 12.
  EXPECT_EQ(Send(-EX_SELECTION_SIZE, negative), 0);
  EXPECT_EQ(positive->long1, 12);
  EXPECT_EQ(negative->long1, 12);

  Block garbage;
  garbage->error = 1234;
  EXPECT_EQ(Send(EX_TRUE_RESULT, garbage), 0);
  EXPECT_EQ(garbage->long1, 1);

  Block before, after;
  // Fills both blocks with i * 7 cut to a byte, so byte 37 is 259 - 256 = 3. With few zeros in it,
  // a stray write by the no-op would show.
  for (size_t i = 0; i < before.bytes.size(); ++i) before.bytes[i] = after.bytes[i] = uint8_t(i * 7);
  HostEntryDispatch(EX_NOOP_155, after.get());
  EXPECT_EQ(after->error, 0);
  EXPECT_EQ(after->entered, 1);
  after->error = before->error;
  after->entered = before->entered;
  EXPECT_EQ(after.bytes, before.bytes);
}

// The process's default table, 0 without one; 519 (data of a table ready)
// is not served, so a package asking it gets no data.
TEST_F(RecordEntriesTest, TheDefaultTableIsTheRunningProcesss) {
  for (const int16_t table : {kPeople, int16_t(0)}) {
    CurrentCommandBlock()->defaultTable = table;
    Block b;
    // 99 goes in as the table, so the answer has to overwrite it; the code takes the table from
    // the command block and not from the request.
    EXPECT_EQ(Send(EX_PROCESS_DEFAULT_TABLE, b, 99), 0);
    EXPECT_EQ(b->first, table);
  }
  Block ready;
  ready->long1 = 5;
  EXPECT_EQ(Send(519, ready), -1);
  EXPECT_EQ(ready->long1, 5);
}

TEST_F(RecordEntriesTest, BadTablesAnswer4001) {
  for (int16_t code : {EX_RECORD_CREATE, EX_RECORD_SAVE, EX_RECORD_NEXT, EX_SELECTION_SIZE, EX_RECORD_FIRST,
           EX_SELECTION_SORT, EX_RECORD_DATA_GET, EX_RECORD_NUMBER}) {
    // The file has two tables, so 3 is one past the end; it, 0 and a negative number get the same
    // answer from all eight codes.
    for (int16_t table : {int16_t(0), int16_t(3), int16_t(-2)}) {
      Block b;
      EXPECT_EQ(Send(code, b, table), 4001) << code << " table " << table;
    }
  }
}

TEST_F(RecordEntriesTest, WalkingTheSelection) {
  std::vector<int32_t> selected = Selection();
  Block b;
  ASSERT_EQ(Send(EX_RECORD_FIRST, b), 0);
  EXPECT_EQ(Current(), selected[0]);
  for (int32_t i = 1; i < 12; ++i) {
    ASSERT_EQ(Send(EX_RECORD_NEXT, b), 0);
    EXPECT_EQ(Current(), selected[size_t(i)]);
    // Positions count from 0: after the first step it is 1, and the eleventh step reaches 11, the
    // last of twelve.
    EXPECT_EQ(Long(EX_RECORD_SELECTED_NUMBER), i);
  }
  EXPECT_EQ(Long(EX_SELECTION_AFTER), 0);
  ASSERT_EQ(Send(EX_RECORD_NEXT, b), 0);  // past the end: no record
  EXPECT_EQ(Current(), -1);
  EXPECT_EQ(Long(EX_SELECTION_AFTER), 1);

  Block at;
  at->record = 4;
  ASSERT_EQ(Send(EX_RECORD_GOTO_SELECTED, at), 0);
  EXPECT_EQ(Current(), selected[4]);
  at->record = 12;  // the count itself is out of range; the record stays
  EXPECT_EQ(Send(EX_RECORD_GOTO_SELECTED, at), 4002);
  EXPECT_EQ(Current(), selected[4]);
  Block number;
  ASSERT_EQ(Send(EX_RECORD_NUMBER, number), 0);
  EXPECT_EQ(number->record, selected[4]);

  ASSERT_EQ(Send(EX_RECORD_FIRST, b), 0);
  ASSERT_EQ(Send(EX_RECORD_PREVIOUS, b), 0);  // before the first
  EXPECT_EQ(Long(EX_RECORD_SELECTED_NUMBER), kBeforeFirst);
  EXPECT_EQ(Long(EX_SELECTION_BEFORE), 1);
  EXPECT_EQ(Long(EX_SELECTION_AFTER), 0);
  ASSERT_EQ(Send(EX_RECORD_NEXT, b), 0);  // the position before the first stays
  EXPECT_EQ(Long(EX_RECORD_SELECTED_NUMBER), kBeforeFirst);
}

TEST_F(RecordEntriesTest, CreateSetSaveAndReadFields) {
  Block create;
  ASSERT_EQ(Send(EX_RECORD_CREATE, create, kNotes), 0);
  EXPECT_EQ(Current(kNotes), kNewRecord);

  Block id;
  // second is the field number. A longint travels in objectValue and an alpha in text2, and the
  // answer names the field's type in long1.
  id->second = 1;
  id->objectValue = 77;
  ASSERT_EQ(Send(EX_FIELD_SET, id, kNotes), 0);
  EXPECT_EQ(id->long1, kFieldLongint);
  Block title;
  title->second = 2;
  PutName(title->text2, "first note");
  ASSERT_EQ(Send(EX_FIELD_SET, title, kNotes), 0);
  Block save;
  ASSERT_EQ(Send(EX_RECORD_SAVE, save, kNotes), 0);
  int32_t saved = Current(kNotes);
  EXPECT_GE(saved, 0);

  // Without a loaded record a field cannot be read: the call answers 4004 and leaves objectValue
  // at the planted -5.
  UnloadRecord(kNotes);
  Block missing;
  missing->second = 1;
  missing->objectValue = -5;
  EXPECT_EQ(Send(EX_FIELD_GET, missing, kNotes), 4004);
  EXPECT_EQ(missing->objectValue, -5);

  Block go;
  go->record = saved;
  ASSERT_EQ(Send(EX_RECORD_GOTO, go, kNotes), 0);
  EXPECT_EQ(Long(EX_SELECTION_SIZE, kNotes), 1);
  Block read;
  read->second = 2;
  ASSERT_EQ(Send(EX_FIELD_GET, read, kNotes), 0);
  EXPECT_EQ(read->long1, kFieldAlpha);
  EXPECT_EQ(Name(read->text2), "first note");
  read->second = 1;
  ASSERT_EQ(Send(EX_FIELD_GET, read, kNotes), 0);
  EXPECT_EQ(read->objectValue, 77);
  read->second = 3;
  EXPECT_EQ(Send(EX_FIELD_GET, read, kNotes), 4003);

  go->record = 1000;
  EXPECT_EQ(Send(EX_RECORD_GOTO, go, kNotes), 4002);
}

// A record that fails its checks is an error: the selection and the current
// record stay, no other record is made current in its place.
TEST_F(RecordEntriesTest, GoingToADamagedRecordIsAnError) {
  const std::vector<int32_t> selected = Selection();
  Block first;
  ASSERT_EQ(Send(EX_RECORD_FIRST, first), 0);
  ASSERT_EQ(Send(EX_RECORD_NEXT, first), 0);
  ASSERT_EQ(DamageStoredRecord(kPeople, selected[5]), 0);
  Block go;
  go->record = selected[5];
  EXPECT_EQ(Send(EX_RECORD_GOTO, go), int16_t(kReportedBadStored));
  EXPECT_EQ(Current(), selected[1]);
  EXPECT_EQ(Long(EX_SELECTION_SIZE), int32_t(selected.size()));
}

TEST_F(RecordEntriesTest, FieldValuesByType) {
  Block first;
  ASSERT_EQ(Send(EX_RECORD_FIRST, first), 0);
  Block name;
  name->second = kName;
  PutName(name->text2, std::string(50, 'x'));  // the field holds 40
  ASSERT_EQ(Send(EX_FIELD_SET, name), 0);
  Block salary;
  salary->second = kSalary;
  salary->value.real = 1234.5;
  ASSERT_EQ(Send(EX_FIELD_SET, salary), 0);
  Block notes;
  notes->second = kNotesText;
  Handle text = AllocHandle(5);
  std::memcpy(*text, "hello", 5);
  // Setting hands this handle over to the host, so the test does not free it. Reading returns a
  // separate copy, which the reader does free.
  notes->data = text;
  notes->dataSize = 5;
  ASSERT_EQ(Send(EX_FIELD_SET, notes), 0);  // the host took the caller's handle
  Block born;
  born->second = kBorn;
  DateRec date{3, 4, 2001};
  std::memcpy(born->date, &date, 6);
  ASSERT_EQ(Send(EX_FIELD_SET, born), 0);

  struct Case {
    int16_t field;
    int32_t type;
  } cases[] = {{kName, kFieldAlpha}, {kSalary, kFieldReal}, {kNotesText, kFieldText}, {kBorn, kFieldDate}};
  for (const Case& c : cases) {
    Block read;
    read->second = c.field;
    ASSERT_EQ(Send(EX_FIELD_GET, read), 0);
    EXPECT_EQ(read->long1, c.type);
    switch (c.field) {
      case kName: EXPECT_EQ(Name(read->text2), std::string(40, 'x')); break;
      case kSalary: EXPECT_EQ(read->value.real, 1234.5); break;
      case kNotesText:
        ASSERT_TRUE(read->data);
        EXPECT_EQ(read->dataSize, 5);
        EXPECT_EQ(std::string(*read->data, 5), "hello");
        FreeHandle(read->data);  // a copy: the package's own
        break;
      case kBorn: EXPECT_EQ(std::memcmp(read->date, &date, 6), 0); break;
    }
  }
}

TEST_F(RecordEntriesTest, SortsByItems) {
  Block sort;
  sort->itemCount = 1;
  // In a sort item the field number is two bytes at offset 2 and the direction one byte at offset
  // 6. They are written by offset because the item is plain bytes.
  uint8_t* item = EntryListItem(sort.get(), 0);
  int16_t field = kSalary;
  std::memcpy(item + 2, &field, 2);
  item[6] = 5;  // descending
  ASSERT_EQ(Send(EX_SELECTION_SORT, sort), 0);
  std::vector<int32_t> order = Selection();
  // A person's index in people_ is also the record number, so order can index people_ directly.
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_GE(people_[size_t(order[i - 1])].salary, people_[size_t(order[i])].salary);

  int16_t count = 0;
  SortCriteria(kPeople, &count);
  EXPECT_EQ(count, 1);
  sort->itemCount = -1;  // nothing at all
  ASSERT_EQ(Send(EX_SELECTION_SORT, sort), 0);
  SortCriteria(kPeople, &count);
  EXPECT_EQ(count, 1);
  sort->itemCount = 0;  // criteria cleared
  ASSERT_EQ(Send(EX_SELECTION_SORT, sort), 0);
  SortCriteria(kPeople, &count);
  EXPECT_EQ(count, 0);
}

TEST_F(RecordEntriesTest, QueriesByItems) {
  Block query;
  query->itemCount = 2;
  // A query item holds the joining operator at byte 0, the field number at 2, the comparison at 6
  // and the value from 8: a length-prefixed name or the 8 bytes of a salary. The first item has
  // nothing before it to join, so its byte 0 stays zero.
  uint8_t* first = EntryListItem(query.get(), 0);
  int16_t field = kName;
  std::memcpy(first + 2, &field, 2);
  first[6] = kCompareEqual;
  PutName(first + 8, people_[3].name);
  uint8_t* second = EntryListItem(query.get(), 1);
  second[0] = kLogicOr;
  field = kSalary;
  std::memcpy(second + 2, &field, 2);
  second[6] = kCompareEqual;
  std::memcpy(second + 8, &people_[5].salary, 8);
  ASSERT_EQ(Send(EX_SELECTION_QUERY, query), 0);
  std::vector<int32_t> expected;
  // Works out the answer without the call-back: records matching person 3's name or person 5's
  // salary, collected in record order because Selection() is compared as a sequence.
  for (size_t i = 0; i < people_.size(); ++i)
    if (TextOrder(people_[i].name, people_[3].name) == 0 || people_[i].salary == people_[5].salary)
      expected.push_back(int32_t(i));
  EXPECT_EQ(Selection(), expected);
}

TEST_F(RecordEntriesTest, NamedSetsAndSelections) {
  int32_t seventh = Selection()[7];
  Block b;
  PutName(b->text, "Pick");
  ASSERT_EQ(Send(EX_SET_CREATE, b), 0);
  Block at;
  at->record = 7;
  ASSERT_EQ(Send(EX_RECORD_GOTO_SELECTED, at), 0);
  ASSERT_EQ(Send(EX_SET_ADD_RECORD, b), 0);
  EXPECT_EQ(SetRecordCount(b->text), 1);

  ASSERT_EQ(Send(EX_SET_USE, b), 0);
  EXPECT_EQ(Selection(), std::vector<int32_t>{seventh});
  EXPECT_EQ(Current(), -1);  // an empty set made by name has no current record
  EXPECT_EQ(Long(EX_SELECTION_SIZE), 1);

  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  Block all;
  PutName(all->text, "All");
  // Made current before the set is taken, because a set made from the selection also remembers the
  // current record; using it later gives back position 7.
  ASSERT_EQ(Send(EX_RECORD_GOTO_SELECTED, at), 0);
  ASSERT_EQ(Send(EX_SET_FROM_SELECTION, all), 0);
  // Shrinks the selection to one record first, so the 12 below can only come from the set.
  SelectRecords({1});
  ASSERT_EQ(Send(EX_SET_USE, all), 0);
  EXPECT_EQ(Long(EX_SELECTION_SIZE), 12);
  EXPECT_EQ(Long(EX_RECORD_SELECTED_NUMBER), 7);
  EXPECT_EQ(Current(), seventh);

  Block unknown;
  PutName(unknown->text, "Nothing");
  EXPECT_EQ(Send(EX_SET_USE, unknown), 0);
  EXPECT_EQ(Send(EX_SET_ADD_RECORD, unknown), 0);
  EXPECT_EQ(Long(EX_SELECTION_SIZE), 12);

  ASSERT_EQ(Send(EX_SET_CLEAR, b), 0);
  EXPECT_FALSE(FindNamedSet(b->text));
  Block again;
  PutName(again->text, "Pick");
  EXPECT_EQ(Send(76, again), kNoSuchSet);  // cleared once already

  Block clear;
  PutName(clear->text, "NoSuchSelection");
  // error is 16 bits wide, so 55590 arrives as 55590 - 65536 = -9946.
  EXPECT_EQ(Send(EX_NAMED_SELECTION_CLEAR, clear), int16_t(55590));
}

TEST_F(RecordEntriesTest, StoredRecordsInBothByteOrders) {
  UnloadRecord(kPeople);
  Block none;
  // A marker that is no real handle: the call has to replace it with null when no record is
  // loaded, and still answers 0.
  none->handle = reinterpret_cast<void*>(1);
  ASSERT_EQ(Send(EX_RECORD_DATA_GET, none), 0);
  EXPECT_EQ(none->handle, nullptr);

  Block first;
  ASSERT_EQ(Send(EX_RECORD_FIRST, first), 0);
  Block get;
  ASSERT_EQ(Send(EX_RECORD_DATA_GET, get), 0);
  auto h = static_cast<Handle>(get->handle);
  ASSERT_TRUE(h);
  std::vector<uint8_t> machine(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + HandleByteSize(h));
  std::vector<uint8_t> other = machine;
  ASSERT_GE(SwapStoredRecord(other.data(), int32_t(other.size()), false), 0);
  // If swapping changed nothing, the rest would not show that the other byte order is accepted.
  ASSERT_NE(other, machine);
  std::memcpy(*h, other.data(), other.size());

  UnloadRecord(kPeople);
  Block set;
  set->handle = h;
  ASSERT_EQ(Send(EX_RECORD_DATA_SET, set), 0);  // no record: a new one takes the values
  EXPECT_EQ(Current(), kNewRecord);
  // Unlike a field's handle, a stored record given to the host stays the caller's to free.
  FreeHandle(h);
  Block again;
  ASSERT_EQ(Send(EX_RECORD_DATA_GET, again), 0);
  auto copy = static_cast<Handle>(again->handle);
  ASSERT_TRUE(copy);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*copy),
                                 reinterpret_cast<uint8_t*>(*copy) + HandleByteSize(copy)),
            machine);
  EXPECT_TRUE(FieldChanged(State(kPeople)->recordBuffer, kName));
  FreeHandle(copy);
}

TEST_F(RecordEntriesTest, DeletingTheSelection) {
  SelectRecords({2, 5, 9});
  Block b;
  ASSERT_EQ(Send(EX_SELECTION_DELETE, b), 0);
  EXPECT_EQ(Long(EX_SELECTION_SIZE), 0);
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  // 12 people less the 3 deleted leaves 9; selecting again shows that the records are gone from
  // the table and not only from the selection.
  EXPECT_EQ(Long(EX_SELECTION_SIZE), 9);
}

TEST_F(RecordEntriesTest, StructureDescription) {
  EXPECT_EQ(Long(EX_TABLE_COUNT, 0), 2);
  Block count;
  count->long4 = 912;
  ASSERT_EQ(Send(EX_TABLE_COUNT, count, 0), 0);
  EXPECT_EQ(count->long1, 2);
  EXPECT_EQ(Long(EX_FIELD_COUNT), 6);

  Block table;
  ASSERT_EQ(Send(EX_TABLE_PROPERTIES, table, kNotes), 0);
  EXPECT_EQ(table->long1, 0);
  EXPECT_EQ(table->long3, 1);
  EXPECT_EQ(Send(EX_TABLE_PROPERTIES, table, 3), 4001);

  Block kids;
  kids->second = kKids;
  ASSERT_EQ(Send(EX_FIELD_PROPERTIES, kids), 0);
  EXPECT_EQ(Name(kids->text), "Kids");
  EXPECT_EQ(kids->long1, kFieldSubtable);
  ASSERT_TRUE(kids->handle);
  Block sub;
  // The subtable is named by the handle from the field's properties, with 0 sent as the table
  // number.
  sub->handle = kids->handle;
  ASSERT_EQ(Send(EX_FIELD_COUNT, sub, 0), 0);
  EXPECT_EQ(sub->long1, 2);

  Block name;
  name->second = kName;
  ASSERT_EQ(Send(EX_FIELD_PROPERTIES, name), 0);
  EXPECT_EQ(name->long1, kFieldAlpha);
  EXPECT_EQ(name->long2, 40);
  name->second = 7;
  EXPECT_EQ(Send(EX_FIELD_PROPERTIES, name), 4003);
  EXPECT_EQ(Long(EX_VIEW_DEFINED), 0);
}

}  // namespace

namespace {

bool gBarUp = false;
int32_t gHold = 0;
// The three functions tell whether the bar is up, read the hold and write it. Lambdas without
// captures can reach the test's state only through globals, hence gBarUp and gHold.
const EntryGuardSource kGuard = {[] { return gBarUp; }, [] { return gHold; }, [](int32_t n) { gHold = n; }};

TEST_F(RecordEntriesTest, GuardStopsRecordOperations) {
  InstallEntryGuardSource(&kGuard);
  gBarUp = true;
  Block size;
  // -7 is planted because a barred call answers 0 like a successful one; only the untouched long1
  // tells them apart.
  size->long1 = -7;
  EXPECT_EQ(Send(EX_SELECTION_SIZE, size), 0);
  EXPECT_EQ(size->long1, -7);  // guarded: nothing done, no error
  EXPECT_EQ(Long(EX_TRUE_RESULT), 1);      // not guarded
  Block bare;
  bare->second = kName;
  EXPECT_EQ(Send(EX_FIELD_GET, bare), 0);  // barred as well
  EXPECT_EQ(bare->long1, 0);

  gBarUp = false;
  // A hold of 2 stops the jump while process 1 is running; the same request from process kFirst
  // goes through and reduces the selection from 12 to 1.
  gHold = 2;
  host.process = 1;
  Block go;
  go->record = 3;
  EXPECT_EQ(Send(EX_RECORD_GOTO, go), 0);
  EXPECT_EQ(State(kPeople)->recordCount, 12);  // held in process 1: the selection stays
  EXPECT_EQ(gHold, 2);
  host.process = kFirst;
  ASSERT_EQ(Send(EX_RECORD_GOTO, go), 0);  // another process is not held
  EXPECT_EQ(State(kPeople)->recordCount, 1);
  gHold = 0;
  InstallEntryGuardSource(nullptr);
}

TEST_F(RecordEntriesTest, MemoryReadsOnlyWhatTheHostHandedOut) {
  int32_t words[2] = {0x11223344, 0x55667788};
  Block read;
  read->long1 = reinterpret_cast<intptr_t>(&words[1]);
  EXPECT_EQ(Send(EX_MEMORY_READ, read), -1);
  // Makes all 8 bytes readable. A read takes 4: from offset 4 it ends exactly at 8 and is allowed,
  // from offset 5 it would end at 9 and is refused.
  NoteHandedAddress(words, 8);
  ASSERT_EQ(Send(EX_MEMORY_READ, read), 0);
  EXPECT_EQ(read->long2, 0x55667788);
  read->long1 = reinterpret_cast<intptr_t>(words) + 5;  // would read past the area
  EXPECT_EQ(Send(EX_MEMORY_READ, read), -1);
  ForgetHandedAddress(words);
  read->long1 = reinterpret_cast<intptr_t>(words);
  EXPECT_EQ(Send(EX_MEMORY_READ, read), -1);
}

}  // namespace

// A picture or BLOB handed over by a package becomes the record's. One
// the record does not keep (empty) is freed, not left without an owner, and
// a size beyond the handle is held to the handle.
TEST_F(RecordEntriesTest, BlobHandlesGivenAreOwnedOnceWhateverTheirSize) {
  constexpr int16_t kBlob = 5;
  Block first;
  ASSERT_EQ(Send(EX_RECORD_FIRST, first), 0);
  Block warm;  // the record's own buffers come with the first value
  warm->second = kBlob;
  ASSERT_EQ(Send(EX_FIELD_SET, warm), 0);
  // Counted only after the warm-up, so that the buffers made by the first value are not taken for
  // a leak.
  const int32_t before = LiveHandleCount();
  // A declared size of 0 or less stores nothing, as {4, -3, 0} shows, and one larger than the
  // handle is cut to it, so {6, 4000, 6} stores 6.
  struct Case {
    int32_t bytes;      // the handle's size
    int32_t declared;   // what the package says at +392
    int32_t stored;     // what the field then holds
  } cases[] = {{0, 0, 0}, {4, 0, 0}, {4, -3, 0}, {6, 6, 6}, {6, 4000, 6}};
  for (const Case& c : cases) {
    Block set;
    set->second = kBlob;
    Handle h = AllocHandle(c.bytes);
    ASSERT_NE(h, nullptr);
    if (c.bytes) std::memset(*h, 'b', size_t(c.bytes));
    set->data = h;
    set->dataSize = c.declared;
    ASSERT_EQ(Send(EX_FIELD_SET, set), 0) << c.declared;
    Block read;
    read->second = kBlob;
    ASSERT_EQ(Send(EX_FIELD_GET, read), 0);
    EXPECT_EQ(read->dataSize, c.stored) << c.bytes << " " << c.declared;
    if (read->data) FreeHandle(read->data);
  }
  Block empty;
  empty->second = kBlob;
  ASSERT_EQ(Send(EX_FIELD_SET, empty), 0);  // no handle: the field is emptied
  // Equal counts mean that each handle given was freed, either at once or when a later value
  // replaced it; the empty set just above releases the last one.
  EXPECT_EQ(LiveHandleCount(), before);
}
