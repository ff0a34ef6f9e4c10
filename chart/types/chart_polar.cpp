/*
 * Lays out, draws and hit-tests a polar chart in which series are taken two at a time, the odd one
 * giving radii and the even one giving angles in degrees. PolarChartHandler receives the messages:
 * CommonFittedMessage takes the style, selection, undo, drag and tip-setting ones first, and the
 * rest go through its own switch. Layout fixes a square plot, fits the value scale to its radius,
 * measures the labels and then the bounds; drawing and hit testing recompute dots and angle labels
 * from that stored plot, minimum and scale. New data must therefore pass through the value range
 * and a layout before dots land correctly. The shared pieces near the end work on names, tip
 * texts, number formatting and element styles through the chart record alone.
 */
#include "chart/types/chart_polar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/engine/chart_dates.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_value_labels.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_draw_scope.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_legend.h"
#include "chart/types/chart_rects.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"

using namespace chart_layout;

namespace {

// The date and time codes of the value labels block.
constexpr int32_t kPolarLabelDateCode = 12;
constexpr int32_t kPolarLabelTimeCode = 13;

constexpr int32_t kPolarAngleLabelsAt = kChart2DLabels;
// The two label blocks lie one after the other: the first belongs to the angles, the second to the
// values along the radius. The grids follow the same order, so the value circles use the second
// grid block.
constexpr int32_t kPolarValueLabelsAt = kChart2DLabels + kLabelBytes;
constexpr int32_t kPolarValueGrids = kChart2DGrids + kGridBytes;
constexpr Fixed kPolarDegreesPerRadian = 3753576;  // 57.275 in 16.16
// A relayout changes the label extents, which can in turn change the size the frame allows, so
// fitting is repeated but bounded.
constexpr int kPolarFitPasses = 4;
// Upper limit for the loops that walk the axis, so a tiny unit over a wide range cannot hold up
// drawing.
constexpr int32_t kPolarMaximumSteps = 10000;


Handle PolarSeriesList(Handle chart) { return SlotHandle(Bytes(chart) + kChartSeriesList); }
int16_t PolarSeriesTotal(Handle chart) {
  Handle list = PolarSeriesList(chart);
  return list == nullptr ? 0 : SeriesCount(list);
}
// Pair p owns series 2p - 1 (radius) and 2p (angle). The division drops an odd last series: 5
// series make 2 pairs.
int16_t PolarPairs(Handle chart) { return int16_t(PolarSeriesTotal(chart) / 2); }
// The first series' length stands for every pair, so points are counted once per chart and not per
// series.
int32_t PolarPointCount(Handle chart) {
  Handle list = PolarSeriesList(chart);
  Handle first = list == nullptr ? nullptr : SeriesValues(list, 1);
  return first == nullptr ? 0 : ValueListCount(first);
}

// Measures the font now set in the port, so the text style has to be applied before this is
// called. Leading is left out of the height.
int16_t PolarLineHeight(int16_t* ascent) {
  FontInfo info;
  GetFontMetrics(&info);
  *ascent = info.ascent;
  return int16_t(info.ascent + info.descent);
}

// The text of a value of the value axis, by the value labels' format.
Handle PolarAxisValueText(Handle chart, double v) {
  const uint8_t* p = Bytes(chart);
  ChartFieldValue value{};
  value.type = kValueReal;
  // On scale kind 1 the axis runs in powers of ten, so v is an exponent: 3 is shown as 1000.
  value.value.real = p[kChartScaleKind] == 1 ? std::pow(10.0, v) : v;
  return FormatValueText(&value, int8_t(p[kPolarValueLabelsAt + kPolarLabelDateCode]),
                         int8_t(p[kPolarValueLabelsAt + kPolarLabelTimeCode]),
                         SlotHandle(Bytes(chart) + kPolarValueLabelsAt + kLabelFormat));
}

// Steps from one tick to the next. The offsets select the major or the minor unit; on a date scale
// (kind 2) the count is a number of calendar units, otherwise it is simply added, which on a
// power-of-ten axis means adding to the exponent. Callers must check that the result has grown.
double PolarNextValue(ChartDocument* document, Handle chart, double v, int32_t unitKindAt, int32_t unitCountAt) {
  if (Bytes(chart)[kChartScaleKind] == 2)
    return AddDateInterval(document, int32_t(v), S16(Bytes(chart), unitKindAt), int32_t(Real(Bytes(chart), unitCountAt)));
  return v + Real(Bytes(chart), unitCountAt);
}

// The value labels along the radius to the right of the centre; measured
// (draw 0) they report overlap with the previous label, stopping at the
// first one when the major unit is automatic.
void PolarValueLabels(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds, Handle chart) {
  // The outputs are set even when the labels are switched off: no overlap and an empty rectangle.
  // FitValueScale receives this function as its measuring callback during layout, and
  // DrawPolarChart calls it with draw 1.
  if (overlap != nullptr) *overlap = false;
  Rect united{0, 0, 0, 0};
  if (Bytes(chart)[kPolarValueLabelsAt + kLabelPosition] != 0) {
    DrawingState saved;
    SaveDrawingState(&saved);
    const TextStyle style = LoadTextStyle(Bytes(chart) + kPolarValueLabelsAt + kLabelStyle);
    ApplyTextStyle(document, &style);
    TextBoxRequest r;
    // The line height comes from the font that ApplyTextStyle has just set, so these steps cannot
    // be swapped.
    r.lineHeight = PolarLineHeight(&r.ascent);
    r.maximumWidth = 32000;
    const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
    const PolarCentre c = PolarCentreOf(plot);
    r.centreV = c.v;
    const bool autoMajor = Bytes(chart)[kChartAutoFlags + 3] != 0;
    const double minimum = Real(Bytes(chart), kChartAxisMin), maximum = Real(Bytes(chart), kChartAxisMax);
    const double scale = Real(Bytes(chart), kChartScale);
    Rect previous{0, 0, 0, 0};
    double v = minimum;
    for (int32_t step = 0; step < kPolarMaximumSteps && v <= maximum; ++step) {
      // A value's distance from the centre in pixels: with minimum 10 and scale 2.5, the value 30
      // sits (30 - 10) * 2.5 = 50 pixels to the right.
      const int32_t x = c.h + int32_t(std::trunc((v - minimum) * scale));
      if (x > plot.right) break;
      Handle text = PolarAxisValueText(chart, v);
      if (text != nullptr) {
        uint8_t s[256];
        // The copy is cut to 255 bytes to fit the local buffer, and the handle can then be
        // disposed of before the text is drawn.
        const int32_t n = std::min<int32_t>(HandleByteSize(text), 255);
        std::memcpy(s, *text, size_t(n));
        DisposeChartHandle(text);
        r.centreH = x;
        Rect box;
        DrawTextBox(document, draw == 1, r, s, int16_t(n), &box);
        const bool crowded = chart_rect::Intersects(box, previous);
        // An empty box does not replace the previous one, so the next label is still compared with
        // the last label that took up room.
        if (!chart_rect::Empty(box)) previous = box;
        chart_rect::Unite(&united, box);
        if (crowded) {
          if (overlap != nullptr) *overlap = true;
          // The overlapping label has already been drawn and united by now; the break leaves out
          // those after it. With a unit set by hand the walk goes on and keeps the labels, crowded
          // or not.
          if (autoMajor) break;
        }
      }
      const double next = PolarNextValue(document, chart, v, kChartMajorKind, kChartMajorCount);
      // Ends the walk when the unit is zero, negative, or too small to change v in floating point,
      // where the loop would otherwise repeat the same label. The negated test also stops on a
      // NaN.
      if (!(next > v)) break;
      v = next;
    }
    RestoreDrawingState(document, &saved);
  }
  if (bounds != nullptr) *bounds = united;
}

// The angle labels "0" to "330" around the outer circle: their boxes, drawn
// when asked.
std::vector<Rect> PolarAngleLabels(ChartDocument* document, bool draw, Handle chart) {
  std::vector<Rect> boxes;
  // Hidden labels give an empty list, so layout, marking and hit testing need no test of their
  // own.
  if (Bytes(chart)[kPolarAngleLabelsAt + kLabelPosition] == 0) return boxes;
  DrawingState saved;
  SaveDrawingState(&saved);
  const TextStyle style = LoadTextStyle(Bytes(chart) + kPolarAngleLabelsAt + kLabelStyle);
  ApplyTextStyle(document, &style);
  TextBoxRequest r;
  r.lineHeight = PolarLineHeight(&r.ascent);
  r.maximumWidth = 32000;
  const PolarCentre c = PolarCentreOf(RectAt(Bytes(chart), kChartPlotRect));
  for (int16_t angle = 0; angle < 360; angle = int16_t(angle + 30)) {
    ChartFieldValue value{};
    value.type = kValueInteger;
    value.value.integer = angle;
    Handle text = FormatValueText(&value, 0, 0, nullptr);
    // An angle whose text cannot be made is skipped, so the list may hold fewer than twelve boxes
    // and a box's index is not a reliable guide to its angle.
    if (text == nullptr) continue;
    uint8_t s[256];
    const int32_t n = std::min<int32_t>(HandleByteSize(text), 255);
    std::memcpy(s, *text, size_t(n));
    DisposeChartHandle(text);
    // The box is centred one line height beyond the circle, which keeps the text clear of the rim.
    // PolarPoint gives an offset from the centre, not a position.
    const Point at = PolarPoint(angle, Fixed(int32_t(c.radius + r.lineHeight) << 16));
    r.centreH = c.h + at.h;
    r.centreV = c.v + at.v;
    Rect box;
    DrawTextBox(document, draw, r, s, int16_t(n), &box);
    boxes.push_back(box);
  }
  RestoreDrawingState(document, &saved);
  return boxes;
}

// A box of 10 by 10 pixels about the point. With the centre at h 100, v 100 and an offset of h 30,
// v -40, it runs from 125 to 135 across and from 55 to 65 down.
Rect PolarDotAround(const PolarCentre& c, Point offset) {
  const int16_t h = int16_t(c.h + offset.h), v = int16_t(c.v + offset.v);
  return Rect{int16_t(v - 5), int16_t(h - 5), int16_t(v + 5), int16_t(h + 5)};
}

// The dot of point n of pair p.
Rect PolarDot(ChartDocument* document, Handle chart, int16_t p, int32_t n) {
  Handle list = PolarSeriesList(chart);
  // The radius is read under the chart's scale kind so that it is comparable with the axis
  // minimum; the angle is read with kind 0, whatever the radial scale is.
  const int16_t kind = int16_t(Bytes(chart)[kChartScaleKind]);
  const double radius = GetSeriesValue(document, kind, n, SeriesValues(list, int16_t(2 * p - 1)));
  const double angleValue = GetSeriesValue(document, 0, n, SeriesValues(list, int16_t(2 * p)));
  const double minimum = Real(Bytes(chart), kChartAxisMin), scale = Real(Bytes(chart), kChartScale);
  double r = std::round((radius - minimum) * scale);
  // A value below the axis minimum lands on the centre instead of coming out on the opposite side;
  // the negated form catches a NaN as well.
  if (!(r > 0)) r = 0;
  // 32767 is the largest whole number that can be shifted into a signed 16.16 value without
  // overflow.
  r = std::min(r, 32767.0);
  // The remainder is taken before the conversion, so large angles are reduced first: 725 becomes
  // 5. The sign is kept, and PolarPoint accepts it: -30 gives the same place as 330.
  const int32_t angle = int32_t(std::fmod(std::round(angleValue), 360.0));
  const PolarCentre c = PolarCentreOf(RectAt(Bytes(chart), kChartPlotRect));
  return PolarDotAround(c, PolarPoint(angle, Fixed(int32_t(r) << 16)));
}

// Styles are stored per pair, not per series. Where the list has no item for the pair, a
// default-constructed style is used.
void PolarPairStyles(ChartDocument* document, Handle chart, int16_t p, FillStyle* fill, LineStyle* line) {
  (void)document;
  const uint8_t* f = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesFills), p, kFillStyleBytes);
  const uint8_t* l = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesLines), p, kLineStyleBytes);
  *fill = f != nullptr ? LoadFillStyle(f) : FillStyle{};
  *line = l != nullptr ? LoadLineStyle(l) : LineStyle{};
}

// Pairs are drawn in order, so the dots of a later pair cover those of an earlier one. The
// position of each dot is computed afresh from the record, as it is in FindPolarDot, so the drawn
// dots and the clickable ones agree.
void DrawPolarSeries(ChartDocument* document, Handle chart) {
  const int16_t pairs = PolarPairs(chart);
  const int32_t n = PolarPointCount(chart);
  DrawingState saved;
  SaveDrawingState(&saved);
  for (int16_t p = 1; p <= pairs; ++p) {
    FillStyle fill;
    LineStyle line;
    PolarPairStyles(document, chart, p, &fill, &line);
    for (int32_t i = 1; i <= n; ++i) {
      const Rect dot = PolarDot(document, chart, p, i);
      if (fill.kind != 0) {
        Pattern pattern{};
        // Applied again for each dot, because outlining the previous dot has set the line style in
        // the same port.
        ApplyFillStyle(document, &fill, &pattern);
        FillArcPattern(&dot, 0, 360, &pattern);
      }
      if (line.kind != 0) {
        ApplyLineStyle(document, nullptr, &line);
        OutlineArc(&dot, 0, 360);
        // While picture comments are on, the recorded width and the pen go back to 1 after each
        // outline, so a wide line does not carry over to what is drawn next.
        if (DrawingStateOf(document).pictureComments) {
          EmitLineWidthComment(document, 1, 1);
          SetPenSize(1, 1);
        }
      }
    }
  }
  RestoreDrawingState(document, &saved);
}

// One set of value circles (0 minor, 1 major); the radii of the last two
// drawn go to the spokes.
void DrawPolarValueCircles(ChartDocument* document, int16_t minorOrMajor, int16_t* last, int16_t* beforeLast,
                           Handle chart) {
  // The same walk serves both sets; the argument chooses the shown flag, the line style and the
  // unit. If the set is hidden or its line kind is 0, last and beforeLast keep the caller's
  // values.
  const int32_t grid = kPolarValueGrids + (minorOrMajor == 0 ? kGridMinorShown : kGridMajorShown);
  const int32_t lineAt = kPolarValueGrids + (minorOrMajor == 0 ? kGridMinorLine : kGridMajorLine);
  if (Bytes(chart)[grid] == 0) return;
  const LineStyle line = LoadLineStyle(Bytes(chart) + lineAt);
  if (line.kind == 0) return;
  ApplyLineStyle(document, nullptr, &line);
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  const PolarCentre c = PolarCentreOf(plot);
  // The rim, one pixel short of the plot at the right and bottom to match the radius from
  // PolarCentreOf. It is drawn with either set but is not entered in last or beforeLast.
  const Rect outer{plot.top, plot.left, int16_t(plot.bottom - 1), int16_t(plot.right - 1)};
  OutlineArc(&outer, 0, 360);
  const double minimum = Real(Bytes(chart), kChartAxisMin), maximum = Real(Bytes(chart), kChartAxisMax);
  const double scale = Real(Bytes(chart), kChartScale);
  const int32_t kindAt = minorOrMajor == 0 ? kChartMinorKind : kChartMajorKind;
  const int32_t countAt = minorOrMajor == 0 ? kChartMinorCount : kChartMajorCount;
  double v = minimum;
  // Date ticks start on a whole day, because PolarNextValue steps in whole days.
  if (Bytes(chart)[kChartScaleKind] == 2) v = std::trunc(v);
  for (int32_t step = 0; step < kPolarMaximumSteps && v < maximum; ++step) {
    const double r = std::trunc((v - minimum) * scale);
    // A circle at the centre has no size and one at the rim would repeat the outer circle, so
    // neither is drawn. The rest shift through the two outputs: radii 10, 20, 30 leave last at 30
    // and beforeLast at 20.
    if (r > 0 && r < c.radius) {
      const int16_t radius = int16_t(r);
      const Rect circle{int16_t(c.v - radius), int16_t(c.h - radius), int16_t(c.v + radius), int16_t(c.h + radius)};
      OutlineArc(&circle, 0, 360);
      *beforeLast = *last;
      *last = radius;
    }
    const double next = PolarNextValue(document, chart, v, kindAt, countAt);
    if (!(next > v)) break;
    v = next;
  }
}

// Draws 36 spokes out to the rim. Those at multiples of 30 degrees begin at the inner of the two
// given circles, the 24 between them at the outer one, which keeps the middle from filling up with
// lines. A start radius of 0 runs the spoke from the centre. The pen is whatever the caller left
// set, normally that of the value circles.
void DrawPolarSpokes(ChartDocument* document, int16_t last, int16_t beforeLast, Handle chart) {
  const PolarCentre c = PolarCentreOf(RectAt(Bytes(chart), kChartPlotRect));
  const Fixed outer = Fixed(int32_t(c.radius) << 16);
  auto spoke = [&](int32_t angle, int16_t from) {
    const Point a = PolarPoint(angle, Fixed(int32_t(from) << 16)), b = PolarPoint(angle, outer);
    MoveToCentred(document, int16_t(c.h + a.h), int16_t(c.v + a.v));
    LineToCentred(document, int16_t(c.h + b.h), int16_t(c.v + b.v));
  };
  for (int32_t a = 0; a < 360; a += 30) {
    spoke(a, beforeLast);
    spoke(a + 10, last);
    spoke(a + 20, last);
  }
}

void LayoutPolarBounds(ChartDocument* document, Handle chart) {
  Rect bounds;
  PartsBounds(document, 255, &bounds, chart);
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) {
    // The legend is measured before it is placed around the bounds found so far. Its rectangle is
    // then read back, so the order of these two calls matters.
    LayoutLegend(document, 0, chart);
    PlaceLegend(document, &bounds, chart);
    const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
    Rect legend = RectAt(Bytes(chart), kChartLegend + kLegendRect);
    // The legend rectangle is stored relative to the plot's corner. With the plot at left 20 and
    // the legend at left 110, the legend lies at 130 in chart coordinates.
    legend = Rect{int16_t(legend.top + plot.top), int16_t(legend.left + plot.left), int16_t(legend.bottom + plot.top),
                  int16_t(legend.right + plot.left)};
    Rect grown;
    // The frame's line width extends beyond the rectangle, so the bounds take in the grown one.
    OutsetByLine(&legend, &grown, LoadLineStyle(Bytes(chart) + kChartLegend + kLegendFrame));
    chart_rect::Unite(&bounds, grown);
  }
  PutRect(Bytes(chart), kChartBoundsRect, bounds);
}

// Repeats the layout at the present size, for changes that affect the labels or the legend but not
// the wanted size of the plot.
void RelayoutPolarChart(ChartDocument* document, Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  RelayoutPolarChartAtSize(document, int16_t(plot.right - plot.left), chart, int16_t(plot.bottom - plot.top));
}

void FitPolarChartToFrame(ChartDocument* document, Handle chart) {
  int16_t height = 0, width = 0;
  for (int pass = 0; pass < kPolarFitPasses && FitPlotToFrame(document, false, &height, &width, chart); ++pass) {
    const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
    // Layout uses the smaller side alone, so a proposal of 300 by 200 for a plot already 200 wide
    // would produce the same square again and use up the remaining passes for nothing.
    if (std::min(height, width) == plot.right - plot.left) break;  // the square stays as it is
    RelayoutPolarChartAtSize(document, width, chart, height);
  }
}

void PolarValueRange(ChartDocument* document, Handle chart) {
  Handle list = PolarSeriesList(chart);
  const int16_t kind = int16_t(Bytes(chart)[kChartScaleKind]);
  const int32_t n = PolarPointCount(chart);
  // Only the radii of whole pairs: an odd last series is not read.
  const int16_t m = int16_t(2 * PolarPairs(chart));
  double low = 0, high = 0;
  // Seeded with the first radius and not with 0, so radii from 5 to 9 give the range 5 to 9. With
  // no points both ends stay 0.
  if (n > 0) low = high = GetSeriesValue(document, kind, 1, SeriesValues(list, 1));
  for (int16_t s = 1; s <= m; s = int16_t(s + 2))
    for (int32_t i = 1; i <= n; ++i) {
      const double v = GetSeriesValue(document, kind, i, SeriesValues(list, s));
      low = std::min(low, v);
      high = std::max(high, v);
    }
  PutReal(Bytes(chart), kChartDataMin, low);
  PutReal(Bytes(chart), kChartDataMax, high);
}

// The dot under the point: its pair and point number (0 for none).
bool FindPolarDot(ChartDocument* document, Point point, Handle chart, int16_t* pair, int32_t* n, Rect* dot) {
  const int16_t pairs = PolarPairs(chart);
  const int32_t count = PolarPointCount(chart);
  for (int16_t p = 1; p <= pairs; ++p)
    for (int32_t i = 1; i <= count; ++i) {
      const Rect r = PolarDot(document, chart, p, i);
      if (chart_rect::Inside(point, r)) {
        *pair = p;
        *n = i;
        *dot = r;
        return true;
      }
    }
  // On a miss the outputs are left untouched, which is why callers set the pair and number to 0
  // first. Where dots overlap, the lowest pair and then the lowest point is reported.
  return false;
}

// Reads the selection with the same numbering that HitTestPolarChart returns: among the axis
// labels index 1 is the values and any other index the angles, and for a series the index is the
// pair.
void MarkPolarElement(ChartDocument* document, Handle chart) {
  const int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
  if (kind == kElementLegend) {
    MarkLegend(document, chart);
  } else if (kind == kElementAxisLabels && index == 1) {
    const Rect r = RectAt(Bytes(chart), kPolarValueLabelsAt + kLabelRect);
    DrawRectMarks(document, &r);
  } else if (kind == kElementAxisLabels) {
    // The record keeps just the union of the angle boxes, so they are measured again to mark each
    // label separately.
    for (const Rect& r : PolarAngleLabels(document, false, chart)) DrawRectMarks(document, &r);
  } else if (kind == kElementSeries && index >= 1 && index <= PolarPairs(chart)) {
    for (int32_t i = 1; i <= PolarPointCount(chart); ++i) {
      const Rect r = PolarDot(document, chart, index, i);
      DrawRectMarks(document, &r);
    }
  }
}

std::string PolarNumberText(Handle chart, int32_t formatAt, double v) {
  return FormattedNumber(Bytes(chart) + formatAt, v, false);
}

void TipPolarAt(ChartDocument* document, ChartTipAtBlock* block, Handle chart) {
  // Cleared before the search, so a point that hits no dot yields category 0, series 0 and an
  // empty text.
  block->category = 0;
  block->series = 0;
  block->text[0] = 0;
  int16_t p = 0;
  int32_t n = 0;
  Rect dot;
  if (!FindPolarDot(document, Point{block->v, block->h}, chart, &p, &n, &dot)) return;
  block->category = int16_t(n);
  block->series = p;
  block->tipRect = dot;
  // Bit 1 adds the category, bit 2 the pair's legend text and bit 4 the values. With all three
  // set, a tip reads like "Mon * Speed-Angle : 12 / 90", radius before angle. The separators
  // depend on the bits, not on whether the part before them had any text.
  const uint8_t show = Bytes(chart)[kChartTips + kTipContents];
  std::string text;
  if (show & 1) text += ChartItemText(SlotHandle(Bytes(chart) + kChartCategories), n);
  if (show & 2) {
    if (show & 1) text += " * ";
    text += LegendEntryText(chart, p);
  }
  if (show & 4) {
    if (show & 3) text += " : ";
    Handle list = PolarSeriesList(chart);
    // Read with kind 0 and not the chart's scale kind, so the tip gives the stored value and not
    // its position on the axis.
    const double radius = GetSeriesValue(document, 0, n, SeriesValues(list, int16_t(2 * p - 1)));
    const double angle = GetSeriesValue(document, 0, n, SeriesValues(list, int16_t(2 * p)));
    text += PolarNumberText(chart, kChartTips + kTipValueFormat, radius);
    text += " / ";
    text += PolarNumberText(chart, kChartTips + kTipValueFormat, angle);
  }
  PutTipText(text, block->text);
}

int16_t InitPolarPart(ChartDocument* document, Handle chart) {
  // Both refusals come before the record is resized, so a chart that cannot become polar is left
  // as it was.
  if (Bytes(chart)[kChartScaleKind] == 2) return kChartDatesRefused;
  const int16_t m = PolarSeriesTotal(chart);
  if (m < 2) return kChartTooFewSeries;
  if (const int16_t error = ResizeChartRecord2D(chart, kPolarRecordBytes)) return error;
  const int16_t pairs = int16_t(m / 2);
  // Fills, lines and legend entries are all reduced to one per pair. The swatches are copied
  // afterwards, when both the fills and the entries have their final count.
  int16_t e = SetFillCount(document, true, pairs, SlotHandle(Bytes(chart) + kChartSeriesFills));
  if (e == 0) e = SetLineCount(document, pairs, SlotHandle(Bytes(chart) + kChartSeriesLines));
  if (e == 0) e = NameSeriesPairs(document, pairs, chart);
  if (e != 0) return e;
  CopySwatchesFromFills(SlotHandle(Bytes(chart) + kChartSeriesFills),
                        SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries));
  // The pointer is taken after the resize and the list calls, since the record may have moved in
  // them.
  uint8_t* p = Bytes(chart);
  // With 2 or 3 series there is a single pair, so naming it in the tip would tell nothing; the
  // pair bit is taken out.
  if (m < 4) p[kChartTips + kTipContents] = uint8_t(p[kChartTips + kTipContents] & ~2);
  p[kChart2DGrids + kGridMajorShown] = 1;
  p[kPolarValueGrids + kGridMajorShown] = 1;
  Put16(p, kChartPartVersion, 2);
  Put16(p, kPolarValue, 0);
  PolarValueRange(document, chart);
  return 0;
}

void PolarLayOutAgain(ChartDocument* document, Handle chart) {
  RelayoutPolarChart(document, chart);
  FitPolarChartToFrame(document, chart);
}

}  // namespace

// The last pixel is right - 1, so a plot from 0 to 100 has its centre at 49 and radius 50, and one
// from 0 to 101 has 50 and 50. The radius comes from the width alone, which relies on the plot
// being square.
PolarCentre PolarCentreOf(const Rect& plot) {
  PolarCentre c;
  c.h = int16_t((plot.left + plot.right - 1) >> 1);
  c.v = int16_t((plot.top + plot.bottom - 1) >> 1);
  c.radius = int16_t(plot.right - 1 - c.h);
  return c;
}

Point PolarPoint(int32_t degrees, Fixed radius) {
  // Turns a compass-like angle, 0 at the top and growing clockwise, into the mathematical one. 0
  // becomes 90, which points up; 90 becomes 0, which points right.
  const int32_t t = (450 - degrees) % 360;
  const Fixed radians = FixedDivide(Fixed(t * 65536), kPolarDegreesPerRadian);
  const int16_t h = FixedToShortRounded(FractionMultiply(radius, FractionCosine(radians)));
  // Negated because v grows downwards on the screen while the sine grows upwards.
  const int16_t v = int16_t(-FixedToShortRounded(FractionMultiply(radius, FractionSine(radians))));
  return Point{v, h};
}

void RelayoutPolarChartAtSize(ChartDocument* document, int16_t width, Handle chart, int16_t height) {
  // The plot is the largest square in the given size, and at least 2 pixels wide so that it keeps
  // a radius of 1 or more.
  const int16_t d = std::max<int16_t>(std::min(width, height), 2);
  uint8_t* p = Bytes(chart);
  PutRect(p, kChartPlotRect, Rect{0, 0, d, d});
  const Rect none{0, 0, 0, 0};
  // Old label, title and axis rectangles are emptied so that the previous layout does not count in
  // the new bounds. The label ones are filled again below; titles and axes stay empty.
  for (int32_t axis = 0; axis < 2; ++axis) {
    PutRect(p, kChart2DLabels + axis * kLabelBytes + kLabelRect, none);
    PutRect(p, kChart2DTitles + axis * kTitleBytes + kTitleRect, none);
    PutRect(p, kChart2DAxes + axis * kAxisBytes + kAxisRect, none);
  }
  Rect bounds{0, 0, 0, 0};
  // Half the plot is the length available to the axis. This sets the scale by which the dots and
  // circles are placed, with PolarValueLabels called to measure the labels; from here on the
  // record is addressed through Bytes again and not through p.
  FitValueScale(document, PolarValueLabels, &bounds, int16_t(d / 2), 16, chart, nullptr);
  PutRect(Bytes(chart), kPolarValueLabelsAt + kLabelRect, bounds);
  Rect angles{0, 0, 0, 0};
  for (const Rect& r : PolarAngleLabels(document, false, chart)) chart_rect::Unite(&angles, r);
  PutRect(Bytes(chart), kPolarAngleLabelsAt + kLabelRect, angles);
  LayoutPolarBounds(document, chart);
  Bytes(chart)[kChartChanged] = 1;
}

void DrawPolarChart(ChartDocument* document, Handle chart) {
  ChartDrawScope scope(document, chart);
  if (!scope.ready()) return;  // without a place for the clip nothing is drawn
  scope.EndBoundsClip();
  // Both start at 0, so with the value circles hidden the spokes run from the centre.
  int16_t last = 0, beforeLast = 0;
  DrawingState beforeGrid;
  SaveDrawingState(&beforeGrid);
  // Minor circles go first, so that the major ones lie over them and their radii are the ones that
  // decide where the spokes begin. The spokes follow while the circles' line style is still set.
  DrawPolarValueCircles(document, 0, &last, &beforeLast, chart);
  DrawPolarValueCircles(document, 1, &last, &beforeLast, chart);
  DrawPolarSpokes(document, last, beforeLast, chart);
  if (DrawingStateOf(document).pictureComments) {
    EmitLineWidthComment(document, 1, 1);
    SetPenSize(1, 1);
  }
  RestoreDrawingState(document, &beforeGrid);
  // The order sets what covers what: grid, value labels, dots, angle labels, and the legend on
  // top.
  PolarValueLabels(document, 1, nullptr, nullptr, chart);
  DrawPolarSeries(document, chart);
  PolarAngleLabels(document, true, chart);
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) LayoutLegend(document, 1, chart);
}

int32_t HitTestPolarChart(ChartDocument* document, Point point, Handle chart) {
  // The legend is tested first because it is drawn last. The result holds the element kind in the
  // upper 16 bits and the index in the lower: a dot of pair 3 gives kElementSeries * 65536 + 3,
  // and 0 means nothing was hit.
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0 && HitTestLegend(document, point, chart))
    return kElementLegend * 65536;
  int16_t p = 0;
  int32_t n = 0;
  Rect dot;
  if (FindPolarDot(document, point, chart, &p, &n, &dot)) return kElementSeries * 65536 + p;
  if (chart_rect::Inside(point, RectAt(Bytes(chart), kPolarValueLabelsAt + kLabelRect))) return kElementAxisLabels * 65536 + 1;
  for (const Rect& r : PolarAngleLabels(document, false, chart))
    if (chart_rect::Inside(point, r)) return kElementAxisLabels * 65536;
  return 0;
}

// Shared pieces.

int16_t NameSeriesPairs(ChartDocument* document, int16_t pairs, Handle chart) {
  (void)document;
  Handle entries = SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries);
  if (entries == nullptr) return 0;
  // The texts of surplus entries are handles of their own and must be freed before the list is
  // shortened, or nothing would refer to them any more. Going from 5 entries to 2 frees those of
  // 5, 4 and 3.
  for (int16_t n = StyleListCount(entries); n > pairs; --n)
    FreeSlotHandle(StyleItem(entries, n, kLegendEntryBytes) + kLegendEntryText);
  if (const int16_t error = SetLegendEntryCount(entries, pairs)) return error;
  Handle names = SlotHandle(Bytes(chart) + kChartSeriesNames);
  for (int16_t p = 1; p <= pairs; ++p) {
    uint8_t* entry = StyleItem(entries, p, kLegendEntryBytes);
    // A text marked as custom is kept; the others are rebuilt from the series names.
    if (entry[kLegendEntryCustom] != 0) continue;
    FreeSlotHandle(entry + kLegendEntryText);
    const std::string first = ChartItemText(names, 2 * p - 1), second = ChartItemText(names, 2 * p);
    // "Speed" and "Angle" give "Speed-Angle"; if one name is empty, the other stands alone without
    // the dash. If both are empty, the entry is left without a text.
    std::string name = !first.empty() && !second.empty() ? first + "-" + second : first.empty() ? second : first;
    if (name.size() > 255) name.resize(255);
    if (name.empty()) continue;
    Handle text = NewChartHandle(int32_t(name.size()));
    if (text == nullptr) return ChartMemoryError();
    std::memcpy(*text, name.data(), name.size());
    // The entry is looked up anew, because a pointer into a handle's block need not survive the
    // allocation above.
    SetSlotHandle(StyleItem(entries, p, kLegendEntryBytes) + kLegendEntryText, text);
  }
  return 0;
}

std::string ChartItemText(Handle list, int32_t n) {
  // An empty string answers a missing list, a number out of range, an item without a value and a
  // failed conversion alike, so callers cannot tell these apart.
  if (list == nullptr || n < 1 || n > ValueListCount(list)) return "";
  ChartFieldValue value;
  ValueItemToField(list, n, &value);
  if (value.type == kChartNoValue) return "";
  Handle text = nullptr;
  if (ValueToText(&value, 0, 0, nullptr, &text) != 0 || text == nullptr) return "";
  std::string s(reinterpret_cast<const char*>(*text), size_t(std::min<int32_t>(HandleByteSize(text), 255)));
  FreeHandle(text);
  return s;
}

std::string FormattedNumber(const uint8_t* format, double value, bool date) {
  ChartFieldValue v{};
  if (date) {
    v.type = kValueDate;
    int16_t d = 0, m = 0, y = 0;
    // The time of day is dropped by rounding down, also before day 0: 100.75 gives day 100 and
    // -0.5 gives day -1.
    DateFromDayNumber(nullptr, int32_t(std::floor(value)), &d, &m, &y);
    StoreLE16(v.value.date, uint16_t(d));
    StoreLE16(v.value.date + 2, uint16_t(m));
    StoreLE16(v.value.date + 4, uint16_t(y));
  } else {
    v.type = kValueReal;
    v.value.real = value;
  }
  uint8_t pattern[256];
  // The pattern is a length byte followed by the text. Length 0 stands for no pattern, and a null
  // pointer is then passed on.
  pattern[0] = 0;
  if (Handle h = SlotHandle(format + kFormatHandle)) {
    const int32_t n = std::min<int32_t>(HandleByteSize(h), 255);
    pattern[0] = uint8_t(n);
    std::memcpy(pattern + 1, *h, size_t(n));
  }
  Handle text = nullptr;
  if (ValueToText(&v, format[kFormatDateCode], format[kFormatTimeCode], pattern[0] != 0 ? pattern : nullptr, &text) !=
          0 ||
      text == nullptr)
    return "";
  std::string s(reinterpret_cast<const char*>(*text), size_t(std::min<int32_t>(HandleByteSize(text), 255)));
  FreeHandle(text);
  return s;
}

std::string LegendEntryText(Handle chart, int16_t p) {
  const uint8_t* entry = StyleItem(SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries), p, kLegendEntryBytes);
  if (entry == nullptr) return "";
  Handle h = SlotHandle(entry + kLegendEntryText);
  if (h == nullptr) return "";
  // The length comes from the handle's size, since the stored text has no terminator.
  return std::string(reinterpret_cast<const char*>(*h), size_t(std::min<int32_t>(HandleByteSize(h), 255)));
}

// Writes a length byte and up to 255 bytes of text, so the target needs room for 256.
void PutTipText(const std::string& text, uint8_t* out) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

bool ChartHasDateScale(Handle chart) { return Bytes(chart)[kChartScaleKind] == 2; }

int16_t ServeElementStyle(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart,
                          bool* changedText) {
  *changedText = false;
  int16_t kind = 0, index = 0;
  switch (message) {
    case ChartMsgGetLine: {
      auto* b = reinterpret_cast<ChartGetLineBlock*>(parameter);
      // The get messages name their element in the block and return at once; the selection plays
      // no part in them.
      ElementFromRef(b->kind, b->id, &kind, &index);
      if (out != nullptr) *out = GetElementLineStyle(document, kind, index, &b->line, chart) ? 1 : 0;
      return 0;
    }
    case ChartMsgGetFill: {
      auto* b = reinterpret_cast<ChartGetFillBlock*>(parameter);
      ElementFromRef(b->kind, b->id, &kind, &index);
      if (out != nullptr) *out = GetElementFillStyle(document, kind, index, &b->fill, chart) ? 1 : 0;
      return 0;
    }
    case ChartMsgGetText: {
      auto* b = reinterpret_cast<ChartGetTextBlock*>(parameter);
      ElementFromRef(b->kind, b->id, &kind, &index);
      if (out != nullptr) *out = GetElementTextSpec(document, kind, index, &b->text, chart) ? 1 : 0;
      return 0;
    }
    default: break;
  }
  // The set messages start from the current selection, and the block's own reference replaces it
  // unless useSelection is set.
  kind = S16(Bytes(chart), kChartSelKind);
  index = S16(Bytes(chart), kChartSelIndex);
  int16_t applied = 0;
  if (message == ChartMsgSetLine) {
    auto* b = reinterpret_cast<ChartSetLineBlock*>(parameter);
    if (!b->useSelection) ElementFromRef(b->kind, b->id, &kind, &index);
    applied = SetElementLineStyle(document, kind, index, b->flags, &b->line, chart);
  } else if (message == ChartMsgSetFill) {
    auto* b = reinterpret_cast<ChartSetFillBlock*>(parameter);
    if (!b->useSelection) ElementFromRef(b->kind, b->id, &kind, &index);
    applied = SetElementFillStyle(document, kind, index, b->flags, &b->fill, chart);
  } else if (message == ChartMsgSetText) {
    auto* b = reinterpret_cast<ChartSetTextBlock*>(parameter);
    if (!b->useSelection) ElementFromRef(b->kind, b->id, &kind, &index);
    applied = SetElementTextStyle(document, kind, index, b->flags, &b->text, chart);
    *changedText = applied != 0;
  } else {
    return kChartNotServed;
  }
  // The chart counts as changed only if the element accepted something, while out receives the
  // result in either case.
  if (applied != 0) Bytes(chart)[kChartChanged] = 1;
  if (out != nullptr) *out = applied;
  return 0;
}

// Returns true when the message has been dealt with, even if result then carries an error; false
// passes it on to the chart type's own switch. The two layout steps come from the caller, so other
// fitted chart types can use the same code.
bool CommonFittedMessage(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart,
                         ChartLayoutStep relayout, ChartLayoutStep fit, int16_t* result) {
  *result = 0;
  switch (message) {
    case ChartMsgGetLine:
    case ChartMsgSetLine:
    case ChartMsgGetFill:
    case ChartMsgSetFill:
    case ChartMsgGetText:
    case ChartMsgSetText: {
      bool text = false;
      *result = ServeElementStyle(document, message, parameter, out, chart, &text);
      // New text settings alter the label sizes and need a full relayout, which must come before
      // the fit. Line and fill changes are just fitted, as a line's width can still alter the
      // outer bounds.
      if (text) relayout(document, chart);
      if (message == ChartMsgSetLine || message == ChartMsgSetFill || message == ChartMsgSetText) fit(document, chart);
      return true;
    }
    case ChartMsgTrackDrag: DragSelectedLegend(document, parameter, out, chart, relayout); return true;
    case ChartMsgGetSelection: {
      auto* b = reinterpret_cast<ChartSelectionBlock*>(parameter);
      RefFromElement(S16(Bytes(chart), kChartSelKind), S16(Bytes(chart), kChartSelIndex), &b->kind, &b->id);
      return true;
    }
    case ChartMsgUndo: {
      // Read before the undo, which may change the undo record, so that the test below sees the
      // kind that was undone.
      const int16_t kind = S16(Bytes(chart), kChartUndo + kUndoKind);
      const bool undone = UndoChartAttribute(document, chart);
      if (undone) {
        Bytes(chart)[kChartChanged] = 1;
        if (kind == kUndoText || kind == kUndoLegendMove) relayout(document, chart);
      }
      fit(document, chart);
      if (out != nullptr) *out = undone ? 1 : 0;
      return true;
    }
    case ChartMsgGetTips:
      GetTipSettings(Bytes(chart) + kChartTips, reinterpret_cast<ChartTipsBlock*>(parameter));
      return true;
    case ChartMsgSetTips:
      SetTipSettings(document, chart, reinterpret_cast<const ChartTipsBlock*>(parameter), Bytes(chart) + kChartTips);
      return true;
    default: return false;
  }
}

int16_t PolarChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart) {
  // Handled ahead of the size test below, because the record has not been given its polar length
  // yet. A null parameter sets up a new polar part; a handle holds a saved one and restores just
  // its value, leaving styles and names alone.
  if (message == ChartMsgInitPart) {
    Handle stored = reinterpret_cast<Handle>(parameter);
    if (stored == nullptr) return InitPolarPart(document, chart);
    // The stored value is big-endian in every copy, whichever machine wrote
    // it; a part of any other length is not the polar type's.
    if (HandleByteSize(stored) != kPolarStoredBytes) return kChartDamagedPart;
    const uint16_t value = LoadBE16(reinterpret_cast<const uint8_t*>(*stored));
    if (const int16_t error = ResizeChartRecord2D(chart, kPolarRecordBytes)) return error;
    Put16(Bytes(chart), kChartPartVersion, 2);
    Put16(Bytes(chart), kPolarValue, value);
    return 0;
  }
  // A record still too short for the polar fields is lengthened before anything reads them.
  // Freeing is excepted, so that it needs no memory and cannot fail.
  if (HandleByteSize(chart) < kPolarRecordBytes) {
    if (message == ChartMsgFreePart) return 0;
    if (const int16_t error = ResizeChartRecord2D(chart, kPolarRecordBytes)) return error;
  }
  int16_t result = 0;
  if (CommonFittedMessage(document, message, parameter, out, chart, RelayoutPolarChart, FitPolarChartToFrame, &result))
    return result;
  switch (message) {
    case ChartMsgFreePart: return 0;
    case ChartMsgCheckData:
      if (ChartHasDateScale(chart)) return kChartDatesRefused;
      if (PolarSeriesTotal(chart) < 2) return kChartTooFewSeries;
      NormalizeValueLabels(chart);
      NormalizeTipSettings(chart);
      return 0;
    case ChartMsgCopyPart: {
      Handle source = reinterpret_cast<Handle>(parameter);
      // A source shorter than the polar record has no such value to copy, and the chart then keeps
      // its own.
      if (source != nullptr && HandleByteSize(source) >= kPolarRecordBytes)
        std::memcpy(Bytes(chart) + kPolarValue, Bytes(source) + kPolarValue, 2);
      return 0;
    }
    case ChartMsgDraw: DrawPolarChart(document, chart); return 0;
    case ChartMsgDrawSelection: MarkPolarElement(document, chart); return 0;
    case ChartMsgGetOptions: {
      Handle h = NewChartHandle(4);
      if (h == nullptr) return ChartMemoryError();
      // The options are two 16-bit numbers, a fixed 1 and then the polar value; setting them reads
      // the second one back from offset 2.
      Put16(Bytes(h), 0, 1);
      Put16(Bytes(h), 2, S16(Bytes(chart), kPolarValue));
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgSetOptions: {
      Handle h = reinterpret_cast<Handle>(parameter);
      // A missing or short handle leaves the value as it is, but the chart is laid out again all
      // the same.
      if (h != nullptr && HandleByteSize(h) >= 4) Put16(Bytes(chart), kPolarValue, S16(Bytes(h), 2));
      PolarLayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgFrameChanged: FitPolarChartToFrame(document, chart); return 0;
    case ChartMsgLayout: PolarLayOutAgain(document, chart); return 0;
    case ChartMsgSetData: {
      const int16_t error = InstallChartData(document, 1, reinterpret_cast<const ChartDataBlock*>(parameter), chart);
      if (error != 0) return error;
      // The range has to be stored before the layout, which fits the axis to it. If the data could
      // not be installed, neither step is run.
      PolarValueRange(document, chart);
      PolarLayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgUpdateBounds:
      LayoutPolarBounds(document, chart);
      FitPolarChartToFrame(document, chart);
      return 0;
    case ChartMsgIsHorizontal:
      if (out != nullptr) *out = 0;
      return 0;
    case ChartMsgHitTest: {
      const uint32_t packed = uint32_t(parameter);
      // The point arrives packed with v in the low 16 bits and h in the high ones: v 10 and h 20
      // come as 20 * 65536 + 10 = 1310730.
      const Point point{int16_t(packed & 0xFFFF), int16_t(packed >> 16)};
      if (out != nullptr) *out = HitTestPolarChart(document, point, chart);
      return 0;
    }
    case ChartMsgSavePart: {
      Handle h = NewChartHandle(kPolarStoredBytes);
      if (h == nullptr) return ChartMemoryError();
      // Stored big-endian to match the loading in ChartMsgInitPart, which also insists on this
      // exact length.
      StoreBE16(reinterpret_cast<uint8_t*>(*h), uint16_t(S16(Bytes(chart), kPolarValue)));
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgCommandMask: {
      const uint32_t cleared = (1u << 17) | (1u << 18) | (1u << 21) | (1u << 22) | (1u << 23);
      if (out != nullptr) *out = int32_t(CommandMask2D(chart) & ~cleared);
      return 0;
    }
    case ChartMsgTipAt: TipPolarAt(document, reinterpret_cast<ChartTipAtBlock*>(parameter), chart); return 0;
    default: return kChartNotServed;
  }
}

// Polar charts are type 7; until this has run, that type's messages do not reach
// PolarChartHandler. Removing puts a null handler in the same place.
void InstallPolarChartType() { SetChartTypeHandler(ChartHandlerOfType(7), PolarChartHandler); }
void RemovePolarChartType() { SetChartTypeHandler(ChartHandlerOfType(7), nullptr); }
