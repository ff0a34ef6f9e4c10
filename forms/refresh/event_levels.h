// Event levels: what changed since a form event began.
//
// Each process counts the form events it is handling (its event level, 0
// while none). Levels 1 to 32 are tracked: a level keeps the form record it
// was opened for and, while table change tracking is on, each table's change
// counter as it stood at the opening; deeper levels are only counted.
//
// Change words: every assignment sets all 32 bits of a variable's change
// word (language/variables/variable_table.h). For a process variable, level
// L owns the bits of its test mask 0xFFFFFFFF >> L and opening L clears them
// (ClearLevelMarks keeps only the clear mask, the complement), so an outer
// level still sees what an inner one changed. For an interprocess variable
// bit n is process n's: each process that shows the variable tests and
// clears its own bit. Above level 31 every variable counts as changed.
//
// The level and the slots live in the process's FormRunState (form_host.h).
// Ownership: a slot owns its counters handle from PushEventLevel to
// EndEventLevel (ResetFormRunState frees what a process left open).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct RecordBuffer;

// Levels with saved state; deeper ones are counted only.
constexpr int16_t kTrackedEventLevels = 32;

// The test mask of a level (the bits it owns) and its clear mask.
constexpr uint32_t LevelTestMask(int16_t level) {
  return level <= 0 ? 0xFFFFFFFFu : level >= 32 ? 0u : 0xFFFFFFFFu >> level;
}
constexpr uint32_t LevelClearMask(int16_t level) { return ~LevelTestMask(level); }

// Whether PushEventLevel saves the tables' change counters (the database's
// change tracking switch; on unless turned off).
void SetTableChangeTracking(bool on);
bool TableChangeTracking();

// The running process's event level (the reader the language is given).
int16_t CurrentEventLevel();
// Installs CurrentEventLevel as the language's event level reader, so that
// assignments mark change words by the level (done once at start; tests may
// call it again).
void InstallEventLevelReader();

// Raises the level; false when the new level is above 32 (then counted
// only). Within 32 and with tracking on, the tables' change counters are
// saved for the new level (a shortage of memory saves none: the level then
// counts every table as changed, TableChangedSinceLevel).
bool PushEventLevel();
// Frees the level's saved counters and lowers the level (never below 0).
void EndEventLevel();
// Opens a level for a page (PushEventLevel), notes the form record, clears
// the level's marks of the variables the page's process-variable objects
// show (a scrollable area also its row-count variable, its name followed
// by "0") and tells plug-in areas holding views that a refresh begins.
void BeginEventLevel(Handle pageObjects, Handle formTable, RecordBuffer* formRecord);

// The form record noted for the current level; null at level 0, above 32
// or when none was noted.
RecordBuffer* LevelFormRecord();
// The change counter of the table saved when the current level opened;
// false when none is saved (level 0, above 32, tracking off, table out of
// range).
bool LevelTableCounter(int16_t table, int32_t* counter);
// Whether the table's current record or selection changed since the current
// level opened. False at level 0, above 32 and with tracking off (nothing
// to compare); true when the level is tracked but holds no counter for the
// table (memory was short, or the table is newer than the level).
bool TableChangedSinceLevel(int16_t table);

// Below level 32: the process variable's change word keeps only the current
// level's clear mask and bit 14 of its attribute word is cleared. The name
// is looked up in the current process's table; an interprocess name is left
// alone (its bits are the processes', ClearProcessMark), and a compact
// reference of compiled code names nothing here (no compiled code is
// loaded).
void ClearLevelMarks(ConstStringPtr name);
// For a current process below 32: clears that process's bit in the change
// word of the interprocess variable of that name (prefix optional).
void ClearProcessMark(ConstStringPtr name);

// The change test of a variable handle as a form object reads it: a process
// variable changed at the current level (always above 31); an interprocess
// variable not yet seen by `process` (always for a process above 31), whose
// bit `clear` clears. A missing variable counts as changed.
bool VariableChangedAtLevel(Handle variable, bool interprocess, int16_t process, bool clear);
