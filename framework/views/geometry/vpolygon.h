// VPolygon: points in insertion order in a handle of the framework's memory
// manager (count pairs of int32 x, y), with their running extent. The shape
// bounds always equal (minX, minY, maxX - minX, maxY - minY).
//
// Stream form ('POLY'): int32 tag, int16 count, count x (int32 x, int32 y),
// in the stream's byte order. Reading a stream that does not start with the
// tag changes nothing; both directions answer the stream's error code. A
// stream count that is negative reads no points.
#pragma once

#include <cstdint>

#include "framework/views/geometry/vshape.h"

class VPolygon : public VShape {
 public:
  VPolygon();
  ~VPolygon() override;
  VPolygon(const VPolygon&) = delete;
  VPolygon& operator=(const VPolygon&) = delete;

  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;
  void SetPosition(int32_t newX, int32_t newY) override;
  // Scales every point about (minX, minY); nothing when the current width or
  // height is 0 or the size is unchanged.
  void SetSize(int32_t newWidth, int32_t newHeight) override;
  void SetEmpty() override;

  // Nothing changes when the handle cannot grow.
  void AddPoint(int32_t px, int32_t py);
  void AddPointRelative(int32_t dx, int32_t dy);
  // Appends the first point again when there are at least three.
  void Close();

  int32_t GetCount() const { return count_; }
  // Point i (0-based); (0, 0) out of range.
  VPoint GetPoint(int32_t i) const;

 private:
  void UpdateBounds();

  Handle points_ = nullptr;
  int32_t minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  int32_t count_ = 0;
  int32_t lastX_ = 0, lastY_ = 0;
};
