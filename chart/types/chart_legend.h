// The chart legend: a framed box listing a colour box and a name per series
// (per slice of a pie), in a row or stacked. Its box is kept relative to the
// plot's top-left corner; it is measured, placed against the chart's other
// parts, drawn, hit-tested and marked here.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

// draw 0 measures (the top-left corner stays), 1 draws in the box. An
// entry's box shows its fill, or what `box` draws in it (entry n, from 1).
using LegendBoxDrawer = void (*)(ChartDocument* document, int16_t n, const Rect* box, Handle chart);
void LayoutLegend(ChartDocument* document, int16_t draw, Handle chart, LegendBoxDrawer box = nullptr);
void PlaceLegend(ChartDocument* document, const Rect* bounds, Handle chart);
// legend points at the record's 64-byte legend block.
void LegendReserve(ChartDocument* document, int16_t* width, int16_t* height, const uint8_t* legend);
// When the legend is shown: measured, placed against the bounds and united
// into them with its frame line.
void UnitePlacedLegend(ChartDocument* document, Rect* bounds, Handle chart);
bool HitTestLegend(ChartDocument* document, Point point, Handle chart);
void MarkLegend(ChartDocument* document, Handle chart);

// The legend drag of a 2-D type: when the legend is the selection it follows
// the mouse from the point of the parameter (v in the low half, h in the
// high) and, moved, the chart is laid out again by `relayout`. *out is 1
// when it moved.
void DragSelectedLegend(ChartDocument* document, intptr_t parameter, int32_t* out, Handle chart,
                        void (*relayout)(ChartDocument* document, Handle chart));
