/*
 * Places a text field over a report cell and turns the ending keys into a message to the owning
 * view. ShowAt fills the field and clears the done flag; HandleKey passes Return and Enter to
 * SetDone, which sends the message. The edited text is then fetched with Text.
 */
#include "quickreport/editor/qr_cell_editor.h"

#include <cstring>

#include "framework/core/views/vkey_event.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"
#include "quickreport/editor/qr_editor_view.h"

// A child of its view, which draws it and passes it the keys.
QRCellEditor::QRCellEditor(QREditorView* owner) : VTextEditView(owner), owner_(owner) { SetHidden(true); }

QRCellEditor::~QRCellEditor() = default;

void QRCellEditor::MoveTo(int32_t x, int32_t y, int32_t width, int32_t height) {
  x_ = x, y_ = y, w_ = width, h_ = height;
  SetPosition(x, y, 0);
  SetSize(width, height, 0);
}

void QRCellEditor::ShowAt(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
                          int16_t fontNumber, int16_t pixels, bool bold, bool italic, bool underline) {
  MoveTo(x, y, width, height);
  if (TextEditRecord* te = GetRecord()) {
    TextEditSetText(text.data(), int32_t(text.size()), te);
    TextEditStyle style{};
    style.font = fontNumber;
    style.face = uint8_t((bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0));
    style.size = pixels;
    // The style call works on the selection, so the whole text is selected before it.
    TextEditSelect(0, int32_t(text.size()), te);
    TextEditSetStyle(kTextEditFont | kTextEditFace | kTextEditSize, &style, false, te);
    TextEditActivate(te);
  }
  done_ = 0;
  visible_ = 1;
  SetHidden(false);
}

void QRCellEditor::Hide() {
  if (!visible_) return;
  visible_ = 0;
  if (TextEditRecord* te = GetRecord()) TextEditDeactivate(te);
  SetHidden(true);
}

std::string QRCellEditor::Text() {
  TextEditRecord* te = GetRecord();
  Handle h = te ? TextEditTextHandle(te) : nullptr;
  // The length is taken from the handle's size, not from a terminator; without a record the result
  // is empty.
  if (h == nullptr || *h == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(*h), size_t(HandleByteSize(h)));
}

void QRCellEditor::SetDone(bool done) {
  done_ = done ? 1 : 0;
  if (done_ && commitMessage_ != 0 && owner_ != nullptr) owner_->Message(commitMessage_);
}

int32_t QRCellEditor::HandleKey(VKeyEvent& event) {
  if (!visible_) return 0;
  const uint8_t c = event.GetMacChar();
  if (c == 13 || c == 3) {
    SetDone(true);
    return 1;
  }
  // Tested after Return and Enter, so a read-only editor can still be ended while other keys are
  // swallowed.
  if (readOnly_) return 1;
  return VTextEditView::HandleKey(event);
}
