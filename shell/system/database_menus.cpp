/*
 * Copies menu bar and menu resources on first use and hands the same copy to later takers, with
 * the use count stored inside the copy. UseMenuBar takes the menus a bar lists through UseMenu and
 * writes their tokens into the bar's slots; ReleaseMenuBar gives the menus back by id and frees
 * the bar at its last use. Native menus come from outside through SetNativeMenuOf, and RebuildMenu
 * refills them from the item records. Two busy flags, waited on with Yield, guard the bar table
 * and the instances while they change.
 */
#include "shell/system/database_menus.h"

#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"

namespace {

constexpr int32_t kBarUseCountAt = 2;
constexpr int32_t kMenuTitleAt = 2;
constexpr int32_t kMenuUseCountAt = 18;
constexpr int32_t kMenuNativeAt = 20;
constexpr uint16_t kNoBarId = 0xFFFF;
constexpr uint8_t kBlankItemCharacter = 0xCA;
constexpr int32_t kTableWaitTicks = 30;

// Marks a table entry that names no bar, while null means not loaded or failed to load. It is not
// a real handle, so it must be ruled out before size or bytes are read.
Handle const kNoBar = reinterpret_cast<Handle>(intptr_t(-1));

struct MenuInstance {
  int16_t id;
  Handle instance;
};

std::vector<Handle> barInstances;
std::vector<MenuInstance> menuInstances;
// One bit per id from 2500 up: id 2510 is bit 10, kept in byte 1 as bit 2.
uint8_t menuIdBits[kDatabaseMenuIdCount / 8] = {};
uint8_t menuTableBusy = 0;
uint8_t instanceBusy = 0;

int16_t Get16(Handle h, int32_t at) {
  int16_t v = 0;
  std::memcpy(&v, *h + at, 2);
  return v;
}
void Put16(Handle h, int32_t at, int16_t v) { std::memcpy(*h + at, &v, 2); }
uint32_t Get32(Handle h, int32_t at) {
  uint32_t v = 0;
  std::memcpy(&v, *h + at, 4);
  return v;
}
void Put32(Handle h, int32_t at, uint32_t v) { std::memcpy(*h + at, &v, 4); }

int32_t BarEntryAt(int16_t position) { return kMenuBarHeadBytes + kMenuBarEntryBytes * (position - 1); }

// A bar whose stated menu count runs past its bytes is read only as far as
// whole entries go.
int16_t BarMenuCount(Handle bar) {
  const int32_t size = HandleByteSize(bar);
  if (size < kMenuBarHeadBytes) return 0;
  const int16_t stated = Get16(bar, 0);
  const int32_t fit = (size - kMenuBarHeadBytes) / kMenuBarEntryBytes;
  return stated < 0 ? 0 : int16_t(stated > fit ? fit : stated);
}

// Limits the stated count to the records that fit: 196 bytes hold (196 - 24) / 86 = 2 items, even
// if the head says 5. A negative count reads as none.
int16_t MenuItemCountOf(Handle menu) {
  const int32_t size = HandleByteSize(menu);
  if (size < kMenuRecordHeadBytes) return 0;
  const int16_t stated = Get16(menu, 0);
  const int32_t fit = (size - kMenuRecordHeadBytes) / kMenuItemRecordBytes;
  return stated < 0 ? 0 : int16_t(stated > fit ? fit : stated);
}

// Does not nest: a holder that calls this again waits on itself for good. UseMenu and ReleaseMenu
// run under the flag and leave it alone, and each way out of UseMenuBar and ReleaseMenuBar has to
// clear it.
void WaitInstanceFlag() {
  while (instanceBusy) Yield();
  instanceBusy = 1;
}

MenuInstance* FindInstance(int16_t id) {
  for (MenuInstance& m : menuInstances) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

void SetMenuIdBit(int16_t id, bool on) {
  const int32_t bit = int32_t(id) - kFirstDatabaseMenuId;
  if (bit < 0 || bit >= kDatabaseMenuIdCount) return;
  if (on) menuIdBits[bit >> 3] |= uint8_t(1u << (bit & 7));
  else menuIdBits[bit >> 3] &= uint8_t(~(1u << (bit & 7)));
}

// The native menu's id is read before the menu is disposed of, because the id bit and the tool
// bar's icons are both found by it.
void FreeMenuInstance(Handle instance) {
  const uint32_t token = Get32(instance, kMenuNativeAt);
  if (auto native = static_cast<MenuHandle>(GlobalRefTable().Lookup(token))) {
    const int16_t nativeId = MenuRecordId(native);
    SetMenuIdBit(nativeId, false);
    // The tool bar's icons of the menu go with it once the tool bar exists.
    RemoveProcessMenu(nativeId);
    DisposeProcessMenu(native);
  }
  GlobalRefTable().Release(token);
  FreeHandle(instance);
}

// Cuts the length to what the field can hold: a stated 40 in a 32-byte field becomes 31, so the
// copy stays within the field.
void PString(const uint8_t* source, int32_t capacity, Str255 out) {
  uint8_t length = source[0];
  if (length > capacity - 1) length = uint8_t(capacity - 1);
  out[0] = length;
  std::memcpy(out + 1, source + 1, length);
}

}  // namespace

OSErr LoadDatabaseMenuBars() {
  MenuTableLock();
  MenuBarTable.clear();
  MenuBarCount = 0;
  Handle list = RFGetResource(kMenuBarListType, 0, true);
  OSErr error = 0;
  if (list) {
    const int32_t size = HandleByteSize(list);
    int16_t count = size >= 2 ? Get16(list, 0) : int16_t(-1);
    if (count < 0 || size < 2 + 2 * int32_t(count)) {
      error = -199;  // a damaged list: no table rather than a guessed one
    } else {
      for (int16_t i = 1; i <= count; ++i) MenuBarTable.push_back(MenuBarEntry{Get16(list, 2 * i), nullptr});
      MenuBarCount = count;
    }
  } else if (RFError != -5 && RFError != 0) {
    error = RFError;
  }
  MenuTableUnlock();
  return error;
}

OSErr ReloadMenuBars() {
  MenuBarTable.clear();
  MenuBarCount = 0;
  return LoadDatabaseMenuBars();
}

Handle UseMenuBar(int16_t bar, bool rebuild) {
  WaitInstanceFlag();
  if (bar < 1 || bar > MenuBarCount || size_t(bar) > MenuBarTable.size()) {
    instanceBusy = 0;
    return nullptr;
  }
  if (barInstances.size() < size_t(MenuBarCount)) barInstances.resize(size_t(MenuBarCount), nullptr);
  if (Handle instance = barInstances[size_t(bar - 1)]) {
    Put16(instance, kBarUseCountAt, int16_t(Get16(instance, kBarUseCountAt) + 1));
    // One use is added per entry because ReleaseMenuBar gives back one per entry; a menu listed
    // twice counts twice.
    for (int16_t j = 1; j <= BarMenuCount(instance); ++j) {
      auto menu = static_cast<Handle>(GlobalRefTable().Lookup(Get32(instance, BarEntryAt(j) + 2)));
      if (!menu) continue;
      Put16(menu, kMenuUseCountAt, int16_t(Get16(menu, kMenuUseCountAt) + 1));
      if (rebuild) RebuildMenu(menu);
    }
    instanceBusy = 0;
    return instance;
  }
  MenuTableLock();
  MenuBarEntry& entry = MenuBarTable[size_t(bar - 1)];
  Handle loaded = kNoBar;
  if (uint16_t(entry.id) != kNoBarId) loaded = RFGetResource(kMenuBarType, entry.id, true);
  entry.bar = loaded ? loaded : nullptr;
  Handle copy = nullptr;
  // The marker is tested before the size. The resource is duplicated because the count and tokens
  // below are written into the block.
  if (entry.bar && entry.bar != kNoBar && HandleByteSize(entry.bar) >= kMenuBarHeadBytes &&
      MemDupHandleQuiet(entry.bar, &copy)) {
    Put16(copy, kBarUseCountAt, 1);
    for (int16_t j = 1; j <= BarMenuCount(copy); ++j) {
      Handle menu = UseMenu(Get16(copy, BarEntryAt(j)), bar, j, rebuild);
      const MenuInstance* m = menu ? FindInstance(Get16(copy, BarEntryAt(j))) : nullptr;
      Put32(copy, BarEntryAt(j) + 2, m ? GlobalRefTable().Register(menu) : 0u);
    }
  }
  // When loading or copying failed this stores null, so the next call tries the resource again.
  barInstances[size_t(bar - 1)] = copy;
  menuTableBusy = 0;
  instanceBusy = 0;
  return copy;
}

// Returns the shared instance with one more use, or null when the resource is missing, too short
// or cannot be copied. A new instance ignores rebuild, having no native menu to refill yet.
Handle UseMenu(int16_t id, int16_t bar, int16_t position, bool rebuild) {
  (void)bar;
  (void)position;
  MenuInstance* found = FindInstance(id);
  if (found && rebuild) RebuildMenu(found->instance);
  if (!found) {
    Handle resource = RFGetResource(kMenuType, id, true);
    if (!resource || HandleByteSize(resource) < kMenuRecordHeadBytes) return nullptr;
    Handle copy = nullptr;
    if (!MemDupHandleQuiet(resource, &copy)) return nullptr;
    // Whatever the resource holds in these two fields would otherwise be taken for uses and for a
    // token. The first use is added at the end, giving 1.
    Put16(copy, kMenuUseCountAt, 0);
    Put32(copy, kMenuNativeAt, 0);
    menuInstances.push_back(MenuInstance{id, copy});
    found = &menuInstances.back();
  }
  Put16(found->instance, kMenuUseCountAt, int16_t(Get16(found->instance, kMenuUseCountAt) + 1));
  return found->instance;
}

void ReleaseMenuBar(int16_t bar) {
  WaitInstanceFlag();
  if (bar >= 1 && size_t(bar) <= barInstances.size() && barInstances[size_t(bar - 1)]) {
    Handle instance = barInstances[size_t(bar - 1)];
    // The menus are given back at each release of the bar, not just the last, while the bar's
    // tokens stay until its own count runs out.
    for (int16_t j = 1; j <= BarMenuCount(instance); ++j) ReleaseMenu(Get16(instance, BarEntryAt(j)));
    const int16_t count = int16_t(Get16(instance, kBarUseCountAt) - 1);
    Put16(instance, kBarUseCountAt, count);
    if (count <= 0) {
      for (int16_t j = 1; j <= BarMenuCount(instance); ++j) GlobalRefTable().Release(Get32(instance, BarEntryAt(j) + 2));
      FreeHandle(instance);
      barInstances[size_t(bar - 1)] = nullptr;
    }
  }
  instanceBusy = 0;
}

// Drops one use; at the last the instance is freed and its record erased. Erasing shifts the later
// records, so the loop ends there. An unknown id changes nothing.
void ReleaseMenu(int16_t id) {
  for (size_t i = 0; i < menuInstances.size(); ++i) {
    if (menuInstances[i].id != id) continue;
    Handle instance = menuInstances[i].instance;
    if (instance) {
      const int16_t count = int16_t(Get16(instance, kMenuUseCountAt) - 1);
      Put16(instance, kMenuUseCountAt, count);
      if (count > 0) return;
      FreeMenuInstance(instance);
    }
    menuInstances.erase(menuInstances.begin() + ptrdiff_t(i));
    return;
  }
}

// Does nothing until a native menu has been attached. The handle's flags are saved and put back,
// rather than the handle simply unlocked, so a block the caller had locked stays locked.
void RebuildMenu(Handle instance) {
  MenuHandle native = instance ? NativeMenuOf(instance) : nullptr;
  if (!native) return;
  const uint8_t flags = GetHandleFlags(instance);
  // The records are passed as raw pointers into the block, which must not move during the menu
  // calls.
  LockHandle(instance);
  UndimMenuItem(native, 0);
  // Item 1 is removed each time because the rest move up; n just counts.
  for (int16_t n = MenuItemCount(native); n > 0; --n) RemoveMenuItem(native, 1);
  const int16_t count = MenuItemCountOf(instance);
  for (int16_t k = 0; k < count; ++k) {
    AppendMenuItemRecord(native, reinterpret_cast<const uint8_t*>(*instance) + kMenuRecordHeadBytes +
                                     kMenuItemRecordBytes * k);
  }
  SetHandleFlags(instance, flags);
}

int16_t AppendMenuItemRecord(MenuHandle menu, const uint8_t* record) {
  uint16_t flags = 0;
  std::memcpy(&flags, record + 64, 2);
  int16_t icon = 0;
  std::memcpy(&icon, record + 66, 2);
  const uint8_t shortcut = record[68];
  const uint8_t mark = record[69];
  Str255 text;
  if (flags & kItemSeparator) {
    text[0] = 1;
    text[1] = '-';
  } else {
    PString(record, 32, text);
    // A text that names a string reference (":list,item") is left as typed:
    // the reference expander belongs to the display formats of the language.
    if (text[0] == 0) {
      text[0] = 1;
      text[1] = kBlankItemCharacter;
    }
  }
  // Appending a placeholder and writing the text into it keeps characters
  // such as '(' and ';' from being read as menu metacharacters.
  AppendMenuItems(menu, reinterpret_cast<ConstStringPtr>("\x01" "a"));
  const int16_t item = MenuItemCount(menu);
  WriteMenuItemText(menu, item, text);
  // A shortcut needs both the flag and a character other than zero or space; 's' (115) is stored
  // as 'S' (83).
  if ((flags & kItemHasShortcut) && shortcut != 0 && shortcut != ' ') {
    SetMenuItemKey(menu, item, shortcut >= 'a' && shortcut <= 'z' ? uint8_t(shortcut - 32) : shortcut);
  }
  uint8_t style = 0;
  if (flags & kItemBold) style |= 1;
  if (flags & kItemItalic) style |= 2;
  if (flags & kItemUnderline) style |= 4;
  SetMenuItemStyle(menu, item, style);
  SetMenuItemMark(menu, item, mark);
  if (flags & kItemChecked) SetMenuItemCheck(menu, item, true);
  if (flags & kItemEnabled) UndimMenuItem(menu, item);
  else DimMenuItem(menu, item);
  if (icon != 0) SetMenuItemIcon(menu, item, icon);
  return item;
}

MenuHandle NativeMenuOf(Handle instance) {
  return instance ? static_cast<MenuHandle>(GlobalRefTable().Lookup(Get32(instance, kMenuNativeAt))) : nullptr;
}

// The old token is released before its slot is overwritten, after which it could not be found.
void SetNativeMenuOf(Handle instance, MenuHandle menu) {
  if (!instance) return;
  GlobalRefTable().Release(Get32(instance, kMenuNativeAt));
  Put32(instance, kMenuNativeAt, GlobalRefTable().Register(menu));
  if (menu) SetMenuIdBit(MenuRecordId(menu), true);
}

bool DatabaseMenuIdInUse(int16_t id) {
  const int32_t bit = int32_t(id) - kFirstDatabaseMenuId;
  return bit >= 0 && bit < kDatabaseMenuIdCount && (menuIdBits[bit >> 3] >> (bit & 7)) & 1u;
}

// Without a current process there is none to delay, so the flag is taken at once.
void MenuTableLock() {
  while (menuTableBusy && currentProcess != 0) {
    DelayProcess(currentProcess, kTableWaitTicks);
    Yield();
  }
  menuTableBusy = 1;
}

void MenuTableUnlock() { menuTableBusy = 0; }

// Frees the instances whatever their use counts say, so handles given out earlier are dead
// afterwards.
void DisposeDatabaseMenus() {
  for (Handle& bar : barInstances) {
    if (!bar) continue;
    for (int16_t j = 1; j <= BarMenuCount(bar); ++j) GlobalRefTable().Release(Get32(bar, BarEntryAt(j) + 2));
    FreeHandle(bar);
    bar = nullptr;
  }
  barInstances.clear();
  for (MenuInstance& m : menuInstances) {
    if (m.instance) FreeMenuInstance(m.instance);
  }
  menuInstances.clear();
  std::memset(menuIdBits, 0, sizeof(menuIdBits));
  menuTableBusy = instanceBusy = 0;
}
