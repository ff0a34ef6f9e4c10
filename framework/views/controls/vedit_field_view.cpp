#include "framework/views/controls/vedit_field_view.h"

#include "framework/core/views/vfield_editor.h"
#include "framework/views/text/vtext_field.h"

VEditFieldView::VEditFieldView(VView* parent) : VControlView(parent, 0) {}

VEditFieldView::VEditFieldView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {}

VEditFieldView::~VEditFieldView() {
  DeleteTextField();
  delete fieldEditor_;
}

void VEditFieldView::DeleteTextField() {
  delete textField_;
  textField_ = nullptr;
}

void VEditFieldView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VControlView::SetSize(newWidth, newHeight, mode);
}
void VEditFieldView::Draw(VPort* port) {}
bool VEditFieldView::MouseDown(VMouseEvent& event) { return true; }
void VEditFieldView::SetShown(bool flag) { VControlView::SetShown(flag); }
int32_t VEditFieldView::HandleKey(VKeyEvent& event) { return 1; }
void VEditFieldView::LoseFocus(VFrame* newFocus) { VControlView::LoseFocus(newFocus); }
void VEditFieldView::TakeFocus() { VControlView::TakeFocus(); }
bool VEditFieldView::CanLoseFocus() { return Commit(); }
bool VEditFieldView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  return VControlView::HandleMessage(sender, code, value);
}
void VEditFieldView::OnWindowActivated(bool flag) {}
void VEditFieldView::SetActive(bool flag) { VControlView::SetActive(flag); }
void VEditFieldView::Close() { DeleteTextField(); }
bool VEditFieldView::CanPasteType(uint32_t type) { return false; }
int32_t VEditFieldView::GetEditFlags() { return 0; }
bool VEditFieldView::HandlesUndo() { return false; }
VFrame* VEditFieldView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VEditFieldView(newParent), newParent, this, port);
}
void VEditFieldView::PrepareCommandValue() {}
void VEditFieldView::CreateEditor() {}
void VEditFieldView::SetFieldEditor(VFieldEditor* editor) {
  delete fieldEditor_;
  fieldEditor_ = editor;
}
bool VEditFieldView::Commit() { return true; }
