#include "framework/views/frames/vscroll_bar.h"

#include "tests/framework/views/frames/scrollers_fixture.h"

namespace {

class VScrollBarTest : public ScrollersTest {
 protected:
  // A horizontal bar 100 pixels long in the picture look: thickness 16,
  // minimum thumb 16, a thumb of fixed length, arrows apart.
  VScrollBar* LoneBar() {
    auto* bar = new VScrollBar(root_, true);
    bar->SetLook(3);
    bar->SetPosition(0, 0, kInvalNone);
    bar->SetSize(100, 50, kInvalNone);
    return bar;
  }
};

TEST_F(VScrollBarTest, GeometryAndHitTestingAlongAHorizontalBar) {
  VScrollBar* bar = LoneBar();
  EXPECT_EQ(bar->GetHeight(), 16) << "the thickness is the look's";
  EXPECT_EQ(bar->GetThumbLength() + bar->GetFreeTrack(), 70) << "the track";
  int16_t start = 0, end = 0;
  bar->GetThumbRect(&start, &end);
  EXPECT_EQ(start, 16) << "no thumb: the whole track between the arrows";
  EXPECT_EQ(end, 84);

  bar->SetMaximum(200, kInvalNone);
  bar->SetPage(100, kInvalNone);
  bar->SetScrollable(true, kInvalNone);
  bar->SetValue(100, kInvalNone);
  bar->GetThumbRect(&start, &end);
  EXPECT_EQ(start, 15 + 54 / 2);
  EXPECT_EQ(end, start + 16);
  struct Case {
    int32_t along, across;
    int16_t part;
  };
  const Case cases[] = {
      {0, 8, 1},     {16, 8, 1},   {17, 8, 3},  {41, 8, 3}, {42, 8, 5}, {58, 8, 5}, {59, 8, 4},
      {83, 8, 4},    {84, 8, 2},   {100, 8, 2}, {101, 8, 0}, {-1, 8, 0}, {50, -1, 0}, {50, 17, 0},
      {50, 16, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bar->HitTest(VPoint(c.along, c.across)), c.part) << c.along << "," << c.across;

  // Values stay in range.
  bar->SetValue(-5, kInvalNone);
  EXPECT_EQ(bar->GetValue(), 0);
  bar->SetValue(500, kInvalNone);
  EXPECT_EQ(bar->GetValue(), 200);
  bar->SetMaximum(-3, kInvalNone);
  EXPECT_EQ(bar->GetMaximum(), 0);
  EXPECT_EQ(bar->GetValue(), 200) << "the value is clamped when it is set, not when the maximum is";
  // A value left beyond a lowered maximum still draws the thumb at the end
  // of the track, not past the bar.
  bar->SetMaximum(50, kInvalNone);
  bar->GetThumbRect(&start, &end);
  EXPECT_EQ(start, 15 + bar->GetFreeTrack());
}

TEST_F(VScrollBarTest, TheSystemLooksThumbIsProportionalWithAMinimum) {
  VScroller* scroller = MakeScroller(true, false, 100, 2 * kHeight);
  VScrollBar* bar = scroller->GetVerticalBar();
  const int32_t t = bar->GetWidth();
  const int32_t track = kHeight - t - 2 * t + 2;  // the bar stops short of the grow box
  EXPECT_EQ(bar->GetThumbLength(), track * kHeight / (kHeight + kHeight)) << "a page of two";
  content_->SetContentSize(100, 1000 * kHeight, true, 0);
  EXPECT_EQ(bar->GetThumbLength(), GetLook(2)->GetItemMetric(3)) << "never below the minimum";
}

TEST_F(VScrollBarTest, AClickOnABarThatCannotScrollIsSwallowed) {
  VScrollBar* bar = LoneBar();
  root_->messages.clear();
  VMouseEvent click = Click(90, 5);
  EXPECT_TRUE(bar->MouseDown(click)) << "not scrollable";
  bar->SetMaximum(50, kInvalNone);
  bar->SetScrollable(true, kInvalNone);
  bar->SetInactive(true);
  EXPECT_TRUE(bar->MouseDown(click)) << "inactive";
  bar->SetInactive(false);
  bar->SetSize(40, 16, kInvalNone);
  EXPECT_FALSE(bar->CanTrack()) << "too short for two arrows and the thumb";
  EXPECT_TRUE(bar->MouseDown(click));
  EXPECT_TRUE(root_->messages.empty()) << "no live port asked for, nothing scrolled";
}

// Each part scrolls by its step at once: the arrows by a line, the page
// areas by a page.
TEST_F(VScrollBarTest, EachPartOfTheBarScrollsByItsStep) {
  VScroller* scroller = MakeScroller(true, false, 100, 1000);
  VScrollBar* bar = scroller->GetVerticalBar();
  const int32_t x = bar->GetX() + bar->GetWidth() / 2;
  const int32_t page = content_->GetHeight() - 10;
  content_->HandleMessage(content_, kMsgScrollV, 300);
  int16_t start = 0, end = 0;
  bar->GetThumbRect(&start, &end);
  struct Case {
    const char* part;
    int32_t y;
    int32_t moved;
  };
  const Case cases[] = {
      {"end arrow", bar->GetHeight() - 3, 10},
      {"start arrow", 3, -10},
      {"end page", end + 3, page},
      {"start page", start - 3, -page},
  };
  for (const Case& c : cases) {
    const int32_t before = content_->GetScrollY();
    Drag(x, c.y, Hold(x, c.y, 1));
    EXPECT_EQ(content_->GetScrollY() - before, c.moved) << c.part;
    EXPECT_EQ(bar->GetValue(), content_->GetScrollY()) << c.part;
    EXPECT_FALSE(scroller->HasLivePort()) << c.part;
    EXPECT_EQ(bar->GetPressedPart(), 0) << c.part;
  }
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

TEST_F(VScrollBarTest, AHeldArrowScrollsOnceThenPausesTenTicksThenRepeatsEveryPass) {
  VScroller* scroller = MakeScroller(true, false, 100, 1000);
  VScrollBar* bar = scroller->GetVerticalBar();
  const int32_t x = bar->GetX() + bar->GetWidth() / 2, y = bar->GetHeight() - 3;
  Drag(x, y, Hold(x, y, 12));
  EXPECT_EQ(content_->steps, (std::vector<std::string>{"0,10@1", "0,20@10", "0,30@11", "0,40@12"}));

  // Held at the end of the content, nothing more is sent.
  content_->HandleMessage(content_, kMsgScrollV, 1000);
  content_->steps.clear();
  Drag(x, y, Hold(x, y, 12));
  EXPECT_TRUE(content_->steps.empty());
  // Off the arrow the scrolling stops, and starts again on coming back.
  content_->HandleMessage(content_, kMsgScrollV, -1000);
  content_->steps.clear();
  std::vector<VPoint> path = Hold(x, y, 11);
  path.push_back(VPoint(x, y - 40));
  path.push_back(VPoint(x, y));
  Drag(x, y, path);
  EXPECT_EQ(content_->steps, (std::vector<std::string>{"0,10@1", "0,20@10", "0,30@11", "0,40@13"}));
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

TEST_F(VScrollBarTest, TheThumbFollowsTheMouseAndFreezesFarBesideTheBar) {
  VScroller* scroller = MakeScroller(true, false, 100, 2000);
  VScrollBar* bar = scroller->GetVerticalBar();
  const int32_t t = bar->GetWidth();
  const int32_t left = bar->GetX(), x = left + t / 2;
  int16_t start = 0, end = 0;
  bar->GetThumbRect(&start, &end);
  const int32_t y = (start + end) / 2;
  const int32_t maximum = bar->GetMaximum(), free = bar->GetFreeTrack();
  auto valueAt = [&](int32_t moved) { return int32_t(int64_t(moved) * maximum / free); };
  Drag(x, y,
       {VPoint(x, y + 10),              // follows
        VPoint(left + t + 33, y + 30),  // more than 32 pixels beside: frozen
        VPoint(left - 33, y + 40),      // frozen on the other side too
        VPoint(left + t + 32, y + 30),  // 32 pixels beside: follows again
        VPoint(x, y + 30)});            // the same place along: nothing new
  EXPECT_EQ(content_->steps, (std::vector<std::string>{"0," + std::to_string(valueAt(10)) + "@1",
                                                       "0," + std::to_string(valueAt(30)) + "@4"}));
  EXPECT_EQ(bar->GetValue(), valueAt(30)) << "the frozen passes did not reset the value";

  // Dragged far past the end, the thumb stops at the maximum.
  content_->steps.clear();
  bar->GetThumbRect(&start, &end);
  Drag(x, (start + end) / 2, {VPoint(x, kHeight + 200)});
  EXPECT_EQ(bar->GetValue(), maximum);
  EXPECT_EQ(content_->GetScrollY(), maximum);
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

}  // namespace

namespace {

class ScrollerDrawingTest : public ScrollersTest {
 protected:
  // Stripes of colour down the content, so that a scroll shows.
  void Stripes() {
    for (int32_t i = 0; i < 20; ++i)
      new LoggingFrame(content_, VRect(i * 15, i * 30, 60, 30), i % 2 ? 0x0000FF : 0xFF8000, nullptr, "");
  }
};

// Two scrollers side by side, one in the system look and one in the picture
// look, each with both bars, scrolled part way.
TEST_F(ScrollerDrawingTest, ScrollersWithBothBarsInTwoLooks) {
  for (int16_t look : {int16_t(2), int16_t(3)}) {
    auto* scroller = new VScroller(root_, true, true, Place(VRect(look == 2 ? 0 : 100, 0, 100, kHeight - 20)));
    scroller->SetLook(look);
    content_ = new StepLoggingContent(scroller);
    content_->SetContentSize(400, 600, false, 0);
    scroller->SetContent(content_, true);
    Stripes();
    content_->HandleMessage(content_, kMsgScrollPacked, intptr_t(int32_t(40 << 16 | 150)));
  }
  DrawAll();
  EXPECT_TRUE(testkit::MatchesGolden(Screen(), QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "scrollers_two_looks"));
}

// What a thumb drag leaves on the screen, drawn step by step through the
// live port, is what a full update at the same place draws: whether each
// step redraws the whole scroller or lets the content move itself and draws
// the children still marked.
TEST_F(ScrollerDrawingTest, ADragLeavesTheScreenAsAFullUpdateDrawsIt) {
  for (bool marks : {false, true}) {
    VScroller* scroller = MakeScroller(true, true, 400, 1200);
    scroller->SetRedrawChildrenOnScroll(marks);
    Stripes();
    DrawAll();
    VScrollBar* bar = scroller->GetVerticalBar();
    int16_t start = 0, end = 0;
    bar->GetThumbRect(&start, &end);
    const int32_t x = bar->GetX() + bar->GetWidth() / 2, y = (start + end) / 2;
    Drag(x, y, {VPoint(x, y + 5), VPoint(x, y + 17), VPoint(x, y + 40)});
    EXPECT_GT(content_->GetScrollY(), 0) << marks;
    EXPECT_EQ(bar->GetValue(), content_->GetScrollY()) << marks;
    EXPECT_FALSE(scroller->HasLivePort());
    const gfx::Surface dragged = Screen();
    ClearScreen();
    DrawAll();
    EXPECT_EQ(Differences(dragged, Screen()), 0) << marks;
    scroller->Close();
    delete scroller;
    content_ = nullptr;
  }
}

}  // namespace
