/*
 * Scan-converts ovals, rounded rectangles, arcs, polygons and pen lines one pixel row at a time,
 * and builds frames from the results. Each row's columns go top to bottom to a RegionBuilder,
 * which merges equal rows and clamps to the 16-bit plane. OvalRows supplies the curve for ovals,
 * corners and arcs, in columns relative to the box. Most frames subtract an inset copy of the
 * shape, but a polygon's is the union of its pen lines and an arc's is cut from the oval's frame.
 */
#include "platform/gfx/shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/gfx/region_builder.h"

namespace gfx {

namespace {

using Wide = __int128;

struct Span {
  int32_t left, right;  // right excluded; left >= right for an empty row
};

// Rows of the ellipse inscribed in a w x h box: a pixel is in when its centre
// is, that is (2x+1-w)^2 h^2 + (2y+1-h)^2 w^2 <= w^2 h^2.
std::vector<Span> OvalRows(int32_t w, int32_t h) {
  std::vector<Span> rows(size_t(std::max(h, 0)), Span{0, 0});
  if (w <= 0 || h <= 0) return rows;
  // With sides near 65535 the products below approach 2^64, too much for 64-bit signed integers.
  Wide w2 = Wide(w) * w, h2 = Wide(h) * h;
  for (int32_t y = 0; y < h; ++y) {
    int32_t dy = 2 * y + 1 - h;
    Wide room = w2 * (h2 - Wide(dy) * dy);  // u^2 h^2 must not pass it
    // u is twice the distance from the box's middle to a pixel centre, so it shares the parity of
    // w - 1. The square root is only a first guess, raised by 2; the loop then steps down in exact
    // integers to the largest u that fits. In a 4 x 4 box, row 0 has room 112, the guess is 4 and
    // u ends at 1: columns 1 and 2.
    int32_t u = int32_t(std::sqrt(double(room) / double(h2))) + 2;
    while (u >= 0 && (Wide(u) * u * h2 > room || ((u ^ (w - 1)) & 1))) --u;
    // No centre fits, as on row 0 of a 2 x 10 box, so the row keeps its empty span.
    if (u < 0) continue;
    rows[size_t(y)] = Span{(w - 1 - u) / 2, (w - 1 + u) / 2 + 1};
  }
  return rows;
}

int32_t Width(const Rect& r) { return int32_t(r.right) - r.left; }
int32_t Height(const Rect& r) { return int32_t(r.bottom) - r.top; }

Rect InsetRect(const Rect& r, int32_t dh, int32_t dv) {
  // Sums are made in 32 bits and clamped, so a large inset gives an inverted rectangle, which
  // FrameOf sees as empty, instead of wrapping round.
  return Rect{ClampCoord(r.top + dv), ClampCoord(r.left + dh), ClampCoord(r.bottom - dv),
              ClampCoord(r.right - dh)};
}

bool PenOk(Point pen) { return pen.h > 0 && pen.v > 0; }

// Frame of a shape: the shape less the same shape inside the pen.
template <typename MakeShape>
Region FrameOf(const Rect& r, Point pen, MakeShape make) {
  if (!PenOk(pen) || RectIsEmpty(r)) return Region();
  // The second argument is 0 for the outer outline and 1 for the inner; rounded rectangles need it
  // to shrink their corner oval.
  Region outer = make(r, 0);
  Rect inner = InsetRect(r, pen.h, pen.v);
  if (RectIsEmpty(inner)) return outer;
  return DiffRegions(outer, make(inner, 1));
}

// Degrees clockwise from 12 o'clock of a pixel centre, on the square the
// rectangle is mapped to.
double PixelAngle(int32_t x, int32_t y, int32_t w, int32_t h) {
  double nx = double(2 * x + 1 - w) / w, ny = double(2 * y + 1 - h) / h;
  // Passing the column first and the row negated puts zero at 12 o'clock and runs clockwise: a
  // centre straight to the right gives 90.
  double a = std::atan2(nx, -ny) * (180.0 / M_PI);
  return a < 0 ? a + 360.0 : a;
}

void AppendRects(const Region& r, std::vector<Rect>& out) {
  out.insert(out.end(), r.Rects(), r.Rects() + r.RectCount());
}

int64_t CeilDiv(int64_t n, int64_t d) {  // d > 0
  // Division truncates toward zero, which already rounds negative quotients up: -7 / 4 gives -1,
  // while 7 / 4 needs the added d - 1 to give 2.
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

}  // namespace

Region OvalRegion(const Rect& r) {
  if (RectIsEmpty(r)) return Region();
  std::vector<Span> rows = OvalRows(Width(r), Height(r));
  RegionBuilder b;
  for (size_t y = 0; y < rows.size(); ++y) {
    int32_t e[2] = {r.left + rows[y].left, r.left + rows[y].right};
    b.AddBand(r.top + int32_t(y), r.top + int32_t(y) + 1, e, 2);
  }
  return b.Finish();
}

Region RoundRectRegion(const Rect& r, int16_t ovalWidth, int16_t ovalHeight) {
  if (RectIsEmpty(r)) return Region();
  int32_t w = Width(r), h = Height(r);
  int32_t ow = std::min<int32_t>(ovalWidth, w), oh = std::min<int32_t>(ovalHeight, h);
  if (ow <= 0 || oh <= 0) return Region(r);
  std::vector<Span> corner = OvalRows(ow, oh);
  RegionBuilder b;
  for (int32_t y = 0; y < h; ++y) {
    // Maps a row of the box to a row of the corner oval, or -1 for the straight part. With h = 10
    // and oh = 4, rows 0 and 1 use 0 and 1, and rows 8 and 9 use 2 and 3.
    int32_t cy = y < oh / 2 ? y : (y >= h - oh / 2 ? oh - (h - y) : -1);
    int32_t e[2] = {r.left, r.right};
    if (cy >= 0) {
      e[0] = r.left + corner[size_t(cy)].left;
      e[1] = r.right - (ow - corner[size_t(cy)].right);
    }
    b.AddBand(r.top + y, r.top + y + 1, e, 2);
  }
  return b.Finish();
}

Region ArcRegion(const Rect& r, int16_t startAngle, int16_t arcAngle) {
  int32_t start = startAngle, arc = arcAngle;
  // The same wedge measured from its other end: start 90, arc -90 becomes start 0, arc 90.
  if (arc < 0) start += arc, arc = -arc;
  if (arc >= 360) return OvalRegion(r);
  if (arc == 0 || RectIsEmpty(r)) return Region();
  start = ((start % 360) + 360) % 360;
  int32_t w = Width(r), h = Height(r);
  std::vector<Span> rows = OvalRows(w, h);
  RegionBuilder b;
  std::vector<int32_t> edges;
  for (int32_t y = 0; y < h; ++y) {
    edges.clear();
    bool in = false;
    for (int32_t x = rows[size_t(y)].left; x < rows[size_t(y)].right; ++x) {
      // Degrees clockwise past start, wrapped so that a wedge may span 12 o'clock: with start 350
      // and arc 20, a centre at 5 gives 15 and is in.
      double d = PixelAngle(x, y, w, h) - start;
      if (d < 0) d += 360.0;
      bool apex = 2 * x + 1 == w && 2 * y + 1 == h;  // the centre belongs to every wedge
      bool now = apex || d < arc;
      if (now != in) edges.push_back(r.left + x), in = now;
    }
    if (in) edges.push_back(r.left + rows[size_t(y)].right);
    b.AddRow(r.top + y, edges);
  }
  return b.Finish();
}

Region PolygonRegion(const Point* pts, int32_t count, FillRule rule) {
  if (!pts || count < 3) return Region();
  int32_t top = pts[0].v, bottom = pts[0].v;
  for (int32_t i = 1; i < count; ++i)
    top = std::min<int32_t>(top, pts[i].v), bottom = std::max<int32_t>(bottom, pts[i].v);
  RegionBuilder b;
  std::vector<std::pair<int64_t, int32_t>> cross;  // column, winding direction
  std::vector<int32_t> edges;
  for (int32_t y = top; y < bottom; ++y) {
    cross.clear();
    for (int32_t i = 0; i < count; ++i) {
      Point p = pts[i], q = pts[(i + 1) % count];
      int32_t dir = 1;
      if (p.v == q.v) continue;
      if (p.v > q.v) std::swap(p, q), dir = -1;
      // The lower end is excluded, so where an outline runs on down through a vertex, just one of
      // the two edges counts on each row.
      if (y < p.v || y >= q.v) continue;
      // The edge crosses the row's centre line at x = n / d; the first pixel
      // whose centre lies right of it starts there.
      int64_t dy = q.v - p.v, d = 2 * dy;
      int64_t n = 2 * int64_t(p.h) * dy + int64_t(2 * y + 1 - 2 * p.v) * (q.h - p.h);
      cross.emplace_back(CeilDiv(n - dy, d), dir);
    }
    std::sort(cross.begin(), cross.end());
    edges.clear();
    int32_t winding = 0;
    // A closed outline crosses each row equally often downward and upward, so winding ends at 0
    // and the edges come in pairs.
    for (size_t k = 0; k < cross.size(); ++k) {
      bool wasIn = rule == FillRule::kEvenOdd ? (k & 1) : winding != 0;
      winding += cross[k].second;
      bool isIn = rule == FillRule::kEvenOdd ? !(k & 1) : winding != 0;
      if (wasIn != isIn) edges.push_back(int32_t(cross[k].first));
    }
    b.AddRow(y, edges);
  }
  return b.Finish();
}

Region LineRegion(Point from, Point to, Point pen) {
  if (!PenOk(pen)) return Region();
  int32_t x = from.h, y = from.v, x1 = to.h, y1 = to.v;
  int32_t top = std::min(y, y1), rows = std::abs(y1 - y) + pen.v;
  std::vector<Span> span(size_t(rows), Span{INT32_MAX, INT32_MIN});
  int32_t dx = std::abs(x1 - x), sx = x < x1 ? 1 : -1;
  int32_t dy = -std::abs(y1 - y), sy = y < y1 ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    // The pen hangs below the path, so one path pixel widens pen.v rows.
    for (int32_t k = 0; k < pen.v; ++k) {
      Span& s = span[size_t(y - top + k)];
      s.left = std::min(s.left, x);
      s.right = std::max(s.right, x + pen.h);
    }
    if (x == x1 && y == y1) break;
    int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  RegionBuilder b;
  // One span per row is exact: successive path pixels differ by at most one column, so the pen
  // leaves no holes.
  for (int32_t k = 0; k < rows; ++k) {
    int32_t e[2] = {span[size_t(k)].left, span[size_t(k)].right};
    b.AddBand(top + k, top + k + 1, e, 2);
  }
  return b.Finish();
}

Region FrameRectRegion(const Rect& r, Point pen) {
  return FrameOf(r, pen, [](const Rect& x, int) { return Region(x); });
}

Region FrameOvalRegion(const Rect& r, Point pen) {
  return FrameOf(r, pen, [](const Rect& x, int) { return OvalRegion(x); });
}

Region FrameRoundRectRegion(const Rect& r, int16_t ow, int16_t oh, Point pen) {
  return FrameOf(r, pen, [&](const Rect& x, int inner) {
    // An oval width of 16 with a pen 2 wide leaves 12 inside; at 0 or less, RoundRectRegion gives
    // square corners.
    return inner ? RoundRectRegion(x, int16_t(ow - 2 * pen.h), int16_t(oh - 2 * pen.v))
                 : RoundRectRegion(x, ow, oh);
  });
}

Region FrameArcRegion(const Rect& r, int16_t startAngle, int16_t arcAngle, Point pen) {
  return SectRegions(ArcRegion(r, startAngle, arcAngle), FrameOvalRegion(r, pen));
}

Region FrameRegionRegion(const Region& rgn, Point pen) {
  if (!PenOk(pen)) return Region();
  Region inner = rgn;
  inner.Inset(pen.h, pen.v);
  return DiffRegions(rgn, inner);
}

Region FramePolygonRegion(const Point* pts, int32_t count, Point pen, bool closed) {
  if (!pts || count < 2 || !PenOk(pen)) return Region();
  std::vector<Rect> rects;
  // Neighbouring segments overlap at their shared point, so the rectangles are only collected here
  // and FromRects makes the union.
  for (int32_t i = 0; i + 1 < count; ++i) AppendRects(LineRegion(pts[i], pts[i + 1], pen), rects);
  if (closed) AppendRects(LineRegion(pts[count - 1], pts[0], pen), rects);
  return Region::FromRects(rects.data(), int32_t(rects.size()));
}

}  // namespace gfx
