// Resource commands through methods: a file the method creates, resources of
// every kind written and read back after the file was closed and reopened,
// the file list that alone selects a file, and refusals.
#include <gtest/gtest.h>

#include <string>

#include "commands/resources/resource_commands.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class ResourceCommandsTest : public LibraryMethodTest {
 protected:
  void TearDown() override {
    CloseCommandResourceFiles();
    LibraryMethodTest::TearDown();
  }
  static std::string TextOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    return Text(v);
  }
  static std::string Data(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    Handle h = ValueDataHandle(&v);
    return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
  }
  void RunOk(const std::vector<std::string>& lines) {
    Run(Lines(lines));
    ASSERT_EQ(LastRuntimeError, 0);
  }
};

TEST_F(ResourceCommandsTest, ResourcesWrittenByTheCommandsReadBackAfterReopening) {
  RunOk({"vF:=CREATE RESOURCE FILE(\"mine.rsr\")", "vOk:=OK", "SET TEXT RESOURCE(300;\"text body\";vF)",
         "SET STRING RESOURCE(301;\"a string\";vF)", "ARRAY TEXT(aItems;3)", "aItems{1}:=\"one\"",
         "aItems{2}:=\"two\"", "aItems{3}:=\"three\"", "SET STRING LIST(aItems;302;vF)",
         "TEXT TO BLOB(\"raw\";vB;3)", "SET RESOURCE DATA(\"DATA\";303;vB;vF)",
         "SET RESOURCE NAME(\"DATA\";303;\"named\";vF)", "CLOSE RESOURCE FILE(vF)"});
  EXPECT_EQ(Variable("vOk"), 1);
  RunOk({"vF:=OPEN RESOURCE FILE(\"mine.rsr\")", "$0:=GET TEXT RESOURCE(300;vF)", "vText:=GET TEXT RESOURCE(300;vF)",
         "vString:=GET STRING RESOURCE(301;vF)", "vItem:=GET INDEXED STRING(302;2;vF)", "vMissing:=GET INDEXED STRING(302;4;vF)",
         "vOkMissing:=OK", "GET STRING LIST(302;aBack;vF)", "vCount:=Size of array(aBack)",
         "GET RESOURCE DATA(\"DATA\";303;vData;vF)", "vName:=GET RESOURCE NAME(\"DATA\";303;vF)",
         "RESOURCE LIST(\"DATA\";aIds;aNames;vF)", "vId:=aIds{1}", "RESOURCE TYPE LIST(aTypes;vF)",
         "vTypes:=Size of array(aTypes)"});
  EXPECT_EQ(TextOf("vText"), "text body");
  EXPECT_EQ(TextOf("vString"), "a string");
  EXPECT_EQ(TextOf("vItem"), "two");
  EXPECT_EQ(TextOf("vMissing"), "");
  EXPECT_EQ(Variable("vOkMissing"), 0);
  EXPECT_EQ(Variable("vCount"), 3);
  EXPECT_EQ(Data("vData"), "raw");
  EXPECT_EQ(TextOf("vName"), "named");
  EXPECT_EQ(Variable("vId"), 303);
  EXPECT_EQ(Variable("vTypes"), 4);
  // Deleting: gone after the file is reopened.
  RunOk({"DELETE RESOURCE(\"TEXT\";300;vF)", "vOk:=OK", "CLOSE RESOURCE FILE(vF)", "vF:=OPEN RESOURCE FILE(\"mine.rsr\")",
         "vGone:=GET TEXT RESOURCE(300;vF)", "vOkGone:=OK"});
  EXPECT_EQ(Variable("vOk"), 1);
  EXPECT_EQ(TextOf("vGone"), "");
  EXPECT_EQ(Variable("vOkGone"), 0);
}

TEST_F(ResourceCommandsTest, OnlyListedNumbersSelectAFileAndMissingFilesRaise) {
  RunOk({"vF:=CREATE RESOURCE FILE(\"a.rsr\")", "SET STRING RESOURCE(400;\"in a\";vF)",
         "vG:=CREATE RESOURCE FILE(\"b.rsr\")", "SET STRING RESOURCE(400;\"in b\";vG)",
         "vA:=GET STRING RESOURCE(400;vF)", "vB:=GET STRING RESOURCE(400;vG)",
         "vDefault:=GET STRING RESOURCE(400;12345)"});
  EXPECT_EQ(TextOf("vA"), "in a");
  EXPECT_EQ(TextOf("vB"), "in b");
  EXPECT_EQ(TextOf("vDefault"), "in b");  // the newest listed file and those below it
  // A name that is not there asks the user, which a server without input cancels.
  RunOk({"vF:=OPEN RESOURCE FILE(\"missing.rsr\")", "vOk:=OK"});
  EXPECT_EQ(Variable("vF"), 0);
  EXPECT_EQ(Variable("vOk"), 0);
}

}  // namespace
