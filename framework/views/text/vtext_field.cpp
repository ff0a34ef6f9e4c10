/*
 * Drives a styled text-edit record as an editable field: keys, clicks, edit commands and clipboard
 * text become calls on the record, and Draw paints it through an off-screen buffer that the fields
 * share. With an editor attached, keys, clicks and text access go to the editor first; the
 * Unfiltered methods are the path that reaches the record without it. An editor may delete the
 * field or get itself replaced while it runs, so calls into it are made under an EditorCall, which
 * puts off the deletion of editors and reports a deleted field. Outside Draw, edits and layout run
 * with the record's port made current. The changed_ flag marks user edits, and Undo goes back to
 * the value of the parent control's command.
 */
#include "framework/views/text/vtext_field.h"

#include <algorithm>
#include <vector>

#include "framework/core/io/vclipboard.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vfield_editor.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"
#include "framework/views/text/vport_setter.h"
#include "framework/views/text/vtext_area.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"

namespace {

// Framework key codes the field handles itself.
constexpr uint16_t kFieldKeyTab = 9;
constexpr uint16_t kFieldKeyReturn = 13;
constexpr uint16_t kFieldKeyLeft = 142;
constexpr uint16_t kFieldKeyRight = 143;
constexpr uint16_t kFieldKeyUp = 144;
constexpr uint16_t kFieldKeyDown = 145;
constexpr uint16_t kFieldKeyBackspace = 149;
constexpr uint16_t kFieldKeyDelete = 150;
constexpr uint16_t kFieldKeyEnter = 152;

// A text never grows past this many characters.
constexpr int32_t kFieldMaxLength = 32700;
constexpr int16_t kWhiteColor = 30;
constexpr int16_t kMessageFontKind = 5;
// 32767, above kFieldMaxLength, so a selection from 0 to here covers whatever text the field
// accepts.
constexpr int16_t kEverything = 0x7FFF;

// The off-screen buffer every field draws through, kept while any field lives.
GrafPtr gFieldBuffer = nullptr;
// Raised by the constructor and lowered by the destructor; the shared buffer is freed when it
// returns to 0.
int32_t gFieldCount = 0;

// Lets through tab, return, printable ASCII and the upper half of the character set. Other control
// codes and 127 are refused, so they never end up in the text as characters.
bool IsTypable(uint8_t c) { return c == 9 || c == 13 || (c >= 32 && c <= 126) || c >= 128; }

// Takes a size, not a far corner, and Rect lists top before left: left 10, top 20, width 100,
// height 15 gives {20, 10, 35, 110}. Values are narrowed to 16 bits.
Rect ToRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

void OffsetRectBy(Rect* r, int32_t dh, int32_t dv) {
  r->left = int16_t(r->left + dh), r->right = int16_t(r->right + dh);
  r->top = int16_t(r->top + dv), r->bottom = int16_t(r->bottom + dv);
}

}  // namespace

// Lives on the stack around a call into the editor. Calls nest when an editor calls back into the
// field: each links to the one outside it, and editorCall_ points to the innermost. After the
// call, check gone before reading a member of the field.
struct VTextField::EditorCall {
  explicit EditorCall(VTextField* f) : field(f), outer(f->editorCall_) { f->editorCall_ = this; }
  ~EditorCall() {
    // A deleted field must not be written to, so the chain is unwound in it only while it still
    // exists.
    if (!gone) field->editorCall_ = outer;
    // An inner call leaves the released editors alone, because one of their methods may still be
    // running further up the stack. The outermost call ends after all of them have returned.
    if (outer) return;
    for (VFieldEditor* editor : released) delete editor;
  }
  EditorCall(const EditorCall&) = delete;
  EditorCall& operator=(const EditorCall&) = delete;
  // Walks the links between the calls and does not read the field, so it depends on stack objects
  // alone.
  EditorCall* Outermost() {
    EditorCall* call = this;
    while (call->outer) call = call->outer;
    return call;
  }

  VTextField* field;
  EditorCall* outer;
  bool gone = false;                     // the field was deleted during the call
  std::vector<VFieldEditor*> released;   // kept by the outermost call only
};

// Without a source the field starts at 5 by 5. The port's font, size and face are set to the
// look's while the record is made and put back afterwards, so other drawing in the window keeps
// its own.
VTextField::VTextField(VView* parent, const VRect* source) : VFrame(parent, source) {
  ++gFieldCount;
  if (!source) VFrame::SetSize(5, 5, kInvalNone);
  VPortSetter setter(FramePort());
  GrafPtr port = CurrentPort();
  const int16_t savedFont = port ? port->textFont : 0;
  const int16_t savedSize = port ? port->textSize : 0;
  const uint8_t savedFace = port ? port->textFace : 0;

  // The look's message font; without one the looks' own default.
  VStr<80> face;
  int16_t points = 8;
  uint8_t bold = 0, italic = 0;
  VLook* look = GetLook();
  // A failed lookup may have written some of the outputs, so size, bold and italic are all set
  // again with the fallback face.
  if (!look || !look->GetSystemFont(nullptr, kMessageFontKind, &face, &points, &bold, &italic)) {
    face.SetCString("MS Sans Serif", kCharSetAnsi);
    points = 8, bold = italic = 0;
  }
  Str255 name{};
  face.GetPString(name, 255, kCharSetMac);
  TextEditStyle style{};
  FontNumberByName(name, &style.font);
  // Points become pixels by whole-number division, plus one: 8 points at 96 pixels per inch is 8 *
  // 96 / 72 = 10, so the size is 11.
  style.size = int16_t(1 + points * ScreenPixelsPerInchY() / 72);
  // Bit 0 is bold and bit 1 is italic, so both together give 3.
  style.face = uint8_t((bold ? 1 : 0) | (italic ? 2 : 0));
  style.color = RGBColor{0, 0, 0};
  if (port) {
    SetTextFont(style.font);
    SetTextSize(style.size);
    SetTextStyle(style.face);
  }
  const Rect bounds = ToRect(originX_, originY_, width_, height_);
  record_ = TextEditNewStyled(&bounds, &bounds);
  if (record_) {
    TextEditRelayout(record_);
    TextEditSelect(0, 0, record_);
    TextEditSetStyle(kTextEditAll, &style, false, record_);
    // A new field has no focus; TakeFocus activates the record later.
    TextEditDeactivate(record_);
  }
  if (port) {
    SetTextFont(savedFont);
    SetTextSize(savedSize);
    SetTextStyle(savedFace);
  }
}

VTextField::~VTextField() {
  if (record_) TextEditDispose(record_);
  record_ = nullptr;
  // Each open call is told, not just the innermost, since all of them would otherwise touch the
  // field again as they return. This comes before the editor is released, while the chain can
  // still be reached through the field.
  for (EditorCall* call = editorCall_; call; call = call->outer) call->gone = true;
  // During an editor call this only queues the editor on the outermost call, so an editor that
  // deletes its own field is not destroyed under its running method. An editor that is not owned
  // is left to its owner.
  if (ownsEditor_) ReleaseEditor(editor_);
  editor_ = nullptr;
  if (--gFieldCount == 0 && gFieldBuffer) {
    DisposeOffscreenWorld(gFieldBuffer);
    gFieldBuffer = nullptr;
  }
}

// Builds the field at the source's position and size, then lets CopyFrom bring over the rest. A
// null source gives a plain field of the default size.
VTextField* VTextField::Make(VTextField* source, VView* parent, bool flag) {
  (void)flag;
  VRect bounds;
  if (source) bounds = VRect(source->x_, source->y_, source->width_, source->height_);
  auto* field = new VTextField(parent, source ? &bounds : nullptr);
  if (field && source) field->CopyFrom(parent, source, nullptr);
  return field;
}

GrafPtr VTextField::FramePort() {
  WindowPtr window = GetWindowRecord();
  return window ? &window->port : nullptr;
}

GrafPtr VTextField::RecordPort() const { return record_ ? record_->inPort : nullptr; }

// ---- geometry and drawing

int32_t VTextField::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  // The old origin has to be read before the base class moves the frame. The record's rectangles
  // are then shifted by the distance the origin really moved, whatever newX and newY were: an
  // origin going from 10 to 25 shifts them by 15.
  const int32_t oldX = originX_, oldY = originY_;
  const int32_t answer = VFrame::SetPosition(newX, newY, mode);
  if (record_) {
    VPortSetter setter(RecordPort());
    OffsetRectBy(&record_->destRect, originX_ - oldX, originY_ - oldY);
    OffsetRectBy(&record_->viewRect, originX_ - oldX, originY_ - oldY);
    TextEditRelayout(record_);
  }
  return answer;
}

void VTextField::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VFrame::SetSize(newWidth, newHeight, mode);
  if (!record_) return;
  VPortSetter setter(RecordPort());
  // The top left corner stays and the far edges follow the new size. Both rectangles change
  // together, so the text wraps at the same width that is shown.
  for (Rect* r : {&record_->viewRect, &record_->destRect}) {
    r->right = int16_t(r->left + newWidth);
    r->bottom = int16_t(r->top + newHeight);
  }
  TextEditRelayout(record_);
}

void VTextField::Draw(VPort* port) {
  if (!record_ || !port || width_ <= 0 || height_ <= 0) return;
  GrafPtr savedWorld = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedWorld, &savedDevice);
  // The buffer grows to the larger of both sizes in each direction and is not shrunk: a 100 by 20
  // buffer asked for 60 by 40 becomes 100 by 40. Its bounds start at 0, 0, so right and bottom are
  // its width and height.
  if (!gFieldBuffer || gFieldBuffer->portRect.right < width_ || gFieldBuffer->portRect.bottom < height_) {
    const int32_t w = std::max<int32_t>(width_, gFieldBuffer ? gFieldBuffer->portRect.right : 0);
    const int32_t h = std::max<int32_t>(height_, gFieldBuffer ? gFieldBuffer->portRect.bottom : 0);
    if (gFieldBuffer) DisposeOffscreenWorld(gFieldBuffer);
    gFieldBuffer = nullptr;
    const Rect bounds = ToRect(0, 0, w, h);
    if (NewOffscreenWorld(&gFieldBuffer, 0, &bounds, nullptr, nullptr, 0) != 0) gFieldBuffer = nullptr;
    SetCurrentWorld(savedWorld, savedDevice);
  }
  if (!gFieldBuffer) return;  // nothing can be drawn without the buffer

  GrafPtr recordPort = record_->inPort;
  // The record draws into its inPort, so the buffer stands in for the window's port during the
  // update. It must be put back before returning, because RecordPort hands inPort to the other
  // methods.
  record_->inPort = gFieldBuffer;
  SetCurrentWorld(gFieldBuffer, nullptr);
  const Rect whole = gFieldBuffer->portRect;
  ClipToRect(&whole);
  const uint32_t back = port->GetBackRGB();
  // The low byte is red, then green, then blue. Multiplying by 257 spreads 8 bits over 16, so 0
  // stays 0 and 255 becomes 65535.
  const RGBColor backColor{uint16_t((back & 0xFF) * 257), uint16_t(((back >> 8) & 0xFF) * 257),
                           uint16_t(((back >> 16) & 0xFF) * 257)};
  SetBackRGB(&backColor);
  EraseRectArea(&whole);
  // Moves the record from window coordinates to the buffer's corner at 0, 0. The selection
  // rectangle moves too, so that it stays in step with the text. The same shift is undone after
  // the copy; a return in between would leave the record displaced.
  for (Rect* r : {&record_->destRect, &record_->viewRect, &record_->selRect}) OffsetRectBy(r, -originX_, -originY_);
  TextEditUpdate(&record_->viewRect, record_);

  int32_t oh = 0, ov = 0;
  // The destination is the field's origin less the port's: an origin of 50 in a port whose origin
  // is 20 is copied to 30.
  port->GetOrigin(&oh, &ov);
  if (win::HDC source = NativeDeviceContext(gFieldBuffer))
    win::BitBlt(port->GetDC(), originX_ - oh, originY_ - ov, width_, height_, source, 0, 0, 0xCC0020);

  for (Rect* r : {&record_->destRect, &record_->viewRect, &record_->selRect}) OffsetRectBy(r, originX_, originY_);
  record_->inPort = recordPort;
  SetCurrentWorld(savedWorld, savedDevice);
}

void VTextField::InvalidateRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh, int16_t mode) {
  // Only an immediate redraw of a field being edited is drawn here, straight into the record's
  // port without the buffer. Other requests take the base class's path.
  if (mode != kInvalDrawNow || !IsEditing() || !record_) {
    VFrame::InvalidateRect(rx, ry, rw, rh, mode);
    return;
  }
  {
    // The inner block ends before InvalidateNative is called, so the previous port is current
    // again by then.
    VPortSetter setter(RecordPort());
    // The rectangle comes in relative to the field, while the record works in window coordinates,
    // hence the added origin.
    const Rect area = ToRect(originX_ + rx, originY_ + ry, rw, rh);
    if (CurrentPort()) {
      SetClassicBackColor(kWhiteColor);
      EraseRectArea(&area);
    }
    TextEditUpdate(&area, record_);
  }
  const VRect windowRect(originX_ + rx, originY_ + ry, rw, rh);
  InvalidateNative(GetNativeHandle(), &windowRect, true);
}

// ---- events

bool VTextField::MouseDown(VMouseEvent& event) {
  if (editor_) {
    EditorCall call(this);
    editor_->MouseDown(event, this);
    // The editor may have deleted the field by now, so the answer is a constant and no member is
    // read.
    return true;
  }
  return MouseDownUnfiltered(event);
}

bool VTextField::MouseDownUnfiltered(VMouseEvent& event) {
  if (IsEditing() && record_) {
    VPortSetter setter(RecordPort());
    // The event's position is relative to the field and the record wants window coordinates. Point
    // takes the vertical value first.
    const Point at{int16_t(event.y + originY_), int16_t(event.x + originX_)};
    TextEditClick(at, event.IsShiftKey(), record_);
  }
  return true;
}

// With Shift, anchor_ says which end moves: 1 the start, 0 the end. It is chosen when the
// selection is empty and kept while it is not. From a caret at 5, Shift-Left gives 4..5 with
// anchor_ 1, and a Shift-Right then moves the start back to 5. The caller must have checked
// record_.
void VTextField::MoveLeft(bool shift) {
  int32_t start = record_->selStart, end = record_->selEnd;
  if (!shift) {
    anchor_ = 0;
    if (start >= 1) TextEditSelect(start - 1, start - 1, record_);
    return;
  }
  if (start == end) anchor_ = 1;
  if (anchor_) start -= 1;
  else end -= 1;
  start = std::max<int32_t>(start, 0);
  end = std::max(end, start);
  TextEditSelect(start, end, record_);
}

void VTextField::MoveRight(bool shift) {
  int32_t start = record_->selStart, end = record_->selEnd;
  if (!shift) {
    anchor_ = 0;
    // Without Shift the caret goes one past the selection's end, not to it: 3..7 becomes a caret
    // at 8, or at the text's end if that is nearer.
    const int32_t caret = std::min<int32_t>(end + 1, record_->teLength);
    TextEditSelect(caret, caret, record_);
    return;
  }
  // The mirror of MoveLeft: an empty selection grows to the right, so the end becomes the moving
  // side.
  if (start == end) anchor_ = 0;
  if (!anchor_) end += 1;
  else start += 1;
  // At the end of the text the moving end is pulled back: a caret at 8 in a text of 8 characters
  // would give 8..9 and stays 8..8.
  end = std::min<int32_t>(std::max(end, start), record_->teLength);
  TextEditSelect(std::min(start, end), end, record_);
}

// Returns 0 when at least one character went in and 1 when none did, which tells
// HandleKeyUnfiltered whether the text changed.
int32_t VTextField::TypeKey(VKeyEvent& event) {
  uint8_t chars[10] = {};
  if (event.HasRecord()) {
    // The buffer is a length-prefixed string: chars[0] is the count and the characters start at 1.
    // An event without a record carries a Unicode character, whose conversion decides the count.
    chars[0] = 1, chars[1] = event.GetMacChar();
  } else {
    VStr<8> text;
    text.AppendUniChar(event.GetCharacter());
    text.GetPString(chars, 8, kCharSetMac);
  }
  const int32_t selected = record_->selEnd - record_->selStart;
  // Typing replaces the selection, so its length is taken off first: a full text of 32700 with 10
  // characters selected still takes a key, as 32691 is within the limit.
  if (record_->teLength - selected + chars[0] > kFieldMaxLength) return 1;
  bool typed = false;
  for (int32_t i = 1; i <= chars[0]; ++i) {
    if (!IsTypable(chars[i])) continue;
    TextEditKey(chars[i], record_);
    anchor_ = 0;
    typed = true;
  }
  return typed ? 0 : 1;
}

int32_t VTextField::HandleKey(VKeyEvent& event) {
  if (editor_) {
    EditorCall call(this);
    // Nothing may follow that reads the field, because the editor can delete it while handling the
    // key.
    return editor_->KeyDown(event, this);
  }
  return HandleKeyUnfiltered(event);
}

// Returns 0 for a key the field took and 1 for one it leaves to the caller, such as a command key,
// Tab, Up, Down or Enter.
int32_t VTextField::HandleKeyUnfiltered(VKeyEvent& event) {
  if (event.IsCommandKey() || !IsEditing() || !record_) return 1;
  VPortSetter setter(RecordPort());
  int32_t answer = 0;
  switch (event.GetKeyCode()) {
    case kFieldKeyReturn:
      if (!acceptsReturn_) return 1;
      // The same limit as in TypeKey, with the return counted as one character.
      if (record_->teLength - (record_->selEnd - record_->selStart) + 1 > kFieldMaxLength) return 1;
      TextEditKey(kTextEditReturn, record_);
      break;
    case kFieldKeyTab: case kFieldKeyUp: case kFieldKeyDown: case kFieldKeyEnter:
      return 1;
    case kFieldKeyLeft: MoveLeft(event.IsShiftKey()); break;
    case kFieldKeyRight: MoveRight(event.IsShiftKey()); break;
    case kFieldKeyDelete:
      anchor_ = 0;
      if (record_->selStart == record_->selEnd) {
        // At the end there is nothing after the caret to delete.
        if (record_->selEnd >= record_->teLength) break;
        // Forward delete is done as a backspace over the next character: a caret at 3 selects
        // 3..4, and the backspace removes just that one.
        TextEditSelect(record_->selStart, record_->selStart + 1, record_);
      }
      TextEditKey(kTextEditBackspace, record_);
      break;
    case kFieldKeyBackspace:
      anchor_ = 0;
      TextEditKey(kTextEditBackspace, record_);
      break;
    default: answer = TypeKey(event); break;
  }
  if (answer == 0) changed_ = 1;
  return answer;
}

void VTextField::LoseFocus(VFrame*) {
  if (IsEditing() && record_) {
    VPortSetter setter(RecordPort());
    VRecordClip clip(record_);
    TextEditDeactivate(record_);
  }
  focused_ = 0;
}

void VTextField::TakeFocus() {
  // A field that cannot be seen does not take the focus, and its record stays as it was.
  if (hidden_ || !shown_) return;
  if (record_) {
    VPortSetter setter(RecordPort());
    VRecordClip clip(record_);
    TextEditActivate(record_);
  }
  focused_ = 1;
}

bool VTextField::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // The edit commands are handled as one range of codes from kEditUndo to kEditSelectAll. Codes
  // outside it go up to the parent, and without one the answer is false.
  if (code < kEditUndo || code > kEditSelectAll) return parent_ ? parent_->HandleMessage(sender, code, value) : false;
  if (code == kEditUndo) {
    Revert();
    return true;
  }
  // Redo is taken but does nothing: Undo fetches the command's value again and keeps no edited
  // text to return to.
  if (!record_ || code == kEditRedo) return true;
  // With an editor, what the commands put in or take out goes through it
  // as keys: a mask keeps its literals and length, a filter sees every
  // character.
  if (editor_ && (code == kEditCut || code == kEditPaste || code == kEditClear)) {
    // With an editor, a cut is a copy followed by a clear through the editor. The copy comes
    // first, so that text is not removed when the clipboard did not get it.
    if (code == kEditCut) {
      // Nothing selected, nothing cut (a clear would take the whole text).
      if (record_->selStart == record_->selEnd) return true;
      VPortSetter setter(RecordPort());
      if (TextEditCopy(record_) != 0) {
        SysBeep(1);
        return true;
      }
    }
    if (code == kEditPaste) PasteThroughEditor();
    else ClearThroughEditor();
    return true;
  }
  VPortSetter setter(RecordPort());
  switch (code) {
    case kEditCut:
      // Nothing changed when the clipboard refused the cut.
      if (TextEditCut(record_) != 0) {
        SysBeep(1);
        break;
      }
      changed_ = 1;
      break;
    case kEditCopy:
      if (TextEditCopy(record_) != 0) SysBeep(1);
      break;
    case kEditPaste: {
      int32_t offset = 0;
      // Called without a handle to fill, for the length alone; a negative answer counts as 0. With
      // 32600 characters and 100 selected, 200 incoming ones make exactly 32700 and are accepted,
      // while 201 are not.
      const int32_t incoming = std::max<int32_t>(0, ReadClipboard(nullptr, kTextPasteType, &offset));
      if (record_->teLength - (record_->selEnd - record_->selStart) + incoming > kFieldMaxLength) break;
      if (TextEditPaste(record_) != 0) {
        SysBeep(1);
        break;
      }
      changed_ = 1;
      break;
    }
    case kEditClear:
      // Unlike a text view, an empty selection clears the whole field.
      if (record_->selStart == record_->selEnd) TextEditSelect(0, kEverything, record_);
      TextEditDelete(record_);
      changed_ = 1;
      break;
    case kEditSelectAll: TextEditSelect(0, kEverything, record_); break;
  }
  return true;
}

// Leaves focused_ alone, so a field that was being edited resumes when its window becomes active
// again.
void VTextField::SetWindowActive(bool flag) {
  if (!IsEditing() || !record_) return;
  VPortSetter setter(RecordPort());
  if (flag) TextEditActivate(record_);
  else TextEditDeactivate(record_);
}

// Has to be called regularly while the field is edited, since this is what makes the caret blink.
void VTextField::Idle(int16_t) {
  if (!IsEditing() || !record_) return;
  VPortSetter setter(RecordPort());
  TextEditIdle(record_);
}

VFrame* VTextField::Duplicate(VView* newParent, VPort*) { return Make(this, newParent, false); }

// A source of another class gives only its frame settings. From a text field come the rectangles,
// alignment and characters; the editor and the changed_ flag stay behind, so the copy starts
// without an editor from the source.
void VTextField::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VFrame::CopyFrom(newParent, source, port);
  auto* field = dynamic_cast<VTextField*>(source);
  if (!field) return;
  acceptsReturn_ = field->acceptsReturn_;
  if (record_ && field->record_) {
    VPortSetter setter(RecordPort());
    record_->destRect = field->record_->destRect;
    record_->viewRect = field->record_->viewRect;
    TextEditSetAlignment(field->record_->just, record_);
    Handle text = TextEditTextHandle(field->record_);
    // The handle is dereferenced only here, right where the characters are used, and the length
    // comes from the source record.
    TextEditSetText(text ? *text : nullptr, field->record_->teLength, record_);
    TextEditSelect(0, 0, record_);
  }
}

void VTextField::PasteThroughEditor() {
  VUniString text;
  if (!ClipboardGetTextInto(&text) || text.GetLength() == 0) {
    SysBeep(1);
    return;
  }
  EditorCall call(this);
  // Characters count from 1. The order of the tests matters: gone comes before editor_, since that
  // member cannot be read once the field is deleted. The editor may also detach itself halfway,
  // which ends the paste.
  for (int32_t i = 1; i <= text.GetLength() && !call.gone && editor_; ++i) {
    // Key code 0 with no modifiers makes this a plain character for the editor.
    VKeyEvent typed(text.GetUniChar(i), 0, false, false, false);
    editor_->KeyDown(typed, this);
  }
}

void VTextField::ClearThroughEditor() {
  int32_t start = record_->selStart, end = record_->selEnd;
  // Unlike a text view, an empty selection clears the whole field.
  if (start == end) start = 0, end = record_->teLength;
  EditorCall call(this);
  // From the last character back, so that the positions still to clear
  // stay where they were.
  for (int32_t p = end - 1; p >= start && !call.gone && editor_; --p) {
    // Each character is selected by itself and erased with its own backspace. For 1..4 the
    // positions are 3, 2, 1, so one the editor refuses to erase does not disturb the others.
    SetSelection(p, p + 1);
    VKeyEvent backspace(0, kFieldKeyBackspace, false, false, false);
    editor_->KeyDown(backspace, this);
  }
  // Leaves the caret where the cleared range began, unless the field went away with the last key.
  if (!call.gone) SetSelection(start, start);
}

bool VTextField::CanPasteType(uint32_t type) { return type == kTextPasteType; }

int32_t VTextField::GetEditFlags() {
  int32_t flags = 0;
  if (!record_ || record_->teLength == 0) {
    flags = kEditFlagPaste;
  } else {
    // Select All is offered unless the selection already covers the text: in 8 characters, 0..8
    // leaves it out and 0..7 keeps it.
    const bool whole = record_->selStart == 0 && record_->selEnd >= record_->teLength;
    flags = kEditFlagPaste | kEditFlagClear | (whole ? 0 : kEditFlagSelectAll);
    if (record_->selStart != record_->selEnd) flags |= kEditFlagCut | kEditFlagCopy;
  }
  return changed_ ? flags | kEditFlagUndo : flags;
}

// ---- text and selection

void VTextField::ReleaseEditor(VFieldEditor* editor) {
  if (editorCall_) editorCall_->Outermost()->released.push_back(editor);
  else delete editor;
}

void VTextField::SetEditor(VFieldEditor* editor, bool owned) {
  // Setting the current editor again does not release it; only its ownership changes.
  if (ownsEditor_ && editor_ != editor) ReleaseEditor(editor_);
  // One let go earlier in this call and given back is no longer to be deleted.
  if (editorCall_) std::erase(editorCall_->Outermost()->released, editor);
  editor_ = editor;
  ownsEditor_ = owned ? 1 : 0;
}

void VTextField::SetText(const VString* text) {
  if (editor_) {
    EditorCall call(this);
    editor_->SetText(text, this);
    return;
  }
  SetTextUnfiltered(text);
}

// Replaces the whole text and puts the caret at the start. A null text leaves the field empty, and
// a longer one is cut at kFieldMaxLength. It does not set changed_, so a text set this way does
// not by itself make Undo available.
void VTextField::SetTextUnfiltered(const VString* text) {
  if (!record_) return;
  {
    VPortSetter setter(RecordPort());
    TextEditSelect(0, kEverything, record_);
    TextEditDelete(record_);
    if (text && !text->IsNull()) {
      const int32_t length = std::min(text->GetLength(), kFieldMaxLength);
      // Single-byte text in the Mac character set is what the record stores, so it is inserted
      // straight from the locked string. Other text is converted into a buffer first.
      if (text->GetCharSet() == kCharSetMac && text->GetCharSize() == 1) {
        auto* bytes = static_cast<const uint8_t*>(const_cast<VString*>(text)->LockText());
        TextEditInsert(bytes, length, record_);
        const_cast<VString*>(text)->UnlockText();
      } else {
        std::vector<uint8_t> buffer(size_t(text->GetLength()) + 100);
        const int32_t count = text->GetTextBytes(buffer.data(), int32_t(buffer.size()), kCharSetMac);
        TextEditInsert(buffer.data(), std::min(count, kFieldMaxLength), record_);
      }
    }
    TextEditSelect(0, 0, record_);
  }
  Invalidate(kInvalNative);
}

void VTextField::GetText(VString* text) {
  if (!text) return;
  if (editor_) {
    EditorCall call(this);
    editor_->GetText(text, this);
    return;
  }
  GetTextUnfiltered(text);
}

void VTextField::GetTextUnfiltered(VString* text) {
  if (!text) return;
  Handle characters = record_ ? TextEditTextHandle(record_) : nullptr;
  if (!characters || record_->teLength == 0) {
    text->SetCString("", kCharSetMac);
    return;
  }
  // The length comes from teLength, not from a terminator in the record's characters.
  text->SetFromBytes(*characters, 0, record_->teLength, kCharSetMac);
}

void VTextField::Revert() {
  VUniString text;
  auto* control = dynamic_cast<VControlView*>(parent_);
  // Without a control as parent, or without a command on it, the text stays empty and the revert
  // clears the field.
  if (VCommand* command = control ? control->GetCommand() : nullptr) command->GetValueText(&text);
  SetText(&text);
  // Cleared last, so that whatever SetText did to the flag on its way through an editor does not
  // survive the revert.
  changed_ = 0;
}

void VTextField::SetSelection(int32_t start, int32_t end) {
  // A field that is not being edited ignores the request and keeps its selection.
  if (!IsEditing() || !record_) return;
  VPortSetter setter(RecordPort());
  TextEditSelect(start, end, record_);
}

void VTextField::SelectAll() { SetSelection(0, record_ ? record_->teLength : 0); }

// Either pointer may be null when the caller wants just one end. Without a record both ends are 0.
void VTextField::GetSelection(int32_t* start, int32_t* end) const {
  if (start) *start = record_ ? record_->selStart : 0;
  if (end) *end = record_ ? record_->selEnd : 0;
}

int32_t VTextField::GetSelectionStart() const { return record_ ? record_->selStart : 0; }

void VTextField::SetAlignment(int16_t alignment) {
  // 0 and 2 are translated to the record's left and right constants; other values are handed on as
  // they are. CopyFrom bypasses this, because it copies a value already in the record's own form.
  if (alignment == 0) alignment = kTextEditAlignLeft;
  else if (alignment == 2) alignment = kTextEditAlignRight;
  if (record_) {
    VPortSetter setter(RecordPort());
    TextEditSetAlignment(alignment, record_);
  }
  if (shown_ && !hidden_) Invalidate(kInvalNative);
}
