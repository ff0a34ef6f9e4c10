// Editing a chart page with the mouse and the arrow keys: new rectangles,
// ovals, arcs, texts and pictures sized by dragging, lines and polygons
// drawn point by point, the selection moved, nudged and resized, and a
// line's ends moved.
//
// The tracking loops wait for the mouse through the host's event wait (so
// its scheduler runs meanwhile, two ticks of sleep a pass) and draw their
// feedback in exclusive-or mode, again only once the tick counter has moved
// on. Shift keeps squares and 45-degree lines; H and V pressed while a shape
// is dragged lock its horizontal and vertical movement. An object left
// wholly off the page is refused or undone with error 23.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_view.h"
#include "platform/qd/qd_types.h"

// After a click: true when the mouse moved away from the point before the
// button came up (a drag), false for a plain click. *mouse: where it is.
bool WaitForDrag(ChartDocument* document, Point click, Point* mouse);
// The mouse point in document units, snapped to the page grid when the
// document snaps.
void MouseToDocument(ChartDocument* document, Point mouse, DocPoint* out);
// Each coordinate as anchor + the difference rounded to the grid step
// (exact halves toward the anchor), when the document snaps.
void SnapToGridFrom(ChartDocument* document, int32_t anchorH, int32_t anchorV, int32_t* h, int32_t* v);
// Onto the diagonal when the movement is nearly diagonal, else along the
// larger of the two movements.
void ConstrainTo45(int32_t anchorH, int32_t anchorV, int32_t* h, int32_t* v);
// The rectangle grown to the point stays within 7962624 units a side (the
// hard limit: 8036352).
bool ExtentWithinLimit(const DocRect& rect, const DocPoint& point);
bool ExtentWithinHardLimit(const DocRect& rect, const DocPoint& point);
// The rectangle from the anchor to the mouse; square (or shift) gives equal
// sides; keepH / keepV leave that axis of *rect as it is.
void RectFromDrag(ChartDocument* document, const DocPoint& anchor, Point mouse, bool square, bool shift,
                  bool keepH, bool keepV, DocRect* rect);

// Sizes the new object by dragging; *object ends null when nothing was made
// (a click, an empty rectangle, or 23 for one wholly off the page).
int16_t TrackNewShape(ChartDocument* document, Handle* object, Point click);
int16_t LineTool(ChartDocument* document, Handle* object, Point click);
int16_t PolygonTool(ChartDocument* document, Handle* object, Point click);

// Moving.
void MoveSelectionWithUndo(ChartDocument* document, int32_t dh, int32_t dv, Handle list);
int16_t DragMoveSelection(ChartDocument* document, Point click);
// Keys 28 left, 29 right, 30 up, 31 down: the grid step with useGrid, else
// one pixel. 23 when the selection would leave the page.
int16_t NudgeSelection(ChartDocument* document, bool useGrid, uint8_t key);

// Resizing by a handle (sides: horizontal 2 left, 8 right; vertical 1 top,
// 4 bottom) and by the keys.
bool AnyObjectRotated(Handle list);
int16_t ResizeSelection(ChartDocument* document, Handle object, Point click, uint8_t horizontal, uint8_t vertical);
int16_t NudgeResizeSelection(ChartDocument* document, bool useGrid, uint8_t key);
// Moves end 0 (start) or 1 of a line.
int16_t DragLineEnd(ChartDocument* document, Handle line, int16_t end, Point click);

// At package start: the chart window's tools use these.
void InstallChartTracking();
