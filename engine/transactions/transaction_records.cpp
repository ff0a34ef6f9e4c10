/*
 * Holds each process's uncommitted saves and deletions in memory and answers reads, key lookups
 * and lock questions from them. Saved forms go into an append-only store, and the per-table lists,
 * maps and sets hold positions in it. Questions about a table go through WorkOf, which starts from
 * the current process, so the answers change with Host().CurrentProcess(). Work begins with
 * OpenTransactionRecords and ends with TakeTransactionRecords; in between a save replaces a
 * record's position and leaves the old bytes where they are.
 */
#include "engine/transactions/transaction_records.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include <unistd.h>

#include "engine/indexes/index_key.h"
#include "engine/records/buffer_stored_form.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "foundation/memory/engine_error.h"
#include "platform/base/errors.h"

namespace {

constexpr int16_t kLogNewRecord = 1;
constexpr int16_t kLogDeleted = 2;
constexpr int16_t kLogSaved = 3;

// The records sit behind a pointer, so moving them out at the end of a transaction does not move
// the object itself.
std::map<int16_t, std::unique_ptr<TransactionRecords>> running;
// One flag shared by all processes; ValidateTransaction sets it after entering the write gate and
// clears it before leaving.
bool copying = false;

constexpr int64_t kDefaultKeptFormsBudget = 16 << 20;
int64_t keptFormsBudget = kDefaultKeptFormsBudget;
constexpr int64_t kWindowBytes = 1 << 20;

// Reads errno, so it has to be called before any other call can change it.
OSErr KeptFormsFileError() { return errno == ENOSPC || errno == EDQUOT ? qzerr::kDiskFull : qzerr::kIO; }

// Made with the owner's rights alone and unlinked at once.
int OpenKeptFormsFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/qz-transaction-XXXXXX";
  // mkstemp fills in the X's in place, which is why the path is a writable string. The unlinked
  // file lives on through its descriptor, and its space is freed when that is closed.
  int fd = mkstemp(path.data());
  if (fd >= 0) unlink(path.c_str());
  return fd;
}

// The current process's work on a table; null outside a transaction.
TransactionTable* WorkOf(int16_t table, bool make) {
  TransactionRecords* records = TransactionRecordsOf(Host().CurrentProcess());
  if (!records) return nullptr;
  if (!make) {
    auto found = records->tables.find(table);
    return found == records->tables.end() ? nullptr : &found->second;
  }
  // Makes an empty entry on first use, even if the save or deletion is refused afterwards, so an
  // entry alone does not mean the table has changes.
  return &records->tables[table];
}

// The copy of a transaction number, or null for a number never given or
// deleted again.
TransactionFormRef* CreatedForm(TransactionTable* work, int32_t record) {
  if (!work) return nullptr;
  // Widened to 64 bits so that a negative record number cannot overflow the subtraction. Record
  // 18000002 gives n = 2 and needs at least three created slots.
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
  // A slot that exists but is empty was given and deleted again; a number past the last slot was
  // never given, and that case also sets EngineReportedError.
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
  // Each mark serves one new record: it is cleared when used, so the next new record advances the
  // counter again. A table without a state has no marks and advances.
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

// The kept form of a record, read back; a failed read marks the transaction
// failed, as its validation could not copy the record either.
bool ReadKept(TransactionRecords* records, TransactionFormRef kept, StoredForm* form, OSErr* err) {
  *err = records->forms.Read(kept, form);
  if (*err) records->failed = true;
  return *err == 0;
}

bool SameKeyIn(Handle descriptor, const StoredForm& form, int16_t field, uint8_t keyType, int16_t keySize,
               const uint8_t* item) {
  RecordBuffer* buffer = nullptr;
  // A form that cannot be turned into a record buffer counts as not matching, so the search moves
  // on to the next copy.
  if (ReadStoredRecord(descriptor, &buffer, form.data(), int32_t(form.size()))) return false;
  uint8_t own[kMaxKeyItemSize];
  bool same = KeyItemFromRecord(descriptor, buffer, field, keyType, keySize, own) == 0 &&
              SameIndexKey(keyType, keySize, item, own);
  DisposeRecordBuffer(descriptor, buffer);
  return same;
}

}  // namespace

TransactionFormStore::~TransactionFormStore() {
  if (fd_ >= 0) close(fd_);
}

OSErr TransactionFormStore::Keep(const uint8_t* form, int32_t size, TransactionFormRef* kept) {
  if (size < 0) return -50;
  // A form larger than the whole budget is still accepted, because an empty tail is not flushed
  // first. With the default of 16777216 bytes, a tail of 16000000 and a form of 1000000 would
  // exceed it, so the tail is written out and the form starts at position 16000000.
  if (!tail_.empty() && int64_t(tail_.size()) + size > keptFormsBudget)
    if (OSErr err = Flush()) return err;
  kept->at = filed_ + int64_t(tail_.size());
  kept->size = size;
  if (size == 0) return 0;
  try {
    tail_.insert(tail_.end(), form, form + size);
  } catch (const std::bad_alloc&) {
    return -108;
  }
  return 0;
}

OSErr TransactionFormStore::Flush() {
  // The file is made at the first flush, so a transaction within the budget does not create one.
  if (fd_ < 0 && (fd_ = OpenKeptFormsFile()) < 0) return KeptFormsFileError();
  size_t done = 0;
  while (done < tail_.size()) {
    // A write may take fewer bytes than asked, so the loop continues from what was done. After a
    // failure filed_ and tail_ are unchanged: positions already handed out still read from memory,
    // and a later flush writes the same range again.
    ssize_t n = pwrite(fd_, tail_.data() + done, tail_.size() - done, off_t(filed_ + int64_t(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return KeptFormsFileError();
    done += size_t(n);
  }
  // Moving the tail out whole keeps handed-out positions valid, and no form is ever split between
  // file and memory.
  filed_ += int64_t(tail_.size());
  tail_.clear();
  return 0;
}

OSErr TransactionFormStore::Read(TransactionFormRef kept, StoredForm* form) const {
  if (kept.empty()) return -50;
  try {
    form->resize(size_t(kept.size));
  } catch (const std::bad_alloc&) {
    return -108;
  }
  if (kept.size == 0) return 0;
  if (kept.at >= filed_) {
    std::memcpy(form->data(), tail_.data() + (kept.at - filed_), size_t(kept.size));
    return 0;
  }
  int64_t end = kept.at + kept.size;
  // A window of 1048576 bytes at 0 does not cover a form of 1000 bytes at 1048000, which ends at
  // 1049000, so the window is loaded again from 1048000. It cannot go stale, since bytes below
  // filed_ are not rewritten.
  if (kept.at < windowAt_ || end > windowAt_ + int64_t(window_.size())) {
    // From the form on, 1 MiB or the form's size, as far as the file goes.
    int64_t want = std::min(std::max<int64_t>(kWindowBytes, kept.size), filed_ - kept.at);
    try {
      window_.resize(size_t(want));
    } catch (const std::bad_alloc&) {
      return -108;
    }
    windowAt_ = kept.at;
    size_t done = 0;
    while (done < size_t(want)) {
      ssize_t n = pread(fd_, window_.data() + done, size_t(want) - done, off_t(kept.at + int64_t(done)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // windowAt_ has moved already, so a half-filled window must be emptied or a later read
        // would take its bytes as loaded.
        window_.clear();
        return qzerr::kIO;
      }
      done += size_t(n);
    }
  }
  std::memcpy(form->data(), window_.data() + (kept.at - windowAt_), size_t(kept.size));
  return 0;
}

// Shared by all transactions and looked at by the next Keep; a tail already above a lowered budget
// stays in memory until then.
void SetTransactionFormBudget(int64_t bytes) { keptFormsBudget = bytes > 0 ? bytes : kDefaultKeptFormsBudget; }

void OpenTransactionRecords(int16_t process) {
  auto records = std::make_unique<TransactionRecords>();
  records->process = process;
  // Would destroy a transaction the process already had, so StartTransaction checks for one first.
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
  // Once removed, the process counts as outside a transaction: the copy into the data file is not
  // answered from the transaction's own records, and TransactionKeepsLock no longer holds its
  // locks.
  running.erase(found);
  return taken;
}

bool TransactionRunning() { return TransactionRecordsOf(Host().CurrentProcess()) != nullptr; }

void ForEachTransaction(void (*visit)(TransactionRecords* work, void* context), void* context) {
  // The visitor must not take out the transaction it is given, as that would erase the entry the
  // loop stands on.
  for (auto& entry : running) visit(entry.second.get(), context);
}

OSErr TransactionSaveForm(int16_t table, int32_t* record, StoredForm form) {
  TransactionTable* work = WorkOf(table, true);
  if (!work) return -50;
  TransactionFormStore& forms = TransactionRecordsOf(Host().CurrentProcess())->forms;
  int32_t number = *record;
  TransactionFormRef kept;
  if (number == kNewRecord) {
    // Keeps 18000000 + n within a 32-bit record number.
    if (work->created.size() >= size_t(INT32_MAX - kFirstTransactionRecord)) return -108;
    // Kept before the sequence marks, the number and the log are touched, so a failed keep uses up
    // none of them.
    if (OSErr err = forms.Keep(form.data(), int32_t(form.size()), &kept)) return err;
    if (TakesSequence(table)) ++work->sequenceAdvance;
    number = kFirstTransactionRecord + int32_t(work->created.size());
    Host().LogWrite(kLogNewRecord, form.data(), int32_t(form.size()), table, number);
    work->created.push_back(kept);
    if (TableState* state = CurrentTableState(table)) state->newTransactionRecords = int32_t(work->created.size());
    *record = number;
    return 0;
  }
  // A form saved again is kept anew; the older copy's bytes stay unused.
  if (TransactionFormRef* own = CreatedForm(work, number)) {
    if (OSErr err = forms.Keep(form.data(), int32_t(form.size()), &kept)) return err;
    Host().LogWrite(kLogSaved, form.data(), int32_t(form.size()), table, number);
    *own = kept;
    return 0;
  }
  if (number >= kFirstTransactionRecord || work->deleted.count(number)) return MissingRecord(table, number);
  if (OSErr err = MissingRecord(table, number)) return err;
  if (OSErr err = forms.Keep(form.data(), int32_t(form.size()), &kept)) return err;
  Host().LogWrite(kLogSaved, form.data(), int32_t(form.size()), table, number);
  work->changed[number] = kept;
  return 0;
}

OSErr TransactionDeleteRecord(int16_t table, int32_t record) {
  TransactionTable* work = WorkOf(table, true);
  if (!work) return -50;
  // The slot is emptied, not removed, so that later new records keep their numbers. The counter
  // advance it took stays.
  if (TransactionFormRef* own = CreatedForm(work, record)) {
    *own = TransactionFormRef();
  } else if (record >= kFirstTransactionRecord || work->deleted.count(record)) {
    return MissingRecord(table, record);
  } else if (OSErr err = MissingRecord(table, record)) {
    return err;
  } else {
    // A record must not be in both: validation handles deletions first and would then save the
    // changed form of a record already deleted.
    work->changed.erase(record);
    work->deleted.insert(record);
  }
  Host().LogWrite(kLogDeleted, nullptr, 0, table, record);
  return 0;
}

bool TransactionLoadForm(int16_t table, int32_t record, StoredForm* form, OSErr* err) {
  *err = 0;
  TransactionTable* work = WorkOf(table, false);
  TransactionRecords* records = TransactionRecordsOf(Host().CurrentProcess());
  // Inside a transaction a transaction number is answered here even when it is unknown, as the
  // data file has no record under it.
  if (record >= kFirstTransactionRecord && records) {
    if (TransactionFormRef* own = CreatedForm(work, record)) {
      ReadKept(records, *own, form, err);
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
  ReadKept(records, changed->second, form, err);
  return true;
}

bool TransactionKeepsLock(int16_t table, int32_t record) {
  TransactionTable* work = WorkOf(table, false);
  return work && (work->changed.count(record) || work->deleted.count(record));
}

void DropTransactionDeletions(int16_t table, uint8_t* bits, int32_t slots) {
  TransactionTable* work = WorkOf(table, false);
  if (!work) return;
  // Bits count from the lowest in each byte: record 10 clears bit 2 of byte 1. Records at or past
  // slots have no bit in the map.
  for (int32_t record : work->deleted)
    if (record < slots) bits[record / 8] = uint8_t(bits[record / 8] & ~(1u << (record % 8)));
}

bool TransactionRecordGone(int16_t table, int32_t record) {
  TransactionTable* work = WorkOf(table, false);
  // A number not given yet also counts as gone, once the table has an entry in the transaction.
  return work && record >= kFirstTransactionRecord && !CreatedForm(work, record);
}

bool TransactionReplacesRecord(int16_t table, int32_t record) {
  TransactionTable* work = WorkOf(table, false);
  return work && (work->changed.count(record) || work->deleted.count(record));
}

bool TransactionChangesTable(int16_t table) {
  const TransactionTable* work = WorkOf(table, false);
  return work && (!work->created.empty() || !work->changed.empty() || !work->deleted.empty());
}

int32_t TransactionRecordByKey(int16_t table, int16_t field, uint8_t keyType, int16_t keySize, const uint8_t* item) {
  TransactionTable* work = WorkOf(table, false);
  if (!work) return -1;
  TransactionRecords* records = TransactionRecordsOf(Host().CurrentProcess());
  Handle descriptor = TableDescriptorOf(table);
  StoredForm form;
  OSErr err = 0;
  // Changed stored records number below every new one. A copy that cannot be
  // read back has failed the transaction already; the search goes on.
  for (const auto& [record, kept] : work->changed)
    if (ReadKept(records, kept, &form, &err) && SameKeyIn(descriptor, form, field, keyType, keySize, item))
      return record;
  // Slots deleted again must be skipped before the read, because Read refuses an empty position
  // and ReadKept would then mark the transaction failed.
  for (size_t n = 0; n < work->created.size(); ++n)
    if (!work->created[n].empty() && ReadKept(records, work->created[n], &form, &err) &&
        SameKeyIn(descriptor, form, field, keyType, keySize, item))
      return kFirstTransactionRecord + int32_t(n);
  return -1;
}

bool TransactionCopyInProgress() { return copying; }

void SetTransactionCopyInProgress(bool on) { copying = on; }
