// The dispatcher on a package of its own, with the host scripted: an area
// that is not of the sheet's kind, stale area tokens, the error state the
// dispatcher keeps between commands, and the commands that name areas,
// redraw them and install action methods.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_arrays.h"
#include "foundation/memory/tagged_value.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vreal.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_kept_records.h"
#include "plugins/qzview/view/cx_entry_view.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_dispatch_test {

class SheetDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    host_.Answer(EX_ALERT, [this](EntryParamBlock* b) {
      const auto* text = reinterpret_cast<const uint8_t*>(b->long1);
      alerts_.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    });
    package_ = std::make_unique<CXPackage>(0x700, &version_, nullptr);
  }
  void TearDown() override {
    package_.reset();
    gHostEntry = savedEntry_;
  }
  // Command n on (area, column, row); answers the 32-bit result.
  intptr_t Run(int32_t n, int32_t area, int32_t column, int32_t row) {
    void* block[] = {&area, &column, &row};
    intptr_t result = -1;
    package_->DoCommand(n, block, &result);
    return result;
  }

  // A text command: the 32-bit arguments, then the text (if any); the text
  // result ("xyz" when the command left it), or "<failed n:l>" with the
  // code the command raised and the length the result was left with.
  std::string Text(int32_t n, std::vector<int32_t> longs, const char* text = nullptr) {
    uint8_t in[256] = {}, out[256] = {3, 'x', 'y', 'z'};
    std::vector<void*> block;
    for (int32_t& value : longs) block.push_back(&value);
    if (text) {
      in[0] = uint8_t(std::strlen(text));
      std::memcpy(in + 1, text, in[0]);
      block.push_back(in);
    }
    intptr_t result = reinterpret_cast<intptr_t>(out);
    package_->DoCommand(n, block.data(), &result);
    if (package_->LastError() != 0) return "<failed " + std::to_string(package_->LastError()) + ":" +
                                            std::to_string(out[0]) + ">";
    return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
  }

  // Two new areas, the first named `name`: their tokens.
  std::pair<int32_t, int32_t> TwoAreas(const char* name) {
    const auto first = int32_t(package_->AreaToken(package_->MakeOffscreenArea()));
    const auto second = int32_t(package_->AreaToken(package_->MakeOffscreenArea()));
    Text(7, {first}, name);
    return {first, second};
  }
  CXDocument* DocumentOf(int32_t token) {
    CXPlugIn* area = package_->AreaOfToken(uint32_t(token));
    return area ? area->Document() : nullptr;
  }
  // The cell's number (command 100).
  double Real(int32_t token, int32_t column, int32_t row) {
    double value = -1;
    void* block[] = {&token, &column, &row};
    intptr_t result = reinterpret_cast<intptr_t>(&value);
    package_->DoCommand(100, block, &result);
    return value;
  }

  ConverterFixture framework_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  int32_t version_ = 0;
  std::vector<std::string> alerts_;
  std::unique_ptr<CXPackage> package_;
};

TEST_F(SheetDispatchTest, AnAreaOfAnotherKindRaises15WithoutRecordingTheArea) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  EXPECT_EQ(Run(94, token, 1, 1), 0);  // the kind of an empty cell
  EXPECT_EQ(package_->LastError(), 0);
  area->SetAreaKind(2);
  EXPECT_EQ(Run(94, token, 1, 1), -1);  // a failed 94 leaves the preset result
  EXPECT_EQ(package_->LastError(), 15);
  EXPECT_EQ(package_->LastErrorArea(), 0u);
  EXPECT_EQ(area->Document()->LastError(), 15);
  EXPECT_EQ(area->CommandDepth(), 0);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0].rfind("Error: 15\r", 0), 0u);  // no resource file: no text
  // A check failing on a sheet records the area.
  area->SetAreaKind(1);
  Run(94, token, 0, 1);
  EXPECT_EQ(package_->LastError(), 60);
  EXPECT_EQ(package_->LastErrorArea(), uint32_t(token));
  EXPECT_EQ(area->CommandDepth(), 0);  // the scope closed on the way out
}

TEST_F(SheetDispatchTest, DeletedAreasLeaveStaleTokens) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  Run(94, token, 0, 1);
  EXPECT_EQ(package_->LastErrorArea(), uint32_t(token));
  int32_t reference = token;
  void* block[] = {&reference};
  package_->DoCommand(3, block, nullptr);
  EXPECT_EQ(package_->LastError(), 0);
  // The area's token no longer names it, nor anything made after it.
  CXPlugIn* other = package_->MakeOffscreenArea();
  EXPECT_EQ(package_->AreaOfToken(uint32_t(token)), nullptr);
  EXPECT_EQ(package_->AreaOfToken(package_->AreaToken(other)), other);
  Run(94, token, 1, 1);
  EXPECT_EQ(package_->LastError(), 14);
  EXPECT_EQ(package_->LastErrorArea(), 0u);
  // Areas the package made go with it (the leak checker sees to it).
}

TEST_F(SheetDispatchTest, AreasAreNamedAndRedrawnByCommand) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  EXPECT_EQ(Text(8, {token}), "Sheet 1");  // the untitled name of a new area
  EXPECT_EQ(Text(7, {token}, "Prices"), "xyz");  // no result
  EXPECT_EQ(Text(8, {token}), "Prices");
  // A stale area: 14, and the failed name result is emptied.
  EXPECT_EQ(Text(8, {token + 1}), "<failed 14:0>");
  EXPECT_EQ(Text(7, {0}, "None"), "<failed 14:3>");
  // Redrawing now leaves the idle turn nothing to do.
  area->Document()->SetChanged();
  int32_t reference = token;
  void* block[] = {&reference};
  package_->DoCommand(4, block, nullptr);
  EXPECT_EQ(package_->LastError(), 0);
  EXPECT_FALSE(area->Document()->IsChanged());
  EXPECT_EQ(area->CommandDepth(), 0);
}

TEST_F(SheetDispatchTest, ActionMethodsForOneSheetAndForAllAreas) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  // Which numbers name an action: 1 to 8 always, then the area's list.
  struct Case {
    int32_t action;
    bool accepted;
  };
  const Case cases[] = {{0, false},  {1, true},    {8, true},    {9, false},   {11, true},  {12, false},
                        {20, true},  {33, true},   {34, false},  {136, true},  {137, false}, {138, false},
                        {139, true}, {170, true},  {171, false}, {216, false}, {223, true}, {229, false},
                        {235, true}, {236, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    for (int32_t where : {0, token}) {
      const std::string installed = Text(21, {where, c.action}, "Act");
      EXPECT_EQ(installed, c.accepted ? "xyz" : "<failed 2:3>");
      EXPECT_EQ(Text(22, {where, c.action}), c.accepted ? "Act" : "<failed 2:0>");
      // Refused on a sheet, the error is that sheet's.
      EXPECT_EQ(package_->LastErrorArea(), c.accepted || where == 0 ? 0u : uint32_t(token));
    }
  }
  // Command 30's list leaves 8 out; installing takes it all the same.
  EXPECT_FALSE(CXIsActionNumber(8, false));
  EXPECT_TRUE(CXIsActionNumber(7, false));
  // The sheet's own method comes first, the package's stands in for a
  // sheet without one; an empty name removes.
  CXDocument* document = area->Document();
  EXPECT_EQ(Text(21, {token, 8}, ""), "xyz");
  EXPECT_EQ(Text(22, {token, 8}), "");
  ASSERT_NE(document->ActionMethod(8), nullptr);
  EXPECT_EQ(document->ActionMethod(8), package_->ActionMethod(8));
  EXPECT_EQ(Text(21, {0, 8}, ""), "xyz");
  EXPECT_EQ(document->ActionMethod(8), nullptr);
  EXPECT_NE(document->ActionMethod(1), package_->ActionMethod(1));
}

TEST_F(SheetDispatchTest, WidthsCurrentCellAndTheNextFilledCell) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  area->Document()->SetColumnWidth(40, 3, false);
  // Column 0 is the default width; outside the sheet: 60.
  const struct {
    int32_t column;
    intptr_t width;
    int32_t error;
  } widths[] = {{0, 108, 0}, {1, 108, 0}, {3, 40, 0}, {2048, 108, 0}, {2049, -1, 60}, {-1, -1, 60}};
  for (const auto& w : widths) {
    SCOPED_TRACE(w.column);
    EXPECT_EQ(Run(66, token, w.column, 0), w.width);
    EXPECT_EQ(package_->LastError(), w.error);
  }
  auto walk = [&](int16_t order) {
    int32_t reference = token, column = -1, row = -1;
    void* block[] = {&reference, &order, &column, &row};
    package_->DoCommand(148, block, nullptr);
    return std::to_string(column) + "," + std::to_string(row);
  };
  int32_t reference = token, column = -1, row = -1;
  void* current[] = {&reference, &column, &row};
  package_->DoCommand(146, current, nullptr);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
  // A lone filled cell that is current: nothing else to walk to.
  EXPECT_EQ(walk(0), "0,0");
  Text(95, {token, 1, 1}, "x");
  EXPECT_EQ(walk(0), "0,0");
  Text(95, {token, 1, 5}, "y");
  EXPECT_EQ(walk(1), "1,5");
  EXPECT_EQ(walk(4), "-1,-1");
  EXPECT_EQ(package_->LastError(), 5);
}

// Commands 63, 64, 73 and 74 move the formulas' references with the
// columns and rows; the document's undo of the last change gives the
// formulas back as they were entered.
TEST_F(SheetDispatchTest, InsertedAndDeletedLinesCarryTheFormulas) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  for (const auto& [column, row, text] : {std::tuple{2, 1, "=4"}, std::tuple{3, 1, "=5"}, std::tuple{4, 1, "=B1+C1"},
                                          std::tuple{1, 3, "=SUM(B1:D1)"}})
    Text(123, {token, column, row}, text);
  VStr<31> price;
  price.SetCString("price", 0);
  area->Document()->AddCellName(2, 1, &price);
  // An attribute range and a border line on column B alone: the deletion
  // takes them, the undo gives them back.
  CXRangeAttributes shaded;
  shaded.range = CXRange{2, 1, 2, 4};
  area->Document()->AttributeRanges()->Add(shaded);
  area->Document()->Borders().SetHorizontal(CXRange{2, 1, 2, 4}, CXBorderLine::FromColour(2, 0xFF));
  Run(64, token, 2, 1);  // column B goes, and its name
  EXPECT_EQ(area->Document()->AttributeRanges()->Count(), 0);
  EXPECT_EQ(area->Document()->Borders().HorizontalLineAt(2, 2).type, kCXLineUndefined);
  int32_t named = 0, namedRow = 0;
  EXPECT_FALSE(area->Document()->CellOfName(&price, &named, &namedRow));
  EXPECT_EQ(Text(124, {token, 3, 1}), "=#REF!+B1");
  EXPECT_EQ(Text(124, {token, 1, 3}), "=SUM(#REF!:C1)");
  EXPECT_EQ(Text(124, {token, 2, 1}), "=5");
  ASSERT_TRUE(area->Document()->UndoStructure());
  ASSERT_TRUE(area->Document()->CellOfName(&price, &named, &namedRow));
  EXPECT_EQ(named, 2);
  ASSERT_EQ(area->Document()->AttributeRanges()->Count(), 1);
  EXPECT_EQ(area->Document()->AttributeRanges()->At(1).range, (CXRange{2, 1, 2, 4}));
  EXPECT_EQ(area->Document()->Borders().HorizontalLineAt(2, 2).type, 2);
  EXPECT_EQ(Text(124, {token, 2, 1}), "=4");
  EXPECT_EQ(Text(124, {token, 4, 1}), "=B1+C1");
  EXPECT_EQ(Text(124, {token, 1, 3}), "=SUM(B1:D1)");
  const struct {
    int32_t command, first, count;
    int32_t column, row;  // where D1's formula is then
    const char* text;
  } steps[] = {
      {63, 1, 2, 6, 1, "=D1+E1"},  // two columns before A
      {73, 1, 1, 6, 2, "=D2+E2"},  // a row before 1
      {74, 1, 1, 6, 1, "=D1+E1"},  // and away again
      {64, 1, 2, 4, 1, "=B1+C1"},
  };
  for (const auto& step : steps) {
    Run(step.command, token, step.first, step.count);
    EXPECT_EQ(package_->LastError(), 0) << step.command;
    EXPECT_EQ(Text(124, {token, step.column, step.row}), step.text) << step.command;
  }
  // The checks: the column or row must lie in the sheet, an insertion may
  // not reach past line 268435455.
  const struct {
    int32_t command, first, count, error;
  } refused[] = {{63, 0, 1, 60}, {64, 2049, 1, 60}, {73, 0, 1, 61}, {74, 65536, 1, 61}, {63, 5, 268435451, 64},
                 {73, 5, 268435451, 64}};
  for (const auto& r : refused) {
    Run(r.command, token, r.first, r.count);
    EXPECT_EQ(package_->LastError(), r.error) << r.command << " " << r.first;
  }
  EXPECT_EQ(Text(124, {token, 4, 1}), "=B1+C1");
}

// Commands 39 and 40: the sheet's size (cut back through the document's
// deletion, so the undo brings the cells back), its graphic objects (read
// only), its restriction flag and its modified flag; unknown selectors.
TEST_F(SheetDispatchTest, SheetSettingsAreWrittenAndReadByCommand) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  CXDocument* document = area->Document();
  Text(95, {token, 5, 1}, "e1");
  Text(123, {token, 1, 1}, "=E1");
  document->ClearModified();
  Run(39, token, 3, 7);
  EXPECT_EQ(Run(40, token, 3, 0), 1);
  EXPECT_EQ(Run(40, token, 4, 0), 1);  // the restriction counts as a change
  const struct {
    int32_t selector, value;
    intptr_t read;  // after writing
    int32_t error;
  } settings[] = {
      {4, 0x0102, 2, 0},    // the low byte of the value
      {3, 0, 0, 0},
      {0, 3, 3, 0},         // column E goes
      {1, 10, 10, 0},
      {0, 4000, 4000, 0},   // grows again at the end
      {0, 268435456, 4000, 60},
      {1, -1, 10, 61},
      {2, 0, 0, 29},
      {5, 0, -1, 28},
  };
  for (const auto& s : settings) {
    Run(39, token, s.selector, s.value);
    EXPECT_EQ(package_->LastError(), s.error) << s.selector << " " << s.value;
    if (s.read >= 0) {
      EXPECT_EQ(Run(40, token, s.selector, 0), s.read) << s.selector;
    }
  }
  Run(40, token, 9, 0);
  EXPECT_EQ(package_->LastError(), 28);
  EXPECT_EQ(Text(124, {token, 1, 1}), "=#REF!");
  // The undo takes back the rows cut, then the columns: column E comes back
  // with its cell, and the formula refers to it again.
  ASSERT_TRUE(document->UndoStructure());
  ASSERT_TRUE(document->UndoStructure());
  EXPECT_EQ(Text(96, {token, 5, 1}), "e1");
  EXPECT_EQ(Text(124, {token, 1, 1}), "=E1");
}

// The restriction flag set by command 39 keeps a sheet to the variable
// names of its second list (command 266, given back by 267): no variable is
// bound before the list is given, then the names in it, in any case.
TEST_F(SheetDispatchTest, ARestrictedSheetBindsOnlyTheListedVariables) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  int32_t token = int32_t(package_->AreaToken(area));
  Text(119, {token, 1, 1}, "vRate");
  EXPECT_EQ(package_->LastError(), 0);  // not restricted
  Run(39, token, 3, 1);
  Text(119, {token, 1, 2}, "vRate");
  EXPECT_EQ(package_->LastError(), 6);
  EXPECT_EQ(area->Document()->CellAt(1, 2), nullptr);
  TaggedValue names{};
  names.tag = kTagTextArray;
  ArrayResize(&names, 0);
  for (const char* name : {"VRATE", "vTotal"}) {
    VStr<63> text;
    text.SetCString(name, 0);
    ArrayAppendText(&names, &text);
  }
  void* block[] = {&token, &names};
  package_->DoCommand(266, block, nullptr);
  ASSERT_EQ(package_->LastError(), 0);
  for (const char* name : {"vRate", "vtotal"}) {
    Text(119, {token, 1, 2}, name);
    EXPECT_EQ(package_->LastError(), 0) << name;
  }
  Text(119, {token, 1, 3}, "vOther");
  EXPECT_EQ(package_->LastError(), 6);
  TaggedValue back{};
  back.tag = kTagTextArray;
  ArrayResize(&back, 3);  // room for more than the list holds
  void* readBlock[] = {&token, &back};
  package_->DoCommand(267, readBlock, nullptr);
  ASSERT_EQ(package_->LastError(), 0);
  VStr<63> second;
  ArrayGetText(&back, 2, &second);
  char out[64] = {};
  second.GetCString(out, int32_t(sizeof out), 0);
  EXPECT_STREQ(out, "vTotal");
  ClearValue(&names);
  ClearValue(&back);
}

// Commands 80 and 81 shift the rest of a row or a column over the cells
// inserted or deleted; a formula follows the cells it refers to; each shift
// is one structural change that the undo takes back.
TEST_F(SheetDispatchTest, CellsShiftAlongTheirRowOrColumn) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  CXDocument* document = area->Document();
  auto shift = [&](int32_t command, int32_t column, int32_t row, int32_t count, int32_t direction) {
    int32_t values[] = {token, column, row, count, direction};
    void* block[] = {&values[0], &values[1], &values[2], &values[3], &values[4]};
    package_->DoCommand(command, block, nullptr);
    return package_->LastError();
  };
  auto textAt = [&](int32_t column, int32_t row) { return Text(96, {token, column, row}); };
  Text(95, {token, 2, 2}, "b");
  Text(95, {token, 3, 2}, "c");
  Text(123, {token, 1, 1}, "=C2");
  const struct {
    int32_t command, column, row, count, direction;
    int32_t bColumn, bRow, cColumn, cRow;  // where "b" and "c" are then
    const char* formula;                   // A1's
  } steps[] = {
      {80, 2, 2, 2, 0, 4, 2, 5, 2, "=E2"},  // two cells before B2
      {80, 2, 1, 1, 1, 2, 2, 3, 2, "=C2"},  // B1 down: only column B moves
      {81, 2, 2, 1, 2, 0, 0, 2, 2, "=B2"},  // B2 taken away: C2 closes up
      {81, 2, 1, 1, 3, 0, 0, 2, 1, "=B1"},  // B1 away: column B goes up
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.command) + " " + std::to_string(step.column) + "," + std::to_string(step.row));
    ASSERT_EQ(shift(step.command, step.column, step.row, step.count, step.direction), 0);
    if (step.command == 80 && step.direction == 1) {
      // B2 went to B3; put it back to follow the rest of the table.
      EXPECT_EQ(textAt(2, 3), "b");
      ASSERT_TRUE(document->UndoStructure());
    }
    if (step.bColumn) {
      EXPECT_EQ(textAt(step.bColumn, step.bRow), "b");
    }
    EXPECT_EQ(textAt(step.cColumn, step.cRow), "c");
    EXPECT_EQ(Text(124, {token, 1, 1}), step.formula);
    if (step.command == 80 && step.direction == 0) {
      ASSERT_TRUE(document->UndoStructure());
      EXPECT_EQ(textAt(2, 2), "b");
      EXPECT_EQ(textAt(3, 2), "c");
      EXPECT_EQ(Text(124, {token, 1, 1}), "=C2");
    }
  }
  // As many as the column holds after B1: only empty cells close over them.
  ASSERT_EQ(shift(81, 2, 1, document->GetRowCount() - 1, 3), 0);
  EXPECT_EQ(document->CellAt(2, 1), nullptr);
  ASSERT_TRUE(document->UndoStructure());
  EXPECT_EQ(textAt(2, 1), "c");
  // The count may reach the end of the row (column) from the cell, no more.
  const struct {
    int32_t command, column, row, count, direction, error;
  } refused[] = {{80, 1, 1, 1, 2, 5},      {81, 1, 1, 1, 0, 5},  {80, 0, 1, 1, 0, 60},
                 {81, 1, 0, 1, 3, 61},     {80, 2049, 1, 1, 0, 60}, {81, 2, 1, 70000, 3, 61},
                 {80, 2040, 1, 9, 0, 60}};
  for (const auto& r : refused)
    EXPECT_EQ(shift(r.command, r.column, r.row, r.count, r.direction), r.error) << r.command << " " << r.direction;
  EXPECT_EQ(textAt(2, 1), "c");
}

// Action 124 moves the selected block to the current cell: of two selected
// ranges the one that does not hold the current cell.
TEST_F(SheetDispatchTest, TheSelectedBlockMovesToTheCurrentCell) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  CXDocument* document = area->Document();
  Text(95, {token, 2, 2}, "b");
  Text(95, {token, 3, 2}, "c");
  Text(123, {token, 1, 1}, "=C2");
  // The block's name and its line on top go along.
  VStr<31> total;
  total.SetCString("total", 0);
  document->AddCellName(3, 2, &total);
  document->Borders().SetHorizontal(CXRange{2, 2, 3, 2}, CXBorderLine::FromColour(2, 0xFF));
  CXCellAttributes shade;
  shade.Clear();
  shade.background.first = 0x00FF00;
  document->AttributeRanges()->SetRange(document, CXCellAttributes(), CXRange{1, 2, 3, 2}, shade);
  // Whether the cell lies in the shade's range.
  auto shadedAt = [&](int32_t column, int32_t row) {
    const CXRangeAttributes* entry = document->AttributeRanges()->FindAt(column, row);
    return entry && entry->attributes.background.first == 0x00FF00;
  };
  auto namedAt = [&] {
    int32_t column = 0, row = 0;
    document->CellOfName(&total, &column, &row);
    return std::to_string(column) + "," + std::to_string(row);
  };
  // The line's type, 0 for none.
  auto lineAt = [&](int32_t column, int32_t row) {
    const CXBorderLine line = document->Borders().HorizontalLineAt(column, row);
    return line.IsDefined() ? int32_t(line.type) : 0;
  };
  const VGridRange block(2, 2, 3, 2), target(5, 5, 5, 5);
  document->Select(&block, 0, 2, 2, false);
  document->Select(&target, 1, 5, 5, false);
  ASSERT_EQ(area->DoAction(nullptr, 124, 0), 1);
  EXPECT_EQ(Text(96, {token, 5, 5}), "b");
  EXPECT_EQ(Text(96, {token, 6, 5}), "c");
  EXPECT_EQ(document->CellAt(2, 2), nullptr);
  EXPECT_EQ(Text(124, {token, 1, 1}), "=F5");
  EXPECT_EQ(namedAt(), "6,5");
  EXPECT_EQ(lineAt(6, 5), 2);
  EXPECT_EQ(lineAt(3, 2), 0);
  // Only the block's part of the shade goes; A2 keeps its own.
  EXPECT_TRUE(shadedAt(5, 5) && shadedAt(6, 5) && shadedAt(1, 2));
  EXPECT_FALSE(shadedAt(2, 2) || shadedAt(3, 2) || shadedAt(7, 5));
  EXPECT_EQ(document->UndoCode(), 124);
  ASSERT_TRUE(document->UndoStructure());
  EXPECT_EQ(Text(96, {token, 2, 2}), "b");
  EXPECT_EQ(namedAt(), "3,2");
  EXPECT_EQ(lineAt(3, 2), 2);
  EXPECT_EQ(lineAt(6, 5), 0);
  EXPECT_TRUE(shadedAt(2, 2) && shadedAt(3, 2));
  EXPECT_FALSE(shadedAt(5, 5));
  // Three ranges: nothing moves.
  const VGridRange third(8, 8, 8, 8);
  document->Select(&third, 1, 5, 5, false);
  area->DoAction(nullptr, 124, 0);
  EXPECT_EQ(Text(96, {token, 2, 2}), "b");
}

// With automatic evaluation off (action 119) a formula keeps its value
// while the cells it reads change, until the kept changes are evaluated:
// by EvaluateAll, by a structural change, or by turning evaluation on.
TEST_F(SheetDispatchTest, KeptChangesReachTheFormulasWhenEvaluated) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  CXDocument* document = area->Document();
  auto real = [&](int32_t column, int32_t row) {
    double value = 0;
    void* block[] = {const_cast<int32_t*>(&token), &column, &row};
    intptr_t result = reinterpret_cast<intptr_t>(&value);
    package_->DoCommand(100, block, &result);
    return value;
  };
  auto put = [&](int32_t column, int32_t row, double value) {
    document->CommitCellValue(column, row, new CXValueCell(new VReal(value)));
  };
  put(1, 1, 1);
  Text(123, {token, 2, 1}, "=A1*2");
  ASSERT_EQ(real(2, 1), 2);
  ASSERT_EQ(area->DoAction(nullptr, 119, 0), 1);
  ASSERT_FALSE(document->AutoRecompute());
  const struct {
    const char* how;
    std::function<void()> evaluate;
    int32_t column;  // where the formula is then
  } ways[] = {
      {"EvaluateAll", [&] { document->EvaluateAll(false); }, 2},
      {"a column inserted", [&] { Run(63, token, 1, 1); }, 3},
      {"action 119", [&] { area->DoAction(nullptr, 119, 0); }, 3},
  };
  double value = 1;
  int32_t source = 1;
  int32_t column = 2;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    value += 1;
    put(source, 1, value);
    EXPECT_EQ(real(column, 1), (value - 1) * 2);  // still the old value
    EXPECT_EQ(document->PendingChanges().size(), 1u);
    way.evaluate();
    column = way.column;
    source = column - 1;
    EXPECT_TRUE(document->PendingChanges().empty());
    EXPECT_EQ(real(column, 1), value * 2);
  }
  EXPECT_TRUE(document->AutoRecompute());
  put(2, 1, 10);
  EXPECT_EQ(real(3, 1), 20);  // at once again
}

// With the restriction flag set a formula may call only the methods and
// commands and read only the variables that the document's lists hold; a
// list never given allows nothing; without the flag everything is allowed.
TEST_F(SheetDispatchTest, ARestrictedSheetsFormulasKeepToItsLists) {
  // The formula finds the method through the host.
  host_.Answer(EX_METHOD_ID, [](EntryParamBlock* b) {
    b->long1 = std::string(reinterpret_cast<const char*>(b->text + 1), b->text[0]) == "Twice" ? 12 : 0;
  });
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  CXDocument* document = area->Document();
  Text(123, {token, 1, 1}, "=Twice(2)");
  auto code = [&] {
    auto* formula = static_cast<CXFormulaCell*>(document->CellAt(1, 1));
    formula->Invalidate();
    return formula->Evaluate(document, 1, 1);
  };
  EXPECT_NE(code(), 30);
  document->Store().restricted = 1;
  EXPECT_EQ(code(), 30);
  // A method is allowed by its name in the second list, in any case.
  document->Restrictions().SetVariables({u"Other"});
  EXPECT_EQ(code(), 30);
  document->Restrictions().SetVariables({u"Other", u"TWICE"});
  EXPECT_NE(code(), 30);

  VStr<31> rate;
  rate.SetCString("vRate", 0);
  document->Store().restricted = 0;
  EXPECT_TRUE(document->AllowsVariable(&rate));
  EXPECT_TRUE(document->AllowsCommand(459));
  document->Store().restricted = 1;
  EXPECT_FALSE(document->AllowsVariable(&rate));
  EXPECT_FALSE(document->AllowsCommand(459));
  document->Restrictions().SetVariables({u"VRATE"});
  document->Restrictions().SetCommands({459});
  EXPECT_TRUE(document->AllowsVariable(&rate));
  EXPECT_TRUE(document->AllowsCommand(459));
  EXPECT_FALSE(document->AllowsCommand(460));
}

// Commands 264 to 269: the tables by number, the variable and method names
// as given (the host is not asked about them) and the commands by number
// or by name; command names the host does not know are left out.
TEST_F(SheetDispatchTest, TheAllowedListsAreSetAndReadByNumberOrName) {
  auto text = [](const EntryParamBlock* b) { return std::string(reinterpret_cast<const char*>(b->text + 1), b->text[0]); };
  auto answer = [](EntryParamBlock* b, const std::string& name) {
    b->text2[0] = uint8_t(name.size());
    std::memcpy(b->text2 + 1, name.data(), name.size());
  };
  int32_t nameLookups = 0;
  host_.Answer(EX_METHOD_ID, [&](EntryParamBlock*) { ++nameLookups; });
  host_.Answer(EX_METHOD_NAME, [&](EntryParamBlock*) { ++nameLookups; });
  host_.Answer(EX_COMMAND_BY_NAME, [&](EntryParamBlock* b) { b->long1 = text(b) == "Milliseconds" ? 459 : 0; });
  host_.Answer(EX_COMMAND_NAME, [&](EntryParamBlock* b) { answer(b, b->shortValue == 459 ? "Milliseconds" : ""); });
  CXPlugIn* area = package_->MakeOffscreenArea();
  int32_t token = int32_t(package_->AreaToken(area));
  CXRestrictions& lists = area->Document()->Restrictions();
  struct Array : TaggedValue {
    explicit Array(uint8_t kind) : TaggedValue{} {
      tag = kind;
      ArrayResize(this, 0);
    }
    ~Array() { ClearValue(this); }
    void Add(const char* name) {
      VStr<63> text;
      text.SetCString(name, 0);
      ArrayAppendText(this, &text);
    }
    std::string At(int32_t i) const {
      VStr<63> text;
      ArrayGetText(this, i, &text);
      char out[64] = {};
      text.GetCString(out, int32_t(sizeof out), 0);
      return out;
    }
  };
  auto run = [&](int32_t command, Array* array) {
    void* block[] = {&token, array};
    package_->DoCommand(command, block, nullptr);
    return package_->LastError();
  };
  Array methods(kTagTextArray);
  for (const char* name : {"Twice", "Nope", "Half"}) methods.Add(name);
  ASSERT_EQ(run(266, &methods), 0);
  EXPECT_EQ(lists.Variables(), (std::vector<std::u16string>{u"Twice", u"Nope", u"Half"}));
  Array spelled(kTagTextArray);
  ArrayResize(&spelled, 2);  // only as many as it holds
  ASSERT_EQ(run(267, &spelled), 0);
  EXPECT_EQ(ArrayCount(&spelled), 2);
  EXPECT_EQ(spelled.At(2), "Nope");
  EXPECT_EQ(nameLookups, 0);

  Array commands(kTagTextArray);
  commands.Add("Milliseconds");
  ASSERT_EQ(run(268, &commands), 0);
  EXPECT_EQ(lists.Commands(), (std::vector<int32_t>{459}));
  Array numbers(kTagLongintArray);
  ArrayAppendLong(&numbers, 459);
  ArrayAppendLong(&numbers, 7);
  ASSERT_EQ(run(268, &numbers), 0);
  Array named(kTagTextArray);
  ArrayResize(&named, 1);
  ASSERT_EQ(run(269, &named), 0);
  EXPECT_EQ(named.At(1), "Milliseconds");
  Array copied(kTagLongintArray);
  ASSERT_EQ(run(269, &copied), 0);
  ASSERT_EQ(ArrayCount(&copied), 2);
  EXPECT_EQ(ArrayGetLong(&copied, 2), 7);

  Array tables(kTagLongintArray);
  ArrayAppendLong(&tables, 3);
  ASSERT_EQ(run(264, &tables), 0);
  Array tablesBack(kTagLongintArray);
  ASSERT_EQ(run(265, &tablesBack), 0);
  ASSERT_EQ(ArrayCount(&tablesBack), 1);
  EXPECT_EQ(ArrayGetLong(&tablesBack, 1), 3);
  // The wrong kinds of array.
  EXPECT_EQ(run(264, &methods), 9);
  EXPECT_EQ(run(266, &numbers), 9);
  Array dates(kTagDateArray);
  EXPECT_EQ(run(268, &dates), 7);
}

// The host keeps two interprocess arrays: booleans (aFlags, element 3 on)
// and long integers (aCounts); other names are not found.
TEST_F(SheetDispatchTest, ControlCellsShowAndWriteTheirVariable) {
  std::vector<bool> flags = {false, false, false, true, false, false};
  int32_t flagWrites = 0, otherWrites = 0;
  auto named = [](const EntryParamBlock* b) { return std::string(reinterpret_cast<const char*>(b->text) + 1, b->text[0]); };
  host_.Answer(125, [&](EntryParamBlock* b) {
    auto* out = static_cast<TaggedValue*>(b->handle);
    const std::string name = named(b);
    if (name == "aFlags") {
      out->tag = kTagBooleanArray;
      ASSERT_TRUE(ArrayResize(out, 5));
      for (int32_t i = 0; i <= 5; ++i) ArraySetBoolean(out, i, flags[size_t(i)]);
    } else if (name == "aCounts") {
      out->tag = kTagLongintArray;
      ASSERT_TRUE(ArrayResize(out, 5));
    } else {
      b->error = -1;
    }
  });
  host_.Answer(126, [&](EntryParamBlock* b) {
    const auto* in = static_cast<const TaggedValue*>(b->handle);
    if (named(b) != "aFlags") {
      ++otherWrites;
      return;
    }
    ++flagWrites;
    for (int32_t i = 0; i <= 5; ++i) flags[size_t(i)] = ArrayGetBoolean(in, i);
  });
  auto cell = [](int32_t kind, const char* name, int32_t element) {
    CXControlBinding binding;
    binding.kind = kind;
    binding.scope = kCXInterprocessVariable;
    binding.name.SetCString(name, 0);
    binding.element = element;
    return std::make_unique<CXKeptControlCell>(2, 3, binding);
  };
  const struct {
    const char* name;
    int32_t kind;
    const char* variable;
    int32_t element;
    int shown;  // -1: no value
  } cases[] = {
      {"a check box on element 3 of a boolean array", 3, "aFlags", 3, 1},
      {"a radio button on element 2", 2, "aFlags", 2, 0},
      {"an element of a number array", 3, "aCounts", 3, -1},
      {"an element past the array's end", 3, "aFlags", 9, -1},
      {"a missing array", 1, "aMissing", 3, -1},
      {"a missing variable", 1, "vMissing", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto control = cell(c.kind, c.variable, c.element);
    control->Refresh(nullptr);
    const VValue* value = control->Holder()->GetValue();
    if (c.shown < 0) {
      EXPECT_EQ(value, nullptr);
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->GetBoolean(), c.shown == 1);
    }
  }
  // A change goes into its element alone; a number array and a missing
  // variable are left as they are.
  EXPECT_TRUE(cell(3, "aFlags", 3)->StoreValue(new VBoolean(0)));
  EXPECT_TRUE(cell(2, "aFlags", 1)->StoreValue(new VBoolean(1)));
  EXPECT_EQ(flags, (std::vector<bool>{false, true, false, false, false, false}));
  EXPECT_EQ(flagWrites, 2);
  EXPECT_FALSE(cell(3, "aCounts", 3)->StoreValue(new VBoolean(1)));
  EXPECT_FALSE(cell(3, "aMissing", 3)->StoreValue(new VBoolean(1)));
  EXPECT_EQ(otherWrites, 0);
}

// A formula of one area that reads another area's cells ("Prices.A1") is
// listed with that sheet: a change there reaches it, also through a third
// sheet that reads the formula; the entry follows the formula when it moves
// and goes when the formula or its whole document goes.
TEST_F(SheetDispatchTest, FormulasOfOtherAreasFollowTheCellsTheyRead) {
  auto make = [&](const char* name) {
    CXPlugIn* area = package_->MakeOffscreenArea();
    const auto token = int32_t(package_->AreaToken(area));
    if (name) Text(7, {token}, name);
    return std::make_pair(area, token);
  };
  auto [prices, pricesToken] = make("Prices");
  auto [totals, totalsToken] = make("Totals");
  auto [report, reportToken] = make(nullptr);
  CXDocument* source = prices->Document();
  auto put = [&](int32_t column, int32_t row, double value) {
    source->CommitCellValue(column, row, new CXValueCell(new VReal(value)));
  };
  auto real = [&](int32_t token, int32_t column, int32_t row) {
    double value = -1;
    void* block[] = {&token, &column, &row};
    intptr_t result = reinterpret_cast<intptr_t>(&value);
    package_->DoCommand(100, block, &result);
    return value;
  };
  put(1, 1, 2);
  put(1, 2, 3);
  Text(123, {totalsToken, 1, 1}, "=prices.$A$1*10");  // area names compare without case
  Text(123, {totalsToken, 2, 1}, "=SUM(Prices.A1:A2)");
  Text(123, {reportToken, 1, 1}, "=Totals.A1+1");
  ASSERT_EQ(real(totalsToken, 1, 1), 20);
  ASSERT_EQ(real(totalsToken, 2, 1), 5);
  ASSERT_EQ(real(reportToken, 1, 1), 21);
  EXPECT_EQ(source->ReferringCount(), 1u);
  EXPECT_EQ(totals->Document()->ReferringCount(), 1u);

  put(1, 1, 4);
  EXPECT_EQ(real(totalsToken, 1, 1), 40);
  EXPECT_EQ(real(totalsToken, 2, 1), 7);
  EXPECT_EQ(real(reportToken, 1, 1), 41);  // the change went on from sheet to sheet

  // Columns inserted before the formulas: the listed entries move with them.
  Run(63, totalsToken, 1, 2);
  put(1, 2, 6);
  EXPECT_EQ(real(totalsToken, 4, 1), 10);
  // The listed entries of the sheet's formulas (made again as they move).
  auto listed = [&] { return source->ReferringIndex(totals->Document()); };
  ASSERT_NE(listed(), nullptr);
  EXPECT_EQ(listed()->Cells().size(), 1u);
  EXPECT_EQ(listed()->Cells()[0][0], 3);
  // A moved formula still reads the same cells of the other sheet (its
  // references are relative), and so does it after the undo.
  CXDocument* sums = totals->Document();
  sums->MoveCellBlock(CXRange{4, 1, 4, 1}, 4, 5);
  put(1, 2, 7);
  EXPECT_EQ(real(totalsToken, 4, 5), 11);
  ASSERT_TRUE(sums->UndoStructure());
  put(1, 2, 8);
  EXPECT_EQ(real(totalsToken, 4, 1), 12);
  EXPECT_EQ(listed()->Ranges().size(), 1u);

  // A value over the formula: its entry here goes.
  totals->Document()->CommitCellValue(3, 1, new CXValueCell(new VReal(0)));
  EXPECT_TRUE(listed()->Cells().empty());
  EXPECT_EQ(listed()->Ranges().size(), 1u);

  // The referring document closed: no entry of it is left to tell.
  ASSERT_TRUE(package_->DeleteOffscreenArea(totals));
  EXPECT_EQ(source->ReferringCount(), 0u);
  put(1, 1, 5);
  EXPECT_EQ(real(pricesToken, 1, 1), 5);
}

// A linked value changed behind the cells' back reaches the formulas that
// read it, here and in the other sheets, in one new pass; a value no
// formula reads tells nobody. Deleted columns and rows tell the formulas
// of both sheets that read them.
TEST_F(SheetDispatchTest, LinkedValuesAndDeletedLinesReachEveryReferringSheet) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  CXPlugIn* other = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  const auto otherToken = int32_t(package_->AreaToken(other));
  Text(7, {token}, "Rates");
  CXDocument* document = area->Document();
  auto real = [&](int32_t t, int32_t column, int32_t row) {
    double value = -1;
    void* block[] = {&t, &column, &row};
    intptr_t result = reinterpret_cast<intptr_t>(&value);
    package_->DoCommand(100, block, &result);
    return value;
  };
  document->CommitCellValue(2, 2, new CXValueCell(new VReal(1)));
  Text(123, {token, 1, 1}, "=B2*2");
  Text(123, {otherToken, 1, 1}, "=Rates.B2*3");
  ASSERT_EQ(real(token, 1, 1), 2);
  ASSERT_EQ(real(otherToken, 1, 1), 3);
  // The grid's cell replaced without a change notice, as a linked value is.
  delete document->TakeCell(2, 2);
  document->PlaceCell(2, 2, new CXValueCell(new VReal(5)));
  EXPECT_EQ(real(token, 1, 1), 2);
  EXPECT_EQ(real(otherToken, 1, 1), 3);
  EXPECT_TRUE(document->LinkedValueChanged(2, 2));
  EXPECT_EQ(real(token, 1, 1), 10);
  EXPECT_EQ(real(otherToken, 1, 1), 15);
  EXPECT_FALSE(document->LinkedValueChanged(3, 3));

  const struct {
    const char* what;
    bool columns;
  } deletions[] = {{"columns", true}, {"rows", false}};
  for (const auto& d : deletions) {
    SCOPED_TRACE(d.what);
    delete document->TakeCell(2, 2);
    document->PlaceCell(2, 2, new CXValueCell(new VReal(7)));
    EXPECT_EQ(real(otherToken, 1, 1), 15);
    if (d.columns) document->ColumnsDeleted(2, 2);
    else document->RowsDeleted(2, 3);
    EXPECT_EQ(real(otherToken, 1, 1), 21);  // told: computed again when read
    delete document->TakeCell(2, 2);
    document->PlaceCell(2, 2, new CXValueCell(new VReal(5)));
    document->LinkedValueChanged(2, 2);
    EXPECT_EQ(real(otherToken, 1, 1), 15);
  }

  // A formula that names an area before any area has that name follows its
  // cells once one is given it.
  CXPlugIn* later = package_->MakeOffscreenArea();
  const auto laterToken = int32_t(package_->AreaToken(later));
  Text(123, {otherToken, 1, 2}, "=Later.A1+1");
  Text(7, {laterToken}, "Later");
  later->Document()->CommitCellValue(1, 1, new CXValueCell(new VReal(4)));
  EXPECT_EQ(real(otherToken, 1, 2), 5);
  later->Document()->CommitCellValue(1, 1, new CXValueCell(new VReal(6)));
  EXPECT_EQ(real(otherToken, 1, 2), 7);
}

// Lines inserted in or deleted from a sheet move the references that other
// sheets' formulas make into it: they go on reading the same cells, those
// into deleted lines become #REF!, and the undo puts each one back.
TEST_F(SheetDispatchTest, OtherSheetsReferencesFollowInsertedAndDeletedLines) {
  const auto [pricesToken, totalsToken] = TwoAreas("Prices");
  CXDocument* source = DocumentOf(pricesToken);
  ASSERT_NE(source, nullptr);
  auto put = [&](int32_t column, int32_t row, double value) {
    source->CommitCellValue(column, row, new CXValueCell(new VReal(value)));
  };
  for (int32_t row = 1; row <= 6; ++row) put(1, row, row);
  Text(123, {totalsToken, 1, 1}, "=Prices.A3");
  Text(123, {totalsToken, 2, 1}, "=Prices.$A$4");
  Text(123, {totalsToken, 3, 1}, "=SUM(Prices.A2:A5)");
  Text(123, {totalsToken, 4, 1}, "=Prices.A1+A1");  // its own A1 stays
  auto real = [&](int32_t column) { return Real(totalsToken, column, 1); };
  auto texts = [&] {
    std::string all;
    for (int32_t column = 1; column <= 4; ++column) all += Text(124, {totalsToken, column, 1}) + " ";
    return all;
  };
  const std::string start = "=Prices.A3 =Prices.$A$4 =SUM(Prices.A2:A5) =Prices.A1+A1 ";
  ASSERT_EQ(texts(), start);
  ASSERT_EQ(real(3), 14);
  const struct {
    const char* what;
    int32_t command, first, count;
    const char* texts;
    double a1, b1, c1;  // a1 < 0: not read
  } steps[] = {
      {"two rows at 3", 73, 3, 2, "=Prices.A5 =Prices.$A$6 =SUM(Prices.A2:A7) =Prices.A1+A1 ", 3, 4, 14},
      {"a column at 1", 63, 1, 1, "=Prices.B3 =Prices.$B$4 =SUM(Prices.B2:B5) =Prices.B1+A1 ", 3, 4, 14},
      {"row 3 deleted", 74, 3, 1, "=Prices.#REF! =Prices.$A$3 =SUM(Prices.A2:A4) =Prices.A1+A1 ", -1, 4, 11},
      {"rows 1 and 2 deleted", 74, 1, 2, "=Prices.A1 =Prices.$A$2 =SUM(Prices.#REF!:A3) =Prices.#REF!+A1 ", 3, 4, -1},
      {"column A deleted", 64, 1, 1, "=Prices.#REF! =Prices.#REF! =SUM(Prices.#REF!:#REF!) =Prices.#REF!+A1 ", -1,
       -1, -1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    Run(step.command, pricesToken, step.first, step.count);
    ASSERT_EQ(package_->LastError(), 0);
    EXPECT_EQ(texts(), step.texts);
    const double read[] = {step.a1, step.b1, step.c1};
    for (int32_t column = 1; column <= 3; ++column) {
      if (read[column - 1] >= 0) {
        EXPECT_EQ(real(column), read[column - 1]) << column;
      }
    }
    ASSERT_TRUE(source->UndoStructure());
    EXPECT_EQ(texts(), start);
    EXPECT_EQ(real(3), 14);
  }
  // The rewritten formulas are listed again with the other sheet: a
  // change there reaches them.
  Run(73, pricesToken, 1, 1);
  EXPECT_EQ(Text(124, {totalsToken, 1, 1}), "=Prices.A4");
  put(1, 4, 30);
  EXPECT_EQ(real(1), 30);
  EXPECT_EQ(real(3), 2 + 30 + 4 + 5);
}

// Evaluating a sheet afresh also drops the results other sheets computed
// from its cells.
TEST_F(SheetDispatchTest, AFreshEvaluationReachesTheSheetsThatReadIt) {
  const auto [ratesToken, otherToken] = TwoAreas("Rates");
  CXDocument* document = DocumentOf(ratesToken);
  ASSERT_NE(document, nullptr);
  document->CommitCellValue(2, 1, new CXValueCell(new VReal(2)));
  Text(123, {ratesToken, 1, 1}, "=B1*10");
  Text(123, {otherToken, 1, 1}, "=Rates.A1+1");
  auto real = [&](int32_t token) { return Real(token, 1, 1); };
  ASSERT_EQ(real(otherToken), 21);
  // B1 replaced behind the formulas' back: nothing is told.
  delete document->TakeCell(2, 1);
  document->PlaceCell(2, 1, new CXValueCell(new VReal(3)));
  EXPECT_EQ(real(otherToken), 21);
  document->EvaluateAll(true);
  EXPECT_EQ(real(otherToken), 31);
  EXPECT_EQ(real(ratesToken), 30);
}

// The lists of the array-linking commands: a table of 0 names an array
// variable of a value kind (only with variable names), a table number a
// field whose host type must be linkable; a fault empties the lists.
TEST_F(SheetDispatchTest, LinkListsAreCheckedBeforeTheyAreUsed) {
  int16_t fieldType = 0;
  host_.Answer(EX_TABLE_COUNT, [](EntryParamBlock* b) { b->long1 = 3; });
  host_.Answer(EX_FIELD_PROPERTIES, [&](EntryParamBlock* b) { b->long1 = fieldType; });
  CXPlugIn* area = package_->MakeOffscreenArea();
  CXDocument* document = area->Document();
  const struct {
    const char* name;
    int32_t table, second;
    bool names;
    int16_t fieldType;
    int32_t code;
  } cases[] = {
      {"array of kind 0", 0, 0, true, 0, 0},      {"array of kind 24", 0, 24, true, 0, 0},
      {"array of kind 10", 0, 10, true, 0, 0},    {"kind 5", 0, 5, true, 0, 74},
      {"kind 7", 0, 7, true, 0, 74},              {"kind 25", 0, 25, true, 0, 74},
      {"kind without names", 0, 2, false, 0, 9},  {"kind 5 without names", 0, 5, false, 0, 74},
      {"text field", 1, 2, false, 0, 0},          {"field of type 24", 1, 2, false, 24, 0},
      {"field of type 11", 1, 2, false, 11, 0},   {"missing field", 1, 9, false, -1, 75},
      {"field of type 10", 1, 2, false, 10, 78},  {"picture field", 1, 2, false, 3, 0},
      {"field of type 5", 1, 2, false, 5, 78},    {"blob field", 1, 2, false, 30, 78},
  };
  auto check = [&](std::vector<int32_t> tables, std::vector<int32_t> seconds, bool withNames) {
    std::vector<std::u16string> names{u"aFirst", u"aSecond"};
    int32_t code = 0;
    try {
      document->ValidateLinks(&tables, &seconds, withNames ? &names : nullptr);
    } catch (const CXLanguageErrorKind& error) {
      code = error.code;
    }
    const bool emptied = tables.empty() && seconds.empty() && (!withNames || names.empty());
    EXPECT_EQ(emptied, code != 0);
    return code;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fieldType = c.fieldType;
    EXPECT_EQ(check({c.table}, {c.second}, c.names), c.code);
  }
  // Good entries before the one at fault; a position with no second entry.
  fieldType = 2;
  EXPECT_EQ(check({0, 1, 0}, {1, 4, 5}, true), 74);
  EXPECT_EQ(check({1, 0}, {4}, true), 74);
  EXPECT_EQ(check({1, 2}, {4, 4}, false), 0);
}

// Inserted and deleted rows carry formulas, names and print ranges along,
// and one undo puts a deletion back whole.
TEST_F(SheetDispatchTest, LinesCommandsMoveWhatIsKeyedByLineAndUndoAsOneStep) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  CXDocument* document = area->Document();
  const auto lines = [&](int32_t command, int32_t first, int32_t count) {
    Run(command, token, first, count);
    return package_->LastError();
  };
  const auto nameAt = [&](int32_t column, int32_t row) {
    VStr<63> name;
    document->NameOfCell(column, row, &name);
    return std::string(name.GetLength() ? "" : "-") + [&] {
      std::string out;
      for (int32_t i = 1; i <= name.GetLength(); ++i) out += char(name.GetUniChar(i));
      return out;
    }();
  };
  Text(123, {token, 1, 1}, "=A5");
  Text(95, {token, 1, 5}, "five");
  VStr<31> five, three, nine;
  five.SetCString("five", 0);
  document->AddCellName(1, 5, &five);
  document->PrintOptions().ranges = {CXRange{1, 5, 2, 6}};
  ASSERT_EQ(lines(73, 3, 2), 0);
  EXPECT_EQ(Text(124, {token, 1, 1}), "=A7");
  EXPECT_EQ(nameAt(1, 7), "five");
  ASSERT_EQ(document->PrintOptions().ranges.size(), 1u);
  EXPECT_EQ(document->PrintOptions().ranges[0].top, 7);
  EXPECT_EQ(document->PrintOptions().ranges[0].bottom, 8);
  document->Undo();
  EXPECT_EQ(Text(124, {token, 1, 1}), "=A5");
  EXPECT_EQ(nameAt(1, 5), "five");
  EXPECT_EQ(document->PrintOptions().ranges[0].top, 5);

  // Rows 3 and 4 go: their cells and names with them, what follows moves up.
  Text(95, {token, 2, 3}, "x");
  three.SetCString("three", 0);
  nine.SetCString("nine", 0);
  document->AddCellName(2, 3, &three);
  document->AddCellName(2, 9, &nine);
  document->SetRowHeight(30, 4, false);
  const size_t before = document->UndoList().UndoCount();
  ASSERT_EQ(lines(74, 3, 2), 0);
  EXPECT_EQ(document->UndoList().UndoCount(), before + 1);  // one group
  EXPECT_EQ(Text(96, {token, 2, 3}), "");
  EXPECT_EQ(nameAt(2, 7), "nine");
  EXPECT_EQ(nameAt(2, 3), "-");
  EXPECT_EQ(Text(124, {token, 1, 1}), "=A3");
  document->Undo();
  EXPECT_EQ(Text(96, {token, 2, 3}), "x");
  EXPECT_EQ(nameAt(2, 3), "three");
  EXPECT_EQ(nameAt(2, 9), "nine");
  EXPECT_EQ(document->GetRowHeight(4, false), 30);
  EXPECT_EQ(Text(124, {token, 1, 1}), "=A5");
  document->Redo();
  EXPECT_EQ(nameAt(2, 7), "nine");
  document->Undo();

  // Columns record their parts one by one into the caller's group, or
  // into the list when none is open.
  document->SetColumnWidth(50, 3, false);
  const size_t columnsBefore = document->UndoList().UndoCount();
  ASSERT_EQ(lines(64, 3, 1), 0);
  EXPECT_GT(document->UndoList().UndoCount(), columnsBefore + 1);
  while (document->UndoList().UndoCount() > columnsBefore) document->Undo();
  EXPECT_EQ(document->GetColumnWidth(3, false), 50);

  const struct {
    int32_t command, first, count, error;
  } refused[] = {{63, 1, 0, 64}, {73, 1, 0, 64}, {63, 0, 1, 60}, {73, 65536, 1, 61}, {63, 5, 268435451, 64},
                 {64, 2048, 2, 60}, {74, 65535, 2, 61}, {74, 1, 0, 61}};
  for (const auto& r : refused) EXPECT_EQ(lines(r.command, r.first, r.count), r.error) << r.command << " " << r.first;
}

// Sizes, titles, panes, the current cell and the selection by command.
TEST_F(SheetDispatchTest, SizePaneAndSelectionCommandsCheckTheirArguments) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  CXDocument* document = area->Document();
  // Every argument goes as 32 bits; 16-bit ones read the low half.
  const auto call = [&](int32_t command, std::vector<int32_t> values) {
    std::vector<void*> block;
    values.insert(values.begin(), token);
    for (int32_t& value : values) block.push_back(&value);
    intptr_t result = 0;
    package_->DoCommand(command, block.data(), &result);
    return std::pair<int32_t, intptr_t>{package_->LastError(), result};
  };
  const struct {
    int32_t command;
    std::vector<int32_t> values;
    int32_t error;
    intptr_t result;  // checked for the commands that answer
  } steps[] = {
      {65, {0, 0, 100}, 0, 0},      {66, {0}, 0, 100},           {65, {2, 4, 50}, 0, 0},
      {66, {3}, 0, 50},             {65, {1, 1, 32001}, 67, 0},   {65, {3, 2, 40}, 60, 0},
      {65, {1, 2049, 40}, 60, 0},   {75, {0, 0, 33}, 0, 0},      {76, {0}, 0, 33},
      {75, {1, 1, -1}, 68, 0},      {75, {2, 2, 44}, 0, 0},      {76, {2}, 0, 44},
      {48, {1}, 57, 0},             {48, {2}, 55, 0},            {56, {1}, 57, 0},
      {49, {1, 3, 32001}, 67, 0},   {49, {1, 9, 0}, 28, 0},      {50, {1, 7}, 28, 0},
      {57, {2, 0, 1}, 56, 0},       {49, {1, 4, 0}, 60, 0},      {49, {1, 0, 1}, 0, 0},
      {50, {1, 0}, 0, 1},           {149, {3, 4}, 0, 0},         {150, {2}, 0, 0},
      {150, {4}, 39, 0},            {174, {2, 2, 2}, 31, 0},     {174, {2, 2, 0}, 0, 0},
      {175, {2, 2}, 0, 1},          {175, {3, 3}, 0, 0},         {180, {4, 5, 2}, 0, 0},
      {176, {1, 1, 3, 3, 0}, 0, 0}, {177, {1, 1, 3, 3}, 0, 1},   {177, {1, 1, 4, 4}, 0, 0},
      {176, {3, 1, 1, 3, 0}, 63, 0}, {182, {2, 3, 1}, 0, 0},     {183, {2}, 0, 1},
      {181, {4}, 0, 0},             {180, {4, 4, 0}, 0, 0},      {181, {4}, 0, 1},
      {185, {}, 0, 0},              {184, {}, 0, 0},             {185, {}, 0, 1},
  };
  for (const auto& step : steps) {
    const auto [error, result] = call(step.command, step.values);
    EXPECT_EQ(error, step.error) << step.command;
    if (step.error == 0 && (step.command == 50 || step.command == 66 || step.command == 76 || step.command >= 175)) {
      EXPECT_EQ(result, step.result) << step.command;
    }
  }
  // 149 then a step down: the current cell, and the one before it.
  call(149, {3, 4});
  call(150, {2});
  EXPECT_EQ(document->GetCurrentColumn(), 3);
  EXPECT_EQ(document->GetCurrentRow(), 5);
  int32_t column = 0, row = 0;
  document->GetPreviousCurrentCell(&column, &row);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 4);

  // Header titles: set, read back, an empty one removes it.
  EXPECT_EQ(Text(77, {token, 4}, "Totals"), "xyz");  // sets; leaves the result
  EXPECT_EQ(Text(78, {token, 4}), "Totals");
  Text(77, {token, 4}, "");
  EXPECT_EQ(Text(78, {token, 4}), "");
  {
    int32_t values[] = {token, 2};
    uint8_t in[256] = {5, 'P', 'r', 'i', 'c', 'e'}, out[256] = {};
    void* set[] = {&values[0], &values[1], in};
    package_->DoCommand(67, set, nullptr);
    void* get[] = {&values[0], &values[1], out};
    package_->DoCommand(68, get, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), "Price");
  }
}

// The area's Undo and Redo actions replay the document's list.
TEST_F(SheetDispatchTest, TheAreasUndoAndRedoReplayTheNextStep) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  CXDocument* document = area->Document();
  const auto kinds = [&] {
    const CXAction* undo = document->UndoList().NextUndo();
    const CXAction* redo = document->UndoList().NextRedo();
    return std::pair<int32_t, int32_t>{undo ? undo->GetKind() : -1, redo ? redo->GetKind() : -1};
  };
  EXPECT_EQ(kinds(), (std::pair<int32_t, int32_t>{-1, -1}));
  Text(95, {token, 1, 1}, "first");
  Text(95, {token, 1, 1}, "second");
  Run(73, token, 1, 1);
  EXPECT_EQ(kinds(), (std::pair<int32_t, int32_t>{2, -1}));
  EXPECT_EQ(Text(96, {token, 1, 2}), "second");
  EXPECT_EQ(area->DoAction(nullptr, 1, 0), 1);
  EXPECT_EQ(kinds(), (std::pair<int32_t, int32_t>{4, 2}));
  EXPECT_EQ(Text(96, {token, 1, 1}), "second");
  EXPECT_EQ(area->DoAction(nullptr, 1, 0), 1);
  EXPECT_EQ(Text(96, {token, 1, 1}), "first");
  EXPECT_EQ(area->DoAction(nullptr, 2, 0), 1);
  EXPECT_EQ(Text(96, {token, 1, 1}), "second");
  // A new step: nothing left to redo. A deletion's group of kind 0 takes
  // the kind of its first action, the names' (11).
  Run(74, token, 3, 1);
  EXPECT_EQ(kinds(), (std::pair<int32_t, int32_t>{11, -1}));
}

// A host array of longs for the selection commands.
struct SelectionArray : TaggedValue {
  explicit SelectionArray(uint8_t kind, std::vector<int32_t> values = {}) : TaggedValue{} {
    tag = kind;
    ArrayResize(this, 0);
    for (int32_t v : values) ArrayAppendLong(this, v);
  }
  ~SelectionArray() { ClearValue(this); }
  SelectionArray(const SelectionArray&) = delete;
  SelectionArray& operator=(const SelectionArray&) = delete;
};

// 178 selects ranges from four arrays, stopping at a bad one; 179 gives
// the selection back with open ends counted out.
TEST_F(SheetDispatchTest, RangesAreSelectedFromArraysAndReadBack) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  int32_t token = int32_t(package_->AreaToken(area));
  CXDocument* document = area->Document();
  const auto run = [&](int32_t command, TaggedValue* a, TaggedValue* b, TaggedValue* c, TaggedValue* d,
                       int32_t mode = 0) {
    void* block[] = {&token, a, b, c, d, &mode};
    package_->DoCommand(command, block, nullptr);
    return package_->LastError();
  };
  const struct {
    std::vector<int32_t> lefts, tops, rights, bottoms;
    uint8_t kind;
    int32_t error;
    int32_t selected;  // ranges selected afterwards
  } cases[] = {
      {{1, 4}, {1, 4}, {2, 5}, {2, 2147483647}, kTagLongintArray, 0, 2},
      {{1, 3}, {1, 1}, {1, 2}, {1, 1}, kTagLongintArray, 63, 1},  // 3 > 2 stops after the first
      {{}, {}, {}, {}, kTagLongintArray, 10, 1},
      {{1}, {1, 2}, {1}, {1}, kTagLongintArray, 11, 1},
      {{1}, {1}, {1}, {1}, kTagTextArray, 8, 1},
  };
  for (const auto& c : cases) {
    SelectionArray lefts(kTagLongintArray, c.lefts), tops(c.kind, c.kind == kTagLongintArray ? c.tops : std::vector<int32_t>{});
    SelectionArray rights(kTagLongintArray, c.rights), bottoms(kTagLongintArray, c.bottoms);
    EXPECT_EQ(run(178, &lefts, &tops, &rights, &bottoms), c.error) << c.error;
    EXPECT_EQ(document->GetSelection().GetCount(), c.selected) << c.error;
    if (c.error == 0) {
      SelectionArray l(kTagLongintArray), t(kTagLongintArray), r(kTagLongintArray), b(kTagLongintArray);
      ASSERT_EQ(run(179, &l, &t, &r, &b), 0);
      ASSERT_EQ(ArrayCount(&b), 2);
      EXPECT_EQ(ArrayGetLong(&r, 1), 2);
      EXPECT_EQ(ArrayGetLong(&b, 2), document->GetRowCount());
    }
  }
}

}  // namespace qzview_dispatch_test

// The selection's clipboard, clearing, attributes and borders, and the
// attribute, style, list, border and colour commands, on an offscreen sheet
// of a package that has the plug-in's built resource file (its messages and
// its colour table).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/io/vres_file.h"
#include "framework/root/swap_rsrc.h"
#include "platform/ui/clipboard_store.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/values/vreal.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/tbx/layer_start.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/exchange/cx_printing.h"
#include "plugins/qzview/exchange/cx_printing_area.h"
#include "framework/core/host/varea_event.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/views/port/vmetafile_port.h"
#include "platform/print/print_dialogs.h"
#include "platform/tbx/events.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/package/cx_package.h"
#include "platform/gfx/png_io.h"
#include "platform/print/print_jobs.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_selection_test {

std::string Plain(const VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out += char(text.GetUniChar(i));
  return out;
}

// One argument of a command: a 32-bit or 16-bit number or a text.
struct Arg {
  enum Kind { kLong, kWord, kText } kind;
  int32_t number = 0;
  std::string text;
};
Arg L(int32_t n) { return Arg{Arg::kLong, n, {}}; }
Arg W(int32_t n) { return Arg{Arg::kWord, n, {}}; }
Arg T(const std::string& s) { return Arg{Arg::kText, 0, s}; }

class SheetSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartGraphics();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    host_.Answer(EX_ALERT, [this](EntryParamBlock* b) {
      const auto* text = reinterpret_cast<const uint8_t*>(b->long1);
      alerts_.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    });
    const std::string path = std::string(QZ_BUILT_PLUGINS) + "/QZView.RSR";
    Str255 name{};
    name[0] = uint8_t(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    const int16_t file = OpenResourceFile(name);
    ASSERT_GT(file, 0) << path;
    // As the host's loader does: the plug-in's own types in the framework's
    // byte order.
    SetResourceSwapProc(file, SwapRsrcProc);
    resources_ = std::make_unique<VResFile>(file);
    package_ = std::make_unique<CXPackage>(0x700, &version_, resources_.get());
    area_ = package_->MakeOffscreenArea();
    token_ = int32_t(package_->AreaToken(area_));
    ClipboardClear();
  }
  void TearDown() override {
    ClipboardClear();
    package_.reset();
    resources_.reset();
    gHostEntry = savedEntry_;
    StopToolboxEmulation();
    EndGraphics();
  }
  CXDocument* Sheet() const { return area_->Document(); }

  // Command n; the 32-bit result (or the text result as "<text>"), and the
  // error the command raised in `error`.
  intptr_t Run(int32_t n, std::vector<Arg> args, int32_t* error = nullptr, std::string* text = nullptr) {
    std::vector<std::vector<uint8_t>> storage;
    std::vector<void*> block;
    storage.reserve(args.size());
    for (const Arg& a : args) {
      storage.emplace_back(256, 0);
      uint8_t* slot = storage.back().data();
      if (a.kind == Arg::kLong) std::memcpy(slot, &a.number, 4);
      if (a.kind == Arg::kWord) {
        const auto w = int16_t(a.number);
        std::memcpy(slot, &w, 2);
      }
      if (a.kind == Arg::kText) {
        slot[0] = uint8_t(a.text.size());
        std::memcpy(slot + 1, a.text.data(), a.text.size());
      }
      block.push_back(slot);
    }
    uint8_t out[256] = {};
    intptr_t result = text ? reinterpret_cast<intptr_t>(out) : 0;
    package_->DoCommand(n, block.data(), &result);
    if (error) *error = package_->LastError();
    if (text) *text = std::string(reinterpret_cast<const char*>(out + 1), out[0]);
    // The 16-bit and 32-bit outputs go back into the arguments.
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i].kind == Arg::kLong) std::memcpy(&outputs_[i], storage[i].data(), 4);
      if (args[i].kind == Arg::kWord) {
        int16_t w = 0;
        std::memcpy(&w, storage[i].data(), 2);
        outputs_[i] = w;
      }
    }
    return result;
  }
  int32_t Error(int32_t n, std::vector<Arg> args) {
    int32_t error = 0;
    (void)Run(n, std::move(args), &error);
    return error;
  }

  void Select(int32_t left, int32_t top, int32_t right, int32_t bottom, bool add = false) {
    VGridRange range(left, top, right, bottom);
    Sheet()->Select(&range, add ? 1 : 0, left, top, false);
  }
  void Put(int32_t column, int32_t row, double value) {
    Sheet()->CommitCellValue(column, row, new CXValueCell(new VReal(value)));
  }
  void PutFormula(int32_t column, int32_t row, const char* formula) {
    VUniString text;
    text.SetCString(formula, 1);
    Sheet()->CommitCellValue(column, row, new CXFormulaCell(Sheet(), &text, column, row));
  }
  std::string TextAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Sheet()->GetCellValue(column, row));
    if (!value) return "<none>";
    VUniString text;
    value->GetString(&text, nullptr);
    return Plain(text);
  }
  std::string ClipboardText() {
    VUniString text;
    if (!ClipboardGetTextInto(&text)) return "<none>";
    return Plain(text);
  }
  void PutClipboardText(const char* text) {
    ClipboardClear();
    VUniString t;
    t.SetCString(text, 1);
    ASSERT_TRUE(ClipboardPutText(&t));
  }

  ConverterFixture framework_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<VResFile> resources_;
  int32_t version_ = 0;
  std::unique_ptr<CXPackage> package_;
  CXPlugIn* area_ = nullptr;
  int32_t token_ = 0;
  std::vector<std::string> alerts_;
  int32_t outputs_[16] = {};
};

TEST_F(SheetSelectionTest, CopyPutsTextPictureAndCellsOfOneRangeAndOnlyCellsOfTwo) {
  Put(2, 2, 12);
  Select(2, 2, 2, 2);
  Sheet()->Copy(true, true);
  EXPECT_EQ(ClipboardText(), "12\t\r");
  // In this order: the text, the picture, the cells.
  int32_t at[3] = {};
  const OSType order[3] = {FourCC("TEXT"), FourCC("PICT"), FourCC("CLRX")};
  for (int32_t i = 0; i < 3; ++i) EXPECT_GT(ReadClipboard(nullptr, order[i], &at[i]), 0) << i;
  EXPECT_LT(at[0], at[1]);
  EXPECT_LT(at[1], at[2]);

  // A range past the used cells gives text up to the last used column and
  // row; an empty cell adds only its separator, a hidden column nothing.
  Put(3, 3, 4);
  Put(5, 2, 7);
  Sheet()->SetColumnShown(4, false, false);
  Select(2, 2, 40, 60);
  Sheet()->Copy(true, false);
  EXPECT_EQ(ClipboardText(), "12\t\t7\t\r\t4\t\t\r");
  EXPECT_LE(ClipboardGetSize(FourCC("PICT")), 0);

  // Two ranges: the cells' stream alone.
  Select(2, 2, 2, 2);
  Select(3, 3, 3, 3, true);
  Sheet()->Copy(true, true);
  EXPECT_LE(ClipboardGetSize(FourCC("TEXT")), 0);
  EXPECT_LE(ClipboardGetSize(FourCC("PICT")), 0);
  EXPECT_GT(ClipboardGetSize(FourCC("CLRX")), 0);
}

TEST_F(SheetSelectionTest, PastedTextFillsCellsAsTyped) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::pair<int32_t, int32_t>, std::string>> expected;
  };
  const Case cases[] = {
      // An empty field leaves its cell; CR LF is one line end.
      {"1\t\t3\r\n4", {{{2, 5}, "1"}, {{3, 5}, "kept"}, {{4, 5}, "3"}, {{2, 6}, "4"}}},
      // A line feed alone is part of the field: everything stays in row 5.
      {"a\nb\tc\n", {{{2, 5}, "a\nb"}, {{3, 5}, "c\n"}, {{2, 6}, "<none>"}}},
      // "=" makes a formula, as typing does.
      {"=2*3\t5", {{{2, 5}, "6"}, {{3, 5}, "5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Sheet()->ClearDocument();
    Sheet()->NewDocumentDefaults();
    auto* kept = new VUniString;
    kept->SetCString("kept", 1);
    Sheet()->CommitCellValue(3, 5, new CXValueCell(kept));
    Sheet()->SetCurrentCell(2, 5);
    PutClipboardText(c.text);
    Sheet()->Paste(true, true, true, true, false);
    for (const auto& [cell, text] : c.expected) EXPECT_EQ(TextAt(cell.first, cell.second), text) << cell.first;
  }
  // The language's paste (168) leaves no cell to be told afterwards.
  PutClipboardText("5\t6");
  Sheet()->ForgetChangedCells();
  EXPECT_EQ(Error(168, {L(token_), W(1), W(1), W(1), W(1)}), 0);
  EXPECT_EQ(TextAt(3, 5), "6");
  EXPECT_TRUE(Sheet()->ChangedCells().empty());
}

TEST_F(SheetSelectionTest, APasteMeetingALockedCellAlertsAndChangesNothing) {
  CXCellAttributes locked;
  locked.locked = 1;
  Sheet()->ApplyAttributeSet(CXRange{3, 2, 3, 2}, locked);
  Sheet()->SetCurrentCell(2, 1);
  PutClipboardText("1\t2\r3\t4");
  Sheet()->Paste(true, true, true, true, false);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], "Locked cells cannot be changed.");
  EXPECT_EQ(TextAt(2, 1), "<none>");
  EXPECT_EQ(TextAt(3, 1), "<none>");
}

TEST_F(SheetSelectionTest, CellsCopiedAndPastedThroughTheClipboardKeepTheirKinds) {
  Put(1, 1, 5);
  PutFormula(2, 1, "=A1*2");
  Select(1, 1, 2, 1);
  Sheet()->Copy(true, true);
  Select(1, 4, 1, 4);
  Sheet()->Paste(true, true, true, true, false);
  EXPECT_EQ(TextAt(1, 4), "5");
  EXPECT_EQ(TextAt(2, 4), "10");
  ASSERT_NE(Sheet()->CellAt(2, 4), nullptr);
  EXPECT_TRUE(Sheet()->CellAt(2, 4)->IsFormula());
  // A cut takes the cells away after copying them (command 169), a paste
  // (168) puts them back elsewhere.
  Select(1, 1, 2, 1);
  EXPECT_EQ(Error(169, {L(token_), W(1), W(1), W(1), W(1)}), 0);
  EXPECT_EQ(Sheet()->CellAt(1, 1), nullptr);
  Select(3, 7, 3, 7);
  EXPECT_EQ(Error(168, {L(token_), W(1), W(1), W(1), W(1)}), 0);
  EXPECT_EQ(TextAt(3, 7), "5");
  // Data on the clipboard that is no cell stream pastes nothing.
  ClipboardClear();
  ASSERT_TRUE(ClipboardPutData(FourCC("CLRX"), "garbage!", 8));
  Select(6, 6, 6, 6);
  Sheet()->Paste(true, true, true, true, false);
  EXPECT_EQ(Sheet()->CellAt(6, 6), nullptr);
}

TEST_F(SheetSelectionTest, TheEditMenuStateFollowsTheSelection) {
  Sheet()->GetSelection().RemoveAll(false);
  EXPECT_EQ(Sheet()->GetEditMenuState(), 16);
  Select(1, 1, 2, 2);
  EXPECT_EQ(Sheet()->GetEditMenuState(), 124);
  EXPECT_TRUE(CXDocument::AcceptsScrapType(FourCC("TEXT")));
  EXPECT_FALSE(CXDocument::AcceptsScrapType(FourCC("RTF ")));
}

TEST_F(SheetSelectionTest, SmallRangesGetCellRecordsAndLargeOnesAnAttributeRange) {
  CXCellAttributes font;
  font.text.size = 14;
  Sheet()->ApplyAttributeSet(CXRange{1, 1, 2, 3}, font);
  int32_t holders = 0;
  for (int32_t column = 1; column <= 2; ++column)
    for (int32_t row = 1; row <= 3; ++row)
      holders += Sheet()->CellAt(column, row) && Sheet()->CellAt(column, row)->Attributes() ? 1 : 0;
  EXPECT_EQ(holders, 6);
  EXPECT_EQ(Sheet()->AttributeRanges()->Count(), 0);

  Sheet()->ApplyAttributeSet(CXRange{4, 1, 4, 7}, font);
  EXPECT_EQ(Sheet()->AttributeRanges()->Count(), 1);
  for (int32_t row = 1; row <= 7; ++row) EXPECT_EQ(Sheet()->CellAt(4, row), nullptr) << row;

  // The very look the range gives: the cell keeps no record and, holding
  // nothing else, goes.
  CXCellAttributes other;
  other.text.size = 20;
  Sheet()->ApplyAttributeSet(CXRange{4, 2, 4, 2}, other);
  ASSERT_NE(Sheet()->CellAt(4, 2), nullptr);
  Sheet()->ApplyAttributeSet(CXRange{4, 2, 4, 2}, font);
  EXPECT_EQ(Sheet()->CellAt(4, 2), nullptr);

  // A large range over cells with records of their own takes the fields it
  // sets from them.
  CXCellAttributes bold;
  bold.text.size = 9;
  bold.horizontal = 2;
  Sheet()->ApplyAttributeSet(CXRange{1, 1, 1, 1}, bold);
  Sheet()->ApplyAttributeSet(CXRange{1, 1, 3, 5}, font);
  ASSERT_NE(Sheet()->CellAt(1, 1)->Attributes(), nullptr);
  EXPECT_EQ(Sheet()->CellAt(1, 1)->Attributes()->Attributes().text.size, kCXSizeUndefined);
  EXPECT_EQ(Sheet()->CellAt(1, 1)->Attributes()->Attributes().horizontal, 2);
  EXPECT_EQ(Sheet()->CellAt(2, 2), nullptr);  // only the size: nothing left of its own
}

TEST_F(SheetSelectionTest, ClearingTakesWhatItsFlagsName) {
  struct Case {
    bool values, formulas;
    bool constantKept, formulaKept;
  };
  const Case cases[] = {
      {false, true, true, false},
      {true, false, false, true},
      {true, true, false, false},
  };
  for (const Case& c : cases) {
    Sheet()->ClearDocument();
    Sheet()->NewDocumentDefaults();
    Put(1, 1, 3);
    PutFormula(1, 2, "=1+1");
    Select(1, 1, 1, 2);
    EXPECT_TRUE(Sheet()->Clear(c.values, c.formulas, false, false, false));
    EXPECT_EQ(Sheet()->CellAt(1, 1) != nullptr, c.constantKept) << c.values << c.formulas;
    EXPECT_EQ(Sheet()->CellAt(1, 2) != nullptr, c.formulaKept) << c.values << c.formulas;
  }
  // A cleared cell with a look of its own stays as an empty cell with it.
  CXCellAttributes font;
  font.text.size = 14;
  Put(2, 1, 8);
  Sheet()->ApplyAttributeSet(CXRange{2, 1, 2, 1}, font);
  Select(2, 1, 2, 1);
  Sheet()->Clear(true, true, false, false, false);
  ASSERT_NE(Sheet()->CellAt(2, 1), nullptr);
  EXPECT_TRUE(Sheet()->CellAt(2, 1)->IsEmpty());
  Sheet()->Clear(false, false, true, false, false);
  EXPECT_EQ(Sheet()->CellAt(2, 1), nullptr);
}

TEST_F(SheetSelectionTest, ClearingLockedValuesIsRefusedToTheUserOnly) {
  Put(1, 1, 3);
  CXCellAttributes locked;
  locked.locked = 1;
  Sheet()->ApplyAttributeSet(CXRange{1, 1, 1, 1}, locked);
  Select(1, 1, 2, 2);
  EXPECT_FALSE(Sheet()->IsSelectionUnlocked());
  EXPECT_FALSE(Sheet()->Clear(true, false, false, false, true));
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(TextAt(1, 1), "3");
  // The language's clear (167) goes through.
  EXPECT_EQ(Error(167, {L(token_), W(1), W(0), W(0), W(0)}), 0);
  EXPECT_EQ(TextAt(1, 1), "<none>");
  EXPECT_EQ(alerts_.size(), 1u);
  Select(3, 3, 4, 4);
  EXPECT_TRUE(Sheet()->IsSelectionUnlocked());
}

TEST_F(SheetSelectionTest, GatheredAttributesKeepWhatEveryCellShares) {
  CXCellAttributes look;
  look.text.size = 14;
  look.horizontal = 2;
  Sheet()->ApplyAttributeSet(CXRange{1, 1, 1, 1}, look);
  look.horizontal = 3;
  Sheet()->ApplyAttributeSet(CXRange{2, 1, 2, 1}, look);
  Select(1, 1, 2, 1);
  CXCellAttributes gathered;
  EXPECT_FALSE(Sheet()->GatherSelectionAttributes(&gathered, false));
  EXPECT_EQ(gathered.text.size, 14);
  EXPECT_EQ(gathered.horizontal, kCXByteUndefined);
  // With the defaults an empty place counts: its size is the document's.
  Select(1, 1, 3, 1);
  EXPECT_FALSE(Sheet()->GatherSelectionAttributes(&gathered, true));
  EXPECT_EQ(gathered.text.size, kCXSizeUndefined);
}

TEST_F(SheetSelectionTest, BorderSetsGoOntoTheSelectionAndAreReadBack) {
  CXBorderSet set;
  for (CXBorderLine& line : set.lines) line = CXBorderLine{1, 0, 0, 0};
  Select(2, 2, 3, 3);
  EXPECT_EQ(Sheet()->ApplyBorderSet(set, true), 0);
  CXBorderSet read;
  Sheet()->GetSelectionBorderSet(&read);
  for (int32_t side = 0; side < 6; ++side) EXPECT_EQ(read.lines[side].type, 1) << side;
  // A second range without lines: every side differs, so every side is
  // mixed.
  Select(6, 6, 7, 7, true);
  Sheet()->GetSelectionBorderSet(&read);
  EXPECT_EQ(read.lines[CXBorderSet::kLeft], (CXBorderLine{255, 255, 255, 255}));
  // One cell has no inner sides: they stay unchanged.
  Select(2, 2, 2, 2);
  Sheet()->GetSelectionBorderSet(&read);
  EXPECT_EQ(read.lines[CXBorderSet::kInnerVertical], CXBorderLine{});
  EXPECT_EQ(read.lines[CXBorderSet::kTop].type, 1);
  bool columns = true, rows = true;
  Sheet()->GetSelectionSpan(&columns, &rows);
  EXPECT_FALSE(columns || rows);
  // Clearing the borders takes them away.
  Select(2, 2, 3, 3);
  Sheet()->Clear(false, false, false, true, false);
  Sheet()->GetSelectionBorderSet(&read);
  EXPECT_EQ(read.lines[CXBorderSet::kTop].type, 0);
}

TEST_F(SheetSelectionTest, RepeatGivesTheLastWidthAgain) {
  EXPECT_FALSE(Sheet()->RepeatLastAction());
  Select(2, 1, 3, 1);
  Sheet()->SetColumnWidthForAll(120);
  Select(5, 1, 5, 1);
  EXPECT_TRUE(Sheet()->RepeatLastAction());
  EXPECT_EQ(Sheet()->GetColumnWidth(5, false), 120);
  // An attribute action repeats its record.
  CXCellAttributes size;
  size.text.size = 18;
  Sheet()->RememberAttributeAction(187, size);
  Select(7, 7, 7, 7);
  EXPECT_TRUE(Sheet()->RepeatLastAction());
  ASSERT_NE(Sheet()->CellAt(7, 7), nullptr);
  EXPECT_EQ(Sheet()->CellAt(7, 7)->Attributes()->Attributes().text.size, 18);
}

TEST_F(SheetSelectionTest, AttributePropertiesAreCheckedSetAndRead) {
  VStr<8> formatText;
  formatText.SetCString("0.00", 1);
  (void)Sheet()->Formats()->Add(&formatText);
  const int16_t format = Sheet()->Formats()->IdAt(0);
  struct Case {
    int32_t property, value, error, read;
  };
  const Case cases[] = {
      {20, 254, 5, 0},   {20, 253, 0, 253}, {20, 0, 5, 0},     {0, 3, 47, 0},     {0, 1, 0, 1},
      {7, 12, 0, 12},    {7, 40, 50, 0},    {7, format, 0, format}, {9, 22, 44, 0}, {10, 7, 45, 0},
      {29, 4, 40, 0},    {30, 0, 40, 0},    {30, 2, 0, 2},     {31, 4, 41, 0},    {4, 7, 49, 0},
      {19, 9, 52, 0},    {5, 3, 51, 0},     {21, 5, 0, 5},     {23, 1, 0, 1},     {13, 0x123456, 0, 0x123456},
      {33, 0, 28, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.property << " " << c.value);
    EXPECT_EQ(Error(85, {L(token_), L(2), L(2), L(3), L(3), L(c.property), L(c.value)}), c.error);
    if (c.error == 0) {
      EXPECT_EQ(Run(84, {L(token_), L(3), L(3), L(c.property)}), c.read);
      EXPECT_EQ(Run(86, {L(token_), L(2), L(2), L(3), L(3), L(c.property)}), c.read);
    }
  }
  // A vertical alignment never set reads as 3 (the stored 0 of the
  // defaults).
  EXPECT_EQ(Run(84, {L(token_), L(9), L(9), L(30)}), 3);
  // Mixed cells read as inherited.
  EXPECT_EQ(Error(83, {L(token_), L(9), L(9), L(20), L(30)}), 0);
  EXPECT_EQ(Run(86, {L(token_), L(8), L(9), L(9), L(9), L(20)}), 255);
  EXPECT_EQ(Error(85, {L(token_), L(0), L(1), L(1), L(1), L(20), L(9)}), 60);
  // Open ends reach the last column and row: one attribute range.
  const int32_t ranges = Sheet()->AttributeRanges()->Count();
  EXPECT_EQ(Error(85, {L(token_), L(20), L(1), L(2147483647), L(2147483647), L(31), L(2)}), 0);
  EXPECT_EQ(Sheet()->AttributeRanges()->Count(), ranges + 1);
  EXPECT_EQ(Run(84, {L(token_), L(2048), L(65535), L(31)}), 2);
  EXPECT_EQ(Run(86, {L(token_), L(20), L(1), L(2147483647), L(2147483647), L(31)}), 2);
  // Widths: the columns named, or the default for the whole sheet.
  const int32_t before = Sheet()->GetColumnWidth(0, false);
  EXPECT_EQ(Error(85, {L(token_), L(2), L(1), L(3), L(1), L(100), L(77)}), 0);
  EXPECT_EQ(Sheet()->GetColumnWidth(3, false), 77);
  EXPECT_EQ(Error(85, {L(token_), L(1), L(1), L(2147483647), L(1), L(100), L(90)}), 0);
  EXPECT_EQ(Sheet()->GetColumnWidth(0, false), 90);
  EXPECT_NE(before, 90);
  EXPECT_EQ(Sheet()->GetColumnWidth(3, false), 77);
  EXPECT_EQ(Run(86, {L(token_), L(3), L(1), L(3), L(1), L(100)}), 77);
  EXPECT_EQ(Error(85, {L(token_), L(1), L(1), L(1), L(1), L(101), L(32001)}), 5);
}

TEST_F(SheetSelectionTest, StylesFontsFormatsAndFiltersByCommand) {
  const auto style = int32_t(Run(189, {L(token_), T("Heading")}));
  EXPECT_GT(style, 0);
  EXPECT_EQ(Error(189, {L(token_), T("Heading")}), 85);
  const auto second = int32_t(Run(189, {L(token_), T("Body")}));
  EXPECT_EQ(Run(191, {L(token_), T("Body")}), second);
  EXPECT_EQ(Run(191, {L(token_), T("None")}), 65535);
  EXPECT_EQ(Run(192, {L(token_), W(9)}), 0);
  // Renaming to a name another style holds is refused like creating it.
  EXPECT_EQ(Error(193, {L(token_), L(second), T("Heading")}), 85);
  EXPECT_EQ(Error(193, {L(token_), L(second), T("Text")}), 0);
  std::string name;
  int32_t error = 0;
  (void)Run(194, {L(token_), L(second)}, &error, &name);
  EXPECT_EQ(name, "Text");
  EXPECT_EQ(Error(194, {L(token_), L(999)}), 49);
  // A style's own attribute.
  EXPECT_EQ(Error(196, {L(token_), L(style), L(20), L(16)}), 0);
  EXPECT_EQ(Run(197, {L(token_), L(style), L(20)}), 16);
  Sheet()->Undo();
  EXPECT_EQ(Run(197, {L(token_), L(style), L(20)}), 255);
  Sheet()->Redo();
  EXPECT_EQ(Run(197, {L(token_), L(style), L(20)}), 16);
  EXPECT_EQ(Error(196, {L(token_), L(style), L(100), L(16)}), 28);
  EXPECT_EQ(Error(85, {L(token_), L(1), L(1), L(1), L(1), L(4), L(style)}), 0);
  EXPECT_EQ(Error(190, {L(token_), L(style)}), 0);
  EXPECT_EQ(Error(190, {L(token_), L(style)}), 49);

  // Fonts: found or added, by name; deleting an unknown one raises 52.
  const auto font = int32_t(Run(198, {L(token_), T("Courier")}));
  EXPECT_EQ(Run(198, {L(token_), T("Courier")}), font);
  EXPECT_EQ(Run(200, {L(token_), T("Courier")}), font);
  EXPECT_EQ(Run(200, {L(token_), T("Nothing")}), 0);
  (void)Run(202, {L(token_), L(font)}, &error, &name);
  EXPECT_EQ(name, "Courier");
  EXPECT_EQ(Error(199, {L(token_), L(font)}), 0);
  EXPECT_EQ(Error(199, {L(token_), L(font)}), 52);
  EXPECT_EQ(Run(201, {L(token_), L(0)}), 0);

  // Display formats and input filters: text replaced, deleted.
  const auto format = int32_t(Run(204, {L(token_), T("0.0")}));
  EXPECT_EQ(Error(208, {L(token_), L(format), T("0.000")}), 0);
  EXPECT_EQ(Run(206, {L(token_), T("0.000")}), format);
  EXPECT_EQ(Error(205, {L(token_), L(format)}), 0);
  EXPECT_EQ(Error(209, {L(token_), L(format)}), 50);
  const auto filter = int32_t(Run(211, {L(token_), T("###")}));
  EXPECT_EQ(Run(213, {L(token_), T("###")}), filter);
  EXPECT_EQ(Error(215, {L(token_), L(filter), T("#")}), 0);
  (void)Run(216, {L(token_), L(filter)}, &error, &name);
  EXPECT_EQ(name, "#");
  EXPECT_EQ(Error(212, {L(token_), L(filter)}), 0);
  EXPECT_EQ(Error(212, {L(token_), L(filter)}), 51);
}

TEST_F(SheetSelectionTest, BorderSidesAreSetCheckedAndApplied) {
  const struct {
    int32_t sides, type, error;
  } cases[] = {{0, 1, 36}, {64, 1, 36}, {1, 15, 37}, {1, -1, 37}, {1 | 8, 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(Error(223, {L(token_), L(c.sides), L(c.type), L(0x0000FF)}), c.error) << c.sides << " " << c.type;
  EXPECT_EQ(Error(224, {L(token_), L(8), L(0), L(0)}), 0);
  EXPECT_EQ(outputs_[2], 3);
  EXPECT_EQ(outputs_[3], 0x0000FF);
  EXPECT_EQ(Error(224, {L(token_), L(3), L(0), L(0)}), 36);
  EXPECT_EQ(Error(222, {L(token_), L(2), L(2), L(3), L(3)}), 0);
  EXPECT_EQ(Sheet()->Borders().VerticalLineAt(2, 2).type, 3);
  EXPECT_EQ(Sheet()->Borders().HorizontalLineAt(2, 4).type, 3);
  EXPECT_EQ(Error(222, {L(token_), L(0), L(2), L(3), L(3)}), 60);
}

TEST_F(SheetSelectionTest, ColoursAndTheColourTable) {
  const struct {
    int32_t first, second, third, colour;
  } values[] = {{255, 0, 0, 255}, {0, 0, 255, 16711680}, {1, 2, 3, 0x030201}};
  for (const auto& v : values) {
    EXPECT_EQ(Run(246, {L(v.first), L(v.second), L(v.third)}), v.colour);
    EXPECT_EQ(Error(247, {L(v.colour), W(0), W(0), W(0)}), 0);
    EXPECT_EQ(std::vector<int32_t>({outputs_[1], outputs_[2], outputs_[3]}),
              std::vector<int32_t>({v.first, v.second, v.third}));
  }
  // The table: white first, black last; the nearest entry by the sum of the
  // component distances.
  EXPECT_EQ(Run(249, {W(1)}), 0xFFFFFF);
  EXPECT_EQ(Run(249, {W(256)}), 0);
  EXPECT_EQ(Error(249, {W(257)}), 46);
  EXPECT_EQ(Error(249, {W(0)}), 46);
  EXPECT_EQ(Run(248, {L(0xFFFFFF)}), 1);
  EXPECT_EQ(Run(248, {L(0)}), 256);
  EXPECT_EQ(Run(248, {L(0xFEFFFF)}), 1);
  for (int32_t position : {2, 40, 216, 250})
    EXPECT_EQ(Run(248, {L(int32_t(Run(249, {W(position)})))}), position) << position;
}

TEST_F(SheetSelectionTest, ClearsAttributesAndPastesAreUndoneAsOneStepEach) {
  Put(1, 1, 3);
  Put(1, 2, 4);
  Select(1, 1, 1, 2);
  ASSERT_TRUE(Sheet()->Clear(true, true, false, false, false));
  EXPECT_EQ(TextAt(1, 1), "<none>");
  Sheet()->Undo();
  EXPECT_EQ(TextAt(1, 1), "3");
  EXPECT_EQ(TextAt(1, 2), "4");
  Sheet()->Redo();
  EXPECT_EQ(TextAt(1, 2), "<none>");

  // An attribute set by command, undone.
  EXPECT_EQ(Error(85, {L(token_), L(5), L(5), L(5), L(5), L(20), L(30)}), 0);
  EXPECT_EQ(Run(84, {L(token_), L(5), L(5), L(20)}), 30);
  Sheet()->Undo();
  EXPECT_NE(Run(84, {L(token_), L(5), L(5), L(20)}), 30);

  // A text paste is one step however many cells it fills.
  Sheet()->SetCurrentCell(3, 3);
  PutClipboardText("7\t8\r9");
  const size_t before = Sheet()->UndoList().UndoCount();
  Sheet()->Paste(true, true, true, true, false);
  EXPECT_EQ(Sheet()->UndoList().UndoCount(), before + 1);
  Sheet()->Undo();
  EXPECT_EQ(TextAt(3, 3), "<none>");
  EXPECT_EQ(TextAt(4, 3), "<none>");
  EXPECT_EQ(TextAt(3, 4), "<none>");

  // Cells pasted from the sheet's own kind come back out with one undo.
  Put(1, 1, 5);
  Put(2, 2, 6);
  Select(1, 1, 2, 2);
  Sheet()->Copy(false, false);
  Select(6, 6, 6, 6);
  Sheet()->Paste(true, true, true, true, false);
  EXPECT_EQ(TextAt(7, 7), "6");
  Sheet()->Undo();
  EXPECT_EQ(TextAt(6, 6), "<none>");
  EXPECT_EQ(TextAt(7, 7), "<none>");

  // Over 400 cells the paste asks first (item 49) and records no step.
  int32_t questions = 0;
  std::string asked;
  host_.Answer(EX_CONFIRM, [&](EntryParamBlock* b) {
    ++questions;
    const auto* text = reinterpret_cast<const uint8_t*>(b->long1);
    asked.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    b->long2 = 1;
  });
  Select(10, 10, 29, 29);
  const size_t steps = Sheet()->UndoList().UndoCount();
  Sheet()->Paste(true, true, true, true, false);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(asked, "Many cells will be pasted, and the paste cannot be undone. Paste anyway?");
  EXPECT_EQ(TextAt(29, 29), "6");
  EXPECT_EQ(Sheet()->UndoList().UndoCount(), steps);
  // Undoing a step that puts that many cells back asks nothing.
  Sheet()->RecordAction(new CXRangeContentAction(Sheet(), VGridRange(10, 10, 29, 29)));
  Select(10, 10, 29, 29);
  ASSERT_TRUE(Sheet()->Clear(true, true, false, false, false));
  Sheet()->Undo();  // the clear
  Sheet()->Undo();  // the recorded content, as it was
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(TextAt(29, 29), "6");
  // The edit menu now offers undo.
  EXPECT_EQ(Sheet()->GetEditMenuState() & 1, 1);
}

TEST_F(SheetSelectionTest, TheListsFillTheHostsArraysByNumberAndText) {
  struct ListArray : TaggedValue {
    explicit ListArray(uint8_t kind) : TaggedValue{} {
      tag = kind;
      ArrayResize(this, 0);
    }
    ~ListArray() { ClearValue(this); }
    std::string At(int32_t i) const {
      VStr<63> text;
      ArrayGetText(this, i, &text);
      return Plain(text);
    }
  };
  (void)Run(189, {L(token_), T("Head")});
  (void)Run(189, {L(token_), T("Body")});
  (void)Run(198, {L(token_), T("Geneva")});
  (void)Run(204, {L(token_), T("0.0")});
  (void)Run(211, {L(token_), T("##")});
  struct {
    int32_t command;
    std::vector<std::string> texts;
  } lists[] = {{195, {"Head", "Body"}}, {210, {"0.0"}}, {217, {"##"}}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.command);
    ListArray numbers(kTagLongintArray), texts(kTagTextArray);
    int32_t area = token_;
    void* block[] = {&area, &numbers, &texts};
    package_->DoCommand(list.command, block, nullptr);
    ASSERT_EQ(package_->LastError(), 0);
    ASSERT_EQ(ArrayCount(&texts), int32_t(list.texts.size()));
    for (size_t i = 0; i < list.texts.size(); ++i) {
      EXPECT_EQ(texts.At(int32_t(i) + 1), list.texts[i]);
      EXPECT_GT(ArrayGetLong(&numbers, int32_t(i) + 1), 0);
    }
    // The arrays of the wrong kinds.
    void* swapped[] = {&area, &texts, &numbers};
    package_->DoCommand(list.command, swapped, nullptr);
    EXPECT_EQ(package_->LastError(), 8);
  }
  ListArray numbers(kTagLongintArray), texts(kTagTextArray);
  int32_t area = token_;
  void* block[] = {&area, &numbers, &texts};
  package_->DoCommand(203, block, nullptr);
  ASSERT_EQ(package_->LastError(), 0);
  bool found = false;
  for (int32_t i = 1; i <= ArrayCount(&texts); ++i) found = found || texts.At(i) == "Geneva";
  EXPECT_TRUE(found);
}

TEST_F(SheetSelectionTest, TheTextExportTakesTheStoredSelectionWhenAsked) {
  Put(1, 1, 1);
  Put(2, 2, 2);
  Put(3, 3, 3);
  Select(1, 1, 1, 1);
  auto exported = [&](bool stored) {
    Handle data = nullptr;
    std::string out;
    {
      VHandleStream stream(&data);
      EXPECT_EQ(stream.OpenForWrite(), 0);
      Sheet()->ExportText(&stream, stored);
      stream.CloseWrite(true);
    }
    if (data) {
      out.assign(static_cast<const char*>(*data), size_t(HandleByteSize(data)));
      gMemoryMgr->DisposeHandle(data);
    }
    return out;
  };
  // No stored range: the used part, whatever is selected.
  EXPECT_EQ(exported(true), "1\t\t\t\r\n\t2\t\t\r\n\t\t3\t\r\n");
  Sheet()->Store().storedSelection = {CXRange{2, 2, 3, 9}};
  EXPECT_EQ(exported(true), "2\t\t\r\n\t3\t\r\n");
  EXPECT_EQ(exported(false), "1\t\t\t\r\n\t2\t\t\r\n\t\t3\t\r\n");
}

TEST_F(SheetSelectionTest, TheEditCommandsOfTheViewCopyClearUndoAndCut) {
  Put(1, 1, 5);
  Put(2, 1, 6);
  Select(1, 1, 2, 1);
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 4, 0));  // copy
  EXPECT_EQ(ClipboardText(), "5\t6\t\r");
  // Clear asks which parts to take: the options dialog, its host codes
  // scripted, accepted with every box on.
  std::string form;
  host_.Answer(EX_DIALOG_NEW, [](EntryParamBlock* b) { b->long1 = 0x5200; });
  host_.Answer(EX_DIALOG_OPEN, [&](EntryParamBlock* b) {
    form = reinterpret_cast<const char*>(b->text);
    b->long1 = b->long4;
  });
  host_.Answer(EX_DIALOG_LONG_GET, [](EntryParamBlock* b) { b->objectValue = 1; });
  host_.Answer(EX_DIALOG_MODAL, [](EntryParamBlock* b) {
    std::memcpy(b->text2, "\x03" "bOK", 4);
    b->flag2 = 1;
    b->flag = 0;
  });
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 6, 0));  // clear
  EXPECT_EQ(form, "CXClipBoard");
  EXPECT_EQ(TextAt(1, 1), "<none>");
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 1, 0));  // undo
  EXPECT_EQ(TextAt(2, 1), "6");
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 2, 0));  // redo
  EXPECT_EQ(TextAt(2, 1), "<none>");
  Sheet()->Undo();
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 3, 0));  // cut
  EXPECT_EQ(TextAt(1, 1), "<none>");
  Select(4, 4, 4, 4);
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 5, 0));  // paste
  EXPECT_EQ(TextAt(5, 4), "6");
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 7, 0));  // select all
  bool columns = false, rows = false;
  Sheet()->GetSelectionSpan(&columns, &rows);
  EXPECT_TRUE(columns && rows);
}


// Printing on the virtual printer "QZ PDF" (the sandbox's default), the
// output read back with pdfinfo and pdftotext.
class SheetPrintingTest : public SheetSelectionTest {
 protected:
  void SetUp() override {
    SheetSelectionTest::SetUp();
    if (HasFatalFailure()) return;
    // The plug-in's resources are open: the world goes into the sandbox.
    sandbox_ = std::make_unique<Sandbox>();
    // Another process holds the main role, so the printer's driver opens.
    host_.Answer(556, [](EntryParamBlock* b) { b->long1 = 1; });
    host_.Answer(557, [](EntryParamBlock*) {});
    host_.Answer(558, [](EntryParamBlock* b) { b->long1 = 0; });
    host_.Answer(91, [](EntryParamBlock* b) { b->long1 = 2; });
    host_.Answer(554, [](EntryParamBlock*) {});
  }
  static std::string PrintedText(int32_t page) {
    const std::string p = std::to_string(page);
    return testkit::ProgramOutput("pdftotext -layout -f " + p + " -l " + p + " '" + print::LastJobFile() + "' - 2>/dev/null");
  }
  static std::string PrintedPages() {
    return testkit::ReportField(testkit::ProgramOutput("pdfinfo '" + print::LastJobFile() + "' 2>/dev/null"), "Pages");
  }
  void Footer(const char* text) {
    VStr<255> t;
    t.SetCString(text, 1);
    Sheet()->PrintOptions().SetText(CXPrintOptions::kFooterCentre, &t);
  }

  void TearDown() override {
    SheetSelectionTest::TearDown();
    sandbox_.reset();
  }

  std::unique_ptr<Sandbox> sandbox_;
  ConverterFixture converter_;
};

// An empty sheet has nothing to print (81); a sheet holding only A1 prints
// one page with the cell on it; the print command prints the same.
TEST_F(SheetPrintingTest, ASheetPrintsItsContentAndAnEmptyOneRaises81) {
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  int32_t error = 0;
  Run(229, {L(token_)}, &error);
  EXPECT_EQ(error, 81);
  Put(1, 1, 4711);
  Run(229, {L(token_)}, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(PrintedPages(), "1");
  EXPECT_NE(PrintedText(1).find("4711"), std::string::npos);
  EXPECT_FALSE(Sheet()->IsPrinting());
  // The block's first grid lines lie just inside the 16-pixel margins.
  QZ_REQUIRE_PROGRAM("pdftoppm", "poppler-utils");
  const std::string stem = sandbox_->Path("page");
  testkit::ProgramOutput("pdftoppm -r 96 -png -f 1 -l 1 -singlefile '" + print::LastJobFile() + "' '" + stem + "'");
  gfx::Surface image;
  ASSERT_EQ(gfx::ReadPngFile((stem + ".png").c_str(), &image), 0);
  int32_t inkLeft = image.Width(), inkTop = image.Height();
  for (int32_t v = 0; v < image.Height() / 2; ++v)
    for (int32_t h = 0; h < image.Width() / 2; ++h)
      if (image.PixelAt(h, v) != gfx::kWhite) inkLeft = std::min(inkLeft, h), inkTop = std::min(inkTop, v);
  EXPECT_NEAR(inkLeft, 15, 1);
  EXPECT_NEAR(inkTop, 15, 1);
}

// Rows 100 pixels high make bands of ten rows on an A4 page: thirty rows
// print on three pages, each footer numbered from the count; repeated
// rows 1 and 2 head every later band and print once on the first page.
TEST_F(SheetPrintingTest, PagesAreNumberedAndRepeatedRowsHeadEveryBand) {
  QZ_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
  for (int32_t row = 1; row <= 30; ++row) {
    Sheet()->SetLineSizeRecorded(false, row, 100);
    Put(1, row, 1000 + row);
  }
  Footer("Page #p of #P#z");
  EXPECT_EQ(Sheet()->Print(false, false, 0), 3);
  EXPECT_EQ(PrintedPages(), "3");
  EXPECT_EQ(Sheet()->PrintedPageCount(), 3);
  for (int32_t page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string text = PrintedText(page);
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("#"), std::string::npos);
  }
  // The record's page range holds from one job to the next (as a print
  // dialog leaves it); a last page past the count is cut and reset to all.
  Sheet()->PrintRecord()->SetFirstPage(2);
  Sheet()->PrintRecord()->SetLastPage(9);
  EXPECT_EQ(Sheet()->Print(false, false, 0), 2);
  EXPECT_EQ(PrintedPages(), "2");
  EXPECT_NE(PrintedText(1).find("Page 2 of 3"), std::string::npos);
  EXPECT_EQ(Sheet()->PrintRecord()->LastPage(), -1);
  Sheet()->PrintRecord()->SetFirstPage(1);
  // At half size a page holds twice the length: the thirty rows take two.
  Sheet()->PrintRecord()->SetScale(50);
  EXPECT_EQ(Sheet()->Print(false, false, 0), 2);
  EXPECT_NE(PrintedText(2).find("Page 2 of 2"), std::string::npos);
  Sheet()->PrintRecord()->SetScale(100);
  Sheet()->PrintOptions().firstRow = 1;
  Sheet()->PrintOptions().lastRow = 2;
  const int32_t pages = Sheet()->Print(false, false, 0);
  ASSERT_GE(pages, 3);
  EXPECT_EQ(Sheet()->PrintedPageCount(), pages);
  const std::string first = PrintedText(1);
  EXPECT_EQ(first.find("1001"), first.rfind("1001")) << "once on the first page";
  for (int32_t page = 2; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::string text = PrintedText(page);
    EXPECT_NE(text.find("1001"), std::string::npos);
    EXPECT_NE(text.find("1002"), std::string::npos);
    EXPECT_LT(text.find("1002"), text.find("10", text.find("1002") + 4)) << "the titles come first";
  }
}

// A printed form's sheet: the package makes the printing object for its
// area command only; the host's questions in points and its bands of rows.
TEST_F(SheetPrintingTest, APrintedFormsSheetGoesOutInBandsOfRows) {
  EXPECT_EQ(package_->CreatePrintingArea(2, nullptr), nullptr);
  AreaEventRecord record;
  record.kind = kAreaCreated;
  record.message = 1;  // a printing area
  Rect rect{0, 0, 200, 300};
  intptr_t slot = 0;
  AreaEventBlock block;
  block.record = &record;
  block.rect = &rect;
  block.privateData = &slot;
  package_->HandleAreaEvent(1, &block);
  auto* printing = dynamic_cast<CXPrintingPlugIn*>(reinterpret_cast<VFrame*>(slot));
  ASSERT_NE(printing, nullptr);
  EXPECT_EQ(package_->AreaListOf(printing), kAreaListPrinting);
  CXDocument* sheet = printing->Document();
  ASSERT_NE(sheet, nullptr);
  auto send = [&](int16_t kind) {
    AreaEventRecord r;
    r.kind = kind;
    AreaEventBlock b;
    b.record = &r;
    intptr_t s = slot;
    b.privateData = &s;
    package_->HandleAreaEvent(1, &b);
    return r.message;
  };
  EXPECT_EQ(send(27), 104) << "a sheet grows over pages";
  EXPECT_EQ(send(28), 0) << "an empty sheet has nothing left";
  const int32_t header = sheet->GetColumnHeaderHeight(true);
  const struct {
    const char* what;
    std::vector<int32_t> heights;   // rows 1.. with content
    bool headers;
    std::vector<int32_t> offers;    // the band heights
    std::vector<int32_t> lastRows;  // the last printed row after each band
    std::vector<int32_t> left;      // what is left after each band
  } cases[] = {
      {"two rows of 20 fit 46, one fits 45", {20, 20, 20, 20, 20}, false, {46, 45, 1000}, {2, 3, 5}, {66, 46, 0}},
      {"the headers take room on the first band", {20, 20, 20}, true, {46 + header, 46}, {2, 3}, {26, 0}},
      {"a row taller than the page goes out clipped", {300, 20}, false, {100, 100, 100}, {0, 1, 2}, {326, 26, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CXPrintingPlugIn own(package_.get(), nullptr);
    CXDocument* document = own.Document();
    document->SetPrintFlags(c.headers, true);
    int32_t total = 0;
    for (size_t i = 0; i < c.heights.size(); ++i) {
      const int32_t row = int32_t(i) + 1;
      document->SetLineSizeRecorded(false, row, int16_t(c.heights[i]));
      document->CommitCellValue(1, row, new CXValueCell(new VReal(row)));
      total += c.heights[i];
    }
    EXPECT_EQ(own.RemainingHeight(true), total + 6);
    for (size_t i = 0; i < c.offers.size(); ++i) {
      VMetafilePort port(nullptr, 0, 0, 300, 400, true);
      own.PrintBand(&port, c.offers[i]);
      EXPECT_EQ(own.LastPrintedRow(), c.lastRows[i]) << "band " << i;
      EXPECT_EQ(own.RemainingHeight(false), c.left[i]) << "band " << i;
    }
    EXPECT_EQ(own.RemainingHeight(true), total + 6) << "a restart begins at row 1";
  }
  // The host's points: 106 pixels are 79.5 points, 80.
  for (int32_t row = 1; row <= 5; ++row) {
    sheet->SetLineSizeRecorded(false, row, 20);
    sheet->CommitCellValue(1, row, new CXValueCell(new VReal(row)));
  }
  EXPECT_EQ(send(27), 104);
  EXPECT_EQ(send(28), 80);
  send(kAreaClosing);
  EXPECT_EQ(package_->AreaCount(kAreaListPrinting), 0);
  // Made through the host's own record, the token the host keeps names the
  // printed sheet for the language: printing it reaches its empty sheet.
  EventRecord hostRecord{};
  hostRecord.kind = kAreaCreated;
  hostRecord.message = 1;
  int32_t hostSlot = 0;
  AreaEventBlock hostBlock;
  hostBlock.record = reinterpret_cast<AreaEventRecord*>(&hostRecord);
  hostBlock.rect = &rect;
  hostBlock.privateData = reinterpret_cast<intptr_t*>(&hostSlot);
  intptr_t result = 0;
  package_->PackageDispatch(1, &hostBlock, &result);
  ASSERT_NE(hostSlot, 0);
  ASSERT_EQ(package_->AreaCount(kAreaListPrinting), 1);
  CXPlugIn* printed = package_->AreaOfToken(uint32_t(hostSlot));
  ASSERT_NE(printed, nullptr);
  EXPECT_NE(printed, area_);
  int32_t error = 0;
  Run(229, {L(hostSlot)}, &error);
  EXPECT_EQ(error, 81);
  hostRecord = EventRecord{};
  hostRecord.kind = kAreaClosing;
  package_->PackageDispatch(1, &hostBlock, &result);
  EXPECT_EQ(package_->AreaCount(kAreaListPrinting), 0);
  EXPECT_EQ(package_->AreaOfToken(uint32_t(hostSlot)), nullptr);
}

// The page set-up action: the margins go to the print record's dialog in
// 1/100 mm and come back as whole millimetres in screen pixels; a
// cancelled dialog (no answer) changes nothing.
TEST_F(SheetPrintingTest, PageSetupKeepsTheDialogsMargins) {
  const struct {
    const char* what;
    bool answered;
    win::RECT margins;
    int16_t expected[4];
  } cases[] = {
      {"accepted", true, {2540, 1000, 549, 700}, {94, 37, 18, 26}},
      {"accepted again, unchanged", true, {2540, 1000, 549, 700}, {94, 37, 18, 26}},
      {"cancelled", false, {}, {94, 37, 18, 26}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::ClearPrintDialogAnswers();
    if (c.answered) {
      win::PrintDialogAnswer answer;
      answer.setMargins = true;
      answer.margins = c.margins;
      win::QueuePrintDialogAnswer(answer);
    }
    Sheet()->ClearModified();
    EXPECT_EQ(area_->DoAction(nullptr, 110, 0), 1);
    EXPECT_EQ(win::PrintDialogsShown(), std::deque<int32_t>{2});
    const CXPrintOptions& options = Sheet()->PrintOptions();
    EXPECT_EQ(options.leftMargin, c.expected[0]);
    EXPECT_EQ(options.topMargin, c.expected[1]);
    EXPECT_EQ(options.rightMargin, c.expected[2]);
    EXPECT_EQ(options.bottomMargin, c.expected[3]);
    EXPECT_EQ(Sheet()->IsModified(), c.answered);
  }
  win::ClearPrintDialogAnswers();
}

// The print and print-the-formulas actions go through the print dialog:
// confirmed, the job prints (and no alert comes of its page count);
// cancelled, nothing prints.
TEST_F(SheetPrintingTest, ThePrintActionsPrintOnlyWhenTheDialogIsConfirmed) {
  QZ_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
  Put(1, 1, 20);
  PutFormula(2, 1, "=A1*2");
  PutFormula(2, 3, "=B1+1");
  const struct {
    const char* what;
    int32_t action;
    const char* printed;  // in the job's first page
  } cases[] = {
      {"the sheet", 114, "40"},
      {"the formulas", 113, "B1 :"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::ClearPrintDialogAnswers();
    const std::string before = print::LastJobFile();
    EXPECT_EQ(area_->DoAction(nullptr, c.action, 0), 1);
    EXPECT_EQ(print::LastJobFile(), before) << "cancelled: no job";
    win::QueuePrintDialogAnswer(win::PrintDialogAnswer{});
    EXPECT_EQ(area_->DoAction(nullptr, c.action, 0), 1);
    ASSERT_NE(print::LastJobFile(), before);
    EXPECT_EQ(PrintedPages(), "1");
    EXPECT_NE(PrintedText(1).find(c.printed), std::string::npos) << PrintedText(1);
    EXPECT_TRUE(alerts_.empty()) << alerts_.front();
  }
  // The listing: the formulas at their cells, column by column.
  const std::string listing = PrintedText(1);
  EXPECT_NE(listing.find("A1*2"), std::string::npos) << listing;
  EXPECT_LT(listing.find("B1 :"), listing.find("B3 :"));
  // Command 230 prints the listing the same way.
  win::QueuePrintDialogAnswer(win::PrintDialogAnswer{});
  const std::string before = print::LastJobFile();
  int32_t error = 0;
  Run(230, {L(token_)}, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NE(print::LastJobFile(), before);
  win::ClearPrintDialogAnswers();
}

// The preview's page: drawn into a picture of the paper's size, no job
// started; page 2 of a job of two ranges shows the second range's cell.
TEST_F(SheetPrintingTest, OnePageGoesIntoAPicture) {
  Put(1, 1, 111);
  Put(1, 40, 222);
  Sheet()->PrintOptions().ranges = {CXRange{1, 1, 1, 1}, CXRange{1, 40, 1, 40}};
  const std::string before = print::LastJobFile();
  VEMFPicture* drawn = nullptr;
  EXPECT_EQ(Sheet()->Print(false, false, 2, &drawn), 1);
  std::unique_ptr<VEMFPicture> picture(drawn);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(print::LastJobFile(), before);
  EXPECT_EQ(Sheet()->PrintedPageCount(), 2);
  int32_t paperW = 0, paperH = 0;
  Sheet()->PrintRecord()->GetPaperSize(&paperW, &paperH);
  const int32_t w = int32_t((paperW + 50) / 100 * 96 * 0.1 / 2.54);
  const int32_t h = int32_t((paperH + 50) / 100 * 96 * 0.1 / 2.54);
  EXPECT_NEAR(picture->GetWidth(), w, 1);
  EXPECT_NEAR(picture->GetHeight(), h, 1);
  // Replayed: the top-left corner of the page, with the cell inside the
  // margins.
  gfx::Surface page;
  ASSERT_EQ(page.Create(w, h, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&page);
  Handle data = picture->GetData();
  win::HENHMETAFILE metafile = win::SetEnhMetaFileBits(uint32_t(gMemoryMgr->GetHandleSize(data)),
                                                        reinterpret_cast<const uint8_t*>(*data));
  ASSERT_NE(metafile, nullptr);
  const win::RECT all{0, 0, w, h};
  EXPECT_TRUE(win::PlayEnhMetaFile(dc, metafile, &all));
  win::DeleteEnhMetaFile(metafile);
  win::DeleteDC(dc);
  gfx::Surface corner;
  ASSERT_EQ(corner.Create(160, 60, gfx::kWhite), 0);
  for (int32_t v = 0; v < 60; ++v)
    for (int32_t x = 0; x < 160; ++x) corner.SetPixelAt(x, v, page.PixelAt(x, v));
  EXPECT_TRUE(testkit::MatchesGolden(corner, QZ_QZVIEW_AREA_GOLDEN, QZ_PLUGINS_IMAGES, "print_preview_page_corner"));
  // No page 3: nothing drawn, no picture.
  drawn = nullptr;
  EXPECT_EQ(Sheet()->Print(false, false, 3, &drawn), 0);
  EXPECT_EQ(drawn, nullptr);
}

// The placeholders: every one replaced once (what was put in is not
// scanned again); "#" with any other character, or alone at the end, goes.
TEST(SheetHeaderTextTest, PlaceholdersAreReplacedOnce) {
  ConverterFixture converter;
  CXHeaderValues values;
  values.dateLong.SetCString("1 May 2026", 1);
  values.dateShort.SetCString("01/05/26", 1);
  values.dateNumber.SetCString("2026-05-01", 1);
  values.timeLong.SetCString("10:20:30", 1);
  values.timeShort.SetCString("10:20", 1);
  values.name.SetCString("Plan #p", 1);
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"Page #p of #P", "Page 2 of 7"},
      {"#F", "Plan #p"},
      {"#D #d #c", "1 May 2026 01/05/26 2026-05-01"},
      {"#H/#h", "10:20:30/10:20"},
      {"a#zb#", "ab"},
      {"##p", "p"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    VStr<255> text, out;
    text.SetCString(c.text, 1);
    ExpandHeaderText(&out, &text, values, 2, 7);
    char got[256];
    out.GetCString(got, sizeof got, 0);
    EXPECT_STREQ(got, c.expanded);
  }
}

// Bands: a page break on a band's first line starts nothing; a line that
// reaches the free length opens the next band; one longer than it forms
// its own; kept lines are not counted.
TEST(SheetPrintBandsTest, LinesFallIntoBands) {
  const struct {
    const char* what;
    std::vector<int32_t> sizes;
    std::vector<bool> breaks, kept;
    std::vector<int32_t> bands;
  } cases[] = {
      {"fits", {10, 10, 10}, {false, false, false}, {false, false, false}, {1}},
      {"break on the first line", {10, 10, 10}, {true, false, false}, {false, false, false}, {1}},
      {"break inside", {10, 10, 10}, {false, false, true}, {false, false, false}, {1, 3}},
      {"reaching the free length", {40, 60, 10}, {false, false, false}, {false, false, false}, {1, 2}},
      {"taller than a page", {10, 150, 10}, {false, false, false}, {false, false, false}, {1, 2, 3}},
      {"kept lines pass", {60, 60, 60}, {false, false, false}, {true, false, false}, {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CXLineBands(1, int32_t(c.sizes.size()), 100, c.sizes, c.breaks, c.kept), c.bands);
  }
}


// The area's options: what a new sheet reads, the ranges that refuse a
// value, and the package's defaults that only sheets made later take.
TEST_F(SheetSelectionTest, AreaOptionsAreCheckedStoredAndReadBack) {
  struct Read {
    int32_t option, value;
  };
  // Tab between cells, return after rows, no quotes, no hidden lines.
  const Read fresh[] = {{0, 9},  {1, 1},  {6, 19}, {7, 655}, {8, 2},  {9, 3},  {10, 1}, {11, 1}, {12, 8},
                        {16, 13}, {17, 9}, {18, 0}, {19, 0},   {31, 1}, {32, 1}, {36, 100}, {37, 1}, {39, 1}, {40, 1}};
  for (const Read& r : fresh) EXPECT_EQ(Run(6, {L(token_), L(r.option)}), r.value) << r.option;
  struct Write {
    int32_t option, value, error, read;
  };
  const Write writes[] = {
      {0, 10, 30, 9}, {8, 5, 32, 2},  {9, 4, 33, 3},  {14, 3, 48, 0},  {15, -1, 34, 0}, {20, 4, 35, 0},
      {10, 1, 29, 1}, {31, 5, 0, 1},  {40, 0, 0, 0},  {17, 59, 0, 59}, {36, 150, 0, 150}, {37, 256, 0, 0},
      {8, 4, 0, 4},   {7, 3, 0, 3},   {23, 0, 0, 0},  {21, 30, 0, 30},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.option);
    EXPECT_EQ(Error(5, {L(token_), L(w.option), L(w.value)}), w.error);
    EXPECT_EQ(Run(6, {L(token_), L(w.option)}), w.read);
  }
  uint32_t edit = 0, click = 0, typing = 0, action = 0;
  Sheet()->GetInteractionMasks(&edit, &click, &typing, &action);
  EXPECT_EQ(edit, 3u);
  EXPECT_FALSE(Sheet()->AreColumnHeadersShown());
  EXPECT_EQ(Error(6, {L(token_), L(38)}), 28);
  EXPECT_EQ(Error(6, {L(token_), L(41)}), 28);
  EXPECT_EQ(Error(5, {L(token_), L(38), L(0)}), 28);
  // Mode 0 leaves the sheet without a current cell and the entry bar empty.
  Put(1, 1, 12);
  Sheet()->SetCurrentCellQuietly(1, 1);
  Sheet()->ShowCurrentCellInEntryBar();
  VUniString shown;
  ASSERT_NE(Sheet()->EntryBar(), nullptr);
  Sheet()->EntryBar()->GetText(&shown, false);
  EXPECT_EQ(Plain(shown), "12");
  ASSERT_EQ(Error(5, {L(token_), L(0), L(0)}), 0);
  int32_t column = -1, row = -1;
  Sheet()->GetCurrentCell(&column, &row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  Sheet()->EntryBar()->GetText(&shown, false);
  EXPECT_EQ(Plain(shown), "");
  // Undo recording is suspended and resumed as often as asked.
  ASSERT_EQ(Error(5, {L(token_), L(39), L(0)}), 0);
  ASSERT_EQ(Error(5, {L(token_), L(39), L(0)}), 0);
  ASSERT_EQ(Error(5, {L(token_), L(39), L(1)}), 0);
  EXPECT_EQ(Run(6, {L(token_), L(39)}), 0);
  ASSERT_EQ(Error(5, {L(token_), L(39), L(1)}), 0);
  EXPECT_EQ(Run(6, {L(token_), L(39)}), 1);
  ASSERT_EQ(Error(5, {L(token_), L(39), L(1)}), 0);  // nothing left to resume
  EXPECT_EQ(Run(6, {L(token_), L(39)}), 1);

  // Package defaults: checked as on a sheet, 10 and 11 and 40 refused.
  const Write defaults[] = {{10, 1, 29, 0}, {40, 1, 28, 0}, {8, 5, 32, 0}, {-1, 0, 28, 0},
                            {36, 200, 0, 0}, {17, 59, 0, 0}, {31, 0, 0, 0}};
  for (const Write& d : defaults) EXPECT_EQ(Error(5, {L(0), L(d.option), L(d.value)}), d.error) << d.option;
  EXPECT_EQ(Run(6, {L(token_), L(36)}), 150);  // the sheet made before keeps its own
  const auto later = int32_t(package_->AreaToken(package_->MakeOffscreenArea()));
  EXPECT_EQ(Run(6, {L(later), L(36)}), 200);
  EXPECT_EQ(Run(6, {L(later), L(17)}), 59);
  EXPECT_EQ(Run(6, {L(later), L(31)}), 0);
  EXPECT_EQ(Run(6, {L(later), L(8)}), 2);
  EXPECT_EQ(Error(6, {L(0), L(36)}), 14);
}

// Actions run, switched off and read by command: 30 takes only the area's
// list, so 8 is refused there; a switched-off action does nothing.
TEST_F(SheetSelectionTest, ActionsRunSwitchAndReportTheirState) {
  EXPECT_EQ(Error(30, {L(token_), L(8)}), 2);
  EXPECT_EQ(Error(31, {L(token_), L(137), W(1)}), 2);
  EXPECT_EQ(Error(30, {L(token_), L(7)}), 0);  // select all
  EXPECT_EQ(Run(185, {L(token_)}), 1);
  Select(2, 2, 2, 2);
  ASSERT_EQ(Error(31, {L(token_), L(7), W(0)}), 0);
  EXPECT_TRUE(area_->IsActionOff(7));
  EXPECT_EQ(Error(30, {L(token_), L(7)}), 0);
  EXPECT_EQ(Run(185, {L(token_)}), 0);
  ASSERT_EQ(Error(31, {L(token_), L(7), W(1)}), 0);
  EXPECT_FALSE(area_->IsActionOff(7));

  // 32: the command object's states and title.
  int32_t area = token_, action = 7;
  int16_t enabled = -1, mark = -1;
  uint8_t title[256] = {3, 'x', 'y', 'z'};
  void* block[] = {&area, &action, &enabled, &mark, title};
  package_->DoCommand(32, block, nullptr);
  ASSERT_EQ(package_->LastError(), 0);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(mark, 0);
  VStr<255> expected;
  area_->GetCommandTitle(7, &expected);
  EXPECT_GT(expected.GetLength(), 0);
  EXPECT_EQ(title[0], uint8_t(expected.GetLength()));
  action = 137;
  package_->DoCommand(32, block, nullptr);
  EXPECT_EQ(package_->LastError(), 2);
}

// The two lists of what the area accepts by drag, set and read whole.
TEST_F(SheetSelectionTest, DragAcceptanceListsAreSetAndReadWhole) {
  struct Array : TaggedValue {
    explicit Array(uint8_t kind) : TaggedValue{} {
      tag = kind;
      ArrayResize(this, 0);
    }
    ~Array() { ClearValue(this); }
  };
  auto run = [this](int32_t command, Array* array) {
    int32_t area = token_;
    void* block[] = {&area, array};
    package_->DoCommand(command, block, nullptr);
    return package_->LastError();
  };
  Array none(kTagLongintArray);
  ArrayAppendLong(&none, 99);
  ASSERT_EQ(run(255, &none), 0);  // no object yet: emptied
  EXPECT_EQ(ArrayCount(&none), 0);
  Array kinds(kTagLongintArray);
  for (int32_t k : {3, 5, 8}) ArrayAppendLong(&kinds, k);
  ASSERT_EQ(run(254, &kinds), 0);
  Array second(kTagRealArray);
  ArrayAppendReal(&second, 12);
  ASSERT_EQ(run(256, &second), 0);
  Array back(kTagLongintArray);
  ASSERT_EQ(run(255, &back), 0);
  ASSERT_EQ(ArrayCount(&back), 3);
  EXPECT_EQ(ArrayGetLong(&back, 3), 8);
  ASSERT_EQ(run(257, &back), 0);
  ASSERT_EQ(ArrayCount(&back), 1);
  EXPECT_EQ(ArrayGetLong(&back, 1), 12);
  Array names(kTagTextArray);
  EXPECT_EQ(run(254, &names), 9);
  EXPECT_EQ(run(257, &names), 9);
}

}  // namespace qzview_selection_test

// Finding and replacing texts, sorting ranges and pictures of ranges by
// command, and the document's fill from arrays and conversion to values.
namespace qzview_selection_test {

class SheetSearchTest : public SheetSelectionTest {
 protected:
  void PutText(int32_t column, int32_t row, const std::string& text) {
    auto* value = new VUniString();
    value->SetCString(text.c_str(), 1);
    Sheet()->CommitCellValue(column, row, new CXValueCell(value));
  }
  std::string FormulaAt(int32_t column, int32_t row) {
    CXCell* cell = Sheet()->CellAt(column, row);
    if (!cell || !cell->IsFormula()) return "<no formula>";
    VUniString text;
    static_cast<CXFormulaCell*>(cell)->GetFormulaText(Sheet(), column, row, &text);
    return Plain(text);
  }
  // The cells of the first columns and rows that are selected.
  std::vector<std::pair<int32_t, int32_t>> SelectedCells() {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t c = 1; c <= 8; ++c)
      for (int32_t r = 1; r <= 8; ++r)
        if (Sheet()->IsCellSelected(c, r)) cells.emplace_back(c, r);
    return cells;
  }
  using Cells = std::vector<std::pair<int32_t, int32_t>>;
};

TEST_F(SheetSearchTest, FindNextWrapsOnceAndSelectsTheFoundCell) {
  PutText(1, 1, "apple");
  // Only (1, 1) matches: from column 0 and from the cell itself the search
  // wraps around to it.
  for (int32_t start : {0, 1}) {
    EXPECT_EQ(Error(157, {L(token_), T("apple"), W(1), W(1), L(start), L(1)}), 0);
    EXPECT_EQ(outputs_[4], 1) << start;
    EXPECT_EQ(outputs_[5], 1) << start;
    EXPECT_EQ(SelectedCells(), (Cells{{1, 1}})) << start;
  }
  PutText(3, 2, "pineapple");
  Put(2, 5, 1234);
  PutFormula(4, 1, "=SUM(A1:A3)");
  const struct {
    const char* text;
    int16_t values, whole;
    int32_t column, row;
    int32_t foundColumn, foundRow;
  } cases[] = {
      {"apple", 1, 0, 1, 1, 3, 2},       // a part, after the start
      {"apple", 1, 0, 3, 2, 1, 1},       // wrapped from the last match
      {"apple", 1, 1, 1, 1, 1, 1},       // "pineapple" is no whole match
      {"4", 1, 0, 0, 0, 2, 5},           // a number by its text
      {"SUM(A1:A3)", 0, 1, 0, 0, 4, 1},  // a whole formula, without its "="
      {"SUM(A1:A3)", 1, 1, 0, 0, 0, 0},  // values do not show the formula
      {"pear", 1, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.values << c.whole << " from " << c.column << "," << c.row);
    Select(7, 7, 7, 7);
    EXPECT_EQ(Error(157, {L(token_), T(c.text), W(c.values), W(c.whole), L(c.column), L(c.row)}), 0);
    EXPECT_EQ(outputs_[4], c.foundColumn);
    EXPECT_EQ(outputs_[5], c.foundRow);
    // Nothing found: the selection stays.
    const Cells selected = c.foundColumn ? Cells{{c.foundColumn, c.foundRow}} : Cells{{7, 7}};
    EXPECT_EQ(SelectedCells(), selected);
  }
  EXPECT_EQ(Error(157, {L(token_), T("apple"), W(1), W(1), L(Sheet()->GetColumnCount() + 1), L(1)}), 60);
  EXPECT_EQ(Error(157, {L(token_), T("apple"), W(1), W(1), L(1), L(0)}), 61);
}

// Find again and replace again repeat the last settings from the current
// cell, without a dialog; with nothing set they do nothing.
TEST_F(SheetSearchTest, FindAndReplaceAgainRepeatTheLastSettings) {
  PutText(1, 1, "apple");
  PutText(3, 2, "pineapple");
  CXSearchSettings& settings = package_->SearchSettings();
  EXPECT_FALSE(settings.IsSet());
  Sheet()->SetCurrentCell(2, 2);
  area_->DoAction(nullptr, 126, 0);
  EXPECT_EQ(SelectedCells(), (Cells{{2, 2}}));

  settings.textSearchOn = 1;
  settings.partialMatch = 1;
  settings.textToFind.SetCString("apple", 1);
  settings.replacementText.SetCString("pear", 1);
  EXPECT_TRUE(settings.IsSet());
  area_->DoAction(nullptr, 126, 0);
  EXPECT_EQ(SelectedCells(), (Cells{{3, 2}}));
  area_->DoAction(nullptr, 126, 0);
  EXPECT_EQ(SelectedCells(), (Cells{{1, 1}}));
  // Replace again starts at the current cell itself.
  area_->DoAction(nullptr, 128, 0);
  EXPECT_EQ(TextAt(1, 1), "pear");
  EXPECT_EQ(TextAt(3, 2), "pineapple");
  area_->DoAction(nullptr, 128, 0);
  EXPECT_EQ(TextAt(3, 2), "pinepear");
  EXPECT_EQ(SelectedCells(), (Cells{{3, 2}}));
  // With attributes too: only the "3" in numeric format 7.
  settings.textToFind.SetCString("3", 1);
  settings.partialMatch = 0;
  settings.attributeSearchOn = 1;
  Put(2, 6, 3);
  settings.selection[kCXSelectNumeric] = 1;
  settings.searched.formats[0] = 7;
  CXCellAttributes look;
  Sheet()->ResolveAttributes(&look, 5, 4, true);
  look.formats.numeric = 7;
  Sheet()->ApplyAttributeSet(CXRange{5, 4, 5, 4}, look);
  Put(5, 4, 3);
  Sheet()->SetCurrentCell(1, 1);
  area_->DoAction(nullptr, 126, 0);
  EXPECT_EQ(SelectedCells(), (Cells{{5, 4}}));
}

TEST_F(SheetSearchTest, FindAllSelectsEveryMatchingCellAndNothingElse) {
  PutText(1, 1, "apple");
  PutText(3, 2, "pineapple");
  PutText(3, 3, "pear");
  Select(5, 5, 6, 6);
  EXPECT_EQ(Error(158, {L(token_), T("apple"), W(1), W(0)}), 0);
  EXPECT_EQ(SelectedCells(), (Cells{{1, 1}, {3, 2}}));
  EXPECT_EQ(Error(158, {L(token_), T("plum"), W(1), W(0)}), 0);
  EXPECT_EQ(SelectedCells(), Cells{});
}

TEST_F(SheetSearchTest, ReplaceChangesTextsAndFormulasAndSelectsWhatItChanged) {
  PutText(2, 1, "cat");
  PutText(2, 4, "cat");
  PutText(5, 2, "cat");
  PutText(3, 3, "dog");
  Select(3, 3, 3, 3);
  EXPECT_EQ(Error(160, {L(token_), T("cat"), T("cow"), W(1), W(1)}), 0);
  EXPECT_EQ(SelectedCells(), (Cells{{2, 1}, {2, 4}, {5, 2}}));
  for (auto [c, r] : SelectedCells()) EXPECT_EQ(TextAt(c, r), "cow");
  EXPECT_EQ(TextAt(3, 3), "dog");
  // Nothing left to replace: the selection ends empty.
  EXPECT_EQ(Error(160, {L(token_), T("cat"), T("cow"), W(1), W(1)}), 0);
  EXPECT_EQ(SelectedCells(), Cells{});
  // 159 looks at its start cell first and does not wrap.
  EXPECT_EQ(Error(159, {L(token_), T("cow"), T("ox"), W(1), W(1), L(2), L(4)}), 0);
  EXPECT_EQ(TextAt(2, 4), "ox");
  EXPECT_EQ(TextAt(2, 1), "cow");
  EXPECT_EQ(SelectedCells(), (Cells{{2, 4}}));
  EXPECT_EQ(Error(159, {L(token_), T("cow"), T("ox"), W(1), W(1), L(5), L(3)}), 0);
  EXPECT_EQ(TextAt(2, 1), "cow");
  EXPECT_EQ(Error(159, {L(token_), T("cow"), T("ox"), W(1), W(1), L(0), L(99)}), 0);
  EXPECT_EQ(TextAt(2, 1), "ox");
  EXPECT_EQ(Error(159, {L(token_), T("ox"), T("cat"), W(1), W(1), L(-1), L(1)}), 60);
  // In formulas every occurrence is replaced and the formula compiled again.
  PutFormula(1, 3, "=A1+B1");
  EXPECT_EQ(Error(159, {L(token_), T("1"), T("2"), W(0), W(0), L(0), L(0)}), 0);
  EXPECT_EQ(FormulaAt(1, 3), "=A2+B2");
  EXPECT_EQ(SelectedCells(), (Cells{{1, 3}}));
  // A whole-formula search looks for "=A2+B2".
  EXPECT_EQ(Error(159, {L(token_), T("A2+B2"), T("=7"), W(0), W(1), L(0), L(0)}), 0);
  EXPECT_EQ(TextAt(1, 3), "7");
}

TEST_F(SheetSearchTest, OneCellTakesAtMostAThousandReplacements) {
  PutText(1, 1, std::string(1100, 'a'));
  EXPECT_EQ(Error(159, {L(token_), T("a"), T("b"), W(1), W(0), L(0), L(0)}), 0);
  EXPECT_EQ(TextAt(1, 1), std::string(1000, 'b') + std::string(100, 'a'));
}

TEST_F(SheetSearchTest, SortsCheckTheirRangeAndKeys) {
  const double numbers[] = {3, 1, 2};
  const char* names[] = {"c", "a", "b"};
  for (int32_t r = 1; r <= 3; ++r) {
    Put(1, r, numbers[r - 1]);
    PutText(2, r, names[r - 1]);
  }
  const int32_t last = Sheet()->GetRowCount();
  const struct {
    int32_t left, top, right, bottom;
    int16_t rows;
    int32_t key;
    int32_t error;
  } cases[] = {
      {1, 1, 2, 3, 1, 3, 60},           // key column outside left .. right
      {1, 1, 2, 3, 0, 4, 60},           // key row outside top .. bottom
      {1, 1, 2, 2147483647, 1, 1, 61},  // no "to the end" here
      {1, 1, 2, last + 1, 1, 1, 61},
      {2, 1, 1, 3, 1, 1, 60},           // right before left
      {1, 3, 2, 1, 1, 1, 61},           // bottom above top
      {0, 1, 2, 3, 1, 1, 60},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Error(161, {L(token_), L(c.left), L(c.top), L(c.right), L(c.bottom), W(c.rows), L(c.key), W(0)}),
              c.error)
        << c.left << "," << c.top << "," << c.right << "," << c.bottom << " key " << c.key;
  EXPECT_EQ(TextAt(1, 1), "3");  // nothing moved
  EXPECT_EQ(Error(161, {L(token_), L(1), L(1), L(2), L(3), W(1), L(1), W(0)}), 0);
  EXPECT_EQ(TextAt(1, 1) + TextAt(1, 2) + TextAt(1, 3), "123");
  EXPECT_EQ(TextAt(2, 1) + TextAt(2, 2) + TextAt(2, 3), "abc");
  EXPECT_EQ(Error(161, {L(token_), L(1), L(1), L(2), L(3), W(1), L(2), W(1)}), 0);
  EXPECT_EQ(TextAt(2, 1) + TextAt(2, 2) + TextAt(2, 3), "cba");
}

TEST_F(SheetSearchTest, SortOnKeysTakesOneToSixteenKeysOfEqualArrays) {
  // Rows by column 1, then by column 2 descending within equal values.
  const int32_t firsts[] = {2, 1, 2, 1};
  const int32_t seconds[] = {5, 6, 7, 8};
  for (int32_t r = 1; r <= 4; ++r) {
    Put(1, r, firsts[r - 1]);
    Put(2, r, seconds[r - 1]);
  }
  int32_t left = 1, top = 1, right = 2, bottom = 4;
  int16_t rows = 1;
  const auto run = [&](TaggedValue* keys, TaggedValue* flags) {
    void* block[] = {&token_, &left, &top, &right, &bottom, &rows, keys, flags};
    package_->DoCommand(162, block, nullptr);
    return package_->LastError();
  };
  using qzview_dispatch_test::SelectionArray;
  const std::vector<int32_t> seventeen(17, 1);
  const struct {
    std::vector<int32_t> keys, flags;
    uint8_t keyKind;
    int32_t error;
  } cases[] = {
      {seventeen, seventeen, kTagLongintArray, 10},
      {{}, {}, kTagLongintArray, 10},
      {{1, 2}, {0}, kTagLongintArray, 11},
      {{1}, {0}, kTagTextArray, 8},
      {{1, 3}, {0, 0}, kTagLongintArray, 60},
  };
  for (const auto& c : cases) {
    SelectionArray keys(c.keyKind, c.keyKind == kTagLongintArray ? c.keys : std::vector<int32_t>{});
    SelectionArray flags(kTagLongintArray, c.flags);
    EXPECT_EQ(run(&keys, &flags), c.error) << c.error;
  }
  SelectionArray keys(kTagLongintArray, {1, 2}), flags(kTagLongintArray, {0, 1});
  ASSERT_EQ(run(&keys, &flags), 0);
  std::string order;
  for (int32_t r = 1; r <= 4; ++r) order += TextAt(1, r) + TextAt(2, r) + " ";
  EXPECT_EQ(order, "18 16 27 25 ");
}

TEST_F(SheetSearchTest, ARangePictureIsTheHostsFormOrNone) {
  const auto picture = [&](int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t used, int32_t* error) {
    return reinterpret_cast<Handle>(Run(242, {L(token_), L(left), L(top), L(right), L(bottom), W(used)}, error));
  };
  int32_t error = -1;
  EXPECT_EQ(picture(1, 1, 4, 4, 1, &error), nullptr);  // nothing used
  EXPECT_EQ(error, 0);
  Put(2, 2, 5);
  Handle made = picture(1, 1, 4, 4, 1, &error);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(error, 0);
  const int32_t size = HandleByteSize(made);
  ASSERT_GT(size, 6);
  EXPECT_EQ(std::memcmp(*made + size - 6, "\0\0\0\0\0\0", 6), 0);
  FreeHandle(made);
  // Refused ranges leave an empty picture.
  const struct {
    int32_t left, top, right, bottom, code;
  } refused[] = {{1, 1, 2147483647, 4, 60}, {3, 1, 2, 4, 60}, {1, 4, 4, 3, 61}, {1, 0, 4, 4, 61}};
  for (const auto& r : refused) {
    Handle empty = picture(r.left, r.top, r.right, r.bottom, 0, &error);
    EXPECT_EQ(error, r.code) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(HandleByteSize(empty), 6);
    FreeHandle(empty);
  }
}

TEST_F(SheetSearchTest, ArraysFillCellsAsTypedOrAsValues) {
  VStringArray texts;
  for (const char* t : {"x", "=1+1", "y"}) {
    VUniString text;
    text.SetCString(t, 1);
    texts.AppendString(&text, false);
  }
  Sheet()->FillFromArray(2, 2, &texts, true, false, false);
  EXPECT_FALSE(Sheet()->CellAt(2, 2)->IsFormula());
  EXPECT_TRUE(Sheet()->CellAt(3, 2)->IsFormula());
  EXPECT_EQ(TextAt(3, 2), "2");
  EXPECT_EQ(TextAt(4, 2), "y");
  // Values only, down the column, the texts taken out of the array.
  Sheet()->FillFromArray(6, 1, &texts, false, true, true);
  EXPECT_FALSE(Sheet()->CellAt(6, 2)->IsFormula());
  EXPECT_EQ(TextAt(6, 2), "=1+1");
  VUniString left;
  texts.GetString(&left, nullptr, 2);
  EXPECT_EQ(left.GetLength(), 0);
  // A kind a cell takes nothing from empties its targets.
  VHourArray hours;
  hours.AppendTime(3600, false);
  hours.AppendTime(7200, false);
  Sheet()->FillFromArray(2, 2, &hours, true, false, false);
  for (int32_t c : {2, 3}) {
    CXCell* emptied = Sheet()->CellAt(c, 2);
    EXPECT_TRUE(!emptied || emptied->IsEmpty()) << c;
  }
  EXPECT_EQ(TextAt(4, 2), "y");
}

TEST_F(SheetSearchTest, ConvertingToValuesKeepsEachCellsLook) {
  PutFormula(1, 1, "=2*3");
  CXCellAttributes look;
  look.text.size = 18;
  look.background = {0x00FF00, 0x00FF00};
  Sheet()->ApplyAttributeSet(CXRange{1, 1, 1, 1}, look);
  CXCellAttributes before;
  ASSERT_TRUE(Sheet()->CellAt(1, 1)->Attributes());
  before = Sheet()->CellAt(1, 1)->Attributes()->Attributes();
  Put(2, 1, 4);
  Sheet()->ConvertToValues();
  CXCell* converted = Sheet()->CellAt(1, 1);
  ASSERT_NE(converted, nullptr);
  EXPECT_FALSE(converted->IsFormula());
  EXPECT_EQ(TextAt(1, 1), "6");
  ASSERT_TRUE(converted->Attributes());
  EXPECT_TRUE(converted->Attributes()->Attributes().Equals(before));
  EXPECT_EQ(TextAt(2, 1), "4");
  // One undo step gives the formula back.
  Sheet()->Undo();
  ASSERT_NE(Sheet()->CellAt(1, 1), nullptr);
  EXPECT_TRUE(Sheet()->CellAt(1, 1)->IsFormula());
}

}  // namespace qzview_selection_test

namespace qzview_selection_test {

// A graphic object takes a host picture, or the picture a field or an
// expression gives once; a field must exist and hold pictures.
TEST_F(SheetSearchTest, GraphicObjectsComeFromPicturesFieldsAndExpressions) {
  int16_t fieldType = -1;
  host_.Answer(EX_FIELD_PROPERTIES, [&](EntryParamBlock* b) { b->long1 = fieldType; });
  // A picture header in the layer's order: 8 wide, 5 high; then the six
  // bytes that are not picture data.
  const uint8_t bytes[] = {10, 0, 0, 0, 0, 0, 5, 0, 8, 0, 0x11, 0x01, 0xFF, 1, 2, 3, 4, 5, 6};
  Handle picture = AllocHandle(sizeof bytes);
  std::memcpy(*picture, bytes, sizeof bytes);
  Handle tooShort = AllocHandle(6);
  const auto place = [&](Handle data, const char* expression, int16_t table, int16_t field, int32_t* error) {
    uint8_t text[256] = {uint8_t(std::strlen(expression))};
    std::memcpy(text + 1, expression, text[0]);
    void* block[] = {&token_, &data, text, &table, &field};
    intptr_t result = -1;
    package_->DoCommand(237, block, &result);
    *error = package_->LastError();
    return result;
  };
  int32_t error = 0;
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(place(picture, "", 0, 0, &error), n);
  const struct {
    Handle data;
    const char* expression;
    int16_t table, field, fieldType;
    int32_t code;
  } refused[] = {
      {nullptr, "", 0, 0, -1, 13},       {tooShort, "", 0, 0, -1, 13},
      {picture, "", 1, 9, -1, 75},       {picture, "", 1, 2, 2, 78},
      {picture, "", 1, 2, 3, 13},        // the host gives no picture for it
      {picture, "vNoPicture", 0, 0, -1, 13},
  };
  for (const auto& r : refused) {
    fieldType = r.fieldType;
    EXPECT_EQ(place(r.data, r.expression, r.table, r.field, &error), -1) << r.code;
    EXPECT_EQ(error, r.code);
  }
  EXPECT_EQ(Sheet()->Pictures().GetCount(), 3);
  FreeHandle(picture);
  FreeHandle(tooShort);
}

}  // namespace qzview_selection_test

namespace qzview_selection_test {

// Attribute searches over an attribute range: the even-row background is
// looked for on even rows only, and a replacement goes to the cell next to
// the position.
TEST_F(SheetSearchTest, AttributeSearchesKeepToTheRowParity) {
  constexpr int32_t kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000;
  CXCellAttributes look;
  look.background = {kGreen, kRed};
  Sheet()->ApplyAttributeSet(CXRange{2, 2, 4, 5}, look);
  ASSERT_EQ(Sheet()->AttributeRanges()->Count(), 1);
  CXAttributeReplacement criteria;
  criteria.values.background = {kGreen, kGreen};
  criteria.selected[kCXSearchEvenBackground] = 1;
  criteria.selected[kCXSearchOddBackground] = 1;
  Cells cells;
  std::vector<CXRange> ranges;
  Sheet()->FindAll(nullptr, &criteria, &cells, &ranges);
  EXPECT_TRUE(cells.empty());
  EXPECT_EQ(ranges, (std::vector<CXRange>{{2, 2, 4, 2}, {2, 4, 4, 4}}));
  // Both parities match: the range whole.
  criteria.values.background.second = kRed;
  ranges.clear();
  Sheet()->FindAll(nullptr, &criteria, &cells, &ranges);
  EXPECT_EQ(ranges, (std::vector<CXRange>{{2, 2, 4, 5}}));
  // The next cell: right of the start on a matching row.
  // The even rows' background alone: the even rows of the range.
  criteria.selected[kCXSearchOddBackground] = 0;
  ranges.clear();
  Sheet()->FindAll(nullptr, &criteria, &cells, &ranges);
  EXPECT_EQ(ranges, (std::vector<CXRange>{{2, 2, 4, 2}, {2, 4, 4, 4}}));
  int32_t column = 2, row = 2;
  EXPECT_TRUE(Sheet()->FindNext(nullptr, &criteria, &column, &row, false));
  EXPECT_EQ(std::pair(column, row), std::pair(3, 2));
  column = 2, row = 3;  // an odd start row: one row down
  EXPECT_TRUE(Sheet()->FindNext(nullptr, &criteria, &column, &row, false));
  EXPECT_EQ(std::pair(column, row), std::pair(2, 4));
  column = 5, row = 6;
  EXPECT_FALSE(Sheet()->FindNext(nullptr, &criteria, &column, &row, false));
  // The replacement reaches the cell right of the position only.
  criteria.replacement.background = {kBlue, kBlue};
  column = 2, row = 2;
  EXPECT_FALSE(Sheet()->ReplaceNext(nullptr, &criteria, &column, &row));
  EXPECT_EQ(std::pair(column, row), std::pair(3, 2));
  CXCellAttributes at;
  (void)Sheet()->ResolveAttributes(&at, 3, 2, true);
  EXPECT_EQ(at.background.first, kBlue);
  (void)Sheet()->ResolveAttributes(&at, 2, 2, true);
  EXPECT_EQ(at.background.first, kGreen);
}

}  // namespace qzview_selection_test
