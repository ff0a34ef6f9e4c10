#include "engine/transactions/transaction.h"

#include <vector>

#include "engine/indexes/index_upkeep.h"
#include "engine/records/buffer_stored_form.h"
#include "engine/records/current_record.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_saving.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/transactions/transaction_gates.h"
#include "engine/transactions/transaction_records.h"
#include "engine/transactions/transaction_sets.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/record_write.h"
#include "platform/base/endian.h"

namespace {

constexpr int16_t kLogStart = 4;
constexpr int16_t kLogValidated = 5;
constexpr int16_t kLogCancelled = 6;

void LogTransaction(int16_t kind, int16_t process) {
  uint8_t data[2];
  StoreLE16(data, uint16_t(process));
  Host().LogWrite(kind, data, 2, 0, 0);
}

// Real numbers of a table's new transaction records (-1: deleted again).
using NewNumbers = std::vector<int32_t>;

OSErr CopyTable(int16_t table, const TransactionTable& work, const TransactionFormStore& forms, NewNumbers* numbers) {
  if (work.sequenceAdvance) DirSet32(table, kDirSequence, DirGet32(table, kDirSequence) + work.sequenceAdvance);
  for (int32_t record : work.deleted) {
    if (OSErr err = UpdateRecordIndexes(table, record, nullptr, kTriggerDelete)) return err;
    if (OSErr err = DeleteStoredRecord(table, record)) return err;
  }
  // Every changed record's old keys go before any new key is added, so that
  // records that exchanged unique keys are not refused.
  for (const auto& entry : work.changed)
    if (OSErr err = UpdateRecordIndexes(table, entry.first, nullptr, kTriggerDelete)) return err;
  // The keys come from the kept forms (validated by the save); a record
  // buffer is made only for a value the form does not hold as an index does.
  // One form at a time is read back: the kept ones may be in a file.
  StoredForm form;
  for (const auto& [record, kept] : work.changed) {
    if (OSErr err = forms.Read(kept, &form)) return err;
    int32_t number = record;
    if (OSErr err = SaveStoredForm(table, &number, form.data(), int32_t(form.size()))) return err;
    if (OSErr err = UpdateRecordIndexesFromForm(table, record, form.data(), int32_t(form.size()))) return err;
  }
  numbers->assign(work.created.size(), kNoRecord);
  for (size_t n = 0; n < work.created.size(); ++n) {
    if (work.created[n].empty()) continue;
    if (OSErr err = forms.Read(work.created[n], &form)) return err;
    int32_t number = kNewRecord;
    if (OSErr err = SaveStoredForm(table, &number, form.data(), int32_t(form.size()))) return err;
    if (OSErr err = UpdateRecordIndexesFromForm(table, number, form.data(), int32_t(form.size()))) return err;
    (*numbers)[n] = number;
  }
  return 0;
}

// The record a transaction number stands for after the transaction ended:
// its real number, or -1 (cancelled, or deleted again).
int32_t Renumbered(int32_t record, const NewNumbers* numbers) {
  if (record < kFirstTransactionRecord) return record;
  size_t n = size_t(record - kFirstTransactionRecord);
  return numbers && n < numbers->size() ? (*numbers)[n] : kNoRecord;
}

// Rewrites the selection's transaction numbers, dropping those left without
// a record. Only lists hold such numbers.
void RenumberSelection(int16_t table, TableState* state, const NewNumbers* numbers) {
  if (state->selectionBitmap) return;
  int32_t kept = 0;
  bool touched = false;
  for (int32_t position = 0; position < state->recordCount; ++position) {
    int32_t record = GetSelectedRecord(position, table);
    int32_t now = Renumbered(record, numbers);
    touched = touched || now != record;
    if (now == kNoRecord && record != kNoRecord) continue;
    // A list is rewritten in place, below its length: neither call can fail.
    if (kept != position || now != record) (void)SetSelectedRecord(kept, table, now);
    ++kept;
  }
  if (touched && kept != state->recordCount) (void)SetSelectionSize(table, kept);
}

// A current record kept aside (set aside, or on the record stack) that the
// transaction created: renumbered with its lock retaken (a read lock on the
// stack), or left as no record when it has none any more. True when it was
// such a record.
bool RenumberSaved(int16_t table, SavedRecordState* saved, const NewNumbers* numbers, bool stacked) {
  if (saved->record < kFirstTransactionRecord) return false;
  int32_t now = Renumbered(saved->record, numbers);
  if (now == kNoRecord) {
    DisposeRecordBuffer(TableDescriptorOf(table), saved->buffer);
    *saved = SavedRecordState{kNoRecord, nullptr, 0, 0, 0};
    return true;
  }
  saved->record = now;
  if (saved->recordLocked) {
    saved->recordLocked = LockRecord(table, stacked && now > 0 ? -now : now);
    saved->lockedElsewhere = !saved->recordLocked;
  }
  return true;
}

void RenumberKeptRecords(int16_t table, TableState* state, const NewNumbers* numbers) {
  RenumberSaved(table, &state->setAside, numbers, false);
  if (!state->recordStack) return;
  auto* stack = reinterpret_cast<SavedRecordState*>(*state->recordStack);
  for (int16_t i = 0; i < state->recordStackDepth; ++i) {
    // As when it was pushed: the current copy of a stacked record holds no
    // write lock of its own.
    if (RenumberSaved(table, &stack[i], numbers, true) && stack[i].recordLocked &&
        stack[i].record == state->currentRecord)
      state->recordLocked = 0;
  }
}

// Whether the process still holds a record the transaction touched: as its
// current record, set aside or on the record stack (their locks stay).
bool StillHeld(const TableState* state, int32_t record) {
  if (!state) return false;
  if (state->loaded && state->currentRecord == record) return true;
  if (state->setAside.record == record && state->setAside.recordLocked) return true;
  const auto* stack = state->recordStack ? reinterpret_cast<const SavedRecordState*>(*state->recordStack) : nullptr;
  for (int16_t i = 0; stack && i < state->recordStackDepth; ++i)
    if (stack[i].record == record && stack[i].recordLocked) return true;
  return false;
}

// What ends a transaction in the process's tables, validated (numbers set
// per table) or cancelled (null).
void EndTableWork(int16_t table, const TransactionTable& work, const NewNumbers* numbers) {
  TableState* state = CurrentTableState(table);
  for (int32_t record : work.deleted)
    if (!StillHeld(state, record)) UnlockRecord(record, table);
  for (const auto& entry : work.changed)
    if (!StillHeld(state, entry.first)) UnlockRecord(entry.first, table);
  if (!state) return;
  state->newTransactionRecords = 0;
  if (state->currentRecord >= kFirstTransactionRecord) {
    int32_t now = Renumbered(state->currentRecord, numbers);
    if (now == kNoRecord) {
      UnloadRecord(table);
    } else {
      state->currentRecord = now;
      state->recordLocked = LockRecord(table, now);
      state->lockedElsewhere = !state->recordLocked;
    }
  }
  RenumberKeptRecords(table, state, numbers);
  RenumberSelection(table, state, numbers);
}

using TableNumbers = std::vector<std::pair<int16_t, NewNumbers>>;

int32_t RealNumber(int16_t table, int32_t record, const void* context) {
  for (const auto& [numbered, numbers] : *static_cast<const TableNumbers*>(context))
    if (numbered == table) return Renumbered(record, &numbers);
  return kNoRecord;
}

void EndTransaction(TransactionRecords* work, const TableNumbers* numbers) {
  size_t i = 0;
  for (const auto& [table, tableWork] : work->tables) {
    const NewNumbers* renumbered = numbers ? &(*numbers)[i++].second : nullptr;
    EndTableWork(table, tableWork, renumbered);
  }
  EndSetCopies(work, numbers ? RealNumber : nullptr, numbers);
  ReleaseTransactionGates(work->process);
}

void Cancel(int16_t process) {
  std::unique_ptr<TransactionRecords> work = TakeTransactionRecords(process);
  // A cancel never leaves the others waiting, even when no transaction of
  // the process was known.
  if (!work) return ReleaseTransactionGates(process);
  LogTransaction(kLogCancelled, process);
  EndTransaction(work.get(), nullptr);
}

}  // namespace

OSErr StartTransaction(int16_t mode) {
  int16_t process = Host().CurrentProcess();
  if (TransactionRecordsOf(process)) {
    EngineError = mode;
    return 0;
  }
  WaitAtTransactionGate(process);
  if (mode == 1) TransactionHolder = process;
  OpenTransactionRecords(process);
  for (int16_t table = 1; table <= kMaxTables; ++table)
    if (TableState* state = CurrentTableState(table)) state->newTransactionRecords = 0;
  LogTransaction(kLogStart, process);
  return 0;
}

OSErr ValidateTransaction(int16_t) {
  int16_t process = Host().CurrentProcess();
  TransactionRecords* running = TransactionRecordsOf(process);
  if (!running) return 0;
  if (running->failed) {
    Cancel(process);
    LastRuntimeError = kTransactionFailed;
    return kTransactionFailed;
  }
  std::unique_ptr<TransactionRecords> work = TakeTransactionRecords(process);
  TableNumbers numbers;
  numbers.reserve(work->tables.size());
  EnterWriteGate(process);
  SetTransactionCopyInProgress(true);
  OSErr err;
  {
    RecordWriteScope writing;
    err = RunDirectoryScope([&] {
      numbers.clear();
      for (const auto& [table, tableWork] : work->tables) {
        numbers.emplace_back(table, NewNumbers());
        if (OSErr e = CopyTable(table, tableWork, work->forms, &numbers.back().second)) return e;
      }
      return OSErr(0);
    });
  }
  SetTransactionCopyInProgress(false);
  LeaveWriteGate(process);
  if (err) {
    LogTransaction(kLogCancelled, process);
    EndTransaction(work.get(), nullptr);
    EngineError = err;
    LastRuntimeError = kTransactionFailed;
    return kTransactionFailed;
  }
  LogTransaction(kLogValidated, process);
  EndTransaction(work.get(), &numbers);
  return 0;
}

void CancelTransaction() { Cancel(Host().CurrentProcess()); }

void MarkTransactionFailed() {
  if (TransactionRecords* running = TransactionRecordsOf(Host().CurrentProcess())) running->failed = true;
}

bool InTransaction() { return ProcessInTransaction(Host().CurrentProcess()); }

bool ProcessInTransaction(int16_t process) { return TransactionRecordsOf(process) != nullptr; }

void CancelProcessTransaction(int16_t process) { Cancel(process); }
