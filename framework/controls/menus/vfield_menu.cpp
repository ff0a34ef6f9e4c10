/*
 * Builds one sub-menu per visible table from the host's structure calls and hangs it on the
 * caller's menu. Each field is filtered by type, visibility and name before an item is made for
 * it; a table's title and parent item follow once its fields are in.
 */
#include "framework/controls/menus/vfield_menu.h"

#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_items.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/strings/vuni_string.h"

namespace vfield_menu_internal {

// A negative type is left out even when no list is given. 0 ends the list, so type 0 itself can't
// be listed.
bool LeftOut(int16_t type, const int16_t* leftOutTypes) {
  if (type < 0) return true;
  if (!leftOutTypes) return false;
  for (const int16_t* t = leftOutTypes; *t != 0; ++t)
    if (*t == type) return true;
  return false;
}

}  // namespace vfield_menu_internal

int16_t AppendTableFieldMenus(VMenu* menu, int32_t commandNumber, const VString* title,
                              const int16_t* leftOutTypes) {
  if (!menu) return 0;
  if (title) menu->SetTitle(title);
  int16_t appended = 0;
  const int16_t tables = CountTables(false);
  for (int16_t table = 1; table <= tables; ++table) {
    if (!IsTableVisible(table, false)) continue;
    const int16_t fields = CountFields(table, false);
    VMenu* fieldMenu = nullptr;
    for (int16_t field = 1; field <= fields; ++field) {
      if (vfield_menu_internal::LeftOut(GetFieldType(table, field, false), leftOutTypes)) continue;
      if (!IsFieldVisible(table, field, false)) continue;
      VStr<255> name;
      GetFieldName(&name, table, field, false);
      if (name.GetLength() == 0) continue;
      // Made at the first field that passes, so a table with none leaves nothing to delete.
      if (!fieldMenu) fieldMenu = new VMenu(static_cast<VMenuBase*>(menu), nullptr, commandNumber, nullptr, 0);
      auto* item = new VMenuTextItem(fieldMenu, commandNumber, &name, nullptr);
      // Table 2, field 3 gives 0x00020003.
      item->SetValue(TableFieldItemValue(table, field));
    }
    if (!fieldMenu) continue;
    VStr<255> tableName;
    GetTableName(&tableName, table, false);
    fieldMenu->SetTitle(&tableName);
    // The item owns the sub-menu from here.
    new VMenuHierItem(menu, commandNumber, fieldMenu);
    ++appended;
  }
  return appended;
}
