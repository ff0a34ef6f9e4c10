/*
 * Exercises the functions that change a table's state in the current process: its current record
 * and buffer, lock flags, position, sort mark and triggers. RunAs picks the process whose state
 * the calls act on, so several tests switch to the second process and back. A loaded buffer
 * belongs to the test until a state takes it, and record locks are kept apart from the states, so
 * each test has to end with its buffers and locks given up.
 */
#include "engine/records/table_state_changes.h"

#include <gtest/gtest.h>

#include "engine/queries/query_settings.h"
#include "engine/records/current_record.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_saving.h"
#include "engine/relations/automatic_relations.h"
#include "engine/selections/table_mask.h"
#include "engine/structure/table_descriptor.h"
#include "process_tables_fixture.h"

namespace {

class TableStateChangesTest : public ProcessTablesTest {
 protected:
  // Hands out a buffer that no state holds yet; the caller must install or dispose of it. A failed
  // load is reported without stopping the test, because the fatal assertions of Google Test need a
  // function returning void.
  static RecordBuffer* Loaded(int32_t record) {
    RecordBuffer* buffer = nullptr;
    EXPECT_EQ(LoadRecordIntoBuffer(TableDescriptorOf(kNotes), &buffer, record, kNotes), 0);
    return buffer;
  }
};

// The state takes the buffer it is given and frees the one it held; clearing
// leaves the record locks to the caller (the leak checker sees a lost buffer).
TEST_F(TableStateChangesTest, CurrentRecordIsInstalledAndClearedWithItsBuffer) {
  AddNotes(2);
  RecordBuffer* first = Loaded(0);
  InstallCurrentRecord(kNotes, 0, first, true);
  EXPECT_EQ(State(kNotes)->recordBuffer, first);
  EXPECT_EQ(State(kNotes)->currentRecord, 0);
  EXPECT_TRUE(State(kNotes)->loaded);
  EXPECT_TRUE(State(kNotes)->lockedElsewhere);
  ASSERT_TRUE(LockRecord(kNotes, 1));
  // Installing record 1 frees the buffer of record 0, so `first` must not be used from here on.
  InstallCurrentRecord(kNotes, 1, Loaded(1), false);
  // This marks the state; the lock itself was taken by LockRecord above. The two part ways below:
  // clearing the state resets recordLocked while kFirst still holds the lock.
  SetCurrentRecordLocked(kNotes, true);
  EXPECT_EQ(State(kNotes)->currentRecord, 1);
  EXPECT_FALSE(State(kNotes)->lockedElsewhere);
  // The other process's state is its own.
  RunAs(kSecond);
  EXPECT_FALSE(State(kNotes)->loaded);
  RunAs(kFirst);
  ClearCurrentRecord(kNotes);
  EXPECT_EQ(State(kNotes)->recordBuffer, nullptr);
  EXPECT_EQ(State(kNotes)->currentRecord, kNoRecord);
  EXPECT_FALSE(State(kNotes)->loaded);
  EXPECT_FALSE(State(kNotes)->recordLocked);
  EXPECT_EQ(RecordLockHolder(kNotes, 1), kFirst);
  // The arguments run record, then table, the reverse of LockRecord.
  UnlockRecord(1, kNotes);
}

TEST_F(TableStateChangesTest, BuffersAreSwappedOrReplaced) {
  AddNotes(2);
  RecordBuffer* first = Loaded(0);
  InstallCurrentRecord(kNotes, 0, first, false);
  RecordBuffer* second = Loaded(1);
  EXPECT_EQ(SwapCurrentRecordBuffer(kNotes, second), first);  // the caller owns it again
  DisposeRecordBuffer(TableDescriptorOf(kNotes), first);
  // Unlike the swap, replacing returns nothing to the caller, so the old buffer has to be freed
  // here. With null the state ends up holding no buffer.
  ReplaceCurrentRecordBuffer(kNotes, nullptr);  // frees the second
  EXPECT_EQ(State(kNotes)->recordBuffer, nullptr);
  // No state, no change: the buffer stays the caller's.
  RecordBuffer* kept = Loaded(0);
  // Getting the same pointer back means that the caller can dispose of the result whether or not
  // the swap took place.
  EXPECT_EQ(SwapCurrentRecordBuffer(200, kept), kept);
  DisposeRecordBuffer(TableDescriptorOf(kNotes), kept);
}

TEST_F(TableStateChangesTest, MakingTheRecordNewReleasesThisProcesssLock) {
  AddNotes(1);
  ASSERT_TRUE(LockRecord(kNotes, 0));
  // The lock is taken before the record is installed and marked, so the state and the lock agree
  // when the record is made new.
  InstallCurrentRecord(kNotes, 0, Loaded(0), false);
  SetCurrentRecordLocked(kNotes, true);
  MakeCurrentRecordNew(kNotes);
  EXPECT_EQ(State(kNotes)->currentRecord, kNewRecord);
  EXPECT_FALSE(State(kNotes)->recordLocked);
  // Holder 0 means that nobody holds the record.
  EXPECT_EQ(RecordLockHolder(kNotes, 0), 0);
  // A record another process holds keeps that process's lock.
  RunAs(kSecond);
  ASSERT_TRUE(LockRecord(kNotes, 0));
  RunAs(kFirst);
  // The last argument says that another process has the lock, which is why making the record new
  // must not release it.
  InstallCurrentRecord(kNotes, 0, Loaded(0), true);
  MakeCurrentRecordNew(kNotes);
  EXPECT_EQ(RecordLockHolder(kNotes, 0), kSecond);
  EXPECT_FALSE(State(kNotes)->lockedElsewhere);
  ClearCurrentRecord(kNotes);
  RunAs(kSecond);
  // The lock belongs to the second process, so that process has to be current to release it.
  UnlockRecord(0, kNotes);
}

TEST_F(TableStateChangesTest, PlaceReadOnlyStateSortMarkAndTriggers) {
  SetSelectionPosition(kNotes, 4);
  SetTableReadOnly(kNotes, true);
  State(kNotes)->changeCounter = 9;
  ResetTableChangeCounter(kNotes);
  EXPECT_EQ(State(kNotes)->position, 4);
  EXPECT_TRUE(State(kNotes)->readOnly);
  EXPECT_EQ(State(kNotes)->changeCounter, 0);
  // A pending sort keeps its count of levels as a negative number.
  State(kNotes)->sortLevels[0] = 3;
  // Each value is given twice to show that repeating it is harmless: 3 goes to -3, stays -3,
  // returns to 3 and stays 3. A plain change of sign would already fail on the second call.
  for (bool pending : {true, true, false, false}) {
    SetSortPending(kNotes, pending);
    EXPECT_EQ(State(kNotes)->sortLevels[0], pending ? -3 : 3);
  }
  // Tables without a state are left alone.
  for (int16_t table : {int16_t(0), int16_t(200), int16_t(-1)}) {
    SetSelectionPosition(table, 1);
    SetTableReadOnly(table, true);
    ClearCurrentRecord(table);
    MakeCurrentRecordNew(table);
  }

  (*TableDescriptorOf(kNotes))[kDescTriggers + kTriggerLoad - 1] = 1;
  EXPECT_TRUE(TableHasTrigger(kNotes, kTriggerLoad));
  EXPECT_FALSE(TableHasTrigger(kNotes, kTriggerSave));
  // Triggers count from 1, with trigger n at kDescTriggers + n - 1. Trigger 0 would read the byte
  // before the first one, so it has to answer false.
  EXPECT_FALSE(TableHasTrigger(kNotes, 0));
  EXPECT_FALSE(TableHasTrigger(kNotes, kTriggerLoad + 1));
  EXPECT_FALSE(TableHasTrigger(200, kTriggerLoad));
}

TEST_F(TableStateChangesTest, NoProcessCurrentLeavesNoState) {
  // Kept so that the same states can be made current again at the end.
  TableState** states = CurrentTableStates;
  MakeTableStatesCurrent(nullptr);
  EXPECT_EQ(CurrentTableState(kNotes), nullptr);
  SetSelectionPosition(kNotes, 2);  // nothing to change
  // Only the table states were taken away, so the other three settings are passed back as they
  // are.
  MakeEngineProcessCurrent(states, CurrentRelationSettings, CurrentRelatedRecordList, CurrentQuerySettings);
  EXPECT_NE(CurrentTableState(kNotes), nullptr);
  // The position is still 0, so the 2 set without a current process reached no state.
  EXPECT_EQ(CurrentTableState(kNotes)->position, 0);
}

}  // namespace
