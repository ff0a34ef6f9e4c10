// The series of the six 3-D types, each drawn as faces inside the box:
// columns, ribbons, slabs, a surface, triangular prisms and spikes with a
// marker. Every routine draws (mode 0, back to front), marks the faces of
// one selected style index (mode 1) or finds the face under a point (mode
// 2, front to back, the first face that holds the point).
#pragma once

#include <cstdint>

#include "chart/types/chart_3d_frame.h"

// The type's own part follows the 3-D frame.
constexpr int32_t kOwn3D = 938;

// Column: gap modes, percentages, tops only.
constexpr int32_t kColumn3DCategoryGapMode = kOwn3D + 0;
constexpr int32_t kColumn3DSeriesGapMode = kOwn3D + 1;
constexpr int32_t kColumn3DCategoryPercent = kOwn3D + 2;
constexpr int32_t kColumn3DSeriesPercent = kOwn3D + 4;
constexpr int32_t kColumn3DTopsOnly = kOwn3D + 6;
// Line and area.
constexpr int32_t kRibbon3DSeriesGapMode = kOwn3D + 1;
constexpr int32_t kRibbon3DSeriesPercent = kOwn3D + 2;
// Surface.
constexpr int32_t kSurface3DTopsOnly = kOwn3D + 1;
// Triangle.
constexpr int32_t kTriangle3DFlipped = kOwn3D + 0;
constexpr int32_t kTriangle3DPlotEmpty = kOwn3D + 1;
constexpr int32_t kTriangle3DSeriesGapMode = kOwn3D + 3;
constexpr int32_t kTriangle3DSeriesPercent = kOwn3D + 4;
// Spike: 0 ovals, 1 squares (16-bit).
constexpr int32_t kSpike3DSquares = kOwn3D + 0;

// An element's size in its slot: gap mode 1, slot / (1 + p / 100); 0,
// slot x p / 100.
Fixed ElementSize3D(Fixed slot, int16_t gapMode, int16_t percent);
// The height of a value above the floor in 16.16 units, 0 at or below the
// axis minimum (wider than 32 bits for values far past the maximum).
int64_t ValueHeight3D(double value, double minimum, double maximum, Fixed boxHeight);
// Moves the ends of a segment onto the box's vertical range; false when
// both ends are above it or both below.
bool ClipSegmentToBox(int64_t* x0, int64_t* y0, int64_t* x1, int64_t* y1, Fixed yMinimum, Fixed yMaximum);

void Draw3DColumnSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit,
                        Handle chart);
void Draw3DLineSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit, Handle chart);
void Draw3DAreaSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit, Handle chart);
void Draw3DSurfaceSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit,
                         Handle chart);
void Draw3DTriangleSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit,
                          Handle chart);
void Draw3DSpikeSeries(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit,
                       Handle chart);
// The spike's round marker in the oval through the four marker points.
void DrawSpikeOval(ChartDocument* document, const Point points[4], const FillStyle* fill, const LineStyle* line);
