// The database's own menu bars ('BAQZ') and menus ('MEN4'), listed by the
// structure's 'LIBA' 0, as shared, use-counted run-time instances that the
// forms and the web pages take and give back.
//
// Layouts in memory (machine order; the resource manager converts a file of
// the other order by type):
//   'LIBA' 0  16-bit count N, then N 16-bit 'BAQZ' ids (0xFFFF: no bar).
//   'BAQZ'    16-bit menu count M, 16-bit use count (+2), then from +12 one
//             6-byte entry per menu: 16-bit 'MEN4' id, 32-bit slot; 6 bytes
//             at the end (18 + 6M bytes).
//   'MEN4'    16-bit item count K, title (16 bytes, +2), 16-bit use count
//             (+18), 32-bit native menu slot (+20), then K 86-byte items.
// In an instance the 32-bit slots hold tokens of GlobalRefTable: a bar's
// entries the menu instances, a menu's the native menu (0 none). The loaded
// resources themselves are never written.
//
// Every UseMenuBar is paired with a ReleaseMenuBar of the same number.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/menus.h"

constexpr ResType kMenuBarListType = FourCC("LIBA");
constexpr int32_t kMenuItemRecordBytes = 86;
// Within an item: the method name (a PString in 32 bytes), the flags word
// and the access group (16-bit; 0 everyone).
constexpr int32_t kMenuItemMethodAt = 32;
constexpr int32_t kMenuItemFlagsAt = 64;
constexpr int32_t kMenuItemAccessGroupAt = 70;
constexpr int32_t kMenuRecordHeadBytes = 24;
constexpr int16_t kFirstDatabaseMenuId = 2500;
constexpr int16_t kDatabaseMenuIdCount = 4096;

// Item flag bits (the 16-bit word at +64).
constexpr uint16_t kItemNewProcess = 0x0001;
constexpr uint16_t kItemChecked = 0x0080;
constexpr uint16_t kItemEnabled = 0x0100;
constexpr uint16_t kItemSeparator = 0x0200;
constexpr uint16_t kItemHasShortcut = 0x0400;
constexpr uint16_t kItemUnderline = 0x2000;
constexpr uint16_t kItemItalic = 0x4000;
constexpr uint16_t kItemBold = 0x8000;

// The 'LIBA' list of the current resource chain into the menu bar table;
// 0, or the resource error (no table is left then). A structure without the
// list has no bars.
OSErr LoadDatabaseMenuBars();
OSErr ReloadMenuBars();

Handle UseMenuBar(int16_t bar, bool rebuild);
void ReleaseMenuBar(int16_t bar);
Handle UseMenu(int16_t id, int16_t bar, int16_t position, bool rebuild);
void ReleaseMenu(int16_t id);
void RebuildMenu(Handle instance);
// The item number appended to the native menu.
int16_t AppendMenuItemRecord(MenuHandle menu, const uint8_t* record);

// A menu instance's native menu (null none), and giving it one.
MenuHandle NativeMenuOf(Handle instance);
void SetNativeMenuOf(Handle instance, MenuHandle menu);
bool DatabaseMenuIdInUse(int16_t id);

void MenuTableLock();
void MenuTableUnlock();

// Frees every instance and the table (the end of the program, tests).
void DisposeDatabaseMenus();
