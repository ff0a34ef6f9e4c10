// Time of the layer: ticks of 1/60 second, a millisecond counter and the
// calendar clock in seconds since 1904-01-01 00:00 local time.
//
// Every part of the system reads time only through these calls, so tests can
// switch to a virtual clock that moves only when told to.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Difference between 1904-01-01 and 1970-01-01 in seconds.
constexpr uint32_t kSecondsFrom1904To1970 = 2082844800u;

// Ticks (60 per second) since the layer started; wraps at 2^32.
uint32_t CurrentTicks();
// Milliseconds since the layer started; wraps at 2^32.
uint32_t CurrentMilliseconds();
// Seconds since 1904-01-01 in local time. Answers 0 (no error).
OSErr ReadClockSeconds(uint32_t* seconds);
// Seconds since 1970-01-01 00:00 UTC (HTTP dates are written in GMT).
int64_t ReadUnixSeconds();
// Longest gap in ticks between two clicks of one double click (half a second).
uint32_t DoubleClickTicks();
// Ticks between two blinks of a caret (or of anything that blinks with it).
uint32_t CaretBlinkTicks();
// Waits until CurrentTicks has moved on by `ticks`. Under the virtual clock it
// moves the clock instead of sleeping, so a test never waits.
void DelayTicks(uint32_t ticks);

// Virtual clock for tests. While on, the monotonic counters and the calendar
// clock advance only by AdvanceClock; turning it on starts it at the real
// present.
void UseVirtualClock(bool on);
bool VirtualClockOn();
void AdvanceClock(int64_t microseconds);
// Sets the virtual calendar clock to a Unix time (UTC seconds).
void SetVirtualUnixTime(int64_t unixSeconds);
