// The native side of the framework menus, as far as the menus need it
// before the native menu model exists: no native menu is made, so a pop-up
// shows nothing and chooses nothing. The native bridge replaces these.
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_items.h"

bool TrackNativePopUp(VMenuBase* menu, int32_t x, int32_t y, VMenuBase** chosen, int16_t* item) {
  (void)menu, (void)x, (void)y;
  *chosen = nullptr;
  *item = 0;
  return false;
}

void VMenu::BuildNative(VPort* port, bool popup, bool nested) { (void)port, (void)popup, (void)nested; }

void VMenu::DestroyNative(bool flag) {
  for (int16_t i = 1; i <= GetItemCount(); ++i) {
    VMenuItem* item = GetItem(i);
    if (!item->HasSubMenu()) continue;
    if (VMenuBase* sub = static_cast<VMenuSubItem*>(item)->GetSubMenuIfAny()) sub->DestroyNative(flag);
  }
  VMenuBase::DestroyNative(flag);
}
