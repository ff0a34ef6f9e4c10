// Filora loaded by the running QZServer from its plug-ins' folder: a web
// method copies a folder tree beside the database into another folder
// (diff finds the copy equal) and is refused a copy into the tree's own
// subfolder, which leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class FileCommandsTest : public ServedDatabaseTest {};

TEST_F(FileCommandsTest, AWebMethodCopiesAFolderTreeButNotIntoItself) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_PROGRAM("/usr/bin/diff", "diffutils");
  const std::string structure = MakeDatabase("files.qzdb");
  ASSERT_FALSE(structure.empty());
  const std::string folder = std::filesystem::path(structure).parent_path().string();
  sandbox_.WriteFile("db/tree/a.txt", "alpha\n");
  sandbox_.WriteFile("db/tree/sub/b.txt", "beta\n");
  sandbox_.WriteFile("db/tree/sub/deeper/c.bin", std::string("\0\1\2\3", 4));
  std::filesystem::create_directories(folder + "/copy");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/CopyTree");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  EXPECT_EQ(reply.body.rfind("<p>0 87 1</p>", 0), 0u) << reply.body << program_.output();
  int status = -1;
  const std::string out =
      testkit::RunProgram("/usr/bin/diff -r " + ShellWord(folder + "/tree") + " " + ShellWord(folder + "/copy/tree") + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_FALSE(std::filesystem::exists(folder + "/tree/sub/tree"));
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
