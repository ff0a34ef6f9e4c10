// Comparing surfaces, for tests and for checks of drawing results. Only the
// colour bits count (the unused top byte is ignored).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gfx/surface.h"

namespace gfx {

// Same size and same colours everywhere.
bool SurfacesEqual(const Surface& a, const Surface& b);
// Pixels of the rectangle whose colours differ; pixels that lie inside one
// surface and not the other count as different.
int32_t CountDifferentPixels(const Surface& a, const Surface& b, const Rect& area);
// Pixels of the rectangle (inside the surface) that have the colour.
int32_t CountPixelsOfColor(const Surface& s, const Rect& area, Color c);
// The first differing pixel in row order, or false when none (sizes must match).
bool FirstDifference(const Surface& a, const Surface& b, Point* where);

}  // namespace gfx
