/*
 * Edits a cell's picture in place: Put lends the editor a copy of the cell's value, the clipboard
 * commands replace or empty that copy, and Take hands it back if it was changed. The editor owns
 * picture_ from Put or paste until Take or its destructor. Keys are only sorted here into those
 * the sheet gets and those the editor keeps. Idle drives the corner marks, whose shown state is a
 * parity kept in blink_.
 */
#include "plugins/qzview/view/cx_picture_editor.h"

#include "framework/controls/grid/vgrid.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "framework/views/port/vport.h"
#include "framework/views/text/vtext_area.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/view/cx_cell_editor.h"
#include "platform/time/clock.h"

namespace cx_picture_editor_internal {
// Not-xor, copy; the mark colour and width.
constexpr int16_t kPenNotXor = 2, kPenCopy = 0;
constexpr int16_t kMarkColour = 10;
constexpr double kMarkWidth = 2;
// The stretched fit of a picture shape.
constexpr int16_t kStretched = 5;
}  // namespace cx_picture_editor_internal

using namespace cx_picture_editor_internal;

// The blink clock starts at creation, so the first marks come one caret interval later.
CXPictureEditor::CXPictureEditor(VView* parent, CXDocument* sheet)
    : VView(parent, nullptr), sheet_(sheet), lastBlink_(CurrentTicks()) {}

CXPictureEditor::~CXPictureEditor() { delete picture_; }

void CXPictureEditor::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VView::SetSize(newWidth - 1, newHeight - 1, mode);
}

void CXPictureEditor::Draw(VPort* port) {
  port->SetBackColor(0);
  port->EraseRect(0, 0, width_, height_);
  if (!picture_ || !picture_->HasData()) return;
  const VRect bounds(0, 0, width_, height_);
  port->SaveClip(false);
  port->ClipToRect(bounds, true);
  // The shape owns what it holds: the picture is lent for the draw.
  VPictureShape shape(picture_);
  shape.SetPositionAndSize(0, 0, width_, height_);
  shape.SetDrawMode(kStretched);
  port->DrawPicture(shape);
  (void)shape.ReleasePicture();
  port->RestoreClip();
}

// empty_ tells the placeholder made by MakeEmpty from a picture that was put or pasted.
bool CXPictureEditor::HasPicture() const { return picture_ && empty_ == 0 && picture_->HasData(); }

int32_t CXPictureEditor::GetEditFlags() {
  return HasPicture() ? kEditFlagCut | kEditFlagCopy | kEditFlagPaste | kEditFlagClear : kEditFlagPaste;
}

void CXPictureEditor::MakeEmpty() {
  delete picture_;
  // A placeholder, not null: Take answers null when there is no picture, and the clearing would
  // then not reach the caller as a change.
  picture_ = VPicture::NewOfKind(kPictureKindPICT);
  empty_ = 1;
  changed_ = 1;
  Invalidate(kInvalNative);
}

bool CXPictureEditor::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  switch (code) {
    case kEditCut:
      // If the clipboard does not take the picture, the cut ends here and the picture stays.
      if (HasPicture() && !ClipboardPutPicture(picture_)) return true;
      MakeEmpty();
      return true;
    case kEditCopy:
      if (HasPicture()) (void)ClipboardPutPicture(picture_);
      return true;
    case kEditPaste: {
      VPICTPicture* pasted = ClipboardGetPicture();
      // Nothing on the clipboard leaves the picture as it was.
      if (!pasted) return true;
      delete picture_;
      // The pasted picture becomes the editor's own, to be deleted or handed out by Take.
      picture_ = pasted;
      empty_ = 0;
      changed_ = 1;
      Invalidate(kInvalNative);
      return true;
    }
    case kEditClear:
      MakeEmpty();
      return true;
    // Claimed without any action, so the base class does not get them.
    case kEditUndo:
    case kEditRedo:
      return true;
    default:
      return VView::HandleMessage(sender, code, value);
  }
}

int32_t CXPictureEditor::HandleKey(VKeyEvent& event) {
  // Setting 1 keeps left and right in the editor, 2 keeps up and down, 3 keeps all four; other
  // values, and no sheet, send them to the sheet.
  const int16_t arrows = sheet_ ? sheet_->ArrowKeySetting() : 0;
  switch (event.GetKeyCode()) {
    case kCXKeyTab:
    case kCXKeyReturn:
    case kCXKeyEnter:
      return 1;
    case kCXKeyLeft:
    case kCXKeyRight:
      return arrows == 1 || arrows == 3 ? 0 : 1;
    case kCXKeyUp:
    case kCXKeyDown:
      return arrows == 2 || arrows == 3 ? 0 : 1;
    case kCXKeyBackspace:
    case kCXKeyDelete:
      return 0;
    default:
      return event.IsCommandKey() ? 1 : 0;
  }
}

void CXPictureEditor::Idle(int16_t flag) {
  VView::Idle(flag);
  // Checked before a port is acquired, so idle calls between two blinks cost no port.
  if (CurrentTicks() - lastBlink_ < CaretBlinkTicks()) return;
  VPort* port = AcquirePort();
  if (port) Blink(port, false);
  ReleasePort();
}

void CXPictureEditor::Blink(VPort* port, bool forced) {
  const uint32_t now = CurrentTicks();
  // The unsigned difference holds when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it gives
  // 32.
  if (!forced && now - lastBlink_ < CaretBlinkTicks()) return;
  lastBlink_ = now;
  blink_ = blink_ ? 0 : 1;
  const int32_t w = width_, h = height_;
  port->SetPenMode(kPenNotXor);
  port->SetFillColor(kMarkColour);
  port->SetPenWidth(kMarkWidth);
  port->DrawLine(0, 1, 5, 1);
  port->DrawLine(w - 5, 1, w, 1);
  port->DrawLine(0, h - 1, 5, h - 1);
  port->DrawLine(w - 5, h - 1, w, h - 1);
  // The vertical strokes stop short of the horizontal ones at 1 and h - 1: in not-xor mode, pixels
  // drawn twice would cancel out.
  port->DrawLine(1, 2, 1, 5);
  port->DrawLine(1, h - 5, 1, h - 3);
  port->DrawLine(w - 1, 2, w - 1, 5);
  port->DrawLine(w - 1, h - 5, w - 1, h - 3);
  // Later drawing through this port would invert what it covers if the mode stayed not-xor.
  port->SetPenMode(kPenCopy);
}

VValue* CXPictureEditor::Take() {
  if (!changed_ || !picture_) return nullptr;
  VPicture* picture = picture_;
  // Ownership passes to the caller; without this the destructor would delete the picture a second
  // time.
  picture_ = nullptr;
  return picture;
}

void CXPictureEditor::Put(CXDocument*, const CXCellAttributes&, const VValue* value) {
  delete picture_;
  picture_ = nullptr;
  // A clone, so edits do not touch the sheet's value. A value of another kind leaves the editor
  // without a picture.
  if (value && value->GetValueKind() == kValueKindPicture) picture_ = static_cast<VPicture*>(value->Clone());
  empty_ = 0;
}
