/*
 * Builds small trees of frames below a root and checks how drawing, clicks, wheel events,
 * duplication, closing, broadcasts and iteration run through them. Logging frames append lines
 * such as "later down 10,5" to log_, so comparing one list shows both which frames were reached
 * and in what order. Input is either a made event handed straight to the root's dispatch methods,
 * or a script in input_ that passes through the event layer first. Scroll messages that come out
 * of wheel events collect in root_->messages. Both lists keep growing, so a test clears them
 * between its steps.
 */
#include "framework/views/frames/vview.h"

#include <cstring>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vcursor.h"
#include "framework/core/views/vhelp_tips.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

class VViewTest : public FramesTest {
 protected:
  // The whole tree drawn through a port of the root, as a window update does.
  void DrawAll() {
    // The port has to be released again after drawing. A failed ASSERT here leaves just this
    // helper, and the calling test runs on with nothing drawn.
    VPort* port = root_->AcquirePort();
    ASSERT_NE(port, nullptr);
    root_->DrawIfVisible(port);
    root_->ReleasePort();
  }
  // Takes a point of the root and converts it, because the script works in screen coordinates.
  // DeliverMouse then brings the click to the frames, both the press and the release.
  void ScriptedClick(int32_t h, int32_t v) {
    int32_t sx = 0, sy = 0;
    ScreenPoint(h, v, &sx, &sy);
    input_.Click(sx, sy);
    DeliverMouse();
  }
  // The next wheel event the layer hands out, made a frame event in the
  // root's coordinates as the window's event loop makes it.
  bool NextWheel(VMouseEvent* wheel) {
    EventRecord event{};
    // The bound turns a wheel event that never comes into a false answer instead of an endless
    // wait.
    for (int32_t tries = 0; tries < 50; ++tries) {
      if (!WaitForEvent(kEveryEvent, &event, 0, nullptr)) continue;
      // Answers an update with an empty begin and end pair. A window update left unanswered would
      // keep being reported and could use up the tries.
      if (event.kind == kUpdateEvent) {
        BeginWindowUpdate(reinterpret_cast<WindowPtr>(event.message));
        EndWindowUpdate(reinterpret_cast<WindowPtr>(event.message));
      }
      if (event.kind != kMouseWheelEvent) continue;
      wheel->SetFromEventRecord(event);
      // The record's position still counts from outside the window, so the window's left and top
      // are taken off to reach the root's coordinates.
      wheel->Offset(-kLeft, -kTop);
      return true;
    }
    return false;
  }
  InputScript input_;
};

TEST_F(VViewTest, TheLaterOfTwoOverlappingChildrenDrawsLastAndTakesTheClickFirst) {
  // Paint values hold red in the low byte, while Pixel answers with red in the high one: 0x0000FF
  // here reads back as 0xFF0000, and the later frame's 0xFF0000 as 0x0000FF.
  auto* earlier = new LoggingFrame(root_, VRect(10, 10, 60, 60), 0x0000FF, &log_, "earlier");  // red
  auto* later = new LoggingFrame(root_, VRect(40, 40, 60, 60), 0xFF0000, &log_, "later");       // blue
  new VFrame(root_, Place(VRect(120, 10, 30, 30)));  // a plain frame: white, framed in black
  DrawAll();
  // The 30 by 30 frame covers x 120 to 149 and y 10 to 39, so these two pixels are its outermost
  // corners, and (130, 20) lies inside the border.
  EXPECT_EQ(Pixel(120, 10), gfx::kBlack);
  EXPECT_EQ(Pixel(149, 39), gfx::kBlack);
  EXPECT_EQ(Pixel(130, 20), gfx::kWhite);
  EXPECT_EQ(log_, (std::vector<std::string>{"earlier draw", "later draw"}));
  EXPECT_EQ(Pixel(50, 50), 0x0000FFu) << "the later child covers the earlier";
  EXPECT_EQ(Pixel(20, 20), 0xFF0000u);
  EXPECT_EQ(Pixel(5, 5), 0x00FF00u) << "the root's own drawing";

  log_.clear();
  ScriptedClick(50, 45);
  // Frames get the point in their own coordinates: (50, 45) less the later frame's corner (40, 40)
  // is 10,5. For the earlier one at (10, 10) it is 40,35.
  EXPECT_EQ(log_, (std::vector<std::string>{"later down 10,5", "later up 10,5"}));
  log_.clear();
  // A refused press falls through to the next frame below the point. The release then takes the
  // same path, the later frame first.
  later->takesClicks = false;
  ScriptedClick(50, 45);
  EXPECT_EQ(log_, (std::vector<std::string>{"later down 10,5", "earlier down 40,35", "later up 10,5",
                                            "earlier up 40,35"}));
  (void)earlier;
}

// The root is still walking its children when two of them are deleted, so the walk must not touch
// a pointer it picked up before the call. Frames a and b lie between top and bottom and would have
// been asked next.
TEST_F(VViewTest, AClickRefusedByAFrameThatClosedOthersGoesOnWithWhatIsLeft) {
  struct Closer : LoggingFrame {
    using LoggingFrame::LoggingFrame;
    // Logs the press before the deletions, so the order in log_ stays readable. Emptying doomed
    // keeps a second press from deleting the same frames again, and the false answer sends the
    // click on.
    bool MouseDown(VMouseEvent& e) override {
      LoggingFrame::MouseDown(e);
      for (VFrame* f : doomed) {
        f->Close();
        delete f;
      }
      doomed.clear();
      return false;
    }
    std::vector<VFrame*> doomed;
  };
  auto* bottom = new LoggingFrame(root_, VRect(0, 0, 100, 100), LoggingFrame::kNoPaint, &log_, "bottom");
  auto* a = new LoggingFrame(root_, VRect(0, 0, 50, 50), LoggingFrame::kNoPaint, &log_, "a");
  auto* b = new LoggingFrame(root_, VRect(0, 0, 50, 50), LoggingFrame::kNoPaint, &log_, "b");
  auto* top = new Closer(root_, VRect(0, 0, 50, 50), LoggingFrame::kNoPaint, &log_, "top");
  top->doomed = {a, b};
  // With bottom refusing too, no frame takes the click, and DispatchMouse answers false.
  bottom->takesClicks = false;
  VMouseEvent click = Click(10, 10);
  EXPECT_FALSE(root_->DispatchMouse(click));
  EXPECT_EQ(log_, (std::vector<std::string>{"top down 10,10", "a closed", "a deleted", "b closed", "b deleted",
                                            "bottom down 10,10"}));
  EXPECT_EQ(root_->GetChildCount(), 2);
}

TEST_F(VViewTest, ADisabledChildGetsNoClickButStillTheWheel) {
  auto* under = new LoggingFrame(root_, VRect(0, 0, 100, 100), LoggingFrame::kNoPaint, &log_, "under");
  auto* disabled = new LoggingFrame(root_, VRect(20, 20, 40, 40), LoggingFrame::kNoPaint, &log_, "disabled");
  disabled->SetEnabled(false);
  VMouseEvent click = Click(30, 30);
  // The click passes the disabled frame and is taken by the one below, whose corner is at (0, 0),
  // so the point stays 30,30.
  EXPECT_TRUE(root_->DispatchMouse(click));
  EXPECT_EQ(log_, std::vector<std::string>{"under down 30,30"});
  log_.clear();
  VMouseEvent wheel = Wheel(30, 30, 1, false);
  root_->DispatchWheel(wheel);
  // The wheel does not pass it over: (30, 30) less the corner (20, 20) gives 10,10, and the scroll
  // message names the disabled frame as its sender.
  EXPECT_EQ(log_, std::vector<std::string>{"disabled wheel 10,10"});
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].sender, disabled);
  EXPECT_EQ(root_->messages[0].code, kMsgScrollV);
  (void)under;
}

TEST_F(VViewTest, AWheelOverAChildThatIgnoresItGoesNoFurther) {
  auto* view = new LoggingView(root_, VRect(0, 0, 100, 100), LoggingFrame::kNoPaint, &log_, "view");
  new LoggingFrame(view, VRect(10, 10, 50, 5), LoggingFrame::kNoPaint, &log_, "thin");
  VMouseEvent wheel = Wheel(20, 12, 3, false);
  root_->DispatchWheel(wheel);
  // The thin frame covers y 10 to 14, so the point (20, 12) is inside it at 10,2. It gets the
  // wheel but sends no scroll message, and the view behind is not asked in its place.
  EXPECT_EQ(log_, std::vector<std::string>{"thin wheel 10,2"});
  EXPECT_TRUE(root_->messages.empty()) << "nothing scrolls";
  // Beside the thin child the view handles the wheel itself.
  log_.clear();
  VMouseEvent beside = Wheel(80, 80, 1, false);
  root_->DispatchWheel(beside);
  EXPECT_EQ(log_, std::vector<std::string>{"view wheel 80,80"});
  ASSERT_EQ(root_->messages.size(), 1u);
  // One notch is worth 48 pixels with the sign turned round: a wheel of 1 scrolls by -48, towards
  // the start.
  EXPECT_EQ(root_->messages[0].value, -48);
}

// The three parts meet: the layer's wheel reaches the frame under it and
// scrolls its container, the frame's cursor number becomes the cursor
// object's, and a tip of the frame reaches the host in window coordinates.
TEST_F(VViewTest, ScriptedWheelCursorAndTipReachTheFrameUnderTheMouse) {
  auto* panel = new LoggingView(root_, VRect(20, 20, 120, 100), LoggingFrame::kNoPaint, &log_, "panel");
  auto* item = new LoggingFrame(panel, VRect(10, 10, 40, 40), LoggingFrame::kNoPaint, &log_, "item");
  int32_t sx = 0, sy = 0;
  // The item's corner in the root is (20 + 10, 20 + 10) = (30, 30), so the point (35, 40) is the
  // item's 5,10.
  ScreenPoint(35, 40, &sx, &sy);
  input_.Wheel(sx, sy, 2);
  input_.Wheel(sx, sy, -1, InputScript::kShift);
  struct Expected {
    int32_t code;
    intptr_t value;
  };
  // Same order as the script above: two notches give -96 vertically, and one notch back with Shift
  // gives 48 horizontally.
  for (const Expected& want : {Expected{kMsgScrollV, -96}, Expected{kMsgScrollH, 48}}) {
    VMouseEvent wheel(0, 0, 0, false, false, false, false, false, 0, 0);
    ASSERT_TRUE(NextWheel(&wheel));
    log_.clear();
    root_->messages.clear();
    root_->DispatchWheel(wheel);
    EXPECT_EQ(log_, std::vector<std::string>{"item wheel 5,10"});
    ASSERT_EQ(root_->messages.size(), 1u);
    EXPECT_EQ(root_->messages[0].sender, item);
    EXPECT_EQ(root_->messages[0].code, want.code);
    EXPECT_EQ(root_->messages[0].value, want.value);
  }

  // The cursor object is global. The test puts its own in place and restores the old one
  // afterwards, so later tests find what they expect.
  VCursor* savedCursor = gCursor;
  gCursor = new VCursor();
  item->SetCursor(VCursor::kResizeRows);
  VMouseEvent over(5, 10, 0, true, false, false, false, false, 0, 0);
  EXPECT_EQ(root_->FindEventTarget(VPoint(35, 40), true), item);
  item->MouseOver(over, true);
  EXPECT_EQ(gCursor->GetNumber(), VCursor::kResizeRows);
  delete gCursor;
  gCursor = savedCursor;

  FakeHost host;
  int16_t seenRect[4] = {};
  // The rectangle is copied while the call runs, because long1 is just a pointer, and what it
  // points to need not outlive Show.
  host.answers[305] = [&seenRect](EntryParamBlock* block) {
    std::memcpy(seenRect, reinterpret_cast<const int16_t*>(block->long1), sizeof seenRect);
  };
  HostEntryProc savedEntry = gHostEntry;
  gHostEntry = &FakeHost::Entry;
  VHelpTips tips;
  VStr<31> tip;
  tip.SetCString("Resize", 1);
  const VPoint at(5, 10);
  tips.Show(&tip, item, &at);
  // Put back before the first ASSERT, which could otherwise leave the test with the global entry
  // still pointing at the fake host.
  gHostEntry = savedEntry;
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(std::vector<int16_t>(seenRect, seenRect + 4), (std::vector<int16_t>{30, 30, 70, 70}))
      << "top, left, bottom, right of the frame in its window";
  // The tip's point is the item's (5, 10) moved by its corner (30, 30): vertical 40 in long3,
  // horizontal 35 in long4.
  EXPECT_EQ(host.calls[0].block.long3, 40);
  EXPECT_EQ(host.calls[0].block.long4, 35);
}

TEST_F(VViewTest, AViewDuplicatedIntoItselfCopiesOnlyWhatItHad) {
  auto* source = new VView(root_, Place(VRect(0, 0, 100, 100)));
  new VFrame(source, Place(VRect(1, 1, 5, 5)));
  auto* inner = new VView(source, Place(VRect(10, 10, 50, 50)));
  new VFrame(inner, Place(VRect(2, 2, 5, 5)));
  // Into the view itself: its two children are copied, the copy is not.
  auto* copy = static_cast<VView*>(source->Duplicate(source, nullptr));
  // Two original children and the copy. Children are numbered from 1, so the copy, added last, is
  // number 3.
  ASSERT_EQ(source->GetChildCount(), 3);
  EXPECT_EQ(source->GetChild(3), copy);
  ASSERT_EQ(copy->GetChildCount(), 2);
  ASSERT_TRUE(copy->GetChild(2)->IsView());
  EXPECT_EQ(static_cast<VView*>(copy->GetChild(2))->GetChildCount(), 1);
  // Into a view below it: the branch that holds the copy is left out.
  auto* deep = static_cast<VView*>(source->Duplicate(inner, nullptr));
  EXPECT_EQ(inner->GetChild(2), deep);
  // At this moment the source holds a frame, inner and the first copy. Since inner is where the
  // new copy goes, it is skipped, which leaves the frame and the first copy.
  ASSERT_EQ(deep->GetChildCount(), 2);
  EXPECT_FALSE(deep->GetChild(1)->IsView());
  ASSERT_TRUE(deep->GetChild(2)->IsView());
  EXPECT_EQ(static_cast<VView*>(deep->GetChild(2))->GetChildCount(), 2) << "the first copy, copied whole";
}

// Two separate states decide visibility: a frame's own shown flag, and a hidden mark that it gets
// from a view above it. IsVisible needs both to be favourable.
TEST_F(VViewTest, ShowingAViewAgainClearsHiddenBelowItButNotAChildsOwnChoice) {
  auto* outer = new VView(root_, Place(VRect(0, 0, 100, 100)));
  auto* inner = new VView(outer, Place(VRect(0, 0, 50, 50)));
  auto* leaf = new VFrame(inner, Place(VRect(0, 0, 10, 10)));
  auto* own = new VFrame(inner, Place(VRect(10, 10, 10, 10)));
  own->SetShown(false);
  outer->SetShown(false);
  EXPECT_TRUE(leaf->IsHidden());
  EXPECT_FALSE(leaf->IsVisible());
  EXPECT_EQ(root_->FindFrameAt(VPoint(5, 5)), root_) << "nothing invisible is hit";
  outer->SetShown(true);
  EXPECT_FALSE(inner->IsHidden());
  EXPECT_TRUE(leaf->IsVisible());
  // Showing outer removes the inherited mark, but own was switched off itself and stays invisible.
  // That is why the point (15, 15), inside own, finds inner below.
  EXPECT_FALSE(own->IsHidden());
  EXPECT_FALSE(own->IsVisible());
  EXPECT_EQ(root_->FindFrameAt(VPoint(5, 5)), leaf);
  EXPECT_EQ(root_->FindFrameAt(VPoint(15, 15)), inner);
  EXPECT_EQ(root_->FindEventTarget(VPoint(5, 5), true), leaf);
  leaf->SetEnabled(false);
  EXPECT_EQ(root_->FindEventTarget(VPoint(5, 5), true), inner) << "the disabled frame is passed over";
  // The second argument decides whether disabled frames are skipped: true passes on to inner,
  // false still finds the leaf.
  EXPECT_EQ(root_->FindEventTarget(VPoint(5, 5), false), leaf);
}

TEST_F(VViewTest, CloseClosesAndDeletesEveryDescendantDepthFirst) {
  auto* outer = new LoggingView(root_, VRect(0, 0, 100, 100), LoggingFrame::kNoPaint, &log_, "outer");
  auto* inner = new LoggingView(outer, VRect(0, 0, 50, 50), LoggingFrame::kNoPaint, &log_, "inner");
  new LoggingFrame(inner, VRect(0, 0, 10, 10), LoggingFrame::kNoPaint, &log_, "leaf");
  new LoggingFrame(outer, VRect(60, 60, 10, 10), LoggingFrame::kNoPaint, &log_, "last");
  outer->Close();
  // Each frame notes its Close as it starts.
  EXPECT_EQ(log_, (std::vector<std::string>{"outer closed", "inner closed", "leaf closed", "leaf deleted",
                                            "inner deleted", "last closed", "last deleted"}));
  EXPECT_EQ(outer->GetChildCount(), 0);
  EXPECT_TRUE(outer->IsClosing());
  log_.clear();
  delete outer;
  EXPECT_EQ(log_, std::vector<std::string>{"outer deleted"}) << "nothing left for the destructor";
  EXPECT_EQ(root_->GetChildCount(), 0);
}

TEST_F(VViewTest, DuplicateCopiesTheSubtreeInOrder) {
  auto* source = new VView(root_, Place(VRect(10, 20, 100, 80)));
  source->SetNameCString("source");
  source->SetLook(3);
  source->SetId(7);
  auto* first = new VFrame(source, Place(VRect(1, 2, 3, 4)));
  first->SetNameCString("first");
  first->SetEnabled(false);
  first->SetCursor(9010);
  auto* nested = new VView(source, Place(VRect(5, 6, 30, 30)));
  new VFrame(nested, Place(VRect(7, 8, 9, 10)));
  auto* target = new VView(root_, nullptr);
  auto* copy = static_cast<VView*>(source->Duplicate(target, nullptr));
  ASSERT_NE(copy, nullptr);
  // Duplicate itself adds the copy to the parent it is given, here as the first child.
  EXPECT_EQ(target->GetChild(1), copy);
  EXPECT_EQ(copy->GetParent(), target);
  EXPECT_EQ(copy->GetLookIndex(), 3);
  EXPECT_EQ(copy->GetId(), 7);
  char name[32];
  copy->GetName()->GetCString(name, 32, 1);
  EXPECT_STREQ(name, "source");
  ASSERT_EQ(copy->GetChildCount(), 2);
  VFrame* firstCopy = copy->GetChild(1);
  // The children are new frames whose parent is the copy. Sharing them with the source would have
  // both views delete the same frames on closing.
  EXPECT_NE(firstCopy, first);
  EXPECT_EQ(firstCopy->GetParent(), copy);
  EXPECT_FALSE(firstCopy->IsEnabled());
  EXPECT_EQ(firstCopy->GetCursor(), 9010);
  firstCopy->GetName()->GetCString(name, 32, 1);
  EXPECT_STREQ(name, "first");
  int32_t x = 0, y = 0, w = 0, h = 0;
  firstCopy->GetBounds(&x, &y, &w, &h);
  EXPECT_EQ(Text(VRect(x, y, w, h)), Text(VRect(1, 2, 3, 4)));
  ASSERT_TRUE(copy->GetChild(2)->IsView());
  auto* nestedCopy = static_cast<VView*>(copy->GetChild(2));
  EXPECT_NE(nestedCopy, nested);
  ASSERT_EQ(nestedCopy->GetChildCount(), 1);
  EXPECT_EQ(nestedCopy->GetChild(1)->GetParent(), nestedCopy);
  EXPECT_EQ(source->GetChildCount(), 2) << "the source keeps its own children";
}

TEST_F(VViewTest, BroadcastsReachEveryChildAndIdleOnlyVisibleOnes) {
  // Notes two broadcasts under a tag. Watcher b sits inside a hidden view, which makes the
  // difference between them visible: idle skips it, window activation does not.
  struct Watcher : VFrame {
    Watcher(VView* parent, std::vector<std::string>* log, const char* tag) : VFrame(parent, nullptr), log_(log), tag_(tag) {}
    void OnIdle(int16_t flag) override { log_->push_back(tag_ + " idle " + std::to_string(flag)); }
    void OnWindowActivated(bool flag) override { log_->push_back(tag_ + " active " + std::to_string(flag)); }
    std::vector<std::string>* log_;
    std::string tag_;
  };
  auto* view = new VView(root_, nullptr);
  new Watcher(view, &log_, "a");
  auto* hidden = new VView(view, nullptr);
  new Watcher(hidden, &log_, "b");
  hidden->SetShown(false);
  root_->Idle(1);
  EXPECT_EQ(log_, std::vector<std::string>{"a idle 1"});
  log_.clear();
  root_->SetWindowActive(true);
  EXPECT_EQ(log_, (std::vector<std::string>{"a active 1", "b active 1"}));
  // Availability passes down through the hidden view as well and reaches b two levels below.
  view->SetAvailable(false);
  EXPECT_FALSE(static_cast<VFrame*>(hidden->GetChild(1))->IsAvailable());
}

TEST_F(VViewTest, TheFrameIteratorWalksDepthFirstAndBack) {
  // The tree by ids: the root holds 1, 5 and 6; view 1 holds 2 and 3; view 3 holds 4. Depth first
  // with parents before children, that reads 1 to 6.
  auto* a = new VView(root_, nullptr);
  a->SetId(1);
  new VFrame(a, nullptr);
  a->GetChild(1)->SetId(2);
  auto* b = new VView(a, nullptr);
  b->SetId(3);
  new VFrame(b, nullptr);
  b->GetChild(1)->SetId(4);
  new VView(root_, nullptr);  // an empty view is a plain step
  root_->GetChild(2)->SetId(5);
  new VFrame(root_, nullptr);
  root_->GetChild(3)->SetId(6);

  auto walk = [](VFrameIterator& it, bool forward) {
    std::vector<int32_t> ids;
    // The backward walk starts with Previous and no First, so it needs a fresh iterator, which
    // then begins at the last frame.
    for (VFrame* f = forward ? it.First() : it.Previous(); f; f = forward ? it.Next() : it.Previous())
      ids.push_back(f->GetId());
    return ids;
  };
  VFrameIterator flat(root_, false);
  EXPECT_EQ(walk(flat, true), (std::vector<int32_t>{1, 5, 6}));
  VFrameIterator deep(root_, true);
  EXPECT_EQ(walk(deep, true), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  VFrameIterator back(root_, true);
  EXPECT_EQ(walk(back, false), (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
  struct ViewsOnly : VFrameIterator {
    using VFrameIterator::VFrameIterator;
    // A refused frame is left out of the answers and the walk goes on: 2, 4 and 6 are plain
    // frames, which leaves the views 1, 3 and 5.
    bool Accept(VFrame* f) override { return f->IsView(); }
  };
  ViewsOnly views(root_, true);
  EXPECT_EQ(walk(views, true), (std::vector<int32_t>{1, 3, 5}));
}

}  // namespace
