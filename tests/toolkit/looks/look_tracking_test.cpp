// Tracking by the looks with a scripted mouse: a toolbox window in the
// program's frame, a click taken as the form would take it, then the look's
// kind 4 follows the scripted moves and the release.
#include <gtest/gtest.h>

#include "platform/qd/text_drawing.h"
#include "tests/toolkit/layer_window_fixture.h"
#include "toolkit/looks/look_parts.h"

namespace {

using namespace win;

// A local point by its horizontal and vertical coordinates.
Point At(int16_t h, int16_t v) { return Point{v, h}; }

class LookTracking : public LayerWindowTest {
 protected:
  LookTracking() : LayerWindowTest(Rect{100, 100, 300, 500}, "\x03" "Doc") {}
  void SetUp() override {
    LayerWindowTest::SetUp();
    if (HasFatalFailure()) return;
    SetTextFont(0);
    SetTextSize(12);
  }
  // Presses at local `down`, moves through `path`, releases at local `up`,
  // takes the mouse-down as the form would and hands the part to the look.
  void Click(LookPartProc look, LookPart* part, Point down, Point up,
             std::initializer_list<Point> path = {}) {
    input_.Press(down.h + kScreenH, down.v + kScreenV);
    for (Point p : path) input_.MoveTo(p.h + kScreenH, p.v + kScreenV);
    input_.Release(up.h + kScreenH, up.v + kScreenV);
    EventRecord e;
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
    part->kind = kLookTrackPart;
    part->result = 0;
    look(part);
    DrainEvents();
  }
  static LookPart Part(int16_t subKind, Rect bounds, const char* title) {
    LookPart part{};
    part.subKind = subKind;
    part.bounds = bounds;
    part.state = kLookEnabled;
    part.text = reinterpret_cast<ConstStringPtr>(title);
    part.foreColor = -1;
    part.backColor = -2;
    return part;
  }
};

TEST_F(LookTracking, ThreeStateCheckBoxStepsThroughItsValues) {
  for (int16_t look : {1, 3, 4}) {
    LookPart box = Part(6, Rect{20, 20, 40, 200}, "\x05" "Check");
    box.state |= kLookThreeState;
    int16_t seen[3];
    for (int16_t& value : seen) {
      Click(LookRoutineFor(look), &box, At(30, 26), At(30, 28));
      EXPECT_EQ(box.result, 1);
      value = box.value;
    }
    EXPECT_EQ(seen[0], 1) << look;
    EXPECT_EQ(seen[1], 2) << look;
    EXPECT_EQ(seen[2], 0) << look;
    // A two-state box toggles; released outside, nothing changes.
    box.state = kLookEnabled;
    Click(LookRoutineFor(look), &box, At(30, 26), At(30, 26));
    EXPECT_EQ(box.value, 1) << look;
    Click(LookRoutineFor(look), &box, At(30, 26), At(30, 90), {At(30, 60)});
    EXPECT_EQ(box.result, 0) << look;
    EXPECT_EQ(box.value, 1) << look;
  }
}

TEST_F(LookTracking, RadioPairReleasedOnEitherButton) {
  for (int16_t look : {1, 2, 4}) {
    LookPart pair = Part(7, Rect{20, 20, 40, 380}, "\x06" "Yes;No");
    pair.value = 1;
    // The second button starts 40 pixels and the width of "Yes" after the
    // first one's left edge (look 2: 40 pixels after the first title's end).
    const int16_t yes = MeasureTextRun("Yes", 0, 3);
    const int16_t second = int16_t(look == 2 ? 20 + 20 + yes + 40 + 5 : 20 + 40 + yes + 5);
    Click(LookRoutineFor(look), &pair, At(second, 30), At(int16_t(second + 1), 30));
    EXPECT_EQ(pair.result, 1) << look;
    EXPECT_EQ(pair.value, 0) << look;
    pair.subKind = 7;
    Click(LookRoutineFor(look), &pair, At(25, 30), At(26, 30));
    EXPECT_EQ(pair.value, 1) << look;
    // Pressed on the second, released outside: unchanged.
    pair.subKind = 7;
    Click(LookRoutineFor(look), &pair, At(second, 30), At(second, 120), {At(second, 80)});
    EXPECT_EQ(pair.result, 0) << look;
    EXPECT_EQ(pair.value, 1) << look;
  }
}

TEST_F(LookTracking, PushButtonsPictureButtonsAndGrids) {
  for (int16_t look : {1, 3, 4}) {
    LookPart button = Part(4, Rect{20, 20, 44, 120}, "\x02OK");
    Click(LookRoutineFor(look), &button, At(50, 30), At(60, 32), {At(200, 100), At(55, 30)});
    EXPECT_EQ(button.result, 1) << look;
    EXPECT_EQ(button.value, 1) << look;
    button.value = 0;
    Click(LookRoutineFor(look), &button, At(50, 30), At(200, 100), {At(150, 90)});
    EXPECT_EQ(button.result, 0) << look;
    EXPECT_EQ(button.value, 0) << look;

    // A toggling picture button flips on a release inside.
    LookPart picture = Part(15, Rect{60, 20, 100, 60}, nullptr);
    Click(LookRoutineFor(look), &picture, At(30, 70), At(31, 71));
    EXPECT_EQ(picture.value, 1) << look;
    EXPECT_EQ(picture.result, 1) << look;
    Click(LookRoutineFor(look), &picture, At(30, 70), At(31, 71));
    EXPECT_EQ(picture.value, 0) << look;
    // One that stays down, set at once without tracking.
    picture.state2 = 3;
    Click(LookRoutineFor(look), &picture, At(30, 70), At(300, 150));
    EXPECT_EQ(picture.value, 1) << look;
    EXPECT_EQ(picture.result, 1) << look;

    // A grid of 3 by 2 cells over 120 by 60 pixels: the cell under the release.
    LookPart grid = Part(16, Rect{110, 20, 170, 140}, "\x03" "3;2");
    grid.value = 1;
    Click(LookRoutineFor(look), &grid, At(30, 120), At(70, 160), {At(110, 125)});
    EXPECT_EQ(grid.value, 5) << look;
    EXPECT_EQ(grid.result, 1) << look;
    Click(LookRoutineFor(look), &grid, At(70, 160), At(300, 160));
    EXPECT_EQ(grid.value, 0) << look;
    EXPECT_EQ(grid.result, 1) << look;

    // The same grid in form coordinates on a form scrolled 20 pixels to the
    // left and 30 up: hit where the window shows it; the bounds come back.
    LookPart scrolled = Part(16, Rect{140, 40, 200, 160}, "\x03" "3;2");
    scrolled.value = 1;
    FormScrollOffset = Point{-30, -20};
    Click(LookRoutineFor(look), &scrolled, At(30, 120), At(70, 160), {At(110, 125)});
    FormScrollOffset = Point{0, 0};
    EXPECT_EQ(scrolled.value, 5) << look;
    EXPECT_EQ(scrolled.bounds.top, 140) << look;
    EXPECT_EQ(scrolled.bounds.left, 40) << look;
  }
}

}  // namespace
