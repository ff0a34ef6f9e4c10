// The grid's mouse handling, border resizing and scrolling.
#include "framework/controls/grid/vgrid.h"

#include "framework/core/views/vmouse_event.h"

void VGridAreaView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VScrolledView::SetSize(newWidth, newHeight, mode);
}

bool VGridAreaView::HandleWheel(VMouseEvent& event) { return VScrolledView::HandleWheel(event); }
int32_t VGridAreaView::GetCursorAt(VMouseEvent&) { return 0; }
bool VGridAreaView::WantsMouseMoved() { return true; }
void VGridAreaView::MouseMoved(VMouseEvent&) {}
bool VGridAreaView::DispatchMouse(VMouseEvent& event) { return VScrolledView::DispatchMouse(event); }
int32_t VGridAreaView::GetLineStepV(bool towardsStart) { return VScrolledView::GetLineStepV(towardsStart); }
int32_t VGridAreaView::GetLineStepH(bool towardsStart) { return VScrolledView::GetLineStepH(towardsStart); }
int32_t VGridAreaView::ConstrainScrollV(int32_t delta) { return VScrolledView::ConstrainScrollV(delta); }
int32_t VGridAreaView::ConstrainScrollH(int32_t delta) { return VScrolledView::ConstrainScrollH(delta); }

void VGridAreaView::ScrollBy(VPort* port, int32_t dx, int32_t dy) {
  BumpDrawingStamp();
  VScrolledView::ScrollBy(port, dx, dy);
}

void VGridAreaView::GetScrollInfoH(int32_t* position, int32_t* maximum, int32_t* page) {
  VScrolledView::GetScrollInfoH(position, maximum, page);
}

void VGridAreaView::GetScrollInfoV(int32_t* position, int32_t* maximum, int32_t* page) {
  VScrolledView::GetScrollInfoV(position, maximum, page);
}

bool VGrid::DispatchMouse(VMouseEvent& event) { return VSplitView::DispatchMouse(event); }
int32_t VGrid::ConstrainRowScroll(VGridAreaView*, int32_t distance) { return distance; }
int32_t VGrid::ConstrainColumnScroll(VGridAreaView*, int32_t distance) { return distance; }
int32_t VGrid::ColumnHeaderCursor(VGridAreaView*, VMouseEvent&) { return 0; }
int32_t VGrid::RowHeaderCursor(VGridAreaView*, VMouseEvent&) { return 0; }
void VGrid::ScrollToCurrentCell(int16_t, bool, int16_t) {}
bool VGrid::TrackColumnResize(VGridAreaView*, VMouseEvent&, int32_t* column, int32_t*) {
  *column = 0;
  return false;
}
bool VGrid::TrackRowResize(VGridAreaView*, VMouseEvent&, int32_t* row, int32_t*) {
  *row = 0;
  return false;
}
