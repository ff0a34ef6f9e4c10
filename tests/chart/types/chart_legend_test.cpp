// The legend's measures in a row and stacked, its placement against the
// chart, the room it reserves and its hit box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/types/chart_legend.h"
#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"

using namespace chart_layout;

namespace {

// Builds a sample chart in an offscreen world, sets its legend's fields by byte offset and checks
// the measures, placement and room that the legend code works out from them. The fixture makes the
// world current before it creates the chart, because text is measured and drawn in the current
// port. The legend's rectangle is stored relative to the plot's top left corner (20 down, 30
// across), so tests add those amounts whenever they compare with absolute positions. Rectangles
// are written top, left, bottom, right.
const Rect kLegendFrameRect{0, 0, 200, 300};

class LegendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kLegendFrameRect, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    ASSERT_EQ(CreateSampleChart(nullptr, 1, &kLegendFrameRect, &chart_), 0);
    uint8_t* p = Bytes(chart_);
    PutRect(p, kChartPlotRect, Rect{20, 30, 120, 130});
    // An empty rectangle: only its corner matters, since the layout must work out the size and
    // leave the corner at 10, 10.
    PutRect(p, kChartLegend + kLegendRect, Rect{10, 10, 10, 10});
    Put16(p, kChartLegend + kLegendHMargin, 4);
    Put16(p, kChartLegend + kLegendVMargin, 3);
    ASSERT_EQ(SetLegendEntryCount(SlotHandle(p + kChartLegend + kLegendEntries), 3), 0);
    // Names for series 1 and 3; series 2 has none.
    Name(1, "North");
    Name(3, "South-west");
  }
  void TearDown() override {
    DisposeChartRecord(nullptr, &chart_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  // Entry numbers count from 1. The text is stored without its terminating zero, so the handle's
  // size is the length. The handle goes into the entry's slot and is not disposed of here.
  void Name(int16_t n, const char* text) {
    Handle h = NewChartHandle(int32_t(std::strlen(text)));
    std::memcpy(*h, text, std::strlen(text));
    Handle entries = SlotHandle(Bytes(chart_) + kChartLegend + kLegendEntries);
    SetSlotHandle(StyleItem(entries, n, kLegendEntryBytes) + kLegendEntryText, h);
  }
  Rect Box() const { return RectAt(Bytes(chart_), kChartLegend + kLegendRect); }

  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

TEST_F(LegendTest, MeasuresInARowAndStacked) {
  const TextStyle text = LoadTextStyle(Bytes(chart_) + kChartLegend + kLegendText);
  // The legend's own style has to be applied before measuring; otherwise the expected widths would
  // come from whatever font the port last had.
  ApplyTextStyle(nullptr, &text);
  FontInfo info;
  GetFontMetrics(&info);
  const int16_t box = info.ascent;
  // An entry takes its text, a box as wide as the font's ascent, and 8 more. The unnamed entry 2
  // still takes its box and the 8.
  const int32_t a1 = MeasureTextRun("North", 0, 5) + box + 8, a2 = box + 8,
                a3 = MeasureTextRun("South-west", 0, 10) + box + 8;
  Bytes(chart_)[kChartLegend + kLegendStacked] = 0;
  LayoutLegend(nullptr, 0, chart_);
  EXPECT_EQ(S16(Bytes(chart_), kChartLegend + kLegendBoxSize), box);
  Rect r = Box();
  EXPECT_EQ(r.top, 10);  // the corner stays
  EXPECT_EQ(r.left, 10);
  // Both margins of 4, the three entries, and 14 for each of the two joins between them.
  EXPECT_EQ(r.right - r.left, 2 * 4 + a1 + a2 + a3 + 2 * 14);
  EXPECT_EQ(r.bottom - r.top, 2 * 3 + box);

  Bytes(chart_)[kChartLegend + kLegendStacked] = 1;
  LayoutLegend(nullptr, 0, chart_);
  r = Box();
  EXPECT_EQ(r.right - r.left, 2 * 4 + std::max({a1, a2, a3}));
  // Three rows with 6 at each of the two joins: with an ascent of 9 the height is 6 + 27 + 12 =
  // 45, against 15 in a row.
  EXPECT_EQ(r.bottom - r.top, 2 * 3 + 3 * box + 2 * 6);

  // Drawing stays inside the box and draws something there.
  const uint32_t white = PortSurface(world_)->PixelAt(299, 199);
  // With 1 as the second argument the call also draws; the calls with 0 above were only used for
  // their measures.
  LayoutLegend(nullptr, 1, chart_);
  int32_t inside = 0, outside = 0;
  const Rect plot{20, 30, 120, 130};
  for (int16_t v = 0; v < 200; ++v)
    for (int16_t h = 0; h < 300; ++h) {
      // The box is moved by the plot's corner and allowed one pixel more on each side for the
      // frame: a top of 10 becomes 30, so rows from 29 on count as inside.
      const bool in = v >= plot.top + r.top - 1 && v <= plot.top + r.bottom && h >= plot.left + r.left - 1 &&
                      h <= plot.left + r.right;
      (in ? inside : outside) += PortSurface(world_)->PixelAt(h, v) != white;
    }
  // Without this check a legend that drew nothing would pass the one below.
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(LegendTest, PlacedAgainstTheBounds) {
  PutRect(Bytes(chart_), kChartLegend + kLegendRect, Rect{7, 9, 27, 69});  // 60 x 20, relative
  const Rect bounds{10, 20, 150, 200};
  struct Case {
    uint8_t h, v;
    int16_t top, left;  // absolute
  };
  // Worked from bounds 10..150 down and 20..200 across: 3/3 stands 5 right of the bounds (205) and
  // centred down, (10 + 150 - 20) / 2 = 70; 1/1 ends 5 before them, 10 - 20 - 5 = -15 and 20 - 60
  // - 5 = -45; 2/4 is centred across (80) with its bottom on 150. Horizontal 0 keeps both
  // coordinates whatever the vertical value is, while vertical 9 keeps only the top.
  for (const Case& c : {Case{0, 5, 27, 39}, Case{3, 3, 70, 205}, Case{1, 1, -15, -45}, Case{2, 4, 130, 80},
                        Case{2, 5, 155, 80}, Case{3, 2, 10, 205}, Case{3, 9, 27, 205}}) {
    Bytes(chart_)[kChartLegend + kLegendHPlace] = c.h;
    Bytes(chart_)[kChartLegend + kLegendVPlace] = c.v;
    PlaceLegend(nullptr, &bounds, chart_);
    const Rect r = Box();
    EXPECT_EQ(r.top + 20, c.top) << int(c.h) << "/" << int(c.v);
    EXPECT_EQ(r.left + 30, c.left) << int(c.h) << "/" << int(c.v);
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_TRUE(HitTestLegend(nullptr, Point{int16_t(c.top + 1), int16_t(c.left + 1)}, chart_));
    EXPECT_FALSE(HitTestLegend(nullptr, Point{int16_t(c.top - 1), int16_t(c.left + 1)}, chart_));
    // Put it back for the next case (placement 0 must not move it).
    PutRect(Bytes(chart_), kChartLegend + kLegendRect, Rect{7, 9, 27, 69});
  }
}

TEST_F(LegendTest, ReservedRoomIncludesTheFrame) {
  uint8_t* legend = Bytes(chart_) + kChartLegend;
  PutRect(legend, kLegendRect, Rect{0, 0, 20, 60});
  LineStyle frame = DefaultLineStyle();
  frame.width = 5 * 1024;
  StoreLineStyle(legend + kLegendFrame, frame);
  struct Case {
    uint8_t h, v;
    int16_t width, height;
  };
  // Room is taken only on the side where the legend stands: beside the chart its width (60 + 8),
  // above or below its height (20 + 8), at a corner both, and unplaced none.
  for (const Case& c : {Case{3, 3, 68, 0}, Case{1, 5, 68, 28}, Case{2, 1, 0, 28}, Case{0, 2, 0, 0}}) {
    legend[kLegendHPlace] = c.h;
    legend[kLegendVPlace] = c.v;
    // Starting at -1 shows that a zero was really written by the call.
    int16_t w = -1, h = -1;
    LegendReserve(nullptr, &w, &h, legend);
    EXPECT_EQ(w, c.width) << int(c.h) << "/" << int(c.v);
    EXPECT_EQ(h, c.height) << int(c.h) << "/" << int(c.v);
  }
}

}  // namespace
