/*
 * Posts events, registers windows and sets record fields directly, then reads back what the event
 * queues, the window table and the process services made of them. No process runs here: the stage
 * supplies three live records, and the tests call the functions from outside, as process 0.
 * Windows enter the table under a process number; events go to a process through
 * PostEventToProcess and come out through NextProcessEvent. All these tables are global, so a test
 * relies on SetUp to build them anew and on TearDown to clear them.
 */
#include "shell/processes/process_windows.h"

#include <gtest/gtest.h>

#include "foundation/memory/engine_error.h"
#include "platform/testkit/sandbox.h"
#include "platform/tbx/layer_start.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

// Three live records without stacks: enough for queues, windows and states.
class ProcessWindowsTest : public SandboxTest {
 protected:
  void SetUp() override {
    ShellWindowStage::Start(ShellWindowStage::kWindowNeighbours | ShellWindowStage::kServiceNeighbours, 3);
  }
  void TearDown() override {
    // The records only point at these contexts and the fixture owns them, so they are freed here,
    // before Stop takes the process table and the layer down.
    for (ProcessContext* c : contexts_) FreeProcessContext(c);
    ShellWindowStage::Stop();
  }
  // Definition 8 gives a document window. The -1 passed as the window behind puts the new one in
  // front of all others, so the window made last is the front one.
  WindowPtr Window(int16_t process, int16_t definition = 8, int16_t top = 100) {
    Rect bounds{top, 100, int16_t(top + 100), 300};
    // The title is a Pascal string: the length byte 1, then the single letter.
    WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, definition,
                                  reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    RegisterWindow(0, w, process);
    return w;
  }
  ProcessContext* GiveContext(int16_t process) {
    ProcessContext* c = AllocProcessContext();
    c->processNumber = process;
    c->inUse = 1;
    contexts_.push_back(c);
    GetProcessRecord(process)->context = c;
    return c;
  }
  // The message is as wide as a pointer because window events carry their window in it.
  static EventRecord Event(int16_t kind, intptr_t message, uint16_t modifiers = 0) {
    EventRecord e{};
    e.kind = kind;
    e.message = message;
    e.modifiers = modifiers;
    return e;
  }
  // In order of creation, so contexts_[0] is the one from a test's first GiveContext call.
  std::vector<ProcessContext*> contexts_;
};

TEST_F(ProcessWindowsTest, QueueRules) {
  ProcessRecord* r = GetProcessRecord(2);
  // No window lives at this address: posting may compare the message with those already queued but
  // must not read through it.
  const intptr_t w = 0x1000;
  struct Case {
    const char* name;
    std::vector<EventRecord> posted;
    std::vector<int16_t> queuedKinds;
  } cases[] = {
      {"null events are not queued", {Event(kNullEvent, 0)}, {}},
      {"a second auto-key is dropped", {Event(kAutoKey, 'a'), Event(kKeyDown, 'b'), Event(kAutoKey, 'c')},
       {kAutoKey, kKeyDown}},
      {"opposite kind-38 events of one window cancel",
       {Event(kActivationChangeEvent, w, 1), Event(kMouseDown, 0), Event(kActivationChangeEvent, w, 0)},
       {kMouseDown}},
      {"kind-38 events of two windows stay",
       {Event(kActivationChangeEvent, w, 1), Event(kActivationChangeEvent, w + 8, 0)},
       {kActivationChangeEvent, kActivationChangeEvent}},
      {"update events of one window merge into the newest",
       {Event(kUpdateEvent, w), Event(kKeyDown, 'x'), Event(kUpdateEvent, w)}, {kKeyDown, kUpdateEvent}},
      {"menu commands queue in order", {Event(kMenuCommandEvent, 1), Event(kMenuCommandEvent, 2)},
       {kMenuCommandEvent, kMenuCommandEvent}},
  };
  for (const Case& c : cases) {
    // Setting the count to 0 empties the queue for the next case; a queue block allocated by an
    // earlier case stays in use.
    r->eventCount = 0;
    for (const EventRecord& e : c.posted) PostEventToProcess(&e, 2);
    ASSERT_EQ(r->eventCount, int16_t(c.queuedKinds.size())) << c.name;
    // The queue handle may still be null as long as nothing was queued, as in the null event case;
    // the loop below then reads no entry.
    const auto* q = reinterpret_cast<const EventRecord*>(r->eventQueue ? *r->eventQueue : nullptr);
    for (size_t i = 0; i < c.queuedKinds.size(); ++i) EXPECT_EQ(q[i].kind, c.queuedKinds[i]) << c.name;
  }
}

TEST_F(ProcessWindowsTest, ThePostPastTwoHundredDropsTheNewestInputEvent) {
  ProcessRecord* r = GetProcessRecord(1);
  EventRecord update = Event(kUpdateEvent, 0x2000);
  PostEventToProcess(&update, 1);
  // One update event and 199 keys with messages 0 to 198 fill the queue to exactly 200.
  for (int i = 0; i < 199; ++i) {
    EventRecord key = Event(kKeyDown, i);
    PostEventToProcess(&key, 1);
  }
  EXPECT_EQ(r->eventCount, 200);
  EventRecord extra = Event(kKeyDown, 999);
  PostEventToProcess(&extra, 1);
  EXPECT_EQ(r->eventCount, 200);
  const auto* q = reinterpret_cast<const EventRecord*>(*r->eventQueue);
  // The update event is the oldest entry and still stays: room is made by giving up an input
  // event.
  EXPECT_EQ(q[0].kind, kUpdateEvent);
  EXPECT_EQ(q[199].message, 198);  // the 201st (999) went
  // Events for a record that is not alive are dropped.
  GetProcessRecord(3)->alive = 0;
  PostEventToProcess(&extra, 3);
  EXPECT_EQ(GetProcessRecord(3)->eventCount, 0);
}

TEST_F(ProcessWindowsTest, NextProcessEventOrder) {
  ProcessContext* c = GiveContext(2);
  EventRecord e{};
  // With nothing queued the call answers false but still fills in the record, as a null event.
  EXPECT_FALSE(NextProcessEvent(-1, 2, &e));
  EXPECT_EQ(e.kind, kNullEvent);
  const EventRecord key = Event(kKeyDown, 'k');
  const EventRecord update = Event(kUpdateEvent, 0x3000);
  const EventRecord command = Event(kMenuCommandEvent, 7);
  for (const EventRecord* p : {&key, &update, &command}) PostEventToProcess(p, 2);
  ASSERT_TRUE(NextProcessEvent(-1, 2, &e));
  EXPECT_EQ(e.kind, kUpdateEvent);  // updates first when the mask takes them
  // A mask that takes only mouse-downs finds none, and the key and the menu command stay queued
  // for the calls below.
  ASSERT_TRUE(NextProcessEvent(EventMaskOf(kMouseDown), 2, &e) == false);
  ASSERT_TRUE(NextProcessEvent(-1, 2, &e));
  EXPECT_EQ(e.kind, kKeyDown);
  ASSERT_TRUE(NextProcessEvent(-1, 2, &e));
  EXPECT_EQ(e.kind, kMenuCommandEvent);
  // The quit marker -5 answers kind 33 whatever is queued.
  PostEventToProcess(&key, 2);
  c->request.quitMarker = kQuitMarkerQuitAsked;
  ASSERT_TRUE(NextProcessEvent(-1, 2, &e));
  EXPECT_EQ(e.kind, kQuitProcessEvent);
  // The quit answer takes nothing out of the queue, so the key posted before it is still there.
  EXPECT_EQ(GetProcessRecord(2)->eventCount, 1);
}

TEST_F(ProcessWindowsTest, ActivationIsHandedOutByTheEventCall) {
  // Made first, so it ends up behind the window of process 2.
  WindowPtr back = Window(1);
  WindowPtr front = Window(2);
  ASSERT_EQ(FrontInputWindow(), front);
  EventRecord activate = Event(kActivateEvent, intptr_t(back), 1);
  PostEventToProcess(&activate, 1);  // not the front input window: dropped
  EXPECT_FALSE(ActivationPendingFor(1));
  activate.message = intptr_t(front);
  PostEventToProcess(&activate, 2);
  EXPECT_TRUE(ActivationPendingFor(2));
  // A deactivation is accepted for a window that is not in front, unlike the activation above.
  EventRecord deactivate = Event(kActivateEvent, intptr_t(back), 0);
  PostEventToProcess(&deactivate, 1);
  EXPECT_TRUE(ActivationPendingFor(1));
  EventRecord e{};
  ASSERT_TRUE(NextProcessEvent(-1, 1, &e));
  EXPECT_EQ(e.kind, kActivateEvent);
  // Bit 0 of the modifiers tells activation from deactivation, and 128 is added to both: 0 + 128 =
  // 128 here, 1 + 128 = 129 for the front window.
  EXPECT_EQ(e.modifiers, 128);
  ASSERT_TRUE(NextProcessEvent(-1, 2, &e));
  EXPECT_EQ(e.modifiers, 129);
  EXPECT_EQ(e.message, intptr_t(front));
  EXPECT_FALSE(ActivationPendingFor(2));
  // The same window again, no longer pending: nothing new.
  PostEventToProcess(&activate, 2);
  EXPECT_FALSE(ActivationPendingFor(2));
}

TEST_F(ProcessWindowsTest, KindsOrderTheWindowsAndModalsBlockActivation) {
  WindowPtr document = Window(1, 8);
  // The kind follows from the definition number: 8 makes a document window, 1984 a floating one
  // and 1, further down, a modal one.
  WindowPtr floating = Window(1, 1984);
  EXPECT_EQ(GetWindowKindOf(document), kDocumentWindow);
  EXPECT_EQ(GetWindowKindOf(floating), kFloatingWindow);
  // A document goes behind the floating window, a modal in front of all.
  EXPECT_EQ(WindowInsertPosition(kDocumentWindow), floating);
  EXPECT_EQ(WindowInsertPosition(kModalWindow), reinterpret_cast<WindowPtr>(-1));
  // The forced kind holds for one window only: the next one takes 6 in spite of its definition 8,
  // and the setting falls back to 0.
  SetNextWindowKind(6);
  WindowPtr forced = Window(1, 8);
  EXPECT_EQ(GetWindowKindOf(forced), 6);
  EXPECT_EQ(GetNextWindowKind(), 0);
  EXPECT_EQ(WindowInsertPosition(kModalWindow), forced);  // kind 6 stays in front of 4
  HideWindowRecord(forced);
  WindowPtr modal = Window(2, 1);
  EXPECT_EQ(GetWindowKindOf(modal), kModalWindow);
  // The modal belongs to process 2 and the document to process 1, so the block reaches across
  // processes. ActivateWindow keeps the same rule and answers false.
  EXPECT_FALSE(CanActivate(document));
  EXPECT_FALSE(ActivateWindow(document, false, false));
  EXPECT_TRUE(CanActivate(modal));
  EXPECT_TRUE(ActivateWindow(modal, false, false));
  EXPECT_TRUE(IsWindowActive(modal));
  // Hiding the modal is enough to lift the block; it need not be closed.
  HideWindowRecord(modal);
  EXPECT_TRUE(CanActivate(document));
}

TEST_F(ProcessWindowsTest, HideShowAndBringToFront) {
  WindowPtr a = Window(2);
  WindowPtr b = Window(2);
  WindowPtr other = Window(3);
  EXPECT_EQ(HideProcessWindows(2), 0);
  EXPECT_EQ(IsProcessHidden(2), 1);
  EXPECT_FALSE(a->visible);
  EXPECT_FALSE(b->visible);
  EXPECT_TRUE(other->visible);
  // Marked while the process is hidden, so that ShowProcessWindows must pass b over;
  // ShowProcessWindow below then shows it by itself.
  SetShowPending(b, true);
  ShowProcessWindows(2);
  EXPECT_EQ(IsProcessHidden(2), 0);
  EXPECT_TRUE(a->visible);
  EXPECT_FALSE(b->visible);  // still waits to be shown
  ShowProcessWindow(b);
  EXPECT_TRUE(b->visible);
  // A layer dialog of the process refuses the hiding and changes nothing.
  other->windowKind = kDialogWindowKind;
  // Cleared first, so that the code found afterwards can only come from the refusal.
  EngineError = 0;
  EXPECT_EQ(HideProcessWindows(3), kHideRefusedError);
  // The cast compares the code as an unsigned number; as a signed 16-bit value 55588 is -9948.
  EXPECT_EQ(uint16_t(EngineError), 55588);
  EXPECT_EQ(IsProcessHidden(3), 0);
  EXPECT_TRUE(other->visible);
  // Processes 0 and 1 are never hidden.
  EXPECT_EQ(HideProcessWindows(1), 0);
  // The hide call answers 0 here although it hid nothing, so only the hidden state shows that
  // process 1 was left alone.
  EXPECT_EQ(IsProcessHidden(1), 0);
  // Bringing 2 forward selects its windows in table order: b ends in front.
  BringProcessToFront(2);
  // Selecting a and then b moves each to the front in turn, which leaves b, a and then the window
  // of process 3.
  EXPECT_EQ(FirstWindowRecord(), b);
  EXPECT_EQ(FirstWindowRecord()->nextWindow, a);
}

TEST_F(ProcessWindowsTest, RemovingARecordClosesItsWindows) {
  Window(2);
  Window(2);
  Window(2);
  WindowPtr kept = Window(3);
  ASSERT_EQ(WindowEntryCount(), 4);
  RemoveProcessRecord(2);
  // Four entries less the three of process 2. The null link checked below shows that the closed
  // windows left the window list as well as the table.
  EXPECT_EQ(WindowEntryCount(), 1);
  EXPECT_EQ(FirstWindowRecord(), kept);
  EXPECT_EQ(FirstWindowRecord()->nextWindow, nullptr);
  EXPECT_EQ(GetWindowProcess(kept), 3);
  // The table entry still names process 3; the answer turns to 0 because the owner is checked for
  // being alive at each question.
  GetProcessRecord(3)->alive = 0;
  EXPECT_EQ(GetWindowProcess(kept), 0);  // owner no longer alive
}

TEST_F(ProcessWindowsTest, StatesAndTimes) {
  ProcessRecord* r = GetProcessRecord(2);
  // Paused or hidden raises the state by 4: delayed 1 becomes 5, waiting 2 becomes 6. A hidden
  // process in a modal dialog counts as waiting even without its waiting mark.
  struct Case { const char* name; void (*set)(ProcessRecord*); int16_t state; } cases[] = {
      {"ready", [](ProcessRecord*) {}, 0},
      {"delayed", [](ProcessRecord* p) { p->delay = 10; }, 1},
      {"paused and delayed", [](ProcessRecord* p) { p->delay = 10; p->paused = 1; }, 5},
      {"waiting", [](ProcessRecord* p) { p->waitingForEvent = 1; }, 2},
      {"hidden and waiting", [](ProcessRecord* p) { p->waitingForEvent = 1; p->hidden = 1; }, 6},
      {"hidden in a modal dialog", [](ProcessRecord* p) { p->hidden = 1; p->modalCount = 1; }, 6},
      {"dead", [](ProcessRecord* p) { p->alive = 0; }, -1},
  };
  // One record serves all cases, so each round puts the fields back to ready first. The last case
  // leaves it dead, and the times below are read from it all the same.
  for (const Case& c : cases) {
    r->delay = 0;
    r->paused = r->waitingForEvent = r->hidden = 0;
    r->modalCount = 0;
    r->alive = 1;
    c.set(r);
    EXPECT_EQ(GetProcessState(2), c.state) << c.name;
  }
  // A number without a record answers -100, apart from the -1 of a record that exists but is dead.
  EXPECT_EQ(GetProcessState(9), -100);
  r->totalTicks = 50;
  r->ticksSinceReset = 20;
  // The value passed in chooses what happens: -2 reads the ticks since the last reset and leaves
  // them, 0 reads them and starts again from zero. Hence 20, 20 and 20, then 7 once seven more
  // ticks are added.
  int32_t counter = -2;
  EXPECT_EQ(GetProcessTime(2, &counter), 50);
  EXPECT_EQ(counter, 20);
  counter = -2;
  GetProcessTime(2, &counter);
  EXPECT_EQ(counter, 20);
  counter = 0;
  GetProcessTime(2, &counter);
  EXPECT_EQ(counter, 20);
  r->ticksSinceReset += 7;
  counter = 0;
  GetProcessTime(2, &counter);
  EXPECT_EQ(counter, 7);
}

TEST_F(ProcessWindowsTest, ServicesOverTheRecords) {
  GiveContext(2)->serial = 77;
  EXPECT_EQ(GetProcessSerial(2), 77);
  // The serial is kept in the context, so a record without one answers 0.
  EXPECT_EQ(GetProcessSerial(3), 0);
  EXPECT_EQ(GetProcessExecContext(2), 0);
  // A second argument of 0 counts up and 1 counts down: 1, 2, then 1 again.
  CountProcessModal(2, 0);
  CountProcessModal(2, 0);
  CountProcessModal(2, 1);
  EXPECT_EQ(GetProcessRecord(2)->modalCount, 1);
  // Process 0 has no modal count of its own here: its modals show up in noInterrupt, which the
  // matching call below takes back.
  CountProcessModal(0, 0);
  EXPECT_EQ(noInterrupt, 1);
  CountProcessModal(0, 1);
  GetProcessRecord(2)->globals.inInterruptCall = 1;
  EXPECT_EQ(CanInterruptProcess(2), 0);
  ClearInterruptMark(2);
  EXPECT_EQ(CanInterruptProcess(2), 1);
  EXPECT_EQ(CanInterruptProcess(40), 1);
  // Removing a record must also clear this mark, or it would go on naming a number that a later
  // process can take over.
  SetSuspendingProcess(3);
  RemoveProcessRecord(3);
  EXPECT_EQ(GetSuspendingProcess(), 0);
  // Acting for a window's process and back.
  WindowPtr w = Window(2);
  // Each side gets its own error code: acting loads the -43 of process 2 and keeps the 5 in the
  // save block. Stopping writes the -1 set meanwhile back to the process and restores the 5.
  GetProcessRecord(2)->globals.engineError = -43;
  EngineError = 5;
  ActingSaveBlock save;
  ActAsProcessOfWindow(&save, w);
  EXPECT_EQ(CurrentProcessNumber(), 2);
  EXPECT_EQ(CurrentProcessContext, contexts_[0]);
  EXPECT_EQ(EngineError, -43);
  EngineError = -1;
  StopActingAsProcess(&save);
  EXPECT_EQ(CurrentProcessNumber(), 0);
  EXPECT_EQ(EngineError, 5);
  EXPECT_EQ(GetProcessRecord(2)->globals.engineError, -1);
}

}  // namespace
