// The report model: defaults, kinds, the editing operations that renumber
// sort entries and move break lines, totals and the codes of break texts.
#include "framework/core/strings/vmac_string.h"
#include "framework/core/values/vreal.h"
#include "tests/quickreport/report_fixture.h"

namespace {

class ReportModelTest : public ReportTest {
 protected:
  // Joins the values with bars so that a whole list can be compared at once, as in "12|6.5|3". A
  // null value adds no text of its own, and at the front of the list it does not even leave a bar.
  static std::string TextOf(const QRValueList& list) {
    std::string out;
    for (const auto& v : list) {
      if (!out.empty()) out += "|";
      if (!v) continue;
      VMacString text;
      v->GetString(&text, nullptr);
      char bytes[256];
      out.append(bytes, size_t(text.GetTextBytes(bytes, sizeof bytes, kCharSetMac)));
    }
    return out;
  }
};

TEST_F(ReportModelTest, ANewDocumentIsAnEmptyListIntoThePrinter) {
  QRDocument doc(&area_, kSales);
  EXPECT_EQ(doc.ColumnCount(), 0);
  // The one break line of an unsorted report is the grand total; each sort entry adds another.
  EXPECT_EQ(doc.breakLineCount, 1);
  EXPECT_EQ(doc.headerHeight, 25);
  EXPECT_EQ(doc.footerHeight, 25);
  EXPECT_EQ(doc.kind, kListReport);
  ASSERT_NE(doc.destination, nullptr);
  EXPECT_EQ(doc.destination->Kind(), kPrinterDestination);
  EXPECT_EQ(doc.modified, 0);
}

TEST_F(ReportModelTest, SwitchingKindsRemovesTheColumns) {
  QRDocument doc(&area_, kSales);
  doc.InsertFormulaColumn(0, "[Sales]City");
  // A cross table has a fixed shape, so the switch drops the City column and brings three columns
  // without sources, each with three break lines.
  doc.SetReportKind(kCrossTableReport);
  ASSERT_EQ(doc.ColumnCount(), 3);
  EXPECT_EQ(doc.breakLineCount, 3);
  for (auto& c : doc.columns) {
    EXPECT_EQ(c->breakLines.size(), 3u);
    EXPECT_EQ(c->source, nullptr);
  }
  // Gives the first column a source so that the next call can show it is left alone; a rebuild
  // would clear it.
  doc.SetSourceFromText(0, "[Sales]City");
  doc.SetReportKind(kCrossTableReport);  // the same kind: nothing changes
  EXPECT_NE(doc.Column(0)->source, nullptr);
  doc.SetReportKind(kListReport);
  EXPECT_EQ(doc.ColumnCount(), 0);
  EXPECT_EQ(doc.breakLineCount, 1);
  EXPECT_EQ(area_.kinds.back(), kListReport);
}

// The line flags live on the first column: a column inserted before it takes
// them, and the old first column keeps its own.
TEST_F(ReportModelTest, AColumnPutFirstTakesTheLineFlags) {
  auto doc = NewReport({"[Sales]Region", "[Sales]City"});
  doc->Column(0)->titleLineHidden = true;
  doc->Column(0)->detailLineHidden = true;
  doc->InsertFormulaColumn(0, "[Sales]Units + 1");
  ASSERT_EQ(doc->ColumnCount(), 3);
  EXPECT_TRUE(doc->Column(0)->titleLineHidden);
  EXPECT_TRUE(doc->Column(0)->detailLineHidden);
  EXPECT_TRUE(doc->Column(1)->titleLineHidden);
  EXPECT_TRUE(doc->Column(1)->detailLineHidden);
}

TEST_F(ReportModelTest, ColumnEditsRenumberTheSortEntries) {
  auto doc = NewReport({"[Sales]Region", "[Sales]City"});
  doc->SetSortList({1, -2});
  // The new column lands at index 1 and pushes City from number 2 to 3, so the entry -2 becomes -3
  // and keeps its sign.
  doc->InsertFormulaColumn(1, "[Sales]Units + 1");
  EXPECT_EQ(doc->sortList, (std::vector<int16_t>{1, -3}));
  EXPECT_EQ(doc->GetColumnTitle(1), "C1");
  EXPECT_EQ(doc->Column(1)->breakLines.size(), 3u);
  // Region was column 1: its entry goes, -3 moves down to -2, and the break lines drop from three
  // to two.
  doc->DeleteColumn(0);
  EXPECT_EQ(doc->sortList, (std::vector<int16_t>{-2}));
  EXPECT_EQ(doc->breakLineCount, 2);
  for (auto& c : doc->columns) EXPECT_EQ(c->breakLines.size(), 2u);
  // Column 0 changes places with its right neighbour, so City now stands first and the entry -2
  // names the formula column instead.
  doc->MoveColumn(0, true);
  EXPECT_EQ(doc->GetColumnTitle(0), "City");
  EXPECT_EQ(doc->sortList, (std::vector<int16_t>{-2}));  // moving leaves the sort list
}

TEST_F(ReportModelTest, DeletingTheOnlySortedColumnKeepsTheGrandTotal) {
  auto doc = NewReport({"[Sales]City", "[Sales]Units"});
  doc->SetSortList({1});
  doc->SetBreakText(1, 1, "grand");
  doc->DeleteColumn(0);
  EXPECT_TRUE(doc->sortList.empty());
  EXPECT_EQ(doc->breakLineCount, 1);
  ASSERT_EQ(doc->Column(0)->breakLines.size(), 1u);
  EXPECT_EQ(doc->GetBreakText(0, 0), "grand");
}

TEST_F(ReportModelTest, ReversingTwoLevelsKeepsEachColumnsBreakTexts) {
  auto doc = NewReport({"[Sales]Region", "[Sales]City"});
  doc->SetSortList({1, 2});
  // Level 0 is the inner (City), level 1 the outer (Region), 2 the grand total.
  doc->SetBreakText(0, 0, "city level");
  doc->SetBreakText(0, 1, "region level");
  doc->SetBreakText(0, 2, "grand");
  doc->SetSortList({2, 1});
  EXPECT_EQ(doc->GetBreakText(0, 0), "region level");
  EXPECT_EQ(doc->GetBreakText(0, 1), "city level");
  EXPECT_EQ(doc->GetBreakText(0, 2), "grand");
  doc->SetSortList({2});  // Region's level goes, a new inner one comes for nothing
  EXPECT_EQ(doc->breakLineCount, 2);
  EXPECT_EQ(doc->GetBreakText(0, 0), "city level");
  EXPECT_EQ(doc->GetBreakText(0, 1), "grand");
}

TEST_F(ReportModelTest, WidthsAndFormats) {
  auto doc = NewReport({"[Sales]City"});
  doc->SetColumnWidth(0, 70);
  EXPECT_FALSE(doc->GetAutoWidth(0));
  EXPECT_EQ(doc->GetColumnWidth(0), 70);
  // A width of 0 asks for an automatic one. The measured value goes into widthInUse.
  doc->SetColumnWidth(0, 0);  // automatic, and measured at once
  EXPECT_TRUE(doc->GetAutoWidth(0));
  EXPECT_GT(doc->Column(0)->widthInUse, 4);
  doc->SetColumnFormat(0, std::string(1, '\x03'));
  std::string format;
  doc->GetColumnFormat(0, kLineDetail, &format, false);
  EXPECT_EQ(format, "3");  // a built-in format number, as the value-to-text operation takes it
  doc->GetColumnFormat(0, 7, &format, false);
  EXPECT_EQ(format, "");  // no such line
}

TEST_F(ReportModelTest, LineFlagsAndBordersByLineNumber) {
  auto doc = NewReport({"[Sales]Region", "[Sales]City"});
  doc->SetSortList({1});
  doc->SetLineHidden(kLineLastBreak, true);
  EXPECT_TRUE(doc->GetLineHidden(2));
  EXPECT_TRUE(doc->Column(1)->breakLines[1].hidden);
  doc->SetBreakAction(1, 5);
  doc->InsertFormulaColumn(2, "[Sales]Units");
  EXPECT_TRUE(doc->Column(2)->breakLines[1].hidden);  // a new column takes the first one's flags
  QRBorderSet set;
  set.borders[kBorderBottom] = MakeBorder(3, 0x010203);
  doc->SetBorders(1, kLineDetail, set);
  QRBorderSet back;
  EXPECT_TRUE(doc->GetBorders(1, kLineDetail, &back));
  EXPECT_EQ(back, set);
  EXPECT_FALSE(doc->GetBorders(1, 9, &back));
}

// Undefined values raise the count and nothing else. Here the sum is 4 - 2 = 2 over a count of 4,
// so the average is 0.5; leaving the two undefined values out would give 1. An empty accumulator
// averages 0 instead of dividing by zero.
TEST(ReportTotals, UndefinedValuesCountOnly) {
  QRAccumulator a;
  AccumulateValue(&a, UndefinedReal());
  AccumulateValue(&a, 4);
  AccumulateValue(&a, UndefinedReal());
  AccumulateValue(&a, -2);
  EXPECT_EQ(a.count, 4);
  EXPECT_EQ(a.sum, 2);
  EXPECT_EQ(a.minimum, -2);
  EXPECT_EQ(a.maximum, 4);
  EXPECT_EQ(AccumulatorAverage(a), 0.5);
  EXPECT_EQ(AccumulatorAverage(QRAccumulator()), 0);
  QRAccumulator merged;
  MergeAccumulator(&merged, a);
  QRAccumulator b;
  AccumulateValue(&b, 10);
  MergeAccumulator(&merged, b);
  // Merging adds counts and sums, 4 + 1 and 2 + 10, and keeps the outer extremes of both sides.
  EXPECT_EQ(merged.count, 5);
  EXPECT_EQ(merged.sum, 12);
  EXPECT_EQ(merged.maximum, 10);
  EXPECT_EQ(merged.minimum, -2);
}

TEST_F(ReportModelTest, TotalsAndTheCodesOfBreakTexts) {
  AddSales();
  auto doc = NewReport({"[Sales]City", "[Sales]Amount", "[Sales]At"});
  ASSERT_EQ(GotoRecord(GetSelectedRecord(0, kSales), kSales), 0);
  // The codes with a column number show these values: ##1 gives Rome, ##2 gives 20, and ##3 gives
  // the 3600 seconds as 01:00:00. The accumulator plays no part in them. Evaluate hands over a new
  // value, which reset takes into ownership.
  for (auto& c : doc->columns) c->previousValue.reset(c->source->Evaluate(nullptr));
  QRBreakLine* line = &doc->Column(1)->breakLines[0];
  // These three numbers give sum 12, count 3, average 4, minimum 2 and maximum 6.5, the figures
  // the letter codes must show.
  for (double x : {2.0, 3.5, 6.5}) AccumulateValue(&line->accumulator, x);
  struct Case {
    const char* text;
    const char* expected;
  };
  // A single # stands for the break value passed in, here Rome, so a bare ## is read as two of
  // them. A code without a match, such as column 9 or the letter Q, stays in the text as written,
  // and the lower-case s works like a capital.
  const Case cases[] = {
      {"#", "Rome"},       {"## #", "## Rome"}, {"n=##C", "n=3"},     {"##s / ##A", "12 / 4"},
      {"##N..##X", "2..6.5"}, {"##2", "20"},   {"##1 and ##3", "Rome and 01:00:00"},
      {"##9", "##9"},      {"##Q", "##Q"},      {"##", "RomeRome"},
  };
  for (const Case& c : cases) {
    line->text = c.text;
    EXPECT_EQ(TextOf(ExpandBreakText(doc.get(), 1, line, "Rome")), c.expected) << c.text;
  }
  // Without a text the line falls back on its total bits and gives one value for each bit set.
  line->text.clear();
  line->totalBits = kTotalSum | kTotalMaximum | kTotalCount;
  EXPECT_EQ(TextOf(ExpandBreakText(doc.get(), 1, line, "")), "12|6.5|3");
  // An accumulator that has seen nothing shows a single 0, not one for the sum and another for the
  // count.
  EXPECT_EQ(TextOf(MakeTotalValues(QRAccumulator(), kTotalSum | kTotalCount, 1)), "0");
  QRAccumulator times;
  AccumulateValue(&times, 3600);
  AccumulateValue(&times, 90);
  // 3600 + 90 = 3690 seconds, which the last argument, 11, has shown as a time.
  EXPECT_EQ(TextOf(MakeTotalValues(times, kTotalSum, 11)), "01:01:30");
}

TEST_F(ReportModelTest, SourcesOfEachKind) {
  AddSales();
  auto doc = NewReport({"[Sales]City", "[Sales]Amount * 2"});
  QRSource* field = doc->GetColumnSource(0);
  QRSource* formula = doc->GetColumnSource(1);
  std::string text;
  field->ShortLabel(&text);
  EXPECT_EQ(text, "City");
  EXPECT_EQ(field->ResultType(), kFieldAlpha);
  // The second record has the amount 10.5, which makes the formula's value 21.
  ASSERT_EQ(GotoRecord(GetSelectedRecord(1, kSales), kSales), 0);
  EXPECT_EQ(formula->ResultType(), kFieldReal);
  std::unique_ptr<VValue> value(formula->Evaluate(nullptr));
  ASSERT_NE(value, nullptr) << LastRuntimeError;
  EXPECT_EQ(value->GetReal(), 21);
  // The formula's last value stays in the variable of its name.
  TaggedValue v;
  GetProcessVariable(P("C1"), &v);
  EXPECT_EQ(ValueAsNumber(&v), 21);
  // Field number 0 names no field, so there is no type to report.
  QRFieldSource none(kSales, 0, 0);
  EXPECT_EQ(none.ResultType(), kTypeUndetermined);
  QRVariableSource variable("vNothing");
  EXPECT_FALSE(variable.IsSortable());
  // Nothing has set this variable, so the result is null, and callers have to allow for that.
  EXPECT_EQ(variable.Evaluate(nullptr), nullptr);
}

TEST(ReportBorders, MergingMarksTheBordersThatDiffer) {
  QRBorderSet a, b;
  // The style is copied from the other set and just the colour differs, which shows that a
  // difference in colour alone is enough to mark the border as mixed. The five sides that agree
  // must stay as they were.
  b.borders[kBorderTop] = MakeBorder(a.borders[kBorderTop].style, 0x0000FF);
  a.MergeWith(b);
  EXPECT_EQ(a.borders[kBorderTop].style, kBorderMixed);
  EXPECT_EQ(BorderColour(a.borders[kBorderTop]), -1);
  for (int side : {kBorderLeft, kBorderVerticalInner, kBorderRight, kBorderHorizontalInner, kBorderBottom})
    EXPECT_TRUE(SameBorder(a.borders[side], DefaultBorder())) << side;
  // The style decides whether a border is drawn: 0 is not drawn even with a colour, and 4 is drawn
  // even with the colour -1.
  EXPECT_FALSE(BorderIsDrawn(MakeBorder(0, 0x123456)));
  EXPECT_TRUE(BorderIsDrawn(MakeBorder(4, -1)));
}

}  // namespace
