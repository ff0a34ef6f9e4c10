// A build killed half-way: the index is left marked damaged, refused to
// readers, and built again after the data file is opened.
#include <gtest/gtest.h>

#include <cstdio>

#include "../crash_harness.h"
#include "engine/indexes/index_tree.h"
#include "indexes_fixture.h"

namespace {

class IndexesCrash : public IndexesTest {
 protected:
  void CloseAll() {
    CloseData(false);
    ASSERT_EQ(CloseStructureFile(), 0);
  }
  // The child acknowledges its first yield inside the build and waits there
  // to be killed, half-way through.
  struct AcknowledgingHost : EngineHost {
    int fd = -1;
    void Yield() override {
      crash::Acknowledge(fd, 1);
      for (;;) pause();
    }
  };
  // Acknowledges the tenth committed step of leaves and goes on: the kill
  // lands after it. (The reading of the records reports its progress in
  // record numbers of 255 and more, the steps in leaves from 1.)
  struct GoingOnHost : EngineHost {
    int fd = -1;
    int32_t last = 0, steps = 0;
    void Progress(int32_t done, int32_t total) override {
      if (total > 0 && done < last) steps = 0;
      if (total > 0 && done > 0 && done < 100 && ++steps == 10) crash::Acknowledge(fd, 1);
      last = done;
    }
  };
  static void BuildOnWithSmallSteps(int fd) {
    if (OpenBoth()) _exit(3);
    static GoingOnHost host;
    host.fd = fd;
    InstallEngineHost(&host);
    IndexBuildStepLeaves = 1;
    ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kTitle));
    ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kId));
    ASSERT_EQ(0, IndexingProcessEntry());
    _exit(0);
  }
  static void Build(int fd) {
    if (OpenBoth()) _exit(3);
    static AcknowledgingHost host;
    host.fd = fd;
    InstallEngineHost(&host);
    ClearIndexJobs();  // the open queued both fields: Title alone here
    ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kTitle));
    ASSERT_EQ(0, IndexingProcessEntry());
    _exit(0);
  }
};

TEST_F(IndexesCrash, KilledBuildIsMarkedDamagedAndRebuiltAtOpen) {
  ASSERT_EQ(RunDirectoryScope([] {
              for (int32_t i = 0; i < 3000; ++i) SaveNote(i, "note " + std::to_string(i));
              return OSErr(0);
            }),
            0);
  CloseAll();
  crash::KilledRun killed = crash::RunAndKill(Build, 1, 0);
  ASSERT_TRUE(killed.killed) << "child ended with " << killed.exitCode;

  ASSERT_EQ(OpenBoth(), 0);
  int32_t index = FieldIndexNumber(kNotes, kTitle);
  ASSERT_GT(index, 0) << "the header was committed before the build";
  IndexInfo info;
  ASSERT_TRUE(GetIndexInfo(index, &info));
  EXPECT_TRUE(info.damaged);
  EXPECT_FALSE(BeginIndexAccess(index));
  QueueDamagedIndexBuilds();
  EXPECT_EQ(IndexJobCount, 2) << "Title damaged, Id never built; each queued once";
  RunJobs();
  EXPECT_TRUE(CheckFieldIndex(FieldIndexNumber(kNotes, kTitle)));
  EXPECT_TRUE(CheckFieldIndex(FieldIndexNumber(kNotes, kId)));
  EXPECT_EQ(Find(kTitle, AlphaKey("NOTE 2999")), 2999);
  ExpectIndexesSound();
}

TEST_F(IndexesCrash, KilledAnywhereInABuildOfCommittedStepsLeavesNoPageBehind) {
  ASSERT_EQ(RunDirectoryScope([] {
              for (int32_t i = 0; i < 6000; ++i) SaveNote(i, "note " + std::to_string(i));
              return OSErr(0);
            }),
            0);
  CloseAll();
  for (int32_t delay : {0, 2000, 20000, 80000}) {
    SCOPED_TRACE(delay);
    crash::RunAndKill(BuildOnWithSmallSteps, 1, delay);
    ASSERT_EQ(OpenBoth(), 0);
    RunJobs();
    EXPECT_TRUE(CheckFieldIndex(FieldIndexNumber(kNotes, kTitle)));
    EXPECT_TRUE(CheckFieldIndex(FieldIndexNumber(kNotes, kId)));
    ExpectIndexesSound();
    CloseAll();
  }
}

}  // namespace
