// Area charts drawn upright in an off-screen world and checked against
// reviewed images: three series over five categories side by side with
// depth, and stacked to 100 per cent with an all-zero category; and a whole
// chart with its legend, axis titles, turned category labels and numeric
// value labels, the numbers given their text by the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "chart/types/chart_area.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/chart_test_series.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

const Rect kAreaWorld{0, 0, 260, 320};

class AreaChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kAreaWorld, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    ASSERT_EQ(CreateSampleChart(nullptr, 1, &kAreaWorld, &chart_), 0);
    ASSERT_EQ(ResizeChartHandle(chart_, kAreaRecordBytes), 0);
    uint8_t* p = Bytes(chart_);
    p[kAreaHorizontal] = 0;
    p[kAreaStacking] = 0;
    p[kChartOnTicks] = 1;
    for (int i = 0; i < 4; ++i) p[kChartAutoFlags + i] = 1;
    p[kChart2DLabels + kLabelPosition] = 0;  // numeric labels need the host
    p[kChart2DLabels + kLabelBytes + kLabelPosition] = 0;
    p[kChart2DGrids + kGridBytes + kGridMajorShown] = 1;
    p[kChart2DAxes + kAxisBytes + kAxisLine + kStyleKind] = 1;
    p[kChartLegend + kLegendShown] = 0;
    Handle categories = nullptr;
    ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 5, &categories), 0);
    Handle old = TakeSlotHandle(Bytes(chart_) + kChartCategories);
    DisposeValueList(&old);
    SetSlotHandle(Bytes(chart_) + kChartCategories, categories);
    ASSERT_EQ(SetFillCount(nullptr, false, 3, SlotHandle(Bytes(chart_) + kChartSeriesFills)), 0);
    ASSERT_EQ(SetLineCount(nullptr, 3, SlotHandle(Bytes(chart_) + kChartSeriesLines)), 0);
    const uint32_t colours[3] = {0xD0404000, 0x40A04000, 0x4060D000};
    for (int16_t c = 1; c <= 3; ++c) {
      FillStyle f = DefaultFillStyle();
      f.colour = colours[c - 1];
      SetPatternWord(f.pattern, 10000);
      StoreFillStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesFills), c, kFillStyleBytes), f);
      StoreLineStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesLines), c, kLineStyleBytes), DefaultLineStyle());
    }
  }
  void TearDown() override {
    DisposeChartRecord(nullptr, &chart_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  void SetSeries(const std::vector<std::vector<double>>& rows) { ReplaceChartSeries(chart_, rows); }
  void LayOutAndDraw(int16_t stacking, int16_t dh, int16_t dv) {
    Bytes(chart_)[kAreaStacking] = uint8_t(stacking);
    Put16(Bytes(chart_), kChartDepthH, dh);
    Put16(Bytes(chart_), kChartDepthV, dv);
    ComputeValueRange(nullptr, stacking, chart_);
    LayoutArea(nullptr, 180, 220, chart_);
    OffsetFrame(40, 50);
    DrawArea(nullptr, chart_);
  }
  // Moves the laid-out frame by (dh, dv) so the whole chart lies in the world.
  void OffsetFrame(int16_t dh, int16_t dv) {
    uint8_t* p = Bytes(chart_);
    auto move = [&](int32_t at) {
      Rect r = RectAt(p, at);
      PutRect(p, at, Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)});
    };
    move(kChartPlotRect);
    move(kChartBoundsRect);
    for (int axis = 0; axis < 2; ++axis) {
      move(kChart2DAxes + axis * kAxisBytes + kAxisRect);
      move(kChart2DLabels + axis * kLabelBytes + kLabelRect);
      move(kChart2DTitles + axis * kTitleBytes + kTitleRect);
    }
    // The category axis is a row upright and a column horizontal; the
    // value axis the other way round.
    const bool horizontal = p[kAreaHorizontal] != 0;
    Put16(p, kChart2DAxes + kAxisPosition, S16(p, kChart2DAxes + kAxisPosition) + (horizontal ? dh : dv));
    Put16(p, kChart2DAxes + kAxisBytes + kAxisPosition,
          S16(p, kChart2DAxes + kAxisBytes + kAxisPosition) + (horizontal ? dv : dh));
  }

  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

TEST_F(AreaChartTest, SideBySideWithDepth) {
  SetSeries({{20, 35, 30, 45, 40}, {15, 25, 40, 30, 20}, {10, 12, 18, 15, 25}});
  LayOutAndDraw(0, 10, -10);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_area_side_by_side"));
}

TEST_F(AreaChartTest, HorizontalStackedBandsGrowToTheRightFromTheBottomUp) {
  // The first category at the bottom, values to the right; the category
  // labels beside the plot, the value grid lines upright; with depth the
  // base face shows on the left (depth h > 0) and the end face at the top.
  Bytes(chart_)[kAreaHorizontal] = 1;
  Bytes(chart_)[kChart2DLabels + kLabelPosition] = 1;
  SetSeries({{20, 35, 30, 45, 40}, {15, 25, 40, 30, 20}, {10, 12, 18, 15, 25}});
  LayOutAndDraw(1, 8, -8);
  const uint8_t* p = Bytes(chart_);
  const Rect plot = RectAt(p, kChartPlotRect);
  const Rect labels = RectAt(p, kChart2DLabels + kLabelRect);
  EXPECT_LE(labels.right, plot.left);  // category labels to the left of the plot
  EXPECT_EQ(S16(p, kChart2DAxes + kAxisPosition), plot.left);  // the category axis is the plot's left column
  EXPECT_EQ(S16(p, kChart2DAxes + kAxisBytes + kAxisPosition), plot.bottom);  // the value axis its bottom row
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_area_horizontal"));
}

TEST_F(AreaChartTest, StackedToAHundredKeepsAnEmptyCategoryAtZero) {
  SetSeries({{20, 0, 30, 45, 40}, {15, 0, 40, 30, 20}, {10, 0, 18, 15, 25}});
  LayOutAndDraw(2, 0, 0);
  EXPECT_DOUBLE_EQ(Real(Bytes(chart_), kChartAxisMax), 100);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_area_stacked_100"));
}

// The host's answer for a number's text: integers plainly, reals with up
// to two decimals and no trailing zeros.
void AnswerNumberText(EntryParamBlock* b) {
  char text[64] = {0};
  switch (b->long1) {
    case 1: {
      std::snprintf(text, sizeof text, "%.2f", b->value.real);
      char* end = text + std::strlen(text);
      while (end > text && end[-1] == '0') *--end = 0;
      if (end > text && end[-1] == '.') *--end = 0;
      break;
    }
    case 8: std::snprintf(text, sizeof text, "%d", int(b->shortValue)); break;
    case 9: std::snprintf(text, sizeof text, "%ld", long(b->objectValue)); break;
    default: b->error = -1; return;
  }
  PString(text, b->text2);
}

// A whole area chart laid out in its frame by the package, with a host
// that gives numbers their text.
class AreaChartWithTextTest : public AreaChartTest {
 protected:
  void SetUp() override {
    host_.answers[EX_VALUE_TO_TEXT] = AnswerNumberText;
    AreaChartTest::SetUp();
  }
  void SetTitle(int16_t axis, const char* text, uint8_t position, uint8_t orientation) {
    const int32_t at = kChart2DTitles + axis * kTitleBytes;
    const int32_t length = int32_t(std::strlen(text));
    Handle h = NewChartHandle(length);
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, text, size_t(length));
    Handle old = TakeSlotHandle(Bytes(chart_) + at + kTitleText);
    if (old != nullptr) DisposeChartHandle(old);
    SetSlotHandle(Bytes(chart_) + at + kTitleText, h);
    Bytes(chart_)[at + kTitlePosition] = position;
    Bytes(chart_)[at + kTitleOrientation] = orientation;
  }

  static Handle SeriesOf(const std::vector<std::vector<double>>& rows) {
    Handle list = nullptr;
    EXPECT_EQ(NewSeriesList(nullptr, int16_t(rows.size()), &list), 0);
    for (size_t s = 0; s < rows.size(); ++s) {
      Handle values = nullptr;
      EXPECT_EQ(NewValueList(nullptr, 0, kValueReal, int32_t(rows[s].size()), &values), 0);
      for (size_t c = 0; c < rows[s].size(); ++c) PutReal(ValueItemAddress(values, int32_t(c + 1)), 0, rows[s][c]);
      SetSlotHandle(SeriesEntry(list, int16_t(s + 1)) + kSeriesValues, values);
    }
    return list;
  }
  static Handle Names(const std::vector<const char*>& texts) {
    Handle list = nullptr;
    EXPECT_EQ(NewValueList(nullptr, 15, kValueAlpha, int32_t(texts.size()), &list), 0);
    for (size_t n = 0; n < texts.size(); ++n) {
      uint8_t* item = ValueItemAddress(list, int32_t(n + 1));
      item[0] = uint8_t(std::strlen(texts[n]));
      std::memcpy(item + 1, texts[n], item[0]);
    }
    return list;
  }

  void SetMonthsAndLegend();

  FakeHost host_;
  ChartPackage package_{&host_};
};

// Three series over five named months, with the legend a new chart has:
// an entry per series name with the series' fill.
void AreaChartWithTextTest::SetMonthsAndLegend() {
  ASSERT_EQ(SetChartData(nullptr, SeriesOf({{20, 35, 30, 45, 40}, {15, 25, 40, 30, 20}, {10, 12, 18, 15, 25}}),
                         Names({"January", "February", "March", "April", "May"}), Names({"North", "South", "West"}),
                         chart_),
            0);
  Handle entries = SlotHandle(Bytes(chart_) + kChartLegend + kLegendEntries);
  ASSERT_EQ(RebuildLegendTexts(nullptr, SlotHandle(Bytes(chart_) + kChartSeriesNames), entries), 0);
  CopySwatchesFromFills(SlotHandle(Bytes(chart_) + kChartSeriesFills), entries);
  ASSERT_EQ(ShowChartLegend(nullptr, 1, chart_), 0);
}

TEST_F(AreaChartWithTextTest, LegendTitlesTurnedCategoryLabelsAndValueLabels) {
  uint8_t* p = Bytes(chart_);
  p[kChart2DLabels + kLabelPosition] = 1;               // category labels below
  p[kChart2DLabels + kLabelOrientation] = 2;            // turned a quarter
  p[kChart2DLabels + kLabelBytes + kLabelPosition] = 1;  // value labels to the left
  SetTitle(0, "Quarter", 1, 0);
  SetTitle(1, "Sales", 1, 3);
  Put16(p, kChartDepthH, 8);
  Put16(p, kChartDepthV, -8);
  ASSERT_NO_FATAL_FAILURE(SetMonthsAndLegend());
  const Rect frame{10, 10, 250, 310};
  ASSERT_EQ(SetChartFrame(nullptr, &frame, chart_), 0);
  // The chart is laid out about its own origin; a page draws its bounds
  // at the place the frame was given.
  const Rect bounds = RectAt(Bytes(chart_), kChartBoundsRect);
  ASSERT_EQ(DrawChart(nullptr, 0, int16_t(frame.left - bounds.left), int16_t(frame.top - bounds.top), chart_), 0);
  // The value labels took their texts from the host.
  EXPECT_GT(host_.Count(EX_VALUE_TO_TEXT), 5);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES,
                                     "chart_area_titles_and_labels"));
}

TEST_F(AreaChartWithTextTest, AFramedChartFillsItsFrameAndNoMore) {
  // The labels at the ends of the category axis stand out beside the plot
  // by half their width (upright) or half a line (turned); the plot's and
  // the legend's frame lines by a pixel. The fitted chart's bounds are the
  // frame's size however the labels lie.
  struct Case {
    const char* name;
    uint8_t horizontal, orientation, valueLabels, legend;
    int16_t dh, dv;
  };
  for (const Case& c : {Case{"upright labels", 0, 0, 1, 1, 0, 0}, Case{"turned labels, depth", 0, 2, 1, 1, 8, -8},
                        Case{"on its side", 1, 0, 1, 1, 10, -10}, Case{"labels outermost", 0, 0, 0, 0, 0, 0}}) {
    SCOPED_TRACE(c.name);
    uint8_t* p = Bytes(chart_);
    p[kAreaHorizontal] = c.horizontal;
    p[kChart2DLabels + kLabelPosition] = 1;
    p[kChart2DLabels + kLabelOrientation] = c.orientation;
    p[kChart2DLabels + kLabelBytes + kLabelPosition] = c.valueLabels;
    SetTitle(0, "Quarter", 1, 0);
    Put16(p, kChartDepthH, c.dh);
    Put16(p, kChartDepthV, c.dv);
    ASSERT_NO_FATAL_FAILURE(SetMonthsAndLegend());
    ASSERT_EQ(ShowChartLegend(nullptr, c.legend, chart_), 0);
    for (const Rect& frame : {Rect{0, 0, 240, 300}, Rect{0, 0, 180, 400}}) {
      ASSERT_EQ(SetChartFrame(nullptr, &frame, chart_), 0);
      const Rect bounds = RectAt(Bytes(chart_), kChartBoundsRect);
      EXPECT_EQ(bounds.right - bounds.left, frame.right - frame.left) << frame.bottom << " x " << frame.right;
      EXPECT_EQ(bounds.bottom - bounds.top, frame.bottom - frame.top) << frame.bottom << " x " << frame.right;
    }
  }
}

}  // namespace

namespace {

// The area handler installed for the time of a test, and the type before
// it put back after.
class AreaHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetChartTypeHandler(ChartHandlerOfType(1), AreaChartHandler);
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kAreaWorld, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
  }
  void TearDown() override {
    if (chart_ != nullptr) DisposeChartRecord(nullptr, &chart_);
    SetChartTypeHandler(ChartHandlerOfType(1), previous_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  ChartTypeHandler previous_ = nullptr;
  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

TEST_F(AreaHandlerTest, MessagesOptionsAndData) {
  ASSERT_EQ(CreateSampleChart(nullptr, 1, &kAreaWorld, &chart_), 0);
  EXPECT_EQ(HandleByteSize(chart_), kAreaRecordBytes);
  EXPECT_EQ(S16(Bytes(chart_), kChartPartVersion), 2);
  EXPECT_EQ(Bytes(chart_)[kChartOnTicks], 1);
  // Unserved messages.
  for (int16_t message : {int16_t(6), int16_t(23), int16_t(34), int16_t(38)})
    EXPECT_EQ(CallChartTypeHandler(nullptr, message, 0, nullptr, chart_), kChartNotServed) << message;
  // Options {2, 5, 7}: horizontal, the stacking kept.
  Bytes(chart_)[kAreaStacking] = 1;
  Handle options = NewChartHandle(6);
  Put16(Bytes(options), 0, 2);
  Put16(Bytes(options), 2, 5);
  Put16(Bytes(options), 4, 7);
  EXPECT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  EXPECT_TRUE(IsChartHorizontal(nullptr, chart_));
  EXPECT_EQ(AreaStacking(chart_), 1);
  Handle got = nullptr;
  ASSERT_EQ(GetChartOptions(nullptr, &got, chart_), 0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(S16(Bytes(got), 0), 2);
  EXPECT_EQ(S16(Bytes(got), 2), 1);
  EXPECT_EQ(S16(Bytes(got), 4), 1);
  DisposeChartHandle(got);
  // One category: the data is refused and nothing changes.
  Handle series = nullptr, categories = nullptr, names = nullptr;
  ASSERT_EQ(NewSeriesList(nullptr, 1, &series), 0);
  Handle values = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 1, &values), 0);
  SetSlotHandle(SeriesEntry(series, 1) + kSeriesValues, values);
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 1, &categories), 0);
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 1, &names), 0);
  EXPECT_EQ(SetChartData(nullptr, series, categories, names, chart_), kChartTooFewValues);
  EXPECT_EQ(ValueListCount(SlotHandle(Bytes(chart_) + kChartCategories)), 3);
  DisposeSeriesList(nullptr, &series);
  DisposeValueList(&categories);
  DisposeValueList(&names);
}

TEST_F(AreaHandlerTest, HitCodesAreKindTimesAPageAndIndex) {
  ASSERT_EQ(CreateSampleChart(nullptr, 1, &kAreaWorld, &chart_), 0);
  uint8_t* p = Bytes(chart_);
  p[kChartLegend + kLegendShown] = 0;
  p[kChart2DGrids + kGridBytes + kGridMajorShown] = 0;  // no grid line over the plot area
  PutRect(p, kChartPlotRect, Rect{20, 20, 220, 220});
  ASSERT_EQ(LayoutChart(nullptr, chart_), 0);
  const Rect plot = RectAt(Bytes(chart_), kChartPlotRect);
  // Sample values: series 3 (70, 35, 30) holds the others; side by side the
  // last series is tried first. Above every band lies the plot area.
  const int16_t base = S16(Bytes(chart_), kChart2DAxes + kAxisPosition);
  struct Case {
    int16_t h, v;
    int32_t code;
  };
  for (const Case& c : {Case{int16_t(plot.left + 3), int16_t(base - 3), 8 * 65536 + 3},
                        Case{int16_t((plot.left + plot.right) / 2), int16_t(plot.top + 2), 1 * 65536},
                        Case{int16_t(plot.right + 40), int16_t(plot.bottom + 60), 0}}) {
    int32_t element = -1;
    ASSERT_EQ(HitTestChart(nullptr, &element, Point{c.v, c.h}, chart_), 0);
    EXPECT_EQ(element, c.code) << c.h << "," << c.v;
  }
}

}  // namespace
