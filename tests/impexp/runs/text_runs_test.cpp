// Commands 167 and 168 through the interpreter: a table of every scalar type
// exported as tab-delimited text and imported back, refusals that store
// nothing, the stop of a long import, and the export's safe replacement of
// its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "impexp/columns/import_export_column.h"
#include "impexp/formats/import_export_format.h"
#include "shell/processes/process_context.h"
#include <sys/stat.h>

#include "tests/impexp/impexp_fixture.h"

namespace {

using TextRunsTest = ImportExportTest;

TEST_F(TextRunsTest, ExportWritesTabDelimitedLinesAndImportRestoresTheRecords) {
  std::vector<Row> rows = {MakeRow(1), MakeRow(2), Row{"", 0, {0, 0, 0}, "", false, 0, 0, 0}, MakeRow(4)};
  rows[1].notes = std::string(300, 'x') + "\tend";  // a long text with a tab in it
  for (const Row& r : rows) AddRow(r);

  Run(Lines({"EXPORT TEXT([Kinds];\"out.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Document(), "C:\\out.txt");
  const std::string bytes = Get("out.txt");
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n") + 2),
            "Name 1\t-1.75\t02/02/1951\tnote 1\tTrue\t-99\t1007\t00:00:38\r\n");
  // The tab inside the text became a space; every record ends CR LF.
  EXPECT_NE(bytes.find(std::string(300, 'x') + " end\t"), std::string::npos);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 4);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\t'), 4 * 7);

  rows[1].notes = std::string(300, 'x') + " end";
  ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
  Run(Lines({"IMPORT TEXT([Kinds];\"out.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 4);
  for (int32_t i = 0; i < 4; ++i) ExpectSameRow(ReadRow(i), rows[size_t(i)]);
}

TEST_F(TextRunsTest, ATableOfScalarFieldsMovesWholeBatchesThroughTheEngineTransfer) {
  // Notes: a longint and an alpha field, so both runs take the array path.
  constexpr int16_t kNotesTable = 2;
  std::string text;
  for (int32_t i = 0; i < 457; ++i) text += std::to_string(i * 3) + "\tTitle " + std::to_string(i) + "\r\n";
  Put("notes.txt", text);
  Run(Lines({"IMPORT TEXT([Notes];\"notes.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(CountRecords(kNotesTable), 457);

  ASSERT_EQ(SelectAllRecords(kNotesTable), 0);
  Run(Lines({"EXPORT TEXT([Notes];\"again.txt\")"}));
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Get("again.txt"), text);
}

TEST_F(TextRunsTest, AllRecordsAreExportedWithTheSelectionSetAsideAndBroughtBack) {
  for (int32_t i = 1; i <= 3; ++i) AddRow(MakeRow(i));
  const int32_t second = GetSelectedRecord(1, kKinds);
  ASSERT_EQ(SelectOneRecord(kKinds, second), 0);
  ImportExportSettings s(0);
  s.tableNumber = kKinds;
  s.allRecords = 1;
  s.ResetDelimiters();
  ASSERT_TRUE(s.SetFilePath(P("C:\\every.txt")));
  s.ExportColumnsFromFields();
  ImportExportFormat* writer = NewFormatWriter(kFormatDelimited, &s);
  for (ImportExportColumn* c = s.exportColumns; c; c = c->next) c->format = writer;
  EXPECT_EQ(RunExport(&s, writer), 1);
  delete writer;
  const std::string bytes = Get("every.txt");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 1);
  EXPECT_EQ(GetSelectedRecord(0, kKinds), second);
  EXPECT_EQ(FindNamedSet(reinterpret_cast<const uint8_t*>("\x03\x02\x01\x03")), nullptr);
}

TEST_F(TextRunsTest, ARecordRefusedForItsUniqueValueLeavesTheOthersOfItsBatchStored) {
  Handle d = TableDescriptorOf(kKinds);
  FieldSet16(d, kCount, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique));
  ASSERT_EQ(SaveTableDefinitions(0), 0);
  QueueIndexBuild(d, kCount);
  ASSERT_EQ(IndexingProcessEntry(), 0);
  // Record 250 repeats the count of record 10.
  std::string text;
  for (int32_t i = 0; i < 450; ++i)
    text += "Row " + std::to_string(i) + "\t1\t\tnote\tTrue\t1\t" + std::to_string(i == 250 ? 10 : i) + "\r\n";
  Put("unique.txt", text);
  Run(Lines({"IMPORT TEXT([Kinds];\"unique.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(CountRecords(kKinds), 449);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 449);
  EXPECT_EQ(ReadRow(248).name, "Row 248");
  EXPECT_EQ(ReadRow(250).name, "Row 251");
  EXPECT_EQ(ReadRow(448).notes, "note");
}

TEST_F(TextRunsTest, TheDefaultTableServesWhenNoneIsNamed) {
  AddRow(MakeRow(7));
  CurrentCommandBlock()->defaultTable = kKinds;
  Run(Lines({"EXPORT TEXT(\"seven.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Get("seven.txt").substr(0, 7), "Name 7\t");
}

TEST_F(TextRunsTest, RefusedFilesStoreNothingAndLeaveOkZero) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    int16_t alertKind;
  } cases[] = {
      {"missing.txt", "", kAlertCannotOpen},
      {"wide.txt", std::string("\xFF\xFEN\0a\0m\0e\0\r\0\n\0", 14), kAlertCannotOpen},
      {"wideBig.txt", std::string("\xFE\xFF\0N\0a\0\r\0\n", 10), kAlertCannotOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) Put(c.name, c.bytes);
    ImportExportLastAlert().kind = -1;
    SetOKValue(1);
    Run(Lines({std::string("IMPORT TEXT([Kinds];\"") + c.name + "\")"}));
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(Variable("OK"), 0);
    EXPECT_EQ(CurrentTableState(kKinds)->recordCount, 0);
    EXPECT_EQ(ImportExportLastAlert().kind, c.alertKind);
    EXPECT_EQ(CountRecords(kKinds), 0);
  }
}

TEST_F(TextRunsTest, WithoutADocumentNameTheDialogAnswersCancelled) {
  AddRow(MakeRow(1));
  for (const char* line : {"EXPORT TEXT([Kinds];\"\")", "IMPORT TEXT([Kinds];\"\")"}) {
    SCOPED_TRACE(line);
    SetOKValue(1);
    Run(Lines({line}));
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), 0);
  }
  EXPECT_EQ(CountRecords(kKinds), 1);
}

TEST_F(TextRunsTest, DifAndSylkFindNoReadableFormatYet) {
  AddRow(MakeRow(1));
  Put("old.slk", "ID;P\r\nE\r\n");
  for (const char* line : {"EXPORT DIF([Kinds];\"out.dif\")", "EXPORT SYLK([Kinds];\"out.slk\")",
                           "IMPORT DIF([Kinds];\"old.slk\")", "IMPORT SYLK([Kinds];\"old.slk\")"}) {
    SCOPED_TRACE(line);
    ImportExportLastAlert().kind = -1;
    SetOKValue(1);
    Run(Lines({line}));
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(ImportExportLastAlert().kind, kAlertCannotOpen);
  }
  EXPECT_FALSE(OnDisk("out.dif"));
  EXPECT_FALSE(OnDisk("out.slk"));
  EXPECT_EQ(CountRecords(kKinds), 1);
}

TEST_F(TextRunsTest, AStopDuringALongImportKeepsTheRecordsStoredBeforeIt) {
  // A text column: records are stored one by one.
  std::string text;
  for (int32_t i = 0; i < 5000; ++i) text += "Row " + std::to_string(i) + "\t" + std::to_string(i) + "\t\tnote\r\n";
  Put("long.txt", text);
  {
    ShownProgress progress(1234);  // the user stops at the 1234th report
    Run(Lines({"IMPORT TEXT([Kinds];\"long.txt\")"}));
    EXPECT_EQ(StoppingProgress::kinds.front(), 16);
  }
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 0);
  // Report 1 shows 0 records: report n follows record n - 1.
  EXPECT_EQ(CountRecords(kKinds), 1233);
  EXPECT_EQ(CurrentTableState(kKinds)->recordCount, 1233);
  EXPECT_EQ(ReadRow(1232).name, "Row 1232");
  EXPECT_EQ(ReadRow(1232).amount, 1232);

  // Scalar columns move by batches of 200: a stop takes effect between two.
  text.clear();
  for (int32_t i = 0; i < 5000; ++i) text += std::to_string(i) + "\tTitle\r\n";
  Put("notes.txt", text);
  {
    ShownProgress progress(3);
    Run(Lines({"IMPORT TEXT([Notes];\"notes.txt\")"}));
  }
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(CountRecords(2), 400);
}

TEST_F(TextRunsTest, ProgressFollowsTheExportToItsLastRecord) {
  for (int32_t i = 0; i < 120; ++i) AddRow(MakeRow(i));
  ShownProgress progress(0);
  Run(Lines({"EXPORT TEXT([Kinds];\"all.txt\")"}));
  EXPECT_EQ(Ok(), 1);
  ASSERT_FALSE(StoppingProgress::kinds.empty());
  EXPECT_EQ(StoppingProgress::kinds.front(), 17);
  EXPECT_EQ(StoppingProgress::lastCurrent, 120);
  EXPECT_EQ(StoppingProgress::lastMaximum, 120);
  EXPECT_EQ(StoppingProgress::titles.front(), "Exporting Text");
}

TEST_F(TextRunsTest, AnExportReplacesItsTargetOnlyWhenComplete) {
  Put("kept.txt", "old contents");
  // An empty selection creates no file and leaves the old one.
  Run(Lines({"EXPORT TEXT([Kinds];\"kept.txt\")"}));
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(ImportExportLastAlert().kind, kAlertNoRecords);
  EXPECT_EQ(Get("kept.txt"), "old contents");
  Run(Lines({"EXPORT TEXT([Kinds];\"never.txt\")"}));
  EXPECT_FALSE(OnDisk("never.txt"));

  for (int32_t i = 1; i <= 3; ++i) AddRow(MakeRow(i));
  Run(Lines({"EXPORT TEXT([Kinds];\"kept.txt\")"}));
  EXPECT_EQ(Ok(), 1);
  const std::string whole = Get("kept.txt");
  EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 3);
  // A stop ends the run after the current record: the document keeps what
  // was written, and OK is 0.
  {
    ShownProgress progress(1);
    Run(Lines({"EXPORT TEXT([Kinds];\"kept.txt\")"}));
  }
  EXPECT_EQ(Ok(), 0);
  const std::string stopped = Get("kept.txt");
  EXPECT_EQ(std::count(stopped.begin(), stopped.end(), '\n'), 1);
  EXPECT_EQ(stopped.substr(0, 7), "Name 1\t");
  // A document that cannot be created: OK 0 and the alert, nothing else.
  ImportExportLastAlert().kind = -1;
  Run(Lines({"EXPORT TEXT([Kinds];\"C:\\Missing\\x.txt\")"}));
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(ImportExportLastAlert().kind, kAlertCannotCreate);
  EXPECT_FALSE(OnDisk("Missing"));
  EXPECT_FALSE(OnDisk("kept.txt.tmp"));
}

}  // namespace
