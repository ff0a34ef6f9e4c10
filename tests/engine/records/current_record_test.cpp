/*
 * Runs the current-record operations (go to, save, delete, push, set aside) against a data file,
 * with one test playing two processes. Switch changes the process number the fake host gives
 * together with the table states in use, so a lock taken as one process meets the calls of the
 * other. Records start as images, become buffers in NewCurrent and are stored by SaveNewPerson;
 * CurrentImage turns the loaded buffer back into an image to compare. The host's settings cause
 * refusals, and hooks write what is reported into the shared notices, which SetUp resets for each
 * test.
 */
#include "engine/records/current_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/records/buffer_stored_form.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_saving.h"
#include "engine/records/sequence_numbers.h"
#include "engine/records/subtables.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/structure/structure_header.h"
#include "platform/base/endian.h"
#include "records_fixture.h"
#include "platform/testkit/test_sizes.h"

namespace {

// Two processes in one test: the host answers the process the test chose,
// and each process has its own TableState array.
class ProcessHost : public FakeEngineHost {
 public:
  int16_t process = 1;
  // An empty set refuses no group, because membership is the default answer.
  std::set<int16_t> deniedGroups;
  int16_t refusedKind = 0;
  std::vector<int16_t> triggers;
  int32_t yields = 0;
  int16_t CurrentProcess() override { return process; }
  bool UserInGroup(int16_t group) override { return !deniedGroups.count(group); }
  int16_t RunTableTrigger(int16_t, int16_t kind) override {
    // Recorded before the answer is chosen, so a trigger that refuses is in the list as well.
    triggers.push_back(kind);
    return kind == refusedKind ? int16_t(-1) : int16_t(0);
  }
  void Yield() override { ++yields; }
};

// The hooks are lambdas without captures, so what they see is kept at namespace level and not in
// the fixture. The value of ok starts at 1, so a later 0 shows that the setOK hook was called.
struct Notices {
  std::vector<int32_t> locked;
  int16_t firstItem = 0;
  int16_t holder = 0;
  int32_t ok = 1;
};
Notices notices;

// The values follow from i alone, so a test can rebuild the expected image instead of keeping it.
// For i = 5 there are two kids with the numbers 5 and 6, the real 6.25, the date 6/6/1905, five
// letters t and five bytes of value 5. Days stop at 28, so each date exists in its month, and i =
// 0 gives no kids, an empty text and an empty BLOB.
StoredRecordImage Person(int32_t i) {
  std::vector<StoredRecordImage> kids;
  for (int32_t k = 0; k < i % 3; ++k)
    kids.push_back({{StoredField::Alpha("kid " + std::to_string(k)), StoredField::Longint(i + k)}});
  return {{StoredField::Alpha("person " + std::to_string(i)), StoredField::Real(i * 1.25),
           StoredField::Date(int16_t(1 + i % 28), int16_t(1 + i % 12), int16_t(1900 + i % 200)),
           StoredField::Bytes(kFieldText, std::string(size_t(i % 50), 't')),
           StoredField::Bytes(kFieldBlob, std::string(size_t(i % 7), char(i))), StoredField::Subtable(kids)}};
}
StoredRecordImage NoteImage(int32_t i) {
  return {{StoredField::Longint(i), StoredField::Alpha("note " + std::to_string(i))}};
}

// Keeps a set of table states for each of the two processes and undoes its setup in reverse order:
// states, hooks, locks, then the base fixture. A test may dispose and remake the states itself, as
// long as no record is used in between.
class CurrentRecordTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    InstallEngineHost(&host);
    notices = Notices{};
    RecordHooks hooks = {};
    hooks.setOK = [](int32_t value) { notices.ok = value; };
    hooks.lockedNotice = [](int16_t, int16_t first, int16_t, int16_t holder) {
      notices.firstItem = first;
      notices.holder = holder;
    };
    hooks.lockedRecords = [](int16_t, const int32_t* records, int32_t count) {
      // The numbers are copied, so the test can compare them after the deletion has returned.
      notices.locked.assign(records, records + count);
      return OSErr(0);
    };
    InstallRecordHooks(&hooks);
    MakeStates();
  }
  void TearDown() override {
    DisposeStates();
    InstallRecordHooks(nullptr);
    ResetRecordLocks();
    RecordsTest::TearDown();
  }
  // Ends as process 1, so a test that never calls Switch runs as that process.
  void MakeStates() {
    for (auto& process : states_)
      for (int16_t table = 1; table <= 2; ++table) process[table - 1] = NewTableState(table);
    Switch(1);
  }
  void DisposeStates() {
    for (auto& process : states_)
      for (TableState*& state : process) {
        DisposeTableState(state);
        // Cleared because TearDown comes here again after a test that has disposed the states
        // itself.
        state = nullptr;
      }
    CurrentTableStates = nullptr;
  }
  // Takes 1 or 2. The host's number and the state array have to change together: with one of them
  // left behind, locks would be held under one process while the loaded record belonged to the
  // other.
  void Switch(int16_t process) {
    host.process = process;
    CurrentTableStates = states_[process - 1];
  }
  static TableState* State(int16_t table) { return CurrentTableState(table); }

  // A new current record holding the image's values.
  static void NewCurrent(int16_t table, const StoredRecordImage& image) {
    // Going to kNewRecord brings the table state into its new-record condition with an empty
    // buffer, which is then exchanged for the filled one. The old buffer is disposed after the new
    // one has been built, so a failed conversion leaves the state with a buffer it can still use.
    ASSERT_EQ(GotoRecord(kNewRecord, table), 0);
    RecordBuffer* buffer = nullptr;
    ASSERT_EQ(RecordBufferFromImage(TableDescriptorOf(table), image, &buffer), 0);
    DisposeRecordBuffer(TableDescriptorOf(table), State(table)->recordBuffer);
    State(table)->recordBuffer = buffer;
  }
  // The saved record stays current, so tests that need it free for another process call
  // UnloadRecord afterwards. The first record saved into the empty table gets number 0.
  static int32_t SaveNewPerson(int32_t i) {
    NewCurrent(kPeople, Person(i));
    EXPECT_EQ(SaveNewRecord(kPeople), 0);
    return State(kPeople)->currentRecord;
  }
  static StoredRecordImage CurrentImage(int16_t table) {
    StoredRecordImage image;
    EXPECT_EQ(RecordBufferImage(TableDescriptorOf(table), State(table)->recordBuffer, &image), 0);
    return image;
  }
  // The groups are 16-bit little-endian numbers counted from 1, so which = 2 is written 2 bytes
  // after the first group and which = 3 is written 4 bytes after it.
  static void SetAccessGroup(int16_t table, int16_t which, int16_t group) {
    StoreLE16(reinterpret_cast<uint8_t*>(*StructureHeader) + HeaderEntryOffset(table) + kEntryAccessGroups +
                  2 * (which - 1),
              uint16_t(group));
  }

  ProcessHost host;
  TableState* states_[2][kMaxTables] = {};
};

// People take the even i and notes the odd ones, so both records of a pair get the number i / 2:
// for i = 14, person 14 and note 15 are both record 7. The inner loop runs to the end of its
// batch, so the count has to be a multiple of kBatch, as 10000 and 100000 are.
TEST_F(CurrentRecordTest, ManyRecordsOfTwoTablesSaveAndReloadFieldExact) {
  const int32_t kCount = TestSize(10000, 100000);
  constexpr int32_t kBatch = 5000;
  // Batches share one commit, as a transaction would; each save joins it.
  for (int32_t start = 0; start < kCount; start += kBatch) {
    ASSERT_EQ(RunDirectoryScope([&] {
                for (int32_t i = start; i < start + kBatch; i += 2) {
                  if (SaveNewPerson(i) != i / 2) return OSErr(-1);
                  NewCurrent(kNotes, NoteImage(i + 1));
                  if (OSErr err = SaveNewRecord(kNotes)) return err;
                }
                return OSErr(0);
              }),
              0);
  }
  // The records are unloaded and the states disposed before Reopen, so what is compared below
  // comes from the data file and not from buffers left in memory.
  UnloadRecord(kPeople);
  UnloadRecord(kNotes);
  DisposeStates();
  Reopen();
  MakeStates();
  // One number was taken for each saved person, and the counter has outlived the reopening.
  EXPECT_EQ(SequenceCounter(kPeople), kCount / 2);
  for (int32_t i = 0; i < kCount; i += 2) {
    ASSERT_EQ(GotoRecord(i / 2, kPeople), 0);
    ASSERT_EQ(CurrentImage(kPeople), Person(i)) << i;
    ASSERT_EQ(GotoRecord(i / 2, kNotes), 0);
    ASSERT_EQ(CurrentImage(kNotes), NoteImage(i + 1)) << i;
  }
  ExpectVerified();

  // A field added to the table reads empty in the records stored before.
  UnloadRecord(kNotes);
  Handle notes = TableDescriptorOf(kNotes);
  ASSERT_EQ(AppendFieldDescriptor(notes, "Rank", kFieldLongint, 0), 3);
  // The offsets follow from the list of fields, so they are computed again before a record is
  // loaded against the longer definition.
  ComputeFieldOffsets(notes);
  ASSERT_EQ(GotoRecord(7, kNotes), 0);
  StoredRecordImage grown = NoteImage(15);
  grown.fields.push_back(StoredField::Longint(0));
  EXPECT_EQ(CurrentImage(kNotes), grown);
}

// Process 1 holds the lock throughout the first half. Process 2 still gets the contents, but each
// attempt to change the record has to fail with kRecordLocked and leave the table as it was.
TEST_F(CurrentRecordTest, SecondProcessLoadsALockedRecordReadOnlyAndCannotChangeIt) {
  int32_t record = SaveNewPerson(1);
  int32_t other = SaveNewPerson(2);
  UnloadRecord(kPeople);
  ASSERT_EQ(GotoRecord(record, kPeople), 0);
  EXPECT_TRUE(State(kPeople)->recordLocked);
  EXPECT_EQ(RecordLockHolder(kPeople, record), 1);

  Switch(2);
  ASSERT_EQ(GotoRecord(record, kPeople), 0);
  EXPECT_TRUE(State(kPeople)->loaded);
  EXPECT_TRUE(State(kPeople)->lockedElsewhere);
  EXPECT_EQ(CurrentImage(kPeople), Person(1));
  // Cleared so that the value checked below can come from this deletion and not from an earlier
  // call.
  EngineReportedError = 0;
  EXPECT_EQ(DeleteRecords(kPeople), kRecordLocked);
  EXPECT_EQ(EngineReportedError, kReportedRecordLocked);
  EXPECT_EQ(SaveRecord(kPeople), kRecordLocked);
  EXPECT_EQ(SaveError, kRecordLocked);
  ReportRecordLocked(kPeople);
  EXPECT_EQ(notices.firstItem, 1);
  EXPECT_EQ(notices.holder, 1);
  EXPECT_EQ(CountRecords(kPeople), 2);
  // Unloading a record loaded read-only leaves the holder's lock alone.
  UnloadRecord(kPeople);
  EXPECT_EQ(RecordLockHolder(kPeople, record), 1);

  // A selection with the locked record: the others go, it stays.
  ASSERT_EQ(SetSelectionSize(kPeople, 2), 0);
  ASSERT_EQ(SetSelectedRecord(0, kPeople, record), 0);
  ASSERT_EQ(SetSelectedRecord(1, kPeople, other), 0);
  // The result counts the records that could not be deleted. Here one goes and one stays, which
  // would fit either count, but the next test deletes nothing and gets 1 as well.
  EXPECT_EQ(DeleteSelection(kPeople), 1);
  EXPECT_EQ(notices.locked, std::vector<int32_t>{record});
  // The selection is emptied even though the locked record is still in the table.
  EXPECT_EQ(State(kPeople)->recordCount, 0);
  EXPECT_GE(host.yields, 2);
  EXPECT_EQ(CountRecords(kPeople), 1);

  // Once the first process lets go, the second deletes it.
  Switch(1);
  UnloadRecord(kPeople);
  Switch(2);
  ASSERT_EQ(GotoRecord(record, kPeople), 0);
  EXPECT_FALSE(State(kPeople)->lockedElsewhere);
  EXPECT_EQ(DeleteRecords(kPeople), 0);
  EXPECT_FALSE(State(kPeople)->loaded);
  // A deleted record answers -1, which differs from the 0 of a record that exists and is not
  // locked.
  EXPECT_EQ(RecordLockHolder(kPeople, record), -1);
  Switch(1);
  // A failed move does not fall back to an earlier record: the table is left with nothing loaded
  // and no current record, and OK becomes 0.
  EXPECT_EQ(GotoRecord(record, kPeople), kRecordNotFound);
  EXPECT_EQ(EngineReportedError, kReportedRecordNotFound);
  EXPECT_EQ(notices.ok, 0);
  EXPECT_FALSE(State(kPeople)->loaded);
  EXPECT_EQ(State(kPeople)->currentRecord, kNoRecord);
}

// The locked records of a deletion are not lost in silence: a LockedSet
// that cannot be made is the deletion's reported error.
TEST_F(CurrentRecordTest, ALockedSetThatCannotBeMadeIsTheDeletionsError) {
  int32_t record = SaveNewPerson(1);
  UnloadRecord(kPeople);
  ASSERT_EQ(GotoRecord(record, kPeople), 0);
  Switch(2);
  // Starts from the hooks already installed, so the others set in SetUp keep working while this
  // one fails.
  RecordHooks hooks = CurrentRecordHooks();
  hooks.lockedRecords = [](int16_t, const int32_t*, int32_t) { return OSErr(-108); };
  InstallRecordHooks(&hooks);
  ASSERT_EQ(SelectOneRecord(kPeople, record), 0);
  EngineReportedError = 0;
  EXPECT_EQ(DeleteSelection(kPeople), 1);
  // The reported error is unsigned, so -108 is compared as 65428.
  EXPECT_EQ(EngineReportedError, uint16_t(-108));
  EXPECT_EQ(CountRecords(kPeople), 1);
}

// Each row refuses one operation in one way, by group or by trigger, and then checks that the
// record count, the sequence counter and the stored values are unchanged. At the end the same
// operations run with nothing refused.
TEST_F(CurrentRecordTest, AccessGroupsAndTriggersRefuseWithoutChange) {
  for (int16_t kind = kTriggerSaveNew; kind <= kTriggerLoad; ++kind)
    (*TableDescriptorOf(kPeople))[kDescTriggers + kind - 1] = 1;
  SetAccessGroup(kPeople, 2, 7);  // modify, also deleting
  SetAccessGroup(kPeople, 3, 8);  // create
  int32_t record = SaveNewPerson(1);
  UnloadRecord(kPeople);
  struct Case {
    const char* name;
    // A 0 here or in refusedKind means no refusal of that sort; it matches neither group 7 nor
    // group 8.
    int16_t deniedGroup;
    int16_t refusedKind;
    int16_t operation;  // trigger kind of the operation tried
    OSErr expected;
  };
  const Case cases[] = {
      {"create group", 8, 0, kTriggerSaveNew, kAccessRefused},
      {"save-new trigger", 0, kTriggerSaveNew, kTriggerSaveNew, -1},
      {"modify group", 7, 0, kTriggerSave, kAccessRefused},
      {"save trigger", 0, kTriggerSave, kTriggerSave, -1},
      {"delete without modify group", 7, 0, kTriggerDelete, kAccessRefused},
      {"delete trigger", 0, kTriggerDelete, kTriggerDelete, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t counter = SequenceCounter(kPeople);
    if (c.operation == kTriggerSaveNew) {
      NewCurrent(kPeople, Person(9));
    } else {
      ASSERT_EQ(GotoRecord(record, kPeople), 0);
      NewCurrent(kPeople, Person(5));  // new values over the loaded record
      // NewCurrent has moved the state to a new record, so the number and the lock flag are put
      // back by hand to aim the save or deletion at the stored record. Person(5) differs from the
      // stored Person(1), so a save that went through would show in the comparison below.
      State(kPeople)->currentRecord = record;
      State(kPeople)->recordLocked = 1;
    }
    // Set after the preparation, which loads a record and so runs triggers of its own; the list is
    // emptied for the same reason.
    host.deniedGroups = {c.deniedGroup};
    host.refusedKind = c.refusedKind;
    host.triggers.clear();
    OSErr err = c.operation == kTriggerSaveNew ? SaveNewRecord(kPeople)
                : c.operation == kTriggerSave  ? SaveRecord(kPeople)
                                               : DeleteRecords(kPeople);
    EXPECT_EQ(err, c.expected);
    // A group refusal comes before the trigger runs.
    EXPECT_EQ(host.triggers.size(), c.refusedKind ? 1u : 0u);
    EXPECT_EQ(CountRecords(kPeople), 1);
    // A refused new record must not use up a sequence number.
    EXPECT_EQ(SequenceCounter(kPeople), counter);
    host.deniedGroups.clear();
    host.refusedKind = 0;
    UnloadRecord(kPeople);
    ASSERT_EQ(GotoRecord(record, kPeople), 0);
    EXPECT_EQ(CurrentImage(kPeople), Person(1));
    UnloadRecord(kPeople);
  }
  // Allowed, every operation runs its trigger: new, load, save, delete.
  host.triggers.clear();
  int32_t added = SaveNewPerson(3);
  // The record is already current after its save, yet going to it runs the load trigger, which is
  // why that kind comes second in the list.
  ASSERT_EQ(GotoRecord(added, kPeople), 0);
  EXPECT_EQ(SaveRecord(kPeople), 0);
  EXPECT_EQ(DeleteRecords(kPeople), 0);
  EXPECT_EQ(host.triggers, (std::vector<int16_t>{kTriggerSaveNew, kTriggerLoad, kTriggerSave, kTriggerDelete}));
}

TEST_F(CurrentRecordTest, SpecialRecordNumbersAndSettingAside) {
  int32_t first = SaveNewPerson(1);
  int32_t second = SaveNewPerson(2);

  ASSERT_EQ(GotoRecord(kNewRecord, kPeople), 0);
  RecordBuffer* fresh = State(kPeople)->recordBuffer;
  for (uint8_t byte : fresh->changed) ASSERT_EQ(byte, 0xFF);
  EXPECT_EQ(State(kPeople)->currentRecord, kNewRecord);

  ASSERT_EQ(GotoRecord(first, kPeople), 0);
  int32_t counter = State(kPeople)->changeCounter;
  // A negative table number sets the record aside instead of letting it go. The table then has no
  // current record, but the lock remains until the record is taken back and released.
  UnloadRecord(-kPeople);  // set aside, still locked
  EXPECT_EQ(State(kPeople)->currentRecord, kNoRecord);
  EXPECT_EQ(RecordLockHolder(kPeople, first), 1);
  EXPECT_GT(State(kPeople)->changeCounter, counter);
  ASSERT_EQ(GotoRecord(second, kPeople), 0);
  // Gives LastChangedField a value, so the 0 checked below shows that taking the set-aside record
  // back forgets it.
  NoteLastChangedField(TableDescriptorOf(kPeople), State(kPeople)->recordBuffer, 1);
  // With a record set aside, kKeepRecord returns to it and gives up the one loaded since, along
  // with its lock.
  ASSERT_EQ(GotoRecord(kKeepRecord, kPeople, 1), 0);
  EXPECT_EQ(LastChangedField.field, 0);
  EXPECT_EQ(State(kPeople)->currentRecord, first);
  EXPECT_EQ(CurrentImage(kPeople), Person(1));
  EXPECT_EQ(RecordLockHolder(kPeople, second), 0);
  // Loading the set-aside record again and coming back keeps its lock.
  UnloadRecord(-kPeople);
  ASSERT_EQ(GotoRecord(first, kPeople), 0);
  ASSERT_EQ(GotoRecord(kKeepRecord, kPeople), 0);
  EXPECT_EQ(RecordLockHolder(kPeople, first), 1);
  EXPECT_TRUE(State(kPeople)->recordLocked);
  // With nothing set aside, -2 keeps the current record.
  ASSERT_EQ(GotoRecord(kKeepRecord, kPeople), 0);
  EXPECT_EQ(State(kPeople)->currentRecord, first);

  ASSERT_EQ(GotoRecord(kNoRecord, kPeople), 0);
  EXPECT_FALSE(State(kPeople)->loaded);
  EXPECT_EQ(RecordLockHolder(kPeople, first), 0);

  ASSERT_EQ(GotoRecordAndSelect(second, kPeople, 1), 0);
  EXPECT_EQ(State(kPeople)->recordCount, 1);
  EXPECT_EQ(GetSelectedRecord(0, kPeople), second);
  EXPECT_EQ(CurrentRecordForFields(TableDescriptorOf(kPeople)), State(kPeople)->recordBuffer);
  EXPECT_EQ(CurrentRecordForFields(TableDescriptorOf(kNotes)), nullptr);
  // A subtable's definition leads to the current subrecord of the field.
  Handle kids = SubtableDescriptor(TableDescriptorOf(kPeople), 6);
  EXPECT_EQ(CurrentRecordForFields(kids), nullptr);
  RecordBuffer* secondKid = State(kPeople)->recordBuffer;
  TaggedValue chain{};
  ASSERT_EQ(GetFieldValue(TableDescriptorOf(kPeople), secondKid, 6, &chain), 0);
  // The value's payload holds the address of the first subrecord. The variable pointed to the
  // parent until here and is now overwritten. Person(2) has two kids, so the step to next finds
  // one.
  std::memcpy(&secondKid, chain.payload, sizeof secondKid);
  ASSERT_NE(secondKid, nullptr);
  secondKid = secondKid->next;
  ASSERT_EQ(SetCurrentSubrecord(State(kPeople)->recordBuffer, 6, secondKid), 0);
  EXPECT_EQ(CurrentRecordForFields(kids), secondKid);

  // A new record saved through the current-record path becomes the selection.
  NewCurrent(kPeople, Person(3));
  EXPECT_EQ(SaveCurrentRecord(kNewRecord, kPeople), 0);
  int32_t third = State(kPeople)->currentRecord;
  EXPECT_EQ(third, 2);
  EXPECT_EQ(State(kPeople)->recordCount, 1);
  EXPECT_EQ(GetSelectedRecord(0, kPeople), third);
  EXPECT_EQ(RecordLockHolder(kPeople, third), 1);
}

// While the record is pushed, its holder reads as the negative process number, -2 for process 2.
// Such a lock keeps the other process from locking the record and also stops its own process from
// saving it; popping turns it back into the full lock, 2.
TEST_F(CurrentRecordTest, PushedRecordKeepsAReadLockUntilPopped) {
  SaveNewPerson(0);
  int32_t record = SaveNewPerson(1);  // record 0 has no read-lock form
  UnloadRecord(kPeople);
  Switch(2);
  ASSERT_EQ(GotoRecord(record, kPeople), 0);
  ASSERT_EQ(PushRecord(kPeople), 0);
  EXPECT_EQ(RecordLockHolder(kPeople, record), -2);
  EXPECT_EQ(SaveRecord(kPeople), kRecordLocked);
  NewCurrent(kPeople, Person(4));
  Switch(1);
  EXPECT_FALSE(LockRecord(kPeople, record));
  Switch(2);
  ASSERT_EQ(PopRecord(kPeople), 0);
  EXPECT_EQ(State(kPeople)->currentRecord, record);
  EXPECT_EQ(CurrentImage(kPeople), Person(1));
  EXPECT_EQ(RecordLockHolder(kPeople, record), 2);
  EXPECT_EQ(SaveRecord(kPeople), 0);
}

TEST_F(CurrentRecordTest, SequenceReservationsAndMarks) {
  int32_t number = -1;
  ASSERT_EQ(ReserveSequenceNumber(kPeople, &number), 0);
  EXPECT_EQ(number, 0);
  ASSERT_EQ(ReserveSequenceNumber(kPeople, &number), 0);
  EXPECT_EQ(number, 0);  // the same until the reservation ends
  EXPECT_EQ(SequenceCounter(kPeople), 1);
  SaveNewPerson(1);  // uses the reservation
  EXPECT_EQ(SequenceCounter(kPeople), 1);
  SaveNewPerson(2);  // none reserved: the save takes one
  EXPECT_EQ(SequenceCounter(kPeople), 2);
  // The next new record leaves the counter alone, so it is still 2 after the third save.
  MarkSequenceDeferred(kPeople);
  SaveNewPerson(3);
  EXPECT_EQ(SequenceCounter(kPeople), 2);

  // The release mark drops the reservation at the next new record.
  ASSERT_EQ(ReserveSequenceNumber(kPeople, &number), 0);
  EXPECT_EQ(number, 2);
  MarkSequenceRelease(kPeople);
  // The reservation had moved the counter from 2 to 3. The save drops number 2 and takes a fresh
  // one, 3, so the counter ends at 4.
  SaveNewPerson(4);
  EXPECT_EQ(SequenceCounter(kPeople), 4);
  // Another process has its own reservation of the shared counter.
  Switch(2);
  ASSERT_EQ(ReserveSequenceNumber(kPeople, &number), 0);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(ReserveSequenceNumber(9, &number), kTableNotValid);
  EXPECT_EQ(GotoRecord(0, 9), kTableNotValid);
  EXPECT_EQ(SaveNewRecord(9), kTableNotValid);
  EXPECT_EQ(SaveError, kTableNotValid);
  EXPECT_EQ(DeleteRecords(-9), kTableNotValid);
}

TEST_F(CurrentRecordTest, LoadedRecordsAreReleasedKeepingTheKeptLocks) {
  int32_t kept = SaveNewPerson(1);
  int32_t dropped = SaveNewPerson(2);
  UnloadRecord(kPeople);
  for (int32_t record : {kept, dropped}) {
    RecordBuffer* buffer = nullptr;
    ASSERT_TRUE(LockRecord(kPeople, record));
    ASSERT_EQ(LoadRecordIntoBuffer(TableDescriptorOf(kPeople), &buffer, record, kPeople), 0);
    // The last argument says whether the lock outlives the release. The buffer goes to the table's
    // list of loaded records, so the test does not dispose it.
    ASSERT_EQ(AddLoadedRecord(kPeople, record, buffer, record == kept), 0);
  }
  ReleaseLoadedRecords();
  EXPECT_EQ(State(kPeople)->loadedRecords, 0);
  EXPECT_EQ(RecordLockHolder(kPeople, kept), 1);
  EXPECT_EQ(RecordLockHolder(kPeople, dropped), 0);
}

}  // namespace
