// The pie chart (type 6): one circle cut into one slice per category, a
// slice's share being its category's total of absolute values over the
// whole chart's. The pie turns by a start angle, slices can be pulled out
// along their bisector (dragged, or by the slice-offset setter), value
// labels stand inside, outside or on the rim, and the legend lists the
// categories. The slice angles are kept in a list of the record's own part
// (20 bytes after the 2-D frame), computed when data arrive and stored with
// the chart.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

constexpr int32_t kPieRecordBytes = 664;
constexpr int32_t kPieSlices = 644;   // slice list handle slot
constexpr int32_t kPieRadius = 648;   // 16.16 pixels
constexpr int32_t kPieCentreH = 652;
constexpr int32_t kPieCentreV = 654;
constexpr int32_t kPieStartAngle = 656;
constexpr int32_t kPiePartBytes = 20;

// The slice list: a 16-bit count, then per slice the 16.16 offset (a share
// of the radius), the start (from the pie's start angle) and the sweep in
// whole degrees.
constexpr int32_t kSliceBytes = 8;
struct PieSlice {
  Fixed offset;
  int16_t start, sweep;
};
int16_t PieSliceCount(Handle slices);
PieSlice PieSliceAt(Handle slices, int16_t n);  // 1-based

// A new slice list from the chart's values.
int16_t ComputeSlices(ChartDocument* document, Handle chart, Handle* slices);
// The slice's centre after its offset.
Point SliceCentre(Handle chart, int16_t n);
// The number of straight pieces a slice of the sweep is traced with.
int16_t SliceSegments(int16_t sweep);

void LayoutPie(ChartDocument* document, int16_t height, int16_t width, Handle chart);
void DrawPie(ChartDocument* document, Handle chart);
int32_t HitTestPie(ChartDocument* document, Point point, Handle chart);
// The slice is dragged from the press point while the button is down; true
// when its offset changed.
bool TrackSliceDrag(ChartDocument* document, Handle chart, Point press);

int16_t PieChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart);
int16_t SetPieSliceOffsetOfPie(ChartDocument* document, int16_t slice, int16_t percent, Handle chart);
void InstallPieChartType();
void RemovePieChartType();
