// Pixel-level operations: bit copies under any ternary raster operation,
// inversion, region frames, single pixels, line stepping and flood fill.
#include <algorithm>
#include <vector>

#include "platform/gdi/emf_records.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gfx/shape_regions.h"

namespace gdi {

namespace {

// Regions here hold 16-bit coordinates, so a 32-bit edge is pinned to the nearest end of the
// range: 40000 becomes 32767, where a bare cast would wrap to -25536.
int16_t BitsClamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

bool IsMono(const win::DeviceContext& dc) { return dc.bitmap && dc.bitmap->mono; }

// Each set bit k of the operation's index byte turns on the pixels where
// pattern, source and destination agree with the bits of k (4, 2, 1).
uint32_t Ternary(uint8_t op, uint32_t p, uint32_t s, uint32_t d) {
  // For op 0xCC, bits 2, 3, 6 and 7 are set, exactly the k values that have the source bit, so the
  // terms add up to the source itself; 0xF0 reduces to the pattern in the same way.
  uint32_t out = 0;
  for (int32_t k = 0; k < 8; ++k)
    if ((op >> k) & 1) out |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  return out & gfx::kColorMask;
}

// The high nibble holds the results for a set pattern bit and the low nibble those for a clear
// one, so equal nibbles mean the pattern cannot matter: 0xCC ignores it, 0xF0 needs it.
bool UsesPattern(uint8_t op) { return ((op >> 4) & 0x0F) != (op & 0x0F); }
// The same comparison for the source, pairing bits 2, 3, 6 and 7 with 0, 1, 4 and 5. 0xCC gives
// 0x33 against 0x00 and reads the source; 0x55 gives 0x11 on both sides and does not, so Blit then
// accepts a null source context.
bool UsesSource(uint8_t op) { return ((op >> 2) & 0x33) != (op & 0x33); }

void ForDrawablePixels(win::DeviceContext& c, const gfx::Region& area, bool (*fn)(win::DeviceContext&, int32_t, int32_t)) {
  // The area is in the context's logical coordinates, and so are the h and v handed to fn; a
  // callback has to add the origin itself before touching the surface, as InvertPixel does.
  const gfx::Region drawn = gfx::SectRegions(area, DrawableArea(c));
  for (int32_t i = 0; i < drawn.RectCount(); ++i) {
    const Rect& r = drawn.RectAt(i);
    for (int32_t v = r.top; v < r.bottom; ++v)
      for (int32_t h = r.left; h < r.right; ++h) fn(c, h, v);
  }
}

bool InvertPixel(win::DeviceContext& c, int32_t h, int32_t v) {
  const int32_t sh = h + c.originH, sv = v + c.originV;
  // The complement also turns on bits outside the colour, which the mask removes; inverting the
  // same pixel twice therefore gives back the first colour.
  c.surface->SetPixelAt(sh, sv, ~c.surface->PixelAt(sh, sv) & gfx::kColorMask);
  return true;
}

}  // namespace

win::BOOL Blit(win::HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, win::HDC src,
               int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
  win::DeviceContext* d = AsDC(dst);
  const uint8_t op = uint8_t(rop >> 16);
  if (!d || !d->surface || width <= 0 || height <= 0) return 0;
  // From here on a null s means that the operation does not read a source, and the code below
  // tests s instead of the operation.
  win::DeviceContext* s = UsesSource(op) ? AsDC(src) : nullptr;
  if (UsesSource(op) && (!s || !s->surface || srcWidth <= 0 || srcHeight <= 0)) return 0;
  const gfx::Region area = DrawableArea(*d);
  const bool srcMono = s && IsMono(*s), dstMono = IsMono(*d);
  const gfx::Color text = ToColor(d->textColor), back = ToColor(d->bkColor);
  const gfx::Color srcBack = s ? ToColor(s->bkColor) : 0;
  const BrushObject* brush = UsesPattern(op) ? d->brush : nullptr;
  // Only the rows and columns inside the drawable area's bounds (which lie
  // in the 16-bit plane) can change, so a destination far larger than the
  // surface costs no more than the surface.
  const Rect& bounds = area.Bounds();
  // These four limits clip the loops in destination offsets. With y = -10 and bounds.top = 0 the
  // first row is 10; with y = 5, height 100 and bounds.bottom = 50 the loop ends before row 45.
  // When nothing overlaps, the end is not above the start and no row runs.
  const int32_t firstRow = int32_t(std::max<int64_t>(0, int64_t(bounds.top) - y));
  const int32_t endRow = int32_t(std::min<int64_t>(height, int64_t(bounds.bottom) - y));
  const int32_t firstColumn = int32_t(std::max<int64_t>(0, int64_t(bounds.left) - x));
  const int32_t endColumn = int32_t(std::min<int64_t>(width, int64_t(bounds.right) - x));
  for (int32_t j = firstRow; j < endRow; ++j) {
    const int32_t dv = y + j;
    // The source row is the one under the centre of the destination row. Shrinking 4 rows to 2
    // reads rows 1 and 3, stretching 2 to 4 reads 0, 0, 1, 1, and equal heights read row j itself.
    const int32_t sv = s ? srcY + int32_t((int64_t(2 * j + 1) * srcHeight) / (2 * height)) + s->originV : 0;
    for (int32_t i = firstColumn; i < endColumn; ++i) {
      const int32_t dh = x + i;
      // The bounds are just the enclosing box, so a clip that is not a rectangle still needs this
      // test per pixel. The casts keep their value because the loop limits hold dv and dh inside
      // those bounds.
      if (!area.Contains(Point{int16_t(dv), int16_t(dh)})) continue;
      uint32_t sp = 0;
      if (s) {
        const int32_t sh = srcX + int32_t((int64_t(2 * i + 1) * srcWidth) / (2 * width)) + s->originH;
        sp = s->surface->PixelAt(sh, sv);
        // One-bit sources take the destination's colours: clear bits the
        // text colour, set bits the background; colour sources into one bit
        // turn their background colour white and everything else black.
        if (srcMono && !dstMono) sp = sp == gfx::kWhite ? back : text;
        else if (!srcMono && dstMono) sp = sp == srcBack ? gfx::kWhite : gfx::kBlack;
      }
      uint32_t pp = 0;
      if (brush && brush->style != win::BS_NULL) {
        pp = ToColor(brush->color);
        if (brush->style == win::BS_PATTERN || brush->style == win::BS_HATCHED) {
          // The pattern is looked up from a fixed origin of 0,0 and not from the corner of the
          // copy, so the tiles of neighbouring copies line up.
          const bool set = gfx::PatternBit(brush->pattern, Point{0, 0}, dh, dv);
          pp = brush->style == win::BS_PATTERN ? (set ? text : back) : (set ? pp : back);
        }
      }
      const int32_t ph = dh + d->originH, pv = dv + d->originV;
      uint32_t out = Ternary(op, pp, sp, d->surface->PixelAt(ph, pv));
      if (dstMono) {
        // One-bit destinations hold white or black, so the result is split at medium brightness:
        // grey 128 sums to 384 and turns white, grey 127 sums to 381 and turns black.
        const uint32_t sum = ((out >> 16) & 0xFF) + ((out >> 8) & 0xFF) + (out & 0xFF);
        out = sum >= 3 * 128 ? gfx::kWhite : gfx::kBlack;
      }
      d->surface->SetPixelAt(ph, pv, out);
    }
  }
  return 1;
}

}  // namespace gdi

namespace win {

using namespace gdi;

int32_t SetStretchBltMode(HDC dc, int32_t mode) {
  DeviceContext* c = AsDC(dc);
  // Valid modes start at 1, which lets 0 stand for failure in the return value.
  if (!c || mode < 1 || mode > 4) return 0;
  Trace("SetStretchBltMode " + std::to_string(mode));
  const int32_t previous = c->stretchMode;
  c->stretchMode = mode;
  return previous;
}

int32_t GetStretchBltMode(HDC dc) { return AsDC(dc) ? AsDC(dc)->stretchMode : 0; }

BOOL InvertRect(HDC dc, const RECT* rect) {
  DeviceContext* c = AsDC(dc);
  if (!c || !rect) return 0;
  Trace("InvertRect " + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
        std::to_string(rect->right) + " " + std::to_string(rect->bottom));
  // Rect takes top, left, bottom, right and Point takes the vertical value first, the reverse of
  // the x, y order in the public calls; swapping them compiles without complaint.
  const gfx::Region area(Rect{BitsClamp16(rect->top), BitsClamp16(rect->left), BitsClamp16(rect->bottom), BitsClamp16(rect->right)});
  // A context without a surface skips the pixels but still reaches the recording call and reports
  // success.
  if (c->surface) ForDrawablePixels(*c, area, InvertPixel);
  RecordRegion(*c, emf::kInvertRgn, area, nullptr, 0, 0, -1);
  return 1;
}

BOOL InvertRgn(HDC dc, HRGN region) {
  DeviceContext* c = AsDC(dc);
  auto* r = As<RegionObject>(region, Kind::kRegion);
  if (!c || !r) return 0;
  Trace("InvertRgn");
  if (c->surface) ForDrawablePixels(*c, r->region, InvertPixel);
  RecordRegion(*c, emf::kInvertRgn, r->region, nullptr, 0, 0, -1);
  return 1;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int32_t width, int32_t height) {
  DeviceContext* c = AsDC(dc);
  auto* r = As<RegionObject>(region, Kind::kRegion);
  auto* b = As<BrushObject>(brush, Kind::kBrush);
  if (!c || !r || !b || width < 1 || height < 1) return 0;
  Trace("FrameRgn " + std::to_string(width) + " " + std::to_string(height));
  // The frame thickness is a Point, so height goes before width. The recording call below gets the
  // unclamped values.
  PaintArea(*c, gfx::FrameRegionRegion(r->region, Point{BitsClamp16(height), BitsClamp16(width)}), *b, true);
  RecordRegion(*c, emf::kFrameRgn, r->region, b, width, height, -1);
  return 1;
}

COLORREF SetPixel(HDC dc, int32_t x, int32_t y, COLORREF color) {
  DeviceContext* c = AsDC(dc);
  // The range test has to come before the int16_t casts: x = 65536 would wrap to 0 and pass for a
  // drawable pixel.
  if (!c || !c->surface || x < -32768 || x > 32767 || y < -32768 || y > 32767) return CLR_INVALID;
  if (!DrawableArea(*c).Contains(Point{int16_t(y), int16_t(x)})) return CLR_INVALID;
  gfx::Color out = ToColor(color);
  // Here anything but pure black becomes white, unlike Blit, which splits by brightness.
  if (IsMono(*c)) out = out == gfx::kBlack ? gfx::kBlack : gfx::kWhite;
  c->surface->SetPixelAt(x + c->originH, y + c->originV, out);
  RecordPixel(*c, x, y, color);
  return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int32_t x, int32_t y) {
  DeviceContext* c = AsDC(dc);
  if (!c || !c->surface || x < -32768 || x > 32767 || y < -32768 || y > 32767) return CLR_INVALID;
  if (!DrawableArea(*c).Contains(Point{int16_t(y), int16_t(x)})) return CLR_INVALID;
  const gfx::Color p = c->surface->PixelAt(x + c->originH, y + c->originV);
  // Surface colours keep red in the high byte and COLORREF keeps it in the low one, so surface
  // 0x112233 is returned as 0x332211.
  return RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

BOOL LineDDA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void (*step)(int32_t, int32_t, void*),
             void* data) {
  if (!step) return 0;
  const int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int32_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  // The error term decides which axis moves. From 0,0 to 4,2 it starts at 4 - 2 = 2 and the
  // callback sees 0,0, 1,0, 2,1 and 3,1. Equal end points make no call and still return 1.
  int32_t x = x1, y = y1, err = dx - dy;
  // The end point is left out, as lines leave it.
  while (x != x2 || y != y2) {
    step(x, y, data);
    const int32_t e2 = 2 * err;
    if (e2 > -dy) err -= dy, x += sx;
    if (e2 < dx) err += dx, y += sy;
  }
  return 1;
}

BOOL ExtFloodFill(HDC dc, int32_t x, int32_t y, COLORREF color, UINT type) {
  DeviceContext* c = AsDC(dc);
  if (!c || !c->surface || !c->brush) return 0;
  Trace("ExtFloodFill " + std::to_string(x) + " " + std::to_string(y) + " " + Hex6(color) + " " +
        std::to_string(type));
  const gfx::Region area = DrawableArea(*c);
  // Both the drawable area and the surface's own size are checked, because the positions that pass
  // index the seen array and are read from the surface. Call this before matches, as the code
  // below does.
  auto inside = [&](int32_t h, int32_t v) {
    return h >= -32768 && h <= 32767 && v >= -32768 && v <= 32767 && area.Contains(Point{int16_t(v), int16_t(h)}) &&
           h + c->originH >= 0 && v + c->originV >= 0 && h + c->originH < c->surface->Width() &&
           v + c->originV < c->surface->Height();
  };
  if (!inside(x, y)) return 0;
  const gfx::Color key = ToColor(color);
  // Surface fill: the connected pixels of the colour; border fill: the
  // connected pixels that are not the colour.
  auto matches = [&](int32_t h, int32_t v) {
    const bool same = c->surface->PixelAt(h + c->originH, v + c->originV) == key;
    // A type other than FLOODFILLSURFACE is treated as a border fill.
    return type == FLOODFILLSURFACE ? same : !same;
  };
  if (!matches(x, y)) return 0;
  const int32_t w = c->surface->Width(), hgt = c->surface->Height();
  // One mark per surface pixel, indexed by surface and not logical position. The marks end the
  // search, since the surface is not changed while it runs.
  std::vector<uint8_t> seen(size_t(w) * size_t(hgt), 0);
  std::vector<POINT> todo{POINT{x, y}};
  gfx::Region fill;
  while (!todo.empty()) {
    const POINT p = todo.back();
    todo.pop_back();
    if (!inside(p.x, p.y)) continue;
    uint8_t& mark = seen[size_t(p.y + c->originV) * size_t(w) + size_t(p.x + c->originH)];
    if (mark || !matches(p.x, p.y)) continue;
    // The whole run on this row at once.
    int32_t left = p.x, right = p.x;
    while (inside(left - 1, p.y) && matches(left - 1, p.y)) --left;
    while (inside(right + 1, p.y) && matches(right + 1, p.y)) ++right;
    // A run already reaches as far as it can to both sides, so just the rows above and below are
    // queued. Points queued twice, or already covered by another run, are dropped by the mark test
    // when they are popped.
    for (int32_t h = left; h <= right; ++h) {
      seen[size_t(p.y + c->originV) * size_t(w) + size_t(h + c->originH)] = 1;
      todo.push_back(POINT{h, p.y - 1});
      todo.push_back(POINT{h, p.y + 1});
    }
    fill = gfx::UnionRegions(fill, gfx::Region(Rect{int16_t(p.y), int16_t(left), int16_t(p.y + 1), int16_t(right + 1)}));
  }
  // Painting waits until the search is over; done run by run, it would change the colours that
  // matches still compares.
  PaintArea(*c, fill, *c->brush, true);
  if (c->recording) RecordSnapshot(*c);
  return 1;
}

}  // namespace win
