// Sorting by the host's name comparison. A host may answer one pair
// differently from one call to the next, which the standard sorts do not
// allow: they may then read past the range. This merge sort compares only
// elements inside the range and always ends with a permutation of them,
// whatever the comparison answers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename T, typename Less>
void VTSortByHostOrder(T* first, size_t count, Less less) {
  if (count < 2) return;
  std::vector<T> from(first, first + count), to(count);
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t low = 0; low < count; low += 2 * width) {
      const size_t middle = std::min(low + width, count), high = std::min(low + 2 * width, count);
      size_t i = low, j = middle, k = low;
      while (i < middle && j < high) to[k++] = less(from[j], from[i]) ? from[j++] : from[i++];
      while (i < middle) to[k++] = from[i++];
      while (j < high) to[k++] = from[j++];
    }
    from.swap(to);
  }
  std::copy(from.begin(), from.end(), first);
}
