/*
 * Builds the tilted box of a 3-D chart and maps points of it to the screen. Setup3DView reads the
 * plot rectangle and angles from the record, has Setup3DViewOf turn the eight box corners and
 * derive a scale that fits them into the plot, and stores the result back in the record. Drawing
 * code loads that view, and Project3DPoint then turns, scales and flips a point in that order. The
 * sines and cosines kept in the view have to match its angles before a point is turned. Faces are
 * drawn last, from screen points, fill first and outline over it.
 */
#include "chart/types/chart_3d_view.h"

#include <algorithm>

#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

// 57.275 degrees per radian.
constexpr Fixed kDegreesPerRadian = 3753576;

// The shift is done on an unsigned value so that a negative coordinate, such as -3 giving
// 0xFFFD0000, is shifted without undefined behaviour.
Fixed Whole(int32_t n) { return Fixed(uint32_t(n) << 16); }

// The 34 fields in the order the record keeps them.
template <typename Visit>
void EachField(ChartView3D& v, Visit visit) {
  // Load and store both walk this one list, so a field's place here fixes its offset in the
  // record: 12 head fields take bytes 0 to 47, the corners 48 to 111 and the 6 limits 112 to 135.
  // Reordering an entry changes how existing records are read. Note that yMaximum comes before
  // yMinimum.
  Fixed* head[] = {&v.scale,       &v.centreX,     &v.centreY,      &v.rotation,     &v.elevation,
                   &v.sinRotation, &v.cosRotation, &v.sinElevation, &v.cosElevation, &v.rotationX,
                   &v.rotationY,   &v.rotationZ};
  int32_t at = 0;
  for (Fixed* f : head) visit(at, f), at += 4;
  for (ViewPoint& c : v.corners) {
    visit(at, &c.vertical);
    visit(at + 4, &c.horizontal);
    at += 8;
  }
  Fixed* tail[] = {&v.xMinimum, &v.xMaximum, &v.yMaximum, &v.yMinimum, &v.zMinimum, &v.zMaximum};
  for (Fixed* f : tail) visit(at, f), at += 4;
}

}  // namespace

ChartView3D LoadView3D(Handle chart) {
  ChartView3D view;
  const uint8_t* p = Bytes(chart) + kChartView3D;
  EachField(view, [&](int32_t at, Fixed* f) { *f = S32(p, at); });
  return view;
}

void StoreView3D(Handle chart, const ChartView3D& view) {
  // EachField takes a view it may change, so the constant argument is copied first.
  ChartView3D copy = view;
  uint8_t* p = Bytes(chart) + kChartView3D;
  EachField(copy, [&](int32_t at, Fixed* f) { Put32(p, at, uint32_t(*f)); });
}

void ClearView3D(Handle chart) { StoreView3D(chart, ChartView3D{}); }

void Init3DViewTrig(ChartView3D* view) {
  // The angles are in degrees while the sine and cosine routines take radians in 16.16. Both
  // angles must be set before this runs.
  const Fixed r = FixedDivide(view->rotation, kDegreesPerRadian);
  const Fixed e = FixedDivide(view->elevation, kDegreesPerRadian);
  view->sinRotation = FractionSine(r);
  view->cosRotation = FractionCosine(r);
  view->sinElevation = FractionSine(e);
  view->cosElevation = FractionCosine(e);
}

void Rotate3DPoint(const Point3D& in, const ChartView3D& view, Point3D* out) {
  // The input is copied first because Rotate3DPoints passes the same element as input and output.
  Point3D p = in;
  // A zero angle skips its turn, which leaves those coordinates exact instead of passing them
  // through a multiplication.
  if (view.rotation != 0) {
    const Fixed dx = in.x - view.rotationX, dz = in.z - view.rotationZ;
    p.x = view.rotationX + FractionMultiply(dx, view.cosRotation) - FractionMultiply(dz, view.sinRotation);
    p.z = view.rotationZ + FractionMultiply(dx, view.sinRotation) + FractionMultiply(dz, view.cosRotation);
  }
  if (view.elevation != 0) {
    // This turn uses p.z, already changed by the first turn, so the two steps cannot be swapped.
    // The new depth is not worked out: a parallel projection needs only x and y afterwards.
    const Fixed dy = in.y - view.rotationY, dz = p.z - view.rotationZ;
    p.y = view.rotationY + FractionMultiply(dy, view.cosElevation) - FractionMultiply(dz, view.sinElevation);
  }
  *out = p;
}

void Rotate3DPoints(int32_t count, Point3D* points, const ChartView3D& view) {
  for (int32_t i = 0; i < count; ++i) Rotate3DPoint(points[i], view, &points[i]);
}

ViewPoint ScaleToView(const Point3D& turned, const ChartView3D& view) {
  ViewPoint v;
  // Scaling is about the centre, which stays put: with centre 100 and scale 0.5, a turned x of 140
  // becomes 120.
  v.horizontal = FixedMultiply(turned.x - view.centreX, view.scale) + view.centreX;
  v.vertical = FixedMultiply(turned.y - view.centreY, view.scale) + view.centreY;
  return v;
}

Point ViewPointToScreen(const ViewPoint& point, const ChartView3D& view) {
  return Point{FixedToShortRounded(2 * view.centreY - point.vertical), FixedToShortRounded(point.horizontal)};
}

Point Project3DPoint(const Point3D& point, const ChartView3D& view) {
  Point3D turned;
  Rotate3DPoint(point, view, &turned);
  return ViewPointToScreen(ScaleToView(turned, view), view);
}

void Project3DPoints(int32_t count, const Point3D* points, Point* screen, const ChartView3D& view) {
  for (int32_t i = 0; i < count; ++i) screen[i] = Project3DPoint(points[i], view);
}

void Setup3DViewOf(const Rect& plot, Fixed rotationSetting, Fixed elevationSetting, ChartView3D* view) {
  *view = ChartView3D{};
  // The box lies one pixel inside the plot on each side, so a plot from 0 to 202 gives edges 1 and
  // 201 and a width of 200.
  const Fixed left = Whole(plot.left + 1), right = Whole(plot.right - 1);
  const Fixed top = Whole(plot.top + 1), bottom = Whole(plot.bottom - 1);
  const Fixed width = right - left, height = bottom - top, depth = std::max(width, height);
  const Fixed cx = (left + right) >> 1, cy = (top + bottom) >> 1;
  view->rotation = -rotationSetting;
  view->elevation = -elevationSetting;
  view->rotationX = cx;
  view->rotationY = cy;
  // Turning about the middle of the box in all three directions keeps the turned box symmetric
  // about the plot's centre, so scaling about that centre is enough to fit it.
  view->rotationZ = depth / 2;
  Init3DViewTrig(view);
  view->xMinimum = cx - width / 2;
  view->xMaximum = view->xMinimum + width;
  view->yMinimum = cy - height / 2;
  view->yMaximum = view->yMinimum + height;
  view->zMinimum = 0;
  view->zMaximum = depth;
  Point3D corners[8];
  // The index follows the BoxCorner order, front face first, because the corners are later looked
  // up by those names.
  for (int16_t c = 0; c < 8; ++c) {
    const bool back = c >= kBackTopLeft;
    const int16_t k = int16_t(c % 4);  // top left, bottom left, bottom right, top right
    corners[c].x = k < 2 ? view->xMinimum : view->xMaximum;
    corners[c].y = (k == 0 || k == 3) ? view->yMaximum : view->yMinimum;
    corners[c].z = back ? depth : 0;
  }
  Rotate3DPoints(8, corners, *view);
  // Low and high start from the same corner, so one value can never be both below the low and
  // above the high, and the else branches lose nothing.
  Fixed xLow = corners[0].x, xHigh = corners[0].x, yLow = corners[0].y, yHigh = corners[0].y;
  for (const Point3D& c : corners) {
    if (c.x < xLow) xLow = c.x;
    else if (c.x > xHigh) xHigh = c.x;
    if (c.y < yLow) yLow = c.y;
    else if (c.y > yHigh) yHigh = c.y;
  }
  // The smaller ratio is taken so that both directions fit: a width of 200 against a turned extent
  // of 250 gives 0.8, even if the height would allow more.
  view->scale = std::min(FixedDivide(width, xHigh - xLow), FixedDivide(height, yHigh - yLow));
  view->centreX = cx;
  view->centreY = cy;
  // ScaleToView reads scale and centre, so the corners are converted only after those are set.
  for (int16_t c = 0; c < 8; ++c) view->corners[c] = ScaleToView(corners[c], *view);
}

void Setup3DView(Handle chart) {
  const uint8_t* p = Bytes(chart);
  ChartView3D view;
  Setup3DViewOf(RectAt(p, kChartPlotRect), S32(p, kChartRotation), S32(p, kChartElevation), &view);
  StoreView3D(chart, view);
}

void OutlineThroughPoints(ChartDocument* document, int32_t count, const Point* points) {
  // Without a point there is no points[0] to start from or return to.
  if (count < 1) return;
  MoveToCentred(document, points[0].h, points[0].v);
  for (int32_t i = 1; i < count; ++i) LineToCentred(document, points[i].h, points[i].v);
  LineToCentred(document, points[0].h, points[0].v);
}

void DrawStyledPolygon(ChartDocument* document, int32_t count, const Point* points, const FillStyle* fill,
                       const LineStyle* line) {
  if (fill != nullptr && fill->kind != 0) {
    Pattern pattern;
    ApplyFillStyle(document, fill, &pattern);
    // While the recording is open the lines go into the polygon and not onto the screen.
    PolyHandle poly = OpenPolygonRecording();
    OutlineThroughPoints(document, count, points);
    ClosePolygonRecording();
    if (poly != nullptr) {
      FillPolygonPattern(poly, &pattern);
      DisposePolygon(poly);
    }
  }
  if (line != nullptr && line->kind != 0) {
    int16_t width = 0;
    ApplyLineStyle(document, &width, line);
    OutlineThroughPoints(document, count, points);
    // When picture comments are being written, the line width comment and the pen are set back to
    // 1 so that the outline's width does not carry into what is drawn next.
    if (DrawingStateOf(document).pictureComments) {
      EmitLineWidthComment(document, 1, 1);
      SetPenSize(1, 1);
    }
  }
}

void Draw3DFace(ChartDocument* document, int32_t count, const Point* points, int16_t series, Handle fills,
                Handle lines) {
  const uint8_t* f = fills == nullptr ? nullptr : StyleItem(fills, series, kFillStyleBytes);
  const uint8_t* l = lines == nullptr ? nullptr : StyleItem(lines, series, kLineStyleBytes);
  FillStyle fill;
  LineStyle line;
  // The styles are copied into locals before any drawing. A list that is missing, or has no record
  // for the series, passes null and so leaves out that half of the face.
  if (f != nullptr) fill = LoadFillStyle(f);
  if (l != nullptr) line = LoadLineStyle(l);
  DrawStyledPolygon(document, count, points, f != nullptr ? &fill : nullptr, l != nullptr ? &line : nullptr);
}
