// Query descriptions and structure export through the language, over the
// SQLite data source: what the driver was sent (unixODBC's trace), what the
// file then holds (sqlite3), and what came back into fields and variables.
#include "engine/engine.h"
#include "platform/tbx/events.h"
#include "tests/plugins/qzodbc/qzodbc_fixture.h"

namespace {

// Each command leaves its result in a variable, and the checks read those variables after the
// whole script has run, so a command that fails halfway does not keep the later ones from being
// tried. The list uses vC and vS without setting them; it relies on Connected for both.
TEST_F(QZODBCTest, InsertsBindTheirValuesAndChangesNeedAnOpenQuery) {
  // vCode and vKind hold just the latest error, so the script copies them right after the command
  // of interest: the 1023 of the early insert would otherwise be lost to the 1026 of the second
  // open.
  Methods({{"OdbcFailed", "vCalls:=vCalls+1\rvCode:=$1\rvKind:=$2\r"}});
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vCalls:=0",
      "OdbcSetErrorMethod(\"OdbcFailed\")",
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE T (A TEXT, B REAL)\")",
      "vQ:=OdbcQueryCreate(\"T\";0;0;0)",
      "vA:=\"\"", "vB:=0.0",
      "vCol1:=OdbcQueryAddColumn(vQ;\"A\";\"vA\")",
      "vCol2:=OdbcQueryAddColumn(vQ;\"B\";\"vB\")",
      "vEarly:=OdbcQueryInsert(vQ)",
      "vEarlyCode:=vCode",
      "vOpen:=OdbcQueryOpen(vC;vQ)",
      "vA:=\"O'Brien\"", "vB:=3.5",
      "vInsert:=OdbcQueryInsert(vQ)",
      "vAgain:=OdbcQueryOpen(vC;vQ)",
      "vAgainCode:=vCode",
      "vCalls:=0",
      "vUpdate:=OdbcQueryUpdate(vQ)",
      "vUpdateKind:=vKind",
      "OdbcQueryClose(vQ)",
      "OdbcQueryClose(vQ)",
      "vCloseCode:=vCode",
      "OdbcQueryDispose(vQ)",
      "OdbcQueryDispose(vQ)",
      "vGoneCode:=vCode",
  })));
  EXPECT_EQ(Variable("vQ"), 101);
  EXPECT_EQ(Variable("vCol1"), 1);
  EXPECT_EQ(Variable("vEarly"), -1);
  EXPECT_EQ(Variable("vEarlyCode"), 1023);
  EXPECT_EQ(Variable("vOpen"), 1);
  EXPECT_EQ(Variable("vInsert"), 1);
  EXPECT_EQ(Variable("vAgainCode"), 1026);
  // SQLite has no positioned update: the driver's error, as the driver's.
  EXPECT_EQ(Variable("vUpdate"), -1);
  EXPECT_EQ(Variable("vUpdateKind"), 300);
  // Close and dispose each run twice, and the code is read after the second call, when the query
  // is no longer open (1024) and then no longer known (1016).
  EXPECT_EQ(Variable("vCloseCode"), 1024);
  EXPECT_EQ(Variable("vGoneCode"), 1016);
  EXPECT_EQ(Sqlite("SELECT A, B FROM T"), "O'Brien|3.5\n");
  const std::string trace = Trace();
  EXPECT_NE(trace.find("INSERT INTO T (A,B) VALUES (?,?)"), std::string::npos);
  // A value spelled into the statement would need its quote doubled, so the absence of that form,
  // with the markers above, shows that the value travelled apart from the SQL text.
  EXPECT_EQ(trace.find("O''Brien"), std::string::npos);
  EXPECT_NE(trace.find("SELECT A,B FROM T"), std::string::npos);
}

// The rows go in as 1, 2, 3 and clause 7 sorts them downwards, so a first K of 3 proves that the
// clause reached the driver. vK and vV are copied straight after the fetch because the next row
// overwrites them.
TEST_F(QZODBCTest, RowsComeBackOneByOneOrToTheEnd) {
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vMade:=OdbcExecDirect(vS;\"CREATE TABLE N (K INTEGER, V TEXT)\")",
      "vRows:=OdbcExecDirect(vS;\"INSERT INTO N VALUES (1,'one'),(2,'two'),(3,'three')\")",
      "vQ:=OdbcQueryCreate(\"N\";0;0;0)",
      "vK:=0", "vV:=\"\"",
      "vCol:=OdbcQueryAddColumn(vQ;\"K\";\"vK\")",
      "vCol:=OdbcQueryAddColumn(vQ;\"V\";\"vV\")",
      "vClause:=\"K DESC\"",
      "OdbcQuerySetClause(vQ;7;vClause)",
      "vGot:=OdbcQueryGetClause(vQ;7)",
      "vOpen:=OdbcQueryOpen(vC;vQ)",
      "vOne:=OdbcQueryFetch(vQ)", "vFirstK:=vK", "vFirstV:=vV",
      "vNegative:=OdbcQueryNext(vQ;-1)",
      "vRest:=OdbcQueryNext(vQ;0)", "vLastK:=vK",
  })));
  EXPECT_EQ(TextOf("vGot"), "K DESC");
  EXPECT_EQ(Variable("vOpen"), 1);
  EXPECT_EQ(Variable("vOne"), 1);
  EXPECT_EQ(Variable("vFirstK"), 3);
  EXPECT_EQ(TextOf("vFirstV"), "three");
  EXPECT_EQ(Variable("vNegative"), 0);
  // Three rows less the one already fetched leave two. The count of -1 in between returned 0 and
  // did not move the cursor, while a count of 0 reads to the end and leaves K at 1.
  EXPECT_EQ(Variable("vRest"), 2);
  EXPECT_EQ(Variable("vLastK"), 1);
  EXPECT_NE(Trace().find("SELECT K,V FROM N ORDER BY K DESC"), std::string::npos);
}

TEST_F(QZODBCTest, ADocumentInABlobGivesTheSameQueryBack) {
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vQ:=OdbcQueryCreate(\"People\";1;0;0)",
      "vA:=\"\"",
      "vCol:=OdbcQueryAddColumn(vQ;\"Name\";\"vA\")",
      "vClause:=\"Age > 40\"",
      "OdbcQuerySetClause(vQ;2;vClause)",
      "vBlob:=OdbcQuerySaveBlob(vQ)",
      "vSize:=BLOB size(vBlob)",
      "vQ2:=OdbcQueryLoadBlob(vBlob)",
      "vWhere:=OdbcQueryGetClause(vQ2;2)",
      "vFrom:=OdbcQueryGetClause(vQ2;1)",
  })));
  // The first 8 bytes of a document are its magic and its length, so a larger size means that
  // there is a body as well.
  EXPECT_GT(Variable("vSize"), 8);
  // The first query is still registered as 101, so the loaded copy is a separate description with
  // the next number.
  EXPECT_EQ(Variable("vQ2"), 102);
  EXPECT_EQ(TextOf("vWhere"), "Age > 40");
  // Clause 1 is the table list, which the commands do not give out.
  EXPECT_EQ(TextOf("vFrom"), "");
}

TEST_F(QZODBCRecordsTest, ExportWritesTheTableWithItsIndexesAsNames) {
  NameTable(kNotes, "Order Lines");
  // Table 0 opens the options dialog, which Escape cancels.
  EventRecord escape{};
  escape.kind = kKeyDown;
  escape.message = KeyMessage(27, 0);
  // Queued before the script starts, since the dialog is opened by the call with table 0 while the
  // script is running.
  ASSERT_EQ(PostEventRecordFull(escape), 0);
  // Id indexed, each value once.
  Handle notes = TableDescriptorOf(kNotes);
  // The old flags are kept so that the table can be put back after the export has read the changed
  // ones.
  const uint16_t flags = uint16_t(FieldGet16(notes, 1, kFieldFlags));
  FieldSet16(notes, 1, kFieldFlags, int16_t(flags | kFieldIndexed | kFieldUnique));
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vTable:=Table(->[Order Lines])",
      "vDone:=OdbcExportStructure(vC;vTable;4)",
      "vNone:=OdbcExportStructure(vC;0;0)",
      "vPeople:=OdbcExportStructure(vC;Table(->[People]);0)",
  })));
  EXPECT_EQ(Variable("vDone"), 1);
  EXPECT_EQ(Variable("vNone"), 0);
  FieldSet16(notes, 1, kFieldFlags, int16_t(flags));
  // Text fields left out (flag 4), the alpha field at its length, the index
  // of the unique field named from the template.
  EXPECT_EQ(Sqlite(".schema"),
            "CREATE TABLE Order_Lines(Id integer NULL,Title varchar(80) NULL);\n"
            "CREATE UNIQUE INDEX Order_Lines_Id1 ON Order_Lines (Id);\n"
            "CREATE TABLE People(Name varchar(40) NULL,Born timestamp NULL,Notes longvarchar NULL,"
            "Photo longvarbinary NULL);\n");
  EXPECT_EQ(Variable("vPeople"), 1);
  // The driver manager's own query program reads the new table.
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({"vRows:=OdbcExecDirect(vS;\"INSERT INTO Order_Lines VALUES (7, 'seven')\")"})));
  std::string out;
  if (FILE* p = popen("echo 'SELECT Title FROM Order_Lines WHERE Id = 7' | isql qztest -b -d, 2>&1", "r")) {
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  // If popen fails, out stays empty and this check fails too. Error output is merged into the same
  // string, so a failure message shows what isql complained about.
  EXPECT_NE(out.find("seven"), std::string::npos) << out;
}

}  // namespace
