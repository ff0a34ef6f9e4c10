// Clicks and drags in a grid's areas, in a layer window: a pane holding a
// cells area and a column-header area over it, columns 80 and rows 20
// pixels; the window shows columns 1 and 2 and half of 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "framework/controls/grid/vgrid.h"
#include "framework/controls/grid/vgrid_select_dragger.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/split/vsplit_pane.h"
#include "platform/time/clock.h"
// The controls' reference images stand in for the views'.
#define QZ_VIEWS_GOLDEN QZ_CONTROLS_GOLDEN
#define QZ_VIEWS_IMAGES QZ_CONTROLS_IMAGES
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

using Range4 = std::tuple<int32_t, int32_t, int32_t, int32_t>;
using CellAt = std::pair<int32_t, int32_t>;
constexpr int32_t kToEnd = kGridOpenEnd;
constexpr int32_t kHeaderHeight = 20;

class GridMouseTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    const VRect whole(0, 0, kWidth, kHeight);
    grid_ = new VGrid(root_, 6, 12, &whole);
    auto* pane = new VSplitPane(grid_, &whole);
    const VRect cellsBounds(0, kHeaderHeight, kWidth, kHeight - kHeaderHeight);
    cells_ = new VGridAreaView(pane, grid_, &cellsBounds);
    const VRect headerBounds(0, 0, kWidth, kHeaderHeight);
    header_ = new VGridAreaView(pane, grid_, &headerBounds);
    pane->SetContent(cells_, false);
    pane->SetTopBorder(header_, false);
    for (VGridAreaView* area : {cells_, header_}) area->SetContentWidth(6 * 80, false, 0);
    cells_->SetContentHeight(12 * 20, false, 0);
  }

  std::vector<Range4> Ranges() {
    std::vector<Range4> out;
    for (int32_t i = 1; i <= grid_->GetSelection().GetCount(); ++i) {
      const VGridRange* r = grid_->GetSelection().GetAt(i);
      out.emplace_back(r->left, r->top, r->right, r->bottom);
    }
    return out;
  }
  CellAt Current() const { return {grid_->GetCurrentColumn(), grid_->GetCurrentRow()}; }
  // A click at the middle of a cell, in the area's content coordinates; the
  // button is already up, so the drag ends at once.
  void ClickCell(VGridAreaView* area, int32_t column, int32_t row, bool control, bool shift) {
    VMouseEvent event((column - 1) * 80 + 40, area == header_ ? 10 : (row - 1) * 20 + 10, 0, false, false, control,
                      false, shift, 1, 0);
    grid_->TrackSelection(area, event);
  }
  void SelectBlock(Range4 r) {
    const VGridRange range(std::get<0>(r), std::get<1>(r), std::get<2>(r), std::get<3>(r));
    grid_->Select(&range, 0, std::get<0>(r), std::get<1>(r), false);
  }
  // A press on a cell, moves over cells, the release on the last, as client
  // points of the window.
  void ScriptDrag(InputScript& script, std::vector<CellAt> cells) {
    int32_t sx = 0, sy = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      ScreenPoint((cells[i].first - 1) * 80 + 40, kHeaderHeight + (cells[i].second - 1) * 20 + 10, &sx, &sy);
      if (i == 0) script.Press(sx, sy);
      else script.MoveTo(sx, sy);
    }
    script.Release(sx, sy);
  }

  VGrid* grid_ = nullptr;
  VGridAreaView* cells_ = nullptr;
  VGridAreaView* header_ = nullptr;
};

TEST_F(GridMouseTest, ClicksSelectByTheModeAndTheKeys) {
  struct Case {
    const char* name;
    int16_t mode;
    std::vector<Range4> before;
    CellAt current;  // before the click
    CellAt clicked;
    bool control, shift;
    std::vector<Range4> after;
    CellAt currentAfter;
  };
  const std::vector<Case> cases = {
      {"mode 0 does nothing", 0, {{1, 1, 1, 1}}, {1, 1}, {3, 3}, false, false, {{1, 1, 1, 1}}, {1, 1}},
      {"mode 1 replaces with the row", 1, {{1, 1, 1, 1}}, {1, 1}, {3, 4}, false, false, {{1, 4, kToEnd, 4}}, {3, 4}},
      {"mode 1 control on the selected row deselects it", 1, {{1, 4, kToEnd, 4}}, {1, 4}, {3, 4}, true, false,
       {}, {0, 0}},
      {"mode 2 shift runs from the current row", 2, {{1, 2, kToEnd, 2}}, {1, 2}, {2, 5}, false, true,
       {{1, 2, kToEnd, 5}}, {1, 2}},
      {"mode 2 in the selection moves the current cell", 2, {{1, 2, kToEnd, 5}}, {1, 2}, {4, 3}, false, false,
       {{1, 2, kToEnd, 5}}, {4, 3}},
      {"mode 3 control adds a row", 3, {{1, 2, kToEnd, 2}}, {1, 2}, {2, 6}, true, false,
       {{1, 2, kToEnd, 2}, {1, 6, kToEnd, 6}}, {2, 6}},
      {"mode 3 control removes a selected row", 3, {{1, 2, kToEnd, 3}}, {1, 2}, {2, 3}, true, false,
       {{1, 2, kToEnd, 2}}, {1, 2}},
      {"mode 5 shift runs columns", 5, {{2, 1, 2, kToEnd}}, {2, 1}, {4, 7}, false, true, {{2, 1, 4, kToEnd}}, {2, 1}},
      {"mode 7 selects the cell", 7, {{1, 1, 3, 3}}, {1, 1}, {2, 2}, false, false, {{2, 2, 2, 2}}, {2, 2}},
      {"mode 8 shift makes the block to the current cell", 8, {{4, 5, 4, 5}}, {4, 5}, {2, 2}, false, true,
       {{2, 2, 4, 5}}, {4, 5}},
      {"mode 9 control on a selected cell keeps it and makes it current", 9, {{1, 1, 3, 3}}, {1, 1}, {2, 2}, true,
       false, {{1, 1, 3, 3}}, {2, 2}},
      {"mode 9 control adds a cell", 9, {{1, 1, 1, 1}}, {1, 1}, {3, 3}, true, false, {{1, 1, 1, 1}, {3, 3, 3, 3}},
       {3, 3}},
      {"mode 10 control on a selected cell deselects it", 10, {{1, 1, 2, 1}}, {1, 1}, {2, 1}, true, false,
       {{1, 1, 1, 1}}, {1, 1}},
      {"mode 10 control and shift select the cell", 10, {{1, 1, 2, 1}}, {1, 1}, {4, 4}, true, true, {{4, 4, 4, 4}},
       {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_->SelectNone(0, 0, false);
    grid_->SetSelectionMode(c.mode);
    for (const Range4& r : c.before) {
      const VGridRange range(std::get<0>(r), std::get<1>(r), std::get<2>(r), std::get<3>(r));
      grid_->Select(&range, 1, c.current.first, c.current.second, false);
    }
    ClickCell(cells_, c.clicked.first, c.clicked.second, c.control, c.shift);
    EXPECT_EQ(Ranges(), c.after);
    EXPECT_EQ(Current(), c.currentAfter);
  }
}

TEST_F(GridMouseTest, ColumnHeadersSelectWholeColumnsInBlockModes) {
  grid_->SetSelectionMode(8);
  ClickCell(header_, 3, 1, false, false);
  EXPECT_EQ(Ranges(), std::vector<Range4>({{3, 1, 3, kToEnd}}));
  EXPECT_EQ(grid_->GetSelectionKind(), 4);
  // Rows modes mean nothing over the column headers.
  grid_->SetSelectionMode(2);
  ClickCell(header_, 5, 1, false, false);
  EXPECT_EQ(Ranges(), std::vector<Range4>({{3, 1, 3, kToEnd}}));
}

TEST_F(GridMouseTest, ADragExtendsABlockFromTheClickedCell) {
  grid_->SetSelectionMode(8);
  InputScript script;
  ScriptDrag(script, {{1, 1}, {1, 2}, {2, 3}, {2, 3}});
  ClickCell(cells_, 1, 1, false, false);
  EXPECT_EQ(Ranges(), std::vector<Range4>({{1, 1, 2, 3}}));
  EXPECT_EQ(Current(), CellAt(1, 1));
}

// Zoomed by 1.5 (columns 120, rows 30) and scrolled by a column and two
// rows, the click and the drag take the cells under the mouse on screen.
TEST_F(GridMouseTest, ADragFindsItsCellsWhenScrolledAndZoomed) {
  grid_->zoom = 1.5;
  for (VGridAreaView* area : {cells_, header_}) area->SetContentWidth(6 * 120, false, 0);
  cells_->SetContentHeight(12 * 30, false, 0);
  cells_->ScrollTo(120, 60, false, 0);
  header_->ScrollToH(120, false, 0);
  grid_->SetSelectionMode(8);
  // The middle of a cell in the cells area's content, and on screen.
  auto content = [](int32_t column, int32_t row) { return CellAt((column - 1) * 120 + 60, (row - 1) * 30 + 15); };
  InputScript script;
  int32_t sx = 0, sy = 0;
  for (const CellAt& cell : {CellAt(2, 3), CellAt(3, 4)}) {
    const CellAt at = content(cell.first, cell.second);
    ScreenPoint(at.first - 120, kHeaderHeight + at.second - 60, &sx, &sy);
    if (cell.first == 2) script.Press(sx, sy);
    else script.MoveTo(sx, sy);
  }
  script.Release(sx, sy);
  const CellAt click = content(2, 3);
  VMouseEvent event(click.first, click.second, 0, false, false, false, false, false, 1, 0);
  grid_->TrackSelection(cells_, event);
  EXPECT_EQ(Ranges(), std::vector<Range4>({{2, 3, 3, 4}}));
  EXPECT_EQ(Current(), CellAt(2, 3));
  // Over the scrolled column headers the click takes column 3.
  VMouseEvent header(content(3, 1).first, 10, 0, false, false, false, false, false, 1, 0);
  grid_->TrackSelection(header_, header);
  EXPECT_EQ(Ranges(), std::vector<Range4>({{3, 1, 3, kToEnd}}));
}

TEST_F(GridMouseTest, AControlDragTogglesFromTheSelectionAtTheClick) {
  grid_->SetSelectionMode(10);
  SelectBlock({1, 1, 2, 5});
  {
    // Starting on a selected cell, the drag deselects the block it covers.
    InputScript script;
    ScriptDrag(script, {{1, 1}, {2, 2}});
    ClickCell(cells_, 1, 1, true, false);
    EXPECT_EQ(Ranges(), std::vector<Range4>({{1, 3, 2, 5}}));
  }
  {
    // Starting outside, it adds the block (which merges with the rest) and
    // the anchor becomes current.
    InputScript script;
    ScriptDrag(script, {{1, 6}, {2, 6}});
    ClickCell(cells_, 1, 6, true, false);
    EXPECT_EQ(Ranges(), std::vector<Range4>({{1, 3, 2, 6}}));
    EXPECT_EQ(Current(), CellAt(1, 6));
  }
}

}  // namespace

namespace {

// Notes the regions the grid inverts for selection changes, in the cells
// area's content coordinates.
class InvertingGrid : public VGrid {
 public:
  using VGrid::VGrid;
  void InvertSelectionRegion(VGridAreaView* area, const VGridRangeList& ranges, VPort* port,
                             VRegion* region) override {
    inverted.push_back(*region);
    VGrid::InvertSelectionRegion(area, ranges, port, region);
  }
  std::vector<VRegion> inverted;
};

class GridSelectionRedrawTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    const VRect whole(0, 0, kWidth, kHeight);
    grid_ = new InvertingGrid(root_, false, false, false, false, 6, 12, false, false, false, &whole);
  }
  void TearDown() override {
    grid_->Close();
    delete grid_;
    FramesTest::TearDown();
  }
  void Pick(int16_t operation, int32_t l, int32_t t, int32_t r, int32_t b) {
    const VGridRange range(l, t, r, b);
    grid_->Select(&range, operation, -1, -1, true);
  }
  // Whether the one region inverted since the last look covers the middle
  // of each cell listed and of no other cell of columns 1-2, rows 1-6.
  void ExpectInverted(const std::vector<CellAt>& cells) {
    ASSERT_EQ(grid_->inverted.size(), 1u);
    const VRegion& region = grid_->inverted.front();
    for (int32_t c = 1; c <= 2; ++c) {
      for (int32_t r = 1; r <= 6; ++r) {
        const bool listed = std::find(cells.begin(), cells.end(), CellAt(c, r)) != cells.end();
        EXPECT_EQ(region.Contains(VPoint((c - 1) * 80 + 40, (r - 1) * 20 + 10)), listed) << c << "," << r;
      }
    }
    grid_->inverted.clear();
  }

  InvertingGrid* grid_ = nullptr;
};

TEST_F(GridSelectionRedrawTest, OnlyCellsWhoseStateChangesAreInverted) {
  Pick(0, 1, 1, 1, 2);
  EXPECT_TRUE(grid_->inverted.empty()) << "nothing is drawn while the selection is hidden";
  grid_->ShowSelection(true);
  ExpectInverted({{1, 1}, {1, 2}});
  Pick(1, 1, 1, 2, 3);
  ExpectInverted({{2, 1}, {2, 2}, {1, 3}, {2, 3}});
  Pick(1, 2, 2, 2, 3);
  EXPECT_TRUE(grid_->inverted.empty()) << "adding selected cells changes nothing";
  Pick(2, 2, 2, 2, 6);
  ExpectInverted({{2, 2}, {2, 3}});
  Pick(0, 1, 3, 2, 4);
  ExpectInverted({{1, 1}, {1, 2}, {2, 1}, {2, 3}, {1, 4}, {2, 4}});
  grid_->ShowSelection(false);
  ExpectInverted({{1, 3}, {2, 3}, {1, 4}, {2, 4}});
  EXPECT_FALSE(grid_->IsSelectionShown());
}

TEST_F(GridSelectionRedrawTest, TheSelectionRegionIsInWindowCoordinates) {
  VGridAreaView* area = VGrid::AreaOf(grid_->GetPane(1, 1), kGridCellsArea);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(grid_->GetSelectionRegion(area), nullptr) << "nothing selected";
  area->SetContentHeight(12 * 20, false, 0);
  area->ScrollToV(20, false, 0);
  Pick(0, 2, 3, 2, 4);
  VRegion* region = grid_->GetSelectionRegion(area);
  ASSERT_NE(region, nullptr);
  VPoint origin;
  area->SetPointToOrigin(&origin);
  EXPECT_EQ(Text(*region), Text(VRect(origin.x + 80, origin.y + 20, 80, 40)));
  delete region;
}

}  // namespace

namespace {

// A grid whose cells area starts the selection on a click, as a derived
// grid's click hook does.
class ClickSelectingGrid : public VGrid {
 public:
  using VGrid::VGrid;
  void CellsClicked(VGridAreaView* area, int32_t, int32_t, VMouseEvent& event) override {
    TrackSelection(area, event);
  }
};

class GridSelectionDragTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    UseVirtualClock(true);
  }
  void TearDown() override {
    UseVirtualClock(false);
    FramesTest::TearDown();
  }
};

// A drag held below the cells area scrolls it a line at a time, waiting
// after each step, and the block follows the mouse into the rows scrolled
// into view.
TEST_F(GridSelectionDragTest, HoldingBelowTheAreaScrollsSlowlyAndExtends) {
  const VRect whole(0, 0, kWidth, kHeight);
  auto* grid = new ClickSelectingGrid(root_, false, false, false, false, 4, 40, false, false, false, &whole);
  grid->SetSelectionMode(8);
  VGridAreaView* area = VGrid::AreaOf(grid->GetPane(1, 1), kGridCellsArea);
  ASSERT_NE(area, nullptr);
  const int32_t line = area->GetLineStepV(false);
  ASSERT_GT(line, 0);
  ASSERT_LE(line, 49);
  InputScript script;
  int32_t sx = 0, sy = 0;
  ScreenPoint(40, 10, &sx, &sy);
  script.Press(sx, sy);
  constexpr int32_t kSteps = 4;
  for (int32_t i = 0; i < kSteps; ++i) {
    ScreenPoint(100, kHeight + 2 + i % 2, &sx, &sy);
    script.MoveTo(sx, sy);
  }
  script.Release(sx, sy);
  const uint32_t before = CurrentTicks();
  DeliverMouse();
  EXPECT_EQ(area->GetScrollY(), kSteps * line);
  EXPECT_GE(CurrentTicks() - before, uint32_t(kSteps * ((100 - line) / 10)));
  // The mouse rests 2 or 3 pixels below the area, in content coordinates
  // below the scrolled rows.
  const int32_t bottomRow = (area->GetScrollY() + kHeight + 2 + (kSteps - 1) % 2) / 20 + 1;
  ASSERT_EQ(grid->GetSelection().GetCount(), 1);
  const VGridRange* range = grid->GetSelection().GetFirst();
  EXPECT_EQ(std::tuple(range->left, range->top, range->right, range->bottom), std::tuple(1, 1, 2, bottomRow));
  grid->Close();
  delete grid;
}

}  // namespace
