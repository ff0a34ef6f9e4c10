// SortChainedList: an in-place bubble sort of a framework chain list by a
// comparison routine (the framework's views sort their lists with it).
//
// compare(first, second, userData) answers 1 when first must come after
// second; any other answer leaves the pair as it is, so equal neighbours
// keep their order. The nodes keep their places in the chain: the sort
// exchanges the items' whole pointer-wide payloads.
#pragma once

#include <cstdint>

#include "framework/core/values/chain_items.h"

using ChainedListCompare = int16_t (*)(void* first, void* second, void* userData);

// Answers the number of passes made (0 for fewer than two items).
int32_t SortChainedList(const VChainItems& list, ChainedListCompare compare, void* userData);
