// QZOpen in the running QZServer: the program loads QZOpen.so from its
// plug-ins' folder, and a web method reads the plug-in's version, its
// network component and an error text through its commands.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class QZOpenServedTest : public ServedDatabaseTest {};

TEST_F(QZOpenServedTest, AWebMethodReadsTheVersionAndTheComponent) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string plugins = (std::filesystem::path(QZSERVER_PATH).parent_path() / "WinQZX").string();
  ASSERT_TRUE(std::filesystem::exists(plugins + "/QZOpen.so"));
  const std::string structure = MakeDatabase("qzopen.qzdb", "-p " + ShellWord(plugins));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/OpenInfo");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  EXPECT_EQ(reply.body, "131268609|0|1|2|TCP/IP v2003|No session with that reference\r\n") << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
