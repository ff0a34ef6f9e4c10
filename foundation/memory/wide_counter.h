// A 64-bit counter held as two 32-bit halves: the signed high half first,
// then the unsigned low half (the order in which stored counters keep them).
#pragma once

#include <cstdint>

struct WideCounter {
  int32_t high;
  uint32_t low;
};

// High halves compare signed, then low halves unsigned.
bool WideIsGreater(const WideCounter* a, const WideCounter* b);
bool WideIsEqual(const WideCounter* a, const WideCounter* b);
// The low half wraps to 0 and carries into the high half.
void WideIncrement(WideCounter* counter);
