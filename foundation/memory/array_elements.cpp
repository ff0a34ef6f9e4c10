/*
 * Lays out, sizes and walks the raw storage behind an array value. NewArrayStorage and
 * ResizeArrayStorage get their byte counts from StorageBytes and record handle, count and current
 * element in the value. Access then goes through ElementAddress, or through the bit functions for
 * booleans, and these measure the handle on each call instead of relying on the count alone.
 * Elements that own handles go through ReleaseElement, which turns a nested row into a value with
 * LoadRow and writes it back with StoreRow.
 */
#include "foundation/memory/array_elements.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/os_error.h"
#include "foundation/text/array_record.h"
#include "platform/mem/handles.h"

// Length 5 gives 7, rounded down to 6, and length 4 also gives 6. The clamp keeps the result
// between 2 and 256, so it is never 0 and fits the 16-bit size word.
int16_t FixedStringElementSize(int16_t stringLength) {
  const int16_t n = std::clamp<int16_t>(stringLength, 1, 255);
  return int16_t((n + 2) & ~1);
}

int32_t ArrayElementSize(uint8_t tag, int16_t stringLength) {
  switch (tag) {
    case kTagArray2D: return kArrayRecordSize;
    case kTagRealArray:
    case kTagRealArrayAlt:
    case kTagEightByteArray: return 8;
    case kTagIntegerArray: return 2;
    case kTagLongintArray:
    case kTagTimeArray: return 4;
    case kTagDateArray: return kDateElementSize;
    case kTagTextArray: return kTextElementSize;
    case kTagPictureArray:
    case kTagBlobArray: return kPictureElementSize;
    case kTagPointerArray: return kPointerTargetSize;
    case kTagFixedStringArray: return FixedStringElementSize(stringLength);
    default: return 0;
  }
}

int32_t ArrayHeaderBytes(uint8_t tag) { return tag == kTagFixedStringArray ? 2 : 0; }

namespace {
// Stands in when LastOSError holds 0, so that a failed allocation is never reported as success.
constexpr OSErr kNoMemory = -108;

// The address is good only until the handle is resized, since the block may then move; fetch it
// again afterwards.
uint8_t* StorageStart(const TaggedValue* array) {
  Handle h = ValueArrayElements(array);
  return h != nullptr && *h != nullptr ? reinterpret_cast<uint8_t*>(*h) : nullptr;
}

int32_t StorageSize(const TaggedValue* array) {
  Handle h = ValueArrayElements(array);
  return h != nullptr && *h != nullptr ? HandleByteSize(h) : 0;
}

// Writes just the tag byte at the start of each record. The other bytes keep the zeros that both
// callers have put there first.
void MarkRowsUndefined(uint8_t* storage, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) storage[i * kArrayRecordSize] = kTagUndefined;
}
}  // namespace

// Elements start at 0, so the last index is one less than the number that fit: 12 bytes of
// longints hold 3 elements, giving 2 at most. Empty storage gives -1, which lets
// ResizeArrayStorage treat nothing as kept.
int32_t HeldCount(const TaggedValue* array) {
  const int32_t count = std::max(ValueArrayCount(array), 0);
  const int32_t bytes = StorageSize(array) - ArrayHeaderBytes(array->tag);
  if (array->tag == kTagBooleanArray) return std::min<int64_t>(count, int64_t(bytes) * 8 - 1);
  const int32_t size = ElementSizeOf(array);
  return size > 0 ? std::min(count, bytes / size - 1) : -1;
}

int32_t StorageBytes(uint8_t tag, int32_t count, int32_t size) {
  const int64_t n = int64_t(count) + 1;
  // Count 15 means 16 bits and takes 2 bytes, while count 16 means 17 bits and takes 4. Working in
  // 64 bits lets the limit test below see a product too large for 32.
  int64_t bytes = tag == kTagBooleanArray ? (n + 15) / 16 * 2 : n * size + ArrayHeaderBytes(tag);
  return bytes > INT32_MAX ? -1 : int32_t(bytes);
}

int32_t StringElementSize(const TaggedValue* array) {
  const uint8_t* storage = StorageStart(array);
  if (storage == nullptr || StorageSize(array) < 2) return 0;
  uint16_t size;
  std::memcpy(&size, storage, 2);
  return size;
}

int32_t ElementSizeOf(const TaggedValue* array) {
  if (array->tag == kTagFixedStringArray) return StringElementSize(array);
  return ArrayElementSize(array->tag, 0);
}

OSErr NewArrayStorage(TaggedValue* array, uint8_t tag, int32_t count, int32_t size) {
  const int32_t bytes = StorageBytes(tag, count, size);
  Handle h = bytes < 0 ? nullptr : MemNewHandleQuiet(bytes);
  // The value is still untouched here, because its fields are written only once the block exists.
  if (h == nullptr) return LastOSError != 0 ? LastOSError : kNoMemory;
  uint8_t* storage = reinterpret_cast<uint8_t*>(*h);
  std::memset(storage, 0, size_t(bytes));
  if (tag == kTagFixedStringArray) {
    // The size word must be in place before ElementSizeOf or ElementAddress is used on the array,
    // as both read it from the storage.
    const uint16_t word = uint16_t(size);
    std::memcpy(storage, &word, 2);
  }
  if (tag == kTagArray2D) MarkRowsUndefined(storage, 0, count);
  array->tag = tag;
  std::memset(array->payload, 0, sizeof(array->payload));
  SetValueArrayCount(array, count);
  SetValueArrayElements(array, h);
  SetValueArrayCurrent(array, 0);
  return 0;
}

OSErr ResizeArrayStorage(TaggedValue* array, int32_t count) {
  const uint8_t tag = array->tag;
  const int32_t size = ElementSizeOf(array);
  // Size and held count are taken from the storage as it stands, before anything is cleared or
  // resized.
  const int32_t old = HeldCount(array);
  const int32_t bytes = StorageBytes(tag, count, size);
  if (bytes < 0) return kNoMemory;
  Handle h = ValueArrayElements(array);
  if (tag == kTagBooleanArray) {
    for (int32_t i = count + 1; i <= old; ++i) SetElementBit(array, i, false);
  } else {
    // Elements must be released while the value still has its old count, since ElementAddress
    // answers null for an index above the count. Cutting the handle first would lose the handles
    // stored in the tail.
    for (int32_t i = count + 1; i <= old; ++i) {
      uint8_t* element = ElementAddress(array, i);
      if (element != nullptr) ReleaseElement(tag, element);
    }
  }
  if (MemSetHandleSizeQuiet(h, bytes) != 0) return LastOSError != 0 ? LastOSError : kNoMemory;
  // Past the elements kept, the storage is cleared: new bytes, and whatever a
  // damaged storage held beyond its count.
  uint8_t* storage = StorageStart(array);
  // Fetched after the resize, which may have moved the block.
  const int32_t kept = std::min(old, count);
  if (tag == kTagBooleanArray) {
    // With 9 as the last kept element, bits 10 to 15 are cleared one by one and whole bytes from
    // byte 2 on. The min keeps the byte position inside the new storage.
    const int64_t firstBit = int64_t(kept) + 1;
    const int64_t firstByte = std::min<int64_t>((firstBit + 7) / 8, bytes);
    for (int64_t i = firstBit; i < firstByte * 8; ++i) SetElementBit(array, int32_t(i), false);
    std::memset(storage + firstByte, 0, size_t(bytes - firstByte));
  } else {
    // For longints with element 2 as the last kept, clearing starts at byte 12. When nothing is
    // kept, it starts right after the header, so a fixed string array's size word survives.
    const int64_t from = ArrayHeaderBytes(tag) + (int64_t(kept) + 1) * size;
    if (bytes > from) std::memset(storage + from, 0, size_t(bytes - from));
    if (tag == kTagArray2D) MarkRowsUndefined(storage, kept + 1, count);
  }
  SetValueArrayCount(array, count);
  // A current element that no longer exists falls back to 0.
  if (ValueArrayCurrent(array) > count) SetValueArrayCurrent(array, 0);
  return 0;
}

uint8_t* ElementAddress(const TaggedValue* array, int32_t i) {
  const int32_t size = ElementSizeOf(array);
  uint8_t* storage = StorageStart(array);
  // Booleans have element size 0 and so get null here; they are reached through the bit functions.
  if (storage == nullptr || size <= 0 || i < 0 || i > ValueArrayCount(array)) return nullptr;
  const int64_t at = int64_t(ArrayHeaderBytes(array->tag)) + int64_t(i) * size;
  // The whole element must fit, not just its first byte. The offset is 64-bit so that a large
  // index cannot wrap around and pass this test.
  return at + size <= StorageSize(array) ? storage + at : nullptr;
}

// Bit 10 is bit 2 of byte 1. Only the storage size limits the index, not the count, which is why
// ResizeArrayStorage can clear bits before it stores the new count.
bool GetElementBit(const TaggedValue* array, int32_t i) {
  uint8_t* storage = StorageStart(array);
  if (storage == nullptr || i < 0 || i / 8 >= StorageSize(array)) return false;
  return (storage[i / 8] >> (i % 8)) & 1;
}

void SetElementBit(TaggedValue* array, int32_t i, bool on) {
  uint8_t* storage = StorageStart(array);
  if (storage == nullptr || i < 0 || i / 8 >= StorageSize(array)) return;
  const uint8_t bit = uint8_t(1u << (i % 8));
  storage[i / 8] = on ? uint8_t(storage[i / 8] | bit) : uint8_t(storage[i / 8] & ~bit);
}

// A record whose tag is no array tag comes back as an undefined value, with its count and handle
// ignored.
TaggedValue LoadRow(const uint8_t* element) {
  TaggedValue row;
  std::memset(&row, 0, sizeof row);
  row.tag = kTagUndefined;
  const ArrayRecord r = LoadArrayRecord(element);
  row.tag = r.tag;
  if (IsArrayTag(r.tag)) {
    SetValueArrayCount(&row, r.count);
    SetValueArrayElements(&row, r.elements);
    SetValueArrayCurrent(&row, r.current);
  } else {
    row.tag = kTagUndefined;
  }
  return row;
}

void StoreRow(uint8_t* element, const TaggedValue& row) {
  ArrayRecord r{};
  r.tag = IsArrayTag(row.tag) ? row.tag : kTagUndefined;
  if (IsArrayTag(row.tag)) {
    r.count = ValueArrayCount(&row);
    r.elements = ValueArrayElements(&row);
    r.current = ValueArrayCurrent(&row);
  }
  // The record is zeroed first so that bytes StoreArrayRecord may leave alone hold no old data.
  std::memset(element, 0, kArrayRecordSize);
  StoreArrayRecord(element, r);
}

bool ArrayElementsOwnHandles(uint8_t tag) {
  return tag == kTagTextArray || tag == kTagPictureArray || tag == kTagBlobArray || tag == kTagArray2D;
}

// Takes element bytes directly, without a range check, so the caller must have the address from
// ElementAddress or an equal check.
void ReleaseElement(uint8_t tag, uint8_t* element) {
  switch (tag) {
    case kTagTextArray:
      MemDisposeHandle(TextElementHandle(element));
      break;
    case kTagPictureArray:
    case kTagBlobArray: {
      Handle h;
      std::memcpy(&h, element, sizeof(Handle));
      MemDisposeHandle(h);
      break;
    }
    case kTagArray2D: {
      TaggedValue row = LoadRow(element);
      ClearValue(&row);
      StoreRow(element, row);
      // Returns early because the zeroing below would wipe the tag that StoreRow has just written.
      return;
    }
    default:
      break;
  }
  std::memset(element, 0, size_t(ArrayElementSize(tag, 0) > 0 ? ArrayElementSize(tag, 0) : 0));
}
