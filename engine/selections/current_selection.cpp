/*
 * Holds a table's selection either as a bitmap in record order or as a list in free order, and
 * turns the first into the second when an operation needs it. GetSelectedRecord reads both forms;
 * SetSelectedRecord and AppendTransactionRecords go through MakeList, which changes the form but
 * not the records. Whole replacements are built in a handle of their own and swapped in by
 * TakeSelection once complete. All state sits in TableState: code that alters the selection's
 * bytes must also settle the form flag, the count and the lookup cursor, and Changed then raises
 * the counter.
 */
#include "engine/selections/current_selection.h"

#include <cstring>

#include "engine/records/address_table.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/storage/storage_errors.h"
#include "engine/transactions/transaction_records.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"

namespace {

constexpr int16_t kCurrentSelectionTag = 3;  // the private heap's tag of selections
constexpr int32_t kListStep = 512;    // bytes a list grows by
// One step of margin keeps records * 4 + 511 in ListBytes within 32 bits.
constexpr int32_t kMaxListRecords = (INT32_MAX - kListStep) / 4;

OSErr Fail(OSErr err) {
  EngineError = err;
  return err;
}

// Rounds up to whole steps: 0 records take 0 bytes, 1 to 128 take 512, 129 take 1024.
int32_t ListBytes(int32_t records) { return (records * 4 + kListStep - 1) / kListStep * kListStep; }

// Dereferences the handle on each call; a pointer taken before a resize must not be used after it,
// since the block may have moved.
int32_t* ListOf(const TableState* state) { return reinterpret_cast<int32_t*>(*state->selection); }
uint8_t* BytesOf(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

// Bits a bitmap handle holds, at most `limit`.
int32_t BitsIn(Handle bitmap, int32_t limit) {
  // Widened before the multiplication, because size * 8 no longer fits 32 bits from 256 MB on.
  int64_t have = int64_t(HeapGetHandleSize(bitmap)) * 8;
  if (have <= 0 || limit <= 0) return 0;
  return have >= limit ? limit : int32_t(have);
}

// A stale pair would make BitmapRecord walk on from a record that no longer stands at that
// position.
void ForgetCursor(TableState* state) {
  state->selectionWork2[0] = -1;
  state->selectionWork2[1] = -1;
}

void Changed(TableState* state) {
  ForgetCursor(state);
  ++state->changeCounter;
}

OSErr ValidState(int16_t table, TableState** state) {
  *state = CurrentTableState(table);
  return *state ? OSErr(0) : Fail(kTableNotValid);
}

// The selection handle becomes a list with room for n records (its bytes
// are kept as far as they go; the caller fills the rest).
OSErr ResizeAsList(TableState* state, int32_t n) {
  if (n < 0 || n > kMaxListRecords) return Fail(-108);
  // The form flag changes only once the resize has succeeded, so after a failure a bitmap is still
  // marked as one. recordCount is left for the caller to set.
  if (OSErr err = HeapSetHandleSize(state->selection, ListBytes(n))) return Fail(err);
  state->selectionBitmap = 0;
  ForgetCursor(state);
  return 0;
}

// Puts a freshly built selection handle in place of the old one.
void TakeSelection(TableState* state, Handle made, uint8_t bitmap, int32_t count) {
  // The old handle goes first and nothing here can be undone, so callers finish every step that
  // can fail before calling. The table owns `made` from here on.
  HeapDisposeHandle(state->selection);
  state->selection = made;
  state->selectionBitmap = bitmap;
  state->recordCount = count;
  state->position = 0;
  Changed(state);
}

// A list handle of the records whose bits are set among the first `bits`.
Handle ListFromBits(Handle bitmap, int32_t bits, int32_t* count) {
  *count = BitCount(*bitmap, bits);
  // Counting first gives BitListAll room for one number per set bit.
  Handle made = HeapNewHandle(ListBytes(*count), kCurrentSelectionTag);
  if (!made) return nullptr;
  BitListAll(*bitmap, reinterpret_cast<int32_t*>(*made), bits);
  return made;
}

// A bitmap selection becomes the list of the same records, in order.
OSErr MakeList(TableState* state) {
  if (!state->selectionBitmap) return 0;
  // The two extra bytes at the end of a record bitmap stand for no slots and are not scanned.
  int32_t bits = (HeapGetHandleSize(state->selection) - 2) * 8;
  int32_t count = 0;
  Handle made = ListFromBits(state->selection, bits > 0 ? bits : 0, &count);
  if (!made) return Fail(-108);
  HeapDisposeHandle(state->selection);
  state->selection = made;
  state->selectionBitmap = 0;
  state->recordCount = count;
  // Each position still names the same record, so position and changeCounter stay as they are.
  ForgetCursor(state);
  return 0;
}

// The record at a position of a bitmap selection, walking on from the last
// one looked up when the walk goes forward.
int32_t BitmapRecord(TableState* state, int32_t position) {
  const uint8_t* bits = BytesOf(state->selection);
  int32_t limit = (HeapGetHandleSize(state->selection) - 2) * 8;
  int32_t at = state->selectionWork2[0];
  int32_t record = state->selectionWork2[1];
  // Restarts from the beginning when there is no cursor or the walk would go backwards. With
  // position 4 cached as record 90, asking for 5 scans on from bit 91, asking for 4 again returns
  // 90 at once, and asking for 3 searches anew.
  if (at < 0 || at > position || record < 0) {
    record = BitFindNth(bits, position);
  } else {
    for (; at < position && record >= 0; ++at) record = BitFindNextSet(bits, record + 1, limit);
  }
  // A failed search drops the cursor, so the next lookup starts over.
  state->selectionWork2[0] = record >= 0 ? position : -1;
  state->selectionWork2[1] = record;
  return record;
}

void EmptySelection(TableState* state) {
  (void)HeapSetHandleSize(state->selection, 0);  // shrinking cannot fail
  state->selectionBitmap = 0;
  state->recordCount = 0;
  Changed(state);
}

// Clears the bits of the table's deleted chain; bounded by the slots so
// that a damaged chain cannot loop.
OSErr ClearDeletedBits(int16_t table, uint8_t* bits, int32_t slots) {
  int32_t record = TableFirstDeletedRecord(table);
  for (int32_t steps = 0; record != kEndOfDeletedChain; ++steps) {
    // A chain without a loop visits a slot at most once, so reaching `slots` steps proves damage.
    // The range check must come before BitClear, which would otherwise write outside the bitmap.
    if (record < 0 || record >= slots || steps >= slots) return storage::kErrDamaged;
    BitClear(bits, record);
    AddressEntry entry;
    if (OSErr err = ReadAddressEntry(table, record, &entry)) return err;
    if (!entry.Deleted()) return storage::kErrDamaged;
    // In a deleted entry, `first` holds the next record of the chain.
    record = int32_t(entry.first);
  }
  return 0;
}

}  // namespace

int32_t GetSelectedRecord(int32_t position, int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state || position < 0 || position >= state->recordCount) return -1;
  if (state->selectionBitmap) return BitmapRecord(state, position);
  // Guards the read below against a handle shorter than recordCount claims.
  if (HeapGetHandleSize(state->selection) < (position + 1) * 4) return -1;
  return ListOf(state)[position];
}

OSErr SetSelectedRecord(int32_t position, int16_t table, int32_t record) {
  TableState* state = nullptr;
  if (OSErr err = ValidState(table, &state)) return err;
  if (position < 0 || position >= state->recordCount) return Fail(-50);
  // A bitmap can hold neither a free order nor the same record twice, so the store needs the list
  // form.
  if (OSErr err = MakeList(state)) return err;
  ListOf(state)[position] = record;
  Changed(state);
  return 0;
}

OSErr SetSelectionSize(int16_t table, int32_t n) {
  if (table == 0) {
    for (int16_t t = 1; t <= kMaxTables; ++t)
      if (TableState* state = CurrentTableState(t)) EmptySelection(state);
    return 0;
  }
  TableState* state = nullptr;
  if (OSErr err = ValidState(table, &state)) return err;
  if (n < 0) return Fail(-50);
  if (n == 0) {
    EmptySelection(state);
    return 0;
  }
  // Converted before the resize, which would otherwise keep bitmap bytes as if they were record
  // numbers. With n equal to the count a bitmap stays a bitmap, since nothing has to move.
  if (state->selectionBitmap && n != state->recordCount) {
    if (OSErr err = MakeList(state)) return err;
  }
  if (!state->selectionBitmap) {
    if (OSErr err = ResizeAsList(state, n)) return err;
    // Growing from 3 to 5 writes -1 at positions 3 and 4; when shrinking, the loop does not run.
    for (int32_t i = state->recordCount; i < n; ++i) ListOf(state)[i] = -1;
    state->recordCount = n;
  }
  Changed(state);
  return 0;
}

OSErr SelectOneRecord(int16_t table, int32_t record) {
  TableState* state = nullptr;
  if (OSErr err = ValidState(table, &state)) return err;
  // No MakeList is needed for a bitmap here: the only entry kept is overwritten on the next line.
  if (OSErr err = ResizeAsList(state, 1)) return err;
  ListOf(state)[0] = record;
  state->recordCount = 1;
  state->position = 0;
  Changed(state);
  return 0;
}

OSErr SelectAllRecords(int16_t table) {
  TableState* state = nullptr;
  if (OSErr err = ValidState(table, &state)) return err;
  int32_t slots = TableSlotCount(table);
  Handle made = HeapNewHandle(RecordBitmapBytes(slots), kCurrentSelectionTag);
  if (!made) return Fail(-108);
  uint8_t* bits = BytesOf(made);
  std::memset(bits, 0, size_t(RecordBitmapBytes(slots)));
  // Whole bytes first, then the odd bits: 21 slots give two bytes of 0xFF, and the loop sets bits
  // 16 to 20.
  std::memset(bits, 0xFF, size_t(slots / 8));
  for (int32_t r = slots / 8 * 8; r < slots; ++r) BitSet(bits, r);
  // Works on the new handle, so a damaged chain leaves the table's old selection in place.
  if (OSErr err = ClearDeletedBits(table, bits, slots)) {
    HeapDisposeHandle(made);
    return Fail(err);
  }
  DropTransactionDeletions(table, bits, slots);
  int32_t count = BitCount(bits, slots);
  TakeSelection(state, made, 1, count);
  // Without new records the selection stays a bitmap; appending some turns it into a list.
  if (state->newTransactionRecords <= 0) return 0;
  // The transaction's new records follow the stored ones, all of them.
  Handle every = HeapNewHandle(RecordBitmapBytes(state->newTransactionRecords), kCurrentSelectionTag);
  if (!every) return Fail(-108);
  // This also sets bits past the last new record; AppendTransactionRecords cuts them off with
  // BitsIn.
  std::memset(*every, 0xFF, size_t(HeapGetHandleSize(every)));
  OSErr err = AppendTransactionRecords(every, table);
  HeapDisposeHandle(every);
  return err;
}

OSErr ReduceSelection(int16_t table, int32_t n) {
  TableState* state = nullptr;
  if (OSErr err = ValidState(table, &state)) return err;
  if (n < 0) return Fail(-50);
  if (n >= state->recordCount) return 0;
  if (state->selectionBitmap) {
    uint8_t* bits = BytesOf(state->selection);
    int32_t size = HeapGetHandleSize(state->selection);
    int32_t first = BitFindNth(bits, n);  // the first record dropped
    // For records 3, 9 and 12 with n = 2, `first` is 12: byte 1 is masked with 15, which keeps
    // bits 8 to 11, and the bytes after it are zeroed.
    bits[first / 8] = uint8_t(bits[first / 8] & ((1u << (first % 8)) - 1));
    std::memset(bits + first / 8 + 1, 0, size_t(size - first / 8 - 1));
  } else if (OSErr err = ResizeAsList(state, n)) {
    return err;
  }
  state->recordCount = n;
  Changed(state);
  return 0;
}

OSErr SelectionFromBitmap(Handle bitmap, int16_t table) {
  bool dropDeletions = table > kDropTransactionDeletions;
  // The flag is added to the number, so 1029 means table 5 with the deletions dropped.
  if (dropDeletions) table = int16_t(table - kDropTransactionDeletions);
  TableState* state = nullptr;
  if (OSErr err = ValidState(table, &state)) return err;
  if (!bitmap) return Fail(-50);
  // Works on the caller's own bytes, not on a copy, so the caller's bitmap loses those bits too.
  if (dropDeletions) DropTransactionDeletions(table, BytesOf(bitmap), BitsIn(bitmap, TableSlotCount(table)));
  int32_t count = 0;
  Handle made = ListFromBits(bitmap, BitsIn(bitmap, TableSlotCount(table)), &count);
  if (!made) return Fail(-108);
  TakeSelection(state, made, 0, count);
  return 0;
}

OSErr AppendTransactionRecords(Handle bitmap, int16_t table) {
  TableState* state = nullptr;
  if (OSErr err = ValidState(table, &state)) return err;
  if (!bitmap) return Fail(-50);
  int32_t bits = BitsIn(bitmap, state->newTransactionRecords > 0 ? state->newTransactionRecords : 0);
  // Records the transaction deleted again are left out.
  auto wanted = [&](int32_t n) {
    return BitTest(*bitmap, n) && !TransactionRecordGone(table, kFirstTransactionRecord + n);
  };
  int32_t added = 0;
  for (int32_t n = 0; n < bits; ++n) added += wanted(n);
  // Leaves before MakeList, so a bitmap selection keeps its form when there is nothing to append.
  if (added == 0) return 0;
  if (OSErr err = MakeList(state)) return err;
  // Read after MakeList, which recounts the records.
  int32_t count = state->recordCount;
  // Compared by subtraction because count + added could overflow.
  if (added > kMaxListRecords - count) return Fail(-108);
  if (OSErr err = ResizeAsList(state, count + added)) return err;
  // Fetched after the resize. The second pass must accept the same bits as the first, which sized
  // the list; bit 5 becomes record 18000005.
  int32_t* list = ListOf(state);
  for (int32_t n = 0; n < bits; ++n)
    if (wanted(n)) list[count++] = kFirstTransactionRecord + n;
  state->recordCount = count;
  Changed(state);
  return 0;
}
