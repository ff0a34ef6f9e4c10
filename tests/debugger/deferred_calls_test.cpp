// Deferred calls between cooperative processes: a call runs in its
// listener's process when that process next runs its queue, in the order
// queued; an ended process's calls never run, not even in the next process
// of its slot.
#include "debugger/deferred_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testkit/sandbox.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"

namespace {

struct Ran {
  int16_t process;
  int32_t key;
  int16_t first, second;
  bool operator==(const Ran&) const = default;
};
std::vector<Ran> ran;
bool stopDeferred[16];
bool registers[16];
bool runsCalls[16];
bool drops[16];
std::vector<int32_t> notifies[16];  // keys each process notifies once

void Listener(int32_t key, int16_t first, int16_t second) {
  ran.push_back({CurrentProcessNumber(), key, first, second});
  // A call that queues another: it runs in the same pass.
  if (first == 100) QueueDeferredCall(CurrentProcessNumber(), Listener, key, 101, 0);
}

void DeferredWorker() {
  ProcessContext* self = CurrentProcessContext;
  self->creatorWaits = 0;
  const int16_t me = currentProcess;
  while (!stopDeferred[me]) {
    if (registers[me]) {
      RegisterDeferredCall(7, Listener);
      registers[me] = false;
    }
    for (int32_t key : notifies[me]) NotifyDeferredCall(key, me, 2);
    notifies[me].clear();
    if (runsCalls[me]) RunDeferredCalls();
    Yield();
  }
  if (drops[me]) DropDeferredCalls();
  EndProcess(int16_t(-currentProcess));
}

class DeferredCalls : public SandboxTest {
 protected:
  void SetUp() override {
    ran.clear();
    for (int i = 0; i < 16; ++i) {
      stopDeferred[i] = registers[i] = false;
      runsCalls[i] = drops[i] = true;
      notifies[i].clear();
    }
    ResetDeferredCalls();
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
  }
  void TearDown() override {
    for (int i = 0; i < 16; ++i) stopDeferred[i] = true;
    Passes(3);
    DisposeProcessTable();
    ResetSchedulerState();
    ResetDeferredCalls();
  }
  static int16_t Start() {
    const unsigned char name[] = "\x08" "listener";
    return NewProcess(DeferredWorker, 1, 0, name, 0, kProcessTypeUnset);
  }
  static void Passes(int n) {
    for (int i = 0; i < n; ++i) SchedulerPass(0);
  }
};

TEST_F(DeferredCalls, ACallRunsInItsListenersProcessInQueueOrder) {
  const int16_t a = Start(), b = Start(), c = Start();
  ASSERT_GT(a, 0);
  ASSERT_GT(c, 0);
  // Registered from a, then from b: one entry, b's.
  registers[a] = true;
  Passes(2);
  registers[b] = true;
  Passes(2);
  EXPECT_EQ(DeferredRegistrationCount(), 1);

  notifies[c] = {9, 7};  // no listener of 9
  runsCalls[b] = false;
  Passes(2);
  EXPECT_TRUE(ran.empty());
  QueueDeferredCall(b, Listener, 7, 100, 0);
  QueueDeferredCall(int16_t(ProcessSlotCount() + 1), Listener, 7, 1, 0);  // no such slot
  runsCalls[b] = true;
  Passes(2);
  EXPECT_EQ(ran, (std::vector<Ran>{{b, 7, c, 2}, {b, 7, 100, 0}, {b, 7, 101, 0}}));
}

TEST_F(DeferredCalls, AnEndedProcessLosesItsCallsAndItsRegistrations) {
  const int16_t a = Start();
  registers[a] = true;
  runsCalls[a] = false;
  Passes(2);
  ASSERT_EQ(DeferredRegistrationCount(), 1);
  NotifyDeferredCall(7, 1, 1);  // queued, not run yet
  stopDeferred[a] = true;
  Passes(2);
  EXPECT_EQ(DeferredRegistrationCount(), 0);
  stopDeferred[a] = false;
  ASSERT_EQ(Start(), a);  // the slot again, a new process
  Passes(2);
  EXPECT_TRUE(ran.empty());

  // One that ends without dropping them: neither its calls nor its
  // registration reach the slot's next process.
  registers[a] = true;
  runsCalls[a] = false;
  drops[a] = false;
  Passes(2);
  NotifyDeferredCall(7, 2, 2);
  stopDeferred[a] = true;
  Passes(2);
  stopDeferred[a] = false;
  ASSERT_EQ(Start(), a);
  runsCalls[a] = true;
  Passes(2);
  NotifyDeferredCall(7, 3, 3);
  Passes(2);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(DeferredRegistrationCount(), 0);
}

}  // namespace
