/*
 * Builds toolbars, status bars and menu bars inside a dock, mostly from resources in the fixture's
 * file_, and checks their places, sizes, children and messages. A bar is laid out by its dock, and
 * RemoveBar followed by InsertBar moves it to another edge or lets it float. A bar inserted as
 * floating with a window leaves the docked one hidden and shows a copy in a window run by a second
 * process. Messages from that window wait until the owner's idle turn, so those tests have to give
 * turns to both sides. Hooks for pop-up menus, native menu bars and control menus are global, and
 * each test that installs one puts the former state back before its local logs go.
 */
#include "framework/views/docks/vtoolbar.h"

#include <functional>
#include <string>
#include <vector>

#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/controls/simple_items.h"
#include "framework/views/controls/vbutton_view.h"
#include "framework/views/controls/vchooser_view.h"
#include "framework/views/controls/vdrop_down_view.h"
#include "framework/views/controls/vedit_field_view.h"
#include "framework/views/controls/vmenu_button_view.h"
#include "framework/core/views/vcursor.h"
#include "framework/views/docks/vdelayed_progress.h"
#include "framework/views/windows/vwindow.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/docks/vmenu_bar_toolbar.h"
#include "framework/views/docks/vstatus_bar.h"
#include "framework/views/docks/vtoolbar_window_view.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/vprocess_window.h"
#include "platform/base/endian.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/views/controls/controls_fixture.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/native_menu_responder.h"
#include "framework/views/controls/vcontrol_menu.h"
#include "tests/framework/core/host/fake_processes.h"

namespace {

// Counts the custom items it is asked for; makes a 12 by 12 frame.
class CustomDock : public VDockView {
 public:
  CustomDock(VView* parent, const VRect* bounds) : VDockView(parent, bounds) {}
  // The owner's answer to a handed-over radio group command.
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    // Returns straight after the call, without reaching the base class or any member, because the
    // dock may no longer exist by then.
    if (code == 400 && onCommand) {
      onCommand();  // may delete the dock
      return true;
    }
    // The base class still gets code 300, so the message travels on to the root, where a test
    // counts it. The answer is then forced to true, as if an owner had taken the command.
    const bool handled = VDockView::HandleMessage(sender, code, value);
    return code == 300 ? true : handled;
  }
  VFrame* CreateCustomItem(VToolbar* bar, VPort*, VResFileBase*, uint32_t kind, int16_t id) override {
    // The id is logged if the kind arrived intact and -1 if not, so one comparison such as {1}
    // checks both the kind and the id.
    asked.push_back(kind == FourCC("ZZZZ") ? id : -1);
    return new VFrame(bar, Place(VRect(0, 0, 12, 12)));
  }
  std::vector<int32_t> asked;
  std::function<void()> onCommand;
};

// The virtual clock moved on by ticks of 1/60 second.
void Ticks(int32_t ticks) { AdvanceClock(int64_t(ticks) * 16667); }

class ToolbarTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // These numbers have to be known to the panel before a test makes its bars. 300 is the group
    // command of the radio buttons in bar 7602, and 102 is the value that the second of them
    // sends.
    for (int32_t number = 101; number <= 106; ++number) panel_->Add(number);
    panel_->Add(300);
  }
  // The dock is a child of panel_, and most tests leave it there. A test that needs it gone
  // earlier, before its resource file ends for instance, closes and deletes it itself.
  CustomDock* MakeDock(int32_t width = 300, int32_t height = 200) {
    const VRect bounds(0, 0, width, height);
    auto* dock = new CustomDock(panel_, &bounds);
    dock->SetInnerView(new VView(dock, nullptr));
    return dock;
  }
  // Gives a frame's place within its parent as "x,y widthxheight": a grip at 2,2 that is 8 wide
  // and 20 high reads "2,2 8x20".
  static std::string Where(const VFrame* frame) {
    return Text(VRect(frame->GetX(), frame->GetY(), frame->GetWidth(), frame->GetHeight()));
  }
  // Children count from 1 and the grip is child 1, even on a bar that can't be moved, so Item(bar,
  // 1) is GetChild(2).
  static VFrame* Item(VToolbar* bar, int32_t n) { return bar->GetChild(n + 1); }  // after the grip
};

TEST_F(ToolbarTest, TheGripAndTheItemsOfATopBarByItsFlags) {
  CustomDock* dock = MakeDock();
  auto* movable = new VToolbar(dock, nullptr, file_, 7600);
  auto* fixed = new VToolbar(dock, nullptr, file_, 7601);
  // The places checked below are the ones the dock gives its bars here, so this has to come before
  // them.
  dock->Layout();
  ASSERT_EQ(movable->GetChildCount(), 4);
  EXPECT_TRUE(movable->IsMovable());
  EXPECT_TRUE(movable->GetGrip()->IsVisible());
  EXPECT_EQ(Where(movable->GetGrip()), "2,2 8x20");
  EXPECT_EQ(Item(movable, 1)->GetX(), 10) << "the first item after the grip";
  EXPECT_EQ(Where(Item(movable, 2)), "30,2 8x20") << "the separator takes the row's height";
  EXPECT_EQ(Item(movable, 3)->GetX(), 38);
  EXPECT_EQ(Where(movable), "0,0 62x24") << "4 + 10 for the grip + 20 + 8 + 20";
  ASSERT_NE(movable->GetName(), nullptr);
  EXPECT_EQ(Ascii(*movable->GetName()), "Tools");

  EXPECT_FALSE(fixed->IsMovable());
  EXPECT_FALSE(fixed->GetGrip()->IsVisible());
  // The spacer stays a child and keeps its number; it is put far outside the bar instead. The next
  // item can then start at the margin, x 2.
  EXPECT_EQ(Where(Item(fixed, 1)), "1000,1000 8x8") << "a leading spacer is moved away";
  EXPECT_EQ(Item(fixed, 2)->GetX(), 2);
  // 4 for the margins and 40 for the items. The leading spacer would add 8 and the grip 10, which
  // would make 62.
  EXPECT_EQ(fixed->GetWidth(), 44) << "neither the grip nor the leading spacer counts";
  EXPECT_EQ(dock->GetBars(kDockTop).GetCount(), 2);
}

TEST_F(ToolbarTest, TheThicknessOfABarFollowsItsTallestItemButNotBelowItsMinimum) {
  // Each expected value is the item's side plus 4, raised to a minimum of 16 for a row and 24 for
  // a column. An item 10 by 10 gives 14 both ways, raised to 16 and 24; one 40 by 30 gives a row
  // of 34 and a column of 44.
  struct Case {
    int32_t itemWidth, itemHeight, rowHeight, columnWidth;
  } cases[] = {{10, 10, 16, 24}, {20, 20, 24, 24}, {40, 30, 34, 44}};
  for (const Case& c : cases) {
    VDockView* dock = MakeDock();
    auto* bar = new VToolbar(dock, 1);
    new VFrame(bar, Place(VRect(0, 0, c.itemWidth, c.itemHeight)));
    EXPECT_EQ(bar->GetRowHeight(), c.rowHeight) << c.itemHeight;
    EXPECT_EQ(bar->GetColumnWidth(), c.columnWidth) << c.itemWidth;
    // Each case starts with a fresh dock, so the bar of the case before can't take part in the
    // next layout.
    dock->Close();
    delete dock;
  }
}

TEST_F(ToolbarTest, AStretchedTopBarTakesTheDocksWidthAtXZero) {
  CustomDock* dock = MakeDock(250, 150);
  auto* bar = new VToolbar(dock, nullptr, file_, 7603);
  dock->Layout();
  EXPECT_EQ(Where(bar), "0,0 250x24") << "the resource's x 50 does not hold";
  ASSERT_NE(bar->GetName(), nullptr);
  EXPECT_EQ(Ascii(*bar->GetName()), "Bold")
      << "the name from a string list";
  // No Layout call follows, so the resize alone has to stretch the bar to the new width.
  dock->SetSize(320, 150, kInvalNone);
  EXPECT_EQ(Where(bar), "0,0 320x24");
}

TEST_F(ToolbarTest, AGroupEntryChainsOnlyTheButtonsThatFollowIt) {
  CustomDock* dock = MakeDock();
  auto* bar = new VToolbar(dock, nullptr, file_, 7602);
  // The grip and four items: two radio buttons, the check box that ends their group, and a button
  // after it.
  ASSERT_EQ(bar->GetChildCount(), 5);
  auto* first = dynamic_cast<VButtonView*>(Item(bar, 1));
  auto* second = dynamic_cast<VButtonView*>(Item(bar, 2));
  auto* after = dynamic_cast<VButtonView*>(Item(bar, 4));
  ASSERT_TRUE(first && second && after);
  EXPECT_EQ(first->GetGroupCommandNumber(), 300);
  EXPECT_EQ(second->GetGroupCommandNumber(), 300);
  EXPECT_EQ(first->GetNext(), second);
  EXPECT_EQ(second->GetPrevious(), first);
  EXPECT_EQ(second->GetNext(), nullptr) << "the check box ends the group";
  EXPECT_FALSE(after->IsGrouped());
  EXPECT_EQ(bar->GetDockPosition(), kDockLeft);
  // The column starts at the margin, so the third item is at 2 + 20 + 20 = 42. The bar is 60 + 4 =
  // 64 wide, from its widest item, and 2 + 20 + 20 + 18 + 20 + 2 = 82 high.
  EXPECT_EQ(Where(Item(bar, 3)), "2,42 60x18") << "a column: the items one below the other";
  EXPECT_EQ(Where(bar), "0,0 64x82");
}

TEST_F(ToolbarTest, UnknownKindsGoToTheDockAndDamagedCountsReadOnlyTheEntriesThatExist) {
  CustomDock* dock = MakeDock();
  auto* bar = new VToolbar(dock, nullptr, file_, 7605);
  // The log would hold -1 for an entry of another kind, so a single 1 means that the dock was
  // asked once, for the custom item.
  EXPECT_EQ(dock->asked, (std::vector<int32_t>{1})) << "the status bar's entry is no item of a toolbar";
  EXPECT_EQ(bar->GetChildCount(), 4);
  auto* damaged = new VToolbar(dock, nullptr, file_, 7690);
  EXPECT_EQ(damaged->GetChildCount(), 2);
  // Without its resource the bar gets no children at all, not even a grip. As it isn't put into
  // the dock either, the test deletes it itself.
  auto* missing = new VToolbar(dock, nullptr, file_, 7699);
  EXPECT_EQ(missing->GetChildCount(), 0);
  EXPECT_EQ(dock->FindBar(7699), nullptr) << "a bar without its resource is not inserted";
  delete missing;
}

TEST_F(ToolbarTest, MenuButtonsChoosersEditFieldsAndDropDownsAreMadeByKind) {
  CustomDock* dock = MakeDock();
  auto* bar = new VToolbar(dock, nullptr, file_, 7606);
  ASSERT_EQ(bar->GetChildCount(), 7);
  EXPECT_NE(dynamic_cast<VMenuButtonView*>(Item(bar, 1)), nullptr);
  EXPECT_NE(dynamic_cast<VColorChooserView*>(Item(bar, 2)), nullptr);
  EXPECT_NE(dynamic_cast<VPatternChooserView*>(Item(bar, 3)), nullptr);
  EXPECT_NE(dynamic_cast<VLineChooserView*>(Item(bar, 4)), nullptr);
  EXPECT_NE(dynamic_cast<VEditFieldView*>(Item(bar, 5)), nullptr);
  EXPECT_NE(dynamic_cast<VDropDownView*>(Item(bar, 6)), nullptr);
  // The bar makes all of these kinds itself; the dock is asked for the kinds that the bar doesn't
  // know.
  EXPECT_TRUE(dock->asked.empty());

  auto* status = new VStatusBar(dock, nullptr, file_, 7611);
  // The item lists of a status bar also count from 1 but hold no grip, so the first entry is
  // GetAt(1), where a toolbar needs GetChild(2).
  ASSERT_EQ(status->GetLeftItems().GetCount(), 4) << "no pattern or line-width chooser in a status bar";
  EXPECT_NE(dynamic_cast<VMenuButtonView*>(status->GetLeftItems().GetAt(1)), nullptr);
  EXPECT_NE(dynamic_cast<VColorChooserView*>(status->GetLeftItems().GetAt(2)), nullptr);
  EXPECT_NE(dynamic_cast<VEditFieldView*>(status->GetLeftItems().GetAt(3)), nullptr);
  EXPECT_NE(dynamic_cast<VDropDownView*>(status->GetLeftItems().GetAt(4)), nullptr);
}

TEST_F(ToolbarTest, TheFloatingSizeIsTheShapeClosestTo133WideToHigh) {
  CustomDock* dock = MakeDock();
  auto* bar = new VToolbar(dock, nullptr, file_, 7604);
  // The docked length includes the grip's 10, which gives 182. The single floating row leaves the
  // grip out and is 172 wide.
  EXPECT_EQ(bar->GetRowLength(), 4 + 10 + 8 * 20 + 8);
  int32_t w = 0, h = 0;
  bar->GetFloatingSize(&w, &h);
  // One row is 172 by 48 (the last button wraps); 92 wide gives three rows.
  EXPECT_EQ(w, 92);
  // 92 / 70 is about 1.31, close to the wanted 1.33, while the single row's 172 / 48 is about
  // 3.58.
  EXPECT_EQ(h, 70);
  // The search measures without the grip by treating the bar as fixed for a while. The flag has to
  // be back on return, or the bar could no longer be dragged.
  EXPECT_TRUE(bar->IsMovable()) << "set aside only for the search";
}

TEST_F(ToolbarTest, AFloatingBarsRowsHaveNoLimitInNumberOrHeight) {
  CustomDock* dock = MakeDock();
  auto* bar = new VToolbar(dock, 1);
  bar->SetDockPosition(kDockFloating);
  // One item 300 high, then 70 rows of one 20 by 20 item each.
  auto* tall = new VFrame(bar, Place(VRect(0, 0, 20, 300)));
  std::vector<VFrame*> items;
  for (int32_t i = 0; i < 70; ++i) items.push_back(new VFrame(bar, Place(VRect(0, 0, 20, 20))));
  // At 30 wide a row has room for one item: 20 + 4 fits, while a second item would need at least
  // 44. That forces 71 rows.
  bar->SetSize(30, 2000, kInvalNone);
  EXPECT_EQ(Where(tall), "2,2 20x300");
  EXPECT_EQ(Where(items[0]), "2,304 20x20") << "2 below a row taller than 255";
  EXPECT_EQ(items[69]->GetY(), 304 + 69 * 22) << "the 71st row";
  // This agrees with the places above: the last item starts at 304 + 69 * 22 = 1822, and 20 for
  // the item and 2 for the margin make 1844.
  EXPECT_EQ(bar->GetWrappedHeight(30), 4 + 300 + 70 * 20 + 2 * 70);
}

TEST_F(ToolbarTest, AFloatingBarIsSavedAtItsDockedPlace) {
  Handle image = gMemoryMgr->NewHandle(0, 0);
  {
    // The file works on the image handle, so the inner block ends the file before the handle is
    // disposed of.
    VHandleResFile file(image, true);
    // Byte 0 holds the dock position, byte 1 the flags, bytes 2 to 5 x and bytes 6 to 9 y, both
    // little-endian. The entry count at byte 42 stays 0, so the bar has no items.
    std::vector<uint8_t> bytes(44, 0);
    bytes[0] = kDockTop;
    StoreLE32(&bytes[2], 40);
    StoreLE32(&bytes[6], 0);
    ASSERT_EQ(file.AddResource(FourCC("XBAR"), 7700, nullptr, bytes.data(), int32_t(bytes.size())), 7700);
    CustomDock* dock = MakeDock();
    auto* bar = new VToolbar(dock, nullptr, &file, 7700);
    dock->Layout();
    EXPECT_EQ(bar->GetX(), 40);
    bar->SetAvailable(true);
    // Floating without a window: the bar's place becomes the screen place.
    dock->RemoveBar(bar, false);
    dock->InsertBar(bar, kDockFloating, 500, 400, false);
    EXPECT_EQ(Where(bar).substr(0, 7), "500,400");
    bar->SaveState(&file);
    Handle saved = file.GetResource(FourCC("XBAR"), 7700, nullptr);
    ASSERT_NE(saved, nullptr);
    const auto* data = reinterpret_cast<const uint8_t*>(*saved);
    // While the bar floats, GetX gives the screen place 500,400. The saved record has to keep the
    // docked edge and 40,0, or the bar would come back at the wrong place in the dock.
    EXPECT_EQ(data[0], kDockTop);
    // The record was written with 0 in its flags byte, so the 0x80 comes from the bar's state
    // after SetAvailable(true) and not from the old data.
    EXPECT_EQ(data[1], 0x80);
    EXPECT_EQ(int32_t(LoadLE32(data + 2)), 40);
    EXPECT_EQ(int32_t(LoadLE32(data + 6)), 0);
    file.ReleaseResourceHandle(saved);
    dock->Close();
    delete dock;
  }
  gMemoryMgr->DisposeHandle(image);
}

TEST_F(ToolbarTest, ADamagedPlaceIsHeldTo16BitsAsTheItemsPlacesAre) {
  // A place is held between -32768 and 32767, each coordinate for itself. In the second case y
  // 70000 becomes 32767 while x -5 stays as it is.
  struct Case {
    int32_t x, y, heldX, heldY;
  } cases[] = {{INT32_MAX, INT32_MIN, 32767, -32768}, {-5, 70000, -5, 32767}, {40, -20, 40, -20}};
  for (const Case& c : cases) {
    Handle image = gMemoryMgr->NewHandle(0, 0);
    {
      VHandleResFile file(image, true);
      // 44 bytes up to the first entry and 6 for the entry itself: four for its kind and two for
      // its id, which stays 0.
      std::vector<uint8_t> bytes(50, 0);
      bytes[0] = kDockLeft;
      bytes[1] = 0xA0;  // shown, movable: the grip takes its place inside the bar
      // The cast keeps the bit pattern of a negative number, so -5 is read back as -5.
      StoreLE32(&bytes[2], uint32_t(c.x));
      StoreLE32(&bytes[6], uint32_t(c.y));
      // One entry of a kind that the bar doesn't know, so the dock makes a 12 by 12 item for it
      // and the bar has something to place.
      bytes[42] = 1;
      std::copy_n("ZZZZ", 4, &bytes[44]);
      ASSERT_EQ(file.AddResource(FourCC("XBAR"), 7700, nullptr, bytes.data(), int32_t(bytes.size())), 7700);
      CustomDock* dock = MakeDock();
      auto* bar = new VToolbar(dock, nullptr, &file, 7700);
      EXPECT_EQ(bar->GetX(), c.heldX) << c.x;
      EXPECT_EQ(bar->GetY(), c.heldY) << c.y;
      bar->SaveState(&file);
      Handle saved = file.GetResource(FourCC("XBAR"), 7700, nullptr);
      ASSERT_NE(saved, nullptr);
      // SaveState writes the held value over the damaged one, so loading the bar again gives the
      // same place.
      EXPECT_EQ(int32_t(LoadLE32(reinterpret_cast<const uint8_t*>(*saved) + 2)), c.heldX) << "saved as held";
      // The handle came from the file, so it is given back while the file still exists.
      file.ReleaseResourceHandle(saved);
      dock->Close();
      delete dock;
    }
    gMemoryMgr->DisposeHandle(image);
  }
}

TEST_F(ToolbarTest, AGripPressDragsOnlyAMovableBarAndFocusRequestsAreRefused) {
  CustomDock* dock = MakeDock();
  auto* fixed = new VToolbar(dock, nullptr, file_, 7601);
  VMouseEvent press = Click(3, 3);
  // The event travels as a pointer in the message value. A bar that can't move starts no drag and
  // answers whether there was an event at all: true here, false for the 0 below.
  EXPECT_TRUE(fixed->HandleMessage(fixed, kMsgToolbarDrag, reinterpret_cast<intptr_t>(&press)))
      << "not movable: the answer is the event";
  EXPECT_FALSE(fixed->HandleMessage(fixed, kMsgToolbarDrag, 0));
  // Hiding by this message also makes the bar unavailable. Closing a floating bar's window
  // differs: that bar is hidden but stays available.
  EXPECT_TRUE(fixed->HandleMessage(fixed, kMsgHideBar, 0));
  EXPECT_FALSE(fixed->IsShown());
  EXPECT_FALSE(fixed->IsAvailable());
}

TEST_F(ToolbarTest, ADockLoadsRealBarsFromItsDescription) {
  CustomDock* dock = MakeDock();
  dock->Load(nullptr, file_, 702);
  ASSERT_NE(dynamic_cast<VMenuBarToolbar*>(dock->GetMenuBar()), nullptr);
  ASSERT_NE(dock->GetStatusBar(), nullptr);
  EXPECT_EQ(dock->GetStatusBar()->GetRightItems().GetCount(), 2);
  EXPECT_NE(dock->FindBar(7600), nullptr);
  EXPECT_EQ(dock->GetBars(kDockLeft).GetCount(), 1);
  EXPECT_EQ(dock->GetBars(kDockTop).GetCount(), 2) << "the menu bar and the top bar";
  EXPECT_EQ(dock->GetMenuBar()->GetY(), 0);
  // The minimum row height of 16 is what the menu bar takes up here, so the top bar starts at y
  // 16.
  EXPECT_EQ(dock->FindBar(7600)->GetY(), 16) << "below the menu bar";
}

// The pop-up menus asked for, as "menu/checked item".
std::vector<std::string>* gMenus = nullptr;
// The hook is a plain function pointer without a context argument, so it reaches the running
// test's log through gMenus. It answers 0, as no item is chosen.
int32_t LogPopUp(VFrame*, VResFile*, int16_t menuId, int32_t, int32_t, int16_t checked, bool) {
  if (gMenus) gMenus->push_back(std::to_string(menuId) + "/" + std::to_string(checked));
  return 0;
}

TEST_F(ToolbarTest, ARightClickShowsTheBarsMenuUnlessTheBarIsFixedOrUnlisted) {
  std::vector<std::string> menus;
  gMenus = &menus;
  InstallPopUpMenuRoutine(&LogPopUp);
  CustomDock* dock = MakeDock();
  auto* movable = new VToolbar(dock, nullptr, file_, 7600);
  auto* fixed = new VToolbar(dock, nullptr, file_, 7601);
  dock->Layout();
  VMouseEvent right(30, 5, 0, false, true, false, false, false, 1, 0);
  movable->DispatchMouse(right);
  fixed->DispatchMouse(right);
  movable->SetListed(false);
  // While the bar isn't listed this click must add nothing to the log, though the same click did
  // so before.
  movable->DispatchMouse(right);
  movable->SetListed(true);
  dock->RemoveBar(fixed, false);
  dock->InsertBar(fixed, kDockFloating, 100, 100, false);  // no window process here
  fixed->RightMouseDown(right);
  // Two of the four clicks bring up a menu. The docked movable bar gives menu 9001; the fixed bar
  // gives none while docked, but gives menu 9000 once it floats.
  EXPECT_EQ(menus, (std::vector<std::string>{"9001/1", "9000/1"}));
  // The hook comes off and the pointer is cleared before the local vector goes, or a later pop-up
  // would write into a dead log.
  InstallPopUpMenuRoutine(nullptr);
  gMenus = nullptr;
}

class StatusBarTest : public ToolbarTest {};

TEST_F(StatusBarTest, TheGroupsKeepTheirRoomFromTheRightEdge) {
  // The test window has a grow box: a status bar along the bottom is at its corner.
  CustomDock* dock = MakeDock(kWidth, kHeight);
  auto* bar = new VStatusBar(dock, nullptr, file_, 7610);
  ASSERT_EQ(dock->GetStatusBar(), bar);
  EXPECT_EQ(bar->GetLeftItems().GetCount(), 2);
  ASSERT_EQ(bar->GetRightItems().GetCount(), 2);
  // The bar is 20 + 5 = 25 high and sits at the bottom of a dock 150 high, so it starts at y 125.
  EXPECT_EQ(Where(bar), "0,125 200x25") << "the tallest item + 5";
  EXPECT_EQ(Where(bar->GetRightItems().GetAt(1)), "160,3 20x20") << "20 pixels from the edge";
  // The right group is filled from the edge inwards: 200 - 20 - 20 = 160 for the first item, then
  // 4 of space and 20 for the next, 160 - 4 - 20 = 136.
  EXPECT_EQ(Where(bar->GetRightItems().GetAt(2)), "136,3 20x20");
  EXPECT_EQ(Where(bar->GetLeftItems().GetAt(1)), "4,5 80x16");
  // The first left item ends at 4 + 80 = 84 and the right group starts at 136. An item that
  // doesn't fit in between isn't placed, so it keeps the x it was made with.
  EXPECT_EQ(bar->GetLeftItems().GetAt(2)->GetX(), 0) << "no room before the right group: left where it was";

  root_->messages.clear();
  // The point is in the dock's coordinates. With the bar at y 125 it is 165,5 inside the bar,
  // which is on the first right item at 160,3.
  VMouseEvent click = Click(165, 130);
  EXPECT_TRUE(bar->DispatchMouse(click)) << "the items take no clicks";
  EXPECT_TRUE(root_->messages.empty());

  // A dock that ends before the window's corner.
  CustomDock* narrow = MakeDock(150, 100);
  auto* away = new VStatusBar(narrow, nullptr, file_, 7610);
  // 150 - 4 - 20 = 126. The wide margin of 20 applies where the bar reaches the window's corner
  // with the grow box.
  EXPECT_EQ(Where(away->GetRightItems().GetAt(1)), "126,3 20x20") << "4 pixels from the edge";
}

TEST_F(StatusBarTest, ProgressRedrawsOnlyWhenOneMoreStepIsLit) {
  CustomDock* dock = MakeDock(kWidth, kHeight);
  auto* bar = new VStatusBar(dock, nullptr, file_, 7610);
  bar->AdvanceProgress(5);  // no line: nothing
  bar->BeginProgress(1580, 9200, 1, nullptr);
  VStatusLine* line = bar->GetProgressLine();
  ASSERT_NE(line, nullptr);
  // The line goes to the front of the left items for as long as the progress lasts.
  EXPECT_EQ(bar->GetLeftItems().GetAt(1), line);
  EXPECT_FALSE(bar->GetLeftItems().GetAt(2)->IsShown()) << "the other left items hide";
  std::vector<int32_t> lit;
  for (int32_t step = 0; step < 40; ++step) {
    const int32_t before = line->GetFillWidth();
    ClearScreen();
    bar->AdvanceProgress(1);
    // A step is logged if the fill has grown or if anything is left to redraw, so a needless
    // redraw would show up in the list as well.
    if (line->GetFillWidth() != before || !Update().IsEmpty()) lit.push_back(bar->GetProgressValue());
  }
  // 1580 units spread over 158 steps make 10 units a step. The fill grows one unit past each full
  // ten, at 11, 21 and 31.
  EXPECT_EQ(lit, (std::vector<int32_t>{11, 21, 31})) << "every 10 units of 1580";
  bar->AdvanceProgress(5000);
  EXPECT_EQ(line->GetFillWidth(), kProgressSteps) << "held at the maximum";
  bar->EndProgress();
  EXPECT_EQ(bar->GetProgressLine(), nullptr);
  // The line has left the list again, so the count is back at 2 and the first entry is the bar's
  // own item.
  EXPECT_EQ(bar->GetLeftItems().GetCount(), 2);
  EXPECT_TRUE(bar->GetLeftItems().GetAt(2)->IsShown());
}

TEST_F(StatusBarTest, DelayedProgressShowsNothingBeforeItsDeadlineThenTheSummedSteps) {
  CustomDock* dock = MakeDock(kWidth, kHeight);
  auto* bar = new VStatusBar(dock, nullptr, file_, 7610);
  {
    // The last argument is the delay in ticks. The inner block is there so that its end destroys
    // the progress, which has to take the line away.
    VDelayedProgress progress(bar, 158, 9200, 1, nullptr, 30);
    progress.Step(4);
    Ticks(20);
    // 20 of the 30 ticks have passed. The step is added to the sum, 4 + 3 = 7, but no line comes
    // up.
    EXPECT_FALSE(progress.Step(3));
    EXPECT_EQ(bar->GetProgressLine(), nullptr) << "before the deadline";
    Ticks(20);
    // 40 ticks have passed, so this step brings up the line, with everything summed so far and not
    // just its own 2.
    progress.Step(2);
    ASSERT_NE(bar->GetProgressLine(), nullptr);
    EXPECT_EQ(bar->GetProgressLine()->GetFillWidth(), 9) << "4 + 3 + 2 of 158";
    progress.Step(2);
    EXPECT_EQ(bar->GetProgressLine()->GetFillWidth(), 11) << "shown at once";
  }
  EXPECT_EQ(bar->GetProgressLine(), nullptr) << "ended with the progress";

  bar->SetShown(false);
  // With a delay of 0 the deadline has passed by the first step, so it is the hidden bar alone
  // that keeps the line away.
  VDelayedProgress hidden(bar, 158, 9200, 1, nullptr, 0);
  Ticks(5);
  hidden.Step(10);
  EXPECT_EQ(bar->GetProgressLine(), nullptr) << "a bar hidden at the start never shows progress";
}

TEST_F(StatusBarTest, DelayedProgressOutlivingItsStatusBarDoesNothing) {
  // The dock closed during the operation: before the line came up, and after.
  for (const bool started : {false, true}) {
    CustomDock* dock = MakeDock(kWidth, kHeight);
    auto* bar = new VStatusBar(dock, nullptr, file_, 7610);
    auto* progress = new VDelayedProgress(bar, 158, 9200, 1, nullptr, 10);
    VDelayedProgress other(bar, 158, 9200, 1, nullptr, 10);  // a second one on the same bar
    // The deadline of 10 passes here, but time alone starts nothing: the line comes up within
    // Step. That is why IsStarted still equals started below.
    Ticks(20);
    if (started) progress->Step(3);
    ASSERT_EQ(progress->IsStarted(), started);
    dock->Close();
    delete dock;
    EXPECT_FALSE(progress->Step(5)) << started;
    // This one made no step before the bar went, so it too must have learnt of the bar's end.
    // Telling just one progress for each bar wouldn't be enough.
    EXPECT_FALSE(other.Step(5)) << started;
    EXPECT_FALSE(other.IsStarted()) << "nothing to show progress in";
    delete progress;  // would end the freed bar's progress
  }
}

TEST_F(StatusBarTest, DelayedProgressHoldsHugeStepsAtTheLimits) {
  struct Case {
    int32_t step;
    int32_t accumulated;
    int32_t lit;
  } cases[] = {{INT32_MAX, INT32_MAX, kProgressSteps}, {INT32_MIN, INT32_MIN, 0}};
  for (const Case& c : cases) {
    CustomDock* dock = MakeDock(kWidth, kHeight);
    auto* bar = new VStatusBar(dock, nullptr, file_, 7610);
    VDelayedProgress progress(bar, 158, 9200, 1, nullptr, 10);
    progress.Step(c.step);
    // The second step would take the sum past the range of int32_t. It has to stay at the limit:
    // INT32_MAX twice is still INT32_MAX, and INT32_MIN twice is still INT32_MIN.
    progress.Step(c.step);
    EXPECT_EQ(progress.GetAccumulated(), c.accumulated) << c.step;
    Ticks(20);
    progress.Step(c.step);
    ASSERT_NE(bar->GetProgressLine(), nullptr);
    // The third step comes after the deadline and shows the held sum, so a huge sum fills the line
    // and a negative one leaves it empty.
    EXPECT_EQ(bar->GetProgressLine()->GetFillWidth(), c.lit) << c.step;
  }
}

}  // namespace

namespace {

class MenuBarTest : public ToolbarTest {
 protected:
  void SetUp() override {
    ToolbarTest::SetUp();
    // 110 and 111 are the commands of the File and Edit menu buttons. The close button has a
    // number of its own, which the panel needs as well.
    for (int32_t number = 110; number <= 112; ++number) panel_->Add(number);
    panel_->Add(kMenuBarCloseButton);
  }
};

TEST_F(MenuBarTest, TheCloseButtonSitsAtTheRightEndOnlyWhileTheBarIsHorizontal) {
  CustomDock* dock = MakeDock(300, 200);
  auto* bar = new VMenuBarToolbar(dock, nullptr, file_, 7750);
  dock->SetMenuBar(bar);
  dock->Layout();
  EXPECT_TRUE(bar->IsMenuBar());
  EXPECT_TRUE(bar->IsStretched());
  EXPECT_EQ(Ascii(*bar->GetTitleText()), "Title");
  EXPECT_EQ(Ascii(*bar->GetSecondText()), "Bold") << "a text from a string list";
  VButtonView* close = bar->GetCloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(bar->GetWidth(), 300);
  EXPECT_EQ(Where(close), "280,3 16x16") << "width - its width - 4, 3";
  EXPECT_TRUE(close->IsVisible());

  // A bar changes its edge by leaving the dock's list and entering it again. The same object is
  // kept, so close still points to its button.
  dock->RemoveBar(bar, false);
  dock->InsertBar(bar, kDockLeft, 0, 0, true);
  EXPECT_FALSE(close->IsVisible()) << "docked left there is none";
  dock->RemoveBar(bar, false);
  dock->InsertBar(bar, kDockBottom, 0, 0, true);
  EXPECT_TRUE(close->IsVisible());

  bar->SetHasCloseButton(false);
  EXPECT_EQ(bar->GetCloseButton(), nullptr);
  // Turning the button on again may make another object, so from here on the test asks the bar for
  // it and no longer uses close.
  bar->SetHasCloseButton(true);
  ASSERT_NE(bar->GetCloseButton(), nullptr);
  // The new button is placed at once, without a Layout call, where the first one was: 300 - 16 -
  // 4.
  EXPECT_EQ(bar->GetCloseButton()->GetX(), 280);
}

// Logs what the menu bar hands it.
class LoggedNativeBar : public VNativeMenuBar {
 public:
  explicit LoggedNativeBar(std::vector<std::string>* log) : log_(log) {}
  // The log is owned by the test and outlives the native bar, so the end of the bar can still be
  // counted after it has gone.
  ~LoggedNativeBar() override { log_->push_back("deleted"); }
  void SetTexts(const VString* title, const VString* second) override {
    log_->push_back("texts " + Ascii(*title) + " " + Ascii(*second));
  }
  void AddMenu(VControlMenu*, const VString*) override { log_->push_back("menu"); }
  void Install() override { log_->push_back("install"); }
  void Remove() override { log_->push_back("remove"); }

 private:
  std::vector<std::string>* log_;
};
// The maker gets the frame but no context, so the log reaches it through this pointer. A test sets
// it before it installs the maker.
std::vector<std::string>* gNativeLog = nullptr;
VNativeMenuBar* MakeLoggedNativeBar(VFrame*) { return new LoggedNativeBar(gNativeLog); }

TEST_F(MenuBarTest, TheNativeMenuBarHidesTheMenuButtonsOrTheWholeBar) {
  std::vector<std::string> log;
  gNativeLog = &log;
  InstallNativeMenuBarMaker(&MakeLoggedNativeBar);
  CustomDock* dock = MakeDock();
  auto* mixed = new VMenuBarToolbar(dock, nullptr, file_, 7751);  // a menu and a button
  auto* menus = new VMenuBarToolbar(dock, nullptr, file_, 7750);  // menus only
  dock->Layout();
  // These bars were made without a port, so their items had nothing to measure their titles with.
  // Sizes set by hand and a new layout give them room.
  for (int32_t i = 1; i <= mixed->GetChildCount(); ++i) mixed->GetChild(i)->SetSize(30, 20, kInvalNone);
  mixed->LayoutItems();
  for (int32_t i = 1; i <= menus->GetChildCount(); ++i) menus->GetChild(i)->SetSize(30, 20, kInvalNone);
  menus->LayoutItems();

  VNativeMenuBar* native = mixed->BuildNativeMenuBar();
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(mixed->BuildNativeMenuBar(), native) << "made once";
  EXPECT_TRUE(mixed->IsShown());
  // Child 1 is the grip and child 2 the menu button. The button hides because its menu is now in
  // the native bar; child 3 has no other place and stays.
  EXPECT_FALSE(mixed->GetChild(2)->IsShown()) << "the menu button hides";
  EXPECT_TRUE(mixed->GetChild(3)->IsShown()) << "the other item stays";
  mixed->RemoveNativeMenuBar();
  EXPECT_TRUE(mixed->GetChild(2)->IsShown());

  menus->BuildNativeMenuBar();
  EXPECT_FALSE(menus->IsShown()) << "nothing but menus: the whole bar hides";
  EXPECT_FALSE(menus->GetCloseButton()->IsShown() && menus->IsVisible());
  menus->RemoveNativeMenuBar();
  EXPECT_TRUE(menus->IsShown());
  // The title texts are handed over first, before any menu is added and before the bar is
  // installed.
  EXPECT_EQ(log.front(), "texts Title Bold");
  // Three calls to BuildNativeMenuBar make two installs, as the second call on the mixed bar gives
  // back the native bar it already had.
  EXPECT_EQ(std::count(log.begin(), log.end(), "install"), 2);
  // Each removal also deletes its native bar, so a later build would start with a new one.
  EXPECT_EQ(std::count(log.begin(), log.end(), "deleted"), 2);
  InstallNativeMenuBarMaker(nullptr);
  gNativeLog = nullptr;
}

TEST_F(MenuBarTest, AMissingResourceLeavesAnEmptyBarOutOfTheDock) {
  CustomDock* dock = MakeDock();
  auto* bar = new VMenuBarToolbar(dock, nullptr, file_, 7759);
  EXPECT_EQ(bar->GetChildCount(), 0);
  EXPECT_EQ(bar->GetCloseButton(), nullptr);
  EXPECT_EQ(dock->FindBar(7759), nullptr);
  delete bar;
}

}  // namespace

namespace {

// What a sender in a floating bar's window sends and gets back; kept by the
// test, as the window may go with the answer.
struct Outbox {
  // The test sets armed and the sender clears it when it sends; answered turns true once the reply
  // is there. An answer of -1 means that no reply has come yet, 0 and 1 are false and true.
  bool armed = false, answered = false;
  VFrame* from = nullptr;
  int32_t code = 0;
  intptr_t value = 0;
  int32_t answer = -1, process = 0;
  // Clears answered so that the next wait really waits. The reply and the process number of the
  // message before stay until the new reply overwrites them.
  void Arm(VFrame* sender, int32_t c, intptr_t v) { from = sender, code = c, value = v, armed = true, answered = false; }
};

// Sends the outbox's message from the window's process at its next idle
// turn there.
class IdleSender : public VFrame {
 public:
  IdleSender(VView* window, Outbox* box) : VFrame(window, Place(VRect(0, 0, 1, 1))), box_(box) {}
  void OnIdle(int16_t) override {
    if (!box_->armed) return;
    // Cleared before the message goes out, because the call below lasts until the owner has
    // answered. An idle turn in the meantime would otherwise send it a second time.
    box_->armed = false;
    box_->process = HostCurrentProcess();
    Outbox* box = box_;  // the window, and this frame, may be gone once answered
    // Goes to the window, as a message from one of its bar's items would. Without a named sender
    // this frame stands as the sender.
    const bool answer = GetParent()->HandleMessage(box->from ? box->from : this, box->code, box->value);
    box->answer = answer ? 1 : 0;
    box->answered = true;
  }

 private:
  Outbox* box_;
};

class FloatingBarTest : public ToolbarTest {
 protected:
  void SetUp() override {
    ToolbarTest::SetUp();
    // The host's tool bar: shown, 26 high.
    host_.answers[178] = [](EntryParamBlock* block) { block->long1 = 1, block->long2 = 26; };
  }
  // Yields to the window's process and gives the owner its idle turns
  // until the sender has its answer.
  void RunUntilAnswered(VDockView* dock, Outbox* box) {
    // The limit on turns makes a lost answer fail the caller's check instead of keeping the test
    // running for ever.
    for (int32_t turn = 0; turn < 200 && !box->answered; ++turn) {
      // Both calls are needed in each turn: the yield lets the window's process hand its message
      // over and later take the reply, and the idle turn lets the owner work out that reply.
      YieldToHost(-1);
      dock->Idle(0);
    }
  }
  // A member, so it exists before SetUp and before any floating bar starts a process.
  FakeScheduler scheduler_{host_};
};

TEST_F(FloatingBarTest, AFloatingBarsMessagesAreAnsweredInTheOwnersIdleTurnWithTheirValue) {
  CustomDock* dock = MakeDock();
  auto* bar = new VToolbar(dock, nullptr, file_, 7602);
  dock->Layout();
  EXPECT_EQ(bar->GetOwnerProcess(), 1);
  dock->RemoveBar(bar, false);
  // The last argument asks for a window of its own. With false, as in the tests without a window
  // process, the bar just takes the floating position.
  dock->InsertBar(bar, kDockFloating, 300, 200, true);
  VToolbarWindowView* window = bar->GetFloatingWindow();
  ASSERT_NE(window, nullptr);
  VProcessWindow* process = dock->GetFloatingWindowProcess();
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(process->HasFrame(window));
  EXPECT_FALSE(bar->IsShown()) << "the docked bar hides while its copy floats";
  EXPECT_EQ(bar->GetPreviousPosition(), kDockLeft);
  ASSERT_EQ(window->GetChildCount(), 1);
  auto* copy = dynamic_cast<VToolbar*>(window->GetChild(1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetOwnerProcess(), process->GetProcessNumber());
  EXPECT_FALSE(copy->IsMovable());
  EXPECT_EQ(copy->GetChildCount(), bar->GetChildCount());

  // The copy's second radio button chooses its value in the window's process.
  auto* button = dynamic_cast<VButtonView*>(copy->GetChild(3));
  // Child 3 of the copy is the second radio button, after the grip and the first one.
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetGroupCommandNumber(), 300);
  Outbox box;
  new IdleSender(window, &box);
  box.Arm(button, 300, 102);
  root_->messages.clear();
  RunUntilAnswered(dock, &box);
  ASSERT_TRUE(box.answered);
  // The message really was sent from the window's process, although the dock handled it in the
  // owner's.
  EXPECT_EQ(box.process, process->GetProcessNumber());
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].code, 300);
  EXPECT_EQ(root_->messages[0].value, 102) << "the value travels, not the bar's id";
  // The dock answers 300 with true, and that answer has come back across the processes to the
  // sender.
  EXPECT_EQ(box.answer, 1);

  // The close box puts the bar back in the dock, hidden and still available.
  box.Arm(nullptr, kMsgClose, 0);
  RunUntilAnswered(dock, &box);
  EXPECT_TRUE(box.answered);
  EXPECT_EQ(bar->GetFloatingWindow(), nullptr);
  EXPECT_EQ(bar->GetDockPosition(), kDockLeft);
  EXPECT_EQ(dock->GetBars(kDockLeft).GetCount(), 1);
  EXPECT_EQ(dock->GetBars(kDockFloating).GetCount(), 0);
  EXPECT_FALSE(bar->IsShown());
  EXPECT_TRUE(bar->IsAvailable());
  // The process doesn't end together with its last window but in later idle turns of the dock, so
  // the test allows up to 20 of them.
  for (int32_t turn = 0; turn < 20 && dock->GetFloatingWindowProcess(); ++turn) dock->OnIdle(0);
  EXPECT_EQ(dock->GetFloatingWindowProcess(), nullptr) << "the emptied process is stopped";
}

}  // namespace

namespace {

TEST_F(FloatingBarTest, ACommandThatClosesTheDockLetsTheWaitingWindowGo) {
  CustomDock* dock = MakeDock();
  auto* bar = new VToolbar(dock, nullptr, file_, 7602);
  dock->RemoveBar(bar, false);
  dock->InsertBar(bar, kDockFloating, 300, 200, true);
  VToolbarWindowView* window = bar->GetFloatingWindow();
  ASSERT_NE(window, nullptr);
  // Kept as a number, because the dock and its process object are gone by the time the end of the
  // process is checked.
  const int32_t process = dock->GetFloatingWindowProcess()->GetProcessNumber();
  Outbox box;
  new IdleSender(window, &box);
  box.Arm(nullptr, 400, 0);
  dock->onCommand = [dock] { delete dock; };
  // Just the window's process gets turns here, and the dock no idle turn. The message is thus
  // handed over but not yet handled when the loop ends.
  for (int32_t turn = 0; turn < 50 && box.armed; ++turn) YieldToHost(-1);
  ASSERT_FALSE(box.armed) << "the window's process has handed the message over";
  bar->OnIdle(0);  // the owner's turn: the command deletes the dock, and the bar with it
  EXPECT_TRUE(scheduler_.Ended(process)) << "the window's process ended instead of waiting for ever";
  EXPECT_TRUE(box.answered);
  // The handler itself returned true, but its bar went with the dock, so the waiting sender is let
  // go with false. From here on dock, bar and window must not be used.
  EXPECT_EQ(box.answer, 0);
}

TEST_F(FloatingBarTest, ABarDraggedOutOfTheEdgesFloatsInItsWindowAtTheDropPoint) {
  VCursor* keptCursor = gCursor;
  // The drag uses the global cursor object, so the test supplies one and puts the former one back
  // at the end.
  gCursor = new VCursor();
  auto* framework = new VWindow(static_cast<VFrame*>(nullptr), window_);
  auto* dock = new CustomDock(framework, nullptr);
  dock->SetInnerView(new VView(dock, nullptr));
  auto* bar = new VToolbar(dock, nullptr, file_, 7600);
  dock->Layout();
  ASSERT_EQ(bar->GetDockPosition(), kDockTop);
  // Pressed on the grip, let go in the middle of the dock.
  int32_t sx = 0, sy = 0;
  // The whole gesture is queued before the drag starts, because the drag reads moves until the
  // release within the one HandleMessage call. 4,5 lies on the grip, which covers 2,2 to 10,22.
  ScreenPoint(4, 5, &sx, &sy);
  input_.Press(sx, sy);
  ScreenPoint(60, 60, &sx, &sy);
  input_.MoveTo(sx, sy);
  ScreenPoint(100, 80, &sx, &sy);
  input_.MoveTo(sx, sy);
  input_.Release(sx, sy);
  VMouseEvent press = Click(4, 5);
  // Emptied here so that the request found below comes from the drag and not from setting up the
  // dock.
  host_.calls.clear();
  bar->HandleMessage(bar->GetGrip(), kMsgToolbarDrag, reinterpret_cast<intptr_t>(&press));
  EXPECT_EQ(bar->GetDockPosition(), kDockFloating);
  EXPECT_EQ(bar->GetPreviousPosition(), kDockTop);
  ASSERT_NE(bar->GetFloatingWindow(), nullptr);
  EXPECT_TRUE(bar->GetFloatingWindow()->IsVisible());
  EXPECT_FALSE(bar->IsShown());
  bool askedHost = false;
  // The host call is logged under the negative of the code whose answer SetUp has installed, 178.
  for (const RecordedCall& call : host_.calls) askedHost |= call.sentCode == -178;
  EXPECT_TRUE(askedHost) << "the floating area leaves room for the host's tool bar";
  delete framework;
  delete gCursor;
  gCursor = keptCursor;
}

// Here the command runs inside the dock's walk over its children, not from a direct idle call on
// the bar. The walk has to notice that the dock has gone and stop before the next child.
TEST_F(FloatingBarTest, ACommandThatClosesTheDockInItsIdleWalkEndsTheWalk) {
  CustomDock* dock = MakeDock();
  auto* bar = new VToolbar(dock, nullptr, file_, 7602);
  new VToolbar(dock, nullptr, file_, 7602);  // a later child the walk must not reach
  dock->RemoveBar(bar, false);
  dock->InsertBar(bar, kDockFloating, 300, 200, true);
  VToolbarWindowView* window = bar->GetFloatingWindow();
  ASSERT_NE(window, nullptr);
  const int32_t process = dock->GetFloatingWindowProcess()->GetProcessNumber();
  Outbox box;
  new IdleSender(window, &box);
  box.Arm(nullptr, 400, 0);
  dock->onCommand = [dock] { delete dock; };
  for (int32_t turn = 0; turn < 50 && box.armed; ++turn) YieldToHost(-1);
  ASSERT_FALSE(box.armed);
  dock->Idle(0);  // the owner's idle walk reaches the floating bar, whose command deletes the dock
  EXPECT_TRUE(scheduler_.Ended(process));
  EXPECT_TRUE(box.answered);
}

TEST_F(FloatingBarTest, AFloatingMenuBarIsACopyWithItsCloseButtonAndTheReturnShownShowsIt) {
  // This fixture doesn't run the menu bar tests' SetUp, so it adds their numbers itself.
  for (int32_t number : {110, 111, 112, int32_t(kMenuBarCloseButton)}) panel_->Add(number);
  CustomDock* dock = MakeDock();
  VPort* measuring = root_->AcquirePort();
  auto* bar = new VMenuBarToolbar(dock, measuring, file_, 7750);
  root_->ReleasePort();
  dock->SetMenuBar(bar);
  dock->Layout();
  dock->RemoveBar(bar, false);
  dock->InsertBar(bar, kDockFloating, 300, 200, true);
  VToolbarWindowView* window = bar->GetFloatingWindow();
  ASSERT_NE(window, nullptr);
  auto* copy = dynamic_cast<VMenuBarToolbar*>(window->GetChild(1));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetCloseButton(), nullptr);
  // The close button comes over with the other children. It isn't made a second time, or the copy
  // would have two.
  EXPECT_EQ(copy->GetCloseButton(), copy->GetChild(copy->GetChildCount())) << "the last child copied";
  EXPECT_EQ(Ascii(*copy->GetTitleText()), "Title");
  int32_t w = 0, h = 0;
  bar->GetFloatingSize(&w, &h);
  EXPECT_EQ(w, bar->GetColumnWidth()) << "a menu bar floats as a column";
  EXPECT_EQ(window->GetWidth(), w);

  Outbox box;
  new IdleSender(window, &box);
  // Unlike kMsgClose, which puts a bar back hidden, this message puts it back in view.
  box.Arm(nullptr, kMsgDockBarShown, 0);
  RunUntilAnswered(dock, &box);
  EXPECT_TRUE(box.answered);
  EXPECT_EQ(bar->GetFloatingWindow(), nullptr);
  EXPECT_EQ(bar->GetDockPosition(), kDockTop);
  EXPECT_TRUE(bar->IsVisible()) << "32 puts it back shown";
  // Back at the top edge the bar is stretched over the dock again and doesn't keep the column's
  // width it floated with.
  EXPECT_EQ(bar->GetWidth(), dock->GetWidth());
}

}  // namespace

namespace {

// The client pixels of a native window.
gfx::Surface ClientPixels(win::HWND hwnd, int32_t width, int32_t height) {
  gfx::Surface copy;
  EXPECT_EQ(copy.Create(width, height), 0);
  gfx::Surface* surface = nullptr;
  win::POINT origin{};
  gfx::Region visible;
  // Without a native surface the copy comes back as it was created, so a failure shows as a wrong
  // picture. The origin is where the client area starts within that surface.
  if (!win::NativeDrawTarget(hwnd, &surface, &origin, &visible)) return copy;
  for (int32_t v = 0; v < height; ++v)
    for (int32_t h = 0; h < width; ++h) copy.SetPixelAt(h, v, surface->PixelAt(origin.x + h, origin.y + v));
  return copy;
}

TEST_F(FloatingBarTest, APictureOfADockWithItsBarsAFloatingBarAndProgress) {
  for (int32_t number : {110, 111, 112, int32_t(kMenuBarCloseButton)}) panel_->Add(number);
  CustomDock* dock = MakeDock(kWidth, kHeight);
  // The items measure their titles in the window's port.
  VPort* measuring = root_->AcquirePort();
  ASSERT_NE(measuring, nullptr);
  dock->SetMenuBar(new VMenuBarToolbar(dock, measuring, file_, 7750));
  new VToolbar(dock, measuring, file_, 7620);
  new VToolbar(dock, measuring, file_, 7621);
  auto* floating = new VToolbar(dock, measuring, file_, 7622);
  auto* status = new VStatusBar(dock, measuring, file_, 7623);
  // All the items have measured their titles by now, so the port can go back before the layout and
  // the drawing.
  root_->ReleasePort();
  dock->Layout();
  status->BeginProgress(100, 9200, 1, nullptr);
  status->AdvanceProgress(60);
  dock->RemoveBar(floating, false);
  dock->InsertBar(floating, kDockFloating, 400, 300, true);
  VToolbarWindowView* window = floating->GetFloatingWindow();
  ASSERT_NE(window, nullptr);

  ClearScreen();
  VPort* port = root_->AcquirePort();
  ASSERT_NE(port, nullptr);
  root_->DrawIfVisible(port);
  root_->ReleasePort();
  // The floating bar lies in a native window of its own, so it needs that window's port and a
  // drawing pass of its own.
  port = window->AcquirePort();
  ASSERT_NE(port, nullptr);
  window->DrawIfVisible(port);
  window->ReleasePort();

  // The dock's window and, beside it, the floating bar's window.
  const int32_t fw = window->GetWidth(), fh = window->GetHeight();
  const gfx::Surface dockPixels = ClientPixels(hwnd_, kWidth, kHeight);
  const gfx::Surface floatPixels = ClientPixels(window->GetNativeHandle(), fw, fh);
  gfx::Surface picture;
  // Wide enough for the dock, a gap of 8 and the floating window, and as high as the taller of the
  // two. The grey fill stays visible in the gap and below the shorter one.
  ASSERT_EQ(picture.Create(kWidth + 8 + fw, std::max<int32_t>(kHeight, fh)), 0);
  for (int32_t v = 0; v < picture.Height(); ++v)
    for (int32_t h = 0; h < picture.Width(); ++h) picture.SetPixelAt(h, v, 0x808080);
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) picture.SetPixelAt(h, v, dockPixels.PixelAt(h, v));
  for (int32_t v = 0; v < fh; ++v)
    for (int32_t h = 0; h < fw; ++h) picture.SetPixelAt(kWidth + 8 + h, v, floatPixels.PixelAt(h, v));
  EXPECT_TRUE(testkit::MatchesGolden(picture, QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "dock_with_bars"));
}

}  // namespace
namespace {

// A menu of one item for each menu button; popping it up runs the native
// pop-up on the bar's window and logs the command it belongs to.
std::vector<int32_t>* gOpened = nullptr;
class OneItemMenu : public VControlMenu {
 public:
  OneItemMenu(VFrame* owner, int32_t command) : owner_(owner), command_(command), menu_(win::CreatePopupMenu()) {
    win::MENUITEMINFOA info{};
    // Windows reads the size field to tell which form of the structure it has been given, so it is
    // set before the insert call.
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_TYPE | win::MIIM_ID;
    info.fType = win::MFT_STRING;
    // With TPM_RETURNCMD the pop-up gives back the id of the chosen item, or 0 if none was chosen,
    // so an id of 0 couldn't be told from a cancelled menu.
    info.wID = 1;
    info.dwTypeData = const_cast<char*>("Item");
    win::InsertMenuItemA(menu_, 0, 1, &info);
  }
  ~OneItemMenu() override { win::DestroyMenu(menu_); }
  void SetLook(int16_t) override {}
  int16_t PopUp(int32_t screenX, int32_t screenY) override {
    // Logged before the native call, which runs until the menu closes, so the log shows the order
    // in which menus open.
    if (gOpened) gOpened->push_back(command_);
    return int16_t(win::TrackPopupMenuEx(menu_, win::TPM_RETURNCMD, screenX, screenY, owner_->GetNativeHandle(), nullptr));
  }
  void MarkItemWithValue(int32_t) override {}
  bool TitleOfItemWithValue(int32_t, VString* out) override {
    out->Empty(false);
    return false;
  }

 private:
  VFrame* owner_;
  int32_t command_;
  win::HMENU menu_;
};
// Counted: a menu made again may take the address of the one it replaces.
int32_t gOneItemMenusMade = 0;
VControlMenu* MakeOneItemMenu(ResType, VFrame* owner, VPort*, int32_t command, VResFileBase*, int16_t) {
  ++gOneItemMenusMade;
  return new OneItemMenu(owner, command);
}

TEST_F(MenuBarTest, RemovingTheNativeBarGivesEveryMenuButtonAMenuOfItsOwnAgain) {
  std::vector<std::string> log;
  gNativeLog = &log;
  InstallNativeMenuBarMaker(&MakeLoggedNativeBar);
  const ControlMenuMaker kept = GetControlMenuMaker();
  InstallControlMenuMaker(&MakeOneItemMenu);
  CustomDock* dock = MakeDock();
  VPort* measuring = root_->AcquirePort();
  auto* bar = new VMenuBarToolbar(dock, measuring, file_, 7750);
  root_->ReleasePort();
  dock->Layout();
  auto* button = dynamic_cast<VMenuButtonView*>(bar->GetChild(2));
  ASSERT_NE(button, nullptr);
  const VControlMenu* lent = button->GetMenu();
  ASSERT_NE(lent, nullptr);
  ASSERT_NE(bar->BuildNativeMenuBar(), nullptr);
  // Counted after the native bar has been built, so the menus made for the buttons at the start
  // don't count as made again.
  const int32_t madeBefore = gOneItemMenusMade;
  bar->RemoveNativeMenuBar();
  EXPECT_NE(button->GetMenu(), nullptr);
  EXPECT_GT(gOneItemMenusMade, madeBefore) << "the button makes its menu again";
  // The former maker goes back so that later tests don't get these menus.
  InstallControlMenuMaker(kept);
  InstallNativeMenuBarMaker(nullptr);
  gNativeLog = nullptr;
}

TEST_F(MenuBarTest, HoldingTheMouseOnAMenuAndMovingOntoTheNextOpensTheNext) {
  std::vector<int32_t> opened;
  gOpened = &opened;
  const ControlMenuMaker kept = GetControlMenuMaker();
  InstallControlMenuMaker(&MakeOneItemMenu);
  CustomDock* dock = MakeDock(kWidth, kHeight);
  VPort* measuring = root_->AcquirePort();
  auto* bar = new VMenuBarToolbar(dock, measuring, file_, 7750);
  root_->ReleasePort();
  dock->SetMenuBar(bar);
  dock->Layout();
  VFrame* file = bar->GetChild(2);
  VFrame* edit = bar->GetChild(3);
  ASSERT_NE(dynamic_cast<VMenuButtonView*>(file)->GetMenu(), nullptr);

  NativeMenuResponder responder;
  // The first menu opens below File; the mouse rests on Edit.
  int32_t fx = 0, fy = 0, ex = 0, ey = 0;
  file->GetScreenOrigin(&fx, &fy);
  edit->GetScreenOrigin(&ex, &ey);
  // The point is relative to the first menu, which opens on the last pixel row of File. With both
  // buttons in one row, y is 6 minus the button's height, a point above the menu and on Edit.
  responder.HoverAt(ex - fx + 5, ey - (fy + file->GetHeight() - 1) + 5);
  responder.Cancel();
  responder.Cancel();  // the second menu closes at once
  ScreenPoint(file->GetOriginX() + 5, file->GetOriginY() + 5, &fx, &fy);
  input_.Press(fx, fy);
  // The call returns after both menus have closed, so the responder's actions had to be queued
  // before it.
  DeliverMouse();
  EXPECT_EQ(opened, (std::vector<int32_t>{110, 111})) << "the first menu closes and the second opens";
  ASSERT_EQ(responder.Pops().size(), 2u);
  InstallControlMenuMaker(kept);
  gOpened = nullptr;
}

// A menu whose choice runs a command through its button; the command may
// delete the dock, the bar, the button and this menu with them.
class CommandMenu : public VControlMenu {
 public:
  explicit CommandMenu(VFrame* owner) : owner_(owner), menu_(win::CreatePopupMenu()) {
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_TYPE | win::MIIM_ID;
    info.fType = win::MFT_STRING;
    info.wID = 1;
    info.dwTypeData = const_cast<char*>("Close");
    win::InsertMenuItemA(menu_, 0, 1, &info);
  }
  ~CommandMenu() override { win::DestroyMenu(menu_); }
  void SetLook(int16_t) override {}
  int16_t PopUp(int32_t screenX, int32_t screenY) override {
    // The command may delete this menu, so the owner and the choice are held in locals. The return
    // below then reads nothing of the object.
    VFrame* owner = owner_;
    const auto chosen =
        int16_t(win::TrackPopupMenuEx(menu_, win::TPM_RETURNCMD, screenX, screenY, owner->GetNativeHandle(), nullptr));
    // 0 means that the menu was cancelled, and then no command runs. A choice goes from the button
    // up to the dock as code 400.
    if (chosen > 0) owner->HandleMessage(owner, 400, 0);  // nothing of this menu is touched after
    return chosen;
  }
  void MarkItemWithValue(int32_t) override {}
  bool TitleOfItemWithValue(int32_t, VString* out) override {
    out->Empty(false);
    return false;
  }

 private:
  VFrame* owner_;
  win::HMENU menu_;
};
VControlMenu* MakeCommandMenu(ResType, VFrame* owner, VPort*, int32_t, VResFileBase*, int16_t) {
  return new CommandMenu(owner);
}

TEST_F(MenuBarTest, AMenuChoiceThatClosesTheDockLeavesTheBarUntouchedAndTheWindowItsProcedure) {
  const ControlMenuMaker kept = GetControlMenuMaker();
  InstallControlMenuMaker(&MakeCommandMenu);
  CustomDock* dock = MakeDock(kWidth, kHeight);
  VPort* measuring = root_->AcquirePort();
  auto* bar = new VMenuBarToolbar(dock, measuring, file_, 7750);
  root_->ReleasePort();
  dock->SetMenuBar(bar);
  dock->Layout();
  auto* file = dynamic_cast<VMenuButtonView*>(bar->GetChild(2));
  ASSERT_NE(file, nullptr);
  ASSERT_NE(file->GetMenu(), nullptr);
  win::HWND active = win::GetActiveWindow();
  ASSERT_NE(active, nullptr);
  // While a menu is up the bar puts its own procedure on this window, to let the mouse slide to
  // the next menu. It has to come off even when the bar is deleted in the meantime.
  const intptr_t procedure = win::GetWindowLongA(active, win::GWL_WNDPROC);
  bool closed = false;
  dock->onCommand = [dock, &closed] {
    delete dock;
    closed = true;
  };
  NativeMenuResponder responder;
  // Queued before the click, because the click doesn't return until the menu has closed.
  responder.ChoosePosition(0);
  VMouseEvent down = Click(file->GetX() + 5, file->GetY() + 5);
  EXPECT_TRUE(bar->DispatchMouse(down));  // the bar is gone when the menu returns
  ASSERT_TRUE(closed) << "the choice ran the command";
  EXPECT_EQ(win::GetWindowLongA(active, win::GWL_WNDPROC), procedure) << "the sliding procedure is taken off";
  InstallControlMenuMaker(kept);
}

TEST_F(MenuBarTest, TheClickThatClosedAMenuDoesNotOpenItAgain) {
  std::vector<int32_t> opened;
  gOpened = &opened;
  const ControlMenuMaker kept = GetControlMenuMaker();
  InstallControlMenuMaker(&MakeOneItemMenu);
  CustomDock* dock = MakeDock(kWidth, kHeight);
  VPort* measuring = root_->AcquirePort();
  auto* bar = new VMenuBarToolbar(dock, measuring, file_, 7750);
  root_->ReleasePort();
  dock->Layout();
  auto* file = dynamic_cast<VMenuButtonView*>(bar->GetChild(2));
  ASSERT_NE(file, nullptr);
  NativeMenuResponder responder;
  // Two cancels for three clicks: one for the first click and one for the third. The second click
  // opens no menu and so uses none.
  responder.Cancel();
  responder.Cancel();
  // The button is still held over File when the menu closes.
  int32_t sx = 0, sy = 0;
  ScreenPoint(file->GetOriginX() + 5, file->GetOriginY() + 5, &sx, &sy);
  input_.Press(sx, sy);
  // Takes the press out of the queue, so the click below is handed to the bar directly and not
  // delivered twice.
  TakeInput();
  input_.MoveTo(sx, sy);  // more input to come: the button reads as held
  VMouseEvent down = Click(file->GetX() + 5, file->GetY() + 5);
  EXPECT_TRUE(bar->DispatchMouse(down));
  // The bar remembers the button over which the mouse was held when the menu closed. The next
  // click on it is taken as the one that closed the menu.
  EXPECT_EQ(bar->GetLastMenuButton(), file);
  VMouseEvent again = Click(file->GetX() + 5, file->GetY() + 5);
  // The click is still taken, so it goes no further, but it opens nothing and clears the
  // remembered button.
  EXPECT_TRUE(bar->DispatchMouse(again));
  EXPECT_EQ(opened, (std::vector<int32_t>{110})) << "not reopened";
  EXPECT_EQ(bar->GetLastMenuButton(), nullptr) << "kept for that click only";
  VMouseEvent third = Click(file->GetX() + 5, file->GetY() + 5);
  bar->DispatchMouse(third);
  EXPECT_EQ(opened.size(), 2u) << "a later click opens it";
  // Lets the button go and takes the input out of the queue, so that the next test doesn't start
  // with the mouse held down.
  input_.Release(sx, sy);
  TakeInput();
  InstallControlMenuMaker(kept);
  gOpened = nullptr;
}

}  // namespace
