// 8 x 8 one-bit patterns: eight row bytes, the most significant bit the
// leftmost pixel; a set bit is drawn in the foreground colour, a clear bit in
// the background colour. Pattern pixel (0, 0) lies at the pattern origin, so
// pixel (h, v) uses bit (h - origin.h) mod 8 of row (v - origin.v) mod 8.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace gfx {

struct Pattern {
  uint8_t rows[8];
};

constexpr Pattern kWhitePattern{{0, 0, 0, 0, 0, 0, 0, 0}};
constexpr Pattern kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr Pattern kGrayPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
constexpr Pattern kLightGrayPattern{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
constexpr Pattern kDarkGrayPattern{{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};

inline bool PatternBit(const Pattern& p, Point origin, int32_t h, int32_t v) {
  return (p.rows[(v - origin.v) & 7] >> (7 - ((h - origin.h) & 7))) & 1;
}

}  // namespace gfx
