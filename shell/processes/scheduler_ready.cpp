// The ready list and the parked processes.
//
// Invariant: a live record is either on the ready list or parked (its
// `parked` set), never both. A parked record waiting on a flag has one entry
// in flagWaiters (its parkedFlag); one with a delay has a timer entry whose
// parkSeq is its current one. Timer entries of an earlier parking are left
// in the heap and skipped when they come up (their parkSeq is old); the heap
// is rebuilt when they outnumber the parked records, so it stays within a
// small multiple of them.
#include "shell/processes/scheduler_ready.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/waited_flag.h"

uint64_t passVisits = 0;
uint64_t recordsRemoved = 0;

namespace {

struct Timer {
  uint64_t due;  // ticks, widened so long delays order right across a wrap
  int16_t number;
  uint32_t parkSeq;
};
struct LaterFirst {
  bool operator()(const Timer& a, const Timer& b) const { return a.due > b.due; }
};

std::set<int16_t> ready;
std::vector<Timer> timers;  // a heap, earliest due on top
std::unordered_multimap<const int16_t*, int16_t> flagWaiters;
int32_t parkedCount = 0;
uint32_t lastTick = 0;
uint64_t tickHigh = 0;

uint64_t WideTicks(uint32_t now) {
  if (now < lastTick) tickHigh += uint64_t(1) << 32;
  lastTick = now;
  return tickHigh | now;
}

void DropFlagEntry(int16_t number, const int16_t* flag) {
  auto [first, last] = flagWaiters.equal_range(flag);
  for (auto it = first; it != last; ++it) {
    if (it->second == number) {
      flagWaiters.erase(it);
      return;
    }
  }
}

void Unpark(int16_t number, ProcessRecord* r) {
  if (!r->parked) return;
  r->parked = 0;
  --parkedCount;
  if (r->parkedFlag) DropFlagEntry(number, r->parkedFlag);
  r->parkedFlag = nullptr;
  ready.insert(number);
}

void CompactTimers() {
  if (timers.size() <= size_t(2 * parkedCount) + 64) return;
  std::erase_if(timers, [](const Timer& t) {
    const ProcessRecord* r = GetProcessRecord(t.number);
    return !r || !r->parked || r->parkSeq != t.parkSeq;
  });
  std::make_heap(timers.begin(), timers.end(), LaterFirst{});
}

bool Parkable(int16_t number, const ProcessRecord* r) {
  if (quitFlag || r->killRequested || r->waitCount || r->waitingForEvent) return false;
  if (number == webServerProcess || number == databaseProcess || number == -databaseProcess) return false;
  if (r->paused) return true;
  if (r->waitFlag) return r->flagWakes && *r->waitFlag != 0;
  return r->delay != 0;
}

}  // namespace

void ReadyListTaken(int16_t number) {
  if (ProcessRecord* r = GetProcessRecord(number)) r->parked = 0;
  ready.insert(number);
}

void ReadyListRemoved(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  if (r && r->alive) ++recordsRemoved;
  if (r) Unpark(number, r);
  ready.erase(number);
}

void ReadyListDisposed() {
  ready.clear();
  timers.clear();
  flagWaiters.clear();
  parkedCount = 0;
}

void ResetReadyList() {
  ReadyListDisposed();
  lastTick = 0;
  tickHigh = 0;
  for (int16_t i = 1; i <= ProcessRecordCount(); ++i) {
    ProcessRecord* r = GetProcessRecord(i);
    r->parked = 0;
    r->parkedFlag = nullptr;
    if (r->alive) ready.insert(i);
  }
}

int16_t ReadyFrom(int32_t from) {
  if (from > INT16_MAX) return 0;
  auto it = ready.lower_bound(int16_t(std::max<int32_t>(from, 1)));
  return it == ready.end() ? 0 : *it;
}

bool ParkWhenIdle(int16_t number, ProcessRecord* r, uint32_t now) {
  if (r->parked || !Parkable(number, r)) return false;
  ready.erase(number);
  r->parked = 1;
  ++r->parkSeq;
  ++parkedCount;
  if (r->paused) return true;  // only ResumeProcess ends this one
  if (r->waitFlag) {
    r->parkedFlag = r->waitFlag;
    flagWaiters.emplace(r->waitFlag, number);
  }
  if (r->delay) {
    const int64_t left = int64_t(r->delay) - int64_t(uint32_t(now - r->delayStart));
    timers.push_back(Timer{WideTicks(now) + uint64_t(std::max<int64_t>(left, 0)), number, r->parkSeq});
    std::push_heap(timers.begin(), timers.end(), LaterFirst{});
    CompactTimers();
  }
  return true;
}

void WakeProcess(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  if (r && r->alive) Unpark(number, r);
}

void WakeFlagWaiters(const int16_t* flag) {
  if (flagWaiters.empty()) return;
  auto [first, last] = flagWaiters.equal_range(flag);
  if (first == last) return;
  std::vector<int16_t> woken;
  for (auto it = first; it != last; ++it) woken.push_back(it->second);
  for (int16_t number : woken) {
    ProcessRecord* r = GetProcessRecord(number);
    if (r && r->parked && r->parkedFlag == flag) {
      Unpark(number, r);
    } else {
      DropFlagEntry(number, flag);  // left by a record that no longer waits here
    }
  }
}

void WakeDueProcesses(uint32_t now) {
  const uint64_t wide = WideTicks(now);
  while (!timers.empty() && timers.front().due <= wide) {
    const Timer t = timers.front();
    std::pop_heap(timers.begin(), timers.end(), LaterFirst{});
    timers.pop_back();
    ProcessRecord* r = GetProcessRecord(t.number);
    if (r && r->alive && r->parked && r->parkSeq == t.parkSeq) Unpark(t.number, r);
  }
}

void WakeAllProcesses() {
  if (!parkedCount) return;
  for (int16_t i = 1; i <= ProcessRecordCount(); ++i) {
    ProcessRecord* r = GetProcessRecord(i);
    if (r->alive) Unpark(i, r);
  }
}

bool AnyTimerDue(uint32_t now) {
  for (;;) {
    if (timers.empty()) return false;
    const Timer& t = timers.front();
    const ProcessRecord* r = GetProcessRecord(t.number);
    if (r && r->alive && r->parked && r->parkSeq == t.parkSeq) return t.due <= WideTicks(now);
    std::pop_heap(timers.begin(), timers.end(), LaterFirst{});
    timers.pop_back();
  }
}

int32_t ParkedProcessCount() { return parkedCount; }
