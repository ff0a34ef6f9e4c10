/*
 * Keeps a registry of which routine listens for which key, and one queue of pending calls per
 * process slot. A notification becomes a queued call for each matching registration, and
 * RunDeferredCalls later takes the calls out while the listener's own process is current. Queues
 * and registrations both carry the serial of their process, which is compared with the live one
 * because slot numbers are used again.
 */
#include "debugger/deferred_calls.h"

#include <map>
#include <vector>

#include "shell/shell.h"

namespace {

struct Registration {
  int32_t key;
  DeferredRoutine routine;
  int16_t process;
  int32_t serial;  // of the registering process
};

struct DeferredCall {
  DeferredRoutine routine;
  int32_t key;
  int16_t first, second;
};

struct ProcessQueue {
  int32_t serial = 0;  // of the process the calls were queued for
  std::vector<DeferredCall> calls;
};

std::vector<Registration>& Registry() {
  static std::vector<Registration> registry;
  return registry;
}

std::map<int16_t, ProcessQueue>& Queues() {
  static std::map<int16_t, ProcessQueue> queues;
  return queues;
}

// The queue of a live process; a queue left by an ended process of that
// slot is dropped first.
ProcessQueue* QueueOf(int16_t process, bool create) {
  ProcessContext* context = LiveProcessContext(process);
  auto found = Queues().find(process);
  // A queue made under serial 7 is erased once the slot's live process has serial 9; with create
  // set, an empty one under 9 takes its place.
  if (found != Queues().end() && (context == nullptr || found->second.serial != context->serial)) {
    Queues().erase(found);
    found = Queues().end();
  }
  if (context == nullptr) return nullptr;
  if (found != Queues().end()) return &found->second;
  if (!create) return nullptr;
  ProcessQueue& made = Queues()[process];
  made.serial = context->serial;
  // Map entries do not move when others are added, so the pointer holds until this slot's own
  // entry is erased.
  return &made;
}

int32_t SerialOf(int16_t process) {
  ProcessContext* context = LiveProcessContext(process);
  return context != nullptr ? context->serial : 0;
}

// Registrations of processes that ended go (a slot's next process has
// another serial).
void ForgetEndedListeners() {
  std::erase_if(Registry(), [](const Registration& r) {
    // Registrations made under process 0 are exempt from the check and stay until they are dropped
    // explicitly.
    return r.process != 0 && (LiveProcessContext(r.process) == nullptr || SerialOf(r.process) != r.serial);
  });
}

}  // namespace

void RegisterDeferredCall(int32_t key, DeferredRoutine routine) {
  ForgetEndedListeners();
  const int16_t process = CurrentProcessNumber();
  for (Registration& r : Registry())
    if (r.key == key && r.routine == routine) {
      // Only the owner changes: the entry keeps its old place, and with it its turn in
      // NotifyDeferredCall's pass from last to first.
      r.process = process;
      r.serial = SerialOf(process);
      return;
    }
  Registry().push_back({key, routine, process, SerialOf(process)});
}

void NotifyDeferredCall(int32_t key, int16_t first, int16_t second) {
  ForgetEndedListeners();
  const std::vector<Registration> listeners = Registry();  // a queued call may not change this pass
  for (size_t i = listeners.size(); i-- > 0;)
    if (listeners[i].key == key) QueueDeferredCall(listeners[i].process, listeners[i].routine, key, first, second);
}

void QueueDeferredCall(int16_t process, DeferredRoutine routine, int32_t key, int16_t first, int16_t second) {
  // Slots count from 1, so a listener registered under process 0 gets no call queued.
  if (routine == nullptr || process < 1 || process > ProcessSlotCount()) return;
  if (ProcessQueue* queue = QueueOf(process, true)) queue->calls.push_back({routine, key, first, second});
}

void RunDeferredCalls() {
  const int16_t process = CurrentProcessNumber();
  for (;;) {
    // Looked up afresh in each round, since the routine just run may have dropped the queue and
    // left the earlier pointer dangling.
    ProcessQueue* queue = QueueOf(process, false);
    if (queue == nullptr) return;
    if (queue->calls.empty()) {
      Queues().erase(process);
      return;
    }
    // Copied and removed before it runs: the routine may queue more calls, which can move the
    // vector's storage, or run this loop again, which must not meet the same call twice.
    const DeferredCall call = queue->calls.front();
    queue->calls.erase(queue->calls.begin());
    call.routine(call.key, call.first, call.second);
  }
}

void DropDeferredCalls() { DropDeferredCallsOf(CurrentProcessNumber()); }

void DropDeferredCallsOf(int16_t process) {
  Queues().erase(process);
  // Matches the slot number without its serial, so this must run before a new process in the slot
  // registers anything.
  std::erase_if(Registry(), [process](const Registration& r) { return r.process == process; });
}

void ResetDeferredCalls() {
  Queues().clear();
  Registry().clear();
}

int32_t DeferredRegistrationCount() {
  ForgetEndedListeners();
  return int32_t(Registry().size());
}
