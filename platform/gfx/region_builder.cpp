/*
 * Turns runs of rows, given top to bottom, into a region's banded rectangle list. AddBand clamps
 * and joins the spans of one run, then either stretches the previous band or appends a new one,
 * with lastBand_ marking where that band starts. Finish hands the list over and leaves the builder
 * empty. MergeSpans does the same joining on a bare list.
 */
#include "platform/gfx/region_builder.h"

#include <algorithm>

namespace gfx {

int16_t ClampCoord(int32_t v) {
  return int16_t(std::clamp<int32_t>(v, -32767, 32767));
}

void RegionBuilder::AddBand(int32_t top, int32_t bottom, const int32_t* edges, int32_t count) {
  int16_t t = ClampCoord(top), b = ClampCoord(bottom);
  if (b <= t) return;
  scratch_.clear();
  for (int32_t i = 0; i + 1 < count; i += 2) {
    int16_t l = ClampCoord(edges[i]), r = ClampCoord(edges[i + 1]);
    if (r <= l) continue;
    // Overlapping or touching spans become one, as canonical form demands: 0-5 and 5-9 give 0-9.
    if (!scratch_.empty() && scratch_.back() >= l) {
      scratch_.back() = std::max<int32_t>(scratch_.back(), r);
      continue;
    }
    scratch_.push_back(l);
    scratch_.push_back(r);
  }
  if (scratch_.empty()) return;
  size_t lastCount = rects_.size() - lastBand_;
  // Only a band that ends exactly at t may be stretched; across a gap, the uncovered rows would be
  // filled.
  if (!rects_.empty() && rects_[lastBand_].bottom == t && lastCount * 2 == scratch_.size()) {
    bool same = true;
    for (size_t i = 0; i < lastCount && same; ++i)
      same = rects_[lastBand_ + i].left == scratch_[2 * i] &&
             rects_[lastBand_ + i].right == scratch_[2 * i + 1];
    if (same) {
      for (size_t i = lastBand_; i < rects_.size(); ++i) rects_[i].bottom = b;
      return;
    }
  }
  lastBand_ = rects_.size();
  for (size_t i = 0; i < scratch_.size(); i += 2)
    rects_.push_back(Rect{t, int16_t(scratch_[i]), b, int16_t(scratch_[i + 1])});
}

Region RegionBuilder::Finish() {
  lastBand_ = 0;
  return Region::FromCanonicalRects(std::move(rects_));
}

void MergeSpans(std::vector<int32_t>& pairs) {
  size_t n = pairs.size() / 2, out = 0;
  for (size_t i = 0; i < n; ++i) {
    int32_t l = pairs[2 * i], r = pairs[2 * i + 1];
    if (r <= l) continue;
    // out never passes i, so packing in place cannot overwrite an unread pair: 0-4, 2-6, 8-9
    // become 0-6, 8-9.
    if (out && pairs[2 * out - 1] >= l) {
      pairs[2 * out - 1] = std::max(pairs[2 * out - 1], r);
    } else {
      pairs[2 * out] = l;
      pairs[2 * out + 1] = r;
      ++out;
    }
  }
  pairs.resize(2 * out);
}

}  // namespace gfx
