// Clicks on form objects, on a layer window with the virtual clock: double
// clicks, clicks made by program, buttons pressed through their look, the
// standard actions, indicators dragged with the scripted mouse, and the
// focus moved by a click. The buttons' look is a stand-in that answers a
// tracking as released inside or outside, so that what the click does with
// the answer is what is checked.
#include "forms/clicks/object_clicks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/actions/command_states.h"
#include "forms/activation/form_activation.h"
#include "forms/runtime/form_host.h"
#include "forms/tabs/tab_controls.h"
#include "platform/qd/text_drawing.h"
#include "tests/forms/buttons/look_window_fixture.h"

namespace clicks_test {

struct LookAnswer {
  bool inside = true;
  int32_t tracked = 0;
};
LookAnswer gLook;

int32_t ClicksLook(LookPart* part) {
  if (part->kind != kLookTrackPart) return 0;
  ++gLook.tracked;
  part->result = gLook.inside ? 1 : 0;
  return 0;
}

class ObjectClicks : public LookWindowTest {
 protected:
  void SetUp() override {
    LookWindowTest::SetUp();
    if (HasFatalFailure()) return;
    gLook = LookAnswer{};
    form_.entryAllowed = 1;
    form_.currentPage = 1;
  }
  Handle Button(uint8_t type, const Rect& rect, const char* variable, uint8_t action) {
    Handle object = Active(type, rect, variable, nullptr, &ClicksLook);
    ActiveData(object)->action = action;
    SetLong(variable, 0);
    return object;
  }
  // A click at a local point at `ticks` (no mouse held down), as the
  // event dispatch hands it over: the double-click mark cleared first.
  void ClickAt(Point local, uint32_t ticks, uint16_t modifiers = 0) {
    event_ = EventRecord{kMouseDown, 0, ticks, local, modifiers};
    InitFormEventContext(&context_, &form_, &event_);
    form_.doubleClick = 0;
    FormObjectClick(&context_);
  }
  // The scripted mouse pressed at `down`, moved through `path` and released
  // at `up` (local points); the click handled while the script plays.
  void DragAt(Point down, std::initializer_list<Point> path, Point up) {
    DrainEvents();
    const win::POINT d = Screen(down);
    input_.Press(d.x, d.y);
    for (Point p : path) {
      const win::POINT s = Screen(p);
      input_.MoveTo(s.x, s.y);
    }
    const win::POINT u = Screen(up);
    input_.Release(u.x, u.y);
    event_ = TakeMouseDown();
    GlobalToLocalPoint(&event_.point);
    InitFormEventContext(&context_, &form_, &event_);
    form_.doubleClick = 0;
    FormObjectClick(&context_);
  }
  InputScript input_;
};

// A second click on the same object within the double-click interval is a
// double click; a key in between (which clears the tick), a click on
// another object or a marker of the entry object in between is not. A click
// made by program from -999 up counts as a real one for this test.
TEST_F(ObjectClicks, DoubleClicksNeedTheSameObjectWithinTheInterval) {
  Handle first = Active(1, Rect{10, 10, 30, 110}, "vFirst");
  Active(1, Rect{40, 10, 60, 110}, "vSecond");
  SetLong("vFirst", 0);
  SetLong("vSecond", 0);
  const uint32_t interval = DoubleClickTicks();
  struct Case {
    const char* name;
    int between;  // 0 nothing, 1 a key, 2 another object, 3 the entry-object marker, 4 a click by program at -500
    uint32_t gap;
    uint8_t doubleClick;
  };
  const Case cases[] = {
      {"within the interval", 0, interval - 1, 1},
      {"after the interval", 0, interval, 0},
      {"a key between", 1, 2, 0},
      {"another object between", 2, 2, 0},
      {"the entry-object marker between", 3, 2, 0},
      {"a click by program from -999 up between", 4, 2, 1},
  };
  uint32_t now = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.lastClickObject = nullptr;
    form_.lastClickTick = 0;
    ClickAt(Point{20, 20}, now);
    EXPECT_EQ(form_.lastClickObject, first);
    if (c.between == 1) form_.lastClickTick = 0;
    if (c.between == 2) ClickAt(Point{50, 20}, now + 1);
    if (c.between == 3) {
      form_.entryObject = first;
      event_ = EventRecord{kMouseDown, 0, now + 1, Point{0, kWhereEntryObject}, 0};
      FormObjectClick(&context_);
      form_.entryObject = nullptr;
      EXPECT_EQ(form_.lastClickObject, nullptr);
    }
    if (c.between == 4) {
      event_ = EventRecord{kMouseDown, 0, now + 1, Point{0, -500}, 0};
      InitFormEventContext(&context_, &form_, &event_);
      context_.hitObject = first;
      FormObjectClick(&context_);
      EXPECT_EQ(form_.lastClickObject, first);
    }
    ClickAt(Point{20, 20}, now + c.gap);
    EXPECT_EQ(form_.doubleClick, c.doubleClick);
    now += 10 * interval;
  }
}

// Pressing a button: released inside, its variable is set and its standard
// action runs (here accept); released outside, nothing happens and the
// object name and cancel mark are cleared; a disabled button is not even
// tracked.
TEST_F(ObjectClicks, ButtonsActOnlyWhenReleasedInside) {
  Button(2, Rect{10, 10, 30, 110}, "bAccept", kActionAccept);
  gLook.inside = false;
  form_.cancelled = 1;
  SetP(form_.objectName, "bAccept");
  ClickAt(Point{20, 20}, 100);
  EXPECT_EQ(gLook.tracked, 1);
  EXPECT_EQ(form_.closeRequested, 0);
  EXPECT_EQ(form_.cancelled, 0);
  EXPECT_EQ(form_.objectName[0], 0);

  gLook.inside = true;
  ClickAt(Point{20, 20}, 200);
  EXPECT_EQ(gLook.tracked, 2);
  EXPECT_EQ(form_.closeRequested, 1);
  EXPECT_EQ(form_.cancelled, 0);
  EXPECT_EQ(form_.endReason, kEndAccept);

  form_.closeRequested = 0;
  Disable("bAccept");
  ClickAt(Point{20, 20}, 300);
  EXPECT_EQ(gLook.tracked, 2);
  EXPECT_EQ(form_.closeRequested, 0);
}

// A click made by program with the entry-object marker never tracks the
// mouse and presses no button; one with another program marker presses the
// button without tracking it (a key acting on the button).
TEST_F(ObjectClicks, ClicksByProgramNeverTrackTheMouse) {
  Handle cancel = Button(2, Rect{10, 10, 30, 110}, "bCancel", kActionCancel);
  form_.entryObject = cancel;
  event_ = EventRecord{kMouseDown, 0, 10, Point{0, kWhereEntryObject}, 0};
  FormObjectClick(&context_);
  EXPECT_EQ(gLook.tracked, 0);
  EXPECT_EQ(form_.closeRequested, 0);
  EXPECT_EQ(form_.lastClickObject, nullptr);

  form_.entryObject = nullptr;
  event_ = EventRecord{kMouseDown, 0, 20, Point{0, -500}, 0};
  context_.hitObject = cancel;
  FormObjectClick(&context_);
  EXPECT_EQ(gLook.tracked, 0);
  EXPECT_EQ(form_.closeRequested, 1);
  EXPECT_EQ(form_.cancelled, 1);
  EXPECT_EQ(form_.endReason, kEndCancel);
}

// The standard actions: what each one leaves in the form window and
// whether the object's methods may follow. Without a dialog to confirm it,
// the deletion is declined.
TEST_F(ObjectClicks, StandardActionsCloseTheFormOrDoNothing) {
  struct Case {
    int16_t action;
    bool answer;
    uint8_t closeRequested, cancelled, endReason;
  };
  const Case cases[] = {
      {0, true, 0, 0, 0},
      {kActionCancel, true, 1, 1, kEndCancel},
      {kActionAccept, true, 1, 0, kEndAccept},
      {kActionNextRecord, true, 1, 0, kEndNextRecord},
      {kActionLastRecord, true, 1, 0, kEndLastRecord},
      {kActionDeleteRecord, false, 0, 0, 0},
      {kActionEditRow, true, 0, 0, 0},
      {26, true, 0, 0, 0},
      {28, true, 0, 0, 0},
  };
  Handle object = Button(2, Rect{10, 10, 30, 110}, "bAny", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    form_.closeRequested = form_.cancelled = form_.endReason = 0;
    EXPECT_EQ(PerformStandardAction(c.action, object, &context_, nullptr), c.answer);
    EXPECT_EQ(form_.closeRequested, c.closeRequested);
    EXPECT_EQ(form_.cancelled, c.cancelled);
    EXPECT_EQ(form_.endReason, c.endReason);
  }
}

// An invisible button (type 7) acts at once: a Cancel one closes the form
// as cancelled without any tracking.
TEST_F(ObjectClicks, AnInvisibleButtonActsWithoutTracking) {
  Button(7, Rect{10, 10, 30, 110}, "bHidden", kActionCancel);
  ClickAt(Point{20, 20}, 100);
  EXPECT_EQ(gLook.tracked, 0);
  EXPECT_EQ(form_.closeRequested, 1);
  EXPECT_EQ(form_.cancelled, 1);
}

// Values along an indicator: unrounded with step 0, multiples of the step
// otherwise, never above the maximum; a dial's angle from 0 to 180.
TEST_F(ObjectClicks, IndicatorValuesFollowStepAndMaximum) {
  struct Case {
    int16_t type;
    double minimum, maximum, step, position, unitsPerPixel, value;
  };
  const Case cases[] = {
      {12, 0, 100, 0, 37, 1, 37},    {12, 0, 100, 0, 37, 0.5, 18.5}, {12, 0, 100, 5, 37, 1, 35},
      {12, 0, 100, 5, 38, 1, 40},    {12, 0, 100, 5, 150, 1, 100},   {13, 10, 20, 0, 5, 1, 15},
      {14, 0, 360, 0, 90, 0, 180},   {14, 0, 360, 0, 180, 0, 360},   {14, 0, 100, 10, 50, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.position << " step " << c.step);
    EXPECT_DOUBLE_EQ(IndicatorValueAt(c.type, c.minimum, c.maximum, c.step, c.position, c.unitsPerPixel), c.value);
  }
  const Point centre{50, 50};
  struct Angle {
    Point at;
    int16_t angle;
  };
  const Angle angles[] = {
      {{50, 10}, 0},     // left
      {{10, 50}, 90},    // above
      {{50, 90}, 180},   // right
      {{60, 10}, 0},     // below, left of the centre
      {{90, 51}, 180},   // below, right of the centre
      {{90, 50}, 180},   // straight below
  };
  for (const Angle& a : angles) {
    SCOPED_TRACE(testing::Message() << a.at.h << "," << a.at.v);
    EXPECT_EQ(DialAngle(centre, a.at), a.angle);
  }
}

// A bar dragged with the mouse takes the value under the last point: a
// longint holds it, an 8-byte number in its upper half, rounded to a step
// of 5; a point before the bar's start gives the minimum.
TEST_F(ObjectClicks, ABarFollowsTheMouseIntoItsVariable) {
  Handle bar = Active(12, Rect{20, 20, 40, 120}, "vBar", "0;100;0");
  SetLong("vBar", 0);
  DragAt(Point{30, 30}, {Point{30, 50}}, Point{30, 77});
  EXPECT_EQ(Get("vBar").tag, kTagLongint);
  EXPECT_EQ(Number("vBar"), 57);

  Handle stepped = Active(12, Rect{50, 20, 70, 120}, "vStepped", "0;100;5");
  TaggedValue eight{};
  eight.tag = kTagEightByte;
  Set("vStepped", eight);
  DragAt(Point{60, 30}, {}, Point{60, 83});
  const TaggedValue v = Get("vStepped");
  EXPECT_EQ(v.tag, kTagEightByte);
  EXPECT_EQ(ValueEightByteHigh(&v), 65);
  EXPECT_EQ(ValueEightByteLow(&v), 0);

  DragAt(Point{30, 30}, {}, Point{30, 5});
  EXPECT_EQ(Number("vBar"), 0);

  // A range beyond 32 bits holds the longint at its largest.
  Handle huge = Active(12, Rect{80, 20, 100, 120}, "vHuge", "0;1e12;0");
  SetLong("vHuge", 0);
  DragAt(Point{90, 30}, {}, Point{90, 119});
  EXPECT_EQ(Number("vHuge"), INT32_MAX);
  (void)huge;
  (void)bar;
  (void)stepped;
}

// A disabled indicator ignores the drag.
TEST_F(ObjectClicks, ADisabledIndicatorStaysPut) {
  Active(12, Rect{20, 20, 40, 120}, "vBar", "0;100;0");
  SetLong("vBar", 10);
  Disable("vBar");
  DragAt(Point{30, 30}, {}, Point{30, 90});
  EXPECT_EQ(Number("vBar"), 10);
}

// With no list the choice list entry answers false at once.
TEST_F(ObjectClicks, NoChoiceListNoPick) { EXPECT_FALSE(EnterFromChoiceList(&context_, -1)); }

// The handler table gets the click step.
TEST_F(ObjectClicks, TheClickStepIsInstalled) {
  FormRunHandlers run{};
  AddClickHandlers(&run);
  EXPECT_EQ(run.objectClick, &FormObjectClick);
}

// A tab chosen with the mouse asks, through the go-to-page action, for its
// page (the tabs then show the page the form shows until it changes).
TEST_F(ObjectClicks, AChosenTabAsksForItsPage) {
  OpenProgram();  // the tab arrows
  {
    // What the first drawing loads for good is loaded before counting.
    SetTexts("vWarm", {"One"}, 1);
    Handle warm = Active(16, Rect{10, 10, 110, 310}, "vWarm", nullptr, LookRoutineFor(1));
    DrawTabControl(warm, nullptr);
    form_.objects = nullptr;
    objects_.clear();
    FreeHandle(warm);
    ClearVariableTable(ProcessVariableTable());
    CountHandles();
  }
  SetTexts("vPages", {"One", "Two", "Three"}, 1);
  Handle tabs = Active(16, Rect{10, 10, 110, 310}, "vPages", nullptr, LookRoutineFor(1));
  ActiveData(tabs)->fontNumber = 21;
  ActiveData(tabs)->fontSize = 12;
  ActiveData(tabs)->action = kActionGoToPage;
  SetTextFont(21);
  SetTextSize(12);
  SetTextStyle(0);
  const int16_t first = int16_t(MeasureTextRun("One", 0, 3) + 10);
  const int16_t second = int16_t(MeasureTextRun("Two", 0, 3) + 10);
  const Point onSecond{16, int16_t(10 + first + second / 2)};
  DragAt(onSecond, {}, onSecond);
  EXPECT_EQ(context_.hitObject, tabs);
  EXPECT_EQ(form_.requestedPageNumber, 2);
}

// A plug-in area that takes no focus gets the click's whole event record;
// its answer 301 runs the form event it named, after which the run time's
// area-event global is back to 19.
struct AreaCall {
  EventRecord record;
  int16_t mode;
};
std::vector<AreaCall> gAreaCalls;

TEST_F(ObjectClicks, APluginAreaGetsTheClickAndMayAskForAFormEvent) {
  Active(11, Rect{10, 10, 110, 110}, "vArea");
  gAreaCalls.clear();
  FormShellHooks shell{};
  shell.sendAreaEventRecord = [](Handle, const EventRecord* record, int16_t mode) -> intptr_t {
    gAreaCalls.push_back({*record, mode});
    AreaCursorFormEvent = 21;
    return kAreaAsksFormEvent;
  };
  InstallFormShellHooks(&shell);
  ClickAt(Point{40, 30}, 77, kModifierShift);
  InstallFormShellHooks(nullptr);
  ASSERT_EQ(gAreaCalls.size(), 1u);
  EXPECT_EQ(gAreaCalls[0].mode, kAreaCallEvent);
  EXPECT_EQ(gAreaCalls[0].record.kind, kMouseDown);
  EXPECT_EQ(gAreaCalls[0].record.ticks, 77u);
  EXPECT_EQ(gAreaCalls[0].record.point.v, 40);
  EXPECT_EQ(gAreaCalls[0].record.point.h, 30);
  EXPECT_EQ(gAreaCalls[0].record.modifiers, kModifierShift);
  EXPECT_EQ(AreaCursorFormEvent, kAreaFormEventNone);
}

}  // namespace clicks_test
