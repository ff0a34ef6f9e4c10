// DIB sections: a 32-bit surface to draw into and the packed bits a caller
// reads, brought up to date by GdiFlush.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// The set is allocated once and not destroyed, so a bitmap whose destructor runs during program
// exit can still take itself out of it.
std::unordered_set<BitmapObject*>& DibSections() {
  static auto* sections = new std::unordered_set<BitmapObject*>();
  return *sections;
}

gfx::Color TableColor(const win::RGBQUAD& q) {
  return gfx::Color(q.rgbRed) << 16 | gfx::Color(q.rgbGreen) << 8 | q.rgbBlue;
}

// The nearest table entry by squared distance; the first of equals wins.
uint8_t NearestIndex(const std::vector<win::RGBQUAD>& table, gfx::Color c,
                     std::unordered_map<gfx::Color, uint8_t>* memo) {
  // The memo is keyed by colour alone, so it holds good for one table; Pack starts a fresh one per
  // bitmap.
  auto found = memo->find(c);
  if (found != memo->end()) return found->second;
  const int32_t r = int32_t(c >> 16 & 0xFF), g = int32_t(c >> 8 & 0xFF), b = int32_t(c & 0xFF);
  // The largest possible distance is 3 * 255 * 255 = 195075, well under 1 << 30, so entry 0 always
  // replaces the starting value. An empty table would yield index 0.
  int32_t best = 0, bestDistance = 1 << 30;
  for (size_t i = 0; i < table.size(); ++i) {
    const int32_t dr = r - table[i].rgbRed, dg = g - table[i].rgbGreen, db = b - table[i].rgbBlue;
    const int32_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = int32_t(i);
  }
  (*memo)[c] = uint8_t(best);
  return uint8_t(best);
}

void Pack(BitmapObject& bitmap) {
  DibData& dib = *bitmap.dib;
  const gfx::Surface& s = bitmap.pixels;
  std::unordered_map<gfx::Color, uint8_t> memo;
  for (int32_t v = 0; v < s.Height(); ++v) {
    uint8_t* row = dib.bits.data() + size_t(v) * size_t(dib.rowBytes);
    // Indexed pixels are merged into their byte with |=, so old bits have to be cleared first.
    // This also zeroes the padding at the end of the row and the fourth byte of 32-bit pixels,
    // which the loop does not write.
    std::memset(row, 0, size_t(dib.rowBytes));
    const uint32_t* pixels = s.Row(v);
    for (int32_t h = 0; h < s.Width(); ++h) {
      const gfx::Color c = pixels[h] & 0xFFFFFF;
      const uint8_t r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c);
      switch (dib.depth) {
        case 1:
        case 2:
        case 4:
        case 8: {
          const int32_t perByte = 8 / dib.depth;
          // The leftmost pixel sits in the highest bits. At depth 4, h = 0 gives shift 4 and h = 1
          // gives shift 0; at depth 1, h = 0 gives shift 7.
          const int32_t shift = 8 - dib.depth * (h % perByte + 1);
          row[h / perByte] |= uint8_t(NearestIndex(dib.colors, c, &memo) << shift);
          break;
        }
        case 16: {
          // Five bits per channel, low byte first: pure red becomes 31 << 10 = 0x7C00 and is
          // stored as 00 7C.
          const uint16_t word = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
          row[h * 2] = uint8_t(word), row[h * 2 + 1] = uint8_t(word >> 8);
          break;
        }
        case 24: row[h * 3] = b, row[h * 3 + 1] = g, row[h * 3 + 2] = r; break;
        // What is left is depth 32, as CreateDIBSection turns away depths outside its list.
        default: row[h * 4] = b, row[h * 4 + 1] = g, row[h * 4 + 2] = r; break;
      }
    }
  }
}

}  // namespace

BitmapObject::~BitmapObject() {
  // The set holds plain pointers, so a section has to leave it before its memory goes, or the next
  // SyncDibSections would pack a dead object. Bitmaps without a dib were not entered.
  if (dib) DibSections().erase(this);
}

void SyncDibSections() {
  // Copying goes one way, from surface to packed bits, and rebuilds whole rows, so bytes a caller
  // has written into the bits are replaced.
  for (BitmapObject* bitmap : DibSections()) Pack(*bitmap);
}


namespace {

// One channel of a bit-field pixel scaled to 8 bits.
uint8_t DibFieldChannel(uint32_t pixel, uint32_t mask) {
  // A zero mask has no lowest set bit, and the search below would not end on one.
  if (mask == 0) return 0;
  int32_t shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  int32_t bits = 0;
  while (shift + bits < 32 && (mask >> (shift + bits) & 1)) ++bits;
  const uint32_t value = (pixel & mask) >> shift;
  // Wide fields keep their top 8 bits: a 10-bit value loses its lowest two.
  if (bits >= 8) return uint8_t(value >> (bits - 8));
  const uint32_t top = (1u << bits) - 1;
  // Narrow fields are scaled with rounding so that full stays full: for 5 bits, 31 gives 255 and
  // 16 gives (4080 + 15) / 31 = 132. Plain shifting would leave the brightest value at 248.
  return uint8_t((value * 255 + top / 2) / top);
}

// The DIB's pixels, top row first; false for a form not drawn here.
bool DecodeDibRows(const win::BITMAPINFO* info, const void* bits, gfx::Surface* out) {
  if (!info || !bits) return false;
  const win::BITMAPINFOHEADER& h = info->bmiHeader;
  const int32_t depth = h.biBitCount;
  const bool indexed = depth == 1 || depth == 2 || depth == 4 || depth == 8;
  const bool fields = h.biCompression == win::BI_BITFIELDS;
  // INT32_MIN is refused because the negation for top-down images below cannot represent its
  // positive value.
  if (h.biSize < 40 || h.biWidth < 1 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1) return false;
  if (!(h.biCompression == win::BI_RGB || (fields && (depth == 16 || depth == 32)))) return false;
  if (!indexed && depth != 16 && depth != 24 && depth != 32) return false;
  const int32_t width = h.biWidth;
  const bool bottomUp = h.biHeight > 0;
  const int32_t height = bottomUp ? h.biHeight : -h.biHeight;
  if (width > gfx::kMaxSurfaceSide || height > gfx::kMaxSurfaceSide) return false;
  if (out->Create(width, height, gfx::kWhite) != 0) return false;
  // The table (or the masks) follows the header, whatever its size says.
  const auto* after = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  // The defaults for BI_RGB are 5-5-5 at depth 16 and one byte per channel at depth 32;
  // BI_BITFIELDS replaces them with the three masks stored after the header. memcpy is used
  // because a header of odd size may leave them unaligned.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (depth == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (fields) std::memcpy(masks, after, sizeof(masks));
  std::vector<gfx::Color> table;
  if (indexed) {
    const uint32_t entries = 1u << depth;
    // A count of 0 means a full table, and a larger count than the depth can index is cut down to
    // it, so the read does not run past the entries the pixels could use.
    const uint32_t given = h.biClrUsed == 0 || h.biClrUsed > entries ? entries : h.biClrUsed;
    for (uint32_t i = 0; i < given; ++i) {
      win::RGBQUAD q;
      std::memcpy(&q, after + 4 * size_t(i), 4);
      table.push_back(TableColor(q));
    }
    // Padding a short table to its full size keeps a pixel value in range even when the file names
    // no colour for it; such pixels come out black.
    table.resize(entries, gfx::kBlack);
  }
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and occupy (120 +
  // 31) / 32 * 4 = 16.
  const size_t rowBytes = size_t((int64_t(width) * depth + 31) / 32 * 4);
  const auto* bytes = static_cast<const uint8_t*>(bits);
  for (int32_t v = 0; v < height; ++v) {
    // The surface is filled from the top down, so a bottom-up image starts with its last stored
    // row.
    const uint8_t* row = bytes + size_t(bottomUp ? height - 1 - v : v) * rowBytes;
    uint32_t* pixels = out->Row(v);
    for (int32_t x = 0; x < width; ++x) {
      if (indexed) {
        const int32_t perByte = 8 / depth, shift = 8 - depth * (x % perByte + 1);
        pixels[x] = table[size_t((row[x / perByte] >> shift) & ((1 << depth) - 1))];
      } else if (depth == 24) {
        const uint8_t* p = row + 3 * size_t(x);
        pixels[x] = gfx::MakeColor(p[2], p[1], p[0]);
      } else {
        const uint32_t pixel = depth == 16 ? uint32_t(row[2 * x] | row[2 * x + 1] << 8)
                                           : uint32_t(row[4 * x]) | uint32_t(row[4 * x + 1]) << 8 |
                                                 uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 3]) << 24;
        pixels[x] = gfx::MakeColor(DibFieldChannel(pixel, masks[0]), DibFieldChannel(pixel, masks[1]),
                                   DibFieldChannel(pixel, masks[2]));
      }
    }
  }
  return true;
}

int32_t DrawDibRows(win::HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                    int32_t srcWidth, int32_t srcHeight, const void* bits, const win::BITMAPINFO* info,
                    win::UINT usage, uint32_t rop) {
  gfx::Surface source;
  if (!dc || usage != win::DIB_RGB_COLORS || !DecodeDibRows(info, bits, &source)) return 0;
  // A bottom-up DIB's source rectangle stands on its bottom row.
  const int32_t top = info->bmiHeader.biHeight > 0 ? source.Height() - srcY - srcHeight : srcY;
  win::HDC from = CreateSurfaceDC(&source);
  if (!from) return 0;
  const win::BOOL done = Blit(dc, x, y, width, height, from, srcX, top, srcWidth, srcHeight, rop);
  // The temporary context draws from the local surface, so it has to be deleted before this
  // function returns and the surface is destroyed.
  win::DeleteDC(from);
  Trace("DIB rows " + std::to_string(source.Width()) + " " + std::to_string(source.Height()) + " at " +
        std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " + std::to_string(height));
  // Success is reported as the height of the whole DIB, not the number of rows copied or drawn.
  return done ? source.Height() : 0;
}

}  // namespace

}  // namespace gdi

namespace win {

using namespace gdi;

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, uint32_t) {
  // Cleared up front, so that the failure returns below leave the caller with null instead of a
  // stale pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const int32_t depth = header.biBitCount;
  if (header.biSize < 40 || header.biPlanes != 1 || header.biCompression != BI_RGB) return nullptr;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
    return nullptr;
  const int32_t width = header.biWidth;
  const int32_t height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  if (width < 1 || height < 1 || width > gfx::kMaxSurfaceSide || height > gfx::kMaxSurfaceSide) return nullptr;
  auto dib = std::make_unique<DibData>();
  dib->depth = depth;
  dib->header = header;
  dib->rowBytes = int32_t((int64_t(width) * depth + 31) / 32 * 4);
  if (depth <= 8) {
    const uint32_t entries = 1u << depth;
    const uint32_t given = header.biClrUsed == 0 || header.biClrUsed > entries ? entries : header.biClrUsed;
    // The entries given are copied and the rest made black, so colors has 1 << depth entries. The
    // starting colour below relies on entry 0 being there.
    dib->colors.assign(info->bmiColors, info->bmiColors + given);
    dib->colors.resize(entries, RGBQUAD{0, 0, 0, 0});
  }
  dib->bits.assign(size_t(dib->rowBytes) * size_t(height), 0);
  auto* b = new BitmapObject();
  // Zero bits are colour 0 of the table, or black.
  const gfx::Color start = depth <= 8 ? TableColor(dib->colors[0]) : gfx::kBlack;
  if (b->pixels.Create(width, height, start) != qzerr::kNone) {
    // At this point b has no dib yet and is not in the set, so the destructor has nothing to take
    // out.
    delete b;
    return nullptr;
  }
  b->dib = std::move(dib);
  DibSections().insert(b);
  Register(b);
  Trace("CreateDIBSection " + std::to_string(width) + " " + std::to_string(height) + " " +
        std::to_string(depth));
  // The caller keeps this pointer, and Pack writes through the same buffer in place. Code that
  // resizes or replaces dib->bits would leave the caller with a dangling address.
  if (bits) *bits = b->dib->bits.data();
  return b;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, uint32_t init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header || header->biSize < 40 || header->biWidth < 1 || header->biHeight == 0) return nullptr;
  const int32_t width = header->biWidth;
  const bool bottomUp = header->biHeight > 0;
  const int32_t height = bottomUp ? header->biHeight : -header->biHeight;
  if (width > gfx::kMaxSurfaceSide || height > gfx::kMaxSurfaceSide) return nullptr;
  HBITMAP made = CreateCompatibleBitmap(dc, width, height);
  // Without CBM_INIT the caller wants just a bitmap of this size, so bits, info and usage are not
  // looked at.
  if (!made || !(init & CBM_INIT)) return made;
  const int32_t depth = header->biBitCount;
  const bool indexed = depth == 1 || depth == 4 || depth == 8;
  if (!bits || !info || usage != DIB_RGB_COLORS || header->biCompression != BI_RGB || header->biPlanes != 1 ||
      (!indexed && depth != 24 && depth != 32)) {
    // The bitmap was made before the pixel format was checked, so a refusal has to give it back.
    DeleteObject(made);
    return nullptr;
  }
  std::vector<gfx::Color> table;
  if (indexed) {
    const uint32_t entries = 1u << depth;
    // Size, depth and row order come from header, but the colour count and the table come from
    // info.
    const uint32_t given = info->bmiHeader.biClrUsed == 0 || info->bmiHeader.biClrUsed > entries
                               ? entries
                               : info->bmiHeader.biClrUsed;
    for (uint32_t i = 0; i < given; ++i) table.push_back(TableColor(info->bmiColors[i]));
    table.resize(entries, gfx::kBlack);
  }
  auto* b = As<BitmapObject>(made, Kind::kBitmap);
  const int32_t rowBytes = int32_t((int64_t(width) * depth + 31) / 32 * 4);
  const auto* bytes = static_cast<const uint8_t*>(bits);
  for (int32_t v = 0; v < height; ++v) {
    const uint8_t* row = bytes + size_t(bottomUp ? height - 1 - v : v) * size_t(rowBytes);
    for (int32_t h = 0; h < width; ++h) {
      gfx::Color c;
      if (indexed) {
        const int32_t perByte = 8 / depth;
        const int32_t shift = 8 - depth * (h % perByte + 1);
        c = table[(row[h / perByte] >> shift) & ((1 << depth) - 1)];
      } else {
        // Depths 24 and 32 share this path: the step is 3 or 4 bytes, and the fourth byte is
        // ignored.
        const uint8_t* p = row + h * (depth / 8);
        c = gfx::Color(p[2]) << 16 | gfx::Color(p[1]) << 8 | p[0];
      }
      // A one-bit bitmap keeps white for the light half, black for the rest.
      if (b->mono) c = ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) >= 384 ? gfx::kWhite : gfx::kBlack;
      b->pixels.SetPixelAt(h, v, c);
    }
  }
  Trace("CreateDIBitmap " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(depth));
  return made;
}


int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, uint32_t width, uint32_t height, int32_t srcX,
                          int32_t srcY, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                          UINT usage) {
  // An image is accepted only in one piece, with scan 0 first and at least as many lines as it is
  // high; bands are refused. The height is widened to 64 bits before abs, and sizes above
  // INT32_MAX are refused because the casts below would make them negative.
  if (!info || startScan != 0 || int64_t(lines) < std::abs(int64_t(info->bmiHeader.biHeight)) ||
      width > uint32_t(INT32_MAX) || height > uint32_t(INT32_MAX)) {
    return 0;
  }
  return gdi::DrawDibRows(dc, x, y, int32_t(width), int32_t(height), srcX, srcY, int32_t(width), int32_t(height),
                          bits, info, usage, SRCCOPY);
}

int32_t StretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                      int32_t srcWidth, int32_t srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                      uint32_t rop) {
  // The DIB is decoded before the operation is looked at, so an unusable one returns 0 even for an
  // operation that does not read a source.
  return gdi::DrawDibRows(dc, x, y, width, height, srcX, srcY, srcWidth, srcHeight, bits, info, usage, rop);
}

}  // namespace win
