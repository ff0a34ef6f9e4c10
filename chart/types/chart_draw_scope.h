// What every chart type does around its drawing: the port's clip, pen and
// drawing state are kept and given back at the end, the pen starts plain and
// black, and drawing is clipped to the chart's bounds (within the clip it
// had). The bounds clip can be let go early (SetClipRegion stays on it).
#pragma once

#include "chart/chart_document.h"
#include "chart/engine/chart_drawing.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/qd/regions.h"

class ChartDrawScope {
 public:
  ChartDrawScope(ChartDocument* document, Handle chart);
  ~ChartDrawScope();
  ChartDrawScope(const ChartDrawScope&) = delete;
  ChartDrawScope& operator=(const ChartDrawScope&) = delete;

  // False when there was no memory for the kept clip: nothing is drawn.
  bool ready() const { return savedClip_ != nullptr; }
  RgnHandle savedClip() const { return savedClip_; }
  // The bounds clip (null when let go or not had).
  RgnHandle bounds() const { return bounds_; }
  // Clips to the bounds again and lets the region go.
  void EndBoundsClip();

 private:
  ChartDocument* document_;
  RgnHandle savedClip_ = nullptr;
  RgnHandle bounds_ = nullptr;
  PenState pen_{};
  DrawingState drawing_{};
};
