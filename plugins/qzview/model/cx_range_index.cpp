#include "plugins/qzview/model/cx_range_index.h"

#include <algorithm>
#include <memory>

#include "platform/base/endian.h"

namespace {

// Counters of up to this many rectangles live on the stack.
constexpr int32_t kStackCounters = 8192;

int32_t Side(const uint8_t* record, int32_t offset) { return int32_t(LoadLE32(record + offset)); }

}  // namespace

bool CXRangeIndex::CanAdd(bool haveRecords, int32_t firstItem, int32_t count) {
  if (count < 0 || (count > 0 && !haveRecords) || firstItem < 1) return false;
  // The last number, in 64 bits: it must still be a 32-bit item number.
  return int64_t(firstItem) + count - 1 <= INT32_MAX;
}

void CXRangeIndex::Reserve(int32_t more) {
  const size_t wanted = items_.size() + size_t(more);
  tops_.reserve(wanted);
  bottoms_.reserve(wanted);
  lefts_.reserve(wanted);
  rights_.reserve(wanted);
  items_.reserve(wanted);
}

void CXRangeIndex::Append(const CXIndexRect& rect, int32_t item) {
  const int32_t slot = int32_t(items_.size());
  tops_.push_back(Pair{rect.top, slot});
  bottoms_.push_back(Pair{rect.bottom, slot});
  lefts_.push_back(Pair{rect.left, slot});
  rights_.push_back(Pair{rect.right, slot});
  items_.push_back(item);
  sorted_ = 0;
}

bool CXRangeIndex::Add(const CXIndexRect& rect, int32_t item) {
  if (item < 1) return false;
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
  sorted_ = 1;
}

int32_t CXRangeIndex::FindItem(int32_t row, int32_t column) {
  if (!sorted_) Sort();
  const auto below = [](int32_t value, const Pair& pair) { return value < pair.side; };
  const auto above = [](const Pair& pair, int32_t value) { return pair.side < value; };
  // The first tops_ at or above the row, the bottoms_ from bottomFrom on at
  // or below it; the same for the column.
  const size_t topCount = size_t(std::upper_bound(tops_.begin(), tops_.end(), row, below) - tops_.begin());
  const size_t leftCount = size_t(std::upper_bound(lefts_.begin(), lefts_.end(), column, below) - lefts_.begin());
  const size_t bottomFrom = size_t(std::lower_bound(bottoms_.begin(), bottoms_.end(), row, above) - bottoms_.begin());
  const size_t rightFrom = size_t(std::lower_bound(rights_.begin(), rights_.end(), column, above) - rights_.begin());
  const size_t n = items_.size();
  if (topCount == 0 || leftCount == 0 || bottomFrom == n || rightFrom == n) return 0;

  // One counter per rectangle: a bound that keeps it adds 1, four is all.
  uint8_t onStack[kStackCounters];
  std::unique_ptr<uint8_t[]> onHeap;
  uint8_t* counters = onStack;
  if (n >= size_t(kStackCounters)) {
    onHeap.reset(new uint8_t[n]);
    counters = onHeap.get();
  }
  std::fill_n(counters, n, uint8_t(0));
  for (size_t i = 0; i < topCount; ++i) ++counters[tops_[i].slot];
  for (size_t i = bottomFrom; i < n; ++i) ++counters[bottoms_[i].slot];
  for (size_t i = 0; i < leftCount; ++i) ++counters[lefts_[i].slot];
  // The last bound brings the counters of the rectangles that hold the cell
  // to four; the smallest item number among them wins.
  int32_t best = 0;
  for (size_t i = rightFrom; i < n; ++i) {
    const int32_t slot = rights_[i].slot;
    if (++counters[slot] != 4) continue;
    const int32_t item = items_[size_t(slot)];
    if (best == 0 || item < best) best = item;
  }
  return best;
}
