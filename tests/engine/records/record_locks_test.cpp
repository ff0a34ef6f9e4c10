/*
 * Checks which process may lock a record, what the holder query and the counts answer, and what a
 * release leaves behind. RunAs chooses the process that the following calls act for, and locks
 * taken earlier stay in force across the switch, so each conflict is staged by locking, switching
 * and trying again. The sign of the record number carries the kind of lock: 2 asks for a write
 * lock on record 2, -2 for a read lock on it.
 */
#include "engine/records/record_locks.h"

#include <gtest/gtest.h>

#include "process_tables_fixture.h"

namespace {

TEST_F(ProcessTablesTest, ALockKeepsOtherProcessesOutUntilItsHolderUnlocks) {
  AddNotes(3);
  ASSERT_TRUE(LockRecord(kNotes, 1));
  EXPECT_TRUE(LockRecord(kNotes, 1)) << "locking again is no conflict";
  EXPECT_EQ(RecordLockHolder(kNotes, 1), kFirst);

  RunAs(kSecond);
  EXPECT_FALSE(LockRecord(kNotes, 1));
  EXPECT_FALSE(LockRecord(kNotes, -1)) << "a read lock is refused as well";
  EXPECT_EQ(RecordLockHolder(kNotes, 1), kFirst);
  // The record comes first here and the table second, the reverse of LockRecord.
  UnlockRecord(1, kNotes);
  EXPECT_EQ(RecordLockHolder(kNotes, 1), kFirst) << "only the holder unlocks";
  EXPECT_TRUE(LockRecord(kNotes, 2));

  RunAs(kFirst);
  EXPECT_FALSE(LockRecord(kNotes, 2));
  UnlockRecord(1, kNotes);
  EXPECT_EQ(RecordLockHolder(kNotes, 1), 0);
  RunAs(kSecond);
  EXPECT_TRUE(LockRecord(kNotes, 1));
}

TEST_F(ProcessTablesTest, ReadLocksShowAsNegatedHoldersAndTheHolderChangesTheKind) {
  AddNotes(3);
  ASSERT_TRUE(LockRecord(kNotes, -2));
  EXPECT_EQ(RecordLockHolder(kNotes, 2), -kFirst);
  // The holder changes from read to write and back without unlocking in between.
  ASSERT_TRUE(LockRecord(kNotes, 2));
  EXPECT_EQ(RecordLockHolder(kNotes, 2), kFirst);
  ASSERT_TRUE(LockRecord(kNotes, -2));
  EXPECT_EQ(RecordLockHolder(kNotes, 2), -kFirst);
  RunAs(kSecond);
  EXPECT_FALSE(LockRecord(kNotes, 2));
  RunAs(kFirst);
  UnlockRecord(-2, kNotes);
  EXPECT_EQ(RecordLockHolder(kNotes, 2), 0);
}

TEST_F(ProcessTablesTest, RecordsOutsideTheTableCannotBeLockedAndHolderTellsWhatExists) {
  AddNotes(4);
  DeleteNotes({1});
  EXPECT_FALSE(LockRecord(kNotes, 4)) << "beyond the slots";
  EXPECT_FALSE(LockRecord(9, 0)) << "no such table";
  EXPECT_FALSE(LockRecord(0, 0));
  // INT32_MIN has no positive counterpart in 32 bits, so it can't be negated into a record number.
  EXPECT_FALSE(LockRecord(kNotes, INT32_MIN));
  EXPECT_TRUE(LockRecord(kNotes, 18000003)) << "a transaction's own new record";

  struct Case {
    int16_t table;
    int32_t record;
    int16_t holder;
  };
  // A holder of 0 does not prove that the record exists: negative numbers and unknown tables
  // answer 0 too, while deleted or missing records answer -1.
  const Case cases[] = {
      {kNotes, 0, 0},            // free and existing
      {kNotes, 1, -1},           // free and deleted
      {kNotes, 4, -1},           // beyond the slots: does not exist
      {kNotes, 18000000, 0},     // a transaction's record takes no lock entry
      {kNotes, -5, 0},           // no record
      {0, 0, 0},                 // no table
      {300, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecordLockHolder(c.table, c.record), c.holder) << c.table << "/" << c.record;
}

TEST_F(ProcessTablesTest, CountsWalkEveryLockPage) {
  AddNotes(1300);
  // The locked numbers lie on both sides of 512 and 1024, so a walk that ended early would miss
  // some.
  for (int32_t r : {0, 511, 512, 1299}) ASSERT_TRUE(LockRecord(kNotes, r));
  ASSERT_TRUE(LockRecord(kNotes, -700));
  RunAs(kSecond);
  for (int32_t r : {1, 1024}) ASSERT_TRUE(LockRecord(kNotes, r));

  // With 1 as the last argument the named process's locks are counted, with 0 those of the others.
  // The first process holds 0, 511, 512, 1299 and the read lock on 700, which makes 5; the second
  // holds 2. No lock belongs to process 0, so this call counts all 7.
  EXPECT_EQ(CountRecordLocks(kNotes, 0, 0), 7);
  EXPECT_EQ(CountRecordLocks(kNotes, kFirst, 1), 5);
  EXPECT_EQ(CountRecordLocks(kNotes, kFirst, 0), 2);
  EXPECT_EQ(CountRecordLocks(kNotes, kSecond, 1), 2);
  EXPECT_EQ(CountRecordLocks(kPeople, 0, 0), 0);
  EXPECT_EQ(CountRecordLocks(9, 0, 0), 0);
}

TEST_F(ProcessTablesTest, ReleasingAProcessKeepsItsCurrentRecordsAndOtherProcessesLocks) {
  AddNotes(6);
  // kPeople needs a stored record first, as a number beyond the slots can't be locked.
  ASSERT_EQ(RunDirectoryScope([] {
              std::vector<uint8_t> form = Note(0);
              int32_t record = kNewRecord;
              return SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size()));
            }),
            0);
  for (int32_t r : {0, 1, 2}) ASSERT_TRUE(LockRecord(kNotes, r));
  ASSERT_TRUE(LockRecord(kPeople, 0));
  State(kNotes)->currentRecord = 1;
  RunAs(kSecond);
  ASSERT_TRUE(LockRecord(kNotes, 3));

  RunAs(kFirst);
  ReleaseProcessLocks(kFirst, kNotes);
  EXPECT_EQ(CountRecordLocks(kNotes, kFirst, 1), 1);
  EXPECT_EQ(RecordLockHolder(kNotes, 1), kFirst) << "the current record stays locked";
  EXPECT_EQ(RecordLockHolder(kPeople, 0), kFirst) << "another table is untouched";
  EXPECT_EQ(RecordLockHolder(kNotes, 3), kSecond);

  // Table 0 releases the process's locks across tables, still sparing the current record.
  ReleaseProcessLocks(kFirst, 0);
  EXPECT_EQ(RecordLockHolder(kPeople, 0), 0);
  EXPECT_EQ(RecordLockHolder(kNotes, 1), kFirst);

  // A wider exemption (transaction records) is installed by the record code.
  InstallLockExemption([](int16_t, int16_t, int32_t record) { return record == 5; });
  // The installed rule replaces the one for current records: record 5 stays locked, while record 1
  // is released although it is still current.
  ASSERT_TRUE(LockRecord(kNotes, 5));
  ReleaseProcessLocks(kFirst, 0);
  EXPECT_EQ(RecordLockHolder(kNotes, 5), kFirst);
  EXPECT_EQ(RecordLockHolder(kNotes, 1), 0);
  InstallLockExemption(nullptr);
  ReleaseProcessLocks(kFirst, 0);
  EXPECT_EQ(RecordLockHolder(kNotes, 5), 0);
}

}  // namespace
