// Scan conversion of the toolbox's shapes into regions, with its geometry:
// a shape's rectangle bounds the pixels it covers (right and bottom
// excluded); a pen is a rectangle of penSize.h x penSize.v hanging below and
// to the right of the point it is at; frames lie inside their rectangle. All
// arithmetic is integer (or exact), so the same call gives the same pixels.
//
// Ovals and the corners of rounded rectangles cover the pixels whose centres
// lie inside the ellipse inscribed in the rectangle (or corner oval).
// Arc angles are degrees clockwise from 12 o'clock, measured on the shape's
// rectangle as if it were square (45 points at the top-right corner); a
// negative arc angle runs counter-clockwise; 360 or more is the whole oval.
// A polygon covers the pixels whose centres lie inside its outline, by the
// even-odd or the winding rule. Empty rectangles, pens of width or height 0
// or less, and polygons of fewer than 3 points give the empty region.
//
// With `within`, only the part of the shape inside that rectangle is made
// (the same pixels there as without it): what a shape costs then follows
// the rectangle, a port's, not the shape's own size, which a damaged
// picture can make the whole plane.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gfx/region.h"

namespace gfx {

enum class FillRule : uint8_t { kEvenOdd, kWinding };

Region OvalRegion(const Rect& r, const Rect* within = nullptr);
Region RoundRectRegion(const Rect& r, int16_t ovalWidth, int16_t ovalHeight,
                       const Rect* within = nullptr);
// The wedge of the oval between the two angles.
Region ArcRegion(const Rect& r, int16_t startAngle, int16_t arcAngle, const Rect* within = nullptr);
Region PolygonRegion(const Point* points, int32_t count, FillRule rule,
                     const Rect* within = nullptr);

// What the pen covers when it moves from one point to the other (both ends
// included): the union of the pen rectangle at each pixel of the line.
Region LineRegion(Point from, Point to, Point penSize, const Rect* within = nullptr);
// Frames: the shape less the same shape inset by the pen size (a pen at
// least half the shape's size gives the whole shape).
Region FrameRectRegion(const Rect& r, Point penSize, const Rect* within = nullptr);
Region FrameOvalRegion(const Rect& r, Point penSize, const Rect* within = nullptr);
Region FrameRoundRectRegion(const Rect& r, int16_t ovalWidth, int16_t ovalHeight,
                            Point penSize, const Rect* within = nullptr);
// The part of the oval's frame inside the arc's wedge (no radii drawn).
Region FrameArcRegion(const Rect& r, int16_t startAngle, int16_t arcAngle, Point penSize,
                      const Rect* within = nullptr);
Region FrameRegionRegion(const Region& rgn, Point penSize);
// The pen moved along the points in order; closed adds the last-to-first
// segment. Fewer than 2 points give the empty region.
Region FramePolygonRegion(const Point* points, int32_t count, Point penSize, bool closed,
                          const Rect* within = nullptr);

}  // namespace gfx
