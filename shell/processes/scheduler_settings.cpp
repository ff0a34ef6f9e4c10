/*
 * Fills the scheduler's global sleep settings in two stages: first from the INI file, then from
 * the open database's resource, which is written from defaults when looking it up fails with a
 * resource error. Sleeps are in 1/256 tick in memory and in whole ticks in the resource, so
 * reading multiplies by 256 and writing divides by it. The start-up read also builds the process
 * record table and the reserve block. The preset functions only translate between a preset number
 * and its three values and change no setting.
 */
#include "shell/processes/scheduler_settings.h"

#include <cstring>

#include "foundation/foundation.h"
#include "platform/config/profiles.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_record.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"

int16_t maxTime = 2048;
int16_t minTime = 0;
int16_t ticksBetween = 0;
int16_t stepTime = 64;

namespace {

constexpr ResType kSchedulerResType = FourCC("schd");
constexpr int16_t kMaxTicksBetween = 60;
constexpr int32_t kSettingsReserveBytes = 64000;

struct Preset {
  int16_t ticksBetween, minTime, maxTime;
};
constexpr Preset kPresets[] = {{0, 256, 4096}, {0, 0, 2048}, {5, 0, 256}};

int16_t IniValue(const char* key, int16_t fallback) {
  return int16_t(win::GetPrivateProfileIntA("QZServer", key, fallback, "QZ.INI"));
}

int16_t SettingsId(int16_t id) { return id < 0 ? kSchedulerSettingsId : id; }

// Whole ticks to 1/256 tick without leaving 16 bits.
int16_t TicksToSleep(int16_t ticks) {
  // Worked out in 32 bits, since 200 ticks give 51200, more than 16 bits hold; the result is then
  // capped at 32767. Negative ticks become 0.
  const int32_t value = int32_t(ticks) * 256;
  return int16_t(value > INT16_MAX ? INT16_MAX : value < 0 ? 0 : value);
}

}  // namespace

void ReadSchedulerSettings() {
  maxTime = IniValue("MAXTIME", 2048);
  minTime = IniValue("MINTIME", 0);
  ticksBetween = IniValue("TICKSBETWEEN", 0);
  stepTime = IniValue("STEPTIME", 64);
  NewProcessRecordTable();
  // Allocated once: a later call keeps the block it finds.
  if (!reserveBlock) reserveBlock = AllocHandle(kSettingsReserveBytes);
  const SchedulerNeighbours& n = Neighbours();
  if (n.installTrapPatches) n.installTrapPatches();
}

void ReadDatabaseSchedulerSettings(int16_t id) {
  id = SettingsId(id);
  Handle h = RFGetResource(kSchedulerResType, id, false);
  if (!h) {
    // Missing without an error leaves the current settings as they are.
    if (RFError == 0) return;
    ticksBetween = 0;
    maxTime = 2048;
    minTime = 0;
    WriteDatabaseSchedulerSettings(id, ticksBetween, minTime, maxTime);
    return;
  }
  // In the resource's order, maximum before minimum. A short resource keeps these defaults for the
  // values it lacks: 5 bytes are rounded down to 4, so the first two are replaced and the minimum
  // stays 0.
  int16_t values[3] = {0, 8, 0};
  const int32_t size = HandleByteSize(h);
  std::memcpy(values, *h, size_t(size < 6 ? (size < 0 ? 0 : size & ~1) : 6));
  ticksBetween = values[0] < 0 ? 0 : values[0] > kMaxTicksBetween ? kMaxTicksBetween : values[0];
  maxTime = TicksToSleep(values[1]);
  minTime = TicksToSleep(values[2]);
}

void WriteDatabaseSchedulerSettings(int16_t id, int16_t ticksBetweenValue, int16_t minTimeValue,
                                    int16_t maxTimeValue) {
  id = SettingsId(id);
  // Preset 0 (0, 256, 4096) is stored as 0, 16, 1; a fraction of a tick is dropped.
  const int16_t values[3] = {ticksBetweenValue, int16_t(maxTimeValue / 256), int16_t(minTimeValue / 256)};
  Handle h = RFGetResource(kSchedulerResType, id, false);
  if (h) {
    if (HandleByteSize(h) != 6) ResizeHandle(h, 6);
    // The size tells whether the resize worked; copying 6 bytes into a smaller block would overrun
    // it.
    if (HandleByteSize(h) != 6) return;
    std::memcpy(*h, values, 6);
    (void)RFChangedResource(h);  // its error stays in RFError, as the resource calls report
    return;
  }
  h = AllocHandle(6);
  if (!h) return;
  std::memcpy(*h, values, 6);
  if (RFAddResource(h, kSchedulerResType, id) != 0) FreeHandle(h);
}

bool SchedulerPresetValues(int16_t preset, int16_t* ticksBetweenValue, int16_t* minTimeValue,
                           int16_t* maxTimeValue) {
  if (preset < 0 || preset > 2) return false;
  *ticksBetweenValue = kPresets[preset].ticksBetween;
  *minTimeValue = kPresets[preset].minTime;
  *maxTimeValue = kPresets[preset].maxTime;
  return true;
}

int16_t SchedulerPresetOf(int16_t ticksBetweenValue, int16_t minTimeValue, int16_t maxTimeValue) {
  for (int16_t i = 0; i < 3; ++i) {
    const Preset& p = kPresets[i];
    if (p.ticksBetween == ticksBetweenValue && p.minTime == minTimeValue && p.maxTime == maxTimeValue) return i;
  }
  return kNoSchedulerPreset;
}

int16_t CurrentSchedulerSettingsId() { return kSchedulerSettingsId; }
