// What the web pages ask of the chart engine. The server has no chart
// engine: every lookup answers "none", so a chart variable gives no picture
// and its pages carry no image of it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kChartPictureSelector = 9;

// The chart engine's entry: for selector 9 the picture of chart `reference`
// (a new handle, the caller's), else null. Always null here.
Handle ChartAreaEntry(int16_t selector, int32_t reference);
