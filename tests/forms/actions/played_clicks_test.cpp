// Radio buttons and check boxes clicked with the scripted mouse in a form
// window, tracked by the grey-ramp look itself.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/actions/box_clicks.h"
#include "forms/actions/button_actions.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_window.h"
#include "framework/views/looks/vlooks.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/input_script.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/form_test_bytes.h"
#include "tests/framework/core/object/framework_memory.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/looks/look_parts.h"

namespace played_clicks_test {

class PlayedClicks : public ::testing::Test {
 protected:
  FrameworkMemory memory_;  // the looks are framework objects
  void SetUp() override {
    win::ResetNativeWindows();
    StartToolboxEmulation(512000);
    UseVirtualClock(true);
    StartGraphics();
    InitStandardColours();
    const Rect bounds{60, 40, 300, 300};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 4,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentPort(&window_->port);
    const Rect all = window_->port.portRect;
    EraseRectArea(&all);
    form_.window = window_;
    form_.contentRect = all;
    FormOriginH = FormOriginV = 0;
    InitFormEventContext(&context_, &form_, &event_);
    press_ = PressRecord{0, 1, 0, &context_};
  }
  void TearDown() override {
    for (Handle h : objects_) FreeHandle(h);
    ClearVariableTable(ProcessVariableTable());
    DisposeWindowRecord(window_);
    UseVirtualClock(false);
    EndGraphics();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }

  Handle Box(uint8_t type, const char* variable, int16_t top) {
    Handle h = NewVariableObject(nullptr);
    VariableObject* v = ActiveData(h);
    SetP(v->variableName, variable);
    v->displayType = type;
    v->head.rect = Rect{top, 20, int16_t(top + 20), 140};
    v->fontNumber = 1;
    v->fontSize = 12;
    v->lookProc = uint64_t(reinterpret_cast<uintptr_t>(LookRoutineFor(4)));
    if (!objects_.empty()) ObjectHead(objects_.back())->next = BitsFromHandle(h);
    objects_.push_back(h);
    form_.objects = objects_.front();
    return h;
  }
  static void SetLong(const char* name, int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    uint8_t p[64];
    SetP(p, name);
    SetProcessVariable(p, &v);
  }
  static int32_t Long(const char* name) {
    uint8_t p[64];
    SetP(p, name);
    TaggedValue v;
    GetProcessVariable(p, &v);
    return v.tag == kTagLongint ? ValueLongint(&v) : -1;
  }
  // Presses inside the object and releases at `releaseH`, `releaseV` (local),
  // then hands the press to `click`.
  template <typename Click>
  bool Play(Handle object, int16_t releaseV, int16_t releaseH, Click click) {
    const Rect r = ObjectHead(object)->rect;
    Point press{int16_t(r.top + 10), int16_t(r.left + 6)};
    Point release{releaseV, releaseH};
    LocalToGlobalPoint(&press);
    LocalToGlobalPoint(&release);
    const win::POINT a = GlobalToScreen(press), b = GlobalToScreen(release);
    InputScript input;
    input.Press(a.x, a.y);
    input.MoveTo(b.x, b.y);
    input.Release(b.x, b.y);
    EXPECT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &event_, 10, nullptr));
    return click(object, &press_);
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
  EventRecord event_{};
  FormEventContext context_{};
  PressRecord press_{};
  std::vector<Handle> objects_;
};

TEST_F(PlayedClicks, AClickOnARadioButtonSetsItAndClearsItsGroup) {
  Handle one = Box(kRadioButtonType, "aOne", 20);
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
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0}));
}

}  // namespace played_clicks_test
