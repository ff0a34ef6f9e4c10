// The scheduler's settings: the sleep between passes grows by stepTime up to
// maxTime and falls back to minTime when the server is busy (all three in
// 1/256 tick); ticksBetween spaces the event waits (ticks).
//
// The program's defaults come from section "QZServer" of "QZ.INI"; an open
// database replaces three of them with its 'schd' resource: ticks between
// event waits (0..60), maximum and minimum sleep in whole ticks, 16-bit each.
#pragma once

#include <cstdint>

extern int16_t maxTime;
extern int16_t minTime;
extern int16_t ticksBetween;
extern int16_t stepTime;

constexpr int16_t kSchedulerSettingsId = 2;
constexpr int16_t kNoSchedulerPreset = 3;

// Defaults 2048, 0, 0, 64, then the INI keys; then builds the record table and
// the scheduler's start-up state.
void ReadSchedulerSettings();
// Reads 'schd' (id 2 for a negative id) of the structure file. When missing
// with a resource error the defaults are used and written as the resource.
void ReadDatabaseSchedulerSettings(int16_t id);
// minTime and maxTime in 1/256 tick; stored as whole ticks.
void WriteDatabaseSchedulerSettings(int16_t id, int16_t ticksBetweenValue, int16_t minTimeValue,
                                    int16_t maxTimeValue);
// Preset 0, 1 or 2 into the three values; false for another preset.
bool SchedulerPresetValues(int16_t preset, int16_t* ticksBetweenValue, int16_t* minTimeValue,
                           int16_t* maxTimeValue);
// The preset of those values, kNoSchedulerPreset when none matches.
int16_t SchedulerPresetOf(int16_t ticksBetweenValue, int16_t minTimeValue, int16_t maxTimeValue);
int16_t CurrentSchedulerSettingsId();
