// The polar chart (type 7): points given by an angle and a radius on a
// circular plot, read in pairs of series (the first of a pair the radii,
// the second the angles in degrees), with value circles, angle spokes,
// value labels along one radius, angle labels around the edge and the
// legend. Its own part is one 16-bit value that the chart keeps and reports
// but does not draw by; stored, it is big-endian.
//
// The pieces the XY chart shares (pair names, the tip text's pieces, the
// style messages of the 2-D elements) are here too.
#pragma once

#include <cstdint>
#include <string>

#include "chart/chart_document.h"
#include "chart/engine/chart_handlers.h"
#include "platform/base/types.h"

constexpr int32_t kPolarRecordBytes = 646;
constexpr int32_t kPolarValue = 644;
constexpr int32_t kPolarStoredBytes = 2;

// The plot's centre and outer radius: the plot is square.
struct PolarCentre {
  int16_t h, v, radius;
};
PolarCentre PolarCentreOf(const Rect& plot);
// The offset from the centre of a point at an angle (degrees, 0 up, 90 to
// the right) and a radius (16.16).
Point PolarPoint(int32_t degrees, Fixed radius);

void RelayoutPolarChartAtSize(ChartDocument* document, int16_t width, Handle chart, int16_t height);
void DrawPolarChart(ChartDocument* document, Handle chart);
// kind x 65536 + index, 0 for nothing.
int32_t HitTestPolarChart(ChartDocument* document, Point point, Handle chart);

int16_t PolarChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart);
void InstallPolarChartType();
void RemovePolarChartType();

// Shared with the XY chart.
// Legend entry p named after series 2p - 1 and 2p ("first-second", or the
// one that is not empty), for `pairs` entries; custom texts stay.
int16_t NameSeriesPairs(ChartDocument* document, int16_t pairs, Handle chart);
// Item n of a value list as text (empty when it has none).
std::string ChartItemText(Handle list, int32_t n);
// A number as text by a 38-byte value format of the record.
std::string FormattedNumber(const uint8_t* format, double value, bool date);
// Legend entry p's text.
std::string LegendEntryText(Handle chart, int16_t p);
// The text cut to a length-prefixed string of at most 255 characters.
void PutTipText(const std::string& text, uint8_t* out);
// Messages 17 to 22 of a 2-D chart: *changedText is set when a text style
// was applied (the caller lays the chart out again).
int16_t ServeElementStyle(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart,
                          bool* changedText);
// Shared by the polar and XY types: messages 17-22, 29, 32, 33 and the tip
// settings, where a style change and an undo fit the chart to its frame
// again (`relayout` first when a text or the legend's place changed).
// Answers true when the message was one of them.
using ChartLayoutStep = void (*)(ChartDocument* document, Handle chart);
bool CommonFittedMessage(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart,
                         ChartLayoutStep relayout, ChartLayoutStep fit, int16_t* result);
// Whether the chart's value scale is a date scale.
bool ChartHasDateScale(Handle chart);
