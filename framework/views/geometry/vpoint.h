// VPoint: a point of 32-bit coordinates in whoever holds it's space.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

// Assignment, SetX and SetY go through the virtual Set, so a subclass that overrides Set sees
// those changes. The constructors, Offset and direct writes to the public x and y do not pass
// through it. Equality compares the two coordinates alone.
class VPoint : public VObject {
 public:
  VPoint() = default;
  VPoint(int32_t px, int32_t py) : x(px), y(py) {}
  VPoint(const VPoint& other) : VObject(), x(other.x), y(other.y) {}
  VPoint& operator=(const VPoint& other) {
    Set(other.x, other.y);
    return *this;
  }

  virtual void Get(int32_t* outX, int32_t* outY) const {
    *outX = x;
    *outY = y;
  }
  virtual void Set(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
  }
  virtual void Offset(int32_t dx, int32_t dy) {
    x += dx;
    y += dy;
  }
  void SetX(int32_t newX) { Set(newX, y); }
  void SetY(int32_t newY) { Set(x, newY); }
  bool Equals(const VPoint& o) const { return x == o.x && y == o.y; }
  bool NotEquals(const VPoint& o) const { return !Equals(o); }

  int32_t x = 0;
  int32_t y = 0;
};
