// Keys, clicks, the clipboard and scrolling the selection into view.
#include <algorithm>
#include <vector>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/text_edit_internal.h"
#include "platform/time/clock.h"
#include "platform/ui/clipboard_store.h"

namespace {

// Turns keys, mouse tracking and clipboard calls into changes of a record's text and selection.
// Backspace and paste go through ReplaceText, then set the caret, then call ShowCaret, which
// redraws; typed characters are handed to TextEditInsert. Scrolling moves only the destination
// rectangle and lays the text out again.
constexpr OSType kTextType = FourCC("TEXT");
constexpr OSType kStyleType = FourCC("styl");

// Deletes [a, b) by putting zero bytes in its place and leaves the caret at a.
void Replace(TextEditRecord* te, int32_t a, int32_t b) {
  text_edit::ReplaceText(te, a, b, nullptr, 0, text_edit::StyleAt(te, a));
  text_edit::SetSelection(te, a, a);
}

// The caret one line up or down from `offset`, at the same x.
int32_t VerticalMove(TextEditRecord* te, int32_t offset, int32_t lines) {
  // Moving above the first line lands at offset 0, and moving below the last lands at the end of
  // the text.
  int32_t line = text_edit::LineOf(te, offset) + lines;
  if (line < 0) return 0;
  if (line >= text_edit::LineCountForDrawing(te)) return te->teLength;
  Rect box = text_edit::LineBox(te, line);
  // One pixel below the line's top is a point within that line. The x is taken from the offset on
  // each call; no column is remembered between moves.
  return TextEditOffsetAt(Point{int16_t(box.top + 1), text_edit::OffsetX(te, offset)}, te);
}

// The word around an offset: its letters and digits, or the one character
// that is not part of a word.
void WordAt(const TextEditRecord* te, int32_t offset, int32_t* a, int32_t* b) {
  const uint8_t* text = text_edit::TextBytes(te);
  *a = *b = offset;
  // The character after the offset is tried first, then the one before it. In "ab cd", offset 1
  // gives 0..2, offset 2 (the space) also gives 0..2 because of the b, and offset 5 gives 3..5. An
  // empty text gives an empty range.
  if (offset < te->teLength && text_edit::IsWordChar(text[offset])) {
    while (*a > 0 && text_edit::IsWordChar(text[*a - 1])) --*a;
    while (*b < te->teLength && text_edit::IsWordChar(text[*b])) ++*b;
  } else if (offset > 0 && text_edit::IsWordChar(text[offset - 1])) {
    while (*a > 0 && text_edit::IsWordChar(text[*a - 1])) --*a;
  } else if (offset < te->teLength) {
    *b = offset + 1;
  }
}

// Restarting the blink period keeps the caret visible for a full interval after each key or
// selection change.
void ShowCaret(TextEditRecord* te) {
  te->caretShown = true;
  te->caretTicks = CurrentTicks();
  text_edit::Redraw(te);
}

// Reads one clipboard type into bytes: 0, or the store's error (-102 when
// the type is absent, -108 without memory).
OSErr ReadType(OSType type, std::vector<uint8_t>* out) {
  out->clear();
  Handle h = AllocEmptyHandle();
  if (!h) return LastMemoryError();
  int32_t offset = 0;
  int32_t n = ReadClipboard(h, type, &offset);
  // A negative count is the store's error; zero is success with no bytes, which leaves the output
  // empty.
  OSErr err = n < 0 ? OSErr(n) : qzerr::kNone;
  if (n > 0 && HandleByteSize(h) >= n) out->assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
  FreeHandle(h);
  return err;
}

OSErr Paste(TextEditRecord* te, bool withStyles) {
  text_edit::KeepSelectionInText(te);
  std::vector<uint8_t> text;
  // Both early returns come before the first change, so a failed read or an empty 'TEXT' leaves
  // the selected text in place.
  if (OSErr err = ReadType(kTextType, &text)) return err;
  if (text.empty()) return qzerr::kNone;
  int32_t at = te->selStart;
  // The count put in can be less than the clipboard's when the record is full. Styles and caret
  // therefore go by it: 10 bytes put at 5 style [5, 15) and leave the caret at 15.
  int32_t put = text_edit::ReplaceText(te, at, te->selEnd, text.data(), int32_t(text.size()),
                                       text_edit::InsertStyle(te));
  std::vector<uint8_t> styles;
  // A damaged or missing style scrap leaves the text in the caret's style.
  if (withStyles && ReadType(kStyleType, &styles) == qzerr::kNone && !styles.empty()) {
    text_edit::ApplyScrap(te, at, at + put, styles.data(), int32_t(styles.size()));
  }
  te->hasNullStyle = false;
  text_edit::SetSelection(te, at + put, at + put);
  ShowCaret(te);
  return qzerr::kNone;
}

}  // namespace

void TextEditKey(int16_t character, TextEditRecord* te) {
  if (!te) return;
  text_edit::KeepSelectionInText(te);
  // For example, -114 becomes 142, which the printable range below accepts.
  if (character < 0 && character >= -128) character = int16_t(character & 0xFF);  // a signed char
  int32_t a = te->selStart;
  int32_t b = te->selEnd;
  switch (character) {
    case kTextEditBackspace:
      // A selection is removed by itself, without the character before it; a caret at 0 deletes
      // nothing.
      if (a != b) Replace(te, a, b);
      else if (a > 0) Replace(te, a - 1, a);
      break;
    case kTextEditLeft:
      // With a selection, left and right only collapse it to its start or end; they move by one
      // character only from a caret.
      text_edit::SetSelection(te, a != b ? a : a - 1, a != b ? a : a - 1);
      break;
    case kTextEditRight:
      text_edit::SetSelection(te, a != b ? b : b + 1, a != b ? b : b + 1);
      break;
    case kTextEditUp: {
      // Up starts from the selection's start and down from its end.
      int32_t to = VerticalMove(te, a, -1);
      text_edit::SetSelection(te, to, to);
      break;
    }
    case kTextEditDown: {
      int32_t to = VerticalMove(te, b, 1);
      text_edit::SetSelection(te, to, to);
      break;
    }
    default: {
      bool typed = character == kTextEditReturn || character == kTextEditTab ||
                   (character >= 32 && character <= 255 && character != 127);
      // Other control codes leave without touching the text or the blink.
      if (!typed) return;
      uint8_t byte = uint8_t(character);
      TextEditInsert(&byte, 1, te);
      return;
    }
  }
  ShowCaret(te);
}

void TextEditClick(Point point, bool extend, TextEditRecord* te) {
  if (!te) return;
  text_edit::KeepSelectionInText(te);
  // The mouse is read in the current port's local coordinates, so the record's port has to stay
  // current for the whole tracking loop.
  text_edit::RecordPort scope(te);
  int32_t offset = TextEditOffsetAt(point, te);
  uint32_t now = CurrentTicks();
  // The second press must land on the same character offset in time. The initial clickOffset of -1
  // matches no offset, so a first click never counts as double.
  bool twice = !extend && te->clickOffset == offset && now - te->clickTicks <= DoubleClickTicks();
  te->clickTicks = now;
  te->clickOffset = int16_t(offset);
  // The anchor is the range a drag grows from: the word under a double
  // click, the far end of the selection for an extended click, else the
  // point itself.
  if (twice) {
    te->wordSelect = true;
    int32_t a = 0, b = 0;
    WordAt(te, offset, &a, &b);
    te->anchorStart = int16_t(a);
    te->anchorEnd = int16_t(b);
  } else if (extend) {
    int32_t far = offset < te->selStart ? te->selEnd : te->selStart;
    if (te->selStart != te->selEnd && offset >= te->selStart && offset <= te->selEnd) {
      // Inside a selection the nearer end moves. With 10..20, a click at 12 anchors 20 and gives
      // 12..20, while one at 18 anchors 10 and gives 10..18. Outside it, a click at 5 gives 5..20.
      // wordSelect is left alone, so extending after a double click still goes by words.
      far = offset - te->selStart < te->selEnd - offset ? te->selEnd : te->selStart;
    }
    te->anchorStart = te->anchorEnd = int16_t(far);
  } else {
    te->wordSelect = false;
    te->anchorStart = te->anchorEnd = int16_t(offset);
  }
  auto follow = [&](int32_t at) {
    int32_t a = at, b = at;
    if (te->wordSelect) WordAt(te, at, &a, &b);
    // The selection spans the anchor and the word or point under the mouse: anchor 4..8 with word
    // 12..15 gives 4..15. Redrawing only on a change spares a repaint at each poll.
    int32_t start = std::min<int32_t>(te->anchorStart, a);
    int32_t end = std::max<int32_t>(te->anchorEnd, b);
    if (start != te->selStart || end != te->selEnd) {
      text_edit::SetSelection(te, start, end);
      ShowCaret(te);
    }
  };
  follow(offset);
  while (MouseStillDown()) {
    // The callback runs before the mouse is read, so if it scrolls the text, the offset is found
    // in the moved layout.
    if (te->clickLoop && !te->clickLoop(te)) break;
    Point now_at{};
    GetMousePoint(&now_at);
    follow(TextEditOffsetAt(now_at, te));
  }
}

void TextEditSetClickLoop(TextEditClickLoop loop, TextEditRecord* te) {
  if (te) te->clickLoop = loop;
}

OSErr TextEditCopy(TextEditRecord* te) {
  if (!te) return qzerr::kParam;
  text_edit::KeepSelectionInText(te);
  // The old contents go even when the selection is empty; 'TEXT' is then written with length 0.
  ClearClipboard();
  const uint8_t* text = text_edit::TextBytes(te);
  int32_t n = te->selEnd - te->selStart;
  if (OSErr err = WriteClipboard(n, kTextType, n > 0 ? text + te->selStart : nullptr)) return err;
  std::vector<uint8_t> styles = text_edit::ScrapOf(te, te->selStart, te->selEnd);
  return WriteClipboard(int32_t(styles.size()), kStyleType, styles.data());
}

OSErr TextEditCut(TextEditRecord* te) {
  if (!te) return qzerr::kParam;
  // What could not be put on the clipboard stays in the text.
  if (OSErr err = TextEditCopy(te)) return err;
  TextEditDelete(te);
  return qzerr::kNone;
}

OSErr TextEditPaste(TextEditRecord* te) { return te ? Paste(te, false) : qzerr::kParam; }

OSErr TextEditStylePaste(TextEditRecord* te) { return te ? Paste(te, true) : qzerr::kParam; }

void TextEditAutoView(bool on, TextEditRecord* te) {
  if (te) te->autoView = on;
}

void TextEditSelView(TextEditRecord* te) {
  if (!te || !te->autoView) return;
  text_edit::KeepSelectionInText(te);
  int32_t line = text_edit::LineOf(te, te->selStart);
  Rect box = text_edit::LineBox(te, line);
  int32_t x = text_edit::OffsetX(te, te->selStart);
  int32_t dv = 0;
  int32_t dh = 0;
  if (box.bottom > te->viewRect.bottom) dv = te->viewRect.bottom - box.bottom;
  // The top is checked after the bottom correction, so a line taller than the view shows its top.
  // With a view of 0..100, a line at 110..125 gives dv -25.
  if (box.top + dv < te->viewRect.top) dv = te->viewRect.top - box.top;
  if (x > te->viewRect.right) dh = te->viewRect.right - x;
  if (x < te->viewRect.left) dh = te->viewRect.left - x;
  TextEditScroll(int16_t(dh), int16_t(dv), te);
}

void TextEditScroll(int16_t dh, int16_t dv, TextEditRecord* te) {
  if (!te || (dh == 0 && dv == 0)) return;
  te->destRect.top = int16_t(te->destRect.top + dv);
  te->destRect.bottom = int16_t(te->destRect.bottom + dv);
  te->destRect.left = int16_t(te->destRect.left + dh);
  te->destRect.right = int16_t(te->destRect.right + dh);
  // Drawing uses lineLefts directly as port positions, so the layout must be redone after the move
  // and before the redraw. Opposite edges shift equally, which keeps the wrapping width.
  text_edit::Layout(te);
  text_edit::Redraw(te);
}
