// The backup scheduler under a scripted host: due times, the schedules in
// the default project file, a scheduled start with its change test and its
// wait for the run, and the process's window with its switches.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/core/host/entry_codes.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_scheduler.h"
#include "plugins/qzbackup/backup_swap.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzbackup {
namespace {

constexpr uint32_t kDay = 86400;

TEST(BackupScheduleTimesTest, DueTimesMoveOnByWholeIntervals) {
  const uint32_t now = 3'000'000'000u;
  struct Case {
    uint32_t due;
    int32_t count, unit;
    uint32_t expected;
  } cases[] = {
      {now, 0, 2, now + 3600},                  // a count of 0 counts as one hour
      {now - 3 * kDay, 1, 3, now + 0},          // three days behind: three daily steps
      {now - 3 * kDay - 30, 1, 3, now - 30},    // later than now minus a minute is enough
      {now + 5000, 2, 1, now + 5120},           // one step even when not yet due
      {now - 10, 1, 4, now - 10 + 604800},      // weeks
      {now - 10, 3, 9, now - 10 + 3 * kDay},    // any other unit is days
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdvanceDueTime(c.due, now, c.count, c.unit), c.expected) << c.due << " " << c.unit;
  // Far in the past, the steps are counted at once and the answer still
  // lies within one interval after now minus a minute.
  const uint32_t far = AdvanceDueTime(60, now, 1, 1);
  EXPECT_GT(far, now - 60);
  EXPECT_LE(far, now);
}

class BackupSchedulerTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    std::filesystem::create_directories(sandbox_.Path("C/WinQZX"));
    std::filesystem::create_directories(sandbox_.Path("C/db"));
    std::filesystem::copy_file(std::string(QZ_BUILT_PLUGINS) + "/QZBackup.RSR", sandbox_.Path("C/WinQZX/QZBackup.RSR"));
    kept_ = CurrentResourceFile();
    resources_ = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x17" "C:\\WinQZX\\QZBackup.RSR"));
    ASSERT_GT(resources_, 0);
    // As the host's loader does for the plug-in's own file.
    SetResourceSwapProc(resources_, BackupSwapProc);
    KeepBackupHost(ScriptedHost::Entry(), resources_);
    folder_ = OpenWorkingFolder("C:\\db");
    ASSERT_NE(folder_, 0);
    host_.On(EX_PROCESS_YIELD, [](EntryParamBlock*) {});
    host_.On(EX_STRUCTURE_HANDLES, [this](EntryParamBlock* b) { b->handle = directory_; });
    directory_ = AllocZeroedHandle(32);
    state_ = ScheduleStateResource();
    ASSERT_NE(state_, nullptr);
    for (int32_t w = 0; w < 7; ++w) SetStateWordOf(state_, w, 0);
  }
  void TearDown() override {
    FreeHandle(directory_);
    KeepBackupHost(nullptr, -1);
    CloseResourceFile(resources_);
    SelectResourceFile(kept_);
    SandboxTest::TearDown();
  }
  static int16_t OpenWorkingFolder(const char* path) {
    FileSpec spec;
    if (SpecFromNativePath(path, &spec) != 0) return 0;
    CatInfoBlock info{};
    info.name = spec.name;
    info.volume = spec.volume;
    info.folderId = spec.folderId;
    if (PBGetCatInfo(&info) != 0) return 0;
    int16_t wd = 0;
    return OpenWorkingDirectory(spec.volume, info.folderId, &wd) == 0 ? wd : int16_t(0);
  }
  void MakeProjectFile() {
    CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x15" "C:\\db\\Backup Project"));
    ASSERT_EQ(LastResourceError(), 0);
  }
  void Counters(int32_t first, int32_t second) {
    std::memcpy(*directory_ + 14, &first, 4);
    std::memcpy(*directory_ + 18, &second, 4);
  }

  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  int16_t kept_ = 0, resources_ = 0, folder_ = 0;
  Handle directory_ = nullptr;
  Handle state_ = nullptr;
};

TEST_F(BackupSchedulerTest, TheProjectFileReceivesTheDefaultsAndKeepsWhatIsSaved) {
  uint8_t record[kScheduleSize];
  // No project file: the defaults, and nothing written.
  EXPECT_FALSE(LoadSchedule(folder_, record));
  EXPECT_EQ(ScheduleField16(record, kScheduledFull, kScheduleCount), 1);
  EXPECT_EQ(ScheduleField16(record, kScheduledLog, kScheduleUnit), 3);
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/db/Backup Project")));
  ASSERT_NO_FATAL_FAILURE(MakeProjectFile());
  ASSERT_TRUE(LoadSchedule(folder_, record));
  // The file now holds the default record, big-endian on disk.
  const int16_t ref = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x15" "C:\\db\\Backup Project"));
  ASSERT_GT(ref, 0);
  Handle stored = FetchResourceFromCurrent(FourCC("Parm"), kSchedulerResource);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(HandleByteSize(stored), kScheduleSize);
  EXPECT_EQ(LoadBE16(reinterpret_cast<uint8_t*>(*stored) + kScheduleCount), 1);  // no swap on this file
  CloseResourceFile(ref);
  SetScheduleField16(record, kScheduledLog, kScheduleEnabled, 1);
  SetScheduleField32(record, kScheduledLog, kScheduleNext, 123456789);
  ASSERT_TRUE(SaveSchedule(folder_, record));
  uint8_t again[kScheduleSize];
  ASSERT_TRUE(LoadSchedule(folder_, again));
  EXPECT_EQ(std::memcmp(record, again, kScheduleSize), 0);
}

TEST_F(BackupSchedulerTest, AStartWaitsForTheRunAndKeepsItsResult) {
  ASSERT_NO_FATAL_FAILURE(MakeProjectFile());
  uint8_t record[kScheduleSize];
  DefaultSchedule(record);
  SetScheduleField16(record, kScheduledFull, kScheduleEnabled, 1);
  const uint32_t due = 3'000'000'000u - 2 * kDay;
  SetScheduleField32(record, kScheduledFull, kScheduleNext, due);
  int32_t seenKind = 0, stateAtStart = -1;
  host_.On(EX_StartIntegral, [&](EntryParamBlock* b) {
    seenKind = int32_t(b->long1);
    stateAtStart = StateWordOf(state_, kStateWord);
    // The run, done at once: its result and the state back to idle.
    SetStateWordOf(state_, kFullResultWord, kBackupNoTargetFolder);
    SetStateWordOf(state_, kStateWord, kStateIdle);
  });
  Counters(7, 8);
  StartScheduledBackup(kScheduledFull, record, folder_, 3'000'000'000u);
  EXPECT_EQ(seenKind, kScheduledFull);
  EXPECT_EQ(stateAtStart, kStateRequested);
  EXPECT_EQ(ScheduleField32(record, kScheduledFull, kScheduleResult), kBackupNoTargetFolder);
  EXPECT_EQ(ScheduleField32(record, kScheduledFull, kScheduleCounter1), 7);
  EXPECT_GT(uint32_t(ScheduleField32(record, kScheduledFull, kScheduleNext)), due + kDay);
  uint8_t saved[kScheduleSize];
  ASSERT_TRUE(LoadSchedule(folder_, saved));
  EXPECT_EQ(std::memcmp(record, saved, kScheduleSize), 0);
}

TEST_F(BackupSchedulerTest, StartsThatDoNotHappen) {
  int32_t starts = 0;
  host_.On(EX_StartIntegral, [&](EntryParamBlock* b) {
    ++starts;
    b->error = -1;  // a backup process already exists
  });
  host_.On(EX_HOST_INFO, [](EntryParamBlock* b) { b->second = 0; });  // no log file
  uint8_t record[kScheduleSize];
  DefaultSchedule(record);
  const uint32_t now = 3'000'000'000u;
  // A log schedule without a log: 1403, no start, the next time moves on.
  SetScheduleField32(record, kScheduledLog, kScheduleNext, now - 5);
  StartScheduledBackup(kScheduledLog, record, folder_, now);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(ScheduleField32(record, kScheduledLog, kScheduleResult), kBackupNoLog);
  EXPECT_EQ(uint32_t(ScheduleField32(record, kScheduledLog, kScheduleNext)), now - 5 + kDay);
  // Unchanged data with the only-when-changed switch: skipped, advanced.
  SetScheduleField16(record, kScheduledFull, kScheduleOnlyChanged, 1);
  SetScheduleField32(record, kScheduledFull, kScheduleCounter1, 3);
  SetScheduleField32(record, kScheduledFull, kScheduleCounter2, 4);
  SetScheduleField32(record, kScheduledFull, kScheduleNext, now - 5);
  Counters(3, 4);
  StartScheduledBackup(kScheduledFull, record, folder_, now);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(uint32_t(ScheduleField32(record, kScheduledFull, kScheduleNext)), now - 5 + kDay);
  // Changed data, but the host refuses the start: its error is the result
  // and the scheduler does not wait for a run that never comes.
  Counters(3, 5);
  StartScheduledBackup(kScheduledFull, record, folder_, now);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ScheduleField32(record, kScheduledFull, kScheduleResult), -1);
  EXPECT_EQ(StateWordOf(state_, kStateWord), kStateIdle);
  // A start while another run goes does nothing at all.
  SetStateWordOf(state_, kStateWord, kStateOtherRun);
  SetScheduleField32(record, kScheduledFull, kScheduleResult, 0);
  Counters(9, 9);
  StartScheduledBackup(kScheduledFull, record, folder_, now);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ScheduleField32(record, kScheduledFull, kScheduleCounter1), 3);
}

TEST_F(BackupSchedulerTest, TheWindowsSwitchTakesItsNextTimeFromTheClickAndQuitEndsTheProcess) {
  ASSERT_NO_FATAL_FAILURE(MakeProjectFile());
  host_.On(EX_HOST_INFO, [this](EntryParamBlock* b) { b->long4 = folder_; });
  host_.On(EX_HOST_FLAG_RAISE, [](EntryParamBlock*) {});
  host_.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 4; });
  host_.On(EX_PROCESS_DELAY, [](EntryParamBlock*) {});
  bool ended = false;
  host_.On(EX_TERMINATE_PROCESS, [&](EntryParamBlock*) { ended = true; });
  // A click on the full schedule's switch: the window's content starts at
  // (5, 45) on the screen, the switch 9 to 23 across and 4 to 16 down.
  InputScript input;
  input.Click(5 + 15, 45 + 10);
  WindowPtr window = nullptr;
  int32_t rounds = 0;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    window = FirstWindowRecord();
    ++rounds;
    b->long4 = 257;
    if (!NextEvent(kEveryEvent, e)) e->kind = 33;  // the input done, the host ends the process
  });
  BackupSchedulerProcess();
  EXPECT_TRUE(ended);
  EXPECT_GE(rounds, 2);
  EXPECT_EQ(FirstWindowRecord() == window && window != nullptr, false);  // disposed
  uint8_t record[kScheduleSize];
  ASSERT_TRUE(LoadSchedule(folder_, record));
  EXPECT_EQ(ScheduleField16(record, kScheduledFull, kScheduleEnabled), 1);
  EXPECT_EQ(ScheduleField16(record, kScheduledLog, kScheduleEnabled), 0);
  const uint32_t start = uint32_t(ScheduleField32(record, kScheduledFull, kScheduleLastStart));
  EXPECT_NE(start, 0u);
  EXPECT_EQ(uint32_t(ScheduleField32(record, kScheduledFull, kScheduleNext)), start + kDay);
}

}  // namespace
}  // namespace qzbackup
