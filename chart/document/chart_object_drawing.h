// Drawing a chart document's objects into the current port, first to last,
// each by its kind; groups member by member. Shapes pass through the view
// transform (turned about their centre by their angle); while a picture is
// recorded, groups and turned objects are announced by picture comments.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_view.h"

constexpr int16_t kCommentGroupBegin = 140;
constexpr int16_t kCommentGroupEnd = 141;
constexpr int16_t kCommentPostScriptBegin = 190;
constexpr int16_t kCommentPostScriptEnd = 191;
constexpr int16_t kCommentRotateBegin = 200;
constexpr int16_t kCommentRotateEnd = 201;
constexpr int16_t kCommentRotateCentre = 202;

bool ObjectIntersects(ChartDocument* document, Handle object, const DocRect* rect);
// Hidden objects (and every member of a hidden group) are not drawn; groups
// are entered whatever the rectangle.
void DrawObjectsInRect(ChartDocument* document, const DocRect* rect, Handle list);
void DrawObject(ChartDocument* document, Handle object);
void DrawGroup(ChartDocument* document, Handle object);
// A chart object: its type draws the chart at the object's place; a chart
// without a laid-out record of a served type shows its box.
void DrawChartObject(ChartDocument* document, Handle object);
// The pen (kind 0: none) and the fill of a FillSpec; false when nothing is
// to be drawn.
bool SetPenFromSpec(ChartDocument* document, const uint8_t* spec);
bool SetFillFromSpec(ChartDocument* document, const uint8_t* spec);
// The object's box, turned by its angle, filled and framed as asked.
void DrawObjectBox(ChartDocument* document, bool fill, bool frame, Handle object);
// Turns the document's matrix by the object's angle about its centre.
void SetRotationTransform(ChartDocument* document, Handle object);
// A negative angle a gives -a, a positive one (360 - a) mod 360.
int16_t NormalizeAngle(int16_t angle);
// The cached turned image of a text, picture or image object. The render
// routine draws the object unturned at 100 % into a new buffer of the asked
// depth; the screen's depth is tried first, then one bit.
using ChartRenderProc = bool (*)(ChartDocument* document, Handle object, int16_t depth, OffscreenBuffer* out);
// The object drawn unturned at 100 %, its top-left at the pixel origin,
// into a new buffer of the depth (zoom, origins and angle restored after);
// false, and no buffer, when it could not be made or drawn.
using ChartObjectRenderProc = bool (*)(ChartDocument* document, Handle object, OffscreenBuffer* buffer);
bool RenderUnturnedInto(ChartDocument* document, Handle object, int16_t depth, OffscreenBuffer* out,
                        ChartObjectRenderProc draw);
void MakeCachedPicture(ChartDocument* document, OffscreenBuffer* out, Handle object, ChartRenderProc render);
// The cached image where the object is (centred on it when turned), or its
// box when there is none.
void DrawCachedObject(ChartDocument* document, Handle object);
Rect CentredFrame(ChartDocument* document, const Rect* frame, Handle object);
// The pixel box of the bounds, turned by the angle when there is one.
Rect ObjectBoxPixels(ChartDocument* document, Handle object);
// While recording a turned object: comments 202 (half its pixel size) and
// 200 (its angle); *written tells whether they were.
void AddRotationComments(ChartDocument* document, bool* written, Handle object);
