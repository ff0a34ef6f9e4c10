/*
 * Packs and unpacks field values exchanged with a server whose byte order may differ, including
 * reals that travel as 10-byte extended numbers. For a received list, ConvertReceivedList must run
 * first: it turns the block into local form in place, and ValueListGet then copies single values
 * out of it. For a list to send, ValueListNew makes the block and ValueListAppend grows it value
 * by value, finding the write position in the trailer at its end. Both directions use the same
 * type codes and sizes, so a new type has to be added to ConvertValue, ValueExtent, ValueListGet,
 * EntrySize and ValueListAppend together.
 */
#include "plugins/qzopen/wire_values.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/qzopen_host.h"

namespace qzopen {
namespace {

constexpr int32_t kDoubleBias = 1023;
constexpr int32_t kExtendedBias = 16383;
constexpr uint64_t kIntegerBit = uint64_t(1) << 63;

}  // namespace

// The value arrives by copy, so `out` may be the buffer it was read from, as in ConvertValue. For
// 1.0 the exponent field 1023 becomes 16383 and the mantissa is just the integer bit, giving the
// bytes 3F FF 80 and seven zeros.
void DoubleToExtended(double value, uint8_t out[kExtendedSize]) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::memset(out, 0, kExtendedSize);
  // The shift drops the sign bit, so minus zero also leaves as ten zero bytes.
  if ((bits << 1) == 0) return;
  const uint16_t sign = uint16_t((bits >> 63) << 15);
  const int32_t exponent = int32_t((bits >> 52) & 0x7FF) - kDoubleBias + kExtendedBias;
  // A double leaves its leading 1 implicit and the extended form stores it, hence kIntegerBit. The
  // shift by 11 puts the 52 mantissa bits directly below bit 63.
  const uint64_t mantissa = kIntegerBit | ((bits & ((uint64_t(1) << 52) - 1)) << 11);
  StoreBE16(out, uint16_t(sign | (uint16_t(exponent) & 0x7FFF)));
  StoreBE64(out + 2, mantissa);
}

double ExtendedToDouble(const uint8_t in[kExtendedSize]) {
  const uint16_t head = LoadBE16(in);
  const uint64_t mantissa = LoadBE64(in + 2);
  if ((head & 0x7FFF) == 0 && mantissa == 0) return (head & 0x8000) ? -0.0 : 0.0;
  const uint64_t sign = uint64_t(head >> 15) << 63;
  const int32_t exponent = int32_t(head & 0x7FFF) - kExtendedBias + kDoubleBias;
  // The mask removes the explicit integer bit again, because after the shift it lies at bit 52,
  // where the exponent field starts.
  const uint64_t bits = sign | (uint64_t(exponent & 0x7FF) << 52) | ((mantissa >> 11) & ((uint64_t(1) << 52) - 1));
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

int32_t ConvertValue(int16_t type, bool swap, uint8_t* value, ConvertDirection direction) {
  switch (type) {
    case kWireAlpha: return 0;
    case kWireReal: {
      if (direction == kToWire) {
        double d = 0;
        std::memcpy(&d, value, sizeof d);
        DoubleToExtended(d, value);
      } else {
        const double d = ExtendedToDouble(value);
        std::memcpy(value, &d, sizeof d);
        // The double fills 8 of the 10 bytes. Clearing the other two keeps the field's width, so
        // offsets of later values in the block still hold.
        value[8] = value[9] = 0;
      }
      return kExtendedSize;
    }
    case kWireText:
      if (swap) Swap16InPlace(value);
      return -1;
    case kWirePicture: case kWireBlob:
      if (swap) Swap32InPlace(value);
      return -2;
    case kWireDate:
      if (swap) Swap16Run(value, 6);
      return 6;
    case kWireBoolean: case kWireInteger:
      if (swap) Swap16InPlace(value);
      return 2;
    case kWireLongint: case kWireTime:
      if (swap) Swap32InPlace(value);
      return 4;
    default: return -3;
  }
}

}  // namespace qzopen

namespace qzopen {
namespace {

// The bytes of the value at `at` (its type word first), or -1 when it does
// not fit in the block. Reads the lengths as they lie (`swap`: reversed).
int32_t ValueExtent(const uint8_t* list, int32_t length, int32_t at, bool swap) {
  // The comparison subtracts from `length` instead of adding to `at`, so an offset near the 32-bit
  // limit cannot overflow it.
  if (at < 0 || at > length - 2) return -1;
  uint16_t type = LoadLE16(list + at);
  if (swap) type = ByteSwap16(type);
  const int32_t from = at + 2;
  int32_t size = 0;
  switch (int16_t(type)) {
    case kWireAlpha:
      if (from >= length) return -1;
      size = 1 + list[from];
      break;
    case kWireReal: size = kExtendedSize; break;
    case kWireDate: size = 6; break;
    case kWireBoolean: case kWireInteger: size = 2; break;
    case kWireLongint: case kWireTime: size = 4; break;
    case kWireText: case kWirePicture: case kWireBlob: {
      if (from > length - 4) return -1;
      uint32_t n = LoadLE32(list + from);
      if (swap) n = ByteSwap32(n);
      // Tested while still unsigned: a length with its top bit set would turn negative in the cast
      // below and pass the final size check.
      if (n > uint32_t(length)) return -1;
      size = 4 + int32_t(n);
      break;
    }
    default: return -1;
  }
  if (size > length - from) return -1;
  return 2 + size;
}

int32_t OffsetAt(const uint8_t* list, int16_t i, bool swap) {
  uint32_t v = LoadLE32(list + 4 * i);
  return int32_t(swap ? ByteSwap32(v) : v);
}

}  // namespace

int16_t ConvertReceivedList(int16_t count, bool swap, uint8_t* list, int32_t length) {
  if (count < 0 || list == nullptr || int32_t(count) * 4 > length) return kErrBadList;
  // This pass reads without writing, so a bad offset in the last entry still leaves the whole
  // block as it came. An offset must also lie past the offset table: with 2 values, nothing below
  // 8 is accepted.
  for (int16_t i = 0; i < count; ++i) {
    const int32_t at = OffsetAt(list, i, swap);
    if (at < int32_t(count) * 4 || ValueExtent(list, length, at, swap) < 0) return kErrBadList;
  }
  for (int16_t i = 0; i < count; ++i) {
    // The offset has to be read before its slot is swapped in place. The type word is likewise put
    // in local order before it selects the conversion.
    const int32_t at = OffsetAt(list, i, swap);
    if (swap) {
      Swap32InPlace(list + 4 * i);
      Swap16InPlace(list + at);
    }
    const int16_t type = int16_t(LoadLE16(list + at));
    uint8_t* value = list + at + 2;
    if (type == kWireText) {
      // Text carries a 32-bit length in these lists.
      if (swap) Swap32InPlace(value);
    } else {
      (void)ConvertValue(type, swap, value, kFromWire);
    }
  }
  return 0;
}

int16_t ValueListGet(const uint8_t* list, int32_t length, int16_t count, int16_t index, WireValue* out) {
  *out = WireValue{};
  // `out` has been reset by now, so after an error its type is -1 and its handle null. The offsets
  // are read unswapped, which is why the list must have been converted first.
  if (list == nullptr || index < 1 || index > count || int32_t(count) * 4 > length) return kErrBadList;
  const int32_t at = OffsetAt(list, int16_t(index - 1), false);
  if (at < int32_t(count) * 4 || ValueExtent(list, length, at, false) < 0) return kErrBadList;
  out->type = int16_t(LoadLE16(list + at));
  const uint8_t* value = list + at + 2;
  switch (out->type) {
    // The length byte is at most 255, so length and text together fit the 256 bytes of `alpha`.
    case kWireAlpha: std::memcpy(out->alpha, value, size_t(value[0]) + 1); break;
    case kWireReal: std::memcpy(out->fixed, value, kExtendedSize); break;
    case kWireDate: std::memcpy(out->fixed, value, 6); break;
    case kWireBoolean: case kWireInteger: std::memcpy(out->fixed, value, 2); break;
    case kWireLongint: case kWireTime: std::memcpy(out->fixed, value, 4); break;
    // Just text, picture and BLOB arrive here, since ValueExtent has already refused unknown
    // types. `size` is set even when the allocation fails, so a positive size with a null handle
    // tells that case from an empty value.
    default: {
      out->size = int32_t(LoadLE32(value));
      if (out->size > 0) {
        // Out of memory the handle stays null.
        out->data = AllocHandle(out->size);
        if (out->data != nullptr) std::memcpy(*out->data, value + 4, size_t(out->size));
      }
      break;
    }
  }
  return 0;
}

namespace {

constexpr int32_t kTrailer = 4;

// With `swap` the value is stored high byte first: 0x0102 goes out as 01 02, without it as 02 01.
void Put16(uint8_t* at, bool swap, uint16_t v) { StoreLE16(at, swap ? ByteSwap16(v) : v); }
void Put32(uint8_t* at, bool swap, uint32_t v) { StoreLE32(at, swap ? ByteSwap32(v) : v); }

// The bytes of the value in wire form, or -1 without one.
int32_t EntrySize(const WireValue& v) {
  switch (v.type) {
    case kWireAlpha: return 1 + v.alpha[0];
    case kWireReal: return kExtendedSize;
    case kWireDate: return 6;
    case kWireBoolean: case kWireInteger: return 2;
    case kWireLongint: case kWireTime: return 4;
    // A null handle or a size of zero or less counts as an empty value, a bare 4-byte length of 0.
    case kWireText: case kWirePicture: case kWireBlob: return 4 + (v.data != nullptr && v.size > 0 ? v.size : 0);
    default: return -1;
  }
}

}  // namespace

// The count is written here and ValueListAppend does not touch it, so the caller must know
// beforehand how many values will follow. The 6-byte block starts with 2 bytes in use, the count
// itself.
Handle ValueListNew(bool swap, int16_t count) {
  Handle list = AllocZeroedHandle(2 + kTrailer);
  if (list == nullptr) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(*list);
  Put16(bytes, swap, uint16_t(count));
  StoreLE32(bytes + 2, 2);
  return list;
}

int32_t ValueListUsed(Handle list) {
  const int32_t size = list ? HandleByteSize(list) : 0;
  return size >= kTrailer ? int32_t(LoadLE32(reinterpret_cast<const uint8_t*>(*list) + size - kTrailer)) : 0;
}

// The new entry overwrites the old trailer and a new one is written behind it. Appending an
// integer to a fresh list: used is 2, grown is 2 + 4 + 2 = 8 and the block becomes 12 bytes, with
// the key at 2, the type at 4, the value at 6 and the trailer at 8.
int16_t ValueListAppend(bool swap, Handle list, int16_t key, const WireValue& v) {
  const int32_t value = EntrySize(v);
  // Refused before the resize, so the list keeps its size and trailer.
  if (value < 0) return kErrNoWireForm;
  const int32_t used = ValueListUsed(list);
  const int32_t grown = used + 4 + value;
  // A locked list grows too; it stays locked.
  if (!ResizeBlock(list, grown + kTrailer)) return -108;
  // The address is taken after the resize, because growing a handle may move its block.
  uint8_t* at = reinterpret_cast<uint8_t*>(*list) + used;
  Put16(at, swap, uint16_t(key));
  Put16(at + 2, swap, uint16_t(v.type));
  uint8_t* out = at + 4;
  switch (v.type) {
    case kWireAlpha: std::memcpy(out, v.alpha, size_t(v.alpha[0]) + 1); break;
    case kWireReal: {
      double d = 0;
      // In `fixed` a real is a local double, while on the wire it is always the big-endian
      // extended form, so `swap` plays no part.
      std::memcpy(&d, v.fixed, sizeof d);
      DoubleToExtended(d, out);
      break;
    }
    case kWireDate:
      // A date is three 16-bit numbers, each put in the other server's order on its own.
      for (int i = 0; i < 3; ++i) Put16(out + 2 * i, swap, LoadLE16(v.fixed + 2 * i));
      break;
    case kWireBoolean: case kWireInteger: Put16(out, swap, LoadLE16(v.fixed)); break;
    case kWireLongint: case kWireTime: Put32(out, swap, LoadLE32(v.fixed)); break;
    default: {
      // Derived from EntrySize rather than v.size, so the length written matches the room made,
      // and a null handle gives 0 and no copy.
      const int32_t n = value - 4;
      Put32(out, swap, uint32_t(n));
      if (n > 0) std::memcpy(out + 4, *v.data, size_t(n));
      // A picture's size word and frame are numbers too.
      if (v.type == kWirePicture && swap && n >= kPictureHeadSize) Swap16Run(out + 4, kPictureHeadSize);
      break;
    }
  }
  StoreLE32(reinterpret_cast<uint8_t*>(*list) + grown, uint32_t(grown));
  return 0;
}

}  // namespace qzopen
