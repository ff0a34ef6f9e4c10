// What a transaction's end does to records kept outside the current record
// (set aside, on the record stack) and to the transaction's copy of named sets.
#include <gtest/gtest.h>

#include "engine/records/record_locks.h"
#include "engine/sets/named_sets.h"
#include "transactions_fixture.h"

namespace {

const unsigned char kMarked[] = "\x06Marked";

// After validation a kept transaction record names its real record; after a
// cancel it names none.
TEST_F(TransactionsTest, SetAsideAndStackedRecordsAreRenumberedAtTheEnd) {
  // The validated round comes first and leaves two notes in the table. The cancelled round uses
  // ids 11 and 12, clear of the stored 1 and 2, and must add nothing to the final count.
  for (bool validate : {true, false}) {
    SCOPED_TRACE(validate ? "validated" : "cancelled");
    ASSERT_EQ(StartTransaction(), 0);
    int32_t aside = SaveNote(validate ? 1 : 11, "aside");
    int32_t stacked = SaveNote(validate ? 2 : 12, "stacked");
    ASSERT_EQ(GotoRecord(aside, kNotes), 0);
    // The negative table number sets the record aside instead of just unloading it; going to
    // record -2 below brings it back.
    UnloadRecord(-kNotes);
    ASSERT_EQ(GotoRecord(stacked, kNotes), 0);
    ASSERT_EQ(PushRecord(kNotes), 0);
    UnloadRecord(kNotes);
    if (validate) {
      ASSERT_EQ(ValidateTransaction(), 0);
    } else {
      CancelTransaction();
    }
    TableState* state = CurrentTableState(kNotes);
    // Popping and restoring both replace the current record, so each number is read and the record
    // unloaded before the other is asked for.
    ASSERT_EQ(PopRecord(kNotes), 0);
    int32_t popped = state->currentRecord;
    UnloadRecord(kNotes);
    ASSERT_EQ(GotoRecord(-2, kNotes), 0);
    // Going to -2 succeeds even when nothing can be restored, so the loaded flag decides whether
    // there is a record.
    int32_t restored = state->loaded ? state->currentRecord : -1;
    UnloadRecord(kNotes);
    if (!validate) {
      EXPECT_EQ(popped, -1);
      EXPECT_EQ(restored, -1);
      continue;
    }
    ASSERT_GE(popped, 0);
    // Numbers from kFirstTransactionRecord up belong to records of an open transaction, so a real
    // record has to lie below it.
    ASSERT_LT(popped, kFirstTransactionRecord);
    ASSERT_GE(restored, 0);
    ASSERT_LT(restored, kFirstTransactionRecord);
    EXPECT_EQ(LoadedId(popped), 2);
    EXPECT_EQ(LoadedId(restored), 1);
  }
  EXPECT_EQ(CountRecords(kNotes), 2);
}

// A stored record the transaction changed stays locked after it ends while
// the process keeps it set aside or stacked.
TEST_F(TransactionsTest, KeptRecordsTheTransactionChangedStayLocked) {
  int32_t aside = SaveNote(1, "aside");
  int32_t stacked = SaveNote(2, "stacked");
  ASSERT_EQ(StartTransaction(), 0);
  ASSERT_EQ(ChangeNote(aside, 11, "aside"), 0);
  ASSERT_EQ(ChangeNote(stacked, 12, "stacked"), 0);
  ASSERT_EQ(GotoRecord(aside, kNotes), 0);
  UnloadRecord(-kNotes);
  ASSERT_EQ(GotoRecord(stacked, kNotes), 0);
  ASSERT_EQ(PushRecord(kNotes), 0);
  UnloadRecord(kNotes);
  ASSERT_EQ(ValidateTransaction(), 0);
  EXPECT_EQ(RecordLockHolder(kNotes, aside), kFirst);
  // A stacked record's lock carries the holder's number negated, while the one set aside keeps it
  // positive. Popping the record turns the sign back.
  EXPECT_EQ(RecordLockHolder(kNotes, stacked), -kFirst);
  RunAs(kSecond);
  EXPECT_FALSE(LockRecord(kNotes, aside));
  EXPECT_FALSE(LockRecord(kNotes, stacked));
  RunAs(kFirst);
  ASSERT_EQ(PopRecord(kNotes), 0);
  EXPECT_EQ(RecordLockHolder(kNotes, stacked), kFirst);
  UnloadRecord(kNotes);
}

TEST_F(TransactionsTest, ASetsTransactionRecordsJoinItAtValidationOnly) {
  int32_t stored = SaveNote(1, "stored");
  // The cancelled round runs first and leaves only the stored note, so both rounds start from the
  // same table.
  for (bool validate : {false, true}) {
    SCOPED_TRACE(validate ? "validated" : "cancelled");
    ASSERT_EQ(StartTransaction(), 0);
    int32_t a = SaveNote(validate ? 2 : 12, "a");
    int32_t b = SaveNote(validate ? 3 : 13, "b");
    int32_t dropped = SaveNote(validate ? 4 : 14, "dropped");
    ASSERT_EQ(SelectAllRecords(kNotes), 0);
    ASSERT_EQ(CreateSetFromSelection(kMarked, kNotes, 0), 0);
    EXPECT_EQ(SetRecordCount(kMarked), 4);
    // Removing one and deleting another leave two of the transaction's own.
    ASSERT_EQ(GotoRecord(b, kNotes), 0);
    ASSERT_EQ(AddRemoveSetRecord(kMarked, kNotes, false), 0);
    UnloadRecord(kNotes);
    ASSERT_EQ(DeleteNote(dropped), 0);
    EXPECT_TRUE(SetHasRecord(kMarked, a));
    EXPECT_FALSE(SetHasRecord(kMarked, b));
    EXPECT_FALSE(SetHasRecord(kMarked, dropped));
    // Of the four members, b was taken out and dropped was deleted, which leaves stored and a.
    EXPECT_EQ(SetRecordCount(kMarked), 2);
    ASSERT_EQ(UseSet(kMarked, nullptr, nullptr), 0);
    EXPECT_EQ(Selection(kNotes), (std::vector<int32_t>{stored, a}));

    if (validate) {
      ASSERT_EQ(ValidateTransaction(), 0);
    } else {
      CancelTransaction();
    }
    ASSERT_EQ(UseSet(kMarked, nullptr, nullptr), 0);
    std::vector<int32_t> members = Selection(kNotes);
    // A cancel takes a out of the set as well, leaving one member. Validation keeps it under its
    // real record number, which is why it is recognised by its id 2.
    ASSERT_EQ(members.size(), validate ? 2u : 1u);
    EXPECT_EQ(members[0], stored);
    if (validate) {
      EXPECT_EQ(LoadedId(members[1]), 2);
    }
    EXPECT_EQ(SetRecordCount(kMarked), validate ? 2 : 1);
  }
}

TEST_F(TransactionsTest, ClearingASetDropsItsTransactionCopy) {
  ASSERT_EQ(StartTransaction(), 0);
  int32_t a = SaveNote(2, "a");
  ASSERT_EQ(CreateEmptySet(kMarked, kNotes), 0);
  ASSERT_EQ(GotoRecord(a, kNotes), 0);
  ASSERT_EQ(AddRemoveSetRecord(kMarked, kNotes, true), 0);
  EXPECT_TRUE(SetHasRecord(kMarked, a));
  ASSERT_EQ(ClearSet(kMarked), 0);
  // The set made again under the same name must start empty. If the copy had outlived the clear, a
  // would still be a member, both now and after validation.
  ASSERT_EQ(CreateEmptySet(kMarked, kNotes), 0);
  EXPECT_FALSE(SetHasRecord(kMarked, a));
  // The record stayed current while the set was cleared and made again, so it is unloaded before
  // the transaction ends.
  UnloadRecord(kNotes);
  ASSERT_EQ(ValidateTransaction(), 0);
  EXPECT_EQ(SetRecordCount(kMarked), 0);
}

}  // namespace
