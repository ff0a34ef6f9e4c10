// The native side of item menus' teardown and of the colour, pattern and
// font menus; building item menus and the pop-up are native_menu_bridge.cpp's.
#include "framework/controls/menus/vfont_menu.h"
#include "framework/controls/menus/vgrid_menus.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_items.h"

void VMenu::DestroyNative(bool flag) {
  for (int16_t i = 1; i <= GetItemCount(); ++i) {
    VMenuItem* item = GetItem(i);
    if (!item->HasSubMenu()) continue;
    if (VMenuBase* sub = static_cast<VMenuSubItem*>(item)->GetSubMenuIfAny()) sub->DestroyNative(flag);
  }
  VMenuBase::DestroyNative(flag);
}

void VGridMenu::BuildNative(VPort* port, bool popup, bool nested) {
  (void)port, (void)popup, (void)nested;
  LoadResource();
}

void VGridMenu::DestroyNative(bool flag) {
  ReleaseResource();
  VMenuBase::DestroyNative(flag);
}

void VFontMenu::BuildNative(VPort* port, bool popup, bool nested) {
  (void)port, (void)popup, (void)nested;
  EnsureTextValue();
}

void VFontMenu::UpdateNative() {}
