// QZODBC through the language on a SQLite data source.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "platform/ui/message_box.h"
#include "tests/plugins/qzodbc/qzodbc_fixture.h"

namespace {

// Runs the plug-in's commands as method lines and checks them from up to three sides: the process
// variables the lines set, what the sqlite3 program reads from the same file, and the driver
// manager's trace of calls. Connected puts a connection vC and a statement vS before a test's
// lines. Variables, connections and bindings outlast one call of Lines, so a later call in the
// same test goes on with them. In these tests a command that works mostly answers 1 and one that
// fails answers -1, while OdbcExecuteInto answers the number of columns.
TEST_F(QZODBCTest, BoundVariablesGoInAsWrittenAndComeBackIntoArrays) {
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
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
  // Connections are numbered from 10001 and statements from 1001, so the two kinds of reference
  // cannot be mistaken for each other here.
  EXPECT_EQ(Variable("vC"), 10001);
  EXPECT_EQ(Variable("vS"), 1001);
  EXPECT_EQ(Variable("vMade"), 1);
  EXPECT_EQ(Variable("vPrepared"), 1);
  EXPECT_EQ(Variable("vB1"), 1);
  EXPECT_EQ(Variable("vB2"), 1);
  EXPECT_EQ(Variable("vDone"), 1);
  // The items were bound once, by variable name. The second run has to read the variables again
  // and send Ann and 7.
  EXPECT_EQ(Variable("vDone2"), 1);
  EXPECT_EQ(Variable("vCols"), 2);
  // The quote and the DROP TABLE arrive as plain data, because the name went in as a parameter and
  // not as part of the statement's text. Ann comes first since the rows are ordered by age.
  EXPECT_EQ(Joined(Elements("aNames")), "Ann|O'Brien; DROP TABLE people; --");
  EXPECT_EQ(Joined(Elements("aAges")), "7|42");
  // A second reader of the file, so that a mistake made alike in writing and in reading back does
  // not go unseen.
  EXPECT_EQ(Sqlite("SELECT name, age FROM people ORDER BY age"), "Ann|7\nO'Brien; DROP TABLE people; --|42\n");
  EXPECT_EQ(win::LastMessageBox().count, 0) << win::LastMessageBox().text;
}

}  // namespace

namespace {

// DateRec holds day, month, year: {5, 3, 2004} has to be stored as 2004-03-05.
TEST_F(QZODBCTest, DatesTravelAsIsoTextAndEmptyOnesAsNull) {
  SetVariableTo("vDate", [](TaggedValue* v) { MakeDateValue(v, DateRec{5, 3, 2004}); });
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE d (v TEXT)\")",
      "vPrepared:=OdbcPrepare(vS;\"INSERT INTO d VALUES (?)\")",
      "vBound:=OdbcBindItem(vS;1;\"vDate\";1;0)",
      "vFirst:=OdbcExecute(vS)",
  })));
  // The statement stays prepared and bound, so changing the variable and executing again is
  // enough. A date of zeros is the empty date.
  SetVariableTo("vDate", [](TaggedValue* v) { MakeDateValue(v, DateRec{0, 0, 0}); });
  ASSERT_NO_FATAL_FAILURE(Lines({"vSecond:=OdbcExecute(vS)"}));
  EXPECT_EQ(Variable("vFirst"), 1);
  EXPECT_EQ(Variable("vSecond"), 1);
  // quote() tells NULL from an empty text, which sqlite3 would otherwise print alike, as an empty
  // line.
  EXPECT_EQ(Sqlite("SELECT quote(v) FROM d ORDER BY rowid"), "'2004-03-05'\nNULL\n");
}

// The three targets start with values that are not empty, so an untouched variable would fail the
// test. The columns are bound after the SELECT has run and before the first fetch.
TEST_F(QZODBCTest, NullColumnsGiveTheTargetsEmptyValues) {
  SetVariableTo("vFlag", [](TaggedValue* v) { MakeBooleanValue(v, true); });
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE n (a TEXT, b REAL, c INTEGER)\")",
      "vRow:=OdbcExecDirect(vS;\"INSERT INTO n VALUES (NULL, NULL, NULL)\")",
      "vA:=\"was here\"", "vB:=1.5",
      "vRun:=OdbcExecDirect(vS;\"SELECT a, b, c FROM n\")",
      "vB1:=OdbcBindColumn(vS;1;\"vA\")", "vB2:=OdbcBindColumn(vS;2;\"vB\")", "vB3:=OdbcBindColumn(vS;3;\"vFlag\")",
      "vGot:=OdbcFetch(vS)", "vEnd:=OdbcFetch(vS)",
  })));
  EXPECT_EQ(Variable("vGot"), 1);
  // The table has one row, so the second fetch answers 0 for the end of the rows, not -1 for an
  // error.
  EXPECT_EQ(Variable("vEnd"), 0);
  EXPECT_EQ(TextOf("vA"), "");
  EXPECT_EQ(Variable("vB"), 0);
  // Read without the Variable helper, which would give 0 for a number too: the target must still
  // be a Boolean although the column is an INTEGER.
  TaggedValue flag = Var("vFlag");
  EXPECT_EQ(flag.tag, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&flag), 0);
}

TEST_F(QZODBCTest, LongTextsAndBlobsGoInPiecesAndComeBackEqual) {
  // The alphabet repeats every 26 characters, so a lost or shifted stretch would normally show in
  // the comparison.
  std::string text(32000, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
  std::string blob(1 << 20, '\0');
  // The values run from 0 to 250, beginning 0, 7, 14. The zero bytes among them would expose code
  // that takes the data for a C string.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = char(i * 7 % 251);
  SetBytes("vText", kTagText, text);
  SetBytes("vBlob", kTagBlob, blob);
  // The targets are made empty but with their types, text and BLOB, before the columns are bound
  // to them.
  SetBytes("vTextBack", kTagText, "");
  SetBytes("vBlobBack", kTagBlob, "");
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE b (t TEXT, x BLOB)\")",
      "vPrepared:=OdbcPrepare(vS;\"INSERT INTO b VALUES (?, ?)\")",
      "vB1:=OdbcBindItem(vS;1;\"vText\";1;0)", "vB2:=OdbcBindItem(vS;2;\"vBlob\";1;1)",
      "vDone:=OdbcExecute(vS)",
      "vRun:=OdbcExecDirect(vS;\"SELECT t, x FROM b\")",
      "vC1:=OdbcBindColumn(vS;1;\"vTextBack\")", "vC2:=OdbcBindColumn(vS;2;\"vBlobBack\")",
      "vGot:=OdbcFetch(vS)",
  })));
  EXPECT_EQ(Variable("vDone"), 1);
  EXPECT_EQ(Variable("vGot"), 1);
  // The type is asked for as well, because the bytes must be stored as a blob and not as text of
  // the same length.
  EXPECT_EQ(Sqlite("SELECT length(t), length(x), typeof(x) FROM b"), "32000|1048576|blob\n");
  // Compared inside EXPECT_TRUE so that a failure does not print the whole contents.
  EXPECT_TRUE(BytesOf("vTextBack") == text);
  EXPECT_TRUE(BytesOf("vBlobBack") == blob);
  // The BLOB went in pieces of at most 32700 bytes, and came back so.
  EXPECT_GE(Occurrences(Trace(), "SQLPutData.c"), 2 * (1 + (1 << 20) / 32700));
  // 1048576 / 32700 is 32 in whole numbers, and one more piece takes the rest: 33 calls. The trace
  // names the source file on entry and on exit, hence at least 66 mentions. More are allowed,
  // since the text column may add its own.
  EXPECT_GE(Occurrences(Trace(), "SQLGetData.c"), 2 * (1 + (1 << 20) / 32700));
}

// The table holds 25 rows and each call takes at most 10. An empty statement text goes on with the
// open cursor of vS and adds to the array, which grows to 10, 20 and then 25.
TEST_F(QZODBCTest, ARowLimitKeepsTheCursorAndAnEmptyTextFetchesOn) {
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE r (i INTEGER)\")",
      "vRows:=OdbcExecDirect(vS;\"INSERT INTO r WITH RECURSIVE c(x) AS \"+\"(SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<25) SELECT x FROM c\")",
      "ARRAY LONGINT(aI;0)",
      "vFirst:=OdbcExecuteInto(vS;\"SELECT i FROM r ORDER BY i\";10;\"aI\")",
      "vN1:=SIZE OF ARRAY(aI)",
      "vSecond:=OdbcExecuteInto(vS;\"\";10;\"aI\")",
      "vN2:=SIZE OF ARRAY(aI)",
      "vThird:=OdbcExecuteInto(vS;\"\";10;\"aI\")",
      "vN3:=SIZE OF ARRAY(aI)",
  })));
  // The answer is the number of columns, 1, and not the 10 rows that were read.
  EXPECT_EQ(Variable("vFirst"), 1);
  EXPECT_EQ(Variable("vN1"), 10);
  EXPECT_EQ(Variable("vSecond"), 1);
  EXPECT_EQ(Variable("vN2"), 20);
  EXPECT_EQ(Variable("vN3"), 25);
  const std::vector<std::string> got = Elements("aI");
  ASSERT_EQ(got.size(), 25u);
  // Elements 10 and 11 are the seam between the first two calls: no row may be lost or read twice
  // there.
  EXPECT_EQ(got[9], "10");
  EXPECT_EQ(got[10], "11");
  EXPECT_EQ(got[24], "25");
}

TEST_F(QZODBCTest, TheLoginTimeOutIsKeptForTheNextConnection) {
  ASSERT_NO_FATAL_FAILURE(Lines({
      "vC:=OdbcConnect(\"\";\"\";\"qztest\")",
      "vSet:=OdbcSetConnectOption(vC;103;\"30\")",
      "vGet:=OdbcGetConnectOption(vC;103)",
  }));
  // Counted before the second connection is made, so that the difference belongs to that
  // connection alone.
  const int32_t before = Occurrences(Trace(), "SQLSetConnectOption.c");
  ASSERT_NO_FATAL_FAILURE(Lines({"vC2:=OdbcConnect(\"\";\"\";\"qztest\")"}));
  const std::string trace = Trace();
  EXPECT_EQ(Variable("vSet"), 1);
  EXPECT_EQ(TextOf("vGet"), "30");
  // The first connection is still open, so the new one gets the next number.
  EXPECT_EQ(Variable("vC2"), 10002);
  // Only the new connection set the option, with the kept text.
  EXPECT_EQ(Occurrences(trace, "SQLSetConnectOption.c"), before + 2);
  // The last mention is the exit of the last call. The search starts 400 characters before it, or
  // at the beginning if the trace is shorter: with last at 300 the unsigned subtraction wraps to a
  // huge number, which is not below the trace's size, and 0 is used.
  const size_t last = trace.rfind("SQLSetConnectOption.c");
  EXPECT_NE(trace.find("Value = 30", last - 400 < trace.size() ? last - 400 : 0), std::string::npos);
}

TEST_F(QZODBCTest, TheCatalogueArrivesAsTheFileHoldsIt) {
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vA:=OdbcExecDirect(vS;\"CREATE TABLE orders (id INTEGER PRIMARY KEY, item TEXT NOT NULL, qty REAL)\")",
      "vB:=OdbcExecDirect(vS;\"CREATE UNIQUE INDEX by_item ON orders (item)\")",
      "vC2:=OdbcExecDirect(vS;\"CREATE TABLE notes (body TEXT)\")",
      "ARRAY TEXT(aQual;0)", "ARRAY TEXT(aOwner;0)", "ARRAY TEXT(aTable;0)", "ARRAY TEXT(aType;0)",
      "OdbcTables(vS;\"aQual\";\"aOwner\";\"aTable\";\"aType\")",
      "ARRAY TEXT(aCol;0)", "ARRAY TEXT(aTypeName;0)", "ARRAY LONGINT(aLength;0)", "ARRAY LONGINT(aNullable;0)",
      "OdbcColumns(vS;\"orders\";\"aCol\";\"aTypeName\";\"aLength\";\"aNullable\")",
      "ARRAY TEXT(k1;0)", "ARRAY TEXT(k2;0)", "ARRAY TEXT(k3;0)", "ARRAY TEXT(k4;0)", "ARRAY LONGINT(k5;0)",
      "ARRAY TEXT(k6;0)",
      "OdbcPrimaryKeys(vS;\"orders\";\"k1\";\"k2\";\"k3\";\"k4\";\"k5\";\"k6\")",
      "ARRAY TEXT(s1;0)", "ARRAY TEXT(s2;0)", "ARRAY TEXT(s3;0)", "ARRAY LONGINT(s4;0)", "ARRAY TEXT(s5;0)",
      "ARRAY TEXT(s6;0)",
      "OdbcStatistics(vS;\"orders\";\"s1\";\"s2\";\"s3\";\"s4\";\"s5\";\"s6\")",
      "ARRAY TEXT(aCol2;0)", "OdbcColumns(vS;\"SALES.ORDERS\";\"aCol2\")",
  })));
  std::vector<std::string> tables = Elements("aTable");
  // Sorted here, so the test does not depend on the order in which the driver lists the tables.
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(Joined(tables), "notes|orders");
  EXPECT_EQ(Sqlite("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), "notes\norders\n");
  // Not sorted: the columns must come in the order of the CREATE TABLE.
  EXPECT_EQ(Joined(Elements("aCol")), "id|item|qty");
  EXPECT_EQ(Sqlite("SELECT group_concat(name, '|') FROM pragma_table_info('orders')"), "id|item|qty\n");
  // Nullable is the reverse of SQLite's notnull, so id, item and qty give 1|0|1. Those are 5
  // characters, and substr drops the line end after them. The backslashes carry the quotes around
  // notnull through the shell, where Sqlite puts the whole statement in double quotes.
  EXPECT_EQ(Joined(Elements("aNullable")), Sqlite("SELECT group_concat(1 - \\\"notnull\\\", '|') FROM pragma_table_info('orders')").substr(0, 5));
  EXPECT_EQ(Joined(Elements("k3")), "orders");
  EXPECT_EQ(Joined(Elements("k4")), Sqlite("SELECT name FROM pragma_table_info('orders') WHERE pk > 0").substr(0, 2));
  // Searched for and not compared whole, because the statistics may hold other rows besides this
  // index.
  EXPECT_NE(Joined(Elements("s6")).find("by_item"), std::string::npos) << Joined(Elements("s6"));
  EXPECT_NE(Sqlite("SELECT name FROM pragma_index_list('orders')").find("by_item"), std::string::npos);
  // An owner before a point is asked for as the owner.
  const std::string trace = Trace();
  // The request for SALES.ORDERS is the last of the lines, so the last mentions of SQLColumns
  // belong to it. No such table exists; only the arguments passed to the driver matter.
  size_t columns = trace.rfind("SQLColumns.c");
  ASSERT_NE(columns, std::string::npos);
  columns = trace.rfind("SQLColumns.c", columns - 1);  // the call's entry, before its exit
  ASSERT_NE(columns, std::string::npos);
  const std::string call = trace.substr(columns, 700);
  EXPECT_NE(call.find("SALES"), std::string::npos) << call;
  EXPECT_NE(call.find("ORDERS"), std::string::npos) << call;
  EXPECT_EQ(call.find("SALES.ORDERS"), std::string::npos) << call;
}

TEST_F(QZODBCTest, TheErrorMethodGetsFiveParametersAndNoAlertShows) {
  // The method copies its five parameters into process variables, where the test can read them
  // after the call, and counts how often it runs. Its lines are separated by \r.
  Methods({{"OdbcFailed", "vCalls:=vCalls+1\rvCode:=$1\rvKind:=$2\rvMessage:=$3\rvProcess:=$4\rvState:=$5\r"}});
  win::ResetMessageBoxes();
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vCalls:=0",
      "OdbcSetErrorMethod(\"OdbcFailed\")",
      "vRun:=OdbcExecDirect(vS;\"SELECT * FROM nowhere\")",
  })));
  EXPECT_EQ(Variable("vRun"), -1);
  EXPECT_EQ(Variable("vCalls"), 1);
  // An error that comes from the data source is reported as kind 300; the plug-in's own errors
  // further down show 200.
  EXPECT_EQ(Variable("vKind"), 300);
  EXPECT_NE(TextOf("vMessage").find("nowhere"), std::string::npos) << TextOf("vMessage");
  // An ODBC SQLSTATE has five characters.
  EXPECT_EQ(TextOf("vState").size(), 5u);
  EXPECT_EQ(win::LastMessageBox().count, 0);
  // Without the method the alert shows, and the plug-in's own errors too.
  ASSERT_NO_FATAL_FAILURE(Lines({"OdbcSetErrorMethod(\"\")", "vBad:=OdbcAllocStatement(12345)"}));
  EXPECT_EQ(Variable("vBad"), -1);
  // The number 12345 belongs to no connection. With the method cleared this error shows the one
  // alert since the reset.
  EXPECT_EQ(win::LastMessageBox().count, 1);
  EXPECT_NE(win::LastMessageBox().text.find("200/1014"), std::string::npos) << win::LastMessageBox().text;
  // Naming a method that does not exist is itself an error, and it shows as an alert because no
  // error method is set at this point.
  ASSERT_NO_FATAL_FAILURE(Lines({"OdbcSetErrorMethod(\"NoSuchMethod\")"}));
  EXPECT_NE(win::LastMessageBox().text.find("200/1021"), std::string::npos) << win::LastMessageBox().text;
}

TEST_F(QZODBCTest, DataSourcesAndOptions) {
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "ARRAY STRING(40;aSources;0)", "ARRAY STRING(40;aDescriptions;0)",
      "OdbcDataSources(0;\"aSources\";\"aDescriptions\")",
      "vSet:=OdbcSetOption(1;\"ymd\")", "vOrder:=OdbcGetOption(1)",
      "vStatementOption:=OdbcSetStatementOption(vS;13;\"1\")",
      "vConnectOption:=OdbcSetConnectOption(vC;100;\"1\")",
      "vInfo:=OdbcGetInfo(vC;17;vInfoName)",
      "vFunction:=OdbcFunctionSupported(vC;7;vFunctionName)",
      "vCommand:=OdbcCommandSupported(vC;2;vCommandName)",
      "vLoaded:=OdbcLoadDriverManager",
  })));
  // The list may hold further data sources, so only the presence of this one is checked.
  EXPECT_NE(Joined(Elements("aSources")).find("qztest"), std::string::npos) << Joined(Elements("aSources"));
  // Set in lower case and read back in capitals.
  EXPECT_EQ(TextOf("vOrder"), "YMD");
  // This option and the connection option after it are expected to be refused, although both
  // references are valid.
  EXPECT_EQ(Variable("vStatementOption"), -1);
  EXPECT_EQ(Variable("vConnectOption"), -1);
  EXPECT_EQ(TextOf("vInfo"), "SQLite");
  // The name comes back through the third parameter, a variable that no earlier line has set.
  EXPECT_EQ(TextOf("vInfoName"), "SQL_DBMS_NAME");
  EXPECT_EQ(Variable("vFunction"), 1);
  EXPECT_EQ(TextOf("vFunctionName"), "SQLConnect");
  EXPECT_EQ(Variable("vCommand"), 1);
  EXPECT_EQ(Variable("vLoaded"), 1);
}

}  // namespace

namespace {

// Fields as targets turn each row into a record: three rows give three records, both in the
// selection and in the table.
TEST_F(QZODBCRecordsTest, FieldColumnsMakeNewRecordsThatBecomeTheSelection) {
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE notes (id INTEGER, title TEXT)\")",
      "vRows:=OdbcExecDirect(vS;\"INSERT INTO notes VALUES (1, 'one'), (2, 'two'), (3, 'three')\")",
      "vCols:=OdbcExecuteInto(vC;\"SELECT id, title FROM notes ORDER BY id\";100;\"[Notes]Id\";\"[Notes]Title\")",
      "vN:=RECORDS IN SELECTION([Notes])",
      "FIRST RECORD([Notes])", "vFirst:=[Notes]Title",
      "vIn:=RECORDS IN TABLE([Notes])",
  })));
  EXPECT_EQ(Variable("vCols"), 2);
  EXPECT_EQ(Variable("vN"), 3);
  EXPECT_EQ(Variable("vIn"), 3);
  EXPECT_EQ(TextOf("vFirst"), "one");
  // The working set that carried the new records is gone once they are the
  // selection (it stayed behind when its clearing named no table).
  EXPECT_EQ(FindNamedSet(reinterpret_cast<ConstStringPtr>("\x07zzDBSet")), nullptr);
}

TEST_F(QZODBCRecordsTest, AFieldsDateFollowsTheDateOrder) {
  LoadPeople(2);
  TaggedValue born;
  MakeDateValue(&born, DateRec{5, 3, 2004});
  // The length byte \x05 can stand in the same literal as the name, because v is not a hex digit
  // and ends the escape.
  Str255 name = "\x05vBorn";
  SetProcessVariable(name, &born);
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE d (v TEXT)\")",
      "SELECT ALL([People])", "FIRST RECORD([People])", "[People]Born:=vBorn",
      "OdbcSetOption(1;\"DMY\")",
      "vPrepared:=OdbcPrepare(vS;\"INSERT INTO d VALUES (?)\")",
      "vBound:=OdbcBindItem(vS;1;\"[People]Born\";1;0)",
      "vDone:=OdbcExecute(vS)",
  })));
  EXPECT_EQ(Variable("vDone"), 1);
  // With DMY the field's date goes as day, month and year without leading zeros, unlike the date
  // variable in the test above, which went as 2004-03-05.
  EXPECT_EQ(Sqlite("SELECT v FROM d"), "5/3/2004\n");
  // Saved only now, so the date sent above came from the current record in memory and not from the
  // data file.
  ASSERT_NO_FATAL_FAILURE(Lines({"SAVE RECORD([People])"}));
}

}  // namespace

namespace {

// The last parameter of OdbcBindItem is 1 for all three items here, where the other tests pass 0
// for scalars. The results must be the same values.
TEST_F(QZODBCTest, WithTheBinaryFlagScalarsTravelAsStructures) {
  SetVariableTo("vDate", [](TaggedValue* v) { MakeDateValue(v, DateRec{5, 3, 2004}); });
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE s (r REAL, d TIMESTAMP, i INTEGER)\")",
      "vPrepared:=OdbcPrepare(vS;\"INSERT INTO s VALUES (?, ?, ?)\")",
      "vReal:=2.5", "vLong:=123456",
      "vB1:=OdbcBindItem(vS;1;\"vReal\";1;1)", "vB2:=OdbcBindItem(vS;2;\"vDate\";1;1)",
      "vB3:=OdbcBindItem(vS;3;\"vLong\";1;1)",
      "vDone:=OdbcExecute(vS)",
      "ARRAY REAL(aR;0)", "ARRAY LONGINT(aI;0)",
      "vCols:=OdbcExecuteInto(vS;\"SELECT r, i FROM s\";10;\"aR\";\"aI\")",
  })));
  EXPECT_EQ(Variable("vDone"), 1);
  // Only the first 10 characters of the timestamp are compared, which is its date without any time
  // of day. 123456 does not fit in 16 bits, so a value cut to that size would show.
  EXPECT_EQ(Sqlite("SELECT r, substr(d, 1, 10), i, typeof(r) FROM s"), "2.5|2004-03-05|123456|real\n");
  EXPECT_EQ(Joined(Elements("aR")), "2.5");
  EXPECT_EQ(Joined(Elements("aI")), "123456");
}

}  // namespace
