#include "platform/gfx/text_run.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/region_builder.h"

namespace gfx {

// The run is composed into one bit map covering its box (ascent to descent
// over the advance, widened to any glyph that reaches outside), then drawn
// with the mode in one pass, so copy modes paint the box behind the glyphs.
int32_t DrawTextRun(Surface& dst, const Font& font, Point pen, std::u16string_view text,
                    int16_t mode, const InkColors& ink, const Region* clip) {
  FontMetrics m = GetFontMetrics(font);
  int32_t advance = 0, left = 0, right = 0, top = m.ascent, bottom = m.descent;
  for (char16_t c : text) {
    const GlyphMask* g = GetGlyph(font, c);
    if (!g) continue;
    left = std::min(left, advance + g->left);
    right = std::max(right, advance + g->left + g->width);
    top = std::max<int32_t>(top, g->top);
    bottom = std::max<int32_t>(bottom, g->rows - g->top);
    advance += g->advance;
  }
  right = std::max(right, advance);
  // A run wider than the 16-bit plane cannot be placed on any surface.
  if (right <= left || top + bottom <= 0 || right - left > kMaxSurfaceSide) return advance;
  // The bit map covers only the part of the run box the clip lets show: a
  // large size costs the clip's area, not the run's.
  Rect box{ClampCoord(pen.v - top), ClampCoord(pen.h + left), ClampCoord(pen.v + bottom), ClampCoord(pen.h + right)};
  if (clip) box = SectRect(box, clip->Bounds());
  if (RectIsEmpty(box)) return advance;
  const int32_t boxLeft = box.left - pen.h - left, boxTop = box.top - (pen.v - top);  // in run-box coordinates
  int32_t width = box.right - box.left, height = box.bottom - box.top, rowBytes = (width + 7) / 8;
  std::vector<uint8_t> bits(size_t(rowBytes) * size_t(height), 0);
  auto set = [&](int32_t x, int32_t y) {  // run-box coordinates
    x -= boxLeft, y -= boxTop;
    if (x >= 0 && y >= 0 && x < width && y < height)
      bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  };
  int32_t x = -left;
  for (char16_t c : text) {
    const GlyphMask* g = GetGlyph(font, c);
    if (!g) continue;
    // Only the glyph rows and columns that land in the bit map.
    const int32_t gx = x + g->left - boxLeft, gy = top - g->top - boxTop;
    const int32_t row0 = std::max(0, -gy), row1 = std::min<int32_t>(g->rows, height - gy);
    const int32_t col0 = std::max(0, -gx), col1 = std::min<int32_t>(g->width, width - gx);
    for (int32_t row = row0; row < row1; ++row)
      for (int32_t col = col0; col < col1; ++col)
        if ((g->bits[row * g->rowBytes + col / 8] >> (7 - col % 8)) & 1)
          set(x + g->left + col, top - g->top + row);
    x += g->advance;
  }
  if (GetFontStyle(font) & kUnderline)
    for (int32_t k = std::max(0, boxLeft + left); k < std::min(advance, boxLeft + left + width); ++k) set(k - left, top + 1);
  BitMapView view{bits.data(), int16_t(rowBytes), {}};
  view.bounds = box;
  BlitBitMap(view, view.bounds, dst, view.bounds, mode, ink, clip);
  return advance;
}

}  // namespace gfx
