/*
 * Checks how a grid's selection is built, clipped, queried and walked, on grids made without a
 * parent view. A test usually picks ranges through StoringGrid::Pick, calls one grid operation,
 * then compares the ranges in list order and the current cell with literal tuples. A box is left,
 * top, right, bottom with both ends included and tracks counted from 1; the cell (0, 0) stands for
 * no current cell. Operation 0 replaces the selection, 1 adds to it and 2 removes from it. The
 * dragger is tested here only for its mode mapping and for its wait after a scroll step.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/controls/grid/vgrid.h"
#include "framework/controls/grid/vgrid_select_dragger.h"
#include "framework/core/values/typed_arrays.h"
#include "platform/base/errors.h"
#include "platform/time/clock.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

using Box = std::tuple<int32_t, int32_t, int32_t, int32_t>;
using Cell = std::pair<int32_t, int32_t>;
// As a right or bottom end it means "to the last track, whatever the count". A whole row is
// therefore {1, r, kRunsOn, r}, which the grid tells apart from a block whose closed end happens
// to be the last column.
constexpr int32_t kRunsOn = kGridOpenEnd;

// A model grid that notes every stored current cell.
class StoringGrid : public VGrid {
 public:
  StoringGrid(int32_t columns, int32_t rows) : VGrid(nullptr, columns, rows) {}
  // Notes the cell before passing it on, so the log shows the order and number of stores while the
  // grid still does its own storing.
  void StoreCurrentCell(int32_t column, int32_t row) override {
    stored.emplace_back(column, row);
    VGrid::StoreCurrentCell(column, row);
  }
  // The list is indexed from 1 to its count. The boxes come out in list order, so a comparison
  // checks the order of the ranges as well as their extent.
  std::vector<Box> Ranges() {
    std::vector<Box> out;
    for (int32_t i = 1; i <= GetSelection().GetCount(); ++i) {
      const VGridRange* r = GetSelection().GetAt(i);
      out.emplace_back(r->left, r->top, r->right, r->bottom);
    }
    return out;
  }
  Cell Current() const { return {GetCurrentColumn(), GetCurrentRow()}; }
  // With the default -1, -1 the grid places the current cell itself: it keeps the present one
  // while that is still selected, and otherwise chooses one from the ranges left.
  void Pick(Box box, int16_t operation, int32_t column = -1, int32_t row = -1) {
    const VGridRange range(std::get<0>(box), std::get<1>(box), std::get<2>(box), std::get<3>(box));
    Select(&range, operation, column, row, false);
  }

  std::vector<Cell> stored;
};

class GridSelectionTest : public ::testing::Test {
 protected:
  // Built before the test body and destroyed after it, so it outlives the grids and arrays that a
  // test holds as locals.
  FrameworkMemory memory_;
};

// Kinds 1 to 3 are one row, one run of rows and several runs; 4 to 6 are the same for columns. 7
// is one cell, 8 one block, 9 a mix of ranges and 10 the whole grid. Only open ends make rows or
// columns whole.
TEST_F(GridSelectionTest, KindsFollowTheShapeAndCountOfRanges) {
  struct Case {
    const char* name;
    std::vector<Box> adds;
    int16_t kind;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 0},
      {"one row", {{1, 3, kRunsOn, 3}}, 1},
      {"rows 2 to 4", {{1, 2, kRunsOn, 4}}, 2},
      {"rows 2 to 4 and 7", {{1, 2, kRunsOn, 4}, {1, 7, kRunsOn, 7}}, 3},
      {"one column", {{2, 1, 2, kRunsOn}}, 4},
      {"columns 2 to 3", {{2, 1, 3, kRunsOn}}, 5},
      {"two column runs", {{2, 1, 2, kRunsOn}, {5, 1, 6, kRunsOn}}, 6},
      {"one cell", {{2, 2, 2, 2}}, 7},
      {"a block", {{2, 2, 3, 4}}, 8},
      {"a row run beside a block", {{1, 2, kRunsOn, 2}, {2, 5, 3, 6}}, 9},
      {"everything", {{1, 1, kRunsOn, kRunsOn}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ranges are added, not replaced, so each case needs a grid with nothing selected.
    StoringGrid grid(8, 8);
    for (const Box& box : c.adds) grid.Pick(box, 1);
    EXPECT_EQ(grid.GetSelectionKind(), c.kind);
  }
}

TEST_F(GridSelectionTest, OperationsReplaceAddAndRemoveAndPlaceTheCurrentCell) {
  StoringGrid grid(6, 6);
  grid.Pick({2, 2, 3, 3}, 0, 3, 3);
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{2, 2, 3, 3}}));
  EXPECT_EQ(grid.Current(), Cell(3, 3));
  grid.Pick({4, 2, 5, 3}, 1);
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{2, 2, 5, 3}})) << "touching ranges merge";
  EXPECT_EQ(grid.Current(), Cell(3, 3)) << "-1, -1 keeps a selected current cell";
  // Removing the current cell's column: the fragments merge back, and the
  // current cell goes to the range with the smallest left + top.
  grid.Pick({3, 1, 3, kRunsOn}, 2);
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{2, 2, 2, 3}, {4, 2, 5, 3}}));
  // The sums of left and top are 2 + 2 = 4 and 4 + 2 = 6, so the first range wins and its top left
  // cell becomes current.
  EXPECT_EQ(grid.Current(), Cell(2, 2));
  // A valid range and cell are passed with the unknown operation, to show that neither of them is
  // taken.
  grid.Pick({1, 1, 1, 1}, 7, 1, 1);
  EXPECT_EQ(grid.Ranges().size(), 2u) << "an unknown operation does nothing";
  EXPECT_EQ(grid.Current(), Cell(2, 2));
  grid.Pick({1, 1, kRunsOn, kRunsOn}, 2);
  EXPECT_TRUE(grid.Ranges().empty());
  EXPECT_EQ(grid.Current(), Cell(0, 0)) << "an empty selection has no current cell";
  // Five calls give three stores: the add kept (3, 3) and the unknown operation changed nothing.
  EXPECT_EQ(grid.stored, std::vector<Cell>({{3, 3}, {2, 2}, {0, 0}})) << "only real changes are stored";
}

TEST_F(GridSelectionTest, TiesForTheTopLeftRangeGoToTheFirstInTheList) {
  StoringGrid grid(9, 9);
  // All three ranges have a left + top of 6 (5 + 1, 1 + 5, 3 + 3), so the sum alone cannot choose
  // between them.
  grid.Pick({5, 1, 5, 1}, 1);
  grid.Pick({1, 5, 1, 5}, 1);
  grid.Pick({3, 3, 3, 3}, 1);
  EXPECT_EQ(grid.Current(), Cell(5, 1));
}

TEST_F(GridSelectionTest, SelectListReplacesAddsAndRemovesEveryRange) {
  StoringGrid grid(8, 8);
  grid.Pick({1, 1, 2, 2}, 0, 1, 1);
  VGridRangeList list;
  list.Append(new VGridRange(3, 1, 4, 2));
  list.Append(new VGridRange(6, 6, 6, 6));
  // The same list serves all three operations, so SelectList must leave its ranges as they are.
  // Here {3, 1, 4, 2} adjoins the selected {1, 1, 2, 2} on the same rows and the two become {1, 1,
  // 4, 2}.
  grid.SelectList(&list, 1, -1, -1, false);
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{1, 1, 4, 2}, {6, 6, 6, 6}}));
  grid.SelectList(&list, 2, -1, -1, false);
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{1, 1, 2, 2}}));
  grid.SelectList(&list, 0, 6, 6, false);
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{3, 1, 4, 2}, {6, 6, 6, 6}}));
  EXPECT_EQ(grid.Current(), Cell(6, 6));
  list.RemoveAll(false);
}

TEST_F(GridSelectionTest, ClippingCutsClosedEndsAndDropsRangesPastTheCounts) {
  StoringGrid grid(5, 5);
  // Appending straight to the list goes round Select, which is how ranges beyond the five columns
  // and rows get in. The right end 9 is cut to 5, the range starting at column 6 is dropped, and
  // in the third the open right end stays open while the closed bottom 8 becomes 5.
  grid.GetSelection().Append(new VGridRange(2, 2, 9, 3));
  grid.GetSelection().Append(new VGridRange(6, 1, 7, 1));
  grid.GetSelection().Append(new VGridRange(1, 4, kRunsOn, 8));
  grid.ClipSelection();
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{2, 2, 5, 3}, {1, 4, kRunsOn, 5}}));
}

// Starts before the first track are cut to it and ranges wholly before it
// dropped, before the current cell is chosen from what is left.
TEST_F(GridSelectionTest, SelectingBeforeTheFirstTrackCutsTheStartToIt) {
  struct Case {
    const char* name;
    Box range;
    std::vector<Box> selected;
    Cell current;
    int16_t kind;
  };
  // The kind is judged after the cut: {0, 2, kRunsOn, 4} becomes {1, 2, kRunsOn, 4} and counts as
  // a run of whole rows, kind 2. A range with nothing left gives an empty selection, with kind 0
  // and no current cell.
  const std::vector<Case> cases = {
      {"rows from column 0", {0, 2, kRunsOn, 4}, {{1, 2, kRunsOn, 4}}, {1, 2}, 2},
      {"a column from row -5", {3, -5, 3, kRunsOn}, {{3, 1, 3, kRunsOn}}, {3, 1}, 4},
      {"a block over the corner", {-1, 0, 2, 2}, {{1, 1, 2, 2}}, {1, 1}, 8},
      {"wholly left of column 1", {-4, 1, -1, 3}, {}, {0, 0}, 0},
      {"wholly above row 1", {1, -3, 2, -1}, {}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoringGrid grid(5, 6);
    grid.Pick(c.range, 0);
    EXPECT_EQ(grid.Ranges(), c.selected);
    EXPECT_EQ(grid.Current(), c.current);
    EXPECT_EQ(grid.GetSelectionKind(), c.kind);
  }
  // Moving walks the cut block, never a cell outside the grid.
  StoringGrid grid(5, 6);
  grid.Pick({-1, 0, 2, 2}, 0);
  std::vector<Cell> across;
  // The cut block has four cells, columns 1 and 2 of rows 1 and 2, so four moves go round it once
  // and end on the starting cell (1, 1).
  for (int32_t i = 0; i < 4; ++i) {
    grid.MoveToNextCell(true, false, true, 0);
    across.push_back(grid.Current());
  }
  EXPECT_EQ(across, std::vector<Cell>({{2, 1}, {1, 2}, {2, 2}, {1, 1}}));
}

// Deleting at the ends leaves no range outside the grid; whole rows and
// columns stay whole.
TEST_F(GridSelectionTest, InsertingAndDeletingAtTheEndsKeepTheSelectionInTheGrid) {
  // The flags choose rows or columns and insert or delete; n tracks are handled from track at. An
  // open end does not save a range whose start is deleted with everything after it: deleting
  // columns 4 and 5 of five drops {4, 1, kRunsOn, 3} but leaves {2, 1, kRunsOn, 3}. A closed end
  // does not grow when columns are appended after it, and two rows inserted at 1 move rows 1 to 4
  // down to 3 to 6.
  struct Case {
    const char* name;
    Box range;
    bool rows, insert;
    int32_t at, n;
    std::vector<Box> after;
  };
  // Five columns, four rows.
  const std::vector<Case> cases = {
      {"an open range in the last columns deleted", {4, 1, kRunsOn, 3}, false, false, 4, 2, {}},
      {"an open range in the last rows deleted", {1, 3, 2, kRunsOn}, true, false, 3, 2, {}},
      {"an open range over the deleted end", {2, 1, kRunsOn, 3}, false, false, 4, 2, {{2, 1, kRunsOn, 3}}},
      {"every column deleted", {1, 1, kRunsOn, kRunsOn}, false, false, 1, 5, {}},
      {"a whole row loses the first column", {1, 2, kRunsOn, 2}, false, false, 1, 1, {{1, 2, kRunsOn, 2}}},
      {"a closed block before columns appended", {2, 1, 5, 2}, false, true, 6, 2, {{2, 1, 5, 2}}},
      {"an open block with columns appended", {2, 1, kRunsOn, 2}, false, true, 6, 2, {{2, 1, kRunsOn, 2}}},
      {"rows inserted before the first", {1, 1, 2, 4}, true, true, 1, 2, {{1, 3, 2, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoringGrid grid(5, 4);
    grid.Pick(c.range, 0);
    if (c.insert && c.rows) grid.InsertRows(c.at, c.n, true);
    else if (c.insert) grid.InsertColumns(c.at, c.n, true);
    else if (c.rows) grid.DeleteRows(c.at, c.n, true, true);
    else grid.DeleteColumns(c.at, c.n, true, true);
    EXPECT_EQ(grid.Ranges(), c.after);
  }
}

TEST_F(GridSelectionTest, DeletingColumnsMergesTheRangesTheyKeptApart) {
  StoringGrid grid(6, 4);
  grid.Pick({1, 1, 2, 2}, 1);
  grid.Pick({4, 1, 5, 2}, 1);
  // Columns 4 and 5 move to 3 and 4, next to columns 1 and 2 on the same rows, so the result must
  // be one range and not two that touch.
  grid.DeleteColumns(3, 1, true, true);
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{1, 1, 4, 2}}));
}

TEST_F(GridSelectionTest, QueriesAnswerForTheUnionOfTheRanges) {
  StoringGrid grid(5, 6);
  grid.Pick({1, 2, 3, 2}, 1);
  grid.Pick({4, 2, kRunsOn, 2}, 1);
  grid.Pick({2, 4, 2, 6}, 1);
  grid.SetCurrentCell(2, 5);
  // The row spans two ranges that merged; the column is cut by row 3.
  EXPECT_TRUE(grid.IsRowSelected(2));
  EXPECT_FALSE(grid.IsColumnSelected(2));
  EXPECT_TRUE(grid.IsCellSelected(2, 6));
  const VGridRange block(2, 4, 2, 6);
  EXPECT_TRUE(grid.IsRangeSelected(&block));
  EXPECT_EQ(grid.GetSelectionLeft(), 1);
  EXPECT_EQ(grid.GetSelectionTop(), 2);
  EXPECT_EQ(grid.GetSelectionRight(), 5) << "an open end counts as the last column";
  EXPECT_EQ(grid.GetSelectionBottom(), 6);
  EXPECT_TRUE(grid.SelectionReachesLastColumn());
  // The bottom is 6 in a grid of six rows, yet the answer is no: a closed end on the last row does
  // not count as reaching it, while the open right end of row 2 does for the columns.
  EXPECT_FALSE(grid.SelectionReachesLastRow());
  EXPECT_FALSE(grid.SelectionIsWholeRows());
  VGridRange current(0, 0, 0, 0);
  // Of the two ranges, the one returned is the one holding the current cell (2, 5).
  ASSERT_TRUE(grid.GetCurrentRange(&current));
  EXPECT_EQ(Box(current.left, current.top, current.right, current.bottom), Box(2, 4, 2, 6));

  // The arrays hold the list backwards: its first range at the last index.
  VLongArray lefts, tops, rights, bottoms;
  EXPECT_EQ(grid.GetSelectionArrays(&lefts, &tops, &rights, &bottoms), qzerr::kNone);
  ASSERT_EQ(lefts.GetCount(), 2);
  EXPECT_EQ(Box(lefts.GetLong(2), tops.GetLong(2), rights.GetLong(2), bottoms.GetLong(2)), Box(1, 2, kRunsOn, 2));
  EXPECT_EQ(Box(lefts.GetLong(1), tops.GetLong(1), rights.GetLong(1), bottoms.GetLong(1)), Box(2, 4, 2, 6));

  grid.SelectNone(-1, -1, false);
  // SelectNone with -1, -1 has left no current cell either, so there is no range to give.
  EXPECT_FALSE(grid.GetCurrentRange(&current));
  EXPECT_EQ(grid.GetSelectionLeft(), 0);
  EXPECT_EQ(grid.GetSelectionRight(), 0);
  grid.SetCurrentCell(3, 3);
  ASSERT_TRUE(grid.GetCurrentRange(&current)) << "with nothing selected the current cell alone";
  EXPECT_EQ(Box(current.left, current.top, current.right, current.bottom), Box(3, 3, 3, 3));
}

// An array that cannot grow.
class FullLongArray : public VLongArray {
 public:
  // A request to grow is dropped without any sign while full is set, so the caller can notice it
  // only by looking at the count afterwards. Shrinking still works.
  void SetCount(int32_t n, bool exact) override {
    if (!full || n <= GetCount()) VLongArray::SetCount(n, exact);
  }
  // Off at first, so that the test can store a value before growth is blocked.
  bool full = false;
};

TEST_F(GridSelectionTest, AnArrayThatCannotTakeTheRangesIsAnError) {
  StoringGrid grid(5, 6);
  grid.Pick({1, 1, 1, 1}, 1);
  grid.Pick({3, 3, 4, 4}, 1);
  VLongArray lefts, rights, bottoms;
  FullLongArray tops;
  tops.AppendLong(7, false);
  tops.full = true;
  EXPECT_EQ(grid.GetSelectionArrays(&lefts, &tops, &rights, &bottoms), qzerr::kMemFull);
  ASSERT_EQ(tops.GetCount(), 1);
  EXPECT_EQ(tops.GetLong(1), 7) << "the array that could not grow keeps what it held";
  // One array's failure does not stop the others: they still get both ranges, last one first, so
  // index 1 holds the left 3 of {3, 3, 4, 4} and index 2 the bottom 1 of {1, 1, 1, 1}. A caller
  // that gets the error may hold arrays of different lengths.
  ASSERT_EQ(lefts.GetCount(), 2);
  EXPECT_EQ(lefts.GetLong(1), 3);
  EXPECT_EQ(bottoms.GetLong(2), 1);
}

TEST_F(GridSelectionTest, ValidRangesLieWithinTheCountsOrRunOpen) {
  StoringGrid grid(4, 3);
  struct Case {
    Box range;
    bool valid;
  };
  // With four columns and three rows, a start of 0, a right end of 5, a bottom of 4 and a left
  // past the right are each refused. The open end is accepted as a start too, when the right end
  // is open as well.
  for (const Case& c : std::vector<Case>{{{1, 1, 4, 3}, true},
                                         {{1, 1, kRunsOn, kRunsOn}, true},
                                         {{0, 1, 2, 2}, false},
                                         {{2, 1, 5, 2}, false},
                                         {{3, 1, 2, 2}, false},
                                         {{1, 2, 1, 4}, false},
                                         {{kRunsOn, 1, kRunsOn, 1}, true}}) {
    const VGridRange range(std::get<0>(c.range), std::get<1>(c.range), std::get<2>(c.range), std::get<3>(c.range));
    EXPECT_EQ(grid.IsRangeValid(&range), c.valid) << std::get<0>(c.range) << "," << std::get<1>(c.range);
  }
}

// A selection of one cell does not confine the move: it runs over the whole grid and takes the
// selection along. Going across, (3, 5) is followed by (1, 6); going down, (2, 6) is followed by
// (3, 1); both ways the last cell (3, 6) leads back to (1, 1).
TEST_F(GridSelectionTest, MovingFromASingleCellWrapsAcrossAndDown) {
  struct Case {
    const char* name;
    bool next, across;
    Cell from, to;
  };
  // Three columns, six rows.
  const std::vector<Case> cases = {
      {"across", true, true, {2, 5}, {3, 5}},
      {"across past the last column", true, true, {3, 5}, {1, 6}},
      {"across past the last cell", true, true, {3, 6}, {1, 1}},
      {"down past the last row", true, false, {2, 6}, {3, 1}},
      {"down past the last cell", true, false, {3, 6}, {1, 1}},
      {"back past the first column", false, true, {1, 5}, {3, 4}},
      {"back past the first cell", false, true, {1, 1}, {3, 6}},
      {"up past the first row", false, false, {2, 1}, {1, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoringGrid grid(3, 6);
    grid.SelectCell(c.from.first, c.from.second, 0, c.from.first, c.from.second, false);
    if (c.next) grid.MoveToNextCell(c.across, false, true, 0);
    else grid.MoveToPreviousCell(c.across, false, true, 0);
    EXPECT_EQ(grid.Current(), c.to);
    EXPECT_EQ(grid.Ranges(), std::vector<Box>({{c.to.first, c.to.second, c.to.first, c.to.second}}))
        << "the single-cell selection follows";
  }
}

TEST_F(GridSelectionTest, MovingSkipsHiddenColumnsOnlyWhenAsked) {
  for (const bool skip : {true, false}) {
    StoringGrid grid(4, 2);
    grid.SetColumnShown(2, false, false);
    grid.SelectCell(1, 1, 0, 1, 1, false);
    // The third argument asks for hidden tracks to be skipped. From column 1 with column 2 hidden,
    // the move lands on 3 when it is set and on the hidden 2 when it is not.
    grid.MoveToNextCell(true, false, skip, 0);
    EXPECT_EQ(grid.Current(), Cell(skip ? 3 : 2, 1));
  }
}

TEST_F(GridSelectionTest, MovingInsideASelectionWalksItsRangesWithoutChangingThem) {
  StoringGrid grid(9, 9);
  grid.Pick({2, 2, 3, 3}, 1);
  grid.Pick({6, 6, 6, 7}, 1);
  grid.SetCurrentCell(2, 2);
  const std::vector<Box> selection = grid.Ranges();
  std::vector<Cell> across;
  // Five selected cells, so the sixth move wraps: the four cells of the block row by row, then (6,
  // 6) and (6, 7), then the first range again at (2, 2).
  for (int32_t i = 0; i < 6; ++i) {
    grid.MoveToNextCell(true, false, true, 0);
    across.push_back(grid.Current());
  }
  EXPECT_EQ(across, std::vector<Cell>({{3, 2}, {2, 3}, {3, 3}, {6, 6}, {6, 7}, {2, 2}}));
  std::vector<Cell> down;
  // Each walk starts where the one before it stopped. This one leaves from (2, 2) and ends on (6,
  // 6), from which the backward walk below steps into the last cell of the block.
  for (int32_t i = 0; i < 4; ++i) {
    grid.MoveToNextCell(false, false, true, 0);
    down.push_back(grid.Current());
  }
  EXPECT_EQ(down, std::vector<Cell>({{2, 3}, {3, 2}, {3, 3}, {6, 6}}));
  std::vector<Cell> back;
  for (int32_t i = 0; i < 4; ++i) {
    grid.MoveToPreviousCell(true, false, true, 0);
    back.push_back(grid.Current());
  }
  EXPECT_EQ(back, std::vector<Cell>({{3, 3}, {2, 3}, {3, 2}, {2, 2}}));
  EXPECT_EQ(grid.Ranges(), selection);
}

// Hidden tracks at both edges of a range: the walk enters each row, column
// and range at its first shown cell and leaves at its last.
TEST_F(GridSelectionTest, MovingInsideRangesSkipsTheirHiddenEdges) {
  // With columns 1 and 4 and row 1 hidden, the range {1, 1, 4, 4} shows only columns 2 and 3 of
  // rows 2 to 4. These six cells and (6, 6) make a round of seven moves.
  StoringGrid grid(6, 6);
  for (int32_t column : {1, 4}) grid.SetColumnShown(column, false, false);
  grid.SetRowShown(1, false, false);
  grid.Pick({1, 1, 4, 4}, 1);
  grid.Pick({6, 6, 6, 6}, 1);
  struct Case {
    bool next, across;
    std::vector<Cell> cells;
  };
  for (const Case& c : std::vector<Case>{
           {true, true, {{3, 2}, {2, 3}, {3, 3}, {2, 4}, {3, 4}, {6, 6}, {2, 2}}},
           {true, false, {{2, 3}, {2, 4}, {3, 2}}},
           {false, true, {{6, 6}, {3, 4}, {2, 4}, {3, 3}}},
           {false, false, {{6, 6}, {3, 4}, {3, 3}, {3, 2}, {2, 4}}},
       }) {
    SCOPED_TRACE(std::string(c.next ? "next" : "previous") + (c.across ? " across" : " down"));
    // Puts the walk back to its start without touching the selection, so one grid can serve all
    // the cases.
    grid.SetCurrentCell(2, 2);
    std::vector<Cell> cells;
    for (size_t i = 0; i < c.cells.size(); ++i) {
      if (c.next) grid.MoveToNextCell(c.across, false, true, 0);
      else grid.MoveToPreviousCell(c.across, false, true, 0);
      cells.push_back(grid.Current());
    }
    EXPECT_EQ(cells, c.cells);
  }
}

TEST_F(GridSelectionTest, MovingWithNothingSelectedStartsByTheMode) {
  struct Case {
    int16_t mode;
    bool next;
    std::vector<Box> selection;
    Cell current;
  };
  // Row modes select a whole row, column modes a whole column and cell modes one cell, while mode
  // 0 selects nothing. Moving forward starts at the first track and moving back at the last: in
  // four columns and five rows, mode 3 takes row 5 with (1, 5) current, and mode 10 takes the cell
  // (4, 5).
  const std::vector<Case> cases = {
      {2, true, {{1, 1, kRunsOn, 1}}, {1, 1}},      {5, true, {{1, 1, 1, kRunsOn}}, {1, 1}},
      {9, true, {{1, 1, 1, 1}}, {1, 1}},          {0, true, {}, {0, 0}},
      {3, false, {{1, 5, kRunsOn, 5}}, {1, 5}},     {10, false, {{4, 5, 4, 5}}, {4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    StoringGrid grid(4, 5);
    grid.SetSelectionMode(c.mode);
    if (c.next) grid.MoveToNextCell(true, false, true, 0);
    else grid.MoveToPreviousCell(true, false, true, 0);
    EXPECT_EQ(grid.Ranges(), c.selection);
    EXPECT_EQ(grid.Current(), c.current);
  }
}

TEST_F(GridSelectionTest, GoingToACellOutsideTheSelectionSelectsItAndDropsTheEmptyCellLeft) {
  StoringGrid grid(5, 5);
  grid.Pick({1, 1, 2, 2}, 0, 1, 1);
  // Makes a cell with no content at the current position, so that there is something to drop when
  // the current cell moves away.
  grid.GetOrCreateCell(1, 1);
  grid.GoToCell(2, 2, false, 0);
  EXPECT_EQ(grid.Current(), Cell(2, 2));
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{1, 1, 2, 2}})) << "a selected cell keeps the selection";
  EXPECT_EQ(grid.GetCell(1, 1), nullptr) << "the empty cell left behind is dropped";
  grid.GoToCell(4, 4, false, 0);
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{4, 4, 4, 4}}));
  EXPECT_EQ(grid.Current(), Cell(4, 4));
}

TEST_F(GridSelectionTest, TheFrameFlagRestoresTheCurrentCell) {
  StoringGrid grid(5, 5);
  grid.SelectCell(3, 3, 0, 3, 3, false);
  grid.ShowCurrentCellFrame(true);
  EXPECT_TRUE(grid.IsCurrentCellFrameShown());
  EXPECT_EQ(grid.Current(), Cell(3, 3));
  grid.ShowCurrentCellFrame(false);
  EXPECT_FALSE(grid.IsCurrentCellFrameShown());
  EXPECT_EQ(grid.Current(), Cell(3, 3));
  EXPECT_EQ(grid.Ranges(), std::vector<Box>({{3, 3, 3, 3}}));
}

TEST_F(GridSelectionTest, ModesMeanOtherModesInTheHeaderAreas) {
  // Indexed by the mode. A column header keeps the column modes 4 to 6 and turns the block modes
  // 8, 9 and 10 into 5, 6 and 6; a row header does the same with 1 to 3, giving 2, 3 and 3. Modes
  // that name the other direction or a single cell become 0, which selects nothing.
  const int16_t columnHeader[11] = {0, 0, 0, 0, 4, 5, 6, 0, 5, 6, 6};
  const int16_t rowHeader[11] = {0, 1, 2, 3, 0, 0, 0, 0, 2, 3, 3};
  for (int16_t mode = 0; mode <= 10; ++mode) {
    EXPECT_EQ(VGridSelectDragger::EffectiveMode(mode, kGridCellsArea), mode);
    EXPECT_EQ(VGridSelectDragger::EffectiveMode(mode, kGridColumnHeaderArea), columnHeader[mode]) << mode;
    EXPECT_EQ(VGridSelectDragger::EffectiveMode(mode, kGridRowHeaderArea), rowHeader[mode]) << mode;
    EXPECT_EQ(VGridSelectDragger::EffectiveMode(mode, kGridFooterArea), 0);
  }
}

// The wait after an automatic scroll step, in ticks of the virtual clock.
TEST_F(GridSelectionTest, AutoScrollSlowsDownNearTheEdge) {
  // The clock setting outlasts this test, so it must be turned back at the end. The checks in the
  // loop are EXPECTs, which carry on after a failure; an ASSERT would return before the reset.
  UseVirtualClock(true);
  StoringGrid grid(5, 5);
  VGridAreaView area(nullptr, &grid);
  const VMouseEvent down(1, 1, 0, false, false, false, false, false, 1, 0);
  VGridSelectDragger dragger(&grid, &area, down, 1, 1);
  struct Case {
    int32_t dh, dv;
    uint32_t ticks;
  };
  // The waits fit 100 less both distances, signs ignored, divided by 10 and rounded down: -10 and
  // 20 give 70 / 10 = 7, and 49 and 49 give 2 / 10 = 0. A distance of 50 or more in one direction
  // means no wait, though the division alone would give 5 for 50.
  for (const Case& c : std::vector<Case>{{10, 0, 9}, {0, -30, 7}, {-10, 20, 7}, {49, 49, 0}, {50, 0, 0}, {0, 80, 0}}) {
    const uint32_t before = CurrentTicks();
    dragger.AutoScroll(nullptr, c.dh, c.dv);
    EXPECT_EQ(CurrentTicks() - before, c.ticks) << c.dh << "," << c.dv;
  }
  UseVirtualClock(false);
}

TEST_F(GridSelectionTest, ASelectionRangeIsCopiedByItsIndex) {
  StoringGrid grid(5, 5);
  grid.SelectCell(3, 3, 0, 3, 3, false);
  VGridRange range(9, 9, 9, 9);
  EXPECT_TRUE(grid.GetSelectionRange(1, &range));
  EXPECT_TRUE(range.Equals(VGridRange(3, 3, 3, 3)));
  // Restores the marker values, so that a refused call which still wrote to the range would show
  // up. With one range selected, 1 is the only valid index.
  range.Set(9, 9, 9, 9);
  for (int32_t outside : {0, 2, -1}) EXPECT_FALSE(grid.GetSelectionRange(outside, &range)) << outside;
  EXPECT_TRUE(range.Equals(VGridRange(9, 9, 9, 9))) << "left as it was";
}

}  // namespace
