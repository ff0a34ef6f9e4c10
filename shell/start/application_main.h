// ApplicationMain: the program's settings and memory sizes, the start values
// of every subsystem (StartupInit), the SSL library and the network
// components, then the server run until the server quits, then the quit
// sequence and the end of the process table and the framework.
//
// The shell never reaches the subsystems above it (network, web, commands,
// plug-ins) directly: the program's main installs ProgramServices. An absent
// entry is a part that is not there: nothing loads, the run returns at once.
//
// AppSettingsRecord is read from 'CUST' 0 of the program's resources
// (shell/start/app_settings.r, converted by swap template 51; a missing one
// gives every field its default) and is the shell's.
#pragma once

#include <cstdint>

#include "foundation/resources/program_identity.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/window_records.h"

constexpr ResType kAppSettingsType = FourCC("CUST");
constexpr ResType kMemorySettingType = FourCC("mem!");
constexpr ResType kInterfaceSettingsType = FourCC("INT4");
constexpr int32_t kAppSettingsSize = 92;
constexpr int32_t kInterfaceSettingsSize = 34;
constexpr int32_t kRequiredMemoryFloor = 300000;
constexpr int32_t kAvailableMemoryOnOldSystems = 6000000;
constexpr int16_t kPluginFolderNamesList = 10135;

// The fields of 'CUST' 0 that the shell uses (offsets of the resource).
struct AppSettingsRecord {
  int16_t placementMode;     // +26
  int32_t placementCorner1;  // +28
  int32_t placementCorner2;  // +32
  int32_t keptSize;          // +40
  int32_t requiredMemory;    // +44
  // The font metrics adjustment (default_fonts.h): with no line grid, the
  // least leading of a font in 1/256 pixel; else the grid and the lines it
  // steps by.
  int16_t fontLeadingFloor;  // +60
  int16_t fontLineGrid;      // +72
  int16_t fontGridLines;     // +74
  int16_t cacheUnits;        // +82, units of 16384 bytes
  int16_t blockCount;        // +84
  int16_t blockSizeKB;       // +86
};

struct ProgramServices {
  HostEntryProc hostEntry;        // the plug-in call-back
  void (*installSubsystems)();    // the higher subsystems' start values and hooks
  bool (*loadSslLibrary)();
  bool (*loadNetworkComponents)();
  void (*serverRun)();
  bool (*quitInProgress)();
  void (*quitApplication)(bool waitForProcesses);
  void (*endSubsystems)();        // after the quit: what installSubsystems started
  void (*readProxySettings)();    // the system's proxy for outgoing requests
};
void InstallProgramServices(const ProgramServices* services);  // copied

// Start-up values that other parts read.
extern AppSettingsRecord AppSettings;
extern int16_t ApplicationResourceFile;
extern int32_t TotalMemory;
extern uint8_t QuitKeyFlag;
extern int16_t InterfaceSettings[10];
extern Str63 MacPluginFolderName;
extern Str63 WinPluginFolderName;
// The layer's system version is at least 0x1000, and at least 0x1030.
extern bool SystemVersionAtLeast1000;
extern bool SystemVersionAtLeast1030;
// The program file's path (the application file) as the start found it.
extern char ApplicationFilePath[260];
// What the graphics features asked at start answered: the drawing
// features word, colour table 2000 (null when the program has none; the
// shell owns it), QuickTime (never here) and virtual memory.
extern int32_t GraphicsFeatures;
extern Handle StartupColorTable;
extern bool QuickTimePresent;
extern bool VirtualMemoryPresent;
// Cursors 1 and 2 of the layer, as loaded at start.
extern Cursor StartupCursors[2];
// The height of a window title, measured at start; the line height of the
// current font (ascent + descent + leading) and the main window's port
// rectangle as the screen, kept once the start-up is done.
extern int16_t WindowTitleHeight;
extern int16_t StartupLineHeight;
extern Rect StartupScreenRect;

// The server's icon in the notification area, made at start with automatic
// hiding on and not shown (the network's idle pass would show it on a
// re-established link); freed at the end.
class TrayIcon;
extern TrayIcon* ServerTrayIcon;

// Compiled database code would receive this table with every call; the
// server runs interpreted code only, so it stays absent.
struct CompiledCodeServices;
// Null: there is no compiled code and no table for it.
const CompiledCodeServices* CompiledCodeServicesTable();
// Leaves the table absent (nothing would ever read it).
void FillCompiledCodeServices();

// The layer's version ('dllv') and system version ('sysv'): false, after
// the alert of string list 164, when the layer cannot tell its version.
bool CheckSystemVersions();
// The application file (the quit key flag is set beside it).
void InitShellGlobals();
// The drawing features, colour table 2000, QuickTime and virtual memory.
void InitGraphicsFeatures();
// Cursors 1 and 2 into StartupCursors (the arrow where one is missing).
void LoadStartupCursors();
// The server's main window: visible, kind 8, in front, wholly off screen
// (its bottom-right corner at -10000, -10000), sized for the settings'
// placement mode; it becomes the current port and the server's main window.
WindowPtr CreateServerMainWindow(const AppSettingsRecord& settings);
// The rectangle of the main window before it is moved off screen: modes 2
// and 3 take the settings' two corners (v, h each), the others the main
// screen less the title height at the top.
Rect MainWindowPlacement(const AppSettingsRecord& settings, const Rect& screen, int16_t titleHeight);
void DisposeServerMainWindow();

// The record from the bytes of 'CUST' 0 (shorter data reads as zeros), with
// the defaults of the cache, block count and block size applied.
AppSettingsRecord DecodeAppSettings(const uint8_t* bytes, int32_t size);
// Raises the required memory to the floor and gives the kept size its
// default; false when the memory required exceeds what an old system offers
// (newSystem false) and the program must end.
bool CheckMemoryAvailable(AppSettingsRecord* settings, bool newSystem);
// The 'mem!' value written at start for id 0, 1 or -2 when it reads 0.
int32_t MemorySettingAtStart(const AppSettingsRecord& settings, int16_t id);
// Writes the 'mem!' values that read 0 and answers block size x count.
int32_t ApplyMemorySettings(const AppSettingsRecord& settings);
// Replaces the out-of-range values of the ten interface settings.
void CorrectInterfaceSettings(int16_t values[10]);
// Items 1 and 2 of string list 10135, else "MacQZX" and "WinQZX".
void SetPluginFolderNames();
// HKLM "SOFTWARE\QZ\Setup" owner and organisation: 0 when both were read,
// else -1 (the texts are then empty when the key is missing).
int16_t GetRegisteredOwner(Str255 owner, Str255 organisation);

// The program's own resources join the chain as the application resource
// file, with their byte-order conversion; once.
void OpenApplicationResources();

void StartupInit();
void ApplicationMain();
