// Element styles with the undo slot, depth offsets, command masks, the
// segment probe, dragging the legend and fitting the plot to the frame.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/chart_memory.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"

using namespace chart_layout;

namespace {

// Works on the fields of a sample chart record without setting up a drawing world. Elements are
// named by a kind and an index, and the style getters and setters find the matching part of the
// record from that pair. Setters also fill the undo slot kept inside the record, and an undo
// exchanges the slot with the current value, so a second undo brings the change back. SetUp gives
// the chart three series with matching fills, lines and legend entries. The other tests write
// geometry or selection fields directly and check the computed answer.
const Rect kElementsFrame{0, 0, 200, 300};

class ChartElementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateSampleChart(nullptr, 2, &kElementsFrame, &chart_), 0);
    uint8_t* p = Bytes(chart_);
    ASSERT_EQ(SetFillCount(nullptr, false, 3, SlotHandle(p + kChartSeriesFills)), 0);
    ASSERT_EQ(SetLineCount(nullptr, 3, SlotHandle(p + kChartSeriesLines)), 0);
    // The legend needs as many entries as there are series, because setting a series fill also
    // writes to that series' swatch.
    ASSERT_EQ(SetLegendEntryCount(SlotHandle(p + kChartLegend + kLegendEntries), 3), 0);
  }
  void TearDown() override { DisposeChartRecord(nullptr, &chart_); }
  Handle chart_ = nullptr;
};

TEST_F(ChartElementsTest, StylesByElement) {
  struct Case {
    int16_t kind, index;
    bool line, fill, text;
  };
  // Index ranges differ by kind: kind 3 counts from 0, and index 2 finds nothing, while kind 8
  // counts from 1, so with three series both 0 and 4 find nothing. A getter answers false when the
  // element has no style of that sort.
  for (const Case& c : {Case{1, 0, true, true, false}, Case{2, 0, true, true, true}, Case{3, 1, true, false, false},
                        Case{3, 2, false, false, false}, Case{4, 0, false, false, true},
                        Case{5, 1, false, false, true}, Case{6, 0, true, false, false},
                        Case{7, 1, true, false, false}, Case{8, 3, true, true, false}, Case{8, 0, false, false, false},
                        Case{8, 4, false, false, false}, Case{9, 1, false, false, false},
                        Case{0, 0, false, false, false}}) {
    LineStyle l;
    FillStyle f;
    TextStyleSpec t;
    EXPECT_EQ(GetElementLineStyle(nullptr, c.kind, c.index, &l, chart_), c.line) << c.kind << "/" << c.index;
    EXPECT_EQ(GetElementFillStyle(nullptr, c.kind, c.index, &f, chart_), c.fill) << c.kind << "/" << c.index;
    EXPECT_EQ(GetElementTextSpec(nullptr, c.kind, c.index, &t, chart_), c.text) << c.kind << "/" << c.index;
  }
  TextStyleSpec t;
  ASSERT_TRUE(GetElementTextSpec(nullptr, 2, 0, &t, chart_));
  EXPECT_EQ(t.size, 9);
  EXPECT_EQ(t.font, 1);
}

TEST_F(ChartElementsTest, SettingsGoThroughTheUndoSlot) {
  uint8_t* p = Bytes(chart_);
  // A new record has an empty undo slot, and undoing then must report that nothing was done.
  EXPECT_FALSE(UndoChartAttribute(nullptr, chart_));  // nothing recorded

  // Flags 0 still record the slot and answer 0.
  LineStyle wide = DefaultLineStyle();
  wide.width = 4096;
  wide.colour = 0x12345600;
  EXPECT_EQ(SetElementLineStyle(nullptr, 3, 1, 0, &wide, chart_), 0);
  EXPECT_EQ(S16(p, kChartUndo + kUndoKind), kUndoLine);
  // The answer is the set of flags applied, so a missing element gives 0 although flag 8 was asked
  // for.
  EXPECT_EQ(SetElementLineStyle(nullptr, 3, 5, 8, &wide, chart_), 0);  // no such axis

  // Width only, then two undos: back, then forward again.
  EXPECT_EQ(SetElementLineStyle(nullptr, 3, 1, 8, &wide, chart_), 8);
  LineStyle now;
  ASSERT_TRUE(GetElementLineStyle(nullptr, 3, 1, &now, chart_));
  EXPECT_EQ(now.width, 4096);
  // The colour in the source style is ignored because flag 4 was not given.
  EXPECT_EQ(now.colour, 0u);
  EXPECT_TRUE(UndoChartAttribute(nullptr, chart_));
  ASSERT_TRUE(GetElementLineStyle(nullptr, 3, 1, &now, chart_));
  // The first undo puts the old width 256 in the record and leaves 4096 in the slot, which is what
  // the second undo brings back.
  EXPECT_EQ(now.width, 256);
  EXPECT_TRUE(UndoChartAttribute(nullptr, chart_));
  ASSERT_TRUE(GetElementLineStyle(nullptr, 3, 1, &now, chart_));
  EXPECT_EQ(now.width, 4096);

  // Flag 2 without 1: solid with the first pattern word.
  LineStyle patterned = DefaultLineStyle();
  patterned.kind = 2;
  SetPatternWord(patterned.pattern, 0);
  EXPECT_EQ(SetElementLineStyle(nullptr, 6, 0, 2, &patterned, chart_), 2);
  ASSERT_TRUE(GetElementLineStyle(nullptr, 6, 0, &now, chart_));
  // The source has kind 2, but without flag 1 its kind is not copied and the line becomes kind 1.
  EXPECT_EQ(now.kind, 1);
  EXPECT_EQ(PatternWord(now.pattern), 0);

  // A series fill also colours the series' legend swatch.
  FillStyle red = DefaultFillStyle();
  red.colour = 0xFF000000;
  // Flag 4 takes the colour alone; the index is that of the series, counted from 1, and picks the
  // legend entry too.
  EXPECT_EQ(SetElementFillStyle(nullptr, 8, 2, 4, &red, chart_), 4);
  const uint8_t* swatch = StyleItem(SlotHandle(p + kChartLegend + kLegendEntries), 2, kLegendEntryBytes);
  EXPECT_EQ(LoadFillStyle(swatch).colour, 0xFF000000u);
  EXPECT_TRUE(UndoChartAttribute(nullptr, chart_));
  FillStyle f;
  ASSERT_TRUE(GetElementFillStyle(nullptr, 8, 2, &f, chart_));
  EXPECT_EQ(f.colour, 0u);

  // Text: style bits exchanged by exclusive or with flag 32; undo twice.
  TextStyleSpec bold{};
  bold.face = 1;
  bold.size = 14;
  // Flag 2 takes the face and flag 4 the size, so the answer is 6.
  EXPECT_EQ(SetElementTextStyle(nullptr, 4, 0, 2 | 4, &bold, chart_), 6);
  // Face 1 exclusive-or 1 gives 0, so the same call again would turn the bit back on. The size
  // stays 14 because flag 4 is absent.
  EXPECT_EQ(SetElementTextStyle(nullptr, 4, 0, 2 | 32, &bold, chart_), 34);
  TextStyleSpec t;
  ASSERT_TRUE(GetElementTextSpec(nullptr, 4, 0, &t, chart_));
  EXPECT_EQ(t.face, 0);
  EXPECT_EQ(t.size, 14);
  EXPECT_TRUE(UndoChartAttribute(nullptr, chart_));
  ASSERT_TRUE(GetElementTextSpec(nullptr, 4, 0, &t, chart_));
  EXPECT_EQ(t.face, 1);
}

TEST_F(ChartElementsTest, DepthMasksAndSegments) {
  ChartDepthBlock depth{-100, 100};
  SetDepthOffsets(&depth, chart_);
  // Both pairs are one step past the limits and must be refused, not clamped: clamping the second
  // would leave 100, -100 in place of the stored -100, 100.
  for (ChartDepthBlock bad : {ChartDepthBlock{-101, 101}, ChartDepthBlock{101, -101}}) SetDepthOffsets(&bad, chart_);
  ChartDepthBlock got{0, 0};
  GetDepthOffsets(&got, chart_);
  EXPECT_EQ(got.dh, -100);
  EXPECT_EQ(got.dv, 100);

  struct Mask {
    int16_t kind;
    uint32_t twoD, threeD;
  };
  // The low bits follow the styles an element has: 0x380 goes with lines, 0x060 with fills and
  // 0x00F with text. Kind 1 has line and fill and adds 0x3E0, while kind 2 has all three and adds
  // 0x3EF. Kind 9 adds 0x06F in the 2-D mask and nothing in the 3-D one.
  for (const Mask& m : {Mask{0, 0x02F6D800, 0x02BFF800}, Mask{1, 0x02F6DBE0, 0x02BFFBE0},
                        Mask{2, 0x02F6DBEF, 0x02BFFBEF}, Mask{7, 0x02F6DB80, 0x02BFFB80},
                        Mask{5, 0x02F6D80F, 0x02BFF80F}, Mask{9, 0x02F6D86F, 0x02BFF800},
                        Mask{12, 0x02F6D800, 0x02BFF800}}) {
    Put16(Bytes(chart_), kChartSelKind, m.kind);
    EXPECT_EQ(CommandMask2D(chart_), m.twoD) << m.kind;
    EXPECT_EQ(CommandMask3D(chart_), m.threeD) << m.kind;
  }

  struct Probe {
    int16_t v, h;
    bool near;
  };
  // The segment from (v 0, h 0) to (v 10, h 20): at v 5 it runs at h 10.
  for (const Probe& p : {Probe{5, 10, true}, Probe{5, 12, true}, Probe{5, 13, false}, Probe{5, 7, true},
                         Probe{5, 6, false}, Probe{11, 20, false}, Probe{-1, 0, false}}) {
    // The reach across is not symmetrical: around h 10 the probes accept 7 to 12 and refuse 6 and
    // 13. Rows beyond the segment's ends, such as -1 and 11, miss too.
    EXPECT_EQ(PointNearSegment(Point{p.v, p.h}, 0, 0, 10, 20), p.near) << p.v << "," << p.h;
  }
  EXPECT_TRUE(PointNearSegment(Point{4, 7}, 4, 0, 4, 20));
  // A horizontal segment is hit on its own row; one row below already misses.
  EXPECT_FALSE(PointNearSegment(Point{5, 7}, 4, 0, 4, 20));
  EXPECT_TRUE(PointNearSegment(Point{7, 3}, 0, 3, 10, 3));
}

TEST_F(ChartElementsTest, FittingThePlotToTheFrame) {
  uint8_t* p = Bytes(chart_);
  PutRect(p, kChartPlotRect, Rect{0, 0, 100, 100});
  // The bounds are 120 by 120 around a plot of 100 by 100, so what surrounds the plot takes 20
  // each way.
  PutRect(p, kChartBoundsRect, Rect{-10, -20, 110, 100});
  PutRect(p, kChartFrameRect, Rect{0, 0, 120, 120});
  p[kChart2DAxes + kAxisLine] = 0;
  p[kChart2DAxes + kAxisBytes + kAxisLine] = 0;
  p[kChart2DLabels + kLabelPosition] = 0;
  p[kChart2DLabels + kLabelBytes + kLabelPosition] = 0;
  int16_t height = 0, width = 0;
  // As large as the bounds: no refit.
  EXPECT_FALSE(FitPlotToFrame(nullptr, false, &height, &width, chart_));
  // Taking 20 from a width of 5 would leave a negative plot width, so the lower limit applies.
  PutRect(p, kChartFrameRect, Rect{0, 0, 200, 5});
  ASSERT_TRUE(FitPlotToFrame(nullptr, false, &height, &width, chart_));
  EXPECT_EQ(width, 10);  // at least 10
  // An empty frame has no room to fit into and is refused.
  PutRect(p, kChartFrameRect, Rect{0, 0, 0, 0});
  EXPECT_FALSE(FitPlotToFrame(nullptr, false, &height, &width, chart_));
}

TEST_F(ChartElementsTest, ALegendReleasedWhereItStartedStays) {
  uint8_t* p = Bytes(chart_);
  const Rect frame = RectAt(p, kChartFrameRect);
  const int16_t undo = S16(p, kChartUndo + kUndoKind);
  // No button is down: the drag ends where it began.
  EXPECT_FALSE(TrackLegendDrag(Point{50, 50}, chart_));
  EXPECT_EQ(RectAt(p, kChartFrameRect).right, frame.right);
  EXPECT_EQ(S16(p, kChartUndo + kUndoKind), undo);
  // A recorded move is a toggle for undo.
  p[kChartLegend + kLegendHPlace] = 0;
  // The slot is filled by hand as a legend move would leave it, with the earlier horizontal place
  // in the first value byte.
  Put16(p, kChartUndo + kUndoKind, kUndoLegendMove);
  uint8_t* value = p + kChartUndo + kUndoValue;
  value[0] = 3;
  value[1] = 2;
  EXPECT_TRUE(UndoChartAttribute(nullptr, chart_));
  EXPECT_EQ(p[kChartLegend + kLegendHPlace], 3);
  // The replaced place 0 is now in the slot, ready for the next undo.
  EXPECT_EQ(value[0], 0);
}

}  // namespace
