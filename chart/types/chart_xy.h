// The XY chart (type 8; made as 80 it takes x from the categories and
// becomes 8): points whose x and y are both values, against the chart's
// value axis (y, upright) and an x axis kept in the type's own part, with
// point markers, connecting lines with or without arrowheads, least-squares
// regression lines per pair, point labels and the legend.
//
// The own part follows the 2-D record (110 bytes). In memory every real is
// a double in a 10-byte slot and the unit kinds are in the machine's order;
// the stored part holds the reals as 10-byte extended reals and the unit
// kinds big-endian, whichever machine wrote it, and no handle.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_scale.h"
#include "platform/base/types.h"

constexpr int32_t kXYPart = 644;
constexpr int32_t kXYPartBytes = 110;
constexpr int32_t kXYRecordBytes = kXYPart + kXYPartBytes;
// Offsets in the own part.
constexpr int32_t kXYScaleKind = 0;
constexpr int32_t kXYCrossing = 2;
constexpr int32_t kXYAutoFlags = 4;
constexpr int32_t kXYDataMin = 8;
constexpr int32_t kXYDataMax = 18;
constexpr int32_t kXYAxisMin = 28;
constexpr int32_t kXYAxisMax = 38;
constexpr int32_t kXYMinorKind = 48;
constexpr int32_t kXYMinorCount = 50;
constexpr int32_t kXYMajorKind = 60;
constexpr int32_t kXYMajorCount = 62;
constexpr int32_t kXYScale = 72;
constexpr int32_t kXYCrossingValue = 82;
constexpr int32_t kXYRegressions = 92;
constexpr int32_t kXYFromCategories = 96;
constexpr int32_t kXYSpare = 98;
constexpr int32_t kXYMarker = 106;
constexpr int32_t kXYLineMode = 107;
constexpr int32_t kXYRegressionShown = 108;
// The eight reals of the own part.
constexpr int32_t kXYRealSlots[8] = {8, 18, 28, 38, 50, 62, 72, 82};

// One regression record per pair (26 bytes).
constexpr int32_t kRegressionBytes = 26;
constexpr int32_t kRegressionSlope = 0;
constexpr int32_t kRegressionVertical = 8;
constexpr int32_t kRegressionIntercept = 10;
constexpr int32_t kRegressionMeanX = 18;

// Marker shapes and line modes.
constexpr uint8_t kMarkerNone = 0, kMarkerCircle = 1, kMarkerSquare = 2, kMarkerStar = 3;
constexpr uint8_t kLinesNone = 0, kLinesPlain = 1, kLinesArrows = 2;

// The scale kind a list's value type plots on: 0 numbers, 2 dates, -1 none.
int16_t XYListScaleKind(int16_t valueType);
void MakeXScaleView(Handle chart, ValueScaleView* view);
int16_t XYPairCount(Handle chart);
// The value of point n of pair p on the x (axis 0) or y (axis 1) axis.
double GetXYValue(ChartDocument* document, Handle chart, int16_t pair, int16_t axis, int32_t n, bool raw);
// The pixel of point n of pair p.
Point XYPointAt(ChartDocument* document, Handle chart, int16_t pair, int32_t n);
// The pair's regression record: false when there is none (or it is the
// vertical line of a pair whose x values are all equal).
bool XYRegressionOf(Handle chart, int16_t pair, double* slope, double* intercept);

void RelayoutXYChartAtSize(ChartDocument* document, int16_t width, int16_t height, Handle chart);
void DrawXYChart(ChartDocument* document, Handle chart);
int32_t HitTestXYChart(ChartDocument* document, Point point, Handle chart);

int16_t XYChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart);
void InstallXYChartType();
void RemoveXYChartType();
