#include "framework/views/controls/vchooser_view.h"

#include "framework/views/controls/vcontrol_menu.h"

VChooserView::VChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {}

VChooserView::~VChooserView() {}

void VChooserView::Draw(VPort* port) {}

void VChooserView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
}

void VChooserView::SwatchRect(VRect* rect) const { *rect = VRect(3, 3, GetWidth() - 6, GetHeight() - 6); }

void VChooserView::DrawEmptySwatch(VPort* port, const VRect& rect) {}

void VChooserView::MenuPoint(int32_t* screenX, int32_t* screenY) { *screenX = *screenY = 0; }

VColorChooserView::VColorChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id,
                                     VCommand* command)
    : VChooserView(parent, port, file, id, command) {}

bool VColorChooserView::MouseDown(VMouseEvent& event) { return true; }

VFrame* VColorChooserView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VColorChooserView(newParent), newParent, this, port);
}

void VColorChooserView::DrawSwatch(VPort* port, const VRect& rect) {}

VPatternChooserView::VPatternChooserView(VView* parent) : VChooserView(parent) {}

VPatternChooserView::VPatternChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id,
                                         VCommand* command)
    : VChooserView(parent, port, file, id, command) {}

VPatternChooserView::~VPatternChooserView() {}

void VPatternChooserView::TakePatternList() {}

bool VPatternChooserView::MouseDown(VMouseEvent& event) { return true; }

VFrame* VPatternChooserView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VPatternChooserView(newParent), newParent, this, port);
}

void VPatternChooserView::DrawSwatch(VPort* port, const VRect& rect) {}

VLineChooserView::VLineChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id,
                                   VCommand* command)
    : VChooserView(parent, port, file, id, command) {}

VLineChooserView::~VLineChooserView() {
  if (ownsMenu_) delete menu_;
}

bool VLineChooserView::MouseDown(VMouseEvent& event) { return true; }

bool VLineChooserView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  return VChooserView::HandleMessage(sender, code, value);
}

VFrame* VLineChooserView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VLineChooserView(newParent), newParent, this, port);
}

void VLineChooserView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VChooserView::CopyFrom(newParent, source, port);
}

void VLineChooserView::DrawSwatch(VPort* port, const VRect& rect) {}
