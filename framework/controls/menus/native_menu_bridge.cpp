/*
 * Ties framework menus to native Windows menus. VMenu::BuildNative fills a native menu from the
 * framework's items and gives each entry other than a separator a registration number, which later
 * leads a WM_COMMAND back to its menu and item. While a menu is open, MenuProcedure measures and
 * draws owner-drawn items and follows the mouse over self-drawn menus. It gets its messages either
 * from the frame through FrameProcedure, or directly from a window that TrackNativePopUp borrows
 * for a pop-up. State is shared in file-level variables, so the window procedure being passed on
 * to is saved and put back around each use. A choice comes from a registration or, failing that,
 * from the hot item of the hovered self-drawn menu.
 */
#include "framework/controls/menus/native_menu_bridge.h"

#include <algorithm>
#include <cstring>

#include "framework/controls/menus/control_menus.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_bar.h"
#include "framework/controls/menus/vmenu_items.h"
#include "framework/controls/menus/vmenu_registration.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/views/view_layer.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/controls/vcontrol_menu.h"
#include "framework/views/docks/vmenu_bar_toolbar.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/port/vport.h"
#include "framework/views/utilities/window_utilities.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"

namespace {

// Counts characters without the ending zero, so buffers are declared one longer.
constexpr int32_t kMaxItemText = 80;
// Windows numbers its system commands from here up, so a menu choice has to carry a lower
// identifier to be recognised by FrameProcedure.
constexpr win::UINT kFirstSystemCommand = 0xF000;
// Used when an entry is first inserted. A refresh uses narrower masks, so that identifier, submenu
// and item data stay as they were.
constexpr win::UINT kAllItemFields = win::MIIM_STATE | win::MIIM_ID | win::MIIM_SUBMENU |
                                     win::MIIM_CHECKMARKS | win::MIIM_TYPE | win::MIIM_DATA;

// Non-null while the frame is subclassed, with gFrameProcedure holding the procedure it had
// before. The two are set and cleared together.
win::HWND gFrameWindow = nullptr;
win::WNDPROC gFrameProcedure = nullptr;
// The borrowed window's own procedure for as long as a pop-up is open, null otherwise.
win::WNDPROC gPopUpProcedure = nullptr;
// A pop-up is open: pop-ups do not nest (a second one would save the menu
// procedure as the window's own and pass its messages to itself).
bool gPopUpOpen = false;
// The procedure the menu procedure passes on to: the pop-up's, or the
// frame's while the frame procedure lends it a message.
win::WNDPROC gMenuSavedProcedure = nullptr;
// Made on first use by GetMixedMarkBitmap and owned here until FreeMenuResources deletes it.
win::HBITMAP gMixedMark = nullptr;
// The holder measured last, or null when the last measured entry was an ordinary item.
// TrackIdleMouse does nothing while it is null.
VMenuItemData* gMeasuredSelfDrawn = nullptr;
// The holder under the mouse. It stays set after the menu closes, because HoveredChoice reads the
// choice from it then.
VMenuItemData* gHoveredSelfDrawn = nullptr;
win::HWND gIdleMenuWindow = nullptr;

// Item data is a menu item or a self-drawn menu's holder; IsItem tells which.
VMenuItemData* ItemDataObject(uintptr_t data) { return reinterpret_cast<VMenuItemData*>(data); }
uintptr_t ItemDataOf(VMenuItemData* data) { return reinterpret_cast<uintptr_t>(data); }

// CallWindowProcA is needed because a saved procedure may be a handle rather than a plain function
// address. A null one falls back to the default handling.
win::LRESULT PassOn(win::WNDPROC saved, win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                    win::LPARAM lParam) {
  return saved ? win::CallWindowProcA(saved, hwnd, message, wParam, lParam)
               : win::DefWindowProcA(hwnd, message, wParam, lParam);
}

// A standard palette realised on a palette device for the time of a drawing.
class PaletteForDrawing {
 public:
  explicit PaletteForDrawing(win::HDC dc) : dc_(dc) {
    // On a device without a palette made_ stays null, and the destructor then has nothing to undo.
    if (!(win::GetDeviceCaps(dc, win::RASTERCAPS) & win::RC_PALETTE)) return;
    made_ = CreateStandardPalette();
    if (!made_) return;
    previous_ = win::SelectPalette(dc, made_, 0);
    win::RealizePalette(dc);
  }
  ~PaletteForDrawing() {
    if (!made_) return;
    // The old palette goes back before the deletion, since a palette must not be deleted while a
    // device context still has it selected.
    if (previous_) win::SelectPalette(dc_, previous_, 0);
    win::DeleteObject(made_);
  }
  // A copy would select back and delete the same palette a second time.
  PaletteForDrawing(const PaletteForDrawing&) = delete;
  PaletteForDrawing& operator=(const PaletteForDrawing&) = delete;

 private:
  win::HDC dc_;
  win::HPALETTE made_ = nullptr;
  win::HPALETTE previous_ = nullptr;
};

// Item data is of two kinds: a single item is drawn through its menu's DrawItem, while a holder
// stands for a whole self-drawn menu that fills the entry with DrawContent.
void DrawOwnerItem(const win::DRAWITEMSTRUCT& dis) {
  VMenuItemData* data = ItemDataObject(dis.itemData);
  if (!data) return;
  PaletteForDrawing palette(dis.hDC);
  VPort port(dis.hDC, true);
  const int32_t width = dis.rcItem.right - dis.rcItem.left;
  const int32_t height = dis.rcItem.bottom - dis.rcItem.top;
  if (data->IsItem()) {
    auto* item = static_cast<VMenuItem*>(data);
    port.UseSystemFont(item->IsSmall() ? 1 : 0);
    // Highlighted only if this drawing was asked for by a selection change and the entry is now
    // selected. Both flags must be set.
    const bool selected = (dis.itemAction & win::ODA_SELECT) && (dis.itemState & win::ODS_SELECTED);
    // Moves the origin to the entry's corner, so the menu draws from 0,0. With rcItem.top at 40, a
    // line drawn at y 5 lands at 45. Each push needs its matching pop.
    port.PushOriginOffset(dis.rcItem.left, dis.rcItem.top);
    item->GetMenu()->DrawItem(&port, item, width, selected);
    port.PopOriginOffset();
    return;
  }
  VMenuItemData* holder = data;
  win::HWND window = win::WindowFromDC(dis.hDC);
  // The holder is attached to the menu window as user data the first time it is drawn.
  // TrackIdleMouse relies on this to get from the window under the mouse back to its menu.
  const intptr_t attached = GetWindowUserData(window);
  if (!attached) SetWindowUserData(window, intptr_t(ItemDataOf(holder)));
  else if (attached != intptr_t(ItemDataOf(holder))) win::MessageBeep(win::UINT(-1));
  port.PushOriginOffset(dis.rcItem.left, dis.rcItem.top);
  holder->GetMenu()->DrawContent(&port, width, height);
  port.PopOriginOffset();
}

void MeasureOwnerItem(win::HWND hwnd, win::MEASUREITEMSTRUCT* mis) {
  VMenuItemData* data = ItemDataObject(mis->itemData);
  if (!data) return;
  // Windows adds the width of a check mark to an owner-drawn entry, so it is taken off first: a
  // menu 120 wide with a 15 wide mark reports 105. The result is held at 0 or more.
  const int32_t check = win::GetSystemMetrics(win::SM_CXMENUCHECK);
  if (data->IsItem()) {
    auto* item = static_cast<VMenuItem*>(data);
    gMeasuredSelfDrawn = nullptr;
    mis->itemWidth = win::UINT(std::max(0, item->GetMenu()->GetTotalWidth() - check));
    mis->itemHeight = win::UINT(std::max<int32_t>(0, item->GetHeight()));
    return;
  }
  VMenuItemData* holder = data;
  gMeasuredSelfDrawn = holder;
  win::HDC dc = win::GetDC(hwnd);
  VPort port(dc, true);
  int32_t width = 0;
  // Height goes into Measure as the screen's height and comes out as the menu's own.
  int32_t height = gSystem ? gSystem->GetScreenBottom() + 1 : win::GetSystemMetrics(win::SM_CYSCREEN);
  holder->GetMenu()->Measure(&port, &width, &height);
  // No item is hot until the mouse has been tracked, so a choice left from an earlier opening
  // cannot be taken for a new one.
  holder->GetMenu()->SetHotItem(-1);
  port.Close();
  if (dc) win::ReleaseDC(hwnd, dc);
  mis->itemWidth = win::UINT(std::max(0, width - check));
  mis->itemHeight = win::UINT(std::max(0, height));
}

void TrackWithPort(win::HWND window, VMenuBase* menu, int32_t x, int32_t y) {
  win::RECT client{0, 0, 0, 0};
  win::GetClientRect(window, &client);
  win::HDC dc = win::GetDC(window);
  {
    // The inner block ends the port and the palette selection before the device context they use
    // is released.
    PaletteForDrawing palette(dc);
    VPort port(dc, true);
    // Track is given the current hot item and answers with the new one, which is kept in the menu
    // for the next call and for HoveredChoice.
    menu->SetHotItem(menu->Track(&port, client.right, client.bottom, x, y, menu->GetHotItem()));
    port.Close();
  }
  if (dc) win::ReleaseDC(window, dc);
}

// While a self-drawn menu is open the mouse over it is followed here.
void TrackIdleMouse() {
  // Runs on each WM_ENTERIDLE that reaches MenuProcedure, and reads the cursor position itself
  // because the message carries none.
  if (!gMeasuredSelfDrawn) return;
  win::POINT cursor{0, 0};
  win::GetCursorPos(&cursor);
  win::HWND window = win::GetTopWindow(nullptr);
  gIdleMenuWindow = window;
  win::RECT r{0, 0, 0, 0};
  win::GetWindowRect(window, &r);
  // Right and bottom edges lie outside, as usual for a RECT: a window from 100 to 300 takes x from
  // 100 to 299.
  const bool inside = window && cursor.x >= r.left && cursor.x < r.right && cursor.y >= r.top && cursor.y < r.bottom;
  if (inside) {
    gHoveredSelfDrawn = nullptr;
    win::POINT local = cursor;
    win::ScreenToClient(window, &local);
    // Only the drawing of a self-drawn menu attaches data to a menu window.
    VMenuItemData* holder = ItemDataObject(uintptr_t(GetWindowUserData(window)));
    // The attached data must be a holder here; a single item has no menu content to track and
    // counts as nothing hovered.
    if (holder && holder->IsItem()) holder = nullptr;
    gHoveredSelfDrawn = holder;
    if (holder && holder->GetMenu()->TracksMouse()) TrackWithPort(window, holder->GetMenu(), local.x, local.y);
    return;
  }
  // The mouse has left the menu: it gets one last Track with the outside point, and then the hot
  // item becomes -1 whatever Track answered. Releasing outside therefore chooses nothing.
  if (gHoveredSelfDrawn && gHoveredSelfDrawn->GetMenu()->TracksMouse()) {
    VMenuBase* menu = gHoveredSelfDrawn->GetMenu();
    win::POINT local = cursor;
    if (window) {
      win::ScreenToClient(window, &local);
      TrackWithPort(window, menu, local.x, local.y);
    }
    menu->SetHotItem(-1);
  }
  gHoveredSelfDrawn = nullptr;
}

// (menu, hot item) of the hovered self-drawn menu, when one is hot.
bool HoveredChoice(VMenuBase** menu, int16_t* item) {
  // Item numbers start at 1, so 0 and -1 both mean no choice. The outputs are left untouched when
  // the answer is false.
  if (!gHoveredSelfDrawn || gHoveredSelfDrawn->GetMenu()->GetHotItem() <= 0) return false;
  *menu = gHoveredSelfDrawn->GetMenu();
  *item = gHoveredSelfDrawn->GetMenu()->GetHotItem();
  return true;
}

// Messages that FrameProcedure may handle for a framework bar. Others, such as WM_EXITMENULOOP, go
// straight to the frame's saved procedure.
bool IsFrameMenuMessage(win::UINT message) {
  switch (message) {
    case win::WM_DRAWITEM:
    case win::WM_MEASUREITEM:
    case win::WM_COMMAND:
    case win::WM_INITMENU:
    case win::WM_MENUSELECT:
    case win::WM_ENTERIDLE:
    case win::WM_ENTERMENULOOP: return true;
    default: return false;
  }
}

VMenuBar* BarOfMenu(win::HMENU menu) {
  const VChainListOf<VMenuBar*>* bars = GetMenuBars();
  // A null menu is refused first, or a window without a menu would match a bar whose native menu
  // is null.
  if (!bars || !menu) return nullptr;
  // Positions in the list run from 1 to the count.
  for (int32_t i = 1; i <= bars->GetCount(); ++i) {
    if (bars->GetAt(i)->GetNativeMenu() == menu) return bars->GetAt(i);
  }
  return nullptr;
}

// Takes a message only if it concerns menus and the window's current menu belongs to a registered
// bar. A choice is recorded on that bar; the other menu messages are lent to MenuProcedure.
win::LRESULT FrameProcedure(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const VChainListOf<VMenuBar*>* bars = GetMenuBars();
  if (!IsFrameMenuMessage(message) || !bars || bars->GetCount() == 0)
    return PassOn(gFrameProcedure, hwnd, message, wParam, lParam);
  VMenuBar* bar = BarOfMenu(win::GetMenu(hwnd));
  // A menu bar that is not the framework's keeps its own handling.
  if (!bar) return PassOn(gFrameProcedure, hwnd, message, wParam, lParam);
  if (message == win::WM_COMMAND) {
    const win::UINT identifier = win::LOWORD(wParam);
    // System commands, and a control's notification (lParam: the control),
    // are the window's; only a menu's choice names a registration.
    if (identifier >= kFirstSystemCommand || lParam != 0)
      return PassOn(gFrameProcedure, hwnd, message, wParam, lParam);
    VMenuBase* menu = nullptr;
    int16_t item = 0;
    // The registration comes first, and the hovered menu is asked only when the identifier names
    // none. The frame's saved procedure does not see the command in either case.
    if (VMenuRegistration* r = VMenuRegistration::FindRegistration(identifier)) bar->SetChoice(r->GetMenu(), r->GetItem());
    else if (HoveredChoice(&menu, &item)) bar->SetChoice(menu, item);
    return 0;
  }
  // MenuProcedure passes on to gMenuSavedProcedure, so that must be the frame's own during this
  // call. The former value is put back because a pop-up may be open and still need it.
  const win::WNDPROC kept = gMenuSavedProcedure;
  gMenuSavedProcedure = gFrameProcedure;
  const win::LRESULT answer = MenuProcedure(hwnd, message, wParam, lParam);
  gMenuSavedProcedure = kept;
  return answer;
}

// Marks and state of an item, as native fields.
void ItemState(VMenuBase* menu, VMenuItem* item, win::MENUITEMINFOA* info) {
  (void)menu;
  info->fState = item->IsEnabled() ? 0 : win::MFS_GRAYED;
  info->hbmpChecked = nullptr;
  info->hbmpUnchecked = nullptr;
  // Items without text leave here, which is what makes the cast to VMenuTextItem below valid.
  if (item->IsOwnerDrawn() || !item->HasText()) return;
  switch (static_cast<VMenuTextItem*>(item)->CurrentMarkKind()) {
    case kMixedMark:
      info->fState |= win::MFS_CHECKED;
      // The mixed mark needs its own bitmap; for a plain check mark the null bitmap makes Windows
      // draw its standard one.
      info->hbmpChecked = GetMixedMarkBitmap();
      break;
    case kCheckMark: info->fState |= win::MFS_CHECKED; break;
    default: break;
  }
}

// The item's text and, after a tab, its shortcut's, cut to 80 characters.
void ItemText(VMenuBase* menu, VMenuItem* item, char out[kMaxItemText + 1]) {
  // For "Cut" with the shortcut text "Ctrl+X", used is 3, the tab goes to position 3 and the keys
  // start at 4, with room for 80 - 3 - 1 = 76 characters.
  VStr<255> text;
  item->GetText(&text);
  text.GetCString(out, kMaxItemText + 1, kCharSetAnsi);
  VShortcut* shortcut = item->GetCommand() ? menu->FindShortcut(item->GetCommand()->GetNumber()) : nullptr;
  if (!shortcut) return;
  VStr<255> full;
  shortcut->GetText(&full);
  char keys[kMaxItemText + 1];
  full.GetCString(keys, sizeof keys, kCharSetAnsi);
  const size_t used = std::strlen(out);
  // A text that already fills all 80 characters leaves no room for the tab, so its shortcut is
  // dropped.
  if (used >= size_t(kMaxItemText)) return;
  out[used] = '\t';
  const size_t copied = strnlen(keys, size_t(kMaxItemText) - used - 1);
  std::memcpy(out + used + 1, keys, copied);
  out[used + 1 + copied] = 0;
}

}  // namespace

// Cases that return keep the message from the saved procedure; those that break are handled and
// then passed on as well. gMenuSavedProcedure must be set before messages arrive, otherwise they
// get the default handling.
win::LRESULT MenuProcedure(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_SETCURSOR: return 0;
    // Only menu items carry our item data: an owner-drawn control of the
    // window keeps its own drawing.
    case win::WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam);
      if (!dis || dis->CtlType != win::ODT_MENU) break;
      DrawOwnerItem(*dis);
      return 1;
    }
    case win::WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<win::MEASUREITEMSTRUCT*>(lParam);
      if (!mis || mis->CtlType != win::ODT_MENU) break;
      MeasureOwnerItem(hwnd, mis);
      return 1;
    }
    case win::WM_PALETTECHANGED: return 1;
    case win::WM_ENTERIDLE: TrackIdleMouse(); break;
    case win::WM_EXITMENULOOP:
      // The framework sees the end of the click that the menu loop took.
      if (win::HWND active = win::GetActiveWindow()) win::SendMessageA(active, win::WM_LBUTTONUP, 0, 0);
      break;
    default: break;
  }
  return PassOn(gMenuSavedProcedure, hwnd, message, wParam, lParam);
}

win::HBITMAP GetMixedMarkBitmap() {
  if (!gMixedMark) {
    // Rows of 16 bits: set bits are white, so black runs over columns 3 to 7
    // of the last two rows.
    static const uint8_t kRows[14] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xE0, 0xFF, 0xE0, 0xFF};
    // One plane of one bit per pixel. CreateBitmap wants rows padded to 16 bits, hence 7 rows of 2
    // bytes, 14 in all. If creation fails the variable stays null and the next call tries again.
    gMixedMark = win::CreateBitmap(8, 7, 1, 1, kRows);
  }
  return gMixedMark;
}

VMenuItemData* GetHoveredSelfDrawnMenu() { return gHoveredSelfDrawn; }

// To be called before item data is destroyed, as the measured and hovered pointers would otherwise
// outlive it and be followed by the mouse tracking.
void ForgetMenuItemData(const VMenuItemData* data) {
  if (gMeasuredSelfDrawn == data) gMeasuredSelfDrawn = nullptr;
  if (gHoveredSelfDrawn == data) gHoveredSelfDrawn = nullptr;
}

void* FrameMenuWindow() {
  // The subclassed frame is preferred while it still exists; IsWindow guards against a handle
  // whose window has been destroyed.
  if (gFrameWindow && win::IsWindow(gFrameWindow)) return gFrameWindow;
  return gSystem ? gSystem->GetTopLevelWindow() : win::GetAncestor(win::GetForegroundWindow(), win::GA_ROOT);
}

void InstallFrameMenuProcedure() {
  // A second subclassing would save FrameProcedure as the frame's own procedure and make it call
  // itself without end.
  if (gFrameWindow) return;
  auto* window = static_cast<win::HWND>(FrameMenuWindow());
  if (!window) return;
  gFrameWindow = window;
  gFrameProcedure = reinterpret_cast<win::WNDPROC>(SetWindowProc(window, reinterpret_cast<intptr_t>(&FrameProcedure)));
}

void RemoveFrameMenuProcedure() {
  // A window that is already gone has no procedure to restore, but the state is cleared all the
  // same so that a later install can start afresh.
  if (gFrameWindow && win::IsWindow(gFrameWindow)) SetWindowProc(gFrameWindow, reinterpret_cast<intptr_t>(gFrameProcedure));
  gFrameWindow = nullptr;
  gFrameProcedure = nullptr;
  DeleteMenuBarList();
}

void FreeMenuResources() {
  DeleteMenuBarList();
  if (gMixedMark) win::DeleteObject(gMixedMark);
  gMixedMark = nullptr;
  FreeMenuMarkIcons();
  FreeMenuRegistry();
  gMeasuredSelfDrawn = gHoveredSelfDrawn = nullptr;
  gIdleMenuWindow = nullptr;
}

// Only hands over functions to be called later; no native menu or window is touched here.
void UseNativeMenuBridge() {
  InstallControlsService(ControlsServiceHooks{&CreateMenuRegistry, &InstallFrameMenuProcedure,
                                              &RemoveFrameMenuProcedure, &FreeMenuResources});
  // The views' pop-up menus are framework menus shown here.
  InstallPopUpMenuRoutine([](VFrame* owner, VResFile* file, int16_t menuId, int32_t x, int32_t y,
                             int16_t checkedItem, bool small) {
    return PopUpFrameMenu(owner, file, menuId, x, y, checkedItem, small);
  });
  // The menu buttons' and choosers' menus too.
  InstallControlMenuMaker(&MakeMenuOfControl);
  // And the menu-bar toolbar's native menu bar.
  InstallNativeMenuBarMaker(&MakeNativeMenuBar);
}

namespace {
// Runs during static initialisation, before main, without any caller. The order across source
// files is not fixed, so what it calls must not depend on another file's dynamically initialised
// globals.
const bool gBridgeInstalled = [] {
  UseNativeMenuBridge();
  return true;
}();
}  // namespace

// --- the menus' native side -------------------------------------------------

bool TrackNativePopUp(VMenuBase* menu, int32_t x, int32_t y, VMenuBase** chosen, int16_t* item) {
  *chosen = nullptr;
  *item = 0;
  // The outputs are already cleared at this point, so a refusal reads the same as a menu closed
  // without a choice.
  if (!menu || !menu->GetNativeMenu() || gPopUpOpen) return false;
  win::HWND active = win::GetActiveWindow();
  // Takes the topmost child of the active window. With no active window the argument is null, and
  // the topmost top-level window is found instead.
  win::HWND window = win::GetTopWindow(active);
  if (!window) window = active;  // a window without children takes the menu itself
  if (!window) return false;
  // For the length of the menu loop the window's messages go to MenuProcedure, which passes the
  // rest on to the procedure saved here.
  gPopUpProcedure = reinterpret_cast<win::WNDPROC>(SetWindowProc(window, reinterpret_cast<intptr_t>(&MenuProcedure)));
  const win::WNDPROC kept = gMenuSavedProcedure;
  gMenuSavedProcedure = gPopUpProcedure;
  gHoveredSelfDrawn = nullptr;
  gPopUpOpen = true;
  if (win::TrackPopupMenuEx(menu->GetNativeMenu(), win::TPM_RIGHTBUTTON, x, y, window, nullptr)) {
    win::MSG msg{};
    // Without TPM_RETURNCMD the choice is posted to the window as WM_COMMAND. It is taken out of
    // the queue here, before the window's own procedure could act on it. No message means that no
    // native entry was chosen.
    if (win::PeekMessageA(&msg, window, win::WM_COMMAND, win::WM_COMMAND, win::PM_REMOVE)) {
      if (VMenuRegistration* r = VMenuRegistration::FindRegistration(win::LOWORD(msg.wParam))) {
        *chosen = r->GetMenu();
        *item = r->GetItem();
      }
    }
  }
  gPopUpOpen = false;
  // Put back in the reverse sense of the setup: first the window's procedure, then the pass-on
  // procedure that was in force before.
  SetWindowProc(window, reinterpret_cast<intptr_t>(gPopUpProcedure));
  gPopUpProcedure = nullptr;
  gMenuSavedProcedure = kept;
  // A click in a self-drawn menu yields no registration, so its hot item is taken as the choice. A
  // registered choice has precedence.
  if (!*chosen) HoveredChoice(chosen, item);
  return *chosen != nullptr;
}

// The first call creates and fills the native menu; later calls find entries in it and only
// refresh them. Submenus are built by the same method through GetSubMenu.
void VMenu::BuildNative(VPort* port, bool popup, bool nested) {
  (void)nested;
  if (!nativeMenu_) {
    nativeMenu_ = popup ? win::CreatePopupMenu() : win::CreateMenu();
    // A bar's menu hears of its command's changes.
    if (!popup && command_) command_->AddMenuBridge(this);
  }
  if (!nativeMenu_) return;
  char text[kMaxItemText + 1];
  if (win::GetMenuItemCount(nativeMenu_) < 1) {
    const int32_t count = GetItemCount();
    const int32_t screen = win::GetSystemMetrics(win::SM_CYSCREEN);
    const int32_t rows = NativeRowsPerColumn(count);
    bool anyOwnerDrawn = false;
    int32_t row = 0;
    for (int16_t index = 1; index <= count; ++index) {
      VMenuItem* item = GetItem(index);
      // With 20 rows to a column, items 1 to 20 fill the first one; at item 21 row equals 20, so
      // it begins a column and row restarts at 1.
      const bool beginsColumn = row == rows;
      if (beginsColumn) row = 0;
      ++row;
      win::MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = kAllItemFields;
      if (item->IsSeparator()) {
        info.fType = win::MFT_SEPARATOR;
        // Framework items count from 1 and native positions from 0, hence index - 1. The third
        // argument says that the number is a position, not an identifier.
        win::InsertMenuItemA(nativeMenu_, win::UINT(index - 1), 1, &info);
        continue;
      }
      if (item->HasSubMenu()) {
        if (VMenuBase* sub = static_cast<VMenuSubItem*>(item)->GetSubMenu(port)) {
          // Look and size are passed down before the submenu is built, because building may
          // already measure its items.
          sub->SetLook(look_);
          sub->SetSmall(small_ != 0);
          sub->BuildNative(port, popup, true);
          info.hSubMenu = sub->GetNativeMenu();
        }
      }
      if (item->IsOwnerDrawn()) {
        anyOwnerDrawn = true;
        info.fType = win::MFT_OWNERDRAW;
        info.fState = item->IsEnabled() ? 0 : win::MFS_GRAYED;
        // Windows hands this pointer back with each measure and draw request, so the item has to
        // live as long as the native entry.
        info.dwItemData = ItemDataOf(item);
        item->SetSelectable(item->IsEnabled());
      } else {
        info.fType = beginsColumn ? win::MFT_MENUBARBREAK : win::MFT_STRING;
        ItemState(this, item, &info);
        ItemText(this, item, text);
        // One buffer serves all items, since Windows copies the string during the insertion.
        info.dwTypeData = text;
      }
      // This number comes back in the low word of WM_COMMAND and is how FindRegistration gets to
      // this menu and item.
      info.wID = VMenuRegistration::Register(this, index);
      win::InsertMenuItemA(nativeMenu_, win::UINT(index - 1), 1, &info);
    }
    // The sizes returned are not used here. MeasureOwnerItem later asks for the total width and
    // the item's height without calling Measure for ordinary items.
    if (anyOwnerDrawn) {
      int32_t width = 0, height = screen;
      Measure(port, &width, &height);
    }
    return;
  }
  // Refresh: state, text and marks of every item that stands for one of ours
  // (the first item of a column too, which keeps its break).
  const int32_t natives = win::GetMenuItemCount(nativeMenu_);
  for (int32_t position = 0; position < natives; ++position) {
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_ID | win::MIIM_TYPE;
    if (!win::GetMenuItemInfoA(nativeMenu_, win::UINT(position), 1, &info)) continue;
    if (info.fType & win::MFT_SEPARATOR) continue;
    VMenuRegistration* r = VMenuRegistration::FindRegistration(info.wID);
    // The registration must name this very menu, otherwise its item number would pick an unrelated
    // item here.
    VMenuItem* item = r && r->GetMenu() == this ? GetItem(r->GetItem()) : nullptr;
    if (!item) continue;
    win::MENUITEMINFOA update{};
    update.cbSize = sizeof update;
    update.fType = info.fType;
    if (item->IsOwnerDrawn()) {
      item->SetSelectable(item->IsEnabled());
      update.fMask = win::MIIM_STATE | win::MIIM_TYPE;
      update.fState = item->IsEnabled() ? 0 : win::MFS_GRAYED;
    } else {
      // Identifier and submenu are left out of the mask, so both survive the update.
      update.fMask = win::MIIM_STATE | win::MIIM_TYPE | win::MIIM_CHECKMARKS;
      ItemState(this, item, &update);
      ItemText(this, item, text);
      update.dwTypeData = text;
    }
    win::SetMenuItemInfoA(nativeMenu_, win::UINT(position), 1, &update);  // a failure leaves the item as it was
  }
}
