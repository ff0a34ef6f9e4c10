// The raster-op engine: every pixel the layer draws goes through here. Each
// operation writes only inside the destination surface's clip and, when a
// clip region is given, inside that region as well (destination coordinates).
//
// Transfer modes are the toolbox numbers. Ops are bitwise on colour values in
// the toolbox's sense, where a set bit is black: "or" darkens, "bic" lightens,
// and "xor" inverts (it undoes itself; it is not alpha compositing).
//
// One-bit sources (patterns, one-bit bit maps, glyph masks) follow the
// monochrome rule: the source pixel is "set" or "clear".
//   0/8  copy       set -> fore colour, clear -> back colour
//   1/9  or         set -> fore colour, clear -> unchanged
//   2/10 xor        set -> destination inverted, clear -> unchanged
//   3/11 bic        set -> back colour, clear -> unchanged
//   4/12 not copy   set -> back colour, clear -> fore colour
//   5/13 not or     clear -> fore colour, set -> unchanged
//   6/14 not xor    clear -> destination inverted, set -> unchanged
//   7/15 not bic    clear -> back colour, set -> unchanged
//   36 transparent  as or
//   50 hilite       set -> back colour and hilite colour exchanged, clear -> unchanged
// Colour sources (another surface) are coloured first when fore is not black
// or back not white (black becomes fore, white becomes back, bitwise between),
// then: 0 copy; 4 the inverse; 1, 2, 3, 5, 6, 7 bitwise with set bits black
// (on RGB values d and s: or is d AND s, xor is NOT (d XOR s), bic is
// d OR NOT s, and the "not" modes the same with s inverted); 36 copies every
// pixel that is not the back colour, uncoloured; 50 as for one-bit sources
// with "set" meaning not the back colour.
// Mode values outside those: 64 (dither) and the 1024 flag are dropped
// (a copy stays a copy); the arithmetic modes 32-39 other than 36 and any
// other value use their low three bits as modes 0-7 (so 23 acts as 7).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gfx/color.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"

namespace gfx {

enum TransferMode : int16_t {
  kSrcCopy = 0, kSrcOr = 1, kSrcXor = 2, kSrcBic = 3,
  kNotSrcCopy = 4, kNotSrcOr = 5, kNotSrcXor = 6, kNotSrcBic = 7,
  kPatCopy = 8, kPatOr = 9, kPatXor = 10, kPatBic = 11,
  kNotPatCopy = 12, kNotPatOr = 13, kNotPatXor = 14, kNotPatBic = 15,
  kTransparentMode = 36, kHiliteMode = 50, kDitherCopy = 64,
};

// The colours a drawing uses: the port's foreground and background, and the
// highlight colour for mode 50.
struct InkColors {
  Color fore = kBlack;
  Color back = kWhite;
  Color hilite = 0xFFFF00;
};

// A one-bit bit map in the toolbox's sense: a set bit is black (fore colour).
// rowBytes bytes per row (the top bit of a toolbox row-bytes word is the
// caller's to mask off); bounds give the coordinates of its first row and
// column (bit map pixel (bounds.left, bounds.top) is bit 7 of bits[0]).
struct BitMapView {
  const uint8_t* bits = nullptr;
  int16_t rowBytes = 0;
  Rect bounds{0, 0, 0, 0};
};

// The mode 0-7 behaviour a transfer mode stands for (see above), or -1 for
// the transparent and hilite modes, which have none.
int16_t BaseTransferOp(int16_t mode);

// Fills the area with the pattern under the mode (0-7 and 8-15 act alike).
void FillRegion(Surface& dst, const Region& area, const Pattern& pat, Point patOrigin,
                int16_t mode, const InkColors& ink);
void FillRect(Surface& dst, const Rect& area, const Pattern& pat, Point patOrigin,
              int16_t mode, const InkColors& ink);

// Copies srcRect of a surface to dstRect, scaled by nearest pixel when the
// sizes differ (pixel centres mapped, so the result is exact and repeatable).
// Source and destination may be the same surface, overlapping areas
// included. Parts of srcRect outside the source read as white.
// kParam when a rectangle is empty or inverted; nothing is drawn then.
OSErr BlitSurface(const Surface& src, const Rect& srcRect, Surface& dst, const Rect& dstRect,
                  int16_t mode, const InkColors& ink, const Region* clip);
// The same from a one-bit bit map (monochrome rule); bits outside the map's
// bounds read as clear.
OSErr BlitBitMap(const BitMapView& src, const Rect& srcRect, Surface& dst, const Rect& dstRect,
                 int16_t mode, const InkColors& ink, const Region* clip);

// The region of the set bits of a one-bit bit map inside area, in the map's
// own coordinates (for masks and hit tests).
Region RegionFromBitMap(const BitMapView& map, const Rect& area);

}  // namespace gfx
