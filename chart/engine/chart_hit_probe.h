// A one-row probe at a point: while it lives, drawing goes into a 16-pixel
// off-screen row whose first pixel is the point, with everything black and
// lines at least 3 pixels wide; what was drawn there tells whether a shape
// covers the point.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

class ChartHitProbe {
 public:
  ChartHitProbe(ChartDocument* document, Point point);
  ~ChartHitProbe();
  ChartHitProbe(const ChartHitProbe&) = delete;
  ChartHitProbe& operator=(const ChartHitProbe&) = delete;
  // False when the row could not be made: nothing is ever hit then.
  bool ready() const { return world_ != nullptr; }
  // The row emptied for the next shape.
  void Clear();
  // Whether the pixel under the point was drawn.
  bool Hit() const;

 private:
  ChartDocument* document_;
  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  void* savedDevice_ = nullptr;
  uint8_t savedHit_ = 0, savedThick_ = 0;
};
