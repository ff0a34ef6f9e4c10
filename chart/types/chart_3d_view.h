// The box of a 3-D chart seen at an angle: the view built from the plot
// rectangle and the chart's rotation and elevation, points of the box turned,
// scaled and rounded to the screen, and flat faces drawn with a series'
// styles. Parallel projection in 16.16 fixed point with 2.30 sines and
// cosines, computed once per layout; no floating point.
//
// The view is kept in the record (136 bytes at kChartView3D, 32-bit fields in
// the record's order) and rebuilt by every layout.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_layouts.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

// A point of the box: x across to the right, y up, z away from the viewer.
struct Point3D {
  Fixed x = 0, y = 0, z = 0;
};
// A turned and scaled point before rounding (y still growing upward).
struct ViewPoint {
  Fixed vertical = 0, horizontal = 0;
};

// Corners of the projected box, in the order the view keeps them.
enum BoxCorner : int16_t {
  kFrontTopLeft = 0,
  kFrontBottomLeft,
  kFrontBottomRight,
  kFrontTopRight,
  kBackTopLeft,
  kBackBottomLeft,
  kBackBottomRight,
  kBackTopRight,
};

struct ChartView3D {
  Fixed scale = 0;
  Fixed centreX = 0, centreY = 0;
  Fixed rotation = 0, elevation = 0;  // degrees, the settings negated
  Fract sinRotation = 0, cosRotation = 0, sinElevation = 0, cosElevation = 0;
  Fixed rotationX = 0, rotationY = 0, rotationZ = 0;
  ViewPoint corners[8];
  Fixed xMinimum = 0, xMaximum = 0, yMaximum = 0, yMinimum = 0, zMinimum = 0, zMaximum = 0;
};
constexpr int32_t kView3DBytes = 136;

ChartView3D LoadView3D(Handle chart);
void StoreView3D(Handle chart, const ChartView3D& view);
void ClearView3D(Handle chart);

// Fills the record's view from its plot rectangle and angles.
void Setup3DView(Handle chart);
// The same from the values themselves (angles in 16.16 degrees).
void Setup3DViewOf(const Rect& plot, Fixed rotationSetting, Fixed elevationSetting, ChartView3D* view);
void Init3DViewTrig(ChartView3D* view);
void Rotate3DPoint(const Point3D& in, const ChartView3D& view, Point3D* out);
void Rotate3DPoints(int32_t count, Point3D* points, const ChartView3D& view);
ViewPoint ScaleToView(const Point3D& turned, const ChartView3D& view);
Point ViewPointToScreen(const ViewPoint& point, const ChartView3D& view);
Point Project3DPoint(const Point3D& point, const ChartView3D& view);
void Project3DPoints(int32_t count, const Point3D* points, Point* screen, const ChartView3D& view);

// Lines through the points and back to the first, with the centred pen.
void OutlineThroughPoints(ChartDocument* document, int32_t count, const Point* points);
// A polygon through the points filled with the fill (kind 0 or none: not
// filled) and outlined with the line (kind 0 or none: no outline).
void DrawStyledPolygon(ChartDocument* document, int32_t count, const Point* points, const FillStyle* fill,
                       const LineStyle* line);
// One face of series n (from 1): filled with record n of the fill list and
// outlined with record n of the line list (either list may be none).
void Draw3DFace(ChartDocument* document, int32_t count, const Point* points, int16_t series, Handle fills,
                Handle lines);
