#include "shell/system/event_log_source.h"

#include <filesystem>

#include "framework/root/vmem_pool.h"
#include "platform/config/registry.h"
#include "platform/fs/volumes.h"
#include "platform/svc/event_log.h"
#include "platform/testkit/sandbox.h"

namespace {

class EventLogSourceTest : public SandboxTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    ASSERT_EQ(0, SetDriveRoot('D', std::filesystem::read_symlink("/proc/self/exe").parent_path().string()));
    SetEventLogFile(sandbox_.Path("events.log"));
    win::HKEY key = 0;
    win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, kEventLogKey, 0, nullptr, 0, win::KEY_ALL_ACCESS, nullptr, &key,
                         nullptr);
    win::RegCloseKey(key);
  }
  void TearDown() override {
    CloseEventLog();
    SetEventLogFile("");
    gMemPool = nullptr;
  }
  std::string Log() { return Sandbox::ReadFile(sandbox_.Path("events.log")); }
  static uint32_t MouseExceptions() {
    win::HKEY key = 0;
    uint32_t count = 0;
    if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, kMouseExceptionsKey, 0, win::KEY_READ, &key) != 0) return 0;
    win::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr);
    win::RegCloseKey(key);
    return count;
  }
  VMemPool pool_;
};

TEST_F(EventLogSourceTest, EventsGoOutWithTheTypeOfTheirId) {
  EXPECT_EQ(LogSystemEvent(kEventDatabaseOpened, "\x04" "Demo"), 0xFFFF) << "no source yet";
  OpenEventLog(reinterpret_cast<ConstStringPtr>("\x09" "QZ Server"), reinterpret_cast<ConstStringPtr>("\x09" "QZMSG.DLL"));
  ASSERT_NE(EventLog, nullptr);
  EXPECT_EQ(LogSystemEvent(kEventPublicationFailed, "\x0A" "No network"), 0);
  EXPECT_EQ(LogSystemEvent(kEventDatabaseOpened, "\x04" "Demo"), 0);
  EXPECT_EQ(LogSystemEvent(kEventWebServer, "\x04" "Demo", 42), 0);
  EXPECT_EQ(LogSystemEvent(kEventCommandInformation), 0);
  EXPECT_EQ(Log(),
            "QZ Server error 0xC0000009 No network\n"
            "QZ Server success 0x00000002 Demo\n"
            "QZ Server success 0x00000004 Demo | 42\n"
            "QZ Server information 0x40000008\n");
  struct Case { uint32_t id; uint16_t type; };
  for (Case c : {Case{0x80000001u, 2}, Case{0xC0000007u, 1}, Case{0x40000008u, 4}, Case{3, 0}})
    EXPECT_EQ(EventTypeOfId(c.id), c.type) << std::hex << c.id;
}

TEST_F(EventLogSourceTest, FirstStartJoinsTheMouseExceptionListOnce) {
  auto name = reinterpret_cast<ConstStringPtr>("\x09" "QZ Server");
  auto file = reinterpret_cast<ConstStringPtr>("\x09" "QZMSG.DLL");
  OpenEventLog(name, file);
  CloseEventLog();
  EXPECT_EQ(MouseExceptions(), 1u);
  OpenEventLog(name, file);
  EXPECT_EQ(MouseExceptions(), 1u);
  win::HKEY key = 0;
  ASSERT_EQ(win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, (std::string(kEventLogKey) + "\\QZ Server").c_str(), 0,
                               win::KEY_READ, &key), 0);
  char text[64] = {};
  uint32_t size = sizeof text, type = 0;
  ASSERT_EQ(win::RegQueryValueExA(key, "EventMessageFile", nullptr, &type, reinterpret_cast<uint8_t*>(text), &size), 0);
  EXPECT_STREQ(text, "QZMSG.DLL");
  EXPECT_EQ(type, win::REG_EXPAND_SZ);
  win::RegCloseKey(key);
}

}  // namespace
