#include "framework/views/controls/vdrop_down_view.h"

#include "framework/core/views/vfield_editor.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/text/vtext_field.h"

VDropDownBase::VDropDownBase(VView* parent) : VPopupOwnerView(parent, 0) {}
VDropDownBase::~VDropDownBase() { DeleteTextField(); }
void VDropDownBase::DeleteTextField() {
  delete textField_;
  textField_ = nullptr;
}
void VDropDownBase::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VPopupOwnerView::SetSize(newWidth, newHeight, mode);
}
void VDropDownBase::Draw(VPort* port) {}
bool VDropDownBase::MouseDown(VMouseEvent& event) { return true; }
void VDropDownBase::LoseFocus(VFrame* newFocus) { VPopupOwnerView::LoseFocus(newFocus); }
void VDropDownBase::TakeFocus() { VPopupOwnerView::TakeFocus(); }
bool VDropDownBase::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  return VPopupOwnerView::HandleMessage(sender, code, value);
}
void VDropDownBase::OnWindowActivated(bool flag) { running = 0; }
void VDropDownBase::Close() { DeleteTextField(); }
bool VDropDownBase::CanPasteType(uint32_t type) { return false; }
int32_t VDropDownBase::GetEditFlags() { return 0; }
bool VDropDownBase::HandlesUndo() { return false; }
int32_t VDropDownBase::PopupWidth(int32_t clientWidth) { return GetWidth() - 4; }
void VDropDownBase::ArrowRect(VRect* rect) { *rect = VRect(); }
void VDropDownBase::TextRect(VRect* rect) { *rect = VRect(); }
int32_t VDropDownBase::RunPopupLoop(VMouseEvent& event) { return ::RunPopupLoop(this, event); }
VFrame* VDropDownBase::GetEditPart() { return reinterpret_cast<VFrame*>(textField_); }

VDropDownView::VDropDownView(VView* parent) : VDropDownBase(parent) {}
VDropDownView::VDropDownView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
    : VDropDownBase(parent) {}
VDropDownView::~VDropDownView() { delete fieldEditor_; }
bool VDropDownView::HandleWheel(VMouseEvent& event) { return true; }
int32_t VDropDownView::HandleKey(VKeyEvent& event) { return 1; }
void VDropDownView::TakeFocus() { VDropDownBase::TakeFocus(); }
bool VDropDownView::CanLoseFocus() { return true; }
bool VDropDownView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  return VDropDownBase::HandleMessage(sender, code, value);
}
int32_t VDropDownView::GetCursorAt(VMouseEvent& event) { return 0; }
VFrame* VDropDownView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VDropDownView(newParent), newParent, this, port);
}
void VDropDownView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VDropDownBase::CopyFrom(newParent, source, port);
}
bool VDropDownView::HasChoices() { return false; }
int32_t VDropDownView::PopupHeight(int32_t limit) { return 0; }
void VDropDownView::DrawValue(VPort* port, const VRect& rect) {}
void VDropDownView::FillPopup(VPopupWindow* popup) {}
void VDropDownView::PopupClosed() {}
void VDropDownView::ShowPopup(VMouseEvent& event) {}
void VDropDownView::CreateEditor() {}
void VDropDownView::ApplyChoice() {}
void VDropDownView::PrepareCommandValue() {}
void VDropDownView::SetFieldEditor(VFieldEditor* editor) {
  delete fieldEditor_;
  fieldEditor_ = editor;
}
bool VDropDownView::Commit() { return true; }
int32_t VDropDownView::ChoiceCount() const { return 0; }
void VDropDownView::ChoiceText(int32_t index, VString* out) const {}

VDropListView::VDropListView(VScroller* scroller, VDropDownView* owner, bool fontList)
    : VScrolledView(scroller), owner_(owner), fontList_(fontList ? 1 : 0) {}
VDropListView::~VDropListView() {}
void VDropListView::Draw(VPort* port) {}
bool VDropListView::MouseDown(VMouseEvent& event) { return true; }
void VDropListView::MouseWithin(VMouseEvent& event) {}
bool VDropListView::MouseUp(VMouseEvent& event) { return true; }
int32_t VDropListView::HandleKey(VKeyEvent& event) { return 1; }
int32_t VDropListView::ConstrainScrollV(int32_t delta) { return delta; }
void VDropListView::UpdateContentSize(bool select) {}
void VDropListView::SelectRow(int32_t row) {}
int32_t VDropListView::GetCurrentRow() const { return 0; }
int32_t VDropListView::FindPrefix(const VString* prefix, int32_t from, bool loose) const { return 0; }

int16_t DropDownRowHeight() { return 17; }
