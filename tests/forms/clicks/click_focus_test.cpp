// Clicks that move the keyboard focus, over the entry check tables: a
// refused value keeps the focus while a focusable button still acts, a
// Cancel button is not held by the entry's checks, a click in the focused
// text places the caret (not one made by program), and a valid value is
// stored as the focus moves on. The buttons' look answers every tracking
// as released inside and lets buttons take the focus.
#include "forms/clicks/object_clicks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/actions/command_states.h"
#include "forms/entry/entry_filter.h"
#include "forms/focus/data_entry.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_host.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "tests/forms/checks/entry_check_fixture.h"
#include "tests/forms/method_lines.h"

namespace click_focus_test {

int32_t gTracked = 0;
// Gives buttons the keyboard focus when asked.
int32_t ReleasedInsideLook(LookPart* part) {
  if (part->kind == kLookTrackingQuery) part->result = 1;
  if (part->kind != kLookTrackPart) return 0;
  ++gTracked;
  part->result = 1;
  return 0;
}

class ClickFocus : public EntryCheckTest {
 protected:
  void SetUp() override {
    EntryCheckTest::SetUp();
    if (HasFatalFailure()) return;
    static FormRunHandlers run{};
    run = FormRunHandlers{};
    AddFormEventHandlers(&run);
    AddDataEntryHandlers(&run);
    AddClickHandlers(&run);
    run.deactivateTextEditor = [](Handle editor) { TextEditDeactivate(reinterpret_cast<TextEditRecord*>(editor)); };
    run.disposeTextEditor = [](Handle editor) { TextEditDispose(reinterpret_cast<TextEditRecord*>(editor)); };
    run.disposeEntryFilter = [](Handle filter) { DisposeEntryFilter(&filter); };
    InstallFormRunHandlers(&run);
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    InstallFormShellHooks(&shell);
    const Rect bounds{40, 40, 440, 540};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 0,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    form_.window = window_;
    form_.table = TableDescriptorOf(kEntries);
    form_.tableNumber = kEntries;
    form_.record = Record(kEntries);
    form_.recordNumber = kNewRecord;
    form_.entryAllowed = 1;
    form_.contentRect = Rect{0, 0, 400, 500};
    form_.currentPage = 1;
    InitFormEventContext(&context_, &form_, &event_);
    gTracked = 0;
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    DisposeEntryEditor(&form_);  // its undo copy and entry filter too
    InstallFormRunHandlers(nullptr);
    InstallFormShellHooks(nullptr);
    ResetFormRunState(0);
    // Each object is freed on its own.
    for (Handle h : objects_) ObjectHead(h)->next = 0;
    const int32_t before = LiveHandleCount();
    if (window_) DisposeWindowRecord(window_);
    handles_ -= before - LiveHandleCount();
    EntryCheckTest::TearDown();
  }

  // An enterable variable object of display type `type` at `top`, put at
  // the end of the form's objects.
  Handle Shown(const char* name, uint8_t type, int16_t top, bool withOptions = false) {
    Handle object = VariableObjectOf(name, type, withOptions);
    ActiveData(object)->enterable = 1;
    ObjectHead(object)->rect = Rect{top, 0, int16_t(top + 20), 100};
    if (form_.objects) {
      Handle last = form_.objects;
      while (ObjectHead(last)->next) last = HandleFromBits(ObjectHead(last)->next);
      ObjectHead(last)->next = BitsFromHandle(object);
    } else {
      form_.objects = object;
    }
    return object;
  }
  // The object has the focus with `text` typed into its editor.
  void Focus(Handle object, const std::string& text) {
    if (form_.entryEditor) TextEditDispose(reinterpret_cast<TextEditRecord*>(form_.entryEditor));
    const Rect r = ObjectHead(object)->rect;
    TextEditRecord* editor = TextEditNewStyled(&r, &r);
    TextEditSetText(text.data(), int32_t(text.size()), editor);
    TextEditSelect(int32_t(text.size()), int32_t(text.size()), editor);
    form_.entryObject = object;
    form_.entryEditor = reinterpret_cast<Handle>(editor);
    ActiveData(object)->modified = 1;
  }
  TextEditRecord* Editor() const { return reinterpret_cast<TextEditRecord*>(form_.entryEditor); }
  void ClickAt(Point local, uint32_t ticks = 100) {
    event_ = EventRecord{kMouseDown, 0, ticks, local, 0};
    InitFormEventContext(&context_, &form_, &event_);
    form_.doubleClick = 0;
    FormObjectClick(&context_);
  }
  static TaggedValue Longint(int32_t n) {
    TaggedValue v{};
    MakeLongintValue(&v, n);
    return v;
  }
  // A vCount entry of "42" that its range (at most 10) refuses.
  Handle RefusedCount() {
    Handle count = Shown("vCount", 0, 0, true);
    SetRangeReal(&OptionsOf(count)->rangeMax, kRangeReal, 10);
    SetVariable("vCount", Longint(7));
    Focus(count, "42");
    return count;
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
  EventRecord event_{};
  FormEventContext context_{};
};

// The leave is refused: the focus stays and nothing is entered, but a
// button that may hold the focus is still pressed and its method runs.
TEST_F(ClickFocus, ARefusedValueKeepsTheFocusWhileAButtonStillActs) {
  const int16_t method = SaveMethodLines({"vClicks:=vClicks+1"});
  handles_ = LiveHandleCount();  // the saved method stays loaded
  Handle count = RefusedCount();
  Handle go = Shown("bGo", 2, 40);
  ActiveData(go)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(&ReleasedInsideLook));
  ActiveData(go)->methodId = method;
  ActiveData(go)->eventMask = uint32_t(1) << kEventClick;
  SetVariable("bGo", Longint(0));
  SetVariable("vClicks", Longint(0));
  const size_t alerts = shell_->forms.size();
  ClickAt(Point{50, 50});
  EXPECT_EQ(form_.entryObject, count);
  EXPECT_NE(form_.entryEditor, nullptr);
  EXPECT_EQ(shell_->forms.size(), alerts + 1) << "the refusal is told";
  EXPECT_EQ(gTracked, 1);
  const TaggedValue clicks = Variable("vClicks");
  EXPECT_EQ(ValueAsNumber(&clicks), 1);
  const TaggedValue kept = Variable("vCount");
  EXPECT_EQ(ValueLongint(&kept), 7);
}

// A Cancel button that takes no focus closes the form as cancelled even
// though the value typed would be refused, and shows no refusal.
TEST_F(ClickFocus, ACancelButtonIsNotHeldByTheEntrysCheck) {
  RefusedCount();
  Handle cancel = Shown("bCancel", 2, 40);
  ActiveData(cancel)->enterable = 0;
  ActiveData(cancel)->action = kActionCancel;
  ActiveData(cancel)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(&ReleasedInsideLook));
  SetVariable("bCancel", Longint(0));
  const size_t alerts = shell_->forms.size();
  ClickAt(Point{50, 50});
  EXPECT_EQ(form_.closeRequested, 1);
  EXPECT_EQ(form_.cancelled, 1);
  EXPECT_EQ(form_.endReason, kEndCancel);
  EXPECT_EQ(shell_->forms.size(), alerts);

  // Any other button that takes no focus is held: the click is dropped.
  form_.closeRequested = form_.cancelled = form_.endReason = 0;
  ActiveData(cancel)->action = kActionAccept;
  ClickAt(Point{50, 50}, 200);
  EXPECT_EQ(form_.closeRequested, 0);
  EXPECT_EQ(gTracked, 1);
}

// A click in the focused text places the caret there; the same click made
// by program leaves the selection alone.
TEST_F(ClickFocus, AClickInTheFocusedTextPlacesTheCaretUnlessByProgram) {
  Handle name = Shown("vName", 0, 0);
  SetVariable("vName", AlphaValue("Hello"));
  Focus(name, "Hello");
  event_ = EventRecord{kMouseDown, 0, 50, Point{0, kWhereEntryObject}, 0};
  FormObjectClick(&context_);
  EXPECT_EQ(Editor()->selStart, 5);
  ClickAt(Point{10, 1});
  EXPECT_EQ(Editor()->selStart, 0);
  EXPECT_EQ(Editor()->selEnd, 0);
  EXPECT_EQ(form_.entryObject, name);
}

// A valid value is stored as the focus leaves for the object clicked.
TEST_F(ClickFocus, AValidValueIsStoredAsTheFocusMovesOn) {
  Handle count = Shown("vCount", 0, 0);
  Handle other = Shown("vOther", 0, 40);
  SetVariable("vCount", Longint(7));
  SetVariable("vOther", Longint(0));
  Focus(count, "9");
  ClickAt(Point{50, 50});
  const TaggedValue stored = Variable("vCount");
  EXPECT_EQ(ValueLongint(&stored), 9);
  EXPECT_EQ(context_.hitObject, other);
  EXPECT_EQ(form_.entryObject, other);
  EXPECT_NE(form_.entryEditor, nullptr);
}

// Entering an object by program makes it the entry object and lets it
// behave as clicked by program: no click is remembered for a double click.
TEST_F(ClickFocus, EnteringAndClickingByProgramMovesTheFocusOnly) {
  Handle name = Shown("vName", 0, 0);
  SetVariable("vName", Longint(5));
  form_.lastClickObject = name;
  event_ = EventRecord{kMouseDown, 0, 80, Point{0, 0}, kModifierShift};
  EnterObjectAndClick(form_.table, form_.record, name, &context_);
  EXPECT_EQ(form_.entryObject, name);
  ASSERT_NE(form_.entryEditor, nullptr);
  EXPECT_EQ(event_.point.h, kWhereEntryObject);
  EXPECT_EQ(event_.modifiers, 0);
  EXPECT_EQ(form_.lastClickObject, nullptr);
  EXPECT_EQ(form_.lastClickTick, 80);
}

// A live indicator (options 32 or more) runs its data change method at each
// step of the drag; one that is not live runs none.
TEST_F(ClickFocus, ALiveIndicatorRunsItsDataChangeAtEachStep) {
  const int16_t method = SaveMethodLines({"vSteps:=vSteps+1"});
  handles_ = LiveHandleCount();  // the saved method stays loaded
  struct Case {
    const char* format;
    int32_t steps;
  };
  for (const Case c : {Case{"0;100;0;0;32", 4}, Case{"0;100;0", 0}}) {
    SCOPED_TRACE(c.format);
    Str255 format;
    SetP(format, c.format);
    Handle bar = NewVariableObject(format);
    objects_.push_back(bar);
    VariableObject* v = ActiveData(bar);
    SetP(v->variableName, "vBar");
    v->displayType = 12;
    v->head.rect = Rect{20, 0, 40, 100};
    v->methodId = method;
    v->eventMask = uint32_t(1) << kEventDataChange;
    form_.objects = bar;
    SetVariable("vBar", Longint(0));
    SetVariable("vSteps", Longint(0));
    // Pressed at 10, moved through 30 and 50, released at 70.
    GrafPtr kept = CurrentPort();
    SetCurrentPort(&window_->port);
    auto screen = [this](int16_t h) {
      Point p{30, h};
      LocalToGlobalPoint(&p);
      return GlobalToScreen(p);
    };
    EventRecord e{};
    while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) {
      if (e.kind == kUpdateEvent) {  // taken, or it would come back at every wait
        BeginWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
        EndWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
      }
    }
    {
      InputScript input;
      input.Press(screen(10).x, screen(10).y);
      input.MoveTo(screen(30).x, screen(30).y);
      input.MoveTo(screen(50).x, screen(50).y);
      input.Release(screen(70).x, screen(70).y);
      ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &event_, 10, nullptr));
      GlobalToLocalPoint(&event_.point);
      InitFormEventContext(&context_, &form_, &event_);
      FormObjectClick(&context_);
    }
    SetCurrentPort(kept);
    const TaggedValue steps = Variable("vSteps");
    EXPECT_EQ(ValueAsNumber(&steps), c.steps);
    const TaggedValue value = Variable("vBar");
    EXPECT_EQ(ValueLongint(&value), 70);
    form_.objects = nullptr;
  }
}

}  // namespace click_focus_test
