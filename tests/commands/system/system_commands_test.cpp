// System folders and information commands run as method lines: folders of
// every kind under a sandboxed HOME and XDG folders, names, the program and
// data files, the version, user-in-group through nested groups, the square
// root, and the hexadecimal reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "commands/system/system_commands.h"
#include "engine/engine.h"
#include "foundation/resources/data_segments.h"
#include "platform/base/endian.h"
#include "framework/root/vmem_pool.h"
#include "platform/config/registry.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/volumes.h"
#include "platform/svc/event_log.h"
#include "shell/system/event_log_source.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class SystemCommandsTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    root_ = std::filesystem::temp_directory_path() / ("qz_sys_" + std::to_string(getpid()));
    std::filesystem::create_directories(root_ / "home");
    ASSERT_EQ(SetDriveRoot('Q', root_.string()), 0);
    Keep("HOME", (root_ / "home").string());
    Keep("XDG_CONFIG_HOME", (root_ / "home" / "cfg").string());
    Keep("XDG_DATA_HOME", "");
    Keep("XDG_DESKTOP_DIR", "");
    Keep("TMPDIR", (root_ / "tmp").string());
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value.first) setenv(name.c_str(), value.second.c_str(), 1);
      else unsetenv(name.c_str());
    }
    (void)SetDriveRoot('Q', "");  // tear-down, after the checks
    (void)SetDriveRoot('P', "");
    std::filesystem::remove_all(root_);
    LibraryMethodTest::TearDown();
  }
  void Keep(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    if (!saved_.count(name)) saved_[name] = {old != nullptr, old ? old : ""};
    if (value.empty()) unsetenv(name);
    else setenv(name, value.c_str(), 1);
  }
  std::string Of(const std::string& expression) {
    TaggedValue v = Run(Lines({"$0:=" + expression}));
    EXPECT_EQ(LastRuntimeError, 0) << expression;
    std::string s = Text(v);
    ClearValue(&v);
    return s;
  }
  void RunOkLines(const std::vector<std::string>& lines) {
    TaggedValue v = Run(Lines(lines));
    ClearValue(&v);
    ASSERT_EQ(LastRuntimeError, 0);
  }
  static int Flag(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    EXPECT_EQ(v.tag, kTagBoolean) << name;
    return ValueBoolean(&v);
  }
  std::filesystem::path root_;
  std::map<std::string, std::pair<bool, std::string>> saved_;
};

TEST_F(SystemCommandsTest, FoldersOfEveryKind) {
  struct Case { const char* kind; std::string expected; };
  const Case cases[] = {
      {"1", "Q:\\home\\.local\\share\\fonts\\"},
      {"3", "Q:\\home\\"},                       // the parent of the configuration folder
      {"5", "Q:\\home\\cfg\\autostart\\"},
      {"9", "Q:\\home\\.local\\share\\applications\\"},
      {"14", "Q:\\home\\.local\\share\\qzserver\\Favorites\\"},
      {"15", "Q:\\home\\Desktop\\"},
      {"6", ""}, {"7", ""}, {"10", ""}, {"11", ""}, {"99", ""}, {"-1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Of(std::string("SYSTEM FOLDER(") + c.kind + ")"), c.expected) << c.kind;
  const std::string windows = Of("SYSTEM FOLDER");
  EXPECT_EQ(Of("SYSTEM FOLDER(0)"), windows);
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.back(), '\\');
  EXPECT_EQ(Of("SYSTEM FOLDER(12)"), windows + "system\\");
  EXPECT_EQ(Of("SYSTEM FOLDER(13)"), windows + "system32\\");
  // Kind 16 is the install prefix: the folder above the program's own.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  ASSERT_EQ(SetDriveRoot('P', exe.parent_path().parent_path().string()), 0);
  const std::string program = Of("PROGRAM FILE");
  const std::string prefix = Of("SYSTEM FOLDER(16)");
  ASSERT_FALSE(prefix.empty());
  EXPECT_EQ(prefix, "P:\\");
  EXPECT_EQ(program, "P:\\" + exe.parent_path().filename().string() + "\\" + exe.filename().string());
  EXPECT_EQ(Of("TEMPORARY FOLDER"), "Q:\\tmp\\");
}

TEST_F(SystemCommandsTest, NamesAndVersion) {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(Of("COMPUTER NAME"), host);
  EXPECT_FALSE(Of("USER NAME").empty());
  EXPECT_EQ(Of("APPLICATION VERSION"), "0706");
  EXPECT_EQ(Of("APPLICATION VERSION(*)"), "F0010706");
  RunOkLines({"vKind:=APPLICATION KIND", "vRoot:=SQUARE ROOT(2.25)", "vNeg:=SQUARE ROOT(0)"});
  EXPECT_EQ(Variable("vKind"), 5);
  EXPECT_DOUBLE_EQ(Variable("vRoot"), 1.5);
  EXPECT_EQ(Variable("vNeg"), 0);
  EXPECT_EQ(HexTextToLongint("F0010706"), int32_t(0xF0010706u));
  EXPECT_EQ(HexTextToLongint("00-0x1A2"), 0x1A2) << "other characters are skipped";
}

TEST_F(SystemCommandsTest, DataFilesBySegment) {
  Handle saved = DataSegmentTable;
  const int16_t savedCount = DataSegmentCount;
  Handle table = AllocZeroedHandle(2 * kSegmentRecordSize);
  const char* paths[] = {"Q:\\db\\Base.data", "Q:\\db\\Base.2"};
  for (int i = 0; i < 2; ++i) {
    uint8_t* e = reinterpret_cast<uint8_t*>(*table) + i * kSegmentRecordSize + 40;
    e[0] = uint8_t(std::strlen(paths[i]));
    std::memcpy(e + 1, paths[i], e[0]);
  }
  DataSegmentTable = table;
  DataSegmentCount = 2;
  EXPECT_EQ(Of("DATA FILE"), paths[0]);
  EXPECT_EQ(Of("DATA FILE(2)"), paths[1]);
  EXPECT_EQ(Of("DATA FILE(0)"), "");
  EXPECT_EQ(Of("DATA FILE(3)"), "");
  RunOkLines({"ARRAY TEXT(aSeg;5)", "DATA SEGMENT LIST(aSeg)", "vN:=SIZE OF ARRAY(aSeg)", "vSecond:=aSeg{2}"});
  EXPECT_EQ(Variable("vN"), 2);
  EXPECT_EQ(Of("vSecond"), paths[1]);
  DataSegmentTable = saved;
  DataSegmentCount = savedCount;
  FreeHandle(table);
}

Handle NewAccount(const char* name) {
  Handle h = AllocZeroedHandle(kUserAccountSize);
  uint8_t* b = reinterpret_cast<uint8_t*>(*h);
  b[kAccountName] = uint8_t(std::strlen(name));
  std::memcpy(b + kAccountName + 1, name, b[kAccountName]);
  return h;
}

Handle NewGroup(const char* name, std::initializer_list<int16_t> members) {
  Handle h = AllocZeroedHandle(kGroupHeadSize + 2 * int32_t(members.size()));
  uint8_t* b = reinterpret_cast<uint8_t*>(*h);
  b[kGroupName] = uint8_t(std::strlen(name));
  std::memcpy(b + kGroupName + 1, name, b[kGroupName]);
  StoreLE16(b + kGroupMemberCount, uint16_t(members.size()));
  int i = 0;
  for (int16_t m : members) StoreLE16(b + kGroupMembers + 2 * i++, uint16_t(m));
  return h;
}

TEST_F(SystemCommandsTest, UserInGroupThroughNestedGroupsAndCycles) {
  PositiveUsers = {NewAccount("Designer"), NewAccount("Ann")};
  // A holds B (15002), B holds Ann (2) and A again: the cycle ends.
  PositiveGroups = {NewGroup("A", {15002}), NewGroup("B", {2, 15001}), NewGroup("C", {1})};
  RunOkLines({"vA:=USER IN GROUP(\"ann\";\"a\")", "vB:=USER IN GROUP(\"Ann\";\"B\")",
              "vC:=USER IN GROUP(\"Ann\";\"C\")", "vNoUser:=USER IN GROUP(\"Bob\";\"A\")",
              "vNoGroup:=USER IN GROUP(\"Ann\";\"Z\")", "vLoop:=USER IN GROUP(\"Designer\";\"B\")"});
  EXPECT_EQ(Flag("vA"), 1);
  EXPECT_EQ(Flag("vB"), 1);
  EXPECT_EQ(Flag("vC"), 0);
  EXPECT_EQ(Flag("vNoUser"), 0);
  EXPECT_EQ(Flag("vNoGroup"), 0);
  EXPECT_EQ(Flag("vLoop"), 0);
  for (Handle h : PositiveUsers) FreeHandle(h);
  for (Handle h : PositiveGroups) FreeHandle(h);
  PositiveUsers.clear();
  PositiveGroups.clear();
}

TEST_F(SystemCommandsTest, LogEventWritesOneEntryPerKind) {
  VMemPool pool;
  gMemPool = &pool;
  SetWindowsFolder((root_ / "win").string());
  ASSERT_EQ(0, SetDriveRoot('D', std::filesystem::read_symlink("/proc/self/exe").parent_path().string()));
  const std::string sink = (root_ / "events.log").string();
  SetEventLogFile(sink);
  RunOkLines({"LOG EVENT(\"before any source\")"});
  win::HKEY key = 0;
  win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, kEventLogKey, 0, nullptr, 0, win::KEY_ALL_ACCESS, nullptr, &key,
                       nullptr);
  win::RegCloseKey(key);
  OpenEventLog(reinterpret_cast<ConstStringPtr>("\x09" "QZ Server"), reinterpret_cast<ConstStringPtr>("\x09" "QZMSG.DLL"));
  RunOkLines({"LOG EVENT(\"plain\")", "LOG EVENT(\"info\";0)", "LOG EVENT(\"careful\";1)",
              "LOG EVENT(\"broken\";2)", "LOG EVENT(\"odd\";7)", "LOG EVENT(\"two\"+Character(13)+\"lines\")"});
  CloseEventLog();
  SetEventLogFile("");
  ASSERT_EQ(0, SetDriveRoot('D', ""));
  SetWindowsFolder("");
  gMemPool = nullptr;
  std::ifstream in(sink);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(log,
            "QZ Server information 0x40000008 plain\n"
            "QZ Server information 0x40000008 info\n"
            "QZ Server warning 0x80000006 careful\n"
            "QZ Server error 0xC0000007 broken\n"
            "QZ Server information 0x40000008 odd\n"
            "QZ Server information 0x40000008 two?lines\n");
}

}  // namespace
