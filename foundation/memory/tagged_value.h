// TaggedValue: the language's value record, as commands, plug-ins and the
// host bridge read and write it in place. A tag byte at +0, a flag byte at +1
// (the "declared" mark of method parameters), the payload from +2. The record
// keeps the classic fields and their order with every handle widened to 8
// bytes, in machine order; it never leaves the process as it lies (the stream
// form is value_stream.h).
//
//   alpha 0, fixed string 24   +2 u16 length (24: declared maximum), +4 PString
//   real 1 (and 28)            +2 double
//   text 2                     +2 u16 byte count, +4 handle (null when empty)
//   block 3                    +2 16 bytes
//   date 4                     +2 DateRec (day, month, year)
//   undefined 5                nothing
//   boolean 6                  +2 byte (+3 kept 0, so a 16-bit read also works)
//   integer 8                  +2 i16
//   longint 9, time 11         +2 i32
//   picture 10, BLOB 30        +2 u32 byte size, +6 handle
//   pointer 23                 +2 handle of a 38-byte pointer target
//   eight-byte number 25       +2 two i32 halves, low first
//   arrays 13..22, 26, 29, 31, 32
//                              +2 i32 count c (elements 0..c), +6 element
//                              handle, +14 i16 current element
//
// Array elements in the element handle: real 8-byte double; integer i16;
// longint i32; date 6 bytes; text 10 bytes (u16 length, then the handle);
// picture an 8-byte handle (null for none); pointer a 38-byte target;
// fixed string a u16 element size, then the elements; boolean one bit per
// element (element i in byte i / 8, bit i % 8, least significant first);
// two-dimensional (13) 16-byte rows laid out like an array record.
//
// Ownership: the handles belong to the value; ClearValue frees them all and
// leaves the value undefined. Accessors take any alignment.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/text/date_rec.h"
#include "platform/base/types.h"

constexpr uint8_t kTagAlpha = 0;
constexpr uint8_t kTagReal = 1;
constexpr uint8_t kTagText = 2;
constexpr uint8_t kTagBlock = 3;
constexpr uint8_t kTagDate = 4;
constexpr uint8_t kTagUndefined = 5;
constexpr uint8_t kTagBoolean = 6;
constexpr uint8_t kTagSubtable = 7;
constexpr uint8_t kTagInteger = 8;
constexpr uint8_t kTagLongint = 9;
constexpr uint8_t kTagPicture = 10;
constexpr uint8_t kTagTime = 11;
constexpr uint8_t kTagArray2D = 13;
constexpr uint8_t kTagRealArray = 14;
constexpr uint8_t kTagIntegerArray = 15;
constexpr uint8_t kTagLongintArray = 16;
constexpr uint8_t kTagDateArray = 17;
constexpr uint8_t kTagTextArray = 18;
constexpr uint8_t kTagPictureArray = 19;
constexpr uint8_t kTagPointerArray = 20;
constexpr uint8_t kTagFixedStringArray = 21;
constexpr uint8_t kTagBooleanArray = 22;
constexpr uint8_t kTagPointer = 23;
constexpr uint8_t kTagFixedString = 24;
constexpr uint8_t kTagEightByte = 25;
constexpr uint8_t kTagRealAlt = 28;
constexpr uint8_t kTagBlob = 30;

constexpr int32_t kTaggedValueSize = 260;
constexpr int32_t kArrayRowSize = 16;
constexpr int32_t kDateElementSize = 6;
constexpr int32_t kTextElementSize = 2 + int32_t(sizeof(Handle));
constexpr int32_t kPictureElementSize = int32_t(sizeof(Handle));
constexpr int32_t kPointerTargetSize = 38;

struct TaggedValue {
  uint8_t tag;
  uint8_t flag;
  uint8_t payload[kTaggedValueSize - 2];
};
static_assert(sizeof(TaggedValue) == kTaggedValueSize);

// Tags 13 to 22 and the further array tags some callers name (26, 29, 31, 32).
bool IsArrayTag(uint8_t tag);

// Frees the text, picture, BLOB or pointer handle, or the array's element
// handle with every handle its elements hold, then sets the tag to undefined.
// A value that owns nothing just becomes undefined.
void ClearValue(TaggedValue* value);

// Field access at the layout's offsets (offsets count from the record start).
namespace tagged_value_detail {
template <typename T>
inline T Load(const TaggedValue* v, int offset) {
  T out;
  std::memcpy(&out, reinterpret_cast<const uint8_t*>(v) + offset, sizeof(T));
  return out;
}
template <typename T>
inline void Store(TaggedValue* v, int offset, T in) {
  std::memcpy(reinterpret_cast<uint8_t*>(v) + offset, &in, sizeof(T));
}
}  // namespace tagged_value_detail

#define QZ_VALUE_FIELD(Name, Type, Offset)                                        \
  inline Type Value##Name(const TaggedValue* v) {                               \
    return tagged_value_detail::Load<Type>(v, Offset);                          \
  }                                                                             \
  inline void SetValue##Name(TaggedValue* v, Type x) {                          \
    tagged_value_detail::Store<Type>(v, Offset, x);                             \
  }

QZ_VALUE_FIELD(Real, double, 2)
QZ_VALUE_FIELD(TextLength, uint16_t, 2)
QZ_VALUE_FIELD(TextHandle, Handle, 4)
QZ_VALUE_FIELD(Date, DateRec, 2)
QZ_VALUE_FIELD(Boolean, uint8_t, 2)
QZ_VALUE_FIELD(Integer, int16_t, 2)
QZ_VALUE_FIELD(Longint, int32_t, 2)
QZ_VALUE_FIELD(Time, int32_t, 2)
QZ_VALUE_FIELD(DataSize, uint32_t, 2)     // picture and BLOB
QZ_VALUE_FIELD(DataHandle, Handle, 6)     // picture and BLOB
QZ_VALUE_FIELD(PointerHandle, Handle, 2)
QZ_VALUE_FIELD(EightByteLow, int32_t, 2)
QZ_VALUE_FIELD(EightByteHigh, int32_t, 6)
QZ_VALUE_FIELD(StringLength, uint16_t, 2)  // alpha length, fixed-string maximum
QZ_VALUE_FIELD(ArrayCount, int32_t, 2)
QZ_VALUE_FIELD(ArrayElements, Handle, 6)
QZ_VALUE_FIELD(ArrayCurrent, int16_t, 14)

#undef QZ_VALUE_FIELD

// A number value (real, integer, longint, time, eight-byte) as a double; 0
// for other tags.
inline double ValueAsNumber(const TaggedValue* v) {
  switch (v->tag) {
    case kTagReal: return ValueReal(v);
    case kTagInteger: return ValueInteger(v);
    case kTagLongint: return ValueLongint(v);
    case kTagTime: return ValueTime(v);
    case kTagEightByte:
      return double(int64_t((uint64_t(uint32_t(ValueEightByteHigh(v))) << 32) | uint32_t(ValueEightByteLow(v))));
    default: return 0;
  }
}

// The PString of an alpha or fixed-length string value (at +4, up to 256 bytes).
inline StringPtr ValueString(TaggedValue* v) {
  return reinterpret_cast<StringPtr>(v) + 4;
}
inline ConstStringPtr ValueString(const TaggedValue* v) {
  return reinterpret_cast<ConstStringPtr>(v) + 4;
}
// The 16 bytes of a block value (tag 3), at +2.
inline uint8_t* ValueBlock(TaggedValue* v) { return v->payload; }

// A text array element: u16 length, then the handle (kTextElementSize bytes).
inline uint16_t TextElementLength(const void* element) {
  uint16_t n;
  std::memcpy(&n, element, 2);
  return n;
}
inline Handle TextElementHandle(const void* element) {
  Handle h;
  std::memcpy(&h, static_cast<const uint8_t*>(element) + 2, sizeof(Handle));
  return h;
}
inline void SetTextElement(void* element, uint16_t length, Handle h) {
  std::memcpy(element, &length, 2);
  std::memcpy(static_cast<uint8_t*>(element) + 2, &h, sizeof(Handle));
}
