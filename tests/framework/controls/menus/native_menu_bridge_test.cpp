// Framework menus as native menus: items with columns, marks and owner-drawn
// items, the registry, the pop-up through the scripted menu loop, menu bars
// read from their resource and installed on the top-level window, and the
// frame window procedure.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/controls/menus/native_menu_bridge.h"
#include "framework/controls/menus/control_menus.h"
#include "framework/controls/menus/vgrid_menus.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_bar.h"
#include "framework/controls/menus/vmenu_items.h"
#include "framework/controls/menus/vmenu_registration.h"
#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/root/swap_rsrc.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/controls/vcontrol_menu.h"
#include "framework/views/docks/vmenu_bar_toolbar.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/base/endian.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/native_menu_responder.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
// Defined ahead of the fixture header, so that any use of the two views names in it expands to the
// controls' golden and image settings.
#define QZ_VIEWS_GOLDEN QZ_CONTROLS_GOLDEN
#define QZ_VIEWS_IMAGES QZ_CONTROLS_IMAGES
#include "tests/framework/views/views_fixture.h"
#include "tests/framework/controls/menus/menu_owner_view.h"

namespace {

// What reached the top-level window's own procedure.
std::vector<win::UINT>& FrameHeard() {
  // One list for the whole program, made on first use. It outlives a test, so SetUp empties it,
  // and a test clears it again where it wants to compare only the messages from that point on.
  static std::vector<win::UINT> heard;
  return heard;
}

// Run when the window's own procedure hears WM_ENTERIDLE (the shell's idle
// turn, in which other work may run).
std::function<void()>& OnFrameIdle() {
  static std::function<void()> idle;
  return idle;
}

// Notes the menu messages that get this far and hands everything on to the default procedure. A
// WM_COMMAND is noted by the low word of wParam, its identifier, and the others by their message
// number: a command sent with 9 leaves 9 in the list, a WM_INITMENU leaves WM_INITMENU. A message
// the framework's procedure keeps for itself leaves no entry, which is how the tests tell
// "handled" from "passed on".
win::LRESULT ShellFrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // The callback is tested first because calling an empty std::function throws. It runs before the
  // message is noted, so whatever a nested call makes the window hear comes earlier in the list
  // than this WM_ENTERIDLE.
  if (message == win::WM_ENTERIDLE && OnFrameIdle()) OnFrameIdle()();
  if (message == win::WM_COMMAND || message == win::WM_INITMENU || message == win::WM_MENUSELECT ||
      message == win::WM_ENTERMENULOOP || message == win::WM_MEASUREITEM || message == win::WM_DRAWITEM ||
      message == win::WM_ENTERIDLE)
    FrameHeard().push_back(message == win::WM_COMMAND ? win::UINT(win::LOWORD(wParam)) : message);
  return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

// A stored 'XMNU' of text items (text, command).
std::vector<uint8_t> StoredMenu(const char* title, int32_t command, const std::vector<std::pair<const char*, int32_t>>& items) {
  std::vector<MenuItemSpec> specs;
  for (const auto& [text, number] : items) specs.push_back({text, 0, number, "TEXT", 0, 0});
  return MenuBytes(title, command, specs);
}

// Gives each test a visible top-level window with ShellFrameProc as its procedure, an empty
// registry and the framework's frame procedure installed over it. TearDown then checks that a test
// gave back its identifiers, native menus and memory, so each test must destroy what it built.
class NativeBridgeTest : public MenuWorldTest {
 protected:
  void SetUp() override {
    // The ViewsTest step is called directly, which passes over any SetUp of MenuWorldTest.
    // MakeMenuWorld below, and FreeMenuWorld in TearDown, are therefore called by hand.
    ViewsTest::SetUp();
    win::ResetNativeWindows();
    win::ResetMessageBoxes();
    FrameHeard().clear();
    OnFrameIdle() = nullptr;
    MakeMenuWorld();
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = &ShellFrameProc;
    wc.lpszClassName = "ShellFrame";
    win::RegisterClassA(&wc);
    // The window has to exist before InstallFrameMenuProcedure runs, since that call puts the
    // framework's handling in front of this window's own procedure and is given no handle.
    frame_ = win::CreateWindowExA(0, "ShellFrame", "QZ", win::WS_OVERLAPPED | win::WS_CAPTION | win::WS_VISIBLE,
                                  0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    CreateMenuRegistry();
    InstallFrameMenuProcedure();
  }
  void TearDown() override {
    // Undoes SetUp in reverse, with a check after each stage. Identifiers are counted before the
    // registry's resources go, and memory is compared only once the menu world is freed, because
    // until then its own blocks would count as left behind. The live menus are counted before the
    // native windows are reset.
    RemoveFrameMenuProcedure();
    EXPECT_EQ(MenuRegistrationCount(), 0) << "native menus gave back their identifiers";
    FreeMenuResources();
    FreeMenuWorld();
    EXPECT_EQ(win::LiveMenuCount(), 0) << "native menus left behind";
    EXPECT_EQ(gMemPool->GetUsedBytes(), usedBefore_) << "menu memory left behind";
    win::ResetNativeWindows();
    ViewsTest::TearDown();
  }
  // Stores a resource written in big-endian form. The bytes come by value because the swap works
  // in place, so a caller's vector keeps its original order. The ASSERT leaves only this helper
  // when it fails; the test that called it goes on.
  void AddStored(ResType type, int16_t id, std::vector<uint8_t> bytes) {
    SwapRsrcProc(1, type, int32_t(bytes.size()), reinterpret_cast<Ptr>(bytes.data()));
    ASSERT_EQ(file_->AddResource(type, id, nullptr, bytes.data(), int32_t(bytes.size())), id);
  }
  // A menu of `count` plain items bound to commands 1..count.
  VMenu* PlainMenu(int32_t count) {
    // Items are created with the menu as their first argument and not kept here: they belong to
    // the menu and go when it is deleted.
    auto* menu = new VMenu(owner_, port_, 0, nullptr, 0);
    for (int32_t i = 1; i <= count; ++i) {
      // A command already present is reused, so several menus in one test can share commands
      // 1..count. Adding it twice would replace the entry the first menu's items are bound to.
      if (!owner_->commands.count(i)) owner_->Add(i);
      VStr<255> text;
      text.SetCString(("Item " + std::to_string(i)).c_str(), kCharSetAnsi);
      new VMenuTextItem(menu, i, &text, nullptr);
    }
    // The menu itself is bound to command 100, likewise shared between menus. A count of 100 or
    // more would bind an item to that same command, so keep counts below it.
    menu->SetCommand(owner_->commands.count(100) ? owner_->commands[100] : owner_->Add(100));
    return menu;
  }
  // Reads a native item by its zero-based position. Without a buffer the text is not fetched, and
  // type, state, identifier, marks and submenu are still filled in. Framework items count from 1,
  // so position 2 here is GetItem(3) of the menu.
  static win::MENUITEMINFOA Info(win::HMENU menu, int32_t position, char* text = nullptr, win::UINT size = 0) {
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_STATE | win::MIIM_ID | win::MIIM_TYPE | win::MIIM_CHECKMARKS | win::MIIM_SUBMENU |
                 win::MIIM_DATA;
    info.dwTypeData = text;
    info.cch = size;
    win::GetMenuItemInfoA(menu, win::UINT(position), 1, &info);
    return info;
  }

  win::HWND frame_ = nullptr;
};

TEST_F(NativeBridgeTest, ColumnsBreakOnlyTextItemsAndTheCountRestartsAtEveryColumn) {
  // The screen height decides how many rows fit, so it is set before the menu is built. frame_
  // plays no part in this test after the reset.
  win::ResetNativeWindows(400, 3 * win::GetSystemMetrics(win::SM_CYMENU) + 5);  // room for 3 rows
  VMenu* menu = PlainMenu(10);
  menu->BuildNative(port_, true, false);
  std::vector<int32_t> breaks;
  for (int32_t p = 0; p < 10; ++p)
    if (Info(menu->GetNativeMenu(), p).fType & win::MFT_MENUBARBREAK) breaks.push_back(p);
  // Positions count from 0: a break at 2 means the third item begins the second column. Three rows
  // would fit, yet the items are spread as 2, 2, 2, 2 and 2 rather than filling the first columns
  // to the limit.
  EXPECT_EQ(breaks, (std::vector<int32_t>{2, 4, 6, 8})) << "10 items of 2 rows fill 5 columns";
  menu->DestroyNative(true);
  delete menu;

  // 50 items with room for 20 rows: 3 columns of 17, 17 and 16.
  win::ResetNativeWindows(400, 20 * win::GetSystemMetrics(win::SM_CYMENU));
  menu = PlainMenu(50);
  menu->BuildNative(port_, true, false);
  breaks.clear();
  for (int32_t p = 0; p < 50; ++p)
    if (Info(menu->GetNativeMenu(), p).fType & win::MFT_MENUBARBREAK) breaks.push_back(p);
  // The breaks at 17 and 34 leave positions 0-16, 17-33 and 34-49, which is 17, 17 and 16 items.
  EXPECT_EQ(breaks, (std::vector<int32_t>{17, 34}));
  menu->DestroyNative(true);
  delete menu;
  win::ResetNativeWindows(400, 3 * win::GetSystemMetrics(win::SM_CYMENU) + 5);

  // Six rows in columns of three: the separator that begins the second
  // column keeps its own type, and no later item breaks.
  menu = PlainMenu(3);
  // The separator becomes the fourth row, position 3, exactly where the second column of three
  // begins.
  new VMenuSeparator(menu);
  VStr<255> text;
  new VMenuTextItem(menu, 1, &text, nullptr);
  new VMenuTextItem(menu, 2, &text, nullptr);
  menu->BuildNative(port_, true, false);
  std::vector<win::UINT> types;
  for (int32_t p = 0; p < 6; ++p) types.push_back(Info(menu->GetNativeMenu(), p).fType);
  // Position 3 holds MFT_SEPARATOR alone, without the break flag. Positions 4 and 5 stay plain
  // because the row count began again at the separator although no break was set there; a count
  // that waited for a real break would have put one on position 4.
  EXPECT_EQ(types, (std::vector<win::UINT>{0, 0, 0, win::MFT_SEPARATOR, 0, 0}));
  menu->DestroyNative(true);
  delete menu;
}

TEST_F(NativeBridgeTest, ItemsCarryStateMarksShortcutlessTextAndReusedIdentifiers) {
  VMenu* menu = PlainMenu(3);
  new VMenuSeparator(menu);
  // Command 2 belongs to the second item, which is native position 1.
  owner_->commands[2]->SetEnabled(false, 0);
  auto* marked = static_cast<VMenuTextItem*>(menu->GetItem(3));
  // The item is told to show its command's value; the value set on the next line then appears as a
  // mark.
  marked->SetShowsValue(true);
  owner_->commands[3]->SetLongValue(nullptr, 2, 0);
  menu->BuildNative(port_, true, false);
  win::HMENU native = menu->GetNativeMenu();
  ASSERT_EQ(win::GetMenuItemCount(native), 4);
  char text[100];
  win::MENUITEMINFOA first = Info(native, 0, text, sizeof text);
  EXPECT_STREQ(text, "Item 1");
  EXPECT_EQ(first.fState, 0u);
  EXPECT_EQ(Info(native, 1).fState, win::MFS_GRAYED) << "a disabled command dims its item";
  const win::MENUITEMINFOA mixed = Info(native, 2);
  // The mixed mark is a checked state with its own bitmap, so both have to be looked at: value 1
  // and value 2 differ only in hbmpChecked.
  EXPECT_EQ(mixed.fState, win::MFS_CHECKED);
  EXPECT_EQ(mixed.hbmpChecked, GetMixedMarkBitmap()) << "value 2 shows the mixed mark";
  const win::MENUITEMINFOA line = Info(native, 3);
  EXPECT_EQ(line.fType, win::MFT_SEPARATOR);
  EXPECT_EQ(line.wID, 0u) << "a separator is not registered";
  std::vector<win::UINT> ids;
  for (int32_t p = 0; p < 3; ++p) ids.push_back(Info(native, p).wID);
  // A native identifier leads back to a menu and an item number. The item is numbered from 1, so
  // the identifier at position 1 names item 2.
  VMenuRegistration* r = VMenuRegistration::FindRegistration(ids[1]);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetMenu(), menu);
  EXPECT_EQ(r->GetItem(), 2);

  // A change refreshes the built menu in place.
  owner_->commands[2]->SetEnabled(true, 0);
  owner_->commands[3]->SetLongValue(nullptr, 1, 0);
  // Building a second time must update the existing native menu: the handle in `native` was taken
  // before the change and is read again below, so a replaced menu would leave it stale.
  menu->BuildNative(port_, true, false);
  EXPECT_EQ(Info(native, 1).fState, 0u);
  EXPECT_EQ(Info(native, 2).hbmpChecked, nullptr) << "value 1 shows the plain check";
  EXPECT_EQ(Info(native, 2).fState, win::MFS_CHECKED);

  menu->DestroyNative(true);
  // Destroying the native side also drops the registrations, which frees the same numbers for the
  // next menu. Both menus still exist as framework objects here; only the native side has gone.
  EXPECT_EQ(VMenuRegistration::FindRegistration(ids[0]), nullptr);
  VMenu* next = PlainMenu(3);
  next->BuildNative(port_, true, false);
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(Info(next->GetNativeMenu(), p).wID, ids[size_t(p)]) << "identifiers are given again";
  next->DestroyNative(true);

  // Identifiers stay below the system commands: once they are all taken a
  // registration answers 0 and keeps nothing (the fixture checks memory).
  int32_t made = 0;
  while (VMenuRegistration::Register(next, 1) != 0) ++made;
  // Identifiers run from 1 to 0xEFFF, which makes 61439 of them. 0 is kept to mean "not
  // registered", and 0xF000 is where the system command values begin. The count is exact only
  // because both menus gave back their identifiers before the loop.
  EXPECT_EQ(made, 0xF000 - 1);
  EXPECT_EQ(VMenuRegistration::Register(next, 1), 0);
  EXPECT_EQ(MenuRegistrationCount(), 0xF000 - 1);
  // Removes all the entries of one menu in a single call, after which the search for a free slot
  // starts from 1 again.
  VMenuRegistration::RemoveRegistrations(next);
  EXPECT_EQ(VMenuRegistration::Register(next, 1), 1) << "the first slot again";
  VMenuRegistration::RemoveRegistrations(next);
  delete next;
  delete menu;
  EXPECT_EQ(VMenuRegistration::FindRegistration(0), nullptr);
  // A number beyond the whole range is answered with null, as 0 is, so a lookup can be made with
  // whatever a message carries.
  EXPECT_EQ(VMenuRegistration::FindRegistration(70000), nullptr);
}

TEST_F(NativeBridgeTest, APopUpChoiceReachesTheMenusOwnerAndCancelChoosesNothing) {
  VMenu* menu = PlainMenu(3);
  NativeMenuResponder responder;
  // The script names a zero-based position, so position 1 comes back below as item 2.
  responder.ChoosePosition(1);
  menu->BuildNative(port_, true, false);
  VMenuBase* chosen = nullptr;
  int16_t item = 0;
  ASSERT_TRUE(TrackNativePopUp(menu, 30, 40, &chosen, &item));
  EXPECT_EQ(chosen, menu);
  EXPECT_EQ(item, 2);
  // Tracking only reports the choice; the owner hears nothing until Choose is called. The entry
  // "2:0" is the command number and the value.
  menu->Choose(item);
  EXPECT_EQ(owner_->heard, (std::vector<std::string>{"2:0"}));

  EXPECT_FALSE(TrackNativePopUp(menu, 30, 40, &chosen, &item)) << "nothing scripted: cancelled";
  // A cancelled pop-up also clears the output left from the successful one, so a caller can't
  // mistake the old menu for a new choice.
  EXPECT_EQ(chosen, nullptr);
  EXPECT_EQ(FrameHeard(), (std::vector<win::UINT>{win::WM_ENTERMENULOOP, win::WM_ENTERMENULOOP}))
      << "the window's own procedure had the pop-up's messages passed on, then got it back";

  // A pop-up asked for while one is open (from the window's idle turn) is
  // refused; the open one ends as scripted and the window gets its own
  // procedure back.
  VMenu* other = PlainMenu(1);
  other->BuildNative(port_, true, false);
  // Starts as true, so the EXPECT_FALSE below passes only if the idle callback really ran and its
  // pop-up was refused.
  bool nested = true;
  OnFrameIdle() = [&] {
    VMenuBase* innerChosen = nullptr;
    int16_t innerItem = 0;
    nested = TrackNativePopUp(other, 0, 0, &innerChosen, &innerItem);
  };
  // The script hovers before it chooses, so the outer menu is still open and its choice still to
  // come when the nested request is made.
  responder.HoverAt(5, 5);
  responder.ChoosePosition(2);
  ASSERT_TRUE(TrackNativePopUp(menu, 30, 40, &chosen, &item));
  // The callback holds references to locals of this test, while the function object lives on after
  // it. It is emptied before another idle message could call it.
  OnFrameIdle() = nullptr;
  EXPECT_FALSE(nested);
  EXPECT_EQ(item, 3);
  FrameHeard().clear();
  // A message sent straight to the window must be heard exactly once. Had the refused pop-up
  // replaced the saved procedure, this message would be lost or would take the wrong path.
  win::SendMessageA(frame_, win::WM_ENTERMENULOOP, 0, 0);
  EXPECT_EQ(FrameHeard(), (std::vector<win::UINT>{win::WM_ENTERMENULOOP}));
  other->DestroyNative(true);
  delete other;
  menu->DestroyNative(true);
  delete menu;
}

TEST_F(NativeBridgeTest, OwnerDrawnItemsAreMeasuredAndDrawnThroughTheMenuLoop) {
  VMenu* menu = PlainMenu(2);
  VStr<255> text;
  text.SetCString("Pictured", kCharSetAnsi);
  owner_->Add(3);
  // The icon is handed to the item and is not deleted here. It is what makes this item
  // owner-drawn, while the two text items before it stay native.
  new VMenuTextItem(menu, 3, &text, new VIcon(port_, nullptr, int16_t(9018)));
  menu->SetLook(2);
  menu->BuildNative(port_, true, false);
  ASSERT_EQ(Info(menu->GetNativeMenu(), 2).fType, win::MFT_OWNERDRAW);
  NativeMenuResponder responder;
  // The y position is 2 * 19 + 5 = 43: past two plain rows of 19, and 5 into the third row, which
  // is the pictured item.
  responder.HoverAt(20, 2 * 19 + 5);
  responder.ChooseHovered();
  VMenuBase* chosen = nullptr;
  int16_t item = 0;
  ASSERT_TRUE(TrackNativePopUp(menu, 10, 10, &chosen, &item));
  EXPECT_EQ(item, 3);
  const auto& shown = responder.Pops().at(0);
  EXPECT_EQ(shown.measured, 1);
  EXPECT_EQ(shown.drawn, 2) << "drawn, then drawn selected";
  // The native row gets its height from the answer to WM_MEASUREITEM, so this ties that answer to
  // the item's own GetHeight.
  EXPECT_EQ(shown.items[2].bottom - shown.items[2].top, menu->GetItem(3)->GetHeight());
  EXPECT_TRUE(testkit::MatchesGolden(responder.LastImage(), QZ_MENUS_GOLDEN, QZ_CONTROLS_IMAGES,
                                     "native_owner_drawn_menu"));

  // On a palette display a standard palette is realised for the drawing and
  // deleted after it.
  gdi::SetPaletteScreen(true);
  std::vector<std::string> trace;
  gdi::SetTrace(&trace);
  // The menu is cancelled without hovering, so the item is drawn once, unselected. A hover would
  // draw it again and raise the palette counts below.
  responder.Cancel();
  TrackNativePopUp(menu, 10, 10, &chosen, &item);
  // The trace writes into a local vector, so it is switched off before the lines are read and
  // before the vector goes.
  gdi::SetTrace(nullptr);
  gdi::SetPaletteScreen(false);
  int32_t selects = 0, realizes = 0;
  for (const std::string& line : trace) {
    // rfind with position 0 matches only at the start of the line, so a line that merely mentions
    // the call further on isn't counted.
    selects += line.rfind("SelectPalette", 0) == 0;
    realizes += line.rfind("RealizePalette", 0) == 0;
  }
  EXPECT_EQ(realizes, 1);
  EXPECT_EQ(selects, 2) << "the standard palette, then the previous one again";
  menu->DestroyNative(true);
  delete menu;
}

TEST_F(NativeBridgeTest, ChoosingAColourCellReportsTheHoveredMenusHotCell) {
  owner_->Add(60);
  // The menu is a local, so its native side is destroyed at the end of the test, before the object
  // itself goes and before TearDown counts native menus.
  VColorMenu colours(static_cast<VFrame*>(owner_), 60);
  colours.BuildNative(port_, true, false);
  int32_t x = 0, y = 0, w = 0, h = 0;
  // The rectangle of cell 5 gives the hover point, its centre, so the test doesn't depend on the
  // size or layout of the cells.
  colours.GetItemRect(5, &x, &y, &w, &h);
  NativeMenuResponder responder;
  responder.HoverAt(x + w / 2, y + h / 2);
  responder.ChooseHovered();
  VMenuBase* chosen = nullptr;
  int16_t item = 0;
  ASSERT_TRUE(TrackNativePopUp(&colours, 0, 0, &chosen, &item));
  // Zero is a real answer here and not a cancelled menu. As no registration has that number, the
  // bridge takes the choice from the self-drawn menu under the mouse and its hot cell, here 5.
  EXPECT_EQ(responder.Pops().at(0).chosen, 0) << "the single native item has identifier 0";
  EXPECT_EQ(chosen, &colours);
  EXPECT_EQ(item, 5);
  // The hovered menu is still remembered after the pop-up has closed, because the choice is worked
  // out from it afterwards.
  EXPECT_EQ(GetHoveredSelfDrawnMenu(), colours.GetItemData());

  // Leaving the menu un-highlights the cell and nothing is chosen.
  responder.HoverAt(x + w / 2, y + h / 2);
  // The second point lies outside the menu. Moving there has to clear both the hot cell and the
  // remembered menu, or cell 5 would be reported although the mouse had left it.
  responder.HoverAt(-50, -50);
  responder.ChooseHovered();
  EXPECT_FALSE(TrackNativePopUp(&colours, 0, 0, &chosen, &item));
  EXPECT_EQ(colours.GetHotItem(), -1);
  EXPECT_EQ(GetHoveredSelfDrawnMenu(), nullptr);
  colours.DestroyNative(true);
}

TEST_F(NativeBridgeTest, ASecondSelfDrawnMenuInTheSameWindowBeeps) {
  VMenu* one = PlainMenu(1);
  VMenu* two = PlainMenu(1);
  VMenuItemData first(one), second(two);
  win::HWND popup = win::CreateWindowExA(0, "ShellFrame", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 50, 50,
                                         nullptr, nullptr, nullptr, nullptr);
  win::HDC dc = win::GetDC(popup);
  // The order matters. The first draw ties the window to `first`, the second comes from the same
  // holder and stays silent, and only the third brings a different holder: one beep for three
  // draws.
  for (VMenuItemData* holder : {&first, &first, &second}) {
    win::DRAWITEMSTRUCT dis{};
    dis.CtlType = win::ODT_MENU;
    dis.hDC = dc;
    dis.rcItem = win::RECT{0, 0, 50, 50};
    // The pointer is converted to VObject before it becomes a number. The bridge gets back a plain
    // number with no type, so both sides must agree on which base it points to; the comparison
    // with GWL_USERDATA below uses the same conversion.
    dis.itemData = reinterpret_cast<uintptr_t>(static_cast<VObject*>(holder));
    EXPECT_EQ(MenuProcedure(popup, win::WM_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&dis)), 1);
  }
  win::ReleaseDC(popup, dc);
  // The window keeps its first holder; the second is reported by the beep and does not take its
  // place.
  EXPECT_EQ(win::GetWindowLongA(popup, win::GWL_USERDATA), reinterpret_cast<intptr_t>(static_cast<VObject*>(&first)));
  EXPECT_EQ(win::MessageBeepCount(), 1);
  delete one;
  delete two;
}

TEST_F(NativeBridgeTest, ABarFromItsResourceInstallsRestoresAndRecordsChoices) {
  // Disabled before the bar is built, so the title has to take its dimmed state from the command
  // at that time and not from a later change.
  owner_->Add(50)->SetEnabled(false, 0);
  owner_->Add(51);
  owner_->Add(7);
  AddStored(FourCC("XMNU"), 300, StoredMenu("File", 50, {{"Open", 7}}));
  AddStored(FourCC("XMNU"), 301, StoredMenu("Edit", 51, {{"Copy", 7}, {"Paste", 7}}));
  // A stored bar has 64 bytes in front, then a two-byte count and two bytes for each menu id: 64 +
  // 2 + 2 * 2 = 70 for two menus.
  std::vector<uint8_t> bar(70, 0);
  StoreBE16(&bar[64], 2);
  StoreBE16(&bar[66], 300);
  StoreBE16(&bar[68], 301);
  AddStored(FourCC("XMBR"), 400, bar);

  win::HMENU shell = win::CreateMenu();
  // The window has a menu of its own before the bar goes in, so that there is something to give
  // back on Restore.
  win::SetMenu(frame_, shell);
  auto* menuBar = new VMenuBar(owner_, file_, 400);
  ASSERT_EQ(menuBar->GetMenus().GetCount(), 2);
  menuBar->InstallSaving();
  win::HMENU native = menuBar->GetNativeMenu();
  ASSERT_EQ(win::GetMenu(frame_), native);
  char title[20];
  EXPECT_EQ(Info(native, 0, title, sizeof title).fState, win::MFS_GRAYED) << "a disabled menu command dims its title";
  EXPECT_STREQ(title, "File");
  Info(native, 1, title, sizeof title);
  EXPECT_STREQ(title, "Edit");
  // The framework's list counts from 1 and the native bar from 0, so GetAt(2) and submenu 1 are
  // the same menu.
  EXPECT_EQ(win::GetSubMenu(native, 1), menuBar->GetMenus().GetAt(2)->GetNativeMenu());

  owner_->commands[50]->SetEnabled(true, 0);
  EXPECT_EQ(Info(native, 0).fState, 0u) << "the command's change reached the title";

  // The bar's commands are recorded; system commands and the shell's own
  // menus go to the window's procedure.
  const win::UINT paste = Info(win::GetSubMenu(native, 1), 1).wID;
  // Copy and Paste share command 7, so the command could not tell them apart. The identifier's
  // registration does, and gives item 2.
  win::SendMessageA(frame_, win::WM_COMMAND, paste, 0);
  EXPECT_EQ(menuBar->GetChosenMenu(), menuBar->GetMenus().GetAt(2));
  EXPECT_EQ(menuBar->GetChosenItem(), 2);
  win::SendMessageA(frame_, win::WM_COMMAND, win::SC_CLOSE, 0);
  // The list was last emptied in SetUp, so the single entry also shows that the Paste choice was
  // kept from the window's own procedure.
  EXPECT_EQ(FrameHeard(), (std::vector<win::UINT>{win::UINT(win::SC_CLOSE)}));

  menuBar->Restore();
  EXPECT_FALSE(menuBar->IsInstalled());
  EXPECT_EQ(win::GetMenu(frame_), shell) << "the exact menu that was there before";
  FrameHeard().clear();
  for (win::UINT message : {win::WM_INITMENU, win::WM_MENUSELECT, win::WM_ENTERMENULOOP, win::WM_ENTERIDLE})
    win::SendMessageA(frame_, message, 0, 0);
  // With the bar removed, even a plain low identifier goes through to the window and is noted as
  // 9.
  win::SendMessageA(frame_, win::WM_COMMAND, 9, 0);
  EXPECT_EQ(FrameHeard(), (std::vector<win::UINT>{win::WM_INITMENU, win::WM_MENUSELECT, win::WM_ENTERMENULOOP,
                                                  win::WM_ENTERIDLE, 9u}))
      << "a menu bar that is not the framework's keeps its own handling";
  delete menuBar;

  // A bar deleted while the window shows it gives the window back the menu
  // it replaced, not a destroyed handle.
  menuBar = new VMenuBar(owner_, file_, 400);
  menuBar->InstallSaving();
  ASSERT_EQ(win::GetMenu(frame_), menuBar->GetNativeMenu());
  // Deleted without Restore on purpose, so the destructor alone has to put the old menu back
  // before its own native menu is destroyed.
  delete menuBar;
  EXPECT_EQ(win::GetMenu(frame_), shell);
  EXPECT_TRUE(win::IsMenu(win::GetMenu(frame_)));
  // The shell's menu belongs to the test. Neither bar destroys it, and TearDown expects no live
  // menus.
  win::DestroyMenu(shell);
}

TEST_F(NativeBridgeTest, TheMenuBarToolbarsNativeBarShowsTheButtonsMenusAndGivesThemBack) {
  owner_->Add(51);
  owner_->Add(52);
  owner_->Add(7);
  AddStored(FourCC("XMNU"), 301, StoredMenu("Edit", 51, {{"Copy", 7}, {"Paste", 7}}));
  VControlMenu* edit = MakeMenuOfControl(kMenuItems, owner_, port_, 51, file_, 301);
  VControlMenu* colours = MakeMenuOfControl(kMenuColours, owner_, port_, 52, nullptr, 0);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(colours, nullptr);
  // Counted before the shell's menu is made, which is why one more than this is expected at the
  // end.
  const int32_t menusBefore = win::LiveMenuCount();

  win::HMENU shell = win::CreateMenu();
  win::SetMenu(frame_, shell);
  VNativeMenuBar* native = MakeNativeMenuBar(owner_);
  VStr<80> editButton, colourButton;
  editButton.SetCString("Edit button", kCharSetAnsi);
  colourButton.SetCString("Colour", kCharSetAnsi);
  // Both texts are given before the menus are added. The palette has no title of its own, so its
  // button's text is what the native bar shows for it.
  native->SetTexts(&editButton, &colourButton);
  native->AddMenu(edit, &editButton);
  native->AddMenu(colours, &colourButton);
  native->Install();
  win::HMENU bar = win::GetMenu(frame_);
  ASSERT_NE(bar, shell);
  ASSERT_EQ(win::GetMenuItemCount(bar), 2);
  char title[20];
  Info(bar, 0, title, sizeof title);
  EXPECT_STREQ(title, "Edit") << "a menu with a title keeps it";
  Info(bar, 1, title, sizeof title);
  EXPECT_STREQ(title, "Colour") << "the palette takes its button's title";
  EXPECT_EQ(win::GetMenuItemCount(win::GetSubMenu(bar, 0)), 2);

  native->Remove();
  EXPECT_EQ(win::GetMenu(frame_), shell) << "the window's own menu is back";
  native->Remove();  // a second removal changes nothing
  EXPECT_EQ(win::GetMenu(frame_), shell);
  // Deleting the native bar leaves the two menus alive; they still belong to the test, which opens
  // one below and then deletes both.
  delete native;
  EXPECT_EQ(win::LiveMenuCount(), menusBefore + 1) << "the menus built for the bar are given back; the shell's stays";
  EXPECT_EQ(MenuRegistrationCount(), 0);
  // Each menu opens again as its own pop-up.
  NativeMenuResponder responder;
  responder.ChoosePosition(1);
  // The native side built for the bar is gone by now, so PopUp has to build one again by itself.
  // Position 1 comes back as item 2.
  EXPECT_EQ(edit->PopUp(10, 10), 2);
  delete edit;
  delete colours;
  win::DestroyMenu(shell);
}

// An owner whose command closes what holds the menu: the menu goes inside
// its own choice.
class ClosingOwner : public MenuOwnerView {
 public:
  // The base class notes the message first, so `heard` still shows the choice after the menu has
  // gone. Setting the pointer to null keeps a second message from deleting the menu twice.
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    MenuOwnerView::HandleMessage(sender, code, value);
    delete menu;
    menu = nullptr;
    return true;
  }
  VMenuBase* menu = nullptr;
};

TEST_F(NativeBridgeTest, AMenuDeletedByItsOwnChoiceIsLeftAloneAfterIt) {
  // This owner has commands of its own and is separate from the fixture's owner_. It is declared
  // before the menu and outlives it.
  ClosingOwner owner;
  auto* menu = new VMenu(&owner, port_, 0, nullptr, 0);
  owner.Add(1);
  VStr<255> text;
  text.SetCString("Close", kCharSetAnsi);
  new VMenuTextItem(menu, 1, &text, nullptr);
  menu->SetCommand(owner.Add(100));
  owner.menu = menu;
  NativeMenuResponder responder;
  responder.ChoosePosition(0);
  // The handler deletes the menu while this call is still running in it, so PopUp must not touch
  // its members once the choice is delivered, and has to return an item number it no longer needs
  // the menu for.
  EXPECT_EQ(menu->PopUp(30, 40, false), 1);
  EXPECT_EQ(owner.menu, nullptr) << "the choice deleted the menu";
  EXPECT_EQ(owner.heard, (std::vector<std::string>{"1:0"}));
}

// A window that closes deletes its commands while its menus may live on:
// a menu, listening or not, forgets a command that goes before it, still
// pops up and is deleted without touching the command.
TEST_F(NativeBridgeTest, AMenuWhoseCommandGoesFirstForgetsIt) {
  // Deletes the command and also takes it out of the owner's map. Left there, the dangling pointer
  // would be found by later lookups and by the owner's own cleanup.
  auto dropCommand = [&](int32_t number) {
    delete owner_->commands[number];
    owner_->commands.erase(number);
  };
  // Bound by SetCommand (never built) and by the constructor (built for a
  // bar, so listening).
  VMenu* items = PlainMenu(1);
  auto* colours = new VColorMenu(static_cast<VFrame*>(owner_), owner_->Add(60)->GetNumber());
  colours->BuildNative(port_, false, true);
  // Being built for a bar made the menu listen to its command: exactly one bridge is attached.
  ASSERT_EQ(owner_->commands[60]->GetMenuBridges().GetCount(), 1);
  colours->DestroyNative(true);
  dropCommand(100);
  dropCommand(60);
  EXPECT_EQ(items->GetCommand(), nullptr);
  EXPECT_EQ(colours->GetCommand(), nullptr);
  NativeMenuResponder responder;
  responder.Cancel();
  // A menu without a command still opens; a cancelled pop-up answers 0, the value that is no item.
  EXPECT_EQ(items->PopUp(10, 10, false), 0);
  delete items;
  delete colours;

  // A bar's menus, read from its resource: before the bar is installed and
  // while it is.
  owner_->Add(7);
  AddStored(FourCC("XMNU"), 300, StoredMenu("File", 50, {{"Open", 7}}));
  std::vector<uint8_t> stored(68, 0);
  StoreBE16(&stored[64], 1);
  StoreBE16(&stored[66], 300);
  AddStored(FourCC("XMBR"), 403, stored);
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "installed" : "not installed");
    // Added anew on each pass, as the pass before deleted it. The bar reads its menu from the same
    // resource both times and binds it to the new command.
    owner_->Add(50);
    auto* menuBar = new VMenuBar(owner_, file_, 403);
    ASSERT_EQ(menuBar->GetMenus().GetCount(), 1);
    if (installed) menuBar->InstallSaving();
    // In the second pass the installed bar is showing this menu's title, so the command goes away
    // while something is listening to it.
    dropCommand(50);
    EXPECT_EQ(menuBar->GetMenus().GetAt(1)->GetCommand(), nullptr);
    if (installed) menuBar->Restore();
    delete menuBar;
  }
}

// Delivers what the menu loop posted to the frame window.
void DispatchPosted(win::HWND window) {
  // The menu loop posts its WM_COMMAND instead of sending it, so a choice reaches the frame
  // procedure only when the queue is emptied here.
  win::MSG msg{};
  while (win::PeekMessageA(&msg, window, 0, 0, win::PM_REMOVE)) win::DispatchMessageA(&msg);
}

TEST_F(NativeBridgeTest, ABarsMenusAreChosenThroughTheMenuLoopAndAGoneGridMenuIsForgotten) {
  owner_->Add(7);
  owner_->Add(8);
  owner_->Add(60);
  owner_->Add(50);
  AddStored(FourCC("XMNU"), 300, StoredMenu("File", 50, {{"Open", 7}, {"Save", 8}}));
  std::vector<uint8_t> stored(68, 0);
  StoreBE16(&stored[64], 1);
  StoreBE16(&stored[66], 300);
  AddStored(FourCC("XMBR"), 402, stored);
  auto* menuBar = new VMenuBar(owner_, file_, 402);
  auto* colours = new VColorMenu(static_cast<VFrame*>(owner_), 60);
  // With false the bar does not take the menu over: colours is still used after the bar is
  // deleted, and the test deletes it.
  menuBar->AddMenu(colours, false);
  menuBar->InstallSaving();
  NativeMenuResponder responder;

  // A text item: its registration names (menu, item).
  responder.ChoosePosition(1);
  EXPECT_NE(responder.OpenBarMenu(frame_, 0), win::kMenuTrackCancelled);
  DispatchPosted(frame_);
  EXPECT_EQ(menuBar->GetChosenMenu(), menuBar->GetMenus().GetAt(1));
  EXPECT_EQ(menuBar->GetChosenItem(), 2);

  // The colour menu's single item has identifier 0: the hovered cell is the choice.
  int32_t x = 0, y = 0, w = 0, h = 0;
  colours->GetItemRect(5, &x, &y, &w, &h);
  responder.HoverAt(x + w / 2, y + h / 2);
  responder.ChooseHovered();
  // Zero is the identifier of the chosen item and differs from kMenuTrackCancelled, which the next
  // call returns for a title that isn't there.
  EXPECT_EQ(responder.OpenBarMenu(frame_, 1), 0);
  EXPECT_EQ(responder.Pops().back().measured, 1);
  DispatchPosted(frame_);
  EXPECT_EQ(menuBar->GetChosenMenu(), colours);
  EXPECT_EQ(menuBar->GetChosenItem(), 5);
  EXPECT_EQ(responder.OpenBarMenu(frame_, 2), win::kMenuTrackCancelled) << "no third title";

  // An owner-drawn control of the window (not a menu item) keeps its own drawing.
  constexpr win::UINT kButtonControl = 4;
  FrameHeard().clear();
  win::DRAWITEMSTRUCT dis{};
  // The control type is the only thing that marks this as no menu item. The frame procedure has to
  // look at it before using itemData, which is zero here.
  dis.CtlType = kButtonControl;
  win::MEASUREITEMSTRUCT mis{kButtonControl, 1, 0, 0, 0, 0};
  win::SendMessageA(frame_, win::WM_DRAWITEM, 1, reinterpret_cast<win::LPARAM>(&dis));
  win::SendMessageA(frame_, win::WM_MEASUREITEM, 1, reinterpret_cast<win::LPARAM>(&mis));
  EXPECT_EQ(FrameHeard(), (std::vector<win::UINT>{win::WM_DRAWITEM, win::WM_MEASUREITEM}));
  // So does a control's notification, whatever its identifier.
  menuBar->SetChoice(nullptr, 0);
  FrameHeard().clear();
  // A window handle in lParam marks a control's notification; a menu choice has 0 there.
  // Identifier 2 lies in the range given to menu items, so the number alone could not decide.
  win::SendMessageA(frame_, win::WM_COMMAND, 2, reinterpret_cast<win::LPARAM>(frame_));
  EXPECT_EQ(FrameHeard(), (std::vector<win::UINT>{2u}));
  EXPECT_EQ(menuBar->GetChosenMenu(), nullptr);

  // Once the colour menu's native side is gone, an identifier without
  // registration chooses nothing (the hovered menu is no longer there).
  menuBar->Restore();
  delete menuBar;
  // Destroying the native side must also forget the hovered menu. Otherwise the WM_COMMAND with 0
  // below would look for a hot cell in a menu that is no longer shown.
  colours->DestroyNative(true);
  EXPECT_EQ(GetHoveredSelfDrawnMenu(), nullptr);
  menuBar = new VMenuBar(owner_, file_, 402);
  menuBar->InstallSaving();
  // The new bar holds only the text menu, so 0 has neither a registration nor a hovered menu to
  // stand for it.
  win::SendMessageA(frame_, win::WM_COMMAND, 0, 0);
  EXPECT_EQ(menuBar->GetChosenMenu(), nullptr);
  menuBar->Restore();
  delete menuBar;
  delete colours;
}

TEST_F(NativeBridgeTest, ABarWithoutItsResourceIsEmptyAndShortCountsReadWhatIsThere) {
  owner_->Add(7);
  AddStored(FourCC("XMNU"), 300, StoredMenu("File", 0, {{"Open", 7}}));
  std::vector<uint8_t> bar(68, 0);
  // Only 68 bytes are stored, so the data ends after the first id. Reading must stop at the end of
  // the resource and not at the count.
  StoreBE16(&bar[64], 5);  // five ids promised, one there
  StoreBE16(&bar[66], 300);
  AddStored(FourCC("XMBR"), 401, bar);
  VMenuBar missing(owner_, file_, 999);
  EXPECT_EQ(missing.GetMenus().GetCount(), 0);
  VMenuBar noFile(owner_, nullptr, 401);
  EXPECT_EQ(noFile.GetMenus().GetCount(), 0);
  VMenuBar shortBar(owner_, file_, 401);
  EXPECT_EQ(shortBar.GetMenus().GetCount(), 1);
  // A bar joins the list of bars even when it has no menus, so the two empty ones count as well.
  // All three are locals and go before TearDown checks the memory.
  EXPECT_EQ(GetMenuBars()->GetCount(), 3);
}

}  // namespace
