/*
 * Checks native menus: editing item lists, attaching a bar to a window, and running the pop-up
 * loop with scripted choices in place of a user. The fixture's owner window uses MenuOwnerProc,
 * which records messages and answers the measure and draw requests of owner-drawn items.
 * NativeMenuResponder makes the choices while it is in scope and keeps what was shown, so tests
 * compare its record, the message log and the posted WM_COMMAND. TearDown expects no live menus,
 * so a test must destroy the ones it makes.
 */
#include "platform/ui/native_menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/testkit/native_menu_responder.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"

using namespace win;

namespace {

struct SeenMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  HWND top;       // the front window when it came
  POINT cursor;
};

// Static because the window procedure gets no pointer to the running test. The log outlives a
// test, so SetUp clears it.
std::vector<SeenMessage>& MenuMessages() {
  static std::vector<SeenMessage> seen;
  return seen;
}

constexpr UINT kOwnerHeight = 30;
constexpr UINT kOwnerWidth = 50;

LRESULT MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT cursor{};
  GetCursorPos(&cursor);
  // Cursor and hit-test messages are left out, so that mouse handling does not get between the
  // menu loop's messages when their order is compared.
  if (message != WM_SETCURSOR && message != WM_NCHITTEST)
    MenuMessages().push_back({message, wParam, lParam, GetTopWindow(nullptr), cursor});
  if (message == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    mis->itemWidth = kOwnerWidth;
    mis->itemHeight = kOwnerHeight;
    return 1;
  }
  if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // A Windows colour keeps red in its low byte, so a selected item is red and the rest are
    // green. Surface pixels keep red in the high byte, which is why the image test expects
    // 0xFF0000.
    HBRUSH red = CreateSolidBrush(dis->itemState & ODS_SELECTED ? 0x0000FF : 0x00FF00);
    FillRect(dis->hDC, &dis->rcItem, red);
    DeleteObject(red);
    return 1;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// fMask names the fields that count, so a caller that sets hSubMenu or dwItemData has to add the
// matching flag. The text may be null, as for a separator.
MENUITEMINFOA TextItem(const char* text, UINT id, UINT type = MFT_STRING, UINT state = 0) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_TYPE | MIIM_ID | MIIM_STATE;
  info.fType = type;
  info.fState = state;
  info.wID = id;
  info.dwTypeData = const_cast<char*>(text);
  return info;
}

void Append(HMENU menu, const MENUITEMINFOA& info) {
  // A position equal to the item count inserts at the end. A failed ASSERT here leaves only this
  // helper, and the calling test runs on.
  ASSERT_NE(InsertMenuItemA(menu, UINT(GetMenuItemCount(menu)), 1, &info), 0);
}

int32_t CountOf(UINT message) {
  int32_t n = 0;
  for (const SeenMessage& m : MenuMessages()) n += m.message == message;
  return n;
}

class NativeMenusTest : public SandboxTest {
 protected:
  void SetUp() override {
    ResetNativeWindows();
    MenuMessages().clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &MenuOwnerProc;
    wc.lpszClassName = "MenuOwner";
    ASSERT_NE(RegisterClassA(&wc), 0);
    owner_ = CreateWindowExA(0, "MenuOwner", "owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 400,
                             300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    // Cleared again to drop the messages sent while the owner window was being created.
    MenuMessages().clear();
  }
  void TearDown() override {
    EXPECT_EQ(LiveMenuCount(), 0) << "every menu made is destroyed";
    ResetNativeWindows();
  }

  HWND owner_ = nullptr;
};

TEST_F(NativeMenusTest, ItemsKeepWhatTheirMaskNamesAndTextIsCutToTheBuffer) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  Append(menu, TextItem("Open\tCtrl+O", 5));
  Append(menu, TextItem(nullptr, 0, MFT_SEPARATOR));
  MENUITEMINFOA hier = TextItem("More", 7);
  hier.fMask |= MIIM_SUBMENU;
  hier.hSubMenu = sub;
  Append(menu, hier);
  MENUITEMINFOA drawn{};
  drawn.cbSize = sizeof drawn;
  drawn.fMask = MIIM_TYPE | MIIM_DATA | MIIM_ID;
  drawn.fType = MFT_OWNERDRAW;
  drawn.wID = 9;
  drawn.dwItemData = 0x1234;
  ASSERT_NE(InsertMenuItemA(menu, 0, 1, &drawn), 0) << "inserted first, by position";
  // The order is now owner-drawn, Open, separator, More. In the calls below a third argument of 1
  // looks up by position and 0 by identifier.
  EXPECT_EQ(GetMenuItemCount(menu), 4);

  // Room for four letters and the zero, so the text is cut to Open, while cch still reports all
  // 11: four letters, a tab and the six of Ctrl+O.
  char buffer[5];
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_TYPE | MIIM_ID | MIIM_DATA;
  info.dwTypeData = buffer;
  info.cch = sizeof buffer;
  ASSERT_NE(GetMenuItemInfoA(menu, 5, 0, &info), 0) << "by identifier";
  EXPECT_STREQ(buffer, "Open");
  EXPECT_EQ(info.cch, 11u) << "the whole length";
  ASSERT_NE(GetMenuItemInfoA(menu, 0, 1, &info), 0);
  EXPECT_EQ(info.fType, MFT_OWNERDRAW);
  EXPECT_EQ(info.dwItemData, 0x1234u);
  EXPECT_EQ(GetSubMenu(menu, 3), sub);
  // An item that opens a sub-menu reports -1 in place of its identifier, although it was given 7.
  EXPECT_EQ(GetMenuItemID(menu, 3), UINT(-1));
  EXPECT_EQ(GetMenuItemID(menu, 1), 5u);

  MENUITEMINFOA state{};
  state.cbSize = sizeof state;
  // With only the state named in the mask, the call must leave the text alone. The null buffer
  // below then asks for the text length without copying it.
  state.fMask = MIIM_STATE;
  state.fState = MFS_CHECKED;
  ASSERT_NE(SetMenuItemInfoA(menu, 5, 0, &state), 0);
  info.fMask = MIIM_STATE | MIIM_TYPE;
  info.dwTypeData = nullptr;
  ASSERT_NE(GetMenuItemInfoA(menu, 1, 1, &info), 0);
  EXPECT_EQ(info.fState, MFS_CHECKED);
  EXPECT_EQ(info.cch, 11u) << "the text was left alone";

  EXPECT_EQ(SetMenuItemInfoA(menu, 77, 0, &state), 0) << "no such identifier";
  EXPECT_EQ(GetMenuItemInfoA(menu, 4, 1, &info), 0) << "past the end";
  MENUITEMINFOA self = TextItem("self", 1);
  self.fMask |= MIIM_SUBMENU;
  self.hSubMenu = menu;
  EXPECT_EQ(InsertMenuItemA(menu, 0, 1, &self), 0) << "a menu cannot hold itself";

  // Removal only detaches the sub-menu, so the same handle can go into a new item. Destroying the
  // parent takes it along, which is why sub is not destroyed separately.
  ASSERT_NE(RemoveMenu(menu, 3, MF_BYPOSITION), 0);
  EXPECT_TRUE(IsMenu(sub)) << "taking an item out leaves its sub-menu";
  Append(menu, hier);
  ASSERT_NE(DestroyMenu(menu), 0);
  EXPECT_FALSE(IsMenu(sub)) << "destroying a menu destroys its sub-menus";
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_EQ(DestroyMenu(menu), 0);
}

TEST_F(NativeMenusTest, OnlyTopLevelWindowsHoldAMenuBar) {
  HMENU bar = CreateMenu();
  EXPECT_TRUE(IsMenuBar(bar));
  EXPECT_EQ(GetMenu(owner_), nullptr);
  ASSERT_NE(SetMenu(owner_, bar), 0);
  EXPECT_EQ(GetMenu(owner_), bar);
  // The child has the same window class as the owner, so its WS_CHILD style is what makes SetMenu
  // refuse it.
  HWND child = CreateWindowExA(0, "MenuOwner", "", WS_CHILD, 0, 0, 5, 5, owner_, nullptr, nullptr, nullptr);
  EXPECT_EQ(SetMenu(child, bar), 0);
  EXPECT_EQ(GetMenu(child), nullptr);
  ASSERT_NE(DestroyMenu(bar), 0);
  EXPECT_EQ(GetMenu(owner_), nullptr) << "a destroyed bar leaves its window";
  EXPECT_EQ(SetMenu(owner_, bar), 0) << "a dead handle is refused";
  EXPECT_NE(SetMenu(owner_, nullptr), 0);
}

TEST_F(NativeMenusTest, APopUpWithoutATrackerOrAScriptIsCancelled) {
  HMENU menu = CreatePopupMenu();
  Append(menu, TextItem("One", 1));
  // No responder is in scope yet, so nothing can run the loop and the call answers 0.
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 0, 0, owner_, nullptr), 0) << "no screen";
  {
    NativeMenuResponder responder;
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 0, 0, owner_, nullptr), 0) << "nothing scripted";
    // The menu was shown and recorded even though it was cancelled.
    ASSERT_EQ(responder.Pops().size(), 1u);
    EXPECT_EQ(responder.Pops()[0].chosen, kMenuTrackCancelled);
  }
  MSG msg{};
  // A cancelled menu must not post a command.
  EXPECT_EQ(PeekMessageA(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE), 0);
  DestroyMenu(menu);
}

TEST_F(NativeMenusTest, TheLoopMeasuresDrawsIdlesAndPostsTheChoice) {
  HMENU menu = CreatePopupMenu();
  Append(menu, TextItem("Plain", 11));
  MENUITEMINFOA drawn{};
  drawn.cbSize = sizeof drawn;
  drawn.fMask = MIIM_TYPE | MIIM_DATA | MIIM_ID;
  drawn.fType = MFT_OWNERDRAW;
  drawn.wID = 12;
  drawn.dwItemData = 77;
  Append(menu, drawn);
  NativeMenuResponder responder;
  // The point is relative to the menu. The text item above is 19 pixels high, so y 29 falls 10
  // pixels into the second item; with the menu at 100,120 the cursor is at 105,149 on the screen.
  responder.HoverAt(5, 19 + 10);  // on the owner-drawn item
  responder.ChooseHovered();

  ASSERT_NE(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 100, 120, owner_, nullptr), 0);
  MSG msg{};
  ASSERT_NE(PeekMessageA(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE), 0);
  EXPECT_EQ(LOWORD(msg.wParam), 12u);

  // Runs of one message are folded into a single entry, so the order is checked without fixing how
  // often each came.
  std::vector<UINT> order;
  for (const SeenMessage& m : MenuMessages())
    if (order.empty() || order.back() != m.message) order.push_back(m.message);
  const std::vector<UINT> expected{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM,
                                   WM_ENTERIDLE, WM_EXITMENULOOP};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(CountOf(WM_DRAWITEM), 2) << "drawn, then drawn selected under the cursor";
  for (const SeenMessage& m : MenuMessages()) {
    if (m.message != WM_ENTERIDLE) continue;
    EXPECT_EQ(m.wParam, MSGF_MENU);
    EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), m.top) << "the open menu is the front window";
    EXPECT_EQ(m.cursor.x, 105);
    EXPECT_EQ(m.cursor.y, 149);
  }
  const auto& shown = responder.Pops().at(0);
  EXPECT_EQ(shown.items[1].bottom - shown.items[1].top, int32_t(kOwnerHeight));
  EXPECT_GE(shown.items[1].right, int32_t(kOwnerWidth + GetSystemMetrics(SM_CXMENUCHECK)))
      << "the check-mark width is added to an owner-drawn item";
  EXPECT_EQ(responder.LastImage().PixelAt(2, 19 + 2) & 0xFFFFFFu, 0xFF0000u)
      << "the selected owner-drawn item as its window drew it";
  DestroyMenu(menu);
}

TEST_F(NativeMenusTest, ColumnBreaksAndUnchoosableItems) {
  HMENU menu = CreatePopupMenu();
  Append(menu, TextItem("A", 1));
  Append(menu, TextItem("B", 2, MFT_MENUBARBREAK));
  Append(menu, TextItem(nullptr, 0, MFT_SEPARATOR));
  Append(menu, TextItem("D", 4, MFT_STRING, MFS_GRAYED));
  NativeMenuResponder responder;
  // Position 0 can be chosen; 2 is the separator, 3 is grayed and 9 is past the end, so those
  // three answer 0.
  const struct {
    int32_t position;
    BOOL answer;
  } cases[] = {{0, 1}, {2, 0}, {3, 0}, {9, 0}};
  for (const auto& c : cases) {
    responder.ChoosePosition(c.position);
    EXPECT_EQ(TrackPopupMenuEx(menu, 0, 0, 0, owner_, nullptr), c.answer) << c.position;
  }
  const auto& items = responder.Pops().at(0).items;
  EXPECT_EQ(items[1].top, 0) << "a column break starts a new column";
  EXPECT_EQ(items[1].left, items[0].right);
  // The separator stays in the new column below B, since only the item marked with the break
  // starts a column.
  EXPECT_EQ(items[2].top, items[1].bottom);
  responder.ChoosePosition(1);
  // TPM_RETURNCMD turns the answer from a success flag into the chosen item's identifier, here 2.
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, owner_, nullptr), 2) << "the identifier itself";
  DestroyMenu(menu);
}

TEST_F(NativeMenusTest, BeepsAreCountedAndLockLightsFollowTheKeyboard) {
  ResetMessageBoxes();
  MessageBeep(UINT(-1));
  MessageBeep(0);
  EXPECT_EQ(MessageBeepCount(), 2);

  // The low bit of the key state is the lock light; the high bit tells whether the key is held
  // down.
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0);
  SetLockKeys(true, true);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 1);
  InjectInput(InputRecord{InputKind::kKeyDown, {0, 0}, VK_NUMLOCK});
  InjectInput(InputRecord{InputKind::kKeyUp, {0, 0}, VK_NUMLOCK});
  // The key state follows messages taken from the queue, so both events are drained before the
  // light is read.
  MSG msg{};
  while (InputPending()) TakeInputMessage(&msg);
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0) << "a press turns the light over";
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
}

}  // namespace
