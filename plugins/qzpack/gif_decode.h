// QZPack's own GIF reader: the 87a and 89a parser with the variable-length
// LZW decompression of the GIF format, over the whole file in memory. Only
// the first image is decoded; later ones are read through and dropped.
#pragma once

#include <cstdint>
#include <vector>

namespace qzpack {

struct GifImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t colorCount = 0;
  uint8_t palette[256][3] = {};
  uint8_t seen[256] = {};
  int32_t transparent = -1;
  bool interlaced = false;
  std::vector<uint8_t> pixels;  // width x height colour indexes, rows top to bottom
};

// False (no image) for a bad signature, a missing trailer, no image
// descriptor, data that ends inside a block, or a first image over 32767
// pixels a side or 2^26 pixels. Without the LZW work blocks
// the image is parsed and its pixels stay zero.
bool ParseGif(const uint8_t* data, int32_t length, GifImage* image);

}  // namespace qzpack
