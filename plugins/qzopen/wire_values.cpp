#include "plugins/qzopen/wire_values.h"

#include <cstring>

#include "platform/base/endian.h"

namespace qzopen {
namespace {

constexpr int32_t kDoubleBias = 1023;
constexpr int32_t kExtendedBias = 16383;
constexpr uint64_t kIntegerBit = uint64_t(1) << 63;

}  // namespace

void DoubleToExtended(double value, uint8_t out[kExtendedSize]) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::memset(out, 0, kExtendedSize);
  if ((bits << 1) == 0) return;
  const uint16_t sign = uint16_t((bits >> 63) << 15);
  const int32_t exponent = int32_t((bits >> 52) & 0x7FF) - kDoubleBias + kExtendedBias;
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
