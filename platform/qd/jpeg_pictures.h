// The layer's picture compression: pictures that hold one JPEG image as
// compressed QuickTime data (opcode 0x8200 with an image description of
// codec 'jpeg'), made from any picture and drawn back by the picture player.
//
// The opcode's data, after its 32-bit length, all big-endian: version (2),
// matrix (36: three rows of 16.16, 16.16, 2.30), matte size (4), matte
// rectangle (8), transfer mode (2), source rectangle (8), accuracy (4), mask
// size (4); the matte's bytes and the mask region's bytes; then the image
// description (its size first, 86 bytes or more) and the JPEG stream. The
// stream starts at an even offset of the data and with the start-of-image
// and JFIF application markers, where the JPEG export looks for it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/qd/port.h"

constexpr OSType kJpegCodecType = 0x6A706567;  // 'jpeg'

// Codec qualities run from 0 (least) to 1024 (lossless); 512 is normal.
constexpr int32_t kCodecNormalQuality = 512;
constexpr int32_t kCodecLosslessQuality = 1024;

// The picture drawn at its frame into a 32-bit off-screen world, its pixels
// encoded as JPEG at the codec quality, and the new picture (the frame of
// the source, its header words in the source's byte order) put in the
// destination handle. kParam for a null handle or a source that is not a
// picture or does not draw whole, kMemFull without memory; the destination
// is unchanged on any error.
OSErr CompressPictureAsJpeg(PicHandle source, int32_t quality, Handle destination);

// The codec quality on the encoder's scale of 1 to 100.
int32_t JpegQualityForCodecQuality(int32_t quality);

// A JPEG stream from the pixels at the encoder's quality (1-100); false,
// the vector empty, when it cannot be made.
bool EncodeJpegImage(const gfx::Surface& pixels, int32_t quality, std::vector<uint8_t>* out);
// The image of a JPEG stream; false for a damaged or cut stream (a warning
// of the decoder counts as damage), or an image over the player's size.
bool DecodeJpegImage(const uint8_t* data, size_t size, gfx::Surface* out);

// The samples of a JPEG stream in the decoder's default output colour
// space, rows top to bottom: 1 (grey), 3 (RGB) or 4 (CMYK as stored)
// components a pixel. False, everything untouched, as DecodeJpegImage.
bool DecodeJpegSamples(const uint8_t* data, size_t size, std::vector<uint8_t>* samples, int32_t* width,
                       int32_t* height, int32_t* components);

// What the player draws of compressed QuickTime data.
struct CompressedImage {
  gfx::Surface pixels;
  Rect srcRect;            // in the image's pixels
  Rect placed;             // srcRect through the matrix, in picture coordinates
  int16_t mode;            // transfer mode
  const uint8_t* mask;     // the mask region's bytes (picture coordinates), or null
  int32_t maskSize;
};
// Reads the opcode's data (after its length). kNone with the image decoded;
// kResourceNotFound when the data is sound but not a JPEG image (another
// codec, for a hook to draw); kParam when sizes disagree with the data or
// the stream is damaged.
OSErr ReadCompressedImage(const uint8_t* data, size_t size, CompressedImage* out);
