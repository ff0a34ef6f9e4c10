// Colour icon records: a 'cicn' resource's bytes decoded into its colour
// pixels, its mask and its one-bit image, and plotted into the current port.
//
// The stored layout (big-endian): an 82-byte head (a pixel map of 50 bytes,
// the mask and one-bit bit maps of 14 bytes each, a 4-byte handle slot), the
// mask rows, the one-bit rows, a colour table (seed 4, flags 2, last index 2,
// then 8-byte entries of value and 16-bit red, green, blue) and the pixel
// rows at 1, 2, 4 or 8 bits per pixel.
//
// Errors of DecodeColorIcon: kParam for bytes that are too short for what
// the head announces, a depth other than 1, 2, 4 or 8, or sizes outside
// 1 to 256; nothing is kept then.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qd/qd_types.h"

struct ColorIconRecord {
  int16_t width = 0;
  int16_t height = 0;
  std::vector<uint8_t> values;    // the pixel value of each pixel, row by row
  std::vector<uint8_t> mask;      // 1 where the icon is drawn
  std::vector<uint8_t> oneBit;    // 1 for a black pixel of the one-bit image
  std::vector<RGBColor> colours;  // the colour of each pixel value (2 ^ depth entries)
};

OSErr DecodeColorIcon(const uint8_t* bytes, int32_t size, ColorIconRecord* icon);
// Scaled to the rectangle by nearest pixel; only masked pixels are drawn, in
// the port's clip, through its line drawing. The port's colours are kept.
void PlotColorIcon(const Rect* rect, const ColorIconRecord* icon);
// The same with another colour table (a recoloured clone of the icon's).
void PlotColorIconWithTable(const Rect* rect, const ColorIconRecord* icon,
                            const std::vector<RGBColor>& colours);
// The one-bit image (or the mask) in the foreground colour, clear pixels
// untouched.
void PlotIconBits(const Rect* rect, const ColorIconRecord* icon, bool useMask);
