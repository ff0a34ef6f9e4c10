/*
 * Stores points as packed pairs of 32-bit coordinates, 8 bytes each, in a memory-manager handle,
 * and tracks their extremes to give the shape its bounds. New points enter through AddPoint,
 * whether they come from a caller, AddPointRelative, Close or a stream. Moving and scaling rewrite
 * the pairs in place and must carry the extremes and bounds along with them.
 */
#include "framework/views/geometry/vpolygon.h"

#include <cstring>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"

namespace {

constexpr FourCharCode kPolyTag = FourCC("POLY");

// Toward zero, held to 32 bits.
int32_t ScaledCoordinate(double v) {
  // Clamped before the cast, because converting a double outside the 32-bit range is undefined. In
  // range, 1.9 gives 1 and -1.9 gives -1.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

}  // namespace

VPolygon::VPolygon() { points_ = gMemoryMgr ? gMemoryMgr->NewHandle(0, 0) : nullptr; }

VPolygon::~VPolygon() {
  if (points_ && gMemoryMgr) gMemoryMgr->DisposeHandle(points_);
}

// The size is the distance between extremes, so points at x 10 and 30 give width 20, and a single
// point gives 0.
void VPolygon::UpdateBounds() {
  x = minX_;
  y = minY_;
  width = maxX_ - minX_;
  height = maxY_ - minY_;
}

VPoint VPolygon::GetPoint(int32_t i) const {
  // An index out of range answers (0, 0), which looks the same as a real point there.
  if (i < 0 || i >= count_ || !points_) return VPoint();
  int32_t pair[2];
  std::memcpy(pair, *points_ + 8 * i, 8);
  return VPoint(pair[0], pair[1]);
}

void VPolygon::AddPoint(int32_t px, int32_t py) {
  if (!points_ || !gMemoryMgr || count_ >= INT32_MAX / 8 - 1) return;
  // The block grows before any field changes, so a failed resize leaves the polygon as it was.
  if (!gMemoryMgr->SetHandleSize(points_, (count_ + 1) * 8)) return;
  const int32_t pair[2] = {px, py};
  std::memcpy(*points_ + 8 * count_, pair, 8);
  // The first point sets the extremes outright; compared with the initial zeros, a point at (50,
  // 60) would stretch the bounds to the origin.
  if (count_ == 0) {
    minX_ = maxX_ = px;
    minY_ = maxY_ = py;
  } else {
    if (px < minX_) minX_ = px;
    if (px > maxX_) maxX_ = px;
    if (py < minY_) minY_ = py;
    if (py > maxY_) maxY_ = py;
  }
  lastX_ = px;
  lastY_ = py;
  ++count_;
  UpdateBounds();
}

void VPolygon::AddPointRelative(int32_t dx, int32_t dy) {
  // With no point to start from, the first offset is taken as a position: (10, 10) then (5, 0)
  // gives (15, 10).
  if (count_ > 0) {
    dx += lastX_;
    dy += lastY_;
  }
  AddPoint(dx, dy);
}

void VPolygon::Close() {
  // Fewer than three points enclose no area, so nothing is added.
  if (count_ < 3) return;
  const VPoint first = GetPoint(0);
  AddPoint(first.x, first.y);
}

void VPolygon::SetPosition(int32_t newX, int32_t newY) {
  // An empty polygon just records the position, which the first AddPoint overwrites.
  if (count_ > 0 && (newX != x || newY != y)) {
    const int32_t dx = newX - x, dy = newY - y;
    for (int32_t i = 0; i < count_; ++i) {
      int32_t pair[2];
      std::memcpy(pair, *points_ + 8 * i, 8);
      pair[0] += dx;
      pair[1] += dy;
      std::memcpy(*points_ + 8 * i, pair, 8);
    }
    minX_ += dx;
    maxX_ += dx;
    minY_ += dy;
    maxY_ += dy;
  }
  x = newX;
  y = newY;
}

void VPolygon::SetSize(int32_t newWidth, int32_t newHeight) {
  // A zero width or height would be a division by zero, so a straight horizontal or vertical line
  // keeps its size.
  if (width == 0 || height == 0 || (newWidth == width && newHeight == height)) return;
  const double fx = double(newWidth) / width, fy = double(newHeight) / height;
  for (int32_t i = 0; i < count_; ++i) {
    int32_t pair[2];
    std::memcpy(pair, *points_ + 8 * i, 8);
    // Scaling holds the minimum corner still: with minX_ 10 and width 20 doubled to 40, x 20
    // becomes 30.
    pair[0] = ScaledCoordinate((double(pair[0]) - minX_) * fx + minX_);
    pair[1] = ScaledCoordinate((double(pair[1]) - minY_) * fy + minY_);
    std::memcpy(*points_ + 8 * i, pair, 8);
  }
  maxX_ = ScaledCoordinate((double(maxX_) - minX_) * fx + minX_);
  maxY_ = ScaledCoordinate((double(maxY_) - minY_) * fy + minY_);
  width = newWidth;
  height = newHeight;
}

void VPolygon::SetEmpty() {
  count_ = 0;
  if (points_ && gMemoryMgr) gMemoryMgr->SetHandleSize(points_, 0);
  minX_ = minY_ = maxX_ = maxY_ = lastX_ = lastY_ = 0;
  VShape::SetEmpty();
}

int32_t VPolygon::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  // The old points stay untouched until the tag has been read and matched.
  if (uint32_t(stream->ReadLong()) != kPolyTag || stream->GetError() != 0)
    return stream->GetError();
  if (points_ && gMemoryMgr) gMemoryMgr->DisposeHandle(points_);
  points_ = gMemoryMgr ? gMemoryMgr->NewHandle(0, 0) : nullptr;
  count_ = 0;
  minX_ = minY_ = maxX_ = maxY_ = lastX_ = lastY_ = 0;
  VShape::SetEmpty();
  const int16_t n = stream->ReadShortValue();
  for (int32_t i = 0; i < n && stream->GetError() == 0; ++i) {
    const int32_t px = stream->ReadLong();
    const int32_t py = stream->ReadLong();
    // Checked again after the pair, so a point cut short by a stream error is not added.
    if (stream->GetError() == 0) AddPoint(px, py);
  }
  return stream->GetError();
}

int32_t VPolygon::WriteToStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  // The order must match ReadFromStream: tag, 16-bit count, then x before y for each point.
  stream->WriteLong(int32_t(kPolyTag));
  stream->WriteShort(int16_t(count_));
  for (int32_t i = 0; i < count_; ++i) {
    const VPoint p = GetPoint(i);
    stream->WriteLong(p.x);
    stream->WriteLong(p.y);
  }
  return stream->GetError();
}
