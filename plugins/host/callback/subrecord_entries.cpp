// Entry codes on the subrecords of a table's current record: how many a
// subtable field holds (36) and the value of one field of one of them (559).
#include "engine/engine.h"
#include "plugins/host/callback/block_values.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr int16_t kUndefinedType = 5;

// The block's table (+0) and subtable field (+2) in the current record;
// false with 4001, 4003 or 4004 (no record in memory).
bool CurrentSubtable(EntryParamBlock* block, Handle* descriptor, RecordBuffer** record) {
  if (!CheckEntryTable(block)) return false;
  *descriptor = TableDescriptorOf(block->first);
  if (!*descriptor) {
    block->error = kHostBadTable;
    return false;
  }
  if (block->second < 1 || block->second > DescriptorFieldCount(*descriptor)) {
    block->error = kHostBadField;
    return false;
  }
  *record = CurrentRecordForFields(*descriptor);
  if (!*record) {
    block->error = kHostNoRecord;
    return false;
  }
  return true;
}

// Code 36: a field that is no subtable field holds no subrecords.
void SubrecordCountEntry(EntryParamBlock* block) {
  block->long1 = 0;
  Handle d = nullptr;
  RecordBuffer* record = nullptr;
  if (!CurrentSubtable(block, &d, &record)) return;
  block->long1 = SubrecordCount(d, record, block->second);
}

// Code 559: field +272 of subrecord +276 (from 1), written where code 17
// writes a field's value, with its type at +272; type 5 (undefined) and no
// value when the subrecord or its field does not exist.
void SubrecordFieldGet(EntryParamBlock* block) {
  Handle d = nullptr;
  RecordBuffer* record = nullptr;
  if (!CurrentSubtable(block, &d, &record)) return;
  auto subfield = int16_t(block->long1);
  block->long1 = kUndefinedType;
  if (FieldTypeOf(d, block->second) != kFieldSubtable || block->long2 < 1 || block->long2 > INT32_MAX) return;
  Handle sub = SubtableDescriptor(d, block->second);
  RecordBuffer* subrecord = NthSubrecord(d, record, block->second, int32_t(block->long2));
  if (!sub || !subrecord || subfield < 1 || subfield > DescriptorFieldCount(sub)) return;
  uint8_t type = FieldTypeOf(sub, subfield);
  TaggedValue value;
  if (OSErr err = GetFieldValue(sub, subrecord, subfield, &value)) return ReportEntryError(block, err);
  if (PutBlockValue(block, type, &value)) block->long1 = type;  // the buffer keeps its handles: the block gets copies
}

}  // namespace

bool SubrecordEntry(int16_t code, EntryParamBlock* block) {
  if (code != EX_SUBRECORD_COUNT && code != EX_SUBRECORD_FIELD_GET) return false;
  if (EntryGuardHolds(EntryGuard::kFull)) return true;
  if (code == EX_SUBRECORD_COUNT) SubrecordCountEntry(block);
  else SubrecordFieldGet(block);
  return true;
}
