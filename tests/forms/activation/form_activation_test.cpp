// Activation and idle processing of a form window driven through
// FormHandleEvent on the virtual clock: timers, activation and deactivation
// with their form events, the plug-in area's activation, outside calls
// waiting for the front form, a resize noticed at idle, and tips.
#include "tests/forms/activation/activation_fixture.h"

#include "platform/testkit/input_script.h"

namespace {

constexpr int16_t kTimerEvent = 27;

using FormActivation = ActivationRun;

TEST_F(FormActivation, TimersFireByTheirIntervalOnTheVirtualClock) {
  struct Case {
    int32_t interval;
    int32_t low, high;  // fires over 10 seconds of passes 10 ticks apart
  };
  for (const Case c : {Case{-1, 60, 60}, Case{60, 9, 10}, Case{0, 0, 0}}) {
    SetCount("vTicks", 0);
    const int16_t method = Counter("vTicks");
    Open(Form({{}, {Field(kName, 0)}}));
    GiveFormMethod(method, Bit(kTimerEvent));
    form_->timerInterval = c.interval;
    form_->lastTimerTick = int32_t(CurrentTicks());
    for (int pass = 0; pass < 60; ++pass) {
      AdvanceClock(10 * 1000000 / 60);
      Send(kFormEventIdle);
    }
    EXPECT_GE(Count("vTicks"), c.low) << c.interval;
    EXPECT_LE(Count("vTicks"), c.high) << c.interval;
    Close();
  }
}

TEST_F(FormActivation, ActivationLightsAndDimsTheFormAndTellsItsMethods) {
  const int16_t method = Counter("vEvents");
  SetCount("vEvents", 0);
  Handle name = Field(kName, 0);
  Open(Form({{}, {name}}));
  GiveFormMethod(method, Bit(kFormEventActivated) | Bit(kFormEventDeactivated));
  GiveScrollBars(500);
  EnterObject(form_->table, form_->record, name, Context());
  auto* editor = reinterpret_cast<TextEditRecord*>(form_->entryEditor);
  ASSERT_NE(editor, nullptr);
  const auto bar = [&] { return reinterpret_cast<ControlHandle>(form_->vScrollBar)->hilite; };

  Activate(false);
  EXPECT_FALSE(editor->active);
  EXPECT_EQ(bar(), 255);
  EXPECT_EQ(Count("vEvents"), 1);
  Activate(true);
  EXPECT_TRUE(editor->active);
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(Count("vEvents"), 2);
  // The methods saw no editor; it is the focus's again afterwards.
  EXPECT_EQ(form_->entryEditor, reinterpret_cast<Handle>(editor));

  // With the stack nearly used up the controls still follow, the methods
  // are not run.
  answers().stackLeft = 15000;
  Activate(false);
  EXPECT_EQ(bar(), 255);
  Activate(true);
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(Count("vEvents"), 2);

  // An idle pass in front with the bar still dimmed repairs the missed
  // activation as the activate event it should have been.
  HiliteControlRecord(reinterpret_cast<ControlHandle>(form_->vScrollBar), 255);
  answers().stackLeft = 100000;
  Send(kFormEventIdle);
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(Count("vEvents"), 3);
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vEvents"), 3);
}

TEST_F(FormActivation, AFocusedPluginAreaHearsOfEachChangeOnce) {
  Handle area = Active(10, "vArea", 0);
  Open(Form({{}, {area}}));
  form_->entryObject = area;
  form_->lastEnteredObject = area;
  FormEventContext& context = *Context();
  answers().areaEvents.clear();
  ActivateFormWindow(&context, true, false);
  ActivateFormWindow(&context, true, false);
  EXPECT_EQ(AreaEventsOf(kAreaEventActivate), 1);
  // A real activate event is passed on even without a change.
  ActivateFormWindow(&context, true, true);
  EXPECT_EQ(AreaEventsOf(kAreaEventActivate), 2);
  EXPECT_EQ(answers().areaEvents.back().second.ticks, 1u);
  ActivateFormWindow(&context, false, false);
  ActivateFormWindow(&context, false, false);
  EXPECT_EQ(AreaEventsOf(kAreaEventDeactivate), 1);
}

TEST_F(FormActivation, AnOutsideCallWaitsForTheFormToBeInFront) {
  SetCount("vCalls", 0);
  const int16_t method = Counter("vCalls");
  Open(Form({{}, {Field(kName, 0)}}));
  GiveFormMethod(method, Bit(kFormEventOutsideCallRun));
  FormWindow other{};
  answers().stackTop = &other;
  answers().outsideCall = true;
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vCalls"), 0);
  EXPECT_TRUE(answers().outsideCall);
  // In a dialog form the call runs at once.
  CurrentFormRunState()->dialogFormMode = 1;
  Send(kFormEventIdle);
  CurrentFormRunState()->dialogFormMode = 0;
  EXPECT_EQ(Count("vCalls"), 1);
  answers().outsideCall = true;
  answers().stackTop = form_;
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vCalls"), 2);
  EXPECT_FALSE(answers().outsideCall);
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vCalls"), 2);
}

TEST_F(FormActivation, AWindowResizedFromOutsideIsLaidOutAtTheNextIdlePass) {
  SetCount("vResized", 0);
  const int16_t method = Counter("vResized");
  Open(Form({{}, {Field(kName, 0)}}));
  GiveFormMethod(method, Bit(kFormEventResize));
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vResized"), 0);
  ResizeWindowRecord(window_, 300, 200, true);
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vResized"), 1);
  EXPECT_EQ(form_->layoutRect.right - form_->layoutRect.left, 300);
  EXPECT_EQ(form_->contentRect.bottom, 200);
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vResized"), 1);
}

TEST_F(FormActivation, NoTipShowsOverAnObjectWithoutHelp) {
  Handle name = Field(kName, 0);
  Open(Form({{}, {name}}));
  // The mouse rests over the field longer than the tip delay.
  Point local{10, 50};
  Point global = local;
  SetCurrentPort(&window_->port);
  LocalToGlobalPoint(&global);
  InputScript input;
  const win::POINT at = GlobalToScreen(global);
  input.MoveTo(at.x, at.y);
  for (int pass = 0; pass < 8; ++pass) {
    AdvanceClock(30 * 1000000 / 60);
    Send(kFormEventIdle);
    EXPECT_EQ(form_->tipObject, nullptr) << pass;
  }
}

}  // namespace
