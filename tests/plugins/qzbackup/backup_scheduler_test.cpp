// The backup scheduler under a scripted host: due times, the schedules in
// the default project file, a scheduled start with its change test and its
// wait for the run, and the process's window with its switches.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <utility>
#include <vector>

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
#include "platform/testkit/golden_images.h"
#include "platform/ui/input.h"
#include "platform/testkit/sandbox.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "plugins/qzbackup/backup_dialogs.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_scheduler.h"
#include "plugins/qzbackup/backup_swap.h"
#include "plugins/qzbackup/backup_text.h"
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

  // Events for the host's wait: what the scripted input gives first, then
  // the queued ones. A mouse-down queued with a message n clicks the centre
  // of item n of the front dialog. With nothing left the wait answers no
  // event, or the quit event when `quitWhenDone`.
  void FeedWaits(bool quitWhenDone) {
    host_.On(EX_EVENT_WAIT, [this, quitWhenDone](EntryParamBlock* b) {
      EventRecord* e = static_cast<EventRecord*>(b->handle);
      ++waits_;
      if (NextEvent(kEveryEvent, e)) {
        b->long4 = 257;
        return;
      }
      if (queued_.empty()) {
        *e = EventRecord{};
        e->kind = quitWhenDone ? 33 : 0;
        b->long4 = quitWhenDone ? 257 : 0;
        return;
      }
      *e = queued_.front();
      queued_.pop_front();
      if (e->kind == kMouseDown && e->message != 0) {
        WindowPtr dialog = FirstWindowRecord();
        int16_t type = 0;
        Rect box{};
        if (dialog != nullptr && IsDialogRecord(dialog) && GetDialogItem(dialog, int16_t(e->message), &type, &box)) {
          GrafPtr saved = CurrentPort();
          SetCurrentPort(&dialog->port);
          e->point = Point{int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
          LocalToGlobalPoint(&e->point);
          SetCurrentPort(saved);
        }
        e->message = 0;
      }
      b->long4 = 257;
    });
  }
  void QueueKeys(const std::string& keys) {
    for (char c : keys) {
      EventRecord e{};
      e.kind = kKeyDown;
      e.message = uint8_t(c);
      queued_.push_back(e);
    }
  }
  void QueueItemClick(int16_t item) {
    EventRecord e{};
    e.kind = kMouseDown;
    e.message = item;
    queued_.push_back(e);
  }
  // Replaces the text of the dialog's field in focus.
  void QueueRetype(const std::string& text) { QueueKeys(std::string(16, '\b') + text); }
  static uint32_t Seconds(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute) {
    DateRecord r{};
    r.year = year, r.month = month, r.day = day, r.hour = hour, r.minute = minute;
    uint32_t s = 0;
    DateRecordToSeconds(&r, &s);
    return s;
  }

  std::deque<EventRecord> queued_;
  int32_t waits_ = 0;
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

// A failed scheduled run is shown in the scheduler's alert when its
// schedule asks for it: which schedule, the result's text and when; the
// alert goes with its button. Without the switch nothing is shown.
TEST_F(BackupSchedulerTest, AFailedRunIsShownInAnAlertWhenItsScheduleAsks) {
  host_.On(EX_StartIntegral, [this](EntryParamBlock*) {
    SetStateWordOf(state_, kFullResultWord, kBackupNoTargetFolder);
    SetStateWordOf(state_, kStateWord, kStateIdle);
  });
  std::vector<std::string> shown;
  int32_t alertWaits = 0;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    *e = EventRecord{};
    b->long4 = 0;
    WindowPtr front = FirstWindowRecord();
    if (front == nullptr || !IsDialogRecord(front)) return;
    ++alertWaits;
    for (int16_t item = 2; item <= 4; ++item) {
      Str255 text{};
      GetDialogItemText(front, item, text);
      shown.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    e->kind = kKeyDown;
    e->message = '\r';
    b->long4 = 257;
  });
  for (int16_t notify : {0, 1}) {
    shown.clear();
    alertWaits = 0;
    uint8_t record[kScheduleSize];
    DefaultSchedule(record);
    SetScheduleField16(record, kScheduledFull, kScheduleEnabled, 1);
    SetScheduleField16(record, kScheduledFull, kScheduleNotify, notify);
    EXPECT_TRUE(StartScheduledBackup(kScheduledFull, record, folder_, 3'000'000'000u));
    EXPECT_EQ(ScheduleField32(record, kScheduledFull, kScheduleResult), kBackupNoTargetFolder);
    EXPECT_EQ(FirstWindowRecord(), nullptr) << notify;  // no alert left open
    if (notify == 0) {
      EXPECT_EQ(alertWaits, 0);
      continue;
    }
    EXPECT_EQ(alertWaits, 1);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "The scheduled full backup failed:");
    EXPECT_EQ(shown[1], "The backup cannot go on: it has no target folder or no new log file.");
    EXPECT_EQ(shown[2].size(), 18u) << shown[2];  // "2026-12-29 - 23:10"
    EXPECT_EQ(shown[2].substr(10, 3), " - ");
  }
  // As it looks, with texts of a fixed time: drawn at its update, taken
  // at the next wait, then confirmed.
  gfx::Surface shot;
  int32_t waits = 0;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    *e = EventRecord{};
    b->long4 = 257;
    WindowPtr front = FirstWindowRecord();
    if (++waits == 1 && front != nullptr) {
      e->kind = kUpdateEvent;
      e->message = reinterpret_cast<intptr_t>(front);
      return;
    }
    if (front != nullptr && IsDialogRecord(front)) {
      if (const gfx::Surface* pixels = PortSurface(&front->port);
          pixels != nullptr && shot.Create(pixels->Width(), pixels->Height()) == 0) {
        for (int32_t v = 0; v < pixels->Height(); ++v)
          for (int32_t h = 0; h < pixels->Width(); ++h) shot.SetPixelAt(h, v, pixels->PixelAt(h, v));
      }
    }
    e->kind = kKeyDown;
    e->message = '\r';
  });
  Str255 which, why, when;
  SetPString(which, "The scheduled full backup failed:");
  SetPString(why, "The backup cannot go on: it has no target folder or no new log file.");
  SetPString(when, "2027-03-01 - 12:00");
  ASSERT_TRUE(ShowBackupAlert(kSchedulerAlert, which, why, when));
  EXPECT_TRUE(testkit::MatchesGolden(shot, QZ_QZBACKUP_GOLDEN, QZ_PLUGINS_IMAGES, "scheduler_alert"));
}

// While the run it started goes on, the scheduler still hears the quit:
// it stops waiting at once instead of holding the shutdown.
TEST_F(BackupSchedulerTest, AQuitEndsTheWaitForAStartedRun) {
  uint8_t record[kScheduleSize];
  DefaultSchedule(record);
  SetScheduleField16(record, kScheduledFull, kScheduleEnabled, 1);
  host_.On(EX_StartIntegral, [](EntryParamBlock*) {});  // the run goes on
  int32_t waits = 0;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    b->long4 = 0;
    if (++waits == 3) {
      e->kind = kQuitProcessKind;
      b->long4 = 257;
    }
  });
  EXPECT_FALSE(StartScheduledBackup(kScheduledFull, record, folder_, 3'000'000'000u));
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(StateWordOf(state_, kStateWord), kStateRequested);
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

// The texts the schedule dialog shows a time in, and reading them back.
TEST_F(BackupSchedulerTest, TheScheduleDialogsTextsOfATime) {
  Str255 date, time;
  ScheduleDateText(Seconds(2027, 1, 31, 9, 5), date, time);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(date + 1), date[0]), "2027-01-31");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(time + 1), time[0]), "09:05");  // no trailing space
  struct Case { const char* date; const char* time; bool read; uint32_t seconds; } cases[] = {
      {"2030-06-15", "08:30", true, Seconds(2030, 6, 15, 8, 30)},
      {"2030-6-5", "8:03", true, Seconds(2030, 6, 5, 8, 3)},
      {"2030-02-30", "08:30", false, 0},   // no such day
      {"2030-13-01", "08:30", false, 0},
      {"2030-06-15", "24:00", false, 0},
      {"2030-06-15", "12a3", false, 0},
      {"2030-06-15", "", false, 0},
      {"", "08:30", false, 0},
      {"2030-06-15x", "08:30", false, 0},
      {"1800-01-01", "00:00", false, 0},   // before the clock's seconds
  };
  for (const Case& c : cases) {
    Str255 d, t;
    d[0] = uint8_t(std::strlen(c.date));
    std::memcpy(d + 1, c.date, d[0]);
    t[0] = uint8_t(std::strlen(c.time));
    std::memcpy(t + 1, c.time, t[0]);
    uint32_t seconds = 77;
    EXPECT_EQ(ReadScheduleTime(d, t, &seconds), c.read) << c.date << " " << c.time;
    EXPECT_EQ(seconds, c.read ? c.seconds : 77u) << c.date << " " << c.time;
  }
}

TEST_F(BackupSchedulerTest, DialogPlaceAndTheLargerDialogOnWideScreens) {
  const Rect placed = CentreDialogRect(Rect{0, 0, 170, 300}, 1024, 768);
  EXPECT_EQ(placed.left, (1024 - 300) / 2);
  EXPECT_EQ(placed.top, (768 - 170 - 40) / 3 + 40);
  EXPECT_EQ(placed.bottom - placed.top, 170);
  // The plug-in has no large schedule dialog: 10779 on any screen; with a
  // 'DLOG' 10879 at hand, from 640 pixels wide on.
  EXPECT_EQ(DialogResourceId(kScheduleDialog, 700), kScheduleDialog);
  Handle small = FetchResource(FourCC("DLOG"), kScheduleDialog);
  ASSERT_NE(small, nullptr);
  const ConstStringPtr other = reinterpret_cast<ConstStringPtr>("\x0e" "C:\\db\\Dialogs");
  CreateResourceFile(other);
  const int16_t ref = OpenResourceFile(other);
  ASSERT_GT(ref, 0);
  Handle large = AllocHandle(HandleByteSize(small));
  ASSERT_NE(large, nullptr);
  std::memcpy(*large, *small, size_t(HandleByteSize(small)));
  const uint8_t noName[1] = {0};
  AddResourceEntry(large, FourCC("DLOG"), int16_t(kScheduleDialog + 100), noName);
  ASSERT_EQ(LastResourceError(), 0);
  EXPECT_EQ(DialogResourceId(kScheduleDialog, 700), kScheduleDialog + 100);
  EXPECT_EQ(DialogResourceId(kScheduleDialog, 640), kScheduleDialog + 100);
  EXPECT_EQ(DialogResourceId(kScheduleDialog, 600), kScheduleDialog);
  CloseResourceFile(ref);
  SelectResourceFile(resources_);
}

// The arrows of a count: a click steps once, a held button goes on after
// 40 ticks and then every 15, within 1 to 99; only inside the half first
// pressed.
TEST_F(BackupSchedulerTest, TheCountArrowsStepWithinOneToNinetyNine) {
  UseVirtualClock(true);
  const Rect bounds{45, 5, 123, 241};
  WindowPtr window = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 4,
                                     reinterpret_cast<WindowPtr>(-1), false, 0);
  ASSERT_NE(window, nullptr);
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  const Rect arrows{3, 95, 18, 105};
  struct Case { const char* name; int16_t value; int16_t v; int32_t held; int16_t awayAfter; int16_t expected; } cases[] = {
      {"upper half", 5, 4, 0, -1, 6},
      {"the middle counts as upper", 5, 10, 0, -1, 6},
      {"lower half", 5, 11, 0, -1, 4},
      {"not below 1", 1, 15, 0, -1, 1},
      {"a count of 0 comes up to 1", 0, 15, 0, -1, 1},
      {"not above 99", 99, 4, 0, -1, 99},
      {"held: after 40 ticks, then every 15", 5, 4, 80, -1, 9},
      {"held down to 1", 3, 15, 80, -1, 1},
      {"held but moved away before the first repeat", 5, 4, 80, 20, 6},
  };
  for (const Case& c : cases) {
    DiscardEvents(kEveryEvent);  // the mouse-up the last case left
    InputScript input;
    const int32_t x = 5 + 100, y = 45 + c.v;
    input.Press(x, y);
    for (int32_t i = 0; i < c.held; ++i) {
      if (c.awayAfter >= 0 && i >= c.awayAfter) input.MoveTo(x, 45 + 60);
      else input.MoveTo(x - i % 2, y);  // a move to where the mouse is is no input
    }
    input.Release(x, c.awayAfter >= 0 ? 45 + 60 : y);
    int16_t value = c.value;
    const bool changed = TrackPercentArrows(Point{c.v, 100}, arrows, &value);
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(changed, c.expected != c.value) << c.name;
    EXPECT_EQ(input.CancelsTyped(), 0) << c.name;
  }
  SetCurrentPort(saved);
  DisposeWindowRecord(window);
  UseVirtualClock(false);
}

// The schedule dialog on a next time and its two switches.
TEST_F(BackupSchedulerTest, TheScheduleDialogTakesALaterTimeAndItsSwitches) {
  host_.On(EX_PROCESS_YIELD, [](EntryParamBlock*) {});
  FeedWaits(false);
  const uint32_t now = Seconds(2027, 3, 1, 12, 0);
  const uint32_t next = Seconds(2027, 3, 2, 12, 0);
  struct Case {
    const char* name;
    std::string date, time;
    bool toggleFirst, cancel;
    bool confirmed;
    uint32_t seconds;
    int16_t flagA, flagB;
  } cases[] = {
      {"a later time and the first switch", "2030-06-15", "08:30", true, false, true, Seconds(2030, 6, 15, 8, 30), 1, 1},
      {"a minute ago is still taken", "2027-03-01", "11:59", false, false, true, Seconds(2027, 3, 1, 11, 59), 0, 1},
      {"an earlier time is refused", "2027-03-01", "11:57", false, false, true, next, 0, 1},
      {"a text that names no time keeps it", "2027-03-32", "11:00", true, false, true, next, 1, 1},
      {"cancelled", "2030-06-15", "08:30", true, true, false, next, 0, 1},
  };
  for (const Case& c : cases) {
    queued_.clear();
    if (c.toggleFirst) QueueItemClick(kScheduleFlagAItem);
    QueueRetype(c.date);
    QueueKeys("\t");
    QueueRetype(c.time);
    QueueKeys(c.cancel ? "\x1b" : "\r");
    uint32_t seconds = next;
    int16_t flagA = 0, flagB = 1;
    EXPECT_EQ(RunScheduleDialog(now, &seconds, &flagA, &flagB), c.confirmed) << c.name;
    EXPECT_EQ(seconds, c.seconds) << c.name;
    EXPECT_EQ(flagA, c.flagA) << c.name;
    EXPECT_EQ(flagB, c.flagB) << c.name;
    EXPECT_TRUE(queued_.empty()) << c.name;
    EXPECT_EQ(FirstWindowRecord(), nullptr) << c.name;  // the dialog is gone
  }
  // With no one at the screen and no input, the dialog gives up.
  queued_.clear();
  uint32_t seconds = next;
  int16_t flagA = 0, flagB = 0;
  EXPECT_FALSE(RunScheduleDialog(now, &seconds, &flagA, &flagB));
  EXPECT_EQ(seconds, next);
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

// High-level events reach the handler installed for their class and id;
// one that no handler takes leaves the process running until its quit.
TEST_F(BackupSchedulerTest, HighLevelEventsGoToTheirHandlers) {
  ASSERT_NO_FATAL_FAILURE(MakeProjectFile());
  host_.On(EX_HOST_INFO, [this](EntryParamBlock* b) { b->long4 = folder_; });
  host_.On(EX_HOST_FLAG_RAISE, [](EntryParamBlock*) {});
  host_.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 4; });
  host_.On(EX_PROCESS_DELAY, [](EntryParamBlock*) {});
  host_.On(EX_TERMINATE_PROCESS, [](EntryParamBlock*) {});
  static std::vector<std::pair<intptr_t, uint32_t>> taken;
  taken.clear();
  auto handler = [](const EventRecord* e, intptr_t refCon) -> OSErr {
    taken.push_back({refCon, HighLevelEventId(*e)});
    return 0;
  };
  ASSERT_EQ(InstallHighLevelHandler(FourCC("aevt"), FourCC("odoc"), handler, 7), 0);
  const auto highLevel = [](uint32_t eventClass, uint32_t id) {
    EventRecord e{};
    e.kind = kHighLevelEvent;
    e.message = intptr_t(eventClass);
    e.point = Point{int16_t(id >> 16), int16_t(id & 0xFFFF)};
    return e;
  };
  queued_.push_back(highLevel(FourCC("aevt"), FourCC("quit")));  // nobody's
  queued_.push_back(highLevel(FourCC("aevt"), FourCC("odoc")));
  FeedWaits(true);
  BackupSchedulerProcess();
  EXPECT_EQ(taken, (std::vector<std::pair<intptr_t, uint32_t>>{{7, FourCC("odoc")}}));
  EXPECT_EQ(ProcessHighLevelEvent(nullptr), -50);
  ASSERT_EQ(InstallHighLevelHandler(FourCC("aevt"), FourCC("odoc"), nullptr, 0), 0);
  const EventRecord gone = highLevel(FourCC("aevt"), FourCC("odoc"));
  EXPECT_EQ(ProcessHighLevelEvent(&gone), kHighLevelEventNotHandled);
}

// In the window: the full schedule's count arrow, then its next-time button
// and the dialog. The changed time clears the last result; everything is
// saved; the window then shows the new count and time.
TEST_F(BackupSchedulerTest, TheWindowsArrowsAndNextTimeButtonChangeTheSchedule) {
  ASSERT_NO_FATAL_FAILURE(MakeProjectFile());
  uint8_t record[kScheduleSize];
  DefaultSchedule(record);
  SetScheduleField16(record, kScheduledFull, kScheduleEnabled, 1);
  SetScheduleField32(record, kScheduledFull, kScheduleNext, Seconds(2039, 1, 1, 0, 0));
  SetScheduleField32(record, kScheduledFull, kScheduleResult, kBackupNoLog);
  ASSERT_TRUE(SaveSchedule(folder_, record));
  host_.On(EX_HOST_INFO, [this](EntryParamBlock* b) { b->long4 = folder_; });
  host_.On(EX_HOST_FLAG_RAISE, [](EntryParamBlock*) {});
  host_.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 4; });
  host_.On(EX_PROCESS_DELAY, [](EntryParamBlock*) {});
  host_.On(EX_TERMINATE_PROCESS, [](EntryParamBlock*) {});
  // The full count's upper arrow (95 to 105 across, 3 to 18 down), the
  // log's lower one, a click on the log's next-time button (the log
  // schedule is off: nothing opens), then the full one's (11 to 24, 19 to
  // 32).
  InputScript input;
  input.Click(5 + 100, 45 + 5);
  input.Click(5 + 100, 45 + 52);
  input.Click(5 + 17, 45 + 62);
  input.Click(5 + 17, 45 + 25);
  QueueItemClick(kScheduleFlagBItem);
  QueueRetype("2031-02-03");
  QueueKeys("\t");
  QueueRetype("04:05");
  QueueKeys("\r");
  gfx::Surface shot;
  WindowPtr scheduler = nullptr;
  FeedWaits(true);
  host_.On(EX_PROCESS_YIELD, [&](EntryParamBlock*) {
    // The window as it stands once every click is done, before the quit.
    WindowPtr w = FirstWindowRecord();
    if (w != nullptr && !IsDialogRecord(w) && queued_.empty() && !win::InputPending()) {
      scheduler = w;
      if (const gfx::Surface* pixels = PortSurface(&w->port); pixels != nullptr &&
          shot.Create(pixels->Width(), pixels->Height()) == 0) {
        for (int32_t v = 0; v < pixels->Height(); ++v)
          for (int32_t h = 0; h < pixels->Width(); ++h) shot.SetPixelAt(h, v, pixels->PixelAt(h, v));
      }
    }
  });
  BackupSchedulerProcess();
  EXPECT_EQ(input.CancelsTyped(), 0);
  EXPECT_TRUE(queued_.empty());
  ASSERT_NE(scheduler, nullptr);
  ASSERT_TRUE(LoadSchedule(folder_, record));
  EXPECT_EQ(ScheduleField16(record, kScheduledFull, kScheduleCount), 2);
  EXPECT_EQ(ScheduleField16(record, kScheduledLog, kScheduleCount), 1);
  EXPECT_EQ(uint32_t(ScheduleField32(record, kScheduledFull, kScheduleNext)), Seconds(2031, 2, 3, 4, 5));
  EXPECT_EQ(ScheduleField32(record, kScheduledFull, kScheduleResult), 0);
  EXPECT_EQ(ScheduleField16(record, kScheduledFull, kScheduleNotify), 0);
  EXPECT_EQ(ScheduleField16(record, kScheduledFull, kScheduleOnlyChanged), 1);
  EXPECT_TRUE(testkit::MatchesGolden(shot, QZ_QZBACKUP_GOLDEN, QZ_PLUGINS_IMAGES, "scheduler_window"));
}

}  // namespace
}  // namespace qzbackup
