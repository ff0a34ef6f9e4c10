// Radio buttons and check boxes clicked with the scripted mouse in a form
// window, tracked by the grey-ramp look itself.
#include <gtest/gtest.h>

#include <vector>

#include "forms/actions/box_clicks.h"
#include "forms/actions/button_actions.h"
#include "tests/forms/form_window_fixture.h"

namespace played_clicks_test {

// Each test lays out objects with Box, presets their variables, then calls Play, which scripts one
// press and release and hands press_ to the click routine under test. The outcome is read back
// from the variables through Long. SetUp has to run first, because it points press_ at the
// fixture's context.
class PlayedClicks : public FormWindowTest {
 protected:
  PlayedClicks() : FormWindowTest(Rect{60, 40, 300, 300}) {}
  void SetUp() override {
    FormWindowTest::SetUp();
    press_ = PressRecord{0, 1, 0, &context_};
    CountHandles();
  }

  Handle Box(uint8_t type, const char* variable, int16_t top) {
    Handle h = NewActive(type, Rect{top, 20, int16_t(top + 20), 140}, variable);
    VariableObject* v = ActiveData(h);
    v->fontNumber = 1;
    v->fontSize = 12;
    v->lookProc = uint64_t(reinterpret_cast<uintptr_t>(LookRoutineFor(4)));
    ShowLast();
    return h;
  }
  static int32_t Long(const char* name) {
    const TaggedValue v = Get(name);
    // Any other tag gives -1, a value no test expects, so a variable that changed type fails the
    // comparison.
    return v.tag == kTagLongint ? ValueLongint(&v) : -1;
  }
  // Presses inside the object and releases at `releaseH`, `releaseV` (local),
  // then hands the press to `click`.
  template <typename Click>
  bool Play(Handle object, int16_t releaseV, int16_t releaseH, Click click) {
    const Rect r = ObjectHead(object)->rect;
    // For a box at top 20 the rect is 20, 20, 40, 140, so the press lands at v 30, h 26.
    const Point press{int16_t(r.top + 10), int16_t(r.left + 6)};
    const Point release{releaseV, releaseH};
    event_ = Mouse(press, release, {release});
    return click(object, &press_);
  }

  PressRecord press_{};
};

TEST_F(PlayedClicks, AClickOnARadioButtonSetsItAndClearsItsGroup) {
  Handle one = Box(kRadioButtonType, "aOne", 20);
  // Atwo shares aOne's first letter except for case and bThree does not, so clicking aOne must
  // clear Atwo and leave bThree at 1.
  Box(kRadioButtonType, "Atwo", 50);
  Box(kRadioButtonType, "bThree", 80);
  SetLong("aOne", 0);
  SetLong("Atwo", 1);
  SetLong("bThree", 1);
  // Released outside: nothing.
  EXPECT_FALSE(Play(one, 200, 250, ClickRadioButton));
  EXPECT_EQ(Long("aOne"), 0);
  EXPECT_EQ(Long("Atwo"), 1);
  // Released inside.
  EXPECT_TRUE(Play(one, 30, 30, ClickRadioButton));
  EXPECT_EQ(Long("aOne"), 1);
  EXPECT_EQ(Long("Atwo"), 0);
  EXPECT_EQ(Long("bThree"), 1);
}

TEST_F(PlayedClicks, AThreeStateCheckBoxStepsThroughItsValues) {
  Handle box = Box(kCheckBoxType, "cBox", 20);
  ActiveData(box)->typeByte1 = 1;
  SetLong("cBox", 0);
  std::vector<int32_t> seen;
  for (int i = 0; i < 3; ++i) {
    Play(box, 30, 30, ClickCheckBox);
    seen.push_back(Long("cBox"));
  }
  // Starting from 0, the third click wraps back to 0.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0}));
}

}  // namespace played_clicks_test
