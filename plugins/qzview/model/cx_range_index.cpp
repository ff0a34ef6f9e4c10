#include "plugins/qzview/model/cx_range_index.h"

#include <algorithm>

#include "platform/base/endian.h"

namespace {

int32_t Side(const uint8_t* record, int32_t offset) { return int32_t(LoadLE32(record + offset)); }

}  // namespace

bool CXRangeIndex::CanAdd(bool haveRecords, int32_t firstItem, int32_t count) const {
  if (count < 0 || (count > 0 && !haveRecords) || firstItem < 1) return false;
  // In 64 bits: the last number must still be a 32-bit item number, and the
  // slots 32-bit as well.
  return int64_t(firstItem) + count - 1 <= INT32_MAX && int64_t(items_.size()) + count <= INT32_MAX;
}

void CXRangeIndex::Reserve(int32_t more) {
  const size_t wanted = items_.size() + size_t(more);
  tops_.reserve(wanted);
  bottoms_.reserve(wanted);
  lefts_.reserve(wanted);
  rights_.reserve(wanted);
  rects_.reserve(wanted);
  items_.reserve(wanted);
}

void CXRangeIndex::Append(const CXIndexRect& rect, int32_t item) {
  const int32_t slot = int32_t(items_.size());
  tops_.push_back(Pair{rect.top, slot});
  bottoms_.push_back(Pair{rect.bottom, slot});
  lefts_.push_back(Pair{rect.left, slot});
  rights_.push_back(Pair{rect.right, slot});
  rects_.push_back(rect);
  items_.push_back(item);
  sorted_ = 0;
}

bool CXRangeIndex::Add(const CXIndexRect& rect, int32_t item) {
  if (!CanAdd(true, item, 1)) return false;
  Append(rect, item);
  return true;
}

bool CXRangeIndex::AddMany(const uint8_t* records, int32_t firstItem, int32_t count) {
  return AddMany(reinterpret_cast<const uint8_t(*)[kCXRangeRecordSize]>(records), firstItem, count,
                 [](const uint8_t (&record)[kCXRangeRecordSize]) {
                   return CXIndexRect{Side(record, 0), Side(record, 4), Side(record, 8), Side(record, 12)};
                 });
}

void CXRangeIndex::Sort() {
  // Sides compare as they are: a difference of two of them may not fit in
  // 32 bits (2147483647 against -1).
  const auto bySide = [](const Pair& a, const Pair& b) { return a.side < b.side; };
  std::sort(tops_.begin(), tops_.end(), bySide);
  std::sort(bottoms_.begin(), bottoms_.end(), bySide);
  std::sort(lefts_.begin(), lefts_.end(), bySide);
  std::sort(rights_.begin(), rights_.end(), bySide);
  // Each array's rectangles in its own order, for a lookup's pass to read
  // in sequence.
  const std::vector<Pair>* arrays[4] = {&tops_, &bottoms_, &lefts_, &rights_};
  for (int32_t k = 0; k < 4; ++k) {
    inOrder_[k].clear();
    inOrder_[k].reserve(arrays[k]->size());
    for (const Pair& pair : *arrays[k]) inOrder_[k].push_back(rects_[size_t(pair.slot)]);
  }
  sorted_ = 1;
}

int32_t CXRangeIndex::FindItem(int32_t row, int32_t column) {
  if (!sorted_) Sort();
  const auto below = [](int32_t value, const Pair& pair) { return value < pair.side; };
  const auto above = [](const Pair& pair, int32_t value) { return pair.side < value; };
  // The first topCount tops_ are at or above the row, the bottoms_ from
  // bottomFrom on at or below it; the same for the column.
  const size_t topCount = size_t(std::upper_bound(tops_.begin(), tops_.end(), row, below) - tops_.begin());
  const size_t leftCount = size_t(std::upper_bound(lefts_.begin(), lefts_.end(), column, below) - lefts_.begin());
  const size_t bottomFrom = size_t(std::lower_bound(bottoms_.begin(), bottoms_.end(), row, above) - bottoms_.begin());
  const size_t rightFrom = size_t(std::lower_bound(rights_.begin(), rights_.end(), column, above) - rights_.begin());
  const size_t n = items_.size();
  if (topCount == 0 || leftCount == 0 || bottomFrom == n || rightFrom == n) return 0;

  // Every rectangle that holds the cell is among the pairs each bound
  // keeps: one pass over the fewest of them, each checked against its whole
  // rectangle, finds them all. The smallest item number among them wins.
  int32_t narrowest = 0;
  size_t from = 0;
  size_t to = topCount;
  if (n - bottomFrom < to - from) {
    narrowest = 1;
    from = bottomFrom;
    to = n;
  }
  if (leftCount < to - from) {
    narrowest = 2;
    from = 0;
    to = leftCount;
  }
  if (n - rightFrom < to - from) {
    narrowest = 3;
    from = rightFrom;
    to = n;
  }
  const std::vector<Pair>& pairs = narrowest == 0 ? tops_ : narrowest == 1 ? bottoms_ : narrowest == 2 ? lefts_ : rights_;
  const CXIndexRect* rects = inOrder_[narrowest].data();
  int32_t best = 0;
  for (size_t i = from; i < to; ++i) {
    const CXIndexRect& rect = rects[i];
    if (row < rect.top || row > rect.bottom || column < rect.left || column > rect.right) continue;
    const int32_t item = items_[size_t(pairs[i].slot)];
    if (best == 0 || item < best) best = item;
  }
  return best;
}
