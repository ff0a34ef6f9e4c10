#include "framework/views/controls/vmenu_button_view.h"

#include "framework/views/controls/vcontrol_menu.h"

VMenuButtonView::VMenuButtonView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {}

VMenuButtonView::~VMenuButtonView() {
  if (ownsMenu_) delete menu_;
}

void VMenuButtonView::Draw(VPort* port) {}

bool VMenuButtonView::MouseDown(VMouseEvent& event) { return true; }

VFrame* VMenuButtonView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VMenuButtonView(newParent), newParent, this, port);
}

void VMenuButtonView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
}

void VMenuButtonView::SetLook(int16_t index) { VControlView::SetLook(index); }

void VMenuButtonView::SetPopupSide(uint8_t side) { popupSide_ = side; }
