// Value-label texts with their percentages, label boxes around their bar,
// paragraph measures and the axis title that is not shown.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_memory.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_value_labels.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "tests/chart/chart_test_series.h"

using namespace chart_layout;

namespace {

// The off-screen world and the chart share this frame. The white probe at 119 and the loops in Ink
// rely on its size, so they have to change with it.
const Rect kLabelFrame{0, 0, 120, 120};

std::string TextOf(Handle h) {
  return h == nullptr ? "<none>" : std::string(reinterpret_cast<const char*>(*h), size_t(HandleByteSize(h)));
}

class ValueLabelTest : public ::testing::Test {
 protected:
  // As a member it is in place before SetUp makes the chart and goes only after TearDown has
  // disposed of it.
  WithoutChartHandler bareArea_{1};
  void SetUp() override {
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kLabelFrame, nullptr, nullptr, 0), 0);
    // The world has to be current before the text size is set, since size, measuring and drawing
    // all go to the current port.
    SetCurrentWorld(world_, nullptr);
    SetTextSize(12);
    // Taken before anything is drawn, so it is the background that Ink compares with.
    white_ = PortSurface(world_)->PixelAt(119, 119);
    ASSERT_EQ(CreateSampleChart(nullptr, 1, &kLabelFrame, &chart_), 0);
  }
  void TearDown() override {
    DisposeChartRecord(nullptr, &chart_);
    DisposeOffscreenWorld(world_);
  }
  // Counts the pixels that differ from the background; zero means that nothing visible was drawn.
  int32_t Ink() {
    int32_t n = 0;
    for (int16_t v = 0; v < 120; ++v)
      for (int16_t h = 0; h < 120; ++h) n += PortSurface(world_)->PixelAt(h, v) != white_;
    return n;
  }
  GrafPtr world_ = nullptr;
  uint32_t white_ = 0;
  Handle chart_ = nullptr;
};

TEST_F(ValueLabelTest, PercentagesAreAppendedWithoutTrailingZeros) {
  struct Case {
    bool newLine, parentheses;
    double value, total;
    const char* text;
  };
  // 25 of 200 is 12.5%, and 1 of 3 is cut to two decimals. A total of 0 gives 0% in place of a
  // division by zero. The blank comes with the parentheses, and a new line puts a return before
  // it.
  for (const Case& c : {Case{false, true, 25, 200, "x (12.5%)"}, Case{false, false, 50, 50, "x100%"},
                        Case{true, true, 50, 200, "x\r (25%)"}, Case{false, false, 3, 0, "x0%"},
                        Case{false, false, 1, 3, "x33.33%"}}) {
    Handle text = NewChartHandle(1);
    (*text)[0] = 'x';
    // The text grows inside the handle passed in, which the caller still owns and disposes of.
    ASSERT_EQ(AppendPercentage(nullptr, c.newLine, c.parentheses, c.value, c.total, text), 0);
    EXPECT_EQ(TextOf(text), c.text);
    DisposeChartHandle(text);
  }
}

TEST_F(ValueLabelTest, PercentageOnlyLabels) {
  // Display 1: the share of the category total, here 50 of 50 + 60 + 70.
  Bytes(chart_)[kChartLabelDisplay] = 1;
  Handle text = nullptr;
  BuildValueLabel(nullptr, &text, 1, 1, chart_);
  // 50 / 180 is 0.27777..., so the second decimal is rounded up.
  EXPECT_EQ(TextOf(text), "27.78%");
  DisposeChartHandle(text);
  // A category past the data: no label.
  Bytes(chart_)[kChartLabelDisplay] = 0;
  BuildValueLabel(nullptr, &text, 9, 1, chart_);
  EXPECT_EQ(text, nullptr);
}

TEST_F(ValueLabelTest, LabelsSitAroundTheirBar) {
  // Orientation 2 (turned): the box is line height wide and text-width tall.
  Bytes(chart_)[kChartLabelOrientation] = 2;
  Handle text = NewChartHandle(3);
  std::memcpy(*text, "abc", 3);
  // The sides are swapped for turned text: w is the line height handed to the call, and h is the
  // measured length of the text.
  const int16_t w = 12, h = MeasureTextRun("abc", 0, 3);
  // Top 40, left 50, bottom 80, right 70, so the middle is 60 both ways. A centred box starts at
  // 60 - 12 / 2 = 54 from the left.
  const Rect bar{40, 50, 80, 70};
  struct Case {
    int16_t position;
    bool negative, horizontal;
    int16_t top, left;
  };
  // On an upright bar position 1 lies 3 pixels beyond the value end: the box ends at 37 above the
  // bar, or starts at 80 + 3 = 83 below it when the value is negative. Position 2 takes the
  // opposite end. A horizontal bar has no such gap: the box starts at 70 on the right, or at 50 -
  // 12 = 38 on the left. Positions 3 and 5 are tested inside the bar against its bottom, 80 - h.
  for (const Case& c : {Case{1, false, false, int16_t(40 - h - 3), 54}, Case{1, true, false, 83, 54},
                        Case{2, false, false, 83, 54}, Case{5, false, false, int16_t(80 - h), 54},
                        Case{3, true, false, int16_t(80 - h), 54}, Case{10, false, false, 80, 54},
                        Case{8, false, false, int16_t(60 - h / 2), int16_t(50 - w)},
                        Case{1, false, true, int16_t(60 - h / 2), 70}, Case{2, false, true, int16_t(60 - h / 2), 38},
                        Case{1, true, true, int16_t(60 - h / 2), 38}, Case{4, false, true, int16_t(60 - h / 2), 54}}) {
    Bytes(chart_)[kChartLabelPosition] = uint8_t(c.position);
    Rect out{0, 0, 0, 0};
    PlaceValueLabel(nullptr, c.negative, c.horizontal, false, text, w, nullptr, &bar, &out, chart_);
    const std::string what = std::to_string(c.position) + (c.negative ? " negative" : "") +
                             (c.horizontal ? " horizontal" : "");
    EXPECT_EQ(out.top, c.top) << what;
    EXPECT_EQ(out.left, c.left) << what;
    EXPECT_EQ(out.bottom - out.top, h) << what;
    EXPECT_EQ(out.right - out.left, w) << what;
  }
  EXPECT_EQ(Ink(), 0);  // measuring draws nothing
  Bytes(chart_)[kChartLabelPosition] = 1;
  Rect out{0, 0, 0, 0};
  // The fourth argument is now true, which makes the same call draw the label as well as place it.
  PlaceValueLabel(nullptr, false, false, true, text, w, nullptr, &bar, &out, chart_);
  EXPECT_GT(Ink(), 0);
  DisposeChartHandle(text);
}

TEST_F(ValueLabelTest, ParagraphsAndTitles) {
  FontInfo info;
  GetFontMetrics(&info);
  const int16_t line = int16_t(info.ascent + info.descent + info.leading);
  int16_t widest = 0, height = 0;
  // 500 pixels are far more than either line needs, so only the return breaks the text. The widest
  // line gets half a blank's width on top.
  MeasureWrappedText(500, &widest, nullptr, &height, "ab\rabcd", 7);
  EXPECT_EQ(height, 2 * line);
  EXPECT_EQ(widest, MeasureTextRun("abcd", 0, 4) + MeasureTextRun(" ", 0, 1) / 2);

  // A title in position 0 is neither measured nor drawn.
  Rect out{1, 1, 1, 1};
  DrawAxisTitle(nullptr, false, true, 0, &out, chart_);
  EXPECT_EQ(out.bottom - out.top, 0);
  EXPECT_EQ(out.right - out.left, 0);
  EXPECT_EQ(Ink(), 0);

  // Shown: the category title of an upright chart is centred on its
  // rectangle's middle and starts at its top.
  uint8_t* p = Bytes(chart_);
  // A position other than 0 is what makes the title show.
  p[kChart2DTitles + kTitlePosition] = 1;
  PutRect(p, kChart2DTitles + kTitleRect, Rect{90, 10, 110, 110});
  Handle title = NewChartHandle(5);
  std::memcpy(*title, "Sales", 5);
  // The record's address is taken again because p dates from before NewChartHandle, and an
  // allocation may move a handle's block. The title now hangs on the chart, so the test does not
  // dispose of it.
  SetSlotHandle(Bytes(chart_) + kChart2DTitles + kTitleText, title);
  DrawAxisTitle(nullptr, false, true, 0, &out, chart_);
  EXPECT_EQ(out.top, 90);
  // The rectangle runs from 10 to 110, so its middle is 60; one pixel is allowed for halves lost
  // with odd widths.
  EXPECT_NEAR((out.left + out.right) / 2, 60, 1);
  EXPECT_GT(Ink(), 0);
}

}  // namespace
