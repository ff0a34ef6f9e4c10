// The element storage of array values, byte by byte: sizes, allocation,
// resizing, element addresses and the release of what elements own. Used by
// the array operations; the storage layout is described in array_value.h.
// Every size is checked against the handle before an element is touched, so
// a damaged count never reads or writes past the storage.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"

// Bytes of storage for elements 0..count of `size` bytes each (booleans:
// bits rounded up to 16-bit words; fixed strings: plus the size word); -1
// when that does not fit in 32 bits.
int32_t StorageBytes(uint8_t tag, int32_t count, int32_t size);
// The element size of an array value (the size word of a fixed string array).
int32_t StringElementSize(const TaggedValue* array);
int32_t ElementSizeOf(const TaggedValue* array);
// The last element the storage really holds: the count, or less when a
// damaged count claims more than the handle has (-1 when it holds none).
int32_t HeldCount(const TaggedValue* array);

// Gives the value (whose old contents the caller released) new zeroed storage
// for elements 0..count; rows of a two-dimensional array are undefined.
// Answers 0 or the memory error (nothing then allocated).
int16_t NewArrayStorage(TaggedValue* array, uint8_t tag, int32_t count, int32_t size);
// Sets the count, releasing elements beyond a smaller count and clearing
// those a larger one adds. 0 or the memory error (array unchanged).
int16_t ResizeArrayStorage(TaggedValue* array, int32_t count);

// The address of element i of a non-boolean array, or null when the storage
// does not hold it.
uint8_t* ElementAddress(const TaggedValue* array, int32_t i);
bool GetElementBit(const TaggedValue* array, int32_t i);
void SetElementBit(TaggedValue* array, int32_t i, bool on);
// Releases what element bytes of an array of this tag own, zeroing them.
void ReleaseElement(uint8_t tag, uint8_t* element);
// A row of a two-dimensional array as a value, and back.
TaggedValue LoadRow(const uint8_t* element);
void StoreRow(uint8_t* element, const TaggedValue& row);
