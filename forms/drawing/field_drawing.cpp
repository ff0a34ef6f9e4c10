/*
 * Draws a form's field from a record's value or from a handle of prepared texts, and turns mouse
 * and key events into a boolean field's new value. Both drawing routines lock the field, set its
 * colours, draw the content, draw the border over it, and then reset the colours and restore the
 * handle's flags. Booleans and borders are drawn by the field's look routine through a part
 * record, while other content goes through the picture and wrapped text routines. The drawing
 * relies on the current port and the form's draw offset.
 */
#include "forms/drawing/field_drawing.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/drawing/object_value_text.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/message_strings.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/window_records.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int16_t kBooleanLabelsList = 145;

// The pointer leads into the handle's block and holds only while that block stays in place, which
// is why the drawing routines lock the field first.
FieldObject* FieldData(Handle field) { return ObjectAs<FieldObject>(field); }

// The size check covers the whole record, so FieldData's members can be read once this returns
// true.
bool IsFieldObject(Handle field) {
  return field && *field && HandleByteSize(field) >= int32_t(sizeof(FieldObject)) &&
         ObjectHead(field)->kind == kObjField;
}

void UseFieldFont(const FieldObject* f) {
  SetTextFont(f->fontNumber);
  SetTextSize(f->fontSize);
  SetTextStyle(f->textStyle);
}

// The field's colours, negative codes resolved by its look for its part.
void ApplyFieldColors(Handle field, bool boolean) {
  ColorObject color{};
  color.kind = kObjField;
  // The look picks its colours for a boolean field from a different element than for other fields,
  // so the flag has to be set before the colours are resolved.
  color.booleanField = boolean ? 1 : 0;
  color.look = ObjectLookRoutine(field);
  SetObjectColors(FieldData(field)->foreColor, FieldData(field)->backColor, &color, nullptr);
}

int16_t FieldJustification(const FieldObject* f, int16_t byDefault) {
  // The stored setting is shifted by 10 so that 0 can mean not set: 9 gives -1, 10 gives 0 and 11
  // gives 1. When it is not set, a right-to-left system takes precedence over the caller's
  // default.
  if (f->justification != 0) return int16_t(f->justification - 10);
  return SystemTextRightToLeft() ? int16_t(-1) : byDefault;
}

bool IsCurrentObject(Handle field, const FormWindow* form) { return form && form->entryObject == field; }

// The definition and record whose value the field shows; false when it
// shows no value.
bool FieldSource(Handle field, Handle table, RecordBuffer* record, Handle* definition, RecordBuffer** buffer) {
  *definition = table;
  *buffer = record == NoFieldData() ? nullptr : record;
  // Table number 0 means the table passed in. A field that names a different table is looked up
  // there, with that table's current record instead of the caller's.
  const FieldObject* f = FieldData(field);
  if (f->tableNumber != 0 && (!table || DescriptorTableNumber(table) != f->tableNumber)) {
    *definition = TableDescriptorOf(f->tableNumber);
    *buffer = record == NoFieldData() || !*definition ? nullptr : CurrentRecordForFields(*definition);
  }
  // The buffer plays no part in the result. A field without a record still has a known type, and
  // callers must test the buffer themselves before reading a value.
  return *definition != nullptr && f->fieldNumber >= 1 && f->fieldNumber <= DescriptorFieldCount(*definition);
}

void DrawBorder(Handle field, const Rect& rect, bool boolean, bool textValue, const FormWindow* form) {
  const FieldObject* f = FieldData(field);
  if (f->borderStyle == 0) return;
  Rect r = rect;
  // The border takes in the scroll bar, which lies to the right of the field's own rectangle.
  if (textValue && EntryAreaShowsScrollBar(field)) r.right = int16_t(r.right + ScrollBarWidth());
  LookPartRecord part;
  std::memset(&part, 0, sizeof part);
  FillFieldPart(&part, field, r, kLookElementBorder);
  part.objectType = EntryAreaLetsLookPaint(field) && f->enterable ? 1 : 0;
  bool focus = false;
  // A boolean field shows its focus in its own part, so its border stays unfocused.
  if (!boolean)
    focus = IsCurrentObject(field, form) && form->noFocusHighlight == 0 && f->enterable != 0 && FormWindowIsActive();
  // The bit is set or cleared explicitly, so what FillFieldPart left there does not matter.
  part.state = uint8_t(focus ? part.state | kLookFocused : part.state & ~kLookFocused);
  CallLook(ObjectLookRoutine(field), &part);
}

// The labels of a boolean field: its format, else the default pair.
void BooleanLabels(ConstStringPtr format, StringPtr labels) {
  // A format replaces both default labels at once; its length byte is copied along with the text.
  if (format && format[0] > 0) {
    std::memcpy(labels, format, size_t(format[0]) + 1);
    return;
  }
  Str255 yes, no;
  GetIndexedString(yes, kBooleanLabelsList, 1);
  GetIndexedString(no, kBooleanLabelsList, 2);
  int32_t length = 0;
  auto add = [&](const uint8_t* bytes, int32_t n) {
    // Cuts what would pass the 255 characters of a Str255. After a first label of 240 and the
    // semicolon, 14 characters of the second remain.
    if (length + n > 255) n = 255 - length;
    std::memcpy(labels + 1 + length, bytes, size_t(n));
    length += n;
  };
  add(yes + 1, yes[0]);
  const uint8_t semi = ';';
  add(&semi, 1);
  add(no + 1, no[0]);
  labels[0] = uint8_t(length);
}

// Only the letters a to z are folded; any other byte has to match exactly.
uint8_t Folded(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

}  // namespace


void DrawFieldObject(Handle field, Handle table, RecordBuffer* record, FormWindow* formWindow) {
  // A nonzero runByte1 keeps the field from being drawn at all, border included.
  if (!IsFieldObject(field) || ObjectHead(field)->runByte1 != 0) return;
  // The flags are saved and later put back, rather than the handle simply unlocked, so a lock held
  // by the caller survives. The lock keeps f valid across the calls below.
  const uint8_t flags = GetHandleFlags(field);
  LockHandle(field);
  FieldObject* f = FieldData(field);
  Handle definition = nullptr;
  RecordBuffer* buffer = nullptr;
  const bool known = FieldSource(field, table, record, &definition, &buffer);
  // 0xFF marks a field whose definition was not found; it goes on without a value.
  const uint8_t type = known ? FieldTypeOf(definition, f->fieldNumber) : uint8_t(0xFF);
  const bool boolean = type == kFieldBoolean;
  ApplyFieldColors(field, boolean);
  const Point offset = FormDrawOffset();
  const Rect rect = ShiftedRect(f->head.rect, offset.h, offset.v);
  ConstStringPtr format = ObjectFormat(field);
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  value.tag = kTagUndefined;
  // The buffer is tested before the fetch, and on failure no branch below uses the value.
  const bool withValue = known && buffer && GetFieldValue(definition, buffer, f->fieldNumber, &value) == 0;
  bool textValue = false;
  if (type == kFieldPicture) {
    const bool picture = withValue && value.tag == kTagPicture;
    // A null handle with size 0 sends DrawPictureByMode down its path for a missing picture.
    DrawPictureByMode(field, format, rect, picture ? ValueDataHandle(&value) : nullptr,
                      picture ? int32_t(ValueDataSize(&value)) : 0, f->backColor);
  } else if (boolean) {
    LookPartRecord part;
    std::memset(&part, 0, sizeof part);
    FillFieldPart(&part, field, rect, kLookElementBoolean);
    part.value = withValue && value.tag == kTagBoolean ? int16_t(ValueBoolean(&value) != 0) : int16_t(0);
    part.text = format;
    if (IsCurrentObject(field, formWindow) && FormWindowIsActive()) part.state |= kLookFocused;
    // Copied before the first call, so whatever the look changes in its part does not reach the
    // second. The first call runs before the object clip is set, the second inside it.
    LookPartRecord second = part;
    part.kind = kLookFirstBooleanCall;
    CallLook(ObjectLookRoutine(field), &part);
    DrawingClipScope clip;
    if (NeedsObjectClip()) clip.Intersect(rect);
    second.kind = kLookDrawPart;
    CallLook(ObjectLookRoutine(field), &second);
  } else {
    textValue = true;
    // A transparent field keeps what lies behind it, and the text mode set below adds only the
    // glyphs.
    if (f->transparentEntry == 0) FillRectPattern(&rect, &gfx::kWhitePattern);
    UseFieldFont(f);
    SetTextMode(gfx::kSrcOr);
    ValueText t;
    std::memset(&t, 0, sizeof t);
    // A value whose tag differs from the field's type is not shown; the text stays empty.
    if (withValue && value.tag == type) {
      if (type == kTagAlpha) {
        // The length byte sits at payload[2] and the characters follow it; at most 80 are shown.
        const uint8_t length = std::min<uint8_t>(value.payload[2], 80);
        std::memcpy(t.text + 1, value.payload + 3, length);
        t.text[0] = length;
        if (format && format[0] > 0) ApplyAlphaFormat(t.text, format);
      } else if (type == kFieldInteger64) {
        t.justification = -1;
        LongText(0, t.text);
        t.text[0] = 0;
        if (format && format[0] > 0) ApplyDisplayFormat(t.text, format);
      } else {
        MakeValueText(&value, format, ValueTextUse::kFormatted, &t);
      }
    }
    // The value's own justification is only the default and gives way to the field's setting.
    const int16_t justification = FieldJustification(f, t.justification);
    Rect textRect = rect;
    // Scrolling moves the text's top upward: with the field at 100 and an offset of 30 the text
    // starts at 70. The clip below is still made from the unscrolled rectangle.
    textRect.top = int16_t(textRect.top - f->scrollOffset);
    DrawingClipScope clip;
    if (NeedsObjectClip()) clip.Intersect(rect);
    // The text comes either in a handle or in the short string. The handle is locked because a raw
    // pointer into it is passed to the drawing.
    if (t.handle) {
      const uint8_t textFlags = GetHandleFlags(t.handle);
      LockHandle(t.handle);
      DrawWrappedText(reinterpret_cast<const uint8_t*>(*t.handle), t.length, textRect, justification);
      SetHandleFlags(t.handle, textFlags);
    } else if (t.text[0] > 0) {
      DrawWrappedText(t.text + 1, t.text[0], textRect, justification);
    }
  }
  // Drawn last, so the content cannot cover it, and outside the clip scopes above, which would cut
  // a border widened for the scroll bar.
  DrawBorder(field, rect, boolean, textValue, formWindow);
  SetBlackOnWhite();
  SetHandleFlags(field, flags);
}

void DrawFieldObjectFromText(Handle field, Handle table, Handle valueTexts) {
  if (!IsFieldObject(field) || ObjectHead(field)->runByte1 != 0) return;
  const uint8_t flags = GetHandleFlags(field);
  LockHandle(field);
  FieldObject* f = FieldData(field);
  // The entry of the field: its table's, within the table's fields and the
  // handle's entries.
  uintptr_t entry = 0;
  bool hasEntry = false;
  // Unlike DrawFieldObject, this looks up no other table: a field of another table gets no entry
  // and is drawn without a value.
  const bool ownTable = table && (f->tableNumber == 0 || f->tableNumber == DescriptorTableNumber(table));
  // Field numbers start at 1, and the handle must reach the end of the field's entry. With 8-byte
  // entries, field 3 needs 24 bytes and is read at offset 16.
  if (ownTable && f->fieldNumber >= 1 && f->fieldNumber <= DescriptorFieldCount(table) && valueTexts &&
      *valueTexts && HandleByteSize(valueTexts) >= int32_t(f->fieldNumber * sizeof(uintptr_t))) {
    std::memcpy(&entry, *valueTexts + (f->fieldNumber - 1) * sizeof(uintptr_t), sizeof entry);
    hasEntry = true;
  }
  const bool boolean = ownTable && f->fieldNumber >= 1 && f->fieldNumber <= DescriptorFieldCount(table) &&
                       FieldTypeOf(table, f->fieldNumber) == kFieldBoolean;
  ApplyFieldColors(field, boolean);
  const Point offset = FormDrawOffset();
  const Rect rect = ShiftedRect(f->head.rect, offset.h, offset.v);
  UseFieldFont(f);
  SetTextMode(gfx::kSrcOr);
  if (boolean) {
    LookPartRecord part;
    std::memset(&part, 0, sizeof part);
    FillFieldPart(&part, field, rect, kLookElementBoolean);
    part.kind = kLookDrawPart;
    part.state = kLookEnabled | kLookThreeState;
    // For a boolean field the entry is a code and not a handle, so it must not be dereferenced.
    // Code 0 or no entry shows the third state, 2 shows false and anything else true.
    const uintptr_t code = hasEntry ? entry : 0;
    part.value = code == 0 ? int16_t(2) : code == 2 ? int16_t(0) : int16_t(1);
    part.text = ObjectFormat(field);
    CallLook(ObjectLookRoutine(field), &part);
  } else {
    FillRectPattern(&rect, &gfx::kWhitePattern);
    Handle text = hasEntry ? reinterpret_cast<Handle>(entry) : nullptr;
    if (text && *text) {
      // The text belongs to the entry's handle, so its earlier flags are restored after drawing,
      // as with the field itself.
      const uint8_t textFlags = GetHandleFlags(text);
      LockHandle(text);
      DrawWrappedText(reinterpret_cast<const uint8_t*>(*text), HandleByteSize(text), rect, 0);
      SetHandleFlags(text, textFlags);
    }
  }
  LookPartRecord border;
  std::memset(&border, 0, sizeof border);
  FillFieldPart(&border, field, rect, kLookElementBorder);
  // The border is drawn without object type or focus here, whatever the field's settings.
  border.objectType = 0;
  border.state = kLookEnabled;
  CallLook(ObjectLookRoutine(field), &border);
  SetTextMode(gfx::kSrcOr);
  SetTextStyle(0);
  SetBlackOnWhite();
  SetHandleFlags(field, flags);
}

// The new value is returned and not stored in the object. A mouse press is left to the look, a key
// is matched against the labels, and any other event returns the old value with handled false.
int16_t TrackBooleanField(const EventRecord* event, const Rect& rect, int16_t value, ConstStringPtr labels,
                          LookRoutine lookRoutine, Handle object, bool threeState, bool* handled) {
  if (handled) *handled = false;
  if (!event) return value;
  Str255 text;
  BooleanLabels(labels, text);
  if (event->kind == kMouseDown) {
    LookPartRecord part;
    // The part borrows the local label text, so it is valid only until this call returns.
    std::memset(&part, 0, sizeof part);
    part.kind = kLookTrackPart;
    part.subKind = kLookElementBoolean;
    part.bounds = rect;
    part.text = text;
    part.state = uint8_t((threeState ? kLookThreeState : 0) | kLookEnabled | kLookFocused);
    // The third state is -1 for callers and 2 for the look; the return below translates it back.
    part.value = threeState && value == -1 ? int16_t(2) : value;
    if (IsFieldObject(object)) {
      part.foreColor = FieldData(object)->foreColor;
      part.backColor = FieldData(object)->backColor;
      UseFieldFont(FieldData(object));
    } else {
      part.foreColor = -1;
      part.backColor = -2;
    }
    CallLook(lookRoutine, &part);
    // The look reports a change through result; without one the press counts as not handled.
    const bool changed = part.result != 0;
    if (handled) *handled = changed;
    if (!changed) return value;
    return threeState && part.value == 2 ? int16_t(-1) : part.value;
  }
  if (event->kind != kKeyDown && event->kind != kAutoKey) return value;
  // Every key press counts as handled, even one that matches nothing and leaves the value alone.
  if (handled) *handled = true;
  const uint8_t c = uint8_t(event->message & 0xFF);
  int16_t result = value;
  // These codes, the last of them the space, toggle the value: 1 becomes 0, while 0 and the third
  // state -1 become 1.
  if (c >= 28 && c <= 32) {
    result = value != 0 && value != -1 ? int16_t(0) : int16_t(1);
  } else {
    // The labels are split at the first semicolon: "Yes;No" gives lengths 3 and 6 - 3 - 1 = 2, so
    // y selects 1 and n selects 0. When both start with the same letter, the true label wins.
    const uint8_t* semi = static_cast<const uint8_t*>(std::memchr(text + 1, ';', text[0]));
    const int32_t trueLength = semi ? int32_t(semi - (text + 1)) : text[0];
    const uint8_t* falseLabel = semi ? semi + 1 : nullptr;
    const int32_t falseLength = semi ? text[0] - trueLength - 1 : 0;
    if (trueLength > 0 && Folded(text[1]) == Folded(c)) result = 1;
    else if (falseLength > 0 && Folded(falseLabel[0]) == Folded(c)) result = 0;
  }
  // The area is invalidated only on a real change, which leaves the redrawing to the next update.
  if (result != value) InvalRect(&rect);
  return result;
}
