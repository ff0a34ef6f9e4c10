// Pictures to and from the system's bitmaps (packed DIBs) and drawn into
// enhanced metafiles. Helpers live in a named namespace: the folder is built
// in one unit with the clipboard hook.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_pictures.h"
#include "platform/gdi/native_contexts.h"
#include "platform/mem/handles.h"
#include "platform/qd/pack_bits.h"
#include "platform/qd/port.h"
#include "platform/ui/win_clipboard.h"
#include "shell/ui/clipboard_hook.h"

namespace clipboard_pictures {

constexpr int32_t kMaxBitmapSide = 15000;
constexpr int32_t kMaxRowBytes = 15000;
constexpr int32_t kPixelsPerMeter96 = 3780;  // 96 per inch

struct PictWriter {
  std::vector<uint8_t> b;
  void Word(uint32_t v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }
  void Long(uint32_t v) { Word(v >> 16), Word(v & 0xFFFF); }
  void Box(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    Word(uint32_t(top)), Word(uint32_t(left)), Word(uint32_t(bottom)), Word(uint32_t(right));
  }
  // A row as pictures keep it: raw below 8 bytes, else its packed length
  // (2 bytes when the header's row bytes exceed 250) and the packed bytes.
  void Row(const uint8_t* row, int32_t n, int32_t headerRowBytes) {
    if (headerRowBytes < 8) {
      b.insert(b.end(), row, row + n);
      return;
    }
    std::vector<uint8_t> packed;
    PackBitsAppend(row, size_t(n), &packed);
    if (headerRowBytes > 250) Word(uint32_t(packed.size()));
    else b.push_back(uint8_t(packed.size()));
    b.insert(b.end(), packed.begin(), packed.end());
  }
};

// The parts of a packed DIB (header, colour table, rows) once checked.
struct Dib {
  int32_t width = 0, height = 0, depth = 0;
  bool topDown = false;
  int32_t rowBytes = 0;
  const uint8_t* colors = nullptr;  // blue, green, red, 0
  int32_t colorCount = 0;
  const uint8_t* bits = nullptr;
  const uint8_t* Row(int32_t v) const { return bits + size_t(topDown ? v : height - 1 - v) * size_t(rowBytes); }
};

OSErr ParseDib(const uint8_t* d, int32_t size, Dib* dib) {
  if (!d || size < 40) return qzerr::kParam;
  const uint32_t headerSize = LoadLE32(d);
  dib->width = int32_t(LoadLE32(d + 4));
  const int32_t rawHeight = int32_t(LoadLE32(d + 8));
  dib->depth = LoadLE16(d + 14);
  const uint32_t compression = LoadLE32(d + 16), used = LoadLE32(d + 32);
  if (headerSize < 40 || headerSize > uint32_t(size) || LoadLE16(d + 12) != 1 || compression != 0 ||
      rawHeight == INT32_MIN)
    return qzerr::kParam;
  dib->topDown = rawHeight < 0;
  dib->height = rawHeight < 0 ? -rawHeight : rawHeight;
  const int32_t depth = dib->depth;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return qzerr::kParam;
  if (dib->width < 1 || dib->height < 1 || dib->width > kMaxBitmapSide || dib->height > kMaxBitmapSide)
    return qzerr::kParam;
  dib->rowBytes = int32_t((int64_t(dib->width) * depth + 31) / 32 * 4);
  if (depth <= 8) {
    const uint32_t entries = 1u << depth;
    if (used > entries) return qzerr::kParam;
    dib->colorCount = int32_t(used == 0 ? entries : used);
  }
  const int64_t colorsAt = headerSize, bitsAt = colorsAt + int64_t(dib->colorCount) * 4;
  if (bitsAt + int64_t(dib->rowBytes) * dib->height > size) return qzerr::kParam;
  dib->colors = d + colorsAt;
  dib->bits = d + bitsAt;
  return qzerr::kNone;
}

void PictHead(PictWriter* w, int32_t width, int32_t height) {
  w->Word(0x0011), w->Word(0x02FF);
  w->Word(0x0C00), w->Word(0xFFFE), w->Word(0);
  w->Long(0x00480000u), w->Long(0x00480000u);
  w->Box(0, 0, height, width);
  w->Long(0);
  w->Word(0x0001), w->Word(10), w->Box(0, 0, height, width);
}

// The pixel map's fields after its bounds, and the copy onto itself.
void PixMapTail(PictWriter* w, int32_t packType, int32_t pixelType, int32_t pixelSize, int32_t cmpCount,
                int32_t cmpSize) {
  w->Word(0), w->Word(uint32_t(packType)), w->Long(0);
  w->Long(0x00480000u), w->Long(0x00480000u);
  w->Word(uint32_t(pixelType)), w->Word(uint32_t(pixelSize)), w->Word(uint32_t(cmpCount)), w->Word(uint32_t(cmpSize));
  w->Long(0), w->Long(0), w->Long(0);
}

Handle ToHandle(const std::vector<uint8_t>& bytes, OSErr* error) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!h) {
    *error = qzerr::kMemFull;
    return nullptr;
  }
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// A picture's size word and frame sit in machine order in memory; the frame
// moved to (0, 0) is where every renderer here draws.
bool PictureFrame(const uint8_t* picture, int32_t size, int32_t* width, int32_t* height) {
  if (!picture || size < 12) return false;
  int16_t frame[4];
  std::memcpy(frame, picture + 2, sizeof(frame));
  *width = int32_t(frame[3]) - frame[1];
  *height = int32_t(frame[2]) - frame[0];
  return *width > 0 && *height > 0 && *width <= kMaxBitmapSide && *height <= kMaxBitmapSide;
}

// Draws the picture (its frame moved to (0, 0)) into the context through the
// layer's picture player; the current port records none of it meanwhile.
// kParam for a picture the player refuses.
OSErr DrawIntoContext(win::HDC dc, const uint8_t* picture, int32_t size, int32_t width, int32_t height) {
  Handle copy = AllocHandle(size);
  if (!copy) return qzerr::kMemFull;
  std::memcpy(*copy, picture, size_t(size));
  GrafPtr port = CurrentPort();
  Handle recording = port ? port->pictureSave : nullptr;
  if (port) port->pictureSave = nullptr;
  const win::RECT all{0, 0, width, height};
  const OSErr played = gdi::DrawPictureOnDC(dc, reinterpret_cast<PicHandle>(copy), &all);
  if (port) port->pictureSave = recording;
  FreeHandle(copy);
  return played;
}

}  // namespace clipboard_pictures

using namespace clipboard_pictures;

Handle BitmapToPicture(const uint8_t* dibBytes, int32_t size, OSErr* error) {
  OSErr ignored;
  if (!error) error = &ignored;
  *error = qzerr::kNone;
  Dib dib;
  if ((*error = ParseDib(dibBytes, size, &dib)) != qzerr::kNone) return nullptr;
  // 16 bits are read as 24, 24 kept as 32 bits a pixel.
  const int32_t pixelSize = dib.depth <= 8 ? dib.depth : 32;
  const int32_t rowBytes = int32_t((int64_t(pixelSize) * dib.width + 31) / 32 * 4);
  if (rowBytes > kMaxRowBytes) {
    *error = qzerr::kParam;
    return nullptr;
  }
  const int32_t w = dib.width, h = dib.height;
  PictWriter p;
  PictHead(&p, w, h);
  std::vector<uint8_t> row(size_t(std::max(rowBytes, 3 * w)));
  if (dib.depth == 1) {
    // A bit map: set bits are black, the reverse of a DIB's usual table.
    p.Word(0x0098), p.Word(uint32_t(rowBytes));
    p.Box(0, 0, h, w), p.Box(0, 0, h, w), p.Box(0, 0, h, w), p.Word(0);
    for (int32_t v = 0; v < h; ++v) {
      const uint8_t* src = dib.Row(v);
      for (int32_t i = 0; i < rowBytes; ++i) row[size_t(i)] = uint8_t(~src[i]);
      p.Row(row.data(), rowBytes, rowBytes);
    }
  } else if (dib.depth <= 8) {
    const int32_t entries = 1 << dib.depth;
    p.Word(0x0098), p.Word(uint32_t(rowBytes) | 0x8000u);
    p.Box(0, 0, h, w);
    PixMapTail(&p, 0, 0, dib.depth, 1, dib.depth);
    p.Long(0), p.Word(0), p.Word(uint32_t(entries - 1));
    for (int32_t i = 0; i < entries; ++i) {
      // Entries past the DIB's own count are black.
      const uint8_t* q = i < dib.colorCount ? dib.colors + 4 * i : nullptr;
      p.Word(uint32_t(i));
      p.Word(q ? q[2] * 257u : 0), p.Word(q ? q[1] * 257u : 0), p.Word(q ? q[0] * 257u : 0);
    }
    p.Box(0, 0, h, w), p.Box(0, 0, h, w), p.Word(0);
    for (int32_t v = 0; v < h; ++v) p.Row(dib.Row(v), rowBytes, rowBytes);
  } else {
    p.Word(0x009A), p.Long(0x000000FF), p.Word(uint32_t(rowBytes) | 0x8000u);
    p.Box(0, 0, h, w);
    PixMapTail(&p, 4, 16, 32, 3, 8);
    p.Box(0, 0, h, w), p.Box(0, 0, h, w), p.Word(0);
    for (int32_t v = 0; v < h; ++v) {
      const uint8_t* src = dib.Row(v);
      // Packed as red, green and blue planes of the row.
      for (int32_t x = 0; x < w; ++x) {
        uint8_t r, g, b;
        if (dib.depth == 16) {
          const uint16_t word = LoadLE16(src + 2 * x);
          r = uint8_t((word >> 10 & 31) * 255 / 31), g = uint8_t((word >> 5 & 31) * 255 / 31);
          b = uint8_t((word & 31) * 255 / 31);
        } else {
          const uint8_t* px = src + x * (dib.depth / 8);
          b = px[0], g = px[1], r = px[2];
        }
        row[size_t(x)] = r, row[size_t(w + x)] = g, row[size_t(2 * w + x)] = b;
      }
      p.Row(row.data(), 3 * w, rowBytes);
    }
  }
  if (p.b.size() % 2) p.b.push_back(0);
  p.Word(0x00FF);
  std::vector<uint8_t> all(10 + p.b.size(), 0);
  const int16_t head[5] = {int16_t(std::min<size_t>(p.b.size() + 10, 0xFFFF)), 0, 0, int16_t(h), int16_t(w)};
  std::memcpy(all.data(), head, sizeof(head));  // machine order, as the layer keeps a picture's head
  std::memcpy(all.data() + 10, p.b.data(), p.b.size());
  return ToHandle(all, error);
}

int32_t PutBitmapAsPicture() {
  Handle block = win::GetClipboardData(win::CF_DIB);
  if (!block || !*block) return 0;
  Handle picture = BitmapToPicture(reinterpret_cast<const uint8_t*>(*block), HandleByteSize(block), nullptr);
  if (!picture) return 0;
  const int32_t size = HandleByteSize(picture);
  if (!win::SetClipboardData(win::RegisterClipboardFormatA("Mac-PICT"), picture)) {
    FreeHandle(picture);
    return 0;
  }
  return size;
}

Handle PictureToDib(const uint8_t* picture, int32_t size, OSErr* error) {
  OSErr ignored;
  if (!error) error = &ignored;
  int32_t width, height;
  if (!PictureFrame(picture, size, &width, &height)) {
    *error = qzerr::kParam;
    return nullptr;
  }
  win::BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top down, turned when packed
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::HBITMAP bitmap = dc ? win::CreateDIBSection(dc, &info, win::DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  win::HGDIOBJ old = bitmap ? win::SelectObject(dc, bitmap) : nullptr;
  Handle out = nullptr;
  *error = qzerr::kMemFull;
  if (old) {
    win::RECT all{0, 0, width, height};
    win::FillRect(dc, &all, win::GetStockObject(win::WHITE_BRUSH));
    *error = DrawIntoContext(dc, picture, size, width, height);
    win::GdiFlush();
    if (*error == qzerr::kNone) {
      const size_t bitsBytes = size_t(width) * size_t(height) * 4;
      std::vector<uint8_t> dib(40 + bitsBytes, 0);
      StoreLE32(&dib[0], 40), StoreLE32(&dib[4], uint32_t(width)), StoreLE32(&dib[8], uint32_t(height));
      StoreLE16(&dib[12], 1), StoreLE16(&dib[14], 32);
      StoreLE32(&dib[20], uint32_t(bitsBytes));
      // The picture's size on paper, at the screen's 96 pixels an inch.
      StoreLE32(&dib[24], kPixelsPerMeter96), StoreLE32(&dib[28], kPixelsPerMeter96);
      const auto* top = static_cast<const uint8_t*>(bits);
      for (int32_t v = 0; v < height; ++v)
        std::memcpy(&dib[40 + size_t(height - 1 - v) * size_t(width) * 4], top + size_t(v) * size_t(width) * 4,
                    size_t(width) * 4);
      out = ToHandle(dib, error);
    }
    win::SelectObject(dc, old);
  }
  if (bitmap) win::DeleteObject(bitmap);
  if (dc) win::DeleteDC(dc);
  return out;
}

bool PutPictureAsBitmap(const uint8_t* picture, int32_t size) {
  Handle dib = PictureToDib(picture, size, nullptr);
  if (!dib) return false;
  if (win::SetClipboardData(win::CF_DIB, dib)) return true;
  FreeHandle(dib);
  return false;
}

bool PutEmulationPalette() {
  win::HPALETTE palette = gdi::GetEmulationPalette();
  int16_t count = 0;
  if (!palette || win::GetObjectA(palette, 2, &count) != 2 || count <= 0) return false;
  const int32_t n = std::min<int32_t>(count, 256);
  std::vector<win::PALETTEENTRY> entries(static_cast<size_t>(n));
  win::GetPaletteEntries(palette, 0, uint32_t(n), entries.data());
  Handle block = AllocHandle(4 + 4 * n);
  if (!block) return false;
  uint8_t* b = reinterpret_cast<uint8_t*>(*block);
  StoreLE16(b, 0x300), StoreLE16(b + 2, uint16_t(n));
  for (int32_t i = 0; i < n; ++i) {
    b[4 + 4 * i] = entries[size_t(i)].peRed, b[5 + 4 * i] = entries[size_t(i)].peGreen;
    b[6 + 4 * i] = entries[size_t(i)].peBlue, b[7 + 4 * i] = entries[size_t(i)].peFlags;
  }
  if (win::SetClipboardData(win::CF_PALETTE, block)) return true;
  FreeHandle(block);
  return false;
}

win::HENHMETAFILE PictureToEnhMetafile(const uint8_t* picture, int32_t size) {
  int32_t width, height;
  if (!PictureFrame(picture, size, &width, &height)) return nullptr;
  // The current port's context (the layer's fallback one without a port)
  // is the reference; the frame in 0.01 mm at its pixels per inch, so the
  // metafile's canvas has the picture's size in pixels.
  GrafPtr port = CurrentPort();
  win::HDC reference = NativeDeviceContext(port);
  if (!reference) reference = FallbackDeviceContext();
  int32_t ppiX = reference ? win::GetDeviceCaps(reference, win::LOGPIXELSX) : 0;
  int32_t ppiY = reference ? win::GetDeviceCaps(reference, win::LOGPIXELSY) : 0;
  if (ppiX <= 0) ppiX = 96;
  if (ppiY <= 0) ppiY = 96;
  const win::RECT frame{0, 0, int32_t((int64_t(width) * 2540 + ppiX / 2) / ppiX),
                        int32_t((int64_t(height) * 2540 + ppiY / 2) / ppiY)};
  win::HDC dc = win::CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
  if (!dc) return nullptr;
  win::SetGraphicsMode(dc, win::GM_COMPATIBLE);
  win::SetStretchBltMode(dc, win::COLORONCOLOR);
  win::SetMapMode(dc, win::MM_TEXT);
  win::SetWindowOrgEx(dc, 0, 0, nullptr);  // the frame moved to (0, 0)
  // The picture's own drawing calls become the metafile's records.
  const bool drawn = DrawIntoContext(dc, picture, size, width, height) == qzerr::kNone;
  win::HENHMETAFILE metafile = win::CloseEnhMetaFile(dc);
  if (!drawn && metafile) {
    win::DeleteEnhMetaFile(metafile);
    return nullptr;
  }
  return metafile;
}

bool PictureToMetafile(MetafilePictRecord* out, const uint8_t* picture, int32_t size) {
  if (!out) return false;
  *out = MetafilePictRecord{};
  int16_t frame[4];
  if (!picture || size < 12) return false;
  std::memcpy(frame, picture + 2, sizeof(frame));
  Handle dib = PictureToDib(picture, size, nullptr);
  if (!dib) return false;
  const int32_t dibBytes = HandleByteSize(dib);
  const int32_t width = int32_t(LoadLE32(*dib + 4)), height = int32_t(LoadLE32(*dib + 8));
  // Header, window origin and extent (the frame where it lies), the drawn
  // bitmap stretched onto the frame, end; sizes count 16-bit words.
  std::vector<uint8_t> m;
  auto word = [&](uint32_t v) { m.push_back(uint8_t(v)), m.push_back(uint8_t(v >> 8)); };
  auto dword = [&](uint32_t v) { word(v & 0xFFFF), word(v >> 16); };
  const uint32_t stretchWords = 3 + 2 + 1 + 8 + uint32_t(dibBytes) / 2;
  const uint32_t totalWords = 9 + 5 + 5 + stretchWords + 3;
  word(1), word(9), word(0x0300), dword(totalWords), word(0), dword(stretchWords), word(0);
  dword(5), word(0x020B), word(uint16_t(frame[0])), word(uint16_t(frame[1]));  // window origin y, x
  dword(5), word(0x020C), word(uint32_t(height)), word(uint32_t(width));      // window extent y, x
  dword(stretchWords), word(0x0F43), dword(win::SRCCOPY), word(0);
  word(uint32_t(height)), word(uint32_t(width)), word(0), word(0);  // source
  word(uint32_t(height)), word(uint32_t(width)), word(uint16_t(frame[0])), word(uint16_t(frame[1]));
  m.insert(m.end(), reinterpret_cast<const uint8_t*>(*dib), reinterpret_cast<const uint8_t*>(*dib) + dibBytes);
  FreeHandle(dib);
  dword(3), word(0);
  const win::HMETAFILE metafile = win::SetMetaFileBitsEx(uint32_t(m.size()), m.data());
  if (!metafile) return false;
  *out = MetafilePictRecord{1, width, height, metafile};
  return true;
}
