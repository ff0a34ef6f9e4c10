#include "framework/controls/grid/vgrid.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/port/vport.h"
#include "framework/views/split/vsplit_pane.h"
#include "platform/testkit/golden_images.h"
// The grid's reference images stand in for the views'.
#undef QZ_VIEWS_GOLDEN
#undef QZ_VIEWS_IMAGES
#define QZ_VIEWS_GOLDEN QZ_GRID_GOLDEN
#define QZ_VIEWS_IMAGES QZ_CONTROLS_IMAGES
#include "tests/framework/views/frames/scrollers_fixture.h"

namespace {

std::string CellText(int32_t c, int32_t r, int32_t x, int32_t y, int32_t w, int32_t h) {
  return std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
         std::to_string(w) + "x" + std::to_string(h);
}

// Logs the cells the base would draw, as "column,row x,y wxh", and draws
// nothing.
class TracingGrid : public VGrid {
 public:
  using VGrid::VGrid;
  void DrawCell(VPort*, VRegion*, VSplitPane*, int32_t c, int32_t r, int32_t x, int32_t y, int32_t w, int32_t h,
                int16_t, int16_t, bool) override {
    cells.push_back(CellText(c, r, x, y, w, h));
  }
  void DrawColumnHeaderCell(VPort*, VRegion*, VSplitPane*, int32_t c, int32_t r, int32_t x, int32_t y, int32_t w,
                            int32_t h, int16_t, int16_t) override {
    cells.push_back("header " + CellText(c, r, x, y, w, h));
  }
  std::vector<std::string> cells;
};

class VGridViewTest : public ScrollersTest {
 protected:
  // A grid over the whole root: both bars, split boxes, no headers unless
  // asked.
  template <typename G = VGrid>
  G* MakeGrid(int32_t columns, int32_t rows, bool rowHeaders = false, bool columnHeaders = false,
              bool footer = false) {
    return new G(root_, true, true, true, true, columns, rows, rowHeaders, columnHeaders, footer,
                 Place(VRect(0, 0, kWidth, kHeight)));
  }
  static void Remove(VGrid* grid) {
    grid->Close();
    delete grid;
  }
  static VGridAreaView* Area(VGrid* grid, int16_t kind, int16_t column = 1, int16_t row = 1) {
    return VGrid::AreaOf(grid->GetPane(column, row), kind);
  }
  // The area drawn whole through a port standing at its content origin.
  static void DrawWhole(VGrid* grid, VGridAreaView* area, VPort* port) {
    VRegion all(area->GetScrollX(), area->GetScrollY(), area->GetWidth(), area->GetHeight());
    grid->DrawArea(area, port, &all);
  }
};

// Every side has the minimum pane size; the last pane column and row add
// the bar's thickness, the first pane column the row headers' width, the
// first pane row the column headers' height.
TEST_F(VGridViewTest, MinimumPaneSizesAddBarsAndHeaders) {
  VGrid* grid = MakeGrid(5, 20);
  ASSERT_TRUE(grid->SplitPane(false, 1, 100, false, false));
  const int32_t bar = grid->GetLook()->GetItemMetric(2);
  ASSERT_GT(bar, 0);
  struct Case {
    const char* name;
    int16_t column;
    int32_t left, top, right, bottom;
  };
  auto check = [&](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      int32_t left = 0, top = 0, right = 0, bottom = 0;
      grid->GetMinimumPaneSizes(c.column, 1, &left, &top, &right, &bottom);
      EXPECT_EQ(left, c.left);
      EXPECT_EQ(top, c.top);
      EXPECT_EQ(right, c.right);
      EXPECT_EQ(bottom, c.bottom);
    }
  };
  check({{"first column, no headers", 1, 16, 16, 16, 16 + bar}, {"last column, no headers", 2, 16, 16, 16 + bar, 16 + bar}});
  grid->ShowRowHeaders(true, false);
  grid->ShowColumnHeaders(true, false);
  check({{"first column with headers", 1, 66, 36, 16, 16 + bar}, {"last column with headers", 2, 16, 36, 16 + bar, 16 + bar}});
  Remove(grid);
}

TEST_F(VGridViewTest, HeaderAreasComeWithTheFirstPaneRowAndColumnAndSplitsCopyThem) {
  VGrid* grid = MakeGrid(5, 20, true, true, true);
  EXPECT_TRUE(grid->AreColumnHeadersShown());
  EXPECT_TRUE(grid->AreRowHeadersShown());
  EXPECT_TRUE(grid->IsFooterShown());
  VGridAreaView* header = Area(grid, kGridColumnHeaderArea);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetHeight(), 20);
  EXPECT_EQ(header->GetAreaKind(), kGridColumnHeaderArea);
  EXPECT_EQ(Area(grid, kGridRowHeaderArea)->GetWidth(), 50);
  EXPECT_EQ(Area(grid, kGridFooterArea)->GetAreaKind(), kGridFooterArea);
  EXPECT_EQ(Area(grid, kGridCellsArea)->GetContentWidth(), 400);
  EXPECT_EQ(Area(grid, kGridCellsArea)->GetContentHeight(), 400);

  // A new pane beside the first has column headers and a footer of its own.
  ASSERT_TRUE(grid->SplitPane(false, 1, 120, false, false));
  EXPECT_EQ(Area(grid, kGridColumnHeaderArea, 2, 1)->GetAreaKind(), kGridColumnHeaderArea);
  EXPECT_EQ(Area(grid, kGridFooterArea, 2, 1)->GetAreaKind(), kGridFooterArea);
  EXPECT_EQ(Area(grid, kGridRowHeaderArea, 2, 1), nullptr);

  grid->ShowColumnHeaders(false, false);
  EXPECT_FALSE(grid->AreColumnHeadersShown());
  grid->SetColumnHeaderHeight(26);
  EXPECT_EQ(header->GetHeight(), 26);
  Remove(grid);
}

TEST_F(VGridViewTest, DrawCellErasesThenDrawsTheBottomAndRightEdges) {
  VGrid* grid = MakeGrid(3, 3);
  gfx::Surface surface;
  ASSERT_EQ(surface.Create(100, 40, gfx::kBlack), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&surface);
  {
    VPort port(dc, true);
    grid->BeginCellsPass(Area(grid, kGridCellsArea), &port, nullptr, 0, 0, 100, 40, 1, 1);
    grid->DrawCell(&port, nullptr, grid->GetPane(1, 1), 1, 1, 0, 0, 80, 20, 1, 1, true);
  }
  win::DeleteDC(dc);
  int32_t bottomInk = 0, rightInk = 0;
  for (int32_t v = 0; v < 40; ++v) {
    for (int32_t h = 0; h < 100; ++h) {
      const uint32_t pixel = surface.PixelAt(h, v);
      const bool inside = h < 80 && v < 20, edge = inside && (v == 19 || h == 79);
      if (!inside) ASSERT_EQ(pixel, gfx::kBlack) << h << "," << v;
      else if (!edge) ASSERT_EQ(pixel, gfx::kWhite) << h << "," << v;
      else if (pixel != gfx::kWhite) (v == 19 ? bottomInk : rightInk) += 1;
    }
  }
  // A dotted pen: every other pixel of each edge carries ink.
  EXPECT_GE(bottomInk, 39);
  EXPECT_GE(rightInk, 9);
  Remove(grid);
}

// Cells go row by row (or column by column); a hidden column is skipped and
// its neighbours touch; rows past the last keep the default height when
// asked.
TEST_F(VGridViewTest, DrawAreaVisitsShownCellsInOrder) {
  auto* grid = MakeGrid<TracingGrid>(4, 2);
  VGridAreaView* area = Area(grid, kGridCellsArea);
  grid->SetColumnWidth(30, 1, false);
  grid->SetColumnShown(2, false, false);
  grid->SetColumnWidth(40, 3, false);
  VMeasuringPort port;
  DrawWhole(grid, area, &port);
  EXPECT_EQ(grid->cells, (std::vector<std::string>{"1,1 0,0 30x20", "3,1 30,0 40x20", "4,1 70,0 80x20",
                                                   "1,2 0,20 30x20", "3,2 30,20 40x20", "4,2 70,20 80x20"}));
  grid->cells.clear();
  grid->SetDrawingOrder(1);
  DrawWhole(grid, area, &port);
  EXPECT_EQ(grid->cells[1], "1,2 0,20 30x20");
  grid->cells.clear();
  grid->SetDrawingOrder(0);
  grid->SetRowsBeyondExtentKeepHeight(true);
  DrawWhole(grid, area, &port);
  // The area is 120 to 140 high: rows 3 to 7 follow at the default height.
  ASSERT_GT(area->GetHeight(), 120);
  ASSERT_LE(area->GetHeight(), 140);
  EXPECT_EQ(grid->cells.back(), "4,7 70,120 80x20");
  Remove(grid);

  // The runtime explorer's grid starts with no rows: nothing to draw.
  auto* empty = new TracingGrid(root_, true, false, false, false, 3, 0, false, false, false, nullptr);
  DrawWhole(empty, Area(empty, kGridCellsArea), &port);
  EXPECT_TRUE(empty->cells.empty());
  Remove(empty);
}

// The base headers are boxed labels of look item 9: the same pixels as the
// port's own boxed text with the column's letters or the row's number.
TEST_F(VGridViewTest, HeadersAreLabelledWithLettersAndNumbers) {
  VGrid* grid = MakeGrid(30, 20);
  auto render = [&](auto draw) {
    gfx::Surface surface;
    EXPECT_EQ(surface.Create(80, 20, gfx::kWhite), 0);
    win::HDC dc = gdi::CreateSurfaceDC(&surface);
    {
      VPort port(dc, true);
      port.SetLook(2);
      draw(port);
    }
    win::DeleteDC(dc);
    return surface;
  };
  auto label = [&](const char* text) {
    return render([&](VPort& port) {
      VUniString s;
      for (const char* p = text; *p; ++p) s.AppendUniChar(char16_t(*p));
      port.DrawBoxedText(9, 0, 0, 0, 80, 20, &s, 0);
    });
  };
  const gfx::Surface column = render([&](VPort& port) {
    grid->DrawColumnHeaderCell(&port, nullptr, grid->GetPane(1, 1), 28, 0, 0, 0, 80, 20, 1, 1);
  });
  const gfx::Surface row = render([&](VPort& port) {
    grid->DrawRowHeaderCell(&port, nullptr, grid->GetPane(1, 1), 0, 12, 0, 0, 80, 20, 1, 1);
  });
  EXPECT_EQ(Differences(column, label("AB")), 0);
  EXPECT_EQ(Differences(row, label("12")), 0);
  EXPECT_GT(Differences(column, label("AA")), 0);
  EXPECT_GT(Differences(row, label("13")), 0);
  Remove(grid);
}

TEST_F(VGridViewTest, ViewsInCellsFollowTheirCellAndLeaveItWhenDeleted) {
  VGrid* grid = MakeGrid(4, 4);
  VGridAreaView* area = Area(grid, kGridCellsArea);
  auto* view = new VFrame(nullptr);
  grid->SetCellView(2, 3, view, true, true);
  EXPECT_EQ(view->GetParent(), area);
  EXPECT_EQ(Text(VRect(view->GetX(), view->GetY(), view->GetWidth(), view->GetHeight())), "80,40 80x20");
  EXPECT_EQ(grid->GetCellView(2, 3, nullptr), view);
  grid->SetColumnWidth(50, 1, false);
  grid->SetRowHeight(30, 3, false);
  EXPECT_EQ(Text(VRect(view->GetX(), view->GetY(), view->GetWidth(), view->GetHeight())), "50,40 80x30");

  // Replaced without deleting: the old view is hidden and handed back.
  auto* other = new VFrame(nullptr);
  grid->PlaceCellView(area, 2, 3, other, false);
  EXPECT_EQ(view->GetParent(), nullptr);
  EXPECT_FALSE(view->IsShown());
  EXPECT_EQ(grid->GetCellView(2, 3, area), other);
  delete view;

  // Deleted by anyone, the view leaves its cell and the empty cell goes.
  delete other;
  EXPECT_EQ(grid->GetCell(2, 3), nullptr);

  // A row header view stands at the row's offset with the header's width.
  grid->ShowRowHeaders(true, false);
  auto* label = new VFrame(nullptr);
  grid->SetRowHeaderViewInPanes(2, label, true);
  EXPECT_EQ(Text(VRect(label->GetX(), label->GetY(), label->GetWidth(), label->GetHeight())), "0,20 50x20");
  EXPECT_EQ(grid->GetRowHeaderView(2, nullptr), label);
  // Deleted without closing, the grid leaves its areas before they go.
  delete grid;
}

TEST_F(VGridViewTest, SplittingDuplicatesTheViewsOfCellsIntoTheNewPane) {
  VGrid* grid = MakeGrid(4, 4);
  grid->SetCellView(1, 2, new VFrame(nullptr), false, true);
  ASSERT_TRUE(grid->SplitPane(false, 1, 100, false, false));
  VGridAreaView* second = Area(grid, kGridCellsArea, 2, 1);
  ASSERT_NE(second, nullptr);
  VFrame* copy = grid->GetCellView(1, 2, second);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, grid->GetCellView(1, 2, Area(grid, kGridCellsArea)));
  EXPECT_EQ(grid->GetCell(1, 2)->GetViews().GetCount(), 2);
  EXPECT_EQ(second->GetChildCount(), 1);  // placed once, not copied twice
  // Setting a view in every pane duplicates it once per further pane.
  grid->SetCellView(3, 3, new VFrame(nullptr), false, true);
  EXPECT_EQ(grid->GetCell(3, 3)->GetViews().GetCount(), 2);
  Remove(grid);
}

TEST_F(VGridViewTest, ContentWidthEndsAtAColumnBoundaryWhenScrollingByWholeColumns) {
  VGrid* grid = MakeGrid(10, 5);
  VGridAreaView* area = Area(grid, kGridCellsArea);
  EXPECT_EQ(area->GetContentWidth(), 800);
  grid->SetScrollByWholeColumns(true);
  grid->ColumnsChanged(false);
  // The last position starts at a column: W + view - (W - end of the column
  // under W - view).
  const int32_t view = area->GetWidth(), e = grid->ColumnAt(800 - view, true);
  EXPECT_EQ(area->GetContentWidth(), view + grid->GetColumnEnd(e, true));
  Remove(grid);
}

TEST_F(VGridViewTest, CellsAreFoundAtWindowPointsAndInTheVisibleRange) {
  VGrid* grid = MakeGrid(6, 30, true, true);
  VGridAreaView* cells = Area(grid, kGridCellsArea);
  const int32_t x0 = cells->GetOriginX(), y0 = cells->GetOriginY();
  EXPECT_EQ(x0, 50);
  EXPECT_EQ(y0, 20);
  const struct {
    int32_t x, y, column, row;
  } cases[] = {{x0 + 85, y0 + 21, 2, 2}, {x0 + 10, 5, 1, 0}, {10, y0 + 45, 0, 3}};
  for (const auto& c : cases) {
    int32_t column = -1, row = -1;
    grid->CellAtWindowPoint(VPoint(c.x, c.y), &column, &row);
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
  VGridRange range;
  grid->GetVisibleRange(cells, &range);
  EXPECT_EQ(range.left, 1);
  EXPECT_EQ(range.top, 1);
  EXPECT_EQ(range.right, grid->ColumnAt(cells->GetWidth() - 1, true));
  EXPECT_EQ(range.bottom, grid->RowAt(cells->GetHeight() - 1, true));
  Remove(grid);
}

TEST_F(VGridViewTest, AreaViewsTakeStampsDownwardsAndBumpThemOnDraw) {
  VGrid* grid = MakeGrid(2, 2, false, true);
  VGridAreaView* cells = Area(grid, kGridCellsArea);
  VGridAreaView* header = Area(grid, kGridColumnHeaderArea);
  EXPECT_EQ(header->GetDrawingStamp(), cells->GetDrawingStamp() - 1);
  const int32_t before = cells->GetDrawingStamp();
  DrawAll();
  EXPECT_EQ(cells->GetDrawingStamp(), before + 1);
  Remove(grid);
}

// Changes are inverted at once in every pane's cells, where the cells stand
// on screen; drawing a mark twice removes it.
TEST_F(VGridViewTest, SelectionChangesAndOutlinesAreInvertedInPlace) {
  VGrid* grid = MakeGrid(4, 4, true, true);
  DrawAll();
  // Cell A1 lies at (50, 20) 80 by 20, below the column headers and right
  // of the row headers.
  ASSERT_EQ(Pixel(90, 30), 0xFFFFFFu);
  VGridRangeList changed;
  changed.Append(new VGridRange(1, 1, 1, 1));
  grid->RedrawSelectionChange(0, 0, 0, 0, changed);
  EXPECT_EQ(Pixel(90, 30), 0xFFFFFFu) << "drawn while the selection is hidden";
  grid->ShowSelection(true);
  grid->RedrawSelectionChange(0, 0, 0, 0, changed);
  EXPECT_EQ(Pixel(90, 30), 0x000000u);
  EXPECT_EQ(Pixel(90, 45), 0xFFFFFFu);
  grid->RedrawSelectionChange(0, 0, 0, 0, changed);
  EXPECT_EQ(Pixel(90, 30), 0xFFFFFFu);
  changed.RemoveAll(false);

  // The outline sits astride the border of B2 (130, 40): one pixel outside
  // (where the grid lines run) and one inside.
  grid->DrawRangeOutline(VGridRange(2, 2, 2, 2));
  EXPECT_EQ(Pixel(130, 50), 0x000000u);
  EXPECT_EQ(Pixel(170, 40), 0x000000u);
  EXPECT_EQ(Pixel(131, 50), 0xFFFFFFu);
  EXPECT_EQ(Pixel(170, 41), 0xFFFFFFu);
  grid->DrawRangeOutline(VGridRange(2, 2, 2, 2));
  EXPECT_EQ(Pixel(130, 50), 0xFFFFFFu);
  Remove(grid);
}

// An outline running open to the last column ends with it when the last
// column is in view.
TEST_F(VGridViewTest, AnOpenOutlineEndsWithTheLastColumnInView) {
  VGrid* grid = MakeGrid(1, 4, true, true);
  DrawAll();
  // Row 2 of the one column lies at (50, 40) 80 by 20.
  grid->DrawRangeOutline(VGridRange(1, 2, kGridOpenEnd, 2));
  EXPECT_EQ(Pixel(90, 40), 0x000000u);
  EXPECT_EQ(Pixel(90, 41), 0xFFFFFFu);
  // The column's end line at 129 lies under the outline's side.
  ASSERT_EQ(Pixel(129, 70), 0x000000u);
  EXPECT_EQ(Pixel(129, 50), 0xFFFFFFu);
  EXPECT_EQ(Pixel(128, 50), 0xFFFFFFu);
  grid->DrawRangeOutline(VGridRange(1, 2, kGridOpenEnd, 2));
  EXPECT_EQ(Pixel(90, 40), 0xFFFFFFu);
  EXPECT_EQ(Pixel(129, 50), 0x000000u);
  Remove(grid);
}

// Invalidation reaches the cell where it stands on screen, within the
// cells area of the active pane or of every pane.
TEST_F(VGridViewTest, InvalidatingACellMarksItsPlaceInThePanes) {
  VGrid* grid = MakeGrid(4, 4, true, true);
  ASSERT_TRUE(grid->SplitPane(false, 1, 120, false, false));
  // Cell A2 (0, 20) 80 by 20 in the area's content, scrolled, clipped to
  // the area (the new pane goes on where the first ends).
  auto place = [](VGridAreaView* area) {
    const int32_t x = area->GetOriginX(), y = area->GetOriginY(), left = x - area->GetScrollX();
    return gfx::Region(Box(std::max(left, x), y + 20, std::min(left + 80, x + area->GetWidth()), y + 40));
  };
  VGridAreaView* first = Area(grid, kGridCellsArea, 1, 1);
  VGridAreaView* second = Area(grid, kGridCellsArea, 2, 1);
  ClearScreen();
  grid->InvalidateCell(1, 2, true, kInvalNative);
  EXPECT_EQ(Update(), place(grid->GetActiveArea()));
  ClearScreen();
  grid->InvalidateCell(1, 2, false, kInvalNative);
  EXPECT_EQ(Update(), gfx::UnionRegions(place(first), place(second)));
  Remove(grid);
}

// The grid of the references: row and column headers, a hidden column, a
// selection of two ranges and the current cell's frame.
class VGridGoldenTest : public VGridViewTest {
 protected:
  VGrid* MakeMarkedGrid(double zoom) {
    VGrid* grid = new VGrid(root_, false, false, false, false, 6, 12, false, false, false,
                            Place(VRect(0, 0, kWidth, kHeight)));
    grid->zoom = zoom;
    for (int32_t c = 1; c <= 6; ++c) grid->SetColumnWidth(36, c, false);
    grid->SetColumnShown(3, false, false);
    grid->ShowColumnHeaders(true, false);
    grid->ShowRowHeaders(true, false);
    grid->SetRowHeaderWidth(30);
    grid->GetSelection().Append(new VGridRange(1, 2, 2, 3));
    grid->GetSelection().Append(new VGridRange(4, 4, 5, 5));
    grid->ShowSelection(true);
    grid->ShowCurrentCellFrame(true);
    grid->StoreCurrentCell(4, 4);
    return grid;
  }
};

TEST_F(VGridGoldenTest, GridWithHeadersHiddenColumnSelectionAndCurrentCell) {
  VGrid* grid = MakeMarkedGrid(1.0);
  DrawAll();
  // D4, selected and current, lies at (102, 80) 36 by 20: black inside a
  // white frame 2 pixels wide; E4 beside it is black to its edge.
  EXPECT_EQ(Pixel(120, 90), 0x000000u);
  EXPECT_EQ(Pixel(103, 81), 0xFFFFFFu);
  EXPECT_EQ(Pixel(104, 90), 0x000000u);
  EXPECT_EQ(Pixel(139, 81), 0x000000u);
  EXPECT_TRUE(testkit::MatchesGolden(Screen(), QZ_GRID_GOLDEN, QZ_CONTROLS_IMAGES, "grid_marked"));
  Remove(grid);
}

TEST_F(VGridGoldenTest, TheSameGridAtZoomOneAndAHalf) {
  VGrid* grid = MakeMarkedGrid(1.5);
  EXPECT_EQ(Area(grid, kGridColumnHeaderArea)->GetHeight(), 30);
  EXPECT_EQ(Area(grid, kGridRowHeaderArea)->GetWidth(), 45);
  DrawAll();
  EXPECT_TRUE(testkit::MatchesGolden(Screen(), QZ_GRID_GOLDEN, QZ_CONTROLS_IMAGES, "grid_marked_zoom_1_5"));
  Remove(grid);
}

}  // namespace

#undef QZ_VIEWS_GOLDEN
#undef QZ_VIEWS_IMAGES

// Joining panes again: the views the removed panes showed leave their
// cells, and the pane row that becomes the last takes over the footers.
TEST_F(VGridViewTest, JoiningPanesKeepsTheFootersAndFreesTheRemovedViews) {
  VGrid* grid = MakeGrid(4, 20, true, true, true);
  grid->SetCellView(1, 2, new VFrame(nullptr), false, true);
  grid->SetFooterViewInPanes(2, new VFrame(nullptr), true);
  ASSERT_TRUE(grid->SplitPane(true, 1, 100, false, false));
  ASSERT_TRUE(grid->SplitPane(false, 1, 120, false, false));
  EXPECT_EQ(grid->GetCell(1, 2)->GetViews().GetCount(), 4);
  EXPECT_EQ(grid->GetFooterCell(2)->GetViews().GetCount(), 2);
  VGridAreaView* cells = Area(grid, kGridCellsArea);
  VGridAreaView* footer = Area(grid, kGridFooterArea, 1, 2);
  ASSERT_NE(footer, nullptr);
  VFrame* footerView = grid->GetFooterView(2, footer);

  grid->RemoveSeparator(true, 2);
  EXPECT_TRUE(grid->IsFooterShown());
  EXPECT_EQ(Area(grid, kGridFooterArea), footer);
  EXPECT_EQ(grid->GetFooterView(2, nullptr), footerView);
  EXPECT_EQ(footer->GetAreaKind(), kGridFooterArea);
  grid->RemoveSeparator(false, 1);
  EXPECT_TRUE(grid->AreColumnHeadersShown() && grid->AreRowHeadersShown() && grid->IsFooterShown());
  ASSERT_EQ(grid->GetCell(1, 2)->GetViews().GetCount(), 1);
  EXPECT_EQ(grid->GetCell(1, 2)->GetViews().GetAt(1)->GetParent(), cells);
  ASSERT_EQ(grid->GetFooterCell(2)->GetViews().GetCount(), 1);
  EXPECT_EQ(grid->GetFooterCell(2)->GetViews().GetAt(1), footerView);

  // An area deleted by itself takes its views out of their cells too.
  delete footer;
  EXPECT_EQ(grid->GetFooterCell(2), nullptr);
  EXPECT_FALSE(grid->IsFooterShown());
  Remove(grid);
}

// Deleting columns or rows while scrolled: a pane without a bar on that
// axis still comes back to the end of what is left, its headers and footer
// along; inserting leaves the place alone.
TEST_F(VGridViewTest, DeletingWhileScrolledComesBackToTheEndOfWhatIsLeft) {
  VGrid* grid = new VGrid(root_, false, false, false, false, 30, 60, true, true, true,
                          Place(VRect(0, 0, kWidth, kHeight)));
  VGridAreaView* cells = Area(grid, kGridCellsArea);
  const int32_t w = cells->GetWidth(), h = cells->GetHeight();
  grid->ScrollPane(2000, 1000, 1, 1, kInvalNone);
  ASSERT_EQ(cells->GetScrollX(), 2000);
  auto scrolled = [&] {
    return std::to_string(cells->GetScrollX()) + "," + std::to_string(cells->GetScrollY()) + " headers " +
           std::to_string(Area(grid, kGridColumnHeaderArea)->GetScrollX()) + "," +
           std::to_string(Area(grid, kGridRowHeaderArea)->GetScrollY()) + " footer " +
           std::to_string(Area(grid, kGridFooterArea)->GetScrollX());
  };
  grid->DeleteColumns(3, 26, true, true);  // 4 columns: 320 wide
  const std::string x = std::to_string(320 - w);
  EXPECT_EQ(scrolled(), x + ",1000 headers " + x + ",1000 footer " + x);
  grid->DeleteRows(3, 50, true, true);  // 10 rows: 200 high
  const std::string y = std::to_string(std::max(200 - h, 0));
  EXPECT_EQ(scrolled(), x + "," + y + " headers " + x + "," + y + " footer " + x);
  grid->InsertColumns(1, 40, true);
  EXPECT_EQ(scrolled(), x + "," + y + " headers " + x + "," + y + " footer " + x);
  Remove(grid);
}
