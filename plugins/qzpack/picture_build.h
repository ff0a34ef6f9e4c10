// Pictures from picture files: the kinds of data QZPack recognises, the one
// routine that builds a pixel picture for every reader, and the readers of
// BMP, picture files and metafiles (GIF and JPEG in their own files).
//
// A picture value is a handle holding a version-2 picture followed by 6
// more bytes (zeros here). Its first 10 bytes, the 16-bit size and the
// frame (top, left, bottom, right), are in the machine's byte order;
// everything after them is big-endian as in a picture file.
//
// Every reader checks each header field, offset, count and size against the
// data before it uses it: a header that promises more than the data holds
// gives -1 (GIF: -50) and the picture variable is left as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace qzpack {

enum PictureDataKind : int16_t {
  kKindUnknown = -1,
  kKindPict = 0,
  kKindPictQuickTime = 1,
  kKindJpeg = 2,
  kKindPlaceableMetafile = 3,
  kKindEnhancedMetafile = 4,
  kKindBmp = 5,
  kKindGif = 6,
};

// Converter errors besides the layer's memory and file codes.
constexpr int16_t kBadPictureData = -1;
constexpr int16_t kBmpRle8 = -2;
constexpr int16_t kBmpRle4 = -3;
constexpr int16_t kBmp16Bits = -4;
constexpr int16_t kGifNotReadable = -50;
constexpr int16_t kNoMemory = -108;

constexpr int16_t kOpPackBitsRect = 0x0098;
constexpr int16_t kOpBitsRect = 0x0090;
constexpr int16_t kOpDirectBitsRect = 0x009A;
constexpr int32_t kFixed72Dpi = 0x00480000;
constexpr int32_t kMaxPictureSide = 32767;

// The pixel map description as the readers fill it (machine order); the
// picture holds it big-endian with bit 15 of rowBytes set.
struct PixMapFields {
  uint32_t baseAddr = 0;
  int16_t rowBytes = 0;
  int16_t height = 0;  // bounds are 0, 0, height, width
  int16_t width = 0;
  int16_t pmVersion = 0;
  int16_t packType = 0;
  int32_t hRes = kFixed72Dpi;
  int32_t vRes = kFixed72Dpi;
  int16_t pixelType = 0;
  int16_t pixelSize = 8;
  int16_t cmpCount = 1;
  int16_t cmpSize = 8;
};

// Indexed pixel maps of `bits` bits per pixel and `rowBytes` bytes a row;
// direct ones of 32 bits, three components.
PixMapFields IndexedPixMap(int16_t width, int16_t height, int16_t rowBytes, int16_t bits);
PixMapFields DirectPixMap(int16_t width, int16_t height);
// The pixel opcode for a pixel map.
int16_t PixelOpcodeOf(const PixMapFields& pm);

// A colour table record (big-endian): seed, flags 0, entry count - 1, then
// entries of value and red, green, blue (each 8-bit component c as c * 257).
struct Rgb8 {
  uint8_t r, g, b;
};
std::vector<uint8_t> ColorTableBytes(uint32_t seed, const std::vector<Rgb8>& entries);

// Packs pixel rows for the picture: rows below 8 bytes as they are, longer
// ones packed and preceded by their packed length (one byte up to 250 row
// bytes, two above). Finish rounds the data up to an even length.
class RowPacker {
 public:
  explicit RowPacker(int32_t rowBytes) : rowBytes_(rowBytes) {}
  // `row` holds `inputBytes` bytes; a short row (below 8 row bytes) is
  // copied as rowBytes bytes, zero-padded.
  void Add(const uint8_t* row, int32_t inputBytes);
  std::vector<uint8_t> Finish();

 private:
  int32_t rowBytes_;
  std::vector<uint8_t> data_;
};

// The pixel picture into *picture (a handle it already holds is resized,
// else a new one is made): 130 + p bytes for the direct opcode, 126 + n + p
// for the others. 0 or -108.
OSErr BuildPixmapPicture(Handle* picture, int16_t opcode, const std::vector<uint8_t>& packed,
                           const std::vector<uint8_t>& colorTable, const PixMapFields& pm);

// The kind of the data by its first bytes (null data: -1).
int16_t DetectPictureKind(const uint8_t* data, int32_t length);

// The data converted by its kind into *picture: 0, a converter error above,
// or the layer's memory code.
OSErr DataToPicture(const uint8_t* data, int32_t length, Handle* picture);

OSErr BmpToPicture(const uint8_t* data, int32_t length, Handle* picture);
OSErr StripPictureHeader(const uint8_t* data, int32_t length, Handle* picture);
OSErr EmbedMetafile(const uint8_t* data, int32_t length, int16_t kind, Handle* picture);
OSErr GifToPicture(const uint8_t* data, int32_t length, Handle* picture);
OSErr JpegToPicture(const uint8_t* data, int32_t length, Handle* picture);
// Decoded JPEG samples (1 grey, 3 RGB or 4 CMYK components) as a picture.
OSErr SamplesToPicture(const uint8_t* samples, int32_t width, int32_t height, int32_t components,
                         Handle* picture);

// Commands 28, 35 and 10.
OSErr BlobToPicture(Handle blob, Handle* picture);
int16_t PictureKindOf(Handle blob);
OSErr ReadPictureFile(ConstStringPtr name, Handle* picture);

// A handle holding the bytes (null without memory).
Handle HandleOfBytes(const std::vector<uint8_t>& bytes);
// Puts the bytes into *picture (resizing the handle it holds, or a new one).
int16_t StoreInVariable(Handle* picture, const std::vector<uint8_t>& bytes);

}  // namespace qzpack
