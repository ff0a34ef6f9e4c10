// The small helpers of QZOpen's own dialogs, over the layer's dialog
// records: placing a dialog before it is made, items' boxes, user items,
// highlighting, a button's flash and the frame of the default button.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/events.h"

namespace qzopen {

// Moves the bounds of the 'DLOG' resource (in memory) so that the dialog
// is centred on the main screen in the directions asked for.
void CenterDialogResource(int16_t id, bool horizontally, bool vertically);
// The item's box; false for an unknown item.
bool DialogItemRect(WindowPtr dialog, int16_t item, Rect* box);
// Moves the item to the box, keeping its kind and routine.
void DialogItemSetRect(WindowPtr dialog, int16_t item, const Rect& box);
// Makes the item a user item drawn by `proc` over its box.
void DialogItemSetProc(WindowPtr dialog, int16_t item, UserItemProc proc);
// Enables (0) or dims (255) a control item.
void DialogItemSetHilite(WindowPtr dialog, int16_t item, uint8_t hilite);
// Highlights the button, waits 8 ticks and takes the highlight off.
void DialogButtonFlash(WindowPtr dialog, int16_t item);
// Puts the user item over the button's box grown by 4 on each side, drawn
// by DrawDefaultFrame.
void DialogFrameDefault(WindowPtr dialog, int16_t button, int16_t userItem);
// The default button's frame in the current port: a 3 x 3 pen around the
// item's box as a rounded rectangle of 16 x 16 corners; the pen is 1 x 1
// after.
void DrawDefaultFrame(WindowPtr dialog, int16_t item);

// One modal dialog of the plug-in's resources: edit items take the typed
// keys (Tab moves between them) and static texts show ^0 to ^3 replaced by
// the dialog texts. Return and Enter choose item 1, Escape and Command-period item 2 (or item 1 when `escapeIsOk`).
// Waiting for input ends as item 2 once none came for a while: soon after
// what was queued is taken when no display is running, so a server without
// a screen never stalls in a dialog.
constexpr int16_t kDialogOk = 1;
constexpr int16_t kDialogCancel = 2;
class ModalDialog {
 public:
  ModalDialog() = default;
  ~ModalDialog();
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Loads the dialog centred on the main screen, shows it and makes it the
  // current port; false when the resource is missing.
  bool Open(int16_t id);
  void SetText(int16_t item, ConstStringPtr text) { SetDialogItemText(dialog_, item, text); }
  void Text(int16_t item, StringPtr out) const;
  void Focus(int16_t item) { focus_ = item; }
  void SetEscapeIsOk(bool on) { escapeIsOk_ = on; }
  WindowPtr Window() const { return dialog_; }
  // True once waiting ended without input (or the dialog went away).
  bool Closed() const { return closed_; }
  void Draw();
  // One event: the item it hits, 0 for none.
  int16_t HandleEvent(const EventRecord& event);
  // The next hit item; item 2 once no input came for the idle bound.
  int16_t Next();

 private:
  int16_t KeyItem(int16_t item);
  WindowPtr dialog_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  int16_t focus_ = 0;
  bool escapeIsOk_ = false;
  bool closed_ = false;
};

}  // namespace qzopen
