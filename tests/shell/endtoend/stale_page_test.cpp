// QZServer on a qzdb database whose data file got an older copy of one of
// its pages back (as a disk that lost a write leaves it): the page passes
// every check of its own, and the program still refuses it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/base/endian.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class StalePageTest : public ServedDatabaseTest {
 protected:
  // The first directory page (kind 4, naming its own place) that the older
  // file holds in another version; 0 when none.
  static size_t ChangedDirectoryPage(const std::string& older, const std::string& newer) {
    constexpr size_t kPage = 8192;
    for (size_t at = 0; at + kPage <= newer.size() && at + kPage <= older.size(); at += 64) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(newer.data()) + at;
      if (LoadLE16(p + 4) != 0x5150 || p[6] != 4 || LoadLE32(p + 8) != uint32_t(at)) continue;
      if (older.compare(at, kPage, newer, at, kPage) != 0) return at;
    }
    return 0;
  }
};

TEST_F(StalePageTest, AnOlderCopyOfAPageIsRefusedAtTheOpen) {
  const std::string structure = MakeDatabase("shop.qzdb");
  const std::string data = DatabaseFile("Shop.QZD");
  const std::string older = Sandbox::ReadFile(data);
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> client = LoggedInClient("Designer", "boss");
  ASSERT_NE(client, nullptr);
  sandbox_.WriteFile("db/incoming.txt", "3\tAlan Turing\tWilmslow\r\n");
  EXPECT_GT(StartMethod(*client, "ImportCustomers"), 0);
  EXPECT_FALSE(AwaitFile(DatabaseFile("after.txt")).empty()) << program_.output();
  client.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
  EXPECT_TRUE(std::filesystem::exists(data + ".QZG")) << "the program keeps the pages' seals";

  std::string newer = Sandbox::ReadFile(data);
  const size_t at = ChangedDirectoryPage(older, newer);
  ASSERT_NE(at, 0u) << "the import changed no directory page";
  newer.replace(at, 8192, older, at, 8192);
  sandbox_.WriteFile("db/Shop.QZD", newer);
  // Both of the program's streams, as a user at a terminal sees them.
  int status = -1;
  const std::string out = testkit::RunProgram(
      SettingsWords() + " QZ_LISTEN_ADDRESS=127.0.0.1 QZ_CLIENT_PORT=" + std::to_string(FreeLoopbackPort()) +
          " QZ_WEB_PORT=" + std::to_string(FreeLoopbackPort()) + " timeout 60 " + ServedProgram() + " " +
          ShellWord(structure) + " 2>&1",
      &status);
  EXPECT_NE(out.find("the database cannot be opened (error -10529)"), std::string::npos) << out;
  EXPECT_EQ(out.find("listening on"), std::string::npos) << out;
  EXPECT_NE(status, 0) << out;
}

}  // namespace
