// The grid's mouse: cursors and double clicks at borders, the wheel, line
// steps and whole-track scrolling, the spreading of an area's size change,
// bringing the current cell into view and border drags played by script.
// The views' fixtures compare with references of this program's own.
#define QZ_VIEWS_GOLDEN QZ_CONTROLS_GOLDEN
#define QZ_VIEWS_IMAGES QZ_CONTROLS_IMAGES

#include <string>
#include <vector>

#include "framework/controls/grid/vgrid.h"
#include "framework/controls/grid/vgrid_size_dragger.h"
#include "framework/views/split/vsplit_pane.h"
#include "tests/framework/views/frames/scrollers_fixture.h"

namespace {

// A grid whose header click hooks resize as a derived grid does, with a
// fitting width of its own and, when asked, its pane scrolls noted rather
// than made.
class ResizingGrid : public VGrid {
 public:
  ResizingGrid(VView* parent, int32_t columns, int32_t rows, const VRect* bounds)
      : VGrid(parent, columns, rows, bounds) {}
  // The grid view with row and column headers, without bars.
  ResizingGrid(VView* parent, int32_t columns, int32_t rows)
      : VGrid(parent, false, false, false, false, columns, rows, true, true, false,
              Place(VRect(0, 0, parent->GetWidth(), parent->GetHeight()))) {}
  void ColumnHeaderClicked(VGridAreaView* area, int32_t, int32_t, VMouseEvent& event) override {
    int32_t column = 0, width = 0;
    if (event.IsButtonUp() || !TrackColumnResize(area, event, &column, &width)) return;
    resized.push_back("column " + std::to_string(column) + " " + std::to_string(width));
    SetColumnWidth(int16_t(width), column, true);
  }
  void RowHeaderClicked(VGridAreaView* area, int32_t, int32_t, VMouseEvent& event) override {
    int32_t row = 0, height = 0;
    if (event.IsButtonUp() || !TrackRowResize(area, event, &row, &height)) return;
    resized.push_back("row " + std::to_string(row) + " " + std::to_string(height));
    SetRowHeight(int16_t(height), row, true);
  }
  int32_t GetFitColumnWidth(int32_t, int32_t, int32_t) override { return 123; }
  bool CellsMouseFilter(VGridAreaView*, VMouseEvent& event) override {
    events.push_back("filter " + At(event));
    return swallowCells;
  }
  void CellsClicked(VGridAreaView*, int32_t column, int32_t row, VMouseEvent& event) override {
    events.push_back("cells " + std::to_string(column) + "," + std::to_string(row) + " at " + At(event));
  }
  void CellsMouseMoved(VGridAreaView*, VMouseEvent& event) override { events.push_back("moved " + At(event)); }
  void ScrollPane(int32_t dx, int32_t dy, int16_t column, int16_t row, int16_t mode) override {
    if (!noteScrolls) return VGrid::ScrollPane(dx, dy, column, row, mode);
    scrolls.push_back(std::to_string(dx) + "," + std::to_string(dy));
  }
  std::vector<std::string> resized;
  std::vector<std::string> scrolls;
  std::vector<std::string> events;
  bool noteScrolls = false;
  bool swallowCells = false;

 private:
  static std::string At(const VPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

// An area that notes the messages it sends up, answering them itself.
class MessageNotingArea : public VGridAreaView {
 public:
  explicit MessageNotingArea(VGrid* grid) : VGridAreaView(nullptr, grid, Place(VRect(0, 0, 100, 4))) {}
  bool HandleMessage(VFrame*, int32_t code, intptr_t value) override {
    messages.push_back(std::to_string(code) + (value ? " " + std::to_string(value) : ""));
    return true;
  }
  std::vector<std::string> messages;
};

VMouseEvent MouseAt(int32_t x, int32_t y, int16_t clicks) {
  return VMouseEvent(x, y, 0, false, false, false, false, false, clicks, 0);
}

class VGridMouseTest : public ScrollersTest {
 protected:
  // A grid over the window: one pane whose content is the cells area, with
  // a 20-pixel column-header area above it and a 50-pixel row-header area
  // beside it.
  ResizingGrid* MakeGrid(int32_t columns, int32_t rows) { return new ResizingGrid(root_, columns, rows); }
  static VGridAreaView* Area(VGrid* grid, int16_t slot) {
    VSplitPane* pane = grid->GetPane(1, 1);
    return static_cast<VGridAreaView*>(slot < 0 ? pane->GetContent() : pane->GetBorder(slot));
  }
  static void Remove(VGrid* grid) {
    grid->Close();
    delete grid;
  }
  static std::string Widths(const VGrid& grid) {
    std::string text;
    for (int32_t c = 1; c <= grid.GetColumnCount(); ++c)
      text += (c > 1 ? " " : "") + std::to_string(grid.GetColumnWidth(c, false));
    return text;
  }
};

TEST_F(VGridMouseTest, HeaderCursorsShowNearResizableBordersOnly) {
  VGrid grid(nullptr, 5, 5);
  VGridAreaView area(nullptr, &grid);
  const struct {
    const char* name;
    int32_t x;
    bool resizable, fill;
    int32_t cursor;
  } cases[] = {
      {"2 right of the border between 3 and 4", 242, true, false, 9008},
      {"3 left of it", 237, true, false, 9008},
      {"4 right of it", 244, true, false, 0},
      {"mid-column", 200, true, false, 0},
      {"the first column's left edge", 1, true, false, 0},
      {"the last column's right end", 398, true, false, 9008},
      {"the last column's end while columns fill", 398, true, true, 0},
      {"just past the last column", 402, true, false, 9008},
      {"not resizable", 242, false, false, 0},
  };
  for (const auto& c : cases) {
    grid.SetColumnsResizable(c.resizable);
    grid.SetColumnsFill(c.fill ? 1 : 0);
    VMouseEvent event = MouseAt(c.x, 5, 0);
    EXPECT_EQ(grid.ColumnHeaderCursor(&area, event), c.cursor) << c.name;
  }
  // Rows alike, with their own cursor.
  VMouseEvent nearRow = MouseAt(10, 61, 0), midRow = MouseAt(10, 50, 0);
  EXPECT_EQ(grid.RowHeaderCursor(&area, nearRow), 9009);
  EXPECT_EQ(grid.RowHeaderCursor(&area, midRow), 0);
}

TEST_F(VGridMouseTest, DoubleClicksAtABorderResetAndInsideFit) {
  ResizingGrid grid(nullptr, 5, 5, nullptr);
  VGridAreaView area(nullptr, &grid);
  grid.SetColumnWidth(100, 3, false);
  grid.SetColumnWidth(60, 2, false);
  const struct {
    const char* name;
    int32_t x;
    int16_t clicks;
    bool fits, hideSecond;
    bool answer;
    int32_t column, width;
  } cases[] = {
      // Column 3 runs from 140 to 240, column 4 from 240 on.
      {"2 right of the border between 3 and 4: column 3 to the default", 242, 2, true, false, true, 3, -1},
      {"2 left of it", 238, 2, true, false, true, 3, -1},
      {"inside column 3: the fitting width", 190, 2, true, false, true, 3, 123},
      {"inside without fitting", 190, 2, false, false, false, 0, 0},
      {"a single click inside", 190, 1, true, false, false, 0, 0},
      {"past the border of a hidden column 2: column 1", 142, 2, true, true, true, 1, -1},
  };
  for (const auto& c : cases) {
    grid.SetColumnBorderFits(c.fits);
    grid.SetColumnShown(2, !c.hideSecond, false);
    VMouseEvent event = MouseAt(c.hideSecond ? c.x - 60 : c.x, 5, c.clicks);
    int32_t column = -7, width = -7;
    EXPECT_EQ(grid.TrackColumnResize(&area, event, &column, &width), c.answer) << c.name;
    EXPECT_EQ(column, c.column) << c.name;
    if (c.answer) {
      EXPECT_EQ(width, c.width) << c.name;
    }
  }
  grid.SetColumnShown(2, true, false);
  grid.SetColumnsResizable(false);
  VMouseEvent twice = MouseAt(242, 5, 2);
  int32_t column = -7, width = -7;
  EXPECT_FALSE(grid.TrackColumnResize(&area, twice, &column, &width));
  EXPECT_EQ(column, 0);
}

TEST_F(VGridMouseTest, TheWheelScrollsBetweenTakingAndReleasingTheLivePort) {
  VGrid grid(nullptr, 5, 5);
  const struct {
    int16_t notches;
    bool shift;
    const char* scroll;
  } cases[] = {{1, false, "-988 -48"}, {-2, true, "-989 96"}};
  for (const auto& c : cases) {
    // Only 4 pixels high: the area scrolls all the same.
    MessageNotingArea area(&grid);
    VMouseEvent wheel = Wheel(5, 2, c.notches, c.shift);
    EXPECT_TRUE(area.HandleWheel(wheel));
    EXPECT_EQ(area.messages, (std::vector<std::string>{"-972", c.scroll, "-971"}));
  }
}

TEST_F(VGridMouseTest, LineStepsAndScrollDistancesFollowWholeRows) {
  VGrid grid(nullptr, 5, 20);
  VGridAreaView area(nullptr, &grid);
  grid.SetRowHeight(17, 0, false);  // rows 1.., 17 high unless set
  grid.SetRowHeight(35, 4, false);
  grid.SetRowShown(2, false, false);
  // Row 1 covers 0..16, row 2 nothing, row 3 17..33: row 3 is at the top.
  area.OffsetScrollPosition(0, 17);
  EXPECT_EQ(area.GetLineStepV(true), 20) << "plain scrolling";
  grid.SetScrollByWholeRows(true);
  EXPECT_EQ(area.GetLineStepV(true), 0) << "row 2 is hidden";
  EXPECT_EQ(area.GetLineStepV(false), 17) << "row 3 has no height of its own";
  grid.SetRowShown(2, true, false);
  grid.GetOrCreateRowHeaderCell(2);
  area.OffsetScrollPosition(0, 17);  // row 3 again at the top
  EXPECT_EQ(area.GetLineStepV(true), 17) << "row 2 recorded for its header cell only";
  area.OffsetScrollPosition(0, 17);  // row 4 at the top
  EXPECT_EQ(area.GetLineStepV(false), 35);

  const struct {
    int32_t distance, constrained;
  } cases[] = {{5, 35}, {36, 52}, {0, 0}, {-1, -17}, {-20, -34}, {-100, -51}};
  for (const auto& c : cases) EXPECT_EQ(area.ConstrainScrollV(c.distance), c.constrained) << c.distance;

  // Zoomed sizes throughout.
  grid.zoom = 1.5;
  area.OffsetScrollPosition(0, 51 * 3 / 2 - 51);  // row 4 at the top, zoomed
  EXPECT_EQ(area.GetLineStepV(false), 52);
  EXPECT_EQ(area.ConstrainScrollV(1), 52);
  EXPECT_EQ(area.ConstrainScrollV(-1), -25);
}

TEST_F(VGridMouseTest, AWiderAreaSharesTheChangeOutOverFillingColumns) {
  const struct {
    const char* name;
    int16_t firstMaximum;
    bool hideSecond;
    const char* widths;
  } cases[] = {
      // 80 x 30 / 300 = 8, then 100 x 22 / 300 = 7, the last the rest.
      {"no limits", -1, false, "88 107 135"},
      {"the first held at its maximum", 82, false, "82 109 139"},
      // The hidden column keeps its width for when it is shown again.
      {"a hidden column takes no share", -1, true, "92 100 138"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResizingGrid* grid = MakeGrid(3, 5);
    grid->SetColumnWidth(80, 1, false);
    grid->SetColumnWidth(100, 2, false);
    grid->SetColumnWidth(120, 3, false);
    grid->SetColumnLimits(-1, c.firstMaximum, 1);
    if (c.hideSecond) grid->SetColumnShown(2, false, false);
    grid->SetColumnsFill(1);
    // The pane widens both its cells and its header area: the change is
    // shared out once.
    grid->SetSize(kWidth + 30, kHeight, kInvalNone);
    EXPECT_EQ(Area(grid, VPane::kTopBorder)->GetWidth(), kWidth + 30 - 50);
    EXPECT_EQ(grid->GetColumnsFill(), 1);
    EXPECT_EQ(grid->GetBatchDepth(), 0);
    grid->SetColumnsFill(0);
    grid->SetColumnShown(2, true, false);
    EXPECT_EQ(Widths(*grid), c.widths);
    Remove(grid);
  }
}

TEST_F(VGridMouseTest, TheCurrentCellIsBroughtIntoViewByMode) {
  ResizingGrid* grid = MakeGrid(20, 40);
  grid->SetSize(350, kHeight, kInvalNone);  // a cells area 300 wide
  grid->noteScrolls = true;
  grid->SetColumnWidth(40, 6, false);  // columns 1-5 0..399, 6 400..439
  VGridAreaView* cells = Area(grid, -1);
  ASSERT_EQ(cells->GetWidth(), 300);
  const int32_t h = cells->GetHeight();
  const struct {
    const char* name;
    int16_t mode;
    bool force;
    int32_t column, row;
    std::string scroll;  // empty: none
  } cases[] = {
      // The example: a 40-pixel cell in a 300-pixel area, left = 400 - 130.
      {"centred", 2, false, 6, 1, "270," + std::to_string(-((h - 20) >> 1))},
      {"top-left", 1, false, 6, 3, "400,40"},
      {"least movement", 0, false, 6, 30, "140," + std::to_string(600 - h)},
      {"in view already", 0, false, 1, 1, ""},
      {"in view but forced to its corner", 1, true, 2, 2, "80,20"},
  };
  for (const auto& c : cases) {
    grid->scrolls.clear();
    grid->SetCurrentCellQuietly(c.column, c.row);
    grid->ScrollToCurrentCell(c.mode, c.force, kInvalNone);
    EXPECT_EQ(grid->scrolls, c.scroll.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.scroll})
        << c.name;
  }
  grid->SetCurrentCellQuietly(0, 0);
  grid->scrolls.clear();
  grid->ScrollToCurrentCell(2, true, kInvalNone);
  EXPECT_TRUE(grid->scrolls.empty()) << "no current cell";
  Remove(grid);
}

// The size dragger alone: its line stays in the interval, and auto-scroll
// moves the interval with the content while the size grows.
TEST_F(VGridMouseTest, TheSizeLineStaysWithinItsInterval) {
  auto* pane = new VView(root_, Place(VRect(0, 0, 120, 100)));
  VGridSizeDragger dragger(pane, Click(50, 5), false, 50, 20, 90);
  struct Step {
    int32_t dx, position;
  };
  for (const Step& s : {Step{30, 80}, Step{30, 90}, Step{-10, 90}, Step{-30, 70}, Step{-100, 20}}) {
    dragger.DragMoved(nullptr, nullptr, nullptr, s.dx, 7);
    EXPECT_EQ(dragger.GetPosition(), s.position) << "after " << s.dx;
  }
  EXPECT_EQ(dragger.GetDistance(), -80);
}

TEST_F(VGridMouseTest, DraggingABorderResizesTheColumnWithinItsLimits) {
  const struct {
    const char* name;
    int32_t from, to;  // window x in the column-header area; column 2 runs from 110 to 170
    int16_t minimum, maximum, underMinimum, underMaximum;  // column 2's and column 3's limits
    const char* widths;
  } cases[] = {
      {"wider by 20 from inside its right border", 168, 188, -1, -1, -1, -1, "60 80 60"},
      {"narrower by 40 from beyond it", 172, 132, -1, -1, -1, -1, "60 20 60"},
      {"held at the maximum", 168, 195, -1, 70, -1, -1, "60 70 60"},
      {"held at the minimum", 168, 60, 40, -1, -1, -1, "60 40 60"},
      // The mouse is over column 3; its limits are not column 2's.
      {"the resized column's limits", 172, 195, -1, -1, 70, 75, "60 83 60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResizingGrid* grid = MakeGrid(3, 4);
    grid->SetColumnWidth(60, 0, false);
    grid->SetColumnLimits(c.minimum, c.maximum, 2);
    grid->SetColumnLimits(c.underMinimum, c.underMaximum, 3);
    Drag(c.from, 10, {VPoint((c.from + c.to) / 2, 10), VPoint(c.to, 10)});
    EXPECT_EQ(Widths(*grid), c.widths);
    Remove(grid);
  }
}

TEST_F(VGridMouseTest, ADoubleClickOnARowBorderResetsTheRow) {
  ResizingGrid* grid = MakeGrid(3, 6);
  grid->SetRowHeight(30, 2, false);
  // Row 2 runs from 20 to 50 in the row-header area.
  VGridAreaView* rows = Area(grid, VPane::kLeftBorder);
  VMouseEvent twice = MouseAt(10, 48, 2);
  int32_t row = 0, height = 0;
  EXPECT_TRUE(grid->TrackRowResize(rows, twice, &row, &height));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(height, -1);
  Remove(grid);
}

TEST_F(VGridMouseTest, ClicksReachViewsInCellsFirstThenTheAreasHookUnlessFiltered) {
  ResizingGrid* grid = MakeGrid(5, 20);
  VGridAreaView* cells = Area(grid, -1);
  cells->SetContentSize(1000, 1000, false, 0);
  cells->ScrollTo(40, 20, false, 0);
  // A view in cell (2, 3), placed in content coordinates.
  new LoggingFrame(cells, VRect(80, 40, 80, 20), LoggingFrame::kNoPaint, &log_, "view");
  const struct {
    const char* name;
    int32_t x, y;  // in the grid; the cells area stands at (50, 20)
    bool swallow;
    std::vector<std::string> events, viewLog;
  } cases[] = {
      {"on the view", 100, 45, false, {"filter 90,45"}, {"view down 10,5"}},
      {"on a cell", 60, 30, false, {"filter 50,30", "cells 1,2 at 50,30"}, {}},
      {"swallowed by the filter", 60, 30, true, {"filter 50,30"}, {}},
  };
  for (const auto& c : cases) {
    grid->events.clear();
    log_.clear();
    grid->swallowCells = c.swallow;
    VMouseEvent down = MouseAt(c.x, c.y, 1);
    grid->DispatchMouse(down);
    EXPECT_EQ(grid->events, c.events) << c.name;
    EXPECT_EQ(log_, c.viewLog) << c.name;
  }
  // Cursors and mouse moves go to the hooks of the area's kind, in content
  // coordinates.
  VGridAreaView* headers = Area(grid, VPane::kTopBorder);
  VMouseEvent nearBorder = MouseAt(162, 5, 0), overCell = MouseAt(162, 5, 0);
  EXPECT_EQ(headers->GetCursorAt(nearBorder), 9008);
  EXPECT_EQ(cells->GetCursorAt(overCell), 0);
  grid->events.clear();
  VMouseEvent moved = MouseAt(10, 5, 0);
  cells->DispatchMouseMoved(moved);
  EXPECT_EQ(grid->events, std::vector<std::string>{"moved 50,25"});
  log_.clear();
  Remove(grid);
}

TEST_F(VGridMouseTest, AnAreaFromALaterColumnScrollsFromThatColumnsOffset) {
  VGrid grid(nullptr, 20, 5);
  VGridAreaView area(nullptr, &grid, Place(VRect(0, 0, 300, 50)));
  area.SetContentSize(1000, 50, false, 0);
  const struct {
    int32_t first, scroll;
    int32_t position, maximum;
  } cases[] = {
      // Column 3 starts at 160; 838 pixels from there on are usable.
      {3, 0, 0, 538},
      {3, 500, 340, 538},
      {3, 900, 538, 538},
      {1, 900, 700, 700},
  };
  for (const auto& c : cases) {
    area.SetFirstColumn(c.first);
    area.ScrollTo(c.scroll, 0, false, 0);
    int32_t position = -1, maximum = -1, page = -1;
    area.GetScrollInfoH(&position, &maximum, &page);
    EXPECT_EQ(position, c.position) << c.first << " at " << c.scroll;
    EXPECT_EQ(maximum, c.maximum) << c.first << " at " << c.scroll;
    EXPECT_EQ(page, 300);
  }
}

// What scrolling leaves on the screen is what drawing the grid afresh at
// the new position shows.
TEST_F(VGridMouseTest, ScrollingMovesPixelsAndDrawsWhatItUncovers) {
  ResizingGrid* grid = MakeGrid(30, 60);
  VGridAreaView* cells = Area(grid, -1);
  grid->SetRowHeight(25, 3, true);
  DrawAll();
  const int32_t stamp = cells->GetDrawingStamp();
  grid->ScrollPane(70, 30, 1, 1, kInvalDrawNow);
  EXPECT_EQ(cells->GetScrollX(), 80) << "a whole column";
  EXPECT_EQ(cells->GetScrollY(), 40) << "rows 1 and 2";
  EXPECT_EQ(cells->GetDrawingStamp(), stamp + 1) << "moved, not drawn again";
  const gfx::Surface scrolled = Screen();
  ClearScreen();
  DrawAll();
  EXPECT_EQ(Differences(scrolled, Screen()), 0);
  Remove(grid);
}

// The grid of the view's references (headers, a hidden column, two ranges
// selected, the current cell) after a scripted drag widens column 2.
TEST_F(VGridMouseTest, TheMarkedGridAfterADragWidensColumnTwo) {
  ResizingGrid* grid = MakeGrid(6, 12);
  for (int32_t c = 1; c <= 6; ++c) grid->SetColumnWidth(36, c, false);
  grid->SetColumnShown(3, false, false);
  grid->SetRowHeaderWidth(30);
  grid->GetSelection().Append(new VGridRange(1, 2, 2, 3));
  grid->GetSelection().Append(new VGridRange(4, 4, 5, 5));
  grid->ShowSelection(true);
  grid->ShowCurrentCellFrame(true);
  grid->StoreCurrentCell(4, 4);
  // Column 2 ends at 72, 102 in the window: the press is just inside it.
  Drag(100, 10, {VPoint(115, 10), VPoint(130, 10)});
  EXPECT_EQ(grid->resized, std::vector<std::string>{"column 2 66"});
  ClearScreen();
  DrawAll();
  EXPECT_TRUE(testkit::MatchesGolden(Screen(), QZ_GRID_GOLDEN, QZ_CONTROLS_IMAGES, "grid_column_2_widened"));
  Remove(grid);
}

// Held beyond the pane, the drag scrolls the cells by whole columns and the
// column grows by what scrolled as well as by the mouse's way.
TEST_F(VGridMouseTest, ADragBeyondThePaneScrollsAndCountsTheScrolledPixels) {
  ResizingGrid* grid = MakeGrid(10, 5);
  grid->SetColumnWidth(60, 0, false);
  VGridAreaView* cells = Area(grid, -1);
  std::vector<VPoint> path = {VPoint(190, 10), VPoint(210, 10)};
  for (const VPoint& p : Hold(210, 10, 2)) path.push_back(p);
  Drag(168, 10, path);
  ASSERT_EQ(grid->resized.size(), 1u);
  EXPECT_GT(cells->GetScrollX(), 0);
  EXPECT_EQ(cells->GetScrollX() % 60, 0) << "whole columns";
  EXPECT_EQ(grid->resized[0], "column 2 " + std::to_string(60 + 42 + cells->GetScrollX()));
  EXPECT_EQ(Area(grid, VPane::kTopBorder)->GetScrollX(), cells->GetScrollX()) << "the headers scrolled along";
  Remove(grid);
}

}  // namespace

// A grid that closes and deletes itself from one of its mouse paths, as a
// window closed by a click does.
class SelfClosingGrid : public VGrid {
 public:
  enum Where { kInFilter, kInClickHook, kInCellView, kInHeaderFilter };
  SelfClosingGrid(VView* parent, Where where)
      : VGrid(parent, false, false, false, false, 5, 20, true, true, false,
              Place(VRect(0, 0, parent->GetWidth(), parent->GetHeight()))),
        where_(where) {}
  bool CellsMouseFilter(VGridAreaView*, VMouseEvent&) override { return where_ == kInFilter && Vanish(); }
  bool ColumnHeaderMouseFilter(VGridAreaView*, VMouseEvent&) override {
    return where_ == kInHeaderFilter && Vanish();
  }
  void CellsClicked(VGridAreaView*, int32_t, int32_t, VMouseEvent&) override {
    if (where_ == kInClickHook) Vanish();
  }
  bool Vanish() {
    Close();
    delete this;
    return true;
  }

 private:
  Where where_;
};

// A view in a cell whose click closes the grid and then refuses the event.
class GridClosingView : public VFrame {
 public:
  explicit GridClosingView(SelfClosingGrid* grid) : VFrame(nullptr), grid_(grid) {}
  bool DispatchMouse(VMouseEvent&) override {
    grid_->Vanish();
    return false;
  }

 private:
  SelfClosingGrid* grid_;
};

TEST_F(VGridMouseTest, AGridClosedByItsOwnClickIsNotTouchedAgain) {
  const struct {
    const char* name;
    SelfClosingGrid::Where where;
    int32_t x, y;
  } cases[] = {
      {"a filter that swallows", SelfClosingGrid::kInFilter, 140, 45},
      {"a header filter that swallows", SelfClosingGrid::kInHeaderFilter, 140, 5},
      {"the click hook", SelfClosingGrid::kInClickHook, 140, 45},
      {"a view in a cell that refuses", SelfClosingGrid::kInCellView, 140, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* grid = new SelfClosingGrid(root_, c.where);
    grid->SetCellView(2, 2, new GridClosingView(grid), true, true);
    if (c.where != SelfClosingGrid::kInCellView) grid->SetCellView(2, 2, nullptr, true, true);
    VMouseEvent down = MouseAt(c.x, c.y, 1);
    EXPECT_TRUE(root_->DispatchMouse(down));
    EXPECT_EQ(root_->GetChildCount(), 0);
  }
}
