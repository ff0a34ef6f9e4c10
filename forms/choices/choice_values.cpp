/*
 * Turns the value held by an active object's variable, an array or the token of a hierarchical
 * list, into the texts, counts and states of its choices. Each text goes through
 * GetChoiceItemText, which reads a list row or an array element and leaves the characters in
 * ChoiceTextBuffer or in the caller's scratch value. Stepping, type-ahead search and the
 * current-choice text are built on it. Because the buffer is shared, a caller that needs a text
 * beyond the next call must copy it first, and scratch may be cleared only after the characters
 * have been used.
 */
#include "forms/choices/choice_values.h"

#include <algorithm>
#include <cstring>

#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/object_value_text.h"
#include "forms/lists/hlist.h"
#include "forms/loadvars/object_value_access.h"
#include "foundation/memory/array_elements.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/strings/pstring_edit.h"
#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"

Str255 ChoiceTextBuffer = {0};
uint8_t TypeAheadText[kTypeAheadMax + 1] = {0};

namespace {

// Characters of a hierarchical list item's text that a choice shows.
constexpr int32_t kChoiceItemTextMax = 35;
// Characters of a text element that a format is applied to.
constexpr int32_t kChoiceFormattedTextMax = 80;

// Arrays whose elements are choices, and the further ones whose elements
// still give a text (eight-byte numbers, the second real array, times).
bool ChoiceArrayTag(uint8_t tag) {
  switch (tag) {
    case kTagRealArray:
    case kTagIntegerArray:
    case kTagLongintArray:
    case kTagDateArray:
    case kTagTextArray:
    case kTagPictureArray:
    case kTagFixedStringArray:
      return true;
    default:
      return false;
  }
}
bool ChoiceGivesElementTexts(uint8_t tag) {
  return ChoiceArrayTag(tag) || tag == kTagEightByteArray || tag == kTagRealArrayAlt || tag == kTagTimeArray;
}

bool ChoiceIsListReference(const TaggedValue* value) {
  return value->tag == kTagReal || value->tag == kTagLongint;
}
// Zero is never looked up. The result is null both for "no list" and for a token that finds no
// list, so ChoiceItemOfList tests for zero itself to tell the two apart.
HList* ChoiceLiveList(const TaggedValue* value) {
  const int32_t reference = ValueToLongint(value);
  return reference != 0 ? HListFromToken(uint32_t(reference)) : nullptr;
}

// The format of the object; "!" and none both mean the text as it is.
ConstStringPtr ChoiceTextFormat(Handle object) {
  ConstStringPtr format = ObjectFormat(object);
  if (format[0] == 0 || IsBangFormat(object)) return nullptr;
  return format;
}

bool ChoiceItemOfList(const TaggedValue* value, int16_t index, int32_t* picture) {
  if (index == 0) return false;
  // The empty text and the picture reference 0 of this case are those GetChoiceItemText set before
  // the call; nothing is written here.
  if (ValueToLongint(value) == 0) return true;  // no list yet: every choice exists, empty
  HList* list = ChoiceLiveList(value);
  if (!list || list->rowCount < index) return false;
  Handle item = HListRowItem(list, index);
  if (!item || !*item) return false;
  const int32_t size = HandleByteSize(item);
  const int32_t textAt = int32_t(offsetof(HListItem, text));
  if (size <= textAt) return false;
  const HListItem* data = HItem(item);
  // The copy is held to three limits: the item's own length byte, the 35 characters shown, and the
  // bytes that follow the length byte in the handle. With a length byte of 50 and 21 bytes from
  // the text's start to the end of the handle, 20 characters are copied.
  const int32_t length = std::min<int32_t>({data->text[0], kChoiceItemTextMax, size - textAt - 1});
  std::memcpy(ChoiceTextBuffer + 1, data->text + 1, size_t(length));
  ChoiceTextBuffer[0] = uint8_t(length);
  if (picture) *picture = data->pictureRef;
  return true;
}

// A text element: in place, or formatted into the buffer.
void ChoiceTextElementText(TaggedValue* element, ConstStringPtr format, const uint8_t** text, int16_t* length) {
  const Handle h = ValueTextHandle(element);
  // An absent or empty text still counts as found: length stays -1, and GetChoiceItemText then
  // takes the buffer's zero length byte.
  if (!h || !*h || ValueTextLength(element) == 0) return;
  if (!format) {
    // The caller gets a pointer straight into the handle's block, so the block is locked to keep
    // it from moving while the text is read.
    LockHandle(h);
    *text = reinterpret_cast<const uint8_t*>(*h);
    *length = int16_t(std::min<int32_t>({ValueTextLength(element), HandleByteSize(h), 32767}));
    return;
  }
  // Formats work on a PString, so the text is first brought into the buffer. Text and length are
  // left untouched, which tells GetChoiceItemText to use the buffer.
  GetValueAlpha(element, ChoiceTextBuffer);
  ApplyAlphaFormat(ChoiceTextBuffer, format);
}

// Formats the element read into the buffer (or points at its own text);
// false for kinds that show no text.
bool ChoiceElementText(Handle object, TaggedValue* element, const uint8_t** text, int16_t* length) {
  // Numbers, dates and times use this raw format, "!" included. The text kinds ask
  // ChoiceTextFormat instead, where "!" counts as no format.
  ConstStringPtr format = ObjectFormat(object);
  const bool hasFormat = format[0] > 0;
  switch (element->tag) {
    case kTagReal: {
      const double number = ValueReal(element);
      RealToText(&number, ChoiceTextBuffer, 0);
      if (hasFormat) ApplyDisplayFormat(ChoiceTextBuffer, format);
      return true;
    }
    case kTagText:
      ChoiceTextElementText(element, ChoiceTextFormat(object), text, length);
      return true;
    case kTagDate: {
      const DateRec date = ValueDate(element);
      DateToText(&date, ChoiceTextBuffer, FormatCode(format, 0));
      return true;
    }
    case kTagBoolean:
      return true;
    case kTagInteger:  // integer arrays read their elements as integers
    case kTagLongint:
      LongText(element->tag == kTagLongint ? ValueLongint(element) : ValueInteger(element), ChoiceTextBuffer);
      if (hasFormat) ApplyDisplayFormat(ChoiceTextBuffer, format);
      return true;
    case kTagTime:
      // The remainder keeps the time format code below 8: code 10 becomes 2.
      TimeToText(ValueTime(element), ChoiceTextBuffer, int16_t(FormatCode(format, 0) % 8));
      return true;
    case kTagFixedString: {
      ConstStringPtr string = ValueString(element);
      ConstStringPtr alpha = ChoiceTextFormat(object);
      if (alpha) {
        // Only the formatted path is cut: a string of 100 characters gives 80 to the format, while
        // without a format all 100 are shown in place.
        const uint8_t n = std::min<uint8_t>(string[0], uint8_t(kChoiceFormattedTextMax));
        std::memmove(ChoiceTextBuffer + 1, string + 1, n);
        ChoiceTextBuffer[0] = n;
        ApplyAlphaFormat(ChoiceTextBuffer, alpha);
      } else {
        *text = string + 1;
        *length = string[0];
      }
      return true;
    }
    case kTagEightByte:
      // An eight-byte number has no text here; a format may still make one.
      LongText(0, ChoiceTextBuffer);
      ChoiceTextBuffer[0] = 0;
      if (hasFormat) ApplyDisplayFormat(ChoiceTextBuffer, format);
      return true;
    default:
      return false;
  }
}

// Choices 1..n that the value holds: the elements the storage really has,
// or the rows of a live list.
int32_t ChoiceCountOf(const TaggedValue* value) {
  // The smaller of the declared and the held count wins, so a count of 12 with storage for 8 gives
  // 8 choices; a negative result becomes 0.
  if (IsArrayTag(value->tag)) return std::max<int32_t>(0, std::min(ValueArrayCount(value), HeldCount(value)));
  if (ChoiceIsListReference(value)) {
    HList* list = ChoiceLiveList(value);
    return list ? std::max<int16_t>(list->rowCount, 0) : 0;
  }
  return 0;
}

}  // namespace

bool GetChoiceItemText(Handle object, int16_t index, const TaggedValue* value, TaggedValue* scratch,
                       const uint8_t** text, int16_t* length, int32_t* picture) {
  if (picture) *picture = 0;
  if (!scratch || !text || !length) return false;
  // Scratch is made a valid undefined value before anything can fail, so callers can clear it
  // whether or not a text was found.
  MakeUndefinedValue(scratch);
  ChoiceTextBuffer[0] = 0;
  *text = ChoiceTextBuffer + 1;
  *length = -1;  // not given in place: the buffer's length byte
  bool found = false;
  if (index >= 0 && value) {
    if (ChoiceIsListReference(value)) {
      found = ChoiceItemOfList(value, index, picture);
    } else if (ChoiceGivesElementTexts(value->tag) && index <= ValueArrayCount(value) &&
               GetArrayElement(value, index, -1, scratch) == 0) {
      found = ChoiceElementText(object, scratch, text, length);
    }
  }
  // A failed read may have left characters in the buffer, so the empty text is set again. A length
  // still at -1 on success means that the text was built in the buffer, whose length byte then
  // applies.
  if (!found) {
    ChoiceTextBuffer[0] = 0;
    *text = ChoiceTextBuffer + 1;
    *length = 0;
  } else if (*length < 0) {
    *length = ChoiceTextBuffer[0];
  }
  return found;
}

// The value is filled in even when the answer is false, so a caller can go on to treat it as a
// list token.
bool ReadObjectArray(Handle object, TaggedValue* value) {
  GetObjectVariable(object, value);
  return ChoiceArrayTag(value->tag);
}

bool ReadEnabledArray(Handle object, TaggedValue* value) {
  MakeUndefinedValue(value);
  if (!IsActiveObject(object)) return false;
  const VariableObject* v = ActiveData(object);
  Str255 name;
  std::memcpy(name, v->variableName, sizeof v->variableName);
  if (name[0] > 31) name[0] = 31;
  if (name[0] == 0) return false;
  // A variable named "Menu" is looked up as "Menu_", among the interprocess or the process
  // variables according to where the object's own variable lives.
  PStrConcat(name, 256, name, '_');
  if (v->interprocess != 0) GetInterprocessVariable(name, value);
  else GetProcessVariable(name, value);
  return value->tag == kTagBooleanArray;
}

bool IsChoiceEnabled(const TaggedValue* enabled, int16_t index) {
  if (!enabled || enabled->tag != kTagBooleanArray) return true;
  // Both counts are tested before the bit is read, so an index beyond the storage held never
  // reaches GetElementBit.
  if (index < 0 || index > ValueArrayCount(enabled) || index > HeldCount(enabled)) return true;
  return GetElementBit(enabled, index);
}

void CopyElementToFirst(TaggedValue* array, int16_t index) {
  // Copying element 0 over itself would free what it then copies.
  if (!array || index < 1 || !ChoiceArrayTag(array->tag)) return;
  if (index > ValueArrayCount(array)) return;
  uint8_t* from = ElementAddress(array, index);
  uint8_t* first = ElementAddress(array, 0);
  if (!from || !first) return;
  const int32_t size = ElementSizeOf(array);
  if (size <= 0) return;
  // Element 0's old content must go before the raw copy overwrites its handle, or that handle
  // would be lost. After the copy both elements briefly name the same handle; the branches below
  // replace it in element 0.
  ReleaseElement(array->tag, first);
  std::memcpy(first, from, size_t(size));
  // Elements that hold a handle each own theirs: element 0 gets a copy.
  if (array->tag == kTagPictureArray) {
    Handle h = nullptr;
    std::memcpy(&h, from, sizeof h);
    Handle copy = nullptr;
    if (h) MemDupHandleToHandle(h, &copy);
    std::memcpy(first, &copy, sizeof copy);
  } else if (array->tag == kTagTextArray) {
    Handle copy = nullptr;
    if (TextElementHandle(from)) MemDupHandleToHandle(TextElementHandle(from), &copy);
    // Without a copy the length is set to 0 as well, so element 0 never claims characters it has
    // no handle for.
    SetTextElement(first, copy ? TextElementLength(from) : 0, copy);
  }
}

bool IsSelectableItem(const TaggedValue* value, Handle object, int16_t index) {
  TaggedValue scratch;
  const uint8_t* text = nullptr;
  int16_t length = 0;
  const bool found = GetChoiceItemText(object, index, value, &scratch, &text, &length, nullptr);
  // Only a text of exactly one "-" is a separator; "--" and an empty text of an existing choice
  // can be selected. The test comes before ClearValue because the text may lie inside scratch.
  const bool separator = found && length == 1 && text[0] == '-';
  ClearValue(&scratch);
  return found && !separator;
}

int16_t NextSelectableItem(Handle object, const TaggedValue* value, int16_t step, int16_t from) {
  if (step == 0 || !value) return from;
  // Only the sign of the step counts. With the choices "A", "-", "B", going up from 1 passes the
  // separator at 2 and answers 3; going up again from 3 stays at 3.
  const int16_t direction = step > 0 ? 1 : -1;
  const int32_t count = ChoiceCountOf(value);
  int32_t position = from;
  for (;;) {
    const int32_t next = position + direction;
    if (next < 1 || next > count) return int16_t(position);
    position = next;
    if (IsSelectableItem(value, object, int16_t(position))) return int16_t(position);
  }
}

int16_t FindItemByPrefix(const TaggedValue* value, Handle object) {
  if (!value) return 0;
  if (ChoiceIsListReference(value) && ChoiceLiveList(value)) return 0;
  Str255 typed;
  std::memcpy(typed, TypeAheadText, sizeof TypeAheadText);
  if (typed[0] > kTypeAheadMax) typed[0] = kTypeAheadMax;
  // The cap keeps each index within the int16_t that GetChoiceItemText takes and this function
  // returns.
  const int32_t count = std::min<int32_t>(ChoiceCountOf(value), 32767);
  int16_t best = 0;
  Str255 bestText = {0};
  for (int32_t i = 1; i <= count; ++i) {
    TaggedValue scratch;
    const uint8_t* text = nullptr;
    int16_t length = 0;
    if (GetChoiceItemText(object, int16_t(i), value, &scratch, &text, &length, nullptr)) {
      Str255 t;
      const int16_t n = std::min<int16_t>(length, 255);
      std::memmove(t + 1, text, size_t(n));
      t[0] = uint8_t(n);
      // Results 1 and 2 stand for sorting after and before. With "b" typed and the choices
      // "cherry", "banana", "apple", cherry is taken first, banana replaces it because it sorts
      // earlier, and apple is passed over, so the answer is 2. Of equal texts the first one stays.
      if (NameCompare(t, typed) == 1 && (best == 0 || NameCompare(t, bestText) == 2)) {
        best = int16_t(i);
        std::memcpy(bestText, t, size_t(n) + 1);
      }
    }
    ClearValue(&scratch);
  }
  return best;
}

bool CurrentChoiceItemText(Handle object, const TaggedValue* value, StringPtr text) {
  text[0] = 0;
  if (!value) return false;
  // The current element of an array, the current item of a live list.
  int16_t current = 0;
  if (IsArrayTag(value->tag)) {
    current = ValueArrayCurrent(value);
  } else if (ChoiceIsListReference(value)) {
    HList* list = ChoiceLiveList(value);
    current = list ? list->currentRow : int16_t(0);
  }
  // Element 0 is no choice, so a current position of 0 means that nothing is chosen; a list that
  // is not live ends here too.
  if (current < 1) return false;
  TaggedValue scratch;
  const uint8_t* bytes = nullptr;
  int16_t length = 0;
  const bool found = GetChoiceItemText(object, current, value, &scratch, &bytes, &length, nullptr);
  if (found) {
    // A PString's length byte holds at most 255, so a text of 300 characters is cut to its first
    // 255. The copy is made before scratch is cleared, since the bytes may belong to it.
    const int16_t n = std::min<int16_t>(length, 255);
    std::memmove(text + 1, bytes, size_t(n));
    text[0] = uint8_t(n);
  }
  ClearValue(&scratch);
  return found;
}

void InstallChoiceItemTextDrawing() {
  // The whole set of routines is read, one member is changed and the set is put back; starting
  // from an empty set would drop the others.
  ActiveObjectRunTimeDrawing drawing = CurrentActiveObjectRunTimeDrawing();
  drawing.choiceItemText = CurrentChoiceItemText;
  InstallActiveObjectRunTimeDrawing(&drawing);
}
