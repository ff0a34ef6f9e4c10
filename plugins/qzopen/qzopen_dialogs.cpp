/*
 * Centres dialog templates, draws dialog items and runs a modal dialog on its own event loop.
 * ModalDialog::Open positions and loads the dialog and makes its port current; Next then waits for
 * events, passes them to HandleEvent and repaints with Draw until an item number ends the wait.
 * The destructor gives the port back and disposes of the dialog. Open must have succeeded before
 * item texts are used, because Text and KeyItem don't test the dialog pointer.
 */
#include "plugins/qzopen/qzopen_dialogs.h"

#include <cstring>
#include <utility>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/display_folder.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"

namespace qzopen {
namespace {

constexpr uint32_t kFlashTicks = 8;
constexpr int16_t kFrameOutset = 4;
constexpr int16_t kFramePen = 3;
constexpr int16_t kFrameCorner = 16;
// Four big-endian 16-bit numbers open the template: top, left, bottom, right.
constexpr int32_t kDlogBoundsBytes = 8;
constexpr uint8_t kHighlighted = 1;

}  // namespace

// Rewrites the bounds inside the loaded resource, so it has to run before the dialog is created
// from it, as Open does. Without a resource, a screen or the full eight bytes nothing changes. An
// axis that isn't asked for is stored back as it was read.
void CenterDialogResource(int16_t id, bool horizontally, bool vertically) {
  Handle dlog = FetchResource(FourCC("DLOG"), id);
  const GDevice* screen = MainDisplayDevice();
  if (dlog == nullptr || screen == nullptr || HandleByteSize(dlog) < kDlogBoundsBytes) return;
  auto* p = reinterpret_cast<uint8_t*>(*dlog);
  int16_t top = int16_t(LoadBE16(p)), left = int16_t(LoadBE16(p + 2));
  int16_t bottom = int16_t(LoadBE16(p + 4)), right = int16_t(LoadBE16(p + 6));
  // The device's bounds keep their right and bottom edges inclusive.
  const Rect& s = screen->pixels.bounds;
  const int32_t screenWidth = s.right - s.left + 1, screenHeight = s.bottom - s.top + 1;
  if (horizontally) {
    const int32_t width = right - left;
    // On a screen spanning 0 to 639 the width is 640, so a dialog 300 wide gets left 170 and right
    // 470. One wider than the screen sticks out equally on both sides: 700 wide starts at -30.
    left = int16_t(s.left + (screenWidth - width) / 2);
    right = int16_t(left + width);
  }
  if (vertically) {
    const int32_t height = bottom - top;
    top = int16_t(s.top + (screenHeight - height) / 2);
    bottom = int16_t(top + height);
  }
  StoreBE16(p, uint16_t(top));
  StoreBE16(p + 2, uint16_t(left));
  StoreBE16(p + 4, uint16_t(bottom));
  StoreBE16(p + 6, uint16_t(right));
}

bool DialogItemRect(WindowPtr dialog, int16_t item, Rect* box) { return GetDialogItem(dialog, item, nullptr, box); }

void DialogItemSetRect(WindowPtr dialog, int16_t item, const Rect& box) { SetDialogItemBox(dialog, item, &box); }

void DialogItemSetProc(WindowPtr dialog, int16_t item, UserItemProc proc) { SetDialogUserItem(dialog, item, proc); }

void DialogItemSetHilite(WindowPtr dialog, int16_t item, uint8_t hilite) {
  SetDialogItemHilite(dialog, item, hilite);
}

// Blocks for the length of the flash and leaves the highlight at 0, whatever it was before.
void DialogButtonFlash(WindowPtr dialog, int16_t item) {
  SetDialogItemHilite(dialog, item, kHighlighted);
  DelayTicks(kFlashTicks);
  SetDialogItemHilite(dialog, item, 0);
}

// Gives the user item the button's box grown by 4 on each side, so 20 to 40 becomes 16 to 44, and
// installs the drawing procedure. The ring itself appears when the item is next drawn. A missing
// button leaves the user item unchanged.
void DialogFrameDefault(WindowPtr dialog, int16_t button, int16_t userItem) {
  Rect box{};
  if (!GetDialogItem(dialog, button, nullptr, &box)) return;
  box.top = int16_t(box.top - kFrameOutset);
  box.left = int16_t(box.left - kFrameOutset);
  box.bottom = int16_t(box.bottom + kFrameOutset);
  box.right = int16_t(box.right + kFrameOutset);
  SetDialogItemBox(dialog, userItem, &box);
  SetDialogUserItem(dialog, userItem, DrawDefaultFrame);
}

void DrawDefaultFrame(WindowPtr dialog, int16_t item) {
  Rect box{};
  if (!GetDialogItem(dialog, item, nullptr, &box)) return;
  SetPenSize(kFramePen, kFramePen);
  OutlineRoundRect(&box, kFrameCorner, kFrameCorner);
  // The pen size stays with the port, so later outlines would come out thick without this.
  SetPenSize(1, 1);
}

namespace {

constexpr uint8_t kEnterKey = 3, kBackspaceKey = 8, kTabKey = 9, kReturnKey = 13, kEscapeKey = 27;
// The top bit of an item's type marks it disabled; the low seven bits give its kind, hence the
// 0x7F masks below.
constexpr uint8_t kItemDisabledBit = 128;
constexpr int16_t kBaselineDrop = 12;
// Waits of a second with a display, of a tick without one.
constexpr uint32_t kWaitTicksSeen = 60, kWaitTicksUnseen = 1;
// Idle limits for Next: 600 waits of 60 ticks are about ten minutes with a display, 8 waits of one
// tick without one.
constexpr int32_t kIdleWaitsSeen = 600, kIdleWaitsUnseen = 8;

// Right and bottom edges are outside, so a point on the line shared by two adjoining boxes belongs
// to just one.
bool InBox(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

void DrawLabel(ConstStringPtr text, int16_t h, int16_t v) {
  MovePenTo(h, v);
  DrawTextRun(text + 1, 0, text[0]);
}

// ^0 to ^3 replaced by the dialog texts, cut at 255.
void WithParamTexts(ConstStringPtr text, StringPtr out) {
  out[0] = 0;
  for (int32_t i = 1; i <= text[0]; ++i) {
    // With "Copy" as text 0, "^0 failed" becomes "Copy failed". A caret at the end or before
    // another character is copied as it stands, and inserted text isn't scanned again for carets.
    if (text[i] == '^' && i < text[0] && text[i + 1] >= '0' && text[i + 1] <= '3') {
      Str255 param;
      GetParamText(int16_t(text[i + 1] - '0'), param);
      for (int32_t k = 1; k <= param[0] && out[0] < 255; ++k) out[++out[0]] = param[k];
      ++i;
    } else if (out[0] < 255) {
      out[++out[0]] = text[i];
    }
  }
}

}  // namespace

ModalDialog::~ModalDialog() {
  if (dialog_ == nullptr) return;
  // The port is switched before the record goes, so the current port never points into a disposed
  // dialog. If the saved port is the dialog's own, none is set. A port someone else made current
  // meanwhile is left in place.
  if (CurrentPort() == &dialog_->port) SetCurrentPort(savedPort_ == &dialog_->port ? nullptr : savedPort_);
  DisposeDialogRecord(dialog_);
}

// On failure the dialog pointer stays null, which Draw, HandleEvent, Next and the destructor all
// accept. The old port must be saved before the dialog's is set, and invalidating the whole area
// asks for the first drawing through an update event.
bool ModalDialog::Open(int16_t id) {
  CenterDialogResource(id, true, true);
  dialog_ = LoadDialogResource(id, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)));
  if (dialog_ == nullptr) return false;
  GetCurrentPort(&savedPort_);
  SetCurrentPort(&dialog_->port);
  ShowWindowRecord(dialog_);
  SelectWindowRecord(dialog_);
  InvalRect(&dialog_->port.portRect);
  return true;
}

void ModalDialog::Text(int16_t item, StringPtr out) const {
  // Emptied first so that an item without text reads as an empty string.
  out[0] = 0;
  GetDialogItemText(dialog_, item, out);
}

void ModalDialog::Draw() {
  if (dialog_ == nullptr) return;
  EraseRectArea(&dialog_->port.portRect);
  const int16_t n = CountDialogItems(dialog_);
  for (int16_t item = 1; item <= n; ++item) {
    int16_t type = 0;
    Rect box{};
    if (!GetDialogItem(dialog_, item, &type, &box) || box.bottom <= box.top) continue;
    Str255 text = {0};
    Text(item, text);
    const int16_t baseline = int16_t(box.top + kBaselineDrop);
    switch (type & 0x7F) {
      case kButtonItem: {
        OutlineRoundRect(&box, 16, 16);
        const int16_t width = MeasureTextRun(text + 1, 0, text[0]);
        // Centres the label: in a box from 100 to 180, a label 40 wide starts at (280 - 40) / 2 =
        // 120.
        DrawLabel(text, int16_t((box.left + box.right - width) / 2), int16_t((box.top + box.bottom) / 2 + 4));
        if (item == kDialogOk) {  // the default button's frame
          Rect frame{int16_t(box.top - kFrameOutset), int16_t(box.left - kFrameOutset),
                     int16_t(box.bottom + kFrameOutset), int16_t(box.right + kFrameOutset)};
          SetPenSize(kFramePen, kFramePen);
          OutlineRoundRect(&frame, kFrameCorner, kFrameCorner);
          SetPenSize(1, 1);
        }
        break;
      }
      case kStaticTextItem: {
        Str255 shown;
        // Substitution happens only at drawing time and only for static text; the item keeps its
        // carets, and button and edit texts are shown literally.
        WithParamTexts(text, shown);
        DrawLabel(shown, box.left, baseline);
        break;
      }
      case kEditTextItem: {
        Rect frame{int16_t(box.top - 3), int16_t(box.left - 3), int16_t(box.bottom + 3), int16_t(box.right + 3)};
        OutlineRect(&frame);
        DrawLabel(text, box.left, baseline);
        std::memset(text, 0, sizeof text);
        break;
      }
      default:
        if (UserItemProc proc = DialogUserItem(dialog_, item)) {
          proc(dialog_, item);
        }
        break;
    }
  }
}

// Flashes the button so that a key press gives the same kind of visible answer as a click.
int16_t ModalDialog::KeyItem(int16_t item) {
  DialogButtonFlash(dialog_, item);
  return item;
}

// Answers the item that ends the wait, or 0 when the event was used up or ignored.
int16_t ModalDialog::HandleEvent(const EventRecord& event) {
  if (dialog_ == nullptr) return 0;
  if (event.kind == kMouseDown) {
    Point local = event.point;
    // Item boxes are in the dialog's coordinates, and the conversion goes by the current port, so
    // the dialog's port must still be set.
    GlobalToLocalPoint(&local);
    const int16_t n = CountDialogItems(dialog_);
    for (int16_t item = 1; item <= n; ++item) {
      int16_t type = 0;
      Rect box{};
      // Disabled items are passed over rather than stopping the search, so an enabled item under
      // one can still take the click. Among enabled items the lowest number wins.
      if (!GetDialogItem(dialog_, item, &type, &box) || !InBox(local, box) || (type & kItemDisabledBit)) continue;
      if ((type & 0x7F) == kEditTextItem) {
        focus_ = item;
        return 0;
      }
      return (type & 0x7F) == kButtonItem ? item : 0;
    }
    return 0;
  }
  if (event.kind != kKeyDown && event.kind != kAutoKey) return 0;
  const uint8_t c = uint8_t(event.message & 0xFF);
  if (c == kReturnKey || c == kEnterKey) return KeyItem(kDialogOk);
  if (c == kEscapeKey || ((event.modifiers & kCommandKey) && c == '.'))
    return KeyItem(escapeIsOk_ ? kDialogOk : kDialogCancel);
  if (event.modifiers & kCommandKey) return 0;
  if (c == kTabKey) {
    const int16_t n = CountDialogItems(dialog_);
    for (int16_t step = 1; step <= n; ++step) {
      // Tries the items after the focus and wraps: with focus 3 of 5 the order is 4, 5, 1, 2, 3.
      // With no focus it starts at 1, and a sole edit field keeps the focus.
      const int16_t item = int16_t((focus_ + step - 1) % n + 1);
      int16_t type = 0;
      if (GetDialogItem(dialog_, item, &type, nullptr) && (type & 0x7F) == kEditTextItem) {
        focus_ = item;
        break;
      }
    }
    return 0;
  }
  if (focus_ == 0) {
    SysBeep(10);
    return 0;
  }
  Str255 text;
  Text(focus_, text);
  // Editing works only at the end of the text. Backspace on an empty field does nothing; control
  // characters, 127 and input beyond 255 characters beep.
  if (c == kBackspaceKey) {
    if (text[0] > 0) --text[0];
  } else if (c >= 32 && c != 127 && text[0] < 255) {
    text[++text[0]] = c;
  } else {
    SysBeep(1);
  }
  SetText(focus_, text);
  std::memset(text, 0, sizeof text);
  return 0;
}

// Returns the chosen item, or Cancel with closed_ set when the dialog went unanswered or its
// window is gone, which tells these from a Cancel the user chose.
int16_t ModalDialog::Next() {
  const bool seen = DisplayFolderRunning();
  const int32_t idleBound = seen ? kIdleWaitsSeen : kIdleWaitsUnseen;
  int32_t idle = 0;
  while (dialog_ != nullptr && IsLiveWindow(dialog_)) {
    EventRecord event{};
    if (!WaitForEvent(kEveryEvent, &event, seen ? kWaitTicksSeen : kWaitTicksUnseen, nullptr) ||
        event.kind == kNullEvent) {
      // Counts waits in a row without an event; any real event starts the count again.
      if (++idle >= idleBound) {
        closed_ = true;
        return kDialogCancel;
      }
      continue;
    }
    idle = 0;
    if (event.kind == kUpdateEvent && event.message == reinterpret_cast<intptr_t>(dialog_)) {
      BeginWindowUpdate(dialog_);
      Draw();
      EndWindowUpdate(dialog_);
      continue;
    }
    const int16_t item = HandleEvent(event);
    // Repaints even when an item was chosen, so typed text and button states are current before
    // the caller acts.
    if (event.kind == kMouseDown || event.kind == kKeyDown || event.kind == kAutoKey) Draw();
    if (item != 0) return item;
  }
  closed_ = true;
  return kDialogCancel;
}

}  // namespace qzopen
