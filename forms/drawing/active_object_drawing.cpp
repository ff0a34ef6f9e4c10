/*
 * Draws one active form object on the current port. DrawActiveObject locks the object, fetches its
 * value into a work record, sets the colours and picks a routine by display type, then adds the
 * border. The work record carries object, value and rectangles through the routines: a popup menu
 * draws its element with DrawValueText on a copy, and a scrollable area sets the row rectangle and
 * pen before each DrawListRow. Several types fill a look part record and leave the painting to the
 * object's look routine, while others go to the hooks in gRunTime. A plug-in area may free the
 * object while it draws, so the last steps depend on a check for that.
 */
#include "forms/drawing/active_object_drawing.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/drawing/highlight.h"
#include "forms/drawing/object_value_text.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_geometry.h"
#include "foundation/text/eight_byte_number.h"
#include "foundation/text/message_texts.h"
#include "language/language.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/toolkit.h"

namespace {

// Empty until installed. The members are tested before they are called, so without a hook a type
// is drawn in the default way, with empty text, or not at all.
ActiveObjectRunTimeDrawing gRunTime = {};

ConstStringPtr Format(Handle object) { return ObjectFormat(object); }

void UseObjectFont(const VariableObject* v) {
  SetTextFont(v->fontNumber);
  SetTextSize(v->fontSize);
  SetTextStyle(v->textStyle);
}

bool Transparent(Handle object) { return ActiveData(object)->transparentEntry != 0; }

// The justification the object asks for, else `byDefault`: list rows
// reverse it on a right-to-left system, shown values are then right-justified.
int16_t Justification(Handle object, int16_t byDefault, bool listRow) {
  // The byte is stored with 10 added, which leaves 0 free to mean not set: 9 gives -1 for right,
  // 10 gives 0 and 11 gives 1 for centred.
  const uint8_t byte = ActiveData(object)->justification;
  if (byte != 0) return int16_t(byte - 10);
  if (!SystemTextRightToLeft()) return byDefault;
  // In a list row a default of 0 becomes -1 and any other default becomes 0; a shown value gets -1
  // whatever its default was.
  return listRow ? int16_t(byDefault == 0 ? -1 : 0) : int16_t(-1);
}

// Look records for the object's part, filled by the form drawing and handed
// to the object's look.
int32_t CallObjectLook(Handle object, LookPartRecord* part) { return CallLook(ObjectLookRoutine(object), part); }

// --- Value text ------------------------------------------------------------

void DrawTextOf(const ValueText& t, const Rect& rect, int16_t justification) {
  if (t.handle) {
    // The text block must not move while a pointer into it is being drawn from. Restoring the
    // saved flags, not just unlocking, keeps a lock that was there before.
    const uint8_t flags = GetHandleFlags(t.handle);
    LockHandle(t.handle);
    DrawWrappedText(reinterpret_cast<const uint8_t*>(*t.handle), t.length, rect, justification);
    SetHandleFlags(t.handle, flags);
  } else if (t.text[0] > 0) {
    DrawWrappedText(t.text + 1, t.text[0], rect, justification);
  }
}

// --- Rows of scrollable areas ------------------------------------------------

// The value of row `element` (1-based): an array element, or the numbered
// variable of the area's name. The value is a shallow view: its handles
// stay the array's or the variable's.
bool RowValue(const ActiveDrawWork* work, int32_t element, TaggedValue* out) {
  // Set to undefined first, so that a lookup which stores nothing can be told from one that found
  // a variable.
  std::memset(out, 0, sizeof *out);
  out->tag = kTagUndefined;
  const TaggedValue* v = &work->value;
  if (IsArrayTag(v->tag)) return ArrayElementValue(v, element, out);
  const VariableObject* data = ActiveData(work->object);
  NumberedVariableValue(data->variableName, element, data->interprocess != 0, out);
  return out->tag != kTagUndefined;
}

void DrawRowPicture(const TaggedValue* value, const Rect& row, bool transparent) {
  Handle picture = ValueDataHandle(value);
  Rect frame;
  if (!PictureFrameOf(picture, &frame)) return;
  // The picture is drawn at its own size and may be taller or wider than the row; the clip keeps
  // it out of the neighbouring rows.
  DrawingClipScope clip;
  clip.Intersect(row);
  DrawPictureAtOwnSize(picture, frame, Point{row.top, row.left}, transparent);
}

}  // namespace

static InstallSlot activeObjectRunTimeDrawingSlot("InstallActiveObjectRunTimeDrawing", SlotNeed::kRequired);
void InstallActiveObjectRunTimeDrawing(const ActiveObjectRunTimeDrawing* drawing) {
  activeObjectRunTimeDrawingSlot.Fill(drawing != nullptr);
  // The hooks are copied, so the caller's record need not outlive the call. Null clears them all.
  gRunTime = drawing ? *drawing : ActiveObjectRunTimeDrawing{};
}

// Answers a copy: changes to it take effect only when it is installed again.
ActiveObjectRunTimeDrawing CurrentActiveObjectRunTimeDrawing() { return gRunTime; }

bool ActiveObjectIsDisabled(Handle object) {
  if (!IsActiveObject(object)) return false;
  const VariableObject* v = ActiveData(object);
  Str255 name;
  std::memcpy(name, v->variableName, 32);
  // The 32 bytes copied are the length byte and 31 characters, so a larger length byte would claim
  // characters that were not copied.
  if (name[0] > 31) name[0] = 31;
  TaggedValue value;
  // The value fetched is not used. The lookup has to come first because VariableIsDisabled is
  // given no name, only whether the variable is interprocess.
  if (v->interprocess != 0) GetInterprocessVariable(name, &value);
  else GetProcessVariable(name, &value);
  return VariableIsDisabled(v->interprocess != 0);
}

bool ObjectIsDropDownList(Handle object) {
  if (!IsActiveObject(object)) return false;
  const uint8_t type = ActiveData(object)->displayType;
  if (type == 21) return true;
  if (type != kActiveDropDownList) return false;
  const int16_t look = LookIndexForRoutine(ObjectLookRoutine(object));
  // The same split as in DrawActiveObject, where look 1 draws this type as a popup menu and looks
  // 4 and 5 draw it through DrawHListPopup.
  return look != 1 && look != 4 && look != 5;
}

// Besides drawing, this leaves the text rectangle, justification, length and short text in the
// work record for the caller.
void DrawValueText(ActiveDrawWork* work) {
  Handle object = work->object;
  const VariableObject* v = ActiveData(object);
  work->textRect = work->rect;
  const bool transparent = Transparent(object);
  // The background has to be filled before the text, because the text mode set below adds the
  // letters and leaves the pixels around them alone.
  if (!transparent) FillRectPattern(&work->rect, &gfx::kWhitePattern);
  UseObjectFont(v);
  SetTextMode(gfx::kSrcOr);
  DrawingClipScope clip;
  if (NeedsObjectClip()) clip.Intersect(work->rect);
  ValueText t;
  MakeValueText(&work->value, Format(object), ValueTextUse::kObject, &t);
  work->justification = Justification(object, t.justification, false);
  // The record's length has 16 bits, so a text of 40000 bytes is noted as 32767; the drawing below
  // still uses the full length.
  work->length = int16_t(t.handle ? std::min<int32_t>(t.length, INT16_MAX) : t.text[0]);
  std::memcpy(work->text, t.text, sizeof work->text);
  // Only the text moves with the scroll offset: a top of 100 and an offset of 30 start it at 70.
  // The fill, clip and frame stay on work->rect.
  work->textRect.top = int16_t(work->textRect.top - v->scrollOffset);
  if (!transparent && v->backColor == -2 && EntryAreaLetsLookPaint(object))
    LookFrameRect(work->rect, ObjectLookRoutine(object));
  DrawTextOf(t, work->textRect, work->justification);
  // Inverting comes after the text, so that background and letters are turned over together.
  if (ActiveInvertedDisplay(object)) {
    InvertRectArea(&work->rect);
    SetPenMode(gfx::kPatCopy);
    SetPenPattern(&gfx::kGrayPattern);
    SetPenSize(0, 0);
  }
}

// The caller must have set the font, work->textRect and the pen. The pen's height is kept as the
// baseline, and only its horizontal place may change here.
void DrawListRow(int32_t element, ActiveDrawWork* work, bool transparent) {
  TaggedValue value;
  if (!RowValue(work, element, &value)) return;
  Handle object = work->object;
  ConstStringPtr format = Format(object);
  if (value.tag == kTagPicture) {
    DrawRowPicture(&value, work->textRect, transparent);
    return;
  }
  ValueText t;
  // For Boolean arrays a format with a semicolon holds both texts. "Yes;No" has length 6 and the
  // semicolon at offset 3, so true draws the 3 bytes "Yes" and false the 6 - 3 - 1 = 2 bytes "No".
  // Without a semicolon the general formatting is used.
  if (value.tag == kTagBoolean && IsArrayTag(work->value.tag) && format && std::memchr(format + 1, ';', format[0])) {
    std::memset(&t, 0, sizeof t);
    t.shown = true;
    const uint8_t* semi = static_cast<const uint8_t*>(std::memchr(format + 1, ';', format[0]));
    const int32_t first = int32_t(semi - (format + 1));
    if (ValueBoolean(&value) != 0) {
      t.text[0] = uint8_t(first);
      std::memcpy(t.text + 1, format + 1, size_t(first));
    } else {
      t.text[0] = uint8_t(format[0] - first - 1);
      std::memcpy(t.text + 1, semi + 1, t.text[0]);
    }
  } else {
    MakeValueText(&value, format, ValueTextUse::kListRow, &t);
  }
  const uint8_t* bytes = t.text + 1;
  int32_t length = t.text[0];
  if (!t.shown || length == 0) return;
  const int16_t justification = Justification(object, t.justification, true);
  Point pen;
  GetPenPoint(&pen);
  const int16_t width = MeasureTextRun(bytes, 0, int16_t(length));
  int16_t h = pen.h;
  const Rect& r = work->textRect;
  // For a row from 100 to 200 and a text 50 wide, right-justified text starts at 149, one pixel
  // short of the edge, and centred text at 125. Any other justification leaves the pen where the
  // caller put it.
  if (justification == -1) h = int16_t(r.right - 1 - width);
  else if (justification == 1) h = int16_t((r.left + r.right - width) / 2);
  MovePenTo(h, pen.v);
  DrawTextRun(bytes, 0, int16_t(length));
}

void DrawPopupMenuObject(ActiveDrawWork* work, bool disabled) {
  Handle object = work->object;
  // With such a format the box and its text are left out, but a disabled object is still dimmed
  // below.
  if (!IsBangFormat(object)) {
    Rect r = work->rect;
    // Two pixels are given up for the shadow: with a right edge of 100 the box ends at 98 and the
    // shadow, shifted by one, at 99.
    r.right = int16_t(r.right - 2);
    r.bottom = int16_t(r.bottom - 2);
    Rect shadow = ShiftedRect(r, 1, 1);
    // The shadow is painted as a full black rectangle first; erasing the box over it leaves only
    // the strips at the right and bottom.
    FillRectPattern(&shadow, &gfx::kBlackPattern);
    SetPenSize(1, 1);
    SetPenPattern(&gfx::kBlackPattern);
    SetPenMode(gfx::kPatCopy);
    EraseRectArea(&r);
    OutlineRect(&r);
    Rect inner = GrownRect(r, -1);
    // The element shown: the numbered variable of a real, or the current
    // element of an array; nothing but an erased area otherwise.
    TaggedValue element;
    std::memset(&element, 0, sizeof element);
    element.tag = kTagUndefined;
    const TaggedValue* value = &work->value;
    if (value->tag == kTagReal) {
      const double n = ValueReal(value);
      // The range is tested before the conversion, since converting a double that does not fit an
      // int32_t is undefined. The fraction is dropped, so 2.9 shows element 2.
      if (std::isfinite(n) && std::fabs(n) < 2147483647.0)
        NumberedVariableValue(ActiveData(object)->variableName, int32_t(n),
                              ActiveData(object)->interprocess != 0, &element);
    } else if (IsArrayTag(value->tag)) {
      ArrayElementValue(value, ValueArrayCurrent(value), &element);
    }
    bool shown = false;
    switch (element.tag) {
      case kTagReal: case kTagText: case kTagDate: case kTagBoolean: case kTagLongint:
      case kTagTime: case kTagEightByte:
        shown = true;
        break;
      case kTagFixedString:
        // A fixed string is shown only when it came from an array, not from a numbered variable.
        shown = IsArrayTag(value->tag);
        break;
      default:
        break;
    }
    if (shown) {
      // A copy, because DrawValueText changes the record it is given and the caller's value and
      // rectangle must stay as they are.
      ActiveDrawWork inside = *work;
      inside.value = element;
      inside.rect = inner;
      DrawValueText(&inside);
    } else {
      EraseRectArea(&inner);
    }
  }
  if (disabled) DimRect(work->rect);
}

void DrawHListPopup(ActiveDrawWork* work, bool disabled) {
  Handle object = work->object;
  if (IsBangFormat(object)) return;
  const VariableObject* v = ActiveData(object);
  UseObjectFont(v);
  LookPartRecord part;
  std::memset(&part, 0, sizeof part);
  FillActiveObjectPart(&part, object, work->rect, kLookElementHListPopup);
  part.state = uint8_t(disabled ? part.state & ~kLookEnabled : part.state | kLookEnabled);
  Str255 text = {0};
  if (v->displayType == kActiveHierarchicalPopup) {
    // The value of a hierarchical popup is a token for its list, held as a longint. Any other
    // value, or a token without a list, leaves the text empty.
    HList* list = work->value.tag == kTagLongint ? HListFromToken(uint32_t(ValueLongint(&work->value))) : nullptr;
    // Rows count from 1, so a current row of 0 means there is nothing to show.
    if (list && list->currentRow >= 1 && list->currentRow <= list->rowCount) {
      Handle item = HListCurrentItem(list);
      if (item && *item) {
        // At most 80 characters are handed over: an item text of 120 is cut to its first 80.
        const uint8_t length = std::min<uint8_t>(HItem(item)->text[0], 80);
        std::memcpy(text + 1, HItem(item)->text + 1, length);
        text[0] = length;
        part.value = HItem(item)->depth;
      }
    }
  } else if (gRunTime.choiceItemText) {
    // A refusal empties the text again, whatever the hook may have written into it.
    if (!gRunTime.choiceItemText(object, &work->value, text)) text[0] = 0;
  }
  // The part points at a local buffer, so the look must be called before this function returns.
  part.text = text;
  CallObjectLook(object, &part);
}

void HighlightWithSystemColors(const Rect& rect, bool select, bool quick) {
  // The quick way paints nothing when selecting and only erases when deselecting; the recolouring
  // is skipped in both cases.
  if (quick) {
    if (!select) EraseRectArea(&rect);
    return;
  }
  RecolorThroughMask(rect, select);
}

// Answers a new block that passes to the caller, or null. The length is zeroed first and set only
// once the block exists, so a null answer comes with length 0. The bytes carry no terminator, so
// the length must be used to read them. Field objects are accepted as well as active ones.
Ptr FormatObjectValueText(Handle object, const TaggedValue* value, int32_t* length) {
  if (length) *length = 0;
  if (!IsActiveObject(object) && !(object && *object && ObjectHead(object)->kind == kObjField)) return nullptr;
  if (!value) return nullptr;
  Str255 choice = {0};
  ValueText t;
  const uint8_t* bytes = nullptr;
  int32_t count = 0;
  if (value->tag == kTagTextArray || value->tag == kTagFixedStringArray) {
    // The choice-list types: the text of the current item, none when no item
    // is current.
    TaggedValue item;
    if (ValueArrayCurrent(value) < 1 || !ArrayElementValue(value, ValueArrayCurrent(value), &item)) return nullptr;
    MakeValueText(&item, nullptr, ValueTextUse::kFormatted, &t);
    if (t.handle) {
      // The item goes through a string with a one-byte length, so a longer text is cut to 255
      // bytes.
      const int32_t n = std::min<int32_t>(t.length, 255);
      std::memcpy(choice + 1, *t.handle, size_t(n));
      choice[0] = uint8_t(n);
    } else {
      std::memcpy(choice, t.text, size_t(t.text[0]) + 1);
    }
    bytes = choice + 1;
    count = choice[0];
  } else {
    MakeValueText(value, ObjectFormat(object), ValueTextUse::kFormatted, &t);
    if (!t.shown) return nullptr;
    if (t.handle) {
      bytes = reinterpret_cast<const uint8_t*>(*t.handle);
      count = t.length;
    } else {
      bytes = t.text + 1;
      count = t.text[0];
    }
  }
  Ptr block = AllocBlock(count);
  if (!block) return nullptr;
  if (count > 0) std::memcpy(block, bytes, size_t(count));
  if (length) *length = count;
  return block;
}

// --- Drawing one active object ----------------------------------------------

namespace {

void DrawPushButton(Handle object, const Rect& rect, Handle current, bool disabled) {
  const VariableObject* v = ActiveData(object);
  DrawingClipScope clip;
  // The clip reaches 5 pixels past the rectangle on each side, which leaves the look room to draw
  // around the button.
  const Rect grown = GrownRect(rect, 5);
  // Intersecting keeps the clip already in force; otherwise the grown rectangle replaces it.
  if (NeedsObjectClip()) clip.Intersect(grown);
  else clip.Set(grown);
  UseObjectFont(v);
  LookPartRecord part;
  std::memset(&part, 0, sizeof part);
  FillActiveObjectPart(&part, object, rect, kLookElementPushButton);
  // These three flags are cleared and worked out afresh, so nothing FillActiveObjectPart put in
  // them survives.
  uint8_t flags = part.state & uint8_t(~(kLookEnabled | kLookFocused | kLookDefaultButton));
  if (!disabled) flags |= kLookEnabled;
  if (ActiveStateWord(object) != 0 && FormWindowIsActive()) flags |= kLookFocused;
  bool ring = false;
  if (v->displayType == kActiveDefaultButton) {
    // A default button keeps its mark unless another push or default button is the current object;
    // a current entry area does not take it away. A plain push button is marked only while it is
    // current itself.
    ring = !(current && current != object && IsActiveObject(current) &&
             (ActiveData(current)->displayType == kActivePushButton ||
              ActiveData(current)->displayType == kActiveDefaultButton));
  } else {
    ring = current == object;
  }
  if (ring) flags |= kLookDefaultButton;
  part.state = flags;
  part.value = 0;
  CallObjectLook(object, &part);
}

int16_t CheckValue(const TaggedValue* value, bool threeState) {
  if (!threeState) {
    switch (value->tag) {
      case kTagLongint: return ValueLongint(value) != 0 ? 1 : 0;
      case kTagReal: return ValueReal(value) != 0 ? 1 : 0;
      case kTagEightByte: return ValueEightByteLow(value) != 0 && ValueEightByteHigh(value) != 0 ? 1 : 0;
      default: return 0;
    }
  }
  int32_t n = 0;
  switch (value->tag) {
    case kTagReal: {
      const double x = ValueReal(value);
      // Clamped before the conversion so that a huge real cannot overflow, while an infinite or
      // undefined number counts as 0. After the final clamp 1.6 gives 2, 7 gives 2 and -3 gives 0.
      n = std::isfinite(x) ? int32_t(std::clamp(std::round(x), -32768.0, 32767.0)) : 0;
      break;
    }
    case kTagLongint: n = int16_t(ValueLongint(value) & 0xFFFF); break;
    case kTagEightByte: n = int16_t(ValueEightByteHigh(value) & 0xFFFF); break;
    default: n = 0; break;
  }
  return int16_t(std::clamp<int32_t>(n, 0, 2));
}

void DrawCheckOrRadio(Handle object, const Rect& rect, const TaggedValue* value, bool disabled) {
  const VariableObject* v = ActiveData(object);
  UseObjectFont(v);
  LookPartRecord part;
  std::memset(&part, 0, sizeof part);
  // One answer drives both the flag and the value, so the look gets the value 2 only together with
  // the three-state flag.
  const bool threeState = ActiveThreeState(object);
  FillActiveObjectPart(&part, object, rect,
                       v->displayType == kActiveCheckBox ? kLookElementCheckBox : kLookElementRadio);
  uint8_t flags = part.state & uint8_t(~(kLookEnabled | kLookFocused | kLookThreeState));
  if (!disabled) flags |= kLookEnabled;
  if (ActiveStateWord(object) != 0 && FormWindowIsActive()) flags |= kLookFocused;
  if (threeState) flags |= kLookThreeState;
  part.state = flags;
  part.value = CheckValue(value, threeState);
  CallObjectLook(object, &part);
}

void DrawIndicator(Handle object, const Rect& rect, const TaggedValue* value, bool disabled) {
  const VariableObject* v = ActiveData(object);
  // The last indicator type is the one drawn without setting the object's font.
  if (v->displayType != kActiveIndicatorLast) UseObjectFont(v);
  SetTextMode(gfx::kSrcOr);
  LookPartRecord part;
  std::memset(&part, 0, sizeof part);
  // The look elements follow the order of the display types: the second indicator type asks for
  // kLookElementIndicator + 1.
  FillActiveObjectPart(&part, object, rect, int16_t(kLookElementIndicator + (v->displayType - kActiveIndicatorFirst)));
  part.result = 0;
  uint8_t flags = part.state & uint8_t(~(kLookEnabled | kLookFocused));
  flags |= kLookValueSet;
  if (!disabled) flags |= kLookEnabled;
  switch (value->tag) {
    case kTagLongint: part.currentValue = ValueLongint(value); break;
    case kTagReal: part.currentValue = ValueReal(value); break;
    case kTagEightByte: {
      // The two halves are joined and converted to a real, since the part carries its current
      // value as a number.
      const EightByteNumber n{ValueEightByteHigh(value), ValueEightByteLow(value)};
      part.currentValue = EightByteToReal(&n);
      break;
    }
    default:
      // A value of no number kind holds no number: the look is told so.
      part.currentValue = 0;
      flags &= uint8_t(~kLookValueSet);
      break;
  }
  part.state = flags;
  CallObjectLook(object, &part);
}

void DrawInvertedButton(Handle object, const Rect& rect, const TaggedValue* value, bool disabled) {
  // A disabled button is only dimmed; its state word and highlight mode stay as they were.
  if (disabled) {
    DimRect(rect);
    return;
  }
  const int32_t state = ValueAsLong(value);
  // The value is kept in the object's state word even when it is not 1 and nothing is inverted.
  SetActiveStateWord(object, state);
  if (state != 1) return;
  // The mode is chosen once, 2 over background pixels and 1 otherwise, and then kept in the
  // object, so later drawings invert in the same way even if the pixels have changed since.
  if (ActiveHighlightMode(object) == 0) SetActiveHighlightMode(object, AreaHasBackgroundPixels(rect) ? 2 : 1);
  InvertWithHighlight(rect, ActiveHighlightMode(object) == 2);
}

void DrawPluginArea(Handle object, bool skip) {
  if (skip || ActiveNoUpdate(object)) return;
  const FormShellHooks& shell = FormShell();
  if (!shell.sendAreaEvent) return;
  const intptr_t port = reinterpret_cast<intptr_t>(CurrentPort());
  // The event gets the address of a local holding the port, good only during the call. The area
  // may free the object while it handles the event, so nothing here touches the object afterwards.
  shell.sendAreaEvent(object, kAreaUpdateEvent, &port);
}

void DrawScrollableArea(ActiveDrawWork* work, bool disabled) {
  Handle object = work->object;
  const VariableObject* v = ActiveData(object);
  Rect r = work->rect;
  // The rows give up the width of the scroll bar. The clip below uses the narrowed rectangle, so
  // erasing the full one leaves the bar's strip untouched.
  if (v->scrollBar != 0) r.right = int16_t(r.right - ScrollBarWidth());
  DrawingClipScope clip;
  if (PrintingMethodSetting() != 1) {
    RgnHandle region = NewRegion();
    SetRectRegion(region, &r);
    clip.IntersectRegionIfNeeded(region);
    FreeRegion(region);
  } else {
    clip.Intersect(r);
  }
  const bool transparent = Transparent(object);
  if (!transparent) EraseRectArea(&work->rect);
  // The rows: an array's elements, or the numbered variables of the name.
  int32_t count = 0;
  int32_t selected = 0;
  const TaggedValue* value = &work->value;
  if (IsArrayTag(value->tag)) {
    count = ValueArrayCount(value);
    selected = ValueArrayCurrent(value);
  } else {
    TaggedValue rows;
    // Without an array, the variable numbered 0 holds the row count and the object's own value the
    // selected row. Each must be a real; otherwise it counts as 0.
    NumberedVariableValue(v->variableName, 0, v->interprocess != 0, &rows);
    count = rows.tag == kTagReal ? RoundedPositive(ValueReal(&rows)) : 0;
    selected = value->tag == kTagReal ? RoundedPositive(ValueReal(value)) : 0;
  }
  UseObjectFont(v);
  FontInfo font;
  GetFontMetrics(&font);
  const int16_t fontHeight = int16_t(font.ascent + font.descent + font.leading);
  int16_t rowHeight = v->lineHeight != 0 ? v->lineHeight : fontHeight;
  // The height is a divisor below, so it must be at least 1.
  if (rowHeight <= 0) rowHeight = 1;
  // Only a line height set on the object leaves room to share out: a height of 20 with a font of
  // 14 moves the text down by 3.
  const int16_t centring = v->lineHeight != 0 ? int16_t((rowHeight - fontHeight) / 2) : int16_t(0);
  // Rounded up to include a row that shows only in part: an area 100 high with rows of 16 gives
  // 115 / 16 = 7.
  const int32_t visible = (r.bottom - r.top + rowHeight - 1) / rowHeight;
  const int64_t first = ActiveStateWord(object);
  const bool pictures = value->tag == kTagPictureArray;
  for (int32_t i = 1; i <= visible; ++i) {
    // The state word counts the rows scrolled off the top, so with 5 the first row drawn is
    // element 6. The sum is made in 64 bits because it could overflow 32.
    const int64_t wide = first + i;  // the state word may stand at either end of its range
    if (wide > count || wide < 1) continue;
    const int32_t element = int32_t(wide);
    Rect row{int16_t(r.top + (i - 1) * rowHeight), r.left, int16_t(r.top + i * rowHeight), r.right};
    work->textRect = row;
    MovePenTo(int16_t(r.left + 1), int16_t(row.top + font.leading + font.ascent + centring));
    const bool isSelected = element == selected;
    // The highlight goes down before the picture, which is then drawn as transparent so that the
    // highlight shows through.
    if (pictures && isSelected) HighlightWithSystemColors(row, true, false);
    if (transparent && !isSelected) {
      // The object's text colour is set for this row only; afterwards the pair -1, -2 that
      // DrawActiveObject chose for transparent areas is put back.
      ApplyObjectColorsFor(object, v->foreColor, -2);
      DrawListRow(element, work, false);
      ApplyObjectColorsFor(object, -1, -2);
    } else if (isSelected && !pictures) {
      SetSystemHighlightColors();
      // With the highlight colours set, erasing fills the row with the highlight background. The
      // object's colours return after the row, or the next rows would be drawn as selected.
      EraseRectArea(&row);
      DrawListRow(element, work, false);
      ApplyObjectColorsFor(object, transparent ? -1 : v->foreColor, transparent ? -2 : v->backColor);
    } else {
      DrawListRow(element, work, isSelected && pictures);
    }
  }
  // Drawing a row may have changed the text mode, so the common one is set again before leaving.
  SetTextMode(gfx::kSrcOr);
  if (disabled) DimRect(work->rect);
}

void DrawHierarchicalList(ActiveDrawWork* work, bool dimWhenDisabled, bool disabled) {
  HList* list = work->value.tag == kTagLongint ? HListFromToken(uint32_t(ValueLongint(&work->value))) : nullptr;
  if (!list) return;
  // The list as the run time set it up in its window draws itself, unless
  // the run time draws it its own way.
  if (gRunTime.drawList) gRunTime.drawList(work->object, list);
  else HListDraw(list);
  // Only the popup form of the list asks for dimming; a plain hierarchical list is not dimmed here
  // even when disabled.
  if (dimWhenDisabled && disabled) DimRect(work->rect);
}

int16_t TypeTwentyTwoValue(const TaggedValue* value) {
  switch (value->tag) {
    case kTagReal: {
      const double x = ValueReal(value);
      // The fraction is dropped, not rounded, so 2.9 gives 2. Clamping keeps the first conversion
      // in range; the second keeps the low 16 bits, so 65537 gives 1.
      return std::isfinite(x) ? int16_t(int32_t(std::clamp(std::trunc(x), -2147483647.0, 2147483647.0))) : 0;
    }
    case kTagLongint: return int16_t(ValueLongint(value));
    case kTagEightByte: return int16_t(ValueEightByteHigh(value));
    default: return 0;
  }
}

void DrawRunTimeType(ActiveDrawWork* work, int16_t routine, int16_t mode, bool disabled) {
  // Without the hook these types draw no content, though DrawActiveObject still adds their border.
  if (gRunTime.drawOwnType) gRunTime.drawOwnType(work->object, work, routine, mode, disabled);
}

// The rectangle is passed by value, so widening it for the scroll bar does not reach the caller.
void DrawBorder(Handle object, Rect rect) {
  const VariableObject* v = ActiveData(object);
  if (v->borderStyle == 0 || v->displayType == kActiveQueued) return;
  if (v->displayType == kActiveEntered && EntryAreaShowsScrollBar(object))
    rect.right = int16_t(rect.right + ScrollBarWidth());
  LookPartRecord part;
  std::memset(&part, 0, sizeof part);
  FillActiveObjectPart(&part, object, rect, kLookElementBorder);
  part.objectType = v->displayType;
  // The border shows focus only in an active form window and outside row drawing. An entry area
  // also needs its second flag, since a non-zero state word alone is not enough for it.
  const bool focus = ActiveStateWord(object) != 0 && !FormRowBeingDrawn() &&
                     (v->displayType != kActiveEntered || ActiveSecondFlag(object)) && FormWindowIsActive();
  part.state = uint8_t(focus ? part.state | kLookFocused : part.state & ~kLookFocused);
  part.value = 0;
  // The content drawn before may have left other colours set, so the object's own are applied
  // again for the border.
  ApplyObjectColors(v->foreColor, v->backColor, ObjectLookRoutine(object));
  CallObjectLook(object, &part);
}

}  // namespace

// The object stays locked while it is drawn, because `v` and the value fetch use pointers into its
// block. The flags found on entry are put back at the end, so an object the caller had locked
// stays locked.
void DrawActiveObject(Handle object, Handle currentObject, bool skipPlugInAreas) {
  if (!IsActiveObject(object)) return;
  const uint8_t handleFlags = GetHandleFlags(object);
  LockHandle(object);
  // An object with this byte set is not drawn at all, but its handle flags must still be restored
  // on this way out.
  if (ObjectHead(object)->runByte1 != 0) {
    SetHandleFlags(object, handleFlags);
    return;
  }
  VariableObject* v = ActiveData(object);
  ActiveDrawWork work;
  std::memset(&work, 0, sizeof work);
  work.object = object;
  const Point offset = FormDrawOffset();
  // Object rectangles are moved by the form's drawing offset: a left edge of 10 with an offset of
  // 30 is drawn at 40. The stored rectangle is not changed.
  work.rect = ShiftedRect(v->head.rect, offset.h, offset.v);
  work.textRect = work.rect;
  const uint8_t type = v->displayType;
  // A transparent scrollable area starts with the pair -1, -2, the same one DrawScrollableArea
  // returns to after each row it colours.
  if (type == kActiveScrollableArea && Transparent(object)) ApplyObjectColorsFor(object, -1, -2);
  else ApplyObjectColorsFor(object, v->foreColor, v->backColor);
  ResetPen();
  bool disabled = false;
  // A plug-in area asked to draw may close its window and free this object.
  const uint32_t disposals = ObjectChainDisposals();
  // Marked undefined before the fetch, so that a value which is not filled in is treated as none.
  work.value.tag = kTagUndefined;
  GetFormObjectValue(reinterpret_cast<const uint8_t*>(v), &work.value, &disabled, nullptr, nullptr, false);
  switch (type) {
    case kActiveEntered:
    case kActiveShown:
      // A picture value is drawn by the object's format; any other value goes through text.
      if (work.value.tag == kTagPicture)
        DrawPictureByMode(object, Format(object), work.rect, ValueDataHandle(&work.value),
                          int32_t(ValueDataSize(&work.value)), v->backColor);
      else DrawValueText(&work);
      break;
    case kActivePushButton:
    case kActiveDefaultButton:
      DrawPushButton(object, work.rect, currentObject, disabled);
      break;
    case kActiveCheckBox:
    case kActiveRadioButton:
      DrawCheckOrRadio(object, work.rect, &work.value, disabled);
      break;
    case kActivePopupMenu: DrawPopupMenuObject(&work, disabled); break;
    case kActiveScrollableArea: DrawScrollableArea(&work, disabled); break;
    case kActiveInvisibleButton: break;
    case kActiveHighlightButton:
      if (disabled) DimRect(work.rect);
      break;
    case kActiveInvertedButton: DrawInvertedButton(object, work.rect, &work.value, disabled); break;
    case kActiveChartArea:
    case kActivePluginArea: DrawPluginArea(object, skipPlugInAreas); break;
    case 12: case 13: case 14: DrawIndicator(object, work.rect, &work.value, disabled); break;
    case 16: DrawRunTimeType(&work, 16, 0, disabled); break;
    case 17: DrawRunTimeType(&work, 17, 0, disabled); break;
    // Type 27 shares routine 17 with type 17, and the mode, 1 instead of 0, tells them apart. The
    // cases below pass the type itself as the mode for the same reason.
    case 27: DrawRunTimeType(&work, 17, 1, disabled); break;
    case 18: case 19: case 20: DrawRunTimeType(&work, 18, type, disabled); break;
    case 21: case 25: DrawRunTimeType(&work, 21, type, disabled); break;
    case 22: DrawRunTimeType(&work, 22, TypeTwentyTwoValue(&work.value), disabled); break;
    case kActiveHierarchicalList: DrawHierarchicalList(&work, false, disabled); break;
    case kActiveHierarchicalPopup: {
      // The look decides the shape: 1 and 2 draw the whole list, 3 to 5 only the current item, and
      // any other look draws no content.
      const int16_t look = LookIndexForRoutine(ObjectLookRoutine(object));
      if (look == 1 || look == 2) DrawHierarchicalList(&work, true, disabled);
      else if (look >= 3 && look <= 5) DrawHListPopup(&work, disabled);
      break;
    }
    case kActiveDropDownList: {
      // Keep these looks in step with ObjectIsDropDownList, which answers true just for the looks
      // that reach the last branch.
      const int16_t look = LookIndexForRoutine(ObjectLookRoutine(object));
      if (look == 1) DrawPopupMenuObject(&work, disabled);
      else if (look == 4 || look == 5) DrawHListPopup(&work, disabled);
      else DrawRunTimeType(&work, 21, type, disabled);
      break;
    }
    case kActiveQueued: {
      LookPartRecord part;
      std::memset(&part, 0, sizeof part);
      FillActiveObjectPart(&part, object, work.rect, kLookElementQueued);
      CallObjectLook(object, &part);
      break;
    }
    default: break;
  }
  // A changed count means objects were freed during drawing, perhaps this one. The handle is then
  // not touched again, neither for the border nor for its flags; only the port's colours are
  // reset.
  if (ObjectChainDisposals() != disposals) {
    SetBlackOnWhite();
    return;
  }
  // The border comes last, so that the content cannot paint over it.
  if (IsActiveObject(object)) DrawBorder(object, work.rect);
  SetBlackOnWhite();
  SetHandleFlags(object, handleFlags);
}
