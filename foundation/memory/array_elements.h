// The in-memory layout of an array value's elements, beside the tagged value
// that holds them: one codec for the language, the host bridge and whoever
// else reads or writes array storage. The value holds the element count c
// (elements 0..c, element 0 always exists), the storage handle and the
// current element. Element sizes (handles at native width):
//   13 two-dimensional   kArrayRecordSize-byte array records, one per row
//   14 real 8, 15 integer 2, 16 longint 4, 32 time 4, 26 eight-byte 8,
//   29 real 8, 17 date 6, 18 text 10 (u16 length, handle), 19 picture and
//   31 BLOB 8 (handle), 20 pointer 38 (pointer target), 21 fixed string: a
//   u16 element size, then the PStrings; 22 boolean: one bit per element,
//   least significant first, in 16-bit words.
// New storage is zero-filled and the rows of a new two-dimensional array are
// undefined. Every size is checked against the handle before an element is
// touched, so a damaged count never reads or writes past the storage.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"

constexpr uint8_t kTagEightByteArray = 26;
constexpr uint8_t kTagRealArrayAlt = 29;
constexpr uint8_t kTagBlobArray = 31;
constexpr uint8_t kTagTimeArray = 32;

// Bytes of one element (0 for booleans and for tags that are no array).
int32_t ArrayElementSize(uint8_t tag, int16_t stringLength);
// The element size of a fixed-length string array of that declared length:
// the length (clamped to 1..255) plus 2, rounded down to even.
int16_t FixedStringElementSize(int16_t stringLength);
// Bytes before element 0: the size word of a fixed string array, else 0.
int32_t ArrayHeaderBytes(uint8_t tag);

// Bytes of storage for elements 0..count of `size` bytes each (booleans:
// bits rounded up to 16-bit words; fixed strings: plus the size word); -1
// when that does not fit in 32 bits.
int32_t StorageBytes(uint8_t tag, int32_t count, int32_t size);
// The element size of an array value (the size word of a fixed string array;
// 0 when its storage cannot say).
int32_t StringElementSize(const TaggedValue* array);
int32_t ElementSizeOf(const TaggedValue* array);
// The last element the storage really holds: the count, or less when a
// damaged count claims more than the handle has (-1 when it holds none).
int32_t HeldCount(const TaggedValue* array);

// Gives the value (whose old contents the caller released) new zeroed storage
// for elements 0..count; rows of a two-dimensional array are undefined.
// Answers 0 or the memory error (nothing then allocated).
OSErr NewArrayStorage(TaggedValue* array, uint8_t tag, int32_t count, int32_t size);
// Sets the count, releasing elements beyond a smaller count and clearing
// those a larger one adds (whatever a damaged storage held there is not
// trusted). 0 or the memory error (array unchanged).
OSErr ResizeArrayStorage(TaggedValue* array, int32_t count);

// The address of element i of a non-boolean array, or null when the storage
// does not hold it.
uint8_t* ElementAddress(const TaggedValue* array, int32_t i);
bool GetElementBit(const TaggedValue* array, int32_t i);
void SetElementBit(TaggedValue* array, int32_t i, bool on);
// Whether elements of the tag hold handles of their own (texts, pictures,
// BLOBs, the rows of a two-dimensional array).
bool ArrayElementsOwnHandles(uint8_t tag);
// Releases what element bytes of an array of this tag own, zeroing them.
void ReleaseElement(uint8_t tag, uint8_t* element);
// A row of a two-dimensional array as a value, and back.
TaggedValue LoadRow(const uint8_t* element);
void StoreRow(uint8_t* element, const TaggedValue& row);
