/*
 * Builds the chart's values into screen faces for six 3-D types, then draws them, marks them or
 * finds the one under a point. Each series routine takes a Series3D snapshot, pushes its faces
 * back to front into a vector and hands that to RunFaces, where the mode is decided. Drawing,
 * marking and hit testing therefore share the same geometry, and the order of the pushes is part
 * of the result. Style indexes count from 1 in blocks of one entry per series: with S series, j, S
 * + j and 2S + j name up to three kinds of face of series j.
 */
#include "chart/types/chart_3d_series.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/types/chart_3d_record.h"
#include "chart/types/chart_frame2d.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/port.h"
#include "platform/qd/region_recording.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

// One face to draw: its screen points, its style index, its element and
// how many of its points carry selection marks.
struct Face {
  // In outline order. A marker's points go left top, left bottom, right bottom, right top, and
  // DrawSpikeOval relies on that order.
  std::vector<Point> points;
  int16_t style = 0;
  // Both count from 1 and are copied into the Hit3D result when the face is hit.
  int16_t category = 0, series = 0;
  // Marks go on the first points of the outline, so the count must not exceed the number of
  // points.
  int16_t marks = 0;
  bool oval = false;  // the spike's round marker
  bool spike = false; // the spike's line (drawn only)
};

// What every routine reads of the chart.
struct Series3D {
  ChartView3D view;
  double minimum = 0, maximum = 0;
  int16_t scaleKind = 0;
  int32_t categories = 0;
  int16_t series = 0;
  Handle values = nullptr, fills = nullptr, lines = nullptr;
  Fixed height = 0;

  // The handles are borrowed from the chart and are not released here. The view has to be loaded
  // before height, which is derived from it.
  explicit Series3D(Handle chart) {
    const uint8_t* p = Bytes(chart);
    view = LoadView3D(chart);
    minimum = Real(p, kChartAxisMin);
    maximum = Real(p, kChartAxisMax);
    scaleKind = p[kChartScaleKind];
    categories = CategoryCount(chart);
    series = SeriesCount3D(chart);
    values = SlotHandle(p + kChartSeriesList);
    fills = SlotHandle(p + kChartSeriesFills);
    lines = SlotHandle(p + kChartSeriesLines);
    height = view.yMaximum - view.yMinimum;
  }
  bool empty() const { return categories < 1 || series < 1 || values == nullptr; }
  // A series whose data handle is null reads as 0, so the routines need no test of their own for
  // it.
  double Value(ChartDocument* document, int16_t s, int32_t c) const {
    Handle data = SeriesValues(values, s);
    return data == nullptr ? 0 : GetSeriesValue(document, scaleKind, c, data);
  }
  // Not limited to the box: on an axis from 0 to 100 a value of 200 gives twice the box height.
  // Ribbons and spikes need the true height because they cut at the box edge themselves.
  int64_t Height(ChartDocument* document, int16_t s, int32_t c) const {
    return ValueHeight3D(Value(document, s, c), minimum, maximum, height);
  }
  // Within the box: for the types whose elements stand on the floor.
  Fixed Top(ChartDocument* document, int16_t s, int32_t c) const {
    // The smaller height is chosen in 64 bits, before the cast. Cast first, a height far past the
    // maximum could wrap and land somewhere inside the box.
    return view.yMinimum + Fixed(std::min<int64_t>(Height(document, s, c), height));
  }
  Point At(Fixed x, Fixed y, Fixed z) const { return Project3DPoint(Point3D{x, y, z}, view); }
  // The divisor is kept at 1 or more so that a count of 0 cannot divide by zero. The division
  // drops its remainder, so the slots together may end a few units short of xMaximum.
  Fixed CategorySlot() const { return (view.xMaximum - view.xMinimum) / Fixed(std::max<int32_t>(categories, 1)); }
  Fixed SeriesSlot() const { return (view.zMaximum - view.zMinimum) / Fixed(std::max<int16_t>(series, 1)); }
  // Position k (from 0) of n on the lines from lo to hi, the last at hi.
  static Fixed OnLine(Fixed lo, Fixed hi, int32_t k, int32_t n) {
    // The last position returns hi itself instead of a multiple of the step, which has lost its
    // remainder. From 0 to 100 with n = 4 the step is 33 and the positions are 0, 33, 66 and 100,
    // not 99. With a single position, k = 0 gives lo.
    if (n <= 1 || k >= n - 1) return k <= 0 && n <= 1 ? lo : hi;
    return lo + Fixed((int64_t(hi - lo) / (n - 1)) * k);
  }
};

Face MakeFace(std::initializer_list<Point> points, int16_t style, int32_t category, int16_t series, int16_t marks) {
  Face f;
  f.points.assign(points);
  f.style = style;
  f.category = int16_t(category);
  f.series = series;
  // A negative count asks for marks on all the points, so a caller with a whole face to mark
  // passes -1.
  f.marks = marks < 0 ? int16_t(f.points.size()) : marks;
  return f;
}

void DrawSpikeLine(ChartDocument* document, const Face& face) {
  LineStyle line = DefaultLineStyle();  // solid black, a quarter pixel: one pixel wide
  line.kind = 1;
  line.colour = 0;
  SetPatternWord(line.pattern, 10000);
  line.width = 256;
  int16_t width = 0;
  ApplyLineStyle(document, &width, &line);
  MoveToCentred(document, face.points[0].h, face.points[0].v);
  LineToCentred(document, face.points[1].h, face.points[1].v);
  // The pen returns to one pixel when picture comments are in use, so the spike's thin line width
  // does not carry over into what is drawn next.
  if (DrawingStateOf(document).pictureComments) {
    EmitLineWidthComment(document, 1, 1);
    SetPenSize(1, 1);
  }
}

void DrawFace(ChartDocument* document, const Face& face, const Series3D& s) {
  // The spike's line takes its own fixed black style; the series' fill and line styles apply to
  // the marker alone.
  if (face.spike) {
    DrawSpikeLine(document, face);
    return;
  }
  if (face.oval) {
    // Either list may be null, and either item too. A null style passed on makes DrawSpikeOval
    // leave out that part, so a marker can be filled without an outline or outlined without a
    // fill.
    const uint8_t* f = s.fills == nullptr ? nullptr : StyleItem(s.fills, face.style, kFillStyleBytes);
    const uint8_t* l = s.lines == nullptr ? nullptr : StyleItem(s.lines, face.style, kLineStyleBytes);
    FillStyle fill;
    LineStyle line;
    if (f != nullptr) fill = LoadFillStyle(f);
    if (l != nullptr) line = LoadLineStyle(l);
    DrawSpikeOval(document, face.points.data(), f != nullptr ? &fill : nullptr, l != nullptr ? &line : nullptr);
    return;
  }
  Draw3DFace(document, int32_t(face.points.size()), face.points.data(), face.style, s.fills, s.lines);
}

// The face's outline recorded as a region; the point tested against it.
bool HitFace(ChartDocument* document, const Face& face, const Series3D& s, Point point, Rect* box) {
  const uint8_t* l = s.lines == nullptr ? nullptr : StyleItem(s.lines, face.style, kLineStyleBytes);
  // The outline is what forms the region, so a face with no line style, or with line kind 0, is
  // not hit even where its fill can be seen.
  if (l == nullptr || l[kStyleKind] == 0) return false;
  RgnHandle region = NewRegion();
  if (region == nullptr) return false;
  const LineStyle line = LoadLineStyle(l);
  PenState pen;
  SavePenState(&pen);
  // While the region is open, the outline calls go into it instead of onto the screen. They still
  // change the pen, which is why its state is saved before and restored after the region is
  // closed.
  OpenRegionRecording();
  if (face.oval) {
    DrawSpikeOval(document, face.points.data(), nullptr, &line);
  } else {
    int16_t width = 0;
    ApplyLineStyle(document, &width, &line);
    OutlineThroughPoints(document, int32_t(face.points.size()), face.points.data());
  }
  CloseRegionRecording(region);
  RestorePenState(&pen);
  const bool hit = PointInRegion(point, region);
  // The box is written only on a hit; on a miss the caller's rectangle keeps its old contents.
  if (hit) RegionBounds(region, box);
  FreeRegion(region);
  return hit;
}

// Runs the faces of a routine (given in drawing order) in the mode.
void RunFaces(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit, const Series3D& s,
              const std::vector<Face>& faces) {
  switch (mode) {
    case k3DDraw:
      for (const Face& f : faces) DrawFace(document, f, s);
      break;
    case k3DMark:
      // Each face of the selected style is marked, across all categories. The spike's line has the
      // same style index as its marker and is excluded by its flag.
      for (const Face& f : faces)
        if (!f.spike && f.style == *index) DrawMarks(document, f.marks, f.points.data());
      break;
    case k3DHitTest: {
      *index = 0;
      // The list is in drawing order, so walking it backwards meets the face painted last, the one
      // visible on top, before those it covers.
      for (auto f = faces.rbegin(); f != faces.rend(); ++f) {
        if (f->spike) continue;
        Rect box;
        if (!HitFace(document, *f, s, point, &box)) continue;
        *index = f->style;
        // A caller that wants only the style index passes null. When nothing is hit, index stays 0
        // and hit is left as it was.
        if (hit != nullptr) *hit = Hit3D{f->category, f->series, box};
        return;
      }
      break;
    }
    default: break;
  }
}

int16_t Percent(Handle chart, int32_t at) { return S16(Bytes(chart), at); }

}  // namespace

Fixed ElementSize3D(Fixed slot, int16_t gapMode, int16_t percent) {
  // The percentage is limited first, so an element is not wider than its slot. For a slot of 1000
  // and 75 percent, gap mode 1 gives 1000 * 100 / 175 = 571 and mode 0 gives 750.
  const int32_t p = std::clamp<int32_t>(percent, 0, 100);
  if (gapMode == 1) return Fixed(int64_t(slot) * 100 / (100 + p));
  return Fixed(int64_t(slot) * p / 100);
}

int64_t ValueHeight3D(double value, double minimum, double maximum, Fixed boxHeight) {
  // The negated comparisons also catch a value or limit that is not a number, as well as an empty
  // axis range that would divide by zero. All of these give height 0.
  if (!(maximum > minimum) || !(value > minimum)) return 0;
  // On an axis from 0 to 200, a value of 50 in a box 1000 high gives 50 * 1000 / 200 = 250.
  const double h = (value - minimum) * double(boxHeight) / (maximum - minimum);
  // Far past the maximum the height only needs to stay beyond the box.
  constexpr double kFar = double(int64_t(1) << 40);
  return h >= kFar ? int64_t(kFar) : int64_t(h);
}

bool ClipSegmentToBox(int64_t* x0, int64_t* y0, int64_t* x1, int64_t* y1, Fixed yMinimum, Fixed yMaximum) {
  // A segment wholly on one side is rejected here, so any end moved below has its partner at
  // another height and the interpolation has a slope to work with.
  if ((*y0 > yMaximum && *y1 > yMaximum) || (*y0 < yMinimum && *y1 < yMinimum)) return false;
  // Slides one end along the segment to the limit. In a box from 0 to 100, the end (10, 150) of a
  // segment from (0, 50) moves by -10 * -50 / -100 = -5 and becomes (5, 100).
  auto move = [](int64_t* xa, int64_t* ya, int64_t xb, int64_t yb, int64_t limit) {
    if (yb == *ya) return;
    *xa += int64_t(double(xb - *xa) * double(limit - *ya) / double(yb - *ya));
    *ya = limit;
  };
  if (*y0 > yMaximum) move(x0, y0, *x1, *y1, yMaximum);
  else if (*y0 < yMinimum) move(x0, y0, *x1, *y1, yMinimum);
  // The second end is measured against the first after that one has moved. Both still lie on the
  // same line, so a segment that crosses the whole box is cut properly at top and bottom.
  if (*y1 > yMaximum) move(x1, y1, *x0, *y0, yMaximum);
  else if (*y1 < yMinimum) move(x1, y1, *x0, *y0, yMinimum);
  return true;
}

void DrawSpikeOval(ChartDocument* document, const Point points[4], const FillStyle* fill, const LineStyle* line) {
  // Each side is the mean of the two projected corners on it, since the projection need not leave
  // the marker an upright rectangle. Bottom and right get 1 more because a rectangle does not
  // include the pixels at those two edges. Corners at 10 and 20 give sides 10 and 21.
  const Rect r{int16_t((points[0].v + points[3].v) >> 1), int16_t((points[0].h + points[1].h) >> 1),
               int16_t(((points[1].v + points[2].v) >> 1) + 1), int16_t(((points[3].h + points[2].h) >> 1) + 1)};
  if (fill != nullptr && fill->kind != 0) {
    Pattern pattern;
    ApplyFillStyle(document, fill, &pattern);
    FillOvalPattern(&r, &pattern);
  }
  if (line != nullptr && line->kind != 0) {
    int16_t width = 0;
    ApplyLineStyle(document, &width, line);
    OutlineOval(&r);
    if (DrawingStateOf(document).pictureComments) {
      EmitLineWidthComment(document, 1, 1);
      SetPenSize(1, 1);
    }
  }
}

void Draw3DColumnSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit,
                        Handle chart) {
  const Series3D s(chart);
  if (s.empty()) return;
  const uint8_t* p = Bytes(chart);
  const Fixed catSlot = s.CategorySlot(), serSlot = s.SeriesSlot();
  const Fixed width = ElementSize3D(catSlot, p[kColumn3DCategoryGapMode], Percent(chart, kColumn3DCategoryPercent));
  const Fixed depth = ElementSize3D(serSlot, p[kColumn3DSeriesGapMode], Percent(chart, kColumn3DSeriesPercent));
  const bool topsOnly = p[kColumn3DTopsOnly] != 0;
  // Columns stand on zero, except for scale kind 2, where they stand on the axis minimum.
  const double base = s.scaleKind == 2 ? s.minimum : 0;
  // The floor when the base is not above the minimum, otherwise the height of zero, held inside
  // the box. On an axis from -50 to 150 the baseline lies at 50 / 200, a quarter of the box
  // height.
  const Fixed baseline =
      s.view.yMinimum + (base > s.minimum ? Fixed(std::min<int64_t>(ValueHeight3D(base, s.minimum, s.maximum, s.height),
                                                                    s.height))
                                          : 0);
  const int16_t S = s.series;
  std::vector<Face> faces;
  // The last series lies deepest in the box, so it is built first and nearer series paint over it.
  for (int16_t j = S; j >= 1; --j) {
    // The space left over in the slot is split evenly before and behind the column.
    const Fixed front = s.view.zMinimum + serSlot * (j - 1) + ((serSlot - depth) >> 1), back = front + depth;
    for (int32_t i = 1; i <= s.categories; ++i) {
      const Fixed left = s.view.xMinimum + catSlot * Fixed(i - 1) + ((catSlot - width) >> 1), right = left + width;
      Fixed top = s.Top(document, j, i), bottom = baseline;
      // A value under the baseline hangs down from it; the swap keeps top as the upper edge. With
      // tops only there is no body, and the plate has to stay at the value's own height.
      if (top < bottom && !topsOnly) std::swap(top, bottom);
      const Point pt[7] = {s.At(left, top, front),   s.At(left, bottom, front), s.At(right, bottom, front),
                           s.At(right, top, front),  s.At(left, top, back),     s.At(right, bottom, back),
                           s.At(right, top, back)};
      // Top, right side and front, in that order, with style indexes S + j, 2S + j and j. For
      // series 2 of 3 these are 5, 8 and 2, which must agree with the block table in
      // FaceStyleIndex3D.
      faces.push_back(MakeFace({pt[0], pt[4], pt[6], pt[3]}, int16_t(S + j), i, j, -1));
      // A column of no height has no side or front, but its top remains, so the value still shows
      // and can be selected.
      if (topsOnly || top == bottom) continue;
      faces.push_back(MakeFace({pt[3], pt[6], pt[5], pt[2]}, int16_t(2 * S + j), i, j, -1));
      faces.push_back(MakeFace({pt[0], pt[3], pt[2], pt[1]}, j, i, j, -1));
    }
  }
  RunFaces(document, mode, point, index, hit, s, faces);
}

void Draw3DLineSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit, Handle chart) {
  const Series3D s(chart);
  if (s.empty()) return;
  const uint8_t* p = Bytes(chart);
  const Fixed catSlot = s.CategorySlot(), serSlot = s.SeriesSlot();
  const Fixed depth = ElementSize3D(serSlot, p[kRibbon3DSeriesGapMode], Percent(chart, kRibbon3DSeriesPercent));
  std::vector<Face> faces;
  for (int16_t j = s.series; j >= 1; --j) {
    const Fixed front = s.view.zMinimum + serSlot * (j - 1) + ((serSlot - depth) >> 1), back = front + depth;
    const size_t first = faces.size();
    // Points sit in the middle of their category slots, unlike those of the area and surface,
    // which run from edge to edge.
    auto x = [&](int32_t i) { return int64_t(s.view.xMinimum) + catSlot / 2 + int64_t(catSlot) * (i - 1); };
    for (int32_t i = 2; i <= s.categories; ++i) {
      int64_t x0 = x(i - 1), y0 = s.view.yMinimum + s.Height(document, j, i - 1);
      int64_t x1 = x(i), y1 = s.view.yMinimum + s.Height(document, j, i);
      // A segment wholly outside the vertical range leaves a gap in the ribbon; one partly outside
      // is cut at the edge rather than bent along it.
      if (!ClipSegmentToBox(&x0, &y0, &x1, &y1, s.view.yMinimum, s.view.yMaximum)) continue;
      const Fixed ax = Fixed(x0), ay = Fixed(y0), bx = Fixed(x1), by = Fixed(y1);
      // The face belongs to the category at its right end. Only its left edge, the first two
      // points, is marked, because its right edge is the left edge of the next segment and would
      // be marked twice.
      faces.push_back(MakeFace({s.At(ax, ay, front), s.At(ax, ay, back), s.At(bx, by, back), s.At(bx, by, front)}, j,
                               i, j, 2));
    }
    // The last visible segment has no neighbour, so it marks its right edge as well. The size test
    // keeps a series without visible segments from changing the last face of the series behind it.
    if (faces.size() > first) faces.back().marks = 4;
  }
  RunFaces(document, mode, point, index, hit, s, faces);
}

void Draw3DAreaSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit, Handle chart) {
  const Series3D s(chart);
  // One category has no width to span, and the strips below each need a pair of categories.
  if (s.empty() || s.categories < 2) return;
  const uint8_t* p = Bytes(chart);
  const Fixed serSlot = s.SeriesSlot();
  const Fixed depth = ElementSize3D(serSlot, p[kRibbon3DSeriesGapMode], Percent(chart, kRibbon3DSeriesPercent));
  const int16_t S = s.series;
  const int32_t C = s.categories;
  const Fixed y0 = s.view.yMinimum;
  std::vector<Face> faces;
  for (int16_t j = S; j >= 1; --j) {
    const Fixed front = s.view.zMinimum + serSlot * (j - 1) + ((serSlot - depth) >> 1), back = front + depth;
    auto x = [&](int32_t i) { return Series3D::OnLine(s.view.xMinimum, s.view.xMaximum, i - 1, C); };
    for (int32_t i = 2; i <= C; ++i) {
      const Fixed ya = s.Top(document, j, i - 1), yb = s.Top(document, j, i);
      // Heights stop at the box edge here, so a value past the maximum flattens the slab where a
      // ribbon would be cut.
      faces.push_back(MakeFace({s.At(x(i - 1), ya, front), s.At(x(i - 1), ya, back), s.At(x(i), yb, back),
                                s.At(x(i), yb, front)},
                               int16_t(S + j), i, j, i == C ? 4 : 2));
    }
    const Fixed last = s.Top(document, j, C), xm = s.view.xMaximum;
    // The right end of the slab, from the last value down to the floor. It meets the last strip
    // exactly because OnLine puts the last category at xMaximum.
    faces.push_back(MakeFace({s.At(xm, last, front), s.At(xm, last, back), s.At(xm, y0, back), s.At(xm, y0, front)},
                             int16_t(2 * S + j), C, j, -1));
    // One polygon covers the whole front: floor at the left, each category's value, floor at the
    // right, C + 2 points in all. As it cannot tell categories apart, a hit on it reports category
    // 1.
    Face front_face;
    front_face.points.push_back(s.At(s.view.xMinimum, y0, front));
    for (int32_t i = 1; i <= C; ++i) front_face.points.push_back(s.At(x(i), s.Top(document, j, i), front));
    front_face.points.push_back(s.At(xm, y0, front));
    front_face.style = j;
    front_face.series = j;
    front_face.category = 1;
    front_face.marks = int16_t(front_face.points.size());
    faces.push_back(std::move(front_face));
  }
  RunFaces(document, mode, point, index, hit, s, faces);
}

void Draw3DSurfaceSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit,
                         Handle chart) {
  const Series3D s(chart);
  // A patch spans two categories and two series, so fewer of either leave nothing to build.
  if (s.empty() || s.categories < 2 || s.series < 2) return;
  const bool topsOnly = Bytes(chart)[kSurface3DTopsOnly] != 0;
  const int16_t S = s.series;
  const int32_t C = s.categories;
  const Fixed y0 = s.view.yMinimum;
  auto x = [&](int32_t i) { return Series3D::OnLine(s.view.xMinimum, s.view.xMaximum, i - 1, C); };
  auto z = [&](int32_t j) { return Series3D::OnLine(s.view.zMinimum, s.view.zMaximum, j, S); };  // j from 0
  // Takes the series from 0, as z does, and adds the 1 that Top expects.
  auto top = [&](int32_t j, int32_t i) { return s.Top(document, int16_t(j + 1), i); };
  std::vector<Face> faces;
  for (int32_t j = S - 2; j >= 0; --j) {
    for (int32_t i = 2; i <= C; ++i) {
      // The patch between series j and j + 1 takes the style of the nearer one. With 3 series
      // there are two rows, with styles 1 and 2.
      faces.push_back(MakeFace({s.At(x(i - 1), top(j, i - 1), z(j)), s.At(x(i - 1), top(j + 1, i - 1), z(j + 1)),
                                s.At(x(i), top(j + 1, i), z(j + 1)), s.At(x(i), top(j, i), z(j))},
                               int16_t(j + 1), i, int16_t(j + 1), 2));
    }
    // The row's last patch also marks its right edge, since no patch follows it in the row.
    if (!faces.empty()) faces.back().marks = 4;
    if (!topsOnly) {
      const Fixed xm = s.view.xMaximum;
      // The piece of right wall under this row, with the style S + j + 1. It follows its row so
      // that nearer rows can paint over it.
      faces.push_back(MakeFace({s.At(xm, top(j, C), z(j)), s.At(xm, top(j + 1, C), z(j + 1)),
                                s.At(xm, y0, z(j + 1)), s.At(xm, y0, z(j))},
                               int16_t(S + j + 1), C, int16_t(j + 1), -1));
    }
  }
  // The front wall hangs from the first series and is nearest to the viewer, so it comes last. All
  // its pieces share the style 2S + 1, so selecting one marks the wall as a whole.
  if (!topsOnly) {
    for (int32_t i = 2; i <= C; ++i)
      faces.push_back(MakeFace({s.At(x(i - 1), y0, z(0)), s.At(x(i - 1), top(0, i - 1), z(0)),
                                s.At(x(i), top(0, i), z(0)), s.At(x(i), y0, z(0))},
                               int16_t(2 * S + 1), i, 1, i == C ? 4 : 2));
  }
  RunFaces(document, mode, point, index, hit, s, faces);
}

void Draw3DTriangleSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit,
                          Handle chart) {
  const Series3D s(chart);
  if (s.empty()) return;
  const uint8_t* p = Bytes(chart);
  const bool flipped = p[kTriangle3DFlipped] != 0, plotEmpty = p[kTriangle3DPlotEmpty] != 0;
  const Fixed catSlot = s.CategorySlot(), serSlot = s.SeriesSlot();
  const Fixed depth = ElementSize3D(serSlot, p[kTriangle3DSeriesGapMode], Percent(chart, kTriangle3DSeriesPercent));
  const int16_t S = s.series;
  std::vector<Face> faces;
  for (int16_t j = S; j >= 1; --j) {
    const Fixed front = s.view.zMinimum + serSlot * (j - 1) + ((serSlot - depth) >> 1), back = front + depth;
    for (int32_t i = 1; i <= s.categories; ++i) {
      const Fixed z = s.Top(document, j, i), y = s.view.yMinimum;
      // A value at or below the axis minimum has no height; it is left out unless the chart asks
      // for empty elements.
      if (z == y && !plotEmpty) continue;
      const Fixed left = s.view.xMinimum + catSlot * Fixed(i - 1), right = left + catSlot;
      const Fixed middle = (left + right) >> 1;
      // Upright, the base lies on the floor and the ridge at the value. Flipped, the two change
      // places and the prism stands on its ridge.
      const Fixed base = flipped ? z : y, ridge = flipped ? y : z;
      const Point pt[6] = {s.At(left, base, front),  s.At(left, base, back),    s.At(right, base, front),
                           s.At(right, base, back),  s.At(middle, ridge, front), s.At(middle, ridge, back)};
      // With no depth, as 0 percent in gap mode 0 gives, the sloping faces vanish and the front
      // triangle is all that is built.
      if (depth >= 1) {
        // The third block serves the face visible besides the right slope: the flat upper base
        // when flipped, the left slope when upright.
        if (flipped) faces.push_back(MakeFace({pt[0], pt[1], pt[3], pt[2]}, int16_t(2 * S + j), i, j, -1));
        else faces.push_back(MakeFace({pt[0], pt[1], pt[5], pt[4]}, int16_t(2 * S + j), i, j, -1));
        faces.push_back(MakeFace({pt[2], pt[3], pt[5], pt[4]}, int16_t(S + j), i, j, -1));
      }
      faces.push_back(MakeFace({pt[0], pt[4], pt[2]}, j, i, j, -1));
    }
  }
  RunFaces(document, mode, point, index, hit, s, faces);
}

void Draw3DSpikeSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit,
                       Handle chart) {
  const Series3D s(chart);
  if (s.empty()) return;
  const bool squares = S16(Bytes(chart), kSpike3DSquares) != 0;
  const Fixed catSlot = s.CategorySlot(), serSlot = s.SeriesSlot();
  // The marker is a quarter of the category slot wide, and the same measure serves as its height.
  const Fixed w = catSlot >> 2;
  std::vector<Face> faces;
  for (int16_t j = s.series; j >= 1; --j) {
    const Fixed z = s.view.zMinimum + serSlot * (j - 1) + serSlot / 2;
    for (int32_t i = 1; i <= s.categories; ++i) {
      const Fixed left = s.view.xMinimum + catSlot * Fixed(i - 1) + ((catSlot - w) >> 1), right = left + w;
      const int64_t high = int64_t(s.view.yMinimum) + s.Height(document, j, i), low = high - w;
      // The marker hangs down from the value. It is skipped, together with its line, when no part
      // of it is inside the box, so a value at the axis minimum shows nothing.
      if (!(low < s.view.yMaximum && s.view.yMinimum < high)) continue;
      // The part of the marker inside the box. For a box from 0 to 100, a marker 10 high and a
      // value height of 105, the marker runs from 95 up to 100.
      const Fixed J = Fixed(std::min<int64_t>(high, s.view.yMaximum));
      const Fixed K = Fixed(std::max<int64_t>(low, s.view.yMinimum));
      const Fixed centre = (left + right) >> 1;
      // The line runs from the middle of the visible marker to the floor. It is pushed first so
      // that the marker covers its upper end.
      Face spike = MakeFace({s.At(centre, Fixed((int64_t(K) + J) / 2), z), s.At(centre, s.view.yMinimum, z)}, j, i,
                            j, 0);
      spike.spike = true;
      faces.push_back(std::move(spike));
      Face marker = MakeFace({s.At(left, J, z), s.At(left, K, z), s.At(right, K, z), s.At(right, J, z)}, j, i, j, 4);
      marker.oval = !squares;
      faces.push_back(std::move(marker));
    }
  }
  RunFaces(document, mode, point, index, hit, s, faces);
}
