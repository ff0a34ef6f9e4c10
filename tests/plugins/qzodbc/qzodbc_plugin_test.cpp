// QZODBC through the language on a SQLite data source.
#include <gtest/gtest.h>

#include "platform/ui/message_box.h"
#include "tests/plugins/qzodbc/qzodbc_fixture.h"

namespace {

const std::vector<std::string> kConnect = {"vC:=OdbcConnect(\"\";\"\";\"qztest\")", "vS:=OdbcAllocStatement(vC)"};

std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST_F(QZODBCTest, BoundVariablesGoInAsWrittenAndComeBackIntoArrays) {
  ASSERT_NO_FATAL_FAILURE(Lines(With(kConnect, {
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE people (name TEXT, age INTEGER)\")",
      "vPrepared:=OdbcPrepare(vS;\"INSERT INTO people VALUES (?, ?)\")",
      "vName:=\"O'Brien; DROP TABLE people; --\"",
      "vAge:=42",
      "vB1:=OdbcBindItem(vS;1;\"vName\";1;0)",
      "vB2:=OdbcBindItem(vS;2;\"vAge\";1;0)",
      "vDone:=OdbcExecute(vS)",
      "vName:=\"Ann\"",
      "vAge:=7",
      "vDone2:=OdbcExecute(vS)",
      "ARRAY TEXT(aNames;0)",
      "ARRAY LONGINT(aAges;0)",
      "vCols:=OdbcExecuteInto(vC;\"SELECT name, age FROM people ORDER BY age\";100;\"aNames\";\"aAges\")",
  })));
  EXPECT_EQ(Variable("vC"), 10001);
  EXPECT_EQ(Variable("vS"), 1001);
  EXPECT_EQ(Variable("vMade"), 1);
  EXPECT_EQ(Variable("vPrepared"), 1);
  EXPECT_EQ(Variable("vB1"), 1);
  EXPECT_EQ(Variable("vB2"), 1);
  EXPECT_EQ(Variable("vDone"), 1);
  EXPECT_EQ(Variable("vDone2"), 1);
  EXPECT_EQ(Variable("vCols"), 2);
  EXPECT_EQ(Joined(Elements("aNames")), "Ann|O'Brien; DROP TABLE people; --");
  EXPECT_EQ(Joined(Elements("aAges")), "7|42");
  EXPECT_EQ(Sqlite("SELECT name, age FROM people ORDER BY age"), "Ann|7\nO'Brien; DROP TABLE people; --|42\n");
  EXPECT_EQ(win::LastMessageBox().count, 0) << win::LastMessageBox().text;
}

}  // namespace
namespace {
TEST_F(QZODBCTest, Debug) {
  ASSERT_NO_FATAL_FAILURE(Lines({"vName:=\"abc\""}));
  TaggedValue v = Var("vName");
  printf("tag %d\n", v.tag);
  ClearValue(&v);
}
}
