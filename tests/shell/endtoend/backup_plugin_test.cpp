// The backup plug-in in the running QZServer: the program loads QZBackup.so
// from its plug-ins' folder at start, a web method calls its commands, and
// the program quits cleanly with it loaded (the debug build's leak check
// fails the exit otherwise).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/base/endian.h"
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

}  // namespace
