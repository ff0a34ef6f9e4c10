#include "platform/gfx/shape_regions.h"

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

// Row y of the ellipse inscribed in a w x h box (w, h > 0): a pixel is in
// when its centre is, that is (2x+1-w)^2 h^2 + (2y+1-h)^2 w^2 <= w^2 h^2.
Span OvalRow(int32_t w, int32_t h, int32_t y) {
  Wide w2 = Wide(w) * w, h2 = Wide(h) * h;
  int32_t dy = 2 * y + 1 - h;
  Wide room = w2 * (h2 - Wide(dy) * dy);  // u^2 h^2 must not pass it
  int32_t u = int32_t(std::sqrt(double(room) / double(h2))) + 2;
  while (u >= 0 && (Wide(u) * u * h2 > room || ((u ^ (w - 1)) & 1))) --u;
  if (u < 0) return Span{0, 0};
  return Span{(w - 1 - u) / 2, (w - 1 + u) / 2 + 1};
}

// The rows [from, to) of the box (top at 0) that lie inside `within` (in the
// plane, the box's top at `top`): all of them without it.
struct RowRange {
  int32_t from, to;
};
RowRange RowsWithin(int32_t top, int32_t height, const Rect* within) {
  RowRange rows{0, std::max(height, 0)};
  if (!within) return rows;
  rows.from = std::clamp(int32_t(within->top) - top, 0, rows.to);
  rows.to = std::clamp(int32_t(within->bottom) - top, rows.from, rows.to);
  return rows;
}

// A span of the plane cut to the columns of `within`.
void CutSpan(int32_t* left, int32_t* right, const Rect* within) {
  if (!within) return;
  *left = std::max<int32_t>(*left, within->left);
  *right = std::min<int32_t>(*right, within->right);
}

int32_t Width(const Rect& r) { return int32_t(r.right) - r.left; }
int32_t Height(const Rect& r) { return int32_t(r.bottom) - r.top; }

Rect InsetRect(const Rect& r, int32_t dh, int32_t dv) {
  return Rect{ClampCoord(r.top + dv), ClampCoord(r.left + dh), ClampCoord(r.bottom - dv),
              ClampCoord(r.right - dh)};
}

bool PenOk(Point pen) { return pen.h > 0 && pen.v > 0; }

// Frame of a shape: the shape less the same shape inside the pen.
template <typename MakeShape>
Region FrameOf(const Rect& r, Point pen, MakeShape make) {  // make(rect, inner)
  if (!PenOk(pen) || RectIsEmpty(r)) return Region();
  Region outer = make(r, 0);
  Rect inner = InsetRect(r, pen.h, pen.v);
  if (RectIsEmpty(inner)) return outer;
  return DiffRegions(outer, make(inner, 1));
}

// Degrees clockwise from 12 o'clock of a pixel centre, on the square the
// rectangle is mapped to.
double PixelAngle(int32_t x, int32_t y, int32_t w, int32_t h) {
  double nx = double(2 * x + 1 - w) / w, ny = double(2 * y + 1 - h) / h;
  double a = std::atan2(nx, -ny) * (180.0 / M_PI);
  return a < 0 ? a + 360.0 : a;
}

void AppendRects(const Region& r, std::vector<Rect>& out) {
  out.insert(out.end(), r.Rects(), r.Rects() + r.RectCount());
}

int64_t CeilDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

}  // namespace

Region OvalRegion(const Rect& r, const Rect* within) {
  if (RectIsEmpty(r)) return Region();
  const int32_t w = Width(r), h = Height(r);
  const RowRange rows = RowsWithin(r.top, h, within);
  RegionBuilder b;
  for (int32_t y = rows.from; y < rows.to; ++y) {
    const Span s = OvalRow(w, h, y);
    int32_t e[2] = {r.left + s.left, r.left + s.right};
    CutSpan(&e[0], &e[1], within);
    b.AddBand(r.top + y, r.top + y + 1, e, 2);
  }
  return b.Finish();
}

Region RoundRectRegion(const Rect& r, int16_t ovalWidth, int16_t ovalHeight, const Rect* within) {
  if (RectIsEmpty(r)) return Region();
  int32_t w = Width(r), h = Height(r);
  int32_t ow = std::min<int32_t>(ovalWidth, w), oh = std::min<int32_t>(ovalHeight, h);
  if (ow <= 0 || oh <= 0) return within ? Region(SectRect(r, *within)) : Region(r);
  const RowRange rows = RowsWithin(r.top, h, within);
  RegionBuilder b;
  for (int32_t y = rows.from; y < rows.to; ++y) {
    int32_t cy = y < oh / 2 ? y : (y >= h - oh / 2 ? oh - (h - y) : -1);
    int32_t e[2] = {r.left, r.right};
    if (cy >= 0) {
      const Span corner = OvalRow(ow, oh, cy);
      e[0] = r.left + corner.left;
      e[1] = r.right - (ow - corner.right);
    }
    CutSpan(&e[0], &e[1], within);
    b.AddBand(r.top + y, r.top + y + 1, e, 2);
  }
  return b.Finish();
}

Region ArcRegion(const Rect& r, int16_t startAngle, int16_t arcAngle, const Rect* within) {
  int32_t start = startAngle, arc = arcAngle;
  if (arc < 0) start += arc, arc = -arc;
  if (arc >= 360) return OvalRegion(r, within);
  if (arc == 0 || RectIsEmpty(r)) return Region();
  start = ((start % 360) + 360) % 360;
  int32_t w = Width(r), h = Height(r);
  const RowRange rows = RowsWithin(r.top, h, within);
  RegionBuilder b;
  std::vector<int32_t> edges;
  for (int32_t y = rows.from; y < rows.to; ++y) {
    edges.clear();
    const Span s = OvalRow(w, h, y);
    int32_t left = r.left + s.left, right = r.left + s.right;
    CutSpan(&left, &right, within);
    bool in = false;
    for (int32_t x = left - r.left; x < right - r.left; ++x) {
      double d = PixelAngle(x, y, w, h) - start;
      if (d < 0) d += 360.0;
      bool apex = 2 * x + 1 == w && 2 * y + 1 == h;  // the centre belongs to every wedge
      bool now = apex || d < arc;
      if (now != in) edges.push_back(r.left + x), in = now;
    }
    if (in) edges.push_back(right);
    b.AddRow(r.top + y, edges);
  }
  return b.Finish();
}

Region PolygonRegion(const Point* pts, int32_t count, FillRule rule, const Rect* within) {
  if (!pts || count < 3) return Region();
  int32_t top = pts[0].v, bottom = pts[0].v;
  for (int32_t i = 1; i < count; ++i)
    top = std::min<int32_t>(top, pts[i].v), bottom = std::max<int32_t>(bottom, pts[i].v);
  if (within) top = std::max<int32_t>(top, within->top), bottom = std::min<int32_t>(bottom, within->bottom);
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
    for (size_t k = 0; k < cross.size(); ++k) {
      bool wasIn = rule == FillRule::kEvenOdd ? (k & 1) : winding != 0;
      winding += cross[k].second;
      bool isIn = rule == FillRule::kEvenOdd ? !(k & 1) : winding != 0;
      if (wasIn != isIn) edges.push_back(int32_t(std::clamp<int64_t>(cross[k].first, INT32_MIN, INT32_MAX)));
    }
    for (size_t k = 0; within && k + 1 < edges.size(); k += 2) CutSpan(&edges[k], &edges[k + 1], within);
    b.AddRow(y, edges);
  }
  return b.Finish();
}

Region LineRegion(Point from, Point to, Point pen, const Rect* within) {
  if (!PenOk(pen)) return Region();
  int32_t x = from.h, y = from.v, x1 = to.h, y1 = to.v;
  const int32_t top = std::min(y, y1), pathRows = std::abs(y1 - y) + 1;
  // The path's leftmost and rightmost pixel on each of its rows.
  std::vector<Span> path(size_t(pathRows), Span{INT32_MAX, INT32_MIN});
  int32_t dx = std::abs(x1 - x), sx = x < x1 ? 1 : -1;
  int32_t dy = -std::abs(y1 - y), sy = y < y1 ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    Span& s = path[size_t(y - top)];
    s.left = std::min(s.left, x);
    s.right = std::max(s.right, x);
    if (x == x1 && y == y1) break;
    int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  // Row k is covered by the pen at the path rows k - pen.v + 1 to k; x runs
  // one way along a line, so the two ends of that stretch hold its extremes.
  const RowRange kept = RowsWithin(top, pathRows - 1 + pen.v, within);
  RegionBuilder b;
  for (int32_t k = kept.from; k < kept.to; ++k) {
    const Span& a = path[size_t(std::max(0, k - pen.v + 1))];
    const Span& z = path[size_t(std::min(pathRows - 1, k))];
    int32_t e[2] = {std::min(a.left, z.left), std::max(a.right, z.right) + pen.h};
    CutSpan(&e[0], &e[1], within);
    b.AddBand(top + k, top + k + 1, e, 2);
  }
  return b.Finish();
}

Region FrameRectRegion(const Rect& r, Point pen, const Rect* within) {
  return FrameOf(r, pen, [&](const Rect& x, int) { return within ? Region(SectRect(x, *within)) : Region(x); });
}

Region FrameOvalRegion(const Rect& r, Point pen, const Rect* within) {
  return FrameOf(r, pen, [&](const Rect& x, int) { return OvalRegion(x, within); });
}

Region FrameRoundRectRegion(const Rect& r, int16_t ow, int16_t oh, Point pen, const Rect* within) {
  return FrameOf(r, pen, [&](const Rect& x, int inner) {
    return inner ? RoundRectRegion(x, int16_t(ow - 2 * pen.h), int16_t(oh - 2 * pen.v), within)
                 : RoundRectRegion(x, ow, oh, within);
  });
}

Region FrameArcRegion(const Rect& r, int16_t startAngle, int16_t arcAngle, Point pen, const Rect* within) {
  return SectRegions(ArcRegion(r, startAngle, arcAngle, within), FrameOvalRegion(r, pen, within));
}

Region FrameRegionRegion(const Region& rgn, Point pen) {
  if (!PenOk(pen)) return Region();
  Region inner = rgn;
  inner.Inset(pen.h, pen.v);
  return DiffRegions(rgn, inner);
}

Region FramePolygonRegion(const Point* pts, int32_t count, Point pen, bool closed, const Rect* within) {
  if (!pts || count < 2 || !PenOk(pen)) return Region();
  std::vector<Rect> rects;
  for (int32_t i = 0; i + 1 < count; ++i) AppendRects(LineRegion(pts[i], pts[i + 1], pen, within), rects);
  if (closed) AppendRects(LineRegion(pts[count - 1], pts[0], pen, within), rects);
  return Region::FromRects(rects.data(), int32_t(rects.size()));
}

}  // namespace gfx
