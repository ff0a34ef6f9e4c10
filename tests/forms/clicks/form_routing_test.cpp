// Mouse-down routing in a form window, driven by the scripted mouse: the
// close box, a click on a window behind, a wheel over a window behind, the
// zoom box within the form's largest size, and clicks in the content on
// objects and on controls.
#include <cstring>
#include <string>

#include "forms/activation/form_activation.h"
#include "forms/clicks/form_routing.h"
#include "forms/clicks/object_clicks.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_zoom.h"
#include "tests/forms/clicks/routing_fixture.h"

namespace {

using FormRouting = RoutingTest;

// Runs one press on the close box per table row and reads the outcome from the form's three end
// fields and the recorded form events. The form ends by itself only when the button is released
// over the box, event 22 is not asked for, no close method is named, and the form is either on the
// window stack or in dialog mode.
TEST_F(FormRouting, TheCloseBoxEndsTheFormOrLeavesItToWhatTheWindowNames) {
  NewActive(2, Rect{10, 10, 30, 80}, "bOK");
  ShowLast();
  Handle header = NewFormHeader(1);
  ASSERT_NE(header, nullptr);
  struct Case {
    const char* name;
    uint8_t dialogMode;
    bool stacked;
    const char* closeMethod;
    bool asksEvent22;
    bool releaseInside;
    bool ends;
    bool runsEvent22;
  };
  // The second and fifth rows differ only in dialogMode: without a stack entry a plain form stays
  // open, while a dialog form is cancelled.
  const Case cases[] = {
      {"nothing named: cancelled", 0, true, "", false, true, true, false},
      {"no window stack", 0, false, "", false, true, false, false},
      {"the form asks for event 22", 0, true, "", true, true, false, true},
      {"a close method is named", 0, true, "Closer", false, true, false, false},
      {"dialog form, no stack", 1, false, "", false, true, true, false},
      {"released outside", 0, true, "", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one form, so the end fields, the event list and the stack are reset first;
    // otherwise a cancelled row would leak into the next.
    form_.closeRequested = form_.cancelled = form_.endReason = 0;
    FormEvents().clear();
    Stack().clear();
    if (c.stacked) Stack().push_back(&form_);
    CurrentFormRunState()->dialogFormMode = c.dialogMode;
    SetP(CloseMethod(), c.closeMethod);
    // The mask has one bit per event number, so asking for event 22 means setting bit 22,
    // 0x400000.
    ObjectAs<FormHeader>(header)->eventMask = c.asksEvent22 ? (1u << 22) : 0;
    form_.formHeader = header;
    const Point box = PartPoint(window_, kInGoAway);
    // The outside release lands in the content at local 100, 100, so the press alone must not
    // close the form.
    const Point up = c.releaseInside ? box : Global(window_, 100, 100);
    EventRecord down = PressGlobal(box, up);
    Send(&down);
    DrainEvents();
    EXPECT_EQ(form_.closeRequested, c.ends ? 1 : 0);
    EXPECT_EQ(form_.cancelled, c.ends ? 1 : 0);
    EXPECT_EQ(form_.endReason, c.ends ? kEndCancel : 0);
    // The whole list is compared, so in the row that asks for event 22, a second run of it or some
    // other event beside it fails too.
    EXPECT_EQ(FormEvents() == std::vector<int16_t>{22}, c.runsEvent22);
  }
  CurrentFormRunState()->dialogFormMode = 0;
  // The form must drop its reference before the header handle is freed.
  form_.formHeader = nullptr;
  FreeHandle(header);
}

// Sends the same click twice to a window behind. The first may only change the window order; the
// second must reach the object of the form listed for that window, even though another form was in
// front at the start.
TEST_F(FormRouting, AClickOnAWindowBehindOnlyBringsItForwardThenItsFormTakesClicks) {
  NewActive(2, Rect{10, 10, 30, 80}, "bOK");
  ShowLast();
  WindowPtr other = OtherWindow(Rect{100, 420, 260, 620});
  FormWindow back{};
  back.window = other;
  back.contentRect = other->port.portRect;
  back.windowRect = other->port.portRect;
  back.opened = 1;
  back.entryAllowed = 1;
  back.objects = NewActive(2, Rect{20, 20, 40, 90}, "bOther");
  Stack().push_back(&back);
  // Unless the other window starts out behind, the first click would prove nothing about bringing
  // it forward.
  ASSERT_EQ(FrontWindow(), window_);

  EventRecord first = PressGlobal(Global(other, 30, 30), Global(other, 30, 30));
  Send(&first);
  DrainEvents();
  EXPECT_EQ(FrontWindow(), other);
  EXPECT_TRUE(Clicks().empty()) << "the first click does nothing else";

  EventRecord second = PressGlobal(Global(other, 30, 30), Global(other, 30, 30));
  Send(&second);
  DrainEvents();
  ASSERT_EQ(Clicks().size(), 1u);
  EXPECT_EQ(Clicks()[0].object, back.objects) << "handed to the form window that owns the window";
  EXPECT_EQ(Clicks()[0].fromClick, 1);
  EXPECT_EQ(EntryFromClick, 0);
}

// Both forms hold a list at the same local rectangle, so a wheel event matched by local point
// against the wrong form would move aFront instead of aChoice.
TEST_F(FormRouting, AWheelOverAWindowBehindScrollsItWithoutBringingItForward) {
  NewActive(2, Rect{10, 10, 30, 80}, "bOK");
  // The front form has an object at the same local place: the wheel is not
  // its own.
  NewActive(26, Rect{20, 20, 40, 120}, "aFront");
  ShowLast();
  SetTexts("aFront", {"one", "two", "three"}, 1);
  WindowPtr other = OtherWindow(Rect{100, 420, 260, 620});
  FormWindow back{};
  back.window = other;
  back.contentRect = other->port.portRect;
  back.windowRect = other->port.portRect;
  back.opened = 1;
  back.objects = NewActive(26, Rect{20, 20, 40, 120}, "aChoice");
  SetTexts("aChoice", {"one", "two", "three"}, 1);
  Stack().push_back(&back);

  struct Step {
    int32_t notches;
    int16_t current;
  };
  // The steps build on each other: from element 1, one notch up gives 2, another gives 3, and a
  // notch back gives 2.
  for (const Step s : {Step{1, 2}, Step{1, 3}, Step{-1, 2}}) {
    {
      InputScript input;
      const win::POINT at = GlobalToScreen(Global(other, 30, 30));
      input.Wheel(at.x, at.y, s.notches);
    }
    EventRecord wheel{};
    // Masks reach kind 15 only: the wheel comes with every kind.
    while (WaitForEvent(kEveryEvent, &wheel, 0, nullptr) && wheel.kind != kFormEventWheel) {
    }
    // The loop above also stops when the queue runs empty, so the kind is checked before the event
    // is sent.
    ASSERT_EQ(wheel.kind, kFormEventWheel);
    Send(&wheel);
    DrainEvents();
    EXPECT_EQ(FrontWindow(), window_);
    EXPECT_EQ(Current("aChoice"), s.current);
    EXPECT_EQ(Current("aFront"), 1);
  }
}

// Zooms from the same 300 by 200 start under two width limits. With 340 the window must stop at
// exactly 340; with 32767, the largest 16-bit value, it must grow past that.
TEST_F(FormRouting, ZoomGrowsTheWindowWithinTheFormsLargestSizeUnlessItIsUnlimited) {
  NewActive(2, Rect{10, 10, 30, 80}, "bOK");
  ShowLast();
  form_.resizableWidth = form_.resizableHeight = 1;
  form_.minWidth = form_.minHeight = 50;
  struct Case {
    int16_t maxWidth;
    bool limited;
  };
  int16_t unlimited = 0;
  for (const Case c : {Case{32767, false}, Case{340, true}}) {
    // The previous pass left the window zoomed, so its zoom state and size are put back before the
    // next limit is tried.
    SetWindowZoomState(window_, 0, 0);
    ResizeWindowRecord(window_, 300, 200, false);
    form_.maxWidth = c.maxWidth;
    const Point box = PartPoint(window_, kInZoomOut);
    EventRecord down = PressGlobal(box, box);
    Send(&down);
    DrainEvents();
    const int16_t width = int16_t(window_->port.portRect.right - window_->port.portRect.left);
    if (c.limited) {
      EXPECT_EQ(width, 340);
    } else {
      unlimited = width;
      EXPECT_GT(width, 340);
    }
    EXPECT_EQ(form_.windowRect.right, window_->port.portRect.right) << "laid out again";
  }
  // Since the variable starts at 0, this also fails if the unlimited pass never ran.
  EXPECT_GT(unlimited, 340);
}

// Clicks four places in the content and checks which ones reach the click step. An object arrives
// as itself and a titled control arrives with a null object, while the window scroll bar and the
// foreign control produce no click.
TEST_F(FormRouting, ContentClicksGoToObjectsAndControlsByWhatTheControlIs) {
  Handle button = NewActive(2, Rect{10, 10, 30, 80}, "bOK");
  ShowLast();
  const Rect barRect{0, 280, 185, 296};
  ControlHandle windowBar = NewControlRecord(window_, &barRect, kRunTimeControlTitle, true, 0, 0, 100,
                                             kScrollBarDefinition, 0);
  form_.vScrollBar = reinterpret_cast<::Handle>(windowBar);
  const Rect titledRect{150, 10, 170, 90};
  ControlHandle titled = NewControlRecord(window_, &titledRect, reinterpret_cast<ConstStringPtr>("\x02" "Go"), true,
                                          0, 0, 1, kPushButtonDefinition, 0);
  // Another part's control with a reference of its own that is no object.
  static uint8_t bytes[4] = {};
  // The address of this pointer has the shape of a handle, a pointer to a pointer, so it can be
  // followed as one without leading to a form object. Static storage keeps it valid for as long as
  // the control refers to it.
  static void* notAnObject = bytes;
  const Rect foreignRect{150, 120, 170, 200};
  ControlHandle foreign = NewControlRecord(window_, &foreignRect, kRunTimeControlTitle, true, 0, 0, 1,
                                           kPushButtonDefinition, reinterpret_cast<intptr_t>(&notAnObject));
  struct Case {
    const char* name;
    int16_t h, v;
    bool clicked;
    ::Handle object;
  };
  // Rectangles are written top, left, bottom, right, but these points are h, then v: 40, 160 falls
  // in the titled control, whose rows are 150 to 170 and columns 10 to 90.
  for (const Case c : {Case{"an object", 40, 20, true, button}, Case{"a titled control", 40, 160, true, nullptr},
                       Case{"the window scroll bar", 288, 90, false, nullptr},
                       Case{"a control of other code", 150, 160, false, nullptr}}) {
    SCOPED_TRACE(c.name);
    Clicks().clear();
    EventRecord down = PressGlobal(Global(window_, c.h, c.v), Global(window_, c.h, c.v));
    Send(&down);
    DrainEvents();
    // Stops the test on a wrong count, because the checks below index the first click.
    ASSERT_EQ(Clicks().size(), c.clicked ? 1u : 0u);
    if (!c.clicked) continue;
    EXPECT_EQ(Clicks()[0].object, c.object);
    EXPECT_EQ(Clicks()[0].fromClick, 1);
  }
  DisposeControlRecord(foreign);
  DisposeControlRecord(titled);
  DisposeControlRecord(windowBar);
  // The form must not keep pointing at the disposed scroll bar.
  form_.vScrollBar = nullptr;
}

// The window's scroll bar is found at the point the user pressed, whatever
// the window's place on the screen: its down arrow scrolls the form.
TEST_F(FormRouting, TheWindowScrollBarsDownArrowScrollsTheForm) {
  NewActive(2, Rect{10, 10, 30, 80}, "bOK");
  ShowLast();
  const Rect barRect{0, 280, 185, 296};
  ControlHandle windowBar = NewControlRecord(window_, &barRect, kRunTimeControlTitle, true, 0, 0, 100,
                                             kScrollBarDefinition, 0);
  form_.vScrollBar = reinterpret_cast<::Handle>(windowBar);
  // With the window at the screen origin, local and global points would be equal and a mix-up
  // between them would go unnoticed.
  ASSERT_NE(Global(window_, 288, 178).h, 288) << "the window is away from the screen's corner";
  // The bar spans rows 0 to 185 and columns 280 to 296, so 288, 178 is mid-width and 7 pixels
  // above its bottom edge, on the down arrow.
  EventRecord down = PressGlobal(Global(window_, 288, 178), Global(window_, 288, 178));
  Send(&down);
  DrainEvents();
  // The bar was created with value 0 and must move together with the form's own scroll offset.
  EXPECT_GT(GetControlRecordValue(windowBar), 0);
  EXPECT_GT(form_.scrollV, 0);
  DisposeControlRecord(windowBar);
  form_.vScrollBar = nullptr;
}

}  // namespace

namespace {

// With the run time's own click and entry steps: a click on an enterable
// text takes the focus there, with its editor.
TEST_F(FormRouting, AClickOnAnEnterableTextGivesItTheFocus) {
  // Static because the installed table is passed by address; it is refilled from the fixture's
  // table on each run before the real click and activation steps are added.
  static FormRunHandlers run{};
  run = FormRun();
  AddClickHandlers(&run);
  AddActivationHandlers(&run);
  InstallFormRunHandlers(&run);
  Handle first = NewActive(0, Rect{10, 10, 26, 200}, "vFirst");
  ShowLast();
  Handle second = NewActive(0, Rect{40, 10, 56, 200}, "vSecond");
  ShowLast();
  // Both texts are made enterable, so the focus has to be chosen by the click's position and not
  // by which object accepts entry.
  for (Handle o : {first, second}) {
    ActiveData(o)->enterable = 1;
    ActiveData(o)->modifiable = 1;
  }
  SetText("vFirst", "one");
  SetText("vSecond", "two");
  // Row 48 lies inside the second text, rows 40 to 56, and below the first, which ends at 26.
  EventRecord down = PressGlobal(Global(window_, 50, 48), Global(window_, 50, 48));
  Send(&down);
  DrainEvents();
  EXPECT_EQ(form_.entryObject, second);
  ASSERT_NE(form_.entryEditor, nullptr);
  auto* editor = reinterpret_cast<TextEditRecord*>(form_.entryEditor);
  // Both texts are three characters long, so this shows that the editor holds text; the
  // entryObject check is what tells the two apart.
  EXPECT_EQ(editor->teLength, 3);
  EXPECT_EQ(EntryFromClick, 0);
}

}  // namespace
