// The selection marks of a chart document's objects and finding what lies
// under the mouse: the object itself (an exact test through a one-pixel
// probe), one of its eight resize handles, a vertex of a line or polygon,
// or the text object to edit. Marks are 5 x 5 pixels drawn in exclusive-or
// mode, so drawing them twice removes them. Points are pixel points of the
// current port.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_view.h"

// Flag bit 4 of a text object: no marks.
constexpr uint16_t kTextWithoutMarks = 0x0010;
constexpr int32_t kHitSlop = 8192;       // 8 pixels around the bounds
constexpr int32_t kTextHitSlop = 6144;   // 6 pixels around a text
constexpr int16_t kHandleTolerance = 2;  // pixels

enum HandleHitKind : uint8_t {
  kHitNothing = 0,
  kHitHandle = 2,
  kHitVertex = 3,
};
// Moving sides: horizontal 2 left, 8 right; vertical 1 top, 4 bottom.
constexpr uint8_t kSideLeft = 2;
constexpr uint8_t kSideRight = 8;
constexpr uint8_t kSideTop = 1;
constexpr uint8_t kSideBottom = 4;

struct HandleHit {
  uint8_t kind = kHitNothing;
  uint8_t flag = 0;
  Handle object = nullptr;
  DocPoint point{};    // the handle's document point (unturned bounds)
  Point screen{};      // where it was found
  uint8_t horizontal = 0;
  uint8_t vertical = 0;
  int16_t vertex = 0;  // from 1
};

// One 5 x 5 mark centred on the pixel (v - 2, h - 2 to v + 3, h + 3), in
// the current pen mode and pattern.
void DrawObjectMark(ChartDocument* document, int16_t h, int16_t v);
// The eight handle points of the (turned) bounds in pixels: 0 top-left,
// 1 top middle, 2 top-right, 3 right middle, 4 bottom-right, 5 bottom
// middle, 6 bottom-left, 7 left middle.
void ObjectHandlePoints(ChartDocument* document, Handle object, Point out[8]);
void DrawObjectHandles(ChartDocument* document, Handle object);

// Exclusive-or, the pen state saved: the marks of every object of the list
// that meets the rectangle (null: every object).
void DrawObjectsSelection(ChartDocument* document, const DocRect* update, bool alternate, Handle list);
// Nothing for a hidden object or a text without marks; a chart with a
// selected element shows that element's marks.
void DrawObjectSelection(ChartDocument* document, bool alternate, Handle object);
// The marks while objects are moved: end marks of lines, a group's members,
// the shapes' own marks, the (turned) bounds of the others; with alternate
// set the bounds of any object.
void DrawObjectOutlineMarks(ChartDocument* document, bool alternate, Handle object);

// A chart's element under the point (0 none).
void HitTestChartObject(ChartDocument* document, int32_t* element, Point point, Handle object);
bool TrackChartObjectDrag(ChartDocument* document, Point point, Handle object);

// Whether the (turned) bounds grown by `slop` units hold the point.
bool PointNearObject(ChartDocument* document, Point point, int32_t slop, Handle object);
// From the top object down, the first visible one drawn under the point.
Handle FindObjectAt(ChartDocument* document, Point point, Handle list);
// The first visible object whose handle (or vertex, by mode) is under the
// point; null and result kind 0 when none.
Handle FindHandleAt(ChartDocument* document, Point point, Handle list, int16_t mode, HandleHit* result);
Handle FindTextObjectAt(ChartDocument* document, Point point, Handle current, Handle list);
// A line's two end points or a polygon's vertices (numbers from 1).
bool HitPolygonVertex(ChartDocument* document, int16_t tolerance, Point point, int16_t* vertex, DocPoint* at,
                      Handle object);
bool HitObjectHandle(ChartDocument* document, HandleHit* result, int16_t tolerance, Point point, Handle object);
