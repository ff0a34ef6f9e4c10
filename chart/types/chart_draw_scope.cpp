/*
 * Brackets a drawing routine: the constructor saves the port's state and clips to the chart's
 * bounds, and the destructor puts the clip back first, then the pen and drawing state.
 */
#include "chart/types/chart_draw_scope.h"

#include "chart/engine/chart_layouts.h"
#include "platform/qd/port.h"

using namespace chart_layout;

ChartDrawScope::ChartDrawScope(ChartDocument* document, Handle chart) : document_(document) {
  savedClip_ = NewRegion();
  // Without a saved clip nothing has been changed yet, and the destructor returns on the same
  // test.
  if (savedClip_ == nullptr) return;
  GetClipRegion(savedClip_);
  SavePenState(&pen_);
  SaveDrawingState(&drawing_);
  ResetPen();
  SetClassicForeColor(0);
  bounds_ = NewRegion();
  if (bounds_ != nullptr) {
    const Rect b = RectAt(Bytes(chart), kChartBoundsRect);
    SetRectRegion(bounds_, &b);
    SectRegion(bounds_, savedClip_, bounds_);
    SetClipRegion(bounds_);
  }
}

void ChartDrawScope::EndBoundsClip() {
  if (bounds_ == nullptr) return;
  SetClipRegion(bounds_);
  FreeRegion(bounds_);
  bounds_ = nullptr;
}

ChartDrawScope::~ChartDrawScope() {
  if (savedClip_ == nullptr) return;
  if (bounds_ != nullptr) FreeRegion(bounds_);
  SetClipRegion(savedClip_);
  FreeRegion(savedClip_);
  RestorePenState(&pen_);
  RestoreDrawingState(document_, &drawing_);
}
