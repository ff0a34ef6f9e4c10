// One-bit masks of pictures and the WBMP form of a picture. A mask is a
// handle of 4 + rows x ceil(columns / 8) bytes: bytes 0 and 1 are 0, byte 2
// the column count and byte 3 the row count (each at most 255), then the
// rows top first, the leftmost pixel in the most significant bit.
//
// A picture's bit is set where its drawing is light (white on the erased
// ground): it is drawn into a 32-bit world and each pixel reduced to one
// bit at half its brightness.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kBitMaskHead = 4;
constexpr int32_t kBitMaskLimit = 255;

using BitMaskTest = bool (*)(int32_t column, int32_t row, void* data);

// Rows and columns are cut to 255; null when memory is short.
Handle MakeBitMask(int32_t rows, int32_t columns, BitMaskTest test, void* data);
// The mask of the picture's frame size (1 x 1 without a picture); null when
// the world or the mask cannot be made or the picture is damaged.
Handle PictureBitMask(Handle picture);
// A type 0 WBMP of the picture's mask: the sizes as the format's multi-byte
// integers (one byte up to 127, two above), then the mask's rows, a set bit
// white.
Handle PictureToWbmp(Handle picture);
