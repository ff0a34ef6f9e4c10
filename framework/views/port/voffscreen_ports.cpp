/*
 * Gives ports that draw into memory bitmaps, and turns such bitmaps into PICT data. The buffered
 * port swaps its current context for a memory one, then copies the result to the attached context
 * or throws it away. Its state lives on the port's object stack, so starting, ending, cancelling
 * and reading the offset must agree on the order of the entries. The off-screen port draws on a
 * DIB section whose pixels MakePicture reads directly; metafiles and icons become pictures by
 * being drawn there first. The measuring port has just a one-pixel bitmap behind its context.
 */
#include "framework/views/port/voffscreen_ports.h"

#include <cstring>
#include <memory>
#include <vector>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/geometry/vshape.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/pack_bits.h"

namespace {

bool PaletteMode() { return PortPaletteCount() > 0; }

// Integers kept on the port's object stack beside pointers.
void* AsEntry(int32_t value) { return reinterpret_cast<void*>(intptr_t(value)); }
// The sign survives the round trip: -5 pushed as an entry comes back as -5, which buffer origins
// need.
int32_t FromEntry(void* entry) { return int32_t(reinterpret_cast<intptr_t>(entry)); }

// The big-endian body of a picture being written.
class PictWriter {
 public:
  std::vector<uint8_t> bytes;
  // Keeps the low 16 bits, high byte first: 0x1234 is stored as 12 34 and -1 as FF FF.
  void Word(int32_t v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
  }
  // Takes 64 bits so that a size shifted left by 16 does not overflow before it is split into two
  // words.
  void Long(int64_t v) {
    Word(int32_t(v >> 16 & 0xFFFF));
    Word(int32_t(v & 0xFFFF));
  }
  // Top, left, bottom, right.
  void Rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    Word(top), Word(left), Word(bottom), Word(right);
  }
};

// The pixel map fields after row bytes and bounds, up to the colour table.
void WritePixMapTail(PictWriter* w, int32_t packType, int32_t pixelType, int32_t pixelSize, int32_t cmpCount,
                     int32_t cmpSize) {
  w->Word(0);            // version
  w->Word(packType);
  w->Long(0);            // pack size
  w->Long(0x00480000);   // 72 dpi
  w->Long(0x00480000);
  w->Word(pixelType);
  w->Word(pixelSize);
  w->Word(cmpCount);
  w->Word(cmpSize);
  w->Long(0);            // plane bytes
  w->Long(0);            // colour table
  w->Long(0);            // reserved
}

}  // namespace

// Appends one row as a packed length followed by its PackBits data. The caller picks a one- or
// two-byte length, and it must match what a reader derives from the row bytes in the picture's
// header; otherwise the reader loses its place in all that follows.
static void PackPictRow(const uint8_t* row, int32_t rowBytes, bool wideCount, std::vector<uint8_t>* out) {
  // Rows of a few hundred bytes pack on the stack; longer ones on the heap.
  uint8_t stackBuffer[1024];
  std::vector<uint8_t> heapBuffer;
  // Worst case for data that does not compress: one extra byte for each 127 begun. A 254-byte row
  // gets 256; rows up to 1016 bytes fit the stack buffer.
  const int32_t room = rowBytes + (rowBytes + 126) / 127;
  uint8_t* buffer = stackBuffer;
  if (room > int32_t(sizeof(stackBuffer))) {
    heapBuffer.resize(size_t(room));
    buffer = heapBuffer.data();
  }
  Ptr source = reinterpret_cast<Ptr>(const_cast<uint8_t*>(row));
  Ptr destination = reinterpret_cast<Ptr>(buffer);
  PackBitsRun(&source, &destination, int16_t(rowBytes));
  // PackBitsRun moves destination past what it wrote, so the distance from the buffer's start is
  // the packed length.
  const int32_t packed = int32_t(reinterpret_cast<uint8_t*>(destination) - buffer);
  if (wideCount) out->push_back(uint8_t(packed >> 8));
  out->push_back(uint8_t(packed));
  out->insert(out->end(), buffer, buffer + packed);
}

void AppendPackedPictRow(const uint8_t* row, int32_t rowBytes, std::vector<uint8_t>* out) {
  // A 250-byte row packs into at most 252 bytes, so a single length byte still holds it.
  PackPictRow(row, rowBytes, rowBytes > 250, out);
}

// ---- buffered port

VBufferedPort::VBufferedPort(win::HDC dc) : VPort(dc, true) {}

VBufferedPort::~VBufferedPort() { CancelBuffering(); }

// Buffering is cancelled while the attached context is still there to go back to.
void VBufferedPort::Close() {
  CancelBuffering();
  VPort::Close();
}

// Redirects drawing to a bitmap the size of the frame's bounds. Nothing changes when buffering
// already runs, the frame has no buffer geometry, no context is attached or the bitmap cannot be
// made; drawing then goes on where it went before. On success the stack holds, from the bottom:
// old palette, old bitmap, frame, width, height, x, y.
void VBufferedPort::BeginBuffering(VObject* frame) {
  auto* geometry = dynamic_cast<VBufferGeometry*>(frame);
  win::HDC attached = GetAttachedDC();
  if (IsBuffering() || !geometry || !attached) return;
  int32_t x = 0, y = 0, width = 0, height = 0;
  geometry->GetBufferBounds(&x, &y, &width, &height);
  ResetFraction();
  win::GdiFlush();
  win::HDC memory = win::CreateCompatibleDC(attached);
  if (!memory) return;
  win::HPALETTE oldPalette = nullptr;
  if (PaletteMode()) {
    win::HPALETTE current = win::SelectPalette(attached, static_cast<win::HPALETTE>(win::GetStockObject(win::DEFAULT_PALETTE)), 0);
    win::SelectPalette(attached, current, 0);
    oldPalette = win::SelectPalette(memory, current, 0);
  }
  VPtrStack& stack = ObjectStack();
  // Pushed even when null, so the number of entries is the same with and without palette mode.
  stack.Push(oldPalette);
  // Made compatible with the attached context, not the memory one: a new memory context holds a
  // monochrome bitmap and would yield a monochrome buffer.
  win::HBITMAP buffer = width > 0 && height > 0 ? win::CreateCompatibleBitmap(attached, width, height) : nullptr;
  if (!buffer) {
    // The palette is the one entry pushed so far.
    stack.Pop();
    win::DeleteDC(memory);
    return;
  }
  win::SetTextAlign(memory, win::TA_BASELINE | win::TA_UPDATECP);
  // The clip is saved before the switch to the memory context, since it belongs to the attached
  // one.
  SaveClip(true);
  // The port's objects stay with the context they were selected into; the
  // buffer gets its own on first use.
  DropOwnObjects();
  stack.Push(win::SelectObject(memory, buffer));
  SetCurrentDC(memory);
  // Shifts drawing so that the area's corner falls on the bitmap's: with x 100 and y 50, port
  // point (100, 50) lands on pixel (0, 0).
  PushOriginOffset(-x, -y);
  stack.Push(frame);
  stack.Push(AsEntry(width));
  stack.Push(AsEntry(height));
  stack.Push(AsEntry(x));
  stack.Push(AsEntry(y));
  MarkDrawingObjects();
  win::HRGN clip = win::CreateRectRgn(0, 0, width, height);
  win::SelectClipRgn(memory, clip);
  win::DeleteObject(clip);
}

void VBufferedPort::EndBuffering(bool keep) { EndBufferingIn(nullptr, nullptr, keep); }
void VBufferedPort::EndBufferingInRect(const VRect* rect, bool keep) { EndBufferingIn(rect, nullptr, keep); }
void VBufferedPort::EndBufferingInRegion(VRegion* region, bool keep) { EndBufferingIn(nullptr, region, keep); }

// Copies the buffer, or the part under a rectangle or region, to the attached context. With keep,
// the stack and saved clip are put back and drawing continues in the buffer; without it, the
// buffer is torn down.
void VBufferedPort::EndBufferingIn(const VRect* rect, VRegion* region, bool keep) {
  if (!IsBuffering()) return;
  win::HDC memory = GetDC();
  win::HDC attached = GetAttachedDC();
  ResetFraction();
  win::GdiFlush();
  // Done while the memory context is still current, so the port's objects are out of it before it
  // is deleted.
  if (!keep) DropOwnObjects();
  VPtrStack& stack = ObjectStack();
  // Popped in the reverse of the order in which BeginBuffering pushed them.
  const int32_t y = FromEntry(stack.Pop());
  const int32_t x = FromEntry(stack.Pop());
  const int32_t height = FromEntry(stack.Pop());
  const int32_t width = FromEntry(stack.Pop());
  VObject* frame = static_cast<VObject*>(stack.Pop());
  int32_t dx = 0, dy = 0;
  if (auto* geometry = dynamic_cast<VBufferGeometry*>(frame)) {
    if (!geometry->GetScrollPosition(&dx, &dy)) dx = dy = 0;
  }
  win::HGDIOBJ oldBitmap = nullptr;
  win::HPALETTE oldPalette = nullptr;
  if (!keep) {
    oldBitmap = stack.Pop();
    oldPalette = static_cast<win::HPALETTE>(stack.Pop());
  } else {
    // Pushed back in the original order; the old bitmap and palette underneath were not touched.
    stack.Push(frame);
    stack.Push(AsEntry(width));
    stack.Push(AsEntry(height));
    stack.Push(AsEntry(x));
    stack.Push(AsEntry(y));
  }
  int32_t originH = 0, originV = 0;
  // Read while the buffer's origin offset is still pushed; the sums below add x and y back to
  // reach the attached context.
  GetOrigin(&originH, &originV);
  SetCurrentDC(attached);
  auto* saved = static_cast<win::HRGN>(PopSavedClip());
  if (region) {
    win::HRGN moved = win::CreateRectRgn(0, 0, 0, 0);
    // The region is copied first, so that the shift does not move the caller's own.
    win::CombineRgn(moved, region->GetHandle(false), nullptr, win::RGN_COPY);
    win::OffsetRgn(moved, originH + x - dx, originV + y - dy);
    // Keeps the copy inside the clip that was in force before buffering began.
    if (saved) win::CombineRgn(moved, moved, saved, win::RGN_AND);
    win::SelectClipRgn(attached, moved);
    win::DeleteObject(moved);
  } else {
    win::SelectClipRgn(attached, saved);
  }
  if (keep) {
    // The next end or cancel needs this clip again; without keep it is deleted here.
    PushSavedClip(saved);
  } else if (saved) {
    win::DeleteObject(saved);
  }
  int32_t left = 0, top = 0, copyWidth = width, copyHeight = height;
  if (rect) {
    // With originH -100, x 100, rect->x 120 and no scroll, left is 20 in the buffer and the copy
    // lands at 120 in the attached context.
    left = originH + rect->x - dx, top = originV + rect->y - dy;
    copyWidth = rect->width, copyHeight = rect->height;
  } else if (region) {
    const VShape& bounds = *region;
    left = originH + bounds.x - dx, top = originV + bounds.y - dy;
    copyWidth = bounds.width, copyHeight = bounds.height;
  }
  win::BitBlt(attached, x + left, y + top, copyWidth, copyHeight, memory, left, top, win::SRCCOPY);
  if (keep) {
    SetCurrentDC(memory);
    return;
  }
  if (oldPalette) win::SelectPalette(memory, oldPalette, 0);
  // Selecting the old bitmap returns the buffer, which is stored nowhere else. It can be deleted
  // once it is out of the context.
  win::HGDIOBJ buffer = win::SelectObject(memory, oldBitmap);
  win::DeleteDC(memory);
  if (buffer) win::DeleteObject(buffer);
  PopOriginOffset();
}

// Gives the buffered area's corner, or 0, 0 when not buffering. The values are the top two stack
// entries, so they are popped and put back, x first, to leave y on top.
void VBufferedPort::GetBufferOffset(int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (!IsBuffering()) return;
  VPtrStack& stack = ObjectStack();
  *y = FromEntry(stack.Pop());
  *x = FromEntry(stack.Pop());
  stack.Push(AsEntry(*x));
  stack.Push(AsEntry(*y));
}

// Drops the buffer without copying it to the attached context. It does nothing when no buffering
// runs, so Close and the destructor can both call it.
void VBufferedPort::CancelBuffering() {
  if (!IsBuffering()) return;
  win::HDC memory = GetDC();
  ResetFraction();
  VPtrStack& stack = ObjectStack();
  for (int32_t i = 0; i < 5; ++i) stack.Pop();  // y, x, height, width, frame
  // The bitmap was pushed after the palette, so it comes off first.
  win::HGDIOBJ oldBitmap = stack.Pop();
  auto* oldPalette = static_cast<win::HPALETTE>(stack.Pop());
  if (oldPalette) win::SelectPalette(memory, oldPalette, 0);
  DropOwnObjects();
  win::HGDIOBJ buffer = win::SelectObject(memory, oldBitmap);
  win::DeleteDC(memory);
  if (buffer) win::DeleteObject(buffer);
  PopOriginOffset();
  // The attached context must be current again before the clip is restored, or the clip would go
  // to the wrong context.
  SetCurrentDC(GetAttachedDC());
  RestoreClip();
}

// ---- off-screen port

VOffscreenPort::VOffscreenPort(int32_t width, int32_t height, int32_t bitsPerPixel) : VPort(nullptr, true) {
  // Compatible with the current toolbox port's context (the layer's
  // fallback context when the port has no pixels).
  win::HDC memory = win::CreateCompatibleDC(NativeDeviceContext(CurrentPort()));
  // The port is left without a context; the destructor and PictureFromIcon test for that.
  if (!memory) return;
  // A depth of 0 takes the one the context reports.
  if (bitsPerPixel == 0) bitsPerPixel = win::GetDeviceCaps(memory, win::BITSPIXEL);
  width_ = width, height_ = height;
  int32_t entries = 0;
  switch (bitsPerPixel) {
    case 1: entries = 2; break;
    case 2: entries = 4; break;
    case 4: entries = 16; break;
    case 8: entries = 256; break;
    default: break;
  }
  // 44 bytes are the 40-byte header and the one colour that BITMAPINFO includes; 256 entries make
  // the block 1068 bytes.
  std::vector<uint8_t> block(size_t(44 + 4 * entries), 0);
  auto* info = reinterpret_cast<win::BITMAPINFO*>(block.data());
  win::BITMAPINFOHEADER& header = info->bmiHeader;
  header.biSize = 40;
  // The bitmap is at least 8 by 1, while width_ and height_ keep the size asked for: a width of 3
  // gives an 8-pixel bitmap and a 3-pixel picture.
  header.biWidth = width < 8 ? 8 : width;
  // A negative height makes a top-down bitmap, so the first row in memory is the top one, as
  // MakePicture expects.
  header.biHeight = -(height < 1 ? 1 : height);
  header.biPlanes = 1;
  header.biBitCount = uint16_t(bitsPerPixel);
  header.biCompression = win::BI_RGB;
  header.biXPelsPerMeter = header.biYPelsPerMeter = 2800;
  header.biClrUsed = uint32_t(entries);
  if (entries == 2) {
    info->bmiColors[0] = {255, 255, 255, 0};
    info->bmiColors[1] = {0, 0, 0, 0};
  } else if (entries > 0) {
    std::vector<win::PALETTEENTRY> colours(static_cast<size_t>(entries));
    // The colours are used when the palette delivers the full number; otherwise the table stays
    // zero.
    if (win::GetPaletteEntries(gdi::GetEmulationPalette(), 0, uint32_t(entries), colours.data()) ==
        uint32_t(entries))
      for (int32_t i = 0; i < entries; ++i)
        info->bmiColors[i] = {colours[size_t(i)].peBlue, colours[size_t(i)].peGreen, colours[size_t(i)].peRed, 0};
  }
  bitmap_ = win::CreateDIBSection(memory, info, win::DIB_RGB_COLORS, &pixels_, nullptr, 0);
  if (!bitmap_) {
    win::DeleteDC(memory);
    return;
  }
  oldBitmap_ = win::SelectObject(memory, bitmap_);
  if (PaletteMode()) {
    palette_ = gdi::GetEmulationPalette();
    oldPalette_ = win::SelectPalette(memory, palette_, 1);
  }
  // Attached last, so a port that has a context also has its bitmap.
  AttachDC(memory);
}

VOffscreenPort::~VOffscreenPort() {
  win::HDC memory = GetAttachedDC();
  if (!memory) return;
  // The port's objects leave the context before it goes.
  DetachDC();
  if (oldPalette_) win::SelectPalette(memory, oldPalette_, 0);
  // A bitmap cannot be deleted while selected, so the old one goes back in first.
  if (oldBitmap_) win::SelectObject(memory, oldBitmap_);
  win::DeleteObject(bitmap_);
  win::DeleteDC(memory);
}

// Writes the bitmap as a PICT: a ten-byte header in machine order, then a big-endian body with the
// frame, the pixel map and its rows. Depths of 2, 4 and 8 bits go out with a colour table, 16, 24
// and 32 as direct colour. Null when the bitmap cannot be described, the depth is another one or
// memory runs out.
VPICTPicture* VOffscreenPort::MakePicture() {
  win::DIBSECTION ds{};
  if (!bitmap_ || win::GetObjectA(bitmap_, int32_t(sizeof(ds)), &ds) != int32_t(sizeof(ds))) return nullptr;
  // GDI may still hold drawing in its batch; without the flush the pixels read below could be out
  // of date.
  win::GdiFlush();
  const int32_t bitmapWidth = ds.dsBm.bmWidth, bitmapHeight = ds.dsBm.bmHeight;
  const int32_t dibRowBytes = ds.dsBm.bmWidthBytes, depth = ds.dsBm.bmBitsPixel;
  const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  PictWriter w;
  w.Word(0x0011), w.Word(0x02FF);
  w.Word(0x0C00);
  w.Long(-1), w.Long(0), w.Long(0);
  // Width and height as 16.16 fixed point: 320 becomes 0x01400000.
  w.Long(int64_t(width_) << 16), w.Long(int64_t(height_) << 16);
  w.Long(0);
  w.Word(0x0001), w.Word(10), w.Rect(0, 0, height_, width_);
  // The header is 10 bytes before the body: opcodes stay on even offsets of
  // the whole picture exactly when they do in the body.
  if (depth == 2 || depth == 4 || depth == 8) {
    const int32_t rowBytes = (dibRowBytes + 1) & ~1;
    const int32_t entries = 1 << depth;
    w.Word(0x0098);
    // The high bit marks a pixel map rather than a one-bit bitmap, so row bytes must stay below
    // 0x8000.
    w.Word(rowBytes | 0x8000);
    w.Rect(0, 0, bitmapHeight, bitmapWidth);
    WritePixMapTail(&w, 0, 0, depth, 1, depth);
    w.Long(0), w.Word(0), w.Word(entries - 1);
    // The colour table is the port's own (the emulation palette's first
    // entries), also when the system is not in palette mode.
    std::vector<win::PALETTEENTRY> colours(size_t(entries), win::PALETTEENTRY{0, 0, 0, 0});
    win::GetPaletteEntries(gdi::GetEmulationPalette(), 0, uint32_t(entries), colours.data());
    for (int32_t i = 0; i < entries; ++i) {
      w.Word(i);
      // Times 257 spreads 8 bits over 16: 255 becomes 65535 and 128 becomes 0x8080.
      w.Word(colours[size_t(i)].peRed * 257), w.Word(colours[size_t(i)].peGreen * 257);
      w.Word(colours[size_t(i)].peBlue * 257);
    }
    // Source and destination are the size asked for, so columns added to reach 8 pixels are stored
    // but not shown.
    w.Rect(0, 0, height_, width_), w.Rect(0, 0, height_, width_), w.Word(0);
    for (int32_t v = 0; v < bitmapHeight; ++v) {
      const uint8_t* row = bits + size_t(v) * size_t(dibRowBytes);
      // QuickDraw reads rows shorter than 8 bytes unpacked and without a length; 8 pixels at 4
      // bits make such a row of 4 bytes.
      if (rowBytes < 8) {
        w.bytes.insert(w.bytes.end(), row, row + rowBytes);
      } else {
        AppendPackedPictRow(row, rowBytes, &w.bytes);
      }
    }
  } else if (depth == 16 || depth == 24 || depth == 32) {
    // 24-bit pixels are declared as 4 bytes too, though three planes are stored. At width 63 that
    // is 252 bytes, which calls for a two-byte length, while the planes hold 189.
    const int32_t rowBytes = (depth == 16 ? 2 : 4) * bitmapWidth;
    w.Word(0x009A);
    w.Long(0x000000FF);
    w.Word(rowBytes | 0x8000);
    w.Rect(0, 0, bitmapHeight, bitmapWidth);
    WritePixMapTail(&w, depth == 16 ? 1 : 4, 16, depth == 16 ? 16 : 32, 3, depth == 16 ? 5 : 8);
    w.Rect(0, 0, height_, width_), w.Rect(0, 0, height_, width_), w.Word(0);
    std::vector<uint8_t> planes(size_t(3 * bitmapWidth));
    for (int32_t v = 0; v < bitmapHeight; ++v) {
      const uint8_t* row = bits + size_t(v) * size_t(dibRowBytes);
      if (depth == 16) {
        // Pixels lie low byte first in memory: bytes 34 12 form 0x1234 and are written as 12 34,
        // unpacked.
        for (int32_t h = 0; h < bitmapWidth; ++h) w.Word(row[2 * h] | row[2 * h + 1] << 8);
        continue;
      }
      const int32_t step = depth / 8;
      for (int32_t h = 0; h < bitmapWidth; ++h) {
        // The bitmap stores blue, green, red; the row goes out as all reds, then greens, then
        // blues. Two pixels give R0 R1 G0 G1 B0 B1.
        planes[size_t(h)] = row[h * step + 2];
        planes[size_t(bitmapWidth + h)] = row[h * step + 1];
        planes[size_t(2 * bitmapWidth + h)] = row[h * step];
      }
      // The count's width follows the row bytes a reader sees in the header.
      PackPictRow(planes.data(), 3 * bitmapWidth, rowBytes > 250, &w.bytes);
    }
  } else if (depth != 1) {
    return nullptr;
  }
  // A packed row can leave an odd length; the pad byte puts the closing opcode on an even offset.
  if ((10 + w.bytes.size()) % 2 != 0) w.bytes.push_back(0);
  w.Word(0x00FF);
  std::vector<uint8_t> all(10, 0);
  const int16_t frame[5] = {0, 0, 0, int16_t(height_), int16_t(width_)};
  for (int32_t i = 0; i < 5; ++i) std::memcpy(&all[size_t(2 * i)], &frame[i], 2);  // machine order
  all.insert(all.end(), w.bytes.begin(), w.bytes.end());
  if (!gMemoryMgr) return nullptr;
  Handle data = gMemoryMgr->NewHandleFromBytes(all.data(), int32_t(all.size()));
  if (!data) return nullptr;
  return new VPICTPicture(data, true);
}

// ---- measuring port

VMeasuringPort::VMeasuringPort() : VPort(nullptr, true) {
  win::HDC memory = win::CreateCompatibleDC(nullptr);
  if (!memory) return;
  // One pixel in the context's own format, in place of the monochrome bitmap a new memory context
  // starts with. If it cannot be made, the context is still attached and the destructor skips the
  // bitmap.
  bitmap_ = win::CreateBitmap(1, 1, uint32_t(win::GetDeviceCaps(memory, win::PLANES)),
                              uint32_t(win::GetDeviceCaps(memory, win::BITSPIXEL)), nullptr);
  if (bitmap_) oldBitmap_ = win::SelectObject(memory, bitmap_);
  if (PaletteMode()) oldPalette_ = win::SelectPalette(memory, gdi::GetEmulationPalette(), 1);
  AttachDC(memory);
}

VMeasuringPort::~VMeasuringPort() {
  win::HDC memory = GetAttachedDC();
  if (!memory) return;
  DetachDC();
  if (oldPalette_) win::SelectPalette(memory, oldPalette_, 0);
  if (bitmap_) {
    win::SelectObject(memory, oldBitmap_);
    win::DeleteObject(bitmap_);
  }
  win::DeleteDC(memory);
}

// Plays the metafile on a white 32-bit off-screen port and returns that port's picture data, which
// the caller owns. The input handle stays the caller's. Null when the metafile has no size, cannot
// be opened or played, or the picture cannot be made.
Handle DrawMetafileAsPict(Handle metafileBits) {
  if (!metafileBits || !*metafileBits || !gMemoryMgr) return nullptr;
  int32_t width = 0, height = 0;
  {
    VEMFPicture sized(metafileBits, false);
    sized.GetSize(&width, &height);
    // The temporary picture lets go of the caller's handle before it is destroyed.
    sized.DetachData();
  }
  if (width < 1 || height < 1) return nullptr;
  win::HENHMETAFILE metafile = win::SetEnhMetaFileBits(uint32_t(gMemoryMgr->GetHandleSize(metafileBits)),
                                                       reinterpret_cast<const uint8_t*>(*metafileBits));
  if (!metafile) return nullptr;
  Handle data = nullptr;
  {
    VOffscreenPort port(width, height, 32);
    if (win::HDC dc = port.GetDC()) {
      const win::RECT all{0, 0, width, height};
      // A new DIB section is all zero, which is black here; parts the metafile does not paint
      // should come out white.
      win::FillRect(dc, &all, static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH)));
      if (win::PlayEnhMetaFile(dc, metafile, &all)) {
        std::unique_ptr<VPICTPicture> picture(port.MakePicture());
        // The data is taken out of the picture, which is then deleted without it.
        if (picture) data = picture->DetachData();
      }
    }
  }
  win::DeleteEnhMetaFile(metafile);
  return data;
}

// Draws the icon at the port's top left and returns the whole port as picture data, owned by the
// caller; null when a step fails.
Handle VOffscreenPort::PictureFromIcon(win::HICON icon) {
  win::HDC dc = GetDC();
  if (!dc) return nullptr;
  win::HBRUSH white = win::CreateSolidBrush(0xFFFFFF);
  // Zero width and height draw the icon at its own size, and the brush puts white behind its
  // transparent parts.
  const bool drawn = win::DrawIconEx(dc, 0, 0, icon, 0, 0, 0, white, win::DI_NORMAL);
  // Deleted before the result is tested, so the brush goes on failure too.
  if (white) win::DeleteObject(white);
  if (!drawn) return nullptr;
  VPICTPicture* picture = MakePicture();
  if (!picture) return nullptr;
  Handle data = picture->DetachData();
  delete picture;
  return data;
}
