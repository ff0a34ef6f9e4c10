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
#include "plugins/qzview/document/cx_undo.h"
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

// An action that logs its replays into a shared journal.
class JournalAction : public CXAction {
 public:
  JournalAction(std::string* journal, char name, int32_t kind = 4) : CXAction(kind), journal_(journal), name_(name) {}
  void Undo(CXDocument*) override { *journal_ += char(name_ - 'a' + 'A'); }
  void Redo(CXDocument*) override { *journal_ += name_; }

 private:
  std::string* journal_;
  char name_;
};

TEST_F(SheetDocumentTest, TheUndoListKeepsItsDepthGroupsAndRedo) {
  std::string journal;
  struct Case {
    const char* name;
    std::function<void(CXUndoList&)> steps;
    size_t undos, redos;
    int32_t kind;      // of the most recent undo action
    const char* replayed;  // the journal after the steps
  } cases[] = {
      {"the 33rd change drops the oldest",
       [&](CXUndoList& list) {
         for (int32_t i = 0; i < 33; ++i) list.Add(new JournalAction(&journal, char('a' + i % 26)));
         for (int32_t i = 0; i < 40; ++i) list.Undo(nullptr);
       },
       0, 32, 0, "GFEDCBAZYXWVUTSRQPONMLKJIHGFEDCB"},
      {"nested groups keep the outer kind",
       [&](CXUndoList& list) {
         list.BeginGroup(5);
         list.BeginGroup(7);
         list.Add(new JournalAction(&journal, 'a', 9));
         EXPECT_EQ(list.EndGroup(nullptr), 1);
         EXPECT_EQ(list.UndoCount(), 0u);
         EXPECT_EQ(list.EndGroup(nullptr), 0);
       },
       1, 0, 5, ""},
      {"a group of kind 0 takes its first action's",
       [&](CXUndoList& list) {
         list.BeginGroup(0);
         list.Add(new JournalAction(&journal, 'a', 8));
         list.Add(new JournalAction(&journal, 'b', 9));
         list.EndGroup(nullptr);
         list.Undo(nullptr);
         list.Redo(nullptr);
       },
       1, 0, 8, "BAab"},
      {"an empty group records nothing and keeps redo",
       [&](CXUndoList& list) {
         list.Add(new JournalAction(&journal, 'a'));
         list.Undo(nullptr);
         list.BeginGroup(3);
         list.EndGroup(nullptr);
       },
       0, 1, 0, "A"},
      {"a new action clears redo",
       [&](CXUndoList& list) {
         for (char c : {'a', 'b', 'c'}) list.Add(new JournalAction(&journal, c));
         list.Undo(nullptr);
         list.Undo(nullptr);
         list.Add(new JournalAction(&journal, 'd'));
         list.Redo(nullptr);
       },
       2, 0, 4, "CB"},
      {"undo on an empty list changes nothing",
       [&](CXUndoList& list) {
         list.Undo(nullptr);
         list.Redo(nullptr);
       },
       0, 0, 0, ""},
      {"depth 0 records nothing",
       [&](CXUndoList& list) {
         list.SetDepth(0);
         EXPECT_FALSE(list.IsRecording());
         list.Add(new JournalAction(&journal, 'a'));
       },
       0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    CXUndoList list;
    c.steps(list);
    EXPECT_EQ(list.UndoCount(), c.undos);
    EXPECT_EQ(list.RedoCount(), c.redos);
    if (c.undos > 0) {
      EXPECT_EQ(list.NextUndo()->GetKind(), c.kind);
    }
    EXPECT_EQ(journal, c.replayed);
  }
}

// An action whose replay would record another: the replay records nothing.
class RecordingAction : public CXAction {
 public:
  explicit RecordingAction(CXUndoList* list) : CXAction(4), list_(list) {}
  void Undo(CXDocument*) override {
    recordingDuringReplay = list_->IsRecording();
    list_->Add(new RecordingAction(list_));
  }
  void Redo(CXDocument* document) override { Undo(document); }
  bool recordingDuringReplay = true;

 private:
  CXUndoList* list_;
};

TEST_F(SheetDocumentTest, AReplayRecordsNothing) {
  CXUndoList list;
  auto* action = new RecordingAction(&list);
  list.Add(action);
  list.Undo(nullptr);
  EXPECT_FALSE(action->recordingDuringReplay);
  EXPECT_EQ(list.UndoCount(), 0u);
  EXPECT_EQ(list.RedoCount(), 1u);
}

TEST_F(SheetDocumentTest, UndoAndRedoOfCellEditsRestoreValuesAndFormulas) {
  const auto text = [&](int32_t column, int32_t row) {
    VStr<255> out;
    document_->GetEditText(column, row, &out);
    return Utf8(out);
  };
  const auto commit = [&](int32_t column, int32_t row, const char* typed) {
    auto* value = new VUniString();
    value->SetCString(typed, 1);
    ASSERT_TRUE(document_->CommitCellValue(column, row, value, false));
  };
  commit(1, 1, "12");
  commit(1, 1, "13");
  commit(2, 1, "=A1*2");
  document_->Undo();
  EXPECT_EQ(text(2, 1), "");
  EXPECT_EQ(document_->CellAt(2, 1), nullptr);
  document_->Undo();
  EXPECT_EQ(text(1, 1), "12");
  document_->Redo();
  document_->Redo();
  EXPECT_EQ(text(1, 1), "13");
  ASSERT_NE(document_->CellAt(2, 1), nullptr);
  EXPECT_TRUE(document_->CellAt(2, 1)->IsFormula());
  EXPECT_EQ(text(2, 1), "=A1*2");
  std::unique_ptr<VValue> value(document_->GetCellValue(2, 1));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetReal(), 26.0);
  // An undone edit lets its cell's formulas see the old value again.
  document_->Undo();
  document_->Undo();
  value.reset(document_->GetCellValue(1, 1));
  EXPECT_EQ(value->GetReal(), 12.0);
}

TEST_F(SheetDocumentTest, UndoingAHideLeavesLinesThatWereHiddenBefore) {
  document_->SetRowShown(5, false, false);
  document_->ShowLines(false, 2, 9, false);
  for (int32_t row = 2; row <= 9; ++row) EXPECT_FALSE(document_->IsRowShown(row)) << row;
  document_->Undo();
  for (int32_t row = 1; row <= 10; ++row) EXPECT_EQ(document_->IsRowShown(row), row != 5) << row;
  document_->Redo();
  for (int32_t row = 2; row <= 9; ++row) EXPECT_FALSE(document_->IsRowShown(row)) << row;
  // Showing columns records the ones that were hidden, and kind 13.
  document_->SetColumnShown(3, false, false);
  document_->ShowLines(true, 1, 4, true);
  ASSERT_NE(document_->UndoList().NextUndo(), nullptr);
  EXPECT_EQ(document_->UndoList().NextUndo()->GetKind(), 13);
  document_->Undo();
  EXPECT_FALSE(document_->IsColumnShown(3));
  EXPECT_TRUE(document_->IsColumnShown(2));
}

TEST_F(SheetDocumentTest, PageBreaksAndSizesSwapBackAndForth) {
  // Line 0 is the current column (row).
  document_->SetCurrentCellQuietly(4, 6);
  document_->TogglePageBreak(true, 0);
  document_->TogglePageBreak(false, 0);
  EXPECT_TRUE(document_->HasPageBreak(true, 4));
  EXPECT_TRUE(document_->HasPageBreak(false, 6));
  document_->Undo();
  EXPECT_FALSE(document_->HasPageBreak(false, 6));
  document_->Undo();
  EXPECT_FALSE(document_->HasPageBreak(true, 4));
  document_->Redo();
  EXPECT_TRUE(document_->HasPageBreak(true, 4));
  // A width swaps with the stored one; 65535 (the default) comes back as no
  // record.
  document_->RecordAction(new CXColumnWidthAction(document_.get(), 3));
  document_->SetColumnWidth(120, 3, false);
  document_->Undo();
  EXPECT_EQ(document_->StoredLineSize(true, 3), -1);
  EXPECT_EQ(document_->GetColumnWidth(3, false), document_->GetDefaultColumnWidth());
  document_->Redo();
  EXPECT_EQ(document_->GetColumnWidth(3, false), 120);
}

TEST_F(SheetDocumentTest, SortingRowsPutsEmptyKeysLastAndOrdersTiesByTheNextKey) {
  const auto text = [&](int32_t column, int32_t row) {
    VStr<255> out;
    document_->GetEditText(column, row, &out);
    return Utf8(out);
  };
  // Column B is the first key, column A the second.
  const char* rows[][2] = {{"e", "3"}, {"d", ""}, {"c", "1"}, {"b", "3"}, {"a", "2"}, {"f", ""}};
  for (int32_t r = 0; r < 6; ++r) {
    Enter(1, r + 1, rows[r][0]);
    if (*rows[r][1]) Enter(2, r + 1, rows[r][1]);
  }
  Enter(3, 7, "=A1");  // below the used rows of A:B; moves with nothing
  const struct {
    std::vector<int32_t> keys;
    std::vector<uint8_t> orders;
    const char* order;  // column A afterwards
  } cases[] = {
      {{2, 1}, {1, 1}, "cabedf"},  // empty B last; 3s by A ascending
      {{2, 1}, {0, 0}, "ebacfd"},  // descending: empty B still last
      {{2}, {1}, nullptr},         // one key: ties in some order
      {{4}, {1}, "edcbaf"},        // key outside the range: nothing
  };
  for (const auto& c : cases) {
    const std::string key = std::to_string(c.keys[0]) + (c.orders[0] ? " up" : " down");
    document_->SortRows(CXRange{1, 1, 3, 2147483647}, c.keys, c.orders);
    std::string order;
    for (int32_t r = 1; r <= 6; ++r) order += text(1, r);
    if (c.order) {
      EXPECT_EQ(order, c.order) << key;
    }
    // The key and its row stay together.
    for (int32_t r = 1; r <= 6; ++r)
      for (const auto& row : rows)
        if (text(1, r) == row[0]) {
          EXPECT_EQ(text(2, r), row[1]) << key << " row " << r;
        }
    // One undo puts the rows back.
    if (document_->UndoList().CanUndo()) document_->Undo();
    order.clear();
    for (int32_t r = 1; r <= 6; ++r) order += text(1, r);
    EXPECT_EQ(order, "edcbaf") << key;
  }
  EXPECT_EQ(text(3, 7), "=A1");
  // Columns sort the same way by a key row.
  Enter(5, 10, "2");
  Enter(6, 10, "1");
  Enter(5, 11, "two");
  Enter(6, 11, "one");
  document_->SortColumns(CXRange{5, 10, 6, 11}, {10}, {1});
  EXPECT_EQ(text(5, 11), "one");
  EXPECT_EQ(text(6, 11), "two");
}

TEST_F(SheetDocumentTest, SwappedCellsLeaveTheLooksInPlaceAndNamesStayUnique) {
  Enter(1, 1, "left");
  Enter(2, 1, "right");
  CXCellAttributes bold;
  bold.locked = 1;
  auto* shared = new CXSharedAttributes(bold);
  document_->CellAt(1, 1)->SetAttributes(shared);
  CXSharedAttributes::Release(shared);
  document_->SwapCells(1, 1, 1, 1);
  CXCellAttributes look;
  document_->ResolveAttributes(&look, 1, 1, true);
  EXPECT_EQ(look.locked, 1);
  document_->SwapCells(1, 1, 2, 1);
  VStr<63> text;
  document_->GetEditText(2, 1, &text);
  EXPECT_EQ(Utf8(text), "left");
  // The contents change places; each place keeps the look it had.
  document_->ResolveAttributes(&look, 2, 1, true);
  EXPECT_EQ(look.locked, 0);
  document_->ResolveAttributes(&look, 1, 1, true);
  EXPECT_EQ(look.locked, 1);
  // A name the list holds already is not added twice; the undo of the
  // attempt changes nothing either.
  VStr<31> name;
  name.SetCString("total", 0);
  document_->AddCellName(1, 1, &name);
  document_->AddCellName(3, 3, &name);
  EXPECT_EQ(document_->Names().Count(), 1);
  int32_t column = 0, row = 0;
  ASSERT_TRUE(document_->CellOfName(&name, &column, &row));
  EXPECT_EQ(column, 1);
  document_->Undo();
  EXPECT_EQ(document_->Names().Count(), 1);
  document_->Undo();
  EXPECT_EQ(document_->Names().Count(), 0);
}

TEST_F(SheetDocumentTest, AMovedBlockComesBackWithItsNamesOnUndo) {
  Enter(2, 2, "b");
  Enter(3, 3, "c");
  Enter(1, 1, "=B2+C3");
  VStr<31> name;
  name.SetCString("corner", 0);
  document_->AddCellName(2, 2, &name);
  // A 2 x 2 block one cell right and down: every value kept.
  document_->MoveBlock(CXRange{2, 2, 3, 3}, 3, 3, 0);
  VStr<63> text;
  document_->GetEditText(3, 3, &text);
  EXPECT_EQ(Utf8(text), "b");
  document_->GetEditText(4, 4, &text);
  EXPECT_EQ(Utf8(text), "c");
  document_->GetEditText(1, 1, &text);
  EXPECT_EQ(Utf8(text), "=C3+D4");
  int32_t column = 0, row = 0;
  ASSERT_TRUE(document_->CellOfName(&name, &column, &row));
  EXPECT_EQ(column, 3);
  document_->Undo();
  document_->GetEditText(2, 2, &text);
  EXPECT_EQ(Utf8(text), "b");
  document_->GetEditText(1, 1, &text);
  EXPECT_EQ(Utf8(text), "=B2+C3");
  ASSERT_TRUE(document_->CellOfName(&name, &column, &row));
  EXPECT_EQ(column, 2);
  document_->Redo();
  document_->GetEditText(4, 4, &text);
  EXPECT_EQ(Utf8(text), "c");
  ASSERT_TRUE(document_->CellOfName(&name, &column, &row));
  EXPECT_EQ(column, 3);
  // Off the sheet's end the cells go until the undo.
  document_->MoveBlock(CXRange{3, 3, 4, 4}, 2048, 3, 0);
  EXPECT_EQ(document_->CellAt(4, 4), nullptr);
  EXPECT_NE(document_->CellAt(2048, 3), nullptr);
  document_->Undo();
  document_->GetEditText(4, 4, &text);
  EXPECT_EQ(Utf8(text), "c");
}

}  // namespace qzview_document_test
