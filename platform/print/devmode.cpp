#include "platform/print/devmode.h"

#include <cstring>
#include <type_traits>

#include "platform/base/endian.h"

namespace win {

namespace {

// The fields from dmSpecVersion to dmPanningHeight in order, by width.
template <typename Visit>
void EachField(DEVMODEA& m, Visit&& v) {
  v(m.dmSpecVersion, 32), v(m.dmDriverVersion, 34), v(m.dmSize, 36), v(m.dmDriverExtra, 38);
  v(m.dmFields, 40);
  v(m.dmOrientation, 44), v(m.dmPaperSize, 46), v(m.dmPaperLength, 48), v(m.dmPaperWidth, 50);
  v(m.dmScale, 52), v(m.dmCopies, 54), v(m.dmDefaultSource, 56), v(m.dmPrintQuality, 58);
  v(m.dmColor, 60), v(m.dmDuplex, 62), v(m.dmYResolution, 64), v(m.dmTTOption, 66), v(m.dmCollate, 68);
  v(m.dmLogPixels, 102);
  v(m.dmBitsPerPel, 104), v(m.dmPelsWidth, 108), v(m.dmPelsHeight, 112), v(m.dmDisplayFlags, 116);
  v(m.dmDisplayFrequency, 120), v(m.dmICMMethod, 124), v(m.dmICMIntent, 128), v(m.dmMediaType, 132);
  v(m.dmDitherType, 136), v(m.dmReserved1, 140), v(m.dmReserved2, 144), v(m.dmPanningWidth, 148);
  v(m.dmPanningHeight, 152);
}

}  // namespace

void StoreDevMode(const DEVMODEA& mode, uint8_t out[kDevModeBytes]) {
  std::memset(out, 0, kDevModeBytes);
  std::memcpy(out, mode.dmDeviceName, 32);
  std::memcpy(out + 70, mode.dmFormName, 32);
  DEVMODEA copy = mode;
  EachField(copy, [out](auto& field, int32_t at) {
    if constexpr (sizeof field == 2) StoreLE16(out + at, uint16_t(field));
    else StoreLE32(out + at, uint32_t(field));
  });
}

bool LoadDevMode(const uint8_t* bytes, int32_t count, DEVMODEA* mode) {
  if (!bytes || count < kDevModeBytes) return false;
  *mode = DEVMODEA{};
  std::memcpy(mode->dmDeviceName, bytes, 31);
  std::memcpy(mode->dmFormName, bytes + 70, 31);
  EachField(*mode, [bytes](auto& field, int32_t at) {
    using T = std::remove_reference_t<decltype(field)>;
    if constexpr (sizeof(T) == 2) field = T(LoadLE16(bytes + at));
    else field = T(LoadLE32(bytes + at));
  });
  return true;
}

}  // namespace win
