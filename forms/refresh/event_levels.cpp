#include "forms/refresh/event_levels.h"

#include <cstring>

#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "forms/refresh/value_refresh.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "foundation/text/dialog_services.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

bool gTableChangeTracking = true;

// Active object types the level's opening looks at.
constexpr uint8_t kTypeScrollableArea = 6;

// A compact reference of compiled code (5 bytes, kind 0..7 first) is no
// name (variables.h); no compiled code is loaded to resolve it.
bool IsCompactReference(ConstStringPtr name) { return name && name[0] == 5 && name[1] <= 7; }

// The level's slot, null at level 0 or above the tracked ones.
EventLevelSlot* CurrentSlot() {
  FormRunState* state = CurrentFormRunState();
  if (state->eventLevel < 1 || state->eventLevel > kTrackedEventLevels) return nullptr;
  return &state->levels[state->eventLevel - 1];
}

int16_t LevelTableCount() { return StructureHeader ? HeaderTableCount(StructureHeader) : 0; }

// A table without a state has no counter; the saved value then stands for
// "none", which no live counter equals once the table gets a state.
constexpr int32_t kNoCounter = INT32_MIN;

int32_t CounterOf(int16_t table) {
  const TableState* state = CurrentTableStates ? CurrentTableState(table) : nullptr;
  return state ? state->changeCounter : kNoCounter;
}

// The process variable of a name. An interprocess name gives none: its
// change bits are the processes' own (ClearProcessMark), which a level's
// clear mask would wipe for every process at once.
Handle ProcessVariableOfName(ConstStringPtr name) {
  if (!name || name[0] == 0 || IsCompactReference(name)) return nullptr;
  Str31 bare;
  if (SplitInterprocessName(name, bare)) return nullptr;
  VariableTable* table = ProcessVariableTable();
  if (!table) return nullptr;
  const int32_t entry = FindInVariableTable(table, name);
  return entry > 0 ? VariableEntry(table, entry) : nullptr;
}

void ClearMarksOf(Handle variable, int16_t level) {
  SetVariableChangeWord(variable, VariableChangeWord(variable) & LevelClearMask(level));
  SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) & ~kVariableLevelMark));
}

}  // namespace

void SetTableChangeTracking(bool on) { gTableChangeTracking = on; }
bool TableChangeTracking() { return gTableChangeTracking; }

int16_t CurrentEventLevel() { return CurrentFormRunState()->eventLevel; }

void InstallEventLevelReader() { SetEventLevelReader(CurrentEventLevel); }

bool PushEventLevel() {
  FormRunState* state = CurrentFormRunState();
  if (state->eventLevel < INT16_MAX) ++state->eventLevel;
  if (state->eventLevel > kTrackedEventLevels) return false;
  EventLevelSlot& slot = state->levels[state->eventLevel - 1];
  slot.formRecord = nullptr;
  if (slot.tableCounters) FreeHandle(slot.tableCounters);  // left by a level never closed
  slot.tableCounters = nullptr;
  if (gTableChangeTracking) {
    const int16_t count = LevelTableCount();
    // A shortage saves nothing: every table then counts as changed.
    Handle counters = AllocHandle(int32_t(count) * 4);
    if (counters) {
      for (int16_t table = 1; table <= count; ++table) {
        const int32_t value = CounterOf(table);
        std::memcpy(*counters + (table - 1) * 4, &value, 4);
      }
      slot.tableCounters = counters;
    }
  }
  return true;
}

void EndEventLevel() {
  FormRunState* state = CurrentFormRunState();
  if (state->eventLevel <= 0) return;
  if (EventLevelSlot* slot = CurrentSlot()) {
    if (slot->tableCounters) FreeHandle(slot->tableCounters);
    slot->tableCounters = nullptr;
    slot->formRecord = nullptr;
  }
  --state->eventLevel;
}

void BeginEventLevel(Handle pageObjects, Handle, RecordBuffer* formRecord) {
  if (!PushEventLevel()) return;
  CurrentSlot()->formRecord = formRecord;
  for (Handle o = pageObjects; o && *o; o = HandleFromBits(ObjectHead(o)->next)) {
    if (ObjectHead(o)->kind != kObjVariable || HandleByteSize(o) < int32_t(sizeof(VariableObject))) continue;
    VariableObject v;
    std::memcpy(&v, *o, sizeof v);
    Str31 name;
    std::memcpy(name, v.variableName, sizeof name);
    if (name[0] > kVariableNameMax) name[0] = kVariableNameMax;
    if (v.displayType == kTypeScrollableArea && name[0] < kVariableNameMax) {
      // The row count of a scrollable area is its variable's name + "0".
      Str31 rows;
      std::memcpy(rows, name, sizeof rows);
      rows[++rows[0]] = '0';
      ClearLevelMarks(rows);
    }
    if (!v.interprocess) ClearLevelMarks(name);
    if (IsPluginAreaObject(o) && RefreshSteps().notifyAreaViews)
      RefreshSteps().notifyAreaViews(o, kAreaViewsRefreshBegins);
  }
}

RecordBuffer* LevelFormRecord() {
  const EventLevelSlot* slot = CurrentSlot();
  return slot ? static_cast<RecordBuffer*>(slot->formRecord) : nullptr;
}

bool LevelTableCounter(int16_t table, int32_t* counter) {
  const EventLevelSlot* slot = CurrentSlot();
  if (!slot || !slot->tableCounters || table < 1) return false;
  if (int32_t(table) * 4 > HandleByteSize(slot->tableCounters)) return false;
  std::memcpy(counter, *slot->tableCounters + (table - 1) * 4, 4);
  return true;
}

bool TableChangedSinceLevel(int16_t table) {
  if (!CurrentSlot() || !gTableChangeTracking || table < 1 || table > kMaxTables) return false;
  // Tracked, but nothing saved for the table (memory was short at the
  // opening, or the table is newer than the level): redraw rather than
  // show a stale record.
  int32_t saved = 0;
  if (!LevelTableCounter(table, &saved)) return true;
  return saved != CounterOf(table);
}

void ClearLevelMarks(ConstStringPtr name) {
  const int16_t level = CurrentEventLevel();
  if (level >= kTrackedEventLevels) return;
  Handle variable = ProcessVariableOfName(name);
  if (variable) ClearMarksOf(variable, level);
}

void ClearProcessMark(ConstStringPtr name) {
  const int16_t process = CurrentProcessFields().number;
  if (process < 0 || process >= 32 || !name || name[0] == 0 || IsCompactReference(name)) return;
  Str31 bare;
  if (!SplitInterprocessName(name, bare)) {
    std::memcpy(bare, name, size_t(name[0] > kVariableNameMax ? kVariableNameMax : name[0]) + 1);
    if (bare[0] > kVariableNameMax) bare[0] = kVariableNameMax;
  }
  const int32_t entry = FindInVariableTable(&InterprocessVariables, bare);
  Handle variable = entry > 0 ? VariableEntry(&InterprocessVariables, entry) : nullptr;
  if (variable) SetVariableChangeWord(variable, VariableChangeWord(variable) & ~(uint32_t(1) << process));
}

bool VariableChangedAtLevel(Handle variable, bool interprocess, int16_t process, bool clear) {
  if (!variable) return true;
  const uint32_t word = VariableChangeWord(variable);
  if (interprocess) {
    if (process < 0 || process > 31) return true;
    const uint32_t bit = uint32_t(1) << process;
    if (clear && (word & bit)) SetVariableChangeWord(variable, word & ~bit);
    return (word & bit) != 0;
  }
  const int16_t level = CurrentEventLevel();
  if (level > 31) return true;
  return (word & LevelTestMask(level)) != 0;
}
