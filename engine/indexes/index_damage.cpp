/*
 * Decides which errors count as index damage, records such damage, and reads keys straight from a
 * table's records when the tree cannot serve. NoteIndexDamage passes its error through unchanged,
 * so callers can wrap a tree call in it and then test the result with IsIndexDamageError before
 * turning to ScanKeyRecords.
 */
#include "engine/indexes/index_damage.h"

#include <cstdio>

#include "engine/indexes/index_header.h"
#include "engine/indexes/index_jobs.h"
#include "engine/indexes/index_key.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_store.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"

bool IsIndexDamageError(OSErr err) {
  return err == storage::kErrDamaged || err == storage::kErrWrongKind || err == storage::kErrForeign || err == storage::kErrStalePage ||
         err == kIndexEntryMissing;
}

OSErr NoteIndexDamage(int32_t index, OSErr err) {
  IndexSlot* slot = IndexSlotOf(index);
  // An index already marked returns here, so repeated reads of it do not log or queue again.
  if (!slot || !IsIndexDamageError(err) || IndexMarkedDamaged(index)) return err;
  const int16_t table = slot->header.table, field = slot->header.field;  // a rollback moves the slots
  // The mark precedes the write because WriteIndexHeader gets only the index number and takes the
  // contents from the slot.
  MarkIndexDamagedInMemory(index);
  // On disk now when this costs no one a rollback; a failure here is only
  // logged: the build marks the header again before it writes anything.
  OSErr written = storage::InCommitScope() ? WriteIndexHeader(index)
                                           : storage::RunInCommitScope([&] { return WriteIndexHeader(index); });
  Handle descriptor = TableDescriptorOf(table);
  // With a descriptor the queue cannot refuse.
  if (descriptor) (void)QueueIndexBuild(descriptor, field);
  char text[256];
  std::snprintf(text, sizeof text,
                "Index %d (table %d, field %d) is damaged (error %d reading its pages); lookups read the records "
                "until it is rebuilt%s",
                int(index), int(table), int(field), int(err),
                written ? "; the damaged mark could not be written yet" : "");
  Host().LogEvent(kEngineEventError, text);
  return err;
}

OSErr ScanKeyRecords(int16_t table, int16_t field, uint8_t keyType, int16_t keySize, const uint8_t* item,
                     KeyRecordVisit visit, void* context) {
  Handle descriptor = TableDescriptorOf(table);
  if (!descriptor) return kTableNotValid;
  int32_t slots = TableSlotCount(table);
  uint8_t held[kMaxKeyItemSize];
  // Records are visited in rising number order, on which callers rely to settle ties between
  // identical keys.
  for (int32_t r = 0; r < slots; ++r) {
    int32_t address = 0;
    int32_t at = GetRecordAddress(r, table, &address);
    if (at == 0 || at == -10011) continue;  // a transaction's own number, a deleted record
    if (at < 0) return OSErr(at);
    RecordBuffer* buffer = nullptr;
    if (OSErr err = LoadRecordIntoBuffer(descriptor, &buffer, r, table)) return err;
    OSErr err = KeyItemFromRecord(descriptor, buffer, field, keyType, keySize, held);
    // Disposed of before the error is looked at, so the buffer is released on both paths.
    DisposeRecordBuffer(descriptor, buffer);
    if (err) return err;
    // A null item matches every record.
    if (item && !SameIndexKey(keyType, keySize, item, held)) continue;
    // A visitor that answers false ends the scan early, which counts as success.
    if (!visit(context, r, held)) return 0;
  }
  return 0;
}
