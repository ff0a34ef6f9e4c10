// Colours of the raster core: 0x00RRGGBB in a 32-bit value, the top byte
// unused (xRGB, the byte order a cairo or pixman RGB24 image keeps in memory).
// The layer's own colours have three 16-bit components; an 8-bit component c
// is c x 257 there, and the high byte is what a pixel keeps.
#pragma once

#include <cstdint>

namespace gfx {

using Color = uint32_t;

constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kColorMask = 0xFFFFFF;

constexpr Color MakeColor(uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}
// From 16-bit components: the high byte of each.
constexpr Color ColorFromRGB16(uint16_t r, uint16_t g, uint16_t b) {
  return MakeColor(uint8_t(r >> 8), uint8_t(g >> 8), uint8_t(b >> 8));
}
// To 16-bit components: each byte repeated (0x12 -> 0x1212).
inline void ColorToRGB16(Color c, uint16_t* r, uint16_t* g, uint16_t* b) {
  *r = uint16_t(((c >> 16) & 0xFF) * 257);
  *g = uint16_t(((c >> 8) & 0xFF) * 257);
  *b = uint16_t((c & 0xFF) * 257);
}

}  // namespace gfx
