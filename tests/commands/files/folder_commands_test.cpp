// Files, folders and shortcuts through methods, in the sandbox's database
// folder: relative names land there, the previous default folder comes back,
// and nothing a command builds or deletes reaches outside.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "commands/documents/document_list.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/testkit/sandbox.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each test runs method text, then compares LastRuntimeError and the process variables with what
// is really on disk in the sandbox's C folder. Reading the disk directly keeps a command from
// vouching for itself.
class FolderCommandsTest : public LibraryMethodTest {
 protected:
  void TearDown() override {
    CloseAllDocuments();
    LibraryMethodTest::TearDown();
  }
  // Gives the host path of a name in the database folder, so it takes forward slashes: "sub/b.txt"
  // here is sub\b.txt in a method line.
  std::string InDb(const std::string& name) { return sandbox_.Path("C/" + name); }
  static std::string TextOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    return Text(v);
  }
  // A failed ASSERT leaves only this helper and the calling test goes on. After a provoked error,
  // tests set LastRuntimeError back to 0 before coming here, so the old error is not taken for a
  // new one.
  void RunOk(const std::vector<std::string>& lines) {
    Run(Lines(lines));
    ASSERT_EQ(LastRuntimeError, 0);
  }
};

TEST_F(FolderCommandsTest, RelativeNamesLandInTheDatabaseFolderAndTheDefaultComesBack) {
  ASSERT_EQ(SetCurrentFolder("C:\\"), 0);
  fs::create_directories(InDb("elsewhere"));
  // The default folder is made to differ from the database folder. A relative name resolved
  // against the default would land in C/elsewhere, and the checks through InDb would fail.
  ASSERT_EQ(SetCurrentFolder("C:\\elsewhere\\"), 0);
  int16_t before = 0;
  ASSERT_EQ(0, GetDefaultVolume(&before));
  sandbox_.WriteFile("C/a.txt", "hello");
  // The copy must come before the move, which takes a.txt away. OK is saved right after CREATE
  // FOLDER, before a later command can change it.
  RunOk({"CREATE FOLDER(\"sub\")", "vOk1:=OK", "COPY DOCUMENT(\"a.txt\";\"sub\\b.txt\")",
         "MOVE DOCUMENT(\"a.txt\";\"c.txt\")", "DOCUMENT LIST(\"\";aDocs)", "FOLDER LIST(\"sub\";aFolders)",
         "vDoc:=TEST PATH NAME(\"c.txt\")", "vFolder:=TEST PATH NAME(\"sub\")", "vNone:=TEST PATH NAME(\"nope\")",
         "vSize:=GET DOCUMENT SIZE(\"sub\\b.txt\")"});
  EXPECT_EQ(Variable("vOk1"), 1);
  EXPECT_EQ(Sandbox::ReadFile(InDb("sub/b.txt")), "hello");
  EXPECT_EQ(Sandbox::ReadFile(InDb("c.txt")), "hello");
  EXPECT_FALSE(fs::exists(InDb("a.txt")));
  // TEST PATH NAME answers 1 for a document, 0 for a folder and a negative number when nothing has
  // that name, so 0 does not mean missing.
  EXPECT_EQ(Variable("vDoc"), 1);
  EXPECT_EQ(Variable("vFolder"), 0);
  EXPECT_EQ(Variable("vNone"), -43);
  EXPECT_EQ(Variable("vSize"), 5);
  EXPECT_EQ(CurrentFolder(), "C:\\elsewhere\\");
  int16_t after = 0;
  ASSERT_EQ(0, GetDefaultVolume(&after));
  EXPECT_EQ(after, before);
  // Copying onto an existing document needs "*".
  Run(Lines({"COPY DOCUMENT(\"c.txt\";\"sub\\b.txt\")"}));
  EXPECT_NE(LastRuntimeError, 0);
  LastRuntimeError = 0;
  // The source gets new text because sub/b.txt already holds "hello"; without it a copy that did
  // nothing would look like a replacement.
  sandbox_.WriteFile("C/c.txt", "newer");
  RunOk({"COPY DOCUMENT(\"c.txt\";\"sub\\b.txt\";*)"});
  EXPECT_EQ(Sandbox::ReadFile(InDb("sub/b.txt")), "newer");
}

TEST_F(FolderCommandsTest, DeleteFolderRemovesOnlyAnEmptyFolderAndNeverFollowsALink) {
  const std::string outside = sandbox_.Path("outside");
  fs::create_directories(outside);
  sandbox_.WriteFile("outside/keep.txt", "keep");
  fs::create_directories(InDb("linked"));
  // The link is the folder's only entry. It must count as content, so the delete is refused, and
  // it must not be followed, or keep.txt would be lost.
  fs::create_symlink(outside, InDb("linked/out"));
  Run(Lines({"DELETE FOLDER(\"linked\")"}));
  EXPECT_NE(LastRuntimeError, 0);
  EXPECT_EQ(Sandbox::ReadFile(outside + "/keep.txt"), "keep");
  EXPECT_TRUE(fs::exists(InDb("linked")));
  LastRuntimeError = 0;
  fs::create_directories(InDb("empty"));
  RunOk({"DELETE FOLDER(\"empty\")", "vOk:=OK"});
  EXPECT_EQ(Variable("vOk"), 1);
  EXPECT_FALSE(fs::exists(InDb("empty")));
  Run(Lines({"DELETE FOLDER(\"missing\")"}));
  EXPECT_NE(LastRuntimeError, 0);
}

TEST_F(FolderCommandsTest, DocumentTypesRenameWithinTheFolder) {
  sandbox_.WriteFile("C/data.txt", "x");
  // A type no test maps to an extension (the table lasts as long as the
  // process, and document tests map "ABCD").
  RunOk({"SET DOCUMENT TYPE(\"data.txt\";\"QRST\")", "vOk:=OK", "vType:=GET DOCUMENT TYPE(\"data.QRS\")"});
  // The extension is the first three characters of the type: "QRST" turns data.txt into data.QRS,
  // and reading the type back gives "QRS".
  EXPECT_EQ(Variable("vOk"), 1);
  EXPECT_TRUE(fs::exists(InDb("data.QRS")));
  EXPECT_EQ(TextOf("vType"), "QRS");
  // A type whose extension would name another folder is refused.
  Run(Lines({"SET DOCUMENT TYPE(\"data.QRS\";\"..\\\\x\")"}));
  EXPECT_NE(LastRuntimeError, 0);
  EXPECT_TRUE(fs::exists(InDb("data.QRS")));
}

TEST_F(FolderCommandsTest, PropertiesAreSetWithTheLockLastAndReadBack) {
  sandbox_.WriteFile("C/p.txt", "x");
  // The arguments are locked, hidden, creation date and time, then modification date and time, in
  // the same order as GET DOCUMENT PROPERTIES returns them.
  RunOk({"SET DOCUMENT PROPERTIES(\"p.txt\";True;False;!03/04/2005!;?10:20:30?;!05/06/2007!;?11:22:33?)",
         "vOk:=OK", "GET DOCUMENT PROPERTIES(\"p.txt\";vLocked;vHidden;vCd;vCt;vMd;vMt)"});
  EXPECT_EQ(Variable("vOk"), 1);
  TaggedValue locked, md, mt;
  GetProcessVariable(P("vLocked"), &locked);
  EXPECT_EQ(ValueBoolean(&locked), 1);
  GetProcessVariable(P("vMd"), &md);
  EXPECT_EQ(ValueDate(&md).year, 2007);
  GetProcessVariable(P("vMt"), &mt);
  // A time value counts seconds from midnight: 11:22:33 is 39600 + 1320 + 33 = 40953.
  EXPECT_EQ(ValueTime(&mt), 11 * 3600 + 22 * 60 + 33);
  // Unlocking and new dates on a locked file: the lock goes first.
  RunOk({"SET DOCUMENT PROPERTIES(\"p.txt\";False;False;!03/04/2005!;?10:20:30?;!05/06/2008!;?11:22:33?)", "vOk:=OK"});
  EXPECT_EQ(Variable("vOk"), 1);
  EXPECT_EQ(access(InDb("p.txt").c_str(), W_OK), 0);
}

TEST_F(FolderCommandsTest, ShortcutsAreLinksThatResolveToTheirTarget) {
  sandbox_.WriteFile("C/target.txt", "t");
  RunOk({"CREATE SHORTCUT(\"target.txt\";\"short\")", "vOk1:=OK", "RESOLVE SHORTCUT(\"short.lnk\";vTarget)", "vOk2:=OK"});
  EXPECT_EQ(Variable("vOk1"), 1);
  EXPECT_EQ(Variable("vOk2"), 1);
  EXPECT_TRUE(fs::is_symlink(InDb("short.lnk")));
  // The shortcut was made from a relative name but resolves to the full path.
  EXPECT_EQ(TextOf("vTarget"), "C:\\target.txt");
  // The ending is added unless the name ends with it, in any case; the
  // resolving command adds it the same way and empties its variable first.
  struct Case {
    const char* given;
    // The name the link must have on disk. "a.lnk.b" contains the ending but does not end with it,
    // so it becomes "a.lnk.b.lnk", while "One.LNK" stays as given.
    const char* made;
  } cases[] = {{"One.LNK", "One.LNK"}, {"Two.lnk", "Two.lnk"}, {"Three", "Three.lnk"}, {"a.lnk.b", "a.lnk.b.lnk"}};
  for (const Case& c : cases) {
    const std::string given = c.given;
    // vTarget starts as "x", so a resolve that never wrote to it would be noticed.
    RunOk({"CREATE SHORTCUT(\"target.txt\";\"" + given + "\")", "vOk1:=OK", "vTarget:=\"x\"",
           "RESOLVE SHORTCUT(\"" + given + "\";vTarget)", "vOk2:=OK"});
    EXPECT_EQ(Variable("vOk1"), 1) << c.given;
    EXPECT_TRUE(fs::is_symlink(InDb(c.made))) << c.given;
    EXPECT_EQ(Variable("vOk2"), 1) << c.given;
    EXPECT_EQ(TextOf("vTarget"), "C:\\target.txt") << c.given;
  }
  RunOk({"vTarget:=\"x\"", "RESOLVE SHORTCUT(\"none\";vTarget)", "vOk2:=OK"});
  // A shortcut that does not exist is reported through OK and an emptied variable, not as a
  // run-time error, which RunOk would have caught.
  EXPECT_EQ(Variable("vOk2"), 0);
  EXPECT_EQ(TextOf("vTarget"), "");
}

}  // namespace
