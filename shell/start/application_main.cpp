/*
 * Carries the server from its first resource read to its last release. ApplicationMain is the
 * spine: it opens the program's resources, starts the framework, decodes the settings, creates an
 * off-screen main window and calls StartupInit, then hands control to the hooks given to
 * InstallProgramServices. That installation has to come first, because a hook left null is simply
 * skipped and a null host entry is replaced by one that does nothing. Results of the start, such
 * as the settings, the title height and the system version flags, stay in globals that later steps
 * read, so the order of the calls matters. Two early checks can end the run before any hook other
 * than the host entry is used.
 */
#include "shell/start/application_main.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "framework/root/swap_rsrc.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/config/registry.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/layer_start.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"
#include "shell/fonts/default_fonts.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/process_windows.h"
#include "shell/start/program_start.h"
#include "shell/start/server_menus.h"
#include "shell/system/collation_lists.h"
#include "shell/system/database_cache.h"
#include "shell/system/event_log_source.h"
#include "shell/system/program_folders.h"
#include "shell/system/service_mode.h"
#include "shell/ui/clipboard_hook.h"
#include "shell/ui/file_type_registration.h"
#include "shell/ui/help_menu.h"
#include "shell/ui/toolbox_wrappers.h"
#include "shell/ui/tray_icon.h"
#include "shell/ui/window_helpers.h"

AppSettingsRecord AppSettings = {};
// Stays 0 until the program's resources are open. A positive value makes OpenApplicationResources
// return at once.
int16_t ApplicationResourceFile = 0;
int32_t TotalMemory = 0;
uint8_t QuitKeyFlag = 0;
// Holds values already passed through CorrectInterfaceSettings once LoadInterfaceSettings has run.
// StartupInit takes the default fonts from them.
int16_t InterfaceSettings[10] = {};
Str63 MacPluginFolderName = {0};
Str63 WinPluginFolderName = {0};
bool SystemVersionAtLeast1000 = false;
bool SystemVersionAtLeast1030 = false;
char ApplicationFilePath[260] = {0};
int32_t GraphicsFeatures = 0;
Handle StartupColorTable = nullptr;
bool QuickTimePresent = false;
bool VirtualMemoryPresent = false;
Cursor StartupCursors[2] = {};
int16_t WindowTitleHeight = 0;
int16_t StartupLineHeight = 0;
// Owned here: StartupInit creates it once, and ApplicationMain deletes it after the subsystems
// have ended.
TrayIcon* ServerTrayIcon = nullptr;
Rect StartupScreenRect = {0, 0, 0, 0};

namespace {

// A copy of the caller's table. Hooks are null until one is installed, so each use tests its hook
// first.
ProgramServices services = {};

// The host entry while no plug-in host is installed: answers nothing.
void NoHostEntry(int16_t, EntryParamBlock*) {}

// 768 * 1024 bytes. With the count of 5 below, these fallbacks give 3932160 bytes in
// ApplyMemorySettings.
constexpr int32_t kDefaultBlockBytes = 786432;
constexpr int32_t kDefaultBlockCount = 5;

// Copies a length-prefixed name, cut to 33 bytes, or the C string fallback when the item is empty.
// The fallback is not cut, so it must fit a Str63 with its length byte. No terminating zero is
// added.
void CopyName(Str63 destination, ConstStringPtr item, const char* fallback) {
  if (item[0] != 0) {
    const uint8_t n = std::min<uint8_t>(item[0], 33);
    destination[0] = n;
    std::memcpy(destination + 1, item + 1, n);
    return;
  }
  destination[0] = uint8_t(std::strlen(fallback));
  std::memcpy(destination + 1, fallback, destination[0]);
}

// A text value of an open key as a length-prefixed text; false when missing.
bool ReadRegistryText(win::HKEY key, const char* name, Str255 text) {
  uint8_t buffer[256];
  // In and out: the room in the buffer going in, the size of the value coming out.
  uint32_t size = sizeof buffer;
  uint32_t type = 0;
  if (win::RegQueryValueExA(key, name, nullptr, &type, buffer, &size) != 0) return false;
  // The value may lack a terminating zero, so the scan stops at the size read and at 254 bytes.
  // The length therefore fits its one-byte prefix and the text fits a Str255.
  const uint32_t length = uint32_t(strnlen(reinterpret_cast<const char*>(buffer), std::min<uint32_t>(size, 254)));
  text[0] = uint8_t(length);
  std::memcpy(text + 1, buffer, length);
  return true;
}

// The program's own resources: the framework's types among them (file
// dialogs, toolbars) and the settings record are stored big-endian and read
// in machine order.
int32_t SwapProgramResource(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  if (type == kAppSettingsType) {
    // Template 51 serves both directions (its fields are fixed). Without the
    // templates the same layout by type, so that the memory sizes never read
    // byte-reversed.
    int32_t covered = 0;
    (void)SwapByTemplate(ResourceTypeTemplate(type), data, 0, &covered, byteSize);  // `covered` tells
    // Still 0 when no template handled the record. Only then is the built-in layout used, since
    // swapping twice would restore the stored byte order.
    if (covered == 0) {
      // The list of types ends with a 0 entry, and the position found in it tells
      // SwapApplicationResource which layout to apply.
      for (int16_t i = 0; ApplicationSwapTypes[i] != 0; ++i)
        if (ApplicationSwapTypes[i] == type) SwapApplicationResource(direction, i, data, byteSize);
    }
    return 1;
  }
  return SwapRsrcProc(direction, type, byteSize, data);
}

// "ByteSwap.TXT" beside the program, else the program's 'Swap' 256.
void LoadProgramSwapTemplates() {
  char path[1024];
  const uint32_t n = win::GetModuleFileNameA(nullptr, path, sizeof path);
  FileSpec program = {};
  // A result as long as the buffer may be a cut path, so it is treated like a failure. Going on
  // without templates is possible because SwapProgramResource has its own layout for the settings
  // record.
  if (n == 0 || n >= sizeof path || SpecFromNativePath(path, &program) != 0) return;
  const OSErr err = LoadSwapTemplates(&program);
  if (err != 0) std::fprintf(stderr, "QZServer: the swap templates did not load (error %d)\n", int(err));
}

void LoadInterfaceSettings() {
  // Zeroed first, so a missing or short resource reads as zeros, which the correction below then
  // judges. With no resource at all the result is 0, 12, 9, 0, 9, and the same five again.
  uint8_t bytes[kInterfaceSettingsSize] = {};
  Handle h = FetchResource(kInterfaceSettingsType, 0);
  if (h != nullptr) std::memcpy(bytes, *h, size_t(std::min(HandleByteSize(h), kInterfaceSettingsSize)));
  for (int32_t i = 0; i < 10; ++i) InterfaceSettings[i] = int16_t(LoadLE16(bytes + 2 * i));
  CorrectInterfaceSettings(InterfaceSettings);
}

constexpr int16_t kNoLayerVersionList = 164;
constexpr int16_t kNotEnoughMemoryList = 80;
constexpr int16_t kStartupColorTableId = 2000;
constexpr int16_t kServerWindowTitleList = 33;
constexpr int16_t kServerWindowTitleItem = 5;
// Far outside every screen: the server's main window is a drawing port, not
// something to look at.
constexpr int16_t kMainWindowCorner = -10000;
constexpr int16_t kMeasureWindowAt = -20000;
// Keeps the window's near corner inside 16-bit coordinates: -10000 - 16000 = -26000, still above
// -32768.
constexpr int32_t kLargestMainWindowSide = 16000;
constexpr int16_t kMeasureWindowSide = 200;

WindowPtr serverMainWindow = nullptr;

void ServerWindowTitle(Str255 title) {
  GetIndexedString(title, kServerWindowTitleList, kServerWindowTitleItem);
  if (title[0] != 0) return;
  // The first byte is the length, 9 for the nine characters that follow. The copy also takes the C
  // string's closing zero, which the length leaves out.
  static const uint8_t kName[] = "\x09QZ Server";
  std::memcpy(title, kName, sizeof kName);
}

// Only shows the first string of the list. The stopping is done by the callers, which return after
// it.
void AlertAndStop(int16_t list) {
  Str255 message;
  GetIndexedString(message, list, 1);
  BasicAlert(message);
}

}  // namespace

// Called by ApplicationMain and again by StartupInit; the second call does nothing once the file
// is open. After a failure the global stays 0, so a later call tries again.
void OpenApplicationResources() {
  if (ApplicationResourceFile > 0) return;
  const int16_t programResources = OpenProgramResources();
  if (programResources <= 0) return;
  ApplicationResourceFile = programResources;
  // Must be set before the settings record is fetched, because DecodeAppSettings expects the
  // fields in little-endian order.
  SetResourceSwapProc(programResources, SwapProgramResource);
}

static InstallSlot programServicesSlot("InstallProgramServices", SlotNeed::kFilledAtStart);
// Takes a copy, so later changes to the caller's table have no effect here. Null empties the table
// again.
void InstallProgramServices(const ProgramServices* s) {
  programServicesSlot.Fill(s != nullptr);
  services = s ? *s : ProgramServices{};
}

AppSettingsRecord DecodeAppSettings(const uint8_t* bytes, int32_t size) {
  // A zero-filled copy of fixed size: a short record reads as zeros past its end, a long one is
  // cut, and the fixed offsets below stay inside the buffer.
  uint8_t b[kAppSettingsSize] = {};
  if (bytes != nullptr && size > 0) std::memcpy(b, bytes, size_t(std::min(size, kAppSettingsSize)));
  AppSettingsRecord r = {};
  r.placementMode = int16_t(LoadLE16(b + 26));
  r.placementCorner1 = int32_t(LoadLE32(b + 28));
  r.placementCorner2 = int32_t(LoadLE32(b + 32));
  r.keptSize = int32_t(LoadLE32(b + 40));
  r.requiredMemory = int32_t(LoadLE32(b + 44));
  r.fontLeadingFloor = int16_t(LoadLE16(b + 60));
  r.fontLineGrid = int16_t(LoadLE16(b + 72));
  r.fontGridLines = int16_t(LoadLE16(b + 74));
  r.cacheUnits = int16_t(LoadLE16(b + 82));
  r.blockCount = int16_t(LoadLE16(b + 84));
  r.blockSizeKB = int16_t(LoadLE16(b + 86));
  // Only zero counts as not set; a negative value passes through. The replacements amount to a
  // cache of 64 * 16384 = 1048576 bytes and 2 blocks of 768 KB.
  if (r.cacheUnits == 0) r.cacheUnits = 64;
  if (r.blockCount == 0) r.blockCount = 2;
  if (r.blockSizeKB == 0) r.blockSizeKB = 768;
  return r;
}

// Also corrects the record it is given: the required memory is raised to its floor before the
// comparison, and a kept size of 0 becomes 50000. On a new system the answer is true whatever the
// record asks for.
bool CheckMemoryAvailable(AppSettingsRecord* settings, bool newSystem) {
  if (settings->requiredMemory < kRequiredMemoryFloor) settings->requiredMemory = kRequiredMemoryFloor;
  if (settings->keptSize == 0) settings->keptSize = 50000;
  return newSystem || settings->requiredMemory <= kAvailableMemoryOnOldSystems;
}

// Turns the record's units into the stored ones: id 0 is a block's size in bytes, 1 the number of
// blocks, -2 the cache in bytes. The products fit 32 bits, as even 32767 * 16384 is 536854528.
int32_t MemorySettingAtStart(const AppSettingsRecord& settings, int16_t id) {
  switch (id) {
    case 0:
      return int32_t(settings.blockSizeKB) * 1024;
    case 1:
      return settings.blockCount;
    case -2:
      return int32_t(settings.cacheUnits) * 16384;
    default:
      return 0;
  }
}

int32_t ApplyMemorySettings(const AppSettingsRecord& settings) {
  for (int16_t id : {int16_t(0), int16_t(1), int16_t(-2)}) {
    // Zero means the setting has no value yet, so the record's value is written. A nonzero value
    // already there wins over the record.
    if (ResReadLong(kMemorySettingType, id, 0) == 0) {
      // Not kept, the setting reads as the same value at the next start too.
      (void)ResWriteLong(kMemorySettingType, id, MemorySettingAtStart(settings, id));
    }
  }
  // Read back rather than taken from the record, so that values already there count. With the
  // record's defaults just written, this gives 786432 * 2 = 1572864 bytes.
  const int32_t size = ResReadLong(kMemorySettingType, 0, kDefaultBlockBytes);
  const int32_t count = ResReadLong(kMemorySettingType, 1, kDefaultBlockCount);
  // Both come from a file: keep the product inside 32 bits.
  if (size <= 0 || count <= 0) return 0;
  // Multiplied in 64 bits, as the 32-bit product could overflow. A size of 1048576 with a count of
  // 4096 makes 4294967296 and is answered as 2147483647.
  if (int64_t(size) * count > INT32_MAX) return INT32_MAX;
  return size * count;
}

void CorrectInterfaceSettings(int16_t v[10]) {
  struct Rule {
    int16_t floor;
    int16_t replacement;
  };
  // One row per setting, the second five repeating the first. A floor of 0 lets zero stand and
  // replaces only negative values; a floor of 1 replaces zero too. So 0 in the first setting stays
  // 0, while 0 in the second becomes 12.
  static const Rule kRules[10] = {{0, 1}, {1, 12}, {1, 9}, {0, 4}, {1, 9},
                                  {0, 1}, {1, 12}, {1, 9}, {0, 4}, {1, 9}};
  for (int32_t i = 0; i < 10; ++i) {
    if (v[i] < kRules[i].floor) v[i] = kRules[i].replacement;
  }
}

void SetPluginFolderNames() {
  Str255 item;
  GetIndexedString(item, kPluginFolderNamesList, 1);
  CopyName(MacPluginFolderName, item, "MacQZX");
  GetIndexedString(item, kPluginFolderNamesList, 2);
  CopyName(WinPluginFolderName, item, "WinQZX");
}

// Answers 0 only when both values were read, else -1. Both texts are emptied first, but the owner
// may be filled although the organisation is missing, so callers should go by the result.
int16_t GetRegisteredOwner(Str255 owner, Str255 organisation) {
  owner[0] = 0;
  organisation[0] = 0;
  win::HKEY key = 0;
  if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\QZ\\Setup", 0, win::KEY_READ, &key) != 0) return -1;
  // The value names are looked up exactly as spelled here; a changed spelling would no longer find
  // values stored under them.
  const bool both = ReadRegistryText(key, "RegistredOwner", owner) &&
                    ReadRegistryText(key, "RegistredOrganisation", organisation);
  win::RegCloseKey(key);
  return both ? 0 : -1;
}

bool CheckSystemVersions() {
  int32_t version = 0;
  // Without an answer to this query the program cannot go on: the alert is shown and
  // ApplicationMain ends the framework.
  if (QuerySystemFeature(FourCC("dllv"), &version) != 0) {
    AlertAndStop(kNoLayerVersionList);
    return false;
  }
  int32_t system = 0;
  (void)QuerySystemFeature(FourCC("sysv"), &system);  // an unknown feature leaves 0
  // Versions compare as hexadecimal numbers: 0x1030 sets both flags, 0x1000 only the first, 0x0FFF
  // neither.
  SystemVersionAtLeast1000 = system >= 0x1000;
  SystemVersionAtLeast1030 = system >= 0x1030;
  return true;
}

void InitShellGlobals() {
  // readlink writes no terminating zero, so one byte is kept for it. On failure the path becomes
  // an empty string, and a path longer than 259 bytes is cut.
  const ssize_t n = readlink("/proc/self/exe", ApplicationFilePath, sizeof ApplicationFilePath - 1);
  ApplicationFilePath[n > 0 ? n : 0] = 0;
}

void InitGraphicsFeatures() {
  (void)QuerySystemFeature(FourCC("qdrw"), &GraphicsFeatures);  // an unknown feature leaves 0
  // Frees the table of an earlier call, so that running this again does not leak it.
  if (StartupColorTable) FreeHandle(StartupColorTable);
  StartupColorTable = LoadColorTable(kStartupColorTableId);
  int32_t answer = 0;
  QuickTimePresent = QuerySystemFeature(FourCC("qtim"), &answer) == 0;
  // An answer alone is not enough here: its lowest bit must be set as well.
  VirtualMemoryPresent = QuerySystemFeature(FourCC("vm  "), &answer) == 0 && (answer & 1) != 0;
}

void LoadStartupCursors() {
  for (int16_t i = 0; i < 2; ++i) {
    // The arrow stands in when the resource is missing or too short, so both entries can be used
    // in any case.
    Cursor c = ArrowCursor();
    Handle h = LoadCursorResource(int16_t(i + 1));
    if (h && HandleByteSize(h) >= kCursorResourceBytes) {
      const uint8_t* b = reinterpret_cast<const uint8_t*>(*h);
      for (int32_t row = 0; row < 16; ++row) {
        // The bytes are read as big-endian: 32 of image, 32 of mask, then the hot spot, vertical
        // before horizontal. The last read ends at byte 67, which is why the size is checked
        // first.
        c.data[row] = LoadBE16(b + 2 * row);
        c.mask[row] = LoadBE16(b + 32 + 2 * row);
      }
      c.hotSpot.v = int16_t(LoadBE16(b + 64));
      c.hotSpot.h = int16_t(LoadBE16(b + 66));
    }
    StartupCursors[i] = c;
  }
}

const CompiledCodeServices* CompiledCodeServicesTable() { return nullptr; }
void FillCompiledCodeServices() {}

Rect MainWindowPlacement(const AppSettingsRecord& settings, const Rect& screen, int16_t titleHeight) {
  // Only these two modes use the stored corners. Each corner packs the vertical coordinate in its
  // high half and the horizontal in its low half: 0x00140032 is top 20, left 50.
  if (settings.placementMode == 2 || settings.placementMode == 3) {
    Rect r;
    r.top = int16_t(uint32_t(settings.placementCorner1) >> 16);
    r.left = int16_t(settings.placementCorner1 & 0xFFFF);
    r.bottom = int16_t(uint32_t(settings.placementCorner2) >> 16);
    r.right = int16_t(settings.placementCorner2 & 0xFFFF);
    // Corners from the file that make no rectangle give the screen's.
    if (r.bottom > r.top && r.right > r.left) return r;
  }
  Rect r = screen;
  r.top = int16_t(r.top + titleHeight);
  // Taking off the title height can leave a very low screen with no height. At least one unit is
  // kept, so the rectangle is never empty.
  if (r.bottom <= r.top) r.bottom = int16_t(r.top + 1);
  if (r.right <= r.left) r.right = int16_t(r.left + 1);
  return r;
}

WindowPtr CreateServerMainWindow(const AppSettingsRecord& settings) {
  DisposeServerMainWindow();
  const Rect measureBounds = {kMeasureWindowAt, kMeasureWindowAt, int16_t(kMeasureWindowAt + kMeasureWindowSide),
                              int16_t(kMeasureWindowAt + kMeasureWindowSide)};
  // An invisible trial window, 200 on each side, made only to learn how much height the layer's
  // window frame takes above the content.
  WindowPtr measure = NewWindowRecord(nullptr, &measureBounds, reinterpret_cast<ConstStringPtr>("\0"), false, 0,
                                      nullptr, false, 0);
  WindowTitleHeight = 0;
  if (measure) {
    Rect structure, content;
    RegionBounds(measure->strucRgn, &structure);
    RegionBounds(measure->contRgn, &content);
    // The frame's top lies above the content's, so the difference is the title height: tops of
    // -20022 and -20000 give 22. It stays 0 when the trial window could not be made.
    WindowTitleHeight = int16_t(content.top - structure.top);
  }
  Rect screen;
  GetMainScreenRect(&screen, false);
  Rect r = MainWindowPlacement(settings, screen, WindowTitleHeight);
  // The corners may come from the settings file: the size stays one that
  // fits between the far corner and the coordinates' end.
  const int16_t width = int16_t(std::clamp<int32_t>(int32_t(r.right) - r.left, 1, kLargestMainWindowSide));
  const int16_t height = int16_t(std::clamp<int32_t>(int32_t(r.bottom) - r.top, 1, kLargestMainWindowSide));
  // Only the size of the placement is kept. A window 800 wide and 500 high gets top -10500 and
  // left -10800, with its bottom and right at -10000.
  r = {int16_t(kMainWindowCorner - height), int16_t(kMainWindowCorner - width), kMainWindowCorner,
       kMainWindowCorner};
  Str255 title;
  ServerWindowTitle(title);
  serverMainWindow = NewWindowRecord(nullptr, &r, title, true, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
  if (serverMainWindow) {
    serverMainWindow->windowKind = kUserWindowKind;
    // The layer may make the window smaller than asked: its far corner is
    // put where it belongs from the size it has.
    Rect made;
    RegionBounds(serverMainWindow->contRgn, &made);
    // If 800 was asked and the layer made 700, the left edge moves to -10700, which brings the
    // right edge back to -10000.
    MoveWindowRecord(serverMainWindow, int16_t(kMainWindowCorner - (made.right - made.left)),
                     int16_t(kMainWindowCorner - (made.bottom - made.top)), true);
    SelectWindowRecord(serverMainWindow);
  }
  if (measure) DisposeWindowRecord(measure);
  // Set after the trial window is gone, so the current port is the main window's and not one just
  // disposed of.
  if (serverMainWindow) SetCurrentPort(&serverMainWindow->port);
  SetServerMainWindow(serverMainWindow);
  return serverMainWindow;
}

void DisposeServerMainWindow() {
  if (!serverMainWindow) return;
  // The shared reference is cleared before the window goes, so nobody can pick up a disposed
  // window through it. The live check covers a window already closed elsewhere, and the null at
  // the end makes a second call harmless.
  SetServerMainWindow(nullptr);
  if (IsLiveWindow(serverMainWindow)) DisposeWindowRecord(serverMainWindow);
  serverMainWindow = nullptr;
}

// Runs after LoadInterfaceSettings and CheckSystemVersions, whose results it uses for the fonts
// and the menus. Failures to load the language's symbols or set memory aside are reported, and the
// start goes on.
void StartupInit() {
  StartServiceMode(ProgramCommandLine);
  OpenApplicationResources();
  SetPluginFolderNames();
  quitFlag = 0;
  LoadTextSettings();
  SetStartupDefaultFonts(InterfaceSettings);
  InitCollationTables();
  BuildCollationTables();
  RegisterServerFileType();
  if (OSErr err = LoadLanguageSymbols())
    std::fprintf(stderr, "QZServer: the language's symbols cannot be loaded (error %d)\n", int(err));
  if (OSErr err = StartLowMemoryCallback())
    std::fprintf(stderr, "QZServer: no memory reserve could be set aside (error %d)\n", int(err));
  InstallObjectStreams();
  InstallShellProcessServices();
  InstallFontMetricsPatch();
  // Comes after the resources and the language's symbols, because this hook may make the demo
  // database, whose methods are parsed.
  if (services.installSubsystems) services.installSubsystems();
  // The layer's drawing options of the server (EPS pictures when printed so).
  EmulationOption(1, 15, 0x8000);
  EmulationOption(1, 54, 0);
  EmulationOption(1, 44, 1);
  PictureDrawingOption(0, 0, 0x4000, 0x4000);
  if (PrintEPS) PictureDrawingOption(0, 0, 16, 16);
  if (!ServerTrayIcon) ServerTrayIcon = new TrayIcon();
  if (ServerTrayIcon) ServerTrayIcon->SetAutoHide(true);
  BuildServerMenus(SystemVersionAtLeast1000);
  // The frame's Help menu keeps the items it has now: the program's help
  // entries go between them and its last item from the first opening on.
  InitHelpMenu();
  FillCompiledCodeServices();
  Str255 name;
  // The same string as the main window's title, with the same fallback, so the event log's source
  // carries the window's name.
  GetIndexedString(name, 33, 5);
  if (name[0] == 0) {
    static const uint8_t kName[] = "\x09QZ Server";
    std::memcpy(name, kName, sizeof kName);
  }
  OpenEventLog(name, reinterpret_cast<ConstStringPtr>("\x09QZMSG.DLL"));
  if (services.readProxySettings) services.readProxySettings();
}

void ApplicationMain() {
  // The program's own resources are the application resource file from the
  // start: the settings record and the swap templates are among them.
  OpenApplicationResources();
  UseFrameworkViews();  // the framework's start then starts its graphics
  InitFramework(services.hostEntry ? services.hostEntry : NoHostEntry);
  if (!CheckSystemVersions()) {
    EndFramework();
    return;
  }
  InitShellGlobals();
  InitGraphicsFeatures();
  QuitKeyFlag = 1;
  LoadProgramSwapTemplates();
  InstallShellCallbacks();
  RFInit();
  OpenPreferencesFile();
  Handle settings = FetchResource(kAppSettingsType, 0);
  // A missing record is decoded as an empty one, which gives the defaults instead of stopping the
  // start.
  AppSettings = settings ? DecodeAppSettings(reinterpret_cast<const uint8_t*>(*settings), HandleByteSize(settings))
                         : DecodeAppSettings(nullptr, 0);
  TotalMemory = ApplyMemorySettings(AppSettings);
  LoadStartupCursors();
  // Needs the version flag set by CheckSystemVersions, and comes before the main window exists, so
  // this exit has no window to dispose of.
  if (!CheckMemoryAvailable(&AppSettings, SystemVersionAtLeast1000)) {
    SetArrowCursor();
    AlertAndStop(kNotEnoughMemoryList);
    EndFramework();
    return;
  }
  SetArrowCursor();
  LoadInterfaceSettings();
  CreateServerMainWindow(AppSettings);
  quitFlag = 0;
  StartupInit();
  SetArrowCursor();
  FontInfo font{};
  GetFontMetrics(&font);
  StartupLineHeight = int16_t(font.ascent + font.descent + font.leading);
  // Without a main window the rectangle keeps its initial zeros.
  if (serverMainWindow) StartupScreenRect = serverMainWindow->port.portRect;
  // Clipboard changes are taken as they come from here on.
  ClipboardMainStarted = true;
  if (services.loadSslLibrary) services.loadSslLibrary();
  if (services.loadNetworkComponents) services.loadNetworkComponents();
  if (services.serverRun) services.serverRun();
  // A quit already under way is left to finish through scheduler passes, until its flag clears or
  // no process is live. Otherwise the quit is started here; the two are never combined.
  if (services.quitInProgress && services.quitInProgress()) {
    while (services.quitInProgress() && LiveProcessCount() > 0) SchedulerPass(1);
  } else if (services.quitApplication) {
    services.quitApplication(true);
  }
  // Closes the database services while the cache, the menus and the process table still exist;
  // those are released below.
  if (services.endSubsystems) services.endSubsystems();
  ReleaseDatabaseCache();
  DisposeServerMenus();
  DisposeServerMainWindow();
  delete ServerTrayIcon;
  ServerTrayIcon = nullptr;
  if (StartupColorTable) FreeHandle(StartupColorTable);
  StartupColorTable = nullptr;
  DisposeCollationLists();
  CloseEventLog();
  EndServiceMode();
  DisposeProcessTable();
  EndFramework();
}
