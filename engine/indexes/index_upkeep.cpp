#include "engine/indexes/index_upkeep.h"

#include <cstring>
#include <map>
#include <vector>

#include "engine/indexes/index_damage.h"
#include "engine/indexes/index_header.h"
#include "engine/indexes/index_jobs.h"
#include "engine/indexes/index_key.h"
#include "engine/indexes/index_tree.h"
#include "engine/records/buffer_stored_form.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_saving.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/structure_file.h"

namespace {

std::map<int16_t, uint32_t> gChanges;

// The usable indexes of a table.
std::vector<int32_t> TableIndexes(int16_t table) {
  std::vector<int32_t> found;
  for (int32_t n = 1; n <= IndexSlotCount(); ++n) {
    IndexSlot* slot = IndexSlotOf(n);
    if (slot && !slot->header.damaged && slot->header.table == table) found.push_back(n);
  }
  return found;
}

// The index disagrees with the records: it is marked damaged in this scope
// and rebuilt later; the write itself goes on.
OSErr MarkDamaged(int32_t index, OSErr why) {
  (void)NoteIndexDamage(index, IsIndexDamageError(why) ? why : OSErr(kIndexEntryMissing));  // answers its reason
  return 0;
}

bool RecordOtherThan(void* context, int32_t record, const uint8_t*) {
  int32_t* found = static_cast<int32_t*>(context);
  if (record == found[0]) return true;
  found[1] = record;
  return false;
}

// Another record holding the key, read from the records: the index is damaged.
OSErr ScanOtherRecordOfKey(const IndexHeader& h, const uint8_t* key, int32_t record, int32_t* other) {
  int32_t found[2] = {record, -1};
  OSErr err = ScanKeyRecords(h.table, h.field, h.tree.keyType, h.tree.keySize, key, RecordOtherThan, found);
  *other = found[1];
  return err;
}

bool TreeDisagrees(OSErr err) {
  return err == kIndexEntryExists || err == kIndexEntryMissing || err == storage::kErrDamaged;
}

// `unique`: the new key of a unique index is checked by its insert (the
// record holds no old key there any more).
OSErr ApplyKeyChange(int32_t index, const uint8_t* oldKey, const uint8_t* newKey, int32_t record, bool unique) {
  IndexSlot* slot = IndexSlotOf(index);
  IndexTree& t = slot->header.tree;
  OSErr err = 0;
  if (oldKey) err = TreeDelete(&t, oldKey, record);
  if (!err && newKey) {
    int32_t other = -1;
    err = unique ? TreeInsertUnique(&t, newKey, record, &other) : TreeInsert(&t, newKey, record);
    if (!err && other >= 0) return kUniqueKeyViolation;
  }
  if (TreeDisagrees(err)) {
    const IndexHeader h = slot->header;
    (void)MarkDamaged(index, err);
    // The tree could not be read: the key is checked through the records.
    if (unique && newKey && err != kIndexEntryExists) {
      int32_t other = -1;
      if (OSErr e = ScanOtherRecordOfKey(h, newKey, record, &other)) return e;
      if (other >= 0) return kUniqueKeyViolation;
    }
    return 0;
  }
  if (err) return err;
  return WriteIndexHeader(index);
}

// The keys of a record being written: from its stored form where the value
// lies there as the index keeps it, else from a record buffer (the caller's,
// or one made from the form on first need).
class NewKeys {
 public:
  NewKeys(Handle descriptor, const RecordBuffer* buffer, const uint8_t* form, int32_t size)
      : descriptor_(descriptor), buffer_(buffer), form_(form), size_(size) {}
  ~NewKeys() {
    if (own_) DisposeRecordBuffer(descriptor_, own_);
  }
  NewKeys(const NewKeys&) = delete;
  NewKeys& operator=(const NewKeys&) = delete;

  // True with the key in `item`; false when the field gives none, or when
  // the form cannot be read (then *err is set).
  bool Key(int16_t field, uint8_t type, int16_t keySize, uint8_t* item, OSErr* err) {
    if (form_ && KeyItemFromStoredForm(descriptor_, form_, field, type, keySize, item)) return true;
    if (!buffer_ && form_) {
      if (OSErr e = ReadStoredRecord(descriptor_, &own_, form_, size_)) {
        *err = e;
        return false;
      }
      buffer_ = own_;
    }
    return buffer_ && KeyItemFromRecord(descriptor_, buffer_, field, type, keySize, item) == 0;
  }

 private:
  Handle descriptor_;
  const RecordBuffer* buffer_;
  const uint8_t* form_;
  int32_t size_;
  RecordBuffer* own_ = nullptr;
};

// `damagedOnly`: the sound unique indexes check the keys as they take them.
OSErr CheckUniqueKeysOf(int16_t table, int32_t record, NewKeys* keys, int16_t* field, bool damagedOnly = false) {
  *field = 0;
  for (int32_t index = 1; index <= IndexSlotCount(); ++index) {
    IndexSlot* slot = IndexSlotOf(index);
    // A damaged unique index still refuses a repeated key, through the records.
    if (!slot || slot->header.table != table || !slot->header.unique) continue;
    if (damagedOnly && !slot->header.damaged) continue;
    const IndexHeader h = slot->header;
    uint8_t key[kMaxKeyItemSize];
    OSErr err = 0;
    if (!keys->Key(h.field, h.tree.keyType, h.tree.keySize, key, &err)) {
      if (err) return err;
      continue;
    }
    int32_t other = -1;
    err = h.damaged ? OSErr(0) : TreeFindKey(h.tree, key, record, &other);
    if (err && !IsIndexDamageError(NoteIndexDamage(index, err))) return err;
    if (h.damaged || err) err = ScanOtherRecordOfKey(h, key, record, &other);
    if (err) return err;
    if (other >= 0) {
      *field = h.field;
      return kUniqueKeyViolation;
    }
  }
  return 0;
}

// `keys` null for a deletion.
OSErr UpdateIndexes(int16_t table, int32_t record, NewKeys* keys, int16_t kind) {
  ++gChanges[table];
  Handle descriptor = TableDescriptorOf(table);
  if (!descriptor) return 0;
  // A new record's keys (or a changed one's whose old keys went first) are
  // checked by the unique indexes' inserts, in the descent that places them;
  // a changed record's keys up front, before any key moves.
  const bool checkedByInsert = kind == kTriggerSaveNew;
  if (kind != kTriggerDelete && keys) {
    int16_t field;
    // The record itself, new or not, is already written: it is not "another".
    if (OSErr err = CheckUniqueKeysOf(table, record, keys, &field, checkedByInsert)) return err;
  }
  std::vector<int32_t> indexes = TableIndexes(table);
  if (indexes.empty()) return 0;
  // The record as stored before this write.
  RecordBuffer* old = nullptr;
  if (kind != kTriggerSaveNew) {
    OSErr err = LoadRecordIntoBuffer(descriptor, &old, record, table);
    if (err == -10011 || err == -10503) {
      old = nullptr;  // nothing stored there: the indexes cannot hold it
    } else if (err) {
      return err;
    }
  }
  OSErr err = 0;
  for (int32_t index : indexes) {
    IndexSlot* slot = IndexSlotOf(index);
    if (!slot || slot->header.damaged) continue;
    const IndexTree& t = slot->header.tree;
    int16_t f = slot->header.field;
    uint8_t oldKey[kMaxKeyItemSize], newKey[kMaxKeyItemSize];
    bool hasOld = old && !KeyItemFromRecord(descriptor, old, f, t.keyType, t.keySize, oldKey);
    bool hasNew = kind != kTriggerDelete && keys && keys->Key(f, t.keyType, t.keySize, newKey, &err);
    if (err) break;
    if (hasOld && hasNew && std::memcmp(oldKey, newKey, size_t(t.keySize)) == 0) continue;
    if (!hasOld && !hasNew) continue;
    err = ApplyKeyChange(index, hasOld ? oldKey : nullptr, hasNew ? newKey : nullptr, record,
                         checkedByInsert && slot->header.unique);
    if (err) break;
  }
  DisposeRecordBuffer(descriptor, old);
  return err;
}

}  // namespace

uint32_t TableIndexChanges(int16_t table) { return gChanges[table]; }

OSErr CheckUniqueKeys(int16_t table, int32_t record, const RecordBuffer* buffer, int16_t* field) {
  NewKeys keys(TableDescriptorOf(table), buffer, nullptr, 0);
  return CheckUniqueKeysOf(table, record, &keys, field);
}

OSErr UpdateRecordIndexes(int16_t table, int32_t record, const RecordBuffer* buffer, int16_t kind) {
  NewKeys keys(TableDescriptorOf(table), buffer, nullptr, 0);
  return UpdateIndexes(table, record, buffer ? &keys : nullptr, kind);
}

OSErr UpdateRecordIndexesFromForm(int16_t table, int32_t record, const uint8_t* form, int32_t size) {
  NewKeys keys(TableDescriptorOf(table), nullptr, form, size);
  return UpdateIndexes(table, record, &keys, kTriggerSaveNew);
}
