#include "platform/tbx/events.h"

#include <gtest/gtest.h>

#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/layer_messages.h"
#include "platform/testkit/layer_frame.h"
#include "platform/tbx/trap_table.h"
#include "platform/time/clock.h"
#include "tbx_fixture.h"

namespace {

using namespace win;

int32_t g_programMessages = 0;

// A sub-window procedure of the program's kind: it counts what passes and
// hands each message family to the layer's handler.
LRESULT ProgramSubWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_programMessages;
  switch (message) {
    case WM_NCHITTEST: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
      return LayerMouseMessage(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR:
      return LayerKeyMessage(hwnd, message, wParam, lParam);
    case WM_PAINT:
      return LayerPaintMessage(hwnd) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    default: {
      bool runDefault = true;
      LRESULT r = LayerGeneralMessage(hwnd, message, wParam, lParam, &runDefault);
      return runDefault ? DefWindowProcA(hwnd, message, wParam, lParam) : r;
    }
  }
}

class EventsTest : public TbxTest {
 protected:
  // The program's frame at (50, 40) with a client window filling it; toolbox
  // windows live in the client window.
  void StartWithFrame() {
    ASSERT_EQ(StartLayerFrame("Frame", "ProgramSub", &ProgramSubWindowProc), 0);
  }
  void DrainUpdates() {
    EventRecord e;
    while (WaitForEvent(EventMaskOf(kUpdateEvent) | EventMaskOf(kActivateEvent), &e, 0, nullptr)) {
      if (e.kind == kUpdateEvent) {
        BeginWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
        EndWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
      }
    }
  }
};

TEST_F(EventsTest, ScriptedClickAndKeyArriveThroughTheProgramsProcedure) {
  StartWithFrame();
  WindowPtr w = Document(Rect{100, 100, 200, 300});
  DrainUpdates();
  g_programMessages = 0;
  // Global (150, 120) is screen (170, 140): the client window sits at (50, 40).
  input_.Press(170, 140);
  input_.MoveTo(180, 140);
  input_.Release(180, 140);
  input_.Key('C', InputScript::kControl);
  input_.Type("a");
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kMouseDown);
  EXPECT_EQ(e.point.h, 170 - 50);
  EXPECT_EQ(e.point.v, 140 - 40);
  WindowPtr hit = nullptr;
  EXPECT_EQ(FindWindowPart(e.point, &hit), kInContent);
  EXPECT_EQ(hit, w);
  EXPECT_TRUE(MouseStillDown());  // the move lets one record through
  Point p;
  GetMousePoint(&p);
  EXPECT_EQ(p.h, 180 - 50 - 100);  // local to the window's port
  EXPECT_FALSE(WaitMouseRelease());  // the release came and was taken
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kKeyDown);
  EXPECT_EQ(e.message & 0xFF, 'c');
  EXPECT_EQ((e.message >> 8) & 0xFF, 8);  // the key code of C
  EXPECT_TRUE(e.modifiers & kCommandKey) << std::hex << e.modifiers;
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kKeyDown), &e, 0, nullptr));
  EXPECT_EQ(e.message & 0xFF, 'a');
  EXPECT_FALSE(e.modifiers & kCommandKey);
  EXPECT_GT(g_programMessages, 0);
}

TEST_F(EventsTest, WheelNotchesRightClicksAndCtrlBackspace) {
  StartWithFrame();
  Document(Rect{100, 100, 200, 300});
  DrainUpdates();
  input_.Wheel(170, 140, 2, InputScript::kShift);
  input_.Wheel(170, 140, -1);
  input_.RightClick(170, 140);
  input_.Key(VK_BACK, InputScript::kControl);
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kMouseWheelEvent);
  EXPECT_EQ(e.message, 2);
  EXPECT_EQ(e.point.h, 170 - 50);
  EXPECT_EQ(e.point.v, 140 - 40);
  EXPECT_TRUE(e.modifiers & kShiftKey);
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kMouseWheelEvent);
  EXPECT_EQ(int16_t(e.message & 0xFFFF), -1);
  EXPECT_FALSE(e.modifiers & kShiftKey);
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kMouseDown);
  EXPECT_TRUE(e.modifiers & kControlKey);  // the right button
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kMouseUp);
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kKeyDown);
  EXPECT_EQ(e.message & 0xFFFF, 0x337F);  // delete on the Backspace key
  EXPECT_TRUE(e.modifiers & kCommandKey);
}

TEST_F(EventsTest, KeyLayoutCharactersOfLettersAndDigits) {
  EXPECT_EQ(KeyLayoutCharacter(MacKeyCode('A')), 'a');
  EXPECT_EQ(KeyLayoutCharacter(MacKeyCode('Q')), 'q');
  EXPECT_EQ(KeyLayoutCharacter(MacKeyCode('7')), '7');
  EXPECT_EQ(KeyLayoutCharacter(MacKeyCode(VK_RETURN)), 0);
  EXPECT_EQ(KeyLayoutCharacter(127), 0);
}

TEST_F(EventsTest, AWaitWithNothingQueuedReturnsAfterItsSleepInVirtualTime) {
  uint32_t before = CurrentTicks();
  EventRecord e;
  EXPECT_FALSE(WaitForEvent(kEveryEvent, &e, 30, nullptr));
  EXPECT_EQ(e.kind, kNullEvent);
  EXPECT_EQ(CurrentTicks() - before, 30u);
  EXPECT_TRUE(e.modifiers & kButtonUpFlag);
  // A sleep that is no whole number of microseconds still counts whole ticks,
  // from any point within the current tick: here its first microsecond.
  for (const uint32_t t = CurrentTicks(); CurrentTicks() == t;) AdvanceClock(1);
  before = CurrentTicks();
  for (int i = 0; i < 10; ++i) WaitForEvent(kEveryEvent, &e, 5, nullptr);
  EXPECT_EQ(CurrentTicks() - before, 50u);
}

bool PatchedWait(int16_t, EventRecord* e, uint32_t, RgnHandle) {
  *e = EventRecord{};
  e->kind = 33;
  return true;
}

TEST_F(EventsTest, APatchedTrapReplacesTheLayersRoutineUntilRestored) {
  TrapRoutine layer = GetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap);
  ASSERT_NE(layer, nullptr);
  SetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap,
                 reinterpret_cast<TrapRoutine>(&PatchedWait));
  EventRecord e;
  EXPECT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, 33);
  SetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap, layer);
  EXPECT_FALSE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(GetTrapRoutine(0xA000 + 0x800 * 2, TrapKind::kOSTrap), nullptr);  // out of range
}

void EventsTestWidenLeading(FontInfo* info) { info->leading = int16_t(info->leading + 5); }

TEST_F(EventsTest, TheFontMetricsTrapRunsOnTheFilledInMetrics) {
  EXPECT_EQ(GetTrapRoutine(trap::kFontMetrics, TrapKind::kToolboxTrap), nullptr);
  GrafPort port{};
  OpenPortRecord(&port);
  SetTextFont(1);
  SetTextSize(12);
  FontInfo plain{};
  GetFontMetrics(&plain);
  ASSERT_GT(plain.ascent, 0);
  SetTrapRoutine(trap::kFontMetrics, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(&EventsTestWidenLeading));
  EXPECT_EQ(GetTrapRoutine(trap::kFontMetrics, TrapKind::kToolboxTrap),
            reinterpret_cast<TrapRoutine>(&EventsTestWidenLeading));
  FontInfo patched{};
  GetFontMetrics(&patched);
  EXPECT_EQ(patched.ascent, plain.ascent);
  EXPECT_EQ(patched.leading, plain.leading + 5);
  SetTrapRoutine(trap::kFontMetrics, TrapKind::kToolboxTrap, nullptr);
  GetFontMetrics(&patched);
  EXPECT_EQ(patched.leading, plain.leading);
  ClosePortRecord(&port);
}

TEST_F(EventsTest, AModalLoopWithoutInputEndsWithCancel) {
  Document(Rect{100, 100, 200, 200});
  DrainUpdates();
  EventRecord e;
  int32_t passes = 0;
  bool cancelled = false;
  while (!cancelled && passes < 100000) {
    ++passes;
    if (WaitForEvent(kEveryEvent, &e, 3, nullptr) && e.kind == kKeyDown) {
      cancelled = (e.message & 0xFF) == 27;
    }
  }
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(input_.CancelsTyped(), 1);
  EXPECT_FALSE(IsButtonDown());
}

TEST_F(EventsTest, KeyMapAndDiscard) {
  Document(Rect{100, 100, 200, 200});
  input_.KeyDown(VK_SHIFT);
  input_.KeyDown('A');
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kKeyDown), &e, 0, nullptr));
  EXPECT_EQ(e.message & 0xFF, 'A');
  KeyMap keys;
  ReadKeyboardState(keys);
  EXPECT_TRUE(keys[56 / 8] & (1 << (56 % 8)));  // shift
  EXPECT_TRUE(keys[0] & 1);                      // the A key, code 0
  ASSERT_EQ(0, PostEventRecord(kMouseDown, 0));
  ASSERT_EQ(0, PostEventRecord(kKeyDown, 'x'));
  DiscardEvents(EventMaskOf(kMouseDown));
  ASSERT_TRUE(EventAvailable(EventMaskOf(kMouseDown) | EventMaskOf(kKeyDown), &e));
  EXPECT_EQ(e.kind, kKeyDown);
}

// Two clicks taken in before the first is followed: the first press reads
// released where it was let go, not where the second click put the mouse;
// a release left over from an earlier click does not stand for a later one.
TEST_F(EventsTest, APressReadsReleasedWhereItWasLetGoWhateverInputCameAfter) {
  StartWithFrame();
  WindowPtr w = Document(Rect{100, 100, 200, 300});
  DrainUpdates();
  SetCurrentPort(&w->port);
  input_.Click(170, 140);  // local (20, 0)
  input_.Click(250, 160);  // local (100, 20)
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  // The rest of the input taken in meanwhile, as an idle poll does.
  for (int32_t i = 0; i < 3; ++i) EventAvailable(EventMaskOf(kKeyDown), nullptr);
  EXPECT_FALSE(MouseStillDown());
  Point p;
  GetMousePoint(&p);
  EXPECT_EQ(p.h, 20);
  EXPECT_EQ(p.v, 0);
  // The first release taken, the second press followed: its own release.
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseUp), &e, 0, nullptr));
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  EXPECT_FALSE(MouseStillDown());
  GetMousePoint(&p);
  EXPECT_EQ(p.h, 100);
  EXPECT_EQ(p.v, 20);
  // A press followed while an older release still waits unread.
  input_.Press(200, 150);
  input_.Release(220, 150);
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  EXPECT_FALSE(MouseStillDown());
  GetMousePoint(&p);
  EXPECT_EQ(p.h, 220 - 50 - 100);
  DiscardEvents(kEveryEvent);
}

}  // namespace
