// The looks' colour model: RGB and HSL records, the grey and blue ramps and
// shades of a caller's colour.
//
// Components are 16-bit (0 to 65535). Conversions go through fractions
// (component / 65535) in double and come back multiplied by 65535 and
// truncated towards zero, so a round trip may lose one unit.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"

// Hue 0 to 65535 is 0 to 360 degrees; saturation and lightness 0 to 65535 are 0 to 1.
struct HSLColor {
  uint16_t hue;
  uint16_t saturation;
  uint16_t lightness;
};

// A colour as form objects store it, 0x00RRGGBB, and as GDI-style calls take it,
// 0x00BBGGRR. Separate types so that one is never passed for the other.
enum class PackedRGB : uint32_t {};
enum class PackedBGR : uint32_t {};

// Each byte becomes a component by repeating it (0xAB gives 0xABAB).
RGBColor RGBFromPacked(PackedRGB packed);
RGBColor RGBFromPacked(PackedBGR packed);
// The high byte of each component.
PackedRGB PackedRGBOf(const RGBColor& colour);
PackedBGR PackedBGROf(const RGBColor& colour);

// index 0 to 15; the caller keeps to that range (anything else is masked to it).
void GreyRampColor(int16_t index, RGBColor* out);
void BlueRampColor(int16_t index, RGBColor* out);

void RGBToHSL(const RGBColor* in, HSLColor* out);
void HSLToRGB(const HSLColor* in, RGBColor* out);

// The colour's hue and saturation with the lightness of GreyRamp entry `rampIndex`.
void ShadeOf(const RGBColor* colour, int16_t rampIndex, RGBColor* out);
