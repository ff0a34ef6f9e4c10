#include "framework/views/docks/vstatus_bar.h"

#include "framework/views/docks/vdock_view.h"

VStatusBar::VStatusBar(VDockView* dock, int32_t height) : VView(dock, nullptr), dock_(dock) {
  VView::SetSize(width_, height, kInvalNone);
  VView::SetPosition(0, dock ? dock->GetHeight() - height : 0, kInvalNone);
}

VStatusBar::~VStatusBar() {
  if (dock_) dock_->ForgetBar(this);
}

void VStatusBar::SetItemsOff(bool flag) { itemsOff_ = flag ? 1 : 0; }
