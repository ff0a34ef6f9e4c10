// Drawing a record: its runs line by line, the selection inverted and the
// caret, which blinks on TextEditIdle while the record is active.
#include <algorithm>
#include <vector>

#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/text_edit_internal.h"
#include "platform/time/clock.h"

namespace {

// Paints a record's text, selection and caret, and blinks the caret. TextEditUpdate does the full
// paint: it erases the area, draws the run pieces of each line in it, then inverts the selection
// or caret on top. Activation changes reach it through Redraw, while TextEditIdle inverts the
// caret alone. Because a second inversion undoes the first, caretShown has to agree with what is
// on the screen.
Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
         std::min(a.right, b.right)};
  // Rectangles that don't meet collapse to an empty one, so callers can test for right <= left:
  // spans 0..10 and 20..30 give left 20, right 10, then right 20.
  if (r.bottom < r.top) r.bottom = r.top;
  if (r.right < r.left) r.right = r.left;
  return r;
}

// The caret is one pixel wide and sits just left of the character: an offset at x 40 gives 39..40.
Rect CaretBox(const TextEditRecord* te) {
  int32_t line = text_edit::LineOf(te, te->selStart);
  Rect box = text_edit::LineBox(te, line);
  box.left = int16_t(text_edit::OffsetX(te, te->selStart) - 1);
  box.right = int16_t(box.left + 1);
  return box;
}

// Inverts the selection's boxes (or the caret), clipped to the view.
void InvertSelection(TextEditRecord* te) {
  if (te->selStart == te->selEnd) {
    te->selRect = CaretBox(te);
    Rect r = Intersect(te->selRect, te->viewRect);
    InvertRectArea(&r);
    return;
  }
  int32_t first = text_edit::LineOf(te, te->selStart);
  int32_t last = text_edit::LineOf(te, te->selEnd);
  for (int32_t line = first; line <= last; ++line) {
    Rect box = text_edit::LineBox(te, line);
    if (line == first) box.left = text_edit::OffsetX(te, te->selStart);
    if (line == last) box.right = text_edit::OffsetX(te, te->selEnd);
    if (line == first) te->selRect = box;
    Rect r = Intersect(box, te->viewRect);
    // A selection ending at a line's first character can leave a box without width on that line;
    // it is skipped.
    if (r.right > r.left) InvertRectArea(&r);
  }
}

// Draws with the port's clip narrowed to `area`; the clip, text state and
// colours are put back afterwards.
class DrawScope {
 public:
  DrawScope(TextEditRecord* te, const Rect& area) : port_(te) {
    saved_ = NewRegion();
    GetClipRegion(saved_);
    RgnHandle narrow = NewRegion();
    SetRectRegion(narrow, &area);
    // Intersecting with the clip already set keeps drawing inside whatever the caller had allowed.
    SectRegion(narrow, saved_, narrow);
    SetClipRegion(narrow);
    FreeRegion(narrow);
    GrafPtr port = CurrentPort();
    font_ = port->textFont;
    size_ = port->textSize;
    face_ = port->textFace;
    GetForeRGB(&fore_);
  }
  ~DrawScope() {
    SetTextFont(font_);
    SetTextSize(size_);
    SetTextStyle(face_);
    SetForeRGB(&fore_);
    SetClipRegion(saved_);
    FreeRegion(saved_);
  }
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

 private:
  // Declared first, so the record's port is current before the constructor body reads its clip and
  // text state, and stays current until the destructor body has put them back.
  text_edit::RecordPort port_;
  RgnHandle saved_ = nullptr;
  int16_t font_ = 0, size_ = 0;
  uint8_t face_ = 0;
  RGBColor fore_{};
};

bool CanDraw(const TextEditRecord* te) { return te && te->inPort && PortSurface(te->inPort); }

}  // namespace

namespace text_edit {

void Redraw(TextEditRecord* te) {
  if (CanDraw(te)) TextEditUpdate(&te->viewRect, te);
}

}  // namespace text_edit

void TextEditUpdate(const Rect* area, TextEditRecord* te) {
  if (!te || !area || !te->inPort) return;
  text_edit::KeepSelectionInText(te);
  Rect shown = Intersect(*area, te->viewRect);
  if (shown.right <= shown.left || shown.bottom <= shown.top) return;
  DrawScope scope(te, shown);
  EraseRectArea(&shown);
  const uint8_t* text = text_edit::TextBytes(te);
  int32_t count = text_edit::LineCountForDrawing(te);
  std::vector<uint8_t> drawnBytes;
  // The count is at least 1 even without a layout, so nLines guards the reads of the line arrays.
  for (int32_t line = 0; line < count && te->nLines > 0; ++line) {
    Rect box = text_edit::LineBox(te, line);
    if (box.bottom <= shown.top || box.top >= shown.bottom) continue;
    int32_t a = te->lineStarts[size_t(line)];
    int32_t b = text_edit::LineEnd(te, line);
    int16_t baseline = int16_t(box.top + te->lineAscents[size_t(line)]);
    int32_t x = te->lineLefts[size_t(line)];
    for (size_t i = 0; i < te->runs.size(); ++i) {
      int32_t rs = std::max<int32_t>(te->runs[i].start, a);
      int32_t re = std::min<int32_t>(i + 1 < te->runs.size() ? te->runs[i + 1].start : te->teLength, b);
      if (re <= rs) continue;
      int32_t drawn = re;
      while (drawn > rs && text[drawn - 1] == 13) --drawn;  // a return shows nothing
      // Tabs draw as the spaces they are measured as.
      drawnBytes.assign(text + rs, text + drawn);
      std::replace(drawnBytes.begin(), drawnBytes.end(), uint8_t(9), uint8_t(' '));
      text_edit::UsePortStyle(te->styleTable[size_t(te->runs[i].styleIndex)].style);
      MovePenTo(int16_t(x), baseline);
      if (drawn > rs) DrawTextRun(drawnBytes.data(), 0, int16_t(drawn - rs));
      // The x advances by the measured widths, undrawn returns included, so the next run starts
      // where the layout puts it.
      for (int32_t k = rs; k < re; ++k) x += te->charWidths[size_t(k)];
    }
  }
  // This must follow the erase and the text. The scope's clip limits the inversion to the pixels
  // just repainted, so a highlight outside the area isn't toggled off.
  if (te->active && (te->selStart != te->selEnd || te->caretShown)) InvertSelection(te);
}

void TextEditActivate(TextEditRecord* te) {
  if (!te) return;
  te->active = true;
  te->caretShown = true;
  te->caretTicks = CurrentTicks();
  text_edit::Redraw(te);
}

void TextEditDeactivate(TextEditRecord* te) {
  if (!te) return;
  te->active = false;
  te->caretShown = false;
  text_edit::Redraw(te);
}

void TextEditIdle(TextEditRecord* te) {
  if (!te || !te->active || te->selStart != te->selEnd) return;
  text_edit::KeepSelectionInText(te);
  uint32_t now = CurrentTicks();
  // Unsigned subtraction stays right when the tick counter wraps: 0x10 - 0xFFFFFFF0 is 32.
  if (now - te->caretTicks < CaretBlinkTicks()) return;
  te->caretTicks = now;
  te->caretShown = !te->caretShown;
  if (!CanDraw(te)) return;
  DrawScope scope(te, te->viewRect);
  InvertSelection(te);
}
