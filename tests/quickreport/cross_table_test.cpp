// Cross-table reports: the cities down, the regions across, the amounts
// counted in the cells and summed in the total column.
#include "framework/core/values/vreal.h"
#include "tests/quickreport/report_fixture.h"

namespace {

class CrossTableTest : public ReportTest {
 protected:
  std::unique_ptr<QRDocument> CityByRegion(const std::string& file) {
    auto doc = std::make_unique<QRDocument>(&area_, kSales);
    doc->SetReportKind(kCrossTableReport);
    EXPECT_EQ(doc->ColumnCount(), 3);
    doc->SetSourceFromText(0, "[Sales]Region");
    doc->SetSourceFromText(1, "[Sales]City");
    doc->SetSourceFromText(2, "[Sales]Amount");
    doc->SetBreakTotals(1, 1, kTotalCount);
    doc->SetBreakTotals(1, 2, kTotalCount);
    doc->SetBreakTotals(2, 1, kTotalSum);
    doc->SetBreakText(2, 0, "Total");
    doc->SetBreakText(0, 2, "All");
    doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), file);
    return doc;
  }
};

TEST_F(CrossTableTest, AxesInFirstSeenOrderWithTotals) {
  AddSales();
  const std::vector<int32_t> before = Selection(kSales);
  auto doc = CityByRegion("cross.txt");
  RunReport(doc.get());
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(FileText("cross.txt"), Golden("sales_cross.txt"));
  EXPECT_EQ(Selection(kSales), before);
}

TEST_F(CrossTableTest, OneSortEntrySortsTheSelectionWhateverItsColumn) {
  AddSales();
  auto doc = CityByRegion("sorted.txt");
  doc->SetSortList({2});
  doc->SetLineHidden(3, true);
  RunReport(doc.get());
  const std::string text = FileText("sorted.txt");
  // Cities in sorted order; the regions as the sorted selection meets them.
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "\tNorth\tSouth\tEast\tTotal");
  std::vector<std::string> firstCells;
  for (size_t at = text.find("\r\n") + 2; at < text.size(); at = text.find("\r\n", at) + 2)
    firstCells.push_back(text.substr(at, text.find('\t', at) - at));
  EXPECT_EQ(firstCells, (std::vector<std::string>{"Bergen", "Milan", "Oslo", "Rome", "Z\xFCrich", "All"}));
}

TEST_F(CrossTableTest, AMissingDataValueStillMakesItsRowAndAxisEntry) {
  QRCrossTable table;
  VReal a(1), b(2), x(5);
  table.CollectCrossValue(&a, &b, nullptr);
  table.CollectCrossValue(nullptr, &b, &x);  // no first value: nothing
  table.CollectCrossValue(&a, nullptr, &x);  // no axis value: nothing
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.axisCount, 1);
  EXPECT_EQ(table.GetCrossCell(0, 0).count, 0);
  table.CollectCrossValue(&b, &a, &x);
  EXPECT_EQ(table.axisCount, 2);
  EXPECT_EQ(table.GetCrossCell(1, 0).count, 0);  // a new axis entry reaches the old rows
  EXPECT_EQ(table.GetCrossCell(1, 1).sum, 5);
  EXPECT_EQ(table.GetCrossCell(9, 0).count, 0);  // out of range: empty
}

}  // namespace
