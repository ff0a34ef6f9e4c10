/*
 * Copies pixels between one-bit images in memory and the surfaces of ports. A pixel-rows bit map
 * carries only an address, so PixelOwners maps that address to its port; a port must be registered
 * before copies can name its pixels and forgotten before it goes away. CopyBitmapArea picks the
 * path: the current port's own bits procedure, CopyToOneBit for a one-bit destination, or
 * BlitIntoPort for another port. DrawBitsToPort records the copy in the port's picture and then
 * draws it, also through BlitIntoPort.
 */
#include "platform/qd/bit_copy.h"

#include <unordered_map>

#include "platform/gfx/raster_ops.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port_state.h"

namespace {

std::unordered_map<const void*, GrafPtr>& PixelOwners() {
  static std::unordered_map<const void*, GrafPtr> owners;
  return owners;
}

bool IsPixelRows(const BitMap* bits) { return (bits->rowBytes & kPixelRowsFlag) != 0; }

// The mask strips the two top bits of rowBytes, which are flags and not part of the row length.
gfx::BitMapView ViewOf(const BitMap* bits) {
  gfx::BitMapView v;
  v.bits = reinterpret_cast<const uint8_t*>(bits->baseAddr);
  v.rowBytes = int16_t(bits->rowBytes & 0x3FFF);
  v.bounds = bits->bounds;
  return v;
}

// Turns a port's local coordinates into those of its surface by taking away the offset
// SurfaceOffset gives.
Rect Shifted(const Rect& r, Point off) {
  return {int16_t(r.top - off.v), int16_t(r.left - off.h), int16_t(r.bottom - off.v),
          int16_t(r.right - off.h)};
}

// Weighted brightness, with green counting most: pure red gives 76 and is dark, pure green gives
// 150 and is not. Grey 127 is dark, grey 128 is light.
bool IsDark(gfx::Color c) {
  int32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return (30 * r + 59 * g + 11 * b) / 100 < 128;
}

// Source pixel as a colour: set bits black, clear bits (and outside) white.
gfx::Color SourceColor(const BitMap* src, GrafPtr srcPort, int32_t h, int32_t v) {
  // With a port, h and v are its local coordinates and are moved to the surface before the range
  // check.
  if (srcPort) {
    Point off = SurfaceOffset(srcPort);
    gfx::Surface* s = srcPort->state->surface;
    int32_t sh = h - off.h, sv = v - off.v;
    if (!s || sh < 0 || sv < 0 || sh >= s->Width() || sv >= s->Height()) return gfx::kWhite;
    return s->PixelAt(sh, sv);
  }
  const Rect& b = src->bounds;
  if (h < b.left || h >= b.right || v < b.top || v >= b.bottom) return gfx::kWhite;
  int32_t rowBytes = src->rowBytes & 0x3FFF;
  const uint8_t* row = reinterpret_cast<const uint8_t*>(src->baseAddr) +
                       size_t(v - b.top) * size_t(rowBytes);
  int32_t x = h - b.left;
  // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted right by 5.
  return (row[x >> 3] >> (7 - (x & 7))) & 1 ? gfx::kBlack : gfx::kWhite;
}

void CopyToOneBit(const BitMap* src, const BitMap* dst, const Rect& srcRect, const Rect& dstRect,
                  const gfx::Region* mask) {
  GrafPtr srcPort = IsPixelRows(src) ? PortOfPixels(src) : nullptr;
  // Pixel rows that no port owns cannot be read as one-bit data, so nothing is copied.
  if (IsPixelRows(src) && !srcPort) return;
  int32_t dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
  int32_t sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const Rect& b = dst->bounds;
  int32_t rowBytes = dst->rowBytes & 0x3FFF;
  uint8_t* base = reinterpret_cast<uint8_t*>(dst->baseAddr);
  for (int32_t y = 0; y < dh; y++) {
    int32_t v = dstRect.top + y;
    if (v < b.top || v >= b.bottom) continue;
    // Samples the source at the middle of each destination row. Shrinking 4 rows to 2 reads rows 1
    // and 3; stretching 2 to 4 reads 0, 0, 1, 1. The 64-bit product avoids overflow, and columns
    // below work the same way.
    int32_t sv = srcRect.top + int32_t((int64_t(y) * 2 + 1) * sh / (int64_t(dh) * 2));
    for (int32_t x = 0; x < dw; x++) {
      int32_t h = dstRect.left + x;
      int32_t bx = h - b.left;
      // The bounds may be wider than the row holds; the last test keeps writes from running into
      // the next row.
      if (h < b.left || h >= b.right || bx >= rowBytes * 8) continue;
      if (mask && !mask->Contains(Point{int16_t(v), int16_t(h)})) continue;
      int32_t shh = srcRect.left + int32_t((int64_t(x) * 2 + 1) * sw / (int64_t(dw) * 2));
      uint8_t& byte = base[size_t(v - b.top) * size_t(rowBytes) + size_t(bx >> 3)];
      uint8_t bit = uint8_t(0x80 >> (bx & 7));
      // Light pixels clear their bit, so the old contents of the destination are replaced and not
      // merged.
      if (IsDark(SourceColor(src, srcPort, shh, sv))) {
        byte |= bit;
      } else {
        byte &= uint8_t(~bit);
      }
    }
  }
}

// Copies into a port's pixels (destination rectangle in its local
// coordinates) through the given clip (local) and mode.
void BlitIntoPort(const BitMap* src, const Rect& srcRect, GrafPtr dstPort, const Rect& dstRect,
                  int16_t mode, const gfx::Region& clipLocal, const gfx::InkColors& ink) {
  gfx::Surface* surface = dstPort->state->surface;
  if (!surface || clipLocal.IsEmpty()) return;
  Point off = SurfaceOffset(dstPort);
  gfx::Region clip = clipLocal;
  // The blit works in surface coordinates, so the clip is moved by the same offset as the
  // destination rectangle.
  clip.Offset(-off.h, -off.v);
  Rect d = Shifted(dstRect, off);
  if (IsPixelRows(src)) {
    // Each port has its own offset, so the source rectangle is shifted by the source port's and
    // not by the destination's.
    GrafPtr srcPort = PortOfPixels(src);
    if (!srcPort || !srcPort->state->surface) return;
    // An empty or inverted rectangle copies nothing, as CopyBits answers it.
    (void)gfx::BlitSurface(*srcPort->state->surface, Shifted(srcRect, SurfaceOffset(srcPort)),
                           *surface, d, mode, ink, &clip);
  } else {
    (void)gfx::BlitBitMap(ViewOf(src), srcRect, *surface, d, mode, ink, &clip);
  }
}

}  // namespace

void RegisterPortPixels(GrafPtr port) {
  // A later port at the same address replaces the earlier one.
  if (port && port->portBits.baseAddr) PixelOwners()[port->portBits.baseAddr] = port;
}

void ForgetPortPixels(GrafPtr port) {
  if (!port) return;
  auto& owners = PixelOwners();
  // Searches by port and not by address, so entries are found even if the port's baseAddr has
  // changed since it was registered.
  for (auto it = owners.begin(); it != owners.end();) {
    it = it->second == port ? owners.erase(it) : std::next(it);
  }
}

GrafPtr PortOfPixels(const BitMap* bits) {
  if (!bits || !bits->baseAddr) return nullptr;
  auto& owners = PixelOwners();
  auto it = owners.find(bits->baseAddr);
  // A port without state counts as unowned, which lets callers use state without testing it; its
  // surface may still be null.
  return it == owners.end() || !it->second->state ? nullptr : it->second;
}

bool ReadPixelRowsArea(const BitMap* src, const Rect& srcRect, gfx::Surface* into) {
  if (!src || !into || !IsPixelRows(src)) return false;
  GrafPtr port = PortOfPixels(src);
  const int32_t width = srcRect.right - srcRect.left, height = srcRect.bottom - srcRect.top;
  if (!port || !port->state->surface || width <= 0 || height <= 0) return false;
  // Created only after every check has passed, and filled white, so the loops can simply skip what
  // lies outside the source.
  if (into->Create(width, height, gfx::kWhite) != 0) return false;
  const gfx::Surface* from = port->state->surface;
  const Point off = SurfaceOffset(port);
  for (int32_t y = 0; y < height; ++y) {
    const int32_t sv = srcRect.top + y - off.v;
    if (sv < 0 || sv >= from->Height()) continue;
    for (int32_t x = 0; x < width; ++x) {
      const int32_t sh = srcRect.left + x - off.h;
      if (sh >= 0 && sh < from->Width()) into->SetPixelAt(x, y, from->PixelAt(sh, sv));
    }
  }
  return true;
}

void DrawBitsToPort(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                    RgnHandle mask) {
  GrafPtr port = CurrentPort();
  if (!port || !src || !srcRect || !dstRect) return;
  if (IsPixelRows(src)) {
    GrafPtr srcPort = PortOfPixels(src);
    if (srcPort && srcPort->state->surface) {
      // The picture gets the whole copy with its mask, before the port's clip is applied; that
      // clip limits only the drawing below.
      RecordPixels(port, *srcPort->state->surface, Shifted(*srcRect, SurfaceOffset(srcPort)),
                   *dstRect, mode, mask);
    }
  } else {
    RecordBitMap(port, *src, *srcRect, *dstRect, mode, mask);
  }
  gfx::Region clip = DrawableArea(port);
  if (mask) clip = gfx::SectRegions(clip, *mask);
  BlitIntoPort(src, *srcRect, port, *dstRect, mode, clip, PortInk(port));
}

void CopyBitmapArea(const BitMap* src, const BitMap* dst, const Rect* srcRect,
                    const Rect* dstRect, int16_t mode, RgnHandle mask) {
  if (!src || !dst || !srcRect || !dstRect || !src->baseAddr || !dst->baseAddr) return;
  GrafPtr current = CurrentPort();
  // Tested before the other paths, because only the port's bits procedure leads to recording and
  // to the port's own clip.
  if (current && IsPixelRows(dst) && dst->baseAddr == current->portBits.baseAddr) {
    ProcsOf(current).bits(src, srcRect, dstRect, mode, mask);
    return;
  }
  if (!IsPixelRows(dst)) {
    CopyToOneBit(src, dst, *srcRect, *dstRect, mask);
    return;
  }
  GrafPtr dstPort = PortOfPixels(dst);
  if (!dstPort) return;
  // Another port is limited by its portRect and the mask; its own clip region is not consulted
  // here.
  gfx::Region clip(dstPort->portRect);
  if (mask) clip = gfx::SectRegions(clip, *mask);
  // Monochrome sources take the colours of the current port, as drawing does.
  gfx::InkColors ink = current ? PortInk(current) : gfx::InkColors();
  BlitIntoPort(src, *srcRect, dstPort, *dstRect, mode, clip, ink);
}
