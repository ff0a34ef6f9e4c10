/*
 * Converts regions to and from a compact byte record that stores only the columns where coverage
 * changes from one band to the next. Both directions rest on Toggle: the encoder applies it to two
 * neighbouring bands to find the changes, and the decoder applies it to the current edges and the
 * changes to recover the next band. The decoder feeds the bands to a RegionBuilder and assigns the
 * output only after its checks pass.
 */
#include "platform/gfx/region_codec.h"

#include <algorithm>

#include "platform/base/byte_io.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/gfx/region_builder.h"

namespace gfx {

namespace {

constexpr int32_t kRowEnd = 0x7FFF;
constexpr size_t kHeaderBytes = 10;

// Sorted edge lists: the edges in exactly one of the two.
void Toggle(const std::vector<int32_t>& a, const std::vector<int32_t>& b,
            std::vector<int32_t>& out) {
  out.clear();
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
}

void PutRect(ByteWriter& w, const Rect& r) {
  w.BE16(uint16_t(r.top));
  w.BE16(uint16_t(r.left));
  w.BE16(uint16_t(r.bottom));
  w.BE16(uint16_t(r.right));
}

void PutRow(ByteWriter& w, int32_t v, const std::vector<int32_t>& points) {
  // The first band has nothing above it, so EncodeRegion's first gap call arrives here with no
  // points. Writing a bare line number would make a row that DecodeRegion rejects.
  if (points.empty()) return;
  w.BE16(uint16_t(v));
  for (int32_t x : points) w.BE16(uint16_t(x));
  w.BE16(kRowEnd);
}

}  // namespace

OSErr EncodeRegion(const Region& region, std::vector<uint8_t>* out) {
  ByteWriter w;
  // Holds the place of the size word, which is overwritten once the length is known.
  w.BE16(kHeaderBytes);
  PutRect(w, region.Bounds());
  if (region.RectCount() > 1) {
    std::vector<int32_t> above, here, points;
    int32_t aboveBottom = INT32_MIN;
    for (int32_t i = 0; i < region.RectCount();) {
      const Rect& first = region.RectAt(i);
      here.clear();
      for (; i < region.RectCount() && region.RectAt(i).top == first.top; ++i) {
        here.push_back(region.RectAt(i).left);
        here.push_back(region.RectAt(i).right);
      }
      if (aboveBottom != first.top) {  // a gap: the band above ends first
        PutRow(w, aboveBottom, above);
        above.clear();
      }
      Toggle(above, here, points);
      PutRow(w, first.top, points);
      above.swap(here);
      aboveBottom = first.bottom;
    }
    PutRow(w, aboveBottom, above);
    w.BE16(kRowEnd);
  }
  if (w.Size() > 32767) return qzerr::kParam;
  std::vector<uint8_t>& bytes = w.Data();
  StoreBE16(bytes.data(), uint16_t(bytes.size()));
  *out = std::move(bytes);
  return qzerr::kNone;
}

OSErr DecodeRegion(const uint8_t* data, size_t size, Region* out) {
  ByteReader r(data, size);
  size_t recordSize = r.BE16();
  // Braces evaluate the reads left to right, which keeps them in record order.
  Rect b{r.BES16(), r.BES16(), r.BES16(), r.BES16()};
  if (r.Failed() || recordSize < kHeaderBytes || recordSize > size) return qzerr::kParam;
  if (recordSize == kHeaderBytes) {
    *out = Region(b);
    return qzerr::kNone;
  }
  if (RectIsEmpty(b)) return qzerr::kParam;
  // This reader ends at the record's own size, so rows cannot run on into bytes that follow it.
  ByteReader rows(data, recordSize);
  rows.Skip(kHeaderBytes);
  RegionBuilder builder;
  std::vector<int32_t> edges, points, next;
  int32_t lastRow = INT32_MIN;
  for (;;) {
    int32_t v = rows.BES16();
    if (rows.Failed()) return qzerr::kParam;
    if (v == kRowEnd) break;
    if (v <= lastRow || v < b.top || v > b.bottom) return qzerr::kParam;
    points.clear();
    for (;;) {
      int32_t h = rows.BES16();
      if (rows.Failed()) return qzerr::kParam;
      if (h == kRowEnd) break;
      // The right bound itself is allowed, since a span's right edge is excluded; likewise a
      // closing row may lie on b.bottom.
      if (h < b.left || h > b.right || (!points.empty() && h <= points.back()))
        return qzerr::kParam;
      points.push_back(h);
    }
    if (points.empty() || points.size() % 2) return qzerr::kParam;
    // The edges still describe the rows from lastRow up to v, so the band must be added before the
    // points of v are toggled in. With no edges it is a gap, which AddBand skips.
    if (lastRow != INT32_MIN) builder.AddBand(lastRow, v, edges.data(), int32_t(edges.size()));
    Toggle(edges, points, next);
    edges.swap(next);
    lastRow = v;
  }
  // Edges left over mean that some span was never closed by a later row.
  if (rows.Position() != recordSize || !edges.empty()) return qzerr::kParam;
  Region decoded = builder.Finish();
  const Rect& got = decoded.Bounds();
  if (got.top != b.top || got.left != b.left || got.bottom != b.bottom || got.right != b.right)
    return qzerr::kParam;
  *out = std::move(decoded);
  return qzerr::kNone;
}

}  // namespace gfx
