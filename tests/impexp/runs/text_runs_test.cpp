// Commands 167 and 168 through the interpreter: a table of every scalar type
// exported as tab-delimited text and imported back, refusals that store
// nothing, the stop of a long import, and the export's safe replacement of
// its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/text/real_text.h"
#include "impexp/formats/import_export_format.h"
#include "impexp/runs/import_export_column.h"
#include "shell/processes/process_context.h"
#include <sys/stat.h>

#include "tests/engine/records/record_damage.h"
#include "tests/impexp/impexp_fixture.h"

namespace {

class TextRunsTest : public ImportExportTest {
 protected:
  static constexpr int16_t kNotesTable = 2;
  // A field of the record at a position of the table's selection, as text.
  static std::string SelectedField(int16_t table, int32_t position, int16_t field) {
    EXPECT_EQ(GotoRecord(GetSelectedRecord(position, table), table), 0);
    RecordBuffer* b = CurrentTableState(table)->recordBuffer;
    if (!b) return "(none)";
    TaggedValue v;
    EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(table), b, field, &v));
    const std::string text = v.tag == kTagLongint ? std::to_string(ValueLongint(&v)) : TextOf(v);
    UnloadRecord(table);
    return text;
  }
};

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

// Whether the records go through the engine's transfer a batch at a time
// (scalar columns) or one by one (a text column), the records an import
// stored become the table's selection, in the file's order, in place of the
// selection it had.
TEST_F(TextRunsTest, TheRecordsImportedBecomeTheSelectionInTheirFileOrder) {
  struct Case {
    const char* what;
    int16_t table;
    std::string line;  // "#" stands for the line's number
    int16_t field;     // read back: "Title #" or "Row #"
    std::string read;
  } cases[] = {
      {"by batches", kNotesTable, "#\tTitle #\r\n", 2, "Title #"},
      {"one by one", kKinds, "Row #\t#\t\tnote\r\n", kName, "Row #"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto line = [](std::string pattern, int32_t i) {
      for (size_t at; (at = pattern.find('#')) != std::string::npos;) pattern.replace(at, 1, std::to_string(i));
      return pattern;
    };
    // Past the first batch of 50 and two of 200, into a part of a third.
    constexpr int32_t kLines = 457;
    std::string text;
    for (int32_t i = 0; i < kLines; ++i) text += line(c.line, i);
    Put("many.txt", text);
    const std::string table = c.table == kNotesTable ? "Notes" : "Kinds";
    // The second run replaces the selection the first one left, and takes
    // no more memory than it held (the first run of a table warms the
    // engine's caches).
    std::vector<int32_t> first;
    int64_t memory = 0;
    for (int32_t run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      Run(Lines({"IMPORT TEXT([" + table + "];\"many.txt\")"}));
      ASSERT_EQ(LastRuntimeError, 0);
      EXPECT_EQ(Ok(), 1);
      EXPECT_EQ(CountRecords(c.table), kLines * (run + 1));
      ASSERT_EQ(CurrentTableState(c.table)->recordCount, kLines);
      std::vector<int32_t> selected;
      for (int32_t i = 0; i < kLines; ++i) selected.push_back(GetSelectedRecord(i, c.table));
      if (run == 0) {
        first = selected;
        memory = HandleMemoryInUse();
      } else {
        EXPECT_EQ(HandleMemoryInUse(), memory);
        for (int32_t record : selected) ASSERT_EQ(std::count(first.begin(), first.end(), record), 0) << record;
      }
      for (int32_t i = 0; i < kLines; ++i) EXPECT_EQ(SelectedField(c.table, i, c.field), line(c.read, i));
    }
  }
}

// A boolean is true for the column's own true text, or for the language's
// true word compared as the language compares texts; anything else is false.
TEST_F(TextRunsTest, ABooleanTextIsTrueForTheColumnsTextOrTheLanguagesWord) {
  const struct {
    const char* text;
    bool flag;
  } cases[] = {{"True", true}, {"true", true}, {"TRUE", true}, {"False", false}, {"yes", false}, {"", false},
               {"Truth", false}};
  std::string text;
  for (const auto& c : cases) text += std::string("Row\t1\t\tnote\t") + c.text + "\r\n";
  Put("flags.txt", text);
  Run(Lines({"IMPORT TEXT([Kinds];\"flags.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, int32_t(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ReadRow(int32_t(i)).flag, cases[i].flag) << cases[i].text;
}

// A number's text into a real and a longint field reads as TextToReal
// reads it, to the bit (a longint rounds it), whatever its form: decimals
// whose last digit decides the rounding, 18 and 19 digits, and a sweep of
// decimals of every length.
TEST_F(TextRunsTest, ANumberTextReadsAsTheLanguageReadsIt) {
  std::vector<std::string> texts = {"0", "007", "-5", "-0", "123456789", "1234567890", "-987654321", "12a", "--3",
                                    "3,5", "-", "", "1e3", " 42", "0.1", "-2.675", "0.30000000000000004",
                                    "123456789.123456789", "1.0000000000000000001", "2147483.6474836475",
                                    "0.000000000000000001", ".5", "5.", "-0.0", "1.2.3", "-1.5", "2.5", "1,25",
                                    "99999999999", "-99999999999", "2147483647.5"};
  std::mt19937 random(7);
  for (int32_t k = 0; k < 200; ++k) {
    std::string t = random() % 2 ? "-" : "";
    t += std::to_string(random() % 1000000000u) + "." + std::to_string(random() % 1000000000u);
    texts.push_back(t);
  }
  std::string text;
  for (const std::string& t : texts) text += "Row\t" + t + "\t\tnote\tTrue\t1\t" + t + "\r\n";
  Put("numbers.txt", text);
  Run(Lines({"IMPORT TEXT([Kinds];\"numbers.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, int32_t(std::size(texts)));
  for (size_t i = 0; i < std::size(texts); ++i) {
    std::string t = texts[i];
    // The last "," before the digits is the separator.
    if (const size_t comma = t.rfind(','); comma != std::string::npos) t[comma] = '.';
    Str255 p;
    p[0] = uint8_t(t.size());
    std::memcpy(p + 1, t.data(), t.size());
    double expected = 0;
    TextToReal(p, &expected, 1);
    const Row row = ReadRow(int32_t(i));
    EXPECT_EQ(std::memcmp(&row.amount, &expected, sizeof(double)), 0) << texts[i] << ": " << row.amount;
    // A longint beyond its range stands at the range's end.
    const int32_t count = expected >= 2147483647.0    ? INT32_MAX
                          : expected <= -2147483648.0 ? INT32_MIN
                                                      : int32_t(expected < 0 ? expected - 0.5 : expected + 0.5);
    EXPECT_EQ(row.count, count) << texts[i];
  }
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
  // Record 250 repeats the unique value of record 10. The run fails, and
  // the records it stored are the selection, in order, by either path.
  struct Case {
    const char* what;
    int16_t table, unique, named;
    std::string line;  // "#" stands for the line's number, "$" for its unique value
  } cases[] = {
      {"one by one", kKinds, kCount, kName, "Row #\t1\t\tnote\tTrue\t1\t$\r\n"},
      {"by batches", kNotesTable, 1, 2, "$\tRow #\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle d = TableDescriptorOf(c.table);
    FieldSet16(d, c.unique, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique));
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    ASSERT_EQ(0, QueueIndexBuild(d, c.unique));
    ASSERT_EQ(IndexingProcessEntry(), 0);
    std::string text;
    for (int32_t i = 0; i < 450; ++i) {
      std::string line = c.line;
      line.replace(line.find('#'), 1, std::to_string(i));
      line.replace(line.find('$'), 1, std::to_string(i == 250 ? 10 : i));
      text += line;
    }
    Put("unique.txt", text);
    Run(Lines({std::string("IMPORT TEXT([") + (c.table == kKinds ? "Kinds" : "Notes") + "];\"unique.txt\")"}));
    ASSERT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(CountRecords(c.table), 449);
    ASSERT_EQ(CurrentTableState(c.table)->recordCount, 449);
    for (int32_t i : {0, 10, 249}) EXPECT_EQ(SelectedField(c.table, i, c.named), "Row " + std::to_string(i));
    for (int32_t i : {250, 448}) EXPECT_EQ(SelectedField(c.table, i, c.named), "Row " + std::to_string(i + 1));
  }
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
  // A refused file starts no run: the selection stays as it was.
  AddRow(MakeRow(1));
  const int32_t selected = GetSelectedRecord(0, kKinds);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) Put(c.name, c.bytes);
    ImportExportLastAlert().kind = -1;
    SetOKValue(1);
    Run(Lines({std::string("IMPORT TEXT([Kinds];\"") + c.name + "\")"}));
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(Variable("OK"), 0);
    ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 1);
    EXPECT_EQ(GetSelectedRecord(0, kKinds), selected);
    EXPECT_EQ(ImportExportLastAlert().kind, c.alertKind);
    EXPECT_EQ(CountRecords(kKinds), 1);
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

// The DIF and SYLK commands read their own format only: a document of
// another is no readable format, and nothing is stored.
TEST_F(TextRunsTest, DifAndSylkCommandsFindNoReadableFormatInADocumentOfAnother) {
  AddRow(MakeRow(1));
  Put("old.slk", "ID;P\r\nC;Y1;X1;K\"x\"\r\nE\r\n");
  Put("old.txt", "x\ty\r\n");
  for (const char* line : {"IMPORT DIF([Kinds];\"old.slk\")", "IMPORT SYLK([Kinds];\"old.txt\")"}) {
    SCOPED_TRACE(line);
    ImportExportLastAlert().kind = -1;
    SetOKValue(1);
    Run(Lines({line}));
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(ImportExportLastAlert().kind, kAlertCannotOpen);
  }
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
  EXPECT_EQ(CountRecords(kNotesTable), 400);
  ASSERT_EQ(CurrentTableState(kNotesTable)->recordCount, 400);
  for (int32_t i : {0, 399}) EXPECT_EQ(SelectedField(kNotesTable, i, 1), std::to_string(i));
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

// A record that fails its checks is never exported as an empty row: the
// run fails with the engine's error and the old document stays, whether the
// records go one by one (Kinds has a text field) or by whole batches.
TEST_F(TextRunsTest, ADamagedRecordFailsTheExportAndKeepsTheOldDocument) {
  for (int32_t i = 1; i <= 3; ++i) AddRow(MakeRow(i));
  std::string notes;
  for (int32_t i = 0; i < 3; ++i) notes += std::to_string(i) + "\tTitle " + std::to_string(i) + "\r\n";
  Put("notes.txt", notes);
  Run(Lines({"IMPORT TEXT([Notes];\"notes.txt\")"}));
  ASSERT_EQ(Ok(), 1);
  struct Case {
    const char* command;
    int16_t table;
  } cases[] = {{"EXPORT TEXT([Kinds];\"kept.txt\")", kKinds}, {"EXPORT TEXT([Notes];\"kept.txt\")", kNotesTable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(SelectAllRecords(c.table), 0);
    ASSERT_EQ(DamageStoredRecord(c.table, GetSelectedRecord(1, c.table)), 0);
    Put("kept.txt", "old contents");
    ImportExportLastAlert().kind = -1;
    Run(Lines({c.command}));
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(ImportExportLastAlert().kind, kAlertCannotCreate);
    EXPECT_EQ(ImportExportLastAlert().code, kRecordDamaged);
    EXPECT_EQ(Get("kept.txt"), "old contents");
    EXPECT_FALSE(OnDisk("kept.txt.tmp"));
  }
}

}  // namespace
