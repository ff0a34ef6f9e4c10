// A table column filled with a field's values over the program's call-back
// on a test database: one record of the table's current selection a row,
// taken through the host's record codes, and the question of the table's
// size when the selection holds another number of records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/vhost_expression.h"
#include "framework/core/object/vmemory_mgr.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzwrite/editing/qzwrite_array_dialog.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "tests/engine/queries/queries_fixture.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/graphics_scope.h"

namespace qzwrite_array_fields_host_test {

// The dialog without its form: the building steps, the field chosen in
// place of the expression editor and the size question's answer scripted.
class FieldArray : public QZWriteDialogNewArray {
 public:
  FieldArray(QZWriteDocument* document, int16_t field) : QZWriteDialogNewArray(nullptr, document), field_(field) {}
  using QZWriteDialogNewArray::BuildTable;
  using QZWriteDialogNewArray::ObjectHit;
  bool Make(int32_t rows, int32_t columns) {
    if (!MakePrivateText()) return false;
    rows_ = rows, columns_ = columns;
    InitRowKinds();
    RebuildColumns();
    return true;
  }
  Column& ColumnAt(int32_t column) { return *columnList_[size_t(column - 1)]; }
  RowKind& KindAt(int32_t kind) { return rowKinds_[kind - 1]; }
  std::u16string Text() const {
    std::u16string text;
    PrivateText()->WriteText(&text, false, false);
    return text;
  }
  bool resize = false;
  int32_t asked = 0;

 protected:
  bool EditFieldExpression(VHostExpression* expression) override {
    expression->SetTable(1);
    expression->SetField(field_);
    expression->RefreshText();
    return true;
  }
  bool AskResize() override {
    ++asked;
    return resize;
  }

 private:
  int16_t field_;
};

class QZWriteArrayFieldsHostTest : public QueriesTest {
 protected:
  void SetUp() override {
    QueriesTest::SetUp();
    LoadPeople(5);
    // The selection of three records, in an order of its own.
    SelectRecords({3, 0, 4});
    graphics_ = std::make_unique<QZWriteGraphicsScope>();
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    setup.hasArea = true;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
  }
  void TearDown() override {
    document_.reset();
    gHostEntry = savedEntry_;
    graphics_.reset();
    QueriesTest::TearDown();
  }
  std::u16string Name(int32_t person) const {
    const std::string& name = people_[size_t(person)].name;
    return std::u16string(name.begin(), name.end());
  }

  ConverterFixture converters_;
  std::unique_ptr<QZWriteGraphicsScope> graphics_;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<QZWriteDocument> document_;
};

// Row n shows record n of the selection; rows past the selection's end,
// and the first row when it is left empty, show nothing; a running-number
// column beside counts the same rows.
TEST_F(QZWriteArrayFieldsHostTest, AFieldColumnShowsOneRecordOfTheSelectionARow) {
  struct Case {
    const char* what;
    int32_t rows;
    bool firstEmpty;
    std::u16string text;
  } cases[] = {
      {"three rows", 3, false, u"\r" + Name(3) + u"1\r" + Name(0) + u"2\r" + Name(4) + u"3\r\r"},
      {"a row too many", 4, false, u"\r" + Name(3) + u"1\r" + Name(0) + u"2\r" + Name(4) + u"3\r4\r\r"},
      {"first row empty", 4, true, u"\r\r" + Name(3) + u"1\r" + Name(0) + u"2\r" + Name(4) + u"3\r\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldArray dialog(document_.get(), kName);
    ASSERT_TRUE(dialog.Make(c.rows, 2));
    dialog.ColumnAt(1).content = QZWriteDialogNewArray::kFieldValues;
    dialog.ColumnAt(1).expression = std::make_unique<VHostExpression>(1, kName, false);
    dialog.ColumnAt(2).content = QZWriteDialogNewArray::kRunningNumber;
    dialog.KindAt(1).leaveEmpty = c.firstEmpty;
    dialog.BuildTable(c.rows, 2);
    EXPECT_EQ(dialog.Text(), c.text);
  }
  // The built table goes into the document as it was built.
  FieldArray dialog(document_.get(), kName);
  ASSERT_TRUE(dialog.Make(3, 1));
  dialog.ColumnAt(1).content = QZWriteDialogNewArray::kFieldValues;
  dialog.ColumnAt(1).expression = std::make_unique<VHostExpression>(1, kName, false);
  dialog.BuildTable(3, 1);
  Handle fragment = dialog.GetTableFragment();
  ASSERT_NE(fragment, nullptr);
  EXPECT_EQ(document_->InsertFragment(fragment), 0);
  gMemoryMgr->DisposeHandle(fragment);
  std::u16string body;
  document_->GetBody()->WriteText(&body, false, false);
  EXPECT_EQ(body, u"\r" + Name(3) + u"\r" + Name(0) + u"\r" + Name(4) + u"\r\r");
}

// Choosing the field of a 3-record selection for a table of 5 rows asks
// whether to take the selection's size: accepted, the table has 3 rows and
// the column is not yet a field column; declined, the rows stay and the
// column shows the field. Once a column shows a field, nothing is asked.
TEST_F(QZWriteArrayFieldsHostTest, ChoosingAFieldOffersTheSelectionsSize) {
  FieldArray dialog(document_.get(), kName);
  ASSERT_TRUE(dialog.Make(5, 2));
  dialog.resize = true;
  dialog.ObjectHit("butQZField", 0);
  EXPECT_EQ(dialog.asked, 1);
  EXPECT_EQ(dialog.Rows(), 3);
  EXPECT_EQ(dialog.GetColumn(1).content, QZWriteDialogNewArray::kNothing);
  // Now the sizes agree: no question, the column shows the field.
  dialog.ObjectHit("butQZField", 0);
  EXPECT_EQ(dialog.asked, 1);
  EXPECT_EQ(dialog.GetColumn(1).content, QZWriteDialogNewArray::kFieldValues);
  EXPECT_EQ(dialog.Text(), u"\r" + Name(3) + u"\r" + Name(0) + u"\r" + Name(4) + u"\r\r");

  FieldArray declined(document_.get(), kName);
  ASSERT_TRUE(declined.Make(5, 2));
  declined.ObjectHit("butQZField", 0);
  EXPECT_EQ(declined.asked, 1);
  EXPECT_EQ(declined.Rows(), 5);
  EXPECT_EQ(declined.GetColumn(1).content, QZWriteDialogNewArray::kFieldValues);
  EXPECT_EQ(declined.Text(), u"\r" + Name(3) + u"\r" + Name(0) + u"\r" + Name(4) + u"\r\r\r\r");
}

}  // namespace qzwrite_array_fields_host_test
