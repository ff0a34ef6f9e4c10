/*
 * Checks what panes do when they are split, resized, dragged, joined and copied, comparing places
 * and scroll positions with exact numbers. Splitting hands a pane's own content to the first of
 * two new sub-panes and gives the second a copy, scrolled to continue the first; a bar 5 thick
 * lies between them. Joining goes the other way: the content and borders of one sub-pane move back
 * up to the pane. The tests reach these paths both by direct calls and by mouse input on the bar
 * and the split boxes. The last test covers a pane that passes its scrolling on to its parent.
 */
#include "framework/views/split/vpane.h"

#include <string>
#include <vector>

#include "framework/core/values/vchain_list.h"
#include "framework/core/views/vcursor.h"
#include "framework/views/split/vsplit_bar.h"
#include "framework/views/split/vsplit_pane.h"
#include "framework/views/split/vsplitter_dragger.h"
#include "tests/framework/views/frames/scrollers_fixture.h"

namespace {

// Puts a frame's place into one string, "x,y WxH", so that one comparison covers four numbers and
// a mismatch prints them all: a bar at y 100 in a pane 200 wide reads "0,100 200x5". A null frame
// reads "none", so the comparison fails instead of crashing.
std::string PaneBounds(const VFrame* f) {
  return f ? std::to_string(f->GetX()) + "," + std::to_string(f->GetY()) + " " + std::to_string(f->GetWidth()) +
                 "x" + std::to_string(f->GetHeight())
           : "none";
}

// Panes are children of the root, and the contents and borders made here are children of their
// pane. Splitting and joining change these parents, which is why several tests check GetParent()
// as well as the bounds.
class VPaneTest : public ScrollersTest {
 protected:
  // A pane at the root's top-left with a 1000 by 1000 content.
  VPane* MakePane(int32_t width, int32_t height, bool bars = false, bool boxes = false) {
    // One flag stands for both scroll bars and the other for both split boxes. A box does not stay
    // without its bar, so the tests ask for boxes only together with bars.
    auto* pane = new VPane(root_, bars, bars, boxes, boxes, Place(VRect(0, 0, width, height)));
    auto* content = new VScrolledView(pane, nullptr);
    // Larger than the panes in both directions, so that a second sub-pane has room to scroll to
    // the split position.
    content->SetContentSize(1000, 1000, false, 0);
    pane->SetContent(content, true);
    return pane;
  }
  // A scrolled border view of a size.
  static VScrolledView* Border(VPane* pane, int32_t width, int32_t height) {
    // Layout keeps a border's thickness and overwrites its length, so the length passed hardly
    // matters: Border(pane, 1, 20) used as a top border ends up 20 high and as wide as the
    // content.
    return new VScrolledView(pane, Place(VRect(0, 0, width, height)));
  }
  // Read from the vertical bar but also subtracted for the horizontal one, so the expected sizes
  // rely on both being equally thick. Gives 0 for a pane without a vertical bar.
  int32_t BarThickness(VPane* pane) {
    return pane->GetVerticalBar() ? pane->GetVerticalBar()->GetWidth() : 0;
  }
};

TEST_F(VPaneTest, SplittingPlacesBothPanesAndTheBarAndTheSecondContinuesTheFirst) {
  struct Case {
    const char* name;
    // 1 puts the panes one above the other, 0 side by side.
    int16_t orientation;
    // The extent is the pane's size in the direction of the split; the other side is 200. A
    // minimum of -1 sets no minimum.
    int32_t extent, position, minimum;
    bool done;
    int32_t first;  // the first pane's height (width) after the split
  };
  // A minimum of 150 needs 150 + 5 + 150 = 305, so an extent of 300 is refused. In 320 it fits:
  // position 100 is raised to 150, and 200 is lowered to 320 - 5 - 150 = 165. Without a minimum,
  // position 400 in 300 stops at 295, which leaves 5 for the bar and 0 for the second pane.
  const Case cases[] = {
      {"above at 100", 1, 300, 100, -1, true, 100},
      {"beside at 80", 0, 300, 80, -1, true, 80},
      {"minimum above half refused", 1, 300, 100, 150, false, 0},
      {"raised to the minimum", 1, 320, 100, 150, true, 150},
      {"lowered to leave the minimum", 1, 320, 200, 150, true, 165},
      {"a negative position refused", 1, 300, -1, -1, false, 0},
      {"beyond the pane: the second pane is left empty", 1, 300, 400, -1, true, 295},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool above = c.orientation == 1;
    VPane* pane = MakePane(above ? 200 : c.extent, above ? c.extent : 200);
    pane->SetMinimumPaneSizes(c.minimum, c.minimum);
    // Kept from before the split, to tell afterwards which sub-pane holds the original and which
    // the copy.
    VScrolledView* content = pane->GetContent();
    ASSERT_EQ(pane->Split(c.orientation, c.position), c.done);
    if (!c.done) {
      EXPECT_FALSE(pane->IsSplit());
      EXPECT_EQ(pane->GetContent(), content) << "a refused split changes nothing";
      EXPECT_EQ(content->GetParent(), pane);
    } else {
      VPane* first = pane->GetFirstPane();
      VPane* second = pane->GetSecondPane();
      const int32_t p = c.first, rest = c.extent - c.first - 5;
      if (above) {
        EXPECT_EQ(PaneBounds(first), "0,0 200x" + std::to_string(p));
        EXPECT_EQ(PaneBounds(pane->GetSplitBar()), "0," + std::to_string(p) + " 200x5");
        EXPECT_EQ(PaneBounds(second), "0," + std::to_string(p + 5) + " 200x" + std::to_string(rest));
        // The bar's thickness is not skipped in the content: split at 100, the second pane sits at
        // y 105 but shows the content from row 100.
        EXPECT_EQ(second->GetContent()->GetScrollY(), p);
        EXPECT_EQ(second->GetContent()->GetScrollX(), 0);
      } else {
        EXPECT_EQ(PaneBounds(first), "0,0 " + std::to_string(p) + "x200");
        EXPECT_EQ(PaneBounds(pane->GetSplitBar()), std::to_string(p) + ",0 5x200");
        EXPECT_EQ(PaneBounds(second), std::to_string(p + 5) + ",0 " + std::to_string(rest) + "x200");
        EXPECT_EQ(second->GetContent()->GetScrollX(), p);
      }
      // The first pane took the pane's own content; the second a copy.
      EXPECT_EQ(first->GetContent(), content);
      EXPECT_EQ(content->GetParent(), first);
      EXPECT_NE(second->GetContent(), content);
      EXPECT_EQ(pane->GetContent(), content) << "not deep: the first pane's content";
      EXPECT_EQ(first->GetParentPane(), pane);
      EXPECT_EQ(second->GetRootPane(), pane);
      EXPECT_FALSE(pane->Split(c.orientation, 10)) << "already split";
    }
    // Each case puts its pane at the same place in the root, so the old one has to go before the
    // next is made.
    pane->Close();
    delete pane;
  }
}

TEST_F(VPaneTest, TheBarDrawsItsFaceWithADarkFarColumnAndTheBoxesDraw) {
  VPane* pane = MakePane(kWidth, kHeight, true, true);
  // The bar covers rows 60 to 64, so row 62, read below, lies inside it.
  ASSERT_TRUE(pane->Split(1, 60));
  ClearScreen();
  VPort* port = root_->AcquirePort();
  ASSERT_NE(port, nullptr);
  root_->DrawIfVisible(port);
  root_->ReleasePort();
  const uint32_t face = Pixel(100, 62);
  EXPECT_NE(face, gfx::kWhite);
  EXPECT_NE(Pixel(kWidth - 1, 62), face) << "the line along the far column";
  VSplitBox* box = pane->GetSecondPane()->GetVSplitBox();
  ASSERT_NE(box, nullptr);
  int32_t bx = 0, by = 0;
  // The box lies inside the second pane, so its place on the screen is asked for before a pixel 2
  // inside it is read.
  box->GetOrigin(&bx, &by);
  EXPECT_NE(Pixel(bx + 2, by + 2), gfx::kWhite);
}

TEST_F(VPaneTest, ASplitPaneKeepsTheFirstPanesShareWhenResized) {
  VPane* pane = MakePane(200, 300);
  ASSERT_TRUE(pane->Split(1, 100));
  // The first pane had 100 of 300 and keeps that third of 600, which is 200. The second gets what
  // the bar leaves: 600 - 200 - 5 = 395.
  pane->SetSize(200, 600, kInvalNone);
  EXPECT_EQ(PaneBounds(pane->GetFirstPane()), "0,0 200x200");
  EXPECT_EQ(PaneBounds(pane->GetSplitBar()), "0,200 200x5");
  EXPECT_EQ(PaneBounds(pane->GetSecondPane()), "0,205 200x395");
  // Moving the split keeps each side at its minimum.
  pane->SetMinimumPaneSizes(-1, 50);
  // MoveSplit() takes a distance, not a position: 200 - 180 = 20 is raised to the minimum of 50.
  pane->MoveSplit(-180);
  EXPECT_EQ(pane->GetFirstPane()->GetHeight(), 50);
  // 50 + 600 = 650 is lowered to 600 - 5 - 50 = 545.
  pane->MoveSplit(600);
  EXPECT_EQ(pane->GetSecondPane()->GetHeight(), 50);
  EXPECT_EQ(pane->GetFirstPane()->GetHeight() + 5 + 50, 600);
  // Without a minimum a side shrinks to nothing, never below.
  pane->SetMinimumPaneSizes(-1, -1);
  pane->MoveSplit(-1000);
  EXPECT_EQ(pane->GetFirstPane()->GetHeight(), 0);
  EXPECT_EQ(pane->GetSecondPane()->GetHeight(), 595);
}

// A window shrunk to nothing and opened again: no sub-pane goes below 0,
// and the second resize still finds sizes to share out.
TEST_F(VPaneTest, ASplitPaneSurvivesBeingShrunkToNothing) {
  VPane* pane = MakePane(200, 300);
  ASSERT_TRUE(pane->Split(1, 100));
  // The bar alone is now larger than the pane; plain subtraction would give the second pane 0 - 0
  // - 5 = -5.
  pane->SetSize(200, 0, kInvalNone);
  EXPECT_EQ(PaneBounds(pane->GetFirstPane()), "0,0 200x0");
  EXPECT_EQ(pane->GetSecondPane()->GetHeight(), 0);
  pane->SetSize(200, 3, kInvalNone);
  EXPECT_GE(pane->GetSecondPane()->GetHeight(), 0);
  // Both panes have been down to 0, so the test asks only that the parts add up to 300 again, not
  // that the old share returns.
  pane->SetSize(200, 300, kInvalNone);
  EXPECT_EQ(pane->GetFirstPane()->GetHeight() + 5 + pane->GetSecondPane()->GetHeight(), 300);
  // A pane with no room for the bar is not split.
  VPane* flat = MakePane(200, 4);
  // Only the direction of the split counts: 4 rows cannot hold the bar's 5, but 200 columns can,
  // so the same pane does split side by side.
  EXPECT_FALSE(flat->Split(1, 0));
  EXPECT_FALSE(flat->IsSplit());
  EXPECT_TRUE(flat->Split(0, 20));
}

TEST_F(VPaneTest, DraggingTheBarMovesTheSplitOrPastTheMinimumJoinsThePanes) {
  struct Case {
    const char* name;
    int32_t to;  // where the mouse is released, from y 62 on the bar at 60
    // -2 marks a pane that is still split at the old 60.
    int32_t firstHeight;  // -1: joined
    int32_t keptScroll;  // the joined pane's content scroll
  };
  // The split moves by the distance from 62: release at 82 gives 60 + 20 = 80. Release at 5 would
  // put it at 3, and release at 140 at 138, leaving the second pane 150 - 138 - 5 = 7. Both are
  // too small to keep, although the test sets no minimum, so the panes join. When the first pane
  // goes, the second's content stays, still scrolled to 60.
  const Case cases[] = {
      {"down by 20", 82, 80, 0},
      {"back where it began", 62, -2, 0},
      {"above the top minimum: the first pane goes", 5, -1, 60},
      {"below the bottom minimum: the second pane goes", 140, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VPane* pane = MakePane(kWidth, kHeight);
    ASSERT_TRUE(pane->Split(1, 60));
    VScrolledView* firstContent = pane->GetFirstPane()->GetContent();
    // The drag passes a point halfway, such as 72 on the way to 82, so the steps have to add up to
    // the whole distance and not count twice.
    Drag(100, 62, {VPoint(100, (62 + c.to) / 2), VPoint(100, c.to)});
    if (c.firstHeight == -2) {
      ASSERT_TRUE(pane->IsSplit());
      EXPECT_EQ(pane->GetFirstPane()->GetHeight(), 60);
    } else if (c.firstHeight >= 0) {
      ASSERT_TRUE(pane->IsSplit());
      EXPECT_EQ(PaneBounds(pane->GetFirstPane()), "0,0 200x" + std::to_string(c.firstHeight));
      EXPECT_EQ(PaneBounds(pane->GetSecondPane()), "0," + std::to_string(c.firstHeight + 5) + " 200x" +
                                                   std::to_string(kHeight - c.firstHeight - 5));
    } else {
      EXPECT_FALSE(pane->IsSplit());
      EXPECT_EQ(pane->GetFirstPane(), nullptr);
      EXPECT_EQ(pane->GetChildCount(), 1) << "only the content is left";
      VScrolledView* content = pane->GetContent();
      ASSERT_NE(content, nullptr);
      EXPECT_EQ(content->GetParent(), pane);
      EXPECT_EQ(PaneBounds(content), "0,0 200x150") << "the kept content fills the pane";
      EXPECT_EQ(content->GetScrollY(), c.keptScroll);
      // The scroll position tells which content survived: 0 is the first pane's original, 60 the
      // second's copy.
      EXPECT_EQ(content == firstContent, c.keptScroll == 0);
    }
    pane->Close();
    delete pane;
  }
}

TEST_F(VPaneTest, DoubleClickingTheBarRemovesTheFirstPaneWithItsBorders) {
  VPane* pane = MakePane(kWidth, kHeight, true, true);
  VScrolledView* top = Border(pane, 10, 20);
  pane->SetTopBorder(top, true);
  ASSERT_TRUE(pane->Split(0, 80));
  VPane* second = pane->GetSecondPane();
  // Noted while the sub-panes exist; after joining, only these pointers can show that the frames
  // were moved up and not made anew.
  VScrolledView* kept = second->GetContent();
  VFrame* keptTop = second->GetTopBorder();
  ASSERT_NE(keptTop, nullptr);
  EXPECT_NE(keptTop, top) << "the second pane has a copy of the border";
  VMouseEvent twice(2, 10, 0, false, false, false, false, false, 2, 0);
  pane->GetSplitBar()->MouseDown(twice);
  ASSERT_FALSE(pane->IsSplit());
  EXPECT_EQ(pane->GetContent(), kept);
  EXPECT_EQ(pane->GetTopBorder(), keptTop);
  // While split, the sub-panes have bars of their own. After joining, the pane must have both
  // again and be their parent.
  ASSERT_NE(pane->GetVerticalBar(), nullptr);
  ASSERT_NE(pane->GetHorizontalBar(), nullptr);
  EXPECT_EQ(pane->GetVerticalBar()->GetParent(), pane);
  const int32_t s = BarThickness(pane);
  // The width loses the vertical bar; the height loses the horizontal bar and the 20 of the top
  // border.
  EXPECT_EQ(PaneBounds(kept), "0,20 " + std::to_string(kWidth - s) + "x" + std::to_string(kHeight - s - 20));
  EXPECT_EQ(keptTop->GetWidth(), kWidth - s);
  // The pane can be split again by its boxes.
  EXPECT_NE(pane->GetVSplitBox(), nullptr);
  EXPECT_NE(pane->GetHSplitBox(), nullptr);
}

TEST_F(VPaneTest, DraggingASplitBoxSplitsAtTheDistanceMoved) {
  struct Case {
    const char* name;
    bool vertical;
    int32_t moved;
    bool split;
  };
  // The distance dragged becomes the first pane's size, so 50 down gives a first pane 50 high. A
  // drag of 5 is too short and leaves the pane whole.
  const Case cases[] = {
      {"vertical box down 50", true, 50, true},
      {"horizontal box right 70", false, 70, true},
      {"moved 5 only", true, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VPane* pane = MakePane(kWidth, kHeight, true, true);
    VSplitBox* box = c.vertical ? pane->GetVSplitBox() : pane->GetHSplitBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCursor(), c.vertical ? VCursor::kResizeRows : VCursor::kResizeColumns);
    // The pane sits at the root's top-left, so the box's position serves as a mouse position; 2
    // more lands inside the box.
    const int32_t h = box->GetX() + 2, v = box->GetY() + 2;
    Drag(h, v, {c.vertical ? VPoint(h, v + c.moved) : VPoint(h + c.moved, v)});
    ASSERT_EQ(pane->IsSplit(), c.split);
    if (c.split) {
      EXPECT_EQ(pane->GetOrientation(), c.vertical ? 1 : 0);
      VPane* first = pane->GetFirstPane();
      EXPECT_EQ(c.vertical ? first->GetHeight() : first->GetWidth(), c.moved);
      EXPECT_EQ(pane->GetSplitBar()->GetCursor(), c.vertical ? VCursor::kResizeRows : VCursor::kResizeColumns);
      // Both sub-panes have bars and boxes of their own.
      EXPECT_NE(pane->GetSecondPane()->GetVSplitBox(), nullptr);
      EXPECT_NE(first->GetHorizontalBar(), nullptr);
    }
    pane->Close();
    delete pane;
  }
}

TEST_F(VPaneTest, TheBandOfTheDraggerFollowsTheMouseWithinItsLimits) {
  auto* view = new VView(root_, Place(VRect(0, 0, 120, 100)));
  // The band starts at 50 and may move between 0 and 100; orientation 1 lays it across the view's
  // width of 120.
  VSplitterDragger dragger(view, Click(5, 50), 50, 0, 100, 1);
  EXPECT_EQ(Text(dragger.GetFeedbackRect()), "0,50 120x5");
  struct Step {
    int32_t dy, position;
  };
  // The mouse runs 20 past the highest limit; the band comes back only
  // once the mouse has.
  for (const Step& s : {Step{30, 80}, Step{40, 100}, Step{-10, 100}, Step{-20, 90}, Step{-200, 0}, Step{10, 0}}) {
    // Each dy is a step since the last call. The mouse runs through 80, 120, 110, 90, -110 and
    // -100, while the band is held to 0 and 100. Limiting the running sum itself would give 90
    // instead of 100 after the -10. The sideways 7 has no effect: the band's left edge stays at 0.
    dragger.DragMoved(nullptr, nullptr, nullptr, 7, s.dy);
    EXPECT_EQ(dragger.GetCurrentPosition(), s.position) << "after " << s.dy;
  }
  EXPECT_EQ(Text(dragger.GetFeedbackRect()), "0,0 120x5");
}

TEST_F(VPaneTest, BordersAndCornersSitAroundTheContent) {
  VPane* pane = MakePane(kWidth, kHeight, true, false);
  const int32_t s = BarThickness(pane);
  VScrolledView* top = Border(pane, 1, 20);
  VScrolledView* left = Border(pane, 30, 1);
  VScrolledView* right = Border(pane, 12, 1);
  VScrolledView* bottom = Border(pane, 1, 8);
  pane->SetTopBorder(top, false);
  pane->SetLeftBorder(left, false);
  pane->SetRightBorder(right, false);
  pane->SetBottomBorder(bottom, false);
  auto* corner = new VFrame(pane, nullptr);
  pane->SetTopLeftCorner(corner, true);
  // Top and bottom borders run only along the content's width, left and right ones only along its
  // height, which leaves the corners free.
  const int32_t cw = kWidth - s - 30 - 12, ch = kHeight - s - 20 - 8;
  EXPECT_EQ(PaneBounds(pane->GetContent()), "30,20 " + std::to_string(cw) + "x" + std::to_string(ch));
  EXPECT_EQ(PaneBounds(top), "30,0 " + std::to_string(cw) + "x20");
  EXPECT_EQ(PaneBounds(left), "0,20 30x" + std::to_string(ch));
  EXPECT_EQ(PaneBounds(bottom), "30," + std::to_string(20 + ch) + " " + std::to_string(cw) + "x8");
  EXPECT_EQ(PaneBounds(right), std::to_string(30 + cw) + ",20 12x" + std::to_string(ch));
  EXPECT_EQ(PaneBounds(corner), "0,0 30x20") << "rule 5";

  // The top-left corner by rule, with the top and left borders shown or
  // not: (top, left) available.
  struct Case {
    int16_t rule;
    bool top, left;
    const char* bounds;
  };
  // A hidden corner is parked at -1000,-1000 with no size. With both borders shown a corner is
  // 30x20, left width by top height; with one it is a square of that border's thickness. Rules 2
  // and 3 hide it when both are shown, rule 4 keeps it with the left border alone or with both,
  // and rule 5 hides it when the left border is missing.
  const Case cases[] = {
      {0, true, false, "0,0 20x20"},   {0, false, true, "-1000,-1000 0x0"}, {1, true, false, "-1000,-1000 0x0"},
      {1, false, true, "0,0 30x30"},   {2, true, true, "-1000,-1000 0x0"},  {2, true, false, "0,0 20x20"},
      {3, false, true, "0,0 30x30"},   {3, true, true, "-1000,-1000 0x0"},  {3, true, false, "-1000,-1000 0x0"},
      {4, false, true, "0,0 30x30"},   {4, true, true, "0,0 30x20"},        {5, true, false, "-1000,-1000 0x0"},
  };
  for (const Case& c : cases) {
    pane->ShowTopBorder(c.top, false);
    pane->ShowLeftBorder(c.left, false);
    pane->SetCornerRule(VPane::kTopLeft, c.rule);
    // The corner depends on both borders and the rule together, so it is checked only after all
    // three are set and laid out.
    pane->Layout(kInvalNone);
    EXPECT_EQ(PaneBounds(corner), c.bounds) << "rule " << c.rule << " top " << c.top << " left " << c.left;
  }
  // With the left border away, the top border starts after the corner.
  pane->ShowTopBorder(true, false);
  pane->ShowLeftBorder(false, false);
  pane->SetCornerRule(VPane::kTopLeft, 2);
  pane->Layout(kInvalNone);
  // The corner is a 20x20 square here, so it pushes the top border to 20 although no left border
  // is shown; the content still begins at 0.
  EXPECT_EQ(top->GetX(), 20);
  EXPECT_EQ(pane->GetContent()->GetX(), 0);
}

TEST_F(VPaneTest, ScrolledBordersFollowTheContentInTheirDirectionOnly) {
  VPane* pane = MakePane(kWidth, kHeight, true, false);
  VScrolledView* top = Border(pane, 1, 20);
  VScrolledView* left = Border(pane, 30, 1);
  pane->SetTopBorder(top, false);
  pane->SetLeftBorder(left, true);
  EXPECT_EQ(top->GetContentWidth(), 1000) << "a top border takes the content's width";
  EXPECT_EQ(left->GetContentHeight(), 1000);
  // Both modes must move the borders alike. Each pass scrolls back, so the next one starts from 0
  // again.
  for (int16_t mode : {kInvalNative, kInvalDrawNow}) {
    SCOPED_TRACE(mode);
    pane->ScrollContentBy(20, 30, mode);
    EXPECT_EQ(pane->GetContent()->GetScrollX(), 20);
    EXPECT_EQ(top->GetScrollX(), 20);
    EXPECT_EQ(top->GetScrollY(), 0);
    EXPECT_EQ(left->GetScrollY(), 30);
    EXPECT_EQ(left->GetScrollX(), 0);
    pane->ScrollContentBy(-20, -30, mode);
    EXPECT_EQ(top->GetScrollX(), 0);
    EXPECT_EQ(left->GetScrollY(), 0);
  }
}

TEST_F(VPaneTest, TheVerticalBoxStepsAsideWhenTheMinimumIsHalfThePane) {
  VPane* pane = MakePane(kWidth, kHeight, true, true);
  const int32_t s = BarThickness(pane);
  VSplitBox* box = pane->GetVSplitBox();
  // The box takes the top 5 rows of the vertical bar's column, so the bar itself begins at 5.
  EXPECT_EQ(PaneBounds(box), std::to_string(kWidth - s) + ",0 " + std::to_string(s) + "x5");
  EXPECT_EQ(pane->GetVerticalBar()->GetY(), 5);
  // 75 + 5 + 75 = 155 does not fit into 150, so no split one above the other could succeed.
  // Layout() then parks the box and gives its rows to the bar.
  pane->SetMinimumPaneSizes(-1, kHeight / 2);
  pane->Layout(kInvalNone);
  EXPECT_EQ(PaneBounds(box), "-1000,-1000 0x0");
  EXPECT_EQ(pane->GetVerticalBar()->GetY(), 0);
  // Without its bar a box goes, and comes back with the bar.
  pane->SetVerticalBar(false, true);
  EXPECT_EQ(pane->GetVSplitBox(), nullptr);
  // The wish for a box is kept apart from the box itself; that is how the bar's return brings the
  // box back.
  EXPECT_TRUE(pane->GetVSplitBoxWanted());
  pane->SetVerticalBar(true, true);
  EXPECT_NE(pane->GetVSplitBox(), nullptr);
  pane->SetVSplitBox(false, true);
  EXPECT_EQ(pane->GetVSplitBox(), nullptr);
}

TEST_F(VPaneTest, TheDeepContentIsTheFocusedOneAndLeavesAreCollectedInOrder) {
  VPane* pane = MakePane(kWidth, kHeight);
  ASSERT_TRUE(pane->Split(1, 60));
  // This gives one pane across the top and two side by side below it.
  ASSERT_TRUE(pane->GetSecondPane()->Split(0, 80));
  VPane* lower = pane->GetSecondPane();
  EXPECT_EQ(pane->GetContent(true), nullptr) << "nothing focused";
  VScrolledView* focused = lower->GetSecondPane()->GetContent();
  focused->TakeFocus();
  EXPECT_EQ(pane->GetContent(true), focused);
  EXPECT_EQ(lower->GetFirstPane()->GetContent(true), focused) << "a sub-pane asks its root";

  VChainListOf<VPane*> leaves;
  // Leaves come depth first, the first pane before the second, and the split lower pane is not
  // listed itself. GetAt() counts from 1.
  pane->CollectLeafPanes(&leaves);
  ASSERT_EQ(leaves.GetCount(), 3);
  EXPECT_EQ(leaves.GetAt(1), pane->GetFirstPane());
  EXPECT_EQ(leaves.GetAt(2), lower->GetFirstPane());
  EXPECT_EQ(leaves.GetAt(3), lower->GetSecondPane());
  struct Case {
    VPane* leaf;
    bool top, bottom, left, right;
  };
  // A side that ends at a split bar does not touch the root's edge: the top pane misses only the
  // bottom, while each lower pane misses the top and the side towards its neighbour.
  for (const Case& c : {Case{pane->GetFirstPane(), true, false, true, true},
                        Case{lower->GetFirstPane(), false, true, true, false},
                        Case{lower->GetSecondPane(), false, true, false, true}}) {
    EXPECT_EQ(c.leaf->TouchesRootTop(), c.top);
    EXPECT_EQ(c.leaf->TouchesRootBottom(), c.bottom);
    EXPECT_EQ(c.leaf->TouchesRootLeft(), c.left);
    EXPECT_EQ(c.leaf->TouchesRootRight(), c.right);
  }
  EXPECT_TRUE(lower->GetSecondPane()->IsRootBottomRight());
  EXPECT_FALSE(lower->TouchesRootBottom()) << "a split pane touches nothing";
  // Joining the lower panes keeps the one that had the focus.
  lower->Unsplit(true);
  // The focused content sat in the second pane, so this also shows that joining does not simply
  // keep the first.
  EXPECT_EQ(lower->GetContent(), focused);
}

TEST_F(VPaneTest, ADuplicateCopiesBordersContentAndSettings) {
  VPane* pane = MakePane(kWidth, kHeight, true, false);
  pane->SetTopBorder(Border(pane, 1, 20), false);
  pane->SetMinimumPaneSizes(40, 50);
  pane->SetCornerRule(VPane::kBottomRight, 2);
  // Only the horizontal box is asked for, so a copy that swapped the two settings would be
  // noticed.
  pane->SetHSplitBox(true, true);
  auto* copy = static_cast<VPane*>(pane->Duplicate(root_, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetTopBorder(), nullptr);
  EXPECT_NE(copy->GetTopBorder(), pane->GetTopBorder());
  EXPECT_EQ(copy->GetTopBorder()->GetParent(), copy);
  ASSERT_NE(copy->GetContent(), nullptr);
  EXPECT_EQ(copy->GetContent()->GetContentHeight(), 1000);
  EXPECT_EQ(copy->GetMinimumWidth(), 40);
  EXPECT_EQ(copy->GetMinimumHeight(), 50);
  EXPECT_EQ(copy->GetCornerRule(VPane::kBottomRight), 2);
  EXPECT_TRUE(copy->GetHSplitBoxWanted());
  EXPECT_FALSE(copy->GetVSplitBoxWanted());
  EXPECT_NE(copy->GetHSplitBox(), nullptr);
  EXPECT_NE(copy->GetVerticalBar(), nullptr);
  copy->Close();
  delete copy;
}

TEST_F(VPaneTest, ASplitPaneHandsScrollingToItsViewAndLocksItsBars) {
  auto* pane = new VSplitPane(root_, Place(VRect(0, 0, kWidth, kHeight)));
  EXPECT_EQ(pane->GetPaneColumn(), 1);
  EXPECT_EQ(pane->GetVerticalBar(), nullptr);
  auto* content = new VScrolledView(pane, nullptr);
  content->SetContentSize(1000, 1000, false, 0);
  pane->SetContent(content, true);
  root_->messages.clear();
  struct Case {
    int32_t code;
    VFrame* from;
    VFrame* passedAs;
  };
  for (const Case& c : {Case{kMsgScrollH, content, pane}, Case{kMsgScrollV, content, pane},
                        Case{kMsgScrollPacked, content, pane}, Case{kMsgTakeLivePort, pane, pane},
                        Case{kMsgContentChanged, content, pane}}) {
    // Emptied for each case, so that front() is the first message this call passed on.
    root_->messages.clear();
    pane->HandleMessage(c.from, c.code, 7);
    ASSERT_FALSE(root_->messages.empty()) << c.code;
    EXPECT_EQ(root_->messages.front().code, c.code);
    EXPECT_EQ(root_->messages.front().sender, c.passedAs) << c.code;
  }
  EXPECT_EQ(content->GetScrollX(), 0) << "the split view scrolls, not the pane";

  pane->SetHSplitBox(true, false);
  pane->SetHorizontalBar(true, true);
  ASSERT_NE(pane->GetHSplitBox(), nullptr);
  pane->SetHorizontalScrollLocked(true);
  EXPECT_TRUE(pane->GetHorizontalBar()->IsInactive());
  EXPECT_EQ(pane->GetHSplitBox(), nullptr);
  // Removing the bar and asking for it again makes a new one, so the lock has to be remembered by
  // the pane and not just by the bar.
  pane->SetHorizontalBar(false, true);
  pane->SetHorizontalBar(true, true);
  EXPECT_TRUE(pane->GetHorizontalBar()->IsInactive()) << "a new bar takes the lock";
  pane->SetHorizontalScrollLocked(false);
  EXPECT_FALSE(pane->GetHorizontalBar()->IsInactive());
  EXPECT_NE(pane->GetHSplitBox(), nullptr) << "the box comes back";

  // Two different numbers, neither of them the initial column 1, so a copy that swapped or reset
  // them would show.
  pane->SetPlace(2, 3);
  auto* copy = static_cast<VSplitPane*>(pane->Duplicate(root_, nullptr));
  EXPECT_EQ(copy->GetPaneColumn(), 2);
  EXPECT_EQ(copy->GetPaneRow(), 3);
  EXPECT_EQ(copy->GetHorizontalBar(), nullptr) << "the split view gives a copy its bars";
  copy->Close();
  delete copy;
}

}  // namespace
