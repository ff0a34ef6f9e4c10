// The form window's own scroll bars: arrow and page steps bounded by the
// offset, the bar's maximum and the plane's 30000 pixels, the thumb dragged
// and an arrow held with the scripted mouse, and a refused subform row
// keeping the form in place.
#include "tests/forms/activation/activation_fixture.h"

#include "forms/scrolling/form_scroll_bars.h"
#include "platform/testkit/input_script.h"
#include "toolkit/ports/control_tracking.h"

namespace {

// Opens a fresh form window for each test. Most steps go straight to ScrollBarAction; the tests
// that hold the mouse go through ClickVBarPart, so that the tracking loop runs as well.
class FormScrollBars : public ActivationRun {
 protected:
  void SetUp() override {
    ActivationRun::SetUp();
    Open(Form({{}, {Field(kName, 0), Field(kTotal, 900)}}));
  }
  ControlHandle VBar() const { return reinterpret_cast<ControlHandle>(form_->vScrollBar); }
  ControlHandle HBar() const { return reinterpret_cast<ControlHandle>(form_->hScrollBar); }
  // Sets offset and bar value together, so that a step starts with the two in agreement. Nothing
  // is scrolled or drawn here.
  void At(int16_t offset) {
    form_->scrollV = offset;
    SetControlRecordValue(VBar(), offset);
  }
  int16_t ContentHeight() const { return int16_t(form_->contentRect.bottom - form_->contentRect.top); }
  // The mouse-down the script queued, handed to the vertical bar's part as
  // a click; context_ is the click's context after it.
  void ClickVBarPart(int16_t part) {
    FormEventContext* context = Context();
    // The scripted press has to be taken from the queue first, since it fills event_. The part
    // comes from the caller and is not worked out from the point.
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &event_, 0, nullptr));
    context->hitControl = form_->vScrollBar;
    context->partCode = part;
    ScrollBarClick(context);
  }
};

TEST_F(FormScrollBars, ArrowsAndPagesStopAtTheOffsetTheMaximumAndThePlane) {
  GiveScrollBars(500);
  const int16_t page = ContentHeight();
  struct Case {
    const char* what;
    int16_t maximum, from, part, to;
  };
  // An arrow moves 16 pixels and a page moves the content height. From 10, up would give -6 and
  // stops at 0, while down gives 26. With the maximum at 32000 the plane decides: the largest
  // offset is 30000 less one page, where the content's lower edge meets pixel 30000.
  const std::vector<Case> cases = {
      {"up arrow near the top", 500, 10, kScrollPartUp, 0},
      {"up arrow at the top", 500, 0, kScrollPartUp, 0},
      {"down arrow", 500, 10, kScrollPartDown, 26},
      {"page up", 500, 400, kScrollPartPageUp, int16_t(400 - page)},
      {"page down within the maximum", 500, 0, kScrollPartPageDown, page},
      {"page down at the maximum", 500, 450, kScrollPartPageDown, 500},
      {"page down at the plane's end", 32000, int16_t(29900 - page), kScrollPartPageDown, int16_t(30000 - page)},
      {"down arrow at the plane's end", 32000, int16_t(30000 - page), kScrollPartDown, int16_t(30000 - page)},
  };
  for (const Case& c : cases) {
    SetControlRecordMaximum(VBar(), c.maximum);
    At(c.from);
    ScrollBarAction(Context(), form_->vScrollBar, c.part);
    EXPECT_EQ(form_->scrollV, c.to) << c.what;
    EXPECT_EQ(GetControlRecordValue(VBar()), c.to) << c.what;
  }
  // The horizontal bar moves the other offset only.
  At(0);
  // A maximum of 100 cuts the page step short, so the arrow back up gives 100 - 16 = 84.
  SetControlRecordMaximum(HBar(), 100);
  ScrollBarAction(Context(), form_->hScrollBar, kScrollPartPageDown);
  EXPECT_EQ(form_->scrollH, 100);
  EXPECT_EQ(form_->scrollV, 0);
  ScrollBarAction(Context(), form_->hScrollBar, kScrollPartUp);
  EXPECT_EQ(form_->scrollH, 84);
}

TEST_F(FormScrollBars, TheThumbScrollsOnceToWhereItWasReleased) {
  GiveScrollBars(600);
  InstallTrackControlPatch();
  const Rect b = VBar()->rect;
  {
    InputScript input;
    // At value 0 the thumb starts below the 16-pixel arrow, so 8 more pixels reach its middle.
    const Point from{int16_t(b.top + 16 + 8), int16_t(b.left + 8)};
    // The thumb's travel is the bar's height less 48: two arrows and the thumb, 16 pixels each.
    // Half of that travel stands for about half of 600, so the checks below allow 250 to 350 for
    // rounding to pixels.
    const Point to{int16_t(b.top + 16 + 8 + (b.bottom - b.top - 48) / 2), from.h};
    const win::POINT d = ScreenOf(from), u = ScreenOf(to);
    input.Press(d.x, d.y);
    input.MoveTo(u.x, u.y);
    input.Release(u.x, u.y);
    // An ASSERT inside the helper leaves only the helper, so the failure has to be passed on here.
    ASSERT_NO_FATAL_FAILURE(ClickVBarPart(kScrollPartThumb));
    EXPECT_EQ(context_.controlValue, GetControlRecordValue(VBar()));
  }
  EXPECT_GT(form_->scrollV, 250);
  EXPECT_LT(form_->scrollV, 350);
  EXPECT_EQ(form_->scrollV, GetControlRecordValue(VBar()));
  EXPECT_EQ(VBar()->hilite, 0);
  RemoveTrackControlPatch();
}

TEST_F(FormScrollBars, AHeldArrowRepeatsUntilReleased) {
  GiveScrollBars(600);
  InstallTrackControlPatch();
  const Rect b = VBar()->rect;
  {
    InputScript input;
    const win::POINT s = ScreenOf(Point{int16_t(b.bottom - 6), int16_t(b.left + 8)});
    input.Press(s.x, s.y);
    // Moves to the same point keep the button down over the arrow and give the tracking loop
    // further input before the release.
    for (int i = 0; i < 4; ++i) input.MoveTo(s.x, s.y);
    input.Release(s.x, s.y);
    ASSERT_NO_FATAL_FAILURE(ClickVBarPart(kScrollPartDown));
  }
  EXPECT_GE(form_->scrollV, 2 * kScrollArrowStep);
  // The number of repeats is left open, but each must be a full step. Stopping at the maximum
  // would fail here, as 600 is 37 * 16 + 8.
  EXPECT_EQ(form_->scrollV % kScrollArrowStep, 0);
  EXPECT_EQ(VBar()->hilite, 0);
  EXPECT_EQ(ScrollActionContext(VBar()), nullptr);
  RemoveTrackControlPatch();
}

TEST_F(FormScrollBars, ARefusedSubformRowKeepsTheFormInPlace) {
  GiveScrollBars(500);
  // Static, so that the handler below can read it without a capture and still convert to a plain
  // function pointer.
  static bool refuse = true;
  FormRunHandlers run = FormRun();
  run.leaveEntry = [](FormEventContext*) { return !refuse; };
  InstallFormRunHandlers(&run);
  Handle area = NewSubformObject();
  form_->entrySubform = area;
  At(100);
  ScrollBarAction(Context(), form_->vScrollBar, kScrollPartUp);
  ScrollBarAction(Context(), form_->vScrollBar, kScrollPartPageDown);
  EXPECT_EQ(form_->scrollV, 100);
  // The thumb dragged elsewhere goes back to where the form stays.
  SetControlRecordValue(VBar(), 300);
  // For the thumb the bar already shows the new value, so a refusal must also write the old offset
  // back into the bar.
  ScrollBarAction(Context(), form_->vScrollBar, kScrollPartThumb);
  EXPECT_EQ(form_->scrollV, 100);
  EXPECT_EQ(GetControlRecordValue(VBar()), 100);
  refuse = false;
  ScrollBarAction(Context(), form_->vScrollBar, kScrollPartUp);
  EXPECT_EQ(form_->scrollV, 84);
  SetControlRecordValue(VBar(), 300);
  ScrollBarAction(Context(), form_->vScrollBar, kScrollPartThumb);
  EXPECT_EQ(form_->scrollV, 300);
  // The form must let go of the area before its handle is disposed.
  form_->entrySubform = nullptr;
  ASSERT_EQ(0, DisposeObjectList(area));
}

}  // namespace
