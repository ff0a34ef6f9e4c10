#include "engine/transactions/transaction_records.h"

#include <utility>

#include "engine/indexes/index_key.h"
#include "engine/records/buffer_stored_form.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "foundation/memory/engine_error.h"

namespace {

constexpr int16_t kLogNewRecord = 1;
constexpr int16_t kLogDeleted = 2;
constexpr int16_t kLogSaved = 3;

std::map<int16_t, std::unique_ptr<TransactionRecords>> running;
bool copying = false;

// The current process's work on a table; null outside a transaction.
TransactionTable* WorkOf(int16_t table, bool make) {
  TransactionRecords* records = TransactionRecordsOf(Host().CurrentProcess());
  if (!records) return nullptr;
  if (!make) {
    auto found = records->tables.find(table);
    return found == records->tables.end() ? nullptr : &found->second;
  }
  return &records->tables[table];
}

// The copy of a transaction number, or null for a number never given or
// deleted again.
StoredForm* CreatedForm(TransactionTable* work, int32_t record) {
  if (!work) return nullptr;
  int64_t n = int64_t(record) - kFirstTransactionRecord;
  if (n < 0 || n >= int64_t(work->created.size()) || work->created[size_t(n)].empty()) return nullptr;
  return &work->created[size_t(n)];
}

OSErr Refuse(OSErr err, uint16_t reported) {
  EngineReportedError = reported;
  return err;
}

// A record the transaction cannot name: never given, or not in the data file.
OSErr MissingRecord(int16_t table, int32_t record) {
  if (record >= kFirstTransactionRecord) {
    TransactionTable* work = WorkOf(table, false);
    int64_t n = int64_t(record) - kFirstTransactionRecord;
    bool given = work && n < int64_t(work->created.size());
    return given ? kRecordDeleted : Refuse(kRecordOutOfRange, kReportedOutOfRange);
  }
  int32_t address = 0;
  int32_t found = GetRecordAddress(record, table, &address);
  return found == 1 ? OSErr(0) : found < 0 ? OSErr(found) : kRecordDeleted;
}

// The counter part of a new record's save (as the data file's save does it),
// with the advance itself left for the validation.
bool TakesSequence(int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state) return true;
  if (state->sequenceReserved) {
    state->sequenceReserved = 0;
    return false;
  }
  if (state->sequenceDeferred) {
    state->sequenceDeferred = 0;
    return false;
  }
  return true;
}

bool SameKeyIn(Handle descriptor, const StoredForm& form, int16_t field, uint8_t keyType, int16_t keySize,
               const uint8_t* item) {
  RecordBuffer* buffer = nullptr;
  if (ReadStoredRecord(descriptor, &buffer, form.data(), int32_t(form.size()))) return false;
  uint8_t own[kMaxKeyItemSize];
  bool same = KeyItemFromRecord(descriptor, buffer, field, keyType, keySize, own) == 0 &&
              SameIndexKey(keyType, keySize, item, own);
  DisposeRecordBuffer(descriptor, buffer);
  return same;
}

}  // namespace

void OpenTransactionRecords(int16_t process) {
  auto records = std::make_unique<TransactionRecords>();
  records->process = process;
  running[process] = std::move(records);
}

TransactionRecords* TransactionRecordsOf(int16_t process) {
  auto found = running.find(process);
  return found == running.end() ? nullptr : found->second.get();
}

std::unique_ptr<TransactionRecords> TakeTransactionRecords(int16_t process) {
  auto found = running.find(process);
  if (found == running.end()) return nullptr;
  std::unique_ptr<TransactionRecords> taken = std::move(found->second);
  running.erase(found);
  return taken;
}

bool TransactionRunning() { return TransactionRecordsOf(Host().CurrentProcess()) != nullptr; }

void ForEachTransaction(void (*visit)(TransactionRecords* work, void* context), void* context) {
  for (auto& entry : running) visit(entry.second.get(), context);
}

OSErr TransactionSaveForm(int16_t table, int32_t* record, StoredForm form) {
  TransactionTable* work = WorkOf(table, true);
  if (!work) return -50;
  int32_t number = *record;
  if (number == kNewRecord) {
    if (work->created.size() >= size_t(INT32_MAX - kFirstTransactionRecord)) return -108;
    if (TakesSequence(table)) ++work->sequenceAdvance;
    number = kFirstTransactionRecord + int32_t(work->created.size());
    Host().LogWrite(kLogNewRecord, form.data(), int32_t(form.size()), table, number);
    work->created.push_back(std::move(form));
    if (TableState* state = CurrentTableState(table)) state->newTransactionRecords = int32_t(work->created.size());
    *record = number;
    return 0;
  }
  if (StoredForm* own = CreatedForm(work, number)) {
    Host().LogWrite(kLogSaved, form.data(), int32_t(form.size()), table, number);
    *own = std::move(form);
    return 0;
  }
  if (number >= kFirstTransactionRecord || work->deleted.count(number)) return MissingRecord(table, number);
  if (OSErr err = MissingRecord(table, number)) return err;
  Host().LogWrite(kLogSaved, form.data(), int32_t(form.size()), table, number);
  work->changed[number] = std::move(form);
  return 0;
}

OSErr TransactionDeleteRecord(int16_t table, int32_t record) {
  TransactionTable* work = WorkOf(table, true);
  if (!work) return -50;
  if (StoredForm* own = CreatedForm(work, record)) {
    own->clear();
    own->shrink_to_fit();
  } else if (record >= kFirstTransactionRecord || work->deleted.count(record)) {
    return MissingRecord(table, record);
  } else if (OSErr err = MissingRecord(table, record)) {
    return err;
  } else {
    work->changed.erase(record);
    work->deleted.insert(record);
  }
  Host().LogWrite(kLogDeleted, nullptr, 0, table, record);
  return 0;
}

bool TransactionLoadForm(int16_t table, int32_t record, StoredForm* form, OSErr* err) {
  *err = 0;
  TransactionTable* work = WorkOf(table, false);
  if (record >= kFirstTransactionRecord && TransactionRecordsOf(Host().CurrentProcess())) {
    if (StoredForm* own = CreatedForm(work, record)) {
      *form = *own;
    } else {
      *err = MissingRecord(table, record);
    }
    return true;
  }
  if (!work) return false;
  if (work->deleted.count(record)) {
    *err = kRecordDeleted;
    return true;
  }
  auto changed = work->changed.find(record);
  if (changed == work->changed.end()) return false;
  *form = changed->second;
  return true;
}

bool TransactionKeepsLock(int16_t table, int32_t record) {
  TransactionTable* work = WorkOf(table, false);
  return work && (work->changed.count(record) || work->deleted.count(record));
}

void DropTransactionDeletions(int16_t table, uint8_t* bits, int32_t slots) {
  TransactionTable* work = WorkOf(table, false);
  if (!work) return;
  for (int32_t record : work->deleted)
    if (record < slots) bits[record / 8] = uint8_t(bits[record / 8] & ~(1u << (record % 8)));
}

bool TransactionRecordGone(int16_t table, int32_t record) {
  TransactionTable* work = WorkOf(table, false);
  return work && record >= kFirstTransactionRecord && !CreatedForm(work, record);
}

bool TransactionReplacesRecord(int16_t table, int32_t record) {
  TransactionTable* work = WorkOf(table, false);
  return work && (work->changed.count(record) || work->deleted.count(record));
}

int32_t TransactionRecordByKey(int16_t table, int16_t field, uint8_t keyType, int16_t keySize, const uint8_t* item) {
  TransactionTable* work = WorkOf(table, false);
  if (!work) return -1;
  Handle descriptor = TableDescriptorOf(table);
  // Changed stored records number below every new one.
  for (const auto& [record, form] : work->changed)
    if (SameKeyIn(descriptor, form, field, keyType, keySize, item)) return record;
  for (size_t n = 0; n < work->created.size(); ++n)
    if (!work->created[n].empty() && SameKeyIn(descriptor, work->created[n], field, keyType, keySize, item))
      return kFirstTransactionRecord + int32_t(n);
  return -1;
}

bool TransactionCopyInProgress() { return copying; }

void SetTransactionCopyInProgress(bool on) { copying = on; }
