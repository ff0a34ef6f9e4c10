// The simple shapes of a chart document page: images (kind 4), rectangles
// with optional round corners (5), polygons (6), arcs and ovals (7) and
// lines with arrowheads (8). Making, bounds, drawing (fill first, outline
// second; picture comments while recorded), scaling and the arcs' end
// handles. Coordinates are document units (y up), angles whole degrees
// counter-clockwise from 3 o'clock.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_view.h"

// Arc record (from kArcRecord): radii, centre, start and sweep.
constexpr int32_t kArcVerticalRadius = kArcRecord;
constexpr int32_t kArcHorizontalRadius = kArcRecord + 4;
constexpr int32_t kArcCentreV = kArcRecord + 8;
constexpr int32_t kArcCentreH = kArcRecord + 12;
constexpr int32_t kArcStart = kArcRecord + 16;
constexpr int32_t kArcSweep = kArcRecord + 18;
// Line: arrow style (1 draws arrowheads) and arrowheads (1 start, 2 end).
constexpr int32_t kLineArrowStyle = 46;
constexpr uint8_t kArrowAtStart = 1;
constexpr uint8_t kArrowAtEnd = 2;
// Image: colour, transfer word (0: set bits take the background), origin
// (v, h) and scale (10000 = 1).
constexpr int32_t kImageColour = 74;
constexpr int32_t kImageTransfer = 78;
constexpr int32_t kImageOrigin = 82;
constexpr int32_t kImageScale = 90;
// Polygon flag: the outline is closed.
constexpr uint16_t kPolygonClosed = 0x0008;

// Picture comments of the shapes.
constexpr int16_t kCommentBitsBegin = 142;
constexpr int16_t kCommentBitsEnd = 143;
constexpr int16_t kCommentPolygonBegin = 160;
constexpr int16_t kCommentPolygonEnd = 161;
constexpr int16_t kCommentPolygonClosed = 165;
constexpr int16_t kCommentArrowEnd = 170;
constexpr int16_t kCommentArrowStart = 171;
constexpr int16_t kCommentArrowBoth = 172;
constexpr int16_t kCommentArrowDone = 173;

// New shapes: line and fill kind 0 and width 256 (the caller applies the
// document's defaults). Errors: the memory error, *object null.
int16_t NewRectangleObject(ChartDocument* document, const ObjectRect& bounds, int32_t corner, Handle* object);
// Takes the vertex list (freed when the object cannot be made).
int16_t NewPolygonObject(ChartDocument* document, Handle* points, bool closed, Handle* object);
int16_t NewArcObject(ChartDocument* document, const ObjectRect& rect, int16_t start, int16_t sweep,
                     Handle* object);
int16_t NewLineObject(ChartDocument* document, const DocPoint& first, const DocPoint& second, Handle* object);
// Takes the image (one bit deep).
int16_t NewBitmapObject(ChartDocument* document, const ObjectRect& bounds, OffscreenBuffer* image,
                        const DocPoint& origin, Handle* object);

// Bounds stored in the object.
void ComputePolygonBounds(ChartDocument* document, Handle object);
void ComputeArcBounds(ChartDocument* document, Handle object);
void ComputeLineBounds(ChartDocument* document, Handle object);
// The 49 points of the arc's outline from start + sweep back to start (a
// wedge under 360 degrees adds the centre and the first point again).
int16_t ArcPolygon(Handle object, bool wedge, Handle* points);
void ArcEndPoints(Handle object, DocPoint* start, DocPoint* end);
bool ArcIsOval(Handle object);

// Scaling about (originH, originV) by 16.16 factors.
void ScaleLine(ChartDocument* document, int32_t originH, int32_t originV, Fixed factorH, Fixed factorV,
               Handle object);
// Mirrored arcs keep their sweep and change their start.
void ScaleArc(ChartDocument* document, int32_t originH, int32_t originV, Fixed factorH, Fixed factorV,
              Handle object);
int16_t MirroredArcStart(int16_t start, int16_t sweep, bool horizontal, bool vertical);

// 2 the end handle, 1 the start handle, 0 none (ovals have none); the
// point and the tolerance in document units.
int16_t HitArcEndHandle(Handle object, const DocPoint& point, int32_t tolerance, DocPoint* handle);

// Drawing kinds 4 to 8 into the current port.
void DrawShapeObject(ChartDocument* document, Handle object);
// An unturned image laid into the pixel box by its transfer mode.
void TransferBitmapObject(ChartDocument* document, Handle object, const Rect* box);
// The arrowhead triangle at `tip` for a line coming from `from`, and the
// point where the line then stops.
void ArrowheadPoints(int16_t lineWidth, const DocPoint& from, const DocPoint& tip, DocPoint triangle[3],
                     DocPoint* base);

// The shape's own marks: in mode 3 a polygon's vertices and an arc's end
// points, a line's end points always; otherwise the eight handles.
void DrawShapeMarks(ChartDocument* document, int16_t mode, Handle object);
