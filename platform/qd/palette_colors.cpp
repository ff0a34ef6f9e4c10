/*
 * Looks colours up in two ways, from big-endian entries in a palette handle or by arithmetic from
 * a fixed 256-colour layout, which the two index setters pass on to the port layer as RGB.
 */
#include "platform/qd/palette_colors.h"

#include <algorithm>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

void GetEntryColor(Handle palette, int16_t index, RGBColor* color) {
  *color = RGBColor{0, 0, 0};
  if (!palette || !*palette || index < 0) return;
  int32_t size = HandleByteSize(palette);
  int32_t offset = kPaletteHeadBytes + int32_t(index) * kPaletteEntryBytes;
  // An entry needs its three colour words, not its full 16 bytes, inside the handle.
  if (offset + 6 > size) return;
  const char* entry = *palette + offset;
  *color = RGBColor{LoadBE16(entry), LoadBE16(entry + 2), LoadBE16(entry + 4)};
}

void LayerPaletteColor(int16_t index, RGBColor* color) {
  int32_t i = std::clamp<int32_t>(index, 0, 255);
  // Step 0 gives 0xFFFF and step 5 gives 0, each step taking off 0x3333.
  auto level = [](int32_t step) { return uint16_t((5 - step) * 0x3333); };
  if (i < 216) {
    *color = RGBColor{level(i / 36), level(i / 6 % 6), level(i % 6)};
    return;
  }
  // Four ramps of ten, from light to dark; the last entry is black.
  int32_t ramp = (i - 216) / 10, step = (i - 216) % 10;
  // Steps 0 to 9 run from 0xEEEE down to 0x5555; index 255 would come out as grey 0x5555 and is
  // forced to 0.
  uint16_t v = i == 255 ? 0 : uint16_t(0xEEEE - step * 0x1111);
  switch (ramp) {
    case 0: *color = RGBColor{v, 0, 0}; break;
    case 1: *color = RGBColor{0, v, 0}; break;
    case 2: *color = RGBColor{0, 0, v}; break;
    default: *color = RGBColor{v, v, v}; break;
  }
}

void SetForePaletteIndex(int16_t index) {
  RGBColor c;
  LayerPaletteColor(index, &c);
  SetForeRGB(&c);
}

void SetBackPaletteIndex(int16_t index) {
  RGBColor c;
  LayerPaletteColor(index, &c);
  SetBackRGB(&c);
}
