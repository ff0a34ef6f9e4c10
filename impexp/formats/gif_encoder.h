// The GIF encoder: a picture drawn into an 8-bit indexed image of the
// layer's default 256-colour palette, written as a GIF file in a handle.
//
// The compressor is the variable-length-code LZW of the GIF standard with a
// 5003-slot open-addressing hash table; codes are packed low bit first into
// data sub-blocks of 254 bytes (the last one shorter). After 4096 codes the
// table is cleared and the codes start again at the initial width; 12 bits
// is the widest code.
//
// State: one static block (code widths, hash and code tables, bit buffer,
// packet buffer, pixel reader), reset for each picture. The encoder runs on
// the main thread and never yields, so two encodings never share it; it is
// not re-entrant.
//
// Errors: GifEncode reports none of its own; a memory failure of the output
// stream makes later writes do nothing, so the handle is shorter than the
// image (null when the stream never got a block).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct MemStream;

// A new handle of GIF bytes (the caller's), or null: an empty or damaged
// picture, no memory for the off-screen image, or no stream.
Handle PictureToGif(Handle picture);

// The pixel rows GifNextPixel reads next: width x height one-byte indices,
// rows rowBytes apart from the top. The caller keeps them alive.
void GifSetPixels(const uint8_t* rows, int32_t rowBytes, int32_t width, int32_t height);

// Colour table handles (machine order, in memory only): 8 bytes of head of
// which the 16-bit word at 6 is the highest index, then 8-byte entries of
// value, red, green and blue (16-bit each).
constexpr int32_t kGifColorTableHead = 8;
constexpr int32_t kGifColorEntryBytes = 8;
// The layer's default palette as such a table of 256 entries; null when
// memory is short.
Handle NewDefaultGifColorTable();

// Writes the whole file of the pixels set by GifSetPixels. A negative
// transparent index writes "GIF87a" and no graphic control extension.
// Answers 0.
int16_t GifEncode(MemStream* stream, int32_t width, int32_t height, int16_t background, int16_t transparent,
                  Handle colorTable);
void GifCompress(MemStream* stream, int16_t initialBits);
void GifOutputCode(MemStream* stream, int32_t code);
// The next index, or -1 when every pixel was read.
int32_t GifNextPixel();

// The index of the layer's palette nearest to a 32-bit xRGB colour (exact
// matches first).
uint8_t GifPaletteIndexOf(uint32_t rgb);
