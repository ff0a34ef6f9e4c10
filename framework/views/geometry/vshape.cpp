/*
 * Box arithmetic shared by the shapes, plus the conversions and constructors of the special kinds.
 * Assign, UnionWith, IntersectWith and SetPositionAndSize store their result through the virtual
 * SetPosition and then SetSize, so a derived shape can update its own data along with the box.
 * Inset and SetEmpty write the fields directly.
 */
#include "framework/views/geometry/vshape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void VShape::SetPosition(int32_t newX, int32_t newY) {
  x = newX;
  y = newY;
}

void VShape::SetSize(int32_t newWidth, int32_t newHeight) {
  width = newWidth;
  height = newHeight;
}

bool VShape::Contains(const VPoint& p) const {
  // The edges are added in 64 bits, so a box near INT32_MAX does not wrap to a negative right or
  // bottom edge.
  return int64_t(x) <= p.x && p.x < int64_t(x) + width && int64_t(y) <= p.y &&
         p.y < int64_t(y) + height;
}

bool VShape::ContainsLocal(const VPoint& p) const {
  return 0 <= p.x && p.x < width && 0 <= p.y && p.y < height;
}

// Both sides move by dx, so the width loses twice that: x 0, width 10 and dx 3 give x 3, width 4.
// Negative values grow the box.
void VShape::Inset(int32_t dx, int32_t dy) {
  x += dx;
  width -= 2 * dx;
  y += dy;
  height -= 2 * dy;
}

bool VShape::Intersects(const VShape& o) const {
  // 64-bit edges: a far corner must not wrap into a hit.
  return !(int64_t(x) > int64_t(o.x) + o.width || int64_t(y) > int64_t(o.y) + o.height ||
           int64_t(x) + width < o.x || int64_t(y) + height < o.y);
}

void VShape::SetEmpty() { x = y = width = height = 0; }

bool VShape::IsEmpty() const { return width <= 0 || height <= 0; }

void VShape::SetPositionAndSize(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight) {
  SetPosition(newX, newY);
  SetSize(newWidth, newHeight);
}

VShape& VShape::Assign(const VShape& other) {
  // Read before the setters run, since they change the receiver and other may be the receiver
  // itself.
  const int32_t ox = other.x, oy = other.y, ow = other.width, oh = other.height;
  SetPosition(ox, oy);
  SetSize(ow, oh);
  return *this;
}

bool VShape::Equals(const VShape& o) const {
  return x == o.x && y == o.y && width == o.width && height == o.height;
}

void VShape::UnionWith(const VShape& o) {
  // All four edges are computed before the setters change x and width. An empty operand still
  // counts by its corner: (0, 0, 0, 0) with (10, 10, 5, 5) gives (0, 0, 15, 15).
  const int32_t left = std::min(x, o.x), top = std::min(y, o.y);
  const int32_t right = std::max(x + width, o.x + o.width);
  const int32_t bottom = std::max(y + height, o.y + o.height);
  SetPosition(left, top);
  SetSize(right - left, bottom - top);
}

void VShape::IntersectWith(const VShape& o) {
  const int32_t left = std::max(x, o.x), top = std::max(y, o.y);
  const int32_t right = std::min(x + width, o.x + o.width);
  const int32_t bottom = std::min(y + height, o.y + o.height);
  // Strict, so boxes that only touch give zeros: right edge 10 against left edge 10 leaves no
  // width, although Intersects answers true for them.
  if (left < right && top < bottom) {
    SetPosition(left, top);
    SetSize(right - left, bottom - top);
  } else {
    SetPosition(0, 0);
    SetSize(0, 0);
  }
}

void VShape::ToToolboxRect(int16_t out[4]) const {
  out[0] = int16_t(y);
  out[1] = int16_t(x);
  out[2] = int16_t(y + height);
  out[3] = int16_t(x + width);
}

void VShape::ToWindowsRect(int32_t out[4]) const {
  out[0] = x;
  out[1] = y;
  out[2] = x + width;
  out[3] = y + height;
}

VRect VRect::FromToolboxPoints(uint32_t topLeft, uint32_t bottomRight) {
  // The int16 casts restore the sign: a half of 0xFFF6 becomes -10.
  const int32_t left = int16_t(topLeft >> 16), top = int16_t(topLeft & 0xFFFF);
  const int32_t right = int16_t(bottomRight >> 16), bottom = int16_t(bottomRight & 0xFFFF);
  return VRect(left, top, right - left, bottom - top);
}

namespace {

// Into one turn: [0, turn).
double OneTurn(double angle, double turn) {
  // fmod keeps the sign of the angle, so -90 stays -90 and needs one turn added to become 270.
  angle = std::fmod(angle, turn);
  return angle < 0 ? angle + turn : angle;
}

}  // namespace

// Only the start angle is brought into [0, 2 pi). The arc angle keeps its sign, so -90 degrees is
// stored as -pi/2.
VArc::VArc(int32_t px, int32_t py, int32_t w, int32_t h, int16_t startDegrees, int16_t arcDegrees)
    : VShape(px, py, w, h),
      startAngle(OneTurn(startDegrees % 360, 360) * std::numbers::pi / 180),
      arcAngle((arcDegrees % 360) * std::numbers::pi / 180) {}

VArc::VArc(int32_t px, int32_t py, int32_t w, int32_t h, double startRadians, double arcRadians)
    : VShape(px, py, w, h),
      startAngle(OneTurn(startRadians, 2 * std::numbers::pi)),
      arcAngle(std::fmod(arcRadians, 2 * std::numbers::pi)) {}

// The left end becomes (x, y), so y is not always the top. From (10, 5) to (2, 20) the left end is
// (2, 20), giving width 8, height 15 and rising 1. A horizontal line counts as rising.
VLine::VLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const bool firstLeft = x2 >= x1;
  const int32_t lx = firstLeft ? x1 : x2, ly = firstLeft ? y1 : y2;
  const int32_t rx = firstLeft ? x2 : x1, ry = firstLeft ? y2 : y1;
  x = lx;
  y = ly;
  width = rx - lx;
  height = ly > ry ? ly - ry : ry - ly;
  rising = ly >= ry ? 1 : 0;
}

void VLine::SetSize(int32_t newWidth, int32_t newHeight) {
  // The sign of the height carries the direction: -15 stores a falling line of height 15.
  rising = newHeight >= 0 ? 1 : 0;
  width = newWidth;
  height = newHeight < 0 ? -newHeight : newHeight;
}
