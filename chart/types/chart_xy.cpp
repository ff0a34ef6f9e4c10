/*
 * Lays out, draws and hit-tests charts of points given by an x and a y value, with markers, lines,
 * arrows and regression lines. XYChartHandler receives the messages; new data runs through value
 * ranges, regressions and layout, and is then fitted to the frame. The 2-D frame code knows one
 * value axis, so each layout and drawing runs it twice: upright for y, and horizontally for x with
 * the two axes' settings exchanged. Drawing, marking and hit testing share the same loops, chosen
 * by a mode, so what is hit matches what is drawn.
 */
#include "chart/types/chart_xy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_dialogs.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/engine/chart_depth.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_value_labels.h"
#include "chart/types/chart_draw_scope.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_legend.h"
#include "chart/types/chart_polar.h"
#include "chart/types/chart_rects.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"

using namespace chart_layout;

namespace {

// The first axis and label block of the 2-D part belongs to x, the second to y.
constexpr int32_t kXYCategoryAxis = kChart2DAxes;
constexpr int32_t kXYValueAxis = kChart2DAxes + kAxisBytes;
constexpr int32_t kXYCategoryLabels = kChart2DLabels;
constexpr int32_t kXYValueLabels = kChart2DLabels + kLabelBytes;
// Upper limit on the fitting rounds, so a layout that keeps changing cannot loop forever.
constexpr int kXYFitPasses = 4;
constexpr const char* kXYOptionsForm = "CT_XYOptions";
constexpr int16_t kXYOptionsTitle = 41;
constexpr int16_t kXYMovableModal = 5;
constexpr int16_t kXYFormTitles = 14507;

// Points into the record's block, so it must be fetched again after the record is resized.
uint8_t* XYOwn(Handle chart) { return Bytes(chart) + kXYPart; }
Handle XYSeriesList(Handle chart) { return SlotHandle(Bytes(chart) + kChartSeriesList); }
int16_t XYSeriesTotal(Handle chart) {
  Handle list = XYSeriesList(chart);
  return list == nullptr ? 0 : SeriesCount(list);
}
// The first series stands for all of them: its length is the number of points in every pair.
int32_t XYPointTotal(Handle chart) {
  Handle list = XYSeriesList(chart);
  Handle first = list == nullptr ? nullptr : SeriesValues(list, 1);
  return first == nullptr ? 0 : ValueListCount(first);
}

// Exchanges the value axis's settings with the x axis's, so that the 2-D
// frame's passes over "the value axis" work on the x axis: the scale
// fields, the crossings and the axis, grid-line and label blocks. Undone
// when it goes out of scope.
class XAxisAsValueAxis {
 public:
  // Swap is its own inverse, so the constructor and the destructor call the same function. For the
  // same reason two of these must not be alive at once on one chart: the second would turn the
  // first one's exchange back.
  explicit XAxisAsValueAxis(Handle chart) : chart_(chart) { Swap(); }
  ~XAxisAsValueAxis() { Swap(); }
  XAxisAsValueAxis(const XAxisAsValueAxis&) = delete;
  XAxisAsValueAxis& operator=(const XAxisAsValueAxis&) = delete;

 private:
  // The two stretches must not overlap, and n may be at most 64, the size of the buffer.
  void Exchange(int32_t a, int32_t b, int32_t n) {
    uint8_t* p = Bytes(chart_);
    uint8_t t[64];
    std::memcpy(t, p + a, size_t(n));
    std::memmove(p + a, p + b, size_t(n));
    std::memcpy(p + b, t, size_t(n));
  }
  void Swap() {
    // The y settings lie in the common record and the x settings in the chart's own part, so these
    // fields are exchanged across the two. The reals take slots of 10 bytes, which are moved
    // whole.
    Exchange(kChartScaleKind, kXYPart + kXYScaleKind, 1);
    Exchange(kChartAutoFlags, kXYPart + kXYAutoFlags, 4);
    Exchange(kChartDataMin, kXYPart + kXYDataMin, 10);
    Exchange(kChartDataMax, kXYPart + kXYDataMax, 10);
    Exchange(kChartAxisMin, kXYPart + kXYAxisMin, 10);
    Exchange(kChartAxisMax, kXYPart + kXYAxisMax, 10);
    Exchange(kChartMinorKind, kXYPart + kXYMinorKind, 2);
    Exchange(kChartMinorCount, kXYPart + kXYMinorCount, 10);
    Exchange(kChartMajorKind, kXYPart + kXYMajorKind, 2);
    Exchange(kChartMajorCount, kXYPart + kXYMajorCount, 10);
    Exchange(kChartScale, kXYPart + kXYScale, 10);
    Exchange(kChartCrossingValue, kXYPart + kXYCrossingValue, 10);
    Exchange(kChartCrossingCategory, kXYPart + kXYCrossing, 2);
    // Here both blocks lie side by side in the 2-D part. While exchanged, the first block of each
    // kind holds y and the second x. The title blocks are not exchanged.
    Exchange(kChart2DAxes, kChart2DAxes + kAxisBytes, kAxisBytes);
    Exchange(kChart2DGrids, kChart2DGrids + kGridBytes, kGridBytes);
    Exchange(kChart2DLabels, kChart2DLabels + kLabelBytes, kLabelBytes);
  }
  Handle chart_;
};

// Bytes of the record set for a while and put back.
class HeldBytes {
 public:
  explicit HeldBytes(Handle chart) : chart_(chart) {}
  ~HeldBytes() {
    // Goes backwards, so a byte that was set twice ends with its first value: 1 set to 0 and then
    // to 2 goes back to 0 and then to 1.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) Bytes(chart_)[it->first] = it->second;
  }
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;
  void Set(int32_t at, uint8_t value) {
    held_.emplace_back(at, Bytes(chart_)[at]);
    Bytes(chart_)[at] = value;
  }

 private:
  Handle chart_;
  std::vector<std::pair<int32_t, uint8_t>> held_;
};

// The category blocks (the x axis's own) kept out of an upright frame pass.
void HideCategoryParts(HeldBytes& held, bool withLabels) {
  held.Set(kChart2DGrids + kGridMinorShown, 0);
  held.Set(kChart2DGrids + kGridMajorShown, 0);
  held.Set(kXYCategoryAxis + kAxisLine + kStyleKind, 0);
  if (withLabels) held.Set(kXYCategoryLabels + kLabelPosition, 0);
}

bool XYFromCategories(Handle chart) { return XYOwn(chart)[kXYFromCategories] != 0; }

// Axis 0 is x and 1 is y. Pair 3 reads x from series 5 and y from series 6; when x comes from the
// categories, all pairs share that list and each series is the y of one pair.
Handle XYListOf(Handle chart, int16_t pair, int16_t axis) {
  Handle list = XYSeriesList(chart);
  if (XYFromCategories(chart))
    return axis == 0 ? SlotHandle(Bytes(chart) + kChartCategories) : SeriesValues(list, pair);
  return SeriesValues(list, int16_t(axis == 0 ? 2 * pair - 1 : 2 * pair));
}

int16_t XYListKind(Handle list) { return list == nullptr ? -1 : XYListScaleKind(ValueListType(list)); }

// The data test: x and y lists that plot, and at least one pair. With
// apply the kinds and where x comes from are stored.
int16_t CheckXYData(Handle chart, bool apply) {
  // Type 80 asks for x from the categories; for type 8 the flag in the chart's own part decides.
  // The type is tested first, so the flag counts for nothing in any other type.
  const bool fromCategories = Bytes(chart)[kChartType] == 80 || (Bytes(chart)[kChartType] == 8 && XYFromCategories(chart));
  Handle categories = SlotHandle(Bytes(chart) + kChartCategories);
  const int16_t categoryType = categories == nullptr ? -1 : ValueListType(categories);
  // Only x taken from the categories must plot; a chart of pairs keeps its
  // categories as the points' names (tips and point labels), texts included.
  const bool plotted = categoryType == kValueReal || categoryType == kValueDate || categoryType == kValueInteger ||
                       categoryType == kValueLong;
  // Even a chart of pairs needs a category list, though it may hold texts there.
  if (categories == nullptr || (fromCategories && !plotted)) return kChartDatesRefused;
  const int16_t m = XYSeriesTotal(chart);
  // Five series give two pairs, and the fifth is not drawn.
  const int16_t pairs = fromCategories ? m : int16_t(m / 2);
  if (pairs < 1) return kChartTooFewSeries;
  Handle list = XYSeriesList(chart);
  // The first pair alone decides the kinds of both scales; the lists of later pairs are not looked
  // at.
  Handle y = SeriesValues(list, fromCategories ? 1 : 2);
  Handle x = fromCategories ? categories : SeriesValues(list, 1);
  const int16_t yKind = XYListKind(y), xKind = XYListKind(x);
  if (yKind < 0 || xKind < 0) return kChartDatesRefused;
  if (apply) {
    XYOwn(chart)[kXYScaleKind] = uint8_t(xKind);
    Bytes(chart)[kChartScaleKind] = uint8_t(yKind);
    XYOwn(chart)[kXYFromCategories] = fromCategories ? 1 : 0;
  }
  return 0;
}

void XYValueRange(ChartDocument* document, Handle chart, int16_t axis) {
  const int16_t pairs = XYPairCount(chart);
  const int32_t n = XYPointTotal(chart);
  Handle first = pairs >= 1 ? XYListOf(chart, 1, axis) : nullptr;
  // Starting both ends at 0 keeps zero inside a numeric range: values from 5 to 20 give 0 to 20.
  // Dates start at the first value instead, or a range of a few days would be squeezed against day
  // zero.
  double low = 0, high = 0;
  if (XYListKind(first) == 2 && n >= 1) low = high = GetXYValue(document, chart, 1, axis, 1, false);
  for (int16_t p = 1; p <= pairs; ++p)
    for (int32_t i = 1; i <= n; ++i) {
      // Taken as the scale shows them, so on a logarithmic scale the range is one of exponents.
      const double v = GetXYValue(document, chart, p, axis, i, false);
      low = std::min(low, v);
      high = std::max(high, v);
    }
  if (axis == 1) {
    PutReal(Bytes(chart), kChartDataMin, low);
    PutReal(Bytes(chart), kChartDataMax, high);
  } else {
    PutReal(XYOwn(chart), kXYDataMin, low);
    PutReal(XYOwn(chart), kXYDataMax, high);
  }
}

// The records belong to the chart and hang on a slot of its part, so they have to be freed before
// that slot is overwritten.
void ReleaseRegressions(Handle chart) { FreeSlotHandle(XYOwn(chart) + kXYRegressions); }

// Least squares per pair; a pair whose x values are all equal is marked
// vertical and gets no line.
int16_t ComputeRegressions(ChartDocument* document, Handle chart) {
  // The old records go first, so after a failed allocation the chart does not keep lines for data
  // it no longer has.
  ReleaseRegressions(chart);
  const int16_t pairs = XYPairCount(chart);
  const int32_t n = XYPointTotal(chart);
  if (pairs < 1) return 0;
  // One record per pair. The vertical mark below is written only when it applies, so the code
  // counts on the new block being zeroed.
  Handle records = NewChartHandle(pairs * kRegressionBytes);
  if (records == nullptr) return ChartMemoryError();
  for (int16_t p = 1; p <= pairs; ++p) {
    uint8_t* r = Bytes(records) + (p - 1) * kRegressionBytes;
    // Two passes: the means first, then the variance of x and the mean of the products. For (1,
    // 2), (2, 4), (3, 6) the means are 2 and 4, the variance is 2/3 and the covariance 28/3 - 8 =
    // 4/3, which gives slope 2 and intercept 0.
    double sx = 0, sy = 0;
    for (int32_t i = 1; i <= n; ++i) {
      sx += GetXYValue(document, chart, p, 0, i, false);
      sy += GetXYValue(document, chart, p, 1, i, false);
    }
    const double mx = n > 0 ? sx / n : 0, my = n > 0 ? sy / n : 0;
    double variance = 0, products = 0;
    for (int32_t i = 1; i <= n; ++i) {
      const double x = GetXYValue(document, chart, p, 0, i, false), y = GetXYValue(document, chart, p, 1, i, false);
      variance += (x - mx) * (x - mx);
      products += x * y;
    }
    if (n > 0) {
      variance /= n;
      products /= n;
    }
    const double covariance = products - mx * my;
    PutReal(r, kRegressionMeanX, mx);
    // With equal x values, or with no points, the variance is 0 and the slope would be a division
    // by zero.
    if (variance != 0) {
      const double slope = covariance / variance;
      PutReal(r, kRegressionSlope, slope);
      PutReal(r, kRegressionIntercept, my - slope * mx);
    } else {
      r[kRegressionVertical] = 1;
    }
  }
  SetSlotHandle(XYOwn(chart) + kXYRegressions, records);
  return 0;
}

// Measures the font set at the moment, so the text style must be applied before. The leading is
// not counted.
int16_t XYLineHeight(int16_t* ascent) {
  FontInfo info;
  GetFontMetrics(&info);
  *ascent = info.ascent;
  return int16_t(info.ascent + info.descent);
}

// The pixel column of x (without the zero floor when `floor` is false).
int32_t XColumn(Handle chart, double x, bool floor) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  // Distance from the axis minimum times pixels per unit: with a minimum of 10 and a scale of 4, x
  // = 15 lies 20 pixels from the left edge, or from the right edge on a reversed axis.
  double d = (x - Real(XYOwn(chart), kXYAxisMin)) * Real(XYOwn(chart), kXYScale);
  // Written as a negated comparison so that a value that is not a number lands on 0 as well.
  if (floor && !(d > 0)) d = 0;
  // Bounds far values before the conversion to an integer, since callers narrow the result to 16
  // bits.
  const int32_t offset = int32_t(std::clamp(std::trunc(d), -30000.0, 30000.0));
  return Bytes(chart)[kXYCategoryAxis + kAxisReversed] != 0 ? plot.right - offset : plot.left + offset;
}
int32_t YRow(Handle chart, double y, bool floor) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  double d = (y - Real(Bytes(chart), kChartAxisMin)) * Real(Bytes(chart), kChartScale);
  if (floor && !(d > 0)) d = 0;
  const int32_t offset = int32_t(std::clamp(std::trunc(d), -30000.0, 30000.0));
  // Rows grow downwards, so the usual direction subtracts from the bottom. As with columns, a
  // value above the axis maximum is not held back at the plot's edge.
  return Bytes(chart)[kXYValueAxis + kAxisReversed] != 0 ? plot.top + offset : plot.bottom - offset;
}

struct XYStyles {
  FillStyle fill;
  LineStyle line;
};
// A pair without a stored fill or line keeps the default that XYStyles starts with.
XYStyles XYPairStyles(Handle chart, int16_t p) {
  XYStyles s;
  const uint8_t* f = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesFills), p, kFillStyleBytes);
  const uint8_t* l = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesLines), p, kLineStyleBytes);
  if (f != nullptr) s.fill = LoadFillStyle(f);
  if (l != nullptr) s.line = LoadLineStyle(l);
  return s;
}

// A box of 6 pixels around the point: row 50, column 100 give 47 to 53 and 97 to 103. Drawing,
// marks, hit test and tips all use it.
Rect MarkerRect(Point at) { return Rect{int16_t(at.v - 3), int16_t(at.h - 3), int16_t(at.v + 3), int16_t(at.h + 3)}; }

void EndXYLines(ChartDocument* document) {
  // Sets the line width back to one pixel after a stroke when picture comments are in use; without
  // them there is nothing to undo.
  if (DrawingStateOf(document).pictureComments) {
    EmitLineWidthComment(document, 1, 1);
    SetPenSize(1, 1);
  }
}

// A solid one-pixel pen of the colour.
LineStyle PenOfColour(uint32_t colour) {
  LineStyle pen = DefaultLineStyle();
  pen.colour = colour;
  pen.width = int16_t(WidthFromPixels(1));
  return pen;
}

void DrawXYMarker(ChartDocument* document, uint8_t shape, const Rect& r, const XYStyles& s) {
  Pattern pattern{};
  switch (shape) {
    case kMarkerCircle:
      // A style kind of 0 leaves out the fill or the outline, so a marker can be hollow or without
      // an edge.
      if (s.fill.kind != 0) {
        ApplyFillStyle(document, &s.fill, &pattern);
        FillArcPattern(&r, 0, 360, &pattern);
      }
      if (s.line.kind != 0) {
        ApplyLineStyle(document, nullptr, &s.line);
        OutlineArc(&r, 0, 360);
      }
      break;
    case kMarkerSquare:
      if (s.fill.kind != 0) {
        ApplyFillStyle(document, &s.fill, &pattern);
        FillRectPattern(&r, &pattern);
      }
      if (s.line.kind != 0) {
        ApplyLineStyle(document, nullptr, &s.line);
        OutlineRect(&r);
      }
      break;
    case kMarkerStar: {
      // The star has no surface to fill, so its strokes take the fill colour; the pair's line
      // style plays no part.
      const LineStyle pen = PenOfColour(s.fill.colour);
      ApplyLineStyle(document, nullptr, &pen);
      // The diagonals are drawn one pixel shorter at each end than the upright and level strokes.
      const Rect in{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
      const int16_t mh = int16_t((r.left + r.right) / 2), mv = int16_t((r.top + r.bottom) / 2);
      MoveToCentred(document, in.left, in.top);
      LineToCentred(document, in.right, in.bottom);
      MoveToCentred(document, in.left, in.bottom);
      LineToCentred(document, in.right, in.top);
      MoveToCentred(document, mh, r.top);
      LineToCentred(document, mh, r.bottom);
      MoveToCentred(document, r.left, mv);
      LineToCentred(document, r.right, mv);
      break;
    }
    // Any other shape, the choice without markers among them, draws nothing.
    default: return;
  }
  EndXYLines(document);
}

// The arrowhead at b of the segment from a: its tip at b, its back
// corners 10 x cos 22.5 degrees back along the segment and 10 x sin 22.5
// degrees to each side.
void FillArrowHead(ChartDocument* document, Point a, Point b, const LineStyle& line) {
  const double dx = b.h - a.h, dy = b.v - a.v;
  const double length = std::hypot(dx, dy);
  // Two points on the same pixel give no direction, and the division below would fail.
  if (length == 0) return;
  const double ux = dx / length, uy = dy / length;
  const double back = 9.2387953, side = 3.8268343;
  // Steps back from the tip along the unit vector, then to both sides along its normal (-uy, ux).
  // A level segment ending at column 100, row 0 gets its back corners at column 91, rows 4 and -4.
  const double bx = b.h - ux * back, by = b.v - uy * back;
  // Points are written row first. The tip is repeated at the end to close the shape.
  const Point corners[4] = {b, Point{int16_t(std::lround(by + ux * side)), int16_t(std::lround(bx - uy * side))},
                            Point{int16_t(std::lround(by - ux * side)), int16_t(std::lround(bx + uy * side))}, b};
  PolyHandle poly = MakePolygon(corners, 4);
  if (poly == nullptr) return;
  FillStyle solid = DefaultFillStyle();
  solid.colour = line.colour;
  SetPatternWord(solid.pattern, 10000);
  Pattern pattern{};
  ApplyFillStyle(document, &solid, &pattern);
  FillPolygonPattern(poly, &pattern);
  DisposePolygon(poly);
}

bool XYRegressionEnds(Handle chart, int16_t p, Point* from, Point* to) {
  double slope = 0, intercept = 0;
  // False for a pair without a record and for one marked vertical, so callers simply draw no line.
  if (!XYRegressionOf(chart, p, &slope, &intercept)) return false;
  // The line spans the whole x axis. The ends are taken without the zero floor, since lifting an
  // end that lies below the y axis would change the slope.
  const double x0 = Real(XYOwn(chart), kXYAxisMin), x1 = Real(XYOwn(chart), kXYAxisMax);
  *from = Point{int16_t(YRow(chart, slope * x0 + intercept, false)), int16_t(XColumn(chart, x0, false))};
  *to = Point{int16_t(YRow(chart, slope * x1 + intercept, false)), int16_t(XColumn(chart, x1, false))};
  return true;
}

// Modes: 0 draw, 1 marks, 2 hit test (the answer the pair, *point the
// point number, 0 when a line was hit).
int16_t DrawXYSeries(ChartDocument* document, int16_t mode, Point probe, int32_t* pointHit, Handle chart,
                     int16_t only = 0) {
  const int16_t pairs = XYPairCount(chart);
  const int32_t n = XYPointTotal(chart);
  const uint8_t shape = XYOwn(chart)[kXYMarker], lines = XYOwn(chart)[kXYLineMode];
  const bool regression = XYOwn(chart)[kXYRegressionShown] != 0;
  // The state is saved for all modes, so every return below has to restore it first.
  DrawingState saved;
  SaveDrawingState(&saved);
  for (int16_t p = 1; p <= pairs; ++p) {
    // Marking passes a pair number to pick one pair; 0 takes all of them.
    if (only != 0 && p != only) continue;
    const XYStyles s = XYPairStyles(chart, p);
    Point previous{0, 0};
    for (int32_t i = 1; i <= n; ++i) {
      const Point at = XYPointAt(document, chart, p, i);
      const Rect marker = MarkerRect(at);
      if (mode == 0) {
        DrawXYMarker(document, shape, marker, s);
        // Each line runs from the point before, so the first point has none. A line style of kind
        // 0 draws no lines but keeps the markers.
        if (i > 1 && lines != kLinesNone && s.line.kind != 0) {
          ApplyLineStyle(document, nullptr, &s.line);
          MoveToCentred(document, previous.h, previous.v);
          LineToCentred(document, at.h, at.v);
          EndXYLines(document);
          if (lines == kLinesArrows) FillArrowHead(document, previous, at, s.line);
        }
      } else if (mode == 1) {
        DrawRectMarks(document, &marker);
      } else if (mode == 2) {
        // Markers can be hit only when the chart shows them. The marker is tested before the line
        // that leads to it, so a click on a point reports its number.
        if (shape != kMarkerNone && chart_rect::Inside(probe, marker)) {
          if (pointHit != nullptr) *pointHit = i;
          RestoreDrawingState(document, &saved);
          return p;
        }
        if (i > 1 && lines != kLinesNone && PointNearSegment(probe, previous.v, previous.h, at.v, at.h)) {
          // A line belongs to no single point, so 0 tells the caller that the pair was hit between
          // points.
          if (pointHit != nullptr) *pointHit = 0;
          RestoreDrawingState(document, &saved);
          return p;
        }
      }
      previous = at;
    }
    Point from, to;
    // The regression line comes after all points of its pair and takes the fill colour, which sets
    // it apart from the connecting lines. Mode 1 puts no marks on it.
    if (regression && XYRegressionEnds(chart, p, &from, &to)) {
      if (mode == 0) {
        const LineStyle pen = PenOfColour(s.fill.colour);
        ApplyLineStyle(document, nullptr, &pen);
        MoveToCentred(document, from.h, from.v);
        LineToCentred(document, to.h, to.v);
        EndXYLines(document);
      } else if (mode == 2 && PointNearSegment(probe, from.v, from.h, to.v, to.h)) {
        if (pointHit != nullptr) *pointHit = 0;
        RestoreDrawingState(document, &saved);
        return p;
      }
    }
  }
  RestoreDrawingState(document, &saved);
  return 0;
}

// The point labels: "(x ; y)" or the category name in the 18 x 18 box
// around each point. Modes: 0 draw, 1 marks of one pair, 2 hit test (the
// pair), 3 bounds into *bounds.
int16_t DrawXYPointLabels(ChartDocument* document, int16_t mode, Point probe, Rect* bounds, Handle chart,
                          int16_t only = 0) {
  // With the labels switched off there is nothing to draw, hit or measure, so all modes end here.
  if (Bytes(chart)[kChartLabelPosition] == 0) return 0;
  const int16_t pairs = XYPairCount(chart);
  const int32_t n = XYPointTotal(chart);
  const uint8_t display = Bytes(chart)[kChartLabelDisplay];
  DrawingState saved;
  SaveDrawingState(&saved);
  int16_t answer = 0;
  for (int16_t p = 1; p <= pairs && answer == 0; ++p) {
    if (only != 0 && p != only) continue;
    LabelBoxStyle style;
    const uint8_t* fill = StyleItem(SlotHandle(Bytes(chart) + kChartItemFills), p, kFillStyleBytes);
    if (fill != nullptr) style.fill = LoadFillStyle(fill);
    // Labels may have a filled box but get no frame.
    style.line.kind = 0;
    const uint8_t* text = StyleItem(SlotHandle(Bytes(chart) + kChartItemTexts), p, kTextStyleBytes);
    // The style has to be applied before the line height is measured, because the height depends
    // on the font.
    TextStyle ts = text != nullptr ? LoadTextStyle(text) : DefaultChartTextStyle();
    ApplyTextStyle(document, &ts);
    int16_t ascent = 0;
    const int16_t lineHeight = XYLineHeight(&ascent);
    for (int32_t i = 1; i <= n; ++i) {
      std::string s;
      // Display 0 writes both values, 2 the category name of the same number; any other value
      // leaves the text empty and the label out. The values are read raw, so a logarithmic scale
      // shows the number and not its exponent.
      if (display == 0) {
        const bool xDates = XYOwn(chart)[kXYScaleKind] == 2, yDates = Bytes(chart)[kChartScaleKind] == 2;
        s = "(";
        s += FormattedNumber(Bytes(chart) + kChartLabelDateCode, GetXYValue(document, chart, p, 0, i, true), xDates);
        s += " ; ";
        s += FormattedNumber(Bytes(chart) + kChartLabelDateCode, GetXYValue(document, chart, p, 1, i, true), yDates);
        s += ")";
      } else if (display == 2) {
        s = ChartItemText(SlotHandle(Bytes(chart) + kChartCategories), i);
      }
      if (s.empty()) continue;
      if (s.size() > 255) s.resize(255);
      Handle h = NewChartHandle(int32_t(s.size()));
      // Running out of memory costs this label only; the others are still tried.
      if (h == nullptr) continue;
      std::memcpy(*h, s.data(), s.size());
      const Point at = XYPointAt(document, chart, p, i);
      const Rect anchor{int16_t(at.v - 9), int16_t(at.h - 9), int16_t(at.v + 9), int16_t(at.h + 9)};
      Rect box{0, 0, 0, 0};
      // Text is drawn in mode 0 only. The other modes run the same placement for the box it
      // returns, so marks, hits and bounds agree with the drawn labels.
      PlaceValueLabel(document, false, false, mode == 0, h, lineHeight, &style, &anchor, &box, chart);
      DisposeChartHandle(h);
      if (mode == 1) DrawRectMarks(document, &box);
      if (mode == 2 && chart_rect::Inside(probe, box)) {
        answer = p;
        // Leaves the loop over the points; the outer loop stops because answer is no longer 0.
        break;
      }
      if (mode == 3 && bounds != nullptr) chart_rect::Unite(bounds, box);
    }
  }
  RestoreDrawingState(document, &saved);
  return answer;
}

// Gathers the chart's outer rectangle. The legend comes last because PlaceLegend sets it against
// the bounds of everything else, and its own rectangle is added afterwards.
void LayoutXYBounds(ChartDocument* document, Handle chart) {
  Rect bounds;
  PartsBounds(document, 255, &bounds, chart);
  DrawXYPointLabels(document, 3, Point{0, 0}, &bounds, chart);
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) {
    LayoutLegend(document, 0, chart);
    PlaceLegend(document, &bounds, chart);
    const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
    Rect legend = RectAt(Bytes(chart), kChartLegend + kLegendRect);
    // The legend's rectangle is stored relative to the plot's corner, so the corner is added
    // before uniting.
    legend = Rect{int16_t(legend.top + plot.top), int16_t(legend.left + plot.left), int16_t(legend.bottom + plot.top),
                  int16_t(legend.right + plot.left)};
    Rect grown;
    OutsetByLine(&legend, &grown, LoadLineStyle(Bytes(chart) + kChartLegend + kLegendFrame));
    chart_rect::Unite(&bounds, grown);
  }
  PutRect(Bytes(chart), kChartBoundsRect, bounds);
}

// Repeats the layout at the present plot size, for changes that move labels or the legend but not
// the plot.
void RelayoutXYChart(ChartDocument* document, Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  RelayoutXYChartAtSize(document, int16_t(plot.right - plot.left), int16_t(plot.bottom - plot.top), chart);
}

void FitXYChartToFrame(ChartDocument* document, Handle chart) {
  int16_t height = 0, width = 0;
  // Labels change with the plot's size, and the room left for the plot changes with the labels, so
  // size and layout are repeated until FitPlotToFrame asks for no more change or four rounds are
  // done.
  for (int pass = 0; pass < kXYFitPasses && FitPlotToFrame(document, false, &height, &width, chart); ++pass)
    RelayoutXYChartAtSize(document, width, height, chart);
}

void XYLayOutAgain(ChartDocument* document, Handle chart) {
  // The ranges must be up to date before the layout, which derives the scales from them.
  // Regressions are worked out again because they rest on the same data.
  XYValueRange(document, chart, 1);
  XYValueRange(document, chart, 0);
  if (XYOwn(chart)[kXYRegressionShown] != 0) ComputeRegressions(document, chart);
  else ReleaseRegressions(chart);
  RelayoutXYChart(document, chart);
  FitXYChartToFrame(document, chart);
}

void TipXYAt(ChartDocument* document, ChartTipAtBlock* block, Handle chart) {
  block->category = 0;
  block->series = 0;
  block->text[0] = 0;
  const Point probe{block->v, block->h};
  int32_t n = 0;
  // The hit test gives the pair and the point, with 0 for the point when a line was hit. The block
  // was cleared above, so without a hit it reports nothing and an empty text.
  const int16_t p = DrawXYSeries(document, 2, probe, &n, chart);
  if (p == 0) return;
  block->category = int16_t(n);
  block->series = p;
  const uint8_t show = Bytes(chart)[kChartTips + kTipContents];
  std::string text;
  // Bit 1 of the contents asks for the point's name, 2 for the legend text and 4 for the values. A
  // line has no point name. All three together read like "Name / Legend : x * y".
  const bool named = (show & 1) != 0 && n != 0;
  if (named) text += ChartItemText(SlotHandle(Bytes(chart) + kChartCategories), n);
  if (show & 2) {
    if (named) text += " / ";
    text += LegendEntryText(chart, p);
  }
  if (show & 4) {
    double x = 0, y = 0;
    bool values = false;
    if (n != 0) {
      x = GetXYValue(document, chart, p, 0, n, true);
      y = GetXYValue(document, chart, p, 1, n, true);
      // The tip belongs to the marker's box when a point was hit.
      block->tipRect = MarkerRect(XYPointAt(document, chart, p, n));
      values = true;
    } else if (ShiftDown()) {
      // The values under the pointer, rounded to what a pixel tells apart.
      auto back = [&](int16_t h, int16_t v, double* vx, double* vy) {
        // The inverse of XColumn and YRow: pixels divided by the scale plus the axis minimum,
        // counted from the other edge on a reversed axis. A scale of 0 is replaced by 1 to avoid
        // dividing by zero.
        const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
        const bool xr = Bytes(chart)[kXYCategoryAxis + kAxisReversed] != 0;
        const bool yr = Bytes(chart)[kXYValueAxis + kAxisReversed] != 0;
        const double xs = Real(XYOwn(chart), kXYScale), ys = Real(Bytes(chart), kChartScale);
        *vx = Real(XYOwn(chart), kXYAxisMin) + (xr ? plot.right - h : h - plot.left) / (xs != 0 ? xs : 1);
        *vy = Real(Bytes(chart), kChartAxisMin) + (yr ? v - plot.top : plot.bottom - v) / (ys != 0 ? ys : 1);
        // A logarithmic axis counts in exponents, so the value is raised back to a number.
        if (XYOwn(chart)[kXYScaleKind] == 1) *vx = std::pow(10.0, *vx);
        if (Bytes(chart)[kChartScaleKind] == 1) *vy = std::pow(10.0, *vy);
      };
      double x1 = 0, y1 = 0;
      back(probe.h, probe.v, &x, &y);
      // The next pixel to the right and up shows how much one pixel is worth on each axis.
      back(int16_t(probe.h + 1), int16_t(probe.v - 1), &x1, &y1);
      auto round = [](double v, double step) {
        // Without a usable step the value is given as it is.
        if (!(step > 0)) return v;
        // Cuts to the largest power of ten that is not above the step: with 0.37 per pixel the
        // unit is 0.1, and 12.3456 becomes 12.3.
        const double unit = std::pow(10.0, std::floor(std::log10(step)));
        return std::floor(v / unit) * unit;
      };
      x = round(x, std::fabs(x1 - x));
      y = round(y, std::fabs(y1 - y));
      block->tipRect = Rect{int16_t(probe.v - 1), int16_t(probe.h - 1), int16_t(probe.v + 1), int16_t(probe.h + 1)};
      values = true;
    }
    if (values) {
      if (named) text += " : ";
      text += FormattedNumber(Bytes(chart) + kChartTips + kTipSecondFormat, x, XYOwn(chart)[kXYScaleKind] == 2);
      text += " * ";
      text += FormattedNumber(Bytes(chart) + kChartTips + kTipValueFormat, y, Bytes(chart)[kChartScaleKind] == 2);
    }
  }
  PutTipText(text, block->text);
}

void MarkXYElement(ChartDocument* document, Handle chart) {
  const int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
  if (kind == kElementMajorGrid || kind == kElementMinorGrid) {
    const int16_t which = kind == kElementMajorGrid ? 1 : 0;
    // The index tells the axes apart as HitTestXYChart reports them: 1 for the y grid, 0 for the x
    // grid, which needs the exchanged settings and the horizontal pass.
    if (index == 1) {
      MarkGridLines(document, true, which, chart, false);
    } else {
      XAxisAsValueAxis x(chart);
      MarkGridLines(document, true, which, chart, true);
    }
  } else if (kind == kElementSeries) {
    DrawXYSeries(document, 1, Point{0, 0}, nullptr, chart, index);
  } else if (kind == kElementItem) {
    DrawXYPointLabels(document, 1, Point{0, 0}, nullptr, chart, index);
  } else if (kind == kElementLegend) {
    MarkLegend(document, chart);
  } else {
    DrawSelectionMarks2D(document, false, chart);
  }
}

int16_t InitXYPart(ChartDocument* document, Handle chart) {
  // The record has to grow before the next line writes into the chart's own part.
  if (const int16_t error = ResizeChartRecord2D(chart, kXYRecordBytes)) return error;
  XYOwn(chart)[kXYFromCategories] = Bytes(chart)[kChartType] == 80 ? 1 : 0;
  const int16_t checked = CheckXYData(chart, true);
  // Type 80 is just a way to create the chart. From here on it is type 8, and the flag in its own
  // part remembers where x comes from; this holds even when the data is refused.
  Bytes(chart)[kChartType] = 8;
  if (checked != 0) return checked;
  const int16_t pairs = XYPairCount(chart);
  // Styles, legend texts and legend entries are counted in pairs and not in series. The swatches
  // come after them because they are copied from the fills into those entries.
  int16_t e = SizeSeriesStyles(document, pairs, chart);
  if (e == 0) {
    // With x from the categories each pair is one series and takes its name; otherwise two series
    // names are joined into one entry.
    if (XYFromCategories(chart))
      e = RebuildLegendTexts(document, SlotHandle(Bytes(chart) + kChartSeriesNames),
                             SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries));
    else
      e = NameSeriesPairs(document, pairs, chart);
  }
  if (e == 0) e = SetLegendEntryCount(SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries), pairs);
  if (e != 0) return e;
  CopySwatchesFromFills(SlotHandle(Bytes(chart) + kChartSeriesFills),
                        SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries));
  uint8_t* p = Bytes(chart);
  // With a single pair the legend text would be the same in every tip, so it is left out.
  if (pairs < 2) p[kChartTips + kTipContents] = uint8_t(p[kChartTips + kTipContents] & ~2);
  Put16(p, kChartDepthH, 0);
  Put16(p, kChartDepthV, 0);
  // Both axes start without major grid lines.
  p[kChart2DGrids + kGridMajorShown] = 0;
  p[kChart2DGrids + kGridBytes + kGridMajorShown] = 0;
  Put16(p, kChartPartVersion, 2);
  uint8_t* own = XYOwn(chart);
  // Minimum, maximum, minor and major unit of the x axis are all found automatically at first.
  for (int32_t i = 0; i < 4; ++i) own[kXYAutoFlags + i] = 1;
  Put16(own, kXYMinorKind, kUnitNumber);
  Put16(own, kXYMajorKind, kUnitNumber);
  own[kXYMarker] = kMarkerCircle;
  own[kXYLineMode] = kLinesNone;
  own[kXYRegressionShown] = 0;
  Put32(own, kXYSpare, 0);
  Put32(own, kXYSpare + 4, 0);
  // Needs the scale kinds that CheckXYData stored above, as they decide how values are read.
  XYValueRange(document, chart, 1);
  XYValueRange(document, chart, 0);
  return 0;
}

// The stored part: the reals as extended reals, the unit kinds big-endian,
// the handle slot 0.
int16_t SaveXYPart(Handle chart, int32_t* out) {
  Handle h = NewChartHandle(kXYPartBytes);
  if (h == nullptr) return ChartMemoryError();
  uint8_t* s = Bytes(h);
  // Conversion is done on a copy, so the chart stays usable while it is saved.
  std::memcpy(s, XYOwn(chart), kXYPartBytes);
  for (int32_t at : kXYRealSlots) {
    // Each real lies in a slot of 10 bytes, wide enough for the stored extended form, so the
    // conversion works in place and no offset moves.
    const double d = Real(s, at);
    Extended80 e;
    DoubleToExtended80(&d, &e);
    std::memcpy(s + at, e.bytes, 10);
  }
  StoreBE16(s + kXYMinorKind, uint16_t(S16(XYOwn(chart), kXYMinorKind)));
  StoreBE16(s + kXYMajorKind, uint16_t(S16(XYOwn(chart), kXYMajorKind)));
  // The regression records are not saved; a handle value would mean nothing when read back, and
  // the next layout computes them from the data.
  Put32(s, kXYRegressions, 0);
  if (out != nullptr) *out = HandleToOutSlot(h);
  return 0;
}

int16_t RestoreXYPart(Handle stored, Handle chart) {
  // Size and scale kind are tested before the chart is touched, so a damaged part leaves the chart
  // as it was.
  if (HandleByteSize(stored) != kXYPartBytes) return kChartDamagedPart;
  uint8_t s[kXYPartBytes];
  // Works on a local copy, which leaves the caller's stored part unchanged.
  std::memcpy(s, *stored, kXYPartBytes);
  if (s[kXYScaleKind] > 2) return kChartDamagedPart;
  if (const int16_t error = ResizeChartRecord2D(chart, kXYRecordBytes)) return error;
  // The old part's regression records go before the bytes are replaced.
  ReleaseRegressions(chart);
  Put16(Bytes(chart), kChartPartVersion, 2);
  for (int32_t at : kXYRealSlots) {
    Extended80 e;
    std::memcpy(e.bytes, s + at, 10);
    double d = 0;
    Extended80ToDouble(&e, &d);
    // The extended value has been copied out by now. The whole slot is cleared because a double is
    // shorter than its 10 bytes and would leave old bytes behind it.
    std::memset(s + at, 0, 10);
    PutReal(s, at, d);
  }
  const uint16_t minor = LoadBE16(s + kXYMinorKind), major = LoadBE16(s + kXYMajorKind);
  Put16(s, kXYMinorKind, minor);
  Put16(s, kXYMajorKind, major);
  if (ChartSwapFlag) {
    // The crossing's two bytes are exchanged only under ChartSwapFlag, unlike the unit kinds,
    // which are read as big-endian every time.
    std::swap(s[kXYCrossing], s[kXYCrossing + 1]);
  }
  // The stored slot must not be taken for a live handle, because ReleaseRegressions would free
  // whatever it holds.
  Put32(s, kXYRegressions, 0);
  Put32(s, kXYSpare, 0);
  Put32(s, kXYSpare + 4, 0);
  std::memcpy(XYOwn(chart), s, kXYPartBytes);
  return 0;
}

void XYTakeOptions(ChartDocument* document, int16_t marker, int16_t lines, int16_t regression, Handle chart) {
  // Values out of range fall back to the defaults: marker 9 and line mode -1 become circles
  // without lines. A chart with neither markers nor lines would show no points, so it gets circles
  // too.
  if (marker < 0 || marker > 3) marker = kMarkerCircle;
  if (lines < 0 || lines > 2) lines = kLinesNone;
  if (marker == 0 && lines == 0) marker = kMarkerCircle;
  uint8_t* own = XYOwn(chart);
  own[kXYMarker] = uint8_t(marker);
  own[kXYLineMode] = uint8_t(lines);
  own[kXYRegressionShown] = regression != 0 ? 1 : 0;
  // Records that are there already are kept, since the options do not change the data they were
  // computed from.
  if (regression == 0) ReleaseRegressions(chart);
  else if (SlotHandle(XYOwn(chart) + kXYRegressions) == nullptr) ComputeRegressions(document, chart);
}

bool RunXYOptionsForm(ChartDocument* document, Handle chart) {
  Str255 title;
  GetIndexedString(title, kXYFormTitles, kXYOptionsTitle);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen(kXYOptionsForm, title, &anywhere, 1, kXYMovableModal, 0, 0);
  if (dialog == 0) return false;
  // The choices are kept in locals until the dialog is accepted, so cancelling changes nothing in
  // the chart.
  int16_t shape = XYOwn(chart)[kXYMarker], mode = XYOwn(chart)[kXYLineMode];
  // RestoreXYPart checks the scale kind but not the marker or the line mode, so values without a
  // button of their own are replaced here.
  if (shape > 3) shape = 1;
  if (mode > 2) mode = 0;
  ChartDlgBeginUpdate(dialog);
  ChartDlgSetLong(dialog, "vShowLine", XYOwn(chart)[kXYRegressionShown] != 0 ? 1 : 0);
  char name[8];
  for (int16_t k = 1; k <= 4; ++k) {
    // Button numbers start at 1 and the stored values at 0: marker 2 is button pRB3, and line mode
    // 0 is lRB1.
    std::snprintf(name, sizeof name, "pRB%d", k);
    ChartDlgSetLong(dialog, name, k - 1 == shape ? 1 : 0);
  }
  for (int16_t k = 1; k <= 3; ++k) {
    std::snprintf(name, sizeof name, "lRB%d", k);
    ChartDlgSetLong(dialog, name, k - 1 == mode ? 1 : 0);
  }
  // A chart with neither markers nor lines cannot be confirmed, the same rule that XYTakeOptions
  // enforces for other callers.
  ChartDlgEnable(dialog, "vOK", shape != 0 || mode != 0 ? 1 : 0);
  ChartDlgEndUpdate(dialog);
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
    const bool marker = ChartDlgHitIs(hit, "pRB@"), line = ChartDlgHitIs(hit, "lRB@");
    if (!marker && !line) continue;
    // The button's number is the last character of its name, so a hit on "pRB3" gives 3 and shape
    // 2.
    const int16_t digit = hit[0] > 0 ? int16_t(hit[hit[0]] - '0') : 0;
    if (digit < 1 || digit > 4) continue;
    if (marker) shape = int16_t(digit - 1);
    else mode = int16_t(digit - 1);
    ChartDlgEnable(dialog, "vOK", shape != 0 || mode != 0 ? 1 : 0);
  }
  // The check box has to be read while the dialog is still open.
  const int16_t regression = ChartDlgGetLong(dialog, "vShowLine") != 0 ? 1 : 0;
  ChartDlgClose(dialog);
  if (cancelled) return false;
  XYTakeOptions(document, shape, mode, regression, chart);
  // Lays out at the old size; the handler fits the chart to its frame after an accepted form.
  RelayoutXYChart(document, chart);
  return true;
}

}  // namespace

// Gives 0 for a number scale, 2 for a date scale and -1 for lists that cannot be plotted, texts
// among them. It does not return 1, the logarithmic scale, which depends on a setting and not on
// the data.
int16_t XYListScaleKind(int16_t valueType) {
  switch (valueType) {
    case kValueReal:
    case kValueInteger:
    case kValueLong:
    case kValueTime: return 0;
    case kValueDate: return 2;
    default: return -1;
  }
}

// Describes the x axis in the form that the scale code takes. Members ending in At are offsets
// from the start of the record, so fields of the chart's own part get kXYPart added. The others
// are copies of the present values, so a view goes out of date when the settings change.
void MakeXScaleView(Handle chart, ValueScaleView* view) {
  const uint8_t* own = XYOwn(chart);
  ValueScaleView v;
  v.is2D = 1;
  v.scaleKind = own[kXYScaleKind];
  v.crossingCategory = S16(own, kXYCrossing);
  v.crossingValueAt = kXYPart + kXYCrossingValue;
  v.autoMinimum = own[kXYAutoFlags];
  v.autoMaximum = own[kXYAutoFlags + 1];
  v.autoMinor = own[kXYAutoFlags + 2];
  v.autoMajor = own[kXYAutoFlags + 3];
  v.dataMinimum = Real(own, kXYDataMin);
  v.dataMaximum = Real(own, kXYDataMax);
  v.axisMinimumAt = kXYPart + kXYAxisMin;
  v.axisMaximumAt = kXYPart + kXYAxisMax;
  v.minorKindAt = kXYPart + kXYMinorKind;
  v.minorCountAt = kXYPart + kXYMinorCount;
  v.majorKindAt = kXYPart + kXYMajorKind;
  v.majorCountAt = kXYPart + kXYMajorCount;
  v.scaleAt = kXYPart + kXYScale;
  v.axisAt = kXYCategoryAxis;
  v.gridsAt = kChart2DGrids;
  v.labelsAt = kXYCategoryLabels;
  // The other axis of x is y.
  v.otherAxisAt = kXYValueAxis;
  *view = v;
}

int16_t XYPairCount(Handle chart) {
  // A record that has not grown to the XY size has no own part, so the flag read below would lie
  // past its end.
  if (HandleByteSize(chart) < kXYRecordBytes) return 0;
  const int16_t m = XYSeriesTotal(chart);
  return XYFromCategories(chart) ? m : int16_t(m / 2);
}

double GetXYValue(ChartDocument* document, Handle chart, int16_t pair, int16_t axis, int32_t n, bool raw) {
  int16_t kind = axis == 0 ? XYOwn(chart)[kXYScaleKind] : Bytes(chart)[kChartScaleKind];
  // Raw reading treats a logarithmic scale as a plain one and gives the number itself, as labels
  // and tips show it. Dates keep their kind.
  if (raw && kind == 1) kind = 0;
  return GetSeriesValue(document, kind, n, XYListOf(chart, pair, axis));
}

Point XYPointAt(ChartDocument* document, Handle chart, int16_t pair, int32_t n) {
  const double x = GetXYValue(document, chart, pair, 0, n, false), y = GetXYValue(document, chart, pair, 1, n, false);
  // The floor puts points below an axis minimum on the axis instead of outside the plot.
  return Point{int16_t(YRow(chart, y, true)), int16_t(XColumn(chart, x, true))};
}

bool XYRegressionOf(Handle chart, int16_t pair, double* slope, double* intercept) {
  Handle records = SlotHandle(XYOwn(chart) + kXYRegressions);
  // The number of records is checked against the block's size, so a pair added since they were
  // computed has no line yet. On false the outputs are not written.
  if (records == nullptr || pair < 1 || pair * kRegressionBytes > HandleByteSize(records)) return false;
  const uint8_t* r = Bytes(records) + (pair - 1) * kRegressionBytes;
  if (r[kRegressionVertical] != 0) return false;  // all x equal: no line to draw
  *slope = Real(r, kRegressionSlope);
  *intercept = Real(r, kRegressionIntercept);
  return true;
}

void RelayoutXYChartAtSize(ChartDocument* document, int16_t width, int16_t height, Handle chart) {
  uint8_t* p = Bytes(chart);
  // The plot is laid out with its corner at 0, 0; the other rectangles follow from it.
  PutRect(p, kChartPlotRect, Rect{0, 0, height, width});
  const Rect corner{0, 0, 0, 0};
  for (int32_t axis = 0; axis < 2; ++axis) {
    // Clears the label and title rectangles of both axes, so that a part hidden in the passes
    // below does not keep an old place and widen the bounds.
    PutRect(p, kChart2DLabels + axis * kLabelBytes + kLabelRect, corner);
    PutRect(p, kChart2DTitles + axis * kTitleBytes + kTitleRect, corner);
  }
  {
    // The y scale and labels and the x axis's row, as the upright frame
    // lays them out; its category labels and titles are not the XY's.
    HeldBytes held(chart);
    held.Set(kXYCategoryLabels + kLabelPosition, 0);
    held.Set(kChart2DTitles + kTitlePosition, 0);
    held.Set(kChart2DTitles + kTitleBytes + kTitlePosition, 0);
    LayoutPlotFrame(document, chart);
  }
  // The upright pass has settled the x axis's row and the y labels. The second pass writes the
  // same fields with its own view of them, so they are kept here and put back after it.
  const int16_t xRow = S16(Bytes(chart), kXYCategoryAxis + kAxisPosition);
  const Rect xRowRect = RectAt(Bytes(chart), kXYCategoryAxis + kAxisRect);
  const Rect yLabels = RectAt(Bytes(chart), kXYValueLabels + kLabelRect);
  {
    // The x scale and labels and the y axis's column, as the horizontal
    // frame lays out its value axis and its category axis.
    XAxisAsValueAxis x(chart);
    // Declared after the exchange on purpose: destructors run in reverse, so the held bytes go
    // back to their places before the settings are exchanged again. In the other order they would
    // be written into the wrong axis's blocks.
    HeldBytes held(chart);
    held.Set(kXYCategoryLabels + kLabelPosition, 0);  // the y labels, here
    held.Set(kChart2DTitles + kTitlePosition, 0);
    held.Set(kChart2DTitles + kTitleBytes + kTitlePosition, 0);
    LayoutFrame2DHorizontal(document, chart, StaggeredValueLabelPassHorizontal);
  }
  p = Bytes(chart);
  // What remains from the second pass is the x scale, the x labels and the y axis's column.
  Put16(p, kXYCategoryAxis + kAxisPosition, xRow);
  PutRect(p, kXYCategoryAxis + kAxisRect, xRowRect);
  PutRect(p, kXYValueLabels + kLabelRect, yLabels);
  // Titles and bounds wait until the rectangles of both axes are final.
  PlaceAxisTitles(document, chart);
  LayoutXYBounds(document, chart);
  Bytes(chart)[kChartChanged] = 1;
}

void DrawXYChart(ChartDocument* document, Handle chart) {
  ChartDrawScope scope(document, chart);
  if (!scope.ready()) return;  // without a place for the clip nothing is drawn
  {
    // The background, the x grid lines, the x axis with its ticks and the
    // x labels: the horizontal frame's value axis passes on the x axis.
    XAxisAsValueAxis x(chart);
    HeldBytes held(chart);
    HideCategoryParts(held, true);  // the y axis's blocks, here
    held.Set(kChart2DTitles + kTitlePosition, 0);
    held.Set(kChart2DTitles + kTitleBytes + kTitlePosition, 0);
    // The plot frame is left to the second pass, so that it lies over the x grid lines.
    held.Set(kChartPlotFrame + kStyleKind, 0);
    DrawFrame2DHorizontal(document, chart, StaggeredValueLabelPassHorizontal);
  }
  {
    // Then the y grid lines, the plot frame, the y axis and labels and the
    // titles, upright, over them.
    HeldBytes held(chart);
    HideCategoryParts(held, true);
    // The plot was filled in the first pass; filling it again would cover the x grid lines.
    held.Set(kChartPlotFill + kStyleKind, 0);
    DrawPlotFrame(document, chart);
  }
  // Points go over the grid and the axes, and their labels over all pairs' points.
  DrawXYSeries(document, 0, Point{0, 0}, nullptr, chart);
  DrawXYPointLabels(document, 0, Point{0, 0}, nullptr, chart);
  // The legend may lie outside the clipped bounds, so the clip ends before it is drawn.
  scope.EndBoundsClip();
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) LayoutLegend(document, 1, chart);
}

int32_t HitTestXYChart(ChartDocument* document, Point point, Handle chart) {
  // Tests roughly from the top of the drawing down, so the element that covers the others answers
  // first. The result packs kind and index: kind times 65536, plus 1 for the first pair.
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0 && HitTestLegend(document, point, chart))
    return kElementLegend * 65536;
  int16_t index = 0;
  if (HitLabelRects(point, &index, chart)) return kElementAxisLabels * 65536 + index;
  if (HitTitleRects(point, &index, chart)) return kElementAxisTitle * 65536 + index;
  if (HitAxisRects(point, &index, chart)) return kElementAxis * 65536 + index;
  if (const int16_t p = DrawXYPointLabels(document, 2, point, nullptr, chart)) return kElementItem * 65536 + p;
  int32_t n = 0;
  if (const int16_t p = DrawXYSeries(document, 2, point, &n, chart)) return kElementSeries * 65536 + p;
  // Major lines are tested before minor ones, which can fall on the same pixels.
  for (int16_t which : {int16_t(1), int16_t(0)}) {
    const int16_t kind = which == 1 ? kElementMajorGrid : kElementMinorGrid;
    bool hit = false;
    ValueGridLinePass(document, kGridHitTest, point, &hit, which, chart, false);
    if (hit) return kind * 65536 + 1;
    // Lives for one round of the loop, so the y test of the next round sees the settings in their
    // own places again, and a return restores them too.
    XAxisAsValueAxis x(chart);
    ValueGridLinePass(document, kGridHitTest, point, &hit, which, chart, true);
    if (hit) return kind * 65536;
  }
  return chart_rect::Inside(point, RectAt(Bytes(chart), kChartPlotRect)) ? kElementPlot * 65536 : 0;
}

int16_t XYChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart) {
  if (message == ChartMsgInitPart) {
    // Comes before the size check below, as both ways of setting up the part size the record
    // themselves. Without a stored part the chart starts with defaults.
    Handle stored = reinterpret_cast<Handle>(parameter);
    return stored == nullptr ? InitXYPart(document, chart) : RestoreXYPart(stored, chart);
  }
  if (HandleByteSize(chart) < kXYRecordBytes) {
    // A record that never got its own part has no regressions to free and need not grow for that.
    if (message == ChartMsgFreePart) return 0;
    if (const int16_t error = ResizeChartRecord2D(chart, kXYRecordBytes)) return error;
  }
  int16_t result = 0;
  // Style, tip and similar messages shared with the polar chart are served first; it gets this
  // chart's own layout and fitting steps.
  if (CommonFittedMessage(document, message, parameter, out, chart, RelayoutXYChart, FitXYChartToFrame, &result))
    return result;
  switch (message) {
    case ChartMsgFreePart: ReleaseRegressions(chart); return 0;
    case ChartMsgCheckData: {
      // Tests without storing, so asking about the data does not change the scale kinds.
      const int16_t error = CheckXYData(chart, false);
      if (error != 0) return error;
      NormalizeValueLabels(chart);
      NormalizeTipSettings(chart);
      return 0;
    }
    case ChartMsgCopyPart: {
      Handle source = reinterpret_cast<Handle>(parameter);
      if (source == nullptr || HandleByteSize(source) < kXYRecordBytes) return 0;
      // The chart's own records are freed before the copy overwrites the slot that leads to them.
      ReleaseRegressions(chart);
      std::memcpy(XYOwn(chart), Bytes(source) + kXYPart, kXYPartBytes);
      // The copied slot still names the source's records. It is emptied before cloning, so a
      // failed clone leaves this chart without records and not with shared ones that both would
      // free.
      ForgetSlot(XYOwn(chart) + kXYRegressions);
      Handle records = SlotHandle(Bytes(source) + kXYPart + kXYRegressions);
      if (records == nullptr) return 0;
      if (const int16_t error = CloneChartHandle(&records)) return error;
      SetSlotHandle(XYOwn(chart) + kXYRegressions, records);
      return 0;
    }
    case ChartMsgDraw: DrawXYChart(document, chart); return 0;
    case ChartMsgDrawSelection: MarkXYElement(document, chart); return 0;
    case ChartMsgGetOptions: {
      Handle h = NewChartHandle(8);
      if (h == nullptr) return ChartMemoryError();
      // Four 16-bit words: the number of options, 3, then marker, line mode and regression.
      // ChartMsgSetOptions reads the same layout.
      Put16(Bytes(h), 0, 3);
      Put16(Bytes(h), 2, XYOwn(chart)[kXYMarker]);
      Put16(Bytes(h), 4, XYOwn(chart)[kXYLineMode]);
      Put16(Bytes(h), 6, XYOwn(chart)[kXYRegressionShown]);
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgSetOptions: {
      Handle h = reinterpret_cast<Handle>(parameter);
      // A missing or short block changes no option, but the chart is still laid out and fitted
      // again.
      if (h != nullptr && HandleByteSize(h) >= 8)
        XYTakeOptions(document, S16(Bytes(h), 2), S16(Bytes(h), 4), S16(Bytes(h), 6), chart);
      RelayoutXYChart(document, chart);
      FitXYChartToFrame(document, chart);
      return 0;
    }
    case ChartMsgOptionsDialog: {
      const bool accepted = RunXYOptionsForm(document, chart);
      if (out != nullptr) *out = accepted ? 1 : 0;
      if (accepted) FitXYChartToFrame(document, chart);
      return 0;
    }
    case ChartMsgFrameChanged: FitXYChartToFrame(document, chart); return 0;
    case ChartMsgLayout: XYLayOutAgain(document, chart); return 0;
    case ChartMsgSetData: {
      const int16_t error = InstallChartData(document, 1, reinterpret_cast<const ChartDataBlock*>(parameter), chart);
      if (error != 0) return error;
      XYLayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgUpdateBounds:
      LayoutXYBounds(document, chart);
      FitXYChartToFrame(document, chart);
      return 0;
    case ChartMsgIsHorizontal:
      if (out != nullptr) *out = 0;
      return 0;
    case ChartMsgHitTest: {
      const uint32_t packed = uint32_t(parameter);
      // The low half is the row and the high half the column: 0x00640032 is row 50, column 100.
      const Point point{int16_t(packed & 0xFFFF), int16_t(packed >> 16)};
      if (out != nullptr) *out = HitTestXYChart(document, point, chart);
      return 0;
    }
    case ChartMsgSavePart: return SaveXYPart(chart, out);
    case ChartMsgCommandMask:
      // Takes command 21 out of what the other 2-D charts offer.
      if (out != nullptr) *out = int32_t(CommandMask2D(chart) & ~(1u << 21));
      return 0;
    case ChartMsgGetValueLabels: GetValueLabelSettings(reinterpret_cast<ChartValueLabelBlock*>(parameter), chart); return 0;
    case ChartMsgSetValueLabels:
      SetValueLabelSettings(document, reinterpret_cast<const ChartValueLabelBlock*>(parameter), chart);
      RelayoutXYChart(document, chart);
      FitXYChartToFrame(document, chart);
      return 0;
    case ChartMsgTipAt: TipXYAt(document, reinterpret_cast<ChartTipAtBlock*>(parameter), chart); return 0;
    default: return kChartNotServed;
  }
}

// Registers type 8 alone, the type under which InitXYPart keeps every chart it sets up.
void InstallXYChartType() { SetChartTypeHandler(ChartHandlerOfType(8), XYChartHandler); }
void RemoveXYChartType() { SetChartTypeHandler(ChartHandlerOfType(8), nullptr); }
