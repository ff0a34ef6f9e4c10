// Icons on the port: toolbox bit and pixel maps turned into GDI bitmaps, and
// the icon drawn from them through its mask with the raster operations.
#include <cstring>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/vport.h"
#include "platform/qd/pack_bits.h"

namespace {

// The bytes of a run-length packed row: a one-byte count for rows of up to
// 250 bytes, a two-byte count for longer ones; false when the count or the
// unpacked bytes run past the data.
bool UnpackCountedRun(const uint8_t** at, const uint8_t* end, int32_t rowBytes, uint8_t* out, int32_t outSize) {
  // The row is read through a working copy, so the caller's position moves only when the whole row
  // has unpacked.
  const uint8_t* p = *at;
  int32_t count;
  // The width of the count follows the map's rowBytes, not the size unpacked, so all three runs of
  // a 32-bit row use the same kind. A two-byte count has its high byte first: 01 2C is 256 + 44 =
  // 300.
  if (rowBytes > 250) {
    if (end - p < 2) return false;
    count = p[0] << 8 | p[1];
    p += 2;
  } else {
    if (end - p < 1) return false;
    count = p[0];
    p += 1;
  }
  if (end - p < count || !UnpackBitsChecked(p, size_t(count), out, size_t(outSize))) return false;
  *at = p + count;
  return true;
}

}  // namespace

// Builds a one-bit bitmap, which the caller owns, with each copied byte inverted: GDI paints 0
// bits in the text colour and 1 bits in the background colour, so set source bits come out as ink.
// The caller must supply height whole rows of rowBytes at baseAddr.
win::HBITMAP VPort::MakeMonoBitmap(const BitMap& bits) {
  const int32_t width = bits.bounds.right - bits.bounds.left;
  const int32_t height = bits.bounds.bottom - bits.bounds.top;
  if (width < 1 || height < 1 || !bits.baseAddr) return nullptr;
  // CreateBitmap takes rows padded to 16 bits: a width of 17 needs 3 bytes and gets 4, a width of
  // 16 gets 2.
  const int32_t rowBytes = ((width + 7) / 8 + 1) & ~1;
  const int32_t sourceRowBytes = bits.rowBytes & 0x7FFF;
  // Taking the smaller stride keeps reads inside a source row and writes inside a destination row.
  const int32_t copied = sourceRowBytes < rowBytes ? sourceRowBytes : rowBytes;
  std::vector<uint8_t> buffer(size_t(rowBytes) * size_t(height), 0);
  const auto* source = reinterpret_cast<const uint8_t*>(bits.baseAddr);
  for (int32_t v = 0; v < height; ++v)
    for (int32_t i = 0; i < copied; ++i)
      buffer[size_t(v) * size_t(rowBytes) + size_t(i)] = uint8_t(~source[size_t(v) * size_t(sourceRowBytes) + size_t(i)]);
  return win::CreateBitmap(width, height, 1, 1, buffer.data());
}

// Turns the map into a DIB of 8 bits with a colour table, or of 24 bits for direct pixels, and
// lets GDI make a bitmap for the port's context from it. Null is returned for a format not handled
// or for data that ends early; otherwise the caller owns the bitmap.
win::HBITMAP VPort::MakeColorBitmap(const PixMap& map) {
  const int32_t width = map.bounds.right - map.bounds.left;
  const int32_t height = map.bounds.bottom - map.bounds.top;
  if (width < 1 || height < 1 || !map.baseAddr || map.dataSize < 0) return nullptr;
  const bool direct = map.pixelType == 16;
  if (!direct && map.cmpCount != 1) return nullptr;
  const int32_t depth = map.pixelSize;
  if (direct ? (depth != 16 && depth != 32) : (depth != 1 && depth != 2 && depth != 4 && depth != 8)) return nullptr;

  // The header and colour table must lie end to end, as BITMAPINFO expects; a 24-bit DIB needs no
  // table.
  std::vector<uint8_t> info(sizeof(win::BITMAPINFOHEADER) + (direct ? 0 : 256 * sizeof(win::RGBQUAD)), 0);
  win::BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;  // rows run bottom-up
  header.biPlanes = 1;
  header.biBitCount = direct ? 24 : 8;
  header.biCompression = win::BI_RGB;
  header.biXPelsPerMeter = header.biYPelsPerMeter = 2800;
  if (!direct) {
    header.biClrUsed = 256;
    auto* colours = reinterpret_cast<win::RGBQUAD*>(info.data() + sizeof(header));
    // Index 0 is white unless the map's table sets it; the other indexes the table leaves out stay
    // black from the zero fill.
    colours[0] = win::RGBQUAD{0xFF, 0xFF, 0xFF, 0};
    for (int32_t i = 0; map.pmTable && i < map.pmTableCount; ++i) {
      const ColorSpec& spec = map.pmTable[i];
      // The value is used as an index into 256 entries, so others must be skipped.
      if (spec.value < 0 || spec.value > 255) continue;
      // Components have 16 bits and the high byte is kept: 0x8000 becomes 0x80.
      colours[spec.value] = win::RGBQUAD{uint8_t(spec.rgb.blue >> 8), uint8_t(spec.rgb.green >> 8),
                                         uint8_t(spec.rgb.red >> 8), 0};
    }
  }
  std::memcpy(info.data(), &header, sizeof(header));

  const int32_t pixelBytes = direct ? 3 : 1;
  // DIB rows are padded to 4 bytes: 5 pixels of 3 bytes take 15 and are stored in 16.
  const int32_t dibRowBytes = (pixelBytes * width + 3) & ~3;
  const int32_t rowBytes = map.rowBytes & 0x3FFF;
  // The row must hold width pixels at this depth, so 10 pixels of 4 bits need 5 bytes. The indexed
  // loop and the size of the row buffer both rely on this.
  if (rowBytes == 0 || int64_t(rowBytes) * 8 < int64_t(width) * depth) return nullptr;
  // Rows under 8 bytes are read as unpacked whatever the map says. Type 0 means the default for
  // the depth: 3 for 16 bits, 4 for 32.
  int32_t packType = rowBytes < 8 ? 1 : map.packType;
  if (packType == 0) packType = direct ? (depth == 16 ? 3 : 4) : 1;
  if (!direct) packType = 1;

  std::vector<uint8_t> pixels(size_t(dibRowBytes) * size_t(height), 0);
  const auto* data = reinterpret_cast<const uint8_t*>(map.baseAddr);
  const uint8_t* at = data;
  const uint8_t* end = data + map.dataSize;
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  std::vector<uint8_t> plane(size_t(width) * 3);
  for (int32_t v = 0; v < height; ++v) {
    // Source rows run from the top down and DIB rows from the bottom up, so the first source row
    // lands in the last place.
    uint8_t* out = pixels.data() + size_t(height - 1 - v) * size_t(dibRowBytes);
    if (!direct) {
      if (end - at < rowBytes) return nullptr;
      const int32_t mask = (1 << depth) - 1;
      for (int32_t h = 0; h < width; ++h) {
        const int32_t bit = h * depth;
        // The leftmost pixel sits in the high bits. At depth 2, pixel 5 starts at bit 10: byte 1,
        // shifted right by 8 - 2 - 2 = 4.
        out[h] = uint8_t((at[bit / 8] >> (8 - depth - bit % 8)) & mask);
      }
      at += rowBytes;
      continue;
    }
    // Direct rows: bytes in the DIB go blue, green, red.
    if (packType == 1 || packType == 2) {
      // Pack type 2 takes three bytes a pixel whatever the depth, so a 16-bit map that passed the
      // earlier width test can still be too narrow and is tested again.
      const int32_t stored = packType == 2 ? 3 : depth / 8;
      if (end - at < rowBytes || int64_t(stored) * width > rowBytes) return nullptr;
      for (int32_t h = 0; h < width; ++h) {
        const uint8_t* p = at + h * stored;
        uint8_t r, g, b;
        if (stored == 2) {
          // The word is big-endian with five bits per component, stretched so that 31 becomes 255
          // and 16 becomes 131.
          const int32_t word = p[0] << 8 | p[1];
          r = uint8_t((word >> 10 & 31) * 255 / 31), g = uint8_t((word >> 5 & 31) * 255 / 31),
          b = uint8_t((word & 31) * 255 / 31);
        } else if (stored == 3) {
          r = p[0], g = p[1], b = p[2];
        } else {
          r = p[1], g = p[2], b = p[3];
        }
        out[h * 3] = b, out[h * 3 + 1] = g, out[h * 3 + 2] = r;
      }
      at += rowBytes;
    } else if (packType == 3 && depth == 16) {
      // The unpacked size is width * 2, which fits the row buffer because of the earlier width
      // test.
      if (!UnpackCountedRun(&at, end, rowBytes, row.data(), width * 2)) return nullptr;
      for (int32_t h = 0; h < width; ++h) {
        const int32_t word = row[size_t(h) * 2] << 8 | row[size_t(h) * 2 + 1];
        out[h * 3] = uint8_t((word & 31) * 255 / 31);
        out[h * 3 + 1] = uint8_t((word >> 5 & 31) * 255 / 31);
        out[h * 3 + 2] = uint8_t((word >> 10 & 31) * 255 / 31);
      }
    } else if (packType == 4 && depth == 32) {
      // Three counted runs, the row's red, green and blue bytes.
      for (int32_t k = 0; k < 3; ++k)
        if (!UnpackCountedRun(&at, end, rowBytes, plane.data() + size_t(k) * size_t(width), width)) return nullptr;
      for (int32_t h = 0; h < width; ++h) {
        out[h * 3] = plane[size_t(2 * width + h)];
        out[h * 3 + 1] = plane[size_t(width + h)];
        out[h * 3 + 2] = plane[size_t(h)];
      }
    } else {
      return nullptr;
    }
  }
  return win::CreateDIBitmap(currentDC_, &header, win::CBM_INIT, pixels.data(),
                             reinterpret_cast<const win::BITMAPINFO*>(info.data()), win::DIB_RGB_COLORS);
}

// Makes whatever bitmaps and memory context are lacking, then draws. Modes of 0 or less draw in
// colour, 1 draws the shape in grey, 2 adds a white copy one pixel down and right, and higher
// modes only whiten the shape.
void VPort::DrawIcon(VIcon& icon, int16_t mode) {
  if (!currentDC_) return;
  if (!icon.bwBitmap || !icon.maskBitmap || !icon.colourBitmap) {
    Handle data = icon.GetData();
    if (!data || !gMemoryMgr) return;
    // The handle stays locked just while MakeBitmaps reads the bytes.
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(data));
    icon.MakeBitmaps(this, bytes, gMemoryMgr->GetHandleSize(data));
    gMemoryMgr->UnlockHandle(data);
    if (!icon.bwBitmap || !icon.maskBitmap || !icon.colourBitmap) return;
  }
  // The context is made once and serves later icons until ReleaseIconContext.
  if (!iconDC_) {
    iconDC_ = win::CreateCompatibleDC(currentDC_);
    if (iconDC_ && PortPaletteCount() > 0) {
      if (win::HPALETTE palette = gdi::GetEmulationPalette())
        iconKeptPalette_ = win::SelectPalette(iconDC_, palette, false);
    }
  }
  if (!iconDC_) return;

  // One-bit sources take their two colours from the destination context, so these are set for the
  // blits and put back at the end. A look colour of -1 falls back to white or black.
  const win::COLORREF keptBack = win::GetBkColor(currentDC_), keptText = win::GetTextColor(currentDC_);
  const int32_t back = LookColor(0), text = LookColor(10);
  win::SetBkColor(currentDC_, back == -1 ? 0xFFFFFF : win::COLORREF(back));
  win::SetTextColor(currentDC_, text == -1 ? 0 : win::COLORREF(text));

  const int32_t w = icon.width, h = icon.height;
  auto blit = [&](int32_t x, int32_t y, uint32_t rop) {
    if (!scaleFlag_ && !deviceFlag_) {
      win::BitBlt(currentDC_, originH_ + x, originV_ + y, w, h, iconDC_, 0, 0, rop);
      return;
    }
    const double fh = FactorH(), fv = FactorV();
    win::StretchBlt(currentDC_, int32_t(x * fh + originH_), int32_t(y * fv + originV_), int32_t(w * fh),
                    int32_t(h * fv), iconDC_, 0, 0, w, h, rop);
  };
  win::HGDIOBJ keptBitmap;
  if (mode <= 0) {
    // MERGEPAINT ORs in the inverted source, so black mask pixels turn the port white and white
    // ones leave it alone. SRCAND then lays the colours on that white; in the other order the
    // whitening would wipe them out.
    keptBitmap = win::SelectObject(iconDC_, icon.maskBitmap);
    blit(icon.x, icon.y, win::MERGEPAINT);
    win::SelectObject(iconDC_, icon.colourBitmap);
    blit(icon.x, icon.y, win::SRCAND);
  } else {
    keptBitmap = win::SelectObject(iconDC_, icon.bwBitmap);
    if (mode == 2) blit(icon.x + 1, icon.y + 1, win::MERGEPAINT);
    blit(icon.x, icon.y, win::MERGEPAINT);
    if (mode == 1 || mode == 2) {
      const int32_t grey = LookColor(21);
      // The 0 bits of the one-bit bitmap now blit as grey, while its 1 bits take the background
      // colour.
      win::SetTextColor(currentDC_, grey == -1 ? 0x808080 : win::COLORREF(grey));
      blit(icon.x, icon.y, win::SRCAND);
    }
  }
  // The bitmap must leave the context before DeleteBitmaps, since GDI does not delete a selected
  // bitmap.
  if (keptBitmap) win::SelectObject(iconDC_, keptBitmap);
  win::SetBkColor(currentDC_, keptBack);
  win::SetTextColor(currentDC_, keptText);

  // The Windows NT family keeps the bitmaps; the others are short of GDI
  // resources and build them again at the next drawing.
  const int32_t version = GetSystemVersion();
  if (version != 2 && version != 4 && version != 6 && version != 7) icon.DeleteBitmaps();
}

void VPort::DrawSizeBox(int32_t x, int32_t y) {
  if (!sizeBoxDecided_) {
    // Set before the attempt, so a missing icon is looked for only once.
    sizeBoxDecided_ = true;
    const int32_t version = GetSystemVersion();
    if (version != 1 && version != 2) {
      sizeBoxIcon_ = new VIcon(this, nullptr, "GrowWin95");
      if (!sizeBoxIcon_->GetData()) {
        delete sizeBoxIcon_;
        sizeBoxIcon_ = nullptr;
      }
    }
  }
  // The fill lies under the icon and is all that is drawn when there is none.
  SetFillColor(18);
  PaintRect(x, y, 16, 16);
  if (sizeBoxIcon_) {
    sizeBoxIcon_->SetPosition(x, y);
    DrawIcon(*sizeBoxIcon_, 0);
  }
}

void VPort::ReleaseIconContext() {
  if (!iconDC_) return;
  // The former palette goes back before the context is deleted. Clearing both fields lets the next
  // DrawIcon start afresh and makes a second release do nothing.
  if (iconKeptPalette_) win::SelectPalette(iconDC_, iconKeptPalette_, false);
  win::DeleteDC(iconDC_);
  iconDC_ = nullptr;
  iconKeptPalette_ = nullptr;
}
