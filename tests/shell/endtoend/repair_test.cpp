// `QZServer -repair` on a qzdb database whose data file lost a byte in an
// address page and another in a record page: the program repairs the file,
// reports exactly the records of the damaged record page as lost, keeps the
// damaged file beside the new one, and serves every other record with its
// fields.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/base/endian.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

constexpr int32_t kItems = 1500;  // two address leaves of 1020 slots under one index page

// The data file's pages as its header marks them: +4 magic 0x5150, +6 kind,
// +8 its own address (segment 1: its position in the file).
constexpr uint16_t kPageMagic = 0x5150;
constexpr uint8_t kAddressPage = 5;
constexpr size_t kPage = 8192;
// An address page: +16 its level (0 a leaf), entries from +32; a leaf's
// entries are (record page | slot, size), an index page's its children.
constexpr size_t kEntries = 32;

class RepairTest : public ServedDatabaseTest {
 protected:
  static const uint8_t* At(const std::string& file, size_t at) {
    return reinterpret_cast<const uint8_t*>(file.data()) + at;
  }
  // The address page above the leaves: its first child addresses records
  // 0..1019, its second the rest.
  static size_t IndexPage(const std::string& file) {
    for (size_t at = 64; at + kPage <= file.size(); at += 64) {
      const uint8_t* p = At(file, at);
      if (LoadLE16(p + 4) == kPageMagic && p[6] == kAddressPage && LoadLE32(p + 8) == at && LoadLE16(p + 16) == 1)
        return at;
    }
    return 0;
  }
  std::string Description() {
    std::ostringstream text;
    text << "database \"Stock\"\n"
            "table Items\n  field Id longint indexed unique\n  field Name alpha 40 indexed\nend\n"
            "method ExportItems\n  SELECT ALL([Items])\n  ORDER BY FIELDS([Items]Id;>)\n"
            "  EXPORT TEXT([Items];\"items.txt\")\nend\n"
            "web\n  WebNoContext off\nend\n"
            "user Designer password \"boss\"\n"
            "records Items\n";
    for (int32_t i = 0; i < kItems; ++i) text << "  " << i << "\tItem " << i << "\n";
    text << "end\n";
    sandbox_.WriteFile("stock.qzdb", text.str());
    return sandbox_.Path("stock.qzdb");
  }
};

TEST_F(RepairTest, AFlippedAddressPageAndRecordPageAreRepaired) {
  const std::string structure = MakeDatabase(Description());
  ASSERT_FALSE(structure.empty());
  const std::string data = DatabaseFile("Stock.QZD");
  std::string file = Sandbox::ReadFile(data);
  const size_t index = IndexPage(file);
  ASSERT_NE(index, 0u);
  const size_t firstLeaf = LoadLE32(At(file, index + kEntries));
  const size_t secondLeaf = LoadLE32(At(file, index + kEntries + 4));
  // The record page of item 1300 (under the second leaf) and every item on it.
  const uint32_t recordPage = LoadLE32(At(file, secondLeaf + kEntries + 8 * (1300 - 1020)));
  std::set<int32_t> lost;
  for (int32_t r = 1020; r < kItems; ++r)
    if (LoadLE32(At(file, secondLeaf + kEntries + 8 * size_t(r - 1020))) == recordPage) lost.insert(r);
  for (int32_t r = 0; r < 1020; ++r) ASSERT_NE(LoadLE32(At(file, firstLeaf + kEntries + 8 * size_t(r))), recordPage);
  ASSERT_FALSE(lost.empty());
  file[firstLeaf + 200] ^= 0x10;
  file[recordPage + 120] ^= 0x10;
  sandbox_.WriteFile("db/Stock.QZD", file);

  ASSERT_NO_FATAL_FAILURE(Serve(structure, {"-repair"}));
  EXPECT_NE(program_.output().find("the data file was repaired"), std::string::npos) << program_.output();
  EXPECT_EQ(Sandbox::ReadFile(data + ".old"), file) << "the damaged file is kept as it was";
  const std::string report = Sandbox::ReadFile(data + ".repair.txt");
  // The numbers of the "lost:" lines are exactly those of the damaged page.
  std::set<int32_t> reported;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  lost:", 0) != 0) continue;
    std::istringstream numbers(line.substr(7));
    for (int32_t n; numbers >> n;) reported.insert(n);
  }
  EXPECT_EQ(reported, lost) << report;
  EXPECT_NE(report.find(std::to_string(lost.size()) + " records lost\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Table 1 [Items]: " + std::to_string(kItems - lost.size()) + " records kept"), std::string::npos)
      << report;
  EXPECT_NE(report.find("The repaired data file verifies clean."), std::string::npos) << report;

  // Every other item is served with its fields.
  std::unique_ptr<RawClient> client = LoggedInClient("Designer", "boss");
  ASSERT_NE(client, nullptr);
  EXPECT_GT(StartMethod(*client, "ExportItems"), 0);
  std::string expected;
  for (int32_t i = 0; i < kItems; ++i)
    if (!lost.count(i)) expected += std::to_string(i) + "\tItem " + std::to_string(i) + "\r\n";
  EXPECT_EQ(AwaitFile(DatabaseFile("items.txt")), expected) << program_.output();
  client.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A data file that is no data file at all: the program says so, opens
// nothing and leaves the file as it was.
TEST_F(RepairTest, AFileTooDamagedToOpenIsRefusedUntouched) {
  const std::string structure = MakeDatabase(Description());
  ASSERT_FALSE(structure.empty());
  const std::string data = DatabaseFile("Stock.QZD");
  const std::string garbage(Sandbox::ReadFile(data).size(), 'x');
  sandbox_.WriteFile("db/Stock.QZD", garbage);
  ASSERT_TRUE(program_.Start(ServedProgram(), {"-repair", structure}, Settings()));
  EXPECT_TRUE(program_.ReadUntil("repair report in")) << program_.output();
  int status = 0;
  ASSERT_TRUE(program_.WaitExit(60, &status)) << program_.output();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
  EXPECT_EQ(Sandbox::ReadFile(data), garbage);
  EXPECT_FALSE(std::filesystem::exists(data + ".old"));
  const std::string report = Sandbox::ReadFile(data + ".repair.txt");
  EXPECT_NE(report.find("Not repaired: the data file cannot be opened"), std::string::npos) << report;
  EXPECT_NE(report.find("The data file was not changed."), std::string::npos) << report;
}

}  // namespace
