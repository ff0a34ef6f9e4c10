// The elements of a 2-D chart (plot area, legend, axes, axis labels and
// titles, grid lines, series, items): where each one's line, fill and text
// styles live in the record, reading and changing them with the record's
// single-level undo slot, selection marks, the hit-test helpers, dragging
// the legend, depth offsets, command masks, and fitting the plot into the
// chart's frame. The type handlers share these.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"

enum ChartElementKind : int16_t {
  kElementNone = 0,
  kElementPlot = 1,
  kElementLegend = 2,
  kElementAxis = 3,
  kElementAxisLabels = 4,
  kElementAxisTitle = 5,
  kElementMajorGrid = 6,
  kElementMinorGrid = 7,
  kElementSeries = 8,
  kElementItem = 9,
};

// Undo kinds of the record's undo slot.
constexpr int16_t kUndoFill = 2;
constexpr int16_t kUndoLine = 3;
constexpr int16_t kUndoText = 4;
constexpr int16_t kUndoLegendMove = 5;

// Where an element's style lies in the record or its lists; null for none.
uint8_t* ElementLinePlace(Handle chart, int16_t kind, int16_t index);
uint8_t* ElementFillPlace(Handle chart, int16_t kind, int16_t index);
uint8_t* ElementTextPlace(Handle chart, int16_t kind, int16_t index);

bool GetElementLineStyle(ChartDocument* document, int16_t kind, int16_t index, LineStyle* line, Handle chart);
bool GetElementFillStyle(ChartDocument* document, int16_t kind, int16_t index, FillStyle* fill, Handle chart);
bool GetElementTextSpec(ChartDocument* document, int16_t kind, int16_t index, TextStyleSpec* text, Handle chart);
// The flags when the element exists (its former style in the undo slot),
// else 0 and nothing changed.
int16_t SetElementLineStyle(ChartDocument* document, int16_t kind, int16_t index, int16_t flags,
                            const LineStyle* line, Handle chart);
int16_t SetElementFillStyle(ChartDocument* document, int16_t kind, int16_t index, int16_t flags,
                            const FillStyle* fill, Handle chart);
int16_t SetElementTextStyle(ChartDocument* document, int16_t kind, int16_t index, int16_t flags,
                            const TextStyleSpec* text, Handle chart);
void CopyLineStyleByFlags(int16_t flags, const LineStyle* source, LineStyle* destination);
void CopyFillStyleByFlags(int16_t flags, const FillStyle* source, FillStyle* destination);
void CopyTextStyleByFlags(int16_t flags, const TextStyleSpec* source, TextStyle* destination);
// Swaps the element named by the undo slot with the slot's value (so a
// second undo redoes); false when nothing is recorded or the element is gone.
bool UndoChartAttribute(ChartDocument* document, Handle chart);

// Selection marks: 7 x 7 squares in the pen pattern.
void DrawMark(ChartDocument* document, int16_t h, int16_t v);
void DrawMarks(ChartDocument* document, int16_t count, const Point* points);
void DrawRectMarks(ChartDocument* document, const Rect* rect);
void DrawLineMarks(ChartDocument* document, const Rect* rect);
// The marks of a selected plot area, axis, axis labels or axis title.
void DrawSelectionMarks2D(ChartDocument* document, bool horizontal, Handle chart);

bool HitAxisRects(Point point, int16_t* index, Handle chart);
bool HitLabelRects(Point point, int16_t* index, Handle chart);
bool HitTitleRects(Point point, int16_t* index, Handle chart);
bool PointNearSegment(Point point, int16_t va, int16_t ha, int16_t vb, int16_t hb);

// Follows the mouse until the button comes up, through the host's event
// wait (outline in exclusive-or);
// true when the legend moved.
bool TrackLegendDrag(Point mouse, Handle chart);

void GetDepthOffsets(ChartDepthBlock* block, Handle chart);
void SetDepthOffsets(const ChartDepthBlock* block, Handle chart);
uint32_t CommandMask2D(Handle chart);
uint32_t CommandMask3D(Handle chart);
// The plot size that makes the chart fill its frame, the margins measured
// as the bounds are (every label box and title whole, frame lines
// counted); false when there is no frame or nothing to change.
bool FitPlotToFrame(ChartDocument* document, bool horizontal, int16_t* height, int16_t* width, Handle chart);
void ClipToRectInRegion(const Rect* rect, RgnHandle region);
