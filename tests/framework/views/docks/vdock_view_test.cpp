/*
 * Checks how a dock arranges bars around an inner view, and how loading, the toolbars dialog,
 * dragging and deletion change that arrangement. Bars sit in one sorted list per side; a layout
 * turns the lists into positions, writes these back to the bars, and gives the inner view what the
 * insets leave. A layout runs at once when asked for, or stays pending until idle time or until
 * the dock is shown. The dialog and the bar maker are replaced through installed plain functions,
 * which reach the running test through global pointers that must be set first and cleared
 * afterwards.
 */
#include "framework/views/docks/vdock_view.h"

#include <string>
#include <vector>

#include "framework/core/host/vprocess_window.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/vcursor.h"
#include "framework/core/views/vframe_message.h"
#include "framework/views/docks/vcheck_list.h"
#include "framework/views/docks/vtoolbars_dialog.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/lists/varray_list_view.h"
#include "framework/views/windows/vwindow.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

// A bar whose one item gives it its size: items w by h make a horizontal
// bar (w + 4) by max(h + 4, 16).
class SizedBar : public VToolbar {
 public:
  SizedBar(VDockView* dock, int16_t id, int32_t itemWidth, int32_t itemHeight) : VToolbar(dock, id) {
    // The item starts 2 pixels in from the top left corner, and the bar adds the same margin on
    // the far sides, which is where the 4 extra pixels come from. The bar is the item's parent, so
    // the pointer is not kept.
    const VRect item(2, 2, itemWidth, itemHeight);
    new VFrame(this, &item);
  }
  // Counts the calls after passing them on, so a test can tell a repeated switch from a single
  // one, which the flag alone would not show.
  void SetItemsOff(bool flag) override {
    VToolbar::SetItemsOff(flag);
    ++switches;
  }
  int32_t switches = 0;
};

class DockTest : public FramesTest {
 protected:
  // A dock of the size inside the root, with an inner view.
  VDockView* MakeDock(int32_t width, int32_t height) {
    // The dock becomes a child of the root, so a test that does not delete it leaves that to the
    // root.
    const VRect bounds(0, 0, width, height);
    auto* dock = new VDockView(root_, &bounds);
    dock->SetInnerView(new VView(dock, nullptr));
    return dock;
  }
  // Takes the outer size of the bar and subtracts the 4 pixels SizedBar adds: length 300 and
  // thickness 20 make an item of 296 by 16 and a bar of 300 by 20.
  static SizedBar* Bar(VDockView* dock, int16_t id, int32_t length, int32_t thickness = 20) {
    return new SizedBar(dock, id, length - 4, thickness - 4);
  }
  // Gives "x,y WxH" in the parent's coordinates, so positions of bars are relative to the dock.
  static std::string Where(const VFrame* frame) {
    return Text(VRect(frame->GetX(), frame->GetY(), frame->GetWidth(), frame->GetHeight()));
  }
  // The order is left, top, right, bottom: "48 20 24 0" means 48 pixels taken at the left and none
  // at the bottom.
  static std::string Insets(const VDockView* dock) {
    int32_t l = 0, t = 0, r = 0, b = 0;
    dock->GetInsets(&l, &t, &r, &b);
    return std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " + std::to_string(b);
  }
};

TEST_F(DockTest, TwoWideTopBarsStackInTwoRowsAndTheInnerViewTakesWhatIsLeft) {
  VDockView* dock = MakeDock(400, 300);
  SizedBar* first = Bar(dock, 1, 300);
  SizedBar* second = Bar(dock, 2, 300, 24);
  dock->InsertBar(first, kDockTop, 0, 0, false);
  // The last argument asks for the layout. Passing true just for the last bar arranges both in one
  // go. The second starts at 0, far before the first one's end at 300, so it opens a new row: 20 +
  // 24 = 44 pixels are taken and 300 - 44 = 256 remain.
  dock->InsertBar(second, kDockTop, 0, 0, true);
  EXPECT_EQ(Where(first), "0,0 300x20");
  EXPECT_EQ(Where(second), "0,20 300x24") << "a new row below the first";
  EXPECT_EQ(Insets(dock), "0 44 0 0");
  EXPECT_EQ(Where(dock->GetInnerView()), "0,44 400x256");
  EXPECT_FALSE(dock->IsLayoutPending());
}

TEST_F(DockTest, ATopBarThatStartsLessThan16PixelsBeforeTheEarlierEndFollowsInTheSameRow) {
  VDockView* dock = MakeDock(400, 300);
  SizedBar* first = Bar(dock, 1, 100);
  SizedBar* second = Bar(dock, 2, 100);
  dock->InsertBar(first, kDockTop, 0, 0, false);
  // The first bar ends at 100 and the second asks for 90, an overlap of 10 pixels, below the limit
  // of 16. It is pushed to 101, one pixel behind the first, and the top inset stays one row high.
  dock->InsertBar(second, kDockTop, 90, 0, true);
  EXPECT_EQ(Where(second), "101,0 100x20");
  EXPECT_EQ(Insets(dock), "0 20 0 0");
}

TEST_F(DockTest, ATopBarIsKeptInsideTheDock) {
  struct Case {
    // A bar of 50 pixels asked to start at 390 is pulled back to 370, so 30 pixels of it stay
    // inside the dock. In the dock 20 pixels wide the same rule would give -10, and there the left
    // edge wins with 0.
    int32_t dockWidth, x, expected;
  } cases[] = {{400, 390, 370}, {400, -5, 0}, {400, 120, 120}, {20, 10, 0}};
  for (const Case& c : cases) {
    VDockView* dock = MakeDock(c.dockWidth, 100);
    SizedBar* bar = Bar(dock, 1, 50);
    dock->InsertBar(bar, kDockTop, c.x, 0, true);
    EXPECT_EQ(bar->GetX(), c.expected) << c.dockWidth << " " << c.x;
    dock->Close();
    delete dock;
  }
}

TEST_F(DockTest, ABottomBarLeavesRoomForTheGrowBoxUnlessAStatusBarTakesTheCorner) {
  // The test window has a grow box.
  VDockView* dock = MakeDock(200, 150);
  SizedBar* bar = Bar(dock, 1, 150);
  // The right edge may reach 200 - 17 = 183, so a bar 150 wide asked for at 100 ends up at 183 -
  // 150 = 33.
  dock->InsertBar(bar, kDockBottom, 100, 0, true);
  EXPECT_EQ(Where(bar), "33,130 150x20") << "the right edge 17 pixels before the dock's";
  EXPECT_EQ(Insets(dock), "0 0 0 20");

  // SetStatusBar() lays out by itself. The status bar takes y 135 to 150 and the bar moves up to
  // 135 - 20 = 115. Its x stays 33 although the grow box no longer limits it, because the earlier
  // layout stored 33 in the bar and the 100 first asked for is gone.
  dock->SetStatusBar(new VStatusBar(dock, 15));
  EXPECT_EQ(Where(dock->GetStatusBar()), "0,135 200x15");
  EXPECT_EQ(Where(bar), "33,115 150x20") << "above the status bar; only the far-edge limit holds";
  EXPECT_EQ(dock->GetStatusInset(), 15);
  EXPECT_EQ(Insets(dock), "0 0 0 35") << "the bottom inset includes the status bar";
  EXPECT_EQ(Where(dock->GetInnerView()), "0,0 200x115");
}

TEST_F(DockTest, SideBarsStayBetweenTheTopAndBottomBarsAndStackInColumns) {
  VDockView* dock = MakeDock(300, 200);
  dock->InsertBar(Bar(dock, 1, 100), kDockTop, 0, 0, false);
  SizedBar* left = new SizedBar(dock, 2, 20, 60);    // 24 by 64 in a column
  SizedBar* left2 = new SizedBar(dock, 3, 20, 60);
  SizedBar* right = new SizedBar(dock, 4, 20, 150);  // taller than the room left
  dock->InsertBar(left, kDockLeft, 0, 0, false);
  dock->InsertBar(left2, kDockLeft, 0, 30, false);
  // This insertion lays out all four bars. The first left bar is moved down from 0 to 20, below
  // the top bar, and reaches 84. The second starts at 30, far more than 16 pixels before that end,
  // so it opens a column at x 24. The right bar may end at 200 - 17 = 183 and so starts at 183 -
  // 154 = 29.
  dock->InsertBar(right, kDockRight, 0, 190, true);
  EXPECT_EQ(Where(left), "0,20 24x64") << "not above the top bars";
  EXPECT_EQ(Where(left2), "24,30 24x64") << "overlapping far: a new column";
  EXPECT_EQ(Where(right), "276,29 24x154") << "clear of the grow box";
  EXPECT_EQ(Insets(dock), "48 20 24 0");
}

TEST_F(DockTest, InsertBarKeepsTheListsSortedAndAppendsAtTheMarkerPlace) {
  VDockView* dock = MakeDock(400, 300);
  SizedBar* a = Bar(dock, 1, 50);
  SizedBar* b = Bar(dock, 2, 50);
  SizedBar* c = Bar(dock, 3, 50);
  SizedBar* d = Bar(dock, 4, 50);
  // Top bars are sorted by y: 10 comes before 40. The layouts are held back because a layout would
  // move the bars and hide the effect of the keys given here.
  dock->InsertBar(a, kDockTop, 0, 40, false);
  dock->InsertBar(b, kDockTop, 0, 10, false);
  dock->InsertBar(c, kDockTop, 0, 40, false);
  dock->InsertBar(d, kDockTop, 60, 60, false);
  // Gives the bar a position of its own before it is inserted again. The marker has to override
  // it: the bar goes to the end of the list and to (0, 0), and the count of 4 shows that it is not
  // listed twice.
  d->SetPosition(77, 9, kInvalNone);
  dock->InsertBar(d, kDockTop, kAppendBarPlace, kAppendBarPlace, false);
  const VChainListOf<VToolbar*>& top = dock->GetBars(kDockTop);
  ASSERT_EQ(top.GetCount(), 4);
  EXPECT_EQ(top.GetAt(1), b);
  EXPECT_EQ(top.GetAt(2), a);
  EXPECT_EQ(top.GetAt(3), c) << "an equal key goes behind";
  EXPECT_EQ(top.GetAt(4), d);
  EXPECT_EQ(Where(d), "0,0 50x20") << "placed at (0, 0) before any layout";
  EXPECT_TRUE(dock->IsLayoutPending());
  // Idle time carries out the pending layout, which clears the flag.
  dock->Idle(0);
  EXPECT_FALSE(dock->IsLayoutPending());

  SizedBar* r1 = Bar(dock, 5, 30);
  SizedBar* r2 = Bar(dock, 6, 30);
  // With 20 pixels of thickness the bottom edges are 120 and 220, so the bar inserted last comes
  // first. The list thus starts with the bar nearest the dock's lower edge.
  dock->InsertBar(r1, kDockBottom, 0, 100, false);
  dock->InsertBar(r2, kDockBottom, 0, 200, false);
  EXPECT_EQ(dock->GetBars(kDockBottom).GetAt(1), r2) << "bottom bars by bottom edge, descending";
}

TEST_F(DockTest, LayoutReordersTheChildrenSoTheStatusBarIsOnTop) {
  VDockView* dock = MakeDock(300, 200);
  VView* inner = dock->GetInnerView();
  auto* status = new VStatusBar(dock, 16);
  SizedBar* bottom = Bar(dock, 1, 50);
  SizedBar* top = Bar(dock, 2, 50);
  SizedBar* right = Bar(dock, 3, 50);
  SizedBar* left = Bar(dock, 4, 50);
  dock->InsertBar(bottom, kDockBottom, 0, 0, false);
  dock->InsertBar(top, kDockTop, 0, 0, false);
  dock->InsertBar(right, kDockRight, 0, 0, false);
  dock->InsertBar(left, kDockLeft, 0, 0, false);
  // The bars were inserted in another order than the one expected, and the status bar was created
  // before them, so the order below can only come from the layout that this call runs. Later
  // children lie above earlier ones.
  dock->SetStatusBar(status);
  std::vector<VFrame*> order;
  for (int32_t i = 1; i <= dock->GetChildCount(); ++i) order.push_back(dock->GetChild(i));
  EXPECT_EQ(order, (std::vector<VFrame*>{inner, left, right, top, bottom, status}));
}

TEST_F(DockTest, ALayoutAskedForWhileHiddenWaitsUntilTheDockIsShown) {
  VDockView* dock = MakeDock(400, 300);
  dock->SetShown(false);
  SizedBar* bar = Bar(dock, 1, 50);
  // Although the layout is asked for at once, the bar keeps the 390 it was given while the dock is
  // hidden. Showing the dock runs the waiting layout, which applies the usual limit of 370.
  dock->InsertBar(bar, kDockTop, 390, 0, true);
  EXPECT_EQ(bar->GetX(), 390);
  dock->SetShown(true);
  EXPECT_EQ(bar->GetX(), 370);
}

TEST_F(DockTest, HiddenBarsTakeNoRoomAndFindBarSearchesEveryList) {
  VDockView* dock = MakeDock(400, 300);
  SizedBar* shown = Bar(dock, 7, 50);
  SizedBar* hidden = Bar(dock, 8, 50);
  dock->InsertBar(shown, kDockLeft, 0, 0, false);
  dock->InsertBar(hidden, kDockTop, 0, 0, false);
  hidden->SetShown(false);
  // Shown and available are separate states, so both are switched off. The bar stays in its list
  // all the same: FindBar() and CountBars() still include it, while the layout gives it no room.
  // For an id without a bar, IsBarAvailable() answers false.
  hidden->SetAvailable(false);
  dock->Layout();
  EXPECT_EQ(Insets(dock), "50 0 0 0");
  EXPECT_EQ(dock->FindBar(7), shown);
  EXPECT_EQ(dock->FindBar(8), hidden);
  EXPECT_EQ(dock->FindBar(9), nullptr);
  EXPECT_TRUE(dock->IsBarAvailable(7));
  EXPECT_FALSE(dock->IsBarAvailable(8));
  EXPECT_FALSE(dock->IsBarAvailable(9));
  EXPECT_EQ(dock->CountBars(), 2);
}

TEST_F(DockTest, BarsLeaveTheListsWhenDeletedAndGoWithTheDock) {
  VDockView* dock = MakeDock(400, 300);
  SizedBar* bar = Bar(dock, 1, 50);
  dock->InsertBar(bar, kDockTop, 0, 0, true);
  dock->InsertBar(Bar(dock, 2, 50), kDockBottom, 0, 0, true);
  dock->SetStatusBar(new VStatusBar(dock, 16));
  dock->SetStatusBar(new VStatusBar(dock, 18));  // the first is closed and deleted
  EXPECT_EQ(dock->GetStatusInset(), 18);
  // The deleted bar has to leave the dock's list by itself, or the next layout would use a
  // dangling pointer. What remains is the bottom bar of 20 pixels over the new status bar of 18,
  // hence the inset of 38. The status bar is not part of CountBars().
  bar->Close();
  delete bar;
  EXPECT_EQ(dock->CountBars(), 1);
  dock->Layout();
  EXPECT_EQ(Insets(dock), "0 0 0 38");
  dock->SetInnerView(new VView(dock, nullptr));  // the previous inner view is deleted
  // The fixture checks that the framework's memory comes back.
}

TEST_F(DockTest, BarsOffReachesEveryBarButNotTheInnerView) {
  VDockView* dock = MakeDock(400, 300);
  SizedBar* bar = Bar(dock, 1, 50);
  dock->InsertBar(bar, kDockTop, 0, 0, true);
  auto* status = new VStatusBar(dock, 16);
  dock->SetStatusBar(status);
  dock->SetBarsOff(true);
  EXPECT_TRUE(dock->AreBarsOff());
  EXPECT_TRUE(bar->AreItemsOff());
  EXPECT_TRUE(status->AreItemsOff());
  dock->SetBarsOff(false);
  EXPECT_FALSE(bar->AreItemsOff());
  // One call for switching off and one for switching on: neither inserting the bar nor the layout
  // switches its items.
  EXPECT_EQ(bar->switches, 2);
}

// The toolbars dialog as the user would leave it: the rows it was shown,
// then the ticks given and whether it was accepted.
struct DialogDouble {
  std::vector<std::string> rows;
  std::vector<uint8_t> ticks;
  bool accept = false;
};
// The dialog runner is a plain function and cannot carry state, so it finds the test's double
// here. The pointer is null outside ToolbarsDialogTest.
DialogDouble* gDialogDouble = nullptr;

// Logs the rows with the state they were offered in, and changes the flags afterwards, so the log
// shows what the dock passed in. The arrays count from 1 and the ticks from 0, hence i + 1. With
// fewer ticks than rows the remaining flags keep their values.
bool RunDialogDouble(VDockView*, VBooleanArray* flags, VStringArray* names) {
  for (int32_t i = 1; i <= names->GetCount(); ++i) {
    VStr<255> name;
    names->GetString(&name, nullptr, i);
    gDialogDouble->rows.push_back(Ascii(name) + (flags->GetBoolean(i) ? " +" : " -"));
  }
  for (size_t i = 0; i < gDialogDouble->ticks.size(); ++i) flags->SetBoolean(gDialogDouble->ticks[i], int32_t(i + 1));
  return gDialogDouble->accept;
}

class ToolbarsDialogTest : public DockTest {
 protected:
  void SetUp() override {
    DockTest::SetUp();
    gDialogDouble = &double_;
    InstallToolbarsDialogRunner(&RunDialogDouble);
    dock_ = MakeDock(400, 300);
    named_ = Bar(dock_, 5, 60);
    named_->SetNameCString("Format");
    nameless_ = Bar(dock_, 1207, 60);
    unlisted_ = Bar(dock_, 9, 60);
    unlisted_->SetListed(false);
    // The left bar goes in first, so the dialog listing the top bar before it cannot be a result
    // of insertion order. The last call lays out all three bars.
    dock_->InsertBar(named_, kDockLeft, 0, 0, false);
    dock_->InsertBar(nameless_, kDockTop, 0, 0, false);
    dock_->InsertBar(unlisted_, kDockTop, 0, 40, true);
  }
  void TearDown() override {
    InstallToolbarsDialogRunner(nullptr);
    gDialogDouble = nullptr;
    DockTest::TearDown();
  }
  DialogDouble double_;
  VDockView* dock_ = nullptr;
  SizedBar* named_ = nullptr;
  SizedBar* nameless_ = nullptr;
  SizedBar* unlisted_ = nullptr;
};

TEST_F(ToolbarsDialogTest, ListsTheListedBarsTopFirstAndANamelessBarUnderItsId) {
  EXPECT_TRUE(dock_->HandleMessage(nullptr, kMsgToolbarsDialog, 0));
  EXPECT_EQ(double_.rows, (std::vector<std::string>{"1207 +", "Format +"}));
}

TEST_F(ToolbarsDialogTest, CancellingChangesNothingButStillAnswersTrue) {
  // The double writes these ticks into the flags before it answers false, so the test proves that
  // changed flags are ignored after a cancel, not merely that nothing was changed.
  double_.ticks = {0, 0};
  double_.accept = false;
  EXPECT_TRUE(dock_->HandleMessage(nullptr, kMsgToolbarsDialog, 0));
  EXPECT_TRUE(nameless_->IsShown());
  EXPECT_TRUE(named_->IsAvailable());
  EXPECT_TRUE(root_->messages.empty()) << "no change is reported";
}

TEST_F(ToolbarsDialogTest, AcceptingShowsAndMakesAvailableByTheTicksAndRelaysOut) {
  // The ticks follow the order of the rows: the first is bar 1207 in the top list, the second is
  // "Format" at the left.
  double_.ticks = {0, 1};
  double_.accept = true;
  EXPECT_TRUE(dock_->HandleMessage(nullptr, kMsgToolbarsDialog, 0));
  EXPECT_FALSE(nameless_->IsShown());
  EXPECT_FALSE(nameless_->IsAvailable());
  EXPECT_TRUE(named_->IsShown());
  EXPECT_TRUE(unlisted_->IsShown()) << "a bar not listed is left alone";
  // Bar 1207 has left the first row free, so the unlisted bar, inserted at y 40, moves up to 0.
  EXPECT_EQ(unlisted_->GetY(), 0) << "the layout ran without the hidden bar";
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].code, kMsgToolbarsChanged);
  EXPECT_EQ(root_->messages[0].sender, dock_);
}

TEST_F(DockTest, TheDockedFrameIsTheInnerViewAndAnOwnPortStaysTheDocks) {
  VDockView* dock = MakeDock(300, 200);
  VView* first = dock->GetDockedFrame();
  ASSERT_NE(first, nullptr);
  // A content made elsewhere moves into the dock; the frame it replaces goes.
  auto* content = new VScrolledView(root_, nullptr);
  // Larger than the dock's 300 by 200, so the content has room to scroll in both directions.
  content->SetContentSize(1000, 1000, false, 0);
  // Taken while the content still belongs to the root. Afterwards one child has come and one has
  // gone, so an unchanged count means that the old frame did not stay behind.
  const int32_t childrenBefore = dock->GetChildCount();
  dock->SetDockedFrame(content, true);
  EXPECT_EQ(dock->GetDockedFrame(), content);
  EXPECT_EQ(content->GetParent(), dock);
  EXPECT_EQ(dock->GetChildCount(), childrenBefore) << "the old inner view was deleted";
  EXPECT_EQ(Where(content), "0,0 300x200") << "laid out over the whole dock";
  // The offset is added to the content's scroll position: 0 + 30 here, then 10 more through
  // ScrollAndDraw() make 40.
  dock->OffsetDockedOrigin(15, 30);
  EXPECT_EQ(content->GetScrollX(), 15);
  EXPECT_EQ(content->GetScrollY(), 30);
  EXPECT_TRUE(dock->ScrollAndDraw(0, 10));
  EXPECT_EQ(content->GetScrollY(), 40);

  // An own port is lent out and never given back to the window; closing the
  // dock lets it go.
  VPort own;
  // The port is a local of this test, so the dock just borrows it and must not delete it.
  dock->SetOwnPort(&own);
  EXPECT_EQ(dock->AcquirePort(), &own);
  dock->ReleasePort();
  EXPECT_EQ(dock->GetWindowObject2(), nullptr) << "the test window has no controller";
  dock->Close();
  EXPECT_EQ(dock->GetOwnPort(), nullptr);
  delete dock;
  // Null leaves a dock empty.
  VDockView* empty = MakeDock(100, 100);
  empty->SetDockedFrame(nullptr, false);
  EXPECT_EQ(empty->GetDockedFrame(), nullptr);
  empty->Close();
  delete empty;
}

TEST_F(DockTest, TheDialogAreaOfTheCheckListHoldsAScrollerWithTheFilledList) {
  VBooleanArray flags;
  VStringArray names;
  {
    // The dialog works directly on the two arrays, and the list's columns are compared by address
    // below: a tick in the list changes the caller's flags without any copying back.
    VToolbarsDialog dialog(nullptr, &flags, &names);
    VDockView* area = MakeDock(200, 100);
    VDockView* other = MakeDock(200, 100);
    dialog.FillArea("vCheckList", area);
    dialog.FillArea("vOther", other);
    auto* scroller = dynamic_cast<VScroller*>(area->GetInnerView());
    ASSERT_NE(scroller, nullptr);
    EXPECT_NE(scroller->GetVerticalBar(), nullptr);
    EXPECT_EQ(scroller->GetHorizontalBar(), nullptr);
    auto* list = dynamic_cast<VCheckListView*>(scroller->GetContent());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetColumnArray(1), &flags);
    EXPECT_EQ(list->GetColumnArray(2), &names);
    EXPECT_EQ(dynamic_cast<VScroller*>(other->GetInnerView()), nullptr) << "no area content for other objects";
  }
}

// Makes the bars a loading dock asks for and logs each request.
std::vector<std::string>* gMade = nullptr;

// Logs "kind:id", where the expected lists show 0 for a toolbar, 1 for a status bar and 2 for a
// menu bar. The status bar and the toolbars are put into the dock here, but a menu bar is merely
// returned, and the load has to store it.
VView* MakeLoggedBar(VDockView* dock, VPort*, VResFileBase*, VDockBarKind kind, int16_t id) {
  gMade->push_back(std::to_string(int32_t(kind)) + ":" + std::to_string(id));
  switch (kind) {
    case VDockBarKind::kStatusBar: {
      auto* status = new VStatusBar(dock, 16);
      dock->SetStatusBar(status);
      return status;
    }
    case VDockBarKind::kMenuBar:
      return new SizedBar(dock, id, 96, 16);
    default: {
      auto* bar = new SizedBar(dock, id, 46, 16);
      // No layout is asked for per bar, since Load() runs one after making them. The append marker
      // keeps the toolbars in the order of the description.
      dock->InsertBar(bar, kDockTop, kAppendBarPlace, kAppendBarPlace, false);
      return bar;
    }
  }
}

TEST_F(DockTest, LoadMakesTheBarsItsDescriptionListsAndLaysThemOut) {
  VResFile file(CurrentResourceFile());
  std::vector<std::string> made;
  gMade = &made;
  InstallDockBarMaker(&MakeLoggedBar);
  VDockView* dock = MakeDock(400, 300);
  dock->Load(nullptr, &file, 700);
  EXPECT_EQ(dock->GetId(), 700);
  EXPECT_EQ(made, (std::vector<std::string>{"1:7001", "0:7101", "0:7102", "0:7103"}));
  EXPECT_EQ(dock->GetMenuBar(), nullptr);
  ASSERT_NE(dock->GetStatusBar(), nullptr);
  EXPECT_EQ(dock->GetBars(kDockTop).GetCount(), 3);
  EXPECT_FALSE(dock->IsLayoutPending());
  // Three bars of 20 pixels, all starting at (0, 0), need a row each: 60 at the top. The status
  // bar takes 16 at the bottom.
  EXPECT_EQ(Insets(dock), "0 60 0 16") << "bars appended at (0, 0) stack in rows";

  made.clear();
  VDockView* second = MakeDock(400, 300);
  second->Load(nullptr, &file, 701);
  EXPECT_EQ(made, (std::vector<std::string>{"2:7201", "0:7301", "0:7302"})) << "only the ids the data holds";
  ASSERT_NE(second->GetMenuBar(), nullptr);
  EXPECT_EQ(second->GetMenuBar()->GetId(), 7201);

  made.clear();
  VDockView* none = MakeDock(400, 300);
  none->Load(nullptr, &file, 799);
  EXPECT_TRUE(made.empty()) << "no description, no bars";
  EXPECT_EQ(none->CountBars(), 0);
  InstallDockBarMaker(nullptr);
  gMade = nullptr;
}

// A bar that notes, as it goes, whether its dock was still whole.
class WitnessBar : public SizedBar {
 public:
  WitnessBar(VDockView* dock, int16_t id, std::vector<bool>* seen) : SizedBar(dock, id, 40, 16), seen_(seen) {}
  // While a base class destructor runs, the object no longer counts as the derived type. If the
  // bars were deleted after the dock's own destructor had finished, this cast would give null and
  // the entry would be false.
  ~WitnessBar() override { seen_->push_back(dynamic_cast<VDockView*>(GetParent()) != nullptr); }

 private:
  std::vector<bool>* seen_;
};

TEST_F(DockTest, EveryBarGoesWhileItsDockIsWholeListedOrNot) {
  std::vector<bool> seen;
  VDockView* dock = MakeDock(400, 300);
  // The three bars cover different ties to the dock: the menu bar, a bar taken out of its list
  // again, and a bar still listed at the left.
  dock->SetMenuBar(new WitnessBar(dock, 1, &seen));
  auto* removed = new WitnessBar(dock, 2, &seen);
  dock->InsertBar(removed, kDockTop, 0, 0, true);
  dock->RemoveBar(removed, true);
  dock->InsertBar(new WitnessBar(dock, 3, &seen), kDockLeft, 0, 0, true);
  delete dock;  // without Close: the bars still leave the dock's lists
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
}

TEST_F(DockTest, AnEmptiedFloatingProcessIsDrainedToTheParentButCloseRequestsAreDropped) {
  VDockView* dock = MakeDock(400, 300);
  // The plain getter does not create the process; the creating one does so on its first call and
  // then returns the same object.
  EXPECT_EQ(dock->GetFloatingWindowProcess(), nullptr);
  VProcessWindow* process = dock->GetFloatingWindowProcessCreating();
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(dock->GetFloatingWindowProcessCreating(), process) << "made once";
  VFrameMessage closing(dock, kMsgClose, 0, 0);
  VFrameMessage command(dock, 31, 7101, 0);
  // Both messages are locals that the process refers to while they wait. Draining has to mark the
  // dropped close request as done too, or its sender would go on waiting for an answer.
  process->QueueMessage(&closing);
  process->QueueMessage(&command);
  dock->OnIdle(0);  // the process runs no window
  EXPECT_EQ(dock->GetFloatingWindowProcess(), nullptr);
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].code, 31);
  EXPECT_EQ(root_->messages[0].value, 7101);
  EXPECT_TRUE(closing.IsDone()) << "every waiting sender is answered";
  EXPECT_TRUE(command.IsDone());
}

TEST_F(DockTest, TheDockPaintsItsBackgroundUnlessItsBarsAreOff) {
  VDockView* dock = MakeDock(200, 150);
  dock->InsertBar(Bar(dock, 1, 50), kDockTop, 0, 0, true);
  // Clears the screen first, so the pixel tested shows what this drawing did and nothing left from
  // the one before. The assertion returns from the lambda alone, not from the test.
  auto draw = [&] {
    ClearScreen();
    VPort* port = root_->AcquirePort();
    ASSERT_NE(port, nullptr);
    dock->DrawIfVisible(port);
    root_->ReleasePort();
  };
  dock->SetBarsOff(true);
  draw();
  // The bar covers x 0 to 50 and y 0 to 20, so (150, 5) lies in its row but on the dock's own
  // background.
  EXPECT_EQ(Pixel(150, 5), gfx::kWhite) << "beside the bar: nothing drawn";
  dock->SetBarsOff(false);
  draw();
  EXPECT_NE(Pixel(150, 5), gfx::kWhite) << "the look's dock background";
}

class DragBarTest : public DockTest {
 protected:
  void SetUp() override {
    DockTest::SetUp();
    // Dragging changes the global cursor, so the test works with one of its own and puts the
    // previous one back before the base class cleans up.
    savedCursor_ = gCursor;
    gCursor = new VCursor();
  }
  void TearDown() override {
    delete gCursor;
    gCursor = savedCursor_;
    DockTest::TearDown();
  }
  // Presses at a client point, moves through the others and lets go at
  // the last, then drags the bar from the first point.
  void Drag(VDockView* dock, VToolbar* bar, std::vector<std::pair<int32_t, int32_t>> points) {
    // The whole gesture is queued before DragBar() is called, because the drag reads the mouse in
    // a loop of its own until the button is released. At least one point is needed. The press is
    // given relative to the bar, while the points are relative to the window.
    int32_t sx = 0, sy = 0;
    ScreenPoint(points.front().first, points.front().second, &sx, &sy);
    input_.Press(sx, sy);
    for (size_t i = 1; i < points.size(); ++i) {
      ScreenPoint(points[i].first, points[i].second, &sx, &sy);
      input_.MoveTo(sx, sy);
    }
    input_.Release(sx, sy);
    VMouseEvent press(points.front().first - bar->GetX(), points.front().second - bar->GetY(), 0, false, false,
                      false, false, false, 1, 0);
    dock->DragBar(bar, press);
  }
  InputScript input_;
  VCursor* savedCursor_ = nullptr;
};

TEST_F(DragBarTest, ABarDraggedIntoTheLeftZoneDocksThereAndOneDroppedInPlaceStays) {
  // The drag finds the frames under the mouse through the framework window.
  auto* window = new VWindow(static_cast<VFrame*>(nullptr), window_);
  auto* dock = new VDockView(window, nullptr);
  dock->SetInnerView(new VView(dock, nullptr));
  SizedBar* bar = Bar(dock, 1, 60);
  dock->InsertBar(bar, kDockTop, 0, 0, true);
  EXPECT_EQ(Insets(dock), "0 20 0 0");

  // The mouse moves by a pixel and returns to where it started, so the drop changes neither the
  // list nor the layout.
  Drag(dock, bar, {{5, 5}, {6, 6}, {5, 5}});
  EXPECT_EQ(bar->GetDockPosition(), kDockTop);
  EXPECT_EQ(dock->GetBars(kDockTop).GetCount(), 1);
  EXPECT_FALSE(dock->IsLayoutPending());

  Drag(dock, bar, {{5, 5}, {8, 40}, {10, 60}});
  EXPECT_EQ(bar->GetDockPosition(), kDockLeft);
  EXPECT_EQ(dock->GetBars(kDockTop).GetCount(), 0);
  ASSERT_EQ(dock->GetBars(kDockLeft).GetCount(), 1);
  // The bar was grabbed at (5, 5) and dropped at (10, 60), so y is 60 - 5 - 2 = 53. The x of 3
  // that the same sum gives is replaced by 0, the edge of the first column. The empty top list
  // gives its 20 pixels back.
  EXPECT_EQ(Where(bar), "0,53 60x20") << "at the drop less the grab offset and 2 pixels, sized as a column";
  EXPECT_EQ(Insets(dock), "60 0 0 0");
  EXPECT_EQ(gCursor->GetNumber(), VCursor::kArrow);
  window->Close();
  delete window;
}

}  // namespace
