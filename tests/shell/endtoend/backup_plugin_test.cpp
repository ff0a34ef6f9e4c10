// The backup plug-in in the running QZServer: the program loads QZBackup.so
// from its plug-ins' folder at start, a web method calls its commands, and
// the program quits cleanly with it loaded (the debug build's leak check
// fails the exit otherwise).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/endian.h"
#include "platform/fs/file_meta.h"
#include "platform/gfx/png_io.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class BackupPluginTest : public ServedDatabaseTest {};

TEST_F(BackupPluginTest, AWebMethodReadsTheBackupsTextsAndState) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("backup.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/BackupTexts");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  // Codes 1306 and 1408 share a text, 1200 has the unknown code's text, and
  // asking a backup's progress while none runs answers 1302.
  const std::string shared = "The backup cannot go on: it has no target folder or no new log file.";
  EXPECT_EQ(reply.body, shared + "|" + shared + "|Unknown error.|1302\r\n") << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The schedules of the default project file beside the database, as the
// scheduler stores them (big-endian): the full schedule's result and its
// next due time; false when the file or its record cannot be read.
bool ReadSchedule(int32_t* result, uint32_t* next) {
  const int16_t ref = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x11" "E:\\Backup Project"));
  if (ref <= 0) return false;
  Handle h = FetchResourceFromCurrent(FourCC("Parm"), 10779);
  const bool read = h != nullptr && HandleByteSize(h) >= 60;
  if (read) {
    *result = int32_t(LoadBE32(reinterpret_cast<uint8_t*>(*h) + 14));
    *next = LoadBE32(reinterpret_cast<uint8_t*>(*h) + 10);
  }
  CloseResourceFile(ref);
  return read;
}

// The server's backup scheduler finds a full backup due long ago: it asks
// the server for the backup, waits for the run's end and keeps its result
// (its start refused, no volume taking the set: 1303) and the next due
// time in the project file.
TEST_F(BackupPluginTest, ADueScheduleStartsABackupAndKeepsItsResult) {
  const std::string structure = MakeDatabase("backup.qzdb");
  ASSERT_EQ(SetDriveRoot('E', sandbox_.Path("db")), 0);
  const ConstStringPtr file = reinterpret_cast<ConstStringPtr>("\x11" "E:\\Backup Project");
  CreateResourceFile(file);
  const int16_t ref = OpenResourceFile(file);
  ASSERT_GT(ref, 0);
  Handle parm = AllocZeroedHandle(60);
  ASSERT_NE(parm, nullptr);
  auto* p = reinterpret_cast<uint8_t*>(*parm);
  StoreBE16(p + 0, 1);        // the full schedule on
  StoreBE16(p + 2, 1);        // every minute
  StoreBE16(p + 4, 1);
  StoreBE32(p + 10, 1000);    // due since 1904
  StoreBE16(p + 30 + 2, 1);   // the log schedule off, daily
  StoreBE16(p + 30 + 4, 3);
  const uint8_t noName[1] = {0};
  AddResourceEntry(parm, FourCC("Parm"), 10779, noName);
  UpdateResFile(ref);
  CloseResourceFile(ref);
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  int32_t result = 0;
  uint32_t next = 0;
  for (int i = 0; i < 120 && !(ReadSchedule(&result, &next) && result != 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(result, 1303) << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
  ASSERT_TRUE(ReadSchedule(&result, &next));
  EXPECT_EQ(result, 1303);
  // Moved on past the present in whole minutes (toolbox seconds of 2026
  // lie far above 1000).
  EXPECT_GT(next, 3'000'000'000u);
  EXPECT_EQ((next - 1000) % 60, 0u);
  (void)SetDriveRoot('E', "");  // the drive goes with the sandbox
}

// The server's display shows the backup window that `qzadmin backup`
// opens: it copies nothing until its Start is clicked, then writes the set
// where the database's default project says and reports it; qzrestore
// gives the files back.
TEST_F(BackupPluginTest, TheBackupWindowOnTheDisplayCopiesOnceStarted) {
  const std::string structure = MakeDatabase("backup.qzdb");
  std::filesystem::create_directories(sandbox_.Path("sets"));
  std::filesystem::create_directories(sandbox_.Path("screen"));
  // The default project beside the database: data and structure to the
  // sandbox's "sets" (on the server's C:, the machine's root).
  ASSERT_EQ(SetDriveRoot('E', sandbox_.Path("db")), 0);
  const ConstStringPtr file = reinterpret_cast<ConstStringPtr>("\x11" "E:\\Backup Project");
  CreateResourceFile(file);
  ASSERT_EQ(SetTypeAndCreator(sandbox_.Path("db/Backup Project"), FourCC("QBpr"), FourCC("QZBK")), 0);
  const int16_t ref = OpenResourceFile(file);
  ASSERT_GT(ref, 0);
  Handle record = AllocZeroedHandle(660);
  ASSERT_NE(record, nullptr);
  auto* p = reinterpret_cast<uint8_t*>(*record);
  StoreBE32(p, 18);
  std::string target = "C:" + sandbox_.Path("sets") + "/";
  for (char& c : target)
    if (c == '/') c = '\\';
  ASSERT_LT(target.size(), 255u);
  p[4] = uint8_t(target.size());
  std::memcpy(p + 5, target.data(), target.size());
  StoreBE16(p + 262, 2048);  // segments of at most 2 GB
  p[341] = 1;                // the data file
  p[342] = 1;                // the structure
  const uint8_t noName[1] = {0};
  AddResourceEntry(record, FourCC("FLst"), 10800, noName);
  UpdateResFile(ref);
  CloseResourceFile(ref);
  (void)SetDriveRoot('E', "");
  serveEnvironment_.push_back({"QZ_SCREEN", sandbox_.Path("screen")});
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  int status = -1;
  const std::string channel = ShellWord(sandbox_.Path("run/qzserver/admin"));
  const std::string answer =
      testkit::RunProgram(SettingsWords() + " " + QZADMIN_PATH + " -c " + channel + " backup 2>&1", &status);
  ASSERT_EQ(status, 0) << answer;
  // The window opens once the user processes are held; shots of the
  // settled desktop until its Start button's frame shows (the window's
  // content is at (14, 62) on the screen, the button 8 to 88 across and
  // 307 to 327 down in it). Nothing is copied meanwhile.
  auto input = [this](const std::string& line) {
    std::ofstream out(sandbox_.Path("screen/input"), std::ios::app);
    out << line << "\n";
  };
  bool shown = false;
  for (int k = 0; k < 40 && !shown; ++k) {
    const std::string name = "waiting" + std::to_string(k);
    input("shot " + name);
    const std::string png = sandbox_.Path("screen/" + name + ".png");
    ASSERT_FALSE(AwaitFile(png).empty()) << program_.output();
    gfx::Surface shot;
    ASSERT_EQ(gfx::ReadPngFile(png.c_str(), &shot), 0);
    shown = (shot.PixelAt(40, 62 + 307) & 0xFFFFFF) == 0;
    EXPECT_TRUE(std::filesystem::is_empty(sandbox_.Path("sets"))) << program_.output();
  }
  ASSERT_TRUE(shown) << program_.output();
  input("click 62 379");
  const std::string stem = std::filesystem::path(structure).stem().string();
  const std::string set = sandbox_.Path("sets/" + stem + "001.QBK");
  for (int i = 0; i < 240 && !std::filesystem::exists(sandbox_.Path("db/Backup.txt")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  ASSERT_TRUE(std::filesystem::exists(set)) << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
  std::filesystem::create_directories(sandbox_.Path("restored"));
  const std::string out = testkit::RunProgram(std::string(QZRESTORE_PATH) + " " + ShellWord(set) + " " +
                                                  ShellWord(sandbox_.Path("restored")) + " 2>&1",
                                              &status);
  ASSERT_EQ(status, 0) << out;
  // The structure as it was copied: the served one has moved on since
  // (the server rewrites its header as it closes), its kind has not.
  const std::string name = std::filesystem::path(structure).filename().string();
  const std::string restored = Sandbox::ReadFile(sandbox_.Path("restored/" + name));
  ASSERT_GE(restored.size(), 4u);
  EXPECT_EQ(restored.substr(0, 4), Sandbox::ReadFile(structure).substr(0, 4));
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("db/Backup.txt")));
}

}  // namespace
