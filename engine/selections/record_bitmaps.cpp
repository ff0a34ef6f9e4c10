/*
 * Sizes, fills and grows bitmaps with one bit per record slot. RecordBitmapBytes sets the length
 * the other functions work to, and GrowBitmap is the shared way to lengthen a handle without
 * letting stray bits appear as records. Callers usually run InitRecordBitmap for a clear bitmap
 * and then FillBitmapFromSelection, which adds to what is there. SyncTableBitmaps applies the same
 * growth to the bitmaps a TableState keeps.
 */
#include "engine/selections/record_bitmaps.h"

#include <cstring>

#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"

namespace {

OSErr BitmapFail(OSErr err) {
  EngineError = err;
  return err;
}

// Grows a bitmap handle to hold `records` bits, keeping its first
// `keptBits` bits and clearing every bit after them.
OSErr GrowBitmap(Handle bitmap, int32_t keptBits, int32_t records) {
  int32_t size = HeapGetHandleSize(bitmap);
  int32_t bytes = RecordBitmapBytes(records);
  if (size < bytes) {
    if (OSErr err = HeapSetHandleSize(bitmap, bytes)) return BitmapFail(err);
  } else {
    // A handle that is already long enough keeps its size, and is then cleared up to its real end.
    bytes = size;
  }
  // Only the old handle's slot bytes can be kept; its two extra bytes may now fall on real slots
  // and must be cleared.
  if (keptBits > (size - 2) * 8) keptBits = size > 2 ? (size - 2) * 8 : 0;
  if (keptBits < 0) keptBits = 0;
  uint8_t* bits = reinterpret_cast<uint8_t*>(*bitmap);
  int32_t from = keptBits / 8;
  if (keptBits % 8) {
    // Keeping 13 bits masks byte 1 with 31, so bits 8 to 12 survive, and clearing starts at byte
    // 2.
    bits[from] = uint8_t(bits[from] & ((1u << (keptBits % 8)) - 1));
    ++from;
  }
  std::memset(bits + from, 0, size_t(bytes - from));
  return 0;
}

OSErr SyncState(TableState* state, int32_t slots) {
  for (int i = 0; i < 2; ++i) {
    if (!state->recordBitmaps[i] || state->recordBitmapSizes[i] >= slots) continue;
    if (OSErr err = GrowBitmap(state->recordBitmaps[i], state->recordBitmapSizes[i], slots)) return err;
    // Recorded per bitmap after its growth succeeds, so a later call retries just what failed.
    // Bitmaps are never shrunk here.
    state->recordBitmapSizes[i] = slots;
  }
  return 0;
}

}  // namespace

// No records take 2 bytes, 8 take 3 and 9 take 4.
int32_t RecordBitmapBytes(int32_t records) { return (records > 0 ? (records + 7) / 8 : 0) + 2; }

OSErr InitRecordBitmap(Handle bitmap, int16_t table) {
  if (!bitmap) return BitmapFail(-50);
  const TableState* state = CurrentTableState(table < 0 ? int16_t(-table) : table);
  if (!state) return BitmapFail(kTableNotValid);
  int32_t records = table < 0 ? state->newTransactionRecords : TableSlotCount(table);
  int32_t bytes = RecordBitmapBytes(records);
  if (OSErr err = HeapSetHandleSize(bitmap, bytes)) return BitmapFail(err);
  std::memset(*bitmap, 0, size_t(bytes));
  return 0;
}

OSErr FillBitmapFromSelection(Handle bitmap, int16_t table) {
  if (!bitmap) return BitmapFail(-50);
  const TableState* state = CurrentTableState(table);
  if (!state) return BitmapFail(kTableNotValid);
  int32_t slots = TableSlotCount(table);
  int32_t size = HeapGetHandleSize(bitmap);
  if (size < RecordBitmapBytes(slots)) {
    // Every slot bit already in the bitmap is kept, since the selection is added to it.
    if (OSErr err = GrowBitmap(bitmap, (size - 2) * 8, slots)) return err;
  }
  uint8_t* bits = reinterpret_cast<uint8_t*>(*bitmap);
  const uint8_t* selection = reinterpret_cast<const uint8_t*>(*state->selection);
  if (state->selectionBitmap) {
    int32_t bytes = HeapGetHandleSize(state->selection);
    int32_t have = HeapGetHandleSize(bitmap);
    // Combined with OR, so bits set before the call stay set.
    for (int32_t i = 0; i < bytes && i < have; ++i) bits[i] = uint8_t(bits[i] | selection[i]);
    return 0;
  }
  // The range test in the loop skips unset positions (-1) and the transaction's new records, whose
  // numbers lie past the slots.
  const auto* list = reinterpret_cast<const int32_t*>(selection);
  for (int32_t i = 0; i < state->recordCount; ++i)
    if (list[i] >= 0 && list[i] < slots) BitSet(bits, list[i]);
  return 0;
}

OSErr SyncTableBitmaps(int16_t table) {
  if (table == -1) {
    for (int16_t t = 1; t <= kMaxTables; ++t) {
      TableState* state = CurrentTableState(t);
      if (!state) continue;
      if (OSErr err = SyncState(state, TableSlotCount(t))) return err;
    }
    return 0;
  }
  TableState* state = table >= 1 ? CurrentTableState(table) : nullptr;
  // A table without a state has no bitmaps to grow, which counts as success.
  return state ? SyncState(state, TableSlotCount(table)) : OSErr(0);
}
