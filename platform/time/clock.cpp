/*
 * One shared state answers time queries either from the system's clocks or from two virtual
 * counters, as its flag says. Ticks and milliseconds derive from elapsed microseconds on the
 * monotonic clock, so a change of the system's date does not move them; the calendar readings use
 * the realtime clock. UseVirtualClock carries the elapsed time across a switch in both directions.
 */
#include "platform/time/clock.h"

#include <ctime>
#include <time.h>

namespace {

struct ClockState {
  bool isVirtual = false;
  int64_t startMonoUs;       // real monotonic time at layer start
  int64_t virtualElapsedUs = 0;
  int64_t virtualUnixUs = 0;  // virtual calendar time
  ClockState() { startMonoUs = RealMonoUs(); }
  static int64_t RealMonoUs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
  }
};

// Built on first use, and that moment is the zero of elapsed time.
ClockState& C() {
  static ClockState state;
  return state;
}

int64_t ElapsedUs() {
  ClockState& c = C();
  return c.isVirtual ? c.virtualElapsedUs : ClockState::RealMonoUs() - c.startMonoUs;
}

int64_t RealUnixUs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

// Multiplying before dividing keeps the fraction of a second: 1,500,000 microseconds give 90
// ticks. The cast to 32 bits makes the wrap.
uint32_t CurrentTicks() { return uint32_t(ElapsedUs() * 60 / 1000000); }

uint32_t CurrentMilliseconds() { return uint32_t(ElapsedUs() / 1000); }

OSErr ReadClockSeconds(uint32_t* seconds) {
  const ClockState& c = C();
  time_t now = time_t((c.isVirtual ? c.virtualUnixUs : RealUnixUs()) / 1000000);
  tm local;
  // The offset in tm_gmtoff is the one in force at that moment, daylight saving included. Unix
  // time 0 in a zone one hour ahead of UTC gives 3600 + 2082844800.
  localtime_r(&now, &local);
  *seconds = uint32_t(int64_t(now) + local.tm_gmtoff + kSecondsFrom1904To1970);
  return 0;
}

int64_t ReadUnixSeconds() {
  const ClockState& c = C();
  return (c.isVirtual ? c.virtualUnixUs : RealUnixUs()) / 1000000;
}

void UseVirtualClock(bool on) {
  ClockState& c = C();
  // Values are carried over only when the mode really changes, so switching on twice does not
  // reset the counters.
  if (on && !c.isVirtual) {
    c.virtualElapsedUs = ClockState::RealMonoUs() - c.startMonoUs;
    c.virtualUnixUs = RealUnixUs();
  } else if (!on && c.isVirtual) {
    // Real ticks resume without jumping back past what callers have seen.
    c.startMonoUs = ClockState::RealMonoUs() - c.virtualElapsedUs;
  }
  c.isVirtual = on;
}

bool VirtualClockOn() { return C().isVirtual; }

void AdvanceClock(int64_t microseconds) {
  ClockState& c = C();
  if (!c.isVirtual || microseconds <= 0) return;
  c.virtualElapsedUs += microseconds;
  c.virtualUnixUs += microseconds;
}

// Moves the calendar but not the ticks. A time set while the virtual clock is off is overwritten
// when it is turned on.
void SetVirtualUnixTime(int64_t unixSeconds) { C().virtualUnixUs = unixSeconds * 1000000; }

uint32_t DoubleClickTicks() { return 30; }
uint32_t CaretBlinkTicks() { return 32; }

void DelayTicks(uint32_t ticks) {
  uint32_t start = CurrentTicks();
  // Unsigned subtraction survives the wrap: from 0xFFFFFFFE to 3 is 5 ticks.
  while (CurrentTicks() - start < ticks) {
    if (C().isVirtual) {
      // A step is 16666 microseconds, a little short of a tick, so the loop tests the ticks and
      // does not count steps: from elapsed 0, a delay of 1 takes two steps.
      AdvanceClock(1000000 / 60);
    } else {
      timespec pause{0, 2000000};  // 2 ms, well under a tick
      nanosleep(&pause, nullptr);
    }
  }
}
