/*
 * Draws patterns, surfaces and one-bit maps into a surface, rectangle by rectangle. Each drawing
 * call reduces its mode to an op number with OpOf, narrows the area to the target region it may
 * write, and runs MonoPixel or ColorPixel over that target. Copies get their source coordinates
 * from AxisMap by way of ForEachMapped. RegionFromBitMap goes the other way and collects set bits
 * into a region.
 */
#include "platform/gfx/raster_ops.h"

#include <vector>

#include "platform/base/errors.h"
#include "platform/gfx/region_builder.h"

namespace gfx {

namespace {

// Negative, so they cannot collide with the 0-7 that OpOf takes from the low three bits.
constexpr int16_t kTransparentOp = -1;
constexpr int16_t kHiliteOp = -2;
constexpr int16_t kModeFlags = kDitherCopy | 1024;

// The flags go first so that a flagged special mode is still recognised: 114 (50 + 64) loses the
// 64 and becomes kHiliteOp, while 66 becomes 2.
int16_t OpOf(int16_t mode) {
  int16_t m = int16_t(mode & ~kModeFlags);
  if (m == kTransparentMode) return kTransparentOp;
  if (m == kHiliteMode) return kHiliteOp;
  return int16_t(m & 7);
}

// Swaps two colours and leaves the others alone, so applying it twice restores the pixel.
Color Hilite(Color d, const InkColors& ink) {
  if (d == ink.back) return ink.hilite;
  if (d == ink.hilite) return ink.back;
  return d;
}

Color MonoPixel(Color d, bool set, int16_t op, const InkColors& ink) {
  switch (op) {
    case 0: return set ? ink.fore : ink.back;
    case 1: return set ? ink.fore : d;
    case 2: return set ? d ^ kColorMask : d;
    case 3: return set ? ink.back : d;
    case 4: return set ? ink.back : ink.fore;
    case 5: return set ? d : ink.fore;
    case 6: return set ? d : d ^ kColorMask;
    case 7: return set ? d : ink.back;
    case kTransparentOp: return set ? ink.fore : d;
    default: return set ? Hilite(d, ink) : d;
  }
}

// The transparent and hilite ops compare the raw source with the back colour, so they return
// before the colouring step changes s. That step picks bit by bit: with fore 0x0000FF and a white
// back, s = 0xFF0000 gives 0x0000FF | 0xFF0000 = 0xFF00FF.
Color ColorPixel(Color d, Color s, int16_t op, const InkColors& ink) {
  if (op == kTransparentOp) return s == ink.back ? d : s;
  if (op == kHiliteOp) return s != ink.back ? Hilite(d, ink) : d;
  if (ink.fore != kBlack || ink.back != kWhite)  // black takes fore, white back
    s = ((~s & ink.fore) | (s & ink.back)) & kColorMask;
  switch (op) {
    case 0: return s;
    case 1: return d & s;
    case 2: return ~(d ^ s) & kColorMask;
    case 3: return (d | ~s) & kColorMask;
    case 4: return ~s & kColorMask;
    case 5: return d & ~s & kColorMask;
    case 6: return d ^ s;
    default: return d | s;
  }
}

// The pixels an operation may write: the area, the surface's clip and the
// caller's clip region together.
Region TargetOf(const Surface& dst, const Rect& area, const Region* clip) {
  Region target(SectRect(area, dst.Clip()));
  if (clip) target = SectRegions(target, *clip);
  return target;
}

// Source coordinate of a destination column or row: pixel centres mapped.
struct AxisMap {
  int32_t dstStart, srcStart, dstLen, srcLen;
  int32_t operator()(int32_t d) const {
    if (dstLen == srcLen) return srcStart + (d - dstStart);
    // Doubling keeps the half-pixel centre in integers: offset i reads source offset (2i + 1) *
    // srcLen / (2 * dstLen), rounded down. Stretching 2 pixels to 4 reads 0, 0, 1, 1; shrinking 4
    // to 2 reads 1 and 3.
    int64_t twice = int64_t(2 * (d - dstStart) + 1) * srcLen;
    return srcStart + int32_t(twice / (2 * int64_t(dstLen)));
  }
};

// Pixels outside a source read as white (paper).
Color SourcePixel(const Surface& s, int32_t h, int32_t v) {
  if (h < 0 || v < 0 || h >= s.Width() || v >= s.Height()) return kWhite;
  return s.Row(v)[h] & kColorMask;
}

// Both blits test this first, which keeps a zero dstLen away from the division in AxisMap.
bool ValidPair(const Rect& a, const Rect& b) { return !RectIsEmpty(a) && !RectIsEmpty(b); }

// Calls pixel(dstPixel&, sourceH, sourceV) for every pixel of the target.
template <typename PixelFn>
void ForEachMapped(Surface& dst, const Region& target, const Rect& srcRect, const Rect& dstRect,
                   PixelFn pixel) {
  AxisMap mh{dstRect.left, srcRect.left, dstRect.right - dstRect.left,
             srcRect.right - srcRect.left};
  AxisMap mv{dstRect.top, srcRect.top, dstRect.bottom - dstRect.top,
             srcRect.bottom - srcRect.top};
  for (int32_t i = 0; i < target.RectCount(); ++i) {
    const Rect& r = target.RectAt(i);
    for (int32_t v = r.top; v < r.bottom; ++v) {
      uint32_t* row = dst.Row(v);
      int32_t sv = mv(v);
      for (int32_t h = r.left; h < r.right; ++h) pixel(row[h], mh(h), sv);
    }
  }
}

}  // namespace

int16_t BaseTransferOp(int16_t mode) {
  int16_t op = OpOf(mode);
  return op < 0 ? int16_t(-1) : op;
}

void FillRegion(Surface& dst, const Region& area, const Pattern& pat, Point patOrigin,
                int16_t mode, const InkColors& ink) {
  Region target = SectRegions(area, Region(dst.Clip()));
  int16_t op = OpOf(mode);
  // Copy and not-copy give a pixel whatever the destination held: each row
  // is the pattern's eight pixels over and over, worked out once.
  const bool fromPatternOnly = op == 0 || op == 4;
  const Color set = fromPatternOnly ? MonoPixel(0, true, op, ink) : 0;
  const Color clear = fromPatternOnly ? MonoPixel(0, false, op, ink) : 0;
  for (int32_t i = 0; i < target.RectCount(); ++i) {
    const Rect& r = target.RectAt(i);
    for (int32_t v = r.top; v < r.bottom; ++v) {
      uint32_t* row = dst.Row(v);
      if (fromPatternOnly) {
        Color eight[8];
        // The table starts at the rectangle's left edge, not at the pattern origin: with
        // patOrigin.h = 0 and r.left = 3, eight[0] holds pattern column 3, and h and k then
        // advance together.
        for (int32_t k = 0; k < 8; ++k) eight[k] = PatternBit(pat, patOrigin, r.left + k, v) ? set : clear;
        for (int32_t h = r.left, k = 0; h < r.right; ++h, k = (k + 1) & 7) row[h] = eight[k];
        continue;
      }
      for (int32_t h = r.left; h < r.right; ++h)
        row[h] = MonoPixel(row[h] & kColorMask, PatternBit(pat, patOrigin, h, v), op, ink);
    }
  }
}

void FillRect(Surface& dst, const Rect& area, const Pattern& pat, Point patOrigin, int16_t mode,
              const InkColors& ink) {
  FillRegion(dst, Region(area), pat, patOrigin, mode, ink);
}

OSErr BlitSurface(const Surface& src, const Rect& srcRect, Surface& dst, const Rect& dstRect,
                  int16_t mode, const InkColors& ink, const Region* clip) {
  if (!ValidPair(srcRect, dstRect)) return qzerr::kParam;
  int16_t op = OpOf(mode);
  // A copy within one surface reads from a snapshot, so overlaps come out
  // as if the source had been lifted first.
  Surface snapshot;
  const Surface* from = &src;
  Rect fromRect = srcRect;
  // Equal first rows mean shared pixels. The width tests come first so that Row(0) is not asked of
  // a surface without columns.
  if (src.Width() && dst.Width() && src.Row(0) == dst.Row(0)) {
    int32_t w = srcRect.right - srcRect.left, h = srcRect.bottom - srcRect.top;
    if (OSErr err = snapshot.Create(w, h)) return err;
    for (int32_t v = 0; v < h; ++v)
      for (int32_t x = 0; x < w; ++x)
        snapshot.Row(v)[x] = SourcePixel(src, srcRect.left + x, srcRect.top + v);
    from = &snapshot;
    // The snapshot starts at (0, 0) with the size of srcRect, so the scaling is unchanged, and
    // pixels outside the source are already white in it.
    fromRect = Rect{0, 0, int16_t(h), int16_t(w)};
  }
  ForEachMapped(dst, TargetOf(dst, dstRect, clip), fromRect, dstRect,
                [&](uint32_t& d, int32_t sh, int32_t sv) {
                  d = ColorPixel(d & kColorMask, SourcePixel(*from, sh, sv), op, ink);
                });
  return qzerr::kNone;
}

static bool BitAt(const BitMapView& map, int32_t h, int32_t v) {
  int32_t col = h - map.bounds.left, row = v - map.bounds.top;
  // Bounds may claim more columns than rowBytes holds; the extra ones read as clear instead of
  // spilling into the next row. With bounds.left = 10, h = 21 is column 11: byte 1, shifted right
  // by 4.
  if (col < 0 || row < 0 || h >= map.bounds.right || v >= map.bounds.bottom ||
      col >= map.rowBytes * 8)
    return false;
  return (map.bits[int64_t(row) * map.rowBytes + col / 8] >> (7 - col % 8)) & 1;
}

OSErr BlitBitMap(const BitMapView& src, const Rect& srcRect, Surface& dst, const Rect& dstRect,
                 int16_t mode, const InkColors& ink, const Region* clip) {
  if (!ValidPair(srcRect, dstRect) || !src.bits || src.rowBytes <= 0) return qzerr::kParam;
  int16_t op = OpOf(mode);
  ForEachMapped(dst, TargetOf(dst, dstRect, clip), srcRect, dstRect,
                [&](uint32_t& d, int32_t sh, int32_t sv) {
                  d = MonoPixel(d & kColorMask, BitAt(src, sh, sv), op, ink);
                });
  return qzerr::kNone;
}

Region RegionFromBitMap(const BitMapView& map, const Rect& area) {
  if (!map.bits || map.rowBytes <= 0) return Region();
  Rect r = SectRect(area, map.bounds);
  RegionBuilder b;
  std::vector<int32_t> edges;
  for (int32_t v = r.top; v < r.bottom; ++v) {
    // The list alternates between where a run of set bits starts and where it stops: bits 0110
    // from column 0 give 1, 3. A run still open at the right edge is closed there, so the count
    // stays even.
    edges.clear();
    bool in = false;
    for (int32_t h = r.left; h < r.right; ++h) {
      bool set = BitAt(map, h, v);
      if (set != in) edges.push_back(h), in = set;
    }
    if (in) edges.push_back(r.right);
    b.AddRow(v, edges);
  }
  return b.Finish();
}

}  // namespace gfx
