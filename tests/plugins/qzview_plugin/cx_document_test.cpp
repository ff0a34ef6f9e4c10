// The sheet document's model operations on a document of its own (no
// package, no area): its new-document defaults, the coordinate checks and
// their codes, column names, cells from entered texts, the walk to the next
// filled cell, the used extent and the error mechanism.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vreal.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzview_document_test {

std::string Utf8(const VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out += char(text.GetUniChar(i));
  return out;
}

class SheetDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = std::make_unique<CXDocument>(nullptr, nullptr);
    document_->NewDocumentDefaults();
  }
  // The code a call raised, 0 when none.
  template <typename F>
  int32_t Raised(F call) {
    try {
      call();
    } catch (const CXLanguageErrorKind& error) {
      return error.code;
    }
    return 0;
  }
  void Put(int32_t column, int32_t row, double number) {
    document_->CommitCellValue(column, row, new CXValueCell(new VReal(number)));
  }
  // The cell an entered text makes, committed at (column, row).
  CXCell* Enter(int32_t column, int32_t row, const char* text, bool literal = false) {
    auto* value = new VUniString();
    value->SetCString(text, 1);
    CXCell* cell = nullptr;
    EXPECT_TRUE(document_->MakeCellFromValue(column, row, value, &cell, literal));
    document_->CommitCellValue(column, row, cell);
    return cell;
  }
  ConverterFixture framework_;  // first in, last out: the document is pooled
  std::unique_ptr<CXDocument> document_;
};

TEST_F(SheetDocumentTest, NewDocumentHasTheDefaultSizeCurrentCellAndWidth) {
  EXPECT_EQ(document_->GetColumnCount(), 2048);
  EXPECT_EQ(document_->GetRowCount(), 65535);
  EXPECT_EQ(document_->GetCurrentColumn(), 1);
  EXPECT_EQ(document_->GetCurrentRow(), 1);
  EXPECT_EQ(document_->GetDefaultColumnWidth(), 108);
  EXPECT_FALSE(document_->IsModified());
  EXPECT_TRUE(document_->IsChanged());
}

TEST_F(SheetDocumentTest, ChecksRaiseTheColumnCodeBeforeTheRowCode) {
  const int32_t kEnd = 2147483647;
  struct Case {
    const char* name;
    std::function<void()> check;
    int32_t code;
  } cases[] = {
      {"column 0", [&] { document_->CheckColumn(0); }, 60},
      {"column to the end", [&] { document_->CheckColumn(kEnd); }, 0},
      {"column past the count", [&] { document_->CheckColumn(2049); }, 60},
      {"row to the end", [&] { document_->CheckRow(kEnd); }, 0},
      {"row past the count", [&] { document_->CheckRow(65536); }, 61},
      {"cell with the last row as a number", [&] { document_->CheckCell(1, kEnd); }, 61},
      {"cell with both wrong", [&] { document_->CheckCell(0, 0); }, 60},
      {"last cell", [&] { document_->CheckCell(2048, 65535); }, 0},
      {"range to the right end", [&] { document_->CheckRange(5, 1, kEnd, kEnd); }, 0},
      {"range with left above right", [&] { document_->CheckRange(3, 1, 2, 1); }, 60},
      {"range with top above bottom", [&] { document_->CheckRange(1, 4, 1, 3); }, 61},
      {"range past the columns", [&] { document_->CheckRange(1, 1, 2049, 1); }, 60},
      {"range from the very end", [&] { document_->CheckRange(kEnd, 1, kEnd, 1); }, 60},
  };
  for (const Case& c : cases) EXPECT_EQ(Raised(c.check), c.code) << c.name;
  // The document keeps the last code; 0 clears it and throws nothing.
  EXPECT_EQ(document_->LastError(), 60);
  EXPECT_EQ(Raised([&] { document_->RaiseError(0); }), 0);
  EXPECT_EQ(document_->LastError(), 0);
  EXPECT_TRUE(document_->IsValidRange(2048, 1, kEnd, kEnd));
  EXPECT_FALSE(document_->IsValidRange(0, 1, 1, 1));
}

TEST_F(SheetDocumentTest, ColumnNamesAreBijectiveBase26) {
  const std::pair<int32_t, const char*> names[] = {{1, "A"},    {26, "Z"},    {27, "AA"}, {52, "AZ"},
                                                   {702, "ZZ"}, {703, "AAA"}, {2048, "BZT"}};
  for (const auto& [column, name] : names) {
    VStr<8> text;
    CXDocument::ColumnName(column, &text);
    EXPECT_EQ(Utf8(text), name) << column;
  }
}

TEST_F(SheetDocumentTest, EnteredTextsBecomeFormulasNumbersOrTexts) {
  struct Case {
    const char* typed;
    bool literal;
    int32_t kind;        // of the cell's value, 0 without a cell
    const char* text;    // the text kept, for texts and formulas
    bool formula;
  } cases[] = {
      {"=2*3", false, kValueKindReal, "", true},
      {"=A1", true, kValueKindString, "=A1", false},
      {"", false, kValueKindNone, "", false},
      {"'007", false, kValueKindString, "007", false},
      {"\"12\"", false, kValueKindString, "12", false},
      {"'12'", false, kValueKindString, "12", false},
      {"\"12", false, kValueKindString, "12", false},
      {"12", false, kValueKindReal, "", false},
      {"-3.5e2", false, kValueKindReal, "", false},
      {"12", true, kValueKindString, "12", false},
      {"12 apples", false, kValueKindString, "12 apples", false},
      {"01:02:03", false, kValueKindTime, "", false},
      {"1:2:3:4", false, kValueKindString, "1:2:3:4", false},
  };
  int32_t row = 0;
  for (const Case& c : cases) {
    ++row;
    CXCell* cell = Enter(1, row, c.typed, c.literal);
    EXPECT_EQ(cell != nullptr, c.kind != kValueKindNone) << c.typed;
    EXPECT_EQ(document_->GetCellKind(1, row), c.kind) << c.typed;
    if (!cell) continue;
    EXPECT_EQ(cell->IsFormula(), c.formula) << c.typed;
    std::unique_ptr<VValue> value(document_->GetCellValue(1, row));
    ASSERT_NE(value, nullptr) << c.typed;
    if (c.kind == kValueKindString) {
      EXPECT_EQ(Utf8(*static_cast<VString*>(value.get())), c.text) << c.typed;
    }
  }
  std::unique_ptr<VValue> number(document_->GetCellValue(1, 9));
  EXPECT_DOUBLE_EQ(number->GetReal(), -350);
  std::unique_ptr<VValue> time(document_->GetCellValue(1, 12));
  EXPECT_EQ(time->GetTime(), 3723);
  EXPECT_EQ(static_cast<CXFormulaCell*>(document_->CellAt(1, 1))->FormulaError(), 0);
  std::unique_ptr<VValue> product(document_->GetCellValue(1, 1));
  EXPECT_DOUBLE_EQ(product->GetReal(), 6);
  EXPECT_TRUE(document_->IsModified());
}

TEST_F(SheetDocumentTest, NormalizingTurnsIntegersIntoRealsAndRefusesTheRest) {
  ASSERT_EQ(framework_.Status(), 0);
  std::unique_ptr<VValue> none(NormalizeCellValue(nullptr, false));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetValueKind(), kValueKindNone);
  std::unique_ptr<VValue> real(NormalizeCellValue(new VLong(7), false));
  EXPECT_EQ(real->GetValueKind(), kValueKindReal);
  EXPECT_DOUBLE_EQ(real->GetReal(), 7);
  auto* text = new VUniString();
  std::unique_ptr<VValue> same(NormalizeCellValue(text, false));
  EXPECT_EQ(same.get(), text);
}

TEST_F(SheetDocumentTest, NextFilledCellWalksInEachOrderAndWraps) {
  // A lone current cell comes back to itself: no next cell.
  Put(1, 1, 1);
  int32_t column = -1, row = -1;
  document_->NextFilledCell(0, &column, &row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);

  Put(3, 1, 2);
  Put(2, 5, 3);
  struct Case {
    int16_t order;
    int32_t fromColumn, fromRow;
    int32_t column, row;
  } cases[] = {
      {0, 1, 1, 3, 1},  // along the row
      {1, 1, 1, 2, 5},  // down the column, then the next column
      {0, 2, 5, 1, 1},  // past the last filled cell: wraps to the start
      {2, 1, 1, 2, 5},  // backwards from the first cell wraps to the end
      {3, 3, 1, 2, 5},  // previous row wraps into the previous column
      {1, 2, 5, 3, 1},
  };
  for (const Case& c : cases) {
    document_->SetCurrentCellQuietly(c.fromColumn, c.fromRow);
    document_->NextFilledCell(c.order, &column, &row);
    EXPECT_EQ(column, c.column) << "order " << c.order << " from " << c.fromColumn << "," << c.fromRow;
    EXPECT_EQ(row, c.row) << "order " << c.order << " from " << c.fromColumn << "," << c.fromRow;
  }
  // Without a current cell the walk starts at (1, 1), which counts itself.
  document_->SetCurrentCellQuietly(0, 0);
  document_->NextFilledCell(0, &column, &row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
}

TEST_F(SheetDocumentTest, UsedExtentSkipsEmptyCells) {
  int32_t lastColumn = -1, lastRow = -1;
  EXPECT_FALSE(document_->GetUsedExtent(&lastColumn, &lastRow, nullptr));
  Put(4, 2, 1);
  Put(2, 9, 1);
  EXPECT_TRUE(document_->GetUsedExtent(&lastColumn, &lastRow, nullptr));
  EXPECT_EQ(lastColumn, 4);
  EXPECT_EQ(lastRow, 9);
  // Emptying a cell takes it out of the extent.
  document_->CommitCellValue(2, 9, nullptr);
  EXPECT_TRUE(document_->GetUsedExtent(&lastColumn, &lastRow, nullptr));
  EXPECT_EQ(lastRow, 2);
}

TEST_F(SheetDocumentTest, ClearingEmptiesCellsNamesListsAndTheSize) {
  Put(3, 3, 1);
  VStr<40> name;
  name.SetCString("kept", 1);
  document_->AddCellName(3, 3, &name);
  // The lists go too: styles number from 1 again, fonts keep counting.
  auto* styles = const_cast<CXStyleList*>(document_->Styles());
  EXPECT_EQ(styles->Add(&name), 1);
  const int16_t font = document_->Fonts()->Add(&name);
  document_->Formats()->Add(&name);
  document_->ClearChanged();
  document_->ClearDocument();
  EXPECT_EQ(styles->Count(), 0);
  EXPECT_EQ(styles->Add(&name), 1);
  EXPECT_EQ(document_->Fonts()->Count(), 0);
  EXPECT_EQ(document_->Fonts()->NextId(), font + 1);
  EXPECT_EQ(document_->Formats()->Count(), 0);
  EXPECT_EQ(document_->GetColumnCount(), 0);
  EXPECT_EQ(document_->GetRowCount(), 0);
  EXPECT_EQ(document_->CellAt(3, 3), nullptr);
  int32_t column = 0, row = 0;
  EXPECT_FALSE(document_->CellOfName(&name, &column, &row));
  EXPECT_TRUE(document_->IsChanged());
  // The defaults of a new document apply again afterwards.
  document_->NewDocumentDefaults();
  EXPECT_EQ(document_->GetColumnCount(), 2048);
  EXPECT_EQ(document_->GetCurrentColumn(), 1);
}

TEST_F(SheetDocumentTest, NamesFollowTheFormulaLanguagesRule) {
  const std::pair<const char*, bool> names[] = {{"total", true}, {"_net2", true}, {"B12", false}, {"AB", true},
                                                {"2nd", false},  {"a b", false},  {"", false},    {"R2D2", true}};
  for (const auto& [text, valid] : names) {
    VStr<40> name;
    name.SetCString(text, 1);
    EXPECT_EQ(CXDocument::IsValidName(&name), valid) << text;
  }
}

TEST_F(SheetDocumentTest, AttributeSetsByIndexAndStylesByNumber) {
  CXCellAttributes set;
  for (int32_t index : {-1, -2, -3}) {
    ASSERT_TRUE(document_->GetAttributeSet(index, &set)) << index;
    EXPECT_EQ(set.locked, 0) << index;  // the new document's defaults
  }
  set.locked = 1;
  ASSERT_TRUE(document_->SetAttributeSet(-2, set));
  CXCellAttributes headers, cells;
  document_->GetAttributeSet(-2, &headers);
  document_->GetAttributeSet(-1, &cells);
  EXPECT_EQ(headers.locked, 1);
  EXPECT_EQ(cells.locked, 0);
  // No style 1 yet: nothing is read or written, and no entry text.
  VStr<40> text;
  EXPECT_FALSE(document_->GetAttributeSet(1, &set));
  EXPECT_FALSE(document_->SetAttributeSet(1, set));
  EXPECT_FALSE(document_->EntryText(0, 1, &text));
  EXPECT_FALSE(document_->EntryText(1, 256, &text));
  EXPECT_FALSE(document_->EntryText(7, 1, &text));
}

}  // namespace qzview_document_test
