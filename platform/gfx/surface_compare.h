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
// Each colour channel of c lies between those of a and b (either order): c
// is a blend of the two, as the edges of smooth text are of ink and paper.
bool ColorBetween(Color c, Color a, Color b);
// The first differing pixel in row order, or false when none (sizes must match).
bool FirstDifference(const Surface& a, const Surface& b, Point* where);

}  // namespace gfx
