#include "plugins/vtpro/entry/vt_package.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "framework/core/host/entry_codes.h"
#include "platform/base/endian.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/print_driver.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_storage.h"

uint32_t hostVersion = 0;
uint32_t hostFlags = 0;
int16_t patternCount = 32;

namespace {

constexpr uint8_t kProductName[] = {10, 'V', 'a', 'n', 't', 'o', 'r', ' ', 'P', 'r', 'o'};
constexpr int16_t kPackageTextsList = 3;
constexpr int16_t kTipStringsList = 5;
constexpr int16_t kSectionNamesList = 220;
constexpr int16_t kTitleSuffixList = 15001, kTitleSuffixItem = 52;
constexpr int16_t kAlertList = 15003, kPrinterAlertItem = 188;

RefTable& AreaTokens() {
  static RefTable table;  // lives as long as the plug-in's image
  return table;
}

int16_t OwnNumber(ResType type, int16_t local) {
  return VTBundleResourceNumber(FourCC("QBNX"), kProductName, type, local);
}

void CopyCString(char* out, const char* text) { std::memcpy(out, text, std::strlen(text) + 1); }

// 'WNDX' 15000 of the current file: height then width, each swapped from
// hosts before 1616.
void LoadDefaultWindowSize(VTPackageGlobals* g) {
  Handle h = FetchResourceFromCurrent(FourCC("WNDX"), 15000);
  if (h == nullptr || HandleByteSize(h) != 4) return;
  int16_t words[2];
  std::memcpy(words, *h, 4);
  if (VTHostVersion() < 1616) {
    words[0] = int16_t(ByteSwap16(uint16_t(words[0])));
    words[1] = int16_t(ByteSwap16(uint16_t(words[1])));
  }
  g->defaultWindowHeight = words[0];
  g->defaultWindowWidth = words[1];
}

int32_t OpenPrinterOnce() {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // The host's begin and end of printing answer nothing: the driver is
  // tried either way.
  (void)VTSendHost(EX_ZERO_RESULT, &b);
  PrintOpenDriver();
  const int16_t error = PrintLastError();
  if (error == 0) PrintCloseDriver();
  VTClearParamBlock(&b);
  (void)VTSendHost(EX_NOP_105, &b);
  if (error == 0) return 0;
  // Shown through the host: a host without a screen opens nothing and the
  // start goes on.
  Str255 text, number;
  VTPluginString(text, kAlertList, kPrinterAlertItem);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", error);
  VTFromCText(number, digits);
  static const uint8_t kPlaceholder[] = {2, '^', '0'};
  VTReplaceInText(text, kPlaceholder, number);
  VTShowAlert(text);
  return error;
}


// Menu slots: first slot, count, the plug-in's first 'MENU' number and
// the id the first menu is given.
struct MenuRun {
  int16_t slot, count, resource, id;
};
constexpr MenuRun kMenuRuns[] = {{0, 5, 18000, 18000}, {5, 9, 18012, 18012}, {14, 8, 18100, 220}};
constexpr int16_t kFontMenuSlot = 9;
constexpr int16_t kMenuDefinitions[3] = {256, 260, 258};
constexpr int16_t kCursorIds[10] = {18007, 18008, 18000, 18001, 18002, 18003, 18009, 18004, 18005, 18006};

Handle OwnResource(ResType type, int16_t local) {
  const int16_t number = OwnNumber(type, local);
  return number ? FetchResource(type, number) : nullptr;
}

// A copy the package owns, detached from its file.
Handle DetachedResource(ResType type, int16_t local) {
  Handle h = OwnResource(type, local);
  if (h != nullptr) DetachResource(h);
  return h;
}

void LoadMenus(VTPackageGlobals* g) {
  for (int16_t i = 0; i < 3; ++i) g->menuDefinitions[i] = OwnResource(FourCC("MDEF"), kMenuDefinitions[i]);
  for (const MenuRun& run : kMenuRuns) {
    for (int16_t k = 0; k < run.count; ++k) {
      const int16_t number = OwnNumber(FourCC("MENU"), int16_t(run.resource + k));
      MenuHandle menu = number ? NewMenuFromResource(number) : nullptr;
      if (menu == nullptr) continue;
      const int16_t id = int16_t(run.id + k);
      std::memcpy(*menu, &id, 2);  // the menu's id word
      g->menus[run.slot + k] = menu;
    }
  }
  if (MenuHandle fonts = g->menus[kFontMenuSlot]) {
    for (const std::string& name : FontNameList()) {
      // Appended as a plain item, then named: a font name may hold the
      // characters that item texts read as marks.
      static const uint8_t kPlaceholder[] = {1, 'x'};
      AppendMenuItems(fonts, kPlaceholder);
      Str255 item;
      VTFromCText(item, name.c_str());
      WriteMenuItemText(fonts, MenuItemCount(fonts), item);
    }
  }
}

void LoadPictures(VTPackageGlobals* g) {
  for (int16_t i = 0; i < 3; ++i) g->pictures[i] = DetachedResource(FourCC("PICT"), int16_t(i + 1));
  for (int16_t i = 0; i < 10; ++i) {
    Handle cursor = OwnResource(FourCC("CURS"), kCursorIds[i]);
    if (cursor == nullptr) continue;
    const int32_t n = HandleByteSize(cursor) < 68 ? HandleByteSize(cursor) : 68;
    std::memcpy(g->cursors[i], *cursor, size_t(n));
  }
  for (int16_t i = 0; i < 2; ++i) g->pixelPatterns[i] = OwnResource(FourCC("ppat"), int16_t(i + 1));
  for (int16_t i = 0; i < 6; ++i) g->colorIcons[i] = DetachedResource(FourCC("cicn"), int16_t(i + 1));
}

}  // namespace

void VTSetPackageCursor(Handle package, int16_t id) {
  const VTPackageGlobals* g = VTPackage(package);
  for (int16_t i = 0; i < 10; ++i) {
    if (kCursorIds[i] != id) continue;
    const uint8_t* bytes = g->cursors[i];
    Cursor cursor{};
    bool any = false;
    for (int16_t k = 0; k < 16; ++k) {
      cursor.data[k] = LoadBE16(bytes + 2 * k);
      cursor.mask[k] = LoadBE16(bytes + 32 + 2 * k);
      any = any || cursor.mask[k] != 0;
    }
    cursor.hotSpot = {int16_t(LoadBE16(bytes + 64)), int16_t(LoadBE16(bytes + 66))};
    if (!any) break;
    SetCursor(&cursor);
    return;
  }
  SetArrowCursor();
}

uint32_t VTNewAreaToken(Handle context) { return AreaTokens().Register(context); }
void VTReleaseAreaToken(uint32_t token) { AreaTokens().Release(token); }
Handle VTAreaOfToken(uint32_t token) { return static_cast<Handle>(AreaTokens().Lookup(token)); }

uint16_t VTHostVersion() {
  const uint16_t v = uint16_t(hostVersion & 0xFFFF);
  return v < 0x600 ? uint16_t(v - 0x200) : v;
}

bool VTHostFlag25() { return (hostFlags & (1u << 25)) != 0; }
int16_t VTPatternCount() { return patternCount; }

bool VTColourTableEntry(int16_t number, VTRGB* out) {
  const int16_t id = OwnNumber(FourCC("clut"), 2000);
  Handle table = id != 0 ? FetchResource(FourCC("clut"), id) : nullptr;
  if (table == nullptr) return false;
  const int32_t size = HandleByteSize(table);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*table);
  const int32_t at = 8 + 8 * (number - 1);
  const bool found = size >= 8 && number >= 1 && number <= int32_t(LoadBE16(bytes + 6)) + 1 && at + 8 <= size;
  if (found) *out = {LoadBE16(bytes + at + 2), LoadBE16(bytes + at + 4), LoadBE16(bytes + at + 6)};
  ReleaseResourceData(table);
  return found;
}

int32_t VTInitPackage(Handle* out) {
  *out = AllocZeroedHandle(int32_t(sizeof(VTPackageGlobals)));
  if (*out == nullptr) return kVTNoMemory;
  Handle h = *out;
  LockHandle(h);
  VTPackageGlobals* g = VTPackage(h);
  g->resourceStackDepth = -1;
  g->ownResourceFile = CurrentResourceFile();

  EntryParamBlock b;
  VTClearParamBlock(&b);
  // A host that does not answer counts as one of version 0 with no flags,
  // so no newer host's service is taken for granted.
  if (VTSendHost(EX_HOST_INFO, &b) != 0) VTClearParamBlock(&b);
  hostFlags = uint32_t(b.long1);
  hostVersion = uint32_t(b.long2);

  patternCount = 32;
  const int16_t patterns = OwnNumber(FourCC("PAT#"), 256);
  Handle list = patterns ? FetchResource(FourCC("PAT#"), patterns) : nullptr;
  if (list != nullptr && HandleByteSize(list) >= 2) patternCount = int16_t(LoadBE16(*list));
  LoadMenus(g);
  LoadPictures(g);

  if (const GDevice* screen = MainDisplayDevice()) {
    const Rect& r = screen->pixels.bounds;
    g->defaultWindowRect[0] = int16_t(r.left + 10);
    g->defaultWindowRect[1] = int16_t(r.top + 40);
    g->defaultWindowRect[2] = int16_t(r.right - 16);
    g->defaultWindowRect[3] = int16_t(r.bottom - 16);
  }
  VTCopyText(g->packageName, kProductName);
  g->titleFromPackageName = 1;
  g->fileCreator = FourCC("GTvT");
  g->reportFileType = FourCC("gVT2");
  CopyCString(g->reportExtension, "VTP");
  g->textFileType = FourCC("TEXT");
  CopyCString(g->textExtension, "TXT");
  g->reloadSwitchA = g->reloadSwitchB = 2;
  UnlockHandle(h);

  VTLoadSectionLabels(h);
  VTLoadPackageTexts(h);
  if (VTHostVersion() >= 0x600) {
    const int16_t tips = OwnNumber(FourCC("STR#"), kTipStringsList);
    Handle strings = tips ? FetchResource(FourCC("STR#"), tips) : nullptr;
    VTPackage(h)->tipStrings = VTDuplicate(strings);
  }
  Handle areas = AllocEmptyHandle();
  VTPackage(h)->areaList = areas;
  LoadDefaultWindowSize(VTPackage(h));
  Str255 suffix;
  VTPluginString(suffix, kTitleSuffixList, kTitleSuffixItem);
  if (suffix[0] > 15) suffix[0] = 15;
  VTCopyText(VTPackage(h)->titleSuffix, suffix);

  if (VTHostFlag25()) return int32_t(hostFlags & (1u << 25));
  return OpenPrinterOnce();
}

void VTDisposePackage(Handle package) {
  if (package == nullptr) return;
  VTDropCloseRequests();
  VTPackage(package)->tearingDown = 1;
  for (;;) {
    Handle areas = VTPackage(package)->areaList;
    if (areas == nullptr || HandleByteSize(areas) < 4) break;
    uint32_t first;
    std::memcpy(&first, *areas, 4);
    Handle context = VTAreaOfToken(first);
    if (context != nullptr) VTDisposeAreaContext(context);
    // Whatever the context did, its entry goes: the loop always shortens.
    VTUnregisterArea(package, first);
  }
  VTPackageGlobals* g = VTPackage(package);
  VTFreeHandle(&g->areaList);
  VTFreeHandle(&g->tipStrings);
  for (Handle& menu : g->menus) {
    if (menu == nullptr) continue;
    RemoveMenuFromBar(MenuRecordId(menu));
    DisposeMenuRecord(menu);
    menu = nullptr;
  }
  for (Handle& picture : g->pictures) VTFreeHandle(&picture);
  for (Handle& icon : g->colorIcons) VTFreeHandle(&icon);
  FreeHandle(package);
}

void VTLoadPackageTexts(Handle package) {
  for (int16_t n = 1; n <= 8; ++n) {
    Str255 text;
    VTPluginString(text, kPackageTextsList, n);
    if (text[0] > 31) text[0] = 31;
    VTPackageText& entry = VTPackage(package)->packageTexts[n - 1];
    entry.number = n;
    std::memcpy(entry.text, text, size_t(text[0]) + 1);
    // The first six name the run's variables.
    if (n <= 6) {
      uint8_t* name = VTPackage(package)->runVariableNames[n - 1];
      std::memset(name, 0, sizeof VTPackage(package)->runVariableNames[n - 1]);
      std::memcpy(name, text, size_t(text[0]) + 1);
    }
  }
}

void VTLoadSectionLabels(Handle package) {
  VTSectionTable measured{};
  for (int16_t k = 0; k < kVTSectionCount; ++k) {
    Str255 name;
    VTPluginString(name, kSectionNamesList, int16_t(k + 1));
    // The menu item's text without its last character (its mark).
    if (name[0] > 0) name[0] = uint8_t(name[0] - 1);
    if (name[0] > 31) name[0] = 31;
    std::memcpy(measured.labels[k].text, name, size_t(name[0]) + 1);
  }
  VTMeasureSectionLabels(&measured);
  std::memcpy(VTPackage(package)->defaultSectionLabels, measured.labels, sizeof measured.labels);
}

int16_t VTRegisterArea(Handle package, uint32_t reference) {
  Handle areas = VTPackage(package)->areaList;
  const int32_t size = HandleByteSize(areas);
  ResizeHandle(areas, size + 4);
  if (LastMemoryError() != 0) return LastMemoryError();
  std::memcpy(*areas + size, &reference, 4);
  return 0;
}

void VTUnregisterArea(Handle package, uint32_t reference) {
  Handle areas = VTPackage(package)->areaList;
  const int32_t size = HandleByteSize(areas);
  for (int32_t at = 0; at + 4 <= size; at += 4) {
    uint32_t entry;
    std::memcpy(&entry, *areas + at, 4);
    if (entry != reference) continue;
    std::memmove(*areas + at, *areas + at + 4, size_t(size - at - 4));
    ResizeHandle(areas, size - 4);
    return;
  }
}

Handle VTFindAreaContext(Handle package, uint32_t reference) {
  if (package == nullptr || reference == 0) return nullptr;
  Handle areas = VTPackage(package)->areaList;
  const int32_t size = areas ? HandleByteSize(areas) : 0;
  for (int32_t at = 0; at + 4 <= size; at += 4) {
    uint32_t entry;
    std::memcpy(&entry, *areas + at, 4);
    if (entry == reference) return VTAreaOfToken(reference);
  }
  return nullptr;
}

int32_t VTMenuCommandNumber(int32_t menuAndItem) {
  const int32_t menu = menuAndItem >> 16, item = menuAndItem & 0xFFFF;
  // Items listed in order map to base + 1, base + 2 ...; others to the base.
  auto listed = [item](int32_t base, std::initializer_list<int32_t> items) {
    int32_t n = 1;
    for (int32_t i : items) {
      if (i == item) return base + n;
      ++n;
    }
    return base;
  };
  switch (menu) {
    case 220: return 1000 + item;
    case 221: return 7000 + item;
    case 222: return listed(1100, {1, 2, 3});
    case 18000: return item;
    case 18001: return listed(100, {1, 2, 3, 5, 6, 8, 10, 11, 12, 14});
    case 18002: return listed(200, {1, 3, 4, 5, 6, 8, 10, 11, 12, 13, 15, 16, 17, 19, 20, 21, 22});
    case 18003: return listed(300, {1, 2, 4, 5, 7, 9, 10, 12, 13, 15, 17, 18, 19});
    case 18004: return listed(400, {1, 2, 3, 5, 7});
    case 18016: return 2000 + item;
    case 18017: return listed(6000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 16});
    case 18018: return 3000 + item;
    case 18019: return 4000 + item;
    case 18020: return listed(5000, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    default: return 0;
  }
}

int16_t VTSystemFontNumber() {
  static const uint8_t kName[] = {13, 'M', 'S', ' ', 'S', 'a', 'n', 's', ' ', 'S', 'e', 'r', 'i', 'f'};
  int16_t number = 0;
  FontNumberByName(kName, &number);
  return number;
}

void* VTLockHandleSaved(Handle h, uint8_t* state) {
  *state = GetHandleFlags(h);
  if (LastMemoryError() == 0) LockHandle(h);
  return *h;
}

void VTRestoreHandleState(Handle h, uint8_t state) { SetHandleFlags(h, state); }

void VTPushResourceFile(Handle package) {
  VTPackageGlobals* g = VTPackage(package);
  ++g->resourceStackDepth;
  if (g->resourceStackDepth < 15) g->resourceStack[g->resourceStackDepth] = CurrentResourceFile();
  if (CurrentResourceFile() != g->ownResourceFile) SelectResourceFile(g->ownResourceFile);
}

void VTVersionText(StringPtr out) {
  VTFromCText(out, "v2.6");
  Handle vers = FetchResource(FourCC("vers"), 1);
  if (vers == nullptr || HandleByteSize(vers) <= 6) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*vers);
  if (6 + 1 + bytes[6] <= HandleByteSize(vers)) std::memcpy(out, bytes + 6, size_t(bytes[6]) + 1);
}

void VTPopResourceFile(Handle package) {
  VTPackageGlobals* g = VTPackage(package);
  if (g->resourceStackDepth < 0) return;
  if (g->resourceStackDepth < 15) SelectResourceFile(g->resourceStack[g->resourceStackDepth]);
  --g->resourceStackDepth;
}
