// The keyboard, mouse, event and pop-up menu commands through methods: the
// beep, the process and point of posted events (over a recording shell), a
// posted key and click that reach another process's form exactly once
// (over the shell's own queues), the pop-up menu answered by the scripted
// menu responder, and the mouse of the scripted input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/dispatch/shell_services.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/menu_responder.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"
#include "shell/wiring/command_wiring.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "tests/commands/dispatch/library_method_fixture.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

// A window of the layer at global (top 100, left 50).
class EventCommandsTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    UseVirtualClock(true);
    const Rect bounds{100, 50, 300, 350};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 4,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    SetCurrentPort(&window_->port);
  }
  void TearDown() override {
    InstallCommandServices();
    DisposeWindowRecord(window_);
    UseVirtualClock(false);
    StopToolboxEmulation();
    win::ResetNativeWindows();
    LibraryMethodTest::TearDown();
  }
  void RunOk(const std::vector<std::string>& lines) {
    Run(Lines(lines));
    ASSERT_EQ(LastRuntimeError, 0) << lines.back();
  }
  WindowPtr window_ = nullptr;
};

TEST_F(EventCommandsTest, TheClocksAreTheLayers) {
  AdvanceClock(int64_t(90) * 1000000 / 60 + 1);
  RunOk({"vT:=TICKS", "vM:=MILLISECONDS"});
  EXPECT_EQ(Variable("vT"), double(CurrentTicks()));
  EXPECT_EQ(Variable("vM"), double(int32_t(CurrentMilliseconds())));
  EXPECT_GE(Variable("vT"), 90);
}

TEST_F(EventCommandsTest, BeepSoundsForItsTicksAndNotBelowOne) {
  struct Case {
    const char* line;
    int32_t beeps;
    int16_t ticks;
  };
  const Case cases[] = {{"BEEP", 1, 30}, {"BEEP(0)", 0, 0}, {"BEEP(-4)", 0, 0}, {"BEEP(5)", 1, 5},
                        {"BEEP(65543)", 1, 7}, {"BEEP(2.6)", 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const int32_t before = BeepCount();
    SysBeep(0);
    RunOk({c.line});
    EXPECT_EQ(BeepCount() - before - 1, c.beeps);
    EXPECT_EQ(LastBeepTicks(), c.ticks);
  }
}

struct PostedEvent {
  int16_t process;
  EventRecord event;
};
std::vector<PostedEvent> gEventsPosted;
int16_t gEventsSuspending = 0;
int16_t gEventsKeyTarget = 0;
WindowPtr gEventsOtherWindow = nullptr;

TEST_F(EventCommandsTest, PostedEventsGoToTheirProcessWithTheirPoint) {
  CommandShellServices shell = CommandShell();
  shell.postEventToProcess = [](const EventRecord* e, int16_t p) { gEventsPosted.push_back({p, *e}); };
  shell.runningProcess = []() -> int16_t { return 4; };
  shell.suspendingProcess = [] { return gEventsSuspending; };
  shell.keyTargetProcess = [] { return gEventsKeyTarget; };
  shell.windowProcess = [](WindowPtr w) -> int16_t { return w == gEventsOtherWindow ? 6 : 0; };
  InstallCommandShellServices(&shell);
  // Process 6 owns a visible window at global (top 20, left 10).
  const Rect other{20, 10, 80, 90};
  gEventsOtherWindow = NewWindowRecord(nullptr, &other, reinterpret_cast<ConstStringPtr>("\x01O"), true, 4,
                                       reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  SetCurrentPort(&window_->port);
  struct Case {
    const char* line;
    int16_t suspending, keyTarget;
    int16_t process, kind;
    intptr_t message;
    int16_t h, v;
    uint16_t modifiers;
  };
  const Case cases[] = {
      {"POST KEY(65)", 0, 0, 4, 3, 65, 0, 0, 0},
      {"POST KEY(66;256)", 0, 5, 5, 3, 66, 0, 0, 256},
      {"POST KEY(67)", 3, 5, 3, 3, 67, 0, 0, 0},  // a backup's process suspended the others
      {"POST KEY(68;0;7)", 3, 5, 7, 3, 68, 0, 0, 0},
      // No form runs the method: the current port (the window at 50, 100).
      {"POST CLICK(1;2)", 0, 0, 4, 1, 0, 51, 102, 0},
      {"POST CLICK(1;2;*)", 0, 0, 4, 1, 0, 1, 2, 0},
      {"POST CLICK(1;2;6)", 0, 0, 6, 1, 0, 11, 22, 0},
      {"POST CLICK(1;2;6;*)", 0, 0, 6, 1, 0, 1, 2, 0},
      {"POST EVENT(8;9;10;11;12;13)", 0, 0, 4, 8, 9, 11, 12, 13},
      {"POST EVENT(3;65;0;1;2;0;9)", 0, 0, 9, 3, 65, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    gEventsPosted.clear();
    gEventsSuspending = c.suspending;
    gEventsKeyTarget = c.keyTarget;
    RunOk({c.line});
    ASSERT_EQ(gEventsPosted.size(), 1u);
    const PostedEvent& p = gEventsPosted[0];
    EXPECT_EQ(p.process, c.process);
    EXPECT_EQ(p.event.kind, c.kind);
    EXPECT_EQ(p.event.message, c.message);
    EXPECT_EQ(p.event.point.h, c.h);
    EXPECT_EQ(p.event.point.v, c.v);
    EXPECT_EQ(p.event.modifiers, c.modifiers);
  }
  DisposeWindowRecord(gEventsOtherWindow);
  gEventsOtherWindow = nullptr;
}

std::string gFormOrder;
int32_t gFormKeys = 0;
int32_t gFormClicks = 0;
intptr_t gFormLastKey = 0;
Point gFormLastClick{};

TEST_F(EventCommandsTest, AKeyAndAClickPostedToAnotherProcessReachItsFormOnce) {
  // The shell's own queues, processes 1 to 3 alive; process 2 shows a form.
  ShellWindowStage::StartTables(ShellWindowStage::kWindowNeighbours | ShellWindowStage::kServiceNeighbours, 3);
  RegisterWindow(0, window_, 2);
  FormWindow form;
  std::memset(&form, 0, sizeof form);
  form.window = window_;
  form.contentRect = window_->port.portRect;
  form.objects = NewVariableObject(nullptr);
  form.opened = 1;
  FormRunHandlers run{};
  run.key = [](FormEventContext* c) {
    ++gFormKeys;
    gFormLastKey = c->event->message;
    gFormOrder += "k";
  };
  run.mouseDown = [](FormEventContext* c) {
    ++gFormClicks;
    gFormLastClick = c->event->point;
    gFormOrder += "c";
  };
  InstallFormRunHandlers(&run);
  gFormKeys = gFormClicks = 0;
  gFormOrder.clear();

  RunOk({"POST KEY(97;0;2)", "POST CLICK(30;40;2)", "POST KEY(98;0;9)", "POST KEY(99;0;2)"});
  EventRecord event{};
  while (NextProcessEvent(-1, 2, &event)) FormHandleEvent(&form, &event);
  EXPECT_FALSE(NextProcessEvent(-1, 3, &event));
  // In the order posted; the key for a process that is not alive is gone.
  EXPECT_EQ(gFormOrder, "kck");
  EXPECT_EQ(gFormKeys, 2);
  EXPECT_EQ(gFormLastKey, 99);
  EXPECT_EQ(gFormClicks, 1);
  // The window's local point, in global coordinates.
  EXPECT_EQ(gFormLastClick.h, 80);
  EXPECT_EQ(gFormLastClick.v, 140);
  // Taken once: nothing is left for the form.
  EXPECT_FALSE(NextProcessEvent(-1, 2, &event));

  InstallFormRunHandlers(nullptr);
  FreeHandle(form.objects);
  UnregisterWindow(window_);
  ShellWindowStage::StopTables();
}

TEST_F(EventCommandsTest, PopUpMenusSplitTheirTextAndAnswerTheScriptedChoice) {
  MenuResponder responder;
  responder.ChoosePopUpItem(2);
  RunOk({"vC:=POP UP MENU(\"a;;b\";10)", "vNone:=POP UP MENU(\"x;y\")"});
  EXPECT_EQ(Variable("vC"), 2);
  EXPECT_EQ(Variable("vNone"), 0);
  ASSERT_EQ(responder.Questions().size(), 2u);
  const MenuResponder::Asked& first = responder.Questions()[0];
  EXPECT_EQ(first.itemCount, 3);
  EXPECT_EQ(first.question.item, 3);  // the default item, cut to the items there are
  EXPECT_NE(first.marks[2], 0);
  EXPECT_EQ(responder.Questions()[1].itemCount, 2);
  EXPECT_EQ(responder.Questions()[1].question.item, 1);
  // Items of 255 characters and more are cut there; the menu is gone after.
  responder.ChoosePopUpItem(2);
  RunOk({"vT:=\"\"", "For ($i;1;300)", "vT:=vT+\"x\"", "End for", "vC:=POP UP MENU(vT)"});
  EXPECT_EQ(responder.Questions()[2].itemCount, 2);
  EXPECT_EQ(Variable("vC"), 2);
  EXPECT_EQ(MenuAtIndex(1), nullptr);
}

TEST_F(EventCommandsTest, TheMouseIsReadLocallyOrGlobally) {
  InputScript input;
  input.MoveTo(70, 130);
  while (win::InputPending()) GiveTimeToSystem();
  RunOk({"GET MOUSE(vH;vV;vB)", "GET MOUSE(vGH;vGV;vB2;*)"});
  EXPECT_EQ(Variable("vGH") - Variable("vH"), 50);
  EXPECT_EQ(Variable("vGV") - Variable("vV"), 100);
  EXPECT_EQ(Variable("vB"), 0);
  // The right button held (a move left waiting keeps it held): state 2.
  input.Press(70, 130, win::VK_RBUTTON);
  input.MoveTo(71, 131);
  for (win::InputRecord next{}; win::PeekInput(&next) && next.kind != win::InputKind::kMouseMove;)
    GiveTimeToSystem();
  RunOk({"GET MOUSE(vH;vV;vB)"});
  EXPECT_EQ(Variable("vB"), 2);
  // With the buttons swapped the physical right button is the primary one.
  win::SetMouseButtonsSwapped(true);
  RunOk({"GET MOUSE(vH;vV;vB)"});
  EXPECT_EQ(Variable("vB"), 1);
  win::SetMouseButtonsSwapped(false);
  input.Release(71, 131, win::VK_RBUTTON);
  while (win::InputPending()) GiveTimeToSystem();
}

TEST_F(EventCommandsTest, ModifierKeysAreReadFromTheKeyMap) {
  InputScript input;
  input.KeyDown(win::VK_SHIFT);
  input.KeyDown(win::VK_MENU);
  // The keys go down as the layer takes their records; a move left waiting
  // keeps the input from running out.
  input.MoveTo(1, 1);
  for (win::InputRecord next{}; win::PeekInput(&next) && next.kind != win::InputKind::kMouseMove;)
    GiveTimeToSystem();
  RunOk({"vS:=SHIFT KEY DOWN", "vO:=OPTION KEY DOWN", "vA:=ALT KEY DOWN", "vC:=CONTROL KEY DOWN",
         "vK:=COMMAND KEY DOWN", "vCtrl:=CTRL KEY DOWN", "vCaps:=CAPS LOCK DOWN"});
  const struct {
    const char* name;
    bool down;
  } cases[] = {{"vS", true}, {"vO", true}, {"vA", true}, {"vC", false}, {"vK", false}, {"vCtrl", false},
               {"vCaps", false}};
  for (const auto& c : cases) {
    TaggedValue v;
    GetProcessVariable(P(c.name), &v);
    EXPECT_EQ(v.tag, kTagBoolean) << c.name;
    EXPECT_EQ(ValueBoolean(&v) != 0, c.down) << c.name;
  }
  input.KeyUp(win::VK_SHIFT);
  input.KeyUp(win::VK_MENU);
  while (win::InputPending()) GiveTimeToSystem();
}

TEST_F(EventCommandsTest, TheCursorBecomesAResourceOrTheArrow) {
  const auto cursorOf = [](int16_t id) {
    Cursor c{};
    const auto* bytes = reinterpret_cast<const uint8_t*>(*LoadCursorResource(id));
    for (int i = 0; i < 16; ++i) c.data[i] = uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    return c;
  };
  Cursor now{};
  RunOk({"SET CURSOR(4)"});
  GetCurrentCursor(&now);
  EXPECT_EQ(std::memcmp(now.data, cursorOf(4).data, sizeof now.data), 0);
  // A cursor that no open file holds changes nothing.
  RunOk({"SET CURSOR(12345)"});
  GetCurrentCursor(&now);
  EXPECT_EQ(std::memcmp(now.data, cursorOf(4).data, sizeof now.data), 0);
  for (const char* line : {"SET CURSOR", "SET CURSOR(0)"}) {
    RunOk({"SET CURSOR(4)", line});
    GetCurrentCursor(&now);
    EXPECT_EQ(std::memcmp(now.data, ArrowCursor().data, sizeof now.data), 0) << line;
  }
}

}  // namespace
