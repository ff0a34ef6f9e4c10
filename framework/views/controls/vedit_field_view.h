// VEditFieldView: a control ('XEDT') that shows its command's value as text
// and edits it in a text field that exists only while the control has the
// focus. The command's value is kept as text; a committed text is sent up
// as the command's number, and a command that answers 0 refuses it: the old
// text goes back and the field keeps the focus.
//
// 'XEDT' (machine order once loaded), after the control head:
//   20: title (32 bytes, length-prefixed; the frame's name)
//   54: field-editor kind (16-bit: -1 to -4, 0 none)
// A missing resource leaves the size 0 x 0.
//
// Ownership: the control owns its text field and its field editor; the
// editor is lent to the text field (not owned by it) while the field lives.
#pragma once

#include <cstdint>

#include "framework/views/controls/vcontrol_view.h"

class VFieldEditor;
class VTextField;

constexpr uint32_t kEditFieldKind = FourCC("XEDT");
class VEditFieldView : public VControlView {
 public:
  explicit VEditFieldView(VView* parent);
  VEditFieldView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  ~VEditFieldView() override;

  uint32_t GetKind() override { return kEditFieldKind; }
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  void SetShown(bool flag) override;
  int32_t HandleKey(VKeyEvent& event) override;
  void LoseFocus(VFrame* newFocus) override;
  void TakeFocus() override;
  bool CanLoseFocus() override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  void OnWindowActivated(bool flag) override;
  void SetActive(bool flag) override;
  void Close() override;
  bool CanPasteType(uint32_t type) override;
  int32_t GetEditFlags() override;
  bool HandlesUndo() override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void PrepareCommandValue() override;
  virtual void CreateEditor();

  // The previous editor is deleted; the text field uses the new one.
  void SetFieldEditor(VFieldEditor* editor);
  VFieldEditor* GetFieldEditor() const { return fieldEditor_; }
  VTextField* GetTextField() const { return textField_; }
  // Puts a changed text into the command; answers the command's answer
  // (1 when there was nothing to commit).
  bool Commit();

 private:
  void DeleteTextField();
  // The command's value as text (empty without command).
  void CommandText(VString* out) const;

  VTextField* textField_ = nullptr;
  VFieldEditor* fieldEditor_ = nullptr;
  int32_t spare_ = 0;
};
