// The line chart: type 4 draws each series as a line through its values
// (with a square marker at each value when asked, or as ribbons when the
// chart has depth), type 5 only the markers. Points sit in the middle of
// their category's slice; lines may be stacked and lie horizontally. The
// markers' 8 x 8 rectangles are computed at each layout and kept in a
// handle of the record's own part (8 bytes after the 2-D frame).
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

constexpr int32_t kLineRecordBytes = 652;
constexpr int32_t kLineMarkers = 644;  // marker rectangles handle slot
constexpr int32_t kLineHorizontal = 648;
constexpr int32_t kLineStacking = 649;
constexpr int32_t kLineMarkersShown = 650;
constexpr int32_t kLinePartBytes = 8;

void LineLayout(ChartDocument* document, int16_t height, int16_t width, Handle chart);
void DrawLines(ChartDocument* document, Handle chart);
// The series under the point, or 0.
int16_t HitTestLineSeries(ChartDocument* document, Point point, Handle chart);

int16_t LineChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart);
void InstallLineChartType();
void RemoveLineChartType();
