// EditText ("Edit"): a one-line text field on a text-edit record of the
// layer (line breaks only at returns), with the arrow keys, the clipboard
// commands, "text" drops and the active-field state of its window. Enter,
// Tab, Return and Escape are left to the window (focus, result). The field
// does not limit typing: maxLength is kept for the window's owner.
#pragma once

#include <cstdint>

#include "platform/tbx/text_edit.h"
#include "toolkit/widgets/widget.h"

constexpr FourCharCode kDragFlavourText = FourCC("text");

class EditText : public Widget {
 public:
  EditText();
  ~EditText() override;

  void DrawContent() override;
  void AdjustCursor(Point where, int16_t modifiers) override;
  bool HitTest(Point where) override;
  bool Idle() override;
  void Click(Point where, int16_t modifiers, bool mouseUp) override;
  FourCharCode DropAction(Point where, FourCharCode dragKind, RgnHandle targetRegion,
                          DragTracker* tracker) override;
  int32_t ReceiveDrop(ToolkitWindow* window, Point where, const void* data, int32_t length,
                      FourCharCode flavour) override;
  bool HandleKey(int16_t character, int16_t modifiers) override;
  // The window's editing commands (kCommandCut ... kCommandClear) go to the
  // record as Cut, Copy, Paste, SelectAll and Clear do.
  bool DoCommand(intptr_t code, int32_t, int32_t) override;
  bool CanFocus() override;
  bool Cut() override;
  bool Copy() override;
  bool Paste() override;
  bool Clear() override;
  bool SelectAll() override;
  void SetEnabled(bool flag, bool redraw) override;
  void SetBounds(const Rect* rect, bool redraw) override;
  // A zero-terminated text (not a PString).
  void SetText(ConstStringPtr text) override;
  void GetText(StringPtr text, int16_t size) override;
  void FocusChanged(bool hasFocus) override;
  bool Create(const void* data, const ItemStyle* style) override;
  // Set: the field is the window's active one, its record active and all
  // its text selected; cleared: the record deactivated.
  virtual void SetEditActive(bool flag);

  uint8_t editActive = 0;
  TextEditRecord* textEdit = nullptr;
  uint8_t editable = 1;
  int16_t maxLength = -1;
  int32_t styleForeColor = 0;
  int32_t styleBackColor = 0;
};
