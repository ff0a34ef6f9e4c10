// The report writer loaded by the running QZServer from its plug-ins'
// folder: a web method makes a new report into a BLOB and exchanges two
// longints through the plug-in's commands; the report value, once the
// exchange swap of its first ten bytes is undone, is a chunk container
// whose chunks all lie inside it. The same method takes the value through
// an area without window and disposes of the area.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/endian.h"
#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class ReportWriterTest : public ServedDatabaseTest {};

TEST_F(ReportWriterTest, AWebMethodMakesANewReportIntoABlob) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("reports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/MakeReport");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  std::string value = AwaitFile(DatabaseFile("report.vtp"));
  ASSERT_GE(value.size(), 10u) << program_.output();
  EXPECT_EQ(reply.body.rfind("<p>0 22 11 " + std::to_string(value.size()) + "</p>", 0), 0u) << reply.body;
  // An area without window: its reference, the report loaded (0) and saved
  // back (0) to a value of the same size, and once disposed of the
  // reference names no area (-8008).
  int32_t area = 0, loaded = -1, saved = -1, gone = 0, size = 0;
  const size_t at = reply.body.find("</p><p> ");
  ASSERT_NE(at, std::string::npos) << reply.body;
  ASSERT_EQ(std::sscanf(reply.body.c_str() + at + 8, "%d %d %d %d %d", &area, &loaded, &saved, &gone, &size), 5)
      << reply.body;
  EXPECT_GT(area, 0);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(gone, -8008);
  EXPECT_EQ(size_t(size), value.size());

  for (size_t i = 0; i < 10; i += 2) std::swap(value[i], value[i + 1]);
  const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
  const uint32_t count = LoadBE32(bytes);
  ASSERT_EQ(count, 5u);
  ASSERT_LE(4 + 12 * count, value.size());
  const uint16_t types[] = {2, 5, 3, 9, 1};
  for (uint32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* entry = bytes + 4 + 12 * i;
    EXPECT_LE(uint64_t(LoadBE32(entry)) + LoadBE32(entry + 4), value.size());
    EXPECT_EQ(LoadBE16(entry + 8), types[i]);
    EXPECT_EQ(LoadBE16(entry + 10), i + 1);
  }
  EXPECT_EQ(LoadBE32(bytes + 4 + 12 * 4 + 4), 126u);  // the header chunk
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A report saved into a document file by the served program: the file is
// the stored report with the report kind, the area gives its path back,
// and reading the file into a BLOB gives the area's own value.
TEST_F(ReportWriterTest, AWebMethodSavesAReportFileAndReadsItBack) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("reports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const std::string file = DatabaseFile("saved.vtp");
  const WebReply reply = Fetch("/QZACTION/FileReport" + file);
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  int32_t saved = -1, asked = -1, read = -1, copied = -1, blobSize = 0, copySize = 0;
  ASSERT_EQ(std::sscanf(reply.body.c_str(), "<p>%d %d %d %d %d %d", &saved, &asked, &read, &copied, &blobSize,
                        &copySize),
            6)
      << reply.body << program_.output();
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(read, 0);
  EXPECT_EQ(copied, 0);
  EXPECT_GT(blobSize, 10);
  EXPECT_EQ(blobSize, copySize);
  EXPECT_NE(reply.body.find("saved.vtp</p>"), std::string::npos) << reply.body;  // the full path
  EXPECT_EQ(int32_t(AwaitFile(file).size()), blobSize) << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
