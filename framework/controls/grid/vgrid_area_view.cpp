// VGridAreaView: one area of a grid pane.
#include "framework/controls/grid/vgrid.h"

#include "framework/views/split/vsplit_pane.h"

namespace {

// Every area view takes the next stamp downwards, so that two areas never
// start alike.
int32_t gNextAreaStamp = 1024;

}  // namespace

VGridAreaView::VGridAreaView(VView* parent, VGrid* grid, const VRect* bounds)
    : VScrolledView(parent, bounds), grid_(grid), drawingStamp_(gNextAreaStamp--) {}

VGridAreaView::~VGridAreaView() = default;

void VGridAreaView::Draw(VPort* port) {
  BumpDrawingStamp();
  if (grid_) grid_->DrawArea(this, port, nullptr);
}

VFrame* VGridAreaView::Duplicate(VView* newParent, VPort* port) {
  auto* copy = new VGridAreaView(newParent, grid_);
  copy->CopyFrom(newParent, this, port);
  return copy;
}

void VGridAreaView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VScrolledView::CopyFrom(newParent, source, port);
}

void VGridAreaView::RemoveChild(VFrame* frame) {
  VScrolledView::RemoveChild(frame);
  if (grid_) grid_->ForgetView(frame);
}

VSplitPane* VGridAreaView::GetPane() const { return dynamic_cast<VSplitPane*>(GetParent()); }

int16_t VGridAreaView::GetAreaKind() const {
  VSplitPane* pane = GetPane();
  if (!pane) return kGridNoArea;
  if (pane->GetContent() == this) return kGridCellsArea;
  if (pane->GetTopBorder() == this) return kGridColumnHeaderArea;
  if (pane->GetBottomBorder() == this) return kGridFooterArea;
  if (pane->GetLeftBorder() == this) return kGridRowHeaderArea;
  return kGridNoArea;
}
