/*
 * Compares surfaces pixel by pixel through PixelAt, whose mask keeps the top byte out of the
 * results. SurfacesEqual relies on FirstDifference, which stops at the first mismatch, while the
 * counting functions walk the whole area they are given. No surface is changed.
 */
#include "platform/gfx/surface_compare.h"

#include <algorithm>

namespace gfx {

bool SurfacesEqual(const Surface& a, const Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  Point p;
  return !FirstDifference(a, b, &p);
}

int32_t CountDifferentPixels(const Surface& a, const Surface& b, const Rect& area) {
  int32_t count = 0;
  for (int32_t v = area.top; v < area.bottom; ++v)
    for (int32_t h = area.left; h < area.right; ++h) {
      // Tested separately because PixelAt gives black outside the bounds: black at h = 5 in a
      // surface 6 wide would otherwise equal the missing pixel of one 5 wide.
      bool inA = h >= 0 && v >= 0 && h < a.Width() && v < a.Height();
      bool inB = h >= 0 && v >= 0 && h < b.Width() && v < b.Height();
      if (inA != inB || (inA && a.PixelAt(h, v) != b.PixelAt(h, v))) ++count;
    }
  return count;
}

int32_t CountPixelsOfColor(const Surface& s, const Rect& area, Color c) {
  int32_t count = 0;
  for (int32_t v = area.top; v < area.bottom; ++v)
    for (int32_t h = area.left; h < area.right; ++h)
      if (h >= 0 && v >= 0 && h < s.Width() && v < s.Height() && s.PixelAt(h, v) == (c & kColorMask))
        ++count;
  return count;
}

bool FirstDifference(const Surface& a, const Surface& b, Point* where) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    *where = Point{0, 0};
    return true;
  }
  for (int32_t v = 0; v < a.Height(); ++v)
    for (int32_t h = 0; h < a.Width(); ++h)
      if (a.PixelAt(h, v) != b.PixelAt(h, v)) {
        *where = Point{int16_t(v), int16_t(h)};
        return true;
      }
  return false;
}

bool ColorBetween(Color c, Color a, Color b) {
  for (int shift = 0; shift < 24; shift += 8) {
    // The ends count as between: with x = 0x20 and y = 0x10, v may be 0x10 to 0x20.
    const uint32_t v = c >> shift & 0xFF, x = a >> shift & 0xFF, y = b >> shift & 0xFF;
    if (v < std::min(x, y) || v > std::max(x, y)) return false;
  }
  return true;
}

}  // namespace gfx
