// List reports run into a text file: sorting, break rows with their codes
// and totals, the caller's selection kept, and the runs that write nothing.
#include <sys/stat.h>

#include "foundation/memory/engine_error.h"
#include "tests/engine/records/record_damage.h"
#include "tests/quickreport/report_fixture.h"

namespace {

class ListRunTest : public ReportTest {
 protected:
  // Region and City sorted, the break lines of both levels and the grand
  // total filled with texts and totals.
  std::unique_ptr<QRDocument> SalesReport() {
    auto doc = NewReport({"[Sales]Region", "[Sales]City", "[Sales]Amount", "[Sales]Units"});
    doc->SetSortList({1, 2});
    EXPECT_EQ(doc->breakLineCount, 3);
    doc->SetBreakText(0, 0, "#");
    doc->SetBreakText(0, 1, "Total #");
    doc->SetBreakText(0, 2, "Grand total");
    doc->SetBreakText(1, 0, "##C");
    doc->SetBreakText(1, 1, "##2");
    doc->SetBreakTotals(1, 2, kTotalCount);
    doc->SetBreakTotals(2, 0, kTotalSum);
    doc->SetBreakText(2, 1, "##S");
    doc->SetBreakTotals(2, 2, kTotalSum | kTotalAverage);
    doc->SetBreakTotals(3, 0, kTotalCount);
    doc->SetBreakText(3, 1, "##A");
    doc->SetBreakText(3, 2, "##C");
    doc->SetRepeatValues(0, false);
    doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), "report.txt");
    return doc;
  }
};

TEST_F(ListRunTest, TwoSortLevelsWriteTheGoldenTextFile) {
  AddSales();
  const std::vector<int32_t> before = Selection(kSales);
  auto doc = SalesReport();
  // Taken after the setup, so that the comparison at the end measures the run's own change.
  const int32_t changes = doc->contentVersion;
  RunReport(doc.get());
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(FileText("report.txt"), Golden("sales_list.txt"));
  // Windows-1252: the u umlaut of the Mac set is 0xFC there.
  int status = -1;
  // The status starts at -1, so a converter that never reports a result fails the test too.
  const std::string utf8 = Run("iconv -f WINDOWS-1252 -t UTF-8 '" + Path("report.txt") + "'", &status);
  EXPECT_EQ(status, 0);
  // The bytes C3 BC are the UTF-8 form of the u umlaut. The escape ends before the r because that
  // is no hexadecimal digit; a letter from a to f there would be read into it.
  EXPECT_NE(utf8.find("Z\xC3\xBCrich"), std::string::npos);
  EXPECT_EQ(Selection(kSales), before);
  // The run keeps its records under a named selection while it works, and none may remain
  // afterwards.
  EXPECT_EQ(FindNamedSelection(kRunSelectionName), nullptr);
  EXPECT_EQ(doc->running, 0);
  EXPECT_GT(doc->contentVersion, changes);
  for (auto& c : doc->columns) EXPECT_EQ(c->currentValue, nullptr);
}

TEST_F(ListRunTest, ALineFeedRecordDelimiterEndsRowsWithItAlone) {
  AddSales();
  TaggedValue v;
  MakeUndefinedValue(&v);
  // The length of 1 passes the line feed without the literal's closing zero.
  SetValueTextBytes(&v, "\n", 1);
  SetProcessVariable(P("RECdelimit"), &v);
  auto doc = SalesReport();
  RunReport(doc.get());
  std::string expected = Golden("sales_list.txt");
  // Erasing one character at the match drops the carriage return and leaves the line feed at the
  // same index, where the next search resumes. "a\r\nb" matches at 1 and becomes "a\nb".
  for (size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at)) expected.erase(at, 1);
  EXPECT_EQ(FileText("report.txt"), expected);
}

TEST_F(ListRunTest, WithoutSortEntriesOnlyTheGrandTotalFollowsTheRows) {
  AddSales();
  auto doc = NewReport({"[Sales]City", "[Sales]Units"});
  // Hidden detail rows still feed the totals: the six records give the count 6 and the units 14
  // though none of them is written.
  doc->SetLineHidden(kLineDetail, true);
  doc->SetBreakText(0, 0, "All ##C");
  doc->SetBreakTotals(1, 0, kTotalSum);
  doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), "total.txt");
  RunReport(doc.get());
  EXPECT_EQ(FileText("total.txt"), "City\tUnits\r\nAll 6\t14\r\n");
}

TEST_F(ListRunTest, UndefinedValuesCountButAddNothing) {
  AddSales();
  auto doc = NewReport({"[Sales]City"});
  auto missing = std::make_unique<QRColumn>(doc.get());
  missing->source = std::make_unique<QRVariableSource>("vNeverSet");
  missing->title = "Missing";
  // One break line, the grand total, matches a report without sort entries; the text set for
  // column 1 below needs it to exist.
  missing->breakLines.resize(1);
  doc->AppendColumn(std::move(missing));
  doc->SetLineHidden(kLineDetail, true);
  doc->SetBreakText(0, 0, "##C");
  doc->SetBreakText(1, 0, "##C/##S/##A");
  doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), "undefined.txt");
  RunReport(doc.get());
  // The undefined value is counted for each of the six rows, while its sum and average stay 0.
  EXPECT_EQ(FileText("undefined.txt"), "City\tMissing\r\n6\t6/0/0\r\n");
}

TEST_F(ListRunTest, DestinationNamesTakeEitherSeparator) {
  AddSales();
  // The folder must exist before the run, which does not create it: a missing folder ends a run
  // with OK 0, as RunsThatWriteNothing shows.
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0700), 0);
  for (const char* name : {"C:/sub/slash.txt", "C:\\sub\\backslash.txt"}) {
    auto doc = NewReport({"[Sales]Units"});
    doc->SetSortList({1});
    doc->SetLineHidden(kLineDetail, true);
    doc->SetBreakText(0, 1, "##C");
    doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), name);
    RunReport(doc.get());
    EXPECT_EQ(Ok(), 1) << name;
  }
  EXPECT_EQ(FileText("sub/slash.txt"), "Units\r\n6\r\n");
  EXPECT_EQ(FileText("sub/backslash.txt"), "Units\r\n6\r\n");
}

TEST_F(ListRunTest, RunsThatWriteNothing) {
  AddSales();
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; all they change comes
    // in through the arguments.
    void (*prepare)(QRDocument* doc, FakeArea* area);
    // OK stays 1 where the run is merely declined and becomes 0 where its destination cannot be
    // opened.
    int32_t ok;
  };
  const Case cases[] = {
      // No host lets the printer's driver open here: the job cannot start.
      {"printer without a job",
       [](QRDocument* doc, FakeArea*) { doc->destination = std::make_unique<QRPrinterDestination>(doc); }, 0},
      {"command disabled", [](QRDocument*, FakeArea* area) { area->disabled = kTextFileDestination; }, 1},
      {"every column hidden", [](QRDocument* doc, FakeArea*) { doc->SetColumnHidden(0, true); }, 1},
      {"already running", [](QRDocument* doc, FakeArea*) { doc->running = 1; }, 1},
      {"file in a missing folder",
       [](QRDocument* doc, FakeArea*) {
         doc->destination = std::make_unique<QRTextFileDestination>(doc, "C:\\missing\\out.txt");
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The area is shared by all cases, so the disabled command of one would otherwise stop the
    // next.
    area_.disabled = 0;
    std::remove(Path("out.txt").c_str());
    auto doc = NewReport({"[Sales]City"});
    doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), "out.txt");
    // Called after the default destination is set, so that a case can replace it.
    c.prepare(doc.get(), &area_);
    RunReport(doc.get());
    EXPECT_EQ(Ok(), c.ok);
    EXPECT_FALSE(OnDisk("out.txt"));
    EXPECT_EQ(FindNamedSelection(kRunSelectionName), nullptr);
  }
}

// AddSales is left out on purpose: with no records selected not even the title line is written,
// and OK still ends as 1.
TEST_F(ListRunTest, AnEmptySelectionRunsNothing) {
  auto doc = NewReport({"[Sales]City"});
  doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), "none.txt");
  RunReport(doc.get());
  EXPECT_EQ(Ok(), 1);
  EXPECT_FALSE(OnDisk("none.txt"));
}

}  // namespace

namespace {

// A report on Notes whose second column comes from Sales, related to Notes
// by Region -> Title: the run walks the Sales records of the selected notes,
// each with its note loaded by the relation.
class MasterTableTest : public ReportTest {
 protected:
  // Saves a new note and appends it to the current selection of table 2. A failed assertion leaves
  // only this helper, not the test that called it.
  static void AddNote(int32_t id, const char* title) {
    ASSERT_EQ(GotoRecord(kNewRecord, 2), 0);
    Handle d = TableDescriptorOf(2);
    RecordBuffer* b = CurrentTableState(2)->recordBuffer;
    TaggedValue v;
    MakeLongintValue(&v, id);
    ASSERT_EQ(SetFieldValue(d, b, 1, &v), 0);
    SetAlpha(d, b, 2, title);
    ASSERT_EQ(SaveNewRecord(2), 0);
    // Read while the record is still loaded, before UnloadRecord lets go of it.
    const int32_t record = CurrentTableState(2)->currentRecord;
    const int32_t size = CurrentTableState(2)->recordCount;
    UnloadRecord(2);
    ASSERT_EQ(SetSelectionSize(2, size + 1), 0);
    // Selection positions start at 0, so the old size is the index of the new last place. The
    // second note finds size 1, grows the selection to 2 and goes to position 1.
    ASSERT_EQ(SetSelectedRecord(size, 2, record), 0);
  }
};

TEST_F(MasterTableTest, ColumnsOfARelatedTableWalkItsRelatedRecords) {
  FieldSet16(TableDescriptorOf(kSales), kRegion, kFieldRelatedTable, 2);
  FieldSet16(TableDescriptorOf(kSales), kRegion, kFieldRelatedField, 2);
  // Kept so that the last line can put the automatic relation settings back.
  const bool manyToOne = ManyToOneAutomatic(), oneToMany = OneToManyAutomatic();
  SetAutomaticRelations(0, 0);
  AddSales();
  AddNote(1, "South");
  AddNote(2, "North");
  ASSERT_EQ(SelectOneRecord(2, GetSelectedRecord(1, 2)), 0);  // the North note alone
  // Built on table 2 directly, so Notes is the report's own table and Sales is reached only
  // through the relation.
  auto doc = std::make_unique<QRDocument>(&area_, 2);
  doc->InsertFormulaColumn(0, "[Notes]Title");
  doc->InsertFormulaColumn(1, "[Sales]Amount");
  // A relation that is not followed automatically leads nowhere.
  EXPECT_EQ(FindMasterTable(doc.get()), 2);
  SetAutomaticRelations(1, 0);
  EXPECT_EQ(FindMasterTable(doc.get()), kSales);
  doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), "north.txt");
  RunReport(doc.get());
  // One selected note yields three rows, one for each Sales record whose Region is North; the
  // sales of other regions are left out.
  EXPECT_EQ(FileText("north.txt"), "Title\tAmount\r\nNorth\t10.5\r\nNorth\t7\r\nNorth\t4.5\r\n");
  EXPECT_EQ(CurrentTableState(2)->recordCount, 1);  // the report's own selection is back
  SetAutomaticRelations(manyToOne, oneToMany);
}

// A single column without a source is enough for -1, even though the City column beside it has
// one.
TEST_F(MasterTableTest, AColumnWithoutSourceHasNoMaster) {
  auto doc = NewReport({"[Sales]City"});
  doc->AppendColumn(std::make_unique<QRColumn>(doc.get()));
  EXPECT_EQ(FindMasterTable(doc.get()), -1);
}

}  // namespace

namespace {

// A record that fails its checks ends the run with its error (OK 0, the
// error in EngineError), whether the sort or the rows meet it first: the
// report never leaves it out in silence.
TEST_F(ListRunTest, ADamagedRecordEndsTheRunWithItsError) {
  AddSales();
  // Position 2 is the third selected record, so the unsorted run has two sound rows ahead of it,
  // whereas the sort has to read it before any row is written.
  ASSERT_EQ(DamageStoredRecord(kSales, GetSelectedRecord(2, kSales)), 0);
  for (bool sorted : {true, false}) {
    SCOPED_TRACE(sorted ? "sorted" : "in selection order");
    auto doc = NewReport({"[Sales]City", "[Sales]Units"});
    if (sorted) doc->SetSortList({1});
    doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), "damaged.txt");
    // Cleared on each pass, or the error left by the sorted run would satisfy the check of the
    // unsorted one.
    EngineError = 0;
    RunReport(doc.get());
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(EngineError, kRecordDamaged);
    // A failed run must release the running mark too, since a document still marked as running is
    // not run again.
    EXPECT_EQ(doc->running, 0);
  }
}

}  // namespace
