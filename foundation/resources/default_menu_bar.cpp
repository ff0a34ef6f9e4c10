#include "foundation/resources/default_menu_bar.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_names.h"
#include "foundation/strings/pstring_compare.h"
#include "foundation/strings/pstring_edit.h"
#include "foundation/text/message_strings.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

int16_t MenuBarCount = 0;
std::vector<MenuBarEntry> MenuBarTable;
Handle MenuBarList = nullptr;

namespace {

constexpr ResType kMegaType = FourCC("MEGA");
constexpr int16_t kFirstDefaultMenu = 128;
constexpr int16_t kLastDefaultMenu = 130;
constexpr int16_t kMaxBarName = 31;

MenuBarServices gServices{};

int16_t StructureFile() { return gServices.structureFile ? gServices.structureFile() : 0; }
void FlushDatabaseFiles() {
  if (gServices.flushDatabaseFiles) gServices.flushDatabaseFiles();
}

// The list keeps count + 1 values; a short or missing list grows with zeros.
bool GrowList(int16_t n) {
  const int32_t bytes = 2 * (int32_t(n) + 1);
  if (!MenuBarList) {
    MenuBarList = AllocHandle(bytes);
    if (!MenuBarList) return false;
    std::memset(*MenuBarList, 0, size_t(bytes));
    return true;
  }
  const int32_t old = HandleByteSize(MenuBarList);
  if (old >= bytes) return true;
  ResizeHandle(MenuBarList, bytes);
  if (LastMemoryError() != 0) return false;
  std::memset(*MenuBarList + old, 0, size_t(bytes - old));
  return true;
}

void SetListValue(int16_t n, int16_t value) { StoreLE16(*MenuBarList + 2 * n, uint16_t(value)); }

int16_t BarCount(Handle bar) { return HandleByteSize(bar) >= 2 ? int16_t(LoadLE16(*bar)) : 0; }

// The menu's title, empty when the data are too short to hold it.
void MenuTitle(Handle menu, Str255 title) {
  title[0] = 0;
  const int32_t size = menu ? HandleByteSize(menu) : 0;
  if (size < 3) return;
  const uint8_t length = uint8_t((*menu)[2]);
  if (3 + int32_t(length) > size) return;
  std::memcpy(title, *menu + 2, size_t(length) + 1);
}

// A plain copy of the application's default menu, null when it is missing.
Handle FetchDefaultMenu(int16_t id) {
  const int16_t saved = CurrentResourceFile();
  if (gServices.applicationFile) SelectResourceFile(gServices.applicationFile());
  Handle menu = FetchResource(kMenuType, id);
  if (menu) DetachResource(menu);
  SelectResourceFile(saved);
  return menu;
}

// The id of the structure's last 'MEN4' titled like `title`, 0 when none.
int16_t FindMenuByTitle(ConstStringPtr title) {
  for (int16_t i = RFCountResources(kMenuType, 0); i >= 1; --i) {
    Handle menu = RFGetIndResource(kMenuType, i, 0);
    Str255 other;
    MenuTitle(menu, other);
    if (menu && PStrCompare(other, title) == 0) {
      int16_t id = 0;
      ResType type = 0;
      RFGetResInfo(menu, &id, &type);
      return id;
    }
  }
  return 0;
}

// The structure's id for a default menu, adding the menu when no menu of the
// same title is there. Takes the menu over; 0 when it could not be added.
int16_t PlaceMenu(Handle menu) {
  Str255 title;
  MenuTitle(menu, title);
  const int16_t existing = FindMenuByTitle(title);
  if (existing != 0) {
    FreeHandle(menu);
    return existing;
  }
  const int16_t id = RFUniqueID(kMenuType);
  if (RFAddResource(menu, kMenuType, id) != 0) {
    FreeHandle(menu);
    return 0;
  }
  // The menu now belongs to the file; one that cannot be placed stays out of
  // the bar.
  if (RFChangedResource(menu) != 0) return 0;
  return id;
}

}  // namespace

static InstallSlot menuBarServicesSlot("InstallMenuBarServices", SlotNeed::kTestSeam);
void InstallMenuBarServices(const MenuBarServices* services) {
  menuBarServicesSlot.Fill(services != nullptr);
  gServices = services ? *services : MenuBarServices{};
}

void ForgetMenuBars() {
  if (MenuBarList) FreeHandle(MenuBarList);
  MenuBarList = nullptr;
  MenuBarTable.clear();
  MenuBarCount = 0;
}

OSErr FillMenuBar(Handle bar) {
  if (!bar || BarCount(bar) > 0) return 0;
  const int16_t structure = StructureFile();
  const int16_t saved = RFCurrentFile();
  RFUseFile(structure);
  ResizeHandle(bar, kNewMenuBarBytes);
  if (LastMemoryError() != 0) {
    RFUseFile(saved);
    return LastMemoryError();
  }
  StoreLE16(*bar + 4, 1);
  int16_t count = 0;
  for (int16_t id = kFirstDefaultMenu; id <= kLastDefaultMenu; ++id) {
    Handle menu = FetchDefaultMenu(id);
    if (!menu) continue;
    const int16_t placed = PlaceMenu(menu);
    if (placed == 0) continue;
    // Entries sit from byte 12; the bar keeps one spare entry's room at its end.
    const int32_t at = kMenuBarHeadBytes + kMenuBarEntryBytes * count;
    ResizeHandle(bar, kNewMenuBarBytes + kMenuBarEntryBytes * (count + 1));
    if (LastMemoryError() != 0) break;
    StoreLE16(*bar + at, uint16_t(placed));
    StoreLE32(*bar + at + 2, 0);
    std::memset(*bar + at + kMenuBarEntryBytes, 0, kMenuBarEntryBytes);
    ++count;
  }
  StoreLE16(*bar, uint16_t(count));
  OSErr err = RFChangedResource(bar);
  if (!err) err = RFUpdateFile(structure);
  RFUseFile(saved);
  FlushDatabaseFiles();
  return err;
}

Handle CreateMenuBar(int16_t n) {
  if (n < 1) return nullptr;
  if (n > MenuBarCount) {
    if (!GrowList(n)) return nullptr;
    MenuBarTable.resize(size_t(n), MenuBarEntry{0, nullptr});
  }
  Handle bar = AllocHandle(kNewMenuBarBytes);
  if (!bar) return nullptr;
  std::memset(*bar, 0, kNewMenuBarBytes);
  const int16_t saved = RFCurrentFile();
  RFUseFile(StructureFile());
  const int16_t id = RFUniqueID(kMenuBarType);
  const OSErr err = RFAddResource(bar, kMenuBarType, id);
  RFUseFile(saved);
  if (err != 0) {
    FreeHandle(bar);
    return nullptr;
  }
  MenuBarTable[size_t(n - 1)] = MenuBarEntry{id, bar};
  SetListValue(n, id);
  if (n > MenuBarCount) SetListValue(0, n);
  if (gServices.saveMenuBarList) gServices.saveMenuBarList(MenuBarList);
  FlushDatabaseFiles();
  if (n > MenuBarCount) MenuBarCount = n;
  // The bar is listed either way; the caller is told when it stays empty.
  if (FillMenuBar(bar) != 0) return nullptr;
  return bar;
}

void CreateDefaultMenuBar() {
  const int16_t saved = RFCurrentFile();
  RFUseFile(StructureFile());
  RFGetResource(kMegaType, -1, false);  // loaded as the shell does; nothing here reads it
  RFUseFile(saved);
  Handle bar = CreateMenuBar(1);
  if (!bar) return;
  Str255 stem;
  Str255 name;
  GetIndexedString(stem, kMenuBarNameList, 1);
  PStrConcat(name, kMaxBarName + 1, stem, '1');
  const int16_t savedAgain = RFCurrentFile();
  RFUseFile(StructureFile());
  RFSetResourceName(kMenuBarType, MenuBarTable[0].id, name, false);
  RFUseFile(savedAgain);
}
