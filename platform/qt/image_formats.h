// Image files in memory: BMP, GIF, JPEG, PNG and TIFF bytes to 32-bit xRGB
// surfaces and back, each format named by its QuickTime graphics importer
// and exporter subtype. JPEG and PNG go through the codecs of qd/ and gfx/;
// BMP is our own code; GIF through giflib, TIFF through libtiff.
//
// Reading keeps the first image of a file; alpha and GIF transparency are
// laid over white. Every count, offset and size is checked against the
// bytes before use, and an image over kMaxImagePixels is refused before its
// pixels are allocated. Errors: kParam for bytes that are not a sound image
// of the format (damaged, cut, or a form the decoder does not read),
// kMemFull without memory, kUnknownImageFormat for a subtype without a codec.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gfx/surface.h"

namespace qt {

constexpr OSType kImageBMP = 0x424D5066;   // 'BMPf'
constexpr OSType kImageGIF = 0x47494666;   // 'GIFf'
constexpr OSType kImageJPEG = 0x4A504547;  // 'JPEG'
constexpr OSType kImagePNG = 0x504E4766;   // 'PNGf'
constexpr OSType kImageTIFF = 0x54494646;  // 'TIFF'
constexpr OSType kImagePICT = 0x50494354;  // 'PICT'

// QuickTime's "no graphics importer or exporter of that kind".
constexpr OSErr kUnknownImageFormat = -8960;

// 8192 x 8192, as the picture player's bound on JPEG images.
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

// Whether a width and height read from a file may be decoded.
bool ImageSizeAllowed(int64_t width, int64_t height);

// The subtype whose signature starts the bytes; 0 when none does.
OSType ImageSubtypeOfBytes(const uint8_t* data, size_t size);

// Codec quality 0-1024 (QuickTime's scale) for the JPEG exporter; the other
// formats are lossless and ignore it.
OSErr DecodeImage(OSType subtype, const uint8_t* data, size_t size, gfx::Surface* out);
OSErr EncodeImage(const gfx::Surface& image, OSType subtype, int32_t quality,
                  std::vector<uint8_t>* out);

// The codecs one by one (out is untouched on an error).
OSErr DecodeBmp(const uint8_t* data, size_t size, gfx::Surface* out);
OSErr EncodeBmp(const gfx::Surface& image, std::vector<uint8_t>* out);  // 24-bit, bottom-up
OSErr DecodeGif(const uint8_t* data, size_t size, gfx::Surface* out);
// Exact colours when the image has at most 256, else giflib's quantiser.
OSErr EncodeGif(const gfx::Surface& image, std::vector<uint8_t>* out);
OSErr DecodeTiff(const uint8_t* data, size_t size, gfx::Surface* out);
OSErr EncodeTiff(const gfx::Surface& image, std::vector<uint8_t>* out);  // RGB, LZW

}  // namespace qt
