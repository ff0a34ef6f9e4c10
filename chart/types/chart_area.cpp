#include "chart/types/chart_area.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/engine/chart_depth.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_turned_text.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_legend.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

int16_t SeriesTotal(Handle chart) {
  Handle list = SlotHandle(Bytes(chart) + kChartSeriesList);
  return list == nullptr ? 0 : SeriesCount(list);
}

// The depth offsets scaled by the series count for the frame (not when
// stacked with more than one series); the per-series values come back with
// Restore.
struct ScaledDepth {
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
  std::vector<Point> points;
  Point firstBase{0, 0}, lastBase{0, 0};
};

Band AreaPoints(ChartDocument* document, int16_t c, Handle chart) {
  Band band;
  const uint8_t* p = Bytes(chart);
  Rect plot = RectAt(p, kChartPlotRect);
  const int16_t dh = S16(p, kChartDepthH), dv = S16(p, kChartDepthV);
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
  const double minimum = Real(p, kChartAxisMin), scale = Real(p, kChartScale);
  Fixed step = FixedRatio(int16_t(plot.right - plot.left), int16_t(std::max<int32_t>(n - 1, 1)));
  int16_t firstX = plot.left, lastX = plot.right;
  if (reversedCategories) {
    std::swap(firstX, lastX);
    step = -step;
  }
  const int16_t base = int16_t(S16(p, kChart2DAxes + kAxisPosition) + dv);
  const int16_t slice = (stacking == 0 && m > 1) ? int16_t(c - 1) : 0;
  const int16_t sh = int16_t(slice * dh), sv = int16_t(slice * dv);
  for (int32_t i = 1; i <= n; ++i) {
    double value = GetSeriesValue(document, kind, i, own);
    if (stacking != 0) {
      double positive = 0, negative = 0;
      for (int16_t s = 1; s <= c; ++s) {
        const double v = GetSeriesValue(document, kind, i, SeriesValues(list, s));
        (v >= 0 ? positive : negative) += v;
      }
      value = value >= 0 ? positive : negative;
      if (stacking == 2) {
        const double total = CategoryTotal(document, chart, i, list);
        if (total > 0) value = value * 100 / total;
      }
    }
    const int32_t offset = value - minimum <= 0 ? 0 : int32_t(std::trunc((value - minimum) * scale));
    const int16_t y = int16_t(reversedValues ? plot.top + offset : plot.bottom - offset);
    const int16_t x = i == n ? lastX : int16_t(firstX + RoundFixedAway(Fixed(int64_t(step) * (i - 1))));
    band.points.push_back(Point{int16_t(y + sv), int16_t(x + sh)});
  }
  band.firstBase = Point{int16_t(base + sv), int16_t(firstX + sh)};
  band.lastBase = Point{int16_t(base + sv), int16_t(lastX + sh)};
  return band;
}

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

void FramePath(ChartDocument* document, const std::vector<Point>& path) {
  MoveToCentred(document, path[0].h, path[0].v);
  for (size_t k = 1; k < path.size(); ++k) LineToCentred(document, path[k].h, path[k].v);
}

}  // namespace

int16_t AreaStacking(Handle chart) {
  if (HandleByteSize(chart) < kAreaRecordBytes) return 0;
  const uint8_t s = Bytes(chart)[kAreaStacking];
  return s <= 2 ? s : 0;
}

bool AreaHorizontal(Handle chart) {
  return HandleByteSize(chart) >= kAreaRecordBytes && Bytes(chart)[kAreaHorizontal] != 0;
}

void AreaBounds(ChartDocument* document, Handle chart) {
  Rect bounds;
  PartsBounds(document, 255, &bounds, chart);
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) {
    LayoutLegend(document, 0, chart);
    PlaceLegend(document, &bounds, chart);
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
  PutRect(Bytes(chart), kChartPlotRect, Rect{0, 0, height, width});
  ScaledDepth depth(chart);
  LayoutPlotFrame(document, chart);
  AreaBounds(document, chart);
  depth.Restore();
  Bytes(chart)[kChartChanged] = 1;
}

void DrawAreaSeries(ChartDocument* document, int16_t mode, int16_t c, Handle chart) {
  const Band band = AreaPoints(document, c, chart);
  if (band.points.empty()) return;
  const int16_t m = SeriesTotal(chart);
  const int16_t stacking = AreaStacking(chart);
  if (mode == kAreaMark) {
    for (const Point& pt : band.points) DrawMark(document, pt.h, pt.v);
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
    const uint8_t* next = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesFills), int16_t(c + 1), kFillStyleBytes);
    nextHasFill = next != nullptr && LoadFillStyle(next).kind != 0;
  }
  DrawingState saved;
  SaveDrawingState(&saved);
  Pattern pattern{};
  if (depth && (hasFill || hasLine) && (stacking == 0 || c == m || !nextHasFill)) {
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
  const bool endAtFirst = (dh > 0) != reversedCategories;
  const bool baseShown = (dv < 0) != reversedValues;
  const Point endTop = endAtFirst ? band.points.front() : band.points.back();
  const Point endBase = endAtFirst ? band.firstBase : band.lastBase;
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
  RestoreDrawingState(document, &saved);
}

void DrawArea(ChartDocument* document, Handle chart) {
  RgnHandle savedClip = NewRegion();
  if (savedClip == nullptr) return;  // without a place for the clip nothing is drawn
  GetClipRegion(savedClip);
  PenState pen;
  SavePenState(&pen);
  DrawingState saved;
  SaveDrawingState(&saved);
  ResetPen();
  SetClassicForeColor(0);
  {
    ScaledDepth depth(chart);
    RgnHandle bounds = NewRegion();
    if (bounds != nullptr) {
      const Rect b = RectAt(Bytes(chart), kChartBoundsRect);
      SetRectRegion(bounds, &b);
      SectRegion(bounds, savedClip, bounds);
      SetClipRegion(bounds);
    }
    DrawPlotFrame(document, chart);
    ClipToPlot(document, savedClip, chart);
    depth.Restore();
    const int16_t m = SeriesTotal(chart);
    if (AreaStacking(chart) == 0)
      for (int16_t c = 1; c <= m; ++c) DrawAreaSeries(document, kAreaDraw, c, chart);
    else
      for (int16_t c = m; c >= 1; --c) DrawAreaSeries(document, kAreaDraw, c, chart);
    if (bounds != nullptr) {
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
