/*
 * Runs, looks up and changes menu commands by number, and offers pop-up choosers for tables,
 * fields, variables, host commands and style menus. Each command reads and answers through the
 * call's parameter pointers. The choosers share one pop-up routine, then turn the packed choice
 * into a value and a text written back to the parameters. The area handle is locked while a
 * chooser or an entry change works, because pointers into it are held across calls that can
 * allocate. A choice whose item is 0 counts as cancelled and leaves the value as it was.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/commands/vt_area_commands.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_command_lists.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

// Parameters are counted from 1, so n = 1 reads params[0]. The cast is unchecked: the accessor
// used for a position must match the type the host passes there.
int16_t* MenuI16(const VTCommandCall& call, int n) { return static_cast<int16_t*>(call.params[n - 1]); }
int32_t* MenuI32(const VTCommandCall& call, int n) { return static_cast<int32_t*>(call.params[n - 1]); }
StringPtr MenuStr(const VTCommandCall& call, int n) { return static_cast<StringPtr>(call.params[n - 1]); }

// Locks the area for a scope and puts back the flags it had before, rather than plainly unlocking,
// so a lock taken further out survives an inner one. A null handle is skipped, which the chooser
// kinds that need no area depend on.
class MenuAreaLock {
 public:
  explicit MenuAreaLock(Handle h) : h_(h), state_(h ? GetHandleFlags(h) : 0) {
    if (h_) LockHandle(h_);
  }
  ~MenuAreaLock() {
    if (h_) SetHandleFlags(h_, state_);
  }
  // A copy would restore the flags a second time, the first time while the other object still
  // counts on the lock.
  MenuAreaLock(const MenuAreaLock&) = delete;
  MenuAreaLock& operator=(const MenuAreaLock&) = delete;

 private:
  Handle h_;
  uint8_t state_;
};

// The entry of a command number, 0 when the table has none.
int32_t MenuEntryOf(Handle context, int32_t command) {
  const int32_t count = VTCommandCount(context);
  // Index 0 is left out because callers read 0 as "no such command". If two entries carry the same
  // number, the lower index wins.
  for (int32_t i = 1; i < count; ++i) {
    const VTCommandEntry* e = VTCommandAt(context, i);
    if (e != nullptr && e->item != 0 && e->commandNumber == command) return i;
  }
  return 0;
}

// Writes a length byte and at most 31 characters, so the field needs 32 bytes. A text of 40
// characters is stored with length 31 and loses its last 9.
void MenuCut(uint8_t* field, ConstStringPtr text) {
  const int n = std::min<int>(text[0], 31);
  field[0] = uint8_t(n);
  std::memcpy(field + 1, text + 1, size_t(n));
}

constexpr int32_t kMenuPreviewCommand = 110, kMenuScriptEditCommand = 405;
constexpr int32_t kMenuFirstView = 301, kMenuLastView = 313;
constexpr int16_t kMenuStripMenus = 5;
constexpr int16_t kMenuPopUpSlot = 5;  // menus 18012 ... 18020 at slots 5 ... 13
// Five submenus sit at slots 17 to 21 and their ids run from 223 to 227. Kind 7 of the chooser
// tells 226 apart by its id, because its items map to values differently.
constexpr int16_t kMenuSubmenuSlot = 17, kMenuSubmenus = 5, kMenuFirstSubmenu = 223, kMenuSizeSubmenu = 226;

// The slot is not checked here; callers keep it within 0 to 31.
MenuHandle MenuSlot(Handle package, int16_t slot) {
  return reinterpret_cast<MenuHandle>(VTPackage(package)->menus[slot]);
}

// Pops the menu up at the point (the mouse when both are 0), the given
// submenus held as hierarchical menus meanwhile; menu id << 16 | item, 0
// for none.
int32_t MenuPopUpWith(MenuHandle menu, int16_t top, int16_t left, int16_t item, bool mark, const MenuHandle* subs,
                      int count) {
  if (menu == nullptr) return 0;
  Point where{top, left};
  if (top == 0 && left == 0) {
    // The port is changed just for reading the mouse and is put back before the menu is shown.
    GrafPtr port = CurrentPort();
    SetCurrentPort(nullptr);
    GetMousePoint(&where);
    SetCurrentPort(port);
  }
  // The submenus are installed for the length of the pop-up and taken out again by id, so none
  // stays behind after the choice. Null entries are skipped both times, so a partly filled array
  // is fine.
  for (int k = 0; k < count; ++k)
    if (subs[k]) InsertHierarchicalMenu(subs[k]);
  const int32_t choice = PopUpMenuChoice(menu, where, item, VTSystemFontNumber(), 9, mark);
  for (int k = 0; k < count; ++k)
    if (subs[k]) RemoveMenuFromBar(MenuRecordId(subs[k]));
  return choice;
}

int32_t MenuPopUp(Handle package, MenuHandle menu, int16_t top, int16_t left, int16_t item, bool submenus) {
  // Without submenus the array stays null throughout, so passing its full count still installs
  // nothing.
  MenuHandle subs[kMenuSubmenus] = {};
  if (submenus)
    for (int16_t k = 0; k < kMenuSubmenus; ++k) subs[k] = MenuSlot(package, int16_t(kMenuSubmenuSlot + k));
  return MenuPopUpWith(menu, top, left, item, false, subs, kMenuSubmenus);
}

void MenuItemTextOf(Handle package, int32_t choice, StringPtr out) {
  out[0] = 0;
  // A choice of 0x00DF0003 splits into menu 223 and item 3.
  const int16_t id = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
  MenuHandle menu = FindMenuById(id);
  // The pop-up has already taken its submenus out of the menu bar, so the lookup by id can come
  // back empty; the package's own slots are searched next. If that fails too, or the item is out
  // of range, the text stays empty.
  for (int16_t slot = 0; menu == nullptr && slot < 32; ++slot)
    if (MenuSlot(package, slot) != nullptr && MenuRecordId(MenuSlot(package, slot)) == id)
      menu = MenuSlot(package, slot);
  if (menu != nullptr && item >= 1 && item <= MenuItemCount(menu)) ReadMenuItemText(menu, item, out);
}

// Kinds 0 and 1: the area's tables, or its tables with their fields.
int32_t MenuStructureChooser(const VTCommandCall& call, int16_t top, int16_t left) {
  const bool fields = *MenuI32(call, 2) == 1;
  int32_t* value = MenuI32(call, 5);
  // The menus are built on first use. The reference below is taken after that, and the lock held
  // by VTChooserCommand keeps it valid while the pop-up is open.
  if (VTContext(call.context)->tableMenu == nullptr) (void)VTBuildStructureMenus(call.context);
  const VTAreaContext& c = *VTContext(call.context);
  if (c.tableMenu == nullptr || MenuItemCount(c.tableMenu) == 0) {
    SysBeep(10);
    return kVTCancelled;
  }
  // The current table is marked.
  int16_t current = 0;
  if (!fields) {
    const int32_t at = VTFindMapEntry(c.fieldSourceList, int16_t(*value), 0);
    if (at >= 0) current = VTStructureMapAt(c.fieldSourceList, at)->item;
  }
  // Element 0 of the submenu array is skipped, hence the count of one less. Choosing a table
  // passes 0 submenus, so the answer is an item of the table menu itself.
  const int32_t choice = MenuPopUpWith(c.tableMenu, top, left, current, current > 0, c.tableSubmenus + 1,
                                       fields ? kVTTableSubmenus - 1 : 0);
  int16_t table = 0, field = 0;
  if ((choice & 0xFFFF) == 0 ||
      VTFindMapEntryByItem(c.fieldSourceList, int16_t(choice >> 16), int16_t(choice & 0xFFFF), &table, &field) == 0)
    return kVTCancelled;
  // For a table, parameter 5 gets its number. For a field it gets both numbers in one: table 2,
  // field 5 gives 2 * 65536 + 5 = 131077, so the high half is the table and the low half the
  // field.
  StringPtr text = MenuStr(call, 6), second = MenuStr(call, 7);
  if (!fields) {
    *value = table;
    ReadMenuItemText(c.tableMenu, int16_t(choice & 0xFFFF), second);
    (void)VTFieldNameText(table, 0, text);
    return 0;
  }
  *value = int32_t(table) * 65536 + field;
  (void)VTFieldReferenceText(table, field, text);
  (void)VTStructureReferenceText(call.context, table, field, second);
  return 0;
}

// Answers with the found number in parameter 5, the name in 6 and the menu label in 7. It also
// overwrites the kind in parameter 2 with the raw choice, so the kind must not be read again
// afterwards and has to be set anew for another call.
int32_t MenuVariablesChooser(const VTCommandCall& call, int16_t top, int16_t left) {
  if (VTContext(call.context)->variablesMenu == nullptr)
    (void)VTVariablesMenuFromArray(call.context, reinterpret_cast<ConstStringPtr>("\x00"));
  const VTAreaContext& c = *VTContext(call.context);
  if (c.variablesMenu == nullptr) {
    SysBeep(10);
    return kVTCancelled;
  }
  const int32_t choice =
      MenuPopUpWith(c.variablesMenu, top, left, 0, false, c.variablesSubmenus + 1, kVTVariablesSubmenus - 1);
  int16_t kind = 0;
  int32_t found = 0;
  Str255 label, name;
  if ((choice & 0xFFFF) == 0 || VTFindVariableEntryByItem(c.variableSourceList, int16_t(choice >> 16),
                                                          int16_t(choice & 0xFFFF), label, name, &kind, &found) == 0)
    return kVTCancelled;
  *MenuI32(call, 5) = found;
  VTCopyText(MenuStr(call, 6), name);
  VTCopyText(MenuStr(call, 7), label);
  *MenuI32(call, 2) = choice;
  return 0;
}

// Kind 3: the host's command names, in menus made for this pop-up.
int32_t MenuCommandChooser(const VTCommandCall& call, int16_t top, int16_t left) {
  VTMenuVector menus;
  const OSErr err = VTBuildCommandMenus(call.context, &menus);
  // The clamp keeps the loops below inside the menu array whatever count comes back.
  const int count = std::clamp<int>(menus.menuCount, 0, kVTMaxCommandMenus);
  if (err != 0 || count == 0 || menus.menus[0] == nullptr) {
    // These menus belong to this call, so those already made are disposed of even when building
    // failed part way.
    for (int k = 0; k < count; ++k)
      if (menus.menus[k]) DisposeMenuRecord(menus.menus[k]);
    SysBeep(10);
    return err != 0 ? int32_t(err) : kVTCancelled;
  }
  const int32_t choice = MenuPopUpWith(menus.menus[0], top, left, 0, false, menus.menus + 1, count - 1);
  int32_t result = kVTCancelled;
  if ((choice & 0xFFFF) != 0) {
    *MenuI32(call, 5) = choice;
    // The text has to be read before the menus are disposed of below. The item is checked against
    // the menu's length first, and without a match the text stays empty.
    StringPtr text = MenuStr(call, 6);
    text[0] = 0;
    for (int k = 0; k < count; ++k)
      if (menus.menus[k] && MenuRecordId(menus.menus[k]) == int16_t(choice >> 16) &&
          (choice & 0xFFFF) <= MenuItemCount(menus.menus[k]))
        ReadMenuItemText(menus.menus[k], int16_t(choice & 0xFFFF), text);
    result = 0;
  }
  for (int k = 0; k < count; ++k)
    if (menus.menus[k]) DisposeMenuRecord(menus.menus[k]);
  return result;
}

int32_t MenuListChooser(const VTCommandCall& call, int16_t top, int16_t left) {
  switch (*MenuI32(call, 2)) {
    case 0:
    case 1: return MenuStructureChooser(call, top, left);
    case 2: return MenuVariablesChooser(call, top, left);
    // VTChooserCommand lets just 0 to 3 through, so this is kind 3.
    default: return MenuCommandChooser(call, top, left);
  }
}

}  // namespace

// Translates the command number into menu id and item and hands that on with parameter 3. A number
// without an entry goes on as command 0, and the command's own outcome is not passed back: the
// result is 0 either way.
int32_t VTRunMenuCommand(const VTCommandCall& call) {
  MenuAreaLock locked(call.context);
  const int32_t i = MenuEntryOf(call.context, *MenuI32(call, 2));
  int32_t command = 0;
  if (const VTCommandEntry* e = i > 0 ? VTCommandAt(call.context, i) : nullptr)
    command = (int32_t(e->menuId) << 16) | uint16_t(e->item);
  (void)VTDoMenuCommand(call.context, command, *MenuI16(call, 3));
  return 0;
}

int32_t VTMenuPositionCommand(const VTCommandCall& call) {
  int32_t* command = MenuI32(call, 2);
  int16_t* menu = MenuI16(call, 3);
  int16_t* item = MenuI16(call, 4);
  // With -1 the lookup runs from position to number: the menu parameter is an index from 0 to 4
  // added to the first menu's id. An index outside that range gives command 0.
  if (*command == -1) {
    *command = *menu >= 0 && *menu < kMenuStripMenus
                   ? VTMenuCommandNumber((int32_t(kVTAboutMenu + *menu) << 16) | uint16_t(*item))
                   : 0;
    return 0;
  }
  // From number to position. An unknown number leaves the menu and item parameters as they were.
  const int32_t i = MenuEntryOf(call.context, *command);
  if (const VTCommandEntry* e = i > 0 ? VTCommandAt(call.context, i) : nullptr) {
    *menu = e->menuId;
    *item = e->item;
  }
  return 0;
}

// The flags choose what to change: 1 the text, 2 the enabled state, 4 the mark, 8 the statements.
// 0 just reads the entry, and -1 also returns the item count of its menu. The work is done on a
// copy of the entry that is stored back.
int32_t VTMenuItemCommand(const VTCommandCall& call) {
  MenuAreaLock locked(call.context);
  const int32_t flags = *MenuI32(call, 2), command = *MenuI32(call, 3);
  const int32_t i = MenuEntryOf(call.context, command);
  if (i == 0) return kVTUnknownKind;
  int32_t result = 0;
  VTCommandEntry e = *VTCommandAt(call.context, i);
  if (flags == -1) {
    // An entry's submenu takes precedence over the menu it sits in.
    const int16_t slot = e.submenuIndex >= 0 ? e.submenuIndex : e.menuIndex;
    MenuHandle sub = slot >= 0 && slot < 32 ? MenuSlot(call.package, slot) : nullptr;
    result = sub != nullptr ? MenuItemCount(sub) : 0;
  } else if (flags > 0) {
    if (flags & 0x1) MenuCut(e.itemText, MenuStr(call, 4));
    if (flags & 0x2) {
      e.enabled = *MenuI16(call, 5) != 0;
      VTAreaContext* c = VTContext(call.context);
      // These two commands also have a switch in the area that must follow the entry. The preview
      // button follows only while ownWindow is 0.
      if (command == kMenuPreviewCommand && c->ownWindow == 0) c->showPreviewButton = e.enabled;
      if (command == kMenuScriptEditCommand) c->optionScriptEdit = e.enabled;
    }
    if (flags & 0x4) e.mark = *MenuI16(call, 6);
    if (flags & 0x8) MenuCut(e.statements, MenuStr(call, 7));
    *VTCommandAt(call.context, i) = e;
    // Marks of the view commands stand for settings of the area, so a new mark is carried over to
    // the setting. 301 and 302 are opposites: marking 302 sets the origin to 0, just as clearing
    // 301 does. 304 has no action here.
    if ((flags & 0x4) && command >= kMenuFirstView && command <= kMenuLastView) {
      const int16_t on = *MenuI16(call, 6) != 0 ? 1 : 0;
      if (command == 301) VTSetOrigin(call.context, on);
      else if (command == 302) VTSetOrigin(call.context, on ? 0 : 1);
      else if (command == 303) VTSetRulersShown(call.context, on);
      else if (command >= 305) VTSetViewSwitch(call.context, e.item, on);
      // The setters may have rewritten the entry, and the copy is stored once more at the end, so
      // it is read again to keep their changes.
      e = *VTCommandAt(call.context, i);
    }
    // Text, state and mark move the stamp on; a change of the statements alone does not.
    if (flags & 0x7) ++VTPackage(call.package)->currentMenuStamp;
  }
  // The parameters get the entry as stored, so a text that was cut to 31 characters comes back
  // cut.
  MenuCut(MenuStr(call, 4), e.itemText);
  *MenuI16(call, 5) = e.enabled;
  *MenuI16(call, 6) = e.mark;
  MenuCut(MenuStr(call, 7), e.statements);
  *VTCommandAt(call.context, i) = e;
  return result;
}

int32_t VTChooserCommand(const VTCommandCall& call) {
  int32_t* kind = MenuI32(call, 2);
  const int16_t top = *MenuI16(call, 3), left = *MenuI16(call, 4);
  int32_t* value = MenuI32(call, 5);
  StringPtr text = MenuStr(call, 6);
  // These kinds work from the package's menus alone, so the context may be null for them.
  const bool needsNoArea = *kind == 5 || *kind == 6 || *kind == 7 || (*kind >= 11 && *kind <= 13);
  if (!needsNoArea && (*kind < 0 || *kind > 3)) return kVTUnknownKind;
  if (!needsNoArea && call.context == nullptr) return kVTNotAnArea;
  MenuAreaLock locked(call.context);
  if (*kind >= 0 && *kind <= 3) return MenuListChooser(call, top, left);
  const Handle package = call.package;
  // Kinds 5 to 13 are the pop-up menus 18012 to 18020 at the same slots.
  MenuHandle menu = MenuSlot(package, int16_t(kMenuPopUpSlot + *kind - 5));
  if (menu == nullptr) return kVTCancelled;
  switch (*kind) {
    case 5:
    case 6: {
      // Only the sizes show the given item under the point.
      const int16_t shown = *kind == 5 && *value > 0 && *value <= MenuItemCount(menu) ? int16_t(*value) : 0;
      const int32_t choice = MenuPopUp(package, menu, top, left, shown, false);
      if ((choice & 0xFFFF) == 0) return kVTCancelled;
      *value = choice & 0xFFFF;
      MenuItemTextOf(package, choice, text);
      return 0;
    }
    case 7: {
      const int32_t choice = MenuPopUp(package, menu, top, left, 0, true);
      const int16_t id = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
      if (item == 0) return kVTCancelled;
      if (id == kMenuSizeSubmenu) {
        // Items 1, 2, 4 and 5 become 1, 2, 3 and 4; item 3 and those past 5 become 0.
        const int16_t sizes[] = {0, 1, 2, 0, 3, 4};
        *value = item >= 1 && item <= 5 ? sizes[item] : 0;
      } else {
        *value = item - 1;
      }
      text[0] = 0;
      // An item of the main menu itself gives its number less one and an empty text.
      if (id >= kMenuFirstSubmenu && id < kMenuFirstSubmenu + kMenuSubmenus) MenuItemTextOf(package, choice, text);
      return 0;
    }
    case 11: {
      const int32_t choice = MenuPopUp(package, menu, top, left, 0, false);
      const int16_t item = int16_t(choice & 0xFFFF);
      VTRGB colour{};
      if (item == 0 || !VTColourTableEntry(item, &colour)) return kVTCancelled;
      // The text receives the table position counted from 0, so item 5 gives "4". The value
      // receives the colour with 8 bits a component: red 0xFFFF, green 0x8000 and blue 0 give
      // 0xFF8000.
      char digits[16];
      std::snprintf(digits, sizeof digits, "%d", item - 1);
      VTFromCText(text, digits);
      *value = (int32_t(colour.red >> 8) << 16) | (int32_t(colour.green >> 8) << 8) | (colour.blue >> 8);
      return 0;
    }
    case 12: {
      const int32_t choice = MenuPopUp(package, menu, top, left, 0, false);
      const int16_t item = int16_t(choice & 0xFFFF);
      if (item == 0 || item > VTPatternCount()) return kVTCancelled;
      *value = item - 1;
      text[0] = 0;
      return 0;
    }
    default: {  // 13
      // The menu keeps its check marks between pop-ups, so each item is set or cleared. A value of
      // 0 leaves none checked.
      for (int16_t i = 1; i <= MenuItemCount(menu); ++i) SetMenuItemCheck(menu, i, i == *value);
      const int32_t choice = MenuPopUp(package, menu, top, left, *value > 0 ? int16_t(*value) : 0, false);
      if ((choice & 0xFFFF) == 0) return kVTCancelled;
      *value = choice & 0xFFFF;
      MenuItemTextOf(package, choice, text);
      return 0;
    }
  }
}
