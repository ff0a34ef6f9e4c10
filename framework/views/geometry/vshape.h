// The shapes: a bounding box (x, y, width, height, 32-bit each) and what each
// kind adds. VRect is the plain rectangle frames, ports and windows pass
// everywhere: no heap state, a trivial destructor.
//
// Width and height are made non-negative only by the four-value constructor
// (absolute values; x and y stay as given). SetSize, Inset and direct stores
// keep what they are given, so a shape can become empty (IsEmpty) later.
// Contains is half-open; Intersects is closed (touching shapes intersect).
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/views/geometry/vpoint.h"

class VShape : public VObject {
 public:
  VShape() = default;
  VShape(int32_t px, int32_t py, int32_t w, int32_t h)
      : x(px), y(py), width(w < 0 ? -w : w), height(h < 0 ? -h : h) {}
  VShape(const VShape& other) : VObject(), x(other.x), y(other.y), width(other.width), height(other.height) {}
  VShape& operator=(const VShape& other) {
    Assign(other);
    return *this;
  }

  virtual void SetPosition(int32_t newX, int32_t newY);
  virtual void SetSize(int32_t newWidth, int32_t newHeight);
  virtual bool Contains(const VPoint& p) const;
  virtual bool ContainsLocal(const VPoint& p) const;
  virtual void Inset(int32_t dx, int32_t dy);
  virtual bool Intersects(const VShape& other) const;
  virtual void SetEmpty();
  virtual bool IsEmpty() const;

  void SetPositionAndSize(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight);
  // Through the receiver's own SetPosition and SetSize.
  VShape& Assign(const VShape& other);
  bool Equals(const VShape& o) const;
  bool NotEquals(const VShape& o) const { return !Equals(o); }
  void UnionWith(const VShape& other);
  // (0, 0, 0, 0) when the two do not overlap.
  void IntersectWith(const VShape& other);
  // Four int16: top, left, bottom, right, each cut to 16 bits.
  void ToToolboxRect(int16_t out[4]) const;
  // Four int32: left, top, right, bottom.
  void ToWindowsRect(int32_t out[4]) const;

  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

class VRect : public VShape {
 public:
  VRect() = default;
  VRect(int32_t px, int32_t py, int32_t w, int32_t h) : VShape(px, py, w, h) {}
  explicit VRect(const VShape& bounds) : VShape(bounds.x, bounds.y, bounds.width, bounds.height) {}
  VRect(const VRect& other) : VShape(other) {}
  VRect& operator=(const VRect& other) {
    Assign(other);
    return *this;
  }
  // From two toolbox points packed in 32 bits (horizontal in the high half,
  // vertical in the low half, both signed): top-left and bottom-right.
  static VRect FromToolboxPoints(uint32_t topLeft, uint32_t bottomRight);
  static VRect FromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return VRect(left, top, right - left, bottom - top);
  }
};

class VRoundRect : public VRect {
 public:
  VRoundRect() = default;
  VRoundRect(int32_t px, int32_t py, int32_t w, int32_t h, int32_t ow, int32_t oh)
      : VRect(px, py, w, h), ovalWidth(ow), ovalHeight(oh) {}
  int32_t ovalWidth = 0;
  int32_t ovalHeight = 0;
};

class VOval : public VShape {
 public:
  VOval() = default;
  VOval(int32_t px, int32_t py, int32_t w, int32_t h) : VShape(px, py, w, h) {}
};

// Angles are kept in radians within one turn, [0, 2 pi).
class VArc : public VShape {
 public:
  VArc() = default;
  VArc(int32_t px, int32_t py, int32_t w, int32_t h, int16_t startDegrees, int16_t arcDegrees);
  VArc(int32_t px, int32_t py, int32_t w, int32_t h, double startRadians, double arcRadians);
  double startAngle = 0;
  double arcAngle = 0;
};

// A line from (x, y) to (x + width, y - height) when rising, else to
// (x + width, y + height).
class VLine : public VShape {
 public:
  VLine() = default;
  VLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void SetSize(int32_t newWidth, int32_t newHeight) override;
  uint8_t rising = 0;
};
