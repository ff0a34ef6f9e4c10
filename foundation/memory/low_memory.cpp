#include "foundation/memory/low_memory.h"
#include "platform/base/install_slots.h"

#include <algorithm>

#include "foundation/memory/private_heap.h"
#include "foundation/resources/res_files.h"
#include "platform/mem/handles.h"

uint8_t ReserveSwitch = 1;
Handle EmergencyReserve = nullptr;
int32_t MinimumFreeRequest = kStartMinimumFreeRequest;
int16_t LowMemoryBusy = 0;
uint32_t LowMemoryReadyMark = 0;
uint8_t MemoryRanShort = 0;

namespace {

// Raised after every shortage so that the layer does not come back for small
// requests at once.
constexpr int32_t kThresholdAfterShortage = 1000000000;
// The resource files are asked for a little more than the rest still lacks.
constexpr int64_t kResourcePurgeMargin = 2500;
// What a plug-in's "I gave memory back" counts as: the request met, and more.
constexpr int64_t kPluginMetMargin = 10;

LowMemoryReleaseProc gSteps[kLowMemoryStepCount] = {};
SuspendingProcessQuery gSuspendingProcess = nullptr;
LowMemoryAlertProc gAlert = nullptr;

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int64_t RunStep(LowMemoryStep step, int64_t wanted) {
  LowMemoryReleaseProc proc = gSteps[step];
  return proc ? proc(Clamp32(std::max<int64_t>(wanted, 0))) : 0;
}

// The caches, in order; answers the total freed. `b` is the amount sought.
int64_t FreeFromCaches(int64_t b) {
  int64_t total = RunStep(kToolkitCacheStep, b);
  if (total >= b) return total;
  total += RunStep(kPixmapCacheStep, b - total);
  if (total >= b) return total;
  total += RFPurge(Clamp32(b - total + kResourcePurgeMargin));
  if (total >= b) return total;
  if (gSteps[kCompiledCodeStep]) {
    total += RunStep(kCompiledCodeStep, b - total);
    total += RFPurge(Clamp32(std::max<int64_t>(b - total, 0)));
  }
  // These two free what they can but report nothing.
  RunStep(kWebPageCacheStep, 0);
  RunStep(kIdleWebProcessStep, 0);
  if (total < b && RunStep(kPluginStep, b - total) > 0) total = b + kPluginMetMargin;
  RunStep(kExplorerStep, 0);
  return total;
}

bool BackupSuspendsOthers() { return gSuspendingProcess && gSuspendingProcess() != 0; }

int64_t ReleaseReserve() {
  int64_t freed = HandleByteSize(EmergencyReserve);
  FreeHandle(EmergencyReserve);
  EmergencyReserve = nullptr;
  if (gAlert) gAlert(kLowMemoryAlertDialog);
  MemoryRanShort = 1;
  return freed;
}

}  // namespace

int32_t LowMemoryCallback(int32_t neededBytes) {
  if (LowMemoryReadyMark != kLowMemoryReady) return 0;
  int64_t a = neededBytes;
  int64_t b = std::max<int64_t>(a, MinimumFreeRequest);
  if (LowMemoryBusy || b <= 0) return 0;
  LowMemoryBusy = 1;
  uint8_t reserveWasOn = ReserveSwitch;

  int64_t total = FreeFromCaches(b);
  if (reserveWasOn && !BackupSuspendsOthers() && total < a && EmergencyReserve)
    total += ReleaseReserve();

  SetFreeRequestThreshold(kThresholdAfterShortage);
  LowMemoryBusy = 0;
  return Clamp32(total);
}

OSErr StartLowMemoryCallback() {
  if (!EmergencyReserve) EmergencyReserve = AllocHandle(kEmergencyReserveSize);
  OSErr err = EmergencyReserve ? OSErr(0) : LastMemoryError();
  MinimumFreeRequest = kStartMinimumFreeRequest;
  ReserveSwitch = 1;
  SetGrowZoneProc(LowMemoryCallback);
  HeapInstallReserveSwitch(&ReserveSwitch);
  return err;
}

void UpdateMinimumFreeRequest() { MinimumFreeRequest = std::clamp(FreeMem(), 65536, 524288); }

void InstallLowMemoryStep(LowMemoryStep step, LowMemoryReleaseProc proc) {
  if (step >= 0 && step < kLowMemoryStepCount) gSteps[step] = proc;
}

static InstallSlot suspendingProcessQuerySlot("InstallSuspendingProcessQuery", SlotNeed::kTestSeam);
void InstallSuspendingProcessQuery(SuspendingProcessQuery query) {
  suspendingProcessQuerySlot.Fill(query != nullptr);
  gSuspendingProcess = query;
}

static InstallSlot lowMemoryAlertSlot("InstallLowMemoryAlert", SlotNeed::kTestSeam);
void InstallLowMemoryAlert(LowMemoryAlertProc proc) {
  lowMemoryAlertSlot.Fill(proc != nullptr);
  gAlert = proc;
}
