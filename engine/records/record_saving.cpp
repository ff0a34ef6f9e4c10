/*
 * Saves a table's current record and deletes records, singly or by selection, each time checking
 * access and running the trigger before the write. SaveTableRecord and SaveCurrentRecord pick
 * between SaveNewRecord and SaveRecord, and both end in WriteRecord, which hands the stored form
 * to a running transaction or writes it with its indexes in one directory scope. DeleteSelection
 * feeds DeleteRecords one number at a time through RecordToDelete, which each call consumes. The
 * table state is looked up again after a trigger, since nothing read before it can be relied on.
 */
#include "engine/records/record_saving.h"

#include <utility>
#include <vector>

#include "engine/records/buffer_stored_form.h"
#include "engine/records/current_record.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_store.h"
#include "engine/records/sequence_numbers.h"
#include "engine/records/table_state_changes.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/structure_header.h"
#include "engine/structure/table_descriptor.h"
#include "engine/transactions/transaction_records.h"
#include "foundation/text/record_write.h"
#include "platform/base/endian.h"

int16_t SaveError = 0;
int32_t RecordToDelete = kNoRecord;

namespace {

constexpr int16_t kModifyGroup = 2;
constexpr int16_t kCreateGroup = 3;

// Returns err unchanged, so a refusal can set the 16-bit report and leave in one statement.
OSErr Report(OSErr err, uint16_t reported) {
  EngineReportedError = reported;
  return err;
}

OSErr SaveFailed(OSErr err) {
  SaveError = err;
  return err;
}

// A table's access group from its structure header entry (1 read, 2 modify,
// 3 create); 0 (everybody) when the header has none.
int16_t TableAccessGroup(int16_t table, int16_t which) {
  // The entry holds 16-bit groups one after another and which counts from 1: modify (2) is read 2
  // bytes past kEntryAccessGroups, create (3) 4 bytes past it.
  if (!StructureHeader || table < 1 || table > HeaderTableCount(StructureHeader)) return 0;
  const uint8_t* entry = reinterpret_cast<const uint8_t*>(*StructureHeader) + HeaderEntryOffset(table);
  return int16_t(LoadLE16(entry + kEntryAccessGroups + 2 * (which - 1)));
}

bool UserMay(int16_t table, int16_t which) { return Host().UserInGroup(TableAccessGroup(table, which)); }

// Writes the buffer as record *record (-3: a new one) in one commit scope
// with the sequence counter (new records) and the indexes.
OSErr WriteRecord(int16_t table, RecordBuffer* buffer, int32_t* record) {
  Handle descriptor = TableDescriptorOf(table);
  std::vector<uint8_t> form;
  // The form is built before the scope opens, so a failure here has no sequence number or index
  // change to take back.
  if (OSErr err = WriteStoredRecord(descriptor, buffer, &form)) return err;
  // A transaction keeps the record until it is validated.
  if (TransactionRunning()) {
    if (OSErr err = TransactionSaveForm(table, record, std::move(form))) return err;
    ForgetRecordChanges(descriptor, buffer);
    return 0;
  }
  bool isNew = *record == kNewRecord;
  // The scope works on a copy: *record gets the number only after success, so a failed new save
  // leaves the caller's -3 in place.
  int32_t number = *record;
  SequenceMarks marks = {0, 0};
  OSErr err;
  {
    RecordWriteScope writing;
    err = RunDirectoryScope([&] {
      if (isNew) SequenceOnSave(table, &marks);
      // The indexes read an existing record's old keys before it is replaced.
      if (!isNew)
        if (OSErr e = UpdateRecordIndexes(table, number, buffer, kTriggerSave)) return e;
      // For a new record this call turns number from -3 into the number given out, which the index
      // update on the next line needs.
      if (OSErr e = SaveStoredForm(table, &number, form.data(), int32_t(form.size()))) return e;
      return isNew ? UpdateRecordIndexes(table, number, buffer, kTriggerSaveNew) : OSErr(0);
    });
  }
  if (err) {
    // Only a new record took a sequence number, so only then are the marks filled by
    // SequenceOnSave handed back.
    if (isNew) SequenceSaveUndo(table, marks);
    return err;
  }
  // Done only after a successful write: a failed save keeps its fields marked as changed, so it
  // can be tried again.
  ForgetRecordChanges(descriptor, buffer);
  *record = number;
  return 0;
}

}  // namespace

int16_t StatisticsNesting = 0;

int16_t RunTableTrigger(int16_t table, int16_t kind) {
  if (StatisticsNesting > 0) return 0;
  if (!TableHasTrigger(table, kind)) return 0;
  return Host().RunTableTrigger(table, kind);
}

OSErr SaveNewRecord(int16_t table, int16_t) {
  SaveError = 0;
  TableState* state = CurrentTableState(table);
  if (!state || !TableDescriptorOf(table)) return SaveFailed(Report(kTableNotValid, kReportedBadTable));
  if (state->currentRecord != kNewRecord || !state->recordBuffer) return SaveFailed(kNothingToSave);
  if (!UserMay(table, kCreateGroup)) return SaveFailed(Report(kAccessRefused, kReportedAccessRefused));
  if (int16_t refused = RunTableTrigger(table, kTriggerSaveNew)) return SaveFailed(refused);
  // The trigger may have changed or released the record.
  state = CurrentTableState(table);
  if (!state || state->currentRecord != kNewRecord || !state->recordBuffer) return SaveFailed(kNothingToSave);
  int32_t number = kNewRecord;
  if (OSErr err = WriteRecord(table, state->recordBuffer, &number)) return SaveFailed(err);
  // From here the record counts as an existing one. If it got number 12, a second SaveNewRecord
  // answers kNothingToSave and later changes go through SaveRecord, which needs the lock mark set
  // next.
  state->currentRecord = number;
  state->recordLocked = LockRecord(table, number);
  state->lockedElsewhere = 0;
  ++state->changeCounter;
  return 0;
}

OSErr SaveRecord(int16_t table) {
  SaveError = 0;
  TableState* state = CurrentTableState(table);
  if (!state || !TableDescriptorOf(table)) return SaveFailed(Report(kTableNotValid, kReportedBadTable));
  // Negative covers both no record (-1) and a new one (-3), which has no stored record to replace.
  if (state->currentRecord < 0 || !state->recordBuffer) return SaveFailed(kNothingToSave);
  // Only the holder of the write lock writes: a record loaded read-only may
  // be changing in another process.
  if (!state->recordLocked) return SaveFailed(Report(kRecordLocked, kReportedRecordLocked));
  if (!UserMay(table, kModifyGroup)) return SaveFailed(Report(kAccessRefused, kReportedAccessRefused));
  if (int16_t refused = RunTableTrigger(table, kTriggerSave)) return SaveFailed(refused);
  state = CurrentTableState(table);
  // The lock is checked again too, because the trigger may have given it up or moved to another
  // record.
  if (!state || state->currentRecord < 0 || !state->recordBuffer || !state->recordLocked)
    return SaveFailed(kNothingToSave);
  int32_t number = state->currentRecord;
  if (OSErr err = WriteRecord(table, state->recordBuffer, &number)) return SaveFailed(err);
  ++state->changeCounter;
  return 0;
}

OSErr SaveCurrentRecord(int32_t record, int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state) return Report(kTableNotValid, kReportedBadTable);
  if (!state->loaded || !state->recordBuffer) return 0;
  // record only chooses the path; SaveRecord reads the number to write from the table state.
  if (record != kNewRecord) return SaveRecord(table);
  OSErr err = SaveNewRecord(table);
  state = CurrentTableState(table);
  // A failed save empties the selection, and its error takes precedence over the selection's
  // result.
  const OSErr selected = !err && state ? SelectOneRecord(table, state->currentRecord) : SetSelectionSize(table, 0);
  return err ? err : selected;
}

OSErr SaveTableRecord(int16_t table, int16_t) {
  TableState* state = CurrentTableState(table);
  // With no table state, SaveCurrentRecord makes the same lookup and reports the bad table.
  return SaveCurrentRecord(state ? state->currentRecord : kNoRecord, table);
}

OSErr SaveRecordAfterAbortReset(int16_t table, int16_t flag) {
  if (CurrentRecordHooks().clearMethodAbort) CurrentRecordHooks().clearMethodAbort();
  return SaveTableRecord(table, flag);
}

OSErr DeleteRecords(int16_t table, int16_t, int16_t) {
  // A negated table forces the current record: -5 means the current record of table 5, even when
  // RecordToDelete is set.
  bool currentOnly = table < 0;
  if (currentOnly) table = int16_t(-table);
  int32_t record = RecordToDelete;
  // Cleared before any check, so a refused call cannot leave its number behind for the next
  // deletion.
  RecordToDelete = kNoRecord;
  TableState* state = CurrentTableState(table);
  if (!state || !TableDescriptorOf(table)) return Report(kTableNotValid, kReportedBadTable);
  if (currentOnly || record < 0) record = state->loaded ? state->currentRecord : kNoRecord;
  if (record < 0) return 0;
  bool isCurrent = state->loaded && record == state->currentRecord;
  if (!UserMay(table, kModifyGroup)) return Report(kAccessRefused, kReportedAccessRefused);
  // Remembers whether the lock was there before this call; a lock taken below must be given back
  // on failure, while one already held stays.
  bool held = isCurrent && state->recordLocked;
  if (!held && !LockRecord(table, record)) {
    int32_t address = 0;
    // A failed lock has two meanings: only an answer of 1 says the record exists, so it is held
    // elsewhere; anything else is reported as not found.
    if (GetRecordAddress(record, table, &address) != 1) return Report(kRecordNotFound, kReportedRecordNotFound);
    if (isCurrent || !state->loaded) state->lockedElsewhere = 1;
    return Report(kRecordLocked, kReportedRecordLocked);
  }
  // A refusal skips both branches below and falls through to the error exit, which releases a lock
  // taken here.
  OSErr err = RunTableTrigger(table, kTriggerDelete);
  state = CurrentTableState(table);
  if (!err && TransactionRunning()) {
    err = TransactionDeleteRecord(table, record);
  } else if (!err) {
    RecordWriteScope writing;
    err = RunDirectoryScope([&] {
      // The indexes go first because they read the old keys from the stored record; the null
      // buffer means there are no new ones.
      if (OSErr e = UpdateRecordIndexes(table, record, nullptr, kTriggerDelete)) return e;
      return DeleteStoredRecord(table, record);
    });
  }
  if (err) {
    if (!held) UnlockRecord(record, table);
    return err;
  }
  if (state && state->loaded && state->currentRecord == record) {
    UnloadRecord(table);
  } else {
    UnlockRecord(record, table);
  }
  return 0;
}

int32_t DeleteSelection(int16_t table, int16_t, int16_t) {
  TableState* state = CurrentTableState(table);
  if (!state) {
    (void)Report(kTableNotValid, kReportedBadTable);  // kept in EngineReportedError, this call's report
    return 0;
  }
  std::vector<int32_t> locked;
  uint16_t firstError = 0;
  // Read in order first: walking a bitmap selection backwards would scan it
  // once per record.
  std::vector<int32_t> records;
  // A negative count is taken as 0, as converting it to size_t would ask for an enormous
  // reservation.
  records.reserve(size_t(state->recordCount > 0 ? state->recordCount : 0));
  for (int32_t position = 0; position < state->recordCount; ++position)
    records.push_back(GetSelectedRecord(position, table));
  // Testing before decrementing lets the unsigned index reach 0 and stop: three records are
  // visited as 2, 1, 0, and an empty list not at all.
  for (size_t i = records.size(); i-- > 0;) {
    Host().Yield();
    int32_t record = records[i];
    if (record < 0) continue;
    state = CurrentTableState(table);
    int32_t current = state->currentRecord;
    // Kept because DeleteRecords may set this mark for a selected record that is not the current
    // one.
    uint8_t wasElsewhere = state->lockedElsewhere;
    RecordToDelete = record;
    OSErr err = DeleteRecords(table);
    // Only the current record's own mark tells how it was loaded.
    if (!state->loaded) {
      state->lockedElsewhere = 0;
    } else if (state->currentRecord == current) {
      state->lockedElsewhere = wasElsewhere;
    }
    // A locked record is a result, not an error. With 4, 7 and 9 selected and 7 held elsewhere, 9
    // and 4 are deleted, locked holds 7 and the answer is 1.
    if (err == kRecordLocked) {
      locked.push_back(record);
    } else if (err && !firstError) {
      // Without a report, the error's own low 16 bits serve: -10011 becomes 55525.
      firstError = EngineReportedError ? EngineReportedError : uint16_t(err);
    }
  }
  // Emptying the selection of a valid table cannot fail.
  (void)SetSelectionSize(table, 0);
  if (CurrentRecordHooks().lockedRecords) {
    // The hook is called even when nothing stayed locked, with a count of 0.
    const OSErr kept = CurrentRecordHooks().lockedRecords(table, locked.data(), int32_t(locked.size()));
    if (kept && !firstError) firstError = uint16_t(kept);
  }
  // Put back last, since later deletions may have overwritten the first error's report.
  if (firstError) EngineReportedError = firstError;
  return int32_t(locked.size());
}
