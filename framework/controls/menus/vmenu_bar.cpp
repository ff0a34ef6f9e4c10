#include "framework/controls/menus/vmenu_bar.h"

#include <algorithm>
#include <cstring>

#include "framework/controls/menus/native_menu_bridge.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/base/endian.h"
#include "platform/ui/native_menus.h"

namespace {

constexpr ResType kVMenuBarType = FourCC("XMBR");
constexpr int32_t kCountOffset = 64;
constexpr int32_t kIdsOffset = 66;
constexpr int32_t kMaxTitle = 255;

VChainListOf<VMenuBar*>* gMenuBars = nullptr;

win::UINT TitleState(VMenuBase* menu) { return menu->IsCommandEnabled() ? 0 : win::MFS_GRAYED; }

}  // namespace

const VChainListOf<VMenuBar*>* GetMenuBars() { return gMenuBars; }

void DeleteMenuBarList() {
  delete gMenuBars;
  gMenuBars = nullptr;
}

VMenuBar::VMenuBar(VFrame* ownerView, VResFileBase* file, int16_t id) : VMenuBarOwner(ownerView) {
  if (!gMenuBars) gMenuBars = new VChainListOf<VMenuBar*>();
  gMenuBars->Append(this);
  if (!file) return;
  Handle resource = file->GetResource(kVMenuBarType, id, nullptr);
  if (!resource) return;
  const int32_t size = file->GetResourceSize(resource);
  const auto* data = static_cast<const uint8_t*>(file->LockResourceData(resource));
  if (data && size >= kIdsOffset) {
    VPort* port = AcquirePort();
    // A count beyond the data reads only the ids that are there.
    const int32_t count =
        std::min<int32_t>(std::max<int16_t>(int16_t(LoadLE16(data + kCountOffset)), 0), (size - kIdsOffset) / 2);
    for (int32_t i = 0; i < count; ++i) {
      const int16_t menuId = int16_t(LoadLE16(data + kIdsOffset + 2 * i));
      AddMenu(new VMenu(static_cast<VMenuBarOwner*>(this), port, 0, file, menuId), true);
    }
    ReleasePort();
  }
  file->UnlockResourceData(resource);
  file->ReleaseResourceHandle(resource);
}

VMenuBar::~VMenuBar() {
  for (int32_t i = 1; i <= menus_.GetCount(); ++i) {
    if (VCommand* command = menus_.GetAt(i)->GetCommand()) command->RemoveMenuBridge(this);
  }
  if (gMenuBars) gMenuBars->RemoveItem(this, true);
  // The titles are taken out first: their menus' native menus are the
  // menus' own (a menu-bar toolbar's buttons keep theirs).
  if (nativeMenu_) {
    // A bar deleted while the window still shows it hands the window back
    // the menu it replaced (or none), never a destroyed handle.
    auto* window = static_cast<win::HWND>(FrameMenuWindow());
    if (window && win::GetMenu(window) == nativeMenu_)
      win::SetMenu(window, savedMenus_.IsEmpty() ? nullptr : static_cast<win::HMENU>(savedMenus_.Pop()));
    while (win::GetMenuItemCount(nativeMenu_) > 0) win::RemoveMenu(nativeMenu_, 0, win::MF_BYPOSITION);
    win::DestroyMenu(nativeMenu_);
    nativeMenu_ = nullptr;
  }
  // An owned menu gives back its native menu and registrations before it goes.
  while (VMenuBase* menu = ownedMenus_.GetLast()) {
    ownedMenus_.RemoveItem(menu, true);
    menus_.RemoveItem(menu, true);
    menu->DestroyNative(true);
    delete menu;
  }
  delete measuringPort_;
}

void VMenuBar::AddMenu(VMenuBase* menu, bool owned) {
  if (!menu) return;
  menus_.Append(menu);
  if (owned) ownedMenus_.Append(menu);
}

void VMenuBar::Install() {
  if (installed_) return;
  installed_ = 1;
  auto* window = static_cast<win::HWND>(FrameMenuWindow());
  if (nativeMenu_) {
    win::SetMenu(window, nativeMenu_);
    return;
  }
  nativeMenu_ = win::CreateMenu();
  VPort* port = AcquirePort();
  for (int32_t i = 1; i <= menus_.GetCount(); ++i) {
    VMenuBase* menu = menus_.GetAt(i);
    menu->BuildNative(port, false, true);
    char title[kMaxTitle + 1];
    menu->GetTitle()->GetCString(title, sizeof title, kCharSetAnsi);
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_STATE | win::MIIM_SUBMENU | win::MIIM_TYPE;
    info.fType = win::MFT_STRING;
    info.fState = TitleState(menu);
    info.hSubMenu = menu->GetNativeMenu();
    info.dwTypeData = title;
    win::InsertMenuItemA(nativeMenu_, win::UINT(i - 1), 1, &info);
    if (VCommand* command = menu->GetCommand()) command->AddMenuBridge(this);
  }
  ReleasePort();
  win::SetMenu(window, nativeMenu_);
}

void VMenuBar::InstallSaving() {
  savedMenus_.Push(win::GetMenu(static_cast<win::HWND>(FrameMenuWindow())));
  Install();
}

void VMenuBar::Restore() {
  installed_ = 0;
  win::SetMenu(static_cast<win::HWND>(FrameMenuWindow()), static_cast<win::HMENU>(savedMenus_.Pop()));
}

void VMenuBar::SetChoice(VMenuBase* menu, int16_t item) {
  chosenMenu_ = menu;
  chosenItem_ = item;
}

void VMenuBar::UpdateTitle(VCommand* command) {
  if (!nativeMenu_ || !command) return;
  for (int32_t i = 1; i <= menus_.GetCount(); ++i) {
    VMenuBase* menu = menus_.GetAt(i);
    if (menu->GetCommand() != command) continue;
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_STATE;
    info.fState = TitleState(menu);
    win::SetMenuItemInfoA(nativeMenu_, win::UINT(i - 1), 1, &info);
    // A built menu refreshes its items when built again.
    VPort* port = AcquirePort();
    menu->BuildNative(port, false, true);
    ReleasePort();
    return;
  }
}

void VMenuBar::ForgetCommand(VCommand* command) { (void)command; }

VPort* VMenuBar::AcquirePort() {
  if (!measuringPort_) measuringPort_ = new VMeasuringPort();
  ++portUsers_;
  return measuringPort_;
}

// The port goes when its last user gives it back: a menu built inside
// Install asks for it again through its owner.
void VMenuBar::ReleasePort() {
  if (portUsers_ > 0 && --portUsers_ > 0) return;
  delete measuringPort_;
  measuringPort_ = nullptr;
}
