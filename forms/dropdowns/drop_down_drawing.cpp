// The closed drop-down and combo box, and the rows of the open list.
#include <algorithm>
#include <cstring>

#include "forms/choices/choice_values.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/dropdowns/drop_down_parts.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/ui/system_settings.h"
#include "toolkit/toolkit.h"

namespace {

// The arrow part at the right of the object.
int16_t ArrowWidth(Handle object) {
  // Combo boxes with looks 4 and 5 have the wider arrow part. ComboTextRect and ComboArrowHit both
  // take the width from here, so the text area and the clickable part stay in step.
  const int16_t look = DropLookIndex(object);
  return IsComboBox(object) && (look == 4 || look == 5) ? 25 : 16;
}

bool ModernCombo(Handle object) {
  const int16_t look = DropLookIndex(object);
  return IsComboBox(object) && (look == 4 || look == 5);
}

Rect ShiftedByDrawOffset(const Rect& r) {
  const Point offset = FormDrawOffset();
  return ShiftedRect(r, offset.h, offset.v);
}

// The entry object counts as focused only while the form window is active, so the highlight goes
// when the window is deactivated.
bool ObjectHasFocus(Handle object) {
  const FormWindow* form = CurrentFormRunState()->currentFormWindow;
  return form && form->entryObject == object && FormWindowIsActive();
}

void UseRGB(uint16_t red, uint16_t green, uint16_t blue) {
  const RGBColor c{red, green, blue};
  SetForeRGB(&c);
}

void Line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  MovePenTo(h1, v1);
  DrawLineTo(h2, v2);
}

// System colour `index` as the port's foreground (or background).
void UseSystemColor(int32_t index, bool background) {
  const win::COLORREF c = win::GetSysColor(index);
  // A COLORREF has red in its lowest byte. Multiplying by 0x101 repeats the byte to fill 16 bits:
  // 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF, full intensity.
  const RGBColor rgb{uint16_t((c & 0xFF) * 0x101), uint16_t((c >> 8 & 0xFF) * 0x101),
                     uint16_t((c >> 16 & 0xFF) * 0x101)};
  if (background) SetBackRGB(&rgb);
  else SetForeRGB(&rgb);
}

void DottedFrame(const Rect& r) {
  PenState pen;
  SavePenState(&pen);
  SetPenSize(1, 1);
  SetPenPattern(&gfx::kGrayPattern);
  SetPenMode(gfx::kPatCopy);
  OutlineRect(&r);
  RestorePenState(&pen);
}

// The text at the pen's baseline in `r`: cut with "..." when a left-justified
// text is too wide, else placed by the alignment (1 pixel in at the left, 2
// from the right).
void PlaceText(const uint8_t* text, int16_t length, const Rect& r, int16_t alignment, int16_t leftInset) {
  // The font and text mode must be set in the port before this call, since the measuring uses
  // them.
  FontInfo info{};
  GetFontMetrics(&info);
  // Centres the line's height and then goes down by the ascent: in a rectangle from 0 to 20 with
  // ascent 11 and descent 3, the baseline is (20 - 14) / 2 + 11 = 14.
  const int16_t baseline =
      int16_t(r.top + (r.bottom - r.top - (info.ascent + info.descent)) / 2 + info.ascent);
  const int16_t width = MeasureTextRun(text, 0, length);
  const int16_t room = int16_t(r.right - r.left);
  // Only alignment 0 is shortened. A centred or right-aligned text that is too wide runs out of
  // `r`, and the callers' clip cuts it off.
  if (alignment == 0 && width > room - 4) {
    MovePenTo(int16_t(r.left + leftInset), baseline);
    DrawTruncatedText(text, length, int16_t(room - leftInset));
    return;
  }
  int16_t h = int16_t(r.left + leftInset);
  if (alignment == -1) h = int16_t(r.right - 2 - width);
  else if (alignment == 1) h = int16_t((r.left + r.right - width) / 2);
  MovePenTo(h, baseline);
  DrawTextRun(text, 0, length);
}

// Paints in layers: the look's border first, then the well and button edges over it, and the arrow
// icon last. The pen state is put back before the icon is drawn.
void ClassicFrame(Handle object, const Rect& r) {
  LookPartRecord part;
  std::memset(&part, 0, sizeof part);
  FillActiveObjectPart(&part, object, r, kLookElementBorder);
  part.objectType = ActiveData(object)->displayType;
  CallLook(ObjectLookRoutine(object), &part);
  PenState pen;
  SavePenState(&pen);
  SetPenSize(1, 1);
  SetPenMode(gfx::kPatCopy);
  SetPenPattern(&gfx::kBlackPattern);
  const Rect in = GrownRect(r, -1);
  // The right and bottom edges of a rectangle lie outside it, so the last column and row to draw
  // are one less.
  const int16_t right = int16_t(in.right - 1);
  const int16_t bottom = int16_t(in.bottom - 1);
  // Sunken well: dark grey at the left and top, white at the right and bottom.
  UseRGB(0x4000, 0x4000, 0x4000);
  Line(in.left, bottom, in.left, in.top);
  Line(in.left, in.top, right, in.top);
  UseRGB(0xFFFF, 0xFFFF, 0xFFFF);
  // Starts one pixel below the corner, and the next line stops one pixel short, so the top right
  // and bottom left corners keep the dark grey.
  Line(right, int16_t(in.top + 1), right, bottom);
  Line(right, bottom, int16_t(in.left + 1), bottom);
  // The arrow button, raised: 16 pixels at the right, from 3 below the top
  // to 5 above the bottom.
  const Rect button{int16_t(r.top + 3), int16_t(r.right - 18), int16_t(r.bottom - 5), int16_t(r.right - 2)};
  // The insets of 3 and 5 use up 8 pixels, so an object 8 pixels high or less gets no button
  // edges.
  if (button.bottom > button.top) {
    UseRGB(0xFFFF, 0xFFFF, 0xFFFF);
    Line(button.left, int16_t(button.bottom - 1), button.left, button.top);
    Line(button.left, button.top, int16_t(button.right - 1), button.top);
    UseRGB(0x4000, 0x4000, 0x4000);
    Line(int16_t(button.right - 1), int16_t(button.top + 1), int16_t(button.right - 1), int16_t(button.bottom - 1));
    Line(int16_t(button.right - 1), int16_t(button.bottom - 1), int16_t(button.left + 1), int16_t(button.bottom - 1));
  }
  // The inner highlight at the top left of the text well.
  UseRGB(0xFFFF, 0xFFFF, 0xFFFF);
  Line(int16_t(in.left + 1), int16_t(bottom - 1), int16_t(in.left + 1), int16_t(in.top + 1));
  Line(int16_t(in.left + 1), int16_t(in.top + 1), int16_t(right - 1), int16_t(in.top + 1));
  RestorePenState(&pen);
  SetBlackOnWhite();
  PixmapRef arrow(kDropArrowIcon, false);
  const Rect place{r.top, int16_t(r.right - 16), r.bottom, r.right};
  arrow.Draw(place, false, true);
}

}  // namespace

// The result is in the object's own coordinates, without the draw offset, which a drawing caller
// must add. For a look 4 combo box from 10 to 110, the text area runs from 12 to 110 - 2 - 25 =
// 83.
void ComboTextRect(Handle object, Rect* rect) {
  const Rect r = ActiveData(object)->head.rect;
  *rect = Rect{int16_t(r.top + 2), int16_t(r.left + 2), int16_t(r.bottom - 2),
               int16_t(r.right - 2 - ArrowWidth(object))};
}

uint8_t ComboArrowHit(Handle object, FormEventContext*, int16_t h) {
  if (!IsActiveObject(object)) return 0;
  const Rect r = DropObjectRectInPort(object);
  // Tests the horizontal position only; the caller must already know that the point is within the
  // object's height. With a right edge of 110 and a 16 pixel arrow, 94 to 109 hit.
  return h >= r.right - ArrowWidth(object) && h < r.right ? 1 : 0;
}

// Draws the frame, then the text area's background, then the text. A null or empty text gives just
// the frame and background; a nonzero `backgroundDrawn` keeps what is already behind the text.
void DrawDropDownFrame(Handle object, const uint8_t* text, int16_t length, uint8_t backgroundDrawn) {
  if (!IsActiveObject(object)) return;
  const VariableObject* v = ActiveData(object);
  const Rect r = ShiftedByDrawOffset(v->head.rect);
  const bool focus = ObjectHasFocus(object);
  Rect textRect;
  if (ModernCombo(object)) {
    LookPartRecord part;
    std::memset(&part, 0, sizeof part);
    const Rect button{r.top, int16_t(r.right - 23), r.bottom, r.right};
    FillActiveObjectPart(&part, object, button, kLookElementHListPopup);
    part.state = uint8_t(part.state | kLookEnabled);
    CallLook(ObjectLookRoutine(object), &part);
    ComboTextRect(object, &textRect);
    textRect = ShiftedByDrawOffset(textRect);
    // Cleared again so that nothing set for the button, such as the enabled bit, carries over to
    // the border.
    std::memset(&part, 0, sizeof part);
    FillActiveObjectPart(&part, object, textRect, kLookElementBorder);
    part.objectType = kComboBoxType;
    // The focus bit is set or cleared explicitly, whatever FillActiveObjectPart left in the state.
    part.state = uint8_t(focus ? part.state | kLookFocused : part.state & ~kLookFocused);
    CallLook(ObjectLookRoutine(object), &part);
  } else {
    ClassicFrame(object, r);
    // `r` already includes the draw offset, so this rectangle is not shifted again. The 18 is the
    // 2 pixel inset plus the 16 pixel arrow.
    textRect = Rect{int16_t(r.top + 2), int16_t(r.left + 2), int16_t(r.bottom - 2), int16_t(r.right - 18)};
  }
  // A focused combo box is not highlighted, as its text is being edited.
  const bool highlighted = focus && v->displayType == kLookDropDownType;
  if (!backgroundDrawn) {
    if (highlighted) {
      RGBColor hilite;
      GetHiliteRGB(&hilite);
      SetBackRGB(&hilite);
      EraseRectArea(&textRect);
      // Resets the colours before the dotted frame, which would otherwise be drawn against the
      // highlight colour.
      SetBlackOnWhite();
      DottedFrame(textRect);
    } else {
      ApplyObjectColorsFor(object, v->foreColor, v->backColor);
      EraseRectArea(&textRect);
    }
  }
  // A focused combo box shows its text through the entry area; drawing it here as well would put
  // two texts on top of each other.
  if (text && length > 0 && !(IsComboBox(object) && focus)) {
    ApplyObjectColorsFor(object, v->foreColor, v->backColor);
    if (highlighted) UseRGB(0xFFFF, 0xFFFF, 0xFFFF);
    UseDropFont(object);
    // This mode paints only the characters' own pixels, so the background erased above stays as it
    // is.
    SetTextMode(gfx::kSrcOr);
    DrawingClipScope clip;
    clip.Intersect(textRect);
    PlaceText(text, length, textRect, DropAlignment(DropJustificationOf(object)), 1);
  }
  SetBlackOnWhite();
}

void DrawDropDownObject(Handle object, const Rect*) {
  if (!IsActiveObject(object) || IsBangFormat(object)) return;
  TaggedValue value;
  GetObjectVariable(object, &value);
  Str255 text = {0};
  if (IsArrayTag(value.tag)) {
    // A combo box shows element 0, its own text. A drop-down shows its current element, where 0
    // means no choice and leaves the frame empty.
    const int16_t index = IsComboBox(object) ? int16_t(0) : ValueArrayCurrent(&value);
    if (index > 0 || IsComboBox(object)) DropChoiceText(object, &value, index, text);
  }
  DrawDropDownFrame(object, text + 1, text[0], 0);
}

// Leaves the object's font set in the current port, because measuring needs it. Separators do not
// count, and an array without choices gives just the margin of 4.
int16_t MaxChoiceWidth(Handle object, TaggedValue* value) {
  UseDropFont(object);
  const int32_t count = IsArrayTag(value->tag) ? ValueArrayCount(value) : 0;
  int16_t widest = 0;
  Str255 text;
  for (int32_t i = 1; i <= count && i <= INT16_MAX; ++i) {
    if (!DropChoiceText(object, value, int16_t(i), text) || IsSeparatorText(text)) continue;
    widest = std::max(widest, MeasureTextRun(text + 1, 0, text[0]));
  }
  return int16_t(widest + 4);
}

namespace {

Rect DropRowRect(int16_t row) {
  Rect content = DropWindow->port.portRect;
  ControlHandle bar = FirstWindowControl(DropWindow);
  // The rows end where the scroll bar begins, so erasing a row does not paint over the bar.
  const int16_t right = bar ? bar->rect.left : content.right;
  // Rows count from the first visible one: with first row 3 and height 15, row 5 starts 30 pixels
  // below the top.
  const int16_t top = int16_t(content.top + (row - DropFirstRow) * DropRowHeight);
  return Rect{top, content.left, int16_t(top + DropRowHeight), right};
}

}  // namespace

void DrawDropRow(int16_t row) {
  // Rows scrolled out of view are ignored. This also covers row 0, which HighlightRow passes when
  // no row is highlighted, as the first visible row is at least 1.
  if (!DropWindow || !DropObject || row < DropFirstRow || row >= DropFirstRow + DropRowCount) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&DropWindow->port);
  const Rect r = DropRowRect(row);
  const bool highlighted = row == DropCurrentRow;
  Str255 text;
  DropChoiceText(DropObject, &DropValue, row, text);
  if (highlighted) {
    RGBColor hilite;
    GetHiliteRGB(&hilite);
    SetBackRGB(&hilite);
    UseRGB(0xFFFF, 0xFFFF, 0xFFFF);
  } else {
    UseSystemColor(win::COLOR_WINDOW, true);
    UseSystemColor(win::COLOR_WINDOWTEXT, false);
  }
  // Erases with the background colour chosen just above, so the colours must be set first.
  EraseRectArea(&r);
  // A separator is drawn as a line across the middle of the row instead of as its text.
  if (IsSeparatorText(text)) {
    const int16_t middle = int16_t((r.top + r.bottom) / 2);
    PenState pen;
    SavePenState(&pen);
    SetPenSize(1, 1);
    SetPenPattern(&gfx::kBlackPattern);
    Line(r.left, middle, int16_t(r.right - 1), middle);
    RestorePenState(&pen);
  } else if (text[0] > 0) {
    UseDropFont(DropObject);
    SetTextMode(gfx::kSrcOr);
    DrawingClipScope clip;
    clip.Intersect(r);
    PlaceText(text + 1, text[0], r, DropAlignment(DropJustification), 2);
  }
  if (highlighted && ActiveData(DropObject)->displayType == kLookDropDownType) DottedFrame(r);
  // The colours are reset while the list's port is still current; after the switch below this
  // would change the caller's port instead.
  SetBlackOnWhite();
  SetCurrentPort(saved);
}

// Needs no erase beforehand, since each row clears its own rectangle.
void DrawDropRows() {
  if (!DropWindow) return;
  // Counted in 32 bits: the rows of a list scrolled to the last of 32767
  // choices end past what a 16-bit row holds.
  for (int32_t row = DropFirstRow; row < int32_t(DropFirstRow) + DropRowCount; ++row) DrawDropRow(int16_t(row));
}
