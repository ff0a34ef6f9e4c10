// The low-memory call-back: what runs when an allocation of the layer cannot
// be met (and, through its fallback to the layer, one of the private heap).
//
// Contract:
// - LowMemoryCallback asks the caches of the whole system for memory, in a
//   fixed order, until the request is met; as a last resort it frees the
//   emergency reserve once and tells the person at the screen. It answers the
//   bytes freed and never runs twice at once (LowMemoryBusy).
// - It does nothing until start-up has put kLowMemoryReady in
//   LowMemoryReadyMark.
// - While ReserveSwitch is 0 a shortage fails quietly: the reserve stays and
//   no alert is shown. The Quiet wrappers (mem_wrappers.h) clear it around
//   their call.
// - The caches belong to subsystems above the foundation; each installs its
//   step with InstallLowMemoryStep. A step answers the bytes it freed. A step
//   that is not installed is skipped.
// - Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr uint32_t kLowMemoryReady = 0x44440502;
constexpr int32_t kEmergencyReserveSize = 64000;
constexpr int32_t kStartMinimumFreeRequest = 10000;
constexpr int16_t kLowMemoryAlertDialog = 900;

extern uint8_t ReserveSwitch;         // 1 in normal operation
extern Handle EmergencyReserve;       // null once released (or never made)
extern int32_t MinimumFreeRequest;    // bytes the call-back tries to free at least
extern int16_t LowMemoryBusy;         // set while the call-back runs
extern uint32_t LowMemoryReadyMark;   // kLowMemoryReady once the system is ready
extern uint8_t MemoryRanShort;        // set once the reserve had to be released

// neededBytes: what the failed allocation still lacks. Answers bytes freed.
int32_t LowMemoryCallback(int32_t neededBytes);

// Start-up's part: allocates the reserve, sets MinimumFreeRequest to its
// start value and installs the call-back with the layer (and the reserve
// switch with the private heap). Answers the layer's error of the reserve.
OSErr StartLowMemoryCallback();
// MinimumFreeRequest := the layer's free memory, clamped to 65536..524288.
void UpdateMinimumFreeRequest();

// The steps of the call-back that belong to other subsystems, in the order
// they run; the resource-file manager's purge runs between the pixel-map
// cache and the compiled code.
enum LowMemoryStep : int16_t {
  kToolkitCacheStep,     // the drawing helpers' resource cache, purged up to the amount
  kPixmapCacheStep,      // PixmapCachePurge
  kCompiledCodeStep,     // the compiled code's entry with selector 6; installed only
                         // while a database is open and compiled code is loaded
  kWebPageCacheStep,     // EmptyWebPageCache (answers 0)
  kIdleWebProcessStep,   // EndIdleWebProcesses (answers 0)
  kPluginStep,           // every plug-in with selector -10; > 0 when any gave memory
  kExplorerStep,         // ExplorerLowMemoryCount (frees nothing)
  kLowMemoryStepCount
};
using LowMemoryReleaseProc = int32_t (*)(int32_t bytesWanted);
// Null removes the step.
void InstallLowMemoryStep(LowMemoryStep step, LowMemoryReleaseProc proc);

// The shell's part. The process that suspends the others for a backup (0 when
// none; no query installed counts as none). The alert runner shows the
// layer's dialog with the process switching set aside and the arrow cursor
// until its item 1 is hit; with none installed (no screen) nothing is shown.
using SuspendingProcessQuery = int16_t (*)();
// test seam; default: none: no process suspends the others.
void InstallSuspendingProcessQuery(SuspendingProcessQuery query);
using LowMemoryAlertProc = void (*)(int16_t dialogId);
// test seam; default: none: no alert is shown (no screen).
void InstallLowMemoryAlert(LowMemoryAlertProc proc);
