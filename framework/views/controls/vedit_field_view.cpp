#include "framework/views/controls/vedit_field_view.h"

#include "framework/core/values/value_kinds.h"
#include "framework/core/views/vfield_editor.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/vport.h"
#include "framework/views/text/vtext_area.h"
#include "framework/views/text/vfilter_field_editor.h"
#include "framework/views/text/vtext_field.h"

namespace {
constexpr int16_t kFieldFont = 5;
// Number fields get their numeric filters wherever edit fields are used.
const bool gNumberEditorsInstalled = [] {
  UseNumberFieldEditors();
  return true;
}();
}  // namespace

VEditFieldView::VEditFieldView(VView* parent) : VControlView(parent, 0) { needsRefresh_ = 1; }

VEditFieldView::VEditFieldView(VView* parent, VPort*, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {
  SetId(id);
  needsRefresh_ = 1;
  cursor_ = 0;
  SetPosition(0, 0, kInvalNone);
  SetSize(0, 0, kInvalNone);
  ControlResource resource(file, kEditFieldKind, id);
  if (!resource.Exists()) return;
  BindCommand(command ? command : GetAttachedObject(resource.Command()));
  VStr<255> title;
  resource.Title(20, &title);
  SetName(&title);
  fieldEditor_ = MakeFieldEditor(resource.Word(54));
  PlaceFromResource(resource, 0, 0);
}

VEditFieldView::~VEditFieldView() {
  DeleteTextField();
  delete fieldEditor_;
}

void VEditFieldView::DeleteTextField() {
  if (!textField_) return;
  VTextField* field = textField_;
  textField_ = nullptr;
  field->Close();
  delete field;
}

void VEditFieldView::CommandText(VString* out) const {
  out->Empty(false);
  if (command_) command_->GetValueText(out);
}

void VEditFieldView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VControlView::SetSize(newWidth, newHeight, mode);
  if (!textField_) return;
  textField_->SetPosition(2, 2, kInvalNone);
  textField_->SetSize(width_ - 4, height_ - 4, kInvalNone);
}

void VEditFieldView::Draw(VPort* port) {
  port->UseSystemFont(kFieldFont);
  if (drawStyle_ == 1) {
    DrawLookPart(port, kPartEditFrame, 0, nullptr, 0);
    return;
  }
  if (drawStyle_ >= 2) return;
  if (!command_ || !controlEnabled_) {
    DrawLookPart(port, kPartEditFrame, kStateDisabled, nullptr, 0);
    return;
  }
  if (textField_) {
    if (needsRefresh_) {
      needsRefresh_ = 0;
      PrepareCommandValue();
      VUniString text;
      CommandText(&text);
      textField_->SetText(&text);
    }
    // The text field draws its text itself.
    DrawLookPart(port, kPartEditFrame, 0, nullptr, 0);
    return;
  }
  PrepareCommandValue();
  VUniString text;
  CommandText(&text);
  DrawLookPart(port, kPartEditFrame, 0, &text, nullptr, 0);
}

bool VEditFieldView::MouseDown(VMouseEvent& event) {
  if (!IsActive() || !controlEnabled_) return true;
  if (!focused_) RequestFocus();
  if (!textField_ || !focused_) return true;
  const int32_t dx = textField_->GetX(), dy = textField_->GetY();
  event.Offset(-dx, -dy);
  const bool answer = textField_->MouseDown(event);
  event.Offset(dx, dy);
  return answer;
}

void VEditFieldView::SetShown(bool flag) {
  if (IsShown() == flag) return;
  VControlView::SetShown(flag);
  if (!flag && focused_) {
    focused_ = 0;
    HandleMessage(this, kMsgLostFocus, 0);
  }
}

int32_t VEditFieldView::HandleKey(VKeyEvent& event) {
  if (IsClosing() || !focused_ || !IsShown() || !textField_) return 1;
  SetTipState(kTipDone);
  const int32_t answer = textField_->HandleKey(event);
  if (answer == 0) {
    textField_->SetChanged(true);
    return 0;
  }
  // The field passed the key on: Return and Enter commit a changed text
  // and end there; the others go on (Tab to the next field).
  const int32_t code = event.GetKeyCode();
  if (event.IsCommandKey() || (code != kFwKeyReturn && code != kFwKeyEnter)) return 1;
  if (textField_->IsChanged()) Commit();
  return 0;
}

void VEditFieldView::LoseFocus(VFrame* newFocus) {
  VControlView::LoseFocus(newFocus);
  if (textField_) textField_->LoseFocus(newFocus);
  DeleteTextField();
  RefreshControl(kInvalNative);
}

void VEditFieldView::TakeFocus() {
  VControlView::TakeFocus();
  if (!textField_) {
    CreateEditor();
    needsRefresh_ = 0;
  }
  if (!textField_) return;
  textField_->TakeFocus();
  textField_->SelectAll();
}

bool VEditFieldView::CanLoseFocus() { return Commit(); }

bool VEditFieldView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code >= kEditUndo && code <= kEditSelectAll && textField_) return textField_->HandleMessage(sender, code, value);
  return VControlView::HandleMessage(sender, code, value);
}

void VEditFieldView::OnWindowActivated(bool flag) {
  if (textField_) textField_->SetWindowActive(flag);
}

void VEditFieldView::SetActive(bool flag) {
  VControlView::SetActive(flag);
  cursor_ = flag ? kTextCursorNumber : 0;
}

void VEditFieldView::Close() {
  if (textField_) textField_->LoseFocus(nullptr);
  DeleteTextField();
  VControlView::Close();
}

bool VEditFieldView::CanPasteType(uint32_t type) { return textField_ && textField_->CanPasteType(type); }

int32_t VEditFieldView::GetEditFlags() { return textField_ ? textField_->GetEditFlags() : 0; }

bool VEditFieldView::HandlesUndo() { return textField_ && textField_->HandlesUndo(); }

VFrame* VEditFieldView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VEditFieldView(newParent), newParent, this, port);
}

void VEditFieldView::PrepareCommandValue() {
  if (!command_) return;
  VValue* value = command_->GetValue();
  if (value && value->GetValueKind() == kValueKindString) return;
  VUniString text;
  if (value) command_->GetValueText(&text);
  else text.SetCString("", kCharSetMac);
  command_->SetStringValue(this, &text, kInvalNative);
}

void VEditFieldView::CreateEditor() {
  const VRect bounds(2, 2, width_ - 4, height_ - 4);
  textField_ = new VTextField(this, &bounds);
  textField_->SetEditor(fieldEditor_, false);
  VUniString text;
  CommandText(&text);
  textField_->SetText(&text);
  textField_->SetChanged(false);
}

void VEditFieldView::SetFieldEditor(VFieldEditor* editor) {
  if (editor == fieldEditor_) return;
  if (textField_) textField_->SetEditor(editor, false);
  delete fieldEditor_;
  fieldEditor_ = editor;
}

bool VEditFieldView::Commit() {
  if (tipState_ != kTipsOff) tipState_ = kTipDone;
  if (!command_ || !textField_ || !textField_->IsChanged()) return true;
  PrepareCommandValue();
  return CommitFieldText(textField_);
}
