// A 16-bit flag that one process sleeps on and another clears. Clearing it
// through the assignment wakes its sleepers in the scheduler at once, so a
// process waiting on it is kept off the scheduler's passes until then (a
// flag written through a plain pointer could only be found cleared by
// looking at it on every pass).
//
// It stays a plain 16-bit value in its record: reads convert to int16_t,
// zero-filling and copying a whole record keep working (a copy wakes no one,
// so code that resets a record of another process also wakes that process).
#pragma once

#include <cstdint>

// Wakes every process that sleeps on *flag (no-op when none does).
void WakeFlagWaiters(const int16_t* flag);

struct WaitedFlag {
  int16_t value;
  constexpr operator int16_t() const { return value; }
  WaitedFlag& operator=(int16_t v) {
    value = v;
    if (v == 0) WakeFlagWaiters(&value);
    return *this;
  }
};
static_assert(sizeof(WaitedFlag) == 2);
