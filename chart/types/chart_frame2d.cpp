/*
 * Lays out, draws, marks and hit-tests the frame of a two-dimensional chart, upright or
 * horizontal: axes with ticks, labels, grid lines and titles. Layout works outward from the plot
 * rectangle in the chart record, and each step stores rectangles or scale values that later steps
 * read. Drawing and hit-testing read the same stored values, so they need a finished layout.
 * Labels, ticks and most value grid lines take their places from one shared walk along the value
 * axis. The functions at the end size the style lists and copy, save and restore the bytes a chart
 * type adds to the record.
 */
#include "chart/types/chart_frame2d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/engine/chart_dates.h"
#include "chart/engine/chart_depth.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_turned_text.h"
#include "chart/engine/chart_value_labels.h"
#include "chart/types/chart_rects.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"

using namespace chart_layout;

namespace {

constexpr int32_t kCategoryAxis = kChart2DAxes;
constexpr int32_t kValueAxis = kChart2DAxes + kAxisBytes;
constexpr int32_t kCategoryGrids = kChart2DGrids;
constexpr int32_t kValueGrids = kChart2DGrids + kGridBytes;
constexpr int32_t kCategoryLabels = kChart2DLabels;
constexpr int32_t kValueLabels = kChart2DLabels + kLabelBytes;
constexpr int32_t kCategoryTitle = kChart2DTitles;
constexpr int32_t kValueTitle = kChart2DTitles + kTitleBytes;
// The label record's two format bytes before its format text's handle.
constexpr int32_t kLabelDateCode = 12;
constexpr int32_t kLabelTimeCode = 13;
constexpr int32_t kMaximumSteps = 10000;  // a walk never runs longer

int16_t RoundFixed(Fixed x) { return RoundFixedAway(x); }

Rect Plot(Handle chart) { return RectAt(Bytes(chart), kChartPlotRect); }
double RealOf(Handle chart, int32_t at) { return Real(Bytes(chart), at); }

// Categories on the ticks put the first and last on the plot's edges, so 5 categories span 4
// intervals; otherwise each has a slice of its own and 5 categories give 5. The floor of 1 lets
// callers divide by the result, even with no categories.
int32_t Intervals(Handle chart) {
  const int32_t n = CategoryCount(chart);
  const int32_t intervals = Bytes(chart)[kChartOnTicks] ? n - 1 : n;
  return std::max<int32_t>(intervals, 1);
}
// Boundary k of `parts` equal parts of the plot width, from the left.
int16_t Boundary(const Rect& plot, int32_t k, int32_t parts) {
  // The part width keeps its fraction and is rounded only after the multiplication by k, so
  // rounding errors do not add up. A width of 100 in 3 parts gives offsets 0, 33, 67 and 100. The
  // product is formed in 64 bits before it is narrowed.
  const Fixed width = FixedRatio(int16_t(plot.right - plot.left), int16_t(std::max<int32_t>(parts, 1)));
  return int16_t(plot.left + RoundFixed(Fixed(int64_t(width) * k)));
}

// Pixels from the axis minimum to value v; a value far past a fixed axis
// (or none at all) stays a number a 16-bit place can be clamped from.
int32_t PixelsFromMinimum(Handle chart, double v) {
  const double d = std::trunc((v - RealOf(chart, kChartAxisMin)) * RealOf(chart, kChartScale));
  // An infinite or undefined distance becomes 0, which puts the value at the axis minimum.
  // Converting it to an integer directly would be undefined behaviour, and the clamp guards the
  // conversion of huge finite distances in the same way.
  return std::isfinite(d) ? int32_t(std::clamp(d, -1e6, 1e6)) : 0;
}

// The pixel row of value v (upright).
int16_t ValueRow(Handle chart, double v) {
  // Rows grow downward, so larger values are subtracted from the bottom edge. With the plot from
  // 20 to 220 and an offset of 50 the row is 170, or 70 on a reversed axis.
  const Rect plot = Plot(chart);
  const int32_t offset = PixelsFromMinimum(chart, v);
  const bool reversed = Bytes(chart)[kValueAxis + kAxisReversed] != 0;
  return int16_t(reversed ? plot.top + offset : plot.bottom - offset);
}
// Both edges count as inside, so a value exactly at the axis minimum or maximum keeps its tick,
// label and grid line.
bool RowInPlot(Handle chart, int16_t y) {
  const Rect plot = Plot(chart);
  return y >= plot.top && y <= plot.bottom;
}
// The pixel column of value v (horizontal: values grow to the right).
int16_t ValueColumn(Handle chart, double v) {
  const Rect plot = Plot(chart);
  const int32_t offset = PixelsFromMinimum(chart, v);
  const bool reversed = Bytes(chart)[kValueAxis + kAxisReversed] != 0;
  return int16_t(reversed ? plot.right - offset : plot.left + offset);
}
bool ColumnInPlot(Handle chart, int16_t x) {
  const Rect plot = Plot(chart);
  return x >= plot.left && x <= plot.right;
}
// Where value v lies along the value axis of the orientation.
int16_t ValueAt(Handle chart, double v, bool horizontal) {
  return horizontal ? ValueColumn(chart, v) : ValueRow(chart, v);
}
bool ValueInPlot(Handle chart, int16_t at, bool horizontal) {
  return horizontal ? ColumnInPlot(chart, at) : RowInPlot(chart, at);
}
// Boundary k of `parts` equal parts of the plot height, from the bottom
// upward (from the top down when the category axis is reversed).
int16_t RowBoundary(Handle chart, const Rect& plot, int32_t k, int32_t parts) {
  const Fixed height = FixedRatio(int16_t(plot.bottom - plot.top), int16_t(std::max<int32_t>(parts, 1)));
  const int16_t offset = RoundFixed(Fixed(int64_t(height) * k));
  const bool reversed = Bytes(chart)[kCategoryAxis + kAxisReversed] != 0;
  return int16_t(reversed ? plot.top + offset : plot.bottom - offset);
}
// Boundary k along the category axis of the orientation.
int16_t CategoryBoundary(Handle chart, const Rect& plot, int32_t k, int32_t parts, bool horizontal) {
  return horizontal ? RowBoundary(chart, plot, k, parts) : Boundary(plot, k, parts);
}

// The values of the ticks, labels or grid lines of the value axis (minor or
// major unit), from the axis minimum while they lie in the plot.
template <typename Visit>
void WalkValues(ChartDocument* document, Handle chart, bool major, Visit visit, bool horizontal = false) {
  // The walk runs in axis units, which on a logarithmic scale (kind 1) are powers of ten, not the
  // values themselves. With minimum 0, count 20, scale 2 and a plot 200 pixels long it visits 0,
  // 20 and so on to 100; 120 falls at 240 and ends it. The visitor can end it sooner by answering
  // false.
  const uint8_t kind = Bytes(chart)[kChartScaleKind];
  const int16_t unit = S16(Bytes(chart), major ? kChartMajorKind : kChartMinorKind);
  const double count = RealOf(chart, major ? kChartMajorCount : kChartMinorCount);
  double v = RealOf(chart, kChartAxisMin);
  // Dates are whole day numbers, so a fraction in the minimum is dropped before the first step.
  if (kind == 2) v = std::trunc(v);
  for (int32_t i = 0; i < kMaximumSteps; ++i) {
    const int16_t y = ValueAt(chart, v, horizontal);
    // Values only rise during the walk, so the first one outside the plot means that the rest are
    // outside too.
    if (!ValueInPlot(chart, y, horizontal)) return;
    if (!visit(v, y)) return;
    double next;
    if (kind == 2) next = AddDateInterval(document, int32_t(v), unit, int32_t(count));
    else next = v + count;
    // Written as a negated comparison so that it also stops on a NaN, and on a count too small to
    // change v in floating point.
    if (!(next > v)) return;  // a unit that does not advance
    v = next;
  }
}

// The caller owns the text handle and has to dispose of it; null means there is no text for this
// value.
Handle ValueText(ChartDocument* document, Handle chart, double v) {
  return AxisValueText(document, chart, v, kValueLabels);
}

// With picture comments on, the line width and pen go back to one after a group of lines, so that
// a styled width does not carry over to what is drawn next.
void EndLines(ChartDocument* document) {
  if (DrawingStateOf(document).pictureComments) {
    EmitLineWidthComment(document, 1, 1);
    SetPenSize(1, 1);
  }
}

// A tick across a horizontal axis at row c, from x, by kind.
void TickAcross(ChartDocument* document, int16_t x, int16_t c, int16_t kind, int16_t w, bool vertical) {
  // The tick grows by the line width w, so it still stands out from a thick axis. With c = 50, w =
  // 1 and no pen offset, kind 1 runs from 50 to 54, kind 2 from 46 to 50, and the default from 47
  // to 53 across the line. For an axis that is a row the span is mirrored about c, because rows
  // grow downward: kind 1 then covers rows 46 to 50, above the line.
  int16_t from, to;
  const int16_t offset = vertical ? DrawingStateOf(document).penOffsetH : DrawingStateOf(document).penOffsetV;
  switch (kind) {
    case 1: from = c; to = int16_t(c + 3 + w); break;
    case 2: from = int16_t(c - w - 3); to = c; break;
    default: from = int16_t(c + offset - 3); to = int16_t(c + offset + 2 + w); break;
  }
  if (vertical) {  // a tick of the value axis: across the column c at row x
    MoveToCentred(document, from, x);
    LineToCentred(document, to, x);
  } else {
    // Upright category axis: inside is above.
    MoveToCentred(document, x, int16_t(2 * c - to));
    LineToCentred(document, x, int16_t(2 * c - from));
  }
}

}  // namespace

// Measures the port's current font, so the text style has to be applied before the call. The
// font's leading is left out of the height.
int16_t PortLineHeight(int16_t* ascent) {
  FontInfo info;
  GetFontMetrics(&info);
  *ascent = info.ascent;
  return int16_t(info.ascent + info.descent);
}

// Turns a place on the axis into the value a reader expects and formats it with the codes and
// format handle of the label record at labelsAt, so a caller can pass the offset of another label
// record.
Handle AxisValueText(ChartDocument* document, Handle chart, double v, int32_t labelsAt) {
  ChartFieldValue value{};
  const uint8_t kind = Bytes(chart)[kChartScaleKind];
  if (kind == 2) {
    int16_t d, m, y;
    DateFromDayNumber(document, int32_t(v), &d, &m, &y);
    value.type = kValueDate;
    // The host's date record: day, month, year.
    StoreLE16(value.value.date, uint16_t(d));
    StoreLE16(value.value.date + 2, uint16_t(m));
    StoreLE16(value.value.date + 4, uint16_t(y));
  } else {
    value.type = kValueReal;
    // A logarithmic axis stores exponents, so a v of 3 is shown as 1000.
    value.value.real = kind == 1 ? std::pow(10.0, v) : v;
  }
  const uint8_t* p = Bytes(chart);
  return FormatValueText(&value, int8_t(p[labelsAt + kLabelDateCode]), int8_t(p[labelsAt + kLabelTimeCode]),
                         SlotHandle(Bytes(chart) + labelsAt + kLabelFormat));
}

// The category list decides when it has entries; otherwise the length of the first series stands
// in. Four values in that series and no category texts give 4 categories, while longer later
// series are not looked at. The result can be 0, which callers have to allow for.
int32_t CategoryCount(Handle chart) {
  Handle categories = SlotHandle(Bytes(chart) + kChartCategories);
  int32_t n = categories == nullptr ? 0 : ValueListCount(categories);
  if (n == 0) {
    Handle series = SlotHandle(Bytes(chart) + kChartSeriesList);
    Handle first = series == nullptr ? nullptr : SeriesValues(series, 1);
    n = first == nullptr ? 0 : ValueListCount(first);
  }
  return n;
}

// Only the horizontal place changes; the measured rows are kept. Position 0 collapses the box to
// no width, 1 puts it left of the bounds, 2 right of them, and any other value leaves it as
// measured. With width 30, gap 5 and bounds from 100 to 300, position 1 gives 65 to 95 and
// position 2 gives 305 to 335.
void PlaceBoxBeside(Handle chart, int32_t recordAt, int32_t boxAt, int16_t gap, const Rect& measured,
                    const Rect& bounds) {
  Rect box = measured;
  const int16_t width = int16_t(measured.right - measured.left);
  switch (Bytes(chart)[recordAt]) {
    case 0: box.right = box.left; break;
    case 1: box.right = int16_t(bounds.left - gap); box.left = int16_t(box.right - width); break;
    case 2: box.left = int16_t(bounds.right + gap); box.right = int16_t(box.left + width); break;
    default: break;
  }
  PutRect(Bytes(chart), boxAt, box);
}

// The counterpart for rows, with the measured columns kept. Position 1 places the box below the
// bounds and 2 above them. With height 12, gap 5 and bounds from 20 to 220, position 1 gives 225
// to 237 and position 2 gives 3 to 15.
void PlaceBoxAbove(Handle chart, int32_t recordAt, int32_t boxAt, int16_t gap, const Rect& measured,
                   const Rect& bounds) {
  Rect box = measured;
  const int16_t height = int16_t(measured.bottom - measured.top);
  switch (Bytes(chart)[recordAt]) {
    case 0: box.bottom = box.top; break;
    case 1: box.top = int16_t(bounds.bottom + gap); box.bottom = int16_t(box.top + height); break;
    case 2: box.bottom = int16_t(bounds.top - gap); box.top = int16_t(box.bottom - height); break;
    default: break;
  }
  PutRect(Bytes(chart), boxAt, box);
}

// The flags are a sum of bits: 1 plot, 2 category axis, 4 value axis, 8 category labels, 16 value
// labels, 32 category title, 64 value title. An axis counts only when it has a line. Labels and
// titles are not tested for being shown, because layout stores an empty rectangle for those that
// measure empty.
void PartsBounds(ChartDocument*, int16_t flags, Rect* out, Handle chart) {
  const uint8_t* p = Bytes(chart);
  Rect all{0, 0, 0, 0};
  if (flags & 1) {
    Rect plot = Plot(chart);
    const int16_t dh = S16(p, kChartDepthH), dv = S16(p, kChartDepthV);
    // Depth widens the plot on the side it points to: 10 moves the right edge out by 10, while -10
    // moves the left edge from 50 to 40. The vertical depth does the same for bottom and top.
    if (dh > 0) plot.right = int16_t(plot.right + dh); else plot.left = int16_t(plot.left + dh);
    if (dv > 0) plot.bottom = int16_t(plot.bottom + dv); else plot.top = int16_t(plot.top + dv);
    Rect outset;
    OutsetByLine(&plot, &outset, LoadLineStyle(p + kChartPlotFrame));
    chart_rect::Unite(&all, outset);
  }
  if ((flags & 2) && p[kCategoryAxis + kAxisLine + kStyleKind] != 0) chart_rect::Unite(&all, RectAt(p, kCategoryAxis + kAxisRect));
  if ((flags & 4) && p[kValueAxis + kAxisLine + kStyleKind] != 0) chart_rect::Unite(&all, RectAt(p, kValueAxis + kAxisRect));
  if (flags & 8) chart_rect::Unite(&all, RectAt(p, kCategoryLabels + kLabelRect));
  if (flags & 16) chart_rect::Unite(&all, RectAt(p, kValueLabels + kLabelRect));
  if (flags & 32) chart_rect::Unite(&all, RectAt(p, kCategoryTitle + kTitleRect));
  if (flags & 64) chart_rect::Unite(&all, RectAt(p, kValueTitle + kTitleRect));
  *out = all;
}

namespace {

// With staggered set and orientation 4 the labels take two rows: every
// odd label (counted from 1) one line lower. A label is crowded when it
// meets the label before it or, staggered, the one before that in its own
// row.
void ValueLabels(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds, Handle chart, bool horizontal,
                 bool staggered = false) {
  if (overlap != nullptr) *overlap = false;
  Rect united{0, 0, 0, 0};
  if (Bytes(chart)[kValueLabels + kLabelPosition] != 0) {
    DrawingState saved;
    SaveDrawingState(&saved);
    const TextStyle style = LoadTextStyle(Bytes(chart) + kValueLabels + kLabelStyle);
    ApplyTextStyle(document, &style);
    TextBoxRequest r;
    r.lineHeight = PortLineHeight(&r.ascent);
    r.orientation = Bytes(chart)[kValueLabels + kLabelOrientation];
    // The two rows are made here by moving the box, so the text itself is drawn with the plain
    // orientation 0. Without staggering, orientation 4 is handed on unchanged.
    staggered = staggered && r.orientation == 4;
    if (staggered) r.orientation = 0;
    r.position = Bytes(chart)[kValueLabels + kLabelPosition];
    const Rect within = RectAt(Bytes(chart), kValueLabels + kLabelRect);
    r.within = within;
    r.maximumWidth = 32000;
    const bool autoMajor = Bytes(chart)[kChartAutoFlags + 3] != 0;
    Rect previous{0, 0, 0, 0};
    Rect sameRow[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};  // the last label of each row
    int32_t label = 0;
    WalkValues(document, chart, true, [&](double v, int16_t y) {
      Handle text = ValueText(document, chart, v);
      // A value without text is skipped, but the walk goes on to the next one.
      if (text == nullptr) return true;
      uint8_t s[256];
      const int32_t n = std::min<int32_t>(HandleByteSize(text), 255);
      std::memcpy(s, *text, size_t(n));
      DisposeChartHandle(text);
      if (horizontal) r.centreH = y;
      else r.centreV = y;
      ++label;
      // Labels are counted from 1, so the first lands in the lower row. With a top of 200 and a
      // line height of 12, label 1 starts at 212, label 2 at 200 and label 3 at 212 again.
      const int32_t row = staggered ? label % 2 : 0;
      if (staggered) r.within.top = int16_t(within.top + row * r.lineHeight);
      Rect box;
      DrawTextBox(document, draw == 1, r, s, int16_t(n), &box);
      const bool crowded = chart_rect::Intersects(box, previous) || (staggered && chart_rect::Intersects(box, sameRow[row]));
      // An empty box does not replace the remembered ones, so the next label is still compared
      // with the last label that took up room.
      if (!chart_rect::Empty(box)) {
        previous = box;
        sameRow[row] = box;
      }
      chart_rect::Unite(&united, box);
      if (crowded) {
        if (overlap != nullptr) *overlap = true;
        // With an automatic major unit the first collision settles the answer, so the remaining
        // labels are not visited. With a fixed unit the walk carries on, and crowded labels are
        // measured or drawn like the others.
        if (autoMajor) return false;
      }
      return true;
    }, horizontal);
    RestoreDrawingState(document, &saved);
  }
  // With the labels switched off this is still the empty rectangle, which layout takes to mean
  // that there is nothing to place.
  if (bounds != nullptr) *bounds = united;
}

}  // namespace

// These wrappers fix the orientation and staggering, so that they can be passed as the label
// callback to the scale fitting and to the frame drawing.
void ValueLabelPass(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds, Handle chart) {
  ValueLabels(document, draw, overlap, bounds, chart, false);
}
void ValueLabelPassHorizontal(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds, Handle chart) {
  ValueLabels(document, draw, overlap, bounds, chart, true);
}
void StaggeredValueLabelPassHorizontal(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds,
                                       Handle chart) {
  ValueLabels(document, draw, overlap, bounds, chart, true, true);
}

// Finds how many labels fit side by side and spreads the categories over them. In 300 pixels with
// a widest label of 70, 4 fit, and 10 categories give 10 / 4 + 1 = 3, every third label. When not
// even one fits the answer is 255, the largest step a byte holds; when no label had any width it
// is 1.
uint8_t CategoryLabelStep(int16_t plotWidth, int16_t widest, int32_t categories) {
  const int32_t m = widest > 0 ? plotWidth / widest : categories;
  if (m >= categories) return 1;
  if (m == 0) return 255;
  return uint8_t(std::min<int32_t>(categories / m + 1, 255));
}

// The last category keeps its label, and a regular one too close before it gives way. With 11
// categories and a step of 4 the candidates are 1, 5 and 9, but 9 is only 2 from the end, not more
// than half the step, so 1, 5 and 11 are shown.
bool CategoryLabelShown(int32_t i, int32_t n, int32_t s) {
  if (s <= 1) return true;
  return ((i - 1) % s == 0 && n - i > s / 2) || i == n;
}

uint8_t CategoryLabelPass(ChartDocument* document, int16_t draw, Rect* bounds, Handle chart) {
  return CategoryLabelPass(document, draw, bounds, chart, false);
}

uint8_t CategoryLabelPass(ChartDocument* document, int16_t draw, Rect* bounds, Handle chart, bool horizontal) {
  Rect united{0, 0, 0, 0};
  const int32_t n = CategoryCount(chart);
  const Rect plot = Plot(chart);
  int16_t widest = 0;
  if (Bytes(chart)[kCategoryLabels + kLabelPosition] != 0 && n > 0) {
    DrawingState saved;
    SaveDrawingState(&saved);
    const TextStyle style = LoadTextStyle(Bytes(chart) + kCategoryLabels + kLabelStyle);
    ApplyTextStyle(document, &style);
    TextBoxRequest r;
    r.lineHeight = PortLineHeight(&r.ascent);
    const uint8_t orientation = Bytes(chart)[kCategoryLabels + kLabelOrientation];
    r.orientation = orientation == 4 ? 0 : orientation;
    // Labels beside a horizontal chart's category axis are not staggered.
    const bool staggered = orientation == 4 && !horizontal;
    r.position = Bytes(chart)[kCategoryLabels + kLabelPosition];
    // An automatic step has to come from the widest of all the labels, so this measuring pass
    // ignores the stored step and visits every category. Drawing uses the stored step, limited to
    // 1..n.
    const bool measuringForStep = draw == 0 && Bytes(chart)[kChartAutoCategoryStep] != 0;
    int32_t s = Bytes(chart)[kChartCategoryStep];
    s = measuringForStep ? 1 : std::clamp<int32_t>(s, 1, n);
    const bool onTicks = Bytes(chart)[kChartOnTicks] != 0;
    const int32_t intervals = Intervals(chart);
    const Rect box = RectAt(Bytes(chart), kCategoryLabels + kLabelRect);
    const uint8_t* p = Bytes(chart);
    Handle categories = SlotHandle(p + kChartCategories);
    const int16_t dateCode = int8_t(p[kCategoryLabels + kLabelDateCode]);
    const int16_t timeCode = int8_t(p[kCategoryLabels + kLabelTimeCode]);
    for (int32_t i = 1; i <= n; ++i) {
      if (!CategoryLabelShown(i, n, s)) continue;
      // The count may have come from the series values, so a category can exist without an entry
      // in the list; it then gets no label.
      if (categories == nullptr || ValueItemAddress(categories, i) == nullptr) continue;
      ChartFieldValue value;
      ValueItemToField(categories, i, &value);
      Handle text = FormatValueText(&value, dateCode, timeCode,
                                    SlotHandle(Bytes(chart) + kCategoryLabels + kLabelFormat));
      if (text == nullptr) continue;
      uint8_t t[256];
      const int32_t length = std::min<int32_t>(HandleByteSize(text), 255);
      std::memcpy(t, *text, size_t(length));
      DisposeChartHandle(text);
      // On the ticks a label is centred on its boundary, otherwise on the middle of its slice.
      // With 4 categories over 100 pixels the first label is centred at 12; on the ticks there are
      // 3 intervals and the second label sits at 33.
      const int16_t first = CategoryBoundary(chart, plot, i - 1, intervals, horizontal);
      const int16_t centre =
          onTicks ? first : int16_t((first + CategoryBoundary(chart, plot, i, intervals, horizontal)) / 2);
      r.within = box;
      // The row follows the category's number, not the count of labels shown: with a step of 3,
      // category 1 goes to the lower row and category 4 to the upper one.
      if (staggered && (i % 2) == 1) r.within.top = int16_t(r.within.top + r.lineHeight);
      // Only the coordinate along the axis is fixed here; across it the text box is placed by the
      // position and the surrounding rectangle.
      r.centreH = horizontal ? kNoCentre : centre;
      r.centreV = horizontal ? centre : kNoCentre;
      Rect label;
      DrawTextBox(document, draw == 1, r, t, int16_t(length), &label);
      // Along the axis: a label's width upright, its height beside the
      // upright axis of a horizontal chart.
      widest = std::max<int16_t>(widest, int16_t(horizontal ? label.bottom - label.top : label.right - label.left));
      chart_rect::Unite(&united, label);
    }
    RestoreDrawingState(document, &saved);
  }
  if (bounds != nullptr) *bounds = united;
  // The step is worked out on every pass, but only layout stores it. With the labels off the
  // widest stays 0 and the step is 1.
  return CategoryLabelStep(int16_t(horizontal ? plot.bottom - plot.top : plot.right - plot.left), widest, n);
}

namespace {

// One line of a grid-line pass: drawn, marked or hit-tested.
bool GridLine(ChartDocument* document, int16_t mode, Point point, int16_t h0, int16_t v0, int16_t h1, int16_t v1) {
  switch (mode) {
    case kGridDraw:
      MoveToCentred(document, h0, v0);
      LineToCentred(document, h1, v1);
      return false;
    case kGridMark:
      DrawMark(document, h0, v0);
      DrawMark(document, h1, v1);
      return false;
    // A hit lies within the line's length and no more than 2 pixels, plus the size of the pen
    // offset, to either side. With no offset, a line at row 100 is hit from row 98 to 102. Equal
    // rows tell a horizontal line from a vertical one.
    default: {
      const ChartDrawingState& s = DrawingStateOf(document);
      if (v0 == v1)
        return point.h >= h0 && point.h <= h1 && std::abs(point.v - v0) <= 2 + std::abs(s.penOffsetV);
      return point.v >= v0 && point.v <= v1 && std::abs(point.h - h0) <= 2 + std::abs(s.penOffsetH);
    }
  }
}

// False means that this grid is not shown and nothing was saved, so EndGridPass must not follow.
// After true it has to, because the drawing state is then kept in saved. The line style is applied
// only for drawing, which leaves marks and hit tests with the pen they came with.
bool BeginGridPass(ChartDocument* document, int16_t mode, int32_t gridsAt, int16_t minorOrMajor, Handle chart,
                   DrawingState* saved) {
  const int32_t at = gridsAt + (minorOrMajor ? kGridMajorShown : kGridMinorShown);
  if (Bytes(chart)[at] == 0) return false;
  SaveDrawingState(saved);
  if (mode == kGridDraw) {
    const LineStyle line = LoadLineStyle(Bytes(chart) + gridsAt + (minorOrMajor ? kGridMajorLine : kGridMinorLine));
    ApplyLineStyle(document, nullptr, &line);
  }
  return true;
}

void EndGridPass(ChartDocument* document, int16_t mode, const DrawingState& saved) {
  if (mode == kGridDraw) EndLines(document);
  RestoreDrawingState(document, &saved);
}

}  // namespace

void ValueGridLinePass(ChartDocument* document, int16_t mode, Point point, bool* hit, int16_t minorOrMajor,
                       Handle chart) {
  ValueGridLinePass(document, mode, point, hit, minorOrMajor, chart, false);
}

void ValueGridLinePass(ChartDocument* document, int16_t mode, Point point, bool* hit, int16_t minorOrMajor,
                       Handle chart, bool horizontal) {
  // Cleared before the early return, so that a hidden grid reports no hit instead of leaving the
  // caller's variable as it was.
  if (hit != nullptr) *hit = false;
  DrawingState saved;
  if (!BeginGridPass(document, mode, kValueGrids, minorOrMajor, chart, &saved)) return;
  const Rect plot = Plot(chart);
  bool found = false;
  // Answers whether to go on to the next line. Drawing and marking find nothing and so run through
  // all the lines; a hit test stops at the first line under the point.
  auto line = [&](int16_t y) {
    found = horizontal ? GridLine(document, mode, point, y, plot.top, y, plot.bottom)
                       : GridLine(document, mode, point, plot.left, y, plot.right, y);
    return !found;
  };
  // Positions here are exponents, so the line at twice the decade 10 lies at 1 + log10(2), about
  // 1.301, which stands for 20. The unit counts in the record are not used for these lines.
  if (Bytes(chart)[kChartScaleKind] == 1) {
    // Decades from the axis minimum; minor lines at 2 to 9 times each.
    const double maximum = RealOf(chart, kChartAxisMax);
    bool inside = true;
    for (double d = RealOf(chart, kChartAxisMin); inside && !found && d <= maximum; d += 1) {
      for (int k = 1; k <= (minorOrMajor ? 1 : 9); ++k) {
        const int16_t y = ValueAt(chart, d + std::log10(double(k)), horizontal);
        // This break leaves only the loop over k; clearing inside is what ends the loop over the
        // decades as well.
        if (!ValueInPlot(chart, y, horizontal)) {
          inside = false;
          break;
        }
        if (!line(y)) break;
      }
    }
  } else {
    WalkValues(document, chart, minorOrMajor != 0, [&](double, int16_t y) { return line(y); }, horizontal);
  }
  if (hit != nullptr) *hit = found;
  EndGridPass(document, mode, saved);
}

void CategoryGridLinePass(ChartDocument* document, int16_t mode, Point point, bool* hit, int16_t minorOrMajor,
                          Handle chart) {
  CategoryGridLinePass(document, mode, point, hit, minorOrMajor, chart, false);
}

void CategoryGridLinePass(ChartDocument* document, int16_t mode, Point point, bool* hit, int16_t minorOrMajor,
                          Handle chart, bool horizontal) {
  if (hit != nullptr) *hit = false;
  DrawingState saved;
  if (!BeginGridPass(document, mode, kCategoryGrids, minorOrMajor, chart, &saved)) return;
  const Rect plot = Plot(chart);
  int32_t parts = Intervals(chart);
  bool drawn = true;
  // Minor lines split each category among the series: 3 categories and 2 series give 6 parts and 7
  // lines, every second one on a category boundary. With categories on the ticks, or without
  // series names, there are none, yet the pass still ends normally and restores the state.
  if (!minorOrMajor) {
    Handle names = SlotHandle(Bytes(chart) + kChartSeriesNames);
    const int32_t series = names == nullptr ? 0 : ValueListCount(names);
    drawn = Bytes(chart)[kChartOnTicks] == 0 && series > 0;
    parts *= std::max<int32_t>(series, 1);
  }
  bool found = false;
  for (int32_t k = 0; drawn && !found && k <= parts; ++k) {
    const int16_t x = CategoryBoundary(chart, plot, k, parts, horizontal);
    found = horizontal ? GridLine(document, mode, point, plot.left, x, plot.right, x)
                       : GridLine(document, mode, point, x, plot.top, x, plot.bottom);
  }
  if (hit != nullptr) *hit = found;
  EndGridPass(document, mode, saved);
}

bool HitTestGridLines(ChartDocument* document, int16_t* part, int16_t* index, Point point, Handle chart) {
  return HitTestGridLines(document, part, index, point, chart, false);
}

bool HitTestGridLines(ChartDocument* document, int16_t* part, int16_t* index, Point point, Handle chart,
                      bool horizontal) {
  struct Pass {
    bool value;
    int16_t major;
  };
  // Major lines are tried before minor ones because the two can share a place, and the point
  // should then report the major line. Part 6 is major and 7 minor; index 1 is the value axis and
  // 0 the category axis. Neither output is written when nothing is hit.
  for (const Pass& pass : {Pass{true, 1}, Pass{false, 1}, Pass{true, 0}, Pass{false, 0}}) {
    bool hit = false;
    if (pass.value) ValueGridLinePass(document, kGridHitTest, point, &hit, pass.major, chart, horizontal);
    else CategoryGridLinePass(document, kGridHitTest, point, &hit, pass.major, chart, horizontal);
    if (hit) {
      *part = pass.major ? 6 : 7;
      *index = pass.value ? 1 : 0;
      return true;
    }
  }
  return false;
}

void MarkGridLines(ChartDocument* document, bool value, int16_t minorOrMajor, Handle chart) {
  MarkGridLines(document, value, minorOrMajor, chart, false);
}

void MarkGridLines(ChartDocument* document, bool value, int16_t minorOrMajor, Handle chart, bool horizontal) {
  PenState pen;
  SavePenState(&pen);
  // The marking pass applies no line style, so the pen mode set here is not replaced by one. The
  // point passed along is not read in that mode.
  SetPenMode(10);
  const Point none{0, 0};
  if (value) ValueGridLinePass(document, kGridMark, none, nullptr, minorOrMajor, chart, horizontal);
  else CategoryGridLinePass(document, kGridMark, none, nullptr, minorOrMajor, chart, horizontal);
  RestorePenState(&pen);
}

// The plot rectangle must already be in the record. The steps cannot be reordered freely: labels
// are placed clear of their axis, the category axis row needs the scale fitted in step 2, and
// titles go outside the labels.
void LayoutPlotFrame(ChartDocument* document, Handle chart) {
  const Rect plot = Plot(chart);
  const int32_t n = std::max<int32_t>(CategoryCount(chart), 1);
  // 1. The value axis column.
  {
    const int16_t crossing = S16(Bytes(chart), kChartCrossingCategory);
    const Fixed width = FixedRatio(int16_t(plot.right - plot.left), int16_t(n));
    // The crossing category counts from 1, so 1 means the plot's edge. A plot 300 wide with 6
    // categories and a crossing at 3 gives an offset of 100, taken from the right edge when the
    // category axis is reversed.
    const int16_t offset = RoundFixed(Fixed(int64_t(width) * (crossing - 1)));
    const bool reversed = Bytes(chart)[kCategoryAxis + kAxisReversed] != 0;
    int16_t x = int16_t(reversed ? plot.right - offset : plot.left + offset);
    x = std::clamp(x, plot.left, plot.right);
    Put16(Bytes(chart), kValueAxis + kAxisPosition, x);
    // The stored rectangle reaches 3 pixels to each side of the line; PartsBounds later uses it to
    // keep the labels off the axis.
    PutRect(Bytes(chart), kValueAxis + kAxisRect, Rect{plot.top, int16_t(x - 3), plot.bottom, int16_t(x + 3)});
  }
  // 2. Value labels and the scale.
  {
    // The labels' rows come from their values, so they are measured at a corner without width, and
    // PlaceBoxBeside then moves only the columns.
    const Rect corner{plot.top, plot.left, plot.top, plot.left};
    PutRect(Bytes(chart), kValueLabels + kLabelRect, corner);
    Rect bounds;
    FitValueScale(document, ValueLabelPass, &bounds, int16_t(plot.bottom - plot.top), 16, chart, nullptr);
    if (chart_rect::Empty(bounds)) {
      PutRect(Bytes(chart), kValueLabels + kLabelRect, corner);
    } else {
      Rect parts;
      PartsBounds(document, 1 + 4, &parts, chart);
      PlaceBoxBeside(chart, kValueLabels + kLabelPosition, kValueLabels + kLabelRect, 5, bounds, parts);
    }
  }
  // 3. The category axis row.
  {
    const double crossing = RealOf(chart, kChartCrossingValue);
    const int32_t offset = int32_t(std::trunc((crossing - RealOf(chart, kChartAxisMin)) * RealOf(chart, kChartScale)));
    const bool reversed = Bytes(chart)[kValueAxis + kAxisReversed] != 0;
    int32_t y = reversed ? plot.top + offset : plot.bottom - offset;
    // A crossing value outside the axis range puts the axis on the nearer plot edge. With a
    // minimum of 10, a crossing at 0 and a scale of 2 the offset is -20, which lies below the plot
    // and is pulled back to the bottom.
    y = std::clamp<int32_t>(y, plot.top, plot.bottom);
    Put16(Bytes(chart), kCategoryAxis + kAxisPosition, y);
    PutRect(Bytes(chart), kCategoryAxis + kAxisRect,
            Rect{int16_t(y - 3), plot.left, int16_t(y + 3), plot.right});
  }
  // 4. Category labels.
  {
    // Here the columns matter, so the labels are measured inside the whole plot, and PlaceBoxAbove
    // afterwards changes only their rows.
    PutRect(Bytes(chart), kCategoryLabels + kLabelRect, plot);
    Rect bounds;
    const uint8_t step = CategoryLabelPass(document, 0, &bounds, chart);
    // A fixed step set in the record is left alone. With an automatic one the stored bounds stay
    // those of the measuring pass over every label, including labels the new step will leave out.
    if (Bytes(chart)[kChartAutoCategoryStep] != 0) Bytes(chart)[kChartCategoryStep] = step;
    if (chart_rect::Empty(bounds)) {
      PutRect(Bytes(chart), kCategoryLabels + kLabelRect, Rect{plot.top, plot.left, plot.top, plot.left});
    } else {
      Rect parts;
      PartsBounds(document, 1 + 2, &parts, chart);
      PlaceBoxAbove(chart, kCategoryLabels + kLabelPosition, kCategoryLabels + kLabelRect, 5, bounds, parts);
    }
  }
  // 5. The titles.
  PlaceAxisTitles(document, chart);
}

void PlaceAxisTitles(ChartDocument* document, Handle chart) {
  const Rect plot = Plot(chart);
  // The value title, then the category title.
  for (int16_t axis : {int16_t(1), int16_t(0)}) {
    const int32_t at = kChart2DTitles + axis * kTitleBytes;
    // Measured against the plot, so that the title is centred along it.
    PutRect(Bytes(chart), at + kTitleRect, plot);
    Rect measured;
    DrawAxisTitle(document, false, false, axis, &measured, chart);
    // A title that measures empty gets a rectangle without area at the plot's corner, so no old
    // place stays behind in the record.
    if (chart_rect::Empty(measured)) {
      PutRect(Bytes(chart), at + kTitleRect, Rect{plot.top, plot.left, plot.top, plot.left});
      continue;
    }
    Rect parts;
    if (axis == 1) {
      // Plot, value axis and value labels are passed over together, so the title lies outside all
      // three. The category title does the same with the parts of its own axis.
      PartsBounds(document, 1 + 4 + 16, &parts, chart);
      PlaceBoxBeside(chart, at + kTitlePosition, at + kTitleRect, 10, measured, parts);
    } else {
      PartsBounds(document, 1 + 2 + 8, &parts, chart);
      PlaceBoxAbove(chart, at + kTitlePosition, at + kTitleRect, 10, measured, parts);
    }
  }
}

namespace {

// An axis line across the plot at the axis's position, with its ticks: the
// value axis's minor and major ticks at the values, the category axis's
// major tick at every boundary. The value axis is a column upright and a
// row on its side; the category axis the other way round. Inside is toward
// the plot.
void DrawAxisWithTicks(ChartDocument* document, bool value, bool horizontal, Handle chart) {
  const int32_t at = value ? kValueAxis : kCategoryAxis;
  const LineStyle line = LoadLineStyle(Bytes(chart) + at + kAxisLine);
  // An axis without a line has no ticks either.
  if (line.kind == 0) return;
  const Rect plot = Plot(chart);
  DrawingState saved;
  SaveDrawingState(&saved);
  // Starts at 1 and is handed to ApplyLineStyle to take the width of the line, which the tick
  // lengths then depend on.
  int16_t w = 1;
  ApplyLineStyle(document, &w, &line);
  const int16_t position = S16(Bytes(chart), at + kAxisPosition);
  // True for the value axis of an upright chart and for the category axis of a horizontal one;
  // both run from top to bottom.
  const bool column = value != horizontal;
  if (column) {
    MoveToCentred(document, position, plot.top);
    LineToCentred(document, position, plot.bottom);
  } else {
    MoveToCentred(document, plot.left, position);
    LineToCentred(document, plot.right, position);
  }
  if (value) {
    const int16_t minorKind = Bytes(chart)[kValueAxis + kAxisMinorTick];
    const int16_t majorKind = Bytes(chart)[kValueAxis + kAxisMajorTick];
    if (minorKind != 0)
      WalkValues(document, chart, false, [&](double, int16_t t) {
        TickAcross(document, t, position, minorKind, w, column);
        return true;
      }, horizontal);
    WalkValues(document, chart, true, [&](double, int16_t t) {
      TickAcross(document, t, position, majorKind, w, column);
      return true;
    }, horizontal);
  } else {
    const int16_t kind = Bytes(chart)[kCategoryAxis + kAxisMajorTick];
    const int32_t intervals = Intervals(chart);
    // Both ends are included: 4 categories with their own slices get 5 ticks, and 4 categories on
    // the ticks get 4.
    for (int32_t k = 0; k <= intervals; ++k)
      TickAcross(document, horizontal ? RowBoundary(chart, plot, k, intervals) : Boundary(plot, k, intervals),
                 position, kind, w, column);
  }
  EndLines(document);
  RestoreDrawingState(document, &saved);
}

// Everything of the frame but the data, in drawing order.
void DrawFrame2D(ChartDocument* document, bool horizontal, Handle chart, ValueLabelCheck valueLabels) {
  const Point none{0, 0};
  valueLabels(document, 1, nullptr, nullptr, chart);
  DrawPlotBackground(document, chart);
  // Minor lines go down first, so that a major line at the same place ends up on top.
  CategoryGridLinePass(document, kGridDraw, none, nullptr, 0, chart, horizontal);
  CategoryGridLinePass(document, kGridDraw, none, nullptr, 1, chart, horizontal);
  ValueGridLinePass(document, kGridDraw, none, nullptr, 0, chart, horizontal);
  ValueGridLinePass(document, kGridDraw, none, nullptr, 1, chart, horizontal);
  DrawPlotFrame(document, horizontal, chart);
  DrawAxisWithTicks(document, true, horizontal, chart);
  CategoryLabelPass(document, 1, nullptr, chart, horizontal);
  DrawAxisWithTicks(document, false, horizontal, chart);
  Rect out;
  DrawAxisTitle(document, horizontal, true, 0, &out, chart);
  DrawAxisTitle(document, horizontal, true, 1, &out, chart);
}

}  // namespace

// This form with two arguments draws the whole upright frame. The call with three arguments inside
// DrawFrame2D is a different overload, so there is no recursion.
void DrawPlotFrame(ChartDocument* document, Handle chart) { DrawFrame2D(document, false, chart, ValueLabelPass); }

// The steps of LayoutPlotFrame with rows and columns exchanged. The drawing call should get the
// same valueLabels function, since the stored label rectangle was measured with it; a staggered
// pass takes two rows where the plain one takes one.
void LayoutFrame2DHorizontal(ChartDocument* document, Handle chart, ValueLabelCheck valueLabels) {
  const Rect plot = Plot(chart);
  const int32_t n = std::max<int32_t>(CategoryCount(chart), 1);
  // 1. The value axis row, at the crossing category counted from the
  // bottom (from the top when the category axis is reversed).
  {
    const int16_t crossing = S16(Bytes(chart), kChartCrossingCategory);
    const Fixed height = FixedRatio(int16_t(plot.bottom - plot.top), int16_t(n));
    // With the plot from 20 to 220, 5 categories and a crossing at 2, the offset is 40: row 180
    // counted from the bottom, or row 60 on a reversed axis.
    const int16_t offset = RoundFixed(Fixed(int64_t(height) * (crossing - 1)));
    const bool reversed = Bytes(chart)[kCategoryAxis + kAxisReversed] != 0;
    int16_t y = int16_t(reversed ? plot.top + offset : plot.bottom - offset);
    y = std::clamp(y, plot.top, plot.bottom);
    Put16(Bytes(chart), kValueAxis + kAxisPosition, y);
    PutRect(Bytes(chart), kValueAxis + kAxisRect, Rect{int16_t(y - 3), plot.left, int16_t(y + 3), plot.right});
  }
  // 2. Value labels along the plot's width, and the scale.
  {
    // The labels now spread along the width, so they are measured across the whole plot and
    // afterwards moved only up or down.
    PutRect(Bytes(chart), kValueLabels + kLabelRect, plot);
    Rect bounds;
    FitValueScale(document, valueLabels, &bounds, int16_t(plot.right - plot.left), 16, chart, nullptr);
    if (chart_rect::Empty(bounds)) {
      PutRect(Bytes(chart), kValueLabels + kLabelRect, Rect{plot.top, plot.left, plot.top, plot.left});
    } else {
      Rect parts;
      PartsBounds(document, 1 + 4, &parts, chart);
      PlaceBoxAbove(chart, kValueLabels + kLabelPosition, kValueLabels + kLabelRect, 5, bounds, parts);
    }
  }
  // 3. The category axis column, at the crossing value from the left.
  {
    const double crossing = RealOf(chart, kChartCrossingValue);
    const int32_t offset = int32_t(std::trunc((crossing - RealOf(chart, kChartAxisMin)) * RealOf(chart, kChartScale)));
    const bool reversed = Bytes(chart)[kValueAxis + kAxisReversed] != 0;
    int32_t x = reversed ? plot.right - offset : plot.left + offset;
    x = std::clamp<int32_t>(x, plot.left, plot.right);
    Put16(Bytes(chart), kCategoryAxis + kAxisPosition, x);
    PutRect(Bytes(chart), kCategoryAxis + kAxisRect, Rect{plot.top, int16_t(x - 3), plot.bottom, int16_t(x + 3)});
  }
  // 4. Category labels beside the plot.
  {
    const Rect corner{plot.top, plot.left, plot.top, plot.left};
    PutRect(Bytes(chart), kCategoryLabels + kLabelRect, corner);
    Rect bounds;
    // The step comes from heights here: 14 labels of 14 pixels fit in 200, so 30 categories give
    // 30 / 14 + 1 = 3.
    const uint8_t step = CategoryLabelPass(document, 0, &bounds, chart, true);
    if (Bytes(chart)[kChartAutoCategoryStep] != 0) Bytes(chart)[kChartCategoryStep] = step;
    if (chart_rect::Empty(bounds)) {
      PutRect(Bytes(chart), kCategoryLabels + kLabelRect, corner);
    } else {
      Rect parts;
      PartsBounds(document, 1 + 2, &parts, chart);
      PlaceBoxBeside(chart, kCategoryLabels + kLabelPosition, kCategoryLabels + kLabelRect, 5, bounds, parts);
    }
  }
  // 5. The titles: value (above or below), then category (beside).
  for (int16_t axis : {int16_t(1), int16_t(0)}) {
    const int32_t at = kChart2DTitles + axis * kTitleBytes;
    PutRect(Bytes(chart), at + kTitleRect, plot);
    Rect measured;
    DrawAxisTitle(document, true, false, axis, &measured, chart);
    if (chart_rect::Empty(measured)) {
      PutRect(Bytes(chart), at + kTitleRect, Rect{plot.top, plot.left, plot.top, plot.left});
      continue;
    }
    Rect parts;
    if (axis == 1) {
      // The placing functions are exchanged compared with PlaceAxisTitles, as the value axis is
      // now a row and its title goes above or below.
      PartsBounds(document, 1 + 4 + 16, &parts, chart);
      PlaceBoxAbove(chart, at + kTitlePosition, at + kTitleRect, 10, measured, parts);
    } else {
      PartsBounds(document, 1 + 2 + 8, &parts, chart);
      PlaceBoxBeside(chart, at + kTitlePosition, at + kTitleRect, 10, measured, parts);
    }
  }
}

void DrawFrame2DHorizontal(ChartDocument* document, Handle chart, ValueLabelCheck valueLabels) {
  DrawFrame2D(document, true, chart, valueLabels);
}

// The lists are resized one after another and the first error ends the chain; lists resized before
// it keep their new length.
int16_t SizeSeriesStyles(ChartDocument* document, int16_t count, Handle chart) {
  int16_t e = SetFillCount(document, true, count, SlotHandle(Bytes(chart) + kChartSeriesFills));
  if (e == 0) e = SetLineCount(document, count, SlotHandle(Bytes(chart) + kChartSeriesLines));
  if (e == 0) e = SetFillCount(document, false, count, SlotHandle(Bytes(chart) + kChartItemFills));
  if (e == 0) e = SetTextCount(document, count, SlotHandle(Bytes(chart) + kChartItemTexts));
  return e;
}

// Goes by the number of values in the first series, not by the category list: 10 leave the
// orientation as it is, 11 set it to 3. It is not set back when the count falls again.
void TurnCrowdedCategoryLabels(Handle chart) {
  Handle list = SlotHandle(Bytes(chart) + kChartSeriesList);
  Handle first = list == nullptr ? nullptr : SeriesValues(list, 1);
  if (first != nullptr && ValueListCount(first) > 10) Bytes(chart)[kChart2DLabels + kLabelOrientation] = 3;
}

// A missing or too short source changes nothing and answers 0. Otherwise the chart's old block is
// freed before its slot is written again, the plain fields are copied as bytes, and the source's
// block is duplicated so that the two records do not share one.
int16_t CopyOwnPart(Handle source, Handle chart, int32_t recordBytes, int32_t slotAt, int32_t fieldsAt,
                    int32_t fieldBytes) {
  if (source == nullptr || HandleByteSize(source) < recordBytes) return 0;
  FreeSlotHandle(Bytes(chart) + slotAt);
  std::memcpy(Bytes(chart) + fieldsAt, Bytes(source) + fieldsAt, size_t(fieldBytes));
  Handle copy = nullptr;
  const int16_t error = CopyOptionalHandle(SlotHandle(Bytes(source) + slotAt), &copy);
  if (copy != nullptr) SetSlotHandle(Bytes(chart) + slotAt, copy);
  return error;
}

int16_t SaveOwnPart(Handle chart, int32_t at, int32_t bytes, int32_t* out) {
  Handle h = NewChartHandle(bytes);
  if (h == nullptr) return ChartMemoryError();
  std::memcpy(*h, Bytes(chart) + at, size_t(bytes));
  // The first four bytes of the part hold a handle, which means nothing outside this record, so
  // the saved copy has zero there. For the column chart these are the bars, which each layout
  // computes again.
  Put32(Bytes(h), 0, 0);
  if (out != nullptr) *out = HandleToOutSlot(h);
  return 0;
}

// The stored size has to match exactly and is checked before the resize, so a damaged part leaves
// the record as it was. A null part is accepted and only sizes and stamps the record.
int16_t RestoreOwnPart(Handle stored, Handle chart, int32_t recordBytes, int32_t at, int32_t bytes) {
  if (stored != nullptr && HandleByteSize(stored) != bytes) return kChartDamagedPart;
  const int16_t error = ResizeChartRecord2D(chart, recordBytes);
  if (error != 0) return error;
  // Taken after the resize, because resizing can move the record and an earlier pointer would then
  // be stale.
  uint8_t* p = Bytes(chart);
  Put16(p, kChartPartVersion, 2);
  Put16(p, kChartPartVersion + 2, 0);
  if (stored != nullptr) {
    std::memcpy(p + at, *stored, size_t(bytes));
    // Has to follow the copy, which has just filled the slot with stored bytes that do not refer
    // to a live block.
    ForgetSlot(p + at);
  }
  return 0;
}
