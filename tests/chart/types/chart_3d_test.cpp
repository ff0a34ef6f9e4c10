// 3-D charts: the projection of the box (scale, centre, rounding, depth),
// element references and face styles, the style blocks rebuilt for new
// data, the stored own part, options, the label skips and value labels of
// the frame, hit tests, and reviewed images of the six types.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_scale.h"
#include "chart/types/chart_3d_frame.h"
#include "chart/types/chart_3d_record.h"
#include "chart/types/chart_3d_series.h"
#include "chart/types/chart_3d_types.h"
#include "chart/types/chart_3d_view.h"
#include "platform/qd/fixed_math.h"
#include "tests/chart/types/chart_polar_fixture.h"
#include "tests/chart/types/chart_type_fixture.h"

namespace {

using namespace chart_layout;
using chart_type_fixture::ChartTypeTest;

// Checks the 3-D chart code from the inside out: first the projection, element references and face
// styles on plain values, then whole chart records, and last drawn images compared with stored
// ones. Chart3DTest builds its records in chart_ through the fixture and then works on them both
// through the chart calls and by writing fields at their offsets. Since a record is a handle, its
// bytes are fetched again after calls that may change it. Loops that create a chart for each case
// dispose it before the next one. Fixed values hold 16 bits of fraction, so 0x10000 is 1.
constexpr Fixed kOne = 0x10000;

// ---- The projection -------------------------------------------------------

TEST(Projection3DTest, ScaleCentreAndDepthOfTheBox) {
  // Angles are given in whole degrees and multiplied by kOne for the call.
  struct Case {
    Rect plot;
    int16_t rotation, elevation;
    Fixed scale;        // -1: not checked
    Fixed depth;        // z maximum
  };
  // A square plot seen face on is only scaled, by 1; a wide plot's box is as
  // deep as it is wide.
  for (const Case& c : {Case{{0, 0, 101, 101}, 0, 0, kOne, 99 * kOne}, Case{{0, 0, 101, 201}, 0, 0, -1, 199 * kOne},
                        Case{{10, 20, 111, 321}, 25, 10, -1, 299 * kOne}}) {
    ChartView3D view;
    Setup3DViewOf(c.plot, c.rotation * kOne, c.elevation * kOne, &view);
    if (c.scale >= 0) {
      EXPECT_EQ(view.scale, c.scale);
    }
    // The depth equals the plot's width less one pixel at each side: the third plot runs from 20
    // to 321, which is 301 wide, so 299 deep.
    EXPECT_EQ(view.zMaximum, c.depth);
    EXPECT_EQ(view.zMinimum, 0);
    // The centre of the box lands on the centre of the plot at any angle.
    const Point centre = Project3DPoint(Point3D{view.rotationX, view.rotationY, view.rotationZ}, view);
    // Turning leaves the point turned about in place, so this holds for every case and shows an
    // error of offset apart from one of scale.
    EXPECT_EQ(centre.h, FixedToShortRounded(view.centreX));
    EXPECT_EQ(centre.v, FixedToShortRounded(view.centreY));
    // The turned box fits the plot (one pixel inside) and touches it.
    int16_t top = 32767, left = 32767, bottom = -32768, right = -32768;
    // The extremes start at the ends of the 16-bit range, so the first corner replaces all four.
    for (const ViewPoint& corner : view.corners) {
      const Point p = ViewPointToScreen(corner, view);
      top = std::min(top, p.v), left = std::min(left, p.h), bottom = std::max(bottom, p.v), right = std::max(right, p.h);
    }
    EXPECT_GE(top, c.plot.top + 1);
    EXPECT_GE(left, c.plot.left + 1);
    EXPECT_LE(bottom, c.plot.bottom - 1);
    EXPECT_LE(right, c.plot.right - 1);
    // One scale serves both directions and the tighter one decides it, so a box need touch only at
    // the top or at the left. A scale that is merely small enough would pass the four checks above
    // but fail here.
    EXPECT_TRUE(top == c.plot.top + 1 || left == c.plot.left + 1) << c.rotation;
  }
}

TEST(Projection3DTest, ProjectedPointsAndRounding) {
  ChartView3D face;
  Setup3DViewOf(Rect{0, 0, 101, 101}, 0, 0, &face);
  ChartView3D turned;
  Setup3DViewOf(Rect{0, 0, 101, 101}, 90 * kOne, 0, &turned);
  struct Case {
    const ChartView3D* view;
    int16_t corner;
    // Points list v before h, as QuickDraw does, so {1, 100} is the top right corner and {100, 1}
    // the bottom left.
    Point screen;
  };
  // Face on: the front face fills the plot one pixel in; the back face
  // lies on it. Turned a quarter: the front face is seen edge-on at the
  // left, the back at the right.
  for (const Case& c : {Case{&face, kFrontTopLeft, {1, 1}}, Case{&face, kFrontBottomRight, {100, 100}},
                        Case{&face, kBackTopRight, {1, 100}}, Case{&face, kBackBottomLeft, {100, 1}},
                        Case{&turned, kFrontTopLeft, {1, 1}}, Case{&turned, kFrontTopRight, {1, 1}},
                        Case{&turned, kBackTopLeft, {1, 100}}, Case{&turned, kBackBottomRight, {100, 100}}}) {
    const Point p = ViewPointToScreen(c.view->corners[c.corner], *c.view);
    EXPECT_EQ(p.v, c.screen.v) << c.corner;
    EXPECT_EQ(p.h, c.screen.h) << c.corner;
  }
  // v = 2 cy - vertical, halves away from zero on both sides of zero.
  struct Round {
    // With the centre at 100, a vertical of 100.5 gives 200 - 100.5 = 99.5, drawn at 100, and 99.5
    // gives 100.5, drawn at 101. With the centre at 0, the halves -0.5 and 0.5 go to -1 and 1.
    Fixed centreY, vertical;
    int16_t v;
  };
  for (const Round& r : {Round{100 * kOne, 100 * kOne + kOne / 2, 100}, Round{100 * kOne, 100 * kOne - kOne / 2, 101},
                         Round{0, kOne / 2, -1}, Round{0, -kOne / 2, 1}}) {
    ChartView3D view;
    view.centreY = r.centreY;
    EXPECT_EQ(ViewPointToScreen(ViewPoint{r.vertical, 0}, view).v, r.v) << r.vertical;
  }
}

// Draws one square four ways by its style lists and probes two pixels: (10, 20) on the top edge
// and (20, 20) inside. The order matters, as ink stays in the world from one call to the next.
TEST(Projection3DTest, FacesDrawOnlyWhatTheirStylesAsk) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 40, 40};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&bounds);
  const Point square[4] = {{10, 10}, {10, 30}, {30, 30}, {30, 10}};
  // Counts any colour but white as ink. The mask drops the top byte of the 32-bit pixel, which is
  // no part of the colour.
  auto ink = [&](int16_t v, int16_t h) {
    const gfx::Surface& s = *PortSurface(world);
    return (s.Row(v)[h] & 0xFFFFFF) != 0xFFFFFF;
  };
  Handle fills = nullptr, lines = nullptr;
  ASSERT_EQ(NewFillList(nullptr, 1, &fills), 0);
  ASSERT_EQ(NewLineList(nullptr, 1, &lines), 0);
  FillStyle fill = DefaultFillStyle();
  fill.kind = 0;
  StoreFillStyle(StyleItem(fills, 1, kFillStyleBytes), fill);
  StoreLineStyle(StyleItem(lines, 1, kLineStyleBytes), DefaultLineStyle());
  // Without either list the face leaves no mark, even though its style number is 1.
  Draw3DFace(nullptr, 4, square, 1, nullptr, nullptr);
  EXPECT_FALSE(ink(10, 20));
  // A fill of kind 0 only outlines: the edge drawn, the inside left.
  Draw3DFace(nullptr, 4, square, 1, fills, lines);
  EXPECT_TRUE(ink(10, 20));
  EXPECT_FALSE(ink(20, 20));
  fill.kind = 1;
  fill.colour = 0;
  SetPatternWord(fill.pattern, 10000);
  // The list holds the style's bytes, not a link to the variable, so a changed fill must be stored
  // again before it is drawn.
  StoreFillStyle(StyleItem(fills, 1, kFillStyleBytes), fill);
  // No line list is given here, so ink inside the square can come only from the fill.
  Draw3DFace(nullptr, 4, square, 1, fills, nullptr);
  EXPECT_TRUE(ink(20, 20));
  DisposeChartHandle(fills);
  DisposeChartHandle(lines);
  ForgetChartDrawingState(nullptr);
  DisposeOffscreenWorld(world);
}

// ---- Element references ---------------------------------------------------

TEST(Elements3DTest, LanguageReferencesMapOntoTheFrame) {
  struct Case {
    int16_t kind;
    int32_t id;
    Element3D e;
  };
  for (const Case& c : {Case{1, 2, {1, 2, 0}}, Case{1, 4, {0, 0, 0}}, Case{4, 0, {4, 0, 0}}, Case{4, 1, {4, 2, 0}},
                        Case{6, 2, {6, 1, 0}}, Case{5, 3, {0, 0, 0}}, Case{8, 101, {8, 1, 1}}, Case{8, 150, {8, 1, 50}},
                        Case{8, 99, {0, 0, 0}}, Case{2, 7, {2, 0, 0}}}) {
    // Series ids are series times 100 plus face: 150 is series 1, face 50, while 99 has no series
    // and is refused as all zeros. The second and third axes change places, so label axis 1
    // becomes index 2 and grid axis 2 becomes index 1. A fourth wall or fourth grid axis is
    // refused.
    const Element3D e = MapElementRef3D(c.kind, c.id);
    EXPECT_EQ(e.kind, c.e.kind) << c.kind << "/" << c.id;
    EXPECT_EQ(e.index, c.e.index) << c.kind << "/" << c.id;
    EXPECT_EQ(e.subNumber, c.e.subNumber) << c.kind << "/" << c.id;
  }
  // Faces by type: sub-number 50 is no face of any type.
  struct Face {
    int16_t type, series, sub, style;
  };
  for (const Face& f : {Face{100, 2, 4, 5}, Face{100, 2, 2, 8}, Face{100, 1, 50, 0}, Face{101, 1, 3, 0},
                        Face{103, 2, 1, 7}, Face{103, 2, 3, 5}, Face{104, 1, 5, 7}, Face{105, 3, 4, 0},
                        Face{100, 4, 1, 0}}) {
    // Styles lie in blocks of S, here 3, one block after another. Face 4 of a column is in the
    // second block, so series 2 gives 3 + 2 = 5; face 2 is in the third, giving 6 + 2 = 8. Face 1
    // of a surface is always 6 + 1 = 7, whatever the series. A face the type lacks, or series 4 of
    // 3, gives 0.
    EXPECT_EQ(FaceStyleIndex3D(f.type, f.series, f.sub, 3), f.style) << f.type << " " << f.series << "/" << f.sub;
  }
}

class Chart3DTest : public ChartTypeTest {
 protected:
  // Each row is one series and the first row's length sets the number of categories, so at least
  // one row is needed. A fatal failure in here returns only from this helper, which is why tests
  // wrap the call in ASSERT_NO_FATAL_FAILURE.
  void Make3D(int16_t type, const std::vector<std::vector<double>>& rows) {
    std::vector<std::string> categories;
    for (size_t c = 0; c < rows[0].size(); ++c) categories.push_back("C" + std::to_string(c + 1));
    ASSERT_NO_FATAL_FAILURE(Make(type, rows, categories));
    Colour3D();
  }
  // Each series its own colour; the faces of one series lighter or darker
  // by block.
  void Colour3D() {
    // Rows are series and columns are style blocks. Red, green and blue fill the upper three
    // bytes, and the lowest byte stays 0.
    static const uint32_t colours[4][3] = {{0xD0404000, 0xF0808000, 0x90202000},
                                           {0x40A04000, 0x80D08000, 0x20702000},
                                           {0x4060D000, 0x80A0F000, 0x20309000},
                                           {0xE0B02000, 0xF0D06000, 0xA0800000}};
    Handle fills = SlotHandle(Bytes(chart_) + kChartSeriesFills);
    const int16_t S = SeriesCount3D(chart_);
    for (int16_t n = 1; n <= StyleListCount(fills); ++n) {
      FillStyle fill = DefaultFillStyle();
      // Splits the style number into series and block: with three series, style 5 is (5 - 1) % 3 =
      // 1, the second series, and (5 - 1) / 3 = 1, the second shade. A fifth series takes the
      // first row again.
      fill.colour = colours[(n - 1) % S % 4][(n - 1) / S % 3];
      SetPatternWord(fill.pattern, 10000);
      StoreFillStyle(StyleItem(fills, n, kFillStyleBytes), fill);
    }
    FillStyle wall = DefaultFillStyle();
    wall.colour = 0xE8E8E800;
    // A wall record begins with its line style, and its fill style follows 16 bytes in.
    for (int32_t w = 0; w < 3; ++w) StoreFillStyle(Bytes(chart_) + kChartWalls + w * kChartWallBytes + 16, wall);
  }
  // Writes the selection straight into the record, then reads it back through the call that turns
  // a style number into the id the language uses.
  int16_t Selection(int16_t kind, int16_t index, int32_t* id) {
    Put16(Bytes(chart_), kChartSelKind, kind);
    Put16(Bytes(chart_), kChartSelIndex, index);
    int16_t k = 0;
    GetChartSelection(nullptr, &k, id, chart_);
    return k;
  }
  // Style numbers count from 1. The style comes back as a copy, so changing it leaves the chart
  // alone.
  LineStyle LineOf(int16_t n) { return LoadLineStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesLines), n, 16)); }
  FillStyle FillOf(int16_t n) { return LoadFillStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesFills), n, 14)); }
};

TEST_F(Chart3DTest, SelectionAndLineStylesGoThroughTheFaces) {
  ASSERT_NO_FATAL_FAILURE(Make3D(100, {{1, 2}, {3, 4}, {5, 6}}));
  int32_t id = 0;
  // The top face of series 2 of 3: style index S + 2.
  EXPECT_EQ(Selection(8, 5, &id), 8);
  EXPECT_EQ(id, 204);
  EXPECT_EQ(Selection(4, 2, &id), 4);
  EXPECT_EQ(id, 1);  // the series labels, as the language counts them
  LineStyle red = DefaultLineStyle();
  red.colour = 0xFF000000;
  EXPECT_EQ(SetElementLine(nullptr, 4, 8, 100, &red, chart_), 4);
  // Id 100 is series 1 with face 0, which stands for all its faces: with three series those are
  // styles 1, 4 and 7, one in each block.
  for (int16_t n = 1; n <= 9; ++n) EXPECT_EQ(LineOf(n).colour == 0xFF000000, n == 1 || n == 4 || n == 7) << n;
  // Two undos give the change back and take it again.
  EXPECT_TRUE(UndoChartChange(nullptr, chart_));
  EXPECT_TRUE(UndoChartChange(nullptr, chart_));
  EXPECT_EQ(LineOf(7).colour, 0xFF000000u);
  // An undo swaps the present and the kept state, so the third one removes the colour again.
  EXPECT_TRUE(UndoChartChange(nullptr, chart_));
  EXPECT_NE(LineOf(7).colour, 0xFF000000u);
  // A reference the styles refuse.
  EXPECT_EQ(SetElementLine(nullptr, 4, 8, 150, &red, chart_), 0);

  ASSERT_NO_FATAL_FAILURE(Make3D(101, {{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(SetElementLine(nullptr, 4, 8, 100, &red, chart_), 4);
  EXPECT_EQ(LineOf(1).colour, 0xFF000000u);
  EXPECT_NE(LineOf(2).colour, 0xFF000000u);
  // A line series has one style and no face 3, so the reference answers 0 and series 2 keeps its
  // line.
  EXPECT_EQ(SetElementLine(nullptr, 4, 8, 203, &red, chart_), 0);
  EXPECT_NE(LineOf(2).colour, 0xFF000000u);

  // A surface's front face is one style, whatever the series.
  ASSERT_NO_FATAL_FAILURE(Make3D(103, {{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(Selection(8, 7, &id), 8);
  // Style 7 is 2 * 3 + 1, the single front style, which is reported as face 1 of series 1.
  EXPECT_EQ(id, 101);
  // A new colour, so a match below cannot come from the changes made earlier.
  red.colour = 0x00FF0000;
  Put16(Bytes(chart_), kChartSelKind, 8);
  Put16(Bytes(chart_), kChartSelIndex, 7);
  EXPECT_EQ(SetSelectionLine(nullptr, 4, &red, chart_), 4);
  LineStyle got;
  // Asking for series 3 finds the line just set through the selection, because face 1 leads to the
  // same style for every series.
  ASSERT_TRUE(GetElementLine(nullptr, 8, 301, &got, chart_));
  EXPECT_EQ(got.colour, 0x00FF0000u);
  // Walls and grid lines are elements too.
  EXPECT_EQ(SetElementLine(nullptr, 4, 1, 2, &red, chart_), 4);
  // Wall ids count from 1, so wall 2 is the second record, one wall's bytes in.
  EXPECT_EQ(LoadLineStyle(Bytes(chart_) + kChartWalls + kChartWallBytes).colour, 0x00FF0000u);
  EXPECT_EQ(SetElementLine(nullptr, 4, 6, 1, &red, chart_), 4);
  // Grid axis 1 maps to index 2, and grid records count from 0, so the line lies two records in.
  EXPECT_EQ(LoadLineStyle(Bytes(chart_) + kChart3DGrids + 2 * kGridBytes + kGridMajorLine).colour, 0x00FF0000u);
  EXPECT_EQ(SetElementLine(nullptr, 4, 3, 0, &red, chart_), 0);  // no axis element
}

TEST_F(Chart3DTest, NewDataKeepsTheStylesAndTakesDefaultsInTurn) {
  static const RGBColor palette[5] = {{0, 0, 0}, {0x1100, 0, 0}, {0x2200, 0, 0}, {0x3300, 0, 0}, {0x4400, 0, 0}};
  // Four defaults: the palette's entries 2, 1, 3, 4.
  const ChartPalette four{5, palette};
  // The palette's 16-bit red 0x1100 becomes the top byte 0x11 of a fill's colour, enough to tell
  // the entries apart.
  auto red = [](const FillStyle& f) { return int(f.colour >> 24); };
  struct Case {
    int16_t type;
    std::vector<int> reds;  // records 1..3S after growing to five series
  };
  // Defaults 1 to 4 run on across the blocks; the old two keep their styles.
  for (const Case& c : {Case{101, {0x77, 0x77, 0x33, 0x44, 0x22}},
                        Case{100, {0x77, 0x77, 0x33, 0x44, 0x22, 0x77, 0x77, 0x44, 0x22, 0x11, 0x77, 0x77, 0x22, 0x11,
                                   0x33}}}) {
    BuildDefaultFills(nullptr, 4, nullptr, &four);
    ASSERT_NO_FATAL_FAILURE(Make(c.type, {{1, 2}, {3, 4}}, {"a", "b"}));
    Handle fills = SlotHandle(Bytes(chart_) + kChartSeriesFills);
    for (int16_t n = 1; n <= StyleListCount(fills); ++n) {
      FillStyle f = FillOf(n);
      // A value found nowhere in the palette marks the old styles, so after the change a kept
      // style cannot be mistaken for a default.
      f.colour = 0x77000000;
      StoreFillStyle(StyleItem(fills, n, kFillStyleBytes), f);
    }
    ASSERT_EQ(SetChartData(nullptr, chart_type_fixture::SeriesOf({{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}}),
                           chart_type_fixture::NamesOf({"a", "b"}),
                           chart_type_fixture::NamesOf({"1", "2", "3", "4", "5"}), chart_),
              0);
    ASSERT_EQ(StyleListCount(SlotHandle(Bytes(chart_) + kChartSeriesFills)), int16_t(c.reds.size()));
    // Record n that is new takes default (n - 1) % 4 + 1. Record 5 takes default 1, red 0x22, and
    // record 8, series 3 in the second block of the column chart, takes default 4, red 0x44.
    // Records 6 and 7 belong to the old two series and keep 0x77.
    for (size_t n = 0; n < c.reds.size(); ++n) EXPECT_EQ(red(FillOf(int16_t(n + 1))), c.reds[n]) << c.type << " " << n;
    // The legend follows the series.
    EXPECT_EQ(StyleListCount(SlotHandle(Bytes(chart_) + kChartLegend + kLegendEntries)), 5);
    DisposeChartRecord(nullptr, &chart_);
  }
  // From one style a series to three: each series' style in every face.
  ASSERT_NO_FATAL_FAILURE(Make(105, {{1, 2}, {3, 4}}, {"a", "b"}));
  FillStyle f = FillOf(2);
  f.colour = 0x55000000;
  StoreFillStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesFills), 2, kFillStyleBytes), f);
  ASSERT_EQ(ChangeChartType(nullptr, 100, chart_), 0);
  // With two series and three blocks, series 2 owns styles 2, 4 and 6, and each takes the one
  // style it had as a spike chart.
  for (int16_t n : {2, 4, 6}) EXPECT_EQ(red(FillOf(n)), 0x55) << n;
}

TEST_F(Chart3DTest, TooLittleDataIsRefusedAndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Make3D(100, {{1, 2}, {3, 4}}));
  // No categories for a column chart: 27, the old data stays.
  Handle series = chart_type_fixture::SeriesOf({{}});
  Handle categories = chart_type_fixture::NamesOf({});
  Handle names = chart_type_fixture::NamesOf({"x"});
  EXPECT_EQ(SetChartData(nullptr, series, categories, names, chart_), 27);
  // Two categories show that the old data stayed in place and was not emptied before the check.
  EXPECT_EQ(ValueListCount(SlotHandle(Bytes(chart_) + kChartCategories)), 2);
  // A refused call does not take the lists over, so they are still the test's to dispose.
  DisposeSeriesList(nullptr, &series);
  DisposeValueList(&categories);
  DisposeValueList(&names);
  // A new surface with one series, a new area with one category.
  DisposeChartRecord(nullptr, &chart_);
  struct Case {
    int16_t type;
    std::vector<std::vector<double>> rows;
    int16_t error;
  };
  // Answer 29 is for too few series and 27 for too few categories. A triangle chart accepts a
  // single value, which shows that the minimum depends on the type.
  for (const Case& c : {Case{103, {{1, 2, 3}}, 29}, Case{102, {{1}, {2}}, 27}, Case{101, {{1}, {2}}, 27},
                        Case{104, {{1}}, 0}}) {
    Handle s = chart_type_fixture::SeriesOf(c.rows);
    std::vector<std::string> cats, ser;
    for (size_t i = 0; i < c.rows[0].size(); ++i) cats.push_back("c");
    for (size_t i = 0; i < c.rows.size(); ++i) ser.push_back("s");
    Handle k = chart_type_fixture::NamesOf(cats), n = chart_type_fixture::NamesOf(ser);
    const Rect frame{0, 0, 200, 300};
    Handle chart = nullptr;
    const int16_t error = CreateChartRecord(nullptr, c.type, 1, &frame, 0, 0, 0, 0, s, k, n, &chart);
    EXPECT_EQ(error, c.error) << c.type;
    if (chart != nullptr) DisposeChartRecord(nullptr, &chart);
    // On success the lists went to the chart and were disposed with it; disposing them here as
    // well would free them twice.
    if (error != 0) {
      DisposeSeriesList(nullptr, &s);
      DisposeValueList(&k);
      DisposeValueList(&n);
    }
  }
}

TEST_F(Chart3DTest, TheStoredPartIsBigEndianInEitherOrderAndCutToSize) {
  ASSERT_NO_FATAL_FAILURE(Make3D(100, {{1, 2}}));
  Handle part = nullptr;
  ASSERT_EQ(SaveChartPart(nullptr, &part, chart_), 0);
  // Two single-byte settings come first, then two 16-bit numbers with the high byte first, so 75
  // is stored as 0, 75.
  EXPECT_EQ(BytesOf(part), (std::vector<uint8_t>{1, 1, 0, 75, 0, 75, 0, 0}));
  DisposeChartHandle(part);
  struct Case {
    int16_t type;
    std::vector<uint8_t> stored;
    // Here each setting is a full word whatever its stored size. The bytes 1, 2 in the first case
    // read as 1 * 256 + 2 = 258, and would give 513 if taken in the wrong order.
    std::vector<int16_t> options;  // as the options handle gives them
  };
  for (bool swapped : {false, true}) {
    // This flag is shared by the whole program, so it is set back to false after the loop for the
    // tests that follow.
    ChartSwapFlag = swapped;
    for (const Case& c : {Case{100, {0, 1, 0, 40, 1, 2, 1, 0}, {0, 1, 40, 258, 1}},
                          Case{101, {0, 0, 0, 60, 9, 9}, {0, 60}},  // longer: cut
                          Case{104, {1, 1, 0, 0, 0, 30}, {1, 1, 0, 30}}, Case{105, {0, 1}, {1}}}) {
      ASSERT_EQ(ChangeChartType(nullptr, c.type, chart_), 0);
      Handle stored = Words({});
      ASSERT_EQ(ResizeChartHandle(stored, int32_t(c.stored.size())), 0);
      // Raw bytes are copied in, so the stored order is exactly that of the table and does not
      // depend on the machine.
      std::memcpy(*stored, c.stored.data(), c.stored.size());
      ASSERT_EQ(LoadChartPart(nullptr, stored, chart_), 0);
      DisposeChartHandle(stored);
      Handle options = nullptr;
      ASSERT_EQ(GetChartOptions(nullptr, &options, chart_), 0);
      // An options handle starts with the number of settings, and the settings follow as words
      // from byte 2.
      ASSERT_EQ(S16(Bytes(options), 0), int16_t(c.options.size()));
      for (size_t i = 0; i < c.options.size(); ++i)
        EXPECT_EQ(S16(Bytes(options), int32_t(2 + 2 * i)), c.options[i]) << c.type << " " << i << " " << swapped;
      DisposeChartHandle(options);
    }
  }
  ChartSwapFlag = false;
}

TEST_F(Chart3DTest, OptionsOutOfRangeLeaveTheSetting) {
  struct Case {
    int16_t type;
    // -1 asks for a setting to be left alone, and a value outside its range has the same effect:
    // 150 percent leaves 75, and 7 leaves a switch at 1. 100 percent is still taken.
    std::vector<int16_t> given, after;
  };
  for (const Case& c : {Case{101, {0, 150}, {0, 75}}, Case{101, {-1, 30}, {1, 30}}, Case{105, {2}, {0}},
                        Case{105, {1}, {1}}, Case{100, {0, -1, 100, 0, 7}, {0, 1, 100, 0, 1}}, Case{103, {0}, {0}}}) {
    // A new chart for each case, so a setting that was refused shows the type's default and not
    // what an earlier case stored.
    ASSERT_NO_FATAL_FAILURE(Make3D(c.type, {{1, 2}, {3, 4}}));
    std::vector<int16_t> words{int16_t(c.given.size())};
    words.insert(words.end(), c.given.begin(), c.given.end());
    Handle h = Words(words);
    ASSERT_EQ(SetChartOptions(nullptr, h, chart_), 0);
    DisposeChartHandle(h);
    Handle options = nullptr;
    ASSERT_EQ(GetChartOptions(nullptr, &options, chart_), 0);
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(S16(Bytes(options), int32_t(2 + 2 * i)), c.after[i]) << c.type << " " << i;
    DisposeChartHandle(options);
    DisposeChartRecord(nullptr, &chart_);
  }
}

// ---- Frame layout ----------------------------------------------------------

TEST(Frame3DTest, LabelSkips) {
  std::vector<int32_t> shown;
  for (int32_t k = 1; k <= 11; ++k)
    if (Label3DShown(k, 11, 4)) shown.push_back(k);
  // Every fourth label from the first would be 1, 5 and 9, but the last is always shown and 9
  // stands too close to 11, so it gives way.
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 5, 11}));
  struct Case {
    int32_t united, widest, n;
    uint8_t skip;
  };
  for (const Case& c : {Case{400, 100, 12, 4}, Case{1200, 100, 12, 1}, Case{50, 100, 12, 255}, Case{300, 100, 1000, 255},
                        Case{0, 0, 5, 1}}) {
    // A skip must fit in a byte: 1000 labels with room for three would need more than 255 and are
    // held there. One label wider than the whole room also gives 255, and a widest label of 0
    // gives 1 with no division by zero.
    EXPECT_EQ(LabelSkip3D(c.united, c.widest, c.n), c.skip) << c.united << "/" << c.widest << "/" << c.n;
  }
}

// The host's answer receives only the parameter block, so the test hands over its list through
// this pointer. Null turns the logging off.
std::vector<double>* gAskedValues = nullptr;
// Notes only values passed as reals, then gives the fixture's usual answer so that drawing goes on
// as normal.
void LogValueText(EntryParamBlock* b) {
  if (b->long1 == 1 && gAskedValues != nullptr) gAskedValues->push_back(b->value.real);
  chart_type_fixture::AnswerValueText(b);
}

// The column options form through the host's dialog calls: it opens on the
// stored settings; what the user typed and chose is taken on OK (a
// percentage past 100 as 100), and cancelling leaves the record.
TEST_F(Chart3DTest, TheColumnOptionsFormShowsAndTakesTheSettings) {
  using namespace chart_pairs::scripted;
  ASSERT_NO_FATAL_FAILURE(Make3D(100, {{3, 5}, {4, 2}}));
  Script script;
  Answer(&host_, &script);
  uint8_t* p = Bytes(chart_);
  // The settings are read before the form runs, so the checks hold whatever the defaults are.
  const int16_t category = S16(p, kColumn3DCategoryPercent), series = S16(p, kColumn3DSeriesPercent);
  const uint8_t tops = p[kColumn3DTopsOnly], gap = p[kColumn3DCategoryGapMode];
  int32_t accepted = -1;
  script.steps = {{"", "", false, false, "vCatVal", 150}, {"", "vTops"}, {"", "CatWidth"},
                  {"vCancel", "", true, true}};
  // The handler answers 0 for a cancelled form too; only accepted tells the two endings apart.
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgOptionsDialog, 0, &accepted, chart_), 0);
  EXPECT_EQ(accepted, 0);
  p = Bytes(chart_);
  EXPECT_EQ(S16(p, kColumn3DCategoryPercent), category);
  EXPECT_EQ(p[kColumn3DTopsOnly], tops);
  EXPECT_EQ(p[kColumn3DCategoryGapMode], gap);

  // Values typed in the cancelled run are still in the script and would otherwise carry over into
  // the second form.
  script.values.clear();
  script.steps = {{"", "", false, false, "vCatVal", 150}, {"", "vTops"}, {"", "CatWidth"}, {"vOK", "", true}};
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgOptionsDialog, 0, &accepted, chart_), 0);
  // The script is a local variable, so the shared pointer to it is cleared before the test ends.
  chart_pairs::scripted::gScript = nullptr;
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(script.name, "ct_3DColumnOptions");
  EXPECT_FALSE(script.title.empty());
  EXPECT_EQ(script.opened, 2);
  EXPECT_EQ(script.closed, 2);
  p = Bytes(chart_);
  EXPECT_EQ(S16(p, kColumn3DCategoryPercent), 100);
  // No step touched this field, so it must come back from the form unchanged.
  EXPECT_EQ(S16(p, kColumn3DSeriesPercent), series);
  EXPECT_EQ(p[kColumn3DTopsOnly], tops ? 0 : 1);
  EXPECT_EQ(p[kColumn3DCategoryGapMode], gap ? 0 : 1);
}

TEST_F(Chart3DTest, ALogAxisIsLabelledByPowersOfTen) {
  ASSERT_NO_FATAL_FAILURE(Make3D(100, {{1, 1000}}));
  uint8_t* p = Bytes(chart_);
  p[kChartScaleKind] = 1;
  // With the four automatic flags on, the layout would work out its own limits and steps in place
  // of those written next.
  std::memset(p + kChartAutoFlags, 0, 4);
  PutReal(p, kChartAxisMin, 0);
  // On a log axis the limits are exponents: 0 to 3 with a step of 1 means labels at 1, 10, 100 and
  // 1000, the four values expected below.
  PutReal(p, kChartAxisMax, 3);
  PutReal(p, kChartMajorCount, 1);
  PutReal(p, kChartMinorCount, 1);
  // Label records are kept by axis, and the second one belongs to the values; a position of 1 has
  // them drawn.
  p[kChart3DLabels + kLabelBytes + kLabelPosition] = 1;
  // Fields written directly into the record take effect in the drawing only after a new layout.
  Relayout3DChart(nullptr, chart_);
  std::vector<double> asked;
  gAskedValues = &asked;
  host_.answers[EX_VALUE_TO_TEXT] = LogValueText;
  Rect bounds;
  Draw3DValueLabels(nullptr, 0, nullptr, &bounds, chart_);
  // The list is local to this test, so the pointer must not outlive it.
  gAskedValues = nullptr;
  ASSERT_EQ(asked.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(asked[size_t(i)], std::pow(10.0, i), 1e-9);
  EXPECT_FALSE(bounds.right <= bounds.left);
}

TEST_F(Chart3DTest, ChartFillsItsFrameAndKeepsAPlot) {
  ASSERT_NO_FATAL_FAILURE(Make3D(100, {{1, 2, 3}, {3, 4, 5}}));
  // Labels on all three axes and a legend take as much room from the plot as they can, which makes
  // the fit a harder one.
  for (int32_t a = 0; a < 3; ++a) Bytes(chart_)[kChart3DLabels + a * kLabelBytes + kLabelPosition] = 1;
  ASSERT_EQ(ShowChartLegend(nullptr, 1, chart_), 0);
  const Rect frame{0, 0, 240, 300};
  ASSERT_EQ(SetChartFrame(nullptr, &frame, chart_), 0);
  Rect b = RectAt(Bytes(chart_), kChartBoundsRect);
  EXPECT_LE(b.right - b.left, 300);
  EXPECT_LE(b.bottom - b.top, 240);
  // The chart may stay up to 10 pixels narrower than its frame, but never pass it.
  EXPECT_GE(b.right - b.left, 290);
  // A frame narrower than the labels keeps a plot 10 pixels wide.
  const Rect thin{0, 0, 240, 20};
  ASSERT_EQ(SetChartFrame(nullptr, &thin, chart_), 0);
  const Rect plot = RectAt(Bytes(chart_), kChartPlotRect);
  EXPECT_EQ(plot.right - plot.left, 10);
}

// ---- Series ----------------------------------------------------------------

TEST(Series3DTest, HeightsSizesAndClipping) {
  EXPECT_EQ(ValueHeight3D(0, 0, 10, 100 * kOne), 0);
  // Values at or below the axis minimum have no height, rather than a negative one.
  EXPECT_EQ(ValueHeight3D(-5, 0, 10, 100 * kOne), 0);
  EXPECT_EQ(ValueHeight3D(5, 0, 10, 100 * kOne), 50 * kOne);
  // A huge value must still come out above the top of the box, where a conversion that overflowed
  // could turn it negative.
  EXPECT_GT(ValueHeight3D(1e300, 0, 10, 100 * kOne), int64_t(100) * kOne);
  // In mode 1 the percentage is a gap beside the element: 175 / (1 + 0.75) = 100. In mode 0 it is
  // the element's share of the room: 200 * 0.75 = 150.
  EXPECT_EQ(ElementSize3D(175 * kOne, 1, 75), 100 * kOne);
  EXPECT_EQ(ElementSize3D(200 * kOne, 0, 75), 150 * kOne);
  // From below the floor to above the top: cut at both limits, x moved along.
  int64_t x0 = 0, y0 = -10 * kOne, x1 = 40 * kOne, y1 = 30 * kOne;
  // The segment rises one for one from (0, -10) to (40, 30). Cut at height 0 it starts at x = 10,
  // and cut at 20 it ends at x = 30.
  ASSERT_TRUE(ClipSegmentToBox(&x0, &y0, &x1, &y1, 0, 20 * kOne));
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x0, 10 * kOne);
  EXPECT_EQ(y1, 20 * kOne);
  EXPECT_EQ(x1, 30 * kOne);
  int64_t a = 0, b = 30 * kOne, c = 9, d = 25 * kOne;
  // Both ends, at 30 and 25, lie above the limit of 20, so nothing is left to draw.
  EXPECT_FALSE(ClipSegmentToBox(&a, &b, &c, &d, 0, 20 * kOne));
}

TEST_F(Chart3DTest, TheNearestFaceIsHitFirst) {
  ASSERT_NO_FATAL_FAILURE(Make3D(100, {{4, 8}, {6, 10}}));
  // With this grid hidden, a hit cannot fall on one of its lines.
  Bytes(chart_)[kChart3DGrids + 0 * kGridBytes + kGridMajorShown] = 0;
  const Rect frame{0, 0, 240, 300};
  ASSERT_EQ(SetChartFrame(nullptr, &frame, chart_), 0);
  const ChartView3D view = LoadView3D(chart_);
  // The middle of the front face of series 1 at category 2.
  const Fixed slot = (view.xMaximum - view.xMinimum) / 2;
  // The two categories share the width equally, so one slot and a half is the middle of the
  // second.
  const Fixed x = view.xMinimum + slot + slot / 2;
  const double top = Real(Bytes(chart_), kChartAxisMax);
  // Series 1 is 8 high at category 2, so a height of 4 is halfway up its column.
  const Fixed y = view.yMinimum + Fixed(4.0 / top * (view.yMaximum - view.yMinimum));
  const Point front = Project3DPoint(Point3D{x, y, view.zMinimum + 2 * kOne}, view);
  int32_t element = 0;
  ASSERT_EQ(HitTestChart(nullptr, &element, front, chart_), 0);
  // An element number is the kind times 65536 plus the index: kind 8 is a series face and 1 is the
  // style of series 1.
  EXPECT_EQ(element, 8 * 65536 + 1);
  // The tip asks about the same point but is answered by category and series, so the two ways of
  // finding an element are checked against each other.
  ChartTipAtBlock tip{};
  tip.v = front.v, tip.h = front.h;
  EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgTipAt, reinterpret_cast<intptr_t>(&tip), nullptr, chart_), 0);
  EXPECT_EQ(tip.category, 2);
  EXPECT_EQ(tip.series, 1);
  // Far outside the box nothing; on the back wall's middle the back wall.
  EXPECT_EQ((HitTestChart(nullptr, &element, Point{-500, -500}, chart_), element), 0);
  // Weights of 3 and 1 put the point a quarter of the way across the back wall, at mid height. The
  // test then goes 30 pixels further up, since v grows downwards, to keep clear of the columns.
  const Point wall = ViewPointToScreen(
      ViewPoint{(view.corners[kBackTopLeft].vertical + view.corners[kBackBottomRight].vertical) / 2,
                (view.corners[kBackTopLeft].horizontal * 3 + view.corners[kBackBottomRight].horizontal) / 4},
      view);
  ASSERT_EQ(HitTestChart(nullptr, &element, Point{int16_t(wall.v - 30), wall.h}, chart_), 0);
  EXPECT_EQ(element, 1 * 65536 + 1);
}

// ---- Reviewed images -------------------------------------------------------

TEST_F(Chart3DTest, TheSixTypesAsMadeAndTurned) {
  const Rect frame{10, 10, 250, 310};
  struct Case {
    int16_t type;
    const char* golden;
  };
  for (const Case& c : {Case{100, "chart_3d_column"}, Case{101, "chart_3d_line"}, Case{102, "chart_3d_area"},
                        Case{103, "chart_3d_surface"}, Case{104, "chart_3d_triangle"}, Case{105, "chart_3d_spike"}}) {
    ASSERT_EQ(CreateSampleChart(nullptr, c.type, &kWorld, &chart_), 0);
    // A sample chart has default colours; these make each series and face distinct in the image.
    Colour3D();
    DrawInFrame(frame);
    // EXPECT and not ASSERT, so one differing image does not keep the others from being compared.
    EXPECT_TRUE(Golden(c.golden)) << c.golden;
    DisposeChartRecord(nullptr, &chart_);
  }
  // Face on; a surface with its ends; a flipped triangle.
  struct Variant {
    int16_t type;
    // Unlike the option lists in the tests above, these include the leading count: {1, 0} is one
    // setting with the value 0.
    std::vector<int16_t> options;  // none: turned to rotation 0, elevation 0
    const char* golden;
  };
  for (const Variant& v : {Variant{100, {}, "chart_3d_column_face_on"},
                           Variant{103, {1, 0}, "chart_3d_surface_with_ends"},
                           Variant{104, {1, 1}, "chart_3d_triangle_flipped"}}) {
    ASSERT_EQ(CreateSampleChart(nullptr, v.type, &kWorld, &chart_), 0);
    Colour3D();
    if (v.options.empty()) {
      Put32(Bytes(chart_), kChartRotation, 0);
      Put32(Bytes(chart_), kChartElevation, 0);
      // The view is kept in the record, so new angles change the picture only once the layout has
      // been worked out again.
      Relayout3DChart(nullptr, chart_);
    } else {
      Handle options = Words(v.options);
      ASSERT_EQ(SetChartOptions(nullptr, options, chart_), 0);
      DisposeChartHandle(options);
    }
    DrawInFrame(frame);
    EXPECT_TRUE(Golden(v.golden)) << v.golden;
    DisposeChartRecord(nullptr, &chart_);
  }
}

}  // namespace
