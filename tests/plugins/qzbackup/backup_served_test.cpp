// What a running backup does with the requests of the plug-in's commands:
// each request goes the whole way, built and sent by the requesting side
// into the slot, served by the run, and its reply unpacked as the command
// reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/core/host/entry_codes.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_folders.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_run.h"
#include "plugins/qzbackup/backup_served.h"
#include "plugins/qzbackup/backup_swap.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/copy_engine.h"
#include "plugins/qzbackup/mirror_info.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzbackup {
namespace {

class BackupServedTest : public SandboxTest {
 protected:
  void SetUp() override {
    KeepBackupHost(ScriptedHost::Entry(), -1);
    host_.Answer(EX_HOST_INFO, [](EntryParamBlock* b) { b->long1 = ScriptedHost::FlagsWord({kServerHostBit}); });
    // The run, between two copy steps, takes what waits in the slot.
    host_.Answer(EX_PROCESS_YIELD, [this](EntryParamBlock*) {
      // A request that copies to its end gives way too: the run is busy.
      if (pack_.requestSlot == nullptr || serving_) return;
      serving_ = true;
      Handle reply = nullptr;
      ends_ = ServeBackupRequest(run_, pack_.requestSlot, &reply);
      serving_ = false;
      FreeHandle(pack_.requestSlot);
      pack_.requestSlot = nullptr;
      pack_.replySlot = reply;
    });
    pack_.running = 1;
    run_ = NewBackupRun();
    ASSERT_NE(run_, nullptr);
    NewProject(run_);
    run_->state = kRunGoing;
    run_->bytesLeft = 5000;
  }
  void TearDown() override {
    DisposeBackupRun(run_);
    KeepBackupHost(nullptr, -1);
  }
  // Kind 10 as the command passes it: eight 16-bit parameters.
  int16_t SetOptions(std::initializer_list<int16_t> values) {
    int16_t params[8];
    void* pointers[8];
    int i = 0;
    for (int16_t v : values) params[i++] = v;
    for (int k = 0; k < 8; ++k) pointers[k] = &params[k];
    return BackupRequest(10, reinterpret_cast<intptr_t>(pointers), nullptr, &pack_);
  }
  void AddFurther(const std::string& folder, const std::string& name) {
    const int16_t count = FurtherFileCount(*run_);
    const int32_t need = kProjectHeadSize + (count + 1) * kFurtherEntrySize;
    if (HandleByteSize(run_->project) < need) ResizeHandle(run_->project, need);
    ASSERT_GE(HandleByteSize(run_->project), need);
    uint8_t* entry = reinterpret_cast<uint8_t*>(*run_->project) + kProjectHeadSize + count * kFurtherEntrySize;
    std::memset(entry, 0, kFurtherEntrySize);
    entry[kFurtherFolder] = uint8_t(folder.size());
    std::memcpy(entry + kFurtherFolder + 1, folder.data(), folder.size());
    entry[kFurtherName] = uint8_t(name.size());
    std::memcpy(entry + kFurtherName + 1, name.data(), name.size());
    const int16_t more = int16_t(count + 1);
    std::memcpy(*run_->project + kProjectFurtherCount, &more, 2);
  }
  // The error a request leaves, as request 38 reads it back.
  int32_t ErrorAfter(int16_t kind, intptr_t arg1, void* arg2 = nullptr) {
    pack_.running = 1;
    EXPECT_EQ(BackupRequest(kind, arg1, arg2, &pack_), 0) << kind;
    int32_t error = -99999;
    EXPECT_EQ(BackupRequest(38, 0, &error, &pack_), 0);
    return error;
  }
  static intptr_t Text(Str255 holder, const std::string& text) {
    SetPString(holder, text.c_str());
    return reinterpret_cast<intptr_t>(holder);
  }
  void SetTarget(const std::string& path) {
    uint8_t* p = reinterpret_cast<uint8_t*>(*run_->project) + kProjectTarget;
    p[0] = uint8_t(path.size());
    std::memcpy(p + 1, path.data(), path.size());
  }
  // A request with a value and a text, sent big-endian and served; the
  // reply as the requester reads it (turned back to the machine's order).
  // (`raw` data goes in as it is, not as a text.)
  std::string Served(int16_t kind, int32_t value, const std::string& text = "", bool raw = false) {
    const int32_t size = raw && text.size() + 6 > 264 ? int32_t(text.size() + 6) : 264;
    Handle request = AllocZeroedHandle(size);
    uint8_t* b = reinterpret_cast<uint8_t*>(*request);
    std::memcpy(b, &kind, 2);
    std::memcpy(b + 2, &value, 4);
    if (raw) {
      std::memcpy(b + 6, text.data(), text.size());
    } else {
      b[6] = uint8_t(text.size());
      std::memcpy(b + 7, text.data(), text.size());
    }
    ConvertRequest(kind, b, size);
    Handle reply = nullptr;
    ends_ = ServeBackupRequest(run_, request, &reply);
    FreeHandle(request);
    std::string bytes;
    if (reply != nullptr) {
      ConvertReply(kind, reinterpret_cast<uint8_t*>(*reply), HandleByteSize(reply));
      bytes.assign(*reply, size_t(HandleByteSize(reply)));
      FreeHandle(reply);
    }
    return bytes;
  }
  static int32_t At32(const std::string& r, size_t at) {
    int32_t v = 0;
    if (r.size() >= at + 4) std::memcpy(&v, r.data() + at, 4);
    return v;
  }
  static int16_t At16(const std::string& r, size_t at) {
    int16_t v = 0;
    if (r.size() >= at + 2) std::memcpy(&v, r.data() + at, 2);
    return v;
  }
  std::string Target() {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*run_->project) + kProjectTarget;
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
  }
  std::string FurtherFolder(int16_t i) {
    const uint8_t* e = FurtherEntry(*run_, i);
    return std::string(reinterpret_cast<const char*>(e + 1), e[0]);
  }

  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  BackupPackData pack_{};
  BackupRun* run_ = nullptr;
  bool ends_ = false;
  bool serving_ = false;
};

TEST_F(BackupServedTest, OptionsAndSetsToKeepFromTheParameters) {
  struct Case { const char* name; bool full; int16_t sets; int16_t kept; } cases[] = {
      {"150 sets of a full backup keep 100", true, 150, 100},
      {"0 sets of a full backup keep 1", true, 0, 1},
      {"-1 leaves the number", true, -1, 3},
      {"a log backup keeps 0", false, 0, 0},
  };
  for (const Case& c : cases) {
    run_->fullBackup = c.full ? 1 : 0;
    run_->withData = run_->withStructure = 1;
    run_->withLog = run_->verifyWrites = 0;
    run_->databaseHasLog = 1;
    run_->stamp.setsToKeep = 3;
    run_->stamp.mirrorSetsToKeep = 3;
    // withData off, withStructure left, withLog and verifying on, the
    // removable switch left, the sets, deleting old sets on.
    ASSERT_EQ(SetOptions({0, -1, 1, 1, -1, c.sets, 1, -1}), 0) << c.name;
    if (c.full) EXPECT_EQ(run_->stamp.setsToKeep, c.kept) << c.name;
    else EXPECT_EQ(run_->stamp.mirrorSetsToKeep, c.kept) << c.name;
    EXPECT_EQ(run_->withData, 0) << c.name;
    EXPECT_EQ(run_->withStructure, c.full ? 1 : 0) << c.name;  // a log backup copies neither
    EXPECT_EQ(run_->withLog, 1) << c.name;
    EXPECT_EQ(run_->verifyWrites, 1) << c.name;
    EXPECT_EQ(run_->deleteOldSets, 1) << c.name;
    EXPECT_EQ(run_->projectChanged, 1) << c.name;
  }
  // Without a log the log stays off.
  run_->databaseHasLog = 0;
  ASSERT_EQ(SetOptions({-1, -1, 1, -1, -1, -1, -1, -1}), 0);
  EXPECT_EQ(run_->withLog, 0);
  // Kind 8 reads them back as the command gives them.
  run_->fullBackup = 1;
  run_->withStructure = 1;
  run_->stamp.setsToKeep = 7;
  int16_t options[8] = {};
  void* pointers[8];
  for (int k = 0; k < 8; ++k) pointers[k] = &options[k];
  ASSERT_EQ(BackupRequest(8, reinterpret_cast<intptr_t>(pointers), nullptr, &pack_), 0);
  EXPECT_EQ(options[0], 0);  // withData
  EXPECT_EQ(options[1], 1);  // withStructure
  EXPECT_EQ(options[3], 1);  // verifyWrites
  EXPECT_EQ(options[5], 7);  // sets kept
  EXPECT_EQ(options[6], 1);  // deleteOldSets
}

TEST_F(BackupServedTest, RemovingAFurtherFileTakesTheLaterOfTwoOfOneName) {
  AddFurther("C:\\one\\", "notes.txt");
  AddFurther("C:\\two\\", "other.txt");
  AddFurther("C:\\three\\", "notes.txt");
  ASSERT_EQ(FurtherFileCount(*run_), 3);
  int32_t error = -1;
  ASSERT_EQ(BackupRequest(40, reinterpret_cast<intptr_t>("\x09notes.txt"), nullptr, &pack_), 0);
  ASSERT_EQ(BackupRequest(38, 0, &error, &pack_), 0);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(FurtherFileCount(*run_), 2);
  EXPECT_EQ(FurtherFolder(0), "C:\\one\\");
  EXPECT_EQ(FurtherFolder(1), "C:\\two\\");
  // A name no longer listed: 1204, kept for request 38.
  ASSERT_EQ(BackupRequest(40, reinterpret_cast<intptr_t>("\x09none.txt"), nullptr, &pack_), 0);
  ASSERT_EQ(BackupRequest(38, 0, &error, &pack_), 0);
  EXPECT_EQ(error, 1204);
  EXPECT_EQ(FurtherFileCount(*run_), 2);
}

TEST_F(BackupServedTest, NoSecondStartWhileCopyingAndAStopFailsTheCopy) {
  struct Case { int16_t kind; bool full; int32_t result; } cases[] = {
      {18, true, 1301},
      {41, true, 1000},
      {23, true, 1303},
      {23, false, 1000},
  };
  for (const Case& c : cases) {
    run_->fullBackup = c.full ? 1 : 0;
    int32_t result = 0;
    ASSERT_EQ(BackupRequest(c.kind, 0, &result, &pack_), 0) << c.kind;
    EXPECT_EQ(result, c.result) << c.kind;
    EXPECT_FALSE(ends_) << c.kind;
    EXPECT_EQ(run_->state, kRunGoing) << c.kind;  // the copy goes on
  }
  // Names and the backup number.
  run_->stamp.nextFull = 12;
  int32_t number = 0;
  ASSERT_EQ(BackupRequest(12, 0, &number, &pack_), 0);
  EXPECT_EQ(number, 12);
  // Stop with 99: the state is kept, but a copy with bytes left fails.
  ASSERT_EQ(BackupRequest(17, 99, nullptr, &pack_), 0);
  EXPECT_TRUE(ends_);
  EXPECT_EQ(run_->state, kRunFailed);
  run_->state = kRunGoing;
  run_->bytesLeft = 0;
  pack_.running = 1;
  ASSERT_EQ(BackupRequest(17, 99, nullptr, &pack_), 0);
  EXPECT_EQ(run_->state, kRunGoing);
}

// Kind 22 as the progress command reads it: the phase and the two bars.
TEST_F(BackupServedTest, ProgressGivesThePhaseAndTheOverallPercent) {
  struct Case { const char* name; int16_t state; int64_t total, left; int32_t phase; int16_t overall; } cases[] = {
      {"copying, a large total counted in hundredths", kRunGoing, 20000, 5000, 4, 75},
      {"copying, a small total", kRunGoing, 400, 300, 4, 25},
      {"all copied", kRunGoing, 400, 0, 5, 100},
      {"failed", kRunFailed, 400, 300, 7, 25},
      {"nothing to copy", kRunGoing, 0, 0, 5, 100},
  };
  for (const Case& c : cases) {
    run_->state = c.state;
    run_->totalSize = c.total;
    run_->bytesLeft = c.left;
    pack_.running = 1;
    int32_t phase = -1;
    ASSERT_EQ(BackupRequest(22, 0, &phase, &pack_), 0) << c.name;
    EXPECT_EQ(phase, c.phase) << c.name;
    EXPECT_EQ(pack_.barPercent1, c.overall) << c.name;
    EXPECT_EQ(pack_.barPercent2, 100) << c.name;  // no target volume known
  }
}

// Further files join the project only when they can be copied: a missing
// one, one of the database's own files, one listed already and one past
// the most a project lists are refused; the list and the sizes follow.
TEST_F(BackupServedTest, AFurtherFileIsAddedOnlyWhenItCanBeCopied) {
  sandbox_.WriteFile("C/db/notes.txt", "abc");
  sandbox_.WriteFile("C/db/Base.QZB", "xy");
  SetPString(run_->structureName, "Base.QZB");
  run_->state = kRunNotStarted;
  run_->bytesLeft = 0;
  struct Case { const char* path; int32_t error; int16_t count; } cases[] = {
      {"C:\\db\\missing.txt", -43, 0},
      {"C:\\db\\Base.QZB", 1201, 0},
      {"C:\\db\\notes.txt", 0, 1},
      {"C:\\db\\notes.txt", 1202, 1},
  };
  Str255 path;
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorAfter(11, Text(path, c.path)), c.error) << c.path;
    EXPECT_EQ(FurtherFileCount(*run_), c.count) << c.path;
  }
  EXPECT_EQ(FurtherFolder(0), "C:\\db\\");
  EXPECT_EQ(run_->projectChanged, 1);
  // The sizes count the new file's 3 bytes.
  double sizes[5] = {};
  void* pointers[5];
  for (int k = 0; k < 5; ++k) pointers[k] = &sizes[k];
  ASSERT_EQ(BackupRequest(13, reinterpret_cast<intptr_t>(pointers), nullptr, &pack_), 0);
  EXPECT_EQ(sizes[3], 3.0);
  EXPECT_EQ(sizes[4], double((run_->totalSize + 512) / 1024 * 1024 + 2048));
  // A list that holds the most files takes no more.
  const int32_t full = kProjectHeadSize + kMostFurtherFiles * kFurtherEntrySize;
  ResizeHandle(run_->project, full);
  ASSERT_GE(HandleByteSize(run_->project), full);
  const int16_t most = kMostFurtherFiles;
  std::memcpy(*run_->project + kProjectFurtherCount, &most, 2);
  sandbox_.WriteFile("C/db/more.txt", "m");
  EXPECT_EQ(ErrorAfter(11, Text(path, "C:\\db\\more.txt")), 1203);
  EXPECT_EQ(FurtherFileCount(*run_), kMostFurtherFiles);
}

// Before the copy: a start without a target, or with nothing chosen to
// copy, is refused (41 then ends the run); the options recompute the sizes.
TEST_F(BackupServedTest, StartsRefusedBeforeTheCopyAndOptionsResizeIt) {
  run_->state = kRunNotStarted;
  run_->bytesLeft = 0;
  struct Case { const char* name; int16_t kind; bool target; bool chosen; int32_t result; int16_t state; bool ends; } cases[] = {
      {"no target, 18", 18, false, true, -35, kRunNotStarted, false},
      {"no target, 41", 41, false, true, 1303, kRunNotStarted, true},
      {"nothing chosen, 18", 18, true, false, 1103, kRunFailed, false},
  };
  for (const Case& c : cases) {
    run_->state = kRunNotStarted;
    SetTarget(c.target ? "C:\\" : "");
    run_->withData = run_->withStructure = c.chosen ? 1 : 0;
    run_->withLog = 0;
    int32_t result = 0;
    pack_.running = 1;
    ends_ = false;
    ASSERT_EQ(BackupRequest(c.kind, 0, &result, &pack_), 0) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(run_->state, c.state) << c.name;
    EXPECT_EQ(ends_, c.ends) << c.name;
  }
  // Data off before the start: the set shrinks by the data file.
  run_->state = kRunNotStarted;
  run_->fullBackup = 1;
  run_->withData = run_->withStructure = 1;
  run_->dataLength = 300000;
  run_->structureLength1 = 100000;
  ASSERT_EQ(SetOptions({1, 1, -1, -1, -1, -1, -1, -1}), 0);
  const int64_t both = run_->totalSize;
  ASSERT_EQ(SetOptions({0, -1, -1, -1, -1, -1, -1, -1}), 0);
  EXPECT_LT(run_->totalSize, both - 290000);
}

// Small answers as the commands read them.
TEST_F(BackupServedTest, TheNextArchiveTheVolumeAndTheTimeOfTheLastBackup) {
  SetPString(run_->dataName, "Base.QZD");
  run_->stamp.nextFull = 7;
  run_->currentVolume = 2;
  run_->stamp.dataDate = 3000000000u + 3723;  // 01:02:03 into a day
  Str255 name{};
  ASSERT_EQ(BackupRequest(30, 0, name, &pack_), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Base007.QBK");
  struct Case { const char* name; int16_t kind; bool full; int32_t answer; } cases[] = {
      {"the target volume of a full backup", 32, true, 3},
      {"no volume for a log backup", 32, false, 0},
      {"the time of the last full backup", 35, true, int32_t((3000000000u + 3723) % 86400)},
  };
  for (const Case& c : cases) {
    run_->fullBackup = c.full ? 1 : 0;
    int32_t answer = -1;
    ASSERT_EQ(BackupRequest(c.kind, 0, &answer, &pack_), 0) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
  }
}

// The volume bar reads the target volume itself: how full it is now.
TEST_F(BackupServedTest, TheVolumePercentIsTheTargetVolumesOwn) {
  SetTarget("C:\\");
  run_->totalSize = 400;
  run_->bytesLeft = 300;
  const auto space = std::filesystem::space(sandbox_.Path("C"));
  ASSERT_GT(space.capacity, 0u);
  const double used = 100.0 * double(space.capacity - space.available) / double(space.capacity);
  const double usedFree = 100.0 * double(space.capacity - space.free) / double(space.capacity);
  int16_t bars[2] = {-1, -1};
  void* pointers[2] = {&bars[0], &bars[1]};
  ASSERT_EQ(BackupRequest(21, reinterpret_cast<intptr_t>(pointers), nullptr, &pack_), 0);
  EXPECT_EQ(bars[0], 25);
  EXPECT_TRUE(std::abs(bars[1] - used) <= 1.5 || std::abs(bars[1] - usedFree) <= 1.5) << bars[1] << " " << used;
  SetTarget("");
  ASSERT_EQ(BackupRequest(21, reinterpret_cast<intptr_t>(pointers), nullptr, &pack_), 0);
  EXPECT_EQ(bars[1], 100);  // no volume
  // A log backup fills its log server's volume: 1000 KB, 250 KB left.
  run_->fullBackup = 0;
  run_->toDisk = 0;
  MirrorInfo info;
  info.volumeKB = 1000;
  EncodeMirrorInfo(info, run_->mirrorInfo);
  run_->spaceLeft = 250 * 1024;
  ASSERT_EQ(BackupRequest(21, reinterpret_cast<intptr_t>(pointers), nullptr, &pack_), 0);
  EXPECT_EQ(bars[1], 75);
  info.volumeKB = 0;  // a server that does not know its volume's size
  EncodeMirrorInfo(info, run_->mirrorInfo);
  ASSERT_EQ(BackupRequest(21, reinterpret_cast<intptr_t>(pointers), nullptr, &pack_), 0);
  EXPECT_EQ(bars[1], 100);
}

// The stop saves the project into its file only when asked to.
TEST_F(BackupServedTest, AStopSavesTheProjectWhenAsked) {
  struct Case { const char* name; intptr_t save; int16_t kept; } cases[] = {
      {"asked", 1, 1},
      {"not asked", 0, 0},
  };
  Str255 path;
  for (const Case& c : cases) {
    NewProject(run_);
    run_->projectChanged = 0;
    const std::string file = std::string("C:\\") + (c.save ? "saved" : "unsaved") + ".QBpr";
    ASSERT_EQ(ErrorAfter(6, Text(path, file)), 0) << c.name;  // save as: the project's file from now on
    ASSERT_GT(run_->projectRefnum, 0) << c.name;
    AddFurther("C:\\db\\", "notes.txt");
    run_->projectChanged = 1;
    // The save flag comes with a client's stop, sent as the client sends it.
    Handle request = BuildRequest(17, 99, reinterpret_cast<void*>(c.save), nullptr);
    ASSERT_NE(request, nullptr);
    ConvertRequest(17, reinterpret_cast<uint8_t*>(*request), HandleByteSize(request));
    Handle reply = nullptr;
    EXPECT_TRUE(ServeBackupRequest(run_, request, &reply)) << c.name;
    FreeHandle(request);
    FreeHandle(reply);
    CloseProject(run_);
    NewProject(run_);
    (void)Text(path, file);
    ASSERT_EQ(OpenProject(run_, path, 0), 0) << c.name;
    EXPECT_EQ(FurtherFileCount(*run_), c.kept) << c.name;
    CloseProject(run_);
  }
}

// The volumes as a remote window asks for them: the table and whether it
// changed, one volume's figures, choosing one as the target, a folder as
// the target, and the errors of an index that names no volume.
TEST_F(BackupServedTest, TheVolumesAndTheTargetAsTheWindowAsksForThem) {
  std::filesystem::create_directories(sandbox_.Path("D"));
  ASSERT_EQ(SetDriveRoot('D', sandbox_.Path("D")), 0);
  ForgetDriveTable();
  run_->state = kRunNotStarted;
  std::string table = Served(25, 0);
  ASSERT_GE(table.size(), 8u);
  EXPECT_EQ(table[4], 1);  // made now
  const int16_t count = At16(table, 6);
  int16_t d = -1;
  for (int16_t k = 0; k < count; ++k)
    if (table.compare(size_t(8 + 32 * k), 3, std::string("\x02" "D:")) == 0) d = k;
  ASSERT_GE(d, 0) << "D: listed";
  EXPECT_EQ(Served(25, 0)[4], 0);  // unchanged since
  // Its size, used and free KB agree with one another.
  const std::string space = Served(28, d);
  EXPECT_GT(At32(space, 0), 0);
  EXPECT_EQ(int64_t(uint32_t(At32(space, 4))) + uint32_t(At32(space, 8)), int64_t(uint32_t(At32(space, 0)))) << At32(space, 4) << " " << At32(space, 8);
  const std::string one = Served(26, d);
  EXPECT_EQ(At16(one, 0), d + 1);
  EXPECT_EQ(one.substr(2, 3), std::string("\x02" "D:"));
  // Chosen: its root is the target.
  Served(31, d);
  EXPECT_EQ(Target(), "D:\\");
  EXPECT_EQ(run_->currentVolume, d);
  EXPECT_EQ(run_->projectChanged, 1);
  int32_t volume = 0;
  ASSERT_EQ(BackupRequest(32, 0, &volume, &pack_), 0);
  EXPECT_EQ(volume, d + 1);
  // A folder as the target gets its closing backslash.
  Served(29, 0, "C:\\archive");
  EXPECT_EQ(Target(), "C:\\archive\\");
  // An index past the table.
  struct Case { int16_t kind; int32_t error; } cases[] = {{26, 1303}, {24, -21}, {31, 1303}};
  for (const Case& c : cases) {
    const std::string r = Served(c.kind, 40);
    EXPECT_EQ(At16(r, 0), 0) << c.kind;
    EXPECT_EQ(run_->error, c.error) << c.kind;
  }
  ForgetDriveTable();
}

// What a remote backup window asks of the server's run.
TEST_F(BackupServedTest, TheRunsFiguresForARemoteWindow) {
  run_->state = kRunNotStarted;
  run_->dataLength = 11;
  run_->structureLength1 = 22;
  run_->structureLength2 = 33;
  run_->logLength = 44;
  run_->logRef = 0;
  const std::string lengths = Served(103, 0);
  EXPECT_EQ(At32(lengths, 0), 11);
  EXPECT_EQ(At32(lengths, 8), 33);
  EXPECT_EQ(At32(lengths, 12), 0);  // no log
  // The start test: a target with room and something chosen.
  struct Case { const char* name; const char* target; bool chosen; int16_t allowed; } cases[] = {
      {"room and data", "C:\\", true, 1},
      {"no target", "", true, 0},
      {"nothing chosen", "C:\\", false, 0},
  };
  for (const Case& c : cases) {
    SetTarget(c.target);
    run_->withData = run_->withStructure = c.chosen ? 1 : 0;
    run_->withLog = 0;
    EXPECT_EQ(At16(Served(123, 0), 6) & 1, c.allowed) << c.name;
  }
  // The volume and drive tables, one volume's free room and name.
  const std::string volumes = Served(106, 0);
  ASSERT_GT(volumes.size(), 0u);
  EXPECT_EQ(volumes.size() % kVolumeEntrySize, 0u);
  EXPECT_EQ(Served(113, 0).size() % kDriveEntrySize, 0u);
  const std::string one = Served(105, 0);
  EXPECT_EQ(one[8], 2);  // "X:"
  EXPECT_EQ(At16(Served(105, 40), 6), -35);
  // The project, the log server's sets, and leaving the server.
  const std::string project = Served(119, 0);
  EXPECT_EQ(project[0], 0);  // no project file
  EXPECT_EQ(At16(project, 36), -1);
  Served(124, 9);
  EXPECT_EQ(run_->stamp.mirrorSetsToKeep, 9);
  run_->mirrorIndex = 2;
  Served(115, 0);
  EXPECT_EQ(run_->mirrorIndex, -1);
  // The copy's counters, 64-bit past 4 GB.
  run_->bytesDone = 5'000'000'000;
  run_->segmentNumber = 3;
  const std::string progress = Served(109, 0);
  ASSERT_EQ(progress.size(), 58u);
  int64_t done = 0;
  std::memcpy(&done, progress.data() + 6 + 8 * 5, 8);
  EXPECT_EQ(done, 5'000'000'000);
  EXPECT_EQ(At16(progress, 4), 3);
  // Options from a remote window's ten bytes and the value's two bits.
  const int16_t sets = 7, segment = 100;
  std::string options("\x01\x00\x01\x00\x01\x00", 6);
  options.append(reinterpret_cast<const char*>(&sets), 2).append(reinterpret_cast<const char*>(&segment), 2);
  Served(120, 2, options, true);
  EXPECT_EQ(run_->withData, 1);
  EXPECT_EQ(run_->withStructure, 0);
  EXPECT_EQ(run_->withLog, 1);
  EXPECT_EQ(run_->verifyWrites, 1);
  EXPECT_EQ(run_->stamp.setsToKeep, 7);
  EXPECT_EQ(run_->segmentSizeMB, 100);
  EXPECT_EQ(run_->deleteOldSets, 0);
  EXPECT_EQ(run_->projectOption2, 1);
  // The project record as it stands.
  EXPECT_EQ(int32_t(Served(112, 0).size()), HandleByteSize(run_->project));
}

// A remote window reads the run's block and its stamp whole: what it
// unpacks is what the run holds (both cross the wire big-endian).
TEST_F(BackupServedTest, TheRunsBlockAndStampReachAClientAsTheRunHoldsThem) {
  SetPString(run_->dataName, "Base.QZD");
  SetPString(run_->structureName, "Base.QZB");
  SetPString(run_->logName, "Base.QZL");
  run_->dataFolder = -32001;
  run_->structureFolder = 0x1234;
  run_->dataRef = 7;
  run_->structureRef1 = 8;
  run_->structureRef2 = 9;
  run_->logRef = 10;
  run_->logFolder = 0x0102;
  run_->fullBackup = 0;
  uint8_t block[kRunBlockBytes];
  std::memset(block, 0xEE, sizeof block);
  ASSERT_EQ(BackupRequest(101, reinterpret_cast<intptr_t>(block), nullptr, &pack_), 0);
  int16_t version = 0;
  std::memcpy(&version, block + 446, 2);
  EXPECT_EQ(version, 3);
  BackupRun* copy = NewBackupRun();
  ASSERT_NE(copy, nullptr);
  ReadRunBlock(block, copy);
  auto name = [](ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); };
  EXPECT_EQ(name(copy->dataName), "Base.QZD");
  EXPECT_EQ(name(copy->structureName), "Base.QZB");
  EXPECT_EQ(name(copy->logName), "Base.QZL");
  EXPECT_EQ(copy->dataFolder, -32001);
  EXPECT_EQ(copy->structureFolder, 0x1234);
  EXPECT_EQ(copy->logFolder, 0x0102);
  EXPECT_EQ(copy->dataRef, 7);
  EXPECT_EQ(copy->structureRef2, 9);
  EXPECT_EQ(copy->logRef, 10);
  EXPECT_EQ(copy->fullBackup, 0);
  DisposeBackupRun(copy);

  // Every field of the stamp with bytes that tell the orders apart.
  run_->stamp.version = 18;
  run_->stamp.setsToKeep = 0x0102;
  run_->stamp.nextFull = 0x01020304;
  run_->stamp.logBase = 0x11223344;
  run_->stamp.logCount = 5;
  run_->stamp.dataDate = 0xC0DEC0DEu;
  run_->stamp.logDate = 3000000000u;
  run_->stamp.mirrorSetsToKeep = 77;
  run_->stamp.nextMirror = 0x7F000001;
  pack_.running = 1;
  BackupStamp read;
  ASSERT_EQ(BackupRequest(102, reinterpret_cast<intptr_t>(&read), nullptr, &pack_), 0);
  EXPECT_EQ(read.version, 18);
  EXPECT_EQ(read.setsToKeep, 0x0102);
  EXPECT_EQ(read.nextFull, 0x01020304);
  EXPECT_EQ(read.logBase, 0x11223344);
  EXPECT_EQ(read.logCount, 5);
  EXPECT_EQ(read.dataDate, 0xC0DEC0DEu);
  EXPECT_EQ(read.logDate, 3000000000u);
  EXPECT_EQ(read.mirrorSetsToKeep, 77);
  EXPECT_EQ(read.nextMirror, 0x7F000001);
}

// A volume's icon as a remote window asks for it: 27 gives its one-bit
// image, which the requester makes a picture of; 107 gives its number, and
// the requester loads that icon (the chosen target's own for the current
// volume). A volume that is not there: -35 and a blank icon.
TEST_F(BackupServedTest, AVolumesIconReachesAClientAsAPictureOrItsIconData) {
  std::filesystem::create_directories(sandbox_.Path("C/WinQZX"));
  std::filesystem::copy_file(std::string(QZ_BUILT_PLUGINS) + "/QZBackup.RSR", sandbox_.Path("C/WinQZX/QZBackup.RSR"));
  const int16_t kept = CurrentResourceFile();
  const int16_t resources = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x17" "C:\\WinQZX\\QZBackup.RSR"));
  ASSERT_GT(resources, 0);
  SetResourceSwapProc(resources, BackupSwapProc);
  ForgetDriveTable();
  BuildDriveTable();
  VolumeTable table;
  ASSERT_GT(EnumerateVolumes(&table), 0);
  const int16_t icon = VolumeIcon(table, 0, false);

  // 27: the picture draws the icon's black pixels, and only those.
  uint8_t bits[kIconBitsSize];
  ASSERT_TRUE(VolumeIconBits(icon, bits));
  int16_t index = 1;
  void* params[1] = {&index};
  intptr_t picture = 0;
  EXPECT_EQ(ErrorAfter(27, reinterpret_cast<intptr_t>(params), &picture), 0);
  ASSERT_NE(picture, 0);
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  const Rect frame{0, 0, 32, 32};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  EXPECT_EQ(DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &frame), 0);
  gfx::Surface drawn;
  ASSERT_TRUE(ReadPixelRowsArea(OffscreenPixels(world), frame, &drawn));
  int wrong = 0, black = 0;
  for (int v = 0; v < 32; ++v)
    for (int h = 0; h < 32; ++h) {
      const bool set = bits[v * 4 + h / 8] & (0x80 >> (h % 8));
      const bool dark = (drawn.Row(v)[h] & 0xFFFFFF) == 0;
      wrong += set != dark;
      black += set;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(black, 50);
  EXPECT_TRUE(testkit::MatchesGolden(drawn, QZ_QZBACKUP_GOLDEN, QZ_PLUGINS_IMAGES, "volume_icon_picture"));
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  FreeHandle(reinterpret_cast<Handle>(picture));
  index = 40;
  picture = 0;
  EXPECT_EQ(ErrorAfter(27, reinterpret_cast<intptr_t>(params), &picture), -35);
  if (picture) FreeHandle(reinterpret_cast<Handle>(picture));

  // 107: the icon's stored bytes, the chosen target's for the current one.
  struct Case { const char* name; int32_t index; int16_t current; int16_t icon; } cases[] = {
      {"a volume", 0, -1, icon},
      {"the target", 0, 0, int16_t(icon + 100)},
      {"none", 40, -1, 0},
  };
  for (const Case& c : cases) {
    run_->currentVolume = c.current;
    Handle data = AllocZeroedHandle(4);
    int32_t at = c.index;
    pack_.running = 1;
    ASSERT_EQ(BackupRequest(107, reinterpret_cast<intptr_t>(data), &at, &pack_), 0) << c.name;
    Handle stored = c.icon ? FetchResource(FourCC("cicn"), c.icon) : nullptr;
    const std::string expected = stored ? std::string(*stored, size_t(HandleByteSize(stored))) : std::string(128, '\0');
    EXPECT_EQ(std::string(*data, size_t(HandleByteSize(data))), expected) << c.name;
    FreeHandle(data);
  }
  CloseResourceFile(resources);
  SelectResourceFile(kept);
  ForgetDriveTable();
}

// A removable disk that has received no archive is offered for formatting
// (and ejecting) and its room is not tested, as it may still be changed;
// a server's run without window offers no format, and a disk that holds
// an archive is tested for room like any other.
TEST_F(BackupServedTest, TheStartTestOffersAFreshRemovableDiskForFormatting) {
  run_->state = kRunNotStarted;
  run_->withData = 1;
  run_->segmentSizeMB = 0;
  run_->bytesToWrite = int64_t(1) << 40;  // more than any disk here
  std::filesystem::create_directories(sandbox_.Path("A"));
  ASSERT_EQ(SetDriveRoot('A', sandbox_.Path("A")), 0);
  ASSERT_EQ(SetDriveKind('A', win::DRIVE_REMOVABLE), 0);
  SetTarget("A:\\");
  run_->currentVolume = 0;
  ForgetDriveTable();
  BuildDriveTable();
  ASSERT_GT(Served(106, 0).size(), 0u);
  ASSERT_NE(run_->volumes, nullptr);
  ASSERT_EQ(run_->volumes->entries[10], 1);  // A: is removable
  struct Case { const char* name; bool serverAlone; uint8_t used; int16_t bits; } cases[] = {
      {"a fresh disk in a window's run", false, 0, kStartAllowed | kStartEject | kStartFormat | kStartRemovable},
      {"a server's run without window", true, 0, kStartRemovable},
      {"a disk that holds an archive", false, 1, kStartRemovable},
  };
  for (const Case& c : cases) {
    run_->serverHost = c.serverAlone ? 1 : 0;
    run_->interactive = c.serverAlone ? 0 : 1;
    run_->volumes->entries[12] = c.used;
    EXPECT_EQ(At16(Served(123, 0), 6), c.bits) << c.name;
  }
  ASSERT_EQ(SetDriveRoot('A', ""), 0);
  ForgetDriveTable();
}

// A client's log server address: the components that part an address with
// tabs get every "@" turned; others keep it. No server answers here: the
// reply is the short one.
TEST_F(BackupServedTest, AClientsServerAddressIsTakenInItsComponentsForm) {
  struct Case { int16_t identifier; const char* address; const char* kept; } cases[] = {
      {29, "logs@mirror@7000", "logs\tmirror\t7000"},
      {4, "a@b", "a\tb"},
      {1, "logs@mirror", "logs@mirror"},
  };
  for (const Case& c : cases) {
    std::string data(262, '\0');
    data[0] = char(std::strlen(c.address));
    std::memcpy(&data[1], c.address, std::strlen(c.address));
    std::memcpy(&data[260], &c.identifier, 2);
    EXPECT_EQ(Served(117, 0, data, true).size(), 2u) << c.address;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(run_->mirrorAddress), size_t(run_->mirrorAddressLength)), c.kept)
        << c.address;
    EXPECT_EQ(run_->connected, 0) << c.address;
  }
}

// A request too short to carry its kind gets an empty reply, not a read
// past its end.
TEST_F(BackupServedTest, AShortRequestGetsAnEmptyReply) {
  Handle request = AllocZeroedHandle(3);
  Handle reply = nullptr;
  EXPECT_FALSE(ServeBackupRequest(run_, request, &reply));
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(HandleByteSize(reply), 10);
  FreeHandle(reply);
  FreeHandle(request);
}

}  // namespace
}  // namespace qzbackup
