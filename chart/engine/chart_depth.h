// Depth of 2-D charts: the plot extruded by the chart's depth offsets
// (dh, dv), its background and frame drawn as slabs, and drawing clipped to
// the plot with its extrusion. The types draw their own extruded series
// with the same parallelograms.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/qd/qd_types.h"

// The face swept by the segment a-b moved by (dh, dv), with the centred pen.
void OutlineParallelogram(ChartDocument* document, int16_t ha, int16_t va, int16_t hb, int16_t vb, int16_t dh,
                          int16_t dv);
// That face filled with the pattern in the foreground colour.
void FillParallelogram(ChartDocument* document, int16_t ha, int16_t va, int16_t hb, int16_t vb, int16_t dh,
                       int16_t dv, const Pattern* pattern);
void DrawPlotBackground(ChartDocument* document, Handle chart);
void DrawPlotFrame(ChartDocument* document, bool horizontal, Handle chart);
// Clips to the plot (one pixel larger at the bottom and right) and its
// extrusion, within the region.
void ClipToPlot(ChartDocument* document, RgnHandle region, Handle chart);
