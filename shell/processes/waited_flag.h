// A 16-bit flag that one process sleeps on and another clears. Clearing it
// through the assignment wakes its sleepers in the scheduler at once, so a
// process waiting on it is kept off the scheduler's passes until then (a
// flag written through a plain pointer could only be found cleared by
// looking at it on every pass).
//
// It stays a plain 16-bit value in its record: reads convert to int16_t, and
// every way of writing it through its record (a value, a chained assignment,
// the reset of a whole record with "= {}") goes through the assignments
// below, so none can leave a sleeper asleep.
#pragma once

#include <cstdint>

// Wakes every process that sleeps on *flag (no-op when none does).
void WakeFlagWaiters(const int16_t* flag);

struct WaitedFlag {
  int16_t value;
  WaitedFlag() = default;
  WaitedFlag(const WaitedFlag&) = default;
  constexpr operator int16_t() const { return value; }
  WaitedFlag& operator=(int16_t v) {
    value = v;
    if (v == 0) WakeFlagWaiters(&value);
    return *this;
  }
  WaitedFlag& operator=(const WaitedFlag& other) { return *this = other.value; }
};
static_assert(sizeof(WaitedFlag) == 2);
