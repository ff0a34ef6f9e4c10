#include "platform/gfx/text_run.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/region_builder.h"

namespace gfx {

namespace {

uint32_t Mix(uint32_t base, uint32_t ink, uint32_t cover) {  // cover 0-255
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t b = (base >> shift) & 0xFF, i = (ink >> shift) & 0xFF;
    out |= ((b * (255 - cover) + i * cover + 127) / 255) << shift;
  }
  return out;
}

// Smooth text: the coverage of the run's glyphs (the strongest where they
// overlap) laid over the box with the fore colour; copy mode lays it over
// the back colour, so the box is painted as in one-bit copy mode.
void BlendCoverage(Surface& dst, const Rect& box, const std::vector<uint8_t>& cover, bool copy,
                   const InkColors& ink, const Region* clip) {
  const int32_t width = box.right - box.left;
  const Rect whole{0, 0, int16_t(dst.Height()), int16_t(dst.Width())};
  auto blend = [&](const Rect& area) {
    const Rect r = SectRect(SectRect(area, box), whole);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* row = dst.Row(y);
      const uint8_t* c = cover.data() + size_t(y - box.top) * size_t(width);
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint32_t a = c[x - box.left];
        if (!copy && a == 0) continue;
        const uint32_t base = copy ? (ink.back & kColorMask) : (row[x] & kColorMask);
        row[x] = (row[x] & ~kColorMask) | Mix(base, ink.fore & kColorMask, a);
      }
    }
  };
  if (!clip) {
    blend(box);
    return;
  }
  for (int32_t i = 0; i < clip->RectCount(); ++i) blend(clip->RectAt(i));
}

}  // namespace

// The run is composed into one map covering its box (ascent to descent over
// the advance, widened to any glyph that reaches outside; only the part the
// clip lets show), then drawn with the mode in one pass, so copy modes paint
// the box behind the glyphs. A smooth run in copy or "or" mode composes the
// glyphs' coverage and blends; other modes keep the one-bit rule, which
// exclusive-or and bit-clear need to undo themselves.
int32_t DrawTextRun(Surface& dst, const Font& font, Point pen, std::u16string_view text,
                    int16_t mode, const InkColors& ink, const Region* clip, bool smooth) {
  smooth = smooth && (mode == kSrcCopy || mode == kSrcOr);
  FontMetrics m = GetFontMetrics(font);
  int32_t advance = 0, left = 0, right = 0, top = m.ascent, bottom = m.descent;
  for (char16_t c : text) {
    const GlyphMask* g = smooth ? GetSmoothGlyph(font, c) : GetGlyph(font, c);
    if (!g) continue;
    left = std::min(left, advance + g->left);
    right = std::max(right, advance + g->left + g->width);
    top = std::max<int32_t>(top, g->top);
    bottom = std::max<int32_t>(bottom, g->rows - g->top);
    // A copy run paints the one-bit run's box; an "or" run keeps the soft
    // edges that reach past it.
    if (smooth && g->coverage && mode == kSrcOr) {
      left = std::min(left, advance + g->smoothLeft);
      right = std::max(right, advance + g->smoothLeft + g->smoothWidth);
      top = std::max<int32_t>(top, g->smoothTop);
      bottom = std::max<int32_t>(bottom, g->smoothRows - g->smoothTop);
    }
    advance += g->advance;
  }
  right = std::max(right, advance);
  // A run wider than the 16-bit plane cannot be placed on any surface.
  if (right <= left || top + bottom <= 0 || right - left > kMaxSurfaceSide) return advance;
  // Only the part of the run box the clip lets show is composed: a large
  // size costs the clip's area, not the run's.
  Rect box{ClampCoord(pen.v - top), ClampCoord(pen.h + left), ClampCoord(pen.v + bottom), ClampCoord(pen.h + right)};
  if (clip) box = SectRect(box, clip->Bounds());
  if (RectIsEmpty(box)) return advance;
  const int32_t boxLeft = box.left - pen.h - left, boxTop = box.top - (pen.v - top);  // in run-box coordinates
  const int32_t width = box.right - box.left, height = box.bottom - box.top, rowBytes = (width + 7) / 8;
  std::vector<uint8_t> bits;
  if (smooth) bits.assign(size_t(width) * size_t(height), 0);
  else bits.assign(size_t(rowBytes) * size_t(height), 0);
  auto set = [&](int32_t x, int32_t y, uint8_t cover) {  // run-box coordinates
    x -= boxLeft, y -= boxTop;
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    if (smooth) {
      uint8_t& c = bits[size_t(y) * size_t(width) + size_t(x)];
      c = std::max(c, cover);
    } else {
      bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
  };
  // One glyph image into the map: only its rows and columns that land there.
  auto place = [&](int32_t x0, int32_t y0, int32_t w, int32_t rows, auto coverAt) {
    const int32_t gx = x0 - boxLeft, gy = y0 - boxTop;
    const int32_t row0 = std::max(0, -gy), row1 = std::min<int32_t>(rows, height - gy);
    const int32_t col0 = std::max(0, -gx), col1 = std::min<int32_t>(w, width - gx);
    for (int32_t row = row0; row < row1; ++row)
      for (int32_t col = col0; col < col1; ++col)
        if (const uint8_t cover = coverAt(row, col)) set(x0 + col, y0 + row, cover);
  };
  int32_t x = -left;
  for (char16_t c : text) {
    const GlyphMask* g = smooth ? GetSmoothGlyph(font, c) : GetGlyph(font, c);
    if (!g) continue;
    if (smooth && g->coverage) {
      place(x + g->smoothLeft, top - g->smoothTop, g->smoothWidth, g->smoothRows,
            [g](int32_t row, int32_t col) { return g->coverage[row * g->smoothWidth + col]; });
    } else {
      place(x + g->left, top - g->top, g->width, g->rows, [g](int32_t row, int32_t col) {
        return uint8_t(((g->bits[row * g->rowBytes + col / 8] >> (7 - col % 8)) & 1) ? 255 : 0);
      });
    }
    x += g->advance;
  }
  if (GetFontStyle(font) & kUnderline)
    for (int32_t k = std::max(0, boxLeft + left); k < std::min(advance, boxLeft + left + width); ++k)
      set(k - left, top + 1, 255);
  if (smooth) {
    BlendCoverage(dst, box, bits, mode == kSrcCopy, ink, clip);
    return advance;
  }
  BitMapView view{bits.data(), int16_t(rowBytes), {}};
  view.bounds = box;
  // An empty glyph box draws nothing, the blit's only error.
  (void)BlitBitMap(view, view.bounds, dst, view.bounds, mode, ink, clip);
  return advance;
}

}  // namespace gfx
