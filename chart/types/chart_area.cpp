/*
 * Serves the area chart type: it keeps a horizontal flag and a stacking mode (0 none, 1 stacked, 2
 * stacked to 100 per cent) in the record and lays out, draws and hit-tests the bands.
 * AreaChartHandler receives each message and passes it to the routines here or to the shared 2-D
 * ones. A change of data or options runs through LayOutAgain, which computes the value range, lays
 * out the plot and fits it to the frame. Drawing, selection marks and hit testing all take their
 * geometry from AreaPoints, which reads the plot, scale and depth offsets that the layout left in
 * the record. Those depth offsets are per series, but the frame is laid out and drawn with them
 * multiplied temporarily.
 */
#include "chart/types/chart_area.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

#include "chart/chart_dialogs.h"
#include "chart/chart_memory.h"
#include "chart/engine/chart_depth.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_scale.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_turned_text.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_legend.h"
#include "foundation/foundation.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/region_recording.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

constexpr const char* kAreaOptionsForm = "ct_AreaChartOptions";
constexpr int16_t kChartFormTitles = 14507;
constexpr int16_t kAreaOptionsTitle = 17;
constexpr int16_t kMovableModalWindow = 5;

// A chart without a series list counts as having none, so the loops from 1 to this total do not
// run.
int16_t SeriesTotal(Handle chart) {
  Handle list = SlotHandle(Bytes(chart) + kChartSeriesList);
  return list == nullptr ? 0 : SeriesCount(list);
}

// The depth offsets scaled by the series count for the frame (not when
// stacked with more than one series); the per-series values come back with
// Restore.
struct ScaledDepth {
  // The constructor changes the record itself: with 4 unstacked series a depth of 3 becomes 12
  // until Restore puts 3 back. Restore has to be called by hand, as leaving the scope does not do
  // it, and series must not be drawn before then.
  Handle chart;
  int16_t dh, dv;
  ScaledDepth(Handle c) : chart(c) {
    dh = S16(Bytes(chart), kChartDepthH);
    dv = S16(Bytes(chart), kChartDepthV);
    const int16_t m = SeriesTotal(chart);
    if (!(AreaStacking(chart) != 0 && m > 1) && m > 0) {
      Put16(Bytes(chart), kChartDepthH, dh * m);
      Put16(Bytes(chart), kChartDepthV, dv * m);
    }
  }
  void Restore() {
    Put16(Bytes(chart), kChartDepthH, dh);
    Put16(Bytes(chart), kChartDepthV, dv);
  }
};

// The band's points: the two base corners and one point per category.
struct Band {
  // No points means the series has no values. The base corners then hold no position and must not
  // be used.
  std::vector<Point> points;
  Point firstBase{0, 0}, lastBase{0, 0};
};

// Computes the outline of series c (from 1) in screen coordinates, without its closing base line.
// A stacked series runs from the base up to the sum so far, so the bands overlap and rely on the
// drawing order to show as layers.
Band AreaPoints(ChartDocument* document, int16_t c, Handle chart) {
  Band band;
  const uint8_t* p = Bytes(chart);
  Rect plot = RectAt(p, kChartPlotRect);
  const int16_t dh = S16(p, kChartDepthH), dv = S16(p, kChartDepthV);
  // The whole plot moves by one depth step, so that even the first series has room behind it for
  // its side faces.
  plot = Rect{int16_t(plot.top + dv), int16_t(plot.left + dh), int16_t(plot.bottom + dv), int16_t(plot.right + dh)};
  Handle list = SlotHandle(p + kChartSeriesList);
  const int16_t m = SeriesTotal(chart);
  Handle own = SeriesValues(list, c);
  const int32_t n = own == nullptr ? 0 : ValueListCount(own);
  if (n < 1) return band;
  const int16_t kind = int16_t(p[kChartScaleKind]);
  const int16_t stacking = AreaStacking(chart);
  const bool reversedCategories = p[kChart2DAxes + kAxisReversed] != 0;
  const bool reversedValues = p[kChart2DAxes + kAxisBytes + kAxisReversed] != 0;
  // The scale is in pixels per unit of value: with minimum 10 and scale 2, a value of 30 lies 40
  // pixels from the plot's edge. Values at or below the minimum sit on the edge itself.
  const double minimum = Real(p, kChartAxisMin), scale = Real(p, kChartScale);
  const bool horizontal = AreaHorizontal(chart);
  // Along the category axis: left to right upright, bottom to top
  // horizontal; the far end is reached exactly.
  Fixed step = horizontal ? -FixedRatio(int16_t(plot.bottom - plot.top), int16_t(std::max<int32_t>(n - 1, 1)))
                          : FixedRatio(int16_t(plot.right - plot.left), int16_t(std::max<int32_t>(n - 1, 1)));
  // In the horizontal form categories run from the bottom up, which is why the step above is
  // negative there. A reversed axis swaps the ends and the sign together; changing only one would
  // send the points out of the plot.
  int16_t firstX = horizontal ? plot.bottom : plot.left, lastX = horizontal ? plot.top : plot.right;
  if (reversedCategories) {
    std::swap(firstX, lastX);
    step = -step;
  }
  // The base comes from the category axis position, which lies across that axis: a y when upright,
  // an x when horizontal. It takes the same single depth step as the plot.
  const int16_t base = int16_t(S16(p, kChart2DAxes + kAxisPosition) + (horizontal ? dh : dv));
  // Unstacked series each lie in their own slice, while stacked ones share one. Series 3 with a
  // depth of 4 moves 8 here, plus the 4 already in the plot, so 12 in all.
  const int16_t slice = (stacking == 0 && m > 1) ? int16_t(c - 1) : 0;
  const int16_t sh = int16_t(slice * dh), sv = int16_t(slice * dv);
  for (int32_t i = 1; i <= n; ++i) {
    double value = GetSeriesValue(document, kind, i, own);
    if (stacking != 0) {
      // Positive and negative values pile up separately, each away from zero. With 5, -2 and 3 in
      // one category, series 2 ends at -2 and series 3 at 8, not at 6.
      double positive = 0, negative = 0;
      for (int16_t s = 1; s <= c; ++s) {
        const double v = GetSeriesValue(document, kind, i, SeriesValues(list, s));
        (v >= 0 ? positive : negative) += v;
      }
      value = value >= 0 ? positive : negative;
      if (stacking == 2) {
        const double total = CategoryTotal(document, chart, i, list);
        // The running sum becomes a share of the category: 30 out of a total of 120 gives 25. A
        // total that is not above zero leaves the sum as it is, which also avoids dividing by
        // zero.
        if (total > 0) value = value * 100 / total;
      }
    }
    // A value far past a fixed axis maximum stays a number (it is clipped
    // by the plot when drawn).
    const int32_t offset =
        !(value - minimum > 0) ? 0 : int32_t(std::min(std::trunc((value - minimum) * scale), 16000.0));
    // Each position is worked out from the start, not added to the previous one, so rounding does
    // not build up. The last point takes the exact end: 5 categories over 100 pixels lie at 0, 25,
    // 50, 75 and 100.
    const int16_t along = i == n ? lastX : int16_t(firstX + RoundFixedAway(Fixed(int64_t(step) * (i - 1))));
    if (horizontal) {
      const int16_t x = int16_t(reversedValues ? plot.right - offset : plot.left + offset);
      band.points.push_back(Point{int16_t(along + sv), int16_t(x + sh)});
    } else {
      const int16_t y = int16_t(reversedValues ? plot.top + offset : plot.bottom - offset);
      band.points.push_back(Point{int16_t(y + sv), int16_t(along + sh)});
    }
  }
  // The base corners share the first and last points' position along the category axis, so the
  // ends of the band are straight. Only the slice is added here, as base already holds its depth
  // step.
  if (horizontal) {
    band.firstBase = Point{int16_t(firstX + sv), int16_t(base + sh)};
    band.lastBase = Point{int16_t(lastX + sv), int16_t(base + sh)};
  } else {
    band.firstBase = Point{int16_t(base + sv), int16_t(firstX + sh)};
    band.lastBase = Point{int16_t(base + sv), int16_t(lastX + sh)};
  }
  return band;
}

// The path starts and ends at the first base corner, so n values give n + 3 points and FramePath
// needs no closing line of its own.
std::vector<Point> ClosedPath(const Band& band) {
  std::vector<Point> path;
  path.push_back(band.firstBase);
  path.insert(path.end(), band.points.begin(), band.points.end());
  path.push_back(band.lastBase);
  path.push_back(band.firstBase);
  return path;
}

void FillPath(const std::vector<Point>& path, const Pattern* pattern) {
  PolyHandle poly = MakePolygon(path.data(), int32_t(path.size()));
  if (poly == nullptr) return;  // no memory: the band is left unfilled
  FillPolygonPattern(poly, pattern);
  DisposePolygon(poly);
}

// Expects at least one point, which a path from ClosedPath has.
void FramePath(ChartDocument* document, const std::vector<Point>& path) {
  MoveToCentred(document, path[0].h, path[0].v);
  for (size_t k = 1; k < path.size(); ++k) LineToCentred(document, path[k].h, path[k].v);
}

}  // namespace

int16_t AreaStacking(Handle chart) {
  // A shorter record does not reach the stacking byte, so it is not read. A stored value above 2
  // also counts as not stacked.
  if (HandleByteSize(chart) < kAreaRecordBytes) return 0;
  const uint8_t s = Bytes(chart)[kAreaStacking];
  return s <= 2 ? s : 0;
}

bool AreaHorizontal(Handle chart) {
  return HandleByteSize(chart) >= kAreaRecordBytes && Bytes(chart)[kAreaHorizontal] != 0;
}

// Computes the rectangle around everything the chart draws and stores it in the record. DrawArea
// clips to it, so a part left out here would be cut off on the screen.
void AreaBounds(ChartDocument* document, Handle chart) {
  Rect bounds;
  PartsBounds(document, 255, &bounds, chart);
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) {
    LayoutLegend(document, 0, chart);
    PlaceLegend(document, &bounds, chart);
    // The legend's rectangle is kept relative to the plot's top left corner: a legend at 200 in a
    // plot starting at 40 lies at 240. It is then widened by its frame line before the bounds grow
    // to hold it.
    const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
    Rect legend = RectAt(Bytes(chart), kChartLegend + kLegendRect);
    legend = Rect{int16_t(legend.top + plot.top), int16_t(legend.left + plot.left), int16_t(legend.bottom + plot.top),
                  int16_t(legend.right + plot.left)};
    Rect grown;
    OutsetByLine(&legend, &grown, LoadLineStyle(Bytes(chart) + kChartLegend + kLegendFrame));
    bounds.top = std::min(bounds.top, grown.top);
    bounds.left = std::min(bounds.left, grown.left);
    bounds.bottom = std::max(bounds.bottom, grown.bottom);
    bounds.right = std::max(bounds.right, grown.right);
  }
  PutRect(Bytes(chart), kChartBoundsRect, bounds);
}

void LayoutArea(ChartDocument* document, int16_t height, int16_t width, Handle chart) {
  // Each layout puts the plot's corner at 0, 0 and takes only its size from the caller.
  PutRect(Bytes(chart), kChartPlotRect, Rect{0, 0, height, width});
  ScaledDepth depth(chart);
  if (AreaHorizontal(chart)) LayoutFrame2DHorizontal(document, chart);
  else LayoutPlotFrame(document, chart);
  // The bounds are taken while the depth is still multiplied, so that they cover the slices of all
  // series and not just one.
  AreaBounds(document, chart);
  depth.Restore();
  Bytes(chart)[kChartChanged] = 1;
}

// Draws series c in one of three ways: marks at its points for a selection, a trace of outlines
// without fill, or the full band. The trace draws its outline even when the series has no line
// style of its own.
void DrawAreaSeries(ChartDocument* document, int16_t mode, int16_t c, Handle chart) {
  const Band band = AreaPoints(document, c, chart);
  if (band.points.empty()) return;
  const int16_t m = SeriesTotal(chart);
  const int16_t stacking = AreaStacking(chart);
  if (mode == kAreaMark) {
    for (const Point& pt : band.points) DrawMark(document, pt.h, pt.v);
    // In an unstacked chart only the last series, which is drawn over the others, gets marks at
    // its base corners. In a stacked chart each series gets them.
    if (c == m || stacking != 0) {
      DrawMark(document, band.firstBase.h, band.firstBase.v);
      DrawMark(document, band.lastBase.h, band.lastBase.v);
    }
    return;
  }
  const uint8_t* fillAt = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesFills), c, kFillStyleBytes);
  const uint8_t* lineAt = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesLines), c, kLineStyleBytes);
  const FillStyle fill = fillAt != nullptr ? LoadFillStyle(fillAt) : FillStyle{};
  const LineStyle line = lineAt != nullptr ? LoadLineStyle(lineAt) : LineStyle{};
  const int16_t dh = S16(Bytes(chart), kChartDepthH), dv = S16(Bytes(chart), kChartDepthV);
  const bool depth = dh != 0 || dv != 0;
  const bool hasFill = fill.kind != 0, hasLine = line.kind != 0;
  bool nextHasFill = false;
  if (c < m) {
    // The next series lies directly above this one when stacked, so its fill decides whether this
    // band's top is hidden.
    const uint8_t* next = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesFills), int16_t(c + 1), kFillStyleBytes);
    nextHasFill = next != nullptr && LoadFillStyle(next).kind != 0;
  }
  DrawingState saved;
  SaveDrawingState(&saved);
  Pattern pattern{};
  // Stacked bands are drawn from last to first, so the top of band c would be painted over band c
  // + 1, which is already there. With three filled stacked series only the third shows its top; a
  // band without fill above it lets the top show.
  if (depth && (hasFill || hasLine) && (stacking == 0 || c == m || !nextHasFill)) {
    // Each pair of neighbouring points gives one strip running back by the depth, so n points give
    // n - 1 strips and a single point gives none. Each strip is filled before it is outlined.
    for (size_t k = 0; k + 1 < band.points.size(); ++k) {
      const Point a = band.points[k], b = band.points[k + 1];
      if (hasFill && mode != kAreaTrace) {
        ApplyFillStyle(document, &fill, &pattern);
        FillParallelogram(document, a.h, a.v, b.h, b.v, int16_t(-dh), int16_t(-dv), &pattern);
      }
      if (hasLine || mode == kAreaTrace) {
        ApplyLineStyle(document, nullptr, &line);
        OutlineParallelogram(document, a.h, a.v, b.h, b.v, int16_t(-dh), int16_t(-dv));
        if (DrawingStateOf(document).pictureComments) {
          EmitLineWidthComment(document, 1, 1);
          SetPenSize(1, 1);
        }
      }
    }
  }
  const std::vector<Point> path = ClosedPath(band);
  // The visible end face and base face of a band with depth.
  const bool reversedCategories = Bytes(chart)[kChart2DAxes + kAxisReversed] != 0;
  const bool reversedValues = Bytes(chart)[kChart2DAxes + kAxisBytes + kAxisReversed] != 0;
  // Upright: the end face at the first point when depth h > 0, the base
  // face when depth v < 0; horizontal: the end face at the first point
  // when depth v < 0, the base face when depth h > 0.
  const bool horizontal = AreaHorizontal(chart);
  // The inequality works as a flip: a reversed axis moves the first point to the opposite end, so
  // the face follows to the other point. Upright with a depth h of 3 it is the first point's face,
  // or the last point's when categories are reversed.
  const bool endAtFirst = (horizontal ? dv < 0 : dh > 0) != reversedCategories;
  const bool baseShown = (horizontal ? dh > 0 : dv < 0) != reversedValues;
  // The end face runs between the band's outermost point and the base corner below it, so both
  // must be taken from the same end.
  const Point endTop = endAtFirst ? band.points.front() : band.points.back();
  const Point endBase = endAtFirst ? band.firstBase : band.lastBase;
  // The front is painted after the top strips, which covers the parts of them that lie behind it.
  if (hasFill && mode != kAreaTrace) {
    ApplyFillStyle(document, &fill, &pattern);
    FillPath(path, &pattern);
    if (depth) {
      FillParallelogram(document, endBase.h, endBase.v, endTop.h, endTop.v, int16_t(-dh), int16_t(-dv), &pattern);
      if (baseShown)
        FillParallelogram(document, band.firstBase.h, band.firstBase.v, band.lastBase.h, band.lastBase.v,
                          int16_t(-dh), int16_t(-dv), &pattern);
    }
  }
  if (hasLine || mode == kAreaTrace) {
    ApplyLineStyle(document, nullptr, &line);
    FramePath(document, path);
    if (depth) {
      OutlineParallelogram(document, endBase.h, endBase.v, endTop.h, endTop.v, int16_t(-dh), int16_t(-dv));
      if (baseShown)
        OutlineParallelogram(document, band.firstBase.h, band.firstBase.v, band.lastBase.h, band.lastBase.v,
                             int16_t(-dh), int16_t(-dv));
    }
    if (DrawingStateOf(document).pictureComments) {
      EmitLineWidthComment(document, 1, 1);
      SetPenSize(1, 1);
    }
  }
  // Matches the save made after the early returns above, so each way through the drawing part ends
  // here.
  RestoreDrawingState(document, &saved);
}

void DrawArea(ChartDocument* document, Handle chart) {
  RgnHandle savedClip = NewRegion();
  if (savedClip == nullptr) return;  // without a place for the clip nothing is drawn
  // The clip found on entry is kept for the whole drawing and put back at the end. It also limits
  // every narrower clip set in between.
  GetClipRegion(savedClip);
  PenState pen;
  SavePenState(&pen);
  DrawingState saved;
  SaveDrawingState(&saved);
  ResetPen();
  SetClassicForeColor(0);
  {
    // The multiplied depth is for the frame only, which has to reach behind all slices.
    ScaledDepth depth(chart);
    RgnHandle bounds = NewRegion();
    if (bounds != nullptr) {
      const Rect b = RectAt(Bytes(chart), kChartBoundsRect);
      SetRectRegion(bounds, &b);
      // Intersecting with the clip on entry keeps the chart from drawing where its caller had not
      // allowed it. If no region can be made, that clip simply stays in force.
      SectRegion(bounds, savedClip, bounds);
      SetClipRegion(bounds);
    }
    if (AreaHorizontal(chart)) DrawFrame2DHorizontal(document, chart);
    else DrawPlotFrame(document, chart);
    // The clip to the plot must be set before Restore, while the record still describes the full
    // depth. The series need the single step again afterwards, since AreaPoints multiplies it by
    // the slice itself.
    ClipToPlot(document, savedClip, chart);
    depth.Restore();
    const int16_t m = SeriesTotal(chart);
    // Unstacked series are painted from the back slice to the front. Stacked ones go the other
    // way: the highest sum reaches down to the base, and each lower band then covers its lower
    // part, leaving one layer visible.
    if (AreaStacking(chart) == 0)
      for (int16_t c = 1; c <= m; ++c) DrawAreaSeries(document, kAreaDraw, c, chart);
    else
      for (int16_t c = m; c >= 1; --c) DrawAreaSeries(document, kAreaDraw, c, chart);
    if (bounds != nullptr) {
      // Going back to the wider clip lets the legend, drawn below, appear outside the plot.
      SetClipRegion(bounds);
      FreeRegion(bounds);
    }
  }
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) LayoutLegend(document, 1, chart);
  SetClipRegion(savedClip);
  FreeRegion(savedClip);
  RestorePenState(&pen);
  RestoreDrawingState(document, &saved);
}

namespace {

// Lays out again at the present plot size without computing the value range, for changes that
// leave the values alone.
void Relayout(ChartDocument* document, Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  LayoutArea(document, int16_t(plot.bottom - plot.top), int16_t(plot.right - plot.left), chart);
}

// The margins measured at one plot size can differ at the next (another
// label step, a wider value label), so the fit is taken again from the new
// layout; a few passes settle it.
constexpr int kFitPasses = 4;

void FitAreaToFrame(ChartDocument* document, Handle chart) {
  // The pass count is tested first, so after the fourth layout no further fit is asked for. The
  // loop ends earlier once FitPlotToFrame returns false, which leaves the last layout in place.
  int16_t height = 0, width = 0;
  for (int pass = 0; pass < kFitPasses && FitPlotToFrame(document, AreaHorizontal(chart), &height, &width, chart);
       ++pass)
    LayoutArea(document, height, width, chart);
}

// The order matters: the range depends on the stacking mode and sets the scale, and the fit needs
// the margins of a finished layout. Call this after the mode or the data have changed.
void LayOutAgain(ChartDocument* document, Handle chart) {
  ComputeValueRange(document, AreaStacking(chart), chart);
  Relayout(document, chart);
  FitAreaToFrame(document, chart);
}

int32_t CategoriesOf(Handle chart) { return CategoryCount(chart); }

// The right and bottom edges are outside, so an empty rectangle contains no point and a part that
// takes no room cannot be hit.
bool InRect(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// The result holds the kind of part in the high word and its index in the low word: series 3 gives
// 8 * 65536 + 3, or 524291. Parts are tried in order and the first that contains the point wins,
// except that a grid line is remembered and returned only if nothing else does.
int32_t HitTestArea(ChartDocument* document, Point point, Handle chart) {
  const uint8_t* p = Bytes(chart);
  int32_t grid = 0;
  const Rect plot = RectAt(p, kChartPlotRect);
  const int16_t k = AreaStacking(chart) != 0 ? 1 : SeriesTotal(chart);
  const int16_t dh = S16(p, kChartDepthH), dv = S16(p, kChartDepthV);
  // This is the plot at its furthest depth. Points in neither it nor the plot skip the costly test
  // of the bands.
  const Rect moved{int16_t(plot.top + k * dv), int16_t(plot.left + k * dh), int16_t(plot.bottom + k * dv),
                   int16_t(plot.right + k * dh)};
  if (InRect(point, plot) || InRect(point, moved)) {
    const int16_t m = SeriesTotal(chart);
    const bool stacked = AreaStacking(chart) != 0;
    for (int16_t i = 0; i < m; ++i) {
      // Bands are tried in the reverse of their drawing order, so the one on top wins. Trying a
      // high stacked band first would claim points of all the layers below it, as its outline
      // reaches down to the base.
      const int16_t c = stacked ? int16_t(i + 1) : int16_t(m - i);
      // The band's outline with the depth set aside, then moved to its slice.
      Put16(Bytes(chart), kChartDepthH, 0);
      Put16(Bytes(chart), kChartDepthV, 0);
      const Band band = AreaPoints(document, c, chart);
      // The depth goes back into the record at once, before an empty band can skip to the next
      // series.
      Put16(Bytes(chart), kChartDepthH, dh);
      Put16(Bytes(chart), kChartDepthV, dv);
      if (band.points.empty()) continue;
      std::vector<Point> path = ClosedPath(band);
      // With the depth at zero AreaPoints adds neither its plot step nor its slice, so both are
      // made up here: c steps when unstacked, one when stacked.
      const int16_t sh = stacked ? dh : int16_t(c * dh), sv = stacked ? dv : int16_t(c * dv);
      for (Point& q : path) q = Point{int16_t(q.v + sv), int16_t(q.h + sh)};
      PolyHandle poly = MakePolygon(path.data(), int32_t(path.size()));
      if (poly == nullptr) continue;
      RgnHandle region = NewRegion();
      bool inside = false;
      if (region != nullptr) {
        // The outline is recorded into a region instead of being drawn, which allows the point to
        // be tested against its irregular shape.
        OpenRegionRecording();
        OutlinePolygon(poly);
        CloseRegionRecording(region);
        inside = PointInRegion(point, region);
        FreeRegion(region);
      }
      DisposePolygon(poly);
      if (inside) return 8 * 65536 + c;
    }
    int16_t part = 0, index = 0;
    // Inside the plot but on no band and no grid line, the answer is the plot itself, and the
    // legend and axis parts are not tried.
    if (!HitTestGridLines(document, &part, &index, point, chart, AreaHorizontal(chart))) return 1 * 65536;
    grid = part * 65536 + index;
  }
  p = Bytes(chart);
  if (p[kChartLegend + kLegendShown] != 0 && HitTestLegend(document, point, chart)) return 2 * 65536;
  // In the low word axis 0 is the category axis and 1 the value axis, here and in the two loops
  // below.
  for (int16_t axis = 0; axis < 2; ++axis)
    if (InRect(point, RectAt(p, kChart2DLabels + axis * kLabelBytes + kLabelRect))) return 4 * 65536 + axis;
  for (int16_t axis = 0; axis < 2; ++axis)
    if (InRect(point, RectAt(p, kChart2DTitles + axis * kTitleBytes + kTitleRect))) return 5 * 65536 + axis;
  for (int16_t axis = 0; axis < 2; ++axis)
    if (InRect(point, RectAt(p, kChart2DAxes + axis * kAxisBytes + kAxisRect))) return 3 * 65536 + axis;
  return grid;
}

// The options form: stacking, stacking to 100 per cent and the horizontal
// flag as three check boxes; a date scale offers neither stacking. A form
// that does not open counts as cancelled.
bool RunAreaOptions(ChartDocument* document, Handle chart) {
  Str255 title;
  GetIndexedString(title, kChartFormTitles, kAreaOptionsTitle);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen(kAreaOptionsForm, title, &anywhere, 1, kMovableModalWindow, 0, 0);
  if (dialog == 0) return false;
  const bool dates = Bytes(chart)[kChartScaleKind] == 2;
  const int16_t stacking = AreaStacking(chart);
  ChartDlgBeginUpdate(dialog);
  ChartDlgSetLong(dialog, "vStack", stacking != 0 ? 1 : 0);
  ChartDlgSetLong(dialog, "vProp", stacking == 2 ? 1 : 0);
  ChartDlgSetLong(dialog, "vHoriz", AreaHorizontal(chart) ? 1 : 0);
  ChartDlgEnable(dialog, "vStack", dates ? 0 : 1);
  // The 100 per cent box depends on stacking, so it starts disabled when stacking is off or the
  // scale is in dates.
  ChartDlgEnable(dialog, "vProp", !dates && stacking != 0 ? 1 : 0);
  ChartDlgEndUpdate(dialog);
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
    if (!ChartDlgHitIs(hit, "vStack")) continue;
    const bool stacked = ChartDlgGetLong(dialog, "vStack") != 0;
    // Clearing the dependent box keeps the two consistent. A tick left behind would win when the
    // answers are read below and turn stacking on again.
    if (!stacked) ChartDlgSetLong(dialog, "vProp", 0);
    ChartDlgEnable(dialog, "vProp", stacked ? 1 : 0);
  }
  if (!cancelled) {
    // The answers are read before the form is closed. A cancelled form leaves the record as it was
    // and causes no new layout.
    const bool horizontal = ChartDlgGetLong(dialog, "vHoriz") != 0;
    const bool proportional = ChartDlgGetLong(dialog, "vProp") != 0;
    const bool stacked = ChartDlgGetLong(dialog, "vStack") != 0;
    Bytes(chart)[kAreaHorizontal] = horizontal ? 1 : 0;
    Bytes(chart)[kAreaStacking] = uint8_t(proportional ? 2 : stacked ? 1 : 0);
  }
  ChartDlgClose(dialog);
  if (cancelled) return false;
  LayOutAgain(document, chart);
  return true;
}

int16_t InitAreaPart(ChartDocument* document, Handle stored, Handle chart) {
  // The minimum of two categories is asked only of a new chart; a stored part is taken back
  // whatever its data.
  if (stored == nullptr && CategoriesOf(chart) < 2) return kChartTooFewValues;
  const int16_t error = ResizeChartRecord2D(chart, kAreaRecordBytes);
  if (error != 0) return error;
  uint8_t* p = Bytes(chart);
  Put16(p, kChartPartVersion, 2);
  Put16(p, kChartPartVersion + 2, 0);
  if (stored != nullptr) {
    // Up to two bytes are taken over from kAreaHorizontal on, the same two that ChartMsgSavePart
    // writes. A shorter stored block fills only what it has. The defaults below are skipped, so a
    // restored chart keeps its own styles.
    const int32_t n = std::min<int32_t>(HandleByteSize(stored), 2);
    std::memcpy(p + kAreaHorizontal, *stored, size_t(n));
    return 0;
  }
  const int16_t m = SeriesTotal(chart);
  // Fills, lines and legend entries are each brought to one per series. After the first error the
  // later steps are skipped and that error is returned.
  int16_t e = SetFillCount(document, true, m, SlotHandle(Bytes(chart) + kChartSeriesFills));
  if (e == 0) e = SetLineCount(document, m, SlotHandle(Bytes(chart) + kChartSeriesLines));
  if (e == 0) e = SetLegendEntryCount(SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries), m);
  if (e != 0) return e;
  // The calls above can allocate memory, which may move the record's block, so the pointer is
  // taken anew.
  p = Bytes(chart);
  p[kAreaHorizontal] = 0;
  p[kAreaStacking] = 0;
  p[kChartOnTicks] = 1;
  // The 0 matches the stacking byte just cleared.
  ComputeValueRange(document, 0, chart);
  TurnCrowdedCategoryLabels(chart);
  return 0;
}

}  // namespace

int16_t AreaChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart) {
  // This message comes before the size check because InitAreaPart enlarges the record itself and
  // must see whether a stored part was given.
  if (message == ChartMsgInitPart) return InitAreaPart(document, reinterpret_cast<Handle>(parameter), chart);
  // A record that never got the part (made before the type was installed)
  // gets it zeroed before anything reads or writes it.
  if (HandleByteSize(chart) < kAreaRecordBytes) {
    // A record without the part has nothing to free, so it is not enlarged just for that.
    if (message == ChartMsgFreePart) return 0;
    if (const int16_t error = ResizeChartRecord2D(chart, kAreaRecordBytes)) return error;
  }
  int16_t result = 0;
  // Messages that the shared code handles end here. It receives LayOutAgain so that its changes
  // can lay the chart out with the area type's own rules.
  if (CommonStyleMessage(document, message, parameter, out, chart, LayOutAgain, &result)) return result;
  switch (message) {
    case ChartMsgFreePart: return 0;
    case ChartMsgCheckData: return CategoriesOf(chart) < 2 ? kChartTooFewValues : 0;
    case ChartMsgCopyPart: {
      Handle source = reinterpret_cast<Handle>(parameter);
      // A source too short to hold the part leaves this chart's settings unchanged, and the
      // message still succeeds.
      if (source != nullptr && HandleByteSize(source) >= kAreaRecordBytes)
        std::memcpy(Bytes(chart) + kAreaHorizontal, Bytes(source) + kAreaHorizontal, 2);
      return 0;
    }
    case ChartMsgDraw: DrawArea(document, chart); return 0;
    case ChartMsgDrawSelection: {
      const int16_t kind = S16(Bytes(chart), kChartSelKind);
      // Kind 8 is a series, the same number HitTestArea returns in its high word, and its marks
      // follow the band. Kind 9 gets no marks here.
      if (kind == 8) DrawAreaSeries(document, kAreaMark, S16(Bytes(chart), kChartSelIndex), chart);
      else if (kind != 9) DrawSelectionMarks2D(document, AreaHorizontal(chart), chart);
      return 0;
    }
    case ChartMsgGetOptions: {
      // The block holds three 16-bit values: 2 at offset 0, the horizontal flag at 2 and the
      // stacking mode at 4. ChartMsgSetOptions reads the last two from the same places.
      Handle h = NewChartHandle(6);
      if (h == nullptr) return ChartMemoryError();
      Put16(Bytes(h), 0, 2);
      Put16(Bytes(h), 2, Bytes(chart)[kAreaHorizontal]);
      Put16(Bytes(h), 4, AreaStacking(chart));
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgSetOptions: {
      Handle h = reinterpret_cast<Handle>(parameter);
      if (h != nullptr && HandleByteSize(h) >= 6) {
        const int16_t horizontal = S16(Bytes(h), 2), stacking = S16(Bytes(h), 4);
        // A negative value leaves that setting alone, so passing -1 and 1 changes only the
        // stacking. A mode above 2 is ignored too.
        if (horizontal >= 0) Bytes(chart)[kAreaHorizontal] = horizontal != 0 ? 1 : 0;
        if (stacking >= 0 && stacking <= 2) Bytes(chart)[kAreaStacking] = uint8_t(stacking);
      }
      LayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgOptionsDialog: {
      const bool accepted = RunAreaOptions(document, chart);
      if (out != nullptr) *out = accepted ? 1 : 0;
      // RunAreaOptions has already computed the range and laid out the chart when it returns true;
      // this only takes the fit again.
      if (accepted) FitAreaToFrame(document, chart);
      return 0;
    }
    case ChartMsgFrameChanged: FitAreaToFrame(document, chart); return 0;
    case ChartMsgLayout: LayOutAgain(document, chart); return 0;
    case ChartMsgSetData: {
      const int16_t error =
          InstallChartData(document, 2, reinterpret_cast<const ChartDataBlock*>(parameter), chart);
      // When the data cannot be installed the error goes back before any new layout.
      if (error != 0) return error;
      LayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgUpdateBounds:
      AreaBounds(document, chart);
      Bytes(chart)[kChartChanged] = 1;
      FitAreaToFrame(document, chart);
      return 0;
    case ChartMsgIsHorizontal:
      if (out != nullptr) *out = AreaHorizontal(chart) ? 1 : 0;
      return 0;
    case ChartMsgHitTest:
      if (out != nullptr) *out = HitTestArea(document, PointOfParameter(parameter), chart);
      return 0;
    // Dragging the legend changes no values, so the lighter Relayout is passed and the plot keeps
    // its size.
    case ChartMsgTrackDrag: DragSelectedLegend(document, parameter, out, chart, Relayout); return 0;
    case ChartMsgSavePart: {
      Handle h = NewChartHandle(2);
      if (h == nullptr) return ChartMemoryError();
      std::memcpy(*h, Bytes(chart) + kAreaHorizontal, 2);
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgCommandMask:
      // Bits 22 and 25 are taken out of the commands the shared 2-D code offers.
      if (out != nullptr) *out = int32_t(CommandMask2D(chart) & ~((1u << 22) | (1u << 25)));
      return 0;
    case ChartMsgGetDepth: GetDepthOffsets(reinterpret_cast<ChartDepthBlock*>(parameter), chart); return 0;
    case ChartMsgSetDepth:
      SetDepthOffsets(reinterpret_cast<const ChartDepthBlock*>(parameter), chart);
      // Depth changes the room around the plot but not the values, so the range is not computed
      // again.
      Relayout(document, chart);
      FitAreaToFrame(document, chart);
      return 0;
    default: return kChartNotServed;
  }
}

// The area chart is type 1. Installing and removing set the same table entry, so messages reach
// this handler only between the two calls.
void InstallAreaChartType() { SetChartTypeHandler(ChartHandlerOfType(1), AreaChartHandler); }
void RemoveAreaChartType() { SetChartTypeHandler(ChartHandlerOfType(1), nullptr); }
