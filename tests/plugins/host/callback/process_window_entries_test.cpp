// The call-back's codes on the layer's event queue and window list and on
// the process table: posting and peeking at events, closing a window, the
// asked-to-end flag of a process and the end of the server.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/tbx/trap_table.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/fonts/default_fonts.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "platform/testkit/sandbox.h"

namespace {

bool quitReturned = false;
bool idleStop = false;

// A package's routine that ends the server from its own process.
void Quitter() {
  EntryParamBlock block{};
  HostEntryDispatch(EX_QUIT_SERVER, &block);
  quitReturned = true;
}

void Idler() {
  EntryParamBlock block{};
  while (!idleStop) HostEntryDispatch(EX_PROCESS_YIELD, &block);
}

class ProcessWindowEntriesTest : public ::testing::Test {
 protected:
  // Events are discarded as well as the scheduler reset, because an event left in the queue by one
  // test would answer the next one's peeks.
  void SetUp() override {
    quitReturned = idleStop = false;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    DiscardEvents(kEveryEvent);
  }
  // The stop flag and the passes come first so that a looping routine can return before its table
  // is disposed of.
  void TearDown() override {
    idleStop = true;
    for (int i = 0; i < 4; ++i) SchedulerPass(0);
    DiscardEvents(kEveryEvent);
    DisposeProcessTable();
    ResetSchedulerState();
  }
  EntryParamBlock* Send(int16_t code) {
    block_.error = 0;
    HostEntryDispatch(code, &block_);
    return &block_;
  }
  int16_t Start(void (*routine)()) {
    std::memset(&block_, 0, sizeof block_);
    block_.handle = reinterpret_cast<void*>(routine);
    block_.text2[0] = 1;
    block_.text2[1] = 'p';
    Send(EX_PROCESS_NEW);
    return int16_t(block_.long1);
  }
  Sandbox sandbox_;
  EntryParamBlock block_{};
};

TEST_F(ProcessWindowEntriesTest, PostedEventsArePeekedAtAndStayQueued) {
  EventRecord posted{};
  posted.kind = kKeyDown;
  posted.message = 'a';
  block_.handle = &posted;
  // For a post long1 is the process the event goes to, and 0 is the scheduler's own stream; for a
  // peek the same field is the event mask.
  block_.long1 = 0;
  ASSERT_EQ(Send(EX_EVENT_POST)->error, 0);

  // Masks have one bit per event kind, 1 << kind. With one key-down queued, mask 0 and the
  // mouse-down bit find nothing, while the key-down bit and kEveryEvent find it; the second hit
  // also shows that the first did not remove the event.
  struct Peek {
    int16_t mask;
    uint8_t found;
  } const peeks[] = {{0, 0}, {int16_t(1 << kMouseDown), 0}, {int16_t(1 << kKeyDown), 1}, {kEveryEvent, 1}};
  for (const Peek& p : peeks) {
    EventRecord seen{};
    block_.handle = &seen;
    block_.long1 = p.mask;
    block_.flag = 9;
    ASSERT_EQ(Send(EX_EVENT_PEEK)->error, 0);
    EXPECT_EQ(block_.flag, p.found) << p.mask;
    if (p.found) {
      EXPECT_EQ(seen.message, 'a');
    }
  }
  block_.handle = nullptr;  // no record: only the answer
  block_.long1 = int16_t(1 << kKeyDown);
  EXPECT_EQ(Send(EX_EVENT_PEEK)->flag, 1);

  // Still queued: the wait takes it, and then nothing is left.
  EventRecord taken{};
  block_.handle = &taken;
  block_.long1 = kEveryEvent;
  block_.long2 = 0;
  Send(EX_EVENT_WAIT);
  EXPECT_NE(block_.long4, 0);
  EXPECT_EQ(taken.kind, kKeyDown);
  block_.handle = nullptr;
  EXPECT_EQ(Send(EX_EVENT_PEEK)->flag, 0);

  block_.handle = nullptr;  // posting nothing
  // A post needs a record, unlike a peek: without one it answers -50.
  EXPECT_EQ(Send(EX_EVENT_POST)->error, -50);
}

// What a package's process saw when it peeked at its own queue: with the
// key's mask, with a mouse mask, and once more with the key's mask.
uint8_t peekedKey = 9, peekedMouse = 9, peekedAgain = 9;
int32_t peekedMessage = 0;

void SelfPoster() {
  EventRecord posted{};
  posted.kind = kKeyDown;
  posted.message = 'q';
  EntryParamBlock block{};
  block.handle = &posted;
  // Posts to its own number, so the event lands in this process's queue and not in the layer's
  // stream.
  block.long1 = currentProcess;
  HostEntryDispatch(EX_EVENT_POST, &block);
  EventRecord seen{};
  // Cleared between the calls, since handle still points at the posted record and long1 holds a
  // process number, which the peek would read as a mask.
  block = EntryParamBlock{};
  block.handle = &seen;
  block.long1 = int16_t(1 << kKeyDown);
  HostEntryDispatch(EX_EVENT_PEEK, &block);
  peekedKey = block.flag;
  peekedMessage = int32_t(seen.message);
  block.long1 = int16_t(1 << kMouseDown);
  HostEntryDispatch(EX_EVENT_PEEK, &block);
  peekedMouse = block.flag;
  block.handle = nullptr;
  // This last peek takes any kind and passes no record; it answers 1 only if the two peeks before
  // left the key in the queue.
  block.long1 = kEveryEvent;
  HostEntryDispatch(EX_EVENT_PEEK, &block);
  peekedAgain = block.flag;
  while (!idleStop) HostEntryDispatch(EX_PROCESS_YIELD, &block);
}

TEST_F(ProcessWindowEntriesTest, AProcessPeeksAtItsOwnQueue) {
  InstallProcessWindowNeighbours();  // the scheduler routes events to processes
  ASSERT_EQ(Start(SelfPoster), 1);
  SchedulerPass(0);
  EXPECT_EQ(peekedKey, 1);
  EXPECT_EQ(peekedMessage, 'q');
  EXPECT_EQ(peekedMouse, 0);
  EXPECT_EQ(peekedAgain, 1) << "peeking leaves the event queued";
  // The scheduler looks at the layer's stream, which never had it.
  block_.handle = nullptr;
  block_.long1 = kEveryEvent;
  EXPECT_EQ(Send(EX_EVENT_PEEK)->flag, 0);
  // The process has to leave its loop while the window neighbours are still installed; they and
  // their state are taken away only afterwards.
  idleStop = true;
  for (int i = 0; i < 4; ++i) SchedulerPass(0);
  InstallSchedulerNeighbours(nullptr);
  ResetProcessWindows();
}

TEST_F(ProcessWindowEntriesTest, OnlyLiveWindowsAreClosed) {
  Rect bounds{40, 40, 140, 240};
  // The title carries its length in front: \x04 and then the four letters of Pack. The escape
  // stops there because P is not a hexadecimal digit.
  WindowPtr window = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04Pack"), false, 0,
                                     reinterpret_cast<WindowPtr>(-1), false, 0);
  ASSERT_NE(window, nullptr);
  block_.handle = window;
  EXPECT_EQ(Send(EX_WINDOW_DISPOSE)->error, 0);
  // Compares addresses only; the closed window itself is no longer read.
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) EXPECT_NE(w, window);
  EXPECT_EQ(Send(EX_WINDOW_DISPOSE)->error, kHostCodeNotServed);  // the same address again: refused, not freed twice
  block_.handle = nullptr;
  EXPECT_EQ(Send(EX_WINDOW_DISPOSE)->error, kHostCodeNotServed);
}

TEST_F(ProcessWindowEntriesTest, TheFlagTellsAProcessItWasAskedToEnd) {
  ASSERT_EQ(Start(Idler), 1);
  // The asked value is written to process 1 in each row, whatever number is queried. So {0, 1, 0},
  // {2, 1, 0} and {-1, 1, 0} show that the scheduler and numbers without a process answer 0 even
  // while process 1 has its flag set.
  struct Case {
    intptr_t process;
    uint8_t asked;
    uint8_t answer;
  } const cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {2, 1, 0}, {-1, 1, 0}};
  for (const Case& c : cases) {
    ProcessContextAt(1)->abortRequested = c.asked;
    block_.long1 = c.process;
    block_.flag = 9;
    ASSERT_EQ(Send(EX_PROCESS_FLAG_GET)->error, 0);
    EXPECT_EQ(block_.flag, c.answer) << c.process;  // 0: the scheduler, which has no flag
  }
  ProcessContextAt(1)->abortRequested = 0;
}

TEST_F(ProcessWindowEntriesTest, QuitEndsTheServerAndTheCallingProcess) {
  ASSERT_EQ(Start(Quitter), 1);
  SchedulerPass(0);
  EXPECT_FALSE(quitReturned);
  EXPECT_EQ(GetProcessState(1), -1);
  EXPECT_EQ(quitFlag, 1);
  EXPECT_TRUE(ProgramExitRequested());
}

int patchInstalls = 0;

TEST_F(ProcessWindowEntriesTest, TrapPatchesAreInstalledOnlyWhereTheSchedulerHasThem) {
  // SetUp installed no neighbours, so there is no routine that could install patches and both
  // codes are refused.
  EXPECT_EQ(Send(EX_TRAP_PATCHES_SET)->error, kHostCodeNotServed);
  EXPECT_EQ(Send(EX_TRAP_PATCHES_ALL_SET)->error, kHostCodeNotServed);
  EXPECT_EQ(Send(EX_TRAP_PATCHES_RESTORE)->error, 0);  // nothing was replaced: the layer's own routines stay
  SchedulerNeighbours n{};
  n.installTrapPatches = [] { ++patchInstalls; };
  InstallSchedulerNeighbours(&n);
  // Zeroed after the neighbours go in, so only the two codes below are counted, one install each.
  patchInstalls = 0;
  EXPECT_EQ(Send(EX_TRAP_PATCHES_SET)->error, 0);
  EXPECT_EQ(Send(EX_TRAP_PATCHES_ALL_SET)->error, 0);
  EXPECT_EQ(patchInstalls, 2);
  InstallSchedulerNeighbours(nullptr);
}

TEST_F(ProcessWindowEntriesTest, APackageTakesTheFontMetricsPatchOutAndPutsItBack) {
  // Remembers the routine in place before this test patches the trap, because restoring has to
  // bring back exactly this one.
  const TrapRoutine layers = GetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap);
  const TrapRoutine adjust = reinterpret_cast<TrapRoutine>(&FontMetricsAdjust);
  // Comes before EX_TRAP_PATCHES_SET, which is refused under the null neighbours from SetUp; the
  // restore code is served without any.
  InstallShellCallbacks();
  InstallFontMetricsPatch();
  ASSERT_EQ(GetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap), adjust);
  Send(EX_TRAP_PATCHES_RESTORE);
  EXPECT_EQ(GetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap), layers);
  Send(EX_TRAP_PATCHES_SET);
  EXPECT_EQ(GetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap), adjust);
  RemoveFontMetricsPatch();
  EXPECT_EQ(GetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap), layers);
}

}  // namespace
