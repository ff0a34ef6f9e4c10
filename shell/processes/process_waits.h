// The waits and marks a process sets on itself or on another process, the
// engine's waits, and the busy section. Each takes effect at the next pass:
// a process that sets a wait on itself then yields.
#pragma once

#include <cstddef>
#include <cstdint>

struct WaitedFlag;

// ticks 0 wakes the process at the next pass.
void DelayProcess(int16_t number, int32_t ticks);
// The current process sleeps until *flag is 0 (null ends the wait). Answers
// the process's number, 0 from the scheduler.
int16_t WaitOnFlag(int16_t* flag);
// The same on a flag whose clearing wakes the process: until then it costs
// the scheduler's passes nothing.
int16_t WaitOnFlag(WaitedFlag* flag);
inline int16_t WaitOnFlag(std::nullptr_t) { return WaitOnFlag(static_cast<int16_t*>(nullptr)); }
// Writes value into the flag process n waits on when expected is null or is
// that flag. False when n has no live record or waits on another flag.
bool SetFlagOfProcess(int16_t number, int16_t value, int16_t* expected);
void ClearWaitFlag(int16_t number);
// The current process waits while *count is above 0 (null ends the wait).
void SetProcessNetWait(int32_t* count);
void PauseProcess(int16_t number);
// A negative number resumes process -number without touching its delay.
void ResumeProcess(int16_t number);
// Classes below 0 become 0, above 1 become 1.
void SetProcessPriorityClass(int16_t number, int16_t priorityClass);
int16_t GetProcessPriorityClass(int16_t number);
// -100 no such number, -1 not alive, 5 paused, 6 waiting for an event while
// hidden, 2 waiting for an event, 3 on a count, 4 on a flag, 1 delayed, 6
// hidden inside a modal dialog, 0 ready (tested in that order).
int16_t GetProcessState(int16_t number);
// The ticks the process has run in all (0 for a bad number). counter: -2
// reads the ticks since the last reset, -1 leaves it, any other value reads
// and resets them.
int32_t GetProcessTime(int16_t number, int32_t* counter);

// The engine's bit locks: the waiter makes itself exclusive (without the
// escape) until the bit is clear, then sets it. The flush process neither
// waits nor sets or clears.
void WaitForBit(uint8_t* bitmap, int32_t bit);
void ReleaseBit(uint8_t* bitmap, int32_t bit);
// Yields while the cache's flush is writing that block.
void WaitWhileFlushing(const void* block);

void EnterBusySection();
void LeaveBusySection();
int16_t BusySectionHolder();

// Bytes of stack left to the running code (its own stack's low end).
int32_t StackSpaceLeft();
