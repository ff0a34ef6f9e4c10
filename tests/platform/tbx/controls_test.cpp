// Scroll bar controls and the buttons, check boxes and radio buttons: parts under a point, the window's chain of controls,
// value and range, and tracking a held arrow or the thumb through the trap.
#include <gtest/gtest.h>

#include "platform/gfx/surface.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/trap_table.h"
#include "platform/time/clock.h"
#include "tests/platform/tbx/tbx_fixture.h"

namespace {

class ControlsTest : public TbxTest {
 protected:
  void SetUp() override {
    TbxTest::SetUp();
    window_ = Document(Rect{100, 100, 300, 300});
    SetCurrentPort(&window_->port);
    // A vertical bar 16 wide and 200 tall at the window's right: arrows
    // 16 high at both ends, a 16-pixel thumb on the 168-pixel track.
    const Rect r{0, 184, 200, 200};
    bar_ = NewControlRecord(window_, &r, nullptr, true, 0, 0, 100, kScrollBarDefinition, 0);
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    DisposeControlRecord(bar_);
    DisposeWindowRecord(window_);
    TbxTest::TearDown();
  }
  // A point local to the window, as the script's screen point.
  win::POINT Screen(int16_t h, int16_t v) const {
    Point p{int16_t(v + 100), int16_t(h + 100)};
    return GlobalToScreen(p);
  }

  WindowPtr window_ = nullptr;
  ControlHandle bar_ = nullptr;
};

TEST_F(ControlsTest, PartsOfAScrollBarFollowItsValueAndState) {
  struct Case {
    int16_t value;
    uint8_t hilite;
    int16_t maximum;
    int16_t v;
    int16_t part;
  };
  const Case cases[] = {
      {0, 0, 100, 5, kInUpArrowPart},      {0, 0, 100, 195, kInDownArrowPart},
      {0, 0, 100, 20, kInThumbPart},       {0, 0, 100, 100, kInPageDownPart},
      {100, 0, 100, 100, kInPageUpPart},   {100, 0, 100, 175, kInThumbPart},
      {50, 0, 100, 95, kInThumbPart},      {0, kControlInactive, 100, 5, 0},
      {0, 0, 0, 5, 0},  // no range: nothing to hit
  };
  for (const Case& c : cases) {
    SetControlRecordMaximum(bar_, c.maximum);
    SetControlRecordValue(bar_, c.value);
    bar_->hilite = c.hilite;
    ControlHandle hit = nullptr;
    EXPECT_EQ(FindControlPart(Point{c.v, 190}, window_, &hit), c.part) << c.value << " at " << c.v;
    EXPECT_EQ(hit, bar_);
  }
  ControlHandle hit = bar_;
  EXPECT_EQ(FindControlPart(Point{5, 10}, window_, &hit), 0);
  EXPECT_EQ(hit, nullptr);
}

TEST_F(ControlsTest, ValueStaysInItsRangeAndTheNewestControlLiesOnTop) {
  SetControlRecordValue(bar_, 500);
  EXPECT_EQ(GetControlRecordValue(bar_), 100);
  SetControlRecordMaximum(bar_, 40);
  EXPECT_EQ(GetControlRecordValue(bar_), 40);
  SetControlRecordMinimum(bar_, 60);
  EXPECT_EQ(GetControlRecordMaximum(bar_), 60);
  EXPECT_EQ(GetControlRecordValue(bar_), 60);
  EXPECT_EQ(GetControlRecordViewSize(bar_), 0);  // no page size until one is set
  SetControlRecordViewSize(bar_, -4);
  EXPECT_EQ(GetControlRecordViewSize(bar_), 0);

  const Rect r{0, 150, 50, 200};
  ControlHandle button = NewControlRecord(window_, &r, reinterpret_cast<ConstStringPtr>("\x02OK"), true, 0, 0, 1, 0, 0);
  ControlHandle hit = nullptr;
  EXPECT_EQ(FindControlPart(Point{20, 190}, window_, &hit), kInButtonPart);
  EXPECT_EQ(hit, button);
  EXPECT_EQ(FirstWindowControl(window_), button);
  EXPECT_EQ(NextWindowControl(button), bar_);
  DisposeControlRecord(button);
  EXPECT_EQ(FirstWindowControl(window_), bar_);
  EXPECT_EQ(NextWindowControl(bar_), nullptr);

  MoveControlRecord(bar_, 10, 20);
  SizeControlRecord(bar_, 16, 100);
  EXPECT_EQ(bar_->rect.left, 10);
  EXPECT_EQ(bar_->rect.top, 20);
  EXPECT_EQ(bar_->rect.bottom, 120);
}

int gActions = 0;
int16_t gActionPart = 0;
void CountAction(ControlHandle, int16_t part) {
  ++gActions;
  gActionPart = part;
}

TEST_F(ControlsTest, AHeldArrowRepeatsItsActionOnTheClockAndAnswersItsPart) {
  ASSERT_NE(GetTrapRoutine(trap::kTrackControl, TrapKind::kToolboxTrap), nullptr);
  gActions = 0;
  const win::POINT at = Screen(190, 195);
  input_.Press(at.x, at.y);
  for (int i = 0; i < 5; ++i) input_.MoveTo(at.x, at.y);
  input_.Release(at.x, at.y);
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  const uint32_t before = CurrentTicks();
  EXPECT_EQ(TrackControlPart(bar_, Point{195, 190}, CountAction), kInDownArrowPart);
  EXPECT_EQ(gActions, 6);  // once at the press, then once a pass
  EXPECT_EQ(gActionPart, kInDownArrowPart);
  EXPECT_GE(CurrentTicks() - before, 5u);
  EXPECT_EQ(bar_->hilite, 0);
}

TEST_F(ControlsTest, ReleasedOutsideItsPartTrackingAnswersNone) {
  gActions = 0;
  const win::POINT at = Screen(190, 5), away = Screen(20, 150);
  input_.Press(at.x, at.y);
  input_.MoveTo(away.x, away.y);
  input_.Release(away.x, away.y);
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  EXPECT_EQ(TrackControlPart(bar_, Point{5, 190}, CountAction), 0);
  EXPECT_EQ(gActions, 1);  // only while it was in the arrow
}

TEST_F(ControlsTest, TheThumbSetsTheValueWhereItIsReleased) {
  // Thumb from 16 to 32; dragged 76 down: half the 152-pixel span.
  const win::POINT at = Screen(190, 20), to = Screen(190, 96);
  input_.Press(at.x, at.y);
  input_.MoveTo(to.x, to.y);
  input_.Release(to.x, to.y);
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  EXPECT_EQ(TrackControlPart(bar_, Point{20, 190}, nullptr), kInThumbPart);
  EXPECT_EQ(GetControlRecordValue(bar_), 50);
}

// Buttons answer the button part, check boxes and radio buttons their own; the
// value marks the box (an X, a dash for mixed) or the circle (a dot).
TEST_F(ControlsTest, CheckBoxesAndRadioButtonsShowTheirValueAndAnswerTheirPart) {
  const uint8_t* title = reinterpret_cast<const uint8_t*>("\x05" "Label");
  struct Case {
    int16_t definition;
    int16_t value;
    int16_t part;
    bool centreInked;  // the box's centre: the X's crossing or the radio's dot
    bool besideInked;  // 2 pixels left of it: the mixed dash or the dot
  };
  const Case cases[] = {
      {kPushButtonDefinition, 0, kInButtonPart, false, false},
      {kCheckBoxDefinition, 0, kInCheckBoxPart, false, false},
      {kCheckBoxDefinition, 1, kInCheckBoxPart, true, false},
      {kCheckBoxDefinition, 2, kInCheckBoxPart, true, true},
      {kRadioButtonDefinition, 0, kInCheckBoxPart, false, false},
      {kRadioButtonDefinition, 1, kInCheckBoxPart, true, true},
  };
  const gfx::Surface& pixels = *PortSurface(&window_->port);
  auto inked = [&](int32_t h, int32_t v) { return (pixels.PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFF; };
  for (const Case& c : cases) {
    // The 12-pixel box lies from (20, 44) to (32, 56): its centre is (26, 50).
    const Rect r{40, 20, 60, 120};
    ControlHandle control = NewControlRecord(window_, &r, title, true, c.value, 0, 2, c.definition, 0);
    ASSERT_NE(control, nullptr);
    ControlHandle hit = nullptr;
    EXPECT_EQ(FindControlPart(Point{50, 60}, window_, &hit), c.part) << c.definition;
    EXPECT_EQ(hit, control);
    if (c.definition != kPushButtonDefinition) {
      EXPECT_TRUE(inked(20, 50)) << "the box's left edge, " << c.definition;
      EXPECT_EQ(inked(26, 50), c.centreInked) << c.definition << " value " << c.value;
      EXPECT_EQ(inked(24, 50), c.besideInked) << c.definition << " value " << c.value;
    }
    DisposeControlRecord(control);
  }
}

// A bar draws its arrows and its patterned track whether it can scroll or
// not; only a bar that can shows its thumb, and the arrows of one that
// cannot are grey.
TEST_F(ControlsTest, AScrollBarDrawsItsArrowsAndTrackAndAThumbWhenItCanScroll) {
  struct Case {
    const char* name;
    int16_t maximum;
    uint8_t hilite;
    bool thumb;
  };
  const Case cases[] = {
      {"with a range", 100, 0, true},
      {"without a range", 0, 0, false},
      {"inactive", 100, kControlInactive, false},
  };
  const gfx::Surface& pixels = *PortSurface(&window_->port);
  auto rgb = [&](int32_t h, int32_t v) { return pixels.PixelAt(h, v) & 0xFFFFFF; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetControlRecordMaximum(bar_, c.maximum);
    SetControlRecordValue(bar_, 0);
    HiliteControlRecord(bar_, c.hilite);
    DrawControlRecord(bar_);
    // The widest line of each arrow, one row beside its box's middle.
    const uint32_t arrow = c.thumb ? 0x000000u : 0x808080u;
    EXPECT_EQ(rgb(192, 9), arrow);
    EXPECT_EQ(rgb(192, 191), arrow);
    // Where the thumb of value 0 lies (16 to 32), and the track below it.
    int inkedInThumb = 0, inkedInTrack = 0;
    for (int16_t v = 18; v < 30; ++v)
      for (int16_t h = 186; h < 198; ++h) inkedInThumb += rgb(h, v) != 0xFFFFFF;
    for (int16_t v = 98; v < 110; ++v)
      for (int16_t h = 186; h < 198; ++h) inkedInTrack += rgb(h, v) != 0xFFFFFF;
    EXPECT_GT(inkedInTrack, 0);
    EXPECT_EQ(inkedInThumb, c.thumb ? 0 : inkedInTrack);
  }
}

}  // namespace
