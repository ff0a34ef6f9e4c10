// The backup window: its layout from the plug-in's file, the panels of a
// run before and during its copy (against goldens), the disks a removable
// volume needs, the volume strip's hit test, and the window's clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "framework/core/host/entry_codes.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_run.h"
#include "plugins/qzbackup/backup_served.h"
#include "plugins/qzbackup/backup_text.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/backup_window.h"
#include "plugins/qzbackup/backup_window_dialogs.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/ui/native_types.h"
#include "platform/ui/native_windows.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/fs/win_folders.h"
#include "platform/tbx/menus.h"
#include "plugins/qzbackup/copy_engine.h"
#include "plugins/qzbackup/mirror_info.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzbackup {
namespace {

class BackupWindowTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    std::filesystem::create_directories(sandbox_.Path("C/WinQZX"));
    std::filesystem::copy_file(std::string(QZ_BUILT_PLUGINS) + "/QZBackup.RSR", sandbox_.Path("C/WinQZX/QZBackup.RSR"));
    kept_ = CurrentResourceFile();
    resources_ = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x17" "C:\\WinQZX\\QZBackup.RSR"));
    ASSERT_GT(resources_, 0);
    // The host's wait hands out the layer's events (the scripted input).
    KeepBackupHost(ScriptedHost::Entry(), resources_);
    host_.On(EX_PROCESS_YIELD, [](EntryParamBlock*) {});
    host_.On(EX_EVENT_WAIT, [](EntryParamBlock* b) {
      EventRecord* e = static_cast<EventRecord*>(b->handle);
      if (NextEvent(kEveryEvent, e)) {
        b->long4 = 257;
        return;
      }
      *e = EventRecord{};
      b->long4 = 0;
    });
    run_ = NewBackupRun();
    ASSERT_NE(run_, nullptr);
  }
  void TearDown() override {
    DisposeBackupRun(run_);
    KeepBackupHost(nullptr, -1);
    CloseResourceFile(resources_);
    SelectResourceFile(kept_);
    SandboxTest::TearDown();
  }

  // A client's full run with the volumes the server gave: a fixed disk, a
  // removable one of 1440 KB (the target) and four more, so the strip
  // scrolls.
  void ClientRun() {
    SetPString(run_->structureName, "Shop.QZB");
    SetPString(run_->dataName, "Shop.QZD");
    run_->clientHost = 1;
    run_->localFiles = 0;
    run_->interactive = 1;
    run_->stamp.dataDate = 3'900'000'000u;
    run_->stamp.nextFull = 12;
    run_->stamp.setsToKeep = 3;
    run_->totalSize = 3000 * 1024;
    run_->bytesLeft = 3000 * 1024;
    run_->volumes = new VolumeTable;
    const struct {
      int16_t drive;
      uint32_t kb;
      uint8_t removable;
    } volumes[] = {{3, 8'000'000, 0}, {1, 1440, 1}, {4, 500'000, 0}, {5, 600'000, 0}, {6, 700'000, 0},
                   {7, 800'000, 0}, {8, 900'000, 0}};
    for (const auto& v : volumes) {
      uint8_t* e = run_->volumes->entries + run_->volumes->count * kVolumeEntrySize;
      const int16_t ref = int16_t(-v.drive);
      std::memcpy(e, &ref, 2);
      std::memcpy(e + 2, &v.drive, 2);
      std::memcpy(e + 6, &v.kb, 4);
      e[10] = v.removable;
      ++run_->volumes->count;
    }
    run_->currentVolume = 1;
  }

  static bool Shot(WindowPtr w, gfx::Surface* shot) {
    const gfx::Surface* pixels = PortSurface(&w->port);
    if (pixels == nullptr || shot->Create(pixels->Width(), pixels->Height()) != 0) return false;
    for (int32_t v = 0; v < pixels->Height(); ++v)
      for (int32_t h = 0; h < pixels->Width(); ++h) shot->SetPixelAt(h, v, pixels->PixelAt(h, v));
    return true;
  }

  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  BackupRun* run_ = nullptr;
  int16_t kept_ = 0;
  int16_t resources_ = 0;
};

TEST_F(BackupWindowTest, TheLayoutPlacesItemsBelowTheMenuStrip) {
  ClientRun();
  ASSERT_TRUE(OpenBackupWindow(run_, false));
  GrafPtr saved = CurrentPort();
  SetCurrentPort(reinterpret_cast<GrafPtr>(run_->panels->window));
  Rect r{};
  ASSERT_TRUE(ItemTextOrigin(*run_, 4, &r));
  EXPECT_EQ(r.top, 6 + kWindowMenuStrip);
  EXPECT_EQ(r.bottom, 20 + kWindowMenuStrip);
  Point pen{};
  GetPenPoint(&pen);
  EXPECT_EQ(pen.h, r.left + 2);
  EXPECT_EQ(pen.v, r.bottom - 3);
  EXPECT_FALSE(ItemTextOrigin(*run_, 10, &r));  // an empty box
  EXPECT_FALSE(ItemTextOrigin(*run_, 48, &r));  // past the list
  SetCurrentPort(saved);
  // The run's buttons and option boxes became controls.
  EXPECT_NE(run_->panels->start, nullptr);
  EXPECT_NE(run_->panels->stop, nullptr);
  for (ControlHandle c : run_->panels->options) EXPECT_NE(c, nullptr);
  // Not shown, the progress is counted but not drawn.
  DrawProgress(run_, true);
  EXPECT_EQ(run_->panels->progressCalls, 1);
}

TEST_F(BackupWindowTest, DisksNeededForARemovableVolume) {
  struct Case {
    int64_t toCopyKB, sizeKB, freeKB;
    uint8_t wholeDisks, withLog, withData;
    int64_t logBytes;
    int32_t expected;
  } cases[] = {
      {3000, 1440, 100, 0, 0, 1, 0, 4},      // (3000 - 100) / 1440 + 2
      {90, 1440, 100, 0, 0, 1, 0, 1},        // fits in the free space
      {3000, 1440, 100, 1, 0, 1, 0, 3},      // whole disks count the size
      {3000, 8, 100, 0, 0, 1, 0, 0},         // below 10 KB nothing is shown
      {3000, 1440, 100, 0, 1, 0, 0, 0},      // only the log, and no log bytes
      {100, 1440, 2000, 0, 1, 0, 1440 * 1024 * 3, 3},  // the log's disks on their own
  };
  for (const Case& c : cases) {
    run_->bytesLeft = c.toCopyKB * 1024;
    run_->removableMedia = c.wholeDisks;
    run_->withLog = c.withLog;
    run_->withData = run_->withStructure = c.withData;
    run_->logLength = int32_t(c.logBytes);
    EXPECT_EQ(DisksNeeded(*run_, c.sizeKB, c.freeKB), c.expected) << c.toCopyKB << " " << c.sizeKB;
  }
}

TEST_F(BackupWindowTest, StripClicksHitOnlyIcons) {
  ClientRun();
  ASSERT_TRUE(OpenBackupWindow(run_, false));
  const Rect first = VolumeIconRect(*run_, 0);
  EXPECT_EQ(VolumeAtPoint(*run_, Point{int16_t(first.top + 5), int16_t(first.left + 5)}), 0);
  const Rect second = VolumeIconRect(*run_, 1);
  EXPECT_EQ(second.left - first.left, kVolumeSpacing);
  EXPECT_EQ(VolumeAtPoint(*run_, Point{int16_t(second.top + 1), int16_t(second.right - 1)}), 1);
  // Between two icons, above them and left of the first: nothing.
  EXPECT_EQ(VolumeAtPoint(*run_, Point{int16_t(first.top + 5), int16_t(first.right + 10)}), -1);
  EXPECT_EQ(VolumeAtPoint(*run_, Point{int16_t(first.top - 2), int16_t(first.left + 5)}), -1);
  EXPECT_EQ(VolumeAtPoint(*run_, Point{int16_t(first.top + 5), int16_t(first.left - 5)}), -1);
  // Scrolled by one, the first visible icon is volume 1.
  run_->panels->firstVisibleRow = 1;
  EXPECT_EQ(VolumeAtPoint(*run_, Point{int16_t(first.top + 5), int16_t(first.left + 5)}), 1);
}

// On a screen narrower than 640 pixels the window is the small layout.
TEST_F(BackupWindowTest, TheWindowBeforeAndDuringTheCopy) {
  win::ResetNativeWindows(600, 480);
  struct WideAgain {
    BackupRun* run;
    ~WideAgain() {
      DisposeBackupWindow(run);
      win::ResetNativeWindows();
    }
  } wide{run_};
  ClientRun();
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  EXPECT_EQ(MenuRecordId(run_->panels->menus[0]), 10801);
  WindowPtr w = run_->panels->window;
  gfx::Surface before;
  ASSERT_TRUE(Shot(w, &before));
  EXPECT_TRUE(testkit::MatchesGolden(before, QZ_QZBACKUP_GOLDEN, QZ_PLUGINS_IMAGES, "backup_window_before"));

  // A third copied; the removable disk is full to its 1440 KB... of which
  // the set wrote 720.
  run_->state = kRunGoing;
  run_->bytesLeft = 2000 * 1024;
  run_->bytesDone = 720 * 1024;
  DrawBackupWindow(run_);
  gfx::Surface during;
  ASSERT_TRUE(Shot(w, &during));
  EXPECT_TRUE(testkit::MatchesGolden(during, QZ_QZBACKUP_GOLDEN, QZ_PLUGINS_IMAGES, "backup_window_during"));
}

// From 640 pixels on, the large layout and its menus: the right column and
// the strip wider. Whole disks asked for on a fixed disk show the warning;
// a log sent to a log server shows the servers in the strip, the chosen one
// inverted and named up to its first ':'.
TEST_F(BackupWindowTest, TheLargeWindowWithTheWarningAndTheLogServers) {
  ClientRun();
  run_->currentVolume = 0;  // the fixed disk
  run_->removableMedia = 1;
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  EXPECT_EQ(MenuRecordId(run_->panels->menus[0]), 10901);
  EXPECT_EQ(MenuRecordId(run_->panels->menus[1]), 10903);
  Rect strip{};
  ASSERT_TRUE(ItemTextOrigin(*run_, kStripItem, &strip));
  EXPECT_EQ((strip.right - strip.left) / kVolumeSpacing, 7);
  gfx::Surface large;
  ASSERT_TRUE(Shot(run_->panels->window, &large));
  EXPECT_TRUE(testkit::MatchesGolden(large, QZ_QZBACKUP_GOLDEN, QZ_PLUGINS_IMAGES, "backup_window_large"));
  DisposeBackupWindow(run_);

  run_->fullBackup = 0;
  run_->withData = run_->withStructure = 0;
  run_->withLog = 1;
  run_->toDisk = 0;
  run_->mirrorMode = 1;
  run_->removableMedia = 0;
  run_->connected = 1;
  run_->serverCount = 1;
  run_->mirrorIndex = 0;
  run_->logLength = 300 * 1024;
  SetPString(run_->serverName, "Mirror:QZ Backup@Office");
  SetPString(run_->logName, "Shop.QZL");
  SetPString(run_->mirrorInfo + 4, "Mirror");
  SetPString(run_->mirrorInfo + 84, "Office");
  StoreBE32(run_->mirrorInfo + 164, 3'900'000'000u);   // as the server sends it
  StoreBE32(run_->mirrorInfo + 172, 2'048'000'000u);  // free: 2,000,000 KB
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  gfx::Surface log;
  ASSERT_TRUE(Shot(run_->panels->window, &log));
  EXPECT_TRUE(testkit::MatchesGolden(log, QZ_QZBACKUP_GOLDEN, QZ_PLUGINS_IMAGES, "backup_window_log_server"));
}

// The window's clicks: the strip's arrows scroll while more than five
// volumes follow, the sets kept step within 1 and 100, the stop button
// fails a copy that runs and the close box ends the run.
TEST_F(BackupWindowTest, ClicksScrollStepAndStop) {
  ClientRun();
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  WindowPtr w = run_->panels->window;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(reinterpret_cast<GrafPtr>(w));
  auto global = [](const Rect& r, int16_t dv) {
    Point p{int16_t(r.top + dv), int16_t((r.left + r.right) / 2)};
    LocalToGlobalPoint(&p);
    return p;
  };
  Rect back{}, forward{}, arrows{}, stop{};
  ASSERT_TRUE(ItemTextOrigin(*run_, kBackArrowItem, &back));
  ASSERT_TRUE(ItemTextOrigin(*run_, kForwardArrowItem, &forward));
  ASSERT_TRUE(ItemTextOrigin(*run_, kSetsArrowsItem, &arrows));
  ASSERT_TRUE(ItemTextOrigin(*run_, kStopItem, &stop));
  SetCurrentPort(saved);

  InputScript input;
  // Seven volumes: forward twice (6 follow the first, then 5: the second
  // click does nothing), back once, back again (at 0: nothing).
  input.Click(global(forward, 4).h, global(forward, 4).v);
  input.Click(global(forward, 4).h, global(forward, 4).v);
  input.Click(global(back, 4).h, global(back, 4).v);
  input.Click(global(back, 4).h, global(back, 4).v);
  const int16_t rounds[] = {1, 1, 0, 0};
  for (int16_t expected : rounds) {
    for (int k = 0; k < 3 && BackupWindowRound(run_); ++k) {
    }
    EXPECT_EQ(run_->panels->firstVisibleRow, expected);
  }
  // The client's server hears of each change: a disk backup's sets in the
  // options (request 120), a log backup's in request 124.
  std::vector<std::vector<uint8_t>> sent;
  host_.Answer(kEntrySendRequest, [&sent](EntryParamBlock* b) {
    Handle block = static_cast<Handle>(b->handle);
    sent.emplace_back(reinterpret_cast<uint8_t*>(*block), reinterpret_cast<uint8_t*>(*block) + HandleByteSize(block));
    b->long1 = 0;
  });
  auto sentKinds = [&sent] {
    std::vector<int> kinds;
    for (const auto& r : sent) kinds.push_back(LoadBE16(r.data()));
    return kinds;
  };
  // The sets kept: up from 99 to 100, not past it; down from 1 stops at 1.
  run_->stamp.setsToKeep = 99;
  input.Click(global(arrows, 2).h, global(arrows, 2).v);
  input.Click(global(arrows, 2).h, global(arrows, 2).v);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(BackupWindowRound(run_));
  EXPECT_EQ(run_->stamp.setsToKeep, 100);
  run_->stamp.setsToKeep = 1;
  input.Click(global(arrows, int16_t(arrows.bottom - arrows.top - 2)).h,
              global(arrows, int16_t(arrows.bottom - arrows.top - 2)).v);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(BackupWindowRound(run_));
  EXPECT_EQ(run_->stamp.setsToKeep, 1);
  ASSERT_EQ(sentKinds(), std::vector<int>{120});  // the one change
  EXPECT_EQ(LoadBE16(sent[0].data() + 12), 100);
  // A log backup keeps from 0 sets up.
  sent.clear();
  run_->fullBackup = 0;
  run_->stamp.mirrorSetsToKeep = 0;
  input.Click(global(arrows, int16_t(arrows.bottom - arrows.top - 2)).h,
              global(arrows, int16_t(arrows.bottom - arrows.top - 2)).v);
  input.Click(global(arrows, 2).h, global(arrows, 2).v);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(BackupWindowRound(run_));
  EXPECT_EQ(run_->stamp.mirrorSetsToKeep, 1);
  ASSERT_EQ(sentKinds(), std::vector<int>{124});
  EXPECT_EQ(LoadBE32(sent[0].data() + 2), 1u);
  run_->fullBackup = 1;

  // Stop while copying fails the run.
  run_->state = kRunGoing;
  BackupWindowRound(run_);  // the controls follow the state
  input.Click(global(stop, 5).h, global(stop, 5).v);
  bool going = true;
  for (int k = 0; k < 4 && going; ++k) going = BackupWindowRound(run_);
  EXPECT_FALSE(going);
  EXPECT_EQ(run_->state, kRunFailed);
  EXPECT_EQ(run_->error, kBackupCancelled);
}

// A log backup's second bar is the log server's volume as its record
// (kept big-endian) tells it: 1000 KB with 250 KB left shows three
// quarters filled.
TEST_F(BackupWindowTest, ALogBackupsVolumeBarIsTheServersVolume) {
  ClientRun();
  run_->fullBackup = 0;
  run_->toDisk = 0;
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  MirrorInfo info;
  info.volumeKB = 1000;
  EncodeMirrorInfo(info, run_->mirrorInfo);
  run_->spaceLeft = 250 * 1024;
  run_->state = kRunGoing;
  DrawProgress(run_, true);
  const gfx::Surface* pixels = PortSurface(&run_->panels->window->port);
  ASSERT_NE(pixels, nullptr);
  GrafPtr saved = CurrentPort();
  SetCurrentPort(reinterpret_cast<GrafPtr>(run_->panels->window));
  Rect bar{};
  ASSERT_TRUE(ItemTextOrigin(*run_, 33, &bar));
  SetCurrentPort(saved);
  const int32_t width = bar.right - bar.left, v = (bar.top + bar.bottom) / 2;
  // The fill is solid from the left; the rest a light pattern.
  const uint32_t fill = pixels->PixelAt(bar.left + width / 2, v);
  int32_t solid = 0;
  while (bar.left + 1 + solid < bar.right && pixels->PixelAt(bar.left + 1 + solid, v) == fill) ++solid;
  EXPECT_NEAR(solid, width * 3 / 4, 4);
}

TEST(BackupSegmentFieldTest, EditsKeepTheFieldANumberUpTo2048) {
  struct Case {
    const char* typed;
    bool rewritten;
    const char* shown;
    int32_t value;
  } cases[] = {
      {"5000", true, "2048", 2048},  {"12a3", true, "123", 123}, {"12a", true, "12", 12},
      {"2048", false, "2048", 2048}, {"1", false, "1", 1},       {"", false, "", 0},
      {"0", true, "0", 0},           {"x", true, "0", 0},        {"99999999", true, "2048", 2048},
  };
  for (const Case& c : cases) {
    Str255 text{};
    SetPString(text, c.typed);
    int32_t value = -1;
    EXPECT_EQ(FilterSegmentText(text, &value), c.rewritten) << c.typed;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), c.shown) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

// The options dialog answered by scripted keys and clicks: a switch
// toggled, the size field typed over; OK stores, Cancel leaves all.
TEST_F(BackupWindowTest, TheOptionsDialogStoresWhatItsFieldsSay) {
  InputScript input;
  std::function<void(WindowPtr)> script;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    WindowPtr front = FirstWindowRecord();
    if (script && front != nullptr && IsDialogRecord(front)) {
      script(front);
      script = nullptr;
    }
    b->long4 = NextEvent(kEveryEvent, e) ? 257 : 0;
  });
  auto clickItem = [&input](WindowPtr dialog, int16_t item) {
    int16_t type = 0;
    Rect box{};
    ASSERT_TRUE(GetDialogItem(dialog, item, &type, &box));
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&dialog->port);
    Point p{int16_t((box.top + box.bottom) / 2), int16_t(box.left + 4)};
    LocalToGlobalPoint(&p);
    SetCurrentPort(saved);
    input.Click(p.h, p.v);
  };
  auto clearField = [&input] {
    for (int k = 0; k < 4; ++k) input.Key(win::VK_BACK);
  };
  struct Case {
    const char* typed;
    bool toggle, cancel;
    int16_t segment;
    uint8_t deleteOld, changed;
  } cases[] = {
      {"5000", true, false, 2048, 1, 1},  // too large: 2048
      {"", false, false, 1, 0, 1},        // empty: 1
      {"12a3", false, false, 123, 0, 1},  // the letter is dropped
      {"77", true, true, 2048, 0, 0},     // cancelled: nothing changes
  };
  for (const Case& c : cases) {
    run_->segmentSizeMB = 2048;
    run_->deleteOldSets = 0;
    run_->projectChanged = 0;
    script = [&](WindowPtr dialog) {
      if (c.toggle) clickItem(dialog, kOptionsDeleteItem);
      clearField();
      input.Type(c.typed);
      input.Key(c.cancel ? win::VK_ESCAPE : win::VK_RETURN);
    };
    EXPECT_EQ(OptionsDialog(run_), !c.cancel) << c.typed;
    EXPECT_EQ(run_->segmentSizeMB, c.segment) << c.typed;
    EXPECT_EQ(run_->deleteOldSets, c.deleteOld) << c.typed;
    EXPECT_EQ(run_->projectChanged, c.changed) << c.typed;
    EXPECT_EQ(FirstWindowRecord(), nullptr);
  }
  // A confirmation: its first item says yes, its second no.
  script = [&](WindowPtr dialog) { clickItem(dialog, 1); };
  EXPECT_TRUE(Confirm(false));
  script = [&](WindowPtr dialog) { clickItem(dialog, 2); };
  EXPECT_FALSE(Confirm(true));
}

// The window's command keys: Command-K opens the options (its OK changes
// the segment size and enables Save), Command-Q ends the run.
TEST_F(BackupWindowTest, CommandKeysRunTheMenusCommands) {
  ClientRun();
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  ASSERT_NE(run_->panels->menus[0], nullptr);
  EXPECT_FALSE(IsMenuItemEnabled(run_->panels->menus[0], 5));  // nothing to save yet
  InputScript input;
  bool answered = false;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    WindowPtr front = FirstWindowRecord();
    if (!answered && front != nullptr && IsDialogRecord(front)) {
      answered = true;
      for (int k = 0; k < 4; ++k) input.Key(win::VK_BACK);
      input.Type("64");
      input.Key(win::VK_RETURN);
    }
    b->long4 = NextEvent(kEveryEvent, e) ? 257 : 0;
  });
  input.Key('K', InputScript::kControl);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(BackupWindowRound(run_));
  EXPECT_TRUE(answered);
  EXPECT_EQ(run_->segmentSizeMB, 64);
  EXPECT_TRUE(IsMenuItemEnabled(run_->panels->menus[0], 5));
  input.Key('Q', InputScript::kControl);
  bool going = true;
  for (int k = 0; k < 3 && going; ++k) going = BackupWindowRound(run_);
  EXPECT_FALSE(going);
}

// The further files' dialog: a click selects the second row, Remove takes
// it out and the third moves up; OK keeps that, Cancel leaves the project.
TEST_F(BackupWindowTest, TheFurtherFilesDialogRemovesTheSelectedFile) {
  const char* names[] = {"one.txt", "two.txt", "three.txt"};
  auto makeProject = [&] {
    if (run_->project) FreeHandle(run_->project);
    run_->project = AllocZeroedHandle(kProjectHeadSize + 3 * kFurtherEntrySize);
    ASSERT_NE(run_->project, nullptr);
    uint8_t* p = reinterpret_cast<uint8_t*>(*run_->project);
    const int16_t n = 3;
    std::memcpy(p + kProjectFurtherCount, &n, 2);
    for (int k = 0; k < 3; ++k) SetPString(p + kProjectHeadSize + k * kFurtherEntrySize + kFurtherName, names[k]);
    run_->projectChanged = 0;
  };
  InputScript input;
  bool cancel = false;
  bool answered = false;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    WindowPtr front = FirstWindowRecord();
    if (!answered && front != nullptr && IsDialogRecord(front)) {
      answered = true;
      GrafPtr saved = CurrentPort();
      SetCurrentPort(&front->port);
      int16_t type = 0;
      Rect list{}, remove{};
      ASSERT_TRUE(GetDialogItem(front, kExtraFilesListItem, &type, &list));
      ASSERT_TRUE(GetDialogItem(front, kExtraFilesRemoveItem, &type, &remove));
      Point row{int16_t(list.top + kExtraFilesRowHeight + 5), int16_t(list.left + 20)};
      Point button{int16_t(remove.top + 5), int16_t(remove.left + 5)};
      LocalToGlobalPoint(&row);
      LocalToGlobalPoint(&button);
      SetCurrentPort(saved);
      input.Click(row.h, row.v);
      input.Click(button.h, button.v);
      input.Key(cancel ? win::VK_ESCAPE : win::VK_RETURN);
    }
    b->long4 = NextEvent(kEveryEvent, e) ? 257 : 0;
  });
  auto nameAt = [this](int k) {
    return std::string(reinterpret_cast<const char*>(FurtherEntry(*run_, int16_t(k)) + kFurtherName + 1),
                       FurtherEntry(*run_, int16_t(k))[kFurtherName]);
  };
  makeProject();
  EXPECT_TRUE(ExtraFilesDialog(run_));
  ASSERT_EQ(FurtherFileCount(*run_), 2);
  EXPECT_EQ(nameAt(0), "one.txt");
  EXPECT_EQ(nameAt(1), "three.txt");
  EXPECT_EQ(run_->projectChanged, 1);

  makeProject();
  cancel = true;
  answered = false;
  EXPECT_FALSE(ExtraFilesDialog(run_));
  EXPECT_EQ(FurtherFileCount(*run_), 3);
  EXPECT_EQ(nameAt(1), "two.txt");
  EXPECT_EQ(run_->projectChanged, 0);
}

// Add asks for a file: a new one joins the list (selected, so Remove would
// take it), one listed already is selected instead, and a file of the
// database is refused with an alert; each time OK closes the dialog.
TEST_F(BackupWindowTest, TheFurtherFilesDialogAddsTheChosenFile) {
  for (const char* name : {"Base.QZB", "notes.txt", "two.txt"}) sandbox_.WriteFile(std::string("C/db/") + name, "x");
  SetPString(run_->structureName, "Base.QZB");
  struct Case {
    const char* chosen;
    bool removeAfter, alert;
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\db\\notes.txt", false, false, {"one.txt", "two.txt", "notes.txt"}},
      {"C:\\DB\\Two.txt", true, false, {"one.txt"}},
      {"C:\\db\\base.qzb", false, true, {"one.txt", "two.txt"}},
  };
  InputScript input;
  auto clickItem = [&input](WindowPtr dialog, int16_t item) {
    int16_t type = 0;
    Rect box{};
    ASSERT_TRUE(GetDialogItem(dialog, item, &type, &box));
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&dialog->port);
    Point p{int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
    LocalToGlobalPoint(&p);
    SetCurrentPort(saved);
    input.Click(p.h, p.v);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    if (run_->project) FreeHandle(run_->project);
    run_->project = AllocZeroedHandle(kProjectHeadSize + 2 * kFurtherEntrySize);
    ASSERT_NE(run_->project, nullptr);
    uint8_t* p = reinterpret_cast<uint8_t*>(*run_->project);
    const int16_t two = 2;
    std::memcpy(p + kProjectFurtherCount, &two, 2);
    for (int k = 0; k < 2; ++k) {
      SetPString(p + kProjectHeadSize + k * kFurtherEntrySize + kFurtherFolder, "C:\\db\\");
      SetPString(p + kProjectHeadSize + k * kFurtherEntrySize + kFurtherName, k == 0 ? "one.txt" : "two.txt");
    }
    run_->projectChanged = 0;
    win::QueueFileDialogAnswer(c.chosen, 1);
    WindowPtr dialog = nullptr;
    int step = 0;
    bool alertSeen = false;
    host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
      EventRecord* e = static_cast<EventRecord*>(b->handle);
      WindowPtr front = FirstWindowRecord();
      if (step == 0 && front != nullptr && IsDialogRecord(front)) {
        dialog = front;
        clickItem(dialog, kExtraFilesAddItem);
        step = 1;
      } else if (step == 1 && front != nullptr && front != dialog) {
        alertSeen = true;
        input.Key(win::VK_RETURN);
        step = 2;
      } else if ((step == 1 && !c.alert) || (step == 2 && front == dialog)) {
        if (c.removeAfter) clickItem(dialog, kExtraFilesRemoveItem);
        input.Key(win::VK_RETURN);
        step = 3;
      }
      b->long4 = NextEvent(kEveryEvent, e) ? 257 : 0;
    });
    EXPECT_TRUE(ExtraFilesDialog(run_));
    EXPECT_EQ(alertSeen, c.alert);
    std::vector<std::string> names;
    for (int16_t k = 0; k < FurtherFileCount(*run_); ++k) {
      const uint8_t* n = FurtherEntry(*run_, k) + kFurtherName;
      names.emplace_back(reinterpret_cast<const char*>(n + 1), n[0]);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(run_->projectChanged, c.alert ? 0 : 1);
    EXPECT_EQ(FirstWindowRecord(), nullptr);
  }
}

// The project menu's Open takes the chosen project's settings, or says why
// it cannot; the help menu's about box shows the plug-in's version.
TEST_F(BackupWindowTest, OpenAProjectAndTheAboutBox) {
  ClientRun();
  run_->clientHost = 0;
  run_->localFiles = 1;
  std::filesystem::create_directories(sandbox_.Path("C/db"));
  sandbox_.WriteFile("C/db/plain.txt", "no project");
  NewProject(run_);
  run_->segmentSizeMB = 77;
  Str255 mine{};
  SetPString(mine, "C:\\db\\Mine.QBP");
  SaveProject(run_, mine, 0);
  CloseProject(run_);
  NewProject(run_);
  ASSERT_EQ(run_->segmentSizeMB, 2048);
  ASSERT_TRUE(OpenBackupWindow(run_, false));
  InputScript input;
  std::string alertText;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    WindowPtr front = FirstWindowRecord();
    if (alertText.empty() && front != nullptr && IsDialogRecord(front)) {
      Str255 text{};
      GetDialogItemText(front, 3, text);
      alertText.assign(reinterpret_cast<const char*>(text + 1), text[0]);
      if (alertText.empty()) alertText = "-";
      input.Key(win::VK_RETURN);
    }
    b->long4 = NextEvent(kEveryEvent, e) ? 257 : 0;
  });
  struct Case {
    const char* chosen;
    int16_t segment, error;
    bool alert;
  } cases[] = {{"C:\\db\\Mine.QBP", 77, 0, false}, {"C:\\db\\plain.txt", 2048, 1102, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    alertText.clear();
    run_->error = 0;
    win::QueueFileDialogAnswer(c.chosen, 1);
    EXPECT_FALSE(RunMenuCommand(run_, 10901, 2));
    EXPECT_EQ(run_->segmentSizeMB, c.segment);
    EXPECT_EQ(run_->error, c.error);
    EXPECT_EQ(run_->projectRefnum > 0, !c.alert);
    EXPECT_EQ(!alertText.empty(), c.alert);
  }
  alertText.clear();
  EXPECT_FALSE(RunMenuCommand(run_, kHelpMenu, kAboutItem));
  EXPECT_EQ(alertText, "Version 1.0");
}


// Alerts shown while `body` runs are answered with Return; their first two
// lines are kept, one "first|second" text each.
class WindowClickTest : public BackupWindowTest {
 protected:
  void SetUp() override {
    BackupWindowTest::SetUp();
    host_.On(EX_EVENT_WAIT, [this](EntryParamBlock* b) {
      EventRecord* e = static_cast<EventRecord*>(b->handle);
      WindowPtr front = FirstWindowRecord();
      // (An alert in the place of one just answered is the next one.)
      if (front != nullptr && IsDialogRecord(front) && (front != answered_ || returnTaken_)) {
        answered_ = front;
        returnTaken_ = false;
        Str255 first{}, second{};
        GetDialogItemText(front, 2, first);
        GetDialogItemText(front, 3, second);
        alerts_.push_back(std::string(reinterpret_cast<const char*>(first + 1), first[0]) + "|" +
                          std::string(reinterpret_cast<const char*>(second + 1), second[0]));
        input_.Key(win::VK_RETURN);
      }
      if (pending_.kind != 0) {
        *e = pending_;
        pending_ = EventRecord{};
        b->long4 = 257;
        return;
      }
      b->long4 = NextEvent(kEveryEvent, e) ? 257 : 0;
      if (b->long4 && e->kind == kKeyDown && (e->message & 0xFF) == 13) returnTaken_ = true;
    });
  }
  // A click at a point of the window, and the rounds that take it.
  void ClickAt(Point local) {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(reinterpret_cast<GrafPtr>(run_->panels->window));
    LocalToGlobalPoint(&local);
    SetCurrentPort(saved);
    answered_ = nullptr;
    input_.Click(local.h, local.v);
    for (int k = 0; k < 3; ++k) BackupWindowRound(run_);
  }
  void ClickItem(int16_t item) {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(reinterpret_cast<GrafPtr>(run_->panels->window));
    Rect r{};
    ASSERT_TRUE(ItemTextOrigin(*run_, item, &r));
    SetCurrentPort(saved);
    ClickAt(Point{int16_t((r.top + r.bottom) / 2), int16_t(r.left + 6)});
  }
  std::string Target() {
    Str255 t{};
    ProjectTarget(*run_, t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
  }
  InputScript input_;
  WindowPtr answered_ = nullptr;
  bool returnTaken_ = false;
  EventRecord pending_{};
  std::vector<std::string> alerts_;
};

// Before the start a click on a volume's icon makes it the target; between
// icons nothing changes; a volume that cannot take the backup says so.
TEST_F(WindowClickTest, AVolumeOfTheStripBecomesTheTarget) {
  ClientRun();
  // The client's start test is the server's: it takes C: and nothing else.
  host_.Answer(kEntrySendRequest, [this](EntryParamBlock* b) {
    Handle block = static_cast<Handle>(b->handle);
    if (LoadBE16(reinterpret_cast<const uint8_t*>(*block)) != 123) return;
    Handle reply = AllocZeroedHandle(10);
    (*reply)[7] = Target() == "C:\\" ? 1 : 0;
    b->long1 = reinterpret_cast<intptr_t>(reply);
  });
  NewProject(run_);
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  const Rect c = VolumeIconRect(*run_, 0), d = VolumeIconRect(*run_, 2);
  struct Case {
    const char* what;
    Point at;
    int16_t volume;
    const char* target;
    size_t alerts;
  } cases[] = {
      {"the icon of C:", Point{int16_t(c.top + 5), int16_t(c.left + 5)}, 0, "C:\\", 0},
      {"between two icons", Point{int16_t(c.top + 5), int16_t(c.right + 10)}, 0, "C:\\", 0},
      {"D:, not there", Point{int16_t(d.bottom - 2), int16_t(d.right - 2)}, 2, "D:\\", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    run_->removableMedia = 1;
    ClickAt(k.at);
    EXPECT_EQ(run_->currentVolume, k.volume);
    EXPECT_EQ(Target(), k.target);
    ASSERT_EQ(alerts_.size(), k.alerts);
  }
  EXPECT_EQ(alerts_[0], "This volume cannot take the backup.|D:");
  EXPECT_EQ(run_->projectChanged, 1);
  // Once the copy runs, the strip takes no clicks.
  run_->state = kRunGoing;
  ClickAt(Point{int16_t(c.top + 5), int16_t(c.left + 5)});
  EXPECT_EQ(run_->currentVolume, 2);
}

// After clicks on C: and on the verify box: C:'s label inverted, the box
// checked, C: in the volume's panel and the server's sizes kept.
TEST_F(WindowClickTest, TheWindowAfterAVolumeAndAnOptionAreChosen) {
  win::ResetNativeWindows(600, 480);
  struct WideAgain {
    BackupRun* run;
    ~WideAgain() {
      DisposeBackupWindow(run);
      win::ResetNativeWindows();
    }
  } wide{run_};
  ClientRun();
  NewProject(run_);
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  const Rect c = VolumeIconRect(*run_, 0);
  ClickAt(Point{int16_t(c.top + 5), int16_t(c.left + 5)});
  ClickItem(kOptionItems[3]);
  ASSERT_EQ(run_->currentVolume, 0);
  ASSERT_EQ(run_->verifyWrites, 1);
  gfx::Surface shot;
  ASSERT_TRUE(Shot(run_->panels->window, &shot));
  EXPECT_TRUE(testkit::MatchesGolden(shot, QZ_QZBACKUP_GOLDEN, QZ_PLUGINS_IMAGES, "backup_window_chosen"));
}

// A log backup's strip holds the log servers: a click picks one and
// connects to it, and says so when it cannot.
TEST_F(WindowClickTest, AServerOfTheStripIsConnected) {
  ClientRun();
  run_->fullBackup = 0;
  run_->toDisk = 0;
  run_->serverCount = 3;
  SetPString(run_->serverName, "mirror");
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  const Rect second = VolumeIconRect(*run_, 1);
  ClickAt(Point{int16_t(second.top + 4), int16_t(second.left + 4)});
  EXPECT_EQ(run_->mirrorIndex, 1);
  EXPECT_EQ(run_->connected, 0);  // the client's server does not answer here
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], "The log server cannot be reached.|");
  // Past the last server nothing is picked.
  const Rect fourth = VolumeIconRect(*run_, 3);
  ClickAt(Point{int16_t(fourth.top + 4), int16_t(fourth.left + 4)});
  EXPECT_EQ(run_->mirrorIndex, 1);
  EXPECT_EQ(alerts_.size(), 1u);
}

// The option boxes toggle before the start; removable disks only on a
// removable volume, the log beside a log server with a warning.
TEST_F(WindowClickTest, OptionBoxesToggleWithTheirChecks) {
  ClientRun();
  NewProject(run_);
  SelectVolume(run_, 1);
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  run_->mirrorMode = 1;
  // The client's server is told of every change (request 120, the options
  // record after the 6-byte head).
  std::vector<std::vector<uint8_t>> sent;
  host_.Answer(kEntrySendRequest, [&sent](EntryParamBlock* b) {
    Handle block = static_cast<Handle>(b->handle);
    sent.emplace_back(reinterpret_cast<uint8_t*>(*block), reinterpret_cast<uint8_t*>(*block) + HandleByteSize(block));
    b->long1 = 0;
  });
  struct Case {
    int16_t volume;
    int option;
    uint8_t before, after;
    const char* alert;
  } cases[] = {
      {1, 3, 0, 1, nullptr},                                     // verify writes
      {1, 3, 1, 0, nullptr},
      {0, 4, 0, 0, "This volume cannot be used so:|C:"},         // a fixed disk
      {1, 4, 0, 1, nullptr},                                     // the removable one
      {1, 2, 0, 1, "The log goes to a log server: it is copied with this set as well.|"},
  };
  const int recordByte[5] = {0, 1, 2, 4, 3};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "option " << k.option << " on volume " << k.volume);
    run_->currentVolume = k.volume;
    uint8_t* values[5] = {&run_->withData, &run_->withStructure, &run_->withLog, &run_->verifyWrites,
                          &run_->removableMedia};
    *values[k.option] = k.before;
    run_->projectChanged = 0;
    alerts_.clear();
    sent.clear();
    ClickItem(kOptionItems[k.option]);
    EXPECT_EQ(*values[k.option], k.after);
    EXPECT_EQ(run_->projectChanged, k.after != k.before ? 1 : 0);
    const auto options = std::find_if(sent.begin(), sent.end(), [](const std::vector<uint8_t>& r) {
      return r.size() == 18 && LoadBE16(r.data()) == 120;
    });
    ASSERT_EQ(options != sent.end(), k.after != k.before);
    if (options != sent.end()) {
      EXPECT_EQ((*options)[6 + recordByte[k.option]], k.after);
    }
    ASSERT_EQ(alerts_.size(), k.alert ? 1u : 0u);
    if (k.alert) {
      EXPECT_EQ(alerts_[0], k.alert);
    }
  }
  // The save item follows the change.
  EXPECT_TRUE(IsMenuItemEnabled(run_->panels->menus[0], 5));
}

// Start on a target that cannot take the set now says why: a removable
// drive without its disk asks for one, then the start goes on; a volume
// with room that holds the database's open files is refused (twice told)
// and nothing starts. The volumes are the sandbox's: a diskette in A:, C:.
TEST_F(WindowClickTest, StartSaysWhyTheTargetCannotTakeTheSetNow) {
  std::filesystem::create_directories(sandbox_.Path("A"));
  ASSERT_EQ(SetDriveRoot('A', sandbox_.Path("A")), 0);
  ASSERT_EQ(SetDriveKind('A', win::DRIVE_REMOVABLE), 0);
  ForgetDriveTable();
  struct Forget {
    ~Forget() { ForgetDriveTable(); }
  } forget;
  const std::string busy = "The volume has room but cannot take the backup now.|C:";
  struct Case {
    const char* what;
    int16_t volume;
    bool segmentThere;
    std::vector<std::string> alerts;
    bool started;
  } cases[] = {
      {"a diskette drive", 0, false, {"Put a disk into drive A:.|"}, true},
      {"the database's volume", 1, true, {busy, busy}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DisposeBackupRun(run_);
    run_ = NewBackupRun();
    ClientRun();
    run_->clientHost = 0;
    run_->localFiles = 1;
    run_->volumes->count = 0;
    ASSERT_EQ(EnumerateVolumes(run_->volumes), 2);
    NewProject(run_);
    SelectVolume(run_, k.volume);
    if (k.segmentThere) {
      run_->dataSegments = AllocZeroedHandle(40);
      const int16_t onC = VolumeOfDrive('C');
      std::memcpy(*run_->dataSegments + 38, &onC, 2);
    }
    ASSERT_TRUE(OpenBackupWindow(run_, true));
    BackupWindowRound(run_);
    alerts_.clear();
    ClickItem(kStartItem);
    ASSERT_GE(alerts_.size(), k.alerts.size());
    EXPECT_EQ(std::vector<std::string>(alerts_.begin(), alerts_.begin() + k.alerts.size()), k.alerts);
    if (k.started) continue;
    EXPECT_EQ(alerts_.size(), k.alerts.size());
    EXPECT_EQ(run_->state, kRunNotStarted);
    EXPECT_EQ(run_->panels->start->hilite, 0);  // Start may be pressed again
  }
}

// Eject: refused while a data segment of the database lies on the volume;
// otherwise nothing is chosen any more and Start is dimmed.
TEST_F(WindowClickTest, EjectLeavesNoVolumeChosen) {
  ClientRun();
  run_->localFiles = 1;
  NewProject(run_);
  SelectVolume(run_, 1);
  ASSERT_TRUE(OpenBackupWindow(run_, true));
  BackupWindowRound(run_);
  ASSERT_EQ(run_->panels->eject->hilite, 0);
  run_->dataSegments = AllocZeroedHandle(40);
  const int16_t onA = -1;
  std::memcpy(*run_->dataSegments + 38, &onA, 2);
  ClickItem(kEjectItem);
  EXPECT_EQ(run_->currentVolume, 1);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], "This volume cannot be used so:|A:");
  FreeHandle(run_->dataSegments);
  run_->dataSegments = nullptr;
  ClickItem(kEjectItem);
  EXPECT_EQ(run_->currentVolume, -1);
  EXPECT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(run_->panels->start->hilite, 255);
  EXPECT_EQ(run_->panels->eject->hilite, 255);
}

// Brought to the front before the start, a local run reads its volumes
// again; a client keeps the server's table, a started run its own.
TEST_F(WindowClickTest, ActivateRefreshesTheVolumes) {
  struct Case {
    uint8_t client;
    int16_t state;
    bool refreshed;
  } cases[] = {{0, kRunNotStarted, true}, {1, kRunNotStarted, false}, {0, kRunGoing, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "client " << int(k.client) << " state " << k.state);
    ClientRun();
    ASSERT_TRUE(OpenBackupWindow(run_, false));
    run_->clientHost = k.client;
    run_->state = k.state;
    VolumeTable mine = *run_->volumes;
    VolumeTable real;
    EnumerateVolumes(&real);
    ASSERT_NE(real.count, mine.count);
    pending_.kind = kActivateEvent;
    pending_.message = reinterpret_cast<intptr_t>(run_->panels->window);
    pending_.modifiers = kActiveFlag;
    BackupWindowRound(run_);
    EXPECT_EQ(run_->volumes->count, k.refreshed ? real.count : mine.count);
    DisposeBackupWindow(run_);
    delete run_->volumes;
    run_->volumes = nullptr;
    run_->state = kRunNotStarted;
  }
}
}  // namespace
}  // namespace qzbackup
