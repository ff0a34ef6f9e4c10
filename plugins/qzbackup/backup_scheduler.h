// The backup scheduler: the process "$Backup Scheduler" of the server, its
// two schedules (full backups, log backups) and the small window that shows
// them and switches them on and off. The run (backup_session.h) keeps the
// shared state word below, so a scheduled start learns when its run ended.
//
// The schedules are 'Parm' 10779 (60 bytes, machine order in memory; stored
// big-endian in the default project file beside the structure through
// BackupSwapProc): two halves of 30 bytes, full first, each
//   0 enabled (16), 2 interval count (16, 0 counts as 1), 4 interval unit
//   (16: 1 minutes, 2 hours, 4 weeks, any other days), 6 last start (32),
//   10 next due time (32), 14 result of the last scheduled run (32),
//   18 notify a failure (16), 20 only when the data changed (16),
//   22 and 26 the data file's two change counters at the last start (32).
// Times are seconds since 1904 in local time.
//
// 'boto' 10779 of the plug-in's own file is the state shared with the run,
// 32-bit words in memory: 0 the state (0 idle, 1 a scheduled start asked of
// the host, 2 the scheduled run going, 3 a run not scheduled going), 1 and
// 2 the results of the last full and log runs, 3 to 6 stamp fields.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzbackup {

constexpr int16_t kSchedulerTexts = 10778;
constexpr int16_t kSchedulerResource = 10779;
constexpr int32_t kScheduleHalf = 30;
// Field offsets within one half.
constexpr int32_t kScheduleEnabled = 0;
constexpr int32_t kScheduleCount = 2;
constexpr int32_t kScheduleUnit = 4;
constexpr int32_t kScheduleLastStart = 6;
constexpr int32_t kScheduleNext = 10;
constexpr int32_t kScheduleResult = 14;
constexpr int32_t kScheduleNotify = 18;
constexpr int32_t kScheduleOnlyChanged = 20;
constexpr int32_t kScheduleCounter1 = 22;
constexpr int32_t kScheduleCounter2 = 26;

// The kinds of a scheduled start.
constexpr int16_t kScheduledFull = 1;
constexpr int16_t kScheduledLog = 2;

// The words of 'boto'.
constexpr int32_t kStateWord = 0;
constexpr int32_t kFullResultWord = 1;
constexpr int32_t kLogResultWord = 2;
constexpr int32_t kStateIdle = 0;
constexpr int32_t kStateRequested = 1;
constexpr int32_t kStateScheduledRun = 2;
constexpr int32_t kStateOtherRun = 3;

// One schedule's field, `kind` 1 (full) or 2 (log).
int32_t ScheduleField16(const uint8_t* record, int16_t kind, int32_t at);
int32_t ScheduleField32(const uint8_t* record, int16_t kind, int32_t at);
void SetScheduleField16(uint8_t* record, int16_t kind, int32_t at, int32_t value);
void SetScheduleField32(uint8_t* record, int16_t kind, int32_t at, uint32_t value);
// Both schedules off, count 1, unit 3 (days), everything else 0.
void DefaultSchedule(uint8_t* record);

// Seconds of one interval; a count of 0 counts as 1.
uint32_t IntervalSeconds(int32_t count, int32_t unit);
// The due time moved on by whole intervals until it is later than now
// minus 60 seconds; at least one step is always made.
uint32_t AdvanceDueTime(uint32_t due, uint32_t now, int32_t count, int32_t unit);

// 'boto' 10779 of the plug-in's file (null when missing) and its words.
Handle ScheduleStateResource();
int32_t StateWordOf(Handle state, int32_t word);
void SetStateWordOf(Handle state, int32_t word, int32_t value);

// The schedules of the default project file in the structure's folder (a
// working-folder reference): when the file opens without them the defaults
// are added to it. Answers whether the file opened; `record` holds the
// defaults when it did not.
bool LoadSchedule(int16_t folder, uint8_t* record);
// Writes the record into the default project file (added when missing);
// false when the file does not open.
bool SaveSchedule(int16_t folder, const uint8_t* record);

// A due scheduled backup of `kind` for the schedules in `record` (the
// structure's folder as above): the change test, the start through the
// host, the wait for the run's end, its result and the next due time,
// saved. Nothing happens without 'boto' or while its state is not idle.
// False when the process was asked to quit while it waited for the run.
bool StartScheduledBackup(int16_t kind, uint8_t* record, int16_t folder, uint32_t now);

// The scheduler process's body ("$Backup Scheduler", a stack of 128000
// bytes); it ends with the host's quit event (kind 33).
void BackupSchedulerProcess();
// Asks the host for the scheduler process; false when it refuses.
bool StartSchedulerProcess();
// The window, its switches and the units menu, disposed (nothing when the
// process has none); a process still running then draws nothing more.
void DisposeSchedulerWindow();

}  // namespace qzbackup
