/*
 * Keeps a set of pixels as rectangles in bands: those of one band share their top and bottom and
 * run left to right, and bands run top to bottom. Set operations, and building from loose
 * rectangles, cut the rows into strips at every top and bottom edge, work out the spans of each
 * strip and hand them in order to a RegionBuilder. Queries use that order to stop early and the
 * stored bounds to reject quickly, so a change to the list must also bring the bounds up to date.
 */
#include "platform/gfx/region.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/region_builder.h"

namespace gfx {

namespace {

// One band of a canonical list: rows [top, bottom) and its rectangles.
struct Band {
  int32_t top, bottom;
  const Rect* first;
  int32_t count;
};

// Groups neighbouring rectangles with equal tops; the first one's bottom stands for the whole
// band. The bands point into r's own list, so r must stay alive and unchanged while they are used.
std::vector<Band> BandsOf(const Region& r) {
  std::vector<Band> bands;
  const Rect* rects = r.Rects();
  for (int32_t i = 0; i < r.RectCount();) {
    int32_t j = i;
    while (j < r.RectCount() && rects[j].top == rects[i].top) ++j;
    bands.push_back(Band{rects[i].top, rects[i].bottom, rects + i, j - i});
    i = j;
  }
  return bands;
}

// Truth table of an operation: bit (inA * 2 + inB).
constexpr uint8_t kUnion = 0xE, kSect = 0x8, kDiff = 0x4, kXor = 0x6;

// Walks the edges of both bands from left to right; a null band has no spans. Edge k is a left
// side when k is even and a right side when it is odd. Each edge flips its side between inside and
// outside, and an x is written only where the table's answer changes. Xor of [0, 10) and [5, 15)
// writes 0, 5, 10, 15: the spans [0, 5) and [10, 15).
void CombineSpans(const Band* a, const Band* b, uint8_t table, std::vector<int32_t>& out) {
  out.clear();
  int32_t na = a ? a->count * 2 : 0, nb = b ? b->count * 2 : 0, i = 0, j = 0;
  auto edgeA = [&](int32_t k) { return k & 1 ? a->first[k / 2].right : a->first[k / 2].left; };
  auto edgeB = [&](int32_t k) { return k & 1 ? b->first[k / 2].right : b->first[k / 2].left; };
  bool inA = false, inB = false, cur = false;
  while (i < na || j < nb) {
    int32_t x = i < na ? edgeA(i) : INT32_MAX;
    if (j < nb) x = std::min<int32_t>(x, edgeB(j));
    // Edges of both sides at the same x are taken together before the table is asked, so a union
    // of [0, 5) and [5, 9) leaves no break at 5.
    if (i < na && edgeA(i) == x) inA = !inA, ++i;
    if (j < nb && edgeB(j) == x) inB = !inB, ++j;
    bool now = (table >> (int(inA) * 2 + int(inB))) & 1;
    if (now != cur) out.push_back(x), cur = now;
  }
}

bool RectHolds(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Touching edges do not meet, since right and bottom are exclusive. An empty region's zero bounds
// can still pass against a region around the origin, so emptiness is tested before this.
bool BoundsMeet(const Region& a, const Region& b) {
  const Rect& x = a.Bounds();
  const Rect& y = b.Bounds();
  return x.left < y.right && y.left < x.right && x.top < y.bottom && y.top < x.bottom;
}

// The answers that need no band walk: an empty side, two rectangles met,
// a rectangle holding the other side, or sides that do not meet. Each is
// the canonical region the walk would build. False when the walk is needed.
bool CombineAtOnce(const Region& a, const Region& b, uint8_t table, Region* out) {
  switch (table) {
    case kSect:
      if (a.IsEmpty() || b.IsEmpty() || !BoundsMeet(a, b)) {
        out->SetEmpty();
      } else if (a.IsRect() && b.IsRect()) {
        out->SetRect(SectRect(a.Bounds(), b.Bounds()));
      } else if (a.IsRect() && RectHolds(a.Bounds(), b.Bounds())) {
        *out = b;
      } else if (b.IsRect() && RectHolds(b.Bounds(), a.Bounds())) {
        *out = a;
      } else {
        return false;
      }
      return true;
    case kUnion:
      if (b.IsEmpty() || (a.IsRect() && RectHolds(a.Bounds(), b.Bounds()))) {
        *out = a;
      } else if (a.IsEmpty() || (b.IsRect() && RectHolds(b.Bounds(), a.Bounds()))) {
        *out = b;
      } else {
        return false;
      }
      return true;
    case kDiff:
      if (a.IsEmpty() || (b.IsRect() && RectHolds(b.Bounds(), a.Bounds()))) {
        out->SetEmpty();
      } else if (b.IsEmpty() || !BoundsMeet(a, b)) {
        *out = a;
      } else {
        return false;
      }
      return true;
    case kXor:
      if (b.IsEmpty()) {
        *out = a;
      } else if (a.IsEmpty()) {
        *out = b;
      } else {
        return false;
      }
      return true;
    default:
      return false;
  }
}

Region Combine(const Region& a, const Region& b, uint8_t table) {
  Region quick;
  if (CombineAtOnce(a, b, table, &quick)) return quick;
  std::vector<Band> ba = BandsOf(a), bb = BandsOf(b);
  // Between two neighbouring values of ys neither region changes, so one span list serves the
  // whole strip.
  std::vector<int32_t> ys;
  for (const Band& x : ba) ys.push_back(x.top), ys.push_back(x.bottom);
  for (const Band& x : bb) ys.push_back(x.top), ys.push_back(x.bottom);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  RegionBuilder out;
  std::vector<int32_t> edges;
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int32_t y0 = ys[k], y1 = ys[k + 1];
    while (ia < ba.size() && ba[ia].bottom <= y0) ++ia;
    while (ib < bb.size() && bb[ib].bottom <= y0) ++ib;
    const Band* sa = ia < ba.size() && ba[ia].top <= y0 ? &ba[ia] : nullptr;
    const Band* sb = ib < bb.size() && bb[ib].top <= y0 ? &bb[ib] : nullptr;
    if (!sa && !sb) continue;
    CombineSpans(sa, sb, table, edges);
    out.AddBand(y0, y1, edges.data(), int32_t(edges.size()));
  }
  return out.Finish();
}

Rect ClampedRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return Rect{ClampCoord(top), ClampCoord(left), ClampCoord(bottom), ClampCoord(right)};
}

// Horizontal growth (d < 0) or erosion (d > 0) of every span, row by row.
Region InsetAcross(const Region& r, int32_t d) {
  RegionBuilder out;
  std::vector<int32_t> edges;
  for (const Band& b : BandsOf(r)) {
    edges.clear();
    for (int32_t i = 0; i < b.count; ++i) {
      // Growing [0, 10) and [12, 20) with d = -2 gives [-2, 12) and [10, 22), which MergeSpans has
      // to join into [-2, 22).
      edges.push_back(b.first[i].left + d);
      edges.push_back(b.first[i].right - d);
    }
    if (d < 0) MergeSpans(edges);  // grown spans may now overlap
    out.AddBand(b.top, b.bottom, edges.data(), int32_t(edges.size()));
  }
  return out.Finish();
}

// Grows upwards as well as downwards by d. Growing each rectangle alone is enough, because
// FromRects accepts overlaps.
Region GrowDown(const Region& r, int32_t d) {
  std::vector<Rect> grown;
  for (int32_t i = 0; i < r.RectCount(); ++i) {
    const Rect& x = r.RectAt(i);
    grown.push_back(ClampedRect(x.top - d, x.left, x.bottom + d, x.right));
  }
  return Region::FromRects(grown.data(), int32_t(grown.size()));
}

}  // namespace

bool RectIsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

Rect SectRect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
         std::min(a.right, b.right)};
  if (RectIsEmpty(r)) return Rect{0, 0, 0, 0};
  return r;
}

void Region::SetEmpty() {
  rects_.clear();
  bounds_ = Rect{0, 0, 0, 0};
}

void Region::SetRect(const Rect& r) {
  rects_.clear();
  if (!RectIsEmpty(r)) rects_.push_back(r);
  UpdateBounds();
}

// Takes the list as it is, unchecked: the caller must supply canonical order, which UpdateBounds
// and Contains rely on.
Region Region::FromCanonicalRects(std::vector<Rect> rects) {
  Region r;
  r.rects_ = std::move(rects);
  r.UpdateBounds();
  return r;
}

// Input may overlap, repeat and come in any order; empty rectangles are dropped. Rows 0-10 and
// 5-15 give the strips 0-5, 5-10 and 10-15, and the middle one merges the spans of both.
Region Region::FromRects(const Rect* rects, int32_t count) {
  std::vector<Rect> live;
  std::vector<int32_t> ys;
  for (int32_t i = 0; i < count; ++i) {
    if (RectIsEmpty(rects[i])) continue;
    live.push_back(rects[i]);
    ys.push_back(rects[i].top);
    ys.push_back(rects[i].bottom);
  }
  std::sort(live.begin(), live.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  RegionBuilder out;
  std::vector<const Rect*> active;
  std::vector<std::pair<int32_t, int32_t>> spans;
  std::vector<int32_t> edges;
  size_t next = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int32_t y0 = ys[k];
    while (next < live.size() && live[next].top <= y0) active.push_back(&live[next++]);
    active.erase(std::remove_if(active.begin(), active.end(),
                                [y0](const Rect* r) { return r->bottom <= y0; }),
                 active.end());
    spans.clear();
    for (const Rect* r : active) spans.emplace_back(r->left, r->right);
    std::sort(spans.begin(), spans.end());
    edges.clear();
    for (auto& s : spans) edges.push_back(s.first), edges.push_back(s.second);
    MergeSpans(edges);
    out.AddBand(y0, ys[k + 1], edges.data(), int32_t(edges.size()));
  }
  return out.Finish();
}

void Region::UpdateBounds() {
  if (rects_.empty()) {
    bounds_ = Rect{0, 0, 0, 0};
    return;
  }
  // Band order makes the first top the least and the last bottom the greatest; the outermost left
  // and right can lie in any band, so they need the scan.
  bounds_ = Rect{rects_.front().top, rects_.front().left, rects_.back().bottom,
                 rects_.front().right};
  for (const Rect& r : rects_) {
    bounds_.left = std::min(bounds_.left, r.left);
    bounds_.right = std::max(bounds_.right, r.right);
  }
}

bool Region::Contains(Point p) const {
  if (p.v < bounds_.top || p.v >= bounds_.bottom || p.h < bounds_.left || p.h >= bounds_.right)
    return false;
  for (const Rect& r : rects_) {
    // Tops never decrease along the list, so no later rectangle can hold p.
    if (r.top > p.v) break;
    if (p.v < r.bottom && p.h >= r.left && p.h < r.right) return true;
  }
  return false;
}

bool Region::IntersectsRect(const Rect& x) const {
  if (RectIsEmpty(SectRect(bounds_, x))) return false;
  // Meeting the bounds is not enough: x may lie wholly in a hole or a notch of the region.
  for (const Rect& r : rects_) {
    if (r.top >= x.bottom) break;
    if (!RectIsEmpty(SectRect(r, x))) return true;
  }
  return false;
}

// Comparing the lists compares the pixel sets only because both are in canonical form; bounds
// follow from the list and need no test.
bool Region::operator==(const Region& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const Rect &a = rects_[i], &b = o.rects_[i];
    if (a.top != b.top || a.left != b.left || a.bottom != b.bottom || a.right != b.right)
      return false;
  }
  return true;
}

void Region::Offset(int32_t dh, int32_t dv) {
  bool clamped = false;
  for (Rect& r : rects_) {
    Rect m = ClampedRect(r.top + dv, r.left + dh, r.bottom + dv, r.right + dh);
    clamped |= m.top != r.top + dv || m.left != r.left + dh || m.bottom != r.bottom + dv ||
               m.right != r.right + dh;
    r = m;
  }
  // Clamping can squash rectangles together; rebuild the canonical form then.
  if (clamped) *this = FromRects(rects_.data(), int32_t(rects_.size()));
  UpdateBounds();
}

void Region::Inset(int32_t dh, int32_t dv) {
  if (IsEmpty()) return;
  // The horizontal step runs first and the vertical one works on its result; positive values
  // shrink, negative ones grow.
  Region r = dh ? InsetAcross(*this, dh) : *this;
  if (dv < 0) {
    r = GrowDown(r, -dv);
  } else if (dv > 0 && !r.IsEmpty()) {
    // Erosion is the complement of the grown complement, within a margin.
    const Rect& b = r.Bounds();
    // With rows 0-10 and dv = 2 the box covers rows -3 to 13, so the complement above and below is
    // -3 to 0 and 10 to 13. Grown by 2, these reach in to 2 and 8, which leaves rows 2-8. The box
    // is made before r is reassigned because b refers to r's own bounds.
    Region box(ClampedRect(b.top - dv - 1, b.left - 1, b.bottom + dv + 1, b.right + 1));
    r = DiffRegions(r, GrowDown(DiffRegions(box, r), dv));
  }
  *this = std::move(r);
}

Region UnionRegions(const Region& a, const Region& b) { return Combine(a, b, kUnion); }
Region SectRegions(const Region& a, const Region& b) { return Combine(a, b, kSect); }
// The one operation of the four where the order of the arguments matters: a without b.
Region DiffRegions(const Region& a, const Region& b) { return Combine(a, b, kDiff); }
Region XorRegions(const Region& a, const Region& b) { return Combine(a, b, kXor); }

}  // namespace gfx
