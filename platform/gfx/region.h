// Regions of any shape: a set of pixels kept as a list of rectangles in
// y-x banded order. Rectangles of one band share top and bottom, lie left to
// right without touching, and bands lie top to bottom; a band never equals the
// band that touches it from above (they are merged). That form is canonical:
// two regions cover the same pixels exactly when their lists are equal.
//
// Coordinates are the layer's 16-bit ones; a rectangle covers the pixels from
// (left, top) up to but excluding (right, bottom). Moves and growths that
// would leave the 16-bit plane are clamped to it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace gfx {

class Region {
 public:
  Region() = default;
  // An empty rectangle (right <= left or bottom <= top) gives the empty region.
  explicit Region(const Rect& r) { SetRect(r); }
  // The union of any rectangles, in any order, overlapping or not.
  static Region FromRects(const Rect* rects, int32_t count);

  void SetEmpty();
  void SetRect(const Rect& r);

  bool IsEmpty() const { return rects_.empty(); }
  bool IsRect() const { return rects_.size() == 1; }
  // The smallest rectangle holding every pixel; (0, 0, 0, 0) when empty.
  const Rect& Bounds() const { return bounds_; }
  bool Contains(Point p) const;
  // Whether the rectangle shares at least one pixel with the region.
  bool IntersectsRect(const Rect& r) const;
  bool operator==(const Region& o) const;
  bool operator!=(const Region& o) const { return !(*this == o); }

  // Moves every pixel by dh across and dv down.
  void Offset(int32_t dh, int32_t dv);
  // Shrinks by dh on the left and right and by dv at top and bottom (grows
  // for negative values), as a rectangle of that size eroding the shape.
  void Inset(int32_t dh, int32_t dv);

  // The rectangles in banded order, for iteration.
  int32_t RectCount() const { return int32_t(rects_.size()); }
  const Rect* Rects() const { return rects_.data(); }
  const Rect& RectAt(int32_t i) const { return rects_[size_t(i)]; }

  // For builders only: a list already in canonical form (see above).
  static Region FromCanonicalRects(std::vector<Rect> rects);

 private:
  void UpdateBounds();
  std::vector<Rect> rects_;
  Rect bounds_{0, 0, 0, 0};
};

Region UnionRegions(const Region& a, const Region& b);
Region SectRegions(const Region& a, const Region& b);
// The pixels of a that are not in b.
Region DiffRegions(const Region& a, const Region& b);
Region XorRegions(const Region& a, const Region& b);

// Rectangle helpers with the same pixel rules.
bool RectIsEmpty(const Rect& r);
// The common part, or (0, 0, 0, 0) when none.
Rect SectRect(const Rect& a, const Rect& b);

}  // namespace gfx
