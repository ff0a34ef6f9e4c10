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
