/*
 * Declares, resizes, empties and appends to array values, and reads single elements as numbers or
 * strings. Declaring settles the array tag first and then goes through ResizeArrayValue, which
 * either resizes matching storage in place or replaces it. Reading and appending build on
 * GetArrayElement and SetArrayElement, so type conversion happens there and not here. Appending
 * grows the array first and takes the growth back if the element cannot be stored.
 */
#include "language/values/array_value.h"

#include <algorithm>

#include "foundation/foundation.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"

// Several kinds share one array tag, so elements can read back under another type: a time kind
// makes a longint array, and only kTagTimeArray keeps times.
uint8_t ArrayTagForKind(uint8_t kind, int16_t stringLength, uint8_t currentTag) {
  switch (kind) {
    case kTagAlpha:
    case kTagFixedStringArray:
    case kTagFixedString:
      // With a stringLength of 20 an undefined value becomes a fixed string array, but a value
      // that is a text array now stays one. Without a length the result is a text array.
      return stringLength > 0 && currentTag != kTagTextArray ? kTagFixedStringArray : kTagTextArray;
    case kTagText:
    case kTagTextArray: return kTagTextArray;
    case kTagReal:
    case kTagRealArray:
    case kTagRealAlt:
    case kTagRealArrayAlt: return kTagRealArray;
    case kTagBlock:
    case kTagPicture:
    case kTagPictureArray:
    case kTagBlob:
    case kTagBlobArray: return kTagPictureArray;
    case kTagDate:
    case kTagDateArray: return kTagDateArray;
    case kTagInteger:
    case kTagIntegerArray: return kTagIntegerArray;
    case kTagLongint:
    case kTagTime:
    case kTagLongintArray: return kTagLongintArray;
    case kTagEightByte:
    case kTagEightByteArray: return kTagEightByteArray;
    case kTagTimeArray: return kTagTimeArray;
    // A pointer kind makes a pointer array, not the boolean array of the
    // catch-all below.
    case kTagPointer:
    case kTagPointerArray: return kTagPointerArray;
    // An undefined kind that DeclareArray could not resolve also ends here and makes a boolean
    // array.
    default: return kTagBooleanArray;
  }
}

int32_t ArrayStorageSize(uint8_t tag, int32_t count, int16_t stringLength) {
  return StorageBytes(tag, std::max(count, 0), ArrayElementSize(tag, stringLength));
}

bool DeclareArray(TaggedValue* value, uint8_t kind, int32_t n, bool quiet, int16_t stringLength) {
  if (kind == kTagUndefined) {
    kind = value->tag;
    // An undefined value may note the array tag it was declared as.
    if (kind == kTagUndefined && IsArrayTag(value->payload[0])) kind = value->payload[0];
  }
  // The tag must be worked out before ClearValue, because the choice depends on what the value
  // holds now.
  const uint8_t tag = ArrayTagForKind(kind, stringLength, value->tag);
  // Clearing first means a declaration starts with empty elements even when the tag stays the
  // same; ResizeArrayValue alone would keep them.
  ClearValue(value);
  const int16_t error = ResizeArrayValue(value, tag, std::max(n, 0), stringLength);
  if (error == 0) return true;
  if (!quiet) RaiseError(kMessageArrayMemory, error);
  return false;
}

OSErr ResizeArrayValue(TaggedValue* value, uint8_t tag, int32_t count, int16_t stringLength) {
  count = std::max(count, 0);
  const int32_t size = ArrayElementSize(tag, stringLength);
  // Storage can be reused only if the element size fits too. Fixed strings of another length have
  // the same tag but a different size, so they are made anew.
  const bool same = value->tag == tag && ValueArrayElements(value) != nullptr &&
                    (tag != kTagFixedStringArray || StringElementSize(value) == size);
  if (!same) {
    // ClearValue is followed by putting the flag back, so the flag survives both a replacement and
    // a failure.
    const uint8_t flag = value->flag;
    ClearValue(value);
    value->flag = flag;
    const int16_t error = NewArrayStorage(value, tag, count, size);
    if (error != 0) {
      ClearValue(value);
      value->flag = flag;
    }
    return error;
  }
  const int16_t error = ResizeArrayStorage(value, count);
  // A failed resize also gives up the old elements: the value ends undefined, with its flag, and
  // does not stay at its former count.
  if (error != 0) {
    const uint8_t flag = value->flag;
    ClearValue(value);
    value->flag = flag;
  }
  return error;
}

bool NewArrayValue(TaggedValue* value, uint8_t tag, int16_t stringLength) {
  // The value is cleared even when the tag turns out to be no array tag, so false means the old
  // contents are gone.
  ClearValue(value);
  return IsArrayTag(tag) && ResizeArrayValue(value, tag, 0, stringLength) == 0;
}

void InitTextArray(TaggedValue* value) { NewArrayValue(value, kTagTextArray, 0); }

bool InitArrayValue(TaggedValue*) { return false; }

void ResetNumberArrayValue(TaggedValue* value) {
  const uint8_t tag = value->tag;
  if (tag == kTagRealArray || tag == kTagIntegerArray || tag == kTagLongintArray) {
    (void)ResizeArrayValue(value, tag, 0, 0);  // emptied: no memory is asked for
  } else {
    // Any other value, time arrays included, is released and becomes an empty real array.
    NewArrayValue(value, kTagRealArray, 0);
  }
}

void ResetTextArrayValue(TaggedValue* value) {
  if (value->tag == kTagTextArray) {
    (void)ResizeArrayValue(value, kTagTextArray, 0, 0);  // emptied: no memory is asked for
  } else if (value->tag == kTagFixedStringArray) {
    // Same element size: emptied, not re-made.
    (void)ResizeArrayStorage(value, 0);
  } else {
    NewArrayValue(value, kTagTextArray, 0);
  }
}

int32_t ValueArraySize(const TaggedValue* value) {
  return value != nullptr && IsArrayTag(value->tag) ? ValueArrayCount(value) : -1;
}

double ValueArrayGetNumber(const TaggedValue* array, int32_t n) {
  const uint8_t tag = array->tag;
  // Besides choosing the types, this check keeps other values away from GetArrayElement, so the
  // element read below holds no handle and needs no ClearValue.
  if (tag != kTagRealArray && tag != kTagIntegerArray && tag != kTagLongintArray &&
      tag != kTagTimeArray && tag != kTagRealArrayAlt)
    return 0;
  TaggedValue element;
  if (GetArrayElement(array, n, -1, &element) != 0) return 0;
  switch (element.tag) {
    case kTagReal: return ValueReal(&element);
    case kTagInteger: return ValueInteger(&element);
    case kTagLongint: return ValueLongint(&element);
    case kTagTime: return ValueTime(&element);
    default: return 0;
  }
}

void ValueArrayGetText(const TaggedValue* array, int32_t n, int16_t maxLength, StringPtr out) {
  // The result is empty from the start, so the early return needs no further work.
  out[0] = 0;
  TaggedValue element;
  if (GetArrayElement(array, n, -1, &element) != 0) {
    // Needed on failure too: for a value that is no array, GetArrayElement copies the whole value
    // into element, and that copy may own handles.
    ClearValue(&element);
    return;
  }
  unsigned char text[256];
  GetValueString(&element, text);
  ClearValue(&element);
  // The limit is brought into 0..255 before use: a maxLength of -1 gives an empty string and 300
  // counts as 255.
  const uint8_t length = uint8_t(std::min<int32_t>(text[0], std::clamp<int16_t>(maxLength, 0, 255)));
  std::memcpy(out + 1, text + 1, length);
  out[0] = length;
}

void GetStringArrayElement(const TaggedValue* array, int32_t n, StringPtr out) {
  out[0] = 0;
  if (array->tag == kTagFixedStringArray) ValueArrayGetText(array, n, 255, out);
}

namespace {
// Grows the array by one and stores `element` at the new last place.
int16_t AppendElement(TaggedValue* array, const TaggedValue* element) {
  // The count leaves out element 0, so the first append to an empty array goes to element 1.
  const int32_t count = ValueArrayCount(array);
  int16_t error = ResizeArrayStorage(array, count + 1);
  if (error == 0) {
    error = SetArrayElement(array, count + 1, -1, element);
    // Back to the old count, which asks for no memory; the set's error is answered.
    if (error != 0) (void)ResizeArrayStorage(array, count);
  }
  return error;
}
}  // namespace

int16_t ValueArrayAppendText(TaggedValue* array, ConstStringPtr text) {
  if (array->tag != kTagTextArray && array->tag != kTagFixedStringArray) return kErrNotAnArray;
  TaggedValue element;
  MakeUndefinedValue(&element);
  SetValueText(&element, text);
  const int16_t error = AppendElement(array, &element);
  // SetArrayElement stores a converted copy, so the temporary text is still owned here and is
  // released whether or not the append worked.
  ClearValue(&element);
  return error;
}

int16_t ValueArrayAppendNumber(TaggedValue* array, double number) {
  const uint8_t tag = array->tag;
  if (tag != kTagRealArray && tag != kTagIntegerArray && tag != kTagLongintArray &&
      tag != kTagTimeArray)
    return kErrNotAnArray;
  TaggedValue element;
  // The number always travels as a real, and SetArrayElement converts it to the array's own type.
  // If that fails, the answer is kErrBadElement and the count is back to what it was.
  MakeRealValue(&element, number);
  return AppendElement(array, &element);
}

int16_t ValueArrayAppendReal(TaggedValue* array, double number) {
  // Stricter than ValueArrayAppendNumber, which would also accept integer, longint and time
  // arrays.
  if (array->tag != kTagRealArray) return kErrNotAnArray;
  return ValueArrayAppendNumber(array, number);
}

int16_t AppendDateElement(TaggedValue* array, const DateRec& date) {
  if (array->tag != kTagDateArray) return kErrNotAnArray;
  TaggedValue element;
  MakeDateValue(&element, date);
  // A date value owns no handle, so nothing has to be released after the append.
  return AppendElement(array, &element);
}
