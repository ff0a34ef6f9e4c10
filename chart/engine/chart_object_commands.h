// The language's commands on the drawing objects of an area: making texts
// (58), lines (59), rectangles (60), ovals (61) and polygons (62); the id of
// the object at an index (64) and the count (88); the common type (65), user
// value (66, 67), bounds (68), text style (69), line style (71, 72, 118) and
// fill (73, 74, 119); and selecting (75).
//
// Positions are reals in points from the drawing area's top-left corner, y
// growing downward; colours red + 256 x green + 65536 x blue; pattern
// indexes 1 none, 2 solid background, 3 solid colour, 4 to 36 the pattern
// table. A creation answers the new object's id, -32000 when it fails, and
// leaves nothing behind on a failure.
#pragma once

#include <cstdint>

#include "chart/chart_dispatch.h"

constexpr int16_t kChartNoText = 2;
constexpr int16_t kChartTooShortText = 38;
constexpr int16_t kChartBadPlace = 39;
constexpr int16_t kChartBadCorner = 40;
constexpr int16_t kChartBadIndex = 14;
constexpr int16_t kChartObjectsDiffer = 36;
constexpr int16_t kChartNoTextObject = 46;
constexpr int16_t kChartNothingChanges = 45;
constexpr int16_t kChartBadPointCount = 49;
constexpr int16_t kChartNoAttribute = 52;

// The handler of an object command, null for others.
ChartCommandHandler ChartObjectCommandHandler(int16_t command);
