#include "engine/records/record_store.h"

#include "engine/records/address_table.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_pages.h"
#include "engine/records/stored_record.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/data_storage.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/transactions/transaction_records.h"
#include "foundation/resources/data_segments.h"
#include "platform/base/endian.h"

namespace {

constexpr int16_t kLogNewRecord = 1;
constexpr int16_t kLogDeleted = 2;
constexpr int16_t kLogSaved = 3;

bool StoreTableValid(int16_t table) { return table >= 1 && table <= DirectoryTableCount(); }

OSErr Refuse(OSErr err, uint16_t reported) {
  EngineReportedError = reported;
  return err;
}

// A live slot whose bytes are not where its entry says (the record page's
// own checks answer -10011 for that) is damage, not a deleted record: no
// reader may pass over it as one. The page store's errors stay as they are.
OSErr Unreadable(OSErr err) { return err == kRecordDeleted ? Refuse(kRecordDamaged, kReportedBadStored) : err; }

// A live entry's place and size, or -10011 for a deleted slot.
OSErr LiveEntry(int16_t table, int32_t record, AddressEntry* entry) {
  if (!StoreTableValid(table)) return Refuse(kTableNotValid, kReportedBadTable);
  if (record < 0 || record >= DirGet32(table, kDirSlotCount))
    return Refuse(kRecordOutOfRange, kReportedOutOfRange);
  if (OSErr err = ReadAddressEntry(table, record, entry)) return err;
  return entry->Deleted() ? kRecordDeleted : OSErr(0);
}

RecordPlace PlaceOf(const AddressEntry& e) {
  RecordPlace place;
  place.page = int32_t(e.first);
  place.unit = e.Unit();
  return place;
}

uint32_t SizeWord(const RecordPlace& place, int32_t size) {
  return (uint32_t(place.unit) << 24) | uint32_t(size > 0xFFFFFF ? 0xFFFFFF : size);
}

void AdjustCount(int16_t table, int32_t by) {
  DirSet32(table, kDirLiveCount, DirGet32(table, kDirLiveCount) + by);
  TableEntry* e = TableEntryOf(table);
  if (e && e->recordCount >= 0) e->recordCount += by;
}

void NoteWrite(int16_t table) {
  MarkTableChanged(table);
  NoteDataWrite();
  ++DataChangeCount;
}

// Takes a number for a new record: the deleted chain's head (popped here),
// else the next slot (*append; AppendAddressSlot makes it once the record's
// place is known, so the address table is walked once).
OSErr TakeNumber(int16_t table, int32_t* record, bool* append) {
  int32_t head = DirGet32(table, kDirDeletedHead);
  if (head == kEndOfDeletedChain) {
    int32_t slots = DirGet32(table, kDirSlotCount);
    if (slots >= kEndOfDeletedChain) return kRecordOutOfRange;
    *record = slots;
    *append = true;
    return 0;
  }
  AddressEntry old;
  if (OSErr err = ReadAddressEntry(table, head, &old)) return err;
  int32_t next = int32_t(old.first);
  if (!old.Deleted() || (next != kEndOfDeletedChain && (next < 0 || next >= DirGet32(table, kDirSlotCount))))
    return kRecordDamaged;
  DirSet32(table, kDirDeletedHead, next);
  *record = head;
  *append = false;
  return 0;
}

OSErr Save(int16_t table, int32_t* record, std::vector<uint8_t>& bytes) {
  int32_t size = int32_t(bytes.size());
  bool isNew = *record == kNewRecord;
  AddressEntry old{};
  if (!isNew) {
    if (OSErr err = LiveEntry(table, *record, &old)) return err;
    StoreLE32(bytes.data() + 2, uint32_t(*record));
    bool done = false;
    if (OSErr err = RewriteRecordBytes(table, PlaceOf(old), old.Size(), bytes.data(), size, &done)) return err;
    if (done) return WriteAddressEntry(table, *record, AddressEntry{old.first, SizeWord(PlaceOf(old), size)});
  }
  RecordPlace place;
  bool append = false;
  if (isNew) {
    // The number is known before the prefix is written; its slot takes the
    // record's place after.
    if (OSErr err = TakeNumber(table, record, &append)) return err;
    StoreLE32(bytes.data() + 2, uint32_t(*record));
  }
  if (OSErr err = PlaceRecordBytes(table, bytes.data(), size, &place)) return err;
  if (!isNew)
    if (OSErr err = FreeRecordBytes(table, PlaceOf(old), old.Size())) return err;
  const AddressEntry entry{uint32_t(place.page), SizeWord(place, size)};
  if (append) {
    int32_t appended = -1;
    if (OSErr err = AppendAddressSlot(table, entry, &appended)) return err;
    // Placing the bytes takes no slot: the number cannot have moved.
    if (appended != *record) return kRecordDamaged;
  } else if (OSErr err = WriteAddressEntry(table, *record, entry)) {
    return err;
  }
  if (isNew) AdjustCount(table, 1);
  return 0;
}

}  // namespace

OSErr SaveStoredForm(int16_t table, int32_t* record, const uint8_t* form, int32_t size) {
  if (!StoreTableValid(table)) return Refuse(kTableNotValid, kReportedBadTable);
  if (ValidateStoredRecord(form, size)) return Refuse(kRecordDamaged, kReportedBadStored);
  if (*record != kNewRecord && (*record < 0 || *record >= DirGet32(table, kDirSlotCount)))
    return Refuse(kRecordOutOfRange, kReportedOutOfRange);
  std::vector<uint8_t> bytes(size_t(kRecordPrefixSize + size));
  StoreLE16(bytes.data(), 1);
  std::copy(form, form + size, bytes.begin() + kRecordPrefixSize);
  bool isNew = *record == kNewRecord;
  int32_t number = *record;
  // The change is logged inside its scope, before the commit (a validated
  // transaction's copy was logged when its records were saved).
  OSErr err = RunDirectoryScope([&] {
    if (OSErr e = Save(table, &number, bytes)) return e;
    NoteWrite(table);
    if (!TransactionCopyInProgress())
      Host().LogWriteInScope(isNew ? kLogNewRecord : kLogSaved, form, size, table, number);
    return OSErr(0);
  });
  if (err) return err;
  *record = number;
  return 0;
}

OSErr LoadStoredForm(int16_t table, int32_t record, std::vector<uint8_t>* form) {
  // The running transaction's own copies and deletions come first.
  if (OSErr err = 0; TransactionLoadForm(table, record, form, &err)) return err;
  AddressEntry entry;
  if (OSErr err = LiveEntry(table, record, &entry)) return err;
  // Reused: a scan loads every record through here.
  static std::vector<uint8_t> bytes;
  if (OSErr err = ReadRecordBytes(table, PlaceOf(entry), entry.Size(), &bytes)) return Unreadable(err);
  if (bytes.size() < size_t(kRecordPrefixSize) || LoadLE16(bytes.data()) != 1 ||
      int32_t(LoadLE32(bytes.data() + 2)) != record)
    return Unreadable(kRecordDeleted);
  if (ValidateStoredRecord(bytes.data() + kRecordPrefixSize, int32_t(bytes.size()) - kRecordPrefixSize))
    return Refuse(kRecordDamaged, kReportedBadStored);
  form->assign(bytes.begin() + kRecordPrefixSize, bytes.end());
  return 0;
}

OSErr StoredFormReader::Load(int32_t record, const uint8_t** form, int32_t* size) {
  // The running transaction's own copies and deletions come first (whether
  // one runs cannot change while the pins are held).
  if (transaction_ < 0) transaction_ = TransactionRunning() ? 1 : 0;
  if (OSErr err = 0; transaction_ && TransactionLoadForm(table_, record, &copy_, &err)) {
    *form = copy_.data();
    *size = int32_t(copy_.size());
    return err;
  }
  // The table and its slot count stay as they are while the leaf is pinned:
  // checked again only when another leaf is needed.
  if (record < 0 || record >= slots_ || record - record % kLeafEntries != leafFirst_ || !leaf_.Data()) {
    if (!StoreTableValid(table_)) return Refuse(kTableNotValid, kReportedBadTable);
    int32_t slots = DirGet32(table_, kDirSlotCount);
    if (record < 0 || record >= slots) return Refuse(kRecordOutOfRange, kReportedOutOfRange);
    leafFirst_ = -1;
    if (OSErr err = PinAddressLeaf(table_, record, &leaf_)) return err;
    leafFirst_ = record - record % kLeafEntries;
    slots_ = slots;
  }
  AddressEntry entry = AddressEntryInLeaf(leaf_.Data(), record);
  if (entry.Deleted()) return kRecordDeleted;
  RecordPlace place = PlaceOf(entry);
  const uint8_t* bytes = nullptr;
  int32_t stored = entry.Size();
  if (place.unit == 0) {
    if (OSErr err = ReadRecordBytes(table_, place, stored, &copy_)) return Unreadable(err);
    bytes = copy_.data();
    stored = int32_t(copy_.size());
  } else if (OSErr err = PinRecordBytes(table_, place, stored, &page_, &bytes)) {
    return Unreadable(err);
  }
  if (stored < kRecordPrefixSize || LoadLE16(bytes) != 1 || int32_t(LoadLE32(bytes + 2)) != record)
    return Unreadable(kRecordDeleted);
  if (!RecordFormChecked(page_, place)) {
    if (ValidateStoredRecord(bytes + kRecordPrefixSize, stored - kRecordPrefixSize))
      return Refuse(kRecordDamaged, kReportedBadStored);
    NoteRecordFormChecked(page_, place);
  }
  *form = bytes + kRecordPrefixSize;
  *size = stored - kRecordPrefixSize;
  return 0;
}

void StoredFormReader::Release() {
  leafFirst_ = -1;
  slots_ = -1;
  transaction_ = -1;
  leaf_.Release();
  page_.Release();
}

OSErr DeleteStoredRecord(int16_t table, int32_t record) {
  AddressEntry entry;
  if (OSErr err = LiveEntry(table, record, &entry)) return err;
  OSErr err = RunDirectoryScope([&] {
    if (OSErr e = FreeRecordBytes(table, PlaceOf(entry), entry.Size())) return e;
    AddressEntry deleted{uint32_t(DirGet32(table, kDirDeletedHead)), kSlotDeleted};
    if (OSErr e = WriteAddressEntry(table, record, deleted)) return e;
    DirSet32(table, kDirDeletedHead, record);
    AdjustCount(table, -1);
    NoteWrite(table);
    if (!TransactionCopyInProgress()) Host().LogWriteInScope(kLogDeleted, nullptr, 0, table, record);
    return OSErr(0);
  });
  return err;
}

int32_t CountRecords(int16_t table) {
  TableEntry* e = TableEntryOf(table);
  if (!StoreTableValid(table) || !e) return 0;
  if (e->recordCount >= 0) return e->recordCount;
  int32_t slots = DirGet32(table, kDirSlotCount);
  int32_t live = 0;
  for (int32_t r = 0; r < slots; ++r) {
    AddressEntry entry;
    if (ReadAddressEntry(table, r, &entry)) return DirGet32(table, kDirLiveCount);
    if (!entry.Deleted()) ++live;
  }
  e->recordCount = live;
  return live;
}

int32_t TableFirstDeletedRecord(int16_t table) {
  return StoreTableValid(table) ? DirGet32(table, kDirDeletedHead) : kEndOfDeletedChain;
}

int32_t TableSlotCount(int16_t table) { return StoreTableValid(table) ? DirGet32(table, kDirSlotCount) : 0; }

int32_t GetRecordAddress(int32_t record, int16_t table, int32_t* address) {
  *address = 0;
  if (record >= kFirstTransactionRecord) return 0;
  AddressEntry entry;
  if (OSErr err = LiveEntry(table, record, &entry)) return err;
  *address = int32_t(entry.first) + int32_t(entry.Unit()) * 64;
  return 1;
}
