// VTextField: a light text-entry frame (no children, no scroll bars) that
// edits one styled text-edit record of the layer in the look's message font
// (system font kind 5). The edit-field control holds one for its text; a
// display-format entry drives it through a field editor, which then takes
// its keys, clicks and text; pasted text reaches it as typed keys and a cut
// or clear as backspaces over the selected positions.
//
// The field edits only while it is focused, shown and not hidden; otherwise
// selection, clicks, keys, idle and activation are ignored. Its record's
// rectangles are in window coordinates, so that the record draws straight
// into the window's port; Draw goes through one off-screen buffer shared by
// all fields.
#pragma once

#include <cstdint>

#include "framework/views/frames/vframe.h"

class VFieldEditor;
class VString;
struct TextEditRecord;

class VTextField : public VFrame {
 public:
  // Without a source the field is 5 x 5 pixels.
  VTextField(VView* parent, const VRect* source);
  ~VTextField() override;
  // A new field with the source's settings (CopyFrom); null without memory.
  static VTextField* Make(VTextField* source, VView* parent, bool flag);

  int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode) override;
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  void InvalidateRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh, int16_t mode) override;
  bool MouseDown(VMouseEvent& event) override;
  int32_t HandleKey(VKeyEvent& event) override;
  void LoseFocus(VFrame* newFocus) override;
  void TakeFocus() override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  void SetWindowActive(bool flag) override;
  void Idle(int16_t flag) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  bool CanPasteType(uint32_t type) override;
  int32_t GetEditFlags() override;

  // The old editor is deleted when it was owned.
  void SetEditor(VFieldEditor* editor, bool owned);
  VFieldEditor* GetEditor() const { return editor_; }
  void SetText(const VString* text);
  void GetText(VString* text);
  // The field's own handling, past its editor: what an editor builds on.
  int32_t HandleKeyUnfiltered(VKeyEvent& event);
  bool MouseDownUnfiltered(VMouseEvent& event);
  void SetTextUnfiltered(const VString* text);
  void GetTextUnfiltered(VString* text);
  // The text of the parent control's command; the field is unchanged again.
  void Revert();
  void SetSelection(int32_t start, int32_t end);
  void SelectAll();
  void GetSelection(int32_t* start, int32_t* end) const;
  int32_t GetSelectionStart() const;
  bool IsChanged() const { return changed_ != 0; }
  void SetChanged(bool flag) { changed_ = flag ? 1 : 0; }
  // 0 left, 2 right, other values as the record takes them.
  void SetAlignment(int16_t alignment);
  bool AcceptsReturn() const { return acceptsReturn_ != 0; }
  void SetAcceptsReturn(bool flag) { acceptsReturn_ = flag ? 1 : 0; }
  TextEditRecord* GetRecord() const { return record_; }

 private:
  bool IsEditing() const { return !hidden_ && focused_ && shown_; }
  GrafPtr RecordPort() const;
  // The window port the record draws in, null without a window.
  GrafPtr FramePort();
  int32_t TypeKey(VKeyEvent& event);
  // Pasted characters are typed through the editor one by one; clearing
  // backspaces each selected position through it.
  void PasteThroughEditor();
  void ClearThroughEditor();
  void MoveLeft(bool shift);
  void MoveRight(bool shift);
  // An editor may replace itself or delete the field from inside its own
  // call: editors let go meanwhile are deleted only when the outermost call
  // ends, and a field deleted meanwhile is not touched again.
  struct EditorCall;
  void ReleaseEditor(VFieldEditor* editor);

  TextEditRecord* record_ = nullptr;
  uint8_t changed_ = 0;
  uint8_t anchor_ = 0;
  uint8_t acceptsReturn_ = 0;
  uint8_t ownsEditor_ = 0;
  VFieldEditor* editor_ = nullptr;
  EditorCall* editorCall_ = nullptr;  // the innermost call into the editor
};
