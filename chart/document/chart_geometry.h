// Small geometry of the chart area: point lists (a 16-bit count, then
// points of 32-bit y and x in document units), document-rectangle tests,
// snapping to the document's grid, and the fraction that tells a printer
// the exact width of a line recorded in a picture.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_view.h"

// Point lists.
int16_t NewPointList(int16_t count, Handle* list);
int16_t ResizePointList(int16_t count, Handle list);
int16_t ClonePointList(Handle list, Handle* copy);
int16_t PointCount(Handle list);
uint8_t* PointAddress(int32_t index, uint8_t* block);  // 1-based
void GetPoint(int32_t index, DocPoint* p, Handle list);
void SetPoint(int32_t index, const DocPoint* p, Handle list);
void GetPointXY(int32_t index, int32_t* x, int32_t* y, Handle list);
void SetPointXY(int32_t index, int32_t x, int32_t y, Handle list);
// 1-based index of the first equal point, 0 when none.
int32_t FindPoint(const DocPoint* p, Handle list);
int16_t AppendPoint(const DocPoint* p, Handle list);
void OffsetPoints(int32_t dx, int32_t dy, Handle list);
void ScalePoints(int32_t cx, int32_t cy, Fixed fx, Fixed fy, Handle list);
// Left unchanged for an empty list.
void PointListBounds(DocRect* r, Handle list);

// Points and rectangles.
bool EqualDocPoints(const DocPoint* a, const DocPoint* b);
bool EqualDocRects(const DocRect* a, const DocRect* b);
// Edges that meet count as touching.
bool DocRectsTouch(const DocRect* a, const DocRect* b);
void InsetDocRect(DocRect* r, int32_t dx, int32_t dy);
void GrowDocRectToPoint(DocRect* r, const DocPoint* p);

// The grid.
int32_t GridOriginX(ChartDocument* d);
int32_t GridOriginY(ChartDocument* d);
// Snaps whatever the snap flag says (exactly half a step goes down).
void SnapDocPoint(ChartDocument* d, int32_t x, int32_t y, int32_t* outX, int32_t* outY);
void SnapPixelPoint(ChartDocument* d, Point p, Fixed* h, Fixed* v);

// The exact width of a pen of `width` units as a fraction of its pixel
// pen, in 1/64 steps.
void FixedToFraction(Fixed value, int16_t* numerator, int16_t* denominator);
void LineWidthFraction(ChartDocument* d, int16_t width, int16_t* numerator, int16_t* denominator);
// While a picture is recorded: a zero-length line (the pen's size and place
// are recorded first), then the line-width comment (182) of the fraction.
void PutLineWidthComment(ChartDocument* d, int16_t numerator, int16_t denominator);

// The area's window rectangle less the shown scroll bars (their width - 1),
// and its centre.
void AreaContentRect(ChartDocument* d, Rect* out);
void AreaContentCentre(ChartDocument* d, int16_t* h, int16_t* v);
// The pixel origin at the area's top-left; with a script-aware package the
// keyboard script is kept too.
void ResetPixelOriginToArea(ChartDocument* d);
