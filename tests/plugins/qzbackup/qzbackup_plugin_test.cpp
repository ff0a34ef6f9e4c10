// QZBackup.so as the server loads it: the real host copies the built
// plug-in into a sandboxed plug-ins' folder, loads and initialises it, and
// methods call its commands through the language.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/base/endian.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/svc/event_log.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "plugins/host/backup/backup_run.h"
#include "plugins/host/loader/package_calls.h"
#include "shell/shell.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"

namespace {

class QZBackupPluginTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {BuiltPlugin("QZBackup")}));
  }
  void TearDown() override {
    // The scheduler the plug-in started on this server host ends with the
    // unload, before its code goes.
    const int16_t scheduler = FindProcessByName(reinterpret_cast<ConstStringPtr>("\x11$Backup Scheduler"));
    EXPECT_GT(scheduler, 0);
    UnloadPlugins();
    EXPECT_EQ(LiveProcessContext(scheduler), nullptr);
    ExecutorTest::TearDown();
  }
  std::string TextOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    const std::string text = Text(v);
    ClearValue(&v);
    return text;
  }
};

TEST_F(QZBackupPluginTest, TheServerFindsThePackageAndItsBackupEntry) {
  const PackageRecord* p = LoadedPackage(kBackupPackageId);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->name + 1), p->name[0]), "QZBackup");
  EXPECT_EQ(p->commandListId, 10760);
  EXPECT_EQ(p->started, 1);
  EXPECT_NE(PackageBackupEntry, nullptr);
  EXPECT_EQ(PackageBackupEntry, PluginExport<BackupEntryProc>(kBackupPackageId, "BackupEntry"));
}

// The loader binds the plug-in's byte order of the backup's resources.
TEST_F(QZBackupPluginTest, ThePluginExportsTheBackupResourcesByteOrder) {
  auto swap = PluginExport<ResourceSwapProc>(kBackupPackageId, "SwapRsrcProc");
  ASSERT_NE(swap, nullptr);
  uint8_t stamp[38] = {};
  StoreBE32(stamp, 18);
  StoreBE16(stamp + 28, 7);
  EXPECT_EQ(swap(kSwapToMachineOrder, FourCC("BKst"), 38, reinterpret_cast<Ptr>(stamp)) & 0xFF, 1);
  EXPECT_EQ(LoadLE32(stamp), 18u);
  EXPECT_EQ(LoadLE16(stamp + 28), 7);
  EXPECT_EQ(swap(kSwapToMachineOrder, FourCC("ZZZZ"), 38, reinterpret_cast<Ptr>(stamp)) & 0xFF, 0);
}

// The server answers a backup request as started before the plug-in runs:
// a run that cannot be made (here a block naming no files) says so in the
// event log.
TEST_F(QZBackupPluginTest, ARunThatCannotBeMadeSaysSoInTheEventLog) {
  const std::string logPath = sandbox_.Path("events.log");
  SetEventLogFile(logPath);
  BackupEntryBlock files{};
  PackageBackupEntry(files.files, PackageHostEntry);
  SetEventLogFile("");
  std::ifstream in(logPath);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("QZBackup"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("The backup was not made"), std::string::npos) << text.str();
}

TEST_F(QZBackupPluginTest, MessageTextsAndAnswersWithoutARunningBackup) {
  Run(Lines({"vNoFolder:=BackupMessageText(1306)", "vNoLog:=BackupMessageText(1408)",
             "vUnknown:=BackupMessageText(1200)", "vNone:=BackupMessageText(0)",
             "vRunning:=BackupMessageText(1301)", "vState:=BackupState", "vProgress:=BackupProgress",
             "vLast:=BackupLastError", "vOther:=BackupRequest21"}));
  ASSERT_EQ(LastRuntimeError, 0);
  // Items 23, 23, 13, 14 and 6 of the message list.
  const std::string item23 = "The backup cannot go on: it has no target folder or no new log file.";
  EXPECT_EQ(TextOf("vNoFolder"), item23);
  EXPECT_EQ(TextOf("vNoLog"), item23);
  EXPECT_EQ(TextOf("vUnknown"), "Unknown error.");
  EXPECT_EQ(TextOf("vNone"), "No error.");
  EXPECT_EQ(TextOf("vRunning"), "A backup is already running.");
  // Commands 18, 22 and 38 say no backup runs; the others answer 0.
  EXPECT_EQ(Variable("vState"), 1302);
  EXPECT_EQ(Variable("vProgress"), 1302);
  EXPECT_EQ(Variable("vLast"), 1302);
  EXPECT_EQ(Variable("vOther"), 0);
}

// The names nm gives, one a line, without the archives' member lines.
std::set<std::string> SymbolNames(const std::string& arguments) {
  int status = -1;
  std::istringstream lines(testkit::RunProgram("/usr/bin/nm --format=just-symbols " + arguments, &status));
  EXPECT_EQ(status, 0) << arguments;
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.back() != ':') names.insert(line);
  return names;
}

// The plug-in talks to its log server through the component client it
// carries: it needs nothing of the server's component, its scheduler, its
// toolkit or its language, and nothing of the client library from the host.
TEST(QZBackupLinkTest, ThePlugInCarriesItsComponentClientAndReachesNoServerLayer) {
  QZ_REQUIRE_PROGRAM("/usr/bin/nm", "binutils");
  const std::set<std::string> undefined = SymbolNames("-D --undefined-only " + BuiltPlugin("QZBackup") + ".so");
  ASSERT_FALSE(undefined.empty());
  const std::set<std::string> foreign =
      SymbolNames(std::string("--defined-only --extern-only ") + QZ_BACKUP_FOREIGN_LIBRARIES);
  ASSERT_TRUE(foreign.count("_Z14TcpClientEntryP17NetComponentBlock"));  // TcpClientEntry
  std::vector<std::string> reached;
  for (const std::string& name : undefined) {
    // Type information the sanitizer's type checks name resolves anywhere.
    if (name.rfind("_ZTI", 0) == 0 || name.rfind("_ZTS", 0) == 0) continue;
    if (foreign.count(name)) reached.push_back(name);
  }
  EXPECT_TRUE(reached.empty()) << reached.size() << " such as " << reached.front();
}

}  // namespace
