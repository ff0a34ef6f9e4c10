// The area chart (type 1): each series a filled band between the category
// axis and the line through its values, side by side (each series in its
// own slice of depth), stacked or stacked to 100 per cent. Upright layout
// and drawing; the record's own part is 2 bytes after the 2-D frame.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

constexpr int32_t kAreaRecordBytes = 646;
constexpr int32_t kAreaHorizontal = 644;
constexpr int32_t kAreaStacking = 645;

// The part's settings (0 when the record has no part yet).
int16_t AreaStacking(Handle chart);
bool AreaHorizontal(Handle chart);

// Modes of DrawAreaSeries.
constexpr int16_t kAreaDraw = 0;
constexpr int16_t kAreaMark = 1;
constexpr int16_t kAreaTrace = 2;

void LayoutArea(ChartDocument* document, int16_t height, int16_t width, Handle chart);
void AreaBounds(ChartDocument* document, Handle chart);
void DrawArea(ChartDocument* document, Handle chart);
void DrawAreaSeries(ChartDocument* document, int16_t mode, int16_t series, Handle chart);

// The area type's handler (messages 1-5, 7-22, 25-31, upright or
// horizontal; message 10 runs the options form "ct_AreaChartOptions";
// every other message 55) and its installation in the type table.
int16_t AreaChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart);
void InstallAreaChartType();
void RemoveAreaChartType();
