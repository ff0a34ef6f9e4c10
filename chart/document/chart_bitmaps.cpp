/*
 * Pixel buffers are held in relocatable handles described by an OffscreenBuffer record, and are
 * turned, scaled, measured and drawn in plain loops over single pixels. The buffer loops go
 * through PixelAt, SetPixel and ClearPixel, which count from the top left of the buffer's bounds
 * and check no range, so their callers must clip. A maker resets its result first, so null data
 * means there are no pixels. New buffers are taken to be zero-filled, which is white at the
 * indexed depths but black at 16 and 32 bits; that is why turning erases its result first. The
 * caller owns what it receives and releases it with the matching dispose routine.
 */
#include "chart/document/chart_bitmaps.h"

#include <cstring>

#include "chart/chart_memory.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_services.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/offscreen_worlds.h"

using namespace chart_layout;

// Rounds a row up to whole 16-bit words. At depth 1, width 16 gives 15 / 16 = 0 and so 2 bytes,
// while width 17 gives 4. The product is taken in 64 bits so that it cannot overflow.
int32_t BufferRowBytes(int32_t depth, int32_t width) {
  if (width <= 0) return 0;
  return int32_t((int64_t(depth) * width - 1) / 16 * 2 + 2);
}

// Returns 0, kBufferTooWide or the memory error; after a failure the record is all zeros.
int16_t NewOffscreenBuffer(ChartDocument*, bool, int16_t depth, const Rect* rect, OffscreenBuffer* out) {
  *out = OffscreenBuffer{};
  const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  const int32_t rowBytes = BufferRowBytes(depth, width);
  // Also keeps the row length within the record's 16-bit field. At 32 bits, 2047 pixels need 8188
  // bytes and pass; 2048 need 8192 and are refused.
  if (rowBytes > kWidestRowBytes) return kBufferTooWide;
  // An upside-down rectangle counts as having no rows, so the size never becomes negative.
  const int32_t size = rowBytes * (height > 0 ? height : 0);
  // Temporary memory is the layer's ordinary memory here.
  Handle data = NewChartHandle(size);
  if (data == nullptr) return ChartMemoryError();
  *out = OffscreenBuffer{data, size, 0, depth, int16_t(rowBytes), *rect};
  return 0;
}

// Only the handle is cleared; size, depth and bounds keep their old values, so test data to learn
// whether pixels exist.
void DisposeOffscreenBuffer(OffscreenBuffer* buffer) {
  DisposeChartHandle(buffer->data);
  buffer->data = nullptr;
}

// Gives the copy its own pixels. A source without pixels is a success and yields a copy without
// pixels.
int16_t CopyBufferRecord(const OffscreenBuffer* source, OffscreenBuffer* copy) {
  *copy = *source;
  // Drops the shared handle before cloning, so that a failed clone cannot leave two records owning
  // the same pixels.
  copy->data = nullptr;
  if (source->data == nullptr) return 0;
  // The clone call replaces the handle it is given, so it works on a local and the source record
  // stays unchanged.
  Handle h = source->data;
  if (int16_t e = CloneChartHandle(&h)) return e;
  copy->data = h;
  return 0;
}

// Offsets in the stored form: handle slot 0, size 4, temporary flag 8, depth 10, row bytes 12,
// bounds 14 to 21. StoreBufferRecord must keep the same layout.
OffscreenBuffer LoadBufferRecord(const uint8_t* at) {
  return OffscreenBuffer{SlotHandle(at), S32(at, 4), at[8], S16(at, 10), S16(at, 12), RectAt(at, 14)};
}

void StoreBufferRecord(uint8_t* at, const OffscreenBuffer& buffer) {
  SetSlotHandle(at, buffer.data);
  Put32(at, 4, uint32_t(buffer.size));
  Put8(at, 8, buffer.temporary);
  // Byte 9 is padding that loading skips; writing 0 keeps the stored bytes defined.
  Put8(at, 9, 0);
  Put16(at, 10, buffer.depth);
  Put16(at, 12, buffer.rowBytes);
  PutRect(at, 14, buffer.bounds);
}

namespace {

int32_t Width(const OffscreenBuffer* b) { return b->bounds.right - b->bounds.left; }
int32_t Height(const OffscreenBuffer* b) { return b->bounds.bottom - b->bounds.top; }

// Packed depths take the leftmost pixel from the high bits: at depth 4, h = 5 reads byte 2 with
// shift 0, its low half. Depths 16 and 32 are read big-endian whatever the host. An unknown depth
// reads as 0.
uint32_t PixelAt(const OffscreenBuffer* b, int32_t h, int32_t v) {
  const uint8_t* row = Bytes(b->data) + int64_t(v) * b->rowBytes;
  switch (b->depth) {
    case 1: return (row[h >> 3] >> (7 - (h & 7))) & 1;
    case 2: return (row[h >> 2] >> (6 - 2 * (h & 3))) & 3;
    case 4: return (row[h >> 1] >> (4 - 4 * (h & 1))) & 15;
    case 8: return row[h];
    case 16: return LoadBE16(row + 2 * h);
    case 32: return LoadBE32(row + 4 * h);
    default: return 0;
  }
}

// At depth 1 the value is ignored and the bit is set, so callers must skip zero pixels themselves.
// At depths 2 and 4 the value is not masked and must fit the depth, or it would spill into
// neighbouring pixels.
void SetPixel(OffscreenBuffer* b, int32_t h, int32_t v, uint32_t value) {
  uint8_t* row = Bytes(b->data) + int64_t(v) * b->rowBytes;
  switch (b->depth) {
    case 1: row[h >> 3] = uint8_t(row[h >> 3] | (1 << (7 - (h & 7)))); break;
    case 2: {
      const int shift = 6 - 2 * (h & 3);
      row[h >> 2] = uint8_t((row[h >> 2] & ~(3 << shift)) | (value << shift));
      break;
    }
    case 4: {
      const int shift = 4 - 4 * (h & 1);
      row[h >> 1] = uint8_t((row[h >> 1] & ~(15 << shift)) | (value << shift));
      break;
    }
    case 8: row[h] = uint8_t(value); break;
    case 16: StoreBE16(row + 2 * h, uint16_t(value)); break;
    case 32: StoreBE32(row + 4 * h, value); break;
    default: break;
  }
}

// What an erased pixel holds: index 0 (white) at the indexed depths,
// white at the direct ones (where 0 is black).
uint32_t Background(int16_t depth) {
  if (depth == 32) return 0xFFFFFF;
  if (depth == 16) return 0x7FFF;
  return 0;
}

// Suits only a newly made buffer: where the background is 0 nothing is written, so old pixels
// would stay.
void Erase(OffscreenBuffer* b) {
  const uint32_t white = Background(b->depth);
  if (white == 0) return;  // zero-filled already
  for (int32_t v = 0; v < Height(b); ++v)
    for (int32_t h = 0; h < Width(b); ++h) SetPixel(b, h, v, white);
}

// Writes zero, which is not the same as erasing: at 16 and 32 bits zero is black. Depth 1 needs
// its own case because SetPixel cannot clear a bit there.
void ClearPixel(OffscreenBuffer* b, int32_t h, int32_t v) {
  uint8_t* row = Bytes(b->data) + int64_t(v) * b->rowBytes;
  switch (b->depth) {
    case 1: row[h >> 3] = uint8_t(row[h >> 3] & ~(1 << (7 - (h & 7)))); break;
    case 2: case 4: SetPixel(b, h, v, 0); break;
    case 8: row[h] = 0; break;
    case 16: StoreBE16(row + 2 * h, 0); break;
    case 32: StoreBE32(row + 4 * h, 0); break;
    default: break;
  }
}

}  // namespace

void DrawnBounds(const OffscreenBuffer* buffer, Rect* out) {
  if (buffer->depth != 1 || buffer->data == nullptr) {
    *out = buffer->bounds;
    return;
  }
  const int32_t width = Width(buffer), height = Height(buffer);
  // The edges start inside out, so the first set pixel fixes all four, and top still equal to
  // height afterwards means none was found. Bottom and right are exclusive: a lone pixel at h = 3,
  // v = 2 gives top 2, left 3, bottom 3, right 4.
  int32_t top = height, left = width, bottom = 0, right = 0;
  for (int32_t v = 0; v < height; ++v)
    for (int32_t h = 0; h < width; ++h)
      if (PixelAt(buffer, h, v) != 0) {
        if (v < top) top = v;
        if (v + 1 > bottom) bottom = v + 1;
        if (h < left) left = h;
        if (h + 1 > right) right = h + 1;
      }
  if (top == height) *out = Rect{0, 0, 0, 0};
  else *out = Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

bool RotateBuffer(ChartDocument* document, int32_t degrees, const OffscreenBuffer* source, OffscreenBuffer* out) {
  *out = OffscreenBuffer{};
  if (source->data == nullptr) return false;
  const Fixed r = DegreesToRadians(degrees);
  const Fract cs = FractionCosine(r), sn = FractionSine(r);
  const int32_t width = Width(source), height = Height(source);
  // The turned corners about the centre give the new bounds (pixels, v down:
  // a positive angle turns counter-clockwise on screen).
  const Fixed cx = Fixed(uint32_t(width) << 15), cy = Fixed(uint32_t(height) << 15);
  Fixed minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (Fixed x : {-cx, cx})
    for (Fixed y : {-cy, cy}) {
      const Fixed tx = FractionMultiply(x, cs) + FractionMultiply(y, sn);
      const Fixed ty = -FractionMultiply(x, sn) + FractionMultiply(y, cs);
      if (first || tx < minX) minX = tx;
      if (first || tx > maxX) maxX = tx;
      if (first || ty < minY) minY = ty;
      if (first || ty > maxY) maxY = ty;
      first = false;
    }
  // For a source 4 wide and 2 high turned by 90 degrees, x runs from -1 to 1 and y from -2 to 2,
  // so the result is 2 wide and 4 high.
  const int32_t newWidth = FixRound(maxX - minX), newHeight = FixRound(maxY - minY);
  const Rect bounds{0, 0, int16_t(newHeight), int16_t(newWidth)};
  if (NewOffscreenBuffer(document, false, source->depth, &bounds, out) != 0) return false;
  Erase(out);
  const uint32_t background = Background(source->depth);
  // Each destination pixel looks up the source pixel it comes from (the
  // opposite turn).
  const Fixed ncx = Fixed(uint32_t(newWidth) << 15), ncy = Fixed(uint32_t(newHeight) << 15);
  for (int32_t v = 0; v < newHeight; ++v)
    for (int32_t h = 0; h < newWidth; ++h) {
      // Measures from the centre of the destination pixel to the centre of the new bounds. Walking
      // the destination rather than the source leaves no holes, though a source pixel may be used
      // twice or not at all.
      const Fixed dx = Fixed(uint32_t(h) << 16) + 0x8000 - ncx, dy = Fixed(uint32_t(v) << 16) + 0x8000 - ncy;
      // The final half pixel turns a centre position back into an index before rounding. In the 4
      // by 2 example, destination (0, 0) has dx = -0.5 and dy = -1.5, giving h = 3, v = 0: the top
      // right pixel moves to the top left.
      const Fixed sx = FractionMultiply(dx, cs) - FractionMultiply(dy, sn) + cx - 0x8000;
      const Fixed sy = FractionMultiply(dx, sn) + FractionMultiply(dy, cs) + cy - 0x8000;
      const int32_t ph = FixRound(sx), pv = FixRound(sy);
      // The corners of the turned bounds lie outside the source and keep the erased background.
      if (ph < 0 || pv < 0 || ph >= width || pv >= height) continue;
      const uint32_t pixel = PixelAt(source, ph, pv);
      if (pixel != background) SetPixel(out, h, v, pixel);
    }
  return true;
}

// The destination rectangle only helps decide whether scaling is needed; its size does not shape
// the result, which follows from the source rectangle and the angle.
bool RotateBufferArea(ChartDocument* document, int32_t degrees, const Rect* sourceRect, const Rect* destinationRect,
                      const OffscreenBuffer* source, OffscreenBuffer* out) {
  *out = OffscreenBuffer{};
  if (source->data == nullptr) return false;
  const int32_t w = sourceRect->right - sourceRect->left, h = sourceRect->bottom - sourceRect->top;
  const bool sameSize = Width(source) == w && Height(source) == h &&
                        destinationRect->right - destinationRect->left == w &&
                        destinationRect->bottom - destinationRect->top == h;
  if (sameSize) return RotateBuffer(document, degrees, source, out);
  OffscreenBuffer scaled{};
  const Rect bounds{0, 0, int16_t(h), int16_t(w)};
  if (NewOffscreenBuffer(document, false, source->depth, &bounds, &scaled) != 0) return false;
  const Rect all{0, 0, int16_t(Height(source)), int16_t(Width(source))};
  // Mode 0 carries background pixels over too. This matters because the scaled buffer was not
  // erased, and its zeros would read as black at 16 and 32 bits.
  CopyBuffer(document, source, &scaled, &all, &bounds, 0);
  const bool turned = RotateBuffer(document, degrees, &scaled, out);
  // The scaled buffer belongs to this routine and is released whether or not the turn succeeded.
  DisposeOffscreenBuffer(&scaled);
  return turned;
}

bool NewBitmapBlock(BitMap* out, const Rect* rect) {
  *out = BitMap{};
  const int32_t rowBytes = BufferRowBytes(1, rect->right - rect->left);
  if (rowBytes > kWidestRowBytes) return false;
  const int32_t height = rect->bottom - rect->top;
  const int32_t size = rowBytes * (height > 0 ? height : 0);
  // Asks for at least one byte, so an empty rectangle still gets a real block and null can only
  // mean that memory ran out.
  Ptr block = AllocBlock(size > 0 ? size : 1);
  if (block == nullptr) return false;
  std::memset(block, 0, size_t(size > 0 ? size : 1));
  *out = BitMap{block, int16_t(rowBytes), *rect};
  return true;
}

void DisposeBitmapBlock(BitMap* bits) {
  if (bits->baseAddr != nullptr) FreeBlock(bits->baseAddr);
  bits->baseAddr = nullptr;
}

// Lock before calling BufferBitMap and stay locked while its bit map is in use, since that holds a
// direct pointer into a relocatable block.
void LockBuffer(OffscreenBuffer* buffer) {
  if (!buffer->temporary) LockChartHandle(buffer->data);
}

void UnlockBuffer(OffscreenBuffer* buffer) {
  if (!buffer->temporary) UnlockChartHandle(buffer->data);
}

void BufferBitMap(const OffscreenBuffer* buffer, BitMap* out) {
  *out = BitMap{buffer->data != nullptr ? *buffer->data : nullptr, buffer->rowBytes, buffer->bounds};
}

// Margins are measured in the bit map but applied to the rectangle, which may lie elsewhere but
// should have the same size. With a map 10 wide and 8 high whose only set pixel is h = 3, v = 2,
// the edges move in by 2 at the top, 3 at the left, 5 at the bottom and 6 at the right.
void TightenToBits(Rect* rect, const BitMap* bits) {
  const int32_t width = bits->bounds.right - bits->bounds.left, height = bits->bounds.bottom - bits->bounds.top;
  const auto* base = reinterpret_cast<const uint8_t*>(bits->baseAddr);
  if (base == nullptr) return;
  int32_t top = height, left = width, bottom = 0, right = 0;
  for (int32_t v = 0; v < height; ++v)
    for (int32_t h = 0; h < width; ++h)
      if ((base[int64_t(v) * bits->rowBytes + (h >> 3)] >> (7 - (h & 7))) & 1) {
        if (v < top) top = v;
        if (v + 1 > bottom) bottom = v + 1;
        if (h < left) left = h;
        if (h + 1 > right) right = h + 1;
      }
  if (top == height) return;
  rect->top = int16_t(rect->top + top);
  rect->left = int16_t(rect->left + left);
  rect->bottom = int16_t(rect->bottom - (height - bottom));
  rect->right = int16_t(rect->right - (width - right));
}

// Draws in a 32-bit world even for a one-bit buffer and converts the result afterwards. If the
// world cannot be made or read back, the buffer keeps its former pixels.
bool DrawIntoBuffer(ChartDocument* document, OffscreenBuffer* buffer, void* argument, ChartDrawRoutine routine) {
  if (buffer->data == nullptr || (buffer->depth != 1 && buffer->depth != 32)) return false;
  GrafPtr keptPort = nullptr;
  DeviceHandle keptDevice = nullptr;
  GetCurrentWorld(&keptPort, &keptDevice);
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 32, &buffer->bounds, nullptr, nullptr, 0) != 0 || world == nullptr) return false;
  if (keptPort != nullptr) {
    // The text state and the pen of the port drawn for.
    world->textFont = keptPort->textFont;
    world->textSize = keptPort->textSize;
    world->textFace = keptPort->textFace;
    world->textMode = keptPort->textMode;
    world->penSize = keptPort->penSize;
    world->penMode = keptPort->penMode;
  }
  SetCurrentWorld(world, nullptr);
  routine(document, argument);
  // Restored before the world is disposed of below, so the current port never refers to a released
  // one.
  SetCurrentWorld(keptPort, keptDevice);
  gfx::Surface pixels;
  const bool read = ReadPixelRowsArea(OffscreenPixels(world), buffer->bounds, &pixels);
  if (read) {
    // Clears only after a successful read, and is needed at depth 1, where SetPixel can only add
    // bits. The handle is dereferenced here, after the routine has run, so a block moved meanwhile
    // is still found.
    std::memset(*buffer->data, 0, size_t(buffer->size));
    for (int32_t v = 0; v < Height(buffer) && v < pixels.Height(); ++v)
      for (int32_t h = 0; h < Width(buffer) && h < pixels.Width(); ++h) {
        const uint32_t colour = pixels.Row(v)[h] & 0xFFFFFF;
        if (buffer->depth == 1) {
          // Anything not exactly white becomes a set bit, pale greys included.
          if (colour != gfx::kWhite) SetPixel(buffer, h, v, 1);
        } else {
          SetPixel(buffer, h, v, colour);
        }
      }
  }
  DisposeOffscreenWorld(world);
  return read;
}

void CopyBufferToPort(ChartDocument*, const OffscreenBuffer* buffer, const Rect* sourceRect,
                      const Rect* destinationRect, int16_t mode, RgnHandle mask) {
  if (buffer->data == nullptr || (buffer->depth != 1 && buffer->depth != 32)) return;
  GrafPtr port = nullptr;
  DeviceHandle device = nullptr;
  GetCurrentWorld(&port, &device);
  if (port == nullptr) return;
  if (buffer->depth == 1) {
    BitMap bits;
    BufferBitMap(buffer, &bits);
    // The bit map carries the buffer's own bounds, so the source rectangle needs no shift here,
    // unlike the 32-bit path below.
    CopyBitmapArea(&bits, &port->portBits, sourceRect, destinationRect, mode, mask);
    return;
  }
  // A buffer of the screen's depth goes through a temporary port over its
  // pixels.
  gfx::Surface pixels;
  if (pixels.Create(Width(buffer), Height(buffer)) != 0) return;
  for (int32_t v = 0; v < Height(buffer); ++v)
    for (int32_t h = 0; h < Width(buffer); ++h) pixels.Row(v)[h] = PixelAt(buffer, h, v) & gfx::kColorMask;
  GrafPort temporary{};
  OpenPortRecord(&temporary);
  AttachPortSurface(&temporary, &pixels, Point{0, 0});
  // The temporary surface starts at 0, 0, so the source rectangle is moved by the bounds' origin:
  // with bounds starting at left 40, a source left of 50 becomes 10.
  const Rect local{int16_t(sourceRect->top - buffer->bounds.top), int16_t(sourceRect->left - buffer->bounds.left),
                   int16_t(sourceRect->bottom - buffer->bounds.top), int16_t(sourceRect->right - buffer->bounds.left)};
  CopyBitmapArea(&temporary.portBits, &port->portBits, &local, destinationRect, mode, mask);
  ClosePortRecord(&temporary);
  // Makes the caller's port and device current again after the work with the temporary port.
  SetCurrentWorld(port, device);
}

void CopyBuffer(ChartDocument*, const OffscreenBuffer* source, OffscreenBuffer* destination, const Rect* sourceRect,
                const Rect* destinationRect, int16_t mode) {
  if (source->data == nullptr || destination->data == nullptr || source->depth != destination->depth) return;
  const int32_t sw = sourceRect->right - sourceRect->left, sh = sourceRect->bottom - sourceRect->top;
  const int32_t dw = destinationRect->right - destinationRect->left, dh = destinationRect->bottom - destinationRect->top;
  // Also guards the scaling divisions below against a zero destination size.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Coordinates relative to each buffer's bounds; what falls outside either
  // buffer is left out.
  for (int32_t v = 0; v < dh; ++v) {
    const int32_t dv = destinationRect->top - destination->bounds.top + v;
    // Picks the nearest earlier source row, without blending. From 4 rows to 8, row 5 reads 5 x 4
    // / 8 = 2; from 4 rows to 2, rows 0 and 2 are read and the others dropped.
    const int32_t sv = sourceRect->top - source->bounds.top + int32_t(int64_t(v) * sh / dh);
    if (dv < 0 || dv >= Height(destination) || sv < 0 || sv >= Height(source)) continue;
    for (int32_t h = 0; h < dw; ++h) {
      const int32_t dhh = destinationRect->left - destination->bounds.left + h;
      const int32_t shh = sourceRect->left - source->bounds.left + int32_t(int64_t(h) * sw / dw);
      if (dhh < 0 || dhh >= Width(destination) || shh < 0 || shh >= Width(source)) continue;
      const uint32_t pixel = PixelAt(source, shh, sv);
      if (mode == 0) {
        // Clearing first lets a zero source pixel replace a set one, which SetPixel alone cannot
        // do at depth 1.
        ClearPixel(destination, dhh, dv);
        if (pixel != 0) SetPixel(destination, dhh, dv, pixel);
      } else if (pixel != Background(source->depth)) {
        SetPixel(destination, dhh, dv, pixel);
      }
    }
  }
}
