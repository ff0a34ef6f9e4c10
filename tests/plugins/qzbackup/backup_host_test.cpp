// The plug-in's way into the host, under a scripted call-back: the event
// wait, the host flags as this server writes them, and the system's facts.
#include <gtest/gtest.h>

#include "framework/core/host/entry_codes.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/qzbackup/backup_host.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzbackup {
namespace {

class BackupHostTest : public ::testing::Test {
 protected:
  void SetUp() override { KeepBackupHost(ScriptedHost::Entry(), -1); }
  void TearDown() override { KeepBackupHost(nullptr, -1); }
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
};

TEST_F(BackupHostTest, WaitingForAnEventYieldsThenAsksTheHost) {
  host_.On(EX_PROCESS_YIELD, [](EntryParamBlock*) {});
  bool deliver = true;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    EXPECT_EQ(uint16_t(e->kind), 0xFE44);  // preset before the call
    EXPECT_EQ(b->long1, 0xFFFF);
    EXPECT_EQ(b->long2, 30);
    EXPECT_EQ(b->long3, 0);
    e->kind = kKeyDown;
    e->message = 'k';
    b->long4 = deliver ? 257 : 0;
  });
  EventRecord event{};
  EXPECT_TRUE(WaitEventInProcess(0, &event, 30));
  EXPECT_EQ(event.kind, kKeyDown);
  EXPECT_EQ(host_.Codes(), (std::vector<int16_t>{EX_PROCESS_YIELD, EX_EVENT_WAIT}));
  deliver = false;
  EXPECT_FALSE(WaitEventInProcess(0, &event, 30));
}

TEST_F(BackupHostTest, HostFlagsAndTheSystemsFacts) {
  const intptr_t server = ScriptedHost::FlagsWord({30, 25});
  EXPECT_TRUE(HostFlagSet(server, kServerHostBit));
  EXPECT_FALSE(HostFlagSet(server, kClientHostBit));
  EXPECT_TRUE(HostFlagSet(ScriptedHost::FlagsWord({26}), kClientHostBit));
  // The layer reports an NT system of version 5.
  const PlatformFacts& facts = DetectPlatform();
  EXPECT_EQ(facts.nt, 1);
  EXPECT_EQ(facts.majorFourOrMore, 1);
  EXPECT_EQ(facts.newLook, 0);
  EXPECT_EQ(facts.shell32, 1);
  // A code the host does not serve leaves -1.
  EntryParamBlock b{};
  EXPECT_EQ(CallBackupHost(9999, &b), kHostCodeNotServed);
}

}  // namespace
}  // namespace qzbackup
