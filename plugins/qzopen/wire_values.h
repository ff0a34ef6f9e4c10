// Values as they travel to the other server: the 10-byte extended real of
// the wire (big-endian whatever the other server's order) and the
// conversion of one value of a field type between the local form and the
// other server's order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace qzopen {

constexpr int32_t kExtendedSize = 10;
// A picture begins with a 16-bit size and a frame of four 16-bit values.
constexpr int32_t kPictureHeadSize = 10;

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

// Rows of values by column. With `types` (its count first, then one type
// per column) the block is the row count and the rows; without, the block
// describes itself: 16-bit column count, 16-bit table, per column 6 bytes
// (16-bit table, 16-bit field, 16-bit type), then the row count and the
// rows, its header converted last. Converts every value and answers the
// bytes walked, or 0 for a value without wire form or one past `length`.
int32_t ConvertRows(bool swap, const int16_t* types, uint8_t* block, int32_t length, ConvertDirection direction);

// Process variables as the caller keeps them, 300 bytes each: 32-byte
// name, two 32-bit values, the kind byte, a byte, the field type byte, a
// byte and the value from 44 (fixed types as in memory, a real as a double;
// alpha as a PString; text as a 16-bit length and a handle; picture and
// BLOB as a 32-bit size and a handle).
constexpr int32_t kVariableEntrySize = 300;
// Appends the entry in its wire form (the name, two 32-bit -1 that the
// entry also takes, the kind, a 0, the tag and the value by tag).
int16_t AppendVariable(bool swap, uint8_t* entry, std::vector<uint8_t>* body);
// The inverse for one variable of a reply at `*at`: the entry gets the
// name, values and kind, and the value by its tag (new handles for text,
// picture and BLOB, which the caller frees); `*at` moves past it.
// kErrNoData for a value cut short, kErrNoWireForm for a kind this side
// cannot hold.
int16_t ReadVariableValue(bool swap, const uint8_t* reply, int32_t length, int32_t* at, uint8_t* entry);

}  // namespace qzopen
