// The default menu bar of a new structure: bar 1 ('BAQZ') in the structure's
// resource file, holding the application's default menus 128 to 130 ('MEN4'),
// each copied into the structure unless one with the same title is there.
//
// Layouts, in machine order while in memory (the resource-file manager
// converts them by type):
//   'MEN4'  16-bit item count, then the title as a length-prefixed text at 2.
//   'BAQZ'  16-bit menu count, 16-bit 0, 16-bit 1, 6 bytes left 0, then one
//           6-byte entry per menu from byte 12: 'MEN4' id (16-bit), 32-bit 0.
//           A bar with n menus takes 18 + 6n bytes.
//
// The menu bar state (count, table, list) is the shell's; it lives here until
// the shell takes it. What the creation needs of the shell and the engine
// comes through InstallMenuBarServices; an entry left null does nothing.
// Bars and menus added belong to the structure file's map.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

constexpr ResType kMenuBarType = FourCC("BAQZ");
constexpr ResType kMenuType = FourCC("MEN4");
constexpr int16_t kMenuBarNameList = 71;
constexpr int32_t kMenuBarHeadBytes = 12;
constexpr int32_t kNewMenuBarBytes = 18;
constexpr int32_t kMenuBarEntryBytes = 6;

struct MenuBarEntry {
  int16_t id;   // 'BAQZ' id
  Handle bar;
};

// Number of menu bars; MenuBarTable[n - 1] is bar n.
extern int16_t MenuBarCount;
extern std::vector<MenuBarEntry> MenuBarTable;
// 16-bit values: [0] the number of bars, [n] the 'BAQZ' id of bar n.
extern Handle MenuBarList;

struct MenuBarServices {
  int16_t (*structureFile)();          // the structure's manager file number
  int16_t (*applicationFile)();        // the layer file of the program's own resources
  void (*saveMenuBarList)(Handle list);
  void (*flushDatabaseFiles)();
};
// Null uninstalls them; the table is copied.
// test seam; default: none: an entry left null does nothing.
void InstallMenuBarServices(const MenuBarServices* services);
// Frees the list and forgets the table (the bars belong to their file).
void ForgetMenuBars();

void CreateDefaultMenuBar();
// Bar n, filled with the default menus; null when the bar cannot be added,
// or was added but could not be filled (it stays listed, empty).
Handle CreateMenuBar(int16_t n);
// Adds the default menus to a bar that has none; 0, or the memory or
// resource error that kept the bar from being stored.
OSErr FillMenuBar(Handle bar);
