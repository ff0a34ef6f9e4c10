// Values as they travel to the other server: the 10-byte extended real of
// the wire (big-endian whatever the other server's order) and the
// conversion of one value of a field type between the local form and the
// other server's order.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzopen {

constexpr int32_t kExtendedSize = 10;

// Field types with a wire form.
enum WireType : int16_t {
  kWireAlpha = 0,
  kWireReal = 1,
  kWireText = 2,
  kWirePicture = 3,
  kWireDate = 4,
  kWireBoolean = 6,
  kWireInteger = 8,
  kWireLongint = 9,
  kWireTime = 11,
  kWireBlob = 30,
};

// Zero is all zero bytes both ways; otherwise the sign, the exponent
// rebiased between 1023 and 16383, the explicit integer bit and the 52
// mantissa bits at the top of the extended mantissa (the bits below are
// dropped on the way back). Infinities and not-a-numbers are not told apart.
void DoubleToExtended(double value, uint8_t out[kExtendedSize]);
double ExtendedToDouble(const uint8_t in[kExtendedSize]);

enum ConvertDirection : int16_t { kToWire = 1, kFromWire = 2 };

// Converts the value at `value` in place and answers its wire size: 10, 6, 4
// or 2 for the fixed-size types, 0 for alpha (the length byte follows), -1
// for text (a 16-bit length follows), -2 for picture and BLOB (a 32-bit
// size follows), -3 for a type without wire form. A real goes between the local
// double (8 bytes and 2 more) and the extended form; every other field is
// reversed when `swap` is set, whatever the direction.
int32_t ConvertValue(int16_t type, bool swap, uint8_t* value, ConvertDirection direction);

}  // namespace qzopen

namespace qzopen {

// One value taken out of a received value list.
struct WireValue {
  int16_t type = -1;
  uint8_t fixed[10] = {};     // real (a double and two bytes), date, integers
  uint8_t alpha[256] = {};    // alpha as a PString
  int32_t size = 0;           // text, picture and BLOB: the byte count
  Handle data = nullptr;      // ... and a new handle (none for size 0)
};

// The value list a record-values reply carries: `count` 32-bit offsets
// from the block's start, then at each a 16-bit type and the value in wire
// form (text with a 32-bit length). Converts offsets, types and values from
// the other server's form; every offset and length is checked against the
// block first (kErrBadList when one lies outside it, nothing converted).
constexpr int16_t kErrBadList = -10001;
int16_t ConvertReceivedList(int16_t count, bool swap, uint8_t* list, int32_t length);
// Value `index` (1-based) of a converted list; the caller frees `out.data`.
int16_t ValueListGet(const uint8_t* list, int32_t length, int16_t count, int16_t index, WireValue* out);

// A value list to send: a block that starts with the 16-bit count (in the
// other server's order when `swap`), then per value its 16-bit key, its
// 16-bit type and the value in wire form (text with a 32-bit length); its
// last 4 bytes hold the bytes in use (this machine's order, from 2).
constexpr int16_t kErrNoWireForm = 10153;
Handle ValueListNew(bool swap, int16_t count);
// kErrNoMemory-like -108 when the block cannot grow, kErrNoWireForm for a
// type without wire form (the list then unchanged).
int16_t ValueListAppend(bool swap, Handle list, int16_t key, const WireValue& value);
// The bytes in use of a list made by ValueListNew.
int32_t ValueListUsed(Handle list);

}  // namespace qzopen
