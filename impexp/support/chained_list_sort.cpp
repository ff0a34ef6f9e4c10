/*
 * Sorts by swapping the payload bytes of neighbouring nodes, pass after pass, until a pass finds
 * nothing to swap.
 */
#include "impexp/support/chained_list_sort.h"

#include <cstring>

namespace {

void* ChainPayload(const VChainNode* node) {
  void* payload = nullptr;
  std::memcpy(&payload, node->item, sizeof payload);
  return payload;
}

}  // namespace

int32_t SortChainedList(const VChainItems& list, ChainedListCompare compare, void* userData) {
  if (!compare || list.GetCount() < 2) return 0;
  // The closing pass without a swap counts too: 3, 1, 2 is in order after the first pass and the
  // answer is 2.
  int32_t passes = 0;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    ++passes;
    for (VChainNode* node = list.GetHead(); node && node->next; node = node->next) {
      if (compare(ChainPayload(node), ChainPayload(node->next), userData) != 1) continue;
      unsigned char held[sizeof node->item];
      std::memcpy(held, node->item, sizeof held);
      std::memcpy(node->item, node->next->item, sizeof held);
      std::memcpy(node->next->item, held, sizeof held);
      exchanged = true;
    }
  }
  return passes;
}
