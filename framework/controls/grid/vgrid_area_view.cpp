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

// Deleted without closing, the area's children go in the base destructor,
// where this class's RemoveChild no longer runs: they leave their cells now.
VGridAreaView::~VGridAreaView() {
  if (!grid_) return;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) grid_->ForgetView(children_.GetAt(i));
}

void VGridAreaView::Draw(VPort* port) {
  BumpDrawingStamp();
  if (grid_) grid_->DrawArea(this, port, nullptr);
}

VFrame* VGridAreaView::Duplicate(VView* newParent, VPort* port) {
  auto* copy = new VGridAreaView(newParent, grid_);
  copy->CopyFrom(newParent, this, port);
  return copy;
}

// The views in cells are duplicated into the same cells of the copy; other
// children are copied as a view copies them.
void VGridAreaView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VFrame::CopyFrom(newParent, source, port);
  auto* area = dynamic_cast<VGridAreaView*>(source);
  if (!area) return;
  firstColumn_ = area->firstColumn_;
  fitWidth_ = area->fitWidth_, fitHeight_ = area->fitHeight_;
  scrollX_ = area->scrollX_, scrollY_ = area->scrollY_;
  contentWidth_ = area->contentWidth_, contentHeight_ = area->contentHeight_;
  const int32_t count = area->GetChildCount();
  for (int32_t i = 1; i <= count && i <= area->GetChildCount(); ++i) {
    VFrame* child = area->GetChild(i);
    int32_t column = 0, row = 0;
    if (!grid_ || !grid_->FindViewCell(child, &column, &row)) {
      child->Duplicate(this, port);
      continue;
    }
    VFrame* copy = child->Duplicate(this, port);
    if (!copy) continue;
    if (column == 0) grid_->SetRowHeaderView(this, row, copy, true);
    else if (row == kGridHeaderIndex) grid_->SetColumnHeaderView(this, column, copy, true);
    else if (row == kGridFooterIndex) grid_->SetFooterView(this, column, copy, true);
    else grid_->PlaceCellView(this, column, row, copy, true);
  }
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
