#include "platform/gfx/text_run.h"

#include <algorithm>
#include <vector>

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
  int32_t width = right - left, height = top + bottom, rowBytes = (width + 7) / 8;
  std::vector<uint8_t> bits(size_t(rowBytes) * size_t(height), 0);
  auto set = [&](int32_t x, int32_t y) {  // run-box coordinates
    if (x >= 0 && y >= 0 && x < width && y < height)
      bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  };
  int32_t x = -left;
  for (char16_t c : text) {
    const GlyphMask* g = GetGlyph(font, c);
    if (!g) continue;
    for (int32_t row = 0; row < g->rows; ++row)
      for (int32_t col = 0; col < g->width; ++col)
        if ((g->bits[row * g->rowBytes + col / 8] >> (7 - col % 8)) & 1)
          set(x + g->left + col, top - g->top + row);
    x += g->advance;
  }
  if (GetFontStyle(font) & kUnderline)
    for (int32_t k = 0; k < advance; ++k) set(k - left, top + 1);
  BitMapView view{bits.data(), int16_t(rowBytes), {}};
  view.bounds = Rect{int16_t(pen.v - top), int16_t(pen.h + left), int16_t(pen.v + bottom),
                     int16_t(pen.h + right)};
  BlitBitMap(view, view.bounds, dst, view.bounds, mode, ink, clip);
  return advance;
}

}  // namespace gfx
