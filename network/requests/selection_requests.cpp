/*
 * Serves a client's requests on the selection that its connection process holds for a table. A
 * handler takes the fields from the request body, refuses a bad body, table or range, works on the
 * process's TableState through the engine, and replies once. Selections travel either as lists of
 * record numbers or as bitmaps with a bit per record, and records created in a transaction have a
 * bitmap of their own. The three requests that remove or delete ask BackupRefusal before they
 * touch anything. Both removal by position and deletion by marks work from a copy of the selection
 * and close the gaps in one pass through RemovePositions.
 */
#include "network/requests/selection_requests.h"

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/memory/bits.h"
#include "network/requests/login_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_loop.h"
#include "platform/base/byte_io.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kBitmapTrailer = 6;  // 16-bit table, 32-bit bit count
// In place of a table number, asks ServeSelectionState for the figures of all tables in one reply.
constexpr int16_t kAllTables = -1;

ByteReader Body() {
  // A missing body becomes a reader over zero bytes, so handlers need no null test of their own:
  // they read their fields first and then ask Failed() once, before any value is used.
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  return ByteReader(body, body ? size_t(length) : 0);
}

// The records of the selection, in order.
std::vector<int32_t> SelectedRecords(int16_t table) {
  // The state is used without a null test, so callers must have passed TableInUse first. The
  // result is a copy that stays as it was while the selection changes.
  const TableState* state = CurrentTableState(table);
  std::vector<int32_t> records;
  records.reserve(size_t(state->recordCount));
  for (int32_t i = 0; i < state->recordCount; ++i) records.push_back(GetSelectedRecord(i, table));
  return records;
}

// Takes the positions marked in `gone` out of the selection, once for all:
// the later records move down and the selection shrinks.
OSErr RemovePositions(int16_t table, const std::vector<int32_t>& records, const std::vector<bool>& gone) {
  // `records` must be the selection as it stands now, and `gone` must have one mark for each of
  // its entries. With records 5, 8, 9, 12 and the second marked, 9 is written to position 1, 12 to
  // position 2, and the size becomes 3.
  TableState* state = CurrentTableState(table);
  const int32_t position = state->position;
  int32_t kept = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (gone[i]) continue;
    // Up to the first gap a record already sits where it belongs, so nothing is written for it.
    if (int32_t(i) != kept) {
      if (OSErr err = SetSelectedRecord(kept, table, records[i])) return err;
    }
    ++kept;
  }
  // Shrinking comes after the moves; done earlier, it would cut off the places that the later
  // records are still to be moved from and to.
  if (OSErr err = SetSelectionSize(table, kept)) return err;
  // The position is kept as a number, not as a record: 1 stays 1 even if another record has moved
  // there. One past the new end goes to the last record, and an emptied selection gets 0.
  SetSelectionPosition(table, position < kept ? position : (kept > 0 ? kept - 1 : 0));
  return 0;
}

// Clears the bits of the records in the table's chain of deleted records.
void ClearDeletedRecords(int16_t table, uint8_t* bits, int32_t slots) {
  // The deleted records form a linked list: the table holds the first number, and the address
  // entry of a deleted record holds the next one in `first`.
  int32_t record = TableFirstDeletedRecord(table);
  // A damaged chain that loops is cut after one walk over the slots.
  for (int32_t steps = 0; record != kEndOfDeletedChain && steps <= slots; ++steps) {
    // The bitmap has only `slots` bits, so a link outside them must end the walk before BitClear
    // uses it.
    if (record < 0 || record >= slots) return;
    BitClear(bits, record);
    AddressEntry entry{};
    if (ReadAddressEntry(table, record, &entry) != 0 || !entry.Deleted()) return;
    record = int32_t(entry.first);
  }
}

// The client's bitmap in a handle of `bits` records: what the client sent
// up to its own bit count, the rest clear.
Handle BitmapFromClient(const uint8_t* sent, int32_t sentBytes, int32_t clientBits, int32_t bits) {
  // Sized by the server's count, not the client's, since the engine reads it against the server's
  // records. The caller frees the handle; null means no memory.
  Handle bitmap = AllocZeroedHandle(RecordBitmapBytes(bits));
  if (!bitmap) return nullptr;
  // Whichever side knows fewer records sets the limit. A client that counted 10 records where the
  // server has 100 gets 10 bits taken over and the other 90 left at zero; bits for records the
  // server does not have are dropped.
  const int32_t kept = clientBits < bits ? clientBits : bits;
  const int32_t keptBytes = (kept + 7) / 8 < sentBytes ? (kept + 7) / 8 : sentBytes;
  std::memcpy(*bitmap, sent, size_t(keptBytes));
  // Whole bytes were copied, so the last one may carry bits past the limit. With 10 bits kept, 2
  // bytes are copied and bits 10 to 15 are cleared here, or they would select records the client
  // never counted.
  for (int32_t n = kept; n < keptBytes * 8; ++n) BitClear(reinterpret_cast<uint8_t*>(*bitmap), n);
  return bitmap;
}

// Deletes the record with the engine's deletion; the table's current record
// keeps the mark of how it was loaded.
OSErr DeleteOne(int16_t table, int32_t record) {
  TableState* state = CurrentTableState(table);
  // The current record and its mark are noted before the deletion, which may change both.
  const int32_t current = state->currentRecord;
  const uint8_t wasElsewhere = state->lockedElsewhere;
  // DeleteRecords is given only the table; the record to delete goes to it through this global,
  // which must be set just before the call.
  RecordToDelete = record;
  const OSErr err = DeleteRecords(table);
  state = CurrentTableState(table);
  // With no record loaded the mark has nothing to describe and is cleared. If the same record is
  // still current its old mark is put back; if another one became current, the mark stays as the
  // deletion left it.
  if (!state->loaded) SetCurrentRecordLockedElsewhere(table, false);
  else if (state->currentRecord == current) SetCurrentRecordLockedElsewhere(table, wasElsewhere);
  return err;
}

// Turns a failed engine call into the status for the client. The error the engine reported is
// preferred to the returned one, so EngineReportedError has to be cleared before the call, or an
// older error would be sent. A successful call gives 0 whatever the global holds.
int16_t Reported(OSErr err) {
  if (err == 0) return 0;
  return EngineReportedError ? int16_t(EngineReportedError) : int16_t(err);
}

}  // namespace

// The range is tested first, so CurrentTableState is asked only for numbers the structure has.
// Zero and negative numbers fail, which is why handlers that give them a meaning must convert or
// handle them before calling this.
bool TableInUse(int16_t table) {
  return table >= 1 && table <= TableCount() && CurrentTableState(table) != nullptr;
}

int16_t BackupRefusal() { return Host().BackupRunning() && !InTransaction() ? kStatusBackupOutsideTransaction : 0; }

void ServeSelectionState(int32_t) {
  ByteReader body = Body();
  const int16_t table = int16_t(body.LE16());
  if (body.Failed()) return ReplyEmpty(kStatusBadBody);
  // Must come before the TableInUse test, which would refuse -1.
  if (table == kAllTables) {
    const int16_t count = TableCount();
    // The reply is three columns of 32-bit values, one after the other, not one row per table.
    // With 3 tables it has 36 bytes: slot counts from 0, selection sizes from 12, change counters
    // from 24; table 2 is found at 4, 16 and 28.
    std::vector<uint8_t> reply(size_t(count) * kSelectionStatePerTable, 0);
    for (int16_t t = 1; t <= count; ++t) {
      const TableState* state = CurrentTableState(t);
      const size_t at = size_t(t - 1) * 4;
      StoreLE32(&reply[at], uint32_t(TableSlotCount(t)));
      // A table without a state in this process still reports its slot count, with 0 for the
      // selection size and the counter.
      StoreLE32(&reply[size_t(count) * 4 + at], uint32_t(state ? state->recordCount : 0));
      StoreLE32(&reply[size_t(count) * 8 + at], uint32_t(state ? state->changeCounter : 0));
    }
    return ReplyToClient(reply.data(), int32_t(reply.size()), 0);
  }
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  const TableState* state = CurrentTableState(table);
  uint8_t reply[kSelectionStateSize];
  StoreLE32(reply, uint32_t(TableSlotCount(table)));
  StoreLE32(reply + 4, uint32_t(state->recordCount));
  StoreLE32(reply + 8, uint32_t(state->position));
  StoreLE32(reply + 12, uint32_t(GetSelectedRecord(state->position, table)));
  StoreLE32(reply + 16, uint32_t(state->changeCounter));
  ReplyToClient(reply, kSelectionStateSize, 0);
}

void ServeSelectionSetPosition(int32_t) {
  ByteReader body = Body();
  const int32_t position = int32_t(body.LE32());
  const int16_t table = int16_t(body.LE16());
  if (body.Failed()) return ReplyEmpty(kStatusBadBody);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  const TableState* state = CurrentTableState(table);
  // The size itself is not a position, so an empty selection refuses all of them, 0 included.
  if (position < 0 || position >= state->recordCount) return ReplyEmpty(kStatusPositionOutOfRange);
  SetSelectionPosition(table, position);
  ReplyEmpty();
}

void ServeSelectionFindRecord(int32_t) {
  ByteReader body = Body();
  const int16_t table = int16_t(body.LE16());
  const int32_t record = int32_t(body.LE32());
  if (body.Failed()) return ReplyEmpty(kStatusBadBody);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  TableState* state = CurrentTableState(table);
  // Stays 0 when the record is not in the selection: the position then goes to the start and the
  // reply is 0, just as for a match at position 0. The search stops at the first match.
  int32_t found = 0;
  for (int32_t i = 0; i < state->recordCount; ++i) {
    if (GetSelectedRecord(i, table) == record) {
      found = i;
      break;
    }
  }
  SetSelectionPosition(table, found);
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(found));
  ReplyToClient(reply, 4, 0);
}

void ServeSelectionRecords(int32_t) {
  ByteReader body = Body();
  const int16_t table = int16_t(body.LE16());
  const int32_t first = int32_t(body.LE32());
  const int32_t count = int32_t(body.LE32());
  if (body.Failed()) return ReplyEmpty(kStatusBadBody);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  // The range is tested below by subtraction, as first + count could overflow. In a selection of
  // 10, first 8 with count 2 passes and count 3 is refused; first 10 with count 0 is a valid empty
  // request.
  const int32_t size = CurrentTableState(table)->recordCount;
  // The count is bounded by the selection before anything is allocated.
  if (first < 0 || count < 0 || first > size || count > size - first) return ReplyEmpty(kStatusPositionOutOfRange);
  // Keeps count * 4 within 32 bits; a count too large for that is answered like a failed
  // allocation.
  Handle reply = count <= INT32_MAX / 4 ? AllocHandle(count * 4) : nullptr;
  if (!reply) return ReplyEmpty(qzerr::kMemFull);
  for (int32_t i = 0; i < count; ++i) StoreLE32(*reply + i * 4, uint32_t(GetSelectedRecord(first + i, table)));
  ReplyToClient(*reply, count * 4, 0);
  FreeHandle(reply);
}

void ServeSelectionFromBitmap(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kBitmapTrailer) return ReplyEmpty(kStatusBadBody);
  const int32_t sentBytes = length - kBitmapTrailer;
  // The fixed fields follow the bitmap, so they are found from the end of the body. In a body of
  // 10 bytes the bitmap takes bytes 0 to 3, the table number is at 4 and the bit count at 6, which
  // may be 32 at most.
  int16_t table = int16_t(LoadLE16(body + sentBytes));
  const int32_t clientBits = int32_t(LoadLE32(body + sentBytes + 2));
  // A count beyond the bits sent would read past the bitmap.
  if (clientBits < 0 || (int64_t(clientBits) + 7) / 8 > sentBytes) return ReplyEmpty(kStatusBadBody);
  // The table number also carries the mode. Above kDropTransactionDeletions it is the table plus
  // that flag value; a plain positive number is the table itself; a negative one means the
  // transaction's new records of table -table.
  const bool dropDeletions = table > kDropTransactionDeletions;
  if (dropDeletions) table = int16_t(table - kDropTransactionDeletions);

  if (table >= 1) {
    if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
    const int32_t slots = TableSlotCount(table);
    Handle bitmap = BitmapFromClient(body, sentBytes, clientBits, slots);
    if (!bitmap) return ReplyEmpty(qzerr::kMemFull);
    // The client's bitmap may still mark records that have since been deleted; their bits are
    // removed before the engine builds a selection from it.
    ClearDeletedRecords(table, reinterpret_cast<uint8_t*>(*bitmap), slots);
    const OSErr err =
        SelectionFromBitmap(bitmap, int16_t(dropDeletions ? table + kDropTransactionDeletions : table));
    FreeHandle(bitmap);
    return ReplyEmpty(err);
  }
  // Table 0 also comes here and is refused, since no table has that number.
  const int16_t owner = int16_t(-table);
  if (!TableInUse(owner)) return ReplyEmpty(kStatusTableNotValid);
  // Here the bitmap is bounded by the number of records the transaction has created, not by the
  // table's slots. AppendTransactionRecords is called for it instead of SelectionFromBitmap.
  const int32_t newRecords = CurrentTableState(owner)->newTransactionRecords;
  Handle bitmap = BitmapFromClient(body, sentBytes, clientBits, newRecords > 0 ? newRecords : 0);
  if (!bitmap) return ReplyEmpty(qzerr::kMemFull);
  const OSErr err = AppendTransactionRecords(bitmap, owner);
  FreeHandle(bitmap);
  ReplyEmpty(err);
}

void ServeSelectionToBitmap(int32_t) {
  ByteReader body = Body();
  const int16_t table = int16_t(body.LE16());
  if (body.Failed()) return ReplyEmpty(kStatusBadBody);
  const int16_t owner = table < 0 ? int16_t(-table) : table;
  if (!TableInUse(owner)) return ReplyEmpty(kStatusTableNotValid);
  const TableState* state = CurrentTableState(owner);
  // A positive table number asks for the stored records, with a bit for each slot; a negative one
  // asks for the transaction's new records, with a bit for each of those.
  const int32_t bits = table > 0 ? TableSlotCount(owner) : (state->newTransactionRecords > 0 ? state->newTransactionRecords : 0);
  Handle bitmap = AllocZeroedHandle(RecordBitmapBytes(bits));
  if (!bitmap) return ReplyEmpty(qzerr::kMemFull);
  uint8_t* out = reinterpret_cast<uint8_t*>(*bitmap);
  for (int32_t i = 0; i < state->recordCount; ++i) {
    const int32_t record = GetSelectedRecord(i, owner);
    // New records are numbered from kFirstTransactionRecord, and their bits count from there:
    // record kFirstTransactionRecord + 3 is bit 3.
    const int32_t bit = table > 0 ? record : record - kFirstTransactionRecord;
    // Records of the other kind are passed over, so a selection that mixes both takes two requests
    // to read in full. The order of the selection is not kept in either bitmap.
    const bool mine = table > 0 ? record < kFirstTransactionRecord : record >= kFirstTransactionRecord;
    // The bounds test keeps BitSet inside the handle, which was sized for `bits` bits.
    if (mine && bit >= 0 && bit < bits) BitSet(out, bit);
  }
  ReplyToClient(*bitmap, HandleByteSize(bitmap), 0);
  FreeHandle(bitmap);
}

void ServeSelectionRemovePosition(int32_t) {
  ByteReader body = Body();
  const int32_t position = int32_t(body.LE32());
  const int16_t table = int16_t(body.LE16());
  if (body.Failed()) return ReplyEmpty(kStatusBadBody);
  if (int16_t refusal = BackupRefusal()) return ReplyEmpty(refusal);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  // A position outside the selection leaves nothing to remove and is answered with status 0,
  // unlike in ServeSelectionSetPosition.
  if (position < 0 || position >= CurrentTableState(table)->recordCount) return ReplyEmpty();
  const std::vector<int32_t> records = SelectedRecords(table);
  std::vector<bool> gone(records.size(), false);
  gone[size_t(position)] = true;
  // Only the selection gets shorter; the record itself stays in the table.
  ReplyEmpty(RemovePositions(table, records, gone));
}

void ServeSelectionDeleteMarked(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) return ReplyEmpty(kStatusBadBody);
  // The table number is the last two bytes, and everything before it is the bitmap of marks. A
  // body of just 2 bytes is valid and marks nothing.
  const int16_t table = int16_t(LoadLE16(body + length - 2));
  if (int16_t refusal = BackupRefusal()) return ReplyEmpty(refusal);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  // The marks are copied: deleting yields, and the body is the loop's.
  const std::vector<uint8_t> marks(body, body + length - 2);
  // Records at or beyond this number have no bit in the marks and count as unmarked.
  const int32_t markedBits = int32_t(marks.size()) * 8;
  // Copied before the first deletion, so the loop's positions and `gone` keep matching the same
  // records even if the engine changes the selection meanwhile.
  const std::vector<int32_t> records = SelectedRecords(table);
  std::vector<bool> gone(records.size(), false);
  int16_t status = 0;
  EngineReportedError = 0;
  // Goes from the last record to the first. The test comes before the decrement, so the unsigned
  // index ends at 0 without wrapping, and an empty selection skips the loop.
  for (size_t i = records.size(); i-- > 0;) {
    const int32_t record = records[i];
    if (record < 0 || record >= markedBits || !BitTest(marks.data(), record)) continue;
    YieldIfDue();
    const OSErr err = DeleteOne(table, record);
    // Only records really deleted leave the selection. One failure does not stop the others, and
    // the status keeps the last failure met, which is the one nearest the start of the selection.
    if (err == 0) gone[i] = true;
    else status = Reported(err);
    // Cleared for each record, so that an error from one deletion is not reported for the next.
    EngineReportedError = 0;
  }
  const OSErr err = RemovePositions(table, records, gone);
  // A failed deletion is reported in preference to an error from closing the gaps.
  ReplyEmpty(status ? status : int16_t(err));
}

void ServeSelectionDelete(int32_t) {
  ByteReader body = Body();
  const int16_t table = int16_t(body.LE16());
  if (body.Failed()) return ReplyEmpty(kStatusBadBody);
  if (int16_t refusal = BackupRefusal()) return ReplyEmpty(refusal);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  // The records left locked go to "LockedSet" (none: the set is removed).
  InstallLockedSetHook();
  // An error left from earlier work would otherwise be read below as the result of this deletion.
  EngineReportedError = 0;
  const int32_t locked = DeleteSelection(table);
  int16_t status = int16_t(EngineReportedError);
  // Records left locked are not an error to DeleteSelection's caller by themselves; the count
  // becomes a status only when the engine reported nothing more specific.
  if (status == 0 && locked > 0) status = int16_t(kReportedRecordLocked);
  EngineReportedError = 0;
  ReplyEmpty(status);
}
