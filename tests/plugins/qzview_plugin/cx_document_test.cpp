// The sheet document's model operations on a document of its own (no
// package, no area): its new-document defaults, the coordinate checks and
// their codes, column names, cells from entered texts, the walk to the next
// filled cell, the used extent and the error mechanism.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vreal.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_pictures.h"
#include "plugins/qzview/document/cx_undo.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_document_test {

// Character positions run from 1 to GetLength(), so the loop starts at 1 and includes the length.
// Each character is narrowed to a single char, which is exact for the ASCII texts compared in
// these tests: "=A1" gives the three bytes '=', 'A', '1'.
std::string Utf8(const VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out += char(text.GetUniChar(i));
  return out;
}

// The fixture builds a fresh document for each test, so sizes, names, lists and undo steps do not
// carry over from one test to the next. The helpers reach the document through document_ and can
// be used once SetUp has run.
class SheetDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both constructor arguments are null because these tests work on the model alone. The
    // defaults have to be applied separately: after ClearDocument, and before NewDocumentDefaults
    // runs again, the column and row counts are 0, as the clearing test shows.
    document_ = std::make_unique<CXDocument>(nullptr, nullptr);
    document_->NewDocumentDefaults();
  }
  // The code a call raised, 0 when none.
  template <typename F>
  int32_t Raised(F call) {
    // Just CXLanguageErrorKind is caught. An exception of another type passes through to the test
    // framework and fails the test instead of being mistaken for a code. A thrown code of 0 would
    // look the same as no throw.
    try {
      call();
    } catch (const CXLanguageErrorKind& error) {
      return error.code;
    }
    return 0;
  }
  void Put(int32_t column, int32_t row, double number) {
    // This takes the three-argument CommitCellValue, which is given a finished cell and so skips
    // the reading of entered text. The new cell is handed over and not deleted here.
    document_->CommitCellValue(column, row, new CXValueCell(new VReal(number)));
  }
  // The cell an entered text makes, committed at (column, row).
  CXCell* Enter(int32_t column, int32_t row, const char* text, bool literal = false) {
    // The text goes through the same parsing as typed input, with literal passed on as its switch.
    // An empty text also succeeds but leaves cell null, so the commit then empties the place and
    // the caller gets null back.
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

// IsModified and IsChanged are two separate flags: a new document is not yet modified, yet it
// counts as changed. Code that merges them breaks the last two expectations.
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
  // The largest int32 stands for "to the end". It is accepted for a whole column or row and as the
  // right or bottom of a range, but not as a coordinate of one cell and not as a range's left
  // edge.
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
  // Each check runs inside Raised, so the table's 0 means that nothing was thrown. Column faults
  // give 60 and row faults 61; for (0, 0) both are wrong and 60 comes out, because the column is
  // looked at first.
  for (const Case& c : cases) EXPECT_EQ(Raised(c.check), c.code) << c.name;
  // The document keeps the last code; 0 clears it and throws nothing.
  EXPECT_EQ(document_->LastError(), 60);
  // The 60 read just above comes from the last row of the table, so a new row added at the end can
  // change that expectation. Raising 0 is then the way to reset the stored code.
  EXPECT_EQ(Raised([&] { document_->RaiseError(0); }), 0);
  EXPECT_EQ(document_->LastError(), 0);
  // IsValidRange answers with a bool where CheckRange throws. It takes the same end value for
  // right and bottom, and column 0 is refused as the left edge.
  EXPECT_TRUE(document_->IsValidRange(2048, 1, kEnd, kEnd));
  EXPECT_FALSE(document_->IsValidRange(0, 1, 1, 1));
}

// There is no zero digit: letters count from 1 to 26, so a remainder of 0 becomes Z and borrows
// one from the next place. For 2048: 2048 = 78 * 26 + 20 gives T, 78 = 2 * 26 + 26 gives Z, and 2
// gives B, hence BZT. 702 to 703 is the step from two letters to three.
TEST_F(SheetDocumentTest, ColumnNamesAreBijectiveBase26) {
  const std::pair<int32_t, const char*> names[] = {{1, "A"},    {26, "Z"},    {27, "AA"}, {52, "AZ"},
                                                   {702, "ZZ"}, {703, "AAA"}, {2048, "BZT"}};
  for (const auto& [column, name] : names) {
    VStr<8> text;
    CXDocument::ColumnName(column, &text);
    EXPECT_EQ(Utf8(text), name) << column;
  }
}

// The table fixes the order in which an entered text is read. A leading '=' makes a formula, a
// leading quote forces text, and what parses fully as a number or a time becomes one; the rest
// stays text. The literal switch turns all of this off, so "=A1" and "12" are then kept as typed.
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
  // Case n is entered in row n of column A, and the reads after the loop rely on it: row 9 is
  // "-3.5e2" and row 12 is "01:02:03". A case inserted further up moves those rows.
  int32_t row = 0;
  for (const Case& c : cases) {
    ++row;
    CXCell* cell = Enter(1, row, c.typed, c.literal);
    // The empty text is the one case without a cell. Its kind is still asked for, so an absent
    // cell must report kValueKindNone, and the remaining checks are skipped because there is no
    // value to read.
    EXPECT_EQ(cell != nullptr, c.kind != kValueKindNone) << c.typed;
    EXPECT_EQ(document_->GetCellKind(1, row), c.kind) << c.typed;
    if (!cell) continue;
    EXPECT_EQ(cell->IsFormula(), c.formula) << c.typed;
    // GetCellValue hands back a value the caller owns, hence the unique_ptr here and at the other
    // calls.
    std::unique_ptr<VValue> value(document_->GetCellValue(1, row));
    ASSERT_NE(value, nullptr) << c.typed;
    // Texts are compared for string values alone, since the cast to VString holds just for them. A
    // leading quote is dropped, and so is the matching one at the end if there is one: '12' and
    // "12 without its closing quote both leave 12.
    if (c.kind == kValueKindString) {
      EXPECT_EQ(Utf8(*static_cast<VString*>(value.get())), c.text) << c.typed;
    }
  }
  std::unique_ptr<VValue> number(document_->GetCellValue(1, 9));
  // -3.5e2 is -3.5 * 100 = -350, so the sign and the exponent are both part of the number syntax.
  EXPECT_DOUBLE_EQ(number->GetReal(), -350);
  std::unique_ptr<VValue> time(document_->GetCellValue(1, 12));
  // A time is held as seconds: 1 * 3600 + 2 * 60 + 3 = 3723. A fourth part, as in 1:2:3:4, is no
  // longer a time and stays text.
  EXPECT_EQ(time->GetTime(), 3723);
  // The cast is valid because the loop has already seen that the cell in row 1 is a formula. No
  // error and the value 6 show that =2*3 was calculated without a separate call for it.
  EXPECT_EQ(static_cast<CXFormulaCell*>(document_->CellAt(1, 1))->FormulaError(), 0);
  std::unique_ptr<VValue> product(document_->GetCellValue(1, 1));
  EXPECT_DOUBLE_EQ(product->GetReal(), 6);
  EXPECT_TRUE(document_->IsModified());
}

TEST_F(SheetDocumentTest, NormalizingTurnsIntegersIntoRealsAndRefusesTheRest) {
  // The framework has to be up before values are made, so a failed start ends the test here and is
  // not reported as a wrong conversion.
  ASSERT_EQ(framework_.Status(), 0);
  // A null input does not give null back but a value of kind none, so callers can ask the result
  // for its kind without a null test.
  std::unique_ptr<VValue> none(NormalizeCellValue(nullptr, false));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetValueKind(), kValueKindNone);
  // The long is passed in without keeping a pointer to it, because the call takes over its
  // argument and returns the value to go on with: here a real 7 in place of the integer.
  std::unique_ptr<VValue> real(NormalizeCellValue(new VLong(7), false));
  EXPECT_EQ(real->GetValueKind(), kValueKindReal);
  EXPECT_DOUBLE_EQ(real->GetReal(), 7);
  auto* text = new VUniString();
  std::unique_ptr<VValue> same(NormalizeCellValue(text, false));
  // A text needs no conversion, so the very same object comes back. The argument and the result
  // are then one object with one owner, which is why text itself is not deleted.
  EXPECT_EQ(same.get(), text);
}

TEST_F(SheetDocumentTest, NextFilledCellWalksInEachOrderAndWraps) {
  // A lone current cell comes back to itself: no next cell.
  Put(1, 1, 1);
  // The outputs start at -1, a value the walk does not give, so the zeros that follow prove that
  // "no next cell" is written to both outputs and that they are not simply left alone.
  int32_t column = -1, row = -1;
  document_->NextFilledCell(0, &column, &row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);

  Put(3, 1, 2);
  // The sheet now holds A1, C1 and B5. Row by row the order is A1, C1, B5; column by column it is
  // A1, B5, C1. Orders 0 and 1 step forward through these two sequences, 2 and 3 step backward,
  // and each case can be checked against them.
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
    // The walk starts from the current cell, so it is set before each call. Order 3 from C1, for
    // example, goes back one place in the column sequence A1, B5, C1 and gives B5.
    document_->SetCurrentCellQuietly(c.fromColumn, c.fromRow);
    document_->NextFilledCell(c.order, &column, &row);
    EXPECT_EQ(column, c.column) << "order " << c.order << " from " << c.fromColumn << "," << c.fromRow;
    EXPECT_EQ(row, c.row) << "order " << c.order << " from " << c.fromColumn << "," << c.fromRow;
  }
  // Without a current cell the walk starts at (1, 1), which counts itself.
  document_->SetCurrentCellQuietly(0, 0);
  // A start at (1, 1) normally excludes that cell, as in the first case above, where C1 is found.
  // With no current cell nothing is excluded, so the filled A1 itself is the answer.
  document_->NextFilledCell(0, &column, &row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
}

TEST_F(SheetDocumentTest, UsedExtentSkipsEmptyCells) {
  int32_t lastColumn = -1, lastRow = -1;
  // With no filled cell the answer is false, so callers have to test the result before they use
  // the two outputs.
  EXPECT_FALSE(document_->GetUsedExtent(&lastColumn, &lastRow, nullptr));
  Put(4, 2, 1);
  // The extent takes the largest column and the largest row separately. D2 and B9 give (4, 9),
  // although D9 itself is empty.
  Put(2, 9, 1);
  EXPECT_TRUE(document_->GetUsedExtent(&lastColumn, &lastRow, nullptr));
  EXPECT_EQ(lastColumn, 4);
  EXPECT_EQ(lastRow, 9);
  // Emptying a cell takes it out of the extent.
  document_->CommitCellValue(2, 9, nullptr);
  EXPECT_TRUE(document_->GetUsedExtent(&lastColumn, &lastRow, nullptr));
  // With B9 gone the last row falls back to that of D2, so the extent follows removals too and is
  // not a mark that only grows.
  EXPECT_EQ(lastRow, 2);
}

TEST_F(SheetDocumentTest, ClearingEmptiesCellsNamesListsAndTheSize) {
  Put(3, 3, 1);
  VStr<40> name;
  name.SetCString("kept", 1);
  document_->AddCellName(3, 3, &name);
  // The lists go too: styles number from 1 again, fonts keep counting.
  auto* styles = const_cast<CXStyleList*>(document_->Styles());
  // The list pointer is taken before the clearing and used after it, so ClearDocument has to empty
  // the style list in place and not replace it with another.
  EXPECT_EQ(styles->Add(&name), 1);
  const int16_t font = document_->Fonts()->Add(&name);
  document_->Formats()->Add(&name);
  // The flag is lowered first because a new document already counts as changed; without this step
  // the later IsChanged check would prove nothing about ClearDocument.
  document_->ClearChanged();
  document_->ClearDocument();
  EXPECT_EQ(styles->Count(), 0);
  EXPECT_EQ(styles->Add(&name), 1);
  EXPECT_EQ(document_->Fonts()->Count(), 0);
  // Font numbers are not handed out twice: with one font added as number font, the next is font +
  // 1 even though the list is empty. Style numbers behave the other way and begin at 1 again.
  EXPECT_EQ(document_->Fonts()->NextId(), font + 1);
  EXPECT_EQ(document_->Formats()->Count(), 0);
  // A cleared document has no columns and no rows at all, so it cannot be used as a sheet until
  // NewDocumentDefaults has given it a size again.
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

// A name must not be readable as a cell: B12 is a column followed by a row and is refused, while
// AB lacks the row and R2D2 goes on after the digits, so both pass. A digit in front, a space
// inside and an empty text are refused as well.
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
  // The negative indexes name sets that are there from the start, while positive ones are style
  // numbers and need a style in the list.
  for (int32_t index : {-1, -2, -3}) {
    ASSERT_TRUE(document_->GetAttributeSet(index, &set)) << index;
    EXPECT_EQ(set.locked, 0) << index;  // the new document's defaults
  }
  set.locked = 1;
  // Writing set -2 must leave set -1 alone, which the two reads below confirm: locked is 1 in the
  // first and still 0 in the second.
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
  // An undo writes the name in upper case and a redo in lower case, so a journal shows the
  // direction and the order at once: "BAab" is undo b, undo a, redo a, redo b. The document
  // argument is ignored, which lets the tests pass null.
  void Undo(CXDocument*) override { *journal_ += char(name_ - 'a' + 'A'); }
  void Redo(CXDocument*) override { *journal_ += name_; }

 private:
  // The journal belongs to the test and must outlive the list that holds the actions.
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
         // The names run a to z and then a to g, 33 in all. The depth is 32, so the first a is
         // dropped, and undoing goes from the last g back to b. The 40 undo calls are 8 more than
         // there are steps, and the extra ones do nothing.
         for (int32_t i = 0; i < 33; ++i) list.Add(new JournalAction(&journal, char('a' + i % 26)));
         for (int32_t i = 0; i < 40; ++i) list.Undo(nullptr);
       },
       0, 32, 0, "GFEDCBAZYXWVUTSRQPONMLKJIHGFEDCB"},
      {"nested groups keep the outer kind",
       [&](CXUndoList& list) {
         list.BeginGroup(5);
         list.BeginGroup(7);
         list.Add(new JournalAction(&journal, 'a', 9));
         // EndGroup returns how many groups are still open. Until the outermost one closes,
         // nothing is on the list, so UndoCount stays 0; then the whole nest becomes a single step
         // of kind 5.
         EXPECT_EQ(list.EndGroup(nullptr), 1);
         EXPECT_EQ(list.UndoCount(), 0u);
         EXPECT_EQ(list.EndGroup(nullptr), 0);
       },
       1, 0, 5, ""},
      {"a group of kind 0 takes its first action's",
       [&](CXUndoList& list) {
         // Kind 0 means that the group has no kind of its own, so the 8 of the first action counts
         // and the 9 of the second does not. A group is undone from its last action to its first
         // and redone from first to last.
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
         // Opening a group must not clear the redo side by itself, since it is not yet known
         // whether an action will follow. The undone action is therefore still there to redo.
         list.BeginGroup(3);
         list.EndGroup(nullptr);
       },
       0, 1, 0, "A"},
      {"a new action clears redo",
       [&](CXUndoList& list) {
         for (char c : {'a', 'b', 'c'}) list.Add(new JournalAction(&journal, c));
         list.Undo(nullptr);
         list.Undo(nullptr);
         // After two undos a is left on the undo side and c and b are waiting for redo. Adding d
         // throws those two away, so the redo after it writes nothing and the undo side holds a
         // and d.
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
      {"a scope's group closes when an error leaves it",
       [&](CXUndoList& list) {
         try {
           // The group is closed by the destructor while the error unwinds the scope. What was
           // recorded before the throw is kept as a step, and b then becomes a second one; were
           // the group still open, b would have gone into it.
           CXUndoGroup group(&list, nullptr, 6);
           list.Add(new JournalAction(&journal, 'a'));
           throw CXLanguageErrorKind{61};
         } catch (const CXLanguageErrorKind&) {
         }
         EXPECT_FALSE(list.IsGroupOpen());
         list.Add(new JournalAction(&journal, 'b', 9));
       },
       2, 0, 9, ""},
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
    // Each case starts with an empty journal and a list of its own. The lambdas hold the journal
    // by reference, so clearing it is enough.
    journal.clear();
    CXUndoList list;
    c.steps(list);
    EXPECT_EQ(list.UndoCount(), c.undos);
    EXPECT_EQ(list.RedoCount(), c.redos);
    // The kind is compared just when there is an undo step to ask, so the 0 in the cases without
    // undo steps is a filler and not an expected kind.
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
    // The flag is read before Add is called, so it shows the state of the list during the replay
    // and not what Add makes of it.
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
  // The plain pointer can still be read after the undo because the list keeps the action on its
  // redo side.
  auto* action = new RecordingAction(&list);
  list.Add(action);
  list.Undo(nullptr);
  EXPECT_FALSE(action->recordingDuringReplay);
  // Had the Add inside the replay been recorded, the undo side would hold one step. The undone
  // action has simply changed sides.
  EXPECT_EQ(list.UndoCount(), 0u);
  EXPECT_EQ(list.RedoCount(), 1u);
}

TEST_F(SheetDocumentTest, UndoAndRedoOfCellEditsRestoreValuesAndFormulas) {
  // GetEditText gives what a user would edit, so a formula cell answers with its formula and an
  // empty place with an empty text, not with a calculated value.
  const auto text = [&](int32_t column, int32_t row) {
    VStr<255> out;
    document_->GetEditText(column, row, &out);
    return Utf8(out);
  };
  const auto commit = [&](int32_t column, int32_t row, const char* typed) {
    auto* value = new VUniString();
    value->SetCString(typed, 1);
    // This four-argument commit takes a value, does the parsing and records an undo step in one
    // call. An ASSERT inside a lambda leaves just the lambda, so a failure here is reported but
    // the test goes on.
    ASSERT_TRUE(document_->CommitCellValue(column, row, value, false));
  };
  commit(1, 1, "12");
  commit(1, 1, "13");
  commit(2, 1, "=A1*2");
  // Three commits made three steps. The first undo removes B1 altogether, with no empty cell left
  // behind, and the second puts A1 back from 13 to 12.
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
  // The formula comes back as a working one: with A1 at 13 again it gives 13 * 2 = 26.
  EXPECT_EQ(value->GetReal(), 26.0);
  // An undone edit lets its cell's formulas see the old value again.
  document_->Undo();
  document_->Undo();
  value.reset(document_->GetCellValue(1, 1));
  EXPECT_EQ(value->GetReal(), 12.0);
}

TEST_F(SheetDocumentTest, UndoingAHideLeavesLinesThatWereHiddenBefore) {
  // Row 5 is hidden beforehand so that the hiding of rows 2 to 9 covers one line it does not
  // change. The undo has to show the others and leave row 5 hidden, so the action must remember
  // which lines it really changed.
  document_->SetRowShown(5, false, false);
  document_->ShowLines(false, 2, 9, false);
  for (int32_t row = 2; row <= 9; ++row) EXPECT_FALSE(document_->IsRowShown(row)) << row;
  document_->Undo();
  for (int32_t row = 1; row <= 10; ++row) EXPECT_EQ(document_->IsRowShown(row), row != 5) << row;
  document_->Redo();
  for (int32_t row = 2; row <= 9; ++row) EXPECT_FALSE(document_->IsRowShown(row)) << row;
  // Showing columns records the ones that were hidden, and kind 13.
  document_->SetColumnShown(3, false, false);
  // Showing works the same way in reverse: of columns 1 to 4 just column 3 was hidden, so the undo
  // hides that one again and column 2 remains visible.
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
  // The width action is recorded before the width is set, because it has to take hold of the old
  // state. Recorded afterwards it would hold 120 and the undo would change nothing.
  document_->SetColumnWidth(120, 3, false);
  document_->Undo();
  // -1 says that the column has no width of its own. The old state was "no record" and not a
  // number, so the undo has to remove the record; writing the default as an explicit width would
  // fail here.
  EXPECT_EQ(document_->StoredLineSize(true, 3), -1);
  EXPECT_EQ(document_->GetColumnWidth(3, false), document_->GetDefaultColumnWidth());
  document_->Redo();
  EXPECT_EQ(document_->GetColumnWidth(3, false), 120);
  // One size for the selected columns is one step.
  document_->SelectColumns(5, 2, 0, 5, 1, false);
  const size_t before = document_->UndoList().UndoCount();
  // Columns 5 and 6 are selected, and both widths go into one step, so a single undo returns both
  // to the default. Column 3 keeps its 120 because that belongs to another step.
  document_->SetColumnWidthForAll(70);
  EXPECT_EQ(document_->UndoList().UndoCount(), before + 1);
  EXPECT_EQ(document_->GetColumnWidth(6, false), 70);
  document_->Undo();
  EXPECT_EQ(document_->GetColumnWidth(5, false), document_->GetDefaultColumnWidth());
  EXPECT_EQ(document_->GetColumnWidth(6, false), document_->GetDefaultColumnWidth());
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
  // Traced for the first case, by B and then A, both ascending: c1, a2, then the tie of 3 as b, e,
  // then the empty keys d, f. Descending turns this into e, b, a, c, but the empty keys stay at
  // the end and only their order among themselves follows A, giving f, d.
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
    // The bottom of the range is the end value, so the sort has to find the used rows itself. The
    // third column is part of the range as well, though its formula in row 7 is not to be carried
    // along.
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
          // Column A identifies a row, since its letters are all different. Looking up the letter
          // and comparing column B shows that rows move as a whole, also in the case where the
          // order of ties is left open.
          EXPECT_EQ(text(2, r), row[1]) << key << " row " << r;
        }
    // One undo puts the rows back.
    if (document_->UndoList().CanUndo()) document_->Undo();
    order.clear();
    for (int32_t r = 1; r <= 6; ++r) order += text(1, r) + text(2, r);
    // The text is the starting table read row by row: e3, d, c1, b3, a2, f. Each case has to end
    // here, or the next one would begin from an order that its expected result does not assume.
    EXPECT_EQ(order, "e3dc1b3a2f") << key;
  }
  EXPECT_EQ(text(3, 7), "=A1");
  // A large range's undo puts its cells back without asking first.
  for (int32_t r = 1; r <= 320; ++r) Put(8, r, 1000 - r);
  // The values fall from 999 in row 1 to 680 in row 320, so sorting upwards turns the column round
  // completely and each end shows which state is present.
  document_->SortRows(CXRange{8, 1, 8, 320}, {8}, {1});
  EXPECT_EQ(text(8, 1), "680");
  document_->Undo();
  EXPECT_EQ(text(8, 1), "999");
  EXPECT_EQ(text(8, 320), "680");
  // Columns sort the same way by a key row.
  Enter(5, 10, "2");
  Enter(6, 10, "1");
  Enter(5, 11, "two");
  Enter(6, 11, "one");
  // Row 10 holds 2 and 1 in E and F, so the two columns change places and the texts in row 11 go
  // with them.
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
  // The attributes are counted by reference. SetAttributes gives the cell a share of its own, and
  // the creator drops the one it got from new; leaving out the release would keep the object alive
  // after the cell is gone.
  CXSharedAttributes::Release(shared);
  // Swapping a cell with itself is a case of its own: it must not lose the look while lifting it
  // off one place and putting it on the other.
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
  // The second call gives the name a new place, but the first holder wins: the count stays 1 and
  // the name still leads to column 1.
  document_->AddCellName(3, 3, &name);
  EXPECT_EQ(document_->Names().Count(), 1);
  int32_t column = 0, row = 0;
  ASSERT_TRUE(document_->CellOfName(&name, &column, &row));
  EXPECT_EQ(column, 1);
  // The refused attempt is still a step of the undo list. The first undo takes back that step and
  // must not remove the name, which belongs to the earlier one; the second undo does remove it.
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
  // The redo has to move the name along with the cells again, so the step covers names in both
  // directions.
  document_->Redo();
  document_->GetEditText(4, 4, &text);
  EXPECT_EQ(Utf8(text), "c");
  ASSERT_TRUE(document_->CellOfName(&name, &column, &row));
  EXPECT_EQ(column, 3);
  // Off the sheet's end the cells go until the undo.
  document_->MoveBlock(CXRange{3, 3, 4, 4}, 2048, 3, 0);
  // The block is two columns wide and its left column lands on 2048, the last one. Its right
  // column would be 2049, so the cell from D4 is dropped, while the one from C3 arrives at (2048,
  // 3).
  EXPECT_EQ(document_->CellAt(4, 4), nullptr);
  EXPECT_NE(document_->CellAt(2048, 3), nullptr);
  document_->Undo();
  document_->GetEditText(4, 4, &text);
  EXPECT_EQ(Utf8(text), "c");
}

TEST_F(SheetDocumentTest, BestSizesZoomAndDisplayOptionsFollowTheirRules) {
  // Best widths: no record 108; a record without cells or title -1; a
  // title part with an empty title 40; a filled cell its own need.
  document_->SetColumnWidth(50, 2, false);
  VStr<8> empty;
  document_->SetHeaderText(true, 3, &empty);  // an empty title is no title
  EXPECT_EQ(document_->BestColumnWidth(1, 1, 100), 108);
  EXPECT_EQ(document_->BestColumnWidth(2, 1, 100), -1);
  EXPECT_EQ(document_->BestColumnWidth(3, 1, 100), 108);
  Enter(4, 2, "a rather long text for the column");
  const int32_t need = document_->BestColumnWidth(4, 1, 100);
  // The exact width depends on how the text is measured, so the test keeps the result in need and
  // compares later widths with it instead of a fixed number.
  EXPECT_GT(need, 40);
  EXPECT_EQ(document_->BestColumnWidth(4, 3, 100), -1);  // its cell lies outside the rows
  // Fitting stores the best width plus the extra, and a default for -1.
  document_->FitLines(true, 2, 3, 5);
  // FitLines covers three columns from 2 on, so column 4 is the last of them. The extra is added
  // after the best width is found, also to a -1, which is how column 2 gets -1 + 5 = 4.
  EXPECT_EQ(document_->GetColumnWidth(4, false), need + 5);
  EXPECT_EQ(document_->GetColumnWidth(2, false), 4);  // -1 + 5
  // A width of 65535 removes the explicit width again.
  document_->SetColumnWidth(int16_t(-1), 2, false);
  EXPECT_EQ(document_->StoredLineSize(true, 2), -1);

  const struct {
    int32_t percent;
    double factor;
  } zooms[] = {{10, 0.25}, {100, 1.0}, {250, 2.5}, {5000, 10.0}};
  // The factor is the percentage divided by 100 and held between 0.25 and 10, so 10 percent gives
  // 0.25 and 5000 percent gives 10.
  for (const auto& z : zooms) {
    document_->SetZoom(z.percent);
    EXPECT_DOUBLE_EQ(document_->ZoomFactor(), z.factor) << z.percent;
  }
  EXPECT_GT(document_->GetRowHeaderWidth(), 4);

  // A setter answers a change only; a toggle its new value.
  EXPECT_TRUE(document_->SetDisplayOption(0, true));
  // Setting the value that is there already answers false. The toggle on the next line also
  // answers false, but with another meaning: the option is now off.
  EXPECT_FALSE(document_->SetDisplayOption(0, true));
  EXPECT_FALSE(document_->ToggleDisplayOption(0));
  EXPECT_EQ(document_->Display().pageBreaksShown, 0);
  document_->ClearChanged();
  // The last argument decides whether the document is marked as changed. The flag is lowered just
  // before, so the first call shows that the colour can be set without touching it and the second
  // that it can be raised.
  document_->SetLineColour(true, 0x0000FF, false);
  EXPECT_FALSE(document_->IsChanged());
  EXPECT_EQ(document_->Display().horizontalColour, 0x0000FF);
  document_->SetLineColour(false, 0x00FF00, true);
  EXPECT_TRUE(document_->IsChanged());
  // Lines after the display limits are not shown.
  document_->SetDisplayLimits(10, 20);
  // The limits are inclusive: column 10 is still shown and column 11 is not.
  EXPECT_TRUE(document_->IsColumnShown(10));
  EXPECT_FALSE(document_->IsColumnShown(11));
  EXPECT_FALSE(document_->IsRowShown(21));
}

TEST_F(SheetDocumentTest, InsertedRowsTakeTheLookOfTheRowThatWasThere) {
  Enter(2, 5, "five");
  CXCellAttributes locked;
  locked.locked = 1;
  auto* shared = new CXSharedAttributes(locked);
  document_->CellAt(2, 5)->SetAttributes(shared);
  CXSharedAttributes::Release(shared);
  VStr<31> name;
  name.SetCString("five", 0);
  document_->AddCellName(2, 5, &name);
  // Two rows are put in front of row 5, so "five" and its name go to row 7, while rows 5 and 6 are
  // new. All three rows must be locked in column B, and column C, which had no lock, must not get
  // one.
  document_->InsertLines(false, 5, 2);
  for (int32_t row : {5, 6, 7}) {
    CXCellAttributes look;
    document_->ResolveAttributes(&look, 2, row, true);
    EXPECT_EQ(look.locked, 1) << row;
  }
  CXCellAttributes beside;
  document_->ResolveAttributes(&beside, 3, 5, true);
  EXPECT_EQ(beside.locked, 0);
  int32_t column = 0, row = 0;
  ASSERT_TRUE(document_->CellOfName(&name, &column, &row));
  EXPECT_EQ(row, 7);
  // The undo takes the new rows and their looks away again.
  document_->Undo();
  // No cell may be left behind that was made just to carry the look of a new row, so the place
  // must be without a cell and not merely without a value.
  EXPECT_EQ(document_->CellAt(2, 6), nullptr);
  ASSERT_TRUE(document_->CellOfName(&name, &column, &row));
  EXPECT_EQ(row, 5);
}

TEST_F(SheetDocumentTest, ShiftingCellsDownLeavesTheFirstRowsLookBehind) {
  // B2:C2 locked, D2 plain: shifting B2:D9 down by 3 gives rows 2 to 4 of
  // B:C the lock, and D none.
  CXCellAttributes locked;
  locked.locked = 1;
  for (int32_t column : {2, 3}) {
    Enter(column, 2, "x");
    auto* shared = new CXSharedAttributes(locked);
    document_->CellAt(column, 2)->SetAttributes(shared);
    CXSharedAttributes::Release(shared);
  }
  Enter(4, 2, "y");
  // The range's corners are left, top, right, bottom. The block moves from row 2 to row 5, which
  // leaves rows 2 to 4 free to take the look of the block's old first row, column by column.
  document_->MoveBlock(CXRange{2, 2, 4, 9}, 2, 5, 3);
  for (int32_t row = 2; row <= 5; ++row)
    for (int32_t column = 2; column <= 4; ++column) {
      CXCellAttributes look;
      document_->ResolveAttributes(&look, column, row, true);
      EXPECT_EQ(look.locked, column < 4 ? 1 : 0) << column << "," << row;
    }
  VStr<8> text;
  document_->GetEditText(4, 5, &text);
  EXPECT_EQ(Utf8(text), "y");
  // The contents have left B2 entirely, yet the loop above found its lock. The look therefore has
  // to be kept outside the cell.
  EXPECT_EQ(document_->CellAt(2, 2), nullptr);
}

TEST_F(SheetDocumentTest, SnapshotActionsSwapTheirListsBackAndForth) {
  Enter(1, 1, "x");
  CXCellAttributes locked;
  locked.locked = 1;
  VStr<31> heading;
  heading.SetCString("Heading", 0);
  struct Case {
    const char* name;
    std::function<CXAction*()> record;
    std::function<void()> change;
    std::function<bool()> changed;  // true once the change shows
  } cases[] = {
      {"attributes",
       [&] { return new CXAttributesAction(document_.get()); },
       [&] {
         auto* shared = new CXSharedAttributes(locked);
         // The change touches three places where a look can live: a cell that has a value, a range
         // of places without cells, and an empty cell that exists for its look alone. The snapshot
         // has to bring back all three.
         document_->CellAt(1, 1)->SetAttributes(shared);
         CXSharedAttributes::Release(shared);
         document_->AttributeRanges()->SetRange(document_.get(), CXCellAttributes(), CXRange{3, 3, 4, 4}, locked);
         auto* own = new CXSharedAttributes(locked);
         document_->PlaceCell(6, 6, new CXEmptyCell(own));
         CXSharedAttributes::Release(own);
       },
       [&] {
         CXCellAttributes a, b;
         document_->ResolveAttributes(&a, 1, 1, true);
         document_->ResolveAttributes(&b, 4, 4, true);
         return a.locked == 1 && b.locked == 1 && document_->CellAt(6, 6) != nullptr;
       }},
      {"borders", [&] { return new CXBordersAction(document_.get()); },
       [&] { document_->Borders().SetHorizontal(CXRange{1, 1, 2, 1}, CXBorderLine::FromColour(2, 0xFF)); },
       [&] { return !document_->Borders().Horizontal().empty(); }},
      {"font table", [&] { return new CXListAction(document_.get()); },
       [&] { (void)document_->Fonts()->Add(&heading); },
       [&] { return document_->Fonts()->IdOf(&heading) > 0; }},
      {"styles, fonts and header sizes", [&] { return new CXStylesAction(document_.get()); },
       [&] {
         (void)const_cast<CXStyleList*>(document_->Styles())->Add(&heading);
         (void)document_->Fonts()->Add(&heading);
         document_->SetRowHeight(41, 0, false);
         document_->SetColumnHeaderHeight(31);
         document_->SetRowHeaderWidth(71);
       },
       [&] {
         return document_->Styles()->Count() == 1 && document_->Fonts()->IdOf(&heading) > 0 &&
                document_->GetDefaultRowHeight() == 41 && document_->GetColumnHeaderHeight() == 31 &&
                document_->GetRowHeaderWidth() == 71;
       }},
      {"print ranges", [&] { return new CXPrintRangesAction(document_.get()); },
       [&] { document_->PrintOptions().ranges.push_back(CXRange{1, 1, 3, 3}); },
       [&] { return document_->PrintOptions().ranges.size() == 1; }},
      {"selection", [&] { return new CXSelectionAction(document_.get(), 10); },
       [&] {
         const VGridRange range(2, 2, 5, 5);
         document_->Select(&range, 0, 2, 2, false);
       },
       [&] { return document_->IsCellSelected(5, 5) && document_->GetCurrentColumn() == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case must not show its change beforehand, or the checks after the undo would prove
    // nothing. The previous case ends with an undo for that reason.
    ASSERT_FALSE(c.changed());
    // The action is made before the change because it takes its copy of the state when it is
    // created. Undo and redo then exchange this copy with the state of the document, and the
    // second undo shows that the exchange can be repeated.
    document_->RecordAction(c.record());
    c.change();
    ASSERT_TRUE(c.changed());
    document_->Undo();
    EXPECT_FALSE(c.changed());
    document_->Redo();
    EXPECT_TRUE(c.changed());
    document_->Undo();
    EXPECT_FALSE(c.changed());
  }
  // The own attributes came off the cell that kept its value; the cell made
  // for a look alone went.
  ASSERT_NE(document_->CellAt(1, 1), nullptr);
  // A1 keeps its text and is left with null attributes, not with a set that merely equals the
  // defaults.
  EXPECT_EQ(document_->CellAt(1, 1)->Attributes(), nullptr);
  EXPECT_EQ(document_->CellAt(6, 6), nullptr);
}

// --- pictures over the sheet --------------------------------------------------------------------

class SheetPicturesTest : public SheetDocumentTest {
 protected:
  void SetUp() override {
    SheetDocumentTest::SetUp();
    document_->SetColumnWidth(50, 0, false);
    document_->SetRowHeight(20, 0, false);
  }
  // A picture without an image, of the size given, appended to the list.
  CXPictureObject* Add(int32_t column, int32_t row, int16_t width, int16_t height) {
    // The cast chooses the constructor that takes a picture, since a bare nullptr has no type of
    // its own. The list takes the object on, and the returned pointer stays usable as long as the
    // picture is in the list.
    auto* picture = new CXPictureObject(column, row, static_cast<VPicture*>(nullptr));
    picture->width = width, picture->height = height;
    document_->Pictures().Append(picture);
    return picture;
  }
  VRect RectOf(const CXPictureObject* picture) {
    VRect r;
    picture->GetRect(*document_, &r, true);
    return r;
  }
  bool Key(uint16_t code, bool shift = false, bool option = false) {
    // The answer of HandleKey is dropped and the helper returns true in each case, so tests judge
    // a key by what it did to the document.
    VKeyEvent key(0, code, 0, uint8_t(option), uint8_t(shift));
    (void)document_->HandleKey(key);
    return true;
  }
};

TEST_F(SheetPicturesTest, HandlesAreHitWithinFourPixelsAndMiddlesFromTwentyFive) {
  const struct {
    int32_t width, height, x, y, handle;
  } cases[] = {
      {40, 40, 104, 104, 1}, {40, 40, 96, 96, 1},   {40, 40, 105, 100, 0}, {40, 40, 100, 95, 0},
      {40, 40, 96, 144, 6},  {40, 40, 144, 96, 3},  {40, 40, 144, 144, 8}, {40, 40, 145, 145, 0},
      {24, 40, 112, 100, 0}, {25, 40, 112, 100, 2}, {25, 40, 112, 140, 7}, {24, 40, 112, 140, 0},
      {40, 24, 100, 112, 0}, {40, 25, 100, 112, 4}, {40, 25, 140, 112, 5}, {40, 40, 120, 120, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
    // Handles are numbered row by row: 1 to 3 along the top, 4 and 5 at the sides, 6 to 8 along
    // the bottom. The limit of 4 holds for each axis, so 104 and 96 hit the corner at 100 and 105
    // and 95 miss it. At a width of 24 the point 112 is 12 pixels from both corners, so just a
    // middle handle could catch it, and there is none below 25.
    EXPECT_EQ(CXPictureObject::HandleAt(VRect(100, 100, c.width, c.height), VPoint(c.x, c.y)), c.handle);
  }
}

TEST_F(SheetPicturesTest, TheLastPictureWinsAndOnlyASelectedUnlockedOneIsGrabbedOutside) {
  CXPictureList& list = document_->Pictures();
  int32_t handle = -1;
  EXPECT_EQ(list.HitTest(*document_, VPoint(10, 10), &handle), nullptr);
  EXPECT_EQ(handle, 0);
  CXPictureObject* under = Add(1, 1, 60, 40);
  CXPictureObject* over = Add(1, 1, 30, 30);
  // Both pictures cover (10, 10), and the one appended later is found first. (50, 35) lies outside
  // the 30 x 30 picture but inside the 60 x 40 one.
  EXPECT_EQ(list.HitTest(*document_, VPoint(10, 10), &handle), over);
  EXPECT_EQ(list.HitTest(*document_, VPoint(50, 35), &handle), under);
  // 3 pixels past the lower picture's right edge: only once it is selected.
  EXPECT_EQ(list.HitTest(*document_, VPoint(63, 20), &handle), nullptr);
  // SelectOnly answers whether the selection changed, so the same call repeated gives false.
  EXPECT_TRUE(list.SelectOnly(under));
  EXPECT_FALSE(list.SelectOnly(under));
  EXPECT_EQ(list.HitTest(*document_, VPoint(63, 20), &handle), under);
  // The point (63, 20) is 3 pixels right of the edge at 60 and at half the height of 40, which is
  // the right middle handle. (64, 44) is 4 past both edges, the last point that still reaches
  // handle 8.
  EXPECT_EQ(handle, 5);
  EXPECT_EQ(list.HitTest(*document_, VPoint(64, 44), &handle), under);
  EXPECT_EQ(handle, 8);
  // A locked picture is never selected alone, and offers no handles even
  // when all are selected.
  under->locked = 1;
  // The answer is true although nothing ends up selected: the picture was selected before, and the
  // call has taken that away.
  EXPECT_TRUE(list.SelectOnly(under));
  EXPECT_EQ(list.CountSelected(), 0);
  list.SelectAll();
  EXPECT_EQ(list.CountSelected(), 2);
  EXPECT_EQ(list.HitTest(*document_, VPoint(63, 20), &handle), nullptr);
  // The 7 is a mark to see whether the cursor was written at all; it stays when ChooseCursor has
  // nothing to offer.
  int32_t cursor = 7;
  list.ChooseCursor(*document_, VPoint(50, 35), &cursor);
  EXPECT_EQ(cursor, 7) << "a locked picture leaves the cursor";
  list.ChooseCursor(*document_, VPoint(10, 10), &cursor);
  EXPECT_EQ(cursor, kCXPictureMoveCursor);
  list.ChooseCursor(*document_, VPoint(30, 30), &cursor);
  EXPECT_EQ(cursor, kCXPictureFallingCursor);
}

TEST_F(SheetPicturesTest, AnchorsFollowInsertedAndDeletedLinesAndPicturesStay) {
  const struct {
    const char* name;
    bool columns, insert;
    int32_t first, count;
    std::vector<int32_t> before, after;
  } cases[] = {
      {"delete 3 columns from 5", true, false, 5, 3, {6, 9, 4, 5}, {3, 6, 4, 2}},
      {"delete 5 columns from 1", true, false, 1, 5, {3, 6}, {1, 1}},
      {"insert 2 columns at 4", true, true, 4, 2, {3, 4, 9}, {3, 6, 11}},
      {"delete 2 rows from 2", false, false, 2, 2, {1, 2, 3, 7}, {1, 1, 1, 5}},
      {"insert 1 row at 2", false, true, 2, 1, {1, 2}, {1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    document_->Pictures().Clear();
    for (int32_t at : c.before) Add(c.columns ? at : 1, c.columns ? 1 : at, 10, 10);
    // An inserted line pushes anchors at or after it by the count. A deletion pulls anchors at or
    // after its first line back by the count, also those inside the deleted lines, and stops at 1:
    // with three columns deleted from 5 on, an anchor at 5 goes to 2, and with five deleted from 1
    // on, one at 3 goes to 1.
    if (c.insert) document_->InsertLines(c.columns, c.first, c.count);
    else document_->DeleteLines(c.columns, c.first, c.count);
    ASSERT_EQ(document_->Pictures().GetCount(), int32_t(c.after.size()));
    for (size_t i = 0; i < c.after.size(); ++i) {
      // Positions in the list count from 1, while the vector counts from 0.
      const CXPictureObject* picture = document_->Pictures().GetAt(int32_t(i + 1));
      EXPECT_EQ(c.columns ? picture->column : picture->row, c.after[i]) << "picture " << i + 1;
    }
  }
}

TEST_F(SheetPicturesTest, MovesReanchorAndKeepTenPixelsOnTheSheet) {
  const int32_t last = document_->GetColumnCount();
  const struct {
    const char* name;
    int32_t column, row, offsetX, offsetY, dx, dy;
    int32_t wantColumn, wantRow, wantX, wantY;
  } cases[] = {
      {"into the next cells", 1, 1, 40, 15, 20, 10, 2, 2, 10, 5},
      {"back over the left edge", 2, 1, 5, 0, -80, 0, 1, 1, -20, 0},
      {"above the first row", 1, 2, 0, 0, 0, -60, 1, 1, 0, -20},
      {"past the last column", last, 1, 0, 0, 500, 0, last, 1, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    document_->Pictures().Clear();
    CXPictureObject* picture = Add(c.column, c.row, 30, 30);
    picture->offsetX = int16_t(c.offsetX), picture->offsetY = int16_t(c.offsetY);
    picture->selected = 1;
    document_->SetModifiedByte(0);
    // The move is done in sheet pixels and then turned into an anchor and an offset. Column 1 with
    // offset 40 moved by 20 is at 60, which is column 2 with offset 10. From 55, a move by -80
    // would give -25, but a 30 wide picture stops at -20 so that 10 pixels remain; in the last
    // column the offset stops at 50 - 10 = 40.
    document_->Pictures().MoveSelected(document_.get(), c.dx, c.dy);
    EXPECT_EQ(picture->column, c.wantColumn);
    EXPECT_EQ(picture->row, c.wantRow);
    EXPECT_EQ(picture->offsetX, c.wantX);
    EXPECT_EQ(picture->offsetY, c.wantY);
    EXPECT_EQ(picture->width, 30);
    EXPECT_NE(document_->ModifiedByte(), 0);
  }
  // At a zoom of 2 the offset is kept unzoomed.
  document_->Pictures().Clear();
  CXPictureObject* picture = Add(1, 1, 30, 30);
  document_->SetZoom(200);
  // At this zoom a column is 100 and a row 40 pixels, so (110, 50) is 10 past the start of column
  // 2 and of row 2. Halved, the offsets are 5 and 5 and the width 20, and RectOf doubles the width
  // again to 40.
  picture->SetFromRect(*document_, VRect(110, 50, 40, 20), true);
  EXPECT_EQ(picture->column, 2);
  EXPECT_EQ(picture->row, 2);
  EXPECT_EQ(picture->offsetX, 5);
  EXPECT_EQ(picture->offsetY, 5);
  EXPECT_EQ(picture->width, 20);
  EXPECT_EQ(RectOf(picture).width, 40);
}

TEST_F(SheetPicturesTest, ResizingFollowsTheHandleFlipsAndKeepsProportionsWithShift) {
  const VRect start(100, 100, 40, 20);
  const struct {
    const char* name;
    int32_t handle, mx, my;
    bool proportional;
    VRect want;
  } cases[] = {
      {"bottom-right freely", 8, 150, 130, false, VRect(100, 100, 50, 30)},
      {"top only", 2, 170, 90, false, VRect(100, 90, 40, 30)},
      {"left past the right side", 4, 160, 0, false, VRect(140, 100, 20, 20)},
      {"top-left past the corner", 1, 150, 130, false, VRect(140, 120, 10, 10)},
      {"bottom-right twice as wide", 8, 180, 105, true, VRect(100, 100, 80, 40)},
      {"top-left from the far corner", 1, 120, 60, true, VRect(20, 60, 120, 60)},
      {"right edge", 5, 120, 0, true, VRect(100, 100, 20, 10)},
      {"bottom edge", 7, 0, 140, true, VRect(100, 100, 80, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The side opposite the handle stays fixed. Dragging past it flips the rectangle: the left
    // edge taken to 160 beyond the right side at 140 gives x 140 and width 20. With proportions
    // kept, the larger factor wins at a corner: 80 of 40 is 2 and 5 of 20 is 0.25, so the result
    // is 80 x 40. An edge handle uses the factor of its own axis for both.
    const VRect got = CXPictureResizeDragger::Resized(start, c.handle, c.mx, c.my, c.proportional);
    EXPECT_TRUE(got.Equals(c.want)) << got.x << "," << got.y << " " << got.width << "x" << got.height;
  }
  // Control-click on the bottom-right handle: the natural size, without a drag.
  CXPictureObject* picture = Add(1, 1, 30, 30);
  picture->naturalWidth = 12, picture->naturalHeight = 8;
  // Keep size is switched on to show that it does not stand in the way: the natural 12 x 8 is
  // applied regardless.
  picture->keepSize = 1;
  VMouseEvent click;
  click.SetCommandKey(true);
  EXPECT_TRUE(picture->StartResize(document_.get(), nullptr, click, 8));
  EXPECT_EQ(picture->width, 12);
  EXPECT_EQ(picture->height, 8);
}

TEST_F(SheetPicturesTest, KeysMoveDeleteAndLeaveThePictures) {
  CXPictureObject* first = Add(2, 3, 30, 30);
  CXPictureObject* second = Add(4, 5, 30, 30);
  second->locked = 1;
  document_->Pictures().SelectAll();
  ASSERT_EQ(document_->CountSelectedPictures(), 2);
  // The arrows move every selected picture, locked ones too.
  Key(kCXKeyRight);
  // A plain arrow moves by 1 pixel and shift makes it 10, as the two offsets of the first picture
  // show.
  Key(kCXKeyDown, true);
  EXPECT_EQ(first->offsetX, 1);
  EXPECT_EQ(first->offsetY, 10);
  EXPECT_EQ(second->offsetX, 1);
  // Shift-tab and option-tab are not the pictures': they stay selected.
  Key(kCXKeyTab, true);
  Key(kCXKeyTab, false, true);
  EXPECT_EQ(document_->CountSelectedPictures(), 2);
  // Select-all with pictures selected keeps to the pictures.
  document_->SelectAll();
  // A cell far from the pictures is asked, since it would be part of the selection if the whole
  // sheet had been selected.
  EXPECT_FALSE(document_->IsCellSelected(10, 10));
  // Delete takes both; the cell of the one nearest the list's start becomes
  // the current cell.
  Key(kCXKeyDelete);
  EXPECT_EQ(document_->Pictures().GetCount(), 0);
  // The first picture was anchored at B3 and the second at D5, so B3 becomes current. The locked
  // picture is deleted like the other, because being selected is what counts.
  EXPECT_EQ(document_->GetCurrentColumn(), 2);
  EXPECT_EQ(document_->GetCurrentRow(), 3);
  EXPECT_TRUE(document_->IsCellSelected(2, 3));
  // Tab deselects; nothing selected, the arrows are the cells' again.
  CXPictureObject* third = Add(1, 1, 30, 30);
  third->selected = 1;
  Key(kCXKeyTab);
  EXPECT_EQ(document_->CountSelectedPictures(), 0);
  Key(kCXKeyRight);
  // The offset is still 0, so the arrow did not reach the picture once it was deselected.
  EXPECT_EQ(third->offsetX, 0);
}

TEST_F(SheetPicturesTest, TheListIsStoredInTwipsAndReadBackInPixels) {
  CXPictureObject* picture = Add(3, 4, 100, 50);
  picture->offsetX = -20, picture->offsetY = 7;
  picture->displayMode = 2, picture->background = 1, picture->keepSize = 1, picture->locked = 1;
  picture->selected = 1;
  Handle data = nullptr;
  VHandleStream out(&data);
  ASSERT_EQ(out.OpenForWrite(), 0);
  document_->Pictures().Write(&out);
  out.CloseWrite(true);
  ASSERT_NE(data, nullptr);
  const std::string bytes(reinterpret_cast<const char*>(*data), size_t(HandleByteSize(data)));
  // The length is given because the text contains zero bytes, at which a plain string constructor
  // would stop. Numbers are stored with the low byte first, and a pixel is 15 twips: 100 * 15 =
  // 1500 is DC 05, and -20 * 15 = -300 is D4 FE FF FF.
  const std::string want("\x01\0\x01\0\0\0"                 // list version, one record
                         "\x02\0\x03\0\0\0\x04\0\0\0"       // version, anchor
                         "\xDC\x05\0\0\xEE\x02\0\0"         // 1500 and 750 twips
                         "\x02\x01\x01\x01"                 // mode, background, keep size, locked
                         "\xD4\xFE\xFF\xFF\x69\0\0\0"       // -300 and 105 twips
                         "\0\0\0\0\0\0\0\0",                // no link, no picture
                         2 + 4 + 2 + 8 + 8 + 4 + 8 + 8);
  EXPECT_EQ(bytes, want);
  // 1000 twips read back as 66 pixels; the selection is not kept.
  std::string changed = bytes;
  // The width begins at byte 16, after 6 bytes of list header, 2 of record version and 8 of
  // anchor. 1000 is 03E8, so E8 comes first; 1000 / 15 is 66.67 and the fraction is cut off. The
  // total length stays the same, so the block can be overwritten in place.
  changed[16] = '\xE8', changed[17] = '\x03';
  std::memcpy(*data, changed.data(), changed.size());
  CXPictureList read;
  VHandleStream in(&data);
  ASSERT_EQ(in.OpenForRead(), 0);
  read.Read(&in);
  in.CloseRead();
  ASSERT_EQ(read.GetCount(), 1);
  const CXPictureObject* back = read.GetAt(1);
  EXPECT_EQ(back->width, 66);
  EXPECT_EQ(back->height, 50);
  EXPECT_EQ(back->offsetX, -20);
  EXPECT_EQ(back->offsetY, 7);
  EXPECT_EQ(back->column, 3);
  EXPECT_EQ(back->displayMode, 2);
  EXPECT_EQ(back->locked, 1);
  EXPECT_EQ(back->selected, 0);
  EXPECT_EQ(back->GetPicture(), nullptr);
  // A newer list is refused.
  changed[0] = 2;
  std::memcpy(*data, changed.data(), changed.size());
  VHandleStream newer(&data);
  ASSERT_EQ(newer.OpenForRead(), 0);
  // The list still held the picture from the first reading. A version that is too new raises 24,
  // and the list is empty afterwards instead of keeping its old content.
  EXPECT_EQ(Raised([&] { read.Read(&newer); }), 24);
  newer.CloseRead();
  EXPECT_EQ(read.GetCount(), 0);
  FreeHandle(data);
}

// A picture linked to a field: its picture and natural size come from the
// field when it is made, read back and refreshed (keep size holds the
// size); a field that gives no picture leaves it without one; the link is
// stored in its own form, and dropping it keeps the picture shown.
TEST_F(SheetPicturesTest, ALinkedPictureTakesItsPictureFromItsField) {
  ScriptedHost host;
  const HostEntryProc savedEntry = gHostEntry;
  gHostEntry = ScriptedHost::Entry();
  uint8_t side = 20;          // the field's picture is side by side pixels
  bool givesPicture = true;
  std::vector<Handle> kept;   // the host keeps the handles it hands out
  // The answer reads side and givesPicture by reference each time it is asked, so changing these
  // variables changes what the field delivers at the next refresh.
  host.Answer(17, [&](EntryParamBlock* b) {
    if (!givesPicture) {
      b->long1 = 1;
      b->value.real = 5;
      return;
    }
    // Size word, frame, the end opcode; the host's 6-byte trailer.
    const uint8_t bytes[] = {14, 0, 0, 0, 0, 0, side, 0, side, 0, 0, 0, 0x00, 0xFF, 0, 0, 0, 0, 0, 0};
    Handle data = AllocHandle(int32_t(sizeof bytes));
    std::memcpy(*data, bytes, sizeof bytes);
    kept.push_back(data);
    b->long1 = 3;
    b->data = data;
  });
  // The returned number is the picture's position in the list, counted from 1, and is used right
  // away to fetch it.
  const int32_t number = document_->AddLinkedPicture(new VHostLink(2, 3, false));
  CXPictureObject* picture = document_->Pictures().GetAt(number);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetPicture(), nullptr);
  // The natural width is taken from the first answer, made with a side of 20, and not written as a
  // constant. Later widths are expected in proportion to it.
  const int16_t natural = picture->naturalWidth;
  EXPECT_GT(natural, 0);
  EXPECT_EQ(picture->width, natural);
  EXPECT_TRUE(document_->IsModified());
  const struct {
    const char* what;
    uint8_t side;
    bool givesPicture, keepSize, shown;
  } refreshes[] = {
      {"a larger picture, its size followed", 40, true, false, true},
      {"keep size holds the size", 20, true, true, true},
      {"no picture from the field", 20, false, false, false},
      {"the picture again", 40, true, false, true},
  };
  for (const auto& r : refreshes) {
    SCOPED_TRACE(r.what);
    // The cases build on one another. The first doubles the natural width and the width follows;
    // in the second the natural width falls back, but the width keeps its doubled value because
    // keep size is on.
    side = r.side, givesPicture = r.givesPicture, picture->keepSize = r.keepSize;
    const int16_t before = picture->width;
    document_->RefreshPictureLinks();
    EXPECT_EQ(picture->GetPicture() != nullptr, r.shown);
    if (!r.shown) {
      EXPECT_EQ(picture->naturalWidth, 0);
      continue;
    }
    EXPECT_EQ(picture->naturalWidth, natural * r.side / 20);
    EXPECT_EQ(picture->width, r.keepSize ? before : picture->naturalWidth);
  }
  // Stored: the link flag and the link's record; read back, the picture is
  // the field's again.
  Handle data = nullptr;
  VHandleStream out(&data);
  ASSERT_EQ(out.OpenForWrite(), 0);
  document_->Pictures().Write(&out);
  out.CloseWrite(true);
  ASSERT_NE(data, nullptr);
  // A picture record without link ends with two 4-byte fields at bytes 36 and 40. With a link the
  // first holds 1 and the link's record starts at byte 40.
  const std::string bytes(reinterpret_cast<const char*>(*data), size_t(HandleByteSize(data)));
  EXPECT_EQ(bytes.substr(36, 4), std::string("\x01\0\0\0", 4)) << "a link follows";
  EXPECT_EQ(bytes.substr(40, 4), "JBO5") << "the link's own record";
  // The side is changed between writing and reading, so the width on reading tells where the size
  // comes from: the stored one is twice natural, while a picture fetched anew from the field gives
  // natural.
  side = 20;
  CXPictureList read;
  VHandleStream in(&data);
  ASSERT_EQ(in.OpenForRead(), 0);
  read.Read(&in);
  in.CloseRead();
  FreeHandle(data);
  ASSERT_EQ(read.GetCount(), 1);
  ASSERT_NE(read.GetAt(1)->GetLink(), nullptr);
  EXPECT_EQ(read.GetAt(1)->GetLink()->GetTable(), 2);
  EXPECT_EQ(read.GetAt(1)->GetLink()->GetField(), 3);
  EXPECT_EQ(read.GetAt(1)->naturalWidth, natural);
  EXPECT_EQ(read.GetAt(1)->width, natural) << "keep size off: the natural size";
  // Dropped links leave static pictures, which refreshing leaves alone.
  document_->Pictures().DropLinks(true);
  EXPECT_EQ(picture->GetLink(), nullptr);
  ASSERT_NE(picture->GetPicture(), nullptr);
  side = 20;
  document_->RefreshPictureLinks();
  // The last refresh before the links were dropped used a side of 40. Had the field been asked
  // again with 20, the natural width would have fallen back to natural.
  EXPECT_EQ(picture->naturalWidth, natural * 2);
  read.Clear();
  // Both lists are emptied while the scripted host is still installed, and the handles it gave out
  // are freed last, after the pictures that were made from them are gone.
  document_->Pictures().Clear();
  gHostEntry = savedEntry;
  for (Handle h : kept) FreeHandle(h);
}

TEST_F(SheetPicturesTest, APictureWidensTheContentExtent) {
  Put(1, 1, 5);
  Add(2, 2, 120, 30);  // over B2 to D3
  int32_t lastColumn = 0, lastRow = 0;
  EXPECT_TRUE(document_->GetContentExtent(&lastColumn, &lastRow, nullptr));
  // The picture starts at x 50 and is 120 wide, so it ends at 170 inside column 4, which spans 150
  // to 200. Downwards it runs from 20 to 50 and ends in row 3, although the single filled cell is
  // A1.
  EXPECT_EQ(lastColumn, 4);
  EXPECT_EQ(lastRow, 3);
  // A limit ending before the anchor column leaves the columns alone.
  const CXRange limit{1, 1, 1, 10};
  EXPECT_TRUE(document_->GetContentExtent(&lastColumn, &lastRow, &limit));
  EXPECT_EQ(lastColumn, 1);
  // The limit is applied to columns and rows separately: the anchor in column 2 lies outside it
  // and the columns end at 1, while its row is within the ten allowed and the picture still
  // extends the rows to 3.
  EXPECT_EQ(lastRow, 3);
}

}  // namespace qzview_document_test
