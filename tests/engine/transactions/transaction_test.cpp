// Transactions: what the owning process sees and the others do not, what
// validation keeps and a cancel drops, unique keys refused at validation,
// the gate, the process end and the log records.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/queries/selection_statistics.h"
#include "engine/records/record_locks.h"
#include "engine/storage/checkpoint.h"
#include "engine/storage/page_cache.h"
#include "engine/transactions/transaction_records.h"
#include "engine/selections/record_bitmaps.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"
#include "foundation/text/error_reporting.h"
#include "platform/testkit/test_sizes.h"
#include "transactions_fixture.h"

namespace {

// The helper returns with the transaction still open, so each test decides how it ends. An ASSERT
// inside it leaves only the helper, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
class TransactionChanges : public TransactionsTest {
 protected:
  // Two stored notes (ids 10 and 20); a transaction changes the first to
  // id 11 and deletes the second.
  static void ChangeAndDelete(int32_t* kept, int32_t* gone) {
    *kept = SaveNote(10, "kept");
    *gone = SaveNote(20, "gone");
    ASSERT_EQ(StartTransaction(), 0);
    ASSERT_EQ(ChangeNote(*kept, 11, "changed"), 0);
    ASSERT_EQ(DeleteNote(*gone), 0);
  }
};

TEST_F(TransactionsTest, NewRecordsAreSeenOnlyByTheirProcessUntilValidated) {
  int32_t stored = SaveNote(1, "stored");
  ASSERT_EQ(StartTransaction(), 0);
  EXPECT_TRUE(InTransaction());
  int32_t a = SaveNote(2, "Alpha");
  int32_t b = SaveNote(3, "Beta");
  // Records made in a transaction are numbered from kFirstTransactionRecord upwards, apart from
  // the stored ones.
  EXPECT_EQ(a, kFirstTransactionRecord);
  EXPECT_EQ(b, kFirstTransactionRecord + 1);
  EXPECT_EQ(LoadedId(b), 3);
  EXPECT_EQ(Find(kId, LongKey(3)), b);
  // The title index ignores letter case, so "ALPHA" finds "Alpha".
  EXPECT_EQ(Find(kTitle, AlphaKey("ALPHA")), a);
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  EXPECT_EQ(Selection(kNotes), (std::vector<int32_t>{stored, a, b}));

  RunAs(kSecond);
  EXPECT_FALSE(InTransaction());
  EXPECT_EQ(LoadedId(a), -1);
  EXPECT_EQ(Find(kId, LongKey(3)), -1);
  EXPECT_EQ(Find(kTitle, AlphaKey("Alpha")), -1);
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  EXPECT_EQ(Selection(kNotes), (std::vector<int32_t>{stored}));
  EXPECT_EQ(CountRecords(kNotes), 1);
  // For the other process the table has not grown: the new records take no slot in it before
  // validation.
  EXPECT_EQ(TableSlotCount(kNotes), 1);

  RunAs(kFirst);
  // Record b is loaded before validation so that the change of its number can be seen in the
  // current record too.
  ASSERT_EQ(GotoRecord(b, kNotes), 0);
  ASSERT_EQ(ValidateTransaction(), 0);
  EXPECT_FALSE(InTransaction());
  // The current record and the selection now name the real records.
  int32_t realB = CurrentTableState(kNotes)->currentRecord;
  EXPECT_LT(realB, kFirstTransactionRecord);
  // The record is still loaded by the first process, so its lock has moved to the real number with
  // it.
  EXPECT_EQ(RecordLockHolder(kNotes, realB), kFirst);
  std::vector<int32_t> selected = Selection(kNotes);
  ASSERT_EQ(selected.size(), 3u);
  EXPECT_EQ(selected[2], realB);
  EXPECT_EQ(CurrentTableState(kNotes)->newTransactionRecords, 0);
  UnloadRecord(kNotes);

  RunAs(kSecond);
  EXPECT_EQ(CountRecords(kNotes), 3);
  EXPECT_EQ(Find(kId, LongKey(3)), realB);
  EXPECT_EQ(LoadedId(selected[1]), 2);
  ExpectIndexesSound();
}

TEST_F(TransactionChanges, StayPrivateAndLockedUntilCancelled) {
  int32_t kept = 0, gone = 0;
  ASSERT_NO_FATAL_FAILURE(ChangeAndDelete(&kept, &gone));
  // A record both made and deleted inside the transaction must leave no trace, not even for its
  // owner.
  int32_t fresh = SaveNote(30, "fresh");
  ASSERT_EQ(DeleteNote(fresh), 0);
  EXPECT_EQ(LoadedId(kept), 11);
  EXPECT_EQ(LoadedId(gone), -1);
  EXPECT_EQ(LoadedId(fresh), -1);
  EXPECT_EQ(Find(kId, LongKey(10)), -1);
  // The changed note keeps its record number; only its key differs, 11 for the owner and 10 for
  // everyone else.
  EXPECT_EQ(Find(kId, LongKey(11)), kept);
  EXPECT_EQ(Find(kId, LongKey(20)), -1);
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  EXPECT_EQ(Selection(kNotes), (std::vector<int32_t>{kept}));
  // Unloaded, both records stay locked by the transaction.
  EXPECT_EQ(RecordLockHolder(kNotes, kept), kFirst);
  EXPECT_EQ(RecordLockHolder(kNotes, gone), kFirst);

  RunAs(kSecond);
  EXPECT_EQ(LoadedId(kept), 10);
  EXPECT_EQ(LoadedId(gone), 20);
  EXPECT_EQ(Find(kId, LongKey(10)), kept);
  // Another process can still load the record, in its stored form, but is told that it is locked
  // elsewhere.
  ASSERT_EQ(GotoRecord(gone, kNotes), 0);
  EXPECT_TRUE(CurrentTableState(kNotes)->lockedElsewhere);
  UnloadRecord(kNotes);

  RunAs(kFirst);
  CancelTransaction();
  EXPECT_EQ(RecordLockHolder(kNotes, kept), 0);
  EXPECT_EQ(RecordLockHolder(kNotes, gone), 0);
  EXPECT_EQ(LoadedId(kept), 10);
  EXPECT_EQ(LoadedId(gone), 20);
  EXPECT_EQ(CountRecords(kNotes), 2);
  ExpectIndexesSound();
}

TEST_F(TransactionChanges, ReachEveryProcessWhenValidated) {
  int32_t kept = 0, gone = 0;
  ASSERT_NO_FATAL_FAILURE(ChangeAndDelete(&kept, &gone));
  // The new record may reuse the number the deletion frees; its id must not
  // clash with the deleted one's.
  SaveNote(20, "again");
  ASSERT_EQ(ValidateTransaction(), 0);
  // The change is now in the table, so the transaction's lock on the record is no longer held.
  EXPECT_EQ(RecordLockHolder(kNotes, kept), 0);
  RunAs(kSecond);
  EXPECT_EQ(LoadedId(kept), 11);
  EXPECT_EQ(Find(kId, LongKey(10)), -1);
  EXPECT_EQ(CountRecords(kNotes), 2);
  EXPECT_GE(Find(kId, LongKey(20)), 0);
  ExpectIndexesSound();
}

TEST_F(TransactionChanges, BitmapSelectionsLeaveOutWhatTheTransactionDeleted) {
  int32_t kept = 0, gone = 0;
  ASSERT_NO_FATAL_FAILURE(ChangeAndDelete(&kept, &gone));
  int32_t fresh = SaveNote(30, "fresh");
  int32_t again = SaveNote(40, "again");
  ASSERT_EQ(DeleteNote(again), 0);
  Handle stored = HeapNewHandle(RecordBitmapBytes(2), 0);
  Handle created = HeapNewHandle(RecordBitmapBytes(2), 0);
  ASSERT_TRUE(stored && created);
  (*stored)[0] = 3;   // records 0 and 1
  (*created)[0] = 3;  // the transaction's first two
  // The plain call takes the bitmap as it stands, so the deleted note is still selected. Adding
  // kDropTransactionDeletions to the table number leaves it out.
  ASSERT_EQ(SelectionFromBitmap(stored, kNotes), 0);
  EXPECT_EQ(Selection(kNotes), (std::vector<int32_t>{kept, gone}));
  ASSERT_EQ(SelectionFromBitmap(stored, int16_t(kNotes + kDropTransactionDeletions)), 0);
  // The second bitmap counts the transaction's own records from its first one. Both bits are set,
  // but the second record was deleted again, so only fresh is appended.
  ASSERT_EQ(AppendTransactionRecords(created, kNotes), 0);
  EXPECT_EQ(Selection(kNotes), (std::vector<int32_t>{kept, fresh}));
  HeapDisposeHandle(stored);
  HeapDisposeHandle(created);
}

TEST_F(TransactionChanges, StatisticsCountTheTransactionsOwnRecords) {
  int32_t kept = 0, gone = 0;
  ASSERT_NO_FATAL_FAILURE(ChangeAndDelete(&kept, &gone));
  int32_t fresh = SaveNote(30, "fresh");
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  ASSERT_EQ(Selection(kNotes), (std::vector<int32_t>{kept, fresh}));
  // The changed copy (11) and the new record (30); the index still holds 10
  // and 20, so it must not answer while these changes stand.
  EXPECT_DOUBLE_EQ(SelectionStatistic(kStatisticSum, kNotes, kId, -1, 0), 41);
  EXPECT_DOUBLE_EQ(SelectionStatistic(kStatisticAverage, kNotes, kId, -1, 0), 20.5);
  EXPECT_DOUBLE_EQ(SelectionStatistic(kStatisticMaximum, kNotes, kId, -1, 0), 30);
  // Given a record and a value, the sum uses that value in place of the record's own: 11 + 5 = 16
  // instead of 11 + 30 = 41.
  EXPECT_DOUBLE_EQ(SelectionStatistic(kStatisticSum, kNotes, kId, fresh, 5), 16);
  EXPECT_TRUE(TransactionChangesTable(kNotes));
  RunAs(kSecond);
  EXPECT_FALSE(TransactionChangesTable(kNotes));
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  // The second process still sums the stored ids, 10 + 20.
  EXPECT_DOUBLE_EQ(SelectionStatistic(kStatisticSum, kNotes, kId, -1, 0), 30);
}

TEST_F(TransactionsTest, AUniqueKeyRefusedAtValidationCancelsWith9445) {
  struct Case {
    const char* name;
    std::vector<int32_t> ids;  // saved in the transaction; 7 is stored already
  };
  // In the first case 8 is acceptable and saved before the clashing 7, so its absence afterwards
  // shows that the whole transaction was undone. In the second case neither 9 is stored; they
  // clash with each other.
  for (const Case& c : {Case{"clash with a stored record", {8, 7}}, Case{"clash inside the transaction", {9, 9}}}) {
    SCOPED_TRACE(c.name);
    // The stored note survives both refusals, so it is saved in the first round only.
    if (CountRecords(kNotes) == 0) SaveNote(7, "stored");
    ASSERT_EQ(StartTransaction(), 0);
    for (int32_t id : c.ids) SaveNote(id, "t");
    // The error is cleared so that a value left by the previous round cannot pass for this one's.
    LastRuntimeError = 0;
    EXPECT_EQ(ValidateTransaction(), kTransactionFailed);
    EXPECT_EQ(LastRuntimeError, kTransactionFailed);
    EXPECT_EQ(EngineError, kUniqueKeyViolation);
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(CountRecords(kNotes), 1);
    EXPECT_EQ(Find(kId, LongKey(8)), -1);
    // A refused validation ends in the log as a cancelled transaction does, with kind 6.
    EXPECT_EQ(recording.log.back().kind, 6);
    ExpectIndexesSound();
  }
}

// A transaction far bigger than the cache: its validation spills pages and
// commits; a second one, refused by its last record's unique key after all
// the others were copied, leaves every page as it was.
TEST_F(TransactionsTest, NoTransactionIsTooBigForTheCache) {
  const int32_t n = TestSize(1500, 1000000);
  storage::SetCacheFrameLimit(24);
  // The remainder scatters the titles, so their keys do not reach the index in id order: ids 0, 1
  // and 2 give 0, 7919 and 15838.
  auto title = [](int32_t id) { return "note " + std::to_string(id * 7919 % 100003); };
  ASSERT_EQ(StartTransaction(), 0);
  for (int32_t id = 0; id < n; ++id) SaveNote(id, title(id));
  ASSERT_EQ(ValidateTransaction(), 0);
  EXPECT_EQ(CountRecords(kNotes), n);
  ASSERT_EQ(StartTransaction(), 0);
  for (int32_t id = n; id < 2 * n; ++id) SaveNote(id, title(id));
  // Id n / 2 was stored by the first transaction, so this last record is the one that clashes.
  SaveNote(n / 2, "clash");
  EXPECT_EQ(ValidateTransaction(), kTransactionFailed);
  EXPECT_EQ(EngineError, kUniqueKeyViolation);
  EXPECT_EQ(CountRecords(kNotes), n);
  EXPECT_EQ(Find(kId, LongKey(n)), -1);
  for (int32_t id : {0, n / 2, n - 1}) {
    int32_t record = Find(kId, LongKey(id));
    ASSERT_GE(record, 0);
    EXPECT_EQ(LoadedId(record), id);
  }
  // The title index must hold one key per stored record, with none left over from the refused
  // copies.
  EXPECT_EQ(Walk(kTitle).size(), size_t(n));
  ExpectIndexesSound();
  // The limit is not tied to this test, so it is reset before the file is opened again and its
  // contents are counted once more.
  storage::SetCacheFrameLimit(0);
  ReopenAll();
  EXPECT_EQ(CountRecords(kNotes), n);
  EXPECT_EQ(Find(kId, LongKey(n - 1)) >= 0, true);
  ExpectIndexesSound();
}

// Past its memory budget a transaction keeps its copies in a temporary file:
// loads, saves again, deletions and key lookups inside it read them back, its
// validation copies them with their indexes, and a unique key refused after
// all the others were copied rolls it back whole. The file goes with it.
TEST_F(TransactionsTest, CopiesPastTheMemoryBudgetAreReadBackFromAFile) {
  // Each entry of /proc/self/fd is an open descriptor of this process. Reading the directory opens
  // one as well, but it does so in both counts, so they stay comparable.
  auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto filesBefore = openFiles();
  SetTransactionFormBudget(200);  // a few notes' copies
  const int32_t n = 300;
  auto title = [](int32_t id) { return "note " + std::to_string(id * 7919 % 1009); };
  // Id -1 lies outside the range 0 to 299 used below, so it clashes with none of the new notes.
  int32_t stored = SaveNote(-1, "stored");
  ASSERT_EQ(StartTransaction(), 0);
  std::vector<int32_t> created;
  for (int32_t id = 0; id < n; ++id) created.push_back(SaveNote(id, title(id)));
  ASSERT_EQ(ChangeNote(created[5], n + 5, "renamed"), 0);
  ASSERT_EQ(ChangeNote(stored, n + 1, "changed"), 0);
  ASSERT_EQ(DeleteNote(created[7]), 0);
  EXPECT_EQ(LoadedId(created[0]), 0);
  EXPECT_EQ(LoadedId(created[5]), n + 5);
  EXPECT_EQ(LoadedId(stored), n + 1);
  EXPECT_EQ(LoadedId(created[7]), -1);
  EXPECT_EQ(Find(kId, LongKey(3)), created[3]);
  EXPECT_EQ(Find(kId, LongKey(n + 1)), stored);
  ASSERT_EQ(ValidateTransaction(), 0);

  // The 300 new notes and the stored one, less the one deleted, make 300 again.
  EXPECT_EQ(CountRecords(kNotes), n);
  for (int32_t id = 0; id < n; ++id) {
    // Id 5 was changed to 305 and id 7 was deleted, so neither may be found any more; the loop
    // over the old keys checks that.
    if (id == 5 || id == 7) continue;
    int32_t record = Find(kId, LongKey(id));
    ASSERT_GE(record, 0) << id;
    EXPECT_EQ(LoadedId(record), id);
  }
  for (int32_t id : {-1, 5, 7}) EXPECT_EQ(Find(kId, LongKey(id)), -1) << id;
  EXPECT_EQ(Find(kId, LongKey(n + 1)), stored);
  EXPECT_EQ(LoadedId(Find(kId, LongKey(n + 5))), n + 5);
  EXPECT_EQ(Find(kTitle, AlphaKey("renamed")), Find(kId, LongKey(n + 5)));
  EXPECT_EQ(Walk(kTitle).size(), size_t(n));
  ExpectIndexesSound();

  ASSERT_EQ(StartTransaction(), 0);
  for (int32_t id = 2 * n; id < 3 * n; ++id) SaveNote(id, title(id));
  ASSERT_EQ(ChangeNote(stored, n + 2, "changed again"), 0);
  // Ids 600 to 899 are all free, but 150 is stored already. The refusal therefore comes at the
  // last record, with the earlier ones already copied.
  SaveNote(n / 2, "clash");
  EXPECT_EQ(ValidateTransaction(), kTransactionFailed);
  EXPECT_EQ(EngineError, kUniqueKeyViolation);
  EXPECT_EQ(CountRecords(kNotes), n);
  EXPECT_EQ(Find(kId, LongKey(2 * n)), -1);
  EXPECT_EQ(Find(kId, LongKey(n + 1)), stored);
  // The stored note must still be found under 301, and its attempted new id 302 must not exist.
  EXPECT_EQ(Find(kId, LongKey(n + 2)), -1);
  EXPECT_EQ(Walk(kTitle).size(), size_t(n));
  ExpectIndexesSound();
  SetTransactionFormBudget(0);
  // An equal count shows that neither the validated nor the refused transaction left its temporary
  // file open.
  EXPECT_EQ(openFiles(), filesBefore);
}

TEST_F(TransactionsTest, RecordsThatExchangeUniqueKeysAreValidated) {
  int32_t a = SaveNote(1, "a");
  int32_t b = SaveNote(2, "b");
  ASSERT_EQ(StartTransaction(), 0);
  // While a is moved to key 2, the stored b still holds it, and the reverse goes for key 1.
  // Checking each record alone against the stored keys would refuse both, so uniqueness has to be
  // judged on the state after the whole transaction.
  ASSERT_EQ(ChangeNote(a, 2, "a"), 0);
  ASSERT_EQ(ChangeNote(b, 1, "b"), 0);
  ASSERT_EQ(ValidateTransaction(), 0);
  EXPECT_EQ(Find(kId, LongKey(1)), b);
  EXPECT_EQ(Find(kId, LongKey(2)), a);
  ExpectIndexesSound();
}

TEST_F(TransactionsTest, AMarkedFailedTransactionIsCancelledByItsValidation) {
  ASSERT_EQ(StartTransaction(), 0);
  SaveNote(1, "t");
  // The note itself could be stored without trouble; the mark alone makes the validation cancel
  // the transaction.
  MarkTransactionFailed();
  EXPECT_EQ(ValidateTransaction(), kTransactionFailed);
  EXPECT_EQ(CountRecords(kNotes), 0);
  EXPECT_FALSE(InTransaction());
}

TEST_F(TransactionsTest, StartingInsideATransactionOnlySetsTheEngineError) {
  ASSERT_EQ(StartTransaction(1), 0);
  SaveNote(1, "t");
  // Both nested starts return 0. Only the one with argument 1 sets EngineError, and neither begins
  // a second transaction: the count of new records stays at 1.
  EngineError = 0;
  ASSERT_EQ(StartTransaction(0), 0);
  EXPECT_EQ(EngineError, 0);
  ASSERT_EQ(StartTransaction(1), 0);
  EXPECT_EQ(EngineError, 1);
  EXPECT_EQ(CurrentTableState(kNotes)->newTransactionRecords, 1) << "the transaction goes on";
}

TEST_F(TransactionsTest, OthersWaitAtTheGateUntilTheHolderEnds) {
  ASSERT_EQ(StartTransaction(1), 0);
  EXPECT_EQ(TransactionHolder, kFirst);
  SaveNote(1, "first");
  RunAs(kSecond);
  // While the second waits, the first runs to its validation.
  bool sawFirstHolding = false;
  // The callback runs while the second process waits inside StartTransaction. It must switch back
  // to the second before it returns, or the start would go on in the name of the first.
  recording.onYield = [&] {
    sawFirstHolding = TransactionHolder == kFirst;
    RunAs(kFirst);
    EXPECT_EQ(ValidateTransaction(), 0);
    RunAs(kSecond);
  };
  int32_t before = recording.yields;
  ASSERT_EQ(StartTransaction(1), 0);
  EXPECT_TRUE(sawFirstHolding);
  // One yield is enough, since the gate is free as soon as the first has validated.
  EXPECT_EQ(recording.yields, before + 1);
  EXPECT_EQ(TransactionHolder, kSecond);
  EXPECT_EQ(CountRecords(kNotes), 1);
  CancelTransaction();
  EXPECT_EQ(TransactionHolder, 0);

  // A transaction without the gate does not hold the others.
  recording.onYield = nullptr;
  ASSERT_EQ(StartTransaction(0), 0);
  EXPECT_EQ(TransactionHolder, 0);
  RunAs(kFirst);
  before = recording.yields;
  // The second process still has its transaction open, but it did not take the gate, so the first
  // gets in without waiting.
  ASSERT_EQ(StartTransaction(1), 0);
  EXPECT_EQ(recording.yields, before);
}

TEST_F(TransactionsTest, ABackupHoldsStartsBack) {
  recording.backup = true;
  // The backup ends during the first yield, so the start waits exactly once; without this callback
  // the flag would stay set.
  recording.onYield = [&] { recording.backup = false; };
  int32_t before = recording.yields;
  ASSERT_EQ(StartTransaction(), 0);
  EXPECT_EQ(recording.yields, before + 1);
}

TEST_F(TransactionsTest, AnEndingProcessReleasesItsTransactionLocksAndSelections) {
  int32_t kept = SaveNote(10, "kept");
  ASSERT_EQ(StartTransaction(1), 0);
  ASSERT_EQ(ChangeNote(kept, 11, "changed"), 0);
  SaveNote(12, "new");
  // A selection and a loaded record are left standing on purpose, so that the steps below have
  // something to release.
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  ASSERT_EQ(GotoRecord(kept, kNotes), 0);

  // What the process end asks of the engine, in its order.
  ASSERT_TRUE(ProcessInTransaction(kFirst));
  CancelProcessTransaction(kFirst);
  ReleaseProcessLocks(kFirst, 0);
  UnloadRecord(kNotes);
  ASSERT_EQ(0, SetSelectionSize(kNotes, 0));

  EXPECT_FALSE(ProcessInTransaction(kFirst));
  EXPECT_EQ(TransactionHolder, 0);
  // Neither the changed record nor the loaded one may keep a lock in the ended process's name.
  EXPECT_EQ(CountRecordLocks(kNotes, kFirst, 1), 0);
  EXPECT_EQ(CurrentTableState(kNotes)->recordCount, 0);
  RunAs(kSecond);
  int32_t before = recording.yields;
  ASSERT_EQ(StartTransaction(1), 0);
  EXPECT_EQ(recording.yields, before) << "the gate was freed";
  // Changing the same record from another process shows that its lock is really gone.
  EXPECT_EQ(ChangeNote(kept, 13, "second"), 0);
  ASSERT_EQ(ValidateTransaction(), 0);
  EXPECT_EQ(LoadedId(kept), 13);
  // Note 12 was made in the cancelled transaction, so only the kept note remains.
  EXPECT_EQ(CountRecords(kNotes), 1);
}

TEST_F(TransactionsTest, TheLogGetsEveryKindInOrderAndNotTheValidatedCopy) {
  // Whatever was logged before this point is dropped, so the positions checked below count from 0.
  recording.log.clear();
  int32_t a = SaveNote(1, "a");
  ASSERT_EQ(ChangeNote(a, 2, "b"), 0);
  ASSERT_EQ(DeleteNote(a), 0);
  ASSERT_EQ(StartTransaction(), 0);
  int32_t t = SaveNote(3, "c");
  ASSERT_EQ(ValidateTransaction(), 0);
  ASSERT_EQ(StartTransaction(), 0);
  ASSERT_EQ(DeleteNote(Find(kId, LongKey(3))), 0);
  CancelTransaction();
  ASSERT_EQ(FlushCache(1), 0);
  // Outside a transaction the save, change and delete log 1, 3 and 2. The validated transaction
  // logs 4, 1 and 5, with no second 1 for the copied record. The cancelled one logs 4, 2 and 6,
  // and the flush adds 9 and 10.
  EXPECT_EQ(LogKinds(), (std::vector<int16_t>{1, 3, 2, 4, 1, 5, 4, 2, 6, 9, 10}));
  // The fifth entry is the save inside the transaction, logged under the number the record had
  // then and not under its real one.
  EXPECT_EQ(recording.log[4].record, t);
  EXPECT_EQ(recording.log[4].table, kNotes);
}

}  // namespace
