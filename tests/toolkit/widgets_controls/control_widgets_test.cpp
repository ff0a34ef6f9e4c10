// Control widgets: hits by script on check boxes, radio buttons and push
// buttons, the scroll bar's kind by shape, its steps and the scrolled
// widget's say, and the controls' life with their widgets.
#include <gtest/gtest.h>

#include "platform/qd/regions.h"
#include "tests/toolkit/windows/window_fixture.h"

namespace {

using ControlWidgetsTest = ToolkitWindowTest;

TEST_F(ControlWidgetsTest, ClicksTurnACheckBoxFromMixedToOnToOffAndARadioButtonStaysOn) {
  ASSERT_EQ(OpenWindow(700), 0);
  Widget* check = window_->GetItem(2);  // at (20, 20), 120 by 18
  Widget* radio = window_->GetItem(3);  // at (20, 44)
  check->SetReference(77);
  window_->SetItemValue(2, 2);
  struct Case {
    Widget* widget;
    int16_t v;
    int32_t value;  // after the click
  };
  const Case cases[] = {{check, 29, 1}, {check, 29, 0}, {check, 29, 1}, {radio, 53, 1}, {radio, 53, 1}};
  size_t hits = 0;
  for (const Case& c : cases) {
    ClickAt(60, c.v);
    DrainEvents();
    EXPECT_EQ(c.widget->GetValue(), c.value);
    ASSERT_EQ(window_->hits.size(), ++hits);  // every hit notifies, a radio already on too
    EXPECT_EQ(window_->hits.back().sender, c.widget);
    EXPECT_EQ(window_->hits.back().value, c.value);
    EXPECT_EQ(window_->hits.back().reference, c.widget == check ? 77 : 0);
    EXPECT_EQ(window_->trackedItem, nullptr);
  }
}

TEST_F(ControlWidgetsTest, APressReleasedOutsideOrOnADisabledButtonGivesNoHit) {
  ASSERT_EQ(OpenWindow(700), 0);
  const win::POINT on = Screen(240, 170), off = Screen(100, 10);
  input_.Press(on.x, on.y);
  input_.MoveTo(off.x, off.y);
  input_.Release(off.x, off.y);
  DrainEvents();
  EXPECT_TRUE(window_->hits.empty()) << "released outside";
  ClickAt(240, 190);  // the disabled "Off" button
  DrainEvents();
  EXPECT_TRUE(window_->hits.empty());
  ClickAt(240, 170);
  DrainEvents();
  ASSERT_EQ(window_->hits.size(), 1u);
  EXPECT_EQ(window_->hits[0].sender, window_->GetItem(1));
}

// Answers ScrollRequest as told and keeps what it was asked.
class ScrolledStandIn : public StandInWidget {
 public:
  ScrolledStandIn() : StandInWidget(kKindUserItem) {}
  bool ScrollRequest(int16_t part, int16_t current, int16_t* newValue, bool horizontal) override {
    asked.push_back(Ask{part, current, *newValue, horizontal});
    if (step) *newValue = int16_t(current + step);
    return accept;
  }
  struct Ask {
    int16_t part, current, proposed;
    bool horizontal;
  };
  std::vector<Ask> asked;
  bool accept = true;
  int16_t step = 0;
};

TEST_F(ControlWidgetsTest, AScrollBarTakesItsKindFromItsShapeAndAsksBeforeItMoves) {
  ASSERT_EQ(OpenWindow(701), 0);
  int32_t index = -1;
  const Rect tall{10, 10, 110, 26}, wide{150, 10, 166, 110};
  auto* vertical = static_cast<ScrollBarWidget*>(window_->NewScrollBar(&tall, true, 0, 0, 10, &index));
  auto* horizontal = static_cast<ScrollBarWidget*>(window_->NewScrollBar(&wide, true, 0, 0, 10, &index));
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(vertical->kind, kKindHorizontalBar);  // taller than wide: "hScr", as the system names it
  EXPECT_EQ(horizontal->kind, kKindVerticalBar);
  EXPECT_EQ(vertical->GetMaximum(), 10);
  EXPECT_EQ(vertical->control->refCon, reinterpret_cast<intptr_t>(vertical));

  // Without a scrolled widget the bar does not move.
  vertical->ScrollByPart(kInDownArrowPart);
  EXPECT_EQ(vertical->GetValue(), 0);

  auto* scrolled = new ScrolledStandIn();
  const Rect area{10, 40, 110, 140};
  ASSERT_EQ(scrolled->Init(window_, &area, true, nullptr, nullptr, -1), 2);
  scrolled->AttachVerticalBar(vertical);
  scrolled->AttachHorizontalBar(horizontal);
  struct Case {
    ScrollBarWidget* bar;
    int16_t start;
    int16_t part;
    bool asks;
    int16_t reported, proposed;
    int16_t after;
  };
  const Case cases[] = {
      {vertical, 0, kInUpArrowPart, false, 0, 0, 0},  // at the minimum: not even asked
      {vertical, 10, kInDownArrowPart, false, 0, 0, 10},
      {vertical, 4, kInUpArrowPart, true, kInUpArrowPart, 3, 3},
      {vertical, 4, kInDownArrowPart, true, kInDownArrowPart, 5, 5},
      {vertical, 4, kInPageDownPart, true, kInPageDownPart, 4, 4},  // the widget decides the page
      {vertical, 4, 1, true, kInThumbPart, 0, 0},
      {horizontal, 4, 2, true, kInThumbPart, 10, 10},
      {horizontal, 4, 99, true, 0, 4, 4},
  };
  for (const Case& c : cases) {
    c.bar->SetValue(c.start);
    scrolled->asked.clear();
    c.bar->ScrollByPart(c.part);
    EXPECT_EQ(c.bar->GetValue(), c.after) << c.part;
    ASSERT_EQ(scrolled->asked.size(), c.asks ? 1u : 0u) << c.part;
    if (!c.asks) continue;
    EXPECT_EQ(scrolled->asked[0].part, c.reported);
    EXPECT_EQ(scrolled->asked[0].current, c.start);
    EXPECT_EQ(scrolled->asked[0].proposed, c.proposed);
    EXPECT_EQ(scrolled->asked[0].horizontal, c.bar == horizontal);
  }
  // The scrolled widget may change the step, or refuse it.
  vertical->SetValue(4);
  scrolled->step = 3;
  vertical->ScrollByPart(kInPageDownPart);
  EXPECT_EQ(vertical->GetValue(), 7);
  scrolled->accept = false;
  vertical->ScrollByPart(kInPageDownPart);
  EXPECT_EQ(vertical->GetValue(), 7);

  vertical->SetRange(2, 8, 3);
  EXPECT_EQ(vertical->GetMinimum(), 2);
  EXPECT_EQ(vertical->GetMaximum(), 8);
  EXPECT_EQ(GetControlRecordViewSize(vertical->control), 3);
}

TEST_F(ControlWidgetsTest, AControlFollowsItsWidgetsStateAndGoesWithIt) {
  ASSERT_EQ(OpenWindow(701), 0);
  int32_t index = -1;
  const Rect r{10, 10, 30, 90};
  Widget* button = window_->NewPushButton(&r, true, reinterpret_cast<ConstStringPtr>("\x02" "Go"), nullptr, &index);
  ASSERT_NE(button, nullptr);
  ControlHandle control = button->GetControl();
  ASSERT_EQ(FirstWindowControl(toolbox_), control);
  EXPECT_EQ(control->definition, kPushButtonDefinition);
  EXPECT_FALSE(button->CanFocus());
  button->SetEnabled(false, true);
  EXPECT_EQ(control->hilite, kControlInactive);
  button->SetEnabled(true, true);
  EXPECT_EQ(control->hilite, 0);
  const Rect moved{40, 20, 70, 120};
  button->SetBounds(&moved, true);
  EXPECT_EQ(control->rect.top, 40);
  EXPECT_EQ(control->rect.right, 120);
  EXPECT_EQ(control->visible, 1);
  EXPECT_EQ(button->bounds.bottom, 70);
  RgnHandle region = NewRegion();
  EXPECT_FALSE(button->GetRegion(region));  // drawn on screen, never off-screen
  FreeRegion(region);
  delete window_;  // the widget disposes of its control with it
  window_ = nullptr;
  EXPECT_EQ(FirstWindowControl(toolbox_), nullptr);
}

TEST_F(ControlWidgetsTest, ClicksOnAScrollBarStepThroughTheScrolledWidgetAndTheThumbMovesOnlyWhenItAgrees) {
  ASSERT_EQ(OpenWindow(701), 0);
  int32_t index = -1;
  // 16 wide, 100 tall at (10, 150): arrows 16 high at both ends.
  const Rect r{10, 150, 110, 166};
  auto* bar = static_cast<ScrollBarWidget*>(window_->NewScrollBar(&r, true, 0, 0, 100, &index));
  ASSERT_NE(bar, nullptr);
  auto* scrolled = new ScrolledStandIn();
  const Rect area{10, 10, 110, 140};
  ASSERT_EQ(scrolled->Init(window_, &area, true, nullptr, nullptr, -1), 1);
  scrolled->AttachVerticalBar(bar);

  // The down arrow held over a few passes: one step at the press and one a
  // pass while it is held, each asked for.
  const win::POINT arrow = Screen(158, 102);
  input_.Press(arrow.x, arrow.y);
  for (int i = 0; i < 3; ++i) input_.MoveTo(arrow.x, arrow.y);
  input_.Release(arrow.x, arrow.y);
  DrainEvents();
  EXPECT_GE(scrolled->asked.size(), 3u);
  EXPECT_EQ(bar->GetValue(), int32_t(scrolled->asked.size()));
  EXPECT_EQ(bar->lastPart, kInDownArrowPart);
  EXPECT_EQ(bar->control->refCon, reinterpret_cast<intptr_t>(bar));

  // The thumb dragged to the middle of the track: refused, then accepted.
  for (bool accept : {false, true}) {
    scrolled->accept = accept;
    scrolled->asked.clear();
    bar->SetValue(0);
    const win::POINT from = Screen(158, 30), to = Screen(158, 64);
    input_.Press(from.x, from.y);
    input_.MoveTo(to.x, to.y);
    input_.Release(to.x, to.y);
    DrainEvents();
    ASSERT_EQ(scrolled->asked.size(), 1u) << accept;
    EXPECT_EQ(scrolled->asked[0].part, kInThumbPart);
    EXPECT_EQ(scrolled->asked[0].current, 0);
    EXPECT_GT(scrolled->asked[0].proposed, 0);
    EXPECT_EQ(bar->GetValue(), accept ? scrolled->asked[0].proposed : 0) << accept;
  }
}

TEST_F(ControlWidgetsTest, ReplacingABarOrTheWidgetItScrollsLeavesNoPointerToTheOldOne) {
  ASSERT_EQ(OpenWindow(701), 0);
  int32_t index = -1;
  const Rect barRect{10, 150, 110, 166}, area{10, 10, 110, 140};
  ASSERT_NE(window_->NewScrollBar(&barRect, true, 0, 0, 10, &index), nullptr);
  ASSERT_NE(window_->NewUserItem(&area, true, nullptr, &index), nullptr);
  window_->AttachScrollBars(2, -1, 1);
  ASSERT_EQ(window_->GetItem(2)->verticalBar, window_->GetItem(1));
  // The scrolled widget goes: the bar no longer scrolls it.
  ASSERT_NE(window_->ReplaceItem(2, kKindUserItem), nullptr);
  auto* bar = static_cast<ScrollBarWidget*>(window_->GetItem(1));
  EXPECT_EQ(bar->scrolled, nullptr);
  bar->ScrollByPart(kInDownArrowPart);
  EXPECT_EQ(bar->GetValue(), 0);
  // The bar goes: the widget no longer has it.
  window_->AttachScrollBars(2, 1, -1);
  ASSERT_NE(window_->ReplaceItem(1, kKindVerticalBar), nullptr);
  EXPECT_EQ(window_->GetItem(2)->horizontalBar, nullptr);
}

TEST_F(ControlWidgetsTest, AWindowWhoseToolboxWindowWentFirstStillGoesCleanly) {
  ASSERT_EQ(OpenWindow(700), 0);
  DisposeWindowRecord(toolbox_);
  toolbox_ = nullptr;
  delete window_;  // its controls and reference field are not touched through the dead window
  window_ = nullptr;
}

}  // namespace
