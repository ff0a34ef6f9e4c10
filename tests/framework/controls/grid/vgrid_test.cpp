/*
 * Exercises a grid built without a parent or drawing surface, checking the arithmetic that maps
 * between column or row indexes and pixels, and the sparse records that hold what differs from the
 * defaults. Helper classes write cell hooks and view deletions into one shared string list, so a
 * test can assert the order in which things are torn down as well as the outcome. Tests that
 * assert on that list usually build their cells first, clear it, then act once and compare. The
 * fixture compares the framework pool's use before and after each test, so a lost cell, record or
 * view can fail a test whose own expectations pass.
 */
#include "framework/controls/grid/vgrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// Widens each char by value to one UTF-16 unit, which is right for ASCII but not for multi-byte
// text. The wide copy is a local and lives only until the call returns.
void SetAscii(VString* text, const char* ascii) {
  const std::u16string wide(ascii, ascii + std::char_traits<char>::length(ascii));
  text->SetUniCString(wide.c_str());
}

// A cell that logs its hooks as "hook column,row".
class LoggingCell : public VGridCell {
 public:
  explicit LoggingCell(std::vector<std::string>* log) : log_(log) {}
  void Attached(VGrid*, int32_t c, int32_t r) override { Note("attached", c, r); }
  void Detached(VGrid*, int32_t c, int32_t r) override { Note("detached", c, r); }
  void Disposing(VGrid*, int32_t c, int32_t r) override { Note("disposing", c, r); }

 private:
  void Note(const char* hook, int32_t c, int32_t r) {
    log_->push_back(std::string(hook) + " " + std::to_string(c) + "," + std::to_string(r));
  }
  // Not owned: the grid's destructor may still dispose cells that write here, so the list has to
  // outlive the grid.
  std::vector<std::string>* log_;
};

// A view that notes its deletion.
class NotedView : public VFrame {
 public:
  NotedView(VView* parent, std::vector<std::string>* log, const char* tag) : VFrame(parent), log_(log), tag_(tag) {}
  // Logging from the destructor places the deletion among the cell hooks in the same list, so a
  // test can see whether the view went before or after its cell was detached.
  ~NotedView() override { log_->push_back(tag_ + " deleted"); }

 private:
  std::vector<std::string>* log_;
  std::string tag_;
};

// Counts the columns- and rows-changed operations; its cells log into a
// list that outlives the grid (cells are disposed by its destructor).
class CountingGrid : public VGrid {
 public:
  CountingGrid(int32_t columns, int32_t rows, std::vector<std::string>* cellLog)
      : VGrid(nullptr, columns, rows), log(*cellLog) {}
  VGridCell* NewCell() override { return new LoggingCell(&log); }
  void ColumnsChanged(bool redraw) override {
    ++columnsChanged;
    VGrid::ColumnsChanged(redraw);
  }
  void RowsChanged(bool redraw) override {
    ++rowsChanged;
    VGrid::RowsChanged(redraw);
  }
  int32_t columnsChanged = 0;
  int32_t rowsChanged = 0;
  // A reference to the fixture's list, not a copy. A list held by value here would be destroyed
  // before the base destructor runs, while cells may still log.
  std::vector<std::string>& log;
};

class VGridTest : public ::testing::Test {
 protected:
  // Runs after the test body has returned, so grids and views that were locals there are already
  // destroyed and what remains in the pool is a leak.
  void TearDown() override { EXPECT_EQ(memory_.Pool().GetUsedBytes(), usedBefore_) << "framework memory left"; }
  FrameworkMemory memory_;
  std::vector<std::string> log_;
  // Has to stay below memory_: members are initialised in declaration order, and this initialiser
  // reads the pool.
  int32_t usedBefore_ = memory_.Pool().GetUsedBytes();
};

TEST_F(VGridTest, DefaultColumnsMapArithmeticallyBetweenIndexesAndPixels) {
  VGrid grid(nullptr, 5, 3);
  // With the default width of 80, column 4 starts after three columns, 3 * 80 = 240. Rows default
  // to 20 high, so row 3 starts at 40.
  EXPECT_EQ(grid.GetColumnOffset(4, false), 240);
  EXPECT_EQ(grid.GetColumnEnd(4, false), 320);
  EXPECT_EQ(grid.GetRowOffset(3, true), 40);
  const struct {
    int32_t x, column;
  } cases[] = {{0, 1}, {79, 1}, {239, 3}, {240, 4}, {399, 5}, {400, 0}, {-1, 0}};
  // A column owns its first pixel but not its end: 239 is still column 3 and 240 is column 4. Five
  // columns end at 400, so 400 and -1 both give 0, the answer for no column.
  for (const auto& c : cases) EXPECT_EQ(grid.ColumnAt(c.x, false), c.column) << "x " << c.x;
  EXPECT_EQ(grid.GetColumnOffset(6, false), 0) << "beyond the extent";
  EXPECT_EQ(grid.GetColumnWidth(6, false), 0);
  int32_t column = 0, row = 0;
  // The clamped lookup never answers 0 here: a point left of the grid gives the first column, and
  // one below it gives the last row.
  grid.CellAtClamped(-5, 1000, &column, &row, false);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 3);
  // Reading sizes and hit testing must not create records; only a setting that differs from the
  // default does.
  EXPECT_EQ(grid.GetColumnRecords()->GetCount(), 0);
}

TEST_F(VGridTest, RecordsChangeOffsetsAndHitTestingAroundThem) {
  VGrid grid(nullptr, 6, 1);
  grid.SetColumnWidth(30, 2, false);
  grid.SetColumnShown(4, false, false);
  // 1: 0..80, 2: 80..110, 3: 110..190, 4 hidden, 5: 190..270, 6: 270..350
  const struct {
    int32_t column, offset;
  } offsets[] = {{1, 0}, {2, 80}, {3, 110}, {4, 190}, {5, 190}, {6, 270}};
  // The hidden column 4 has no width, so it shares offset 190 with column 5, and the hit test at
  // 190 below has to pick 5.
  for (const auto& c : offsets) EXPECT_EQ(grid.GetColumnOffset(c.column, false), c.offset) << c.column;
  const struct {
    int32_t x, column;
  } hits[] = {{79, 1}, {80, 2}, {109, 2}, {110, 3}, {189, 3}, {190, 5}, {269, 5}, {270, 6}, {349, 6}, {350, 0}};
  for (const auto& c : hits) EXPECT_EQ(grid.ColumnAt(c.x, false), c.column) << "x " << c.x;
  EXPECT_FALSE(grid.IsColumnShown(4));
  EXPECT_EQ(grid.GetColumnWidth(4, false), 0);
  // The state is 1 when the whole range is shown, 0 when it is all hidden and 2 when it is mixed,
  // as in 3 to 5 around the hidden column 4.
  EXPECT_EQ(grid.GetColumnsShownState(1, 3), 1);
  EXPECT_EQ(grid.GetColumnsShownState(3, 5), 2);
  EXPECT_EQ(grid.GetColumnsShownState(4, 4), 0);
  // Back to defaults: the records go.
  grid.SetColumnShown(4, true, false);
  // A width of -1 means back to the default. Column 2's record then holds nothing of its own and
  // is removed, as column 4's is once it is shown again.
  grid.SetColumnWidth(-1, 2, false);
  EXPECT_EQ(grid.GetColumnRecords()->GetCount(), 0);
}

TEST_F(VGridTest, ZoomedOffsetsTruncateAfterEachAddition) {
  VGrid grid(nullptr, 3, 1);
  for (int32_t c = 1; c <= 3; ++c) grid.SetColumnWidth(15, c, false);
  grid.zoom = 1.5;
  // 15 * 1.5 is 22.5, cut to 22. The next step adds 22.5 to that 22 and cuts 44.5 to 44, whereas
  // zooming the plain offset 30 in one go would give 45.
  EXPECT_EQ(grid.GetColumnOffset(2, true), 22);
  EXPECT_EQ(grid.GetColumnOffset(3, true), 44);
  EXPECT_EQ(grid.GetColumnWidth(3, true), 22);
  EXPECT_EQ(grid.GetColumnOffset(3, false), 30);
  const struct {
    int32_t x, column;
  } hits[] = {{21, 1}, {22, 2}, {43, 2}, {44, 3}, {65, 3}, {66, 0}};
  // Hit testing has to use the same running truncation as the offsets: 44 + 22.5 is cut to 66, so
  // 65 is the last pixel of column 3 and 66 is past the end.
  for (const auto& c : hits) EXPECT_EQ(grid.ColumnAt(c.x, true), c.column) << "x " << c.x;
  grid.zoom = 1.0;
  EXPECT_EQ(grid.GetColumnOffset(3, true), 30);
}

TEST_F(VGridTest, ADefaultWidthOfZeroFindsNoColumn) {
  VGrid grid(nullptr, 4, 1);
  // Index 0 addresses the default width instead of a column. At zero width no pixel belongs to a
  // column, and the lookup must not divide by it.
  grid.SetColumnWidth(0, 0, false);
  for (int32_t x : {0, 1, 100}) EXPECT_EQ(grid.ColumnAt(x, false), 0) << x;
}

TEST_F(VGridTest, DefaultSizesStoreNothingAndChangeNothing) {
  CountingGrid grid(2, 4, &log_);
  grid.rowsChanged = 0;
  // 20 is already the default height, so neither this call nor the reset to -1 stores a record or
  // announces a change.
  grid.SetRowHeight(20, 3, true);
  grid.SetRowHeight(-1, 3, true);
  EXPECT_EQ(grid.GetRowRecords()->GetCount(), 0);
  EXPECT_EQ(grid.rowsChanged, 0);
  grid.SetRowHeight(33, 3, true);
  EXPECT_EQ(grid.rowsChanged, 1);
  grid.BeginBatch();
  grid.SetRowHeight(34, 3, true);
  grid.EndBatch();
  // The count is still 1 after EndBatch, so the end of the batch does not repeat the held-back
  // call. The new height was stored all the same.
  EXPECT_EQ(grid.rowsChanged, 1) << "held back while batched";
  EXPECT_EQ(grid.GetRowHeight(3, false), 34);
}

TEST_F(VGridTest, LimitsComeFromTheRecordOrTheDefaults) {
  VGrid grid(nullptr, 2, 2);
  grid.SetRowLimits(-1, -1, 1);
  EXPECT_EQ(grid.GetRowRecords()->GetCount(), 0);
  grid.SetRowLimits(10, -1, 1);
  int32_t minimum = 0, maximum = 0;
  grid.GetRowLimits(&minimum, &maximum, 1, false);
  EXPECT_EQ(minimum, 10);
  // Once a record exists its limits come back as stored, so the unset maximum reads -1 and not the
  // default 32000. Row 2 has no record and gets the defaults.
  EXPECT_EQ(maximum, -1);
  grid.GetRowLimits(&minimum, &maximum, 2, false);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 32000);
  // Index 0 sets the default limits, which column 1 uses for want of a record. At zoom 2 the
  // minimum is 5 * 2 = 10, and 30000 * 2 = 60000 is cut to 32000.
  grid.SetColumnLimits(5, 30000, 0);
  grid.zoom = 2.0;
  grid.GetColumnLimits(&minimum, &maximum, 1, true);
  EXPECT_EQ(minimum, 10);
  EXPECT_EQ(maximum, 32000) << "the zoomed maximum is capped";
  grid.SetRowLimits(-1, -1, 1);
  EXPECT_EQ(grid.GetRowRecords()->GetCount(), 0) << "a record left default goes";
}

// With columns filling the width a change goes to the columns on its right
// in proportion, within their limits; the last one takes the rest.
TEST_F(VGridTest, FillingColumnsSpreadAChangeOverTheFollowingOnes) {
  const struct {
    const char* name;
    int16_t maximumOf2;
    int32_t hidden;  // hidden while the change spreads, then shown again
    int32_t widths[3];
  } cases[] = {
      {"in proportion", -1, 0, {60, 90, 90}},
      {"held at a maximum", 85, 0, {60, 85, 95}},
      // A hidden column takes no share and keeps the width it shows again.
      {"past a hidden column", -1, 2, {60, 80, 100}},
      {"before a hidden last column", 85, 3, {60, 100, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VGrid grid(nullptr, 3, 1);
    if (c.maximumOf2 != -1) grid.SetColumnLimits(-1, c.maximumOf2, 2);
    if (c.hidden) grid.SetColumnShown(c.hidden, false, false);
    grid.SetColumnsFill(1);
    // Column 1 gives up 20 of its 80 pixels. Two equal followers take 10 each; with column 2 held
    // at 85 it takes 5 and column 3 takes 15. With column 3 hidden, column 2 is the last shown one
    // and takes all 20, reaching 100 despite its maximum of 85. The three widths add up to 240 in
    // each case.
    grid.SetColumnWidth(60, 1, false);
    EXPECT_EQ(grid.GetColumnsFill(), 1);
    // Spreading the change must leave the batch depth balanced, or later changes would stay held
    // back.
    EXPECT_EQ(grid.GetBatchDepth(), 0);
    // Filling goes off before the hidden column is shown again, so showing it cannot spread widths
    // a second time and the values read below come from the one change.
    grid.SetColumnsFill(0);
    if (c.hidden) grid.SetColumnShown(c.hidden, true, false);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(grid.GetColumnWidth(i + 1, false), c.widths[i]) << i + 1;
  }
}

TEST_F(VGridTest, InsertingMovesRecordsAndCellsWithTheirColumnsAndRows) {
  CountingGrid grid(3, 3, &log_);
  grid.SetColumnWidth(50, 1, false);
  VGridCell* cell = grid.GetOrCreateCell(2, 3);
  ASSERT_NE(cell, nullptr);
  grid.SetCurrentCellQuietly(2, 3);
  grid.GetSelection().Append(new VGridRange(1, 2, 2, 3));
  // Two columns go in before column 1, so everything moves right by two: the width of 50 from 1 to
  // 3, the cell and the current cell from 2 to 4. The new columns have the default width.
  grid.InsertColumns(1, 2, true);
  EXPECT_EQ(grid.GetColumnCount(), 5);
  EXPECT_EQ(grid.GetColumnExtent(), 5);
  EXPECT_EQ(grid.GetColumnWidth(3, false), 50);
  EXPECT_EQ(grid.GetColumnWidth(1, false), 80);
  EXPECT_EQ(grid.GetCell(4, 3), cell);
  EXPECT_EQ(grid.GetCell(2, 3), nullptr);
  EXPECT_EQ(grid.GetCurrentColumn(), 4);
  // The insertion falls inside the range's rows 2 to 3: its top lies before row 3 and stays, its
  // bottom moves to 4.
  grid.InsertRows(3, 1, true);
  EXPECT_EQ(grid.GetCell(4, 4), cell);
  EXPECT_EQ(grid.GetCurrentRow(), 4);
  const VGridRange* range = grid.GetSelection().GetFirst();
  EXPECT_EQ(range->left, 3);
  EXPECT_EQ(range->right, 4);
  EXPECT_EQ(range->top, 2);
  EXPECT_EQ(range->bottom, 4) << "a range across the insertion grows";
  // Moving a cell is neither a detach nor an attach: the same object is kept and the log still
  // holds just its first attachment.
  EXPECT_EQ(grid.log, std::vector<std::string>({"attached 2,3"}));
  // Inserting past the end appends.
  grid.InsertRows(99, 1, false);
  EXPECT_EQ(grid.GetRowCount(), 5);
}

TEST_F(VGridTest, DeletingRowsDisposesTheirCellsAndMovesTheRestUp) {
  CountingGrid grid(2, 6, &log_);
  VView area(nullptr);
  auto* held = new NotedView(&area, &grid.log, "held");
  grid.GetOrCreateCell(1, 2)->GetViews().Append(held);
  grid.GetOrCreateCell(1, 5);
  grid.GetOrCreateRowHeaderCell(3)->GetViews().Append(new NotedView(&area, &grid.log, "row header"));
  grid.SetRowHeight(40, 6, false);
  grid.SetCurrentCellQuietly(1, 6);
  grid.log.clear();
  // Rows 2 and 3 go, taking the cell in row 2 and the header cell of row 3. The first flag asks
  // for their views to be deleted too; each cell's hooks come before its view's deletion.
  grid.DeleteRows(2, 2, true, true);
  EXPECT_EQ(grid.log,
            std::vector<std::string>({"detached 1,2", "disposing 1,2", "held deleted", "row header deleted"}));
  EXPECT_EQ(grid.GetRowRecords()->GetCount(), 1) << "only row 6's height, now row 4's";
  EXPECT_EQ(grid.GetRowCount(), 4);
  EXPECT_NE(grid.GetCell(1, 3), nullptr) << "row 5 moved up to 3";
  EXPECT_EQ(grid.GetRowHeight(4, false), 40);
  EXPECT_EQ(grid.GetCurrentRow(), 4);
  // Deleting the current row clears the current cell; a block past the end
  // is cut to it.
  grid.DeleteRows(4, 10, true, true);
  // The request for ten rows from row 4 is cut to the one row left. That was the current row, so
  // the current column is cleared with it, leaving no half-set position.
  EXPECT_EQ(grid.GetCurrentRow(), 0);
  EXPECT_EQ(grid.GetCurrentColumn(), 0);
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetRowExtent(), 3);
  // A block that starts past the last row removes nothing.
  grid.DeleteRows(9, 1, true, true);
  EXPECT_EQ(grid.GetRowCount(), 3);
}

TEST_F(VGridTest, DeletingColumnsKeepsTheCallersViewsWhenAsked) {
  CountingGrid grid(3, 2, &log_);
  VView area(nullptr);
  auto* header = new NotedView(&area, &grid.log, "header");
  auto* inCell = new NotedView(&area, &grid.log, "cell");
  grid.GetOrCreateColumnHeaderCell(2)->GetViews().Append(header);
  grid.GetOrCreateCell(2, 1)->GetViews().Append(inCell);
  grid.GetSelection().Append(new VGridRange(2, 1, 2, 2));
  // An open range keeps its open end when columns go: only its left edge moves, from 3 to 2.
  grid.GetSelection().Append(new VGridRange(3, 1, kGridOpenEnd, 2));
  grid.log.clear();
  // With the first flag false the cells are still detached and disposed, but their views are not
  // deleted.
  grid.DeleteColumns(2, 1, false, true);
  EXPECT_EQ(grid.log, std::vector<std::string>({"detached 2,1", "disposing 2,1"}));
  EXPECT_EQ(area.GetChildCount(), 2) << "the views stay with their parent";
  EXPECT_EQ(grid.GetColumnRecords()->GetCount(), 0);
  ASSERT_EQ(grid.GetSelection().GetCount(), 1) << "a range wholly inside the block goes";
  EXPECT_EQ(grid.GetSelection().GetFirst()->left, 2);
  EXPECT_EQ(grid.GetSelection().GetFirst()->right, kGridOpenEnd);
}

TEST_F(VGridTest, CellsComeAndGoWithTheirViews) {
  CountingGrid grid(4, 4, &log_);
  VView area(nullptr);
  auto* view = new NotedView(&area, &grid.log, "view");
  grid.GetOrCreateCell(3, 2)->GetViews().Append(view);
  int32_t column = 0, row = 0;
  // The search by view returns the cell and also writes its column and row through the pointers.
  EXPECT_EQ(grid.FindViewCell(view, &column, &row), grid.GetCell(3, 2));
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 2);
  column = 1;
  // The search starts beyond the given column and writes back where it found a cell, so a caller
  // can loop with the same variable. The start itself is left out, which is why looking before
  // column 3 finds nothing below.
  EXPECT_EQ(grid.FindCellAfter(&column, 2), grid.GetCell(3, 2));
  EXPECT_EQ(column, 3);
  column = 4;
  EXPECT_EQ(grid.FindCellBefore(&column, 2), grid.GetCell(3, 2));
  EXPECT_EQ(column, 3);
  column = 3;
  EXPECT_EQ(grid.FindCellBefore(&column, 2), nullptr);
  // Forgetting the view empties the cell: cell and record go, the view stays.
  grid.ForgetView(view);
  EXPECT_EQ(grid.GetCell(3, 2), nullptr);
  EXPECT_EQ(grid.GetColumnRecords()->GetCount(), 0);
  EXPECT_EQ(view->GetParent(), &area);
  // An empty cell is dropped; one holding a view is not.
  grid.GetOrCreateCell(1, 1);
  grid.DropEmptyCell(1, 1);
  EXPECT_EQ(grid.GetColumnRecords()->GetCount(), 0);
  // SetCell hands back the old cell, told it was detached.
  auto* replacement = new LoggingCell(&grid.log);
  grid.GetOrCreateCell(2, 2);
  grid.log.clear();
  VGridCell* old = grid.SetCell(2, 2, replacement, false);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(grid.log, std::vector<std::string>({"detached 2,2", "attached 2,2"}));
  // With false as the last argument the replaced cell belongs to the caller, who has to delete it.
  // The replacement now belongs to the grid.
  delete old;
  EXPECT_EQ(grid.GetCell(2, 2), replacement);
  // Row-header views are forgotten the same way.
  auto* rowView = new NotedView(&area, &grid.log, "row header");
  grid.GetOrCreateRowHeaderCell(3)->GetViews().Append(rowView);
  grid.ForgetView(rowView);
  EXPECT_EQ(grid.GetRowHeaderCell(3), nullptr);
  EXPECT_EQ(grid.GetRowRecords()->GetCount(), 0);
}

// A change of sizes moves the views in cells to their cell's zoomed place.
TEST_F(VGridTest, ViewsInCellsFollowTheirColumnAndRow) {
  CountingGrid grid(3, 3, &log_);
  VView area(nullptr);
  auto* view = new NotedView(&area, &grid.log, "view");
  // Starts the view away from any cell position, so the checks can tell which coordinate a change
  // has moved.
  view->SetPosition(7, 9, kInvalNone);
  grid.GetOrCreateCell(2, 3)->GetViews().Append(view);
  grid.SetColumnWidth(50, 1, false);
  EXPECT_EQ(view->GetX(), 50);
  EXPECT_EQ(view->GetY(), 9) << "a column change keeps the vertical place";
  EXPECT_EQ(view->GetWidth(), 80);
  grid.zoom = 2.0;
  grid.SetRowHeight(10, 1, false);
  // Rows 1 and 2 are 10 and 20 high, so row 3 starts at 30, or 60 at zoom 2, and its height of 20
  // becomes 40. The horizontal place stays at the unzoomed 50 until a column change.
  EXPECT_EQ(view->GetY(), 60);
  EXPECT_EQ(view->GetHeight(), 40);
  EXPECT_EQ(view->GetX(), 50) << "a row change keeps the horizontal place";
}

// Far rows reach past 32-bit pixels: offsets stop at the largest one and
// hit testing in front of a far record still counts the rows before it.
TEST_F(VGridTest, FarRowsReachPastThirtyTwoBitPixels) {
  VGrid grid(nullptr, 1, 150000000);
  grid.SetRowHeight(40, 140000000, false);
  // The true offset is about 3,000,000,000, beyond a 32-bit integer; it has to stop at the largest
  // value and not wrap to a negative one. Row 100000000 still fits, at 99999999 * 20.
  EXPECT_EQ(grid.GetRowOffset(150000000, false), INT32_MAX);
  EXPECT_EQ(grid.GetRowOffset(100000000, false), 1999999980);
  EXPECT_EQ(grid.RowAt(100, false), 6);
  // 2147483647 / 20 is 107374182 whole rows, so the pixel lies in the next one. The record at row
  // 140000000 starts beyond 32 bits and must not disturb the count.
  EXPECT_EQ(grid.RowAt(INT32_MAX, false), 107374183);
  EXPECT_EQ(grid.GetRowOffset(150000000, true), INT32_MAX);
  EXPECT_EQ(grid.GetRowEnd(150000000, false), INT32_MAX);
}

// Records, cells and their views pushed past the lists' capacity by an
// insertion or a smaller row capacity are disposed, not lost; the fixture's
// memory check sees any that leak.
TEST_F(VGridTest, WhatLeavesTheCapacityIsDisposed) {
  CountingGrid grid(3, 3, &log_);
  VView area(nullptr);
  // kGridOpenEnd is the largest index there is, so this record has nowhere to go when an insertion
  // shifts columns right.
  grid.SetColumnWidth(30, kGridOpenEnd, false);
  grid.GetOrCreateCell(kGridOpenEnd, 1)->GetViews().Append(new NotedView(&area, &grid.log, "far column"));
  grid.GetOrCreateCell(2, kGridOpenEnd)->GetViews().Append(new NotedView(&area, &grid.log, "far row"));
  grid.GetOrCreateRowHeaderCell(kGridOpenEnd);
  grid.GetOrCreateCell(1, 70000);
  grid.GetOrCreateCell(1, 2);
  grid.log.clear();
  grid.InsertColumns(1, 1, false);
  EXPECT_EQ(grid.log, std::vector<std::string>({"detached 2147483647,1", "disposing 2147483647,1", "far column deleted"}));
  // Columns 1 and 2 had records because of their cells; these are now 2 and 3.
  EXPECT_EQ(grid.GetColumnRecords()->GetCount(), 2) << "the record at the end went";
  EXPECT_NE(grid.GetCell(3, kGridOpenEnd), nullptr) << "column 2 moved to 3";
  grid.log.clear();
  grid.InsertRows(1, 1, false);
  EXPECT_EQ(grid.log, std::vector<std::string>({"detached 3,2147483647", "disposing 3,2147483647", "far row deleted"}));
  // The header cell at the last row was the only thing with a row record, and it is pushed out as
  // well.
  EXPECT_EQ(grid.GetRowRecords()->GetCount(), 0);
  grid.log.clear();
  // The column and row insertions have moved the cell at 1,70000 to 2,70001, beyond the new
  // capacity of 300. The one from 1,2 is now at 2,3 and stays.
  grid.SetRowCapacity(300);
  EXPECT_EQ(grid.log, std::vector<std::string>({"detached 2,70001", "disposing 2,70001"}));
  EXPECT_NE(grid.GetCell(2, 3), nullptr);
}

TEST_F(VGridTest, EdgesOfCellsAndShownStates) {
  VGrid grid(nullptr, 3, 3);
  // Clearing a cell that was never there leaves no record behind.
  EXPECT_EQ(grid.SetCell(2, 2, nullptr, true), nullptr);
  EXPECT_TRUE(grid.GetColumnRecords()->IsEmpty());
  // A range past the extent answers at once: those columns are hidden.
  grid.SetColumnShown(2, false, false);
  const struct {
    int32_t first, last, state;
  } cases[] = {{1, 1, 1}, {2, 2, 0}, {1, 3, 2}, {3, kGridOpenEnd, 1}, {3, kGridOpenEnd - 1, 2}, {4, kGridOpenEnd - 1, 0}};
  // kGridOpenEnd as the last column stands for the end of the grid, so 3 to open end is fully
  // shown. One less is taken literally: the columns past the third count as hidden and the answer
  // is mixed.
  for (const auto& c : cases)
    EXPECT_EQ(grid.GetColumnsShownState(c.first, c.last), c.state) << c.first << ".." << c.last;
  // A negative default width finds no column, never a negative one.
  grid.SetColumnWidth(-5, 0, false);
  // Plain arithmetic would give 30 / -5 + 1 = -5 here.
  EXPECT_EQ(grid.ColumnAt(30, false), 0);
}

TEST_F(VGridTest, ColumnNamesAndCellNamesReadBothWays) {
  const struct {
    int32_t column;
    const char* name;
  } names[] = {{0, ""}, {1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {703, "AAA"}};
  // Names count in base 26 without a zero digit: AA is 26 + 1 = 27, AZ is 26 + 26 = 52 and AAA is
  // 676 + 26 + 1 = 703. Column 0 has the empty name, and parsing that gives 0 back.
  for (const auto& c : names) {
    VStr<255> text;
    VGrid::ColumnName(c.column, &text);
    std::string got;
    // Characters in a VStr are numbered from 1, so the loop includes the length itself.
    for (int32_t i = 1; i <= text.GetLength(); ++i) got += char(text.GetUniChar(i));
    EXPECT_EQ(got, c.name);
    EXPECT_EQ(VGrid::ParseColumnName(&text), c.column) << c.name;
  }
  const struct {
    const char* text;
    bool ok;
    int32_t column, row;
  } cells[] = {
      {"B12", true, 2, 12}, {"ab12", true, 28, 12}, {"", true, 0, 0},      {"AB", true, 28, 0},
      {"12B", false, 0, 0}, {"A1B", false, 0, 0},   {"A-1", false, 0, 0},  {"ZZZZZZZZ1", false, 0, 0},
      {"A99999999999", false, 0, 0},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.text);
    VStr<255> text;
    SetAscii(&text, c.text);
    // Starting from -7 shows that a successful parse writes both results, with 0 for a part that
    // is absent, as in AB, which has no row. After a failed parse the values are left unchecked.
    // The long names fail because their column or row exceeds 32 bits.
    int32_t column = -7, row = -7;
    EXPECT_EQ(VGrid::ParseCellName(&text, &column, &row), c.ok);
    if (c.ok) {
      EXPECT_EQ(column, c.column);
      EXPECT_EQ(row, c.row);
    }
  }
  VStr<255> bad;
  SetAscii(&bad, "A1");
  // Unlike a cell name, a column name may not contain digits, and the result for a bad one is 0,
  // the same as for an empty name.
  EXPECT_EQ(VGrid::ParseColumnName(&bad), 0);
}

TEST_F(VGridTest, HeaderMeasuresAreZoomedOnlyWhenAsked) {
  VGrid grid(nullptr, 2, 2);
  grid.SetColumnHeaderHeight(21);
  grid.SetRowHeaderWidth(50);
  grid.SetFooterHeight(15);
  grid.zoom = 1.5;
  EXPECT_EQ(grid.GetColumnHeaderHeight(false), 21);
  // 21 * 1.5 = 31.5 is cut to 31, as the footer's 22.5 is to 22.
  EXPECT_EQ(grid.GetColumnHeaderHeight(true), 31) << "truncated";
  EXPECT_EQ(grid.GetRowHeaderWidth(true), 75);
  EXPECT_EQ(grid.GetFooterHeight(true), 22);
  grid.zoom = 4000.0;
  // 50 * 4000 is 200000, which would not fit the 16-bit range and is held at 32767.
  EXPECT_EQ(grid.GetRowHeaderWidth(true), INT16_MAX) << "held to 16 bits";
}

}  // namespace
