/*
 * Keeps, per running transaction, the transaction record numbers that named sets hold, and answers
 * membership and count queries from them. Edits and queries go through CopyOf, which creates an
 * entry for a set only when asked, so reads and removals leave no empty entries behind. A number
 * may stay in a copy after its record is gone; the queries filter such numbers out when they read.
 * EndSetCopies finally turns the numbers into bits of the stored sets through SetStoredBit, or
 * just empties the map.
 */
#include "engine/transactions/transaction_sets.h"

#include <cstring>
#include <set>
#include <vector>

#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/sets/named_sets.h"
#include "engine/structure/engine_host.h"
#include "engine/transactions/transaction_records.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/private_heap.h"
#include "platform/base/endian.h"

namespace {

constexpr int16_t kTransactionSelectionTag = 3;

TransactionRecords* Running() { return TransactionRecordsOf(Host().CurrentProcess()); }

int16_t TableOfSet(Handle set) { return int16_t(LoadLE16(reinterpret_cast<uint8_t*>(*set) + kSetTableOffset)); }

// The current process's copy of a set; null outside a transaction, and when
// there is none unless `make`.
std::set<int32_t>* CopyOf(Handle set, bool make) {
  TransactionRecords* work = Running();
  if (!work || !set) return nullptr;
  if (make) return &work->setCopies[set];
  auto found = work->setCopies.find(set);
  return found == work->setCopies.end() ? nullptr : &found->second;
}

bool Exists(Handle set, int32_t record) { return !TransactionRecordGone(TableOfSet(set), record); }

// Sets a record's bit in a set, growing its bitmap to the table's slots.
void SetStoredBit(Handle set, int16_t table, int32_t record) {
  uint8_t* block = reinterpret_cast<uint8_t*>(*set);
  int32_t slots = int32_t(LoadLE32(block + kSetSlotsOffset));
  if (record >= slots) {
    // The bitmap grows to the table's slot count, or to record + 1 if that count does not reach
    // the record. With 100 slots, record 130 and a table of 128 slots, grown is 131, the bitmap
    // goes from 13 to 17 bytes and the 4 new bytes are cleared.
    int32_t grown = TableSlotCount(table) > record ? TableSlotCount(table) : record + 1;
    int32_t oldBytes = (slots + 7) / 8;
    int32_t newBytes = (grown + 7) / 8;
    if (HeapSetHandleSize(set, kNamedSetHeadSize + newBytes)) return;
    // Resizing may move the block, so its address is taken from the handle again before anything
    // is written.
    block = reinterpret_cast<uint8_t*>(*set);
    std::memset(block + kNamedSetHeadSize + oldBytes, 0, size_t(newBytes - oldBytes));
    StoreLE32(block + kSetSlotsOffset, uint32_t(grown));
  }
  BitSet(block + kNamedSetHeadSize, record);
}

}  // namespace

void ChangeSetCopy(Handle set, int32_t record, bool add) {
  // Stored record numbers are ignored here, which lets callers pass mixed lists without sorting
  // them first.
  if (record < kFirstTransactionRecord) return;
  if (add) {
    if (std::set<int32_t>* copy = CopyOf(set, true)) copy->insert(record);
  } else if (std::set<int32_t>* copy = CopyOf(set, false)) {
    copy->erase(record);
  }
}

void AddRecordsToSetCopy(Handle set, const int32_t* records, int32_t count) {
  if (!Running()) return;
  for (int32_t i = 0; i < count; ++i) ChangeSetCopy(set, records[i], true);
}

void CopySelectionIntoSetCopy(Handle set, int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!Running() || !state || state->selectionBitmap) return;  // a bitmap holds stored records only
  for (int32_t position = 0; position < state->recordCount; ++position)
    ChangeSetCopy(set, GetSelectedRecord(position, table), true);
}

void CopySetCopy(Handle source, Handle destination) {
  if (!Running() || !destination) return;
  std::set<int32_t>* from = CopyOf(source, false);
  if (from) {
    // The records are copied out before the destination's entry may be created, so nothing depends
    // on the source pointer across that insertion. A source without a copy removes the
    // destination's entry, so no old numbers survive there.
    std::set<int32_t> records = *from;
    *CopyOf(destination, true) = std::move(records);
  } else {
    Running()->setCopies.erase(destination);
  }
}

bool SetCopyHasRecord(Handle set, int32_t record) {
  std::set<int32_t>* copy = CopyOf(set, false);
  return copy && copy->count(record) && Exists(set, record);
}

int32_t SetCopyCount(Handle set) {
  std::set<int32_t>* copy = CopyOf(set, false);
  if (!copy) return 0;
  int32_t count = 0;
  for (int32_t record : *copy) count += Exists(set, record);
  return count;
}

OSErr AppendSetCopyToSelection(Handle set, int16_t table) {
  std::set<int32_t>* copy = CopyOf(set, false);
  if (!copy || copy->empty()) return 0;
  Handle bitmap = HeapNewHandle(0, kTransactionSelectionTag);
  if (!bitmap) return -108;
  OSErr err = InitRecordBitmap(bitmap, int16_t(-table));
  if (!err) {
    // The bitmap's first 2 bytes are not bits: a 10-byte handle gives 64 bits, so offsets 0 to 63
    // from the first transaction record fit and higher ones are left out.
    int32_t bits = (HeapGetHandleSize(bitmap) - 2) * 8;
    for (int32_t record : *copy)
      if (record - kFirstTransactionRecord < bits) BitSet(*bitmap, record - kFirstTransactionRecord);
    err = AppendTransactionRecords(bitmap, table);
  }
  HeapDisposeHandle(bitmap);
  return err;
}

void ForgetSetCopies(Handle set) {
  ForEachTransaction([](TransactionRecords* work, void* context) { work->setCopies.erase(Handle(context)); },
                     set);
}

void EndSetCopies(TransactionRecords* work, RealNumberOf realNumber, const void* context) {
  if (realNumber) {
    for (const auto& [set, records] : work->setCopies) {
      int16_t table = TableOfSet(set);
      for (int32_t record : records) {
        // A negative answer means the record has no real number, and it is left out of the set.
        int32_t real = realNumber(table, record, context);
        if (real >= 0) SetStoredBit(set, table, real);
      }
    }
  }
  work->setCopies.clear();
}
