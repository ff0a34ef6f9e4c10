// The shape families and lines of the current port. Each call goes through
// the port's drawing procedure of its kind (drawing_procs.h):
//   Outline...  frame with the pen (size, pattern, mode), inside the shape
//   Paint...    the interior with the pen pattern and mode
//   Erase...    the interior with the back pattern in the back colour
//   Invert...   every pixel of the interior inverted
//   Fill...     the interior with the given pattern (it becomes the port's
//               fill pattern) in pattern copy
// Rectangles exclude their right and bottom edges. Arc angles are degrees
// clockwise from 12 o'clock. Polygons fill by the even-odd rule. Null
// arguments and calls without a current port do nothing.
#pragma once

#include "platform/qd/qd_types.h"

void OutlineRect(const Rect* r);
void PaintRectArea(const Rect* r);
void EraseRectArea(const Rect* r);
void InvertRectArea(const Rect* r);
void FillRectPattern(const Rect* r, const Pattern* pat);

void OutlineRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PaintRoundRectArea(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void EraseRoundRectArea(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void InvertRoundRectArea(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void FillRoundRectPattern(const Rect* r, int16_t ovalWidth, int16_t ovalHeight,
                          const Pattern* pat);

void OutlineOval(const Rect* r);
void PaintOvalArea(const Rect* r);
void EraseOvalArea(const Rect* r);
void InvertOvalArea(const Rect* r);
void FillOvalPattern(const Rect* r, const Pattern* pat);

void OutlineArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void PaintArcArea(const Rect* r, int16_t startAngle, int16_t arcAngle);
void EraseArcArea(const Rect* r, int16_t startAngle, int16_t arcAngle);
void InvertArcArea(const Rect* r, int16_t startAngle, int16_t arcAngle);
void FillArcPattern(const Rect* r, int16_t startAngle, int16_t arcAngle, const Pattern* pat);

void OutlinePolygon(PolyHandle poly);
void PaintPolygonArea(PolyHandle poly);
void ErasePolygonArea(PolyHandle poly);
void InvertPolygonArea(PolyHandle poly);
void FillPolygonPattern(PolyHandle poly, const Pattern* pat);

void OutlineRegion(RgnHandle rgn);
void PaintRegionArea(RgnHandle rgn);
void EraseRegionArea(RgnHandle rgn);
void InvertRegionArea(RgnHandle rgn);
void FillRegionPattern(RgnHandle rgn, const Pattern* pat);

// Lines: the pen hangs below and to the right of its position; a line
// covers every pen position from the start to the end, both included.
void MovePenTo(int16_t h, int16_t v);
void DrawLineTo(int16_t h, int16_t v);
void DrawLineBy(int16_t dh, int16_t dv);

// Shifts the pixels inside r by (dh, dv), through the clip; the pixels
// uncovered are erased with the back pattern and their region is stored in
// updateRgn (when given).
void ScrollRectArea(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn);
