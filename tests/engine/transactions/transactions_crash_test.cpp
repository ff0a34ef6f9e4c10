// Killed with a transaction of 10000 new records: in the middle of it,
// nothing of it is in the data after reopening; just after its validation
// answered, all of it is.
#include <gtest/gtest.h>

#include "../crash_harness.h"
#include "transactions_fixture.h"

namespace {

constexpr int32_t kRecords = 10000;
constexpr uint32_t kValidated = 0xFFFFFFFFu;

class TransactionsCrash : public TransactionsTest {
 protected:
  static void CloseAll() {
    UnloadRecord(kNotes);
    CloseData(false);
    ASSERT_EQ(0, CloseStructureFile());
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
  }
  // The child: one transaction of kRecords notes, acknowledged every 1000;
  // validated when asked; then it waits to be killed.
  void Work(int fd, bool validate) {
    if (OpenBoth()) _exit(3);
    RunAs(kFirst);
    if (StartTransaction(1)) _exit(4);
    for (int32_t i = 0; i < kRecords; ++i) {
      OSErr err = 0;
      SaveNote(i, "note " + std::to_string(i), &err);
      if (err) _exit(5);
      if (i % 1000 == 999) crash::Acknowledge(fd, uint32_t(i));
    }
    if (validate) {
      if (ValidateTransaction()) _exit(6);
      crash::Acknowledge(fd, kValidated);
    }
    for (;;) pause();
  }
};

TEST_F(TransactionsCrash, AKillInTheMiddleLeavesNoTrace) {
  CloseAll();
  crash::KilledRun run = crash::RunAndKill([this](int fd) { Work(fd, false); }, 5, 0);
  ASSERT_TRUE(run.killed) << "child ended with " << run.exitCode;
  ASSERT_EQ(OpenBoth(), 0);
  EXPECT_EQ(CountRecords(kNotes), 0);
  EXPECT_EQ(TableSlotCount(kNotes), 0);
  EXPECT_EQ(IndexEntryCount(FieldIndexNumber(kNotes, kId)), 0);
  ExpectIndexesSound();
}

TEST_F(TransactionsCrash, AKillJustAfterValidationKeepsEveryRecord) {
  CloseAll();
  crash::KilledRun run = crash::RunAndKill([this](int fd) { Work(fd, true); }, kRecords / 1000 + 1, 0);
  ASSERT_TRUE(run.killed) << "child ended with " << run.exitCode;
  ASSERT_FALSE(run.acknowledged.empty());
  ASSERT_EQ(run.acknowledged.back(), kValidated);
  ASSERT_EQ(OpenBoth(), 0);
  EXPECT_EQ(CountRecords(kNotes), kRecords);
  EXPECT_EQ(IndexEntryCount(FieldIndexNumber(kNotes, kId)), kRecords);
  for (int32_t id : {0, 4321, kRecords - 1}) {
    int32_t record = Find(kId, LongKey(id));
    ASSERT_GE(record, 0);
    EXPECT_LT(record, kFirstTransactionRecord);
    EXPECT_EQ(LoadedId(record), id);
  }
  ExpectIndexesSound();
}

}  // namespace
