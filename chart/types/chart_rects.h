// Small rectangle operations of the chart types' layouts: emptiness, union
// (an empty rectangle adds nothing), intersection, containment, moving.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/base/types.h"

namespace chart_rect {

// Rectangles with crossed edges count as empty too.
inline bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
inline void Unite(Rect* into, const Rect& r) {
  if (Empty(r)) return;
  // Replaces an empty target, so a start of 0, 0, 0, 0 does not stretch the union to the origin.
  if (Empty(*into)) {
    *into = r;
    return;
  }
  into->top = std::min(into->top, r.top);
  into->left = std::min(into->left, r.left);
  into->bottom = std::max(into->bottom, r.bottom);
  into->right = std::max(into->right, r.right);
}
// Edges that merely touch, such as 0 to 10 beside 10 to 20, do not intersect.
inline bool Intersects(const Rect& a, const Rect& b) {
  return !Empty(a) && !Empty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
// The right and bottom edges lie outside.
inline bool Inside(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }
// Moves a copy; the size stays the same.
inline Rect Moved(Rect r, int16_t dh, int16_t dv) {
  r.top = int16_t(r.top + dv);
  r.bottom = int16_t(r.bottom + dv);
  r.left = int16_t(r.left + dh);
  r.right = int16_t(r.right + dh);
  return r;
}

}  // namespace chart_rect
