#include "shell/processes/window_traps.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testkit/sandbox.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/layer_start.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/process_events.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

// Three live records without stacks and the program's traps installed.
class WindowTrapsTest : public SandboxTest {
 protected:
  void SetUp() override {
    ShellWindowStage::Start(ShellWindowStage::kAllNeighbours, 3);
    InstallTrapPatches();
  }
  void TearDown() override {
    ActAs(0);
    RemoveTrapPatches();
    SetNextWindowFloats(false);
    SetEmulatedDefinitions(false);
    DisposeAllWindowRecords();
    ShellWindowStage::Stop();
  }
  // Makes a process the running one without switching stacks (0: the
  // scheduler): enough for what the traps read.
  static void ActAs(int16_t process) {
    currentProcess = process;
    runningRecord = process ? GetProcessRecord(process) : nullptr;
  }
  static WindowPtr Window(int16_t process, int16_t definition, int16_t top = 100, bool visible = true) {
    ActAs(process);
    Rect bounds{top, 100, int16_t(top + 100), 300};
    WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), visible, definition,
                                  reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ActAs(0);
    return w;
  }
  static std::vector<WindowPtr> Order() {
    std::vector<WindowPtr> v;
    for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) v.push_back(w);
    return v;
  }
  static int16_t QueuedUpdates(int16_t process, WindowPtr window) {
    ProcessRecord* r = GetProcessRecord(process);
    const auto* q = reinterpret_cast<const EventRecord*>(r->eventQueue ? *r->eventQueue : nullptr);
    int16_t n = 0;
    for (int16_t i = 0; i < r->eventCount; ++i) {
      if (q[i].kind == kUpdateEvent && q[i].message == reinterpret_cast<intptr_t>(window)) ++n;
    }
    return n;
  }
};

TEST_F(WindowTrapsTest, NewWindowsKeepTheKindOrderAndSelectStaysInItsLayer) {
  WindowPtr modal = Window(1, 1);
  WindowPtr palette = Window(1, 720);
  WindowPtr doc1 = Window(2, 8);
  WindowPtr doc2 = Window(3, 8);
  EXPECT_EQ(GetWindowProcess(doc1), 2);  // registered for the process that made it
  EXPECT_EQ(GetWindowKindOf(palette), kFloatingWindow);
  EXPECT_EQ(GetWindowKindOf(modal), kModalWindow);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{modal, palette, doc2, doc1}));
  // Selecting a document brings it to the front of the documents only, and
  // the modal dialog refuses its activation.
  SelectWindowRecord(doc1);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{modal, palette, doc1, doc2}));
  EXPECT_FALSE(IsWindowActive(doc1));
  EXPECT_FALSE(CanActivate(doc1));
  // Once the dialog is closed the documents may be activated again: the
  // front document takes the activation, not the palette in front of it.
  DisposeWindowRecord(modal);
  EXPECT_TRUE(CanActivate(doc1));
  EXPECT_FALSE(IsWindowActive(palette));
  EXPECT_EQ(FrontDocumentWindow(), doc1);
  EXPECT_TRUE(IsWindowActive(doc1));
  DisposeWindowRecord(palette);
  EXPECT_TRUE(IsWindowActive(doc1));
}

// A process switched out while another's window was its port would, once
// switched in, draw into the closed window: the close takes it from every
// process's saved port and leaves the others alone.
TEST_F(WindowTrapsTest, AClosedWindowIsNoProcessesSavedPort) {
  WindowPtr shown = Window(1, 8);
  WindowPtr kept = Window(1, 8, 200);
  GetProcessRecord(2)->port = &shown->port;
  GetProcessRecord(3)->port = &kept->port;
  DisposeWindowRecord(shown);
  EXPECT_EQ(GetProcessRecord(2)->port, nullptr);
  EXPECT_EQ(GetProcessRecord(3)->port, &kept->port);
}

TEST_F(WindowTrapsTest, CreationRules) {
  // The tool window pushes windows asked near the top down by 40 pixels;
  // the tips window is exempt.
  WindowPtr tool = Window(1, 2, 0);
  SetToolWindow(tool);
  WindowPtr near = Window(2, 8, 30);
  EXPECT_EQ(near->contRgn->Bounds().top, 70);
  WindowPtr tips = Window(2, 255, 30);
  EXPECT_EQ(tips->contRgn->Bounds().top, 30);
  SetToolWindow(nullptr);
  // The next-window-floats flag gives entry kind 2 and layer window kind 14,
  // once.
  SetNextWindowFloats(true);
  WindowPtr floating = Window(2, 8, 200);
  EXPECT_EQ(GetWindowKindOf(floating), kFloatingWindow);
  EXPECT_EQ(floating->windowKind, kGroupedWindowKind);
  WindowPtr plain = Window(2, 8, 200);
  EXPECT_EQ(GetWindowKindOf(plain), kDocumentWindow);
  // An explicit next kind wins over the definition and is used once.
  SetNextWindowKind(6);
  EXPECT_EQ(GetWindowKindOf(Window(2, 1, 200)), 6);
  EXPECT_EQ(GetWindowKindOf(Window(2, 1, 200)), kModalWindow);
  // Emulated definitions make layer window kind 26 windows, registered too.
  SetEmulatedDefinitions(true);
  WindowPtr emulated = Window(3, 2020, 200);
  EXPECT_EQ(emulated->windowKind, kEmulatedDefinitionWindowKind);
  EXPECT_EQ(GetWindowProcess(emulated), 3);
}

// A process's floating window (a plug-in's palette, opened first) lies in
// front of the documents opened later but never holds their activation or
// their keys; a click on it is what activates it.
TEST_F(WindowTrapsTest, AFloatingWindowLeavesTheDocumentsTheirActivationAndKeys) {
  SetNextWindowFloats(true);
  WindowPtr palette = Window(3, 1984, 40);
  WindowPtr first = Window(2, 8, 120);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{palette, first}));
  EXPECT_TRUE(IsWindowActive(first)) << "the new document is not held off by the palette";
  EXPECT_FALSE(IsWindowActive(palette));
  WindowPtr second = Window(1, 8, 160);
  EXPECT_TRUE(IsWindowActive(second));
  EXPECT_FALSE(IsWindowActive(first));
  EventRecord key{};
  key.kind = kKeyDown;
  key.message = 'x';
  struct Case { const char* name; uint16_t modifiers; } cases[] = {{"a plain key", 0}, {"command-C", kCommandKey}};
  for (const Case& c : cases) {
    key.modifiers = c.modifiers;
    int16_t process = -1;
    RouteEvent(&key, &process);
    EXPECT_EQ(process, 1) << c.name;
  }
  // The closed front document hands the activation to the one behind it.
  DisposeWindowRecord(second);
  EXPECT_TRUE(IsWindowActive(first));
  EXPECT_FALSE(IsWindowActive(palette));
  // Taking the activation away from the last document does not give it to
  // the palette either.
  SetWindowEntryFlag(first, 0);
  EXPECT_FALSE(IsWindowActive(palette));
  // A click in the palette's content does.
  EventRecord click{};
  click.kind = kMouseDown;
  click.point = Point{60, 150};
  int16_t process = -1;
  RouteEvent(&click, &process);
  EXPECT_EQ(process, 3);
  EXPECT_TRUE(IsWindowActive(palette));
}

TEST_F(WindowTrapsTest, ShowHideAndFrontWindowPerProcess) {
  // A hidden process's window and a parked one are not shown.
  GetProcessRecord(3)->hidden = 1;
  WindowPtr ofHidden = Window(3, 8, 100, true);
  EXPECT_FALSE(ofHidden->visible);
  ShowWindowRecord(ofHidden);
  EXPECT_FALSE(ofHidden->visible);
  GetProcessRecord(3)->hidden = 0;
  WindowPtr parked = Window(2, 8, -6000, false);
  SetShowPending(parked, true);
  ShowWindowRecord(parked);
  EXPECT_FALSE(parked->visible);
  EXPECT_EQ(WindowEntryAt(FindWindowEntry(parked, false, nullptr))->showPending, 0);

  WindowPtr back = Window(1, 8, 100);
  WindowPtr front = Window(2, 8, 300);
  ASSERT_EQ(FrontWindow(), front);
  // Inside a modal run a process sees its own front window.
  ActAs(1);
  EnterModalRun();
  EXPECT_EQ(FrontWindow(), back);
  LeaveModalRun();
  EXPECT_EQ(FrontWindow(), front);
  ActAs(0);
  // Hiding the front document selects and activates the one behind it.
  HideWindowRecord(front);
  EXPECT_EQ(FrontDocumentWindow(), back);
  EXPECT_TRUE(IsWindowActive(back));
}

TEST_F(WindowTrapsTest, InvalidationQueuesOneUpdateAndBeginUpdateTakesTheArea) {
  WindowPtr w = Window(2, 8, 100);
  ProcessRecord* r = GetProcessRecord(2);
  r->eventCount = 0;
  w->updateRgn->SetEmpty();
  SetCurrentPort(&w->port);
  const Rect a{10, 10, 20, 30};
  const Rect b{40, 10, 50, 30};
  InvalRect(&a);
  InvalRect(&b);
  EXPECT_EQ(QueuedUpdates(2, w), 1);  // not twice
  EXPECT_TRUE(w->updateRgn->IsEmpty());  // kept by the program, not the layer
  gfx::Region expected = gfx::UnionRegions(gfx::Region(a), gfx::Region(b));
  expected.Offset(-w->port.portBits.bounds.left, -w->port.portBits.bounds.top);
  EXPECT_EQ(PendingInvalArea(w), expected);

  BeginWindowUpdate(w);
  WindowEntry* entry = WindowEntryAt(FindWindowEntry(w, false, nullptr));
  EXPECT_EQ(entry->updateCount, 1);
  EXPECT_EQ(QueuedUpdates(2, w), 0);
  EXPECT_TRUE(PendingInvalArea(w).IsEmpty());
  // Drawing is limited to the invalidated area while the update runs.
  gfx::Region vis = *w->port.visRegion;
  EXPECT_TRUE(vis.IntersectsRect(a));
  EXPECT_FALSE(vis.IntersectsRect(Rect{60, 10, 70, 30}));
  EndWindowUpdate(w);
  EXPECT_EQ(entry->updateCount, 0);

  // A window of no process is left to the layer.
  WindowPtr orphan = Window(2, 8, 300);
  SetWindowProcess(orphan, 0);
  SetCurrentPort(&orphan->port);
  InvalRect(&a);
  EXPECT_FALSE(orphan->updateRgn->IsEmpty());
  EXPECT_TRUE(PendingInvalArea(orphan).IsEmpty());
  // The layer's update event is offered to each such window in turn.
  *w->updateRgn = gfx::Region(Rect{110, 110, 120, 120});
  EventRecord update{};
  update.kind = kUpdateEvent;
  update.message = reinterpret_cast<intptr_t>(orphan);
  int16_t process = -1;
  RouteEvent(&update, &process);
  const intptr_t first = update.message;
  update.message = reinterpret_cast<intptr_t>(orphan);
  RouteEvent(&update, &process);
  EXPECT_NE(update.message, first);  // the second offer goes to the other window
  SetCurrentPort(nullptr);
}

int32_t drawCalls = 0;
int32_t lastDrawData = 0;
void CountDraw(WindowPtr, int32_t data) {
  ++drawCalls;
  lastDrawData = data;
}

TEST_F(WindowTrapsTest, AnUpdateForADrawRoutineRunsItInTheOwningProcess) {
  WindowPtr w = Window(2, 8, 100);
  int32_t data = 77;
  SetWindowDrawProc(w, CountDraw, &data);
  drawCalls = 0;
  EventRecord update{};
  update.kind = kUpdateEvent;
  update.message = reinterpret_cast<intptr_t>(w);
  *w->updateRgn = gfx::Region(Rect{110, 110, 120, 120});
  ActAs(2);
  int16_t process = -1;
  RouteEvent(&update, &process);
  EXPECT_EQ(drawCalls, 1);
  EXPECT_EQ(lastDrawData, 77);
  EXPECT_EQ(process, 0);  // handled: nobody gets the event
  // While its update runs, the routine is not called again: the event goes
  // to the process.
  WindowEntryAt(FindWindowEntry(w, false, nullptr))->updateCount = 1;
  RouteEvent(&update, &process);
  EXPECT_EQ(drawCalls, 1);
  EXPECT_EQ(process, 2);
  WindowEntryAt(FindWindowEntry(w, false, nullptr))->updateCount = 0;
  ActAs(0);
  // From the scheduler a process without a stack cannot take the call: the
  // update is delivered to it instead.
  RouteEvent(&update, &process);
  EXPECT_EQ(drawCalls, 1);
  EXPECT_EQ(process, 2);
  // The server's main window is drawn by its own (empty) routine.
  SetServerMainWindow(w);
  EXPECT_EQ(DrawWindowNow(w), 0);
  SetServerMainWindow(nullptr);
  ++noInterrupt;
  EXPECT_EQ(DrawWindowNow(w), 1);
  --noInterrupt;
}

// A window without a draw routine: drawing it at once from another process
// hands its process an update; its own process asking (a dialog's loop for a
// window behind the dialog) gets nothing back to take again at every wait.
TEST_F(WindowTrapsTest, DrawingAWindowAtOnceFromItsOwnProcessQueuesNoUpdate) {
  WindowPtr w = Window(2, 8, 100);
  ActAs(2);
  EXPECT_EQ(DrawWindowNow(w), 1);
  EXPECT_EQ(QueuedUpdates(2, w), 0);
  ActAs(3);
  EXPECT_EQ(DrawWindowNow(w), 0);
  EXPECT_EQ(QueuedUpdates(2, w), 1);
  ActAs(0);
}

// The server's main window is made at start-up, before the traps, and is
// parked far off screen: a process's window, made or selected, comes in
// front of it, or the window under a click would never be the front one
// and a form would take every click as one on a window behind.
TEST_F(WindowTrapsTest, ProcessWindowsComeInFrontOfTheServersMainWindow) {
  RemoveTrapPatches();
  Rect parked{-10400, -10600, -10000, -10000};
  WindowPtr main = NewWindowRecord(nullptr, &parked, reinterpret_cast<ConstStringPtr>("\x01M"), true, 0,
                                   reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  ASSERT_NE(main, nullptr);
  SetServerMainWindow(main);
  InstallTrapPatches();
  WindowPtr doc1 = Window(2, 8);
  WindowPtr doc2 = Window(3, 8);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{doc2, doc1, main}));
  SelectWindowRecord(doc1);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{doc1, doc2, main}));
  ActAs(2);
  EXPECT_EQ(FrontWindow(), doc1);
  ActAs(0);
  // A click in the window's content goes to its process.
  EventRecord click{};
  click.kind = kMouseDown;
  click.point = Point{150, 200};
  int16_t process = -1;
  RouteEvent(&click, &process);
  EXPECT_EQ(process, 2);
  SetServerMainWindow(nullptr);
}

TEST_F(WindowTrapsTest, AProcessSetsTheCursorOnlyOverItsOwnWindows) {
  Window(1, 8, 100);
  Cursor custom{};
  custom.hotSpot = Point{3, 4};
  ActAs(2);
  SetCursor(&custom);
  Cursor now{};
  GetCurrentCursor(&now);
  EXPECT_EQ(now.hotSpot.v, ArrowCursor().hotSpot.v);  // process 1's window is in front
  ActAs(1);
  SetCursor(&custom);
  GetCurrentCursor(&now);
  EXPECT_EQ(now.hotSpot.v, 3);
  SetCursor(nullptr);
  ActAs(0);
}

}  // namespace
