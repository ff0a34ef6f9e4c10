// The combo box's text: element 0 of its array, shown in its entry area and
// stored back from what the user typed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "forms/checks/entry_checks.h"
#include "forms/choices/choice_values.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/dropdowns/drop_down_parts.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/entry/entry_area.h"
#include "forms/loadvars/object_value_access.h"
#include "foundation/memory/array_elements.h"
#include "foundation/text/date_text.h"
#include "foundation/text/real_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"

namespace {

// What element 0 holds, to tell whether a store changed it: a text
// element's characters, else the element's bytes.
std::string ElementZeroBytes(const TaggedValue* array) {
  const uint8_t* element = ElementAddress(array, 0);
  if (!element) return {};
  if (array->tag == kTagTextArray) {
    Handle text = TextElementHandle(element);
    // The smaller of the recorded length and the handle's real size, so the copy cannot read past
    // the block; a null handle counts as empty.
    const int32_t length = text ? std::min<int32_t>(TextElementLength(element), HandleByteSize(text)) : 0;
    return length > 0 ? std::string(reinterpret_cast<const char*>(*text), size_t(length)) : std::string();
  }
  const int32_t size = ElementSizeOf(array);
  return size > 0 ? std::string(reinterpret_cast<const char*>(element), size_t(size)) : std::string();
}

// A typed number rounded to a whole one within the element's range.
int32_t RoundedEntry(double x, int32_t low, int32_t high) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (!std::isfinite(x)) return 0;
  // Halves round away from zero and the clamp works on doubles before the cast: 2.5 gives 3, and
  // 40000 typed for an integer array gives 32767.
  return int32_t(std::clamp(std::round(x), double(low), double(high)));
}

// The text converted to element 0's kind; false for kinds a combo box does
// not store.
bool EntryElementValue(uint8_t tag, ConstStringPtr text, TaggedValue* element) {
  // Set first, so the caller gets a defined value even when the result is false.
  MakeUndefinedValue(element);
  switch (tag) {
    case kTagRealArray: {
      double x = 0;
      TextToReal(text, &x, 0);
      MakeRealValue(element, x);
      return true;
    }
    case kTagIntegerArray:
    case kTagLongintArray: {
      double x = 0;
      TextToReal(text, &x, 0);
      // Both kinds travel as a longint value; only the clamping range tells them apart.
      const bool small = tag == kTagIntegerArray;
      MakeLongintValue(element, RoundedEntry(x, small ? INT16_MIN : INT32_MIN, small ? INT16_MAX : INT32_MAX));
      return true;
    }
    case kTagDateArray: {
      DateRec date{};
      TextToDate(text, &date);
      MakeDateValue(element, date);
      return true;
    }
    case kTagTextArray:
    case kTagFixedStringArray:
      SetValueText(element, text);
      return true;
    default: return false;
  }
}

}  // namespace

// The destination needs room for 256 bytes. It is emptied first, so a failed read leaves an empty
// string.
void EnteredTextWithoutFilter(Handle filter, TextEditRecord* editor, StringPtr destination) {
  destination[0] = 0;
  Handle text = nullptr;
  int32_t length = 0;
  bool owned = false;
  if (GetEnteredText(editor, filter, &text, &length, &owned) != 0) return;
  // A length byte holds at most 255, so longer entries are cut there.
  const int32_t n = text ? std::clamp<int32_t>(length, 0, 255) : 0;
  if (n > 0) std::memcpy(destination + 1, *text, size_t(n));
  destination[0] = uint8_t(n);
  // The text may still belong to someone else; it is freed only when GetEnteredText handed over
  // ownership.
  if (owned) FreeHandle(text);
}

void LoadComboEntryText(Handle object, TextEditRecord* editor, Handle filter) {
  if (!editor || !IsActiveObject(object)) return;
  TaggedValue value;
  Str255 text = {0};
  // When the array cannot be read the text stays empty, and the entry area is filled with that.
  if (ReadObjectArray(object, &value)) DropChoiceText(object, &value, 0, text);
  FillEntryArea(text + 1, text[0], editor, filter);
  if (!EntryKeepSelection()) TextEditSelect(0, kEntryAreaMaxText, editor);
}

void StoreComboEntryText(Handle filter, TextEditRecord* editor, Handle object) {
  if (!IsActiveObject(object)) return;
  TaggedValue value;
  if (!ReadObjectArray(object, &value)) return;
  Str255 text;
  EnteredTextWithoutFilter(filter, editor, text);
  TaggedValue element;
  if (!EntryElementValue(value.tag, text, &element)) return;
  // Taken before SetArrayElement overwrites the element, and kept as a copy, since the comparison
  // below needs the old contents.
  const std::string before = ElementZeroBytes(&value);
  const int16_t stored = SetArrayElement(&value, 0, -1, &element);
  ClearValue(&element);
  if (stored != 0) return;
  // Compares what was stored, not what was typed: 7.4 entered over 7 in an integer array rounds to
  // 7 and leaves `modified` alone. The variable is written back in either case.
  if (ElementZeroBytes(&value) != before) ActiveData(object)->modified = 1;
  SetObjectVariable(object, &value);
}
