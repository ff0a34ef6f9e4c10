// Small checks on regions shared by the gfx tests.
#pragma once

#include "platform/gfx/region.h"

namespace gfx {

inline int32_t Area(const Region& r) {
  int32_t a = 0;
  for (int32_t i = 0; i < r.RectCount(); ++i) {
    const Rect& x = r.RectAt(i);
    a += (x.right - x.left) * (x.bottom - x.top);
  }
  return a;
}

inline bool In(const Region& r, int h, int v) { return r.Contains(Point{int16_t(v), int16_t(h)}); }

}  // namespace gfx
