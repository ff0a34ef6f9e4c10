/*
 * Lays out, draws, hit-tests and edits a chart of bars, upright or horizontal, side by side or
 * stacked. A layout turns the series values into one rectangle per category and series, kept in a
 * list that hangs off the chart record. Drawing, hit testing, tips, selection marks and value
 * labels then read that list instead of the values' geometry. ColumnChartHandler is the way in: it
 * sends each message to these steps and lays out again after a change that moves things. The list
 * is only as fresh as the last layout, so the scale and the plot frame must be settled before the
 * bars are computed.
 */
#include "chart/types/chart_column.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_dialogs.h"
#include "chart/chart_memory.h"
#include "chart/engine/chart_depth.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_turned_text.h"
#include "chart/engine/chart_value_labels.h"
#include "chart/types/chart_draw_scope.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_legend.h"
#include "chart/types/chart_rects.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"

using namespace chart_layout;

namespace {

constexpr const char* kColumnOptionsForm = "ct_ColumnOptions";
constexpr int16_t kChartFormTitles = 14507;
constexpr int16_t kColumnOptionsTitle = 19;
constexpr int16_t kMovableModalWindow = 5;

// A chart with no series list counts as having no series, so callers need no null test of their
// own.
int16_t SeriesTotal(Handle chart) {
  Handle list = SlotHandle(Bytes(chart) + kChartSeriesList);
  return list == nullptr ? 0 : SeriesCount(list);
}

bool Horizontal(Handle chart) { return Bytes(chart)[kColumnHorizontal] != 0; }
// A stored byte above 2 reads as 0, side by side, so a damaged record cannot select an unknown
// mode.
int16_t Stacking(Handle chart) {
  const uint8_t s = Bytes(chart)[kColumnStacking];
  return s <= 2 ? s : 0;
}

Rect Moved(const Rect& r, int16_t dh, int16_t dv) {
  return Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}

// 16.16 to pixels, halves away from zero (kept within 16 bits).
int16_t Round(double fixedUnits) {
  // The clamp comes before the conversion because a double outside the 16-bit range has no defined
  // int16_t value. As examples, 2.5 pixels gives 3 and -2.5 gives -3.
  const double pixels = std::clamp(fixedUnits / 65536.0, -32768.0, 32767.0);
  return int16_t(pixels < 0 ? -std::floor(-pixels + 0.5) : std::floor(pixels + 0.5));
}

// The value's row (column when horizontal) from the plot's near edge; a
// value far past a fixed axis stays a number the plot can clamp.
int32_t ValueOffset(double value, double minimum, double scale) {
  // Written as a negated test so that a NaN difference also ends here. Values at or below the axis
  // minimum sit on the near edge.
  if (!(value - minimum > 0)) return 0;
  // The scale is pixels per unit: with minimum 10 and scale 2.5, the value 30 lies 50 pixels in.
  // The 1e6 limit keeps a huge value within int32_t.
  return int32_t(std::min(std::trunc((value - minimum) * scale), 1e6));
}

}  // namespace

// Rebuilds the whole bar list from the plot rectangle, scale and axis position already in the
// record. The old list goes first, so each early return leaves the chart without bars rather than
// with stale ones.
void ComputeColumnBars(ChartDocument* document, Handle chart) {
  FreeSlotHandle(Bytes(chart) + kColumnBars);
  const int32_t n = CategoryCount(chart);
  const int16_t m = SeriesTotal(chart);
  if (n < 1 || m < 1) return;
  // The list is a 32-bit count followed by 8-byte rectangles, all series of category 1 first, then
  // those of category 2, and so on. Drawing and lookup depend on this order.
  Handle bars = NewChartHandle(4 + 8 * n * m);
  if (bars == nullptr) return;  // no memory: the chart draws no bars
  Put32(Bytes(bars), 0, uint32_t(n * m));
  // All reads through p happen before the loop starts calling out for values, so the loop does not
  // rely on the record staying at one address.
  const uint8_t* p = Bytes(chart);
  const bool horizontal = Horizontal(chart);
  const Rect plot = RectAt(p, kChartPlotRect);
  // A stored part may hold anything: the shares are taken within 0..100.
  const double g = std::clamp<int16_t>(S16(p, kColumnGap), 0, 100) / 100.0;
  const double o = std::clamp<int16_t>(S16(p, kColumnOverlap), 0, 100) / 100.0;
  const int16_t length = horizontal ? int16_t(plot.bottom - plot.top) : int16_t(plot.right - plot.left);
  // The width of one category in 16.16 units. The divisor is a 16-bit argument, hence the cap on
  // n.
  double c = double(FixedRatio(length, int16_t(std::min<int32_t>(n, 32767))));
  // Solves the category width for the bar width: one full bar, m - 1 further bars each showing 1 -
  // o of itself, and a gap of g bars. With 400 pixels, 4 categories, 2 series, gap 25 and overlap
  // 0, c is 100 pixels and w is 100 / 2.25, about 44.4.
  const double w = c / (1 + g + (m - 1) * (1 - o));
  const double wt = std::trunc(w);
  // Half the gap goes before the first bar and the rest is left after the last. In the 400 pixel
  // example the lead is about 5.6, so the first two bars round to 6..50 and 50..94.
  double lead = std::trunc(g * w / 2);
  // At overlap 100 the advance is zero, which puts all series of a category in the same place, as
  // a stack needs.
  double advance = std::trunc(wt - w * o);
  // The first axis record belongs to the categories and the second, kAxisBytes further on, to the
  // values.
  const bool reversedCategories = p[kChart2DAxes + kAxisReversed] != 0;
  const bool reversedValues = p[kChart2DAxes + kAxisBytes + kAxisReversed] != 0;
  // Along the category axis: left to right upright, bottom to top
  // horizontal (the other way when reversed).
  const bool backwards = horizontal != reversedCategories;
  double start = 65536.0 * (horizontal ? (reversedCategories ? plot.top : plot.bottom)
                                       : (reversedCategories ? plot.right : plot.left));
  // Coordinates fall in this direction, so the steps change sign and nearEdge becomes the far side
  // of each bar; e1 and e2 below allow for that.
  if (backwards) {
    c = -c;
    lead = -lead;
    advance = -advance;
  }
  const int16_t kind = int16_t(p[kChartScaleKind]);
  const int16_t stacking = Stacking(chart);
  const double minimum = Real(p, kChartAxisMin), scale = Real(p, kChartScale);
  const int16_t axis = S16(p, kChart2DAxes + kAxisPosition);
  Handle list = SlotHandle(p + kChartSeriesList);
  for (int32_t i = 1; i <= n; ++i) {
    // Computed from the start for each category rather than added up, so the truncation in the
    // series advance does not build up from one category to the next.
    double nearEdge = start + (i - 1) * c + lead;
    // Positive and negative values stack separately, each away from zero, so 5, -3 and 4 give the
    // spans 0..5, 0..-3 and 5..9.
    double positive = 0, negative = 0;
    double total = stacking == 2 ? CategoryTotal(document, chart, i, list) : 0;
    for (int16_t j = 1; j <= m; ++j, nearEdge += advance) {
      const double value = GetSeriesValue(document, kind, i, SeriesValues(list, j));
      int16_t a = 0, b = 0;  // the two ends along the value axis
      // Turns a value into a pixel position, counting from the edge where the axis minimum lies:
      // left or bottom, or the opposite edge when the values are reversed.
      auto place = [&](double v) {
        const int32_t offset = ValueOffset(v, minimum, scale);
        const int32_t at = horizontal ? (reversedValues ? plot.right - offset : plot.left + offset)
                                      : (reversedValues ? plot.top + offset : plot.bottom - offset);
        return int16_t(std::clamp<int32_t>(at, -32768, 32767));
      };
      if (stacking == 0) {
        // Unstacked bars run from the category axis, wherever it crosses, so values on either side
        // of it give bars in opposite directions.
        a = axis;
        b = place(value);
      } else {
        double& sum = value >= 0 ? positive : negative;
        double before = sum, after = sum + value;
        sum = after;
        // Turns the running sums into percentages: with a total of 120, a segment from 30 to 90
        // becomes 25 to 75. A total of zero skips the division and leaves the sums as they are.
        if (stacking == 2 && total > 0) {
          before /= total / 100;
          after /= total / 100;
        }
        a = place(before);
        b = place(after);
      }
      // Negative values and reversed axes can put either end first, but a rectangle needs its
      // smaller coordinate first.
      const int16_t low = std::min(a, b), high = std::max(a, b);
      const int16_t e1 = Round(backwards ? nearEdge - wt : nearEdge);
      const int16_t e2 = Round(backwards ? nearEdge : nearEdge + wt);
      Rect r;
      // Ends past the plot are cut at its edge along the value axis only; the category edges are
      // kept as computed.
      if (horizontal) r = Rect{e1, std::max(low, plot.left), e2, std::min(high, plot.right)};
      else r = Rect{std::max(low, plot.top), e1, std::min(high, plot.bottom), e2};
      PutRect(Bytes(bars), 4 + 8 * ((i - 1) * m + (j - 1)), r);
    }
  }
  // The list is hung on the record only once it is filled, and from here the record owns it.
  SetSlotHandle(Bytes(chart) + kColumnBars, bars);
}

namespace {

Handle Bars(Handle chart) { return SlotHandle(Bytes(chart) + kColumnBars); }

// Without a stored style for the series the default FillStyle is used; the drawing code skips the
// fill when its kind is 0.
FillStyle SeriesFill(Handle chart, int16_t j) {
  const uint8_t* at = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesFills), j, kFillStyleBytes);
  return at != nullptr ? LoadFillStyle(at) : FillStyle{};
}
LineStyle SeriesLine(Handle chart, int16_t j) {
  const uint8_t* at = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesLines), j, kLineStyleBytes);
  return at != nullptr ? LoadLineStyle(at) : LineStyle{};
}

// Sets the pen and the width announced by picture comments back to 1, so that a bar's outline
// width does not carry over to whatever is drawn next. Without picture comments it does nothing.
void PenBackAfterComment(ChartDocument* document) {
  if (DrawingStateOf(document).pictureComments) {
    EmitLineWidthComment(document, 1, 1);
    SetPenSize(1, 1);
  }
}

// Draws in list order, so where bars overlap a later series covers an earlier one. Fill and
// outline are finished bar by bar for the same reason.
void DrawFlatBars(ChartDocument* document, Handle chart) {
  Handle bars = Bars(chart);
  const int16_t m = SeriesTotal(chart);
  const int32_t count = PlacedRectCount(bars);
  Pattern pattern{};
  for (int32_t k = 1; k <= count && m > 0; ++k) {
    // The series follows from the list position: with 3 series, bar 5 is series 2 of category 2.
    // The loop condition keeps m from being zero here.
    const int16_t j = int16_t((k - 1) % m + 1);
    const Rect r = PlacedRect(bars, k);
    const FillStyle fill = SeriesFill(chart, j);
    if (fill.kind != 0) {
      ApplyFillStyle(document, &fill, &pattern);
      FillRectPattern(&r, &pattern);
    }
    const LineStyle line = SeriesLine(chart, j);
    if (line.kind != 0) {
      ApplyLineStyle(document, nullptr, &line);
      FrameRectCentred(document, &r);
      PenBackAfterComment(document);
    }
  }
}

// Draws solid bars from back to front. The stored rectangles are the back faces and the fronts are
// the same rectangles moved by the depth offsets, so neighbours can cover each other's side faces
// and the drawing order matters.
void DrawDepthBars(ChartDocument* document, Handle chart) {
  Handle bars = Bars(chart);
  const uint8_t* p = Bytes(chart);
  const int16_t m = SeriesTotal(chart);
  const int32_t count = PlacedRectCount(bars);
  if (m < 1) return;
  const int32_t n = count / m;
  const int16_t dh = S16(p, kChartDepthH), dv = S16(p, kChartDepthV);
  const bool horizontal = Horizontal(chart);
  // The bar whose front covers its neighbour's face must come later. Upright with dh = -5, bars at
  // 0..10 and 10..20 have fronts at -5..5 and 5..15; the second front hides part of the first
  // bar's right face, so the order is left to right.
  bool forwards = horizontal ? dv > 0 : dh < 1;
  // Reversed categories are stored in the opposite screen direction, so the walk through the list
  // turns round too.
  if (p[kChart2DAxes + kAxisReversed] != 0) forwards = !forwards;
  const bool oneFace = Stacking(chart) != 0 && m > 1;
  Pattern pattern{};
  for (int32_t step = 0; step < count; ++step) {
    const int32_t k = forwards ? step + 1 : count - step;
    const int32_t i = (k - 1) / m + 1;
    const int16_t j = int16_t((k - 1) % m + 1);
    const Rect back = PlacedRect(bars, k);
    const Rect front = Moved(back, dh, dv);
    // In a stack only the outermost bar shows the face across the stack
    // (the top face upright, the side face horizontal).
    bool acrossFace = true;
    // The count in the list need not be a multiple of m. With 7 rectangles and 3 series n is 2,
    // and the seventh falls in category 3, which is not searched because its group is incomplete.
    if (oneFace && i <= n) {
      int32_t best = (i - 1) * m + 1;
      for (int32_t s = 1; s <= m; ++s) {
        const Rect r = PlacedRect(bars, (i - 1) * m + s);
        const Rect b = PlacedRect(bars, best);
        if (horizontal ? r.left < b.left : r.top < b.top) best = (i - 1) * m + s;
      }
      acrossFace = best == k;
    }
    // The faces that show are those the front moves away from: with dh = -6 and dv = 4 the front
    // lies down and to the left, so the top and right faces are seen.
    const int16_t faceRow = dv >= 1 ? back.top : back.bottom;
    const int16_t faceColumn = dh >= 1 ? back.left : back.right;
    const bool drawRowFace = horizontal ? true : (!oneFace || acrossFace);
    const bool drawColumnFace = horizontal ? (!oneFace || acrossFace) : true;
    const FillStyle fill = SeriesFill(chart, j);
    const LineStyle line = SeriesLine(chart, j);
    if (fill.kind != 0) {
      ApplyFillStyle(document, &fill, &pattern);
      // The slanted faces go first and the front last, so the front covers any part of them that
      // it overlaps.
      if (drawRowFace) FillParallelogram(document, back.left, faceRow, back.right, faceRow, dh, dv, &pattern);
      if (drawColumnFace)
        FillParallelogram(document, faceColumn, back.top, faceColumn, back.bottom, dh, dv, &pattern);
      FillRectPattern(&front, &pattern);
    }
    if (line.kind != 0) {
      ApplyLineStyle(document, nullptr, &line);
      if (drawRowFace) OutlineParallelogram(document, back.left, faceRow, back.right, faceRow, dh, dv);
      if (drawColumnFace) OutlineParallelogram(document, faceColumn, back.top, faceColumn, back.bottom, dh, dv);
      FrameRectCentred(document, &front);
      PenBackAfterComment(document);
    }
  }
}

// Gives labels and selection marks the front face of a bar, which is where the reader sees it. On
// false the anchor is left untouched and the caller skips that bar.
bool ColumnAnchor(Handle chart, int32_t category, int16_t series, Rect* anchor) {
  Rect bar;
  if (!ColumnBarRect(chart, category, series, &bar)) return false;
  *anchor = Moved(bar, S16(Bytes(chart), kChartDepthH), S16(Bytes(chart), kChartDepthV));
  return true;
}

// Value labels may reach outside the plot, so their united rectangle is gathered first and handed
// on as extra room. The bars must already be laid out, since the labels are placed from them.
void ColumnBounds(ChartDocument* document, Handle chart) {
  Rect labels{0, 0, 0, 0};
  if (Bytes(chart)[kChartLabelPosition] != 0)
    ValueLabels2D(document, 3, Point{0, 0}, &labels, Horizontal(chart), 0, ColumnAnchor, chart);
  Bounds2D(document, labels, chart);
}

// Repeats the layout at the present plot size without computing the value range again, so it suits
// changes that leave the values and the stacking alone.
void Relayout(ChartDocument* document, Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  ColumnLayout(document, int16_t(plot.bottom - plot.top), int16_t(plot.right - plot.left), chart);
}

// Each layout can change the room that labels take and so ask for yet another plot size. The limit
// ends the loop even when the sizes never settle.
constexpr int kFitPasses = 4;
void Fit(ChartDocument* document, Handle chart) {
  int16_t height = 0, width = 0;
  for (int pass = 0; pass < kFitPasses && FitPlotToFrame(document, Horizontal(chart), &height, &width, chart); ++pass)
    ColumnLayout(document, height, width, chart);
}

// The value range comes first because the bars read the axis minimum and scale from the record. It
// depends on the stacking, since stacked sums reach further than single values.
void LayOutAgain(ChartDocument* document, Handle chart) {
  ComputeValueRange(document, Stacking(chart), chart);
  Relayout(document, chart);
  Fit(document, chart);
}

// Returns true only when settings were accepted, stored and laid out. Cancelling, or a dialog that
// does not open, leaves the record as it was.
bool RunColumnOptions(ChartDocument* document, Handle chart) {
  Str255 title;
  GetIndexedString(title, kChartFormTitles, kColumnOptionsTitle);
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  ChartDlgSetLong(record, "vOver", S16(Bytes(chart), kColumnOverlap));
  ChartDlgSetLong(record, "vGap", S16(Bytes(chart), kColumnGap));
  ChartDlgLeaveContext(record, context);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen(kColumnOptionsForm, title, &anywhere, 1, kMovableModalWindow, 0, record);
  if (dialog == 0) return false;
  const bool dates = Bytes(chart)[kChartScaleKind] == 2;
  const int16_t stacking = Stacking(chart);
  ChartDlgBeginUpdate(dialog);
  ChartDlgSetLong(dialog, "vStack", stacking != 0 ? 1 : 0);
  ChartDlgSetLong(dialog, "vProp", stacking == 2 ? 1 : 0);
  ChartDlgSetLong(dialog, "vHoriz", Horizontal(chart) ? 1 : 0);
  // Stacking is not offered when the scale kind is 2, and the proportional box is available only
  // while stacking is on.
  ChartDlgEnable(dialog, "vStack", dates ? 0 : 1);
  ChartDlgEnable(dialog, "vProp", !dates && stacking != 0 ? 1 : 0);
  ChartDlgEndUpdate(dialog);
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
    // Only a hit on the stacking box needs work while the dialog is open; the other items are read
    // once at the end.
    if (!ChartDlgHitIs(hit, "vStack")) continue;
    const bool stacked = ChartDlgGetLong(dialog, "vStack") != 0;
    // Stacking sets the overlap to 100 so that the segments line up, and side by side sets it to
    // 0. The user can still change the number afterwards.
    ChartDlgSetLong(dialog, "vOver", stacked ? 100 : 0);
    if (!stacked) ChartDlgSetLong(dialog, "vProp", 0);
    ChartDlgEnable(dialog, "vProp", stacked ? 1 : 0);
  }
  if (!cancelled) {
    uint8_t* p = Bytes(chart);
    const bool proportional = ChartDlgGetLong(dialog, "vProp") != 0;
    const bool stacked = ChartDlgGetLong(dialog, "vStack") != 0;
    // Proportional takes precedence over plain stacking, which gives the three stored values 2, 1
    // and 0.
    p[kColumnStacking] = uint8_t(proportional ? 2 : stacked ? 1 : 0);
    p[kColumnHorizontal] = ChartDlgGetLong(dialog, "vHoriz") != 0 ? 1 : 0;
    // Typed numbers may be anything, so they are brought into 0..100 before they are stored as 16
    // bits.
    Put16(p, kColumnOverlap, std::clamp<int32_t>(ChartDlgGetLong(dialog, "vOver"), 0, 100));
    Put16(p, kColumnGap, std::clamp<int32_t>(ChartDlgGetLong(dialog, "vGap"), 0, 100));
  }
  ChartDlgClose(dialog);
  if (cancelled) return false;
  LayOutAgain(document, chart);
  return true;
}

// Prepares the column part of a record, either from stored data or with the defaults of a new
// chart. Stored data returns early and keeps its own settings, with no new value range computed
// here.
int16_t InitColumnPart(ChartDocument* document, Handle stored, Handle chart) {
  const int16_t error = RestoreOwnPart(stored, chart, kColumnRecordBytes, kColumnBars, kColumnPartBytes);
  if (error != 0) return error;
  uint8_t* p = Bytes(chart);
  if (stored != nullptr) {
    // Only the 16-bit fields depend on byte order: a gap of 25 (0x0019) from the other order would
    // read as 6400 (0x1900). The single-byte settings need no swap.
    if (ChartSwapFlag) {
      Put16(p, kColumnOverlap, ByteSwap16(uint16_t(S16(p, kColumnOverlap))));
      Put16(p, kColumnGap, ByteSwap16(uint16_t(S16(p, kColumnGap))));
    }
    return 0;
  }
  const int16_t m = SeriesTotal(chart);
  int16_t e = SizeSeriesStyles(document, m, chart);
  if (e == 0) e = SetLegendEntryCount(SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries), m);
  if (e != 0) return e;
  // Fetched again because the calls that size the style and legend lists may have moved the
  // record's block.
  p = Bytes(chart);
  if (m < 2) p[kChartTips + kTipContents] &= uint8_t(~2);
  p[kColumnHorizontal] = 0;
  p[kColumnStacking] = 0;
  Put16(p, kColumnOverlap, 0);
  // With a single series this gap makes a bar 1 / 1.25, or 80 per cent, of its category's width.
  Put16(p, kColumnGap, 25);
  p[kChartOnTicks] = 0;
  ComputeValueRange(document, 0, chart);
  TurnCrowdedCategoryLabels(chart);
  return 0;
}

}  // namespace

// Believes the stored count only as far as the block can hold it: a 44-byte block has room for 5
// rectangles, whatever its header says. A null or too short handle counts as 0 and a negative
// count becomes 0.
int32_t PlacedRectCount(Handle rects) {
  if (rects == nullptr || HandleByteSize(rects) < 4) return 0;
  const int32_t n = S32(Bytes(rects), 0);
  return std::clamp<int32_t>(n, 0, (HandleByteSize(rects) - 4) / 8);
}

// Positions are 1-based, and one outside the list gives an empty rectangle instead of reading past
// the block.
Rect PlacedRect(Handle rects, int32_t n) {
  if (n < 1 || n > PlacedRectCount(rects)) return Rect{0, 0, 0, 0};
  return RectAt(Bytes(rects), 4 + 8 * (n - 1));
}

// Finds a bar by its 1-based category and series. On false the caller's rectangle is not written.
bool ColumnBarRect(Handle chart, int32_t category, int16_t series, Rect* bar) {
  const int16_t m = SeriesTotal(chart);
  Handle bars = Bars(chart);
  if (bars == nullptr || series < 1 || series > m || category < 1) return false;
  // Computed in 64 bits so that a large category number cannot overflow before the range test.
  // With 3 series, category 2 and series 1 give position 4.
  const int64_t k = int64_t(category - 1) * m + series;
  if (k > PlacedRectCount(bars)) return false;
  *bar = PlacedRect(bars, int32_t(k));
  return true;
}

// Shifts the laid-out rectangles without a new layout. The horizontal shift is in the upper 16
// bits and the vertical in the lower, so 0x00050003 moves by 5 across and 3 down; the casts to
// int16_t bring back negative shifts.
void OffsetPlacedRects(Handle rects, intptr_t parameter) {
  const uint32_t packed = uint32_t(parameter);
  const int16_t dh = int16_t(packed >> 16), dv = int16_t(packed & 0xFFFF);
  for (int32_t k = 1; k <= PlacedRectCount(rects); ++k)
    PutRect(Bytes(rects), 4 + 8 * (k - 1), Moved(PlacedRect(rects, k), dh, dv));
}

// Uses the same packing as the offset message, horizontal in the upper half, while Point takes its
// vertical coordinate first.
Point PointOfParameter(intptr_t parameter) {
  const uint32_t packed = uint32_t(parameter);
  return Point{int16_t(packed & 0xFFFF), int16_t(packed >> 16)};
}

// The stored bounds cover the chart's parts, the caller's extra rectangle and the placed legend
// together.
void Bounds2D(ChartDocument* document, const Rect& extra, Handle chart) {
  Rect bounds;
  PartsBounds(document, 255, &bounds, chart);
  chart_rect::Unite(&bounds, extra);
  UnitePlacedLegend(document, &bounds, chart);
  PutRect(Bytes(chart), kChartBoundsRect, bounds);
}

// One walk over the labels serves four modes: 0 draws them, 1 marks those of the selected series,
// 2 returns the series whose label holds the point, and 3 unites their rectangles into out.
// Sharing the placement keeps hits and marks in step with what is drawn. The out rectangle is
// touched only in mode 3, so other callers may pass null.
int16_t ValueLabels2D(ChartDocument* document, int16_t mode, Point point, Rect* out, bool horizontal, int16_t widen,
                      LabelAnchor anchor, Handle chart) {
  const int32_t n = CategoryCount(chart);
  const int16_t m = SeriesTotal(chart);
  const int16_t selected = S16(Bytes(chart), kChartSelIndex);
  ChartTextState text;
  SaveTextState(&text);
  int16_t answer = 0;
  // A hit ends both loops through the answer rather than by returning, so the saved text state is
  // still restored below.
  for (int32_t i = 1; i <= n && answer == 0; ++i) {
    for (int16_t j = 1; j <= m && answer == 0; ++j) {
      if (mode == 1 && j != selected) continue;
      Rect place;
      if (!anchor(chart, i, j, &place)) continue;
      // Widening applies across the bar's width, so it is used only for upright charts.
      if (!horizontal && widen != 0) {
        place.left = int16_t(place.left - widen);
        place.right = int16_t(place.right + widen);
      }
      Handle label = nullptr;
      BuildValueLabel(document, &label, i, j, chart);
      if (label == nullptr) continue;
      const uint8_t* textAt = StyleItem(SlotHandle(Bytes(chart) + kChartItemTexts), j, kTextStyleBytes);
      const TextStyle style = textAt != nullptr ? LoadTextStyle(textAt) : DefaultChartTextStyle();
      // The font must be set before it is measured, since the line height passed on below comes
      // from the current font.
      ApplyTextStyle(document, &style);
      FontInfo info{};
      GetFontMetrics(&info);
      LabelBoxStyle box{};
      const uint8_t* fillAt = StyleItem(SlotHandle(Bytes(chart) + kChartItemFills), j, kFillStyleBytes);
      if (fillAt != nullptr) box.fill = LoadFillStyle(fillAt);
      const double value = GetSeriesValue(document, int16_t(Bytes(chart)[kChartScaleKind]), i,
                                          SeriesValues(SlotHandle(Bytes(chart) + kChartSeriesList), j));
      Rect placed{0, 0, 0, 0};
      PlaceValueLabel(document, value < 0, horizontal, mode == 0, label, int16_t(info.ascent + info.descent), &box,
                      &place, &placed, chart);
      // The label text belongs to this loop and is released on each round, once it has been
      // placed.
      DisposeChartHandle(label);
      if (mode == 1) DrawRectMarks(document, &placed);
      else if (mode == 2 && chart_rect::Inside(point, placed)) answer = j;
      else if (mode == 3) chart_rect::Unite(out, placed);
    }
  }
  RestoreTextState(&text);
  return answer;
}

// Lays out a plot of the given size at the origin. The frame must come before the bars, which read
// its plot rectangle and axis position, and the bounds come last because they need the bars for
// the labels.
void ColumnLayout(ChartDocument* document, int16_t height, int16_t width, Handle chart) {
  FreeSlotHandle(Bytes(chart) + kColumnBars);
  PutRect(Bytes(chart), kChartPlotRect, Rect{0, 0, height, width});
  if (Horizontal(chart)) LayoutFrame2DHorizontal(document, chart);
  else LayoutPlotFrame(document, chart);
  ComputeColumnBars(document, chart);
  ColumnBounds(document, chart);
  Bytes(chart)[kChartChanged] = 1;
}

void DrawColumns(ChartDocument* document, Handle chart) {
  ChartDrawScope scope(document, chart);
  if (!scope.ready()) return;  // without a place for the clip nothing is drawn
  if (Horizontal(chart)) DrawFrame2DHorizontal(document, chart);
  else DrawPlotFrame(document, chart);
  // Axes and their labels lie partly outside the plot, so the frame is drawn before the clip is
  // narrowed to it.
  ClipToPlot(document, scope.savedClip(), chart);
  if (Bars(chart) != nullptr) {
    if (S16(Bytes(chart), kChartDepthH) == 0 && S16(Bytes(chart), kChartDepthV) == 0) DrawFlatBars(document, chart);
    else DrawDepthBars(document, chart);
  }
  // Value labels and the legend can extend past the plot, so the narrow clip ends before they are
  // drawn.
  scope.EndBoundsClip();
  if (Bytes(chart)[kChartLabelPosition] != 0)
    ValueLabels2D(document, 0, Point{0, 0}, nullptr, Horizontal(chart), 0, ColumnAnchor, chart);
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) LayoutLegend(document, 1, chart);
}

// Shared search over any list in the placed-rectangle layout. On a miss, or with no series, the
// three results are left unwritten.
bool FindPlacedRectAt(Handle rects, int16_t seriesCount, Point point, int16_t* category, int16_t* series, Rect* rect) {
  const int32_t count = PlacedRectCount(rects);
  for (int32_t k = 1; k <= count && seriesCount > 0; ++k) {
    const Rect r = PlacedRect(rects, k);
    if (chart_rect::Inside(point, r)) {
      *category = int16_t((k - 1) / seriesCount + 1);
      *series = int16_t((k - 1) % seriesCount + 1);
      *rect = r;
      return true;
    }
  }
  return false;
}

bool FindBarAt(Handle chart, Point point, int16_t* category, int16_t* series, Rect* rect) {
  return FindPlacedRectAt(Bars(chart), SeriesTotal(chart), point, category, series, rect);
}

void FillItemTip(ChartDocument* document, int16_t category, int16_t series, const Rect& rect, ChartTipAtBlock* block,
                 Handle chart) {
  block->category = category;
  block->series = series;
  block->tipRect = rect;
  BuildTipText(document, chart, Bytes(chart) + kChartTips, category, series, block->text);
}

// Answers with the kind of part in the upper 16 bits and its index in the lower, so a label of
// series 3 gives 9 * 65536 + 3 = 589827; 0 means nothing was hit. The legend is drawn last and
// therefore tested first, and the bare plot is the last resort.
int32_t HitTestColumns(ChartDocument* document, Point point, Handle chart) {
  const uint8_t* p = Bytes(chart);
  if (p[kChartLegend + kLegendShown] != 0 && HitTestLegend(document, point, chart)) return 2 * 65536;
  p = Bytes(chart);
  for (int16_t axis = 0; axis < 2; ++axis)
    if (chart_rect::Inside(point, RectAt(p, kChart2DLabels + axis * kLabelBytes + kLabelRect))) return 4 * 65536 + axis;
  for (int16_t axis = 0; axis < 2; ++axis)
    if (chart_rect::Inside(point, RectAt(p, kChart2DTitles + axis * kTitleBytes + kTitleRect))) return 5 * 65536 + axis;
  for (int16_t axis = 0; axis < 2; ++axis)
    if (chart_rect::Inside(point, RectAt(p, kChart2DAxes + axis * kAxisBytes + kAxisRect))) return 3 * 65536 + axis;
  // Labels, bars and grid lines are looked for only within the plot; a point outside it ends here.
  if (!chart_rect::Inside(point, RectAt(p, kChartPlotRect))) return 0;
  if (p[kChartLabelPosition] != 0) {
    const int16_t j = ValueLabels2D(document, 2, point, nullptr, Horizontal(chart), 0, ColumnAnchor, chart);
    if (j != 0) return 9 * 65536 + j;
  }
  p = Bytes(chart);
  // The list holds back faces while the user points at fronts, so the point is moved back by the
  // depth: with dh = 6, a click at 106 is tested at 100.
  const Point back{int16_t(point.v - S16(p, kChartDepthV)), int16_t(point.h - S16(p, kChartDepthH))};
  int16_t category = 0, series = 0;
  Rect r;
  if (FindBarAt(chart, back, &category, &series, &r)) return 8 * 65536 + series;
  int16_t part = 0, index = 0;
  if (HitTestGridLines(document, &part, &index, point, chart, Horizontal(chart))) return part * 65536 + index;
  return 1 * 65536;
}

// Serves the line, fill, text, selection and undo messages shared between chart types. The return
// value says whether the message was taken, and an error code would travel in result. The caller
// supplies its own relayout as a callback, so nothing here depends on columns.
bool CommonStyleMessage(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart,
                        ChartRelayout again, int16_t* result) {
  *result = 0;
  switch (message) {
    case ChartMsgGetLine: {
      auto* b = reinterpret_cast<ChartGetLineBlock*>(parameter);
      int16_t kind, index;
      ElementFromRef(b->kind, b->id, &kind, &index);
      if (out != nullptr) *out = GetElementLineStyle(document, kind, index, &b->line, chart) ? 1 : 0;
      return true;
    }
    case ChartMsgSetLine: {
      auto* b = reinterpret_cast<ChartSetLineBlock*>(parameter);
      int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
      // The current selection is the target unless the block names an element itself.
      if (!b->useSelection) ElementFromRef(b->kind, b->id, &kind, &index);
      const int16_t applied = SetElementLineStyle(document, kind, index, b->flags, &b->line, chart);
      if (applied != 0) Bytes(chart)[kChartChanged] = 1;
      if (out != nullptr) *out = applied;
      return true;
    }
    case ChartMsgGetFill: {
      auto* b = reinterpret_cast<ChartGetFillBlock*>(parameter);
      int16_t kind, index;
      ElementFromRef(b->kind, b->id, &kind, &index);
      if (out != nullptr) *out = GetElementFillStyle(document, kind, index, &b->fill, chart) ? 1 : 0;
      return true;
    }
    case ChartMsgSetFill: {
      auto* b = reinterpret_cast<ChartSetFillBlock*>(parameter);
      int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
      if (!b->useSelection) ElementFromRef(b->kind, b->id, &kind, &index);
      const int16_t applied = SetElementFillStyle(document, kind, index, b->flags, &b->fill, chart);
      if (applied != 0) Bytes(chart)[kChartChanged] = 1;
      if (out != nullptr) *out = applied;
      return true;
    }
    case ChartMsgGetText: {
      auto* b = reinterpret_cast<ChartGetTextBlock*>(parameter);
      int16_t kind, index;
      ElementFromRef(b->kind, b->id, &kind, &index);
      if (out != nullptr) *out = GetElementTextSpec(document, kind, index, &b->text, chart) ? 1 : 0;
      return true;
    }
    case ChartMsgSetText: {
      auto* b = reinterpret_cast<ChartSetTextBlock*>(parameter);
      int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
      if (!b->useSelection) ElementFromRef(b->kind, b->id, &kind, &index);
      const int16_t applied = SetElementTextStyle(document, kind, index, b->flags, &b->text, chart);
      // A text change alters label sizes and needs a layout; line and fill changes only mark the
      // chart as changed.
      if (applied != 0) again(document, chart);
      if (out != nullptr) *out = applied;
      return true;
    }
    case ChartMsgGetSelection: {
      auto* b = reinterpret_cast<ChartSelectionBlock*>(parameter);
      RefFromElement(S16(Bytes(chart), kChartSelKind), S16(Bytes(chart), kChartSelIndex), &b->kind, &b->id);
      return true;
    }
    case ChartMsgUndo: {
      // Read before undoing, because the undo call may overwrite the record that tells what kind
      // of change it was.
      const int16_t kind = S16(Bytes(chart), kChartUndo + kUndoKind);
      const bool undone = UndoChartAttribute(document, chart);
      if (undone) {
        Bytes(chart)[kChartChanged] = 1;
        if (kind == kUndoText || kind == kUndoLegendMove) again(document, chart);
      }
      if (out != nullptr) *out = undone ? 1 : 0;
      return true;
    }
    default: return false;
  }
}

// Adds the value label and tip messages to the shared style ones. New label settings lead to a
// relayout, while tips take no room in the chart and need none.
bool Common2DMessage(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart,
                     ChartRelayout again, int16_t* result) {
  if (CommonStyleMessage(document, message, parameter, out, chart, again, result)) return true;
  switch (message) {
    case ChartMsgGetValueLabels:
      GetValueLabelSettings(reinterpret_cast<ChartValueLabelBlock*>(parameter), chart);
      return true;
    case ChartMsgSetValueLabels:
      SetValueLabelSettings(document, reinterpret_cast<const ChartValueLabelBlock*>(parameter), chart);
      again(document, chart);
      return true;
    case ChartMsgGetTips:
      GetTipSettings(Bytes(chart) + kChartTips, reinterpret_cast<ChartTipsBlock*>(parameter));
      return true;
    case ChartMsgSetTips:
      SetTipSettings(document, chart, reinterpret_cast<const ChartTipsBlock*>(parameter), Bytes(chart) + kChartTips);
      return true;
    default: return false;
  }
}

namespace {

// Leaves out the value range, which depth and label settings do not affect, unlike LayOutAgain.
void RelayoutAndFit(ChartDocument* document, Handle chart) {
  Relayout(document, chart);
  Fit(document, chart);
}

}  // namespace

int16_t ColumnChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart) {
  // Comes before the size test because a new record has no column part yet and this message is
  // what creates it.
  if (message == ChartMsgInitPart) return InitColumnPart(document, reinterpret_cast<Handle>(parameter), chart);
  // Any other message on a short record grows it first, since the code below reads fields up to
  // kColumnRecordBytes. Freeing is the exception, as there is no bar list to release.
  if (HandleByteSize(chart) < kColumnRecordBytes) {
    if (message == ChartMsgFreePart) return 0;
    if (const int16_t error = ResizeChartRecord2D(chart, kColumnRecordBytes)) return error;
  }
  int16_t result = 0;
  // Value label settings are held back from the shared code, which would compute the value range
  // again; their own case below only lays out and fits.
  if (message != ChartMsgSetValueLabels && Common2DMessage(document, message, parameter, out, chart, LayOutAgain, &result))
    return result;
  switch (message) {
    case ChartMsgFreePart: FreeSlotHandle(Bytes(chart) + kColumnBars); return 0;
    case ChartMsgCheckData:
      NormalizeValueLabels(chart);
      NormalizeTipSettings(chart);
      return 0;
    case ChartMsgCopyPart:
      return CopyOwnPart(reinterpret_cast<Handle>(parameter), chart, kColumnRecordBytes, kColumnBars, kColumnHorizontal,
                         kColumnPartBytes - 4);
    case ChartMsgDraw: DrawColumns(document, chart); return 0;
    case ChartMsgOffset: OffsetPlacedRects(Bars(chart), parameter); return 0;
    case ChartMsgDrawSelection: {
      const int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
      if (kind == 8) {
        // A selected series is marked on its bar in each category, on the front faces.
        for (int32_t i = 1; i <= CategoryCount(chart); ++i) {
          Rect r;
          if (ColumnAnchor(chart, i, index, &r)) DrawRectMarks(document, &r);
        }
      } else if (kind == 9) {
        ValueLabels2D(document, 1, Point{0, 0}, nullptr, Horizontal(chart), 0, ColumnAnchor, chart);
      } else {
        DrawSelectionMarks2D(document, Horizontal(chart), chart);
      }
      return 0;
    }
    case ChartMsgGetOptions: {
      // The block holds five 16-bit numbers: the leading 4, then horizontal, stacking, overlap and
      // gap. The set message reads the last four from the same offsets.
      Handle h = NewChartHandle(10);
      if (h == nullptr) return ChartMemoryError();
      const uint8_t* p = Bytes(chart);
      Put16(Bytes(h), 0, 4);
      Put16(Bytes(h), 2, p[kColumnHorizontal]);
      Put16(Bytes(h), 4, Stacking(chart));
      Put16(Bytes(h), 6, S16(p, kColumnOverlap));
      Put16(Bytes(h), 8, S16(p, kColumnGap));
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgSetOptions: {
      Handle h = reinterpret_cast<Handle>(parameter);
      if (h != nullptr && HandleByteSize(h) >= 10) {
        const uint8_t* o = Bytes(h);
        uint8_t* p = Bytes(chart);
        const int16_t horizontal = S16(o, 2), stacking = S16(o, 4), overlap = S16(o, 6), gap = S16(o, 8);
        // Each setting is checked alone, and one out of range keeps its old value: a horizontal of
        // -1 or a gap of 120 changes nothing.
        if (horizontal >= 0) p[kColumnHorizontal] = horizontal != 0 ? 1 : 0;
        // Follows the dialog's rule that a chart with scale kind 2 cannot be stacked, while side
        // by side is always accepted.
        if (stacking == 0 || ((stacking == 1 || stacking == 2) && p[kChartScaleKind] != 2))
          p[kColumnStacking] = uint8_t(stacking);
        if (overlap >= 0 && overlap <= 100) Put16(p, kColumnOverlap, overlap);
        if (gap >= 0 && gap <= 100) Put16(p, kColumnGap, gap);
      }
      LayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgOptionsDialog: {
      const bool accepted = RunColumnOptions(document, chart);
      if (out != nullptr) *out = accepted ? 1 : 0;
      if (accepted) Fit(document, chart);
      return 0;
    }
    case ChartMsgFrameChanged: Fit(document, chart); return 0;
    case ChartMsgLayout: LayOutAgain(document, chart); return 0;
    case ChartMsgSetData: {
      const int16_t error =
          InstallChartData(document, 1, reinterpret_cast<const ChartDataBlock*>(parameter), chart);
      // Data that could not be installed returns its error without starting a new layout.
      if (error != 0) return error;
      LayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgUpdateBounds:
      ColumnBounds(document, chart);
      Fit(document, chart);
      return 0;
    case ChartMsgIsHorizontal:
      if (out != nullptr) *out = Horizontal(chart) ? 1 : 0;
      return 0;
    case ChartMsgHitTest:
      if (out != nullptr) *out = HitTestColumns(document, PointOfParameter(parameter), chart);
      return 0;
    // Moving the legend changes no values, so the drag gets the plain relayout as its callback.
    case ChartMsgTrackDrag: DragSelectedLegend(document, parameter, out, chart, Relayout); return 0;
    case ChartMsgSavePart: return SaveOwnPart(chart, kColumnBars, kColumnPartBytes, out);
    case ChartMsgCommandMask:
      if (out != nullptr) *out = int32_t(CommandMask2D(chart));
      return 0;
    case ChartMsgGetDepth: GetDepthOffsets(reinterpret_cast<ChartDepthBlock*>(parameter), chart); return 0;
    case ChartMsgSetDepth:
      SetDepthOffsets(reinterpret_cast<const ChartDepthBlock*>(parameter), chart);
      RelayoutAndFit(document, chart);
      return 0;
    case ChartMsgSetValueLabels:
      SetValueLabelSettings(document, reinterpret_cast<const ChartValueLabelBlock*>(parameter), chart);
      RelayoutAndFit(document, chart);
      return 0;
    case ChartMsgTipAt: {
      auto* b = reinterpret_cast<ChartTipAtBlock*>(parameter);
      const int16_t dh = S16(Bytes(chart), kChartDepthH), dv = S16(Bytes(chart), kChartDepthV);
      int16_t category = 0, series = 0;
      Rect r;
      // Over a bar, its category, series and front face replace those in the block. Elsewhere the
      // caller's category and series stay, and the text is built for them as long as neither is 0.
      if (FindBarAt(chart, Point{int16_t(b->v - dv), int16_t(b->h - dh)}, &category, &series, &r)) {
        b->category = category;
        b->series = series;
        b->tipRect = Moved(r, dh, dv);
      }
      if (b->category != 0 && b->series != 0)
        BuildTipText(document, chart, Bytes(chart) + kChartTips, b->category, b->series, b->text);
      return 0;
    }
    // Tells the caller that this type does not handle the message, as distinct from 0 for success.
    default: return kChartNotServed;
  }
}

// The handler serves chart type 2. Removing it puts null in the same table entry.
void InstallColumnChartType() { SetChartTypeHandler(ChartHandlerOfType(2), ColumnChartHandler); }
void RemoveColumnChartType() { SetChartTypeHandler(ChartHandlerOfType(2), nullptr); }
