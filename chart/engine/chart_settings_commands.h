// The language's commands that read and change one chart's settings: its
// data read again from its table (29), the labels of an axis (30, 31), its grid lines (32), a 2-D axis's ticks,
// crossing and direction (33, 34), an element's line, fill and text styles
// (35 to 37, 89 to 91), the legend (38, 39), the linear and the date value
// scale (40 to 43) and an XY chart's X scale of either kind (112 to 115),
// the axis titles (44, 45), the depth (46, 47) and the 3-D view (48, 49),
// the selected element (50), the type's options (86, 87), the type (92,
// 93), a series' name and picture (94 to 97), a pie slice's pull (98),
// value labels (108, 109), the frame (110, 111) and tips (116, 117).
// Parameter 1 is the area, parameter 2 the chart object's reference (errors
// 11, 12, 13, 15, 16); outputs start at -32000; a command stops at its
// first failed check with the chart unchanged, and a change ends with
// ApplyChartChange.
#pragma once

#include <cstdint>

#include "chart/chart_dispatch.h"
#include "chart/chart_document.h"

constexpr int16_t kChartBadAxis = 47;
constexpr int16_t kChartBadUnit = 34;
constexpr int16_t kChartBadGridKind = 48;

// After a command changed a chart: the document and the object marked
// changed, the chart laid out again, the object's frame sized to it and the
// selection's bounds recomputed (both areas are drawn again at the next
// update).
void ApplyChartChange(ChartDocument* document, Handle object);

// The handler of a settings command, null for others.
ChartCommandHandler ChartSettingsCommandHandler(int16_t command);
