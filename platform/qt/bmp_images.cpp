// BMP files: a 14-byte file header ("BM", file size, two reserved words, the
// offset of the rows), then the info header (12 bytes for the OS/2 form, 40
// or more for the Windows forms), the colour table or the bit-field masks,
// and the rows, bottom-up unless the height is negative, each padded to 4
// bytes. All values little-endian. Read: depths 1, 4, 8 (colour table),
// 16 and 32 (plain or bit fields) and 24, uncompressed; run-length forms are
// refused.
#include <algorithm>
#include <cstring>

#include "platform/base/byte_io.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/qt/image_formats.h"

namespace qt {
namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kPlain = 0;
constexpr uint32_t kBitFields = 3;

struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // rows, positive
  bool topDown = false;
  uint16_t depth = 0;
  uint32_t compression = kPlain;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  std::vector<gfx::Color> table;
  uint32_t rowsAt = 0;
};

// One channel of a 16- or 32-bit pixel through its mask, scaled to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask & (1u << shift))) ++shift;
  const uint32_t max = mask >> shift;
  return ((pixel & mask) >> shift) * 255u / max;
}

bool ReadLayout(const uint8_t* data, size_t size, BmpLayout* l) {
  ByteReader r(data, size);
  r.Skip(10);
  l->rowsAt = r.LE32();
  const uint32_t headerBytes = r.LE32();
  int64_t height = 0;
  if (headerBytes == kCoreHeaderBytes) {
    l->width = r.LE16();
    height = r.LE16();
    r.Skip(2);
    l->depth = r.LE16();
  } else if (headerBytes >= kInfoHeaderBytes && headerBytes <= size) {
    l->width = int32_t(r.LE32());
    height = int32_t(r.LE32());
    r.Skip(2);  // planes
    l->depth = r.LE16();
    l->compression = r.LE32();
    r.Skip(12);  // image size, resolutions
    const uint32_t used = r.LE32();
    r.Seek(kFileHeaderBytes + headerBytes);
    if (l->compression == kBitFields) {
      // Masks follow a 40-byte header; later headers hold them at the same place.
      ByteReader m(data, size);
      m.Seek(kFileHeaderBytes + kInfoHeaderBytes);
      for (uint32_t& mask : l->masks) mask = m.LE32();
      if (headerBytes == kInfoHeaderBytes) r.Skip(12);
      if (m.Failed()) return false;
    }
    if (l->depth <= 8) {
      const uint32_t entries = used ? used : 1u << l->depth;
      if (entries > 256u || r.Remaining() < size_t(entries) * 4) return false;
      for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t bgr = r.LE32();
        l->table.push_back(bgr & gfx::kColorMask);
      }
    }
  } else {
    return false;
  }
  if (headerBytes == kCoreHeaderBytes && l->depth <= 8) {
    const uint32_t entries = 1u << l->depth;
    if (r.Remaining() < size_t(entries) * 3) return false;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint32_t b = r.U8(), g = r.U8(), red = r.U8();
      l->table.push_back((red << 16) | (g << 8) | b);
    }
  }
  if (r.Failed() || height == INT32_MIN) return false;
  l->topDown = height < 0;
  l->height = int32_t(height < 0 ? -height : height);
  const bool plain = l->compression == kPlain;
  const bool fields = l->compression == kBitFields && (l->depth == 16 || l->depth == 32);
  const bool depthKnown = l->depth == 1 || l->depth == 4 || l->depth == 8 || l->depth == 16 ||
                          l->depth == 24 || l->depth == 32;
  if (!depthKnown || !(plain || fields)) return false;
  if (plain && l->depth == 16) {
    l->masks[0] = 0x7C00, l->masks[1] = 0x03E0, l->masks[2] = 0x001F;
  }
  if (plain && l->depth == 32) {
    l->masks[0] = 0xFF0000, l->masks[1] = 0xFF00, l->masks[2] = 0xFF;
  }
  return ImageSizeAllowed(l->width, l->height);
}

gfx::Color PixelOfRow(const BmpLayout& l, const uint8_t* row, int32_t h, bool* badIndex) {
  switch (l.depth) {
    case 24: return (uint32_t(row[3 * h + 2]) << 16) | (uint32_t(row[3 * h + 1]) << 8) | row[3 * h];
    case 16:
    case 32: {
      const uint32_t p = l.depth == 16 ? LoadLE16(row + 2 * h) : LoadLE32(row + 4 * h);
      return (Channel(p, l.masks[0]) << 16) | (Channel(p, l.masks[1]) << 8) | Channel(p, l.masks[2]);
    }
    default: {
      const int32_t bit = h * l.depth;
      const uint32_t index = (row[bit / 8] >> (8 - l.depth - bit % 8)) & ((1u << l.depth) - 1);
      if (index >= l.table.size()) {
        *badIndex = true;
        return 0;
      }
      return l.table[index];
    }
  }
}

}  // namespace

OSErr DecodeBmp(const uint8_t* data, size_t size, gfx::Surface* out) {
  BmpLayout l;
  if (!data || !out || size < kFileHeaderBytes + kCoreHeaderBytes || data[0] != 'B' || data[1] != 'M' ||
      !ReadLayout(data, size, &l)) {
    return qzerr::kParam;
  }
  const uint64_t stride = (uint64_t(l.width) * l.depth + 31) / 32 * 4;
  if (l.rowsAt > size || (size - l.rowsAt) / stride < uint64_t(l.height)) return qzerr::kParam;
  gfx::Surface image;
  if (image.Create(l.width, l.height) != qzerr::kNone) return qzerr::kMemFull;
  bool badIndex = false;
  for (int32_t v = 0; v < l.height; ++v) {
    const uint8_t* row = data + l.rowsAt + stride * uint64_t(l.topDown ? v : l.height - 1 - v);
    uint32_t* to = image.Row(v);
    for (int32_t h = 0; h < l.width; ++h) to[h] = PixelOfRow(l, row, h, &badIndex);
  }
  if (badIndex) return qzerr::kParam;  // an index past the colour table
  *out = std::move(image);
  return qzerr::kNone;
}

OSErr EncodeBmp(const gfx::Surface& image, std::vector<uint8_t>* out) {
  if (!out || image.Width() <= 0 || image.Height() <= 0) return qzerr::kParam;
  const uint32_t stride = (uint32_t(image.Width()) * 3 + 3) / 4 * 4;
  const uint64_t total = kFileHeaderBytes + kInfoHeaderBytes + uint64_t(stride) * image.Height();
  if (total > UINT32_MAX) return qzerr::kParam;
  ByteWriter w;
  w.Bytes("BM", 2);
  w.LE32(uint32_t(total));
  w.LE32(0);
  w.LE32(kFileHeaderBytes + kInfoHeaderBytes);
  w.LE32(kInfoHeaderBytes);
  w.LE32(uint32_t(image.Width()));
  w.LE32(uint32_t(image.Height()));
  w.LE16(1);
  w.LE16(24);
  w.LE32(kPlain);
  w.LE32(stride * uint32_t(image.Height()));
  w.LE32(2835);  // 72 dots per inch, in dots per metre
  w.LE32(2835);
  w.LE32(0);
  w.LE32(0);
  for (int32_t v = image.Height() - 1; v >= 0; --v) {
    const uint32_t* row = image.Row(v);
    for (int32_t h = 0; h < image.Width(); ++h) {
      w.U8(uint8_t(row[h]));
      w.U8(uint8_t(row[h] >> 8));
      w.U8(uint8_t(row[h] >> 16));
    }
    w.Zeros(stride - uint32_t(image.Width()) * 3);
  }
  *out = std::move(w.Data());
  return qzerr::kNone;
}

}  // namespace qt
