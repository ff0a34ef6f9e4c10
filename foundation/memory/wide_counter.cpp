#include "foundation/memory/wide_counter.h"

bool WideIsGreater(const WideCounter* a, const WideCounter* b) {
  if (a->high != b->high) return a->high > b->high;
  return a->low > b->low;
}

bool WideIsEqual(const WideCounter* a, const WideCounter* b) {
  return a->high == b->high && a->low == b->low;
}

void WideIncrement(WideCounter* counter) {
  if (++counter->low == 0) ++counter->high;
}
