#include "framework/views/frames/vscroller.h"

#include "framework/core/views/vkey_event.h"
#include "tests/framework/views/frames/scrollers_fixture.h"

namespace {

class VScrollerTest : public ScrollersTest {};

// Snaps every scroll to whole rows of 25 pixels, as a grid does.
class RowSnappingContent : public VScrolledView {
 public:
  using VScrolledView::VScrolledView;
  int32_t ConstrainScrollV(int32_t delta) override { return delta / 25 * 25; }
};

TEST_F(VScrollerTest, FittedContentFollowsTheViewAndScrollingClampsToTheContent) {
  auto* view = new VScrolledView(root_, Place(VRect(0, 0, 100, 80)));
  view->SetContentSize(-1, -1, true, 0);
  EXPECT_TRUE(view->GetFitWidth());
  EXPECT_TRUE(view->GetFitHeight());
  EXPECT_EQ(view->GetContentWidth(), 100);
  EXPECT_EQ(view->GetContentHeight(), 80);
  view->SetSize(120, 90, kInvalNone);
  EXPECT_EQ(view->GetContentWidth(), 120);
  EXPECT_EQ(view->GetContentHeight(), 90);

  view->SetContentSize(300, 500, true, 0);
  EXPECT_FALSE(view->GetFitWidth());
  view->ScrollTo(-5, 510, false, 0);
  EXPECT_EQ(view->GetScrollX(), 0);
  EXPECT_EQ(view->GetScrollY(), 500) << "clamped to the content, not the content less the view";

  // Beyond the last page: the scroll information moves the view back.
  int32_t position = 0, maximum = 0, page = 0;
  view->GetScrollInfoV(&position, &maximum, &page);
  EXPECT_EQ(position, 410);
  EXPECT_EQ(maximum, 410);
  EXPECT_EQ(page, 90);
  EXPECT_EQ(view->GetScrollY(), 410);
  // A content smaller than the view: nothing to scroll.
  view->SetContentSize(50, 500, true, 0);
  view->GetScrollInfoH(&position, &maximum, &page);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(maximum, 0);
  EXPECT_EQ(view->LineScrollH(20), 0);
}

TEST_F(VScrollerTest, InvalidationTakesContentCoordinatesAndClipsToTheView) {
  auto* view = new VScrolledView(root_, Place(VRect(20, 10, 100, 80)));
  view->SetContentSize(300, 500, false, 0);
  new LoggingFrame(view, VRect(0, 60, 20, 20), 0x0000FF, nullptr, "red");
  view->ScrollTo(0, 50, false, 0);
  // A copy keeps the scroll state.
  auto* copy = static_cast<VScrolledView*>(view->Duplicate(root_, nullptr));
  EXPECT_EQ(copy->GetScrollY(), 50);
  EXPECT_EQ(copy->GetContentHeight(), 500);
  copy->Close();
  delete copy;
  struct Case {
    VRect content;
    gfx::Region update;
  };
  const Case cases[] = {
      {VRect(10, 60, 20, 20), gfx::Region(Box(30, 20, 50, 40))},
      {VRect(-50, 40, 100, 20), gfx::Region(Box(20, 10, 70, 20))},  // cut at the view's left and top
      {VRect(10, 200, 20, 20), gfx::Region()},                       // below the view
  };
  for (const Case& c : cases) {
    ClearScreen();
    view->InvalidateRect(c.content.x, c.content.y, c.content.width, c.content.height, kInvalNative);
    EXPECT_EQ(Update(), c.update) << Text(c.content);
  }
  // Drawn at once: the red child at content y 60 shows at window y 20.
  ClearScreen();
  view->InvalidateRect(0, 60, 20, 20, kInvalDrawNow);
  EXPECT_EQ(Pixel(25, 25), 0xFF0000u);
  EXPECT_EQ(Pixel(25, 45), gfx::kWhite) << "only the rectangle is drawn";
  EXPECT_TRUE(Update().IsEmpty());
}

TEST_F(VScrollerTest, LineScrollAnswersWhatWillReallyBeScrolled) {
  auto* plain = new VScrolledView(root_, Place(VRect(0, 0, 100, 100)));
  plain->SetContentSize(100, 400, true, 0);
  auto* snapping = new RowSnappingContent(root_, Place(VRect(0, 0, 100, 100)));
  snapping->SetContentSize(100, 400, true, 0);
  struct Case {
    VScrolledView* view;
    int32_t scrollY;
    int32_t delta;
    int32_t answer;
  };
  const Case cases[] = {
      {plain, 30, -100, -30},   // stops at the start
      {plain, 300, 20, 0},      // already at the end
      {plain, 290, 20, 10},     // the rest up to the end
      {plain, 30, 0, 0},
      {plain, 0, -20, 0},
      {plain, 100, 20, 20},
      {snapping, 100, 60, 50},  // snapped to two rows
      {snapping, 100, 20, 0},   // less than a row
      {snapping, 60, -100, -50}, // cut to the start, then snapped to two rows
      {snapping, 10, -30, 0},    // less than a row to the start
  };
  for (const Case& c : cases) {
    c.view->ScrollTo(0, c.scrollY, false, 0);
    EXPECT_EQ(c.view->LineScrollV(c.delta), c.answer) << "at " << c.scrollY << " by " << c.delta;
  }
}

TEST_F(VScrollerTest, LayoutPlacesBothBarsOverlappingByAPixelAndSetsTheirRange) {
  VScroller* scroller = MakeScroller(true, true, 600, 1000);
  VScrollBar* vertical = scroller->GetVerticalBar();
  VScrollBar* horizontal = scroller->GetHorizontalBar();
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  const int32_t t = vertical->GetWidth();
  ASSERT_GT(t, 0);
  EXPECT_EQ(horizontal->GetHeight(), t);
  EXPECT_EQ(Text(VRect(content_->GetX(), content_->GetY(), content_->GetWidth(), content_->GetHeight())),
            Text(VRect(0, 0, kWidth - t, kHeight - t)));
  EXPECT_EQ(Text(VRect(vertical->GetX(), vertical->GetY(), vertical->GetWidth(), vertical->GetHeight())),
            Text(VRect(kWidth - t, 0, t, kHeight - t + 1)));
  EXPECT_EQ(Text(VRect(horizontal->GetX(), horizontal->GetY(), horizontal->GetWidth(), horizontal->GetHeight())),
            Text(VRect(0, kHeight - t, kWidth - t + 1, t)));
  EXPECT_TRUE(vertical->IsScrollable());
  EXPECT_EQ(vertical->GetMaximum(), 1000 - (kHeight - t));
  EXPECT_EQ(vertical->GetPage(), kHeight - t);
  EXPECT_EQ(horizontal->GetMaximum(), 600 - (kWidth - t));

  // The content grows: the scroller hears of it and lays out again.
  content_->SetContentSize(600, 2000, true, 0);
  EXPECT_EQ(vertical->GetMaximum(), 2000 - (kHeight - t));
  // A content that fits leaves the bar without a thumb.
  content_->SetContentSize(10, 2000, true, 0);
  EXPECT_FALSE(horizontal->IsScrollable());
}

TEST_F(VScrollerTest, ASingleBarAtTheWindowsGrowBoxStopsShortOfTheCorner) {
  VScroller* scroller = MakeScroller(true, false, 100, 1000);
  ASSERT_TRUE(scroller->IsAtWindowCorner()) << "the test window has a grow box";
  EXPECT_TRUE(scroller->IsGrowBoxCorner());
  VScrollBar* bar = scroller->GetVerticalBar();
  const int32_t t = bar->GetWidth();
  EXPECT_EQ(bar->GetHeight(), kHeight - t);
  EXPECT_EQ(content_->GetHeight(), kHeight) << "the content takes the whole height";

  // Drawn, the scroller asks the window for its grow box.
  root_->messages.clear();
  VPort* port = root_->AcquirePort();
  root_->DrawIfVisible(port);
  root_->ReleasePort();
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].code, kMsgDrawGrowBox);
  EXPECT_EQ(root_->messages[0].sender, scroller);

  // Away from the corner the bar runs the whole height.
  scroller->SetSize(kWidth - 20, kHeight - 20, kInvalNone);
  EXPECT_FALSE(scroller->IsGrowBoxCorner());
  EXPECT_EQ(bar->GetHeight(), kHeight - 20);
  // Bars come and go.
  scroller->SetVerticalBar(false, true);
  EXPECT_EQ(scroller->GetVerticalBar(), nullptr);
  EXPECT_EQ(content_->GetWidth(), kWidth - 20);
}

TEST_F(VScrollerTest, ScrollMessagesScrollTheContentItsChildrenAndTheBars) {
  VScroller* scroller = MakeScroller(true, true, 1000, 1000);
  auto* child = new VFrame(content_, Place(VRect(50, 300, 20, 20)));
  struct Case {
    int32_t code;
    intptr_t value;
    int32_t scrollX, scrollY;
  };
  const Case cases[] = {
      {kMsgScrollV, 100, 0, 100},
      {kMsgScrollH, 30, 30, 100},
      {kMsgScrollPacked, intptr_t(int32_t(uint32_t(-10) << 16 | uint16_t(-40))), 20, 60},  // both halves signed
      {kMsgScrollV, -1000, 20, 0},                                                       // stops at the start
      {kMsgScrollPacked, intptr_t(int32_t(5 << 16 | 7)), 25, 7},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(scroller->HandleMessage(content_, c.code, c.value));
    EXPECT_EQ(content_->GetScrollX(), c.scrollX);
    EXPECT_EQ(content_->GetScrollY(), c.scrollY);
    EXPECT_EQ(scroller->GetHorizontalBar()->GetValue(), c.scrollX);
    EXPECT_EQ(scroller->GetVerticalBar()->GetValue(), c.scrollY);
    EXPECT_EQ(child->GetOriginX(), 50 - c.scrollX);
    EXPECT_EQ(child->GetOriginY(), 300 - c.scrollY);
  }
  // Other codes go on up; a scroller without parent answers nothing.
  root_->messages.clear();
  scroller->HandleMessage(content_, kMsgClose, 0);
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].code, kMsgClose);
  VScroller orphan(nullptr, true, true);
  EXPECT_FALSE(orphan.HandleMessage(nullptr, kMsgScrollV, 10));
}

TEST_F(VScrollerTest, ScrollKeysBecomeScrollMessagesToTheParent) {
  auto* view = new VScrolledView(root_, Place(VRect(0, 0, 100, 80)));
  view->SetContentSize(300, 500, false, 0);
  struct Case {
    uint16_t key;
    int32_t code;
    intptr_t value;
  };
  const Case cases[] = {
      {138, kMsgScrollV, -500}, {139, kMsgScrollV, 500}, {140, kMsgScrollV, -70}, {141, kMsgScrollV, 70},
      {142, kMsgScrollH, -20},  {143, kMsgScrollH, 20},  {144, kMsgScrollV, -20}, {145, kMsgScrollV, 20},
  };
  for (const Case& c : cases) {
    root_->messages.clear();
    VKeyEvent key(0, c.key, 0, 0, 0);
    EXPECT_TRUE(view->HandleScrollKey(key)) << c.key;
    ASSERT_EQ(root_->messages.size(), 1u) << c.key;
    EXPECT_EQ(root_->messages[0].sender, view);
    EXPECT_EQ(root_->messages[0].code, c.code) << c.key;
    EXPECT_EQ(root_->messages[0].value, c.value) << c.key;
  }
  root_->messages.clear();
  VKeyEvent letter(u'a', 'A', 0, 0, 0);
  EXPECT_FALSE(view->HandleScrollKey(letter));
  EXPECT_TRUE(root_->messages.empty());
  VScrolledView orphan(nullptr, nullptr);
  VKeyEvent down(0, 145, 0, 0, 0);
  EXPECT_FALSE(orphan.HandleScrollKey(down));
}

TEST_F(VScrollerTest, KeysAndTheWheelScrollTheContentUnderTheScroller) {
  MakeScroller(true, false, 100, 1000);
  auto* item = new LoggingFrame(content_, VRect(10, 200, 40, 40), LoggingFrame::kNoPaint, &log_, "item");
  // Two notches towards the user over the content: 96 pixels down.
  VMouseEvent wheel = Wheel(20, 20, -2, false);
  root_->DispatchWheel(wheel);
  EXPECT_EQ(content_->GetScrollY(), 96);
  log_.clear();
  // The view's point (20, 110) is the content's (20, 206): the item takes it.
  VMouseEvent click = Click(20, 110);
  EXPECT_TRUE(root_->DispatchMouse(click));
  EXPECT_EQ(log_, std::vector<std::string>{"item down 10,6"});
  EXPECT_EQ(root_->FindEventTarget(VPoint(20, 110), true), item);
  // End, then Page Up.
  VKeyEvent end(0, 139, 0, 0, 0);
  content_->HandleScrollKey(end);
  EXPECT_EQ(content_->GetScrollY(), 1000 - kHeight);
  VKeyEvent pageUp(0, 140, 0, 0, 0);
  content_->HandleScrollKey(pageUp);
  EXPECT_EQ(content_->GetScrollY(), 1000 - kHeight - (kHeight - 10));
}

TEST_F(VScrollerTest, AScrollStepDrawsTheContentAtItsNewPlace) {
  VScroller* scroller = MakeScroller(true, false, 100, 1000);
  new LoggingFrame(content_, VRect(0, 100, 50, 50), 0x0000FF, nullptr, "red");
  ClearScreen();
  content_->HandleMessage(content_, kMsgScrollV, 80);
  EXPECT_EQ(Pixel(10, 25), 0xFF0000u) << "content y 105 shows at 25";
  EXPECT_EQ(Pixel(10, 69), 0xFF0000u);
  EXPECT_NE(Pixel(10, 75), 0xFF0000u);

  // Without a port the content still scrolls with its bar, to be drawn later.
  root_->lendsPorts = false;
  content_->HandleMessage(content_, kMsgScrollV, 20);
  EXPECT_EQ(content_->GetScrollY(), 100);
  EXPECT_EQ(scroller->GetVerticalBar()->GetValue(), 100);
}

TEST_F(VScrollerTest, TheContentAsksItsScrollerForBarsAndMapsPointsUnchanged) {
  VScroller* scroller = MakeScroller(true, false, 1000, 1000);
  // The scroller's bars decide: asking for what is there changes nothing.
  content_->SetScrollBarV(true);
  EXPECT_NE(scroller->GetVerticalBar(), nullptr);
  content_->SetScrollBarH(true);
  ASSERT_NE(scroller->GetHorizontalBar(), nullptr);
  EXPECT_TRUE(content_->GetScrollBarH());
  content_->SetScrollBarV(false);
  EXPECT_EQ(scroller->GetVerticalBar(), nullptr);
  EXPECT_EQ(content_->GetWidth(), scroller->GetWidth()) << "laid out again without the vertical bar";
  const VPoint point(7, -3);
  EXPECT_EQ(content_->MapIn(point).x, 7);
  EXPECT_EQ(content_->MapOut(point).y, -3);
  EXPECT_EQ(content_->GetPageStepV(false), content_->GetHeight() - 10);
  // A new child of the kind keeps the content's state, bar wishes included.
  content_->ScrollTo(0, 40, false, 0);
  auto* child = static_cast<VScrolledView*>(content_->NewChild(root_, nullptr));
  EXPECT_EQ(child->GetScrollY(), 40);
  EXPECT_TRUE(child->GetScrollBarH());
  EXPECT_FALSE(child->GetScrollBarV());
  child->Close();
  delete child;
  scroller->Close();
  delete scroller;
}

}  // namespace
