/*
 * Draws colour icons in altered colours and gives finished drawing a disabled look. The icon
 * routines copy the colour table, rewrite the copy and plot the unchanged pixel values through it;
 * a null icon draws nothing. DrawAreaDisabled has no icon to recolour, so it reads the port's
 * pixels back as a one-bit shape and paints that shape again as highlight and ink. Both kinds of
 * disabled drawing take their colours from the standard colour globals.
 */
#include "toolkit/icons/icon_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "foundation/text/colour_codes.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/ports/port_geometry.h"

// The weights add up to 100, so white stays 65535, and the largest sum, 6553500, fits 32 bits.
uint16_t Luminance(const RGBColor& c) {
  return uint16_t((30 * uint32_t(c.red) + 59 * uint32_t(c.green) + 11 * uint32_t(c.blue)) / 100);
}

namespace {

bool IsBlack(const RGBColor& c) { return c.red == 0 && c.green == 0 && c.blue == 0; }

// The icon with every masked pixel of a colour satisfying `keep` drawn in
// one colour, at an offset.
void PlotWhere(const Rect& rect, const ColorIconRecord* icon, const std::vector<RGBColor>& table,
               const RGBColor& colour) {
  // As long as the real table, so each pixel value is still a valid index, though every entry is
  // now the same colour.
  std::vector<RGBColor> one(table.size(), colour);
  // A full copy, because the loop clears mask entries and the caller plots the same icon several
  // times. The mask needs at least one entry for each pixel value.
  ColorIconRecord only = *icon;
  for (size_t i = 0; i < only.values.size(); ++i)
    if (!IsBlack(table[only.values[i]])) only.mask[i] = 0;
  PlotColorIconWithTable(&rect, &only, one);
}

}  // namespace

void DrawEngravedIcon(const Rect& rect, const ColorIconRecord* icon) {
  if (!icon) return;
  std::vector<RGBColor> clone = icon->colours;
  // Reduces the table to pure black and white, which is what PlotWhere tests for. The limit lies
  // just above the middle: 0x8000 (32768) still turns black, 0x8888 turns white.
  for (RGBColor& c : clone)
    c = Luminance(c) >= 32776 ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0};
  RGBColor back;
  GetBackRGB(&back);
  SetBackRGB(&StdFaceRGB);
  EraseRectArea(&rect);
  SetBackRGB(&back);
  // The dark pixels: a white highlight one pixel down and right, then the
  // shape itself in the shadow colour.
  Rect moved{int16_t(rect.top + 1), int16_t(rect.left + 1), int16_t(rect.bottom + 1),
             int16_t(rect.right + 1)};
  PlotWhere(moved, icon, clone, StdWhiteRGB);
  PlotWhere(rect, icon, clone, StdWhiteRGB);
  PlotWhere(rect, icon, clone, StdShadowRGB);
}

// Halves a colour and then strengthens its hue. Components less than 512 apart count as equal, so
// near greys are only halved. (0xFFFF, 0x8000, 0x4000) becomes (0x7FFF, 0x4000, 0x2000); red
// dominates, and the result is (0x7FFF, 0x2000, 0x1000).
void DimColor(RGBColor* c) {
  c->red = uint16_t(c->red / 2);
  c->green = uint16_t(c->green / 2);
  c->blue = uint16_t(c->blue / 2);
  auto close = [](uint16_t a, uint16_t b) { return std::abs(int32_t(a) - int32_t(b)) < 512; };
  if (close(c->red, c->green) && close(c->red, c->blue)) return;
  // The dominant component keeps its half; the other two are halved again.
  uint16_t* dominant = close(c->red, c->green) ? &c->green : (c->red > c->green ? &c->red : &c->green);
  if (int32_t(c->blue) - int32_t(*dominant) >= 512) dominant = &c->blue;
  for (uint16_t* other : {&c->red, &c->green, &c->blue})
    if (other != dominant) *other = uint16_t(*other / 2);
}

void DrawDimmedIcon(const Rect& rect, const ColorIconRecord* icon, bool lighten) {
  if (!icon) return;
  std::vector<RGBColor> clone = icon->colours;
  for (RGBColor& c : clone) {
    if (lighten) {
      // Halfway to white: 0 becomes 32767. The sum is formed in 32 bits and cannot overflow.
      c = RGBColor{uint16_t((c.red + 65535u) / 2), uint16_t((c.green + 65535u) / 2),
                   uint16_t((c.blue + 65535u) / 2)};
    } else {
      DimColor(&c);
    }
  }
  PlotColorIconWithTable(&rect, icon, clone);
}

void DrawIconInLookColors(const Rect& rect, const ColorIconRecord* icon) {
  if (!icon) return;
  std::vector<RGBColor> clone = icon->colours;
  for (RGBColor& c : clone) {
    // Only exact greys are mapped; coloured entries stay as they are.
    if (c.red != c.green || c.red != c.blue) continue;
    if (c.red == 0) {
      c = StdDarkRGB;
    } else if (c.red == 0xFFFF) {
      c = StdLightRGB;
    } else {
      // Rounds to the nearest multiple of 0x1000 before taking the top four bits. 0xC0C0 gives 0xC
      // and becomes the face colour, while 0xCCCC rounds up to 0xD and is kept.
      uint32_t top = ((uint32_t(c.red) + 2048) >> 12) & 0xF;
      if (top == 0xC) c = StdFaceRGB;
      else if (top == 0x4) c = StdShadowRGB;
    }
  }
  PlotColorIconWithTable(&rect, icon, clone);
}

void DrawAreaDisabled(const Rect& rect, const int32_t* colours) {
  GrafPtr port = CurrentPort();
  // Ports with drawing procedures of their own are left alone as well.
  if (!port || port->pictureSave || port->procs) return;
  // Cut to the port, since the pixels are read back from it.
  Rect r{std::max(rect.top, port->portRect.top), std::max(rect.left, port->portRect.left),
         std::min(rect.bottom, port->portRect.bottom), std::min(rect.right, port->portRect.right)};
  if (r.bottom <= r.top || r.right <= r.left) return;
  const int16_t width = int16_t(r.right - r.left), height = int16_t(r.bottom - r.top);
  // One bit per pixel, rounded up to whole 16-bit words: a width of 17 needs 4 bytes.
  const int16_t rowBytes = int16_t(2 * ((width + 15) / 16));
  Ptr bits = AllocBlock(int32_t(rowBytes) * height);
  if (!bits) return;  // the area stays as it was
  std::fill(bits, bits + int32_t(rowBytes) * height, 0);
  BitMap shape{bits, rowBytes, Rect{0, 0, height, width}};

  RGBColor erase = StdFaceRGB, ink = StdShadowRGB;
  if (colours) {
    // The codes are turned into colours by setting them on the port and reading the port back, so
    // this must come before the switch to black on white.
    ApplyObjectColors(colours[0], colours[1], nullptr);
    GetBackRGB(&erase);
    GetForeRGB(&ink);
  }
  SetBlackOnWhite();
  RgnHandle clip = NewRegion();
  GetClipRegion(clip);
  // The shape has to be captured before the erase below wipes it from the port.
  CopyBitmapArea(&port->portBits, &shape, &r, &shape.bounds, gfx::kSrcCopy, nullptr);
  // The highlight copy is shifted and reaches one pixel past the area at the bottom and right;
  // clipping keeps it inside.
  ClipToRectInRegion(clip, &r);

  SetBackRGB(&erase);
  EraseRectArea(&r);
  SetBackRGB(&StdWhiteRGB);
  Rect moved{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom + 1), int16_t(r.right + 1)};
  // Source-bic paints the shape's set bits in the background colour, here white, and leaves the
  // rest alone.
  CopyBitmapArea(&shape, &port->portBits, &shape.bounds, &moved, gfx::kSrcBic, nullptr);
  CopyBitmapArea(&shape, &port->portBits, &shape.bounds, &r, gfx::kSrcBic, nullptr);
  SetForeRGB(&ink);
  // Source-or paints the set bits in the foreground colour. It comes last, so the highlight shows
  // only where the ink does not cover it.
  CopyBitmapArea(&shape, &port->portBits, &shape.bounds, &r, gfx::kSrcOr, nullptr);
  // On return the port draws black on white, whatever colours the caller had set.
  SetForeRGB(&StdBlackRGB);

  FreeBlock(bits);
  SetClipRegion(clip);
  FreeRegion(clip);
}
