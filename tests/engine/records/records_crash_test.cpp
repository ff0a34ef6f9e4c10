// Killed while saving and deleting: every answered change is there after
// reopening, nothing else but the one change in flight, and the verifier
// finds nothing wrong.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "../crash_harness.h"
#include "records_fixture.h"

namespace {

constexpr uint32_t kDeleteMark = 0x80000000u;

class RecordsCrash : public RecordsTest {
 protected:
  // Fresh files, closed, for a child to open.
  void FreshFiles() {
    CloseData(true);
    ASSERT_EQ(0, CloseStructureFile());
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    for (const char* name : {"Base.QZB", "Base.QZD", "Base.QZD.QZW"})
      std::remove(sandbox_.Path(std::string("C/") + name).c_str());
    RecordsTest::SetUp();
    CloseData(false);
    ASSERT_EQ(0, CloseStructureFile());
  }
  // Op i saves Note(i); every fourth op deletes what op i - 2 saved.
  static void Work(int fd) {
    if (OpenBoth()) _exit(3);
    std::map<int32_t, int32_t> numberOfOp;
    for (uint32_t i = 0;; ++i) {
      if (i % 4 == 3) {
        if (DeleteStoredRecord(kNotes, numberOfOp[int32_t(i - 2)])) _exit(4);
        crash::Acknowledge(fd, i | kDeleteMark);
      } else {
        std::vector<uint8_t> form = Note(int32_t(i));
        int32_t record = kNewRecord;
        if (SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size()))) _exit(5);
        numberOfOp[int32_t(i)] = record;
        crash::Acknowledge(fd, i);
      }
    }
  }
};

TEST_F(RecordsCrash, AnsweredChangesSurviveAKill) {
  std::mt19937 rng(7);
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    FreshFiles();
    crash::KilledRun killed =
        crash::RunAndKill(Work, int32_t(20 + rng() % 200), int32_t(rng() % 3000));
    ASSERT_TRUE(killed.killed) << "child ended with " << killed.exitCode;

    // Replay the answered ops: numbers come from the deleted chain, last
    // deleted first, else from a new slot.
    std::map<int32_t, int32_t> contentOf;   // record -> op
    std::map<int32_t, int32_t> numberOfOp;  // op -> record
    std::vector<int32_t> chain;
    int32_t slots = 0;
    for (uint32_t ack : killed.acknowledged) {
      int32_t op = int32_t(ack & ~kDeleteMark);
      if (ack & kDeleteMark) {
        int32_t record = numberOfOp[op - 2];
        contentOf.erase(record);
        chain.push_back(record);
      } else {
        int32_t record = chain.empty() ? slots++ : chain.back();
        if (!chain.empty() && record == chain.back()) chain.pop_back();
        numberOfOp[op] = record;
        contentOf[record] = op;
      }
    }

    ASSERT_EQ(OpenBoth(), 0);
    // The change in flight (the op after the last answered one) may have
    // landed: when it is a deletion, the record it names may be gone.
    uint32_t inFlight = uint32_t(killed.acknowledged.size());
    int32_t mayBeGone = inFlight % 4 == 3 ? numberOfOp[int32_t(inFlight - 2)] : -1;
    for (auto [record, op] : contentOf) {
      OSErr err = 0;
      std::vector<uint8_t> form = Load(kNotes, record, &err);
      if (record == mayBeGone && err == kRecordDeleted) continue;
      ASSERT_EQ(form, Note(op)) << record;
    }
    // At most the one change in flight may have landed beyond what was answered.
    int32_t count = CountRecords(kNotes);
    EXPECT_LE(std::abs(count - int32_t(contentOf.size())), 1);
    ExpectVerified();
  }
}

}  // namespace
