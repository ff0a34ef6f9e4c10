/*
 * Keeps the lock table in memory as signed entries, where the sign tells read from write and the
 * size gives the process. LockRecord alone makes pages; unlocking and asking for a holder look
 * entries up without making any, and counting and releasing walk the held entries. Releasing a
 * process asks the installed exemption about each of its locks before clearing it.
 */
#include "engine/records/record_locks.h"
#include "platform/base/install_slots.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/structure/engine_host.h"
#include "engine/transactions/transaction_records.h"

namespace {

using LockPage = std::unique_ptr<int16_t[]>;

// Indexed by table number less one. A null element is a range of records in which none was locked
// yet.
std::vector<LockPage> pagesOf[kMaxTables];

// A process other than the running one gets no exemption here, so all its locks go.
bool KeepCurrentRecord(int16_t process, int16_t table, int32_t record) {
  if (process != Host().CurrentProcess()) return false;
  const TableState* state = CurrentTableState(table);
  return state && state->currentRecord == record;
}

// Not null at any time, since InstallLockExemption puts the default in its place;
// ReleaseProcessLocks calls it untested.
LockExemption exemption = KeepCurrentRecord;

bool TableValid(int16_t table) { return table >= 1 && table <= kMaxTables && table <= DirectoryTableCount(); }

// Record numbers that can hold a lock entry: inside the table's slots.
bool Lockable(int16_t table, int32_t record) {
  return TableValid(table) && record >= 0 && record < TableSlotCount(table);
}

// The entry of a record, or null when its page was never made.
int16_t* EntryOf(int16_t table, int32_t record) {
  std::vector<LockPage>& pages = pagesOf[table - 1];
  // Record 1300 is entry 276 of page 2, as 1300 = 2 * 512 + 276.
  size_t page = size_t(record / kLockPageEntries);
  if (page >= pages.size() || !pages[page]) return nullptr;
  return &pages[page][record % kLockPageEntries];
}

int16_t* MakeEntry(int16_t table, int32_t record) {
  std::vector<LockPage>& pages = pagesOf[table - 1];
  size_t page = size_t(record / kLockPageEntries);
  if (page >= pages.size()) pages.resize(page + 1);
  // The trailing parentheses zero the page, so its entries start out free. When memory runs out
  // the page stays null and LockRecord answers false.
  if (!pages[page]) pages[page] = LockPage(new (std::nothrow) int16_t[kLockPageEntries]());
  if (!pages[page]) return nullptr;
  return &pages[page][record % kLockPageEntries];
}

int16_t Holder(int16_t entry) { return entry < 0 ? int16_t(-entry) : entry; }

// Calls visit(entry&, record) for every held entry of the table's pages.
template <typename Visit>
void ForEachHeld(int16_t table, Visit visit) {
  std::vector<LockPage>& pages = pagesOf[table - 1];
  for (size_t p = 0; p < pages.size(); ++p) {
    if (!pages[p]) continue;
    for (int32_t i = 0; i < kLockPageEntries; ++i)
      if (pages[p][i] != 0) visit(pages[p][i], int32_t(p) * kLockPageEntries + i);
  }
}

}  // namespace

bool LockRecord(int16_t table, int32_t record) {
  bool read = record < 0;
  if (read) {
    // This value has no positive counterpart, so negating it would overflow.
    if (record == INT32_MIN) return false;
    record = -record;
  }
  // Must come before Lockable, which refuses numbers beyond the table's slots.
  if (record >= kFirstTransactionRecord) return TableValid(table);
  if (!Lockable(table, record)) return false;
  int16_t process = Host().CurrentProcess();
  // Process 0 would store the mark of a free entry.
  if (process <= 0) return false;
  int16_t* entry = MakeEntry(table, record);
  if (!entry) return false;
  // Locks do not nest: locking again only sets the kind, and one UnlockRecord frees the record.
  if (*entry != 0 && Holder(*entry) != process) return false;
  *entry = read ? int16_t(-process) : process;
  return true;
}

void UnlockRecord(int32_t record, int16_t table) {
  if (record < 0 && record != INT32_MIN) record = -record;
  if (!TableValid(table) || record < 0) return;
  // What the running transaction changed or deleted stays locked until it ends.
  if (TransactionKeepsLock(table, record)) return;
  int16_t* entry = EntryOf(table, record);
  if (entry && *entry != 0 && Holder(*entry) == Host().CurrentProcess()) *entry = 0;
}

int16_t RecordLockHolder(int16_t table, int32_t record) {
  if (!TableValid(table) || record < 0 || record >= kFirstTransactionRecord) return 0;
  if (record < TableSlotCount(table)) {
    if (const int16_t* entry = EntryOf(table, record); entry && *entry != 0) return *entry;
  }
  int32_t address = 0;
  return GetRecordAddress(record, table, &address) > 0 ? 0 : -1;
}

int32_t CountRecordLocks(int16_t table, int16_t process, int16_t own) {
  if (!TableValid(table)) return 0;
  int32_t count = 0;
  ForEachHeld(table, [&](int16_t& entry, int32_t) {
    // For process 3 with own clear, entry -3 is skipped and entry 5 is counted.
    if (process == 0 || (Holder(entry) == process) == (own != 0)) ++count;
  });
  return count;
}

void ReleaseProcessLocks(int16_t process, int16_t table) {
  if (process <= 0) return;
  int16_t first = table == 0 ? 1 : table;
  int16_t last = table == 0 ? kMaxTables : table;
  // Keeps the index into pagesOf in range, as TableValid is not asked here.
  if (first < 1 || last > kMaxTables) return;
  for (int16_t t = first; t <= last; ++t) {
    ForEachHeld(t, [&](int16_t& entry, int32_t record) {
      if (Holder(entry) == process && !exemption(process, t, record)) entry = 0;
    });
  }
}

static InstallSlot lockExemptionSlot("InstallLockExemption", SlotNeed::kTestSeam);
void InstallLockExemption(LockExemption keep) {
  lockExemptionSlot.Fill(keep != nullptr);
  exemption = keep ? keep : KeepCurrentRecord;
}

void ResetRecordLocks() {
  for (std::vector<LockPage>& pages : pagesOf) pages.clear();
}
