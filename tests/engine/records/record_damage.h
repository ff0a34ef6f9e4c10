// A stored record damaged behind the engine's back, for the tests of the
// paths that read records: the record's prefix is made to name another
// record number, which every read refuses as damage (kRecordDamaged,
// reported 55034) while the page itself still passes its checks. And an
// index taken as damaged, as a read that found its page failing would.
#pragma once

#include "engine/indexes/index_damage.h"
#include "engine/records/address_table.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/storage_errors.h"
#include "platform/base/endian.h"

inline OSErr DamageStoredRecord(int16_t table, int32_t record) {
  AddressEntry entry;
  if (OSErr err = ReadAddressEntry(table, record, &entry)) return err;
  return storage::RunInCommitScope([&] {
    storage::PinnedPage page;
    OSErr err = page.Pin(int32_t(entry.first), storage::kPageRecord);
    if (!err) err = page.Dirty();
    // The record's offset is in its slot at the page's end; the prefix's
    // record number follows its 16-bit live mark.
    if (!err) StoreLE32(page.Data() + LoadLE16(page.Data() + 8192 - 4 * entry.Unit()) + 2, uint32_t(record + 1));
    return err;
  });
}

// Marks the index damaged (its rebuild queued); answers the damage code.
inline OSErr DamageIndex(int32_t index) { return NoteIndexDamage(index, storage::kErrDamaged); }
