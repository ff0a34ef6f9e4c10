// What the web pages ask of the chart engine: the picture of a chart area
// named by its reference (a variable's number), through the source the
// program installs from the chart package. Without one, or for a reference
// that names no area, there is no picture and a page carries no image of it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kChartPictureSelector = 9;

// A new picture handle of the area's page (the caller's), or null.
using ChartPictureSource = Handle (*)(int32_t reference);
// Null removes it.
void InstallChartPictureSource(ChartPictureSource source);

// The chart engine's entry: for selector 9 the picture of chart `reference`
// (a new handle, the caller's), else null.
Handle ChartAreaEntry(int16_t selector, int32_t reference);
