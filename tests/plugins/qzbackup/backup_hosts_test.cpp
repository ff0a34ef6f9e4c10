// QZBackup.so at initialisation and teardown under the three kinds of host
// it tells apart: the server, a client workstation and a single-user
// program (the last two scripted), its library and resource file loaded
// from a sandboxed plug-ins' folder as the layer loads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"
#include "platform/testkit/sandbox.h"
#include "plugins/host/loader/pack_init_block.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace {

class BackupHostsTest : public SandboxTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(sandbox_.Path("C/WinQZX"));
    for (const char* ext : {".so", ".RSR"})
      std::filesystem::copy_file(std::string(QZ_BUILT_PLUGINS) + "/QZBackup" + ext,
                                 sandbox_.Path(std::string("C/WinQZX/QZBackup") + ext));
    module_ = win::LoadLibraryA("C:\\WinQZX\\QZBackup.so");
    ASSERT_NE(module_, nullptr);
    pack_ = reinterpret_cast<QuzenPackProc>(win::GetProcAddress(module_, "QuzenPack"));
    ASSERT_NE(pack_, nullptr);
    kept_ = CurrentResourceFile();
    resources_ = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x17" "C:\\WinQZX\\QZBackup.RSR"));
    ASSERT_GT(resources_, 0);
    host_.On(EX_HOST_INFO, [this](EntryParamBlock* b) {
      b->long1 = flags_;
      b->long2 = version_;
    });
    host_.On(Ex_GetLogInfo, [this](EntryParamBlock* b) {
      b->long1 = reinterpret_cast<intptr_t>(&logRef_);
      b->handle = logHeader_;
    });
  }
  void TearDown() override {
    if (resources_ > 0) CloseResourceFile(resources_);
    SelectResourceFile(kept_);
    if (module_) win::FreeLibrary(module_);
  }
  intptr_t Init() {
    PackInitBlock init{kPackHostVersion, 20, 3, ScriptedHost::Entry(), 0};
    intptr_t result = -1;
    pack_(kPackInit, &init, &slot_, &result);
    return result;
  }
  intptr_t Command(int16_t selector, void** params = nullptr) {
    intptr_t result = -1;
    pack_(selector, params, &slot_, &result);
    return result;
  }
  void Teardown() {
    intptr_t result = -1;
    pack_(kPackTeardown, nullptr, &slot_, &result);
  }

  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  win::HMODULE module_ = nullptr;
  QuzenPackProc pack_ = nullptr;
  int16_t kept_ = -1;
  int16_t resources_ = -1;
  Handle slot_ = nullptr;
  intptr_t flags_ = 0;
  intptr_t version_ = 0x0706;
  int16_t logRef_ = 7;
  uint8_t logHeader_[36] = {};
};

TEST_F(BackupHostsTest, EachKindOfHostIsToldApartAtInitialisation) {
  struct Case {
    const char* host;
    intptr_t flags;
    bool asksLog;      // single-user hosts hand their log over
    bool runRoutine;   // hosts that run backups themselves get the routine
  };
  const Case cases[] = {{"server", ScriptedHost::FlagsWord({30, 25}), false, false},
                        {"client", ScriptedHost::FlagsWord({30, 26}), false, true},
                        {"single-user", ScriptedHost::FlagsWord({30}), true, true}};
  for (const Case& c : cases) {
    flags_ = c.flags;
    const intptr_t result = Init();
    EXPECT_NE(slot_, nullptr) << c.host;
    EXPECT_TRUE(host_.Saw(EX_HOST_INFO)) << c.host;
    EXPECT_EQ(host_.Saw(Ex_GetLogInfo), c.asksLog) << c.host;
    EXPECT_EQ(result != -1, c.runRoutine) << c.host;
    // No backup runs: 18, 22 and 38 say so, other requests answer 0.
    EXPECT_EQ(Command(22), 1302) << c.host;
    EXPECT_EQ(Command(5), 0) << c.host;
    Teardown();
    EXPECT_EQ(slot_, nullptr) << c.host;
  }
}

TEST_F(BackupHostsTest, AHostThatServesNoCodeStillGetsAWorkingPlugIn) {
  ScriptedHost silent{ScriptedHost::Unscripted::kNotServed};  // answers nothing: every code gives -1
  Init();
  ASSERT_NE(slot_, nullptr);
  EXPECT_EQ(silent.Codes().size(), 2u);  // the flags, then the log
  int16_t code = 1306;
  void* params[] = {&code};
  uint8_t text[256] = {};
  intptr_t result = reinterpret_cast<intptr_t>(text);
  pack_(39, params, &slot_, &result);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]),
            "The backup cannot go on: it has no target folder or no new log file.");
  Teardown();
}

// Commands 15 and 16 on a single-user host start a run in a process of the
// host's (138), and their failures map to the plug-in's codes with the end
// sent (139).
TEST_F(BackupHostsTest, ALaunchedBackupMapsTheHostsAnswers) {
  struct Case {
    int16_t command;
    int16_t hostError;
    intptr_t result;
  };
  const Case cases[] = {{15, 0, 0},     {16, 0, 0},     {15, -4, 1403}, {16, -2, 1404},
                        {15, 2, 1407},  {15, 3, 1408},  {15, -36, 1304}};
  for (const Case& c : cases) {
    EntryParamBlock seen{};
    host_.On(EX_StartBackupDiffere, [&](EntryParamBlock* b) {
      seen = *b;
      b->error = c.hostError;
    });
    host_.On(EX_BACKUP_END, [](EntryParamBlock*) {});
    Init();
    EXPECT_EQ(Command(c.command), c.result) << c.command << " " << c.hostError;
    EXPECT_EQ(seen.long1, c.command == 16 ? 1 : 0);
    EXPECT_NE(seen.long2, 0);
    EXPECT_NE(seen.long3, 0);
    EXPECT_EQ(seen.objectValue, 16000);
    EXPECT_NE(seen.handle, nullptr);
    EXPECT_EQ(host_.Saw(EX_BACKUP_END), c.hostError != 0) << c.command << " " << c.hostError;
    // A run that started is running: a second start is refused.
    if (c.hostError == 0) {
      EXPECT_EQ(Command(15), 1301);
    }
    Teardown();
  }
}

// Command 41 waits for the run it started: what the run answers is the
// command's result, a failure as well as a success.
TEST_F(BackupHostsTest, ABackupAndWaitAnswersTheRunsResult) {
  for (const int32_t answer : {0, 1303}) {
    void** requestSlot = nullptr;
    void** replySlot = nullptr;
    host_.On(EX_StartBackupDiffere, [&](EntryParamBlock* b) {
      requestSlot = reinterpret_cast<void**>(b->long2);
      replySlot = reinterpret_cast<void**>(b->long3);
    });
    host_.On(EX_BACKUP_END, [](EntryParamBlock*) {});
    // The run's process takes the request, answers it and ends.
    host_.On(EX_PROCESS_YIELD, [&](EntryParamBlock*) {
      if (requestSlot == nullptr || *requestSlot == nullptr) return;
      FreeHandle(static_cast<Handle>(*requestSlot));
      *requestSlot = nullptr;
      Handle reply = AllocZeroedHandle(10);
      StoreBE32(reinterpret_cast<uint8_t*>(*reply), uint32_t(answer));
      (*reply)[4] = answer == 0 ? 1 : 0;
      *replySlot = reply;
      *reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(replySlot) + sizeof(Handle)) = -4;
    });
    Init();
    EXPECT_EQ(Command(41), answer);
    Teardown();
  }
}

// Commands 3 and 4 run the backup at once through 123; a refusal before the
// run began (no log, busy) and a caller inside a transaction have codes.
TEST_F(BackupHostsTest, ABackupNowMapsTheHostsRefusals) {
  struct Case {
    int16_t command;
    int16_t hostError;
    intptr_t accepted;
    intptr_t result;
  };
  const Case cases[] = {{3, 0, 1, 0}, {4, -9953, 0, 1403}, {3, -2, 1, 1404}, {3, -36, 1, -36}};
  for (const Case& c : cases) {
    intptr_t kind = -1;
    host_.On(EX_StartBackup, [&](EntryParamBlock* b) {
      kind = b->long1;
      b->error = c.hostError;
      b->long4 = c.accepted;
    });
    Init();
    EXPECT_EQ(Command(c.command), c.result) << c.command << " " << c.hostError;
    EXPECT_EQ(kind, c.command == 4 ? 1 : 0);
    // The run ended with the call: nothing is left running.
    EXPECT_EQ(Command(22), 1302);
    Teardown();
  }
}

// A start area's initialise event starts a backup only as a click (time -1
// and a message other than -1).
TEST_F(BackupHostsTest, AStartAreaStartsABackupOnlyOnAClick) {
  int starts = 0;
  host_.On(EX_StartBackup, [&](EntryParamBlock* b) {
    ++starts;
    b->error = 0;
  });
  Init();
  EventRecord event{};
  Rect rect{};
  uint8_t name[32] = {};
  intptr_t data = 0;
  void* area[] = {&event, &rect, name, &data};
  event.kind = 16;
  event.ticks = uint32_t(-1);
  event.message = -1;
  EXPECT_EQ(Command(1, area), 0);
  EXPECT_EQ(starts, 0);
  event.message = 0;
  EXPECT_EQ(Command(2, area), 0);
  EXPECT_EQ(starts, 1);
  Teardown();
}

// On a client workstation the server starts the run (109 full, 110 log):
// its refusals map to the plug-in's codes; a start it takes fetches the
// run's block (request 101) and leaves the run going; the stop is sent as
// request 17 and nothing local is waited for or ended.
TEST_F(BackupHostsTest, AClientStartsAndStopsItsBackupOnTheServer) {
  struct Case {
    int16_t command;
    int16_t serverError;
    intptr_t result;
  };
  const Case cases[] = {{15, 0, 0},         {16, 0, 0},       {15, 2, 1407},      {16, -9953, 1403},
                        {15, 9959, 1301},   {15, -9960, 1305}, {15, -9962, 1304}, {15, 7, 1304},
                        {15, -36, -36}};
  flags_ = ScriptedHost::FlagsWord({30, 26});
  for (const Case& c : cases) {
    std::vector<int16_t> kinds;
    int16_t started = 0;
    for (const int16_t code : {int16_t(109), int16_t(110)})
      host_.On(code, [&started, &c, code](EntryParamBlock* b) {
        started = code;
        b->error = c.serverError;
      });
    host_.On(111, [&kinds](EntryParamBlock* b) {
      Handle block = static_cast<Handle>(b->handle);
      kinds.push_back(int16_t(LoadBE16(reinterpret_cast<const uint8_t*>(*block))));
      Handle reply = AllocZeroedHandle(448);
      b->long1 = reinterpret_cast<intptr_t>(reply);
    });
    Init();
    EXPECT_EQ(Command(c.command), c.result) << c.command << " " << c.serverError;
    EXPECT_EQ(started, c.command == 16 ? 110 : 109);
    EXPECT_EQ(kinds, c.serverError ? std::vector<int16_t>{} : std::vector<int16_t>{101}) << c.serverError;
    if (c.serverError == 0) {
      EXPECT_EQ(Command(15), 1301);
      Command(17);
      EXPECT_EQ(kinds.back(), 17);
      EXPECT_FALSE(host_.Saw(EX_BACKUP_END));
      EXPECT_FALSE(host_.Saw(EX_PROCESS_YIELD));
      EXPECT_EQ(Command(22), 1302);
    }
    Teardown();
  }
}

}  // namespace
