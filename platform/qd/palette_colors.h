// Palette colours: entries of a palette resource in a handle, and the
// current port's colours by index of the layer's own 256-colour palette.
//
// A palette ('pltt' layout, big-endian as stored) is a 16-byte head whose
// first 16-bit word is the entry count, then 16-byte entries whose first
// three 16-bit words are red, green and blue.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"

constexpr int32_t kPaletteHeadBytes = 16;
constexpr int32_t kPaletteEntryBytes = 16;

// The entry's colour; black for a null palette or an index outside it.
void GetEntryColor(Handle palette, int16_t index, RGBColor* color);

// The layer's palette: a 6 x 6 x 6 cube from white (0) to black (215), then
// ramps of red, green, blue and grey, the last entry black. Indexes outside
// 0..255 are brought to the nearer end.
void LayerPaletteColor(int16_t index, RGBColor* color);
void SetForePaletteIndex(int16_t index);
void SetBackPaletteIndex(int16_t index);
