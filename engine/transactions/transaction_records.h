// The running transaction's records, per process: what the records, the
// selections and the indexes ask while the current process is inside a
// transaction.
//
// Nothing a transaction saves or deletes reaches the data file before its
// validation: new records are kept as stored forms numbered 18000000 + n
// (n from 0 in each table), changed records as their new stored forms, and
// deleted records as a set. Only the owning process sees them; every other
// process reads the committed data, so a process killed mid-transaction
// leaves nothing behind. The records it changed or deleted stay write-locked
// by it until the transaction ends (UnlockRecord keeps them).
//
// The store owns its copies. Past a budget (16 MiB) of them in memory they go
// to the transaction's own temporary file, unnamed from the start so that
// nothing is left behind however the program ends: a transaction of any size
// keeps 16 bytes per record in memory. TakeTransactionRecords hands a
// process's whole transaction to the validation or the cancel, after which
// the process is no longer inside one.
//
// Errors: -108 no memory; -34 disk full or -36 when the temporary file cannot
// be made, written or read (a transaction that could not read a copy back is
// marked failed); kRecordOutOfRange (55033) for a transaction number it never
// gave; kRecordDeleted for a record the transaction deleted.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/base/types.h"

using StoredForm = std::vector<uint8_t>;

// Where a kept stored form is: a position in the transaction's form store.
struct TransactionFormRef {
  int64_t at = 0;
  int32_t size = -1;  // -1: no form (a new record deleted again)
  bool empty() const { return size < 0; }
};

// A transaction's kept stored forms, in order of saving: the latest ones in
// memory, the earlier ones, once they pass the budget, in a temporary file.
class TransactionFormStore {
 public:
  TransactionFormStore() = default;
  TransactionFormStore(const TransactionFormStore&) = delete;
  TransactionFormStore& operator=(const TransactionFormStore&) = delete;
  ~TransactionFormStore();
  OSErr Keep(const uint8_t* form, int32_t size, TransactionFormRef* kept);
  OSErr Read(TransactionFormRef kept, StoredForm* form) const;

 private:
  OSErr Flush();
  std::vector<uint8_t> tail_;  // the forms from filed_ on
  int64_t filed_ = 0;          // bytes in the file
  int fd_ = -1;
  // A window of the file read ahead: the validation reads the forms in the
  // order they were kept.
  mutable std::vector<uint8_t> window_;
  mutable int64_t windowAt_ = 0;
};

// The bytes of kept forms a transaction holds in memory before it writes
// them to its temporary file; tests lower it (0 or less: the default).
void SetTransactionFormBudget(int64_t bytes);

// One table's work inside a transaction.
struct TransactionTable {
  std::vector<TransactionFormRef> created;        // record 18000000 + n; empty once deleted again
  std::map<int32_t, TransactionFormRef> changed;  // existing record -> its new stored form
  std::set<int32_t> deleted;            // existing records
  int32_t sequenceAdvance = 0;          // new records that advance the table's counter
};

struct TransactionRecords {
  int16_t process = 0;
  bool failed = false;  // validation cancels it
  TransactionFormStore forms;      // every table's kept stored forms
  std::map<int16_t, TransactionTable> tables;
  // The transaction's copy of named sets: per set block, the transaction
  // numbers (18000000 + n) it holds (transaction_sets.h).
  std::map<Handle, std::set<int32_t>> setCopies;
};

// Starts an empty transaction for a process (none may be running).
void OpenTransactionRecords(int16_t process);
// The process's transaction, or null when it is not inside one.
TransactionRecords* TransactionRecordsOf(int16_t process);
// Removes the process's transaction from the store and hands it over.
std::unique_ptr<TransactionRecords> TakeTransactionRecords(int16_t process);
// True while the current process is inside a transaction.
bool TransactionRunning();
// Calls `visit` for every running transaction.
void ForEachTransaction(void (*visit)(TransactionRecords* work, void* context), void* context);

// Saves a stored form in the current process's transaction: *record -3
// gets the next transaction number; any other number replaces that record's
// copy (an existing record or one of the transaction's own). A new record
// uses the table's sequence marks now; the counter moves at validation.
OSErr TransactionSaveForm(int16_t table, int32_t* record, StoredForm form);
// Deletes a record in the current process's transaction.
OSErr TransactionDeleteRecord(int16_t table, int32_t record);
// When the current process's transaction answers for the record: true, with
// its copy in *form and 0 in *err, or no copy and the error (deleted, never
// given). False: the data file answers.
bool TransactionLoadForm(int16_t table, int32_t record, StoredForm* form, OSErr* err);
// Whether the current process's transaction keeps the record locked.
bool TransactionKeepsLock(int16_t table, int32_t record);
// Clears the bits of the stored records that the current process's
// transaction deleted.
void DropTransactionDeletions(int16_t table, uint8_t* bits, int32_t slots);
// Whether a new transaction record was deleted again.
bool TransactionRecordGone(int16_t table, int32_t record);

// Index lookups inside a transaction: whether a stored record's index entry
// no longer says what the process sees (changed or deleted), and the lowest
// record of the transaction's own copies whose key item for the field equals
// `item` (-1 when none).
bool TransactionReplacesRecord(int16_t table, int32_t record);
// True when the current process's transaction has made, changed or deleted a
// record of the table: the table's indexes do not show those changes yet.
bool TransactionChangesTable(int16_t table);
int32_t TransactionRecordByKey(int16_t table, int16_t field, uint8_t keyType, int16_t keySize, const uint8_t* item);

// True while a validated transaction is copied into the data file: the
// process's writes are not logged then (they were when made).
bool TransactionCopyInProgress();
void SetTransactionCopyInProgress(bool copying);
