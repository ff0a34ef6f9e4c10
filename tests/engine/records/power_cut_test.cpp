// Power cuts during single-record commits (full sync): the file layer drops
// at random the writes not yet synced when the machine goes off, at a random
// write of the session. Every commit that was answered is there after the
// next open, as it was answered, and the data file is sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>

#include "engine/storage/checkpoint.h"
#include "platform/fs/data_forks.h"
#include "platform/testkit/test_sizes.h"
#include "records_fixture.h"

namespace {

class PowerCutTest : public RecordsTest {};

// QZ_POWER_CUTS sets the number of cuts for a long run (1000 under
// QZ_TEST_FULL).
int32_t CutCount() {
  const char* text = std::getenv("QZ_POWER_CUTS");
  return text ? std::atoi(text) : TestSize(40, 1000);
}

TEST_F(PowerCutTest, CutsDuringSingleRecordCommitsLoseNoAnsweredCommit) {
  std::mt19937 random(20261217);
  std::map<int32_t, std::vector<uint8_t>> answered;  // record -> its last answered form
  std::pair<int32_t, std::vector<uint8_t>> inFlight{-1, {}};  // a replacement the cut fell on
  int32_t nextId = 0;
  int32_t putBack = 0;
  FileSpec data = Spec("Base.QZD");
  storage::StorageOptions full;
  full.syncMode = storage::kSyncFull;
  // Every answered form is there; the save the cut fell on, never answered,
  // may have reached the disk too, and then stands.
  auto checkAnswered = [&] {
    for (auto& [record, form] : answered) {
      OSErr err = 0;
      std::vector<uint8_t> found = Load(kNotes, record, &err);
      ASSERT_EQ(err, 0) << "record " << record;
      if (record == inFlight.first && found == inFlight.second) form = found;
      ASSERT_EQ(found, form) << "record " << record;
    }
    inFlight = {-1, {}};
  };
  CloseData(false);
  const int32_t cuts = CutCount();
  for (int32_t cut = 0; cut < cuts; ++cut) {
    SCOPED_TRACE("cut " + std::to_string(cut));
    ASSERT_EQ(storage::OpenDataStorage(&data, full), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
    ASSERT_GE(CountRecords(kNotes), int32_t(answered.size()));
    checkAnswered();
    if (HasFatalFailure()) return;
    if (cut % 8 == 0) ExpectVerified();
    RecordWritesSinceSync(true);
    ArmPowerCut(int32_t(random() % 40));
    for (int32_t k = 0; k < 5; ++k) {
      std::vector<uint8_t> form = Note(nextId++);
      int32_t record = kNewRecord;
      if (!answered.empty() && random() % 3 == 0) record = std::next(answered.begin(), random() % answered.size())->first;
      if (SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size())) != 0) {
        if (record >= 0) inFlight = {record, form};
        break;
      }
      answered[record] = form;
      if (random() % 6 == 0 && FlushCache(1) != 0) break;
    }
    CloseDataDirectory();
    ASSERT_EQ(0, storage::CloseDataStorage(true));
    putBack += PowerCut(uint32_t(random()));
  }
  EXPECT_GT(putBack, 0) << "the cuts dropped writes";
  ASSERT_EQ(storage::OpenDataStorage(&data, full), 0);
  ASSERT_EQ(OpenDataDirectory(), 0);
  checkAnswered();
  ExpectVerified();
}

}  // namespace
