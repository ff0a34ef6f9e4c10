// Reading and writing single elements, inserting and deleting runs of them.
#include <algorithm>

#include "foundation/foundation.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"

namespace {

// The value tag an element of the array reads as.
uint8_t ElementTag(uint8_t arrayTag) {
  // Boolean and two-dimensional arrays are dealt with before a read or write gets here, so in
  // practice no row is given a tag by this table; a tag without a case would read as undefined.
  switch (arrayTag) {
    case kTagRealArray:
    case kTagRealArrayAlt: return kTagReal;
    case kTagIntegerArray: return kTagInteger;
    case kTagLongintArray: return kTagLongint;
    case kTagTimeArray: return kTagTime;
    case kTagEightByteArray: return kTagEightByte;
    case kTagDateArray: return kTagDate;
    case kTagTextArray: return kTagText;
    case kTagPictureArray: return kTagPicture;
    case kTagBlobArray: return kTagBlob;
    case kTagPointerArray: return kTagPointer;
    case kTagFixedStringArray: return kTagFixedString;
    case kTagBooleanArray: return kTagBoolean;
    default: return kTagUndefined;
  }
}

Handle LoadHandle(const uint8_t* at) {
  Handle h;
  std::memcpy(&h, at, sizeof(Handle));
  return h;
}

Handle DupOrNull(Handle h) {
  Handle copy = nullptr;
  // Null comes back both for a null source and for a failed duplicate. ReadElement cannot tell
  // them apart and then records a length or size of 0, so a value does not claim bytes it lacks.
  if (h != nullptr) MemDupHandleToHandle(h, &copy);
  return copy;
}

// Element bytes -> a value of the element's tag, owning copies.
void ReadElement(const TaggedValue* array, const uint8_t* e, int32_t size, TaggedValue* out) {
  MakeUndefinedValue(out);
  out->tag = ElementTag(array->tag);
  switch (array->tag) {
    case kTagRealArray:
    case kTagRealArrayAlt:
    case kTagEightByteArray: std::memcpy(out->payload, e, 8); break;
    case kTagIntegerArray: std::memcpy(out->payload, e, 2); break;
    case kTagLongintArray:
    case kTagTimeArray: std::memcpy(out->payload, e, 4); break;
    case kTagDateArray: std::memcpy(out->payload, e, kDateElementSize); break;
    case kTagTextArray: {
      Handle h = DupOrNull(TextElementHandle(e));
      SetValueTextLength(out, h != nullptr ? TextElementLength(e) : 0);
      SetValueTextHandle(out, h);
      break;
    }
    case kTagPictureArray:
    case kTagBlobArray: {
      Handle h = DupOrNull(LoadHandle(e));
      SetValueDataSize(out, h != nullptr ? uint32_t(HandleByteSize(h)) : 0);
      SetValueDataHandle(out, h);
      break;
    }
    case kTagPointerArray: {
      // A pointer's target lies inline in the element but behind a handle in a value, so each read
      // allocates a handle that out then owns. Without memory the value keeps the pointer tag with
      // a null handle.
      Handle h = MemNewHandle(kPointerTargetSize);
      if (h != nullptr) std::memcpy(*h, e, kPointerTargetSize);
      SetValuePointerHandle(out, h);
      break;
    }
    case kTagFixedStringArray: {
      // The stored length byte is cut to what the element can hold, so a damaged one cannot read
      // beyond it. For size 21, a length byte of 200 becomes 20, and 20 is also the declared
      // length.
      const uint8_t length = std::min<uint8_t>(e[0], uint8_t(std::min(size - 1, 255)));
      unsigned char text[256];
      text[0] = length;
      std::memcpy(text + 1, e + 1, length);
      MakeFixedStringValue(out, text, int16_t(std::min(size - 1, 255)));
      break;
    }
    default: break;
  }
}

// A converted element value -> element bytes; takes over its handles.
void WriteElement(uint8_t arrayTag, uint8_t* e, int32_t size, TaggedValue* v) {
  switch (arrayTag) {
    case kTagTextArray:
      SetTextElement(e, ValueTextLength(v), ValueTextHandle(v));
      break;
    case kTagPictureArray:
    case kTagBlobArray: {
      Handle h = ValueDataHandle(v);
      std::memcpy(e, &h, sizeof(Handle));
      break;
    }
    case kTagFixedStringArray: {
      ConstStringPtr s = ValueString(v);
      const uint8_t length = uint8_t(std::min<int32_t>(s[0], size - 1));
      // The whole element is zeroed first, so a shorter string leaves no characters of the old one
      // behind it.
      std::memset(e, 0, size_t(size));
      e[0] = length;
      std::memcpy(e + 1, s + 1, length);
      break;
    }
    default:
      std::memcpy(e, v->payload, size_t(size));
      break;
  }
  // The element bytes now own the handles. The value is made undefined, not cleared, because
  // clearing would release what was just stored.
  MakeUndefinedValue(v);
}

}  // namespace

int16_t GetArrayElement(const TaggedValue* array, int32_t i, int32_t second, TaggedValue* out) {
  if (!IsArrayTag(array->tag)) {
    // The read goes on without the index: the whole value.
    MakeUndefinedValue(out);
    CopyValue(array, out);
    return kErrNotAnArray;
  }
  MakeUndefinedValue(out);
  if (i < 0 || i > HeldCount(array)) return kErrBadElement;
  if (array->tag == kTagBooleanArray) {
    // Booleans are packed as bits and have no element address, so this case must come before
    // ElementAddress.
    MakeBooleanValue(out, GetElementBit(array, i));
    return 0;
  }
  const uint8_t* e = ElementAddress(array, i);
  if (e == nullptr) return kErrBadElement;
  if (array->tag == kTagArray2D) {
    // This row shares its handles with the array's storage, so it is copied for the caller and
    // must not be cleared here.
    const TaggedValue row = LoadRow(e);
    if (second < 0) {
      CopyValue(&row, out);
      return 0;
    }
    // Passing -1 as second ends the recursion after one level, with the row read as a
    // one-dimensional array.
    return IsArrayTag(row.tag) ? GetArrayElement(&row, second, -1, out) : kErrBadElement;
  }
  ReadElement(array, e, ElementSizeOf(array), out);
  return 0;
}

int16_t SetArrayElement(TaggedValue* array, int32_t i, int32_t second, const TaggedValue* element) {
  if (!IsArrayTag(array->tag)) return kErrNotAnArray;
  if (i < 0 || i > HeldCount(array)) return kErrBadElement;
  if (array->tag == kTagBooleanArray) {
    TaggedValue b;
    MakeBooleanValue(&b, false);
    if (!ConvertValue(element, &b)) return kErrBadElement;
    SetElementBit(array, i, ValueBoolean(&b) != 0);
    return 0;
  }
  uint8_t* e = ElementAddress(array, i);
  if (e == nullptr) return kErrBadElement;
  const int32_t size = ElementSizeOf(array);
  if (array->tag == kTagArray2D) {
    TaggedValue row = LoadRow(e);
    if (second >= 0) {
      const int16_t error = IsArrayTag(row.tag) ? SetArrayElement(&row, second, -1, element) : kErrBadElement;
      // The nested call worked on a local view of the row, so any field it changed reaches the
      // array only through this store.
      StoreRow(e, row);
      return error;
    }
    if (!IsArrayTag(element->tag) || element->tag == kTagArray2D) return kErrBadElement;
    TaggedValue copy;
    MakeUndefinedValue(&copy);
    // The copy is made before the old row is released, so a failed copy leaves the row as it was
    // and a row can be stored over itself.
    CopyValue(element, &copy);
    if (copy.tag != element->tag) return LastOSError != 0 ? LastOSError : OSErr(-108);
    ClearValue(&row);
    StoreRow(e, copy);
    return 0;
  }
  TaggedValue converted;
  MakeUndefinedValue(&converted);
  // ConvertValue finds its target type in the tag set here, and for fixed strings also the
  // declared length: size 21 gives 20, one byte being the length byte.
  converted.tag = ElementTag(array->tag);
  if (array->tag == kTagFixedStringArray) SetValueStringLength(&converted, uint16_t(std::min(size - 1, 255)));
  if (array->tag == kTagPointerArray) {
    Handle target = element->tag == kTagPointer ? ValuePointerHandle(element) : nullptr;
    if (element->tag != kTagPointer) return kErrBadElement;
    // Pointers are not converted; the target bytes are copied inline. Zeroing first means a null
    // target gives an all-zero element and a short one leaves no old bytes.
    std::memset(e, 0, kPointerTargetSize);
    if (target != nullptr && *target != nullptr)
      std::memcpy(e, *target, size_t(std::min(HandleByteSize(target), kPointerTargetSize)));
    return 0;
  }
  // Converting before ReleaseElement keeps the old element intact when the value does not convert.
  if (!ConvertValue(element, &converted)) return kErrBadElement;
  ReleaseElement(array->tag, e);
  WriteElement(array->tag, e, size, &converted);
  return 0;
}

namespace {

int16_t InsertBits(TaggedValue* array, int32_t position, int32_t n) {
  const int32_t count = ValueArrayCount(array);
  if (int16_t error = ResizeArrayStorage(array, count + n); error != 0) return error;
  // Bits move from the top down so none is overwritten before it is read. With count 5, position 3
  // and n 2, bits 5, 4 and 3 go to 7, 6 and 5, and then 3 and 4 are set to false.
  for (int32_t i = count; i >= position; --i) SetElementBit(array, i + n, GetElementBit(array, i));
  for (int32_t i = position; i < position + n; ++i) SetElementBit(array, i, false);
  return 0;
}

// A new row shaped like row 0: its tag, count and element size, all empty.
int16_t ShapeNewRows(TaggedValue* array, int32_t first, int32_t n) {
  // The model only borrows row 0's handles, so it is not cleared. If row 0 is no array, the new
  // rows stay undefined.
  const TaggedValue model = LoadRow(ElementAddress(array, 0));
  if (!IsArrayTag(model.tag)) return 0;
  for (int32_t i = first; i < first + n; ++i) {
    TaggedValue row;
    MakeUndefinedValue(&row);
    const int16_t error = NewArrayStorage(&row, model.tag, ValueArrayCount(&model), ElementSizeOf(&model));
    if (error != 0) return error;
    StoreRow(ElementAddress(array, i), row);
  }
  return 0;
}

}  // namespace

int16_t ValueArrayInsert(TaggedValue* array, int32_t position, int32_t n) {
  if (!IsArrayTag(array->tag)) return kErrNotAnArray;
  if (position < 0) return kErrBadElement;
  if (n <= 0) return 0;
  const int32_t count = ValueArrayCount(array);
  // The moves below rely on count, so an array whose storage holds fewer elements is refused
  // before anything changes.
  if (HeldCount(array) != count) return kErrBadElement;
  position = std::min(position, count + 1);
  if (array->tag == kTagBooleanArray) return InsertBits(array, position, n);
  if (int64_t(count) + n > INT32_MAX - 1) return -108;
  if (int16_t error = ResizeArrayStorage(array, count + n); error != 0) return error;
  const int32_t size = ElementSizeOf(array);
  // The address is taken after the resize, which can move the block.
  uint8_t* from = ElementAddress(array, position);
  const int32_t moving = count - position + 1;
  // With count 5, position 3 and n 2, moving is 3 and elements 3..5 land on 5..7. Their handles
  // travel with the bytes, so the gap is zeroed afterwards without releasing anything.
  if (moving > 0) std::memmove(from + int64_t(n) * size, from, size_t(moving) * size_t(size));
  std::memset(from, 0, size_t(n) * size_t(size));
  if (array->tag == kTagArray2D) {
    for (int32_t i = position; i < position + n; ++i) ElementAddress(array, i)[0] = kTagUndefined;
    if (int16_t error = ShapeNewRows(array, position, n); error != 0) return error;
  }
  return 0;
}

int16_t ValueArrayDelete(TaggedValue* array, int32_t first, int32_t n) {
  if (!IsArrayTag(array->tag)) return kErrNotAnArray;
  const int32_t count = ValueArrayCount(array);
  const bool bits = array->tag == kTagBooleanArray;
  if (HeldCount(array) != count) return kErrBadElement;
  if (first > count || first < (bits ? 0 : 1)) return kErrBadElement;
  // Cuts the run to the elements that exist: count 10, first 8 and n 5 leave n at 3.
  n = std::min(n, count - first + 1);
  if (n <= 0) return 0;
  if (bits) {
    for (int32_t i = first; i + n <= count; ++i) SetElementBit(array, i, GetElementBit(array, i + n));
  } else {
    const int32_t size = ElementSizeOf(array);
    // The move below overwrites these bytes, so what they own has to be released first.
    for (int32_t i = first; i < first + n; ++i) ReleaseElement(array->tag, ElementAddress(array, i));
    uint8_t* at = ElementAddress(array, first);
    // With count 10, first 4 and n 3, moving is 4: elements 7..10 go to 4..7, and the tail to wipe
    // is 8..10.
    const int32_t moving = count - (first + n) + 1;
    if (moving > 0) std::memmove(at, at + int64_t(n) * size, size_t(moving) * size_t(size));
    // The tail now holds stale copies of moved elements: forget, not free.
    uint8_t* tail = ElementAddress(array, count - n + 1);
    std::memset(tail, 0, size_t(n) * size_t(size));
    if (array->tag == kTagArray2D)
      for (int32_t i = count - n + 1; i <= count; ++i) ElementAddress(array, i)[0] = kTagUndefined;
  }
  // Resizing releases the elements beyond the new count, which is why the tail had to be wiped
  // first: a handle left there would be freed while a kept element still uses it.
  const int16_t error = ResizeArrayStorage(array, count - n);
  if (error != 0) SetValueArrayCount(array, count - n);  // Shrinking failed: keep the larger block.
  // The elements are already gone, so the answer is success even when the block could not shrink.
  return 0;
}
