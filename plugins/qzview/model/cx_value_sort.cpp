/*
 * Sorts value pointers in place and applies each exchange to the companion numbers as well, so a
 * pair never comes apart. The comparison settles empty values first, then text against other
 * kinds, and leaves the rest to the framework.
 */
#include "plugins/qzview/model/cx_value_sort.h"

#include <utility>

#include "framework/framework.h"

namespace {

bool IsEmptyValue(const VValue* v) { return !v || v->IsNull() || v->GetValueKind() == kValueKindNone; }

}  // namespace

int32_t CXCompareSortValues(const VValue* a, const VValue* b, int32_t order) {
  const bool emptyA = IsEmptyValue(a), emptyB = IsEmptyValue(b);
  if (emptyA || emptyB) return emptyA == emptyB ? 0 : (emptyA ? 1 : -1);
  const bool textA = a->GetValueKind() == kValueKindString, textB = b->GetValueKind() == kValueKindString;
  int32_t result = 0;
  if (textA != textB) {
    result = textA ? 1 : -1;
  } else {
    result = a->CompareTo(b, 0);
    // Two values the framework cannot compare count as equal; this comes before the sign is turned
    // for descending order.
    if (result == kCannotCompare) result = 0;
  }
  return order < 0 ? -result : result;
}

void CXSortValues(std::vector<VValue*>& values, std::vector<int32_t>& companion, int32_t order) {
  const int64_t n = int64_t(values.size());
  // Vectors of different lengths are left untouched.
  if (n < 2 || int64_t(companion.size()) != n) return;
  auto exchange = [&](int64_t i, int64_t j) {
    std::swap(values[size_t(i)], values[size_t(j)]);
    std::swap(companion[size_t(i)], companion[size_t(j)]);
  };
  // Ranges to sort, inclusive; the smaller side of each partition is sorted
  // next, so the stack holds at most log2(n) ranges.
  std::vector<std::pair<int64_t, int64_t>> stack;
  int64_t low = 0, high = n - 1;
  for (;;) {
    while (low < high) {
      // The pivot stays at high during the scan, while [low, store) holds what sorts before it.
      // For 3, 1, 2 the scan gives 1, 3, 2 with store at 1, and the last exchange gives 1, 2, 3.
      const VValue* pivot = values[size_t(high)];
      int64_t store = low;
      for (int64_t i = low; i < high; ++i)
        if (CXCompareSortValues(values[size_t(i)], pivot, order) < 0) exchange(i, store++);
      exchange(store, high);
      // [low, store - 1] and [store + 1, high]
      if (store - low < high - store) {
        stack.emplace_back(store + 1, high);
        high = store - 1;
      } else {
        stack.emplace_back(low, store - 1);
        low = store + 1;
      }
    }
    if (stack.empty()) break;
    low = stack.back().first;
    high = stack.back().second;
    stack.pop_back();
  }
}
