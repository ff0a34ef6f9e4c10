// The drawn attribute menus of the chart window: the colour grid's sizes and
// cells, the pattern grid's clamped cells, the line widths' sample lines,
// and the menus as drawn (golden images).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/chart_globals.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/engine/chart_language_styles.h"
#include "chart/forms/chart_attribute_menus.h"
#include "chart/document/chart_attributes.h"
#include "chart/forms/chart_common_values.h"
#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/fake_host.h"

namespace {

class AttributeMenuTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (world_ != nullptr) DisposeOffscreenWorld(world_);
  }
  MenuHandle Menu(int16_t index) { return package_.globals()->menus[index]; }
  void Size(MenuHandle menu, MenuDefinitionProc proc, int16_t* w, int16_t* h) {
    Rect none{};
    int16_t item = 0;
    proc(kMenuSizeMessage, menu, &none, Point{}, &item);
    GetMenuSize(menu, w, h);
  }
  // Draws the menu into a white world of its size (measured in a port of
  // its own first); the world stays current.
  const gfx::Surface& Draw(MenuHandle menu, MenuDefinitionProc proc) {
    const Rect scratch{0, 0, 300, 300};
    EXPECT_EQ(NewOffscreenWorld(&world_, 32, &scratch, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    int16_t w = 0, h = 0;
    Size(menu, proc, &w, &h);
    DisposeOffscreenWorld(world_);
    world_ = nullptr;
    Rect bounds{0, 0, h, w};
    EXPECT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    int16_t item = 0;
    proc(kMenuDrawMessage, menu, &bounds, Point{}, &item);
    return *PortSurface(world_);
  }
  FakeHost host_;
  ChartPackage package_{&host_};
  GrafPtr world_ = nullptr;
};

TEST_F(AttributeMenuTest, ColourGridSizesAndCells) {
  struct Case {
    int16_t depth, width, height;
  } cases[] = {{4, 76, 160}, {8, 166, 166}, {2, 0, 0}};
  for (const Case& c : cases) {
    package_.globals()->paletteInUse = c.depth;
    int16_t w = -1, h = -1;
    Size(Menu(20), ColourMenuProc, &w, &h);
    EXPECT_EQ(w, c.width) << c.depth;
    EXPECT_EQ(h, c.height) << c.depth;
  }
  // Cell 17 of 256 starts the second row.
  const ColourGrid grid = ColourGridFor(256);
  const Rect menu{100, 200, 266, 366};
  const Rect cell = ColourCellRect(grid, menu, 17);
  EXPECT_EQ(cell.top, 100 + 4 + 10);
  EXPECT_EQ(cell.left, 200 + 4);
  EXPECT_EQ(ColourCellAt(grid, 256, menu, Point{int16_t(cell.top + 3), int16_t(cell.left + 3)}), 17);
  // Past the last row and column: the last cell.
  EXPECT_EQ(ColourCellAt(grid, 256, menu, Point{400, 500}), 256);
}

TEST_F(AttributeMenuTest, PatternCellsClampToTheGrid) {
  const Rect menu{0, 0, kPatternMenuHeight, kPatternMenuWidth};
  struct Case {
    int16_t h, v, cell;
  } cases[] = {{1, 10, 1}, {-20, 30, 7}, {6 + 34 * 5 + 2, 6 + 19 * 5 + 2, 36}, {300, 300, 36}, {40, 6, 2}};
  for (const Case& c : cases) EXPECT_EQ(PatternCellAt(menu, Point{c.v, c.h}), c.cell) << c.h << "," << c.v;
  const Rect cell = PatternCellRect(menu, 8);
  EXPECT_EQ(cell.top, 19 + 6);
  EXPECT_EQ(cell.left, 34 + 6);
  EXPECT_EQ(cell.right - cell.left, 30);
  EXPECT_EQ(cell.bottom - cell.top, 15);
}

TEST_F(AttributeMenuTest, ColourMenuAt256Colours) {
  package_.globals()->paletteInUse = 8;
  // The current line colour (red, the document's default) is marked.
  ChartDocument* d = DocumentRecord(DefaultChartDocument());
  ASSERT_NE(d, nullptr);
  package_.globals()->currentDocument = package_.globals()->defaultDocument;
  LineStyle red = DefaultLineStyleOf(d);
  red.colour = 0xFF000000;
  SetDefaultLineStyleOf(d, red);
  const gfx::Surface& s = Draw(Menu(22), ColourMenuProc);
  EXPECT_EQ(s.Width(), 166);
  EXPECT_EQ(s.Height(), 166);
  EXPECT_TRUE(testkit::MatchesGolden(s, QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_colour_menu_256"));
}

TEST_F(AttributeMenuTest, LineWidthMenuDrawsSamplesOnItemsTwoToFive) {
  const gfx::Surface& s = Draw(Menu(23), LineWidthMenuProc);
  EXPECT_TRUE(testkit::MatchesGolden(s, QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_line_width_menu"));
}

TEST_F(AttributeMenuTest, PatternMenuMarksTheCurrentFill) {
  ChartDocument* d = DocumentRecord(DefaultChartDocument());
  ASSERT_NE(d, nullptr);
  package_.globals()->currentDocument = package_.globals()->defaultDocument;
  // Pattern 5 of the table: cell 8, row 2, column 2.
  FillStyle fill = DefaultFillStyleOf(d);
  fill.kind = 2;
  std::memcpy(fill.pattern, chart_language::kStandardPatterns[4], 8);
  SetDefaultFillStyleOf(d, fill);
  const gfx::Surface& s = Draw(Menu(19), PatternMenuProc);
  EXPECT_TRUE(testkit::MatchesGolden(s, QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_pattern_menu"));
}

// The colour menus' definition by the screen's depth: deeper than 15 bits
// the colour grid, else the swatch list (definition resource 256) or, when
// no swatches are asked for, the standard menu.
TEST_F(AttributeMenuTest, ColourMenusFollowTheScreensDepth) {
  struct Case {
    int16_t depth;
    bool swatches;
    MenuDefinitionProc expected;
  };
  const Case cases[] = {{32, true, ColourMenuProc},       {16, false, ColourMenuProc},
                        {15, true, ColourSwatchMenuProc}, {8, true, ColourSwatchMenuProc},
                        {8, false, nullptr},             {1, false, nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(ColourMenuDefinitionFor(c.depth, c.swatches), c.expected) << c.depth << " " << c.swatches;
  EXPECT_EQ(ChartMenuDefinitionResource(256), ColourSwatchMenuProc);
  EXPECT_EQ(ChartMenuDefinitionResource(257), nullptr);
  // The program's screen has 32 bits: the three colour menus hold the grid,
  // sized 166 x 166 (256 colours).
  package_.globals()->paletteInUse = 8;
  for (int16_t k : {11, 20, 22}) {
    SetColourMenuDefinition(nullptr, true, k);
    Handle definition = GetMenuDefinition(Menu(k));
    ASSERT_NE(definition, nullptr) << k;
    EXPECT_EQ(MenuDefinitionRoutine(definition), ColourMenuProc) << k;
    int16_t w = 0, h = 0;
    GetMenuSize(Menu(k), &w, &h);
    EXPECT_EQ(w, 166);
    EXPECT_EQ(h, 166);
  }
  // The swatch list: one line an item, each of the first seven after its
  // colour.
  const gfx::Surface& s = Draw(Menu(22), ColourSwatchMenuProc);
  EXPECT_EQ(s.Height() % MenuItemCount(Menu(22)), 0);
  EXPECT_TRUE(testkit::MatchesGolden(s, QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_colour_swatch_menu"));
}

}  // namespace
