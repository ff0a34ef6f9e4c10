// Linked field columns over the program's own host call-back on a real data
// file: the People table's selection shown down a column, summed by the
// host, and an edited cell saved into its record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/dispatch/command_table.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/values/vreal.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_linked_rows.h"
#include "plugins/qzview/package/cx_package.h"
#include "tests/engine/queries/queries_fixture.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzview_linked_rows_host_test {

class LinkedRowsHostTest : public QueriesTest {
 protected:
  void SetUp() override {
    QueriesTest::SetUp();
    LoadPeople(6);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
    // The host folds a whole column with the language's own commands.
    InstallCommandLibrary();
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    package_ = std::make_unique<CXPackage>(0x700, &version_, nullptr);
    area_ = package_->MakeOffscreenArea();
  }
  void TearDown() override {
    package_.reset();
    gHostEntry = savedEntry_;
    QueriesTest::TearDown();
  }
  CXDocument* Sheet() const { return area_->Document(); }
  double At(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Sheet()->GetCellValue(column, row));
    return value ? value->GetReal() : -1;
  }

  ConverterFixture framework_;
  HostEntryProc savedEntry_ = nullptr;
  int32_t version_ = 0;
  std::unique_ptr<CXPackage> package_;
  CXPlugIn* area_ = nullptr;
};

TEST_F(LinkedRowsHostTest, ASalaryColumnShowsTheSelectionAndSavesAnEdit) {
  Sheet()->LinkColumnsToFields(2, 1, kPeople, {kPeople}, {kSalary}, {1}, nullptr);
  CXLinkedRows* rows = Sheet()->LinkedRows();
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->RowCount(), 6);
  double total = 0;
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(At(1, 2 + i), people_[size_t(i)].salary) << i;
    total += people_[size_t(i)].salary;
  }
  double sum = 0;
  ASSERT_TRUE(rows->AggregateAt(1, 1, 2, 7, &sum));
  EXPECT_EQ(sum, total);

  // A real field's column fits the sample of its widest number.
  Sheet()->PlaceCell(2, 2, new CXValueCell(new VReal(4.5)));
  EXPECT_GT(Sheet()->GetFitColumnWidth(1, 1, 7), Sheet()->GetFitColumnWidth(2, 1, 7) + 30);

  ASSERT_TRUE(Sheet()->CommitCellValue(1, 4, new VReal(1234.5), false));
  // Read back from the data file: the third record of the selection.
  rows->DropBlocks();
  EXPECT_EQ(At(1, 4), 1234.5);
  ASSERT_TRUE(rows->AggregateAt(1, 1, 2, 7, &sum));
  EXPECT_EQ(sum, total - people_[2].salary + 1234.5);
  EXPECT_EQ(At(1, 5), people_[3].salary);
}

// Fields imported down columns from the current cell: one column per field,
// a row per record of the selection; nothing without a current cell.
TEST_F(LinkedRowsHostTest, ImportedFieldsFillAColumnEachFromTheCurrentCell) {
  Sheet()->SetCurrentCell(0, 0);
  Sheet()->ImportFieldArrays(kPeople, {kPeople}, {kSalary});
  EXPECT_EQ(Sheet()->CellAt(1, 1), nullptr);
  Sheet()->SetCurrentCell(2, 3);
  Sheet()->ImportFieldArrays(kPeople, {kPeople, kPeople}, {kSalary, kName});
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(At(2, 3 + i), people_[size_t(i)].salary) << i;
    std::unique_ptr<VValue> name(Sheet()->GetCellValue(3, 3 + i));
    ASSERT_NE(name, nullptr);
    VUniString text;
    name->GetString(&text, nullptr);
    char out[64];
    text.GetCString(out, sizeof out, 0);
    EXPECT_EQ(std::string(out), people_[size_t(i)].name) << i;
  }
  EXPECT_EQ(Sheet()->CellAt(2, 9), nullptr);
  EXPECT_EQ(Sheet()->CellAt(2, 2), nullptr);
}

}  // namespace qzview_linked_rows_host_test
