// Builds a region in canonical form from bands given top to bottom: each
// band is a run of rows [top, bottom) and its spans as sorted, non-touching
// edge pairs (left, right, left, right...). A band equal to the one just
// above it and touching it is merged into it. Coordinates outside the 16-bit
// plane are clamped; spans that become empty are dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/region.h"

namespace gfx {

int16_t ClampCoord(int32_t v);

class RegionBuilder {
 public:
  void AddBand(int32_t top, int32_t bottom, const int32_t* edges, int32_t edgeCount);
  // One row of spans at v (shapes scan-converted a row at a time).
  void AddRow(int32_t v, const std::vector<int32_t>& edges) {
    AddBand(v, v + 1, edges.data(), int32_t(edges.size()));
  }
  Region Finish();

 private:
  std::vector<Rect> rects_;
  size_t lastBand_ = 0;  // index of the first rectangle of the last band
  std::vector<int32_t> scratch_;
};

// Spans of a sorted, possibly overlapping list of [left, right) pairs merged
// into sorted, non-touching pairs.
void MergeSpans(std::vector<int32_t>& pairs);

}  // namespace gfx
