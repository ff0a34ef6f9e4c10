// The native side of item menus' teardown; building item menus and the
// pop-up are native_menu_bridge.cpp's.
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
