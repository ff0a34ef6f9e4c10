/*
 * Checks mouse events built from explicit values, from event records and from the live mouse
 * state, and how CountClicks numbers successive presses. The click history is kept outside the
 * event objects: a new event continues the run of an earlier one, so the order of CountClicks
 * calls matters. The last test scripts input through the fixture, fetches records with NextOf and
 * builds events from them.
 */
#include "framework/core/views/vmouse_event.h"

#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "tests/framework/core/views/events_fixture.h"

namespace vmouse_event_test {

using MouseEventTest = ViewEventsTest;

VMouseEvent Down(int32_t x, int32_t y, uint32_t ticks) {
  return VMouseEvent(x, y, ticks, false, false, false, false, false, 0, 0);
}
// The fourth argument marks the button as up. CountClicks gives such an event 0 and leaves the run
// of presses intact.
VMouseEvent Up(int32_t x, int32_t y, uint32_t ticks) {
  return VMouseEvent(x, y, ticks, true, false, false, false, false, 0, 0);
}

// Each series starts far from any earlier click; the interval is 30 ticks.
TEST_F(MouseEventTest, ClicksCountWithinTwoPixelsAndTheIntervalOnly) {
  // The ticks in the table rely on this value. A gap of exactly 30 (4000 to 4030) already starts a
  // new run, so the limit is excluded. From 0xFFFFFFF0 to 5 is a gap of 21 in unsigned arithmetic,
  // which continues the run.
  ASSERT_EQ(DoubleClickTicks(), 30u);
  struct Step {
    VMouseEvent event;
    int16_t count;
  };
  const struct Series {
    const char* name;
    std::vector<Step> steps;
  } series[] = {
      {"two pixels apart", {{Down(10, 10, 1000), 1}, {Down(12, 8, 1010), 2}, {Down(12, 8, 1020), 3}}},
      {"three pixels apart", {{Down(200, 10, 2000), 1}, {Down(203, 10, 2010), 1}}},
      {"an up between two downs is not counted",
       {{Down(400, 10, 3000), 1}, {Up(400, 10, 3005), 0}, {Down(400, 10, 3010), 2}}},
      {"too late", {{Down(600, 10, 4000), 1}, {Down(600, 10, 4030), 1}}},
      {"ticks that wrap", {{Down(800, 10, 0xFFFFFFF0u), 1}, {Down(800, 10, 5), 2}}},
  };
  for (const Series& s : series) {
    SCOPED_TRACE(s.name);
    for (Step step : s.steps) {
      step.event.CountClicks();
      EXPECT_EQ(step.event.GetClickCount(), step.count);
    }
  }
  // Continues the table's last series: same place, 5 ticks after its second press, hence the
  // third. A series added after that one would break this.
  VMouseEvent triple = Down(800, 10, 10);
  triple.CountClicks();
  EXPECT_TRUE(triple.IsTripleClick());
  EXPECT_FALSE(triple.IsQuadrupleClick());
}

TEST_F(MouseEventTest, RecordsGiveButtonKeysAndWheelCount) {
  EventRecord record{};
  record.kind = kMouseDown;
  record.ticks = 77;
  record.point = Point{-5, 300};  // v, h
  record.modifiers = kControlKey | kShiftKey;
  VMouseEvent down(record);
  EXPECT_EQ(down.x, 300);
  EXPECT_EQ(down.y, -5);
  EXPECT_EQ(down.GetGlobalX(), 300);
  EXPECT_EQ(down.GetTicks(), 77u);
  EXPECT_FALSE(down.IsButtonUp());
  EXPECT_TRUE(down.IsSecondary());  // the control key makes a secondary click
  EXPECT_FALSE(down.IsCommandKey());
  EXPECT_TRUE(down.IsShiftKey());
  EventRecord back{};
  ASSERT_TRUE(down.GetEventRecord(&back));
  EXPECT_EQ(back.ticks, 77u);

  // A wheel turned two notches back, with no button held now.
  record.kind = kMouseWheelEvent;
  // The count is the low half read as signed, 0xFFFE = -2; the high half must not affect it.
  record.message = 0x1234FFFE;
  record.modifiers = kCommandKey | kOptionKey;
  // The same object is refilled, so the secondary click set by the control key must not survive.
  down.SetFromEventRecord(record);
  EXPECT_EQ(down.GetWheelCount(), -2);
  EXPECT_TRUE(down.IsButtonUp());
  EXPECT_TRUE(down.IsCommandKey());
  EXPECT_TRUE(down.IsOptionKey());
  EXPECT_FALSE(down.IsSecondary());

  // Copies keep everything but the record.
  down.Offset(-300, 0);
  // Offset moved the local x from 300 to 0 but left the global x at 300; the copy must keep both.
  VMouseEvent copy(down);
  EXPECT_EQ(copy.x, 0);
  EXPECT_EQ(copy.GetGlobalX(), 300);
  EXPECT_EQ(copy.GetExtra(), -2);
  EXPECT_TRUE(copy.IsOptionKey());
  EXPECT_FALSE(copy.HasRecord());
  EXPECT_FALSE(copy.GetEventRecord(&back));
}

TEST_F(MouseEventTest, TheLiveStateGivesAnEventAtTheMouse) {
  Document();
  input_.KeyDown(win::VK_SHIFT);
  input_.MoveTo(130, 140);
  EventRecord e{};
  EXPECT_FALSE(NextOf(kMouseDown, &e));  // lets the input through
  VMouseEvent live;
  EXPECT_EQ(live.x, 130);
  EXPECT_EQ(live.y, 140);
  EXPECT_EQ(live.GetGlobalY(), 140);
  EXPECT_EQ(live.GetTicks(), gSystem->GetTicks());
  EXPECT_TRUE(live.IsButtonUp());
  EXPECT_TRUE(live.IsShiftKey());
  EXPECT_FALSE(live.IsCommandKey());
  EXPECT_FALSE(live.HasRecord());
  EXPECT_EQ(live.GetClickCount(), 0);
  input_.KeyUp(win::VK_SHIFT);
}

// Scripted input through the layer: a double click, a right click and the
// wheel, as the event loop would take them.
TEST_F(MouseEventTest, ScriptedClicksAndWheelArriveAsEvents) {
  Document();
  input_.Click(150, 130);
  AdvanceClock(100000);  // 6 ticks
  input_.Click(151, 131);
  input_.RightClick(150, 130);
  input_.Wheel(150, 130, 2, InputScript::kShift);

  EventRecord e{};
  const int16_t expected[] = {1, 0, 2, 0};
  for (int16_t count : expected) {
    // A nonzero count stands for a press and 0 for a release, so the expected count also picks the
    // kind to fetch.
    ASSERT_TRUE(NextOf(count ? kMouseDown : kMouseUp, &e));
    VMouseEvent event(e);
    event.CountClicks();
    EXPECT_EQ(event.GetClickCount(), count);
  }
  ASSERT_TRUE(NextOf(kMouseDown, &e));
  VMouseEvent right(e);
  EXPECT_TRUE(right.IsSecondary());
  EXPECT_FALSE(right.IsButtonUp());
  ASSERT_TRUE(NextOf(kMouseWheelEvent, &e));
  VMouseEvent wheel(e);
  EXPECT_EQ(wheel.GetWheelCount(), 2);
  EXPECT_TRUE(wheel.IsShiftKey());  // a horizontal wheel
  EXPECT_EQ(wheel.GetGlobalX(), e.point.h);
  EXPECT_TRUE(wheel.IsButtonUp());

  // A wheel turned while the button is held: the live button says down.
  input_.Press(150, 130);
  input_.Wheel(150, 130, -1);
  // The release is scripted before the wheel event is fetched, yet that event must still report
  // the button as held.
  input_.Release(150, 130);
  ASSERT_TRUE(NextOf(kMouseWheelEvent, &e));
  VMouseEvent held(e);
  EXPECT_EQ(held.GetWheelCount(), -1);
  EXPECT_FALSE(held.IsButtonUp());
}

}  // namespace vmouse_event_test
