// The sort of a sort key's values, with a companion array of row or column
// numbers moved along: what the sheet's row and column sorts order by.
//
// Ascending order: an empty value (null pointer or a null value) is greater
// than every value; a text is greater than every value of another kind; any
// other two values compare as the framework compares them. Descending order
// inverts every result except those involving an empty value, so empty
// values end last either way. The sort is an in-place quicksort without
// recursion (the last element is the pivot; the larger side waits on an
// explicit stack), and it is not stable.
#pragma once

#include <cstdint>
#include <vector>

class VValue;

// Orders values[0..n) and companion[0..n) together: order > 0 ascending,
// order < 0 descending. The values stay the caller's.
void CXSortValues(std::vector<VValue*>& values, std::vector<int32_t>& companion, int32_t order);
// The comparison of the sort: negative, 0 or positive.
int32_t CXCompareSortValues(const VValue* a, const VValue* b, int32_t order);
