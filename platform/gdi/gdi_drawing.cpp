// Drawing on a context: lines with cosmetic and geometric pens, rectangles,
// ellipses, region fills, text and bit copies. Everything goes through
// PaintArea (pens and brushes) or the raster core's text and copy paths,
// clipped to what the context may draw into.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/emf_records.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gfx/shape_regions.h"
#include "platform/gfx/text_run.h"

namespace gdi {

namespace {

// A copy, recorded first when the destination records a metafile (the
// source is read before the copy may change it); one that cannot be
// recorded leaves the canvas as the picture so far.
win::BOOL RecordedBlit(win::HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, win::HDC src, int32_t srcX,
                       int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
  win::DeviceContext* d = AsDC(dst);
  const uint8_t op = uint8_t(rop >> 16);
  // The same test as UsesSource in the pixel code: 0xCC reads the source, 0xF0 and 0x55 do not.
  const bool readsSource = ((op >> 2) & 0x33) != (op & 0x33);
  bool recorded = false;
  if (d && d->recording) {
    // When no source is read, src may be null, so the destination itself stands in with a 1 by 1
    // source rectangle.
    recorded = readsSource ? RecordCopy(*d, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop)
                           : RecordCopy(*d, x, y, width, height, dst, 0, 0, 1, 1, rop);
  }
  const win::BOOL ok = Blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
  // The snapshot comes after the copy because it has to contain the result; a failed copy changed
  // nothing and takes none.
  if (d && d->recording && ok && !recorded) RecordSnapshot(*d);
  return ok;
}

int16_t C16(double v) {
  // Halves round upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2. Edges a whole
  // number apart therefore stay that far apart after rounding, which plain truncation would not
  // keep across zero.
  const double r = std::floor(v + 0.5);
  return int16_t(r < -32768 ? -32768 : r > 32767 ? 32767 : r);
}

int16_t C16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// A null pointer counts as a pen that does not draw, so callers can pass the context's pen
// unchecked.
bool PenDraws(const PenObject* pen) {
  return pen && (pen->style & win::PS_STYLE_MASK) != win::PS_NULL && pen->brush.style != win::BS_NULL;
}

// A square of the pen's width centred on a point, as a disc.
gfx::Region RoundCap(double x, double y, int32_t width) {
  // The far edges are formed by adding the whole width before rounding, so an odd width survives:
  // width 3 at x = 10 runs from 8.5 to 11.5 and rounds to 9 and 12.
  const double half = width / 2.0;
  return gfx::OvalRegion(Rect{C16(y - half), C16(x - half), C16(y - half + width), C16(x - half + width)});
}

// The pixels a pen covers from one point to the next, the end point
// excluded for thin pens as GDI leaves it out.
gfx::Region PenStroke(const PenObject& pen, win::POINT from, win::POINT to) {
  if (pen.width <= 1) {
    gfx::Region line = gfx::LineRegion(Point{C16(from.y), C16(from.x)}, Point{C16(to.y), C16(to.x)},
                                       Point{1, 1});
    // The end pixel is removed unless both points are the same; a line of no length keeps its
    // single pixel.
    if (from.x != to.x || from.y != to.y)
      line = gfx::DiffRegions(line, gfx::Region(Rect{C16(to.y), C16(to.x), C16(to.y + 1), C16(to.x + 1)}));
    return line;
  }
  // Geometric pens are centred on the line between the points, which lie on
  // pixel corners: a width-6 pen on row 15 covers rows 12 to 17.
  const double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
  const double dx = x1 - x0, dy = y1 - y0, length = std::sqrt(dx * dx + dy * dy);
  const bool round = (pen.style & win::PS_ENDCAP_MASK) == win::PS_ENDCAP_ROUND;
  const double half = pen.width / 2.0;
  gfx::Region stroke;
  if (dx == 0 && dy == 0) {
    // A point: only round ends show.
  } else if (dx == 0 || dy == 0) {
    // Along the line the ends stop at the points, and across it they extend by half the width:
    // from 10,15 to 20,15 at width 6 the rectangle spans columns 10 to 19 and rows 12 to 17.
    const double left = dy == 0 ? std::min(x0, x1) : x0 - half;
    const double right = dy == 0 ? std::max(x0, x1) : x0 + half;
    const double top = dx == 0 ? std::min(y0, y1) : y0 - half;
    const double bottom = dx == 0 ? std::max(y0, y1) : y0 + half;
    stroke = gfx::Region(Rect{C16(top), C16(left), C16(bottom), C16(right)});
  } else {
    // This is the vector across the line, half the pen width long. For dx = 30, dy = 40 and width
    // 10 the length is 50, so nx = -4 and ny = 3, and the corners lie that far to either side of
    // both points. The branches above have dealt with length 0, so the division is defined.
    const double nx = -dy / length * half, ny = dx / length * half;
    const Point body[4] = {{C16(y0 + ny), C16(x0 + nx)}, {C16(y1 + ny), C16(x1 + nx)},
                           {C16(y1 - ny), C16(x1 - nx)}, {C16(y0 - ny), C16(x0 - nx)}};
    stroke = gfx::PolygonRegion(body, 4, gfx::FillRule::kWinding);
  }
  // Discs at both ends also close the gaps where strokes of a polygon or path meet at an angle.
  // Other end styles stop flat at the points.
  if (round) {
    stroke = gfx::UnionRegions(stroke, RoundCap(x0, y0, pen.width));
    stroke = gfx::UnionRegions(stroke, RoundCap(x1, y1, pen.width));
  }
  return stroke;
}

void StrokeRegion(win::DeviceContext& dc, const gfx::Region& area) {
  // Strokes are painted with the pen's own brush, not the context's; a pen that does not draw
  // makes this a no-op.
  if (PenDraws(dc.pen)) PaintArea(dc, area, dc.pen->brush, true);
}

}  // namespace

}  // namespace gdi

namespace win {

using namespace gdi;

BOOL MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  // The old position has to be handed out before the next line overwrites it.
  if (previous) *previous = c->position;
  c->position = POINT{x, y};
  return 1;
}

BOOL LineTo(HDC dc, int32_t x, int32_t y) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  Trace("LineTo " + std::to_string(x) + " " + std::to_string(y));
  if (c->inPath) {
    // Between BeginPath and EndPath a line is just stored, with its start point, and appears when
    // StrokePath runs. This needs no pen.
    c->path.emplace_back(c->position, POINT{x, y});
  } else if (c->pen) {
    StrokeRegion(*c, PenStroke(*c->pen, c->position, POINT{x, y}));
    RecordLine(*c, c->position, POINT{x, y});
  }
  // The position moves even if no pen drew anything, so that a following LineTo starts from here.
  c->position = POINT{x, y};
  return 1;
}

BOOL Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  Trace("Rectangle " + std::to_string(left) + " " + std::to_string(top) + " " +
        std::to_string(right) + " " + std::to_string(bottom));
  // Corners may come in either order; the sorted values are used for painting and for the record.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (!PenDraws(c->pen)) {
    // Without a pen the filled area loses its right column and bottom row.
    if (c->brush) PaintArea(*c, gfx::Region(Rect{C16(top), C16(left), C16(bottom - 1), C16(right - 1)}), *c->brush, true);
    RecordBox(*c, emf::kRectangle, left, top, right, bottom, 0, 0);
    return 1;
  }
  const int32_t w = c->pen->width < 1 ? 1 : c->pen->width;
  if (c->brush)
    PaintArea(*c, gfx::Region(Rect{C16(top + 1), C16(left + 1), C16(bottom - 1), C16(right - 1)}), *c->brush, true);
  // The border is centred on the outermost pixels of the box. For 0 to 10 with pen width 3, outer
  // is 1 and out runs from -1 to 11, in from 2 to 8, so the sides cover columns -1 to 1 and 8 to
  // 10. With width 1 the border is the box's own edge pixels.
  const int32_t outer = w / 2;
  const Rect out{C16(top - outer), C16(left - outer), C16(bottom - 1 - outer + w), C16(right - 1 - outer + w)};
  const Rect in{C16(out.top + w), C16(out.left + w), C16(out.bottom - w), C16(out.right - w)};
  // Painted after the interior, because a wide border reaches inwards over pixels the brush has
  // just filled.
  StrokeRegion(*c, gfx::DiffRegions(gfx::Region(out), gfx::Region(in)));
  RecordBox(*c, emf::kRectangle, left, top, right, bottom, 0, 0);
  return 1;
}

BOOL Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  const Rect r{C16(top), C16(left), C16(bottom), C16(right)};
  // The inside is filled first and the outline goes over it; the other order would let the brush
  // cover the pen.
  if (c->brush) PaintArea(*c, gfx::OvalRegion(r), *c->brush, true);
  if (PenDraws(c->pen)) {
    const int16_t w = int16_t(c->pen->width < 1 ? 1 : c->pen->width);
    StrokeRegion(*c, gfx::FrameOvalRegion(r, Point{w, w}));
  }
  RecordBox(*c, emf::kEllipse, left, top, right, bottom, 0, 0);
  return 1;
}

int32_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* c = AsDC(dc);
  auto* b = As<BrushObject>(brush, Kind::kBrush);
  if (!c || !rect || !b) return 0;
  const gfx::Region area(Rect{C16(rect->top), C16(rect->left), C16(rect->bottom), C16(rect->right)});
  // FillRect differs from FillRgn in two arguments, false here and R2_COPYPEN in the record below,
  // where FillRgn passes true and -1. Keep the painting and the record in step when changing
  // either.
  PaintArea(*c, area, *b, false);
  RecordRegion(*c, emf::kFillRgn, area, b, 0, 0, R2_COPYPEN);
  return 1;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  DeviceContext* c = AsDC(dc);
  auto* r = As<RegionObject>(region, Kind::kRegion);
  auto* b = As<BrushObject>(brush, Kind::kBrush);
  if (!c || !r || !b) return 0;
  PaintArea(*c, r->region, *b, true);
  RecordRegion(*c, emf::kFillRgn, r->region, b, 0, 0, -1);
  return 1;
}

BOOL PaintRgn(HDC dc, HRGN region) {
  DeviceContext* c = AsDC(dc);
  auto* r = As<RegionObject>(region, Kind::kRegion);
  if (!c || !r) return 0;
  if (c->brush) PaintArea(*c, r->region, *c->brush, true);
  // The null brush in the record marks the difference from FillRgn: this call paints with whatever
  // brush is selected.
  RecordRegion(*c, emf::kPaintRgn, r->region, nullptr, 0, 0, -1);
  return 1;
}

BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, SIZE* size) {
  DeviceContext* c = AsDC(dc);
  if (!c || !size || count < 0 || (count > 0 && !text)) return 0;
  const gfx::Font* font = FontOf(c->font);
  if (!font) return 0;
  const gfx::FontMetrics m = gfx::GetFontMetrics(*font);
  size->cx = gfx::MeasureText(*font, std::u16string_view(text, size_t(count)));
  // The height comes from the font alone, so an empty string still measures one line high with a
  // width of 0.
  size->cy = m.ascent + m.descent;
  return 1;
}

BOOL TextOutW(HDC dc, int32_t x, int32_t y, const char16_t* text, int32_t count) {
  DeviceContext* c = AsDC(dc);
  if (!c || count < 0 || (count > 0 && !text)) return 0;
  const gfx::Font* font = FontOf(c->font);
  if (!font) return 0;
  Trace("TextOutW " + std::to_string(count));
  const std::u16string_view run(text, size_t(count));
  // With TA_UPDATECP the caller's x and y are ignored and the current position is the reference
  // point, for drawing and for the record.
  if (c->textAlign & TA_UPDATECP) {
    x = c->position.x;
    y = c->position.y;
  }
  const gfx::FontMetrics m = gfx::GetFontMetrics(*font);
  const int32_t width = gfx::MeasureText(*font, run);
  const UINT horizontal = c->textAlign & 6;  // TA_RIGHT 2, TA_CENTER 6
  int32_t left = x;
  // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared as a whole. For x =
  // 100 and a width of 50, right alignment starts at 50 and centring at 75.
  if (horizontal == 2) left = x - width;
  else if (horizontal == 6) left = x - width / 2;
  int32_t baseline = y;
  // TA_BASELINE contains the TA_BOTTOM bit, so it has to be tested first and in full. With y =
  // 100, ascent 12 and descent 3 the baseline is 100, 97 for bottom and 112 for top alignment.
  if ((c->textAlign & TA_BASELINE) == TA_BASELINE) baseline = y;
  else if (c->textAlign & TA_BOTTOM) baseline = y - m.descent;
  else baseline = y + m.ascent;
  if (c->surface) {
    gfx::Region clip = DrawableArea(*c);
    // The drawable area is in logical coordinates, while the text is drawn straight on the
    // surface, so the clip has to move by the origin just as the text position does.
    clip.Offset(c->originH, c->originV);
    gfx::InkColors ink;
    ink.fore = ToColor(c->textColor);
    ink.back = ToColor(c->bkColor);
    // Printed pages and bitmaps of fewer than 16 bits keep one-bit glyphs.
    const gdi::BitmapObject* bits = c->bitmap;
    const bool smooth = !c->printer && !(bits && (bits->mono || (bits->dib && bits->dib->depth < 16)));
    gfx::DrawTextRun(*c->surface, *font, Point{C16(baseline + c->originV), C16(left + c->originH)}, run,
                     c->bkMode == OPAQUE ? gfx::kSrcCopy : gfx::kSrcOr, ink, &clip, smooth);
  }
  if (c->recording && count > 0) {
    std::vector<int32_t> extents(static_cast<size_t>(count)), advances(static_cast<size_t>(count));
    SIZE all{0, 0};
    GetTextExtentExPointW(dc, text, count, 0, nullptr, extents.data(), &all);
    // Running extents are turned into single advances by taking differences: 5, 11, 18 become 5,
    // 6, 7. The maximum extent of 0 passed above does not matter, since the extents are filled in
    // for the whole run.
    for (int32_t i = 0; i < count; ++i) advances[size_t(i)] = extents[size_t(i)] - (i ? extents[size_t(i - 1)] : 0);
    RecordText(*c, x, y, run, advances.data());
  }
  if (c->textAlign & TA_UPDATECP) c->position.x += horizontal == 2 ? -width : width;
  return 1;
}

BOOL TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t count) {
  if (count < 0 || (count > 0 && !text)) return 0;
  std::u16string wide;
  // Bytes map one to one onto characters. The step through uint8_t matters where char is signed:
  // 0xE9 would otherwise widen to 0xFFE9.
  for (int32_t i = 0; i < count; ++i) wide.push_back(char16_t(uint8_t(text[i])));
  return TextOutW(dc, x, y, wide.data(), count);
}

BOOL BitBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
            int32_t srcY, uint32_t rop) {
  Trace("BitBlt " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
        std::to_string(height) + " " + Hex6(rop));
  // Source and destination sizes are the same, so the copy is pixel for pixel.
  return RecordedBlit(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
                int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
  Trace("StretchBlt " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
        " " + std::to_string(height) + " " + Hex6(rop));
  return RecordedBlit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL TransparentBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src,
                    int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                    UINT transparent) {
  DeviceContext* d = AsDC(dst);
  DeviceContext* s = AsDC(src);
  if (!d || !s || !d->surface || !s->surface || width <= 0 || height <= 0 || srcWidth <= 0 ||
      srcHeight <= 0)
    return 0;
  Trace("TransparentBlt " + std::to_string(width) + " " + std::to_string(height));
  const gfx::Region area = DrawableArea(*d);
  // CLR_INVALID as the key switches transparency off, and the whole rectangle is copied.
  const bool keyed = transparent != CLR_INVALID;
  const gfx::Color key = ToColor(transparent);
  for (int32_t j = 0; j < height; ++j) {
    // The source pixel is the one under the centre of the destination pixel, as in Blit, so both
    // scale alike.
    const int32_t sv = srcY + int32_t((int64_t(2 * j + 1) * srcHeight) / (2 * height)) + s->originV;
    for (int32_t i = 0; i < width; ++i) {
      const int32_t dh = x + i, dv = y + j;
      // The range test guards the casts that follow: column 65536 would wrap to 0 and could pass
      // for one inside the area.
      if (dh < -32768 || dh > 32767 || dv < -32768 || dv > 32767 ||
          !area.Contains(Point{int16_t(dv), int16_t(dh)}))
        continue;
      const int32_t sh = srcX + int32_t((int64_t(2 * i + 1) * srcWidth) / (2 * width)) + s->originH;
      const gfx::Color p = s->surface->PixelAt(sh, sv);
      if (keyed && p == key) continue;
      d->surface->SetPixelAt(dh + d->originH, dv + d->originV, p);
    }
  }
  // There is no record of the copy itself; the canvas as it now stands is recorded instead.
  if (d->recording) RecordSnapshot(*d);
  return 1;
}

}  // namespace win

namespace win {

BOOL RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ovalWidth,
               int32_t ovalHeight) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  Trace("RoundRect " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) +
        " " + std::to_string(bottom) + " " + std::to_string(ovalWidth) + " " + std::to_string(ovalHeight));
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const bool pen = PenDraws(c->pen);
  // Like rectangles, a shape without a pen loses its right column and bottom row.
  const Rect r{C16(top), C16(left), C16(pen ? bottom : bottom - 1), C16(pen ? right : right - 1)};
  if (c->brush) PaintArea(*c, gfx::RoundRectRegion(r, C16(ovalWidth), C16(ovalHeight)), *c->brush, true);
  if (pen) {
    const int16_t w = int16_t(c->pen->width < 1 ? 1 : c->pen->width);
    StrokeRegion(*c, gfx::FrameRoundRectRegion(r, C16(ovalWidth), C16(ovalHeight), Point{w, w}));
  }
  // The record gets the full right and bottom edges, not the ones reduced for a missing pen.
  RecordBox(*c, emf::kRoundRect, left, top, right, bottom, ovalWidth, ovalHeight);
  return 1;
}

BOOL Polygon(HDC dc, const POINT* points, int32_t count) {
  DeviceContext* c = AsDC(dc);
  if (!c || !points || count < 2) return 0;
  Trace("Polygon " + std::to_string(count));
  std::vector<Point> pts;
  pts.reserve(size_t(count));
  // The fill works on clamped 16-bit points, while the outline below starts from the original ones
  // and is clamped inside PenStroke.
  for (int32_t i = 0; i < count; ++i) pts.push_back(Point{C16(points[i].y), C16(points[i].x)});
  if (c->brush) PaintArea(*c, gfx::PolygonRegion(pts.data(), count, gfx::FillRule::kEvenOdd), *c->brush, true);
  if (PenDraws(c->pen)) {
    gfx::Region outline;
    for (int32_t i = 0; i < count; ++i)
      outline = gfx::UnionRegions(outline, PenStroke(*c->pen, points[i], points[(i + 1) % count]));
    StrokeRegion(*c, outline);
  }
  RecordPolygon(*c, points, count);
  return 1;
}

BOOL BeginPath(HDC dc) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  c->inPath = true;
  // Segments left from an earlier path are dropped here, so beginning again starts over.
  c->path.clear();
  return 1;
}

BOOL EndPath(HDC dc) {
  DeviceContext* c = AsDC(dc);
  // Ending needs an open path. The segments stay in place for StrokePath, which refuses to run
  // until the path has been ended.
  if (!c || !c->inPath) return 0;
  c->inPath = false;
  return 1;
}

BOOL StrokePath(HDC dc) {
  DeviceContext* c = AsDC(dc);
  if (!c || c->inPath) return 0;
  for (const auto& segment : c->path)
    Trace("StrokePath " + std::to_string(segment.first.x) + " " + std::to_string(segment.first.y) + " " +
          std::to_string(segment.second.x) + " " + std::to_string(segment.second.y));
  if (c->pen) {
    gfx::Region all;
    // Crossing and touching segments are merged into one region, so shared pixels are painted a
    // single time.
    for (const auto& segment : c->path) all = gfx::UnionRegions(all, PenStroke(*c->pen, segment.first, segment.second));
    StrokeRegion(*c, all);
    RecordStroke(*c, c->path);
  }
  // The path is used up even if there was no pen to draw it; a second StrokePath finds no segments
  // and still succeeds.
  c->path.clear();
  return 1;
}

}  // namespace win

namespace win {

namespace {

std::u16string Widened(const char* text, int32_t count) {
  std::u16string wide;
  // One character per byte, so count stays valid for the widened text, and arrays indexed by byte,
  // such as advances and extents, still fit.
  for (int32_t i = 0; i < count; ++i) wide.push_back(char16_t(uint8_t(text[i])));
  return wide;
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int32_t count, SIZE* size) {
  if (count < 0 || (count > 0 && !text)) return 0;
  const std::u16string wide = Widened(text, count);
  return GetTextExtentPoint32W(dc, wide.data(), count, size);
}

BOOL GetTextExtentExPointW(HDC dc, const char16_t* text, int32_t count, int32_t maxExtent, int32_t* fit,
                           int32_t* extents, SIZE* size) {
  DeviceContext* c = AsDC(dc);
  if (!c || !size || count < 0 || (count > 0 && !text)) return 0;
  const gfx::Font* font = FontOf(c->font);
  if (!font) return 0;
  // Text widths add up character by character: a running sum keeps a long
  // run linear (measuring every prefix afresh was quadratic).
  int32_t fitted = 0, w = 0;
  for (int32_t i = 1; i <= count; ++i) {
    w += gfx::CharWidth(*font, text[i - 1]);
    if (extents) extents[i - 1] = w;
    // The last prefix that fits is kept: widths of 5, 11 and 18 against a maximum of 12 give 2.
    // The loop does not stop there, because extents is filled for the whole run.
    if (w <= maxExtent) fitted = i;
  }
  if (fit) *fit = fitted;
  // size describes the complete text and not the part that fitted.
  return GetTextExtentPoint32W(dc, text, count, size);
}

BOOL GetTextExtentExPointA(HDC dc, const char* text, int32_t count, int32_t maxExtent, int32_t* fit,
                           int32_t* extents, SIZE* size) {
  if (count < 0 || (count > 0 && !text)) return 0;
  const std::u16string wide = Widened(text, count);
  return GetTextExtentExPointW(dc, wide.data(), count, maxExtent, fit, extents, size);
}

BOOL ExtTextOutW(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const char16_t* text,
                 int32_t count, const int32_t* advances) {
  DeviceContext* c = AsDC(dc);
  if (!c || count < 0 || (count > 0 && !text)) return 0;
  Trace("ExtTextOut " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(count));
  // The clip is changed for this call alone, so both the flag and the region are saved. A return
  // added between here and the restoring lines at the end would leave the context clipped to the
  // rectangle.
  const bool kept = c->hasClip;
  const gfx::Region keptClip = c->clip;
  if ((options & ETO_CLIPPED) && rect) {
    const gfx::Region box(Rect{C16(rect->top), C16(rect->left), C16(rect->bottom), C16(rect->right)});
    // The rectangle can just narrow an existing clip; without one it becomes the clip.
    c->clip = kept ? gfx::SectRegions(keptClip, box) : box;
    c->hasClip = true;
  }
  BOOL ok = 1;
  if (!advances) {
    ok = TextOutW(dc, x, y, text, count);
  } else {
    // One character at a time at the given advances; with the current
    // position in use it moves by the sum of them.
    const bool update = c->textAlign & TA_UPDATECP;
    const POINT start = update ? c->position : POINT{x, y};
    // With the flag left on, TextOutW would ignore the x passed to it and move the position by its
    // own measured widths. Cleared, the given advances rule: from 100 with advances 7 and 8 the
    // characters go to 100 and 107, and the position ends at 115.
    c->textAlign &= ~TA_UPDATECP;
    int32_t offset = 0;
    for (int32_t i = 0; i < count && ok; ++i) {
      ok = TextOutW(dc, start.x + offset, start.y, text + i, 1);
      offset += advances[i];
    }
    if (update) {
      c->textAlign |= TA_UPDATECP;
      c->position.x = start.x + offset;
    }
  }
  c->hasClip = kept;
  c->clip = keptClip;
  return ok;
}

BOOL ExtTextOutA(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const char* text, int32_t count,
                 const int32_t* advances) {
  if (count < 0 || (count > 0 && !text)) return 0;
  const std::u16string wide = Widened(text, count);
  // The advances pass through unchanged, as entry i still belongs to byte i.
  return ExtTextOutW(dc, x, y, options, rect, wide.data(), count, advances);
}

}  // namespace win
