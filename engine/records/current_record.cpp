/*
 * Keeps each table's current record as one unit of record number, buffer and lock, and moves that
 * unit between the table state, the set-aside slot and the record stack. TakeCurrent empties the
 * state into a SavedRecordState, MakeCurrent fills it from one, and ReleaseSaved ends one by
 * unlocking and freeing. GotoRecord first unloads what is current, then loads or makes the new
 * record, and may follow the automatic relations afterwards. The stack works on a copy of the
 * buffer, while the set-aside slot takes the buffer itself. Record numbers below 0 are commands or
 * states and carry no lock to release.
 */
#include "engine/records/current_record.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_store.h"
#include "engine/records/record_saving.h"
#include "engine/records/sequence_numbers.h"
#include "engine/records/stored_record.h"
#include "engine/records/subtables.h"
#include "engine/records/table_state.h"
#include "engine/relations/automatic_relations.h"
#include "engine/selections/current_selection.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/base/errors.h"

LastChangedFieldNote LastChangedField = {nullptr, nullptr, 0};

namespace {

// All members stay null until InstallRecordHooks runs, so every call through this table in the
// file tests the member first.
RecordHooks hooks = {};

OSErr Report(OSErr err, uint16_t reported) {
  EngineReportedError = reported;
  return err;
}

OSErr BadTable() { return Report(kTableNotValid, kReportedBadTable); }

void SetOK(int32_t value) {
  if (hooks.setOK) hooks.setOK(value);
}

// Moves ownership out of the state without freeing or unlocking anything. The caller must pass the
// result on to MakeCurrent, ReleaseSaved or the set-aside slot, or the buffer and the lock are
// lost.
SavedRecordState TakeCurrent(TableState* state) {
  SavedRecordState saved = {state->currentRecord, state->recordBuffer, state->loaded, state->lockedElsewhere,
                            state->recordLocked};
  state->currentRecord = kNoRecord;
  state->recordBuffer = nullptr;
  state->loaded = 0;
  state->lockedElsewhere = 0;
  state->recordLocked = 0;
  ++state->changeCounter;
  return saved;
}

// Overwrites the state without releasing what it held, so the state has to be emptied first by
// UnloadRecord or TakeCurrent. Replacing one loaded record by another therefore raises the change
// counter twice, once in each helper.
void MakeCurrent(TableState* state, const SavedRecordState& saved) {
  state->currentRecord = saved.record;
  state->recordBuffer = saved.buffer;
  state->loaded = saved.loaded;
  state->lockedElsewhere = saved.lockedElsewhere;
  state->recordLocked = saved.recordLocked;
  ++state->changeCounter;
}

// Frees a record that leaves the process, with the lock taken for it.
void ReleaseSaved(int16_t table, const SavedRecordState& saved) {
  if (saved.recordLocked && saved.record >= 0) UnlockRecord(saved.record, table);
  DisposeRecordBuffer(TableDescriptorOf(table), saved.buffer);
}

// Makes room for count + 1 entries of `size` bytes in *list (made when null).
OSErr GrowList(Handle* list, int32_t count, int32_t size) {
  // The list is sized for exactly one entry more than `count`, with no spare room: 3 entries of 16
  // bytes give 64. It must be called before each append.
  int32_t bytes = size * (count + 1);
  if (*list) return MemSetHandleSize(*list, bytes);
  *list = MemNewHandle(bytes);
  return *list ? OSErr(0) : OSErr(qzerr::kMemFull);
}

// Expects the state to be unloaded already. The lock is tried before the read, so the contents
// come from a moment when the lock was held; failing to get it is no error, and the record then
// loads marked as locked elsewhere.
OSErr LoadExisting(TableState* state, int32_t record, int16_t table) {
  bool locked = false;
  bool elsewhere = false;
  if (!state->readOnly) {
    locked = LockRecord(table, record);
    // A holder of a record that turns out missing is of no matter: the load fails.
    elsewhere = !locked && RecordLockHolder(table, record) != 0;
  }
  RecordBuffer* buffer = nullptr;
  OSErr err = LoadRecordIntoBuffer(TableDescriptorOf(table), &buffer, record, table);
  if (err) {
    // Gives back just the lock taken above; the state has not been touched yet, so no record is
    // current after a failure.
    if (locked) UnlockRecord(record, table);
    SetOK(0);
    if (err == kRecordDeleted || err == kRecordOutOfRange) return Report(kRecordNotFound, kReportedRecordNotFound);
    return err;
  }
  MakeCurrent(state, SavedRecordState{record, buffer, 1, uint8_t(elsewhere), uint8_t(locked)});
  // The trigger runs after MakeCurrent, so the record it is about is already the table's current
  // one.
  RunTableTrigger(table, kTriggerLoad);
  return 0;
}

OSErr MakeNewRecord(TableState* state, int16_t table) {
  RecordBuffer* buffer = nullptr;
  if (OSErr err = NewRecordBuffer(TableDescriptorOf(table), &buffer)) return Report(err, uint16_t(err));
  // With every bit set, each field of the new record counts as changed, although nothing has been
  // entered yet.
  std::memset(buffer->changed, 0xFF, sizeof buffer->changed);
  MakeCurrent(state, SavedRecordState{kNewRecord, buffer, 1, 0, 0});
  SequenceOnNewRecord(table);
  return 0;
}

// The current subrecord of the subtable `target`, reached from `buffer` (a
// record of `descriptor`) through the current subrecords of its subtable
// fields.
RecordBuffer* CurrentSubrecordOf(Handle descriptor, const RecordBuffer* buffer, Handle target, int16_t depth) {
  // The depth limit bounds the recursion through nested subtable definitions; a field without a
  // current subrecord ends its branch here too.
  if (!buffer || !descriptor || depth >= kMaxStoredDepth) return nullptr;
  int16_t count = DescriptorFieldCount(descriptor);
  // Both counts limit the loop, since a buffer may hold fewer fields than the definition names.
  for (int16_t field = 1; field <= count && field <= buffer->fieldCount; ++field) {
    Handle sub = SubtableDescriptor(descriptor, field);
    if (!sub) continue;
    RecordBuffer* current = CurrentSubrecord(buffer, field);
    if (sub == target) return current;
    if (RecordBuffer* found = CurrentSubrecordOf(sub, current, target, int16_t(depth + 1))) return found;
  }
  return nullptr;
}

}  // namespace

static InstallSlot recordHooksSlot("InstallRecordHooks", SlotNeed::kRequired);
// The members are copied, so the caller's structure need not outlive the call. Null clears every
// hook.
void InstallRecordHooks(const RecordHooks* installed) {
  recordHooksSlot.Fill(installed != nullptr);
  hooks = installed ? *installed : RecordHooks{};
}

const RecordHooks& CurrentRecordHooks() { return hooks; }

void NoteLastChangedField(Handle descriptor, RecordBuffer* buffer, int16_t field) {
  LastChangedField = {descriptor, buffer, field};
}

OSErr GotoRecord(int32_t record, int16_t table, int16_t loadRelated, int16_t listFlag) {
  TableState* state = CurrentTableState(table);
  if (!state || !TableDescriptorOf(table)) return BadTable();
  // With nothing set aside the current record stays as it is, and the call goes straight on to the
  // relations.
  if (record == kKeepRecord) {
    if (state->setAside.record != kNoRecord) {
      SavedRecordState back = state->setAside;
      // The slot is emptied before the record goes back to the state, so the buffer and lock have
      // one owner and a later set-aside does not free them.
      state->setAside = SavedRecordState{kNoRecord, nullptr, 0, 0, 0};
      ReleaseSaved(table, TakeCurrent(state));
      // The lock may have gone meanwhile (ReleaseProcessLocks): take it again
      // or come back read-only, never write without it.
      if (back.recordLocked && RecordLockHolder(table, back.record) != Host().CurrentProcess()) {
        back.recordLocked = LockRecord(table, back.record);
        back.lockedElsewhere = !back.recordLocked;
      }
      MakeCurrent(state, back);
    }
  } else {
    // Unloading comes before the number is examined. For -1 this is the whole work, and a failed
    // load or an unknown number such as -4 leaves no record current.
    UnloadRecord(table);
    OSErr err = 0;
    if (record == kNewRecord) {
      err = MakeNewRecord(state, table);
    } else if (record >= 0) {
      err = LoadExisting(state, record, table);
    } else if (record != kNoRecord) {
      err = Report(kRecordNotFound, kReportedRecordNotFound);
      SetOK(0);
    }
    if (err) return err;
  }
  if (loadRelated) {
    // The note is copied and cleared before the relations run, so a GotoRecord made while they
    // load does not use it a second time.
    LastChangedFieldNote note = LastChangedField;
    LastChangedField = {nullptr, nullptr, 0};
    LoadAutomaticRelations(table, note, listFlag != 0);
  }
  return 0;
}

OSErr GotoRecordAndSelect(int32_t record, int16_t table, int16_t selectFlag) {
  if (!CurrentTableState(table)) return BadTable();
  UnloadRecord(table);
  // A negative number loads nothing and is not an error here; with the select flag it empties the
  // selection. A failed load empties it as well, and the load's error is the one returned.
  OSErr err = record >= 0 ? GotoRecord(record, table) : OSErr(0);
  if (selectFlag) {
    const OSErr selected = record >= 0 && !err ? SelectOneRecord(table, record) : SetSelectionSize(table, 0);
    if (!err) err = selected;
  }
  return err;
}

void UnloadRecord(int16_t table) {
  bool setAside = table < 0;
  if (setAside) table = int16_t(-table);
  TableState* state = CurrentTableState(table);
  if (!state) return;
  if (setAside) {
    // With no record loaded, one set aside earlier keeps its place instead of being replaced by
    // nothing.
    if (!state->loaded) return;
    ReleaseSaved(table, state->setAside);
    state->setAside = TakeCurrent(state);
    return;
  }
  if (state->loaded || state->recordBuffer) ReleaseSaved(table, TakeCurrent(state));
}

void ReleaseRecord(int16_t table, int32_t record) {
  TableState* state = CurrentTableState(table);
  if (!state) return;
  if (state->loaded && state->currentRecord == record) {
    UnloadRecord(table);
  } else if (record >= 0) {
    UnlockRecord(record, table);
  }
}

OSErr PushRecord(int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state) return BadTable();
  if (state->recordStackDepth == INT16_MAX) return Report(qzerr::kMemFull, uint16_t(qzerr::kMemFull));
  Handle descriptor = TableDescriptorOf(table);
  // The copy starts without a lock. Until the stack has room, the lock still belongs to the
  // current record, so an early return leaves the state as it was.
  SavedRecordState saved = {state->currentRecord, nullptr, state->loaded, state->lockedElsewhere, 0};
  if (state->recordBuffer) {
    if (OSErr err = DuplicateRecordBuffer(descriptor, state->recordBuffer, &saved.buffer))
      return Report(err, uint16_t(err));
  }
  if (OSErr err = GrowList(&state->recordStack, state->recordStackDepth, int32_t(sizeof(SavedRecordState)))) {
    DisposeRecordBuffer(descriptor, saved.buffer);
    return Report(err, uint16_t(err));
  }
  // The stacked state takes over the lock, now a read lock: the record stays
  // unchanged by others until popped, and the current copy cannot be saved.
  // Record 0 has no negated form, so its lock stays a write lock.
  if (state->recordLocked && state->currentRecord >= 0) {
    // Pushing record 12 asks for -12, the read form of its lock.
    if (state->currentRecord > 0) LockRecord(table, -state->currentRecord);
    state->recordLocked = 0;
    saved.recordLocked = 1;
  }
  reinterpret_cast<SavedRecordState*>(*state->recordStack)[state->recordStackDepth++] = saved;
  return 0;
}

OSErr PopRecord(int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state) return BadTable();
  if (state->recordStackDepth == 0) return 0;
  // The entry is copied out and the depth lowered before anything is unloaded; the buffer now
  // belongs to `top`. An empty stack is no error and leaves the current record alone.
  SavedRecordState top = reinterpret_cast<SavedRecordState*>(*state->recordStack)[--state->recordStackDepth];
  // The current record may share the stacked record's read lock: keep it
  // while the stacked state takes it back.
  if (top.recordLocked && state->currentRecord == top.record) state->recordLocked = 0;
  UnloadRecord(table);
  if (top.recordLocked) {
    // Exactly one of the two flags ends up set: the lock was regained, or the record comes back as
    // held elsewhere.
    top.recordLocked = LockRecord(table, top.record);
    top.lockedElsewhere = !top.recordLocked;
  }
  MakeCurrent(state, top);
  return 0;
}

// The list owns the buffer once 0 is returned; on an error it is still the caller's to free.
OSErr AddLoadedRecord(int16_t table, int32_t record, RecordBuffer* buffer, bool kept) {
  TableState* state = CurrentTableState(table);
  if (!state) return BadTable();
  if (OSErr err = GrowList(&state->loadedList, state->loadedRecords, int32_t(sizeof(LoadedRecordEntry))))
    return Report(err, uint16_t(err));
  reinterpret_cast<LoadedRecordEntry*>(*state->loadedList)[state->loadedRecords++] =
      LoadedRecordEntry{record, buffer, uint8_t(kept)};
  return 0;
}

void ReleaseLoadedRecords() {
  for (int16_t table = 1; table <= kMaxTables; ++table) {
    TableState* state = CurrentTableState(table);
    if (!state || !state->loadedList) continue;
    auto* entries = reinterpret_cast<LoadedRecordEntry*>(*state->loadedList);
    for (int32_t i = 0; i < state->loadedRecords; ++i) {
      // A kept entry leaves its record locked, but its buffer is freed like the others.
      if (!entries[i].kept && entries[i].record >= 0) UnlockRecord(entries[i].record, table);
      DisposeRecordBuffer(TableDescriptorOf(table), entries[i].buffer);
    }
    MemDisposeHandle(state->loadedList);
    state->loadedList = nullptr;
    state->loadedRecords = 0;
  }
}

RecordBuffer* CurrentRecordForFields(Handle descriptor) {
  if (!descriptor || !CurrentTableStates) return nullptr;
  int16_t table = DescriptorTableNumber(descriptor);
  // A table's own definition is answered directly, even with null; the search through subrecords
  // below is for other definitions.
  if (table >= 1 && TableDescriptorOf(table) == descriptor) {
    TableState* state = CurrentTableState(table);
    return state ? state->recordBuffer : nullptr;
  }
  for (table = 1; table <= TableCount() && table <= kMaxTables; ++table) {
    TableState* state = CurrentTableState(table);
    if (!state || !state->recordBuffer) continue;
    if (RecordBuffer* found = CurrentSubrecordOf(TableDescriptorOf(table), state->recordBuffer, descriptor, 0))
      return found;
  }
  return nullptr;
}

bool NormaliseChangedMarks(RecordBuffer* record) {
  if (!record) return false;
  bool any = false;
  // Starts at 1 to leave the record's own mark alone. Field 10 lies in byte 1 under mask 4; in a
  // record of 9 fields that bit is cleared and does not count as marked.
  for (int32_t bit = 1; bit < kChangedBitmapBytes * 8; ++bit) {
    uint8_t mask = uint8_t(1u << (bit % 8));
    uint8_t& byte = record->eventChanged[bit / 8];
    if (bit > record->fieldCount) {
      byte = uint8_t(byte & ~mask);
    } else if (byte & mask) {
      any = true;
    }
  }
  return any;
}

void ReportRecordLocked(int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state || !hooks.lockedNotice) return;
  int32_t record = state->currentRecord;
  int32_t address = 0;
  bool exists = record >= 0 && GetRecordAddress(record, table, &address) == 1;
  int16_t holder = exists ? RecordLockHolder(table, record) : int16_t(0);
  // The holder may come back negative; the sign is dropped, so -7 and 7 both name process 7. When
  // the holder is this very process, the notice falls to the second pair of items.
  if (holder < 0) holder = int16_t(-holder);
  if (holder != 0 && holder != Host().CurrentProcess()) {
    hooks.lockedNotice(table, 1, 2, holder);
  } else {
    hooks.lockedNotice(table, 3, 4, 0);
  }
}
