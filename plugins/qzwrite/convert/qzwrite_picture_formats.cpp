/*
 * Gives a bare DIB the BMP file header it lacks, so that it can go through the same file converter
 * as JPEG and PNG bytes, and leaves the picture and the outcome kind in the holder. BitsOffset
 * finds where the pixel bits start, BmpFileOfDib builds the file from that offset, and Convert
 * chooses the path by kind. An empty buffer is the failure signal between them: Convert turns it
 * into kFailed without calling the converter.
 */
#include "plugins/qzwrite/convert/qzwrite_picture_formats.h"

#include <new>
#include <vector>

#include "framework/core/pictures/picture_kinds.h"
#include "framework/plugin/picture_formats.h"
#include "framework/plugin/vpicture_holder.h"
#include "platform/base/endian.h"

namespace qzwpicfmt {

constexpr int32_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kBitFields = 3;

// The offset of the bits in a DIB: header, masks and colour table; 0 when
// the header cannot be read or leaves the data.
uint32_t BitsOffset(const uint8_t* dib, size_t size) {
  if (size < 4) return 0;
  const uint32_t headerSize = LoadLE32(dib);
  uint64_t offset = headerSize;
  if (headerSize == kCoreHeader) {
    const uint16_t bits = LoadLE16(dib + 10);
    if (bits <= 8) offset += 3u * (1u << bits);
  } else if (headerSize >= kInfoHeader && size >= kInfoHeader) {
    const uint16_t bits = LoadLE16(dib + 14);
    const uint32_t compression = LoadLE32(dib + 16);
    const uint32_t used = LoadLE32(dib + 32);
    // Three 4-byte channel masks follow a 40-byte header; larger headers hold the masks
    // themselves.
    if (headerSize == kInfoHeader && compression == kBitFields) offset += 12;
    // No stated count means a full table up to 8 bits: 256 entries put the bits at 40 + 1024 =
    // 1064. The 64-bit sum keeps a huge count from wrapping before it is compared with size.
    const uint64_t colours = used != 0 ? used : (bits <= 8 ? 1u << bits : 0);
    offset += 4 * colours;
  } else {
    return 0;
  }
  return offset <= size ? uint32_t(offset) : 0;
}

// The DIB behind a BMP file header, or nothing for a damaged header.
std::vector<uint8_t> BmpFileOfDib(const std::vector<uint8_t>& dib) {
  const uint32_t bits = BitsOffset(dib.data(), dib.size());
  std::vector<uint8_t> file;
  // Convert passes the file's length as int32_t, so header and DIB together must fit in one.
  if (bits == 0 || dib.size() > size_t(INT32_MAX - kFileHeader)) return file;
  try {
    file.resize(kFileHeader + dib.size());
  } catch (const std::bad_alloc&) {
    return {};
  }
  file[0] = 'B';
  file[1] = 'M';
  StoreLE32(&file[2], uint32_t(file.size()));
  StoreLE32(&file[10], kFileHeader + bits);
  std::copy(dib.begin(), dib.end(), file.begin() + kFileHeader);
  return file;
}

}  // namespace qzwpicfmt

void QZWritePictureFormats::Convert(VPictureHolder* holder, int32_t kind) {
  using namespace qzwpicfmt;
  if (!holder) return;
  std::vector<uint8_t> bmp;
  const std::vector<uint8_t>* bytes = &holder->GetData();
  int16_t fileKind = int16_t(kind);
  if (kind == kDIB) {
    bmp = BmpFileOfDib(holder->GetData());
    bytes = &bmp;
    fileKind = int16_t(kBitmap);
  } else if (kind != kJPEG && kind != kPNG) {
    holder->SetKind(kBitmap);
    return;
  }
  holder->SetKind(kind);
  int16_t error = 0;
  Handle converted =
      bytes->empty() ? nullptr : ConvertPictureFileData(bytes->data(), int32_t(bytes->size()), fileKind, &error);
  if (!converted) {
    holder->SetKind(kFailed);
    return;
  }
  holder->SetPicture(new VPICTPicture(converted, true));
}
