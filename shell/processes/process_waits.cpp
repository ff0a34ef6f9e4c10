/*
 * Waits here are fields written into a process record: a delay, a flag pointer, a count pointer or
 * the pause mark. Setting one does not sleep by itself; the scheduler reads the fields, and a
 * change that may end another process's wait is followed by WakeProcess. The bit locks, the flush
 * wait and the busy section work differently: they loop on Yield until their condition holds. The
 * busy section keeps one holder and a nesting depth for all processes together.
 */
#include "shell/processes/process_waits.h"

#include "platform/time/clock.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_ready.h"
#include "shell/processes/waited_flag.h"

namespace {

int16_t busyHolder = 0;
int32_t busyDepth = 0;

// A process validating a transaction already holds what the section guards.
bool Validating() {
  return CurrentProcessContext && !CurrentProcessContext->ended &&
         CurrentProcessContext->engine.validationMarker == -1;
}

}  // namespace

void DelayProcess(int16_t number, int32_t ticks) {
  ProcessRecord* r = GetProcessRecord(number);
  if (!r) return;
  r->delay = ticks;
  r->delayStart = CurrentTicks();
  WakeProcess(number);
}

int16_t WaitOnFlag(int16_t* flag) {
  if (currentProcess == 0 || !runningRecord) return 0;
  runningRecord->waitFlag = flag;
  // A plain int16_t can be cleared by any store, with no call that tells the scheduler, so
  // flagWakes stays 0 and the flag has to be polled.
  runningRecord->flagWakes = 0;
  return currentProcess;
}

int16_t WaitOnFlag(WaitedFlag* flag) {
  if (currentProcess == 0 || !runningRecord) return 0;
  runningRecord->waitFlag = flag ? &flag->value : nullptr;
  runningRecord->flagWakes = flag ? 1 : 0;
  return currentProcess;
}

bool SetFlagOfProcess(int16_t number, int16_t value, int16_t* expected) {
  ProcessRecord* r = LiveProcessRecord(number);
  if (!r || !r->waitFlag || (expected && expected != r->waitFlag)) return false;
  int16_t* flag = r->waitFlag;
  *flag = value;
  // Only 0 ends a flag wait, so other waiters on the same flag are woken for that value alone.
  if (value == 0) WakeFlagWaiters(flag);
  WakeProcess(number);
  return true;
}

void ClearWaitFlag(int16_t number) {
  if (ProcessRecord* r = GetProcessRecord(number)) {
    r->waitFlag = nullptr;
    r->flagWakes = 0;
    WakeProcess(number);
  }
}

void SetProcessNetWait(int32_t* count) {
  if (currentProcess != 0 && runningRecord) runningRecord->waitCount = count;
}

int16_t GetProcessState(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  if (!r) return -100;
  if (!r->alive) return -1;
  if (r->paused) return 5;
  if (r->waitingForEvent) return r->hidden ? 6 : 2;
  if (r->waitCount) return 3;
  if (r->waitFlag) return 4;
  if (r->delay) return 1;
  if (r->hidden && r->modalCount > 0) return 6;
  return 0;
}

int32_t GetProcessTime(int16_t number, int32_t* counter) {
  ProcessRecord* r = GetProcessRecord(number);
  if (!r) return 0;
  if (counter && *counter != -1) {
    // With *counter at 0 the ticks are read and then reset; with -2 they are read and go on
    // counting.
    bool reset = *counter != -2;
    *counter = r->ticksSinceReset;
    if (reset) r->ticksSinceReset = 0;
  }
  return r->totalTicks;
}

void PauseProcess(int16_t number) {
  if (ProcessRecord* r = GetProcessRecord(number)) r->paused = 1;
}

void ResumeProcess(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number < 0 ? int16_t(-number) : number);
  if (!r) return;
  r->paused = 0;
  // Only a positive number cancels the delay: 3 clears it for process 3, while -3 lifts the pause
  // and leaves the rest of the delay to run.
  if (number > 0) r->delay = 0;
  WakeProcess(number < 0 ? int16_t(-number) : number);
}

void SetProcessPriorityClass(int16_t number, int16_t priorityClass) {
  ProcessRecord* r = GetProcessRecord(number);
  if (!r) return;
  r->priorityClass = priorityClass < 0 ? 0 : priorityClass > 1 ? 1 : priorityClass;
}

int16_t GetProcessPriorityClass(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  return r ? r->priorityClass : 0;
}

void WaitForBit(uint8_t* bitmap, int32_t bit) {
  if (!bitmap || bit < 0) return;
  const int16_t self = currentProcess;
  if (self != 0 && self == flushProcess) return;
  // Bit 10 lies in byte 1 under mask 0x04. The reference is held across the yields below, so the
  // bitmap must stay at its address until the wait is over.
  uint8_t& byte = bitmap[bit >> 3];
  const uint8_t mask = uint8_t(1u << (bit & 7));
  if (byte & mask) {
    const int16_t savedExclusive = exclusiveProcess;
    const uint8_t savedNoEscape = noEscape;
    while (byte & mask) {
      // Both marks are set again before each Yield, since other code runs in between and may
      // change them; the values found on entry come back after the loop.
      exclusiveProcess = self;
      noEscape = 1;
      Yield();
    }
    exclusiveProcess = savedExclusive;
    noEscape = savedNoEscape;
  }
  byte |= mask;
}

void ReleaseBit(uint8_t* bitmap, int32_t bit) {
  if (!bitmap || bit < 0) return;
  if (currentProcess != 0 && currentProcess == flushProcess) return;
  bitmap[bit >> 3] &= uint8_t(~(1u << (bit & 7)));
}

void WaitWhileFlushing(const void* block) {
  if (currentProcess != 0 && currentProcess == flushProcess) return;
  const SchedulerNeighbours& n = Neighbours();
  while (n.flushWritingBlock && n.flushWritingBlock(block)) Yield();
}

void EnterBusySection() {
  // Enter and leave both skip the count while validating, so a pair must see the same answer from
  // Validating or the depth goes out of step.
  if (Validating()) return;
  while (busyHolder != 0 && busyHolder != currentProcess && LiveProcessRecord(busyHolder)) Yield();
  ++busyDepth;
  busyHolder = currentProcess;
}

void LeaveBusySection() {
  if (Validating()) return;
  // Nested entries by the holder only count: two enters make the depth 2, and the holder is
  // cleared at the second leave.
  if (busyDepth > 0 && --busyDepth == 0) busyHolder = 0;
  YieldIfDue();
}

int16_t BusySectionHolder() { return busyHolder; }

int32_t StackSpaceLeft() {
  volatile char here = 0;
  const char* low = runningRecord ? runningRecord->stackLow : nullptr;
  // With no known low end there is nothing to measure against, so the answer is the largest value
  // and a caller's check for enough room passes.
  if (!low) return INT32_MAX;
  return int32_t(&here - low) - 7;
}
