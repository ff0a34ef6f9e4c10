#include "shell/processes/process_events.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/text/window_input.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "platform/tbx/layer_start.h"
#include "platform/time/clock.h"
#include "platform/tbx/trap_table.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

class ProcessEventsTest : public SandboxTest {
 protected:
  void SetUp() override {
    ShellWindowStage::Start(ShellWindowStage::kAllNeighbours);
    suspensionCancelled = 0;
  }
  void TearDown() override {
    RemoveTrapPatches();
    ShellWindowStage::Stop();
  }
  static void LiveRecords(int count) { ShellWindowStage::LiveRecords(count); }
  static WindowPtr Window(int16_t process, int16_t definition, Rect bounds) {
    WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, definition,
                                  reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    RegisterWindow(0, w, process);
    return w;
  }
};

EventRecord Key(uint8_t c, uint16_t modifiers = 0) {
  EventRecord e{};
  e.kind = kKeyDown;
  e.message = KeyMessage(c, 0);
  e.modifiers = modifiers;
  return e;
}

EventRecord At(int16_t kind, int16_t v, int16_t h, intptr_t message = 0, uint16_t modifiers = 0) {
  EventRecord e{};
  e.kind = kind;
  e.point = Point{v, h};
  e.message = message;
  e.modifiers = modifiers;
  return e;
}

TEST_F(ProcessEventsTest, RoutingWithoutWindows) {
  LiveRecords(3);
  struct Case { const char* name; EventRecord event; int16_t process; } cases[] = {
      {"a key goes to process 1", Key('k'), 1},
      {"a command key too", Key('s', kCommandKey), 1},
      {"a click in the menu bar", At(kMouseDown, 5, 40), 1},
      {"a click on the desk goes nowhere", At(kMouseDown, 400, 400), 0},
      {"a high-level event", At(kHighLevelEvent, 0, 0), 1},
      {"control-escape is dropped", Key(0x1B, kControlKey), 0},
  };
  for (Case& c : cases) {
    int16_t process = -1;
    RouteEvent(&c.event, &process);
    EXPECT_EQ(process, c.process) << c.name;
  }
  GetProcessRecord(1)->alive = 0;
  EventRecord key = Key('k');
  int16_t process = -1;
  RouteEvent(&key, &process);
  EXPECT_EQ(process, 0) << "no process 1: nobody";
}

TEST_F(ProcessEventsTest, KeysAndClicksFindTheirProcess) {
  LiveRecords(4);
  WindowPtr back = Window(4, 8, Rect{300, 500, 400, 700});
  WindowPtr document = Window(2, 8, Rect{100, 100, 250, 400});
  WindowPtr palette = Window(3, 1984, Rect{60, 600, 160, 760});
  palette->windowKind = kGroupedWindowKind;  // created as a floating palette
  ASSERT_TRUE(ActivateWindow(palette, false, true));
  ASSERT_EQ(FrontInputWindow(), document);
  struct Case { const char* name; EventRecord event; int16_t process; } cases[] = {
      {"command-C goes to the active floating window", Key('c', kCommandKey), 3},
      {"command-Z too", Key('Z', kCommandKey), 3},
      {"command-S goes to the front input window", Key('s', kCommandKey), 2},
      {"command-shift-S follows the active window", Key('s', kCommandKey | kShiftKey), 3},
      {"a plain key follows the active window", Key('x'), 3},
      {"the menu bar belongs to the front input window", At(kMouseDown, 5, 40), 2},
      {"a click in a back window goes to it", At(kMouseDown, 350, 600), 4},
  };
  for (Case& c : cases) {
    int16_t process = -1;
    RouteEvent(&c.event, &process);
    EXPECT_EQ(process, c.process) << c.name;
  }
  // The click brought the back window forward and made it the active one.
  EXPECT_EQ(FrontInputWindow(), back);
  EXPECT_TRUE(IsWindowActive(back));
  EXPECT_FALSE(IsWindowActive(palette));
}

TEST_F(ProcessEventsTest, AModalDialogKeepsItsPlaceAndRefusesDocuments) {
  LiveRecords(2);
  WindowPtr document = Window(1, 8, Rect{100, 100, 250, 400});
  WindowPtr palette = Window(1, 1984, Rect{60, 600, 160, 760});
  WindowPtr modal = Window(2, 1, Rect{150, 150, 300, 450});
  ASSERT_TRUE(ActivateWindow(modal, false, false));
  // A new floating window goes behind the dialog, a document behind both.
  EXPECT_EQ(WindowInsertPosition(kFloatingWindow), modal);
  EXPECT_EQ(WindowInsertPosition(kDocumentWindow), palette);
  EventRecord activate = At(kActivateEvent, 0, 0, reinterpret_cast<intptr_t>(document), 1);
  int16_t process = -1;
  EXPECT_FALSE(RouteEvent(&activate, &process));
  EXPECT_EQ(process, 0);
  EventRecord click = At(kMouseDown, 120, 120);  // on the document, outside the dialog
  RouteEvent(&click, &process);
  EXPECT_EQ(process, 0);
  EXPECT_TRUE(IsWindowActive(modal));
  EXPECT_FALSE(IsWindowActive(document));
}

TEST_F(ProcessEventsTest, ASuspendingProcessTakesKeysUntilCancelled) {
  LiveRecords(3);
  Window(2, 8, Rect{100, 100, 250, 400});
  SetSuspendingProcess(3);
  EventRecord key = Key('a');
  int16_t process = -1;
  RouteEvent(&key, &process);
  EXPECT_EQ(process, 3);
  EventRecord click = At(kMouseDown, 120, 120);
  RouteEvent(&click, &process);
  EXPECT_EQ(process, 3);
  EventRecord stop = Key(8, kCommandKey | kShiftKey);
  RouteEvent(&stop, &process);
  EXPECT_EQ(process, 0);
  EXPECT_EQ(suspensionCancelled, 1);
  EXPECT_EQ(GetSuspendingProcess(), 0);
}

TEST_F(ProcessEventsTest, AClosedWindowLeavesNothingBehind) {
  LiveRecords(2);
  InstallTrapPatches();
  WindowPtr back = Window(1, 8, Rect{300, 500, 400, 700});
  WindowPtr front = Window(2, 8, Rect{100, 100, 250, 400});
  ASSERT_TRUE(IsWindowActive(front));  // made visible in front, it was activated
  EventRecord update = At(kUpdateEvent, 0, 0, reinterpret_cast<intptr_t>(front));
  PostEventToProcess(&update, 2);
  const int16_t queued = GetProcessRecord(2)->eventCount;
  DisposeWindowRecord(front);
  EXPECT_EQ(WindowEntryCount(), 1);
  EXPECT_EQ(GetWindowProcess(front), 0);
  EXPECT_LT(GetProcessRecord(2)->eventCount, queued);  // its update went
  EXPECT_TRUE(IsWindowActive(back));  // the next window took the activation
  RemoveTrapPatches();
}

TEST_F(ProcessEventsTest, TheTypedWordWithShiftShowsItsPictureUntilShiftIsReleased) {
  LiveRecords(1);
  static const uint8_t kFile[] = "\x0B" "C:\\word.rsr";
  CreateResourceFile(kFile);
  const int16_t file = OpenResourceFile(kFile);
  ASSERT_GT(file, 0);
  // Size and frame (0, 0, 20, 30) big-endian as stored, then an end.
  const uint8_t picture[] = {0, 16, 0, 0, 0, 0, 0, 20, 0, 30, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};
  Handle h = AllocHandle(sizeof(picture));
  std::memcpy(*h, picture, sizeof(picture));
  AddResourceEntry(h, FourCC("ISO "), 254, reinterpret_cast<ConstStringPtr>("\x00"));
  ASSERT_EQ(LastResourceError(), 0);
  InputScript input;
  struct Case {
    const char* name;
    std::string before;  // typed after the click, before the last letter
    bool shown;
  } cases[] = {
      {"the word alone, shift on its last letter", "quer", true},
      {"a stray key before the word", "xquer", false},
      {"the word in capitals", "QUER", true},
      {"a shorter word", "que", false},
  };
  for (const Case& c : cases) {
    EventRecord click = At(kMouseDown, 500, 700);
    int16_t process = -1;
    RouteEvent(&click, &process);
    for (char letter : c.before) {
      EventRecord key = Key(uint8_t(letter));
      RouteEvent(&key, &process);
    }
    input.KeyDown(win::VK_SHIFT);
    PollModifiers();
    ASSERT_TRUE(ShiftKeyDown()) << c.name;
    input.KeyUp(win::VK_SHIFT);  // waits until something reads it
    EventRecord last = Key('Y', kShiftKey);
    RouteEvent(&last, &process);
    EXPECT_EQ(process, 1) << c.name;  // the last letter is routed as usual
    // Only the picture's wait takes the release of shift.
    EXPECT_EQ(ShiftKeyDown(), !c.shown) << c.name;
    PollModifiers();
    EXPECT_EQ(WindowEntryCount(), 0) << c.name;  // its window is gone
  }
  RemoveTrapPatches();
  CloseResourceFile(file);
}

int32_t waiterDrawCalls = 0;
int16_t waiterDrawnIn = -1;
void WaiterDrawRecorder(WindowPtr, int32_t) {
  ++waiterDrawCalls;
  waiterDrawnIn = currentProcess;
}
void WaitsForEvents() {
  for (;;) {
    EventRecord e{};
    WaitForEvent(kEveryEvent, &e, 600, nullptr);
  }
}

TEST_F(ProcessEventsTest, AnUpdateFromTheSchedulerRunsTheDrawRoutineInsideTheWaitingProcess) {
  ReadSchedulerSettings();
  NewProcessRecordTable();
  InstallTrapPatches();
  const int16_t n = CreateProcessRecord(WaitsForEvents, 1, 0, false);
  ASSERT_GT(n, 0);
  ProcessRecord* r = GetProcessRecord(n);
  ASSERT_EQ(r->waitingForEvent, 1);
  Rect bounds{100, 100, 200, 300};
  WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 8,
                                reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  RegisterWindow(0, w, n);
  int32_t data = 5;
  SetWindowDrawProc(w, WaiterDrawRecorder, &data);
  waiterDrawCalls = 0;
  *w->updateRgn = gfx::Region(Rect{110, 110, 120, 120});
  EventRecord update = At(kUpdateEvent, 0, 0, reinterpret_cast<intptr_t>(w));
  int16_t process = -1;
  RouteEvent(&update, &process);
  EXPECT_EQ(waiterDrawCalls, 1);
  EXPECT_EQ(waiterDrawnIn, n);     // in the owner's own turn
  EXPECT_EQ(process, 0);     // the event itself goes to nobody
  EXPECT_EQ(r->waitingForEvent, 1);  // and the process goes on waiting
  EXPECT_EQ(r->globals.inInterruptCall, 0);
  EXPECT_EQ(currentProcess, 0);
  KillProcess(n, true);
  SchedulerPass(0);
  DisposeWindowRecord(w);
}

// A process that sleeps in its event wait and notes each kind it is woken
// with.
std::vector<int16_t> sleeperKinds;
void SleepsInItsWait() {
  for (;;) {
    EventRecord e{};
    WaitForEvent(kEveryEvent, &e, 600, nullptr);
    sleeperKinds.push_back(e.kind);
  }
}

// The shutdown asks a process to quit and wakes it: however long the sleep
// it waits in, its very next turn hands it the quit event, so the server
// does not wait its grace period for a process that would end at once.
TEST_F(ProcessEventsTest, AProcessAskedToQuitLeavesItsSleepingWaitWithTheQuitEvent) {
  ReadSchedulerSettings();
  NewProcessRecordTable();
  InstallTrapPatches();
  struct Case { const char* name; int32_t marker; int16_t kind; } cases[] = {
      {"asked to quit", kQuitMarkerQuitAsked, kQuitProcessEvent},
      {"only woken: a null event", kQuitMarkerNoneYet, kNullEvent},
  };
  for (const Case& c : cases) {
    sleeperKinds.clear();
    const int16_t n = CreateProcessRecord(SleepsInItsWait, 1, 0, false);
    ASSERT_GT(n, 0);
    ProcessRecord* r = GetProcessRecord(n);
    ASSERT_EQ(r->waitingForEvent, 1) << c.name;
    ProcessContext* context = AllocProcessContext();
    ASSERT_NE(context, nullptr);
    context->processNumber = n;
    context->inUse = 1;
    context->request.quitMarker = c.marker;
    r->context = context;
    ResumeProcess(n);
    SchedulerPass(0);
    ASSERT_EQ(sleeperKinds.size(), 1u) << c.name;
    EXPECT_EQ(sleeperKinds[0], c.kind) << c.name;
    KillProcess(n, true);
    SchedulerPass(0);
    // The context is the test's: nothing keeps it once the process is gone.
    r->context = nullptr;
    if (CurrentProcessContext == context) SwitchProcessContext(nullptr);
    FreeProcessContext(context);
  }
}

// A process woken from its wait, which then works on without waiting (as
// the server window's process runs a menu choice).
int32_t wakings = 0;
void WokenOnce() {
  EventRecord e{};
  WaitForEvent(kEveryEvent, &e, 600, nullptr);
  ++wakings;
  for (;;) Yield();
}

// The mask of an event wait lies in the waiting call's frame: once the wait
// has ended nothing points there any more (an event routed to the process
// meanwhile would read a frame that is gone).
TEST_F(ProcessEventsTest, AnEndedWaitLeavesNoPointerIntoTheProcessesStack) {
  ReadSchedulerSettings();
  NewProcessRecordTable();
  InstallTrapPatches();
  wakings = 0;
  const int16_t n = CreateProcessRecord(WokenOnce, 1, 0, false);
  ASSERT_GT(n, 0);
  ProcessRecord* r = GetProcessRecord(n);
  ASSERT_EQ(r->waitingForEvent, 1);
  ASSERT_NE(r->eventMask, nullptr);
  ResumeProcess(n);
  SchedulerPass(0);
  EXPECT_EQ(wakings, 1);
  EXPECT_EQ(r->waitingForEvent, 0);
  EXPECT_EQ(r->eventMask, nullptr);
  KillProcess(n, true);
  SchedulerPass(0);
}

// A process polling with sleep 0; stops on its own after pollLimit calls.
int32_t pollCalls = 0;
int32_t pollEvents = 0;
int32_t pollLimit = 0;
int64_t pollStepMicros = 0;
void Poller() {
  runningRecord->lastEventTick = CurrentTicks();
  for (;;) {
    ++pollCalls;
    AdvanceClock(pollStepMicros);
    EventRecord e{};
    if (WaitForEvent(kEveryEvent, &e, 0, nullptr)) ++pollEvents;
    if (pollCalls >= pollLimit) {
      pollLimit = INT32_MAX;
      Yield();
    }
  }
}

TEST_F(ProcessEventsTest, ASleepZeroLoopGivesWayAfterSixtyCallsAndThirtyTicks) {
  ReadSchedulerSettings();
  NewProcessRecordTable();
  InstallTrapPatches();
  struct Case { const char* name; int64_t step; bool inComponentCall; int32_t callsAtFirstYield; } cases[] = {
      {"a tick a call: the 61st call gives way", 16667, false, 61},
      {"a quick loop keeps its turn until the time has passed", 500, false, 300},
      {"inside a network component call it asks the layer instead", 16667, true, 300},
  };
  for (const Case& c : cases) {
    SchedulerNeighbours neighbours = Neighbours();
    neighbours.componentCallActive = nullptr;
    if (c.inComponentCall) neighbours.componentCallActive = [] { return true; };
    InstallSchedulerNeighbours(&neighbours);
    pollCalls = pollEvents = 0;
    pollLimit = 300;
    pollStepMicros = c.step;
    const int16_t n = CreateProcessRecord(Poller, 1, 0, false);
    ASSERT_GT(n, 0);
    EXPECT_EQ(pollCalls, c.callsAtFirstYield) << c.name;
    EXPECT_EQ(pollEvents, 0) << c.name;
    KillProcess(n, true);
    SchedulerPass(0);
  }
}

// The end of the process table at quit takes the scheduler's tables down
// whole: the layer's own trap routines are back, the window table is empty
// and no process owns the menu bar.
TEST_F(ProcessEventsTest, DisposingTheProcessTablePutsBackTheTrapsAndTheWindowTable) {
  const uint16_t traps[] = {trap::kWaitForEvent, trap::kNextEvent, trap::kNewWindow, trap::kCloseWindow};
  std::vector<TrapRoutine> layer;
  for (uint16_t t : traps) layer.push_back(GetTrapRoutine(t, TrapKind::kToolboxTrap));
  ReadSchedulerSettings();  // installs the patches, as at start
  for (size_t i = 0; i < layer.size(); ++i) ASSERT_NE(GetTrapRoutine(traps[i], TrapKind::kToolboxTrap), layer[i]);
  WindowPtr w = Window(1, 8, Rect{100, 100, 250, 400});
  SetFrontMenuProcess(1);
  ASSERT_EQ(WindowEntryCount(), 1);

  DisposeProcessTable();
  EXPECT_FALSE(ProcessRecordTableExists());
  for (size_t i = 0; i < layer.size(); ++i) EXPECT_EQ(GetTrapRoutine(traps[i], TrapKind::kToolboxTrap), layer[i]) << i;
  EXPECT_EQ(WindowEntryCount(), 0);
  EXPECT_EQ(GetWindowProcess(w), 0);
  EXPECT_EQ(FrontMenuProcess(), 0);
  DisposeWindowRecord(w);  // by the layer's own routine now
}

}  // namespace
