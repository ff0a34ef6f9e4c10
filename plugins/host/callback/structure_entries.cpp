// Entry codes on the structure (tables, fields, relations, the user view,
// table access) and on one field value of a table's current record.
#include <cstring>

#include "engine/engine.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/block_values.h"
#include "plugins/host/callback/entry_families.h"

namespace {

// For the structure codes here (9 to 18, 131, 353) 912 counts in the user
// view when there is one, else among the visible tables. The structure
// lists (structure_list_entries.cpp: 224, 225, 235, 238, 263, 302, 303,
// 382, 383, 517, 528, 529) speak in the view only for 911 and read 912 as
// the physical numbers.
constexpr int32_t kVisibleTablesView = 912;
constexpr uint8_t kTableNameMax = 247;

bool ViewDefined() { return !UserStructureView.empty(); }

bool TableVisible(int16_t table) {
  Handle d = TableDescriptorOf(table);
  if (!d || (*StructureHeader)[HeaderEntryOffset(table) + kEntryInvisible]) return false;
  for (int16_t f = 1; f <= DescriptorFieldCount(d); ++f)
    if (FieldTypeOf(d, f) != kFieldSubtable && !(uint16_t(FieldGet16(d, f, kFieldFlags)) & kFieldInvisible))
      return true;
  return false;
}

int16_t VisibleTableCount() {
  int16_t count = 0;
  for (int16_t t = 1; t <= TableCount(); ++t) count = int16_t(count + TableVisible(t));
  return count;
}

// The structure's number of table n as the view selector counts; 0 when
// there is none.
int16_t ResolveTable(int32_t selector, int16_t n) {
  if (n < 1) return 0;
  if ((selector == kUserViewNumber || selector == kVisibleTablesView) && ViewDefined()) {
    Str255 title;
    int16_t table = 0, fields = 0;
    return StructureViewTable(kUserViewNumber, n, title, &table, &fields) ? table : 0;
  }
  if (selector == kVisibleTablesView) {
    for (int16_t t = 1, seen = 0; t <= TableCount(); ++t)
      if (TableVisible(t) && ++seen == n) return t;
    return 0;
  }
  return n <= TableCount() ? n : 0;
}

bool InView(int32_t selector) {
  return (selector == kUserViewNumber || selector == kVisibleTablesView) && ViewDefined();
}

// Whether d is `root` or one of its subtables' definitions (depth bounded as
// the structure's loading bounds it).
bool HoldsDefinition(Handle root, Handle d, int16_t depth) {
  if (!root) return false;
  if (root == d) return true;
  if (depth >= kMaxSubtableDepth) return false;
  for (int16_t f = 1; f <= DescriptorFieldCount(root); ++f)
    if (FieldTypeOf(root, f) == kFieldSubtable && HoldsDefinition(SubtableDescriptor(root, f), d, int16_t(depth + 1)))
      return true;
  return false;
}

// A definition handed in at +266 is used only when it is one of the open
// structure's: any other address could make the host read anywhere.
Handle StructureDefinition(void* handed) {
  auto d = static_cast<Handle>(handed);
  if (!d) return nullptr;
  for (int16_t t = 1; t <= TableCount(); ++t)
    if (HoldsDefinition(TableDescriptorOf(t), d, 0)) return d;
  return nullptr;
}

// The definition of the block's table (table 0: the definition at +266) and
// the structure field number of the block's field; false with 4001 or 4003.
bool ResolveField(EntryParamBlock* block, Handle* descriptor, int16_t* field, bool checkField = true) {
  int16_t table = 0;
  if (block->first == 0) {
    *descriptor = StructureDefinition(block->handle);
  } else {
    table = ResolveTable(int32_t(block->long4), block->first);
    *descriptor = table ? TableDescriptorOf(table) : nullptr;
  }
  if (!*descriptor) {
    block->error = kHostBadTable;
    return false;
  }
  *field = block->second;
  if (table && InView(int32_t(block->long4))) {
    Str255 title;
    int16_t physical = 0;
    if (!StructureViewField(kUserViewNumber, block->first, block->second, title, &physical)) physical = 0;
    *field = physical;
  }
  if (checkField && (*field < 1 || *field > DescriptorFieldCount(*descriptor))) {
    block->error = kHostBadField;
    return false;
  }
  return true;
}

void FieldCount(EntryParamBlock* block) {
  block->long1 = 0;
  Handle d = nullptr;
  int16_t field = 0;
  if (!ResolveField(block, &d, &field, false)) return;
  if (block->first != 0 && InView(int32_t(block->long4))) {
    Str255 title;
    int16_t table = 0, fields = 0;
    StructureViewTable(kUserViewNumber, block->first, title, &table, &fields);
    block->long1 = fields;
    return;
  }
  block->long1 = DescriptorFieldCount(d);
}

void TableProperties(EntryParamBlock* block) {
  int16_t table = ResolveTable(int32_t(block->long4), block->first);
  if (!table) {
    block->error = kHostBadTable;
    return;
  }
  TableName(table, block->text);
  if (block->text[0] > kTableNameMax) block->text[0] = kTableNameMax;
  const char* entry = *StructureHeader + HeaderEntryOffset(table);
  block->long1 = entry[kEntryInvisible] ? 1 : 0;
  block->long2 = entry[kEntryTableFlag] ? 0 : 1;
  block->long3 = ViewDefined() ? ResolveTable(kVisibleTablesView, block->first) != 0 : TableVisible(table);
}

void FieldProperties(EntryParamBlock* block) {
  Handle d = nullptr;
  int16_t field = 0;
  if (!ResolveField(block, &d, &field)) return;
  uint8_t* at = reinterpret_cast<uint8_t*>(*d) + FieldOffset(field);
  std::memcpy(block->text, at + kFieldName, size_t(at[kFieldName]) + 1);
  uint8_t type = FieldTypeOf(d, field);
  uint16_t flags = uint16_t(FieldGet16(d, field, kFieldFlags));
  block->long1 = type;
  block->handle = type == kFieldSubtable ? SubtableDescriptor(d, field) : nullptr;
  block->long2 = FieldGet16(d, field, kFieldAlphaLength);
  block->long3 = type != kFieldSubtable && (flags & kFieldIndexed) ? 1 : 0;
  block->long4 = type == kFieldSubtable ? 0 : flags;
}

void FieldRelationEntry(EntryParamBlock* block) {
  block->text[0] = 0;
  Handle d = nullptr;
  int16_t field = 0;
  if (!ResolveField(block, &d, &field)) return;
  if (FieldTypeOf(d, field) == kFieldSubtable) {
    block->long1 = block->long2 = block->long4 = 0;
    return;
  }
  block->long1 = FieldGet16(d, field, kFieldRelatedTable);
  block->long2 = FieldGet16(d, field, kFieldRelatedField);
  block->long4 = uint16_t(FieldGet16(d, field, kFieldFlags));
}

// Code 353: as 131 without the flags; +10 and +280 cleared.
void FieldRelatedField(EntryParamBlock* block) {
  const intptr_t kept = block->long4;
  FieldRelationEntry(block);
  block->long3 = 0;
  block->long4 = kept;
}

// The field of the block's table in its current record (the current
// subrecord for a subtable definition), with the field's type at +272;
// false with 4001, 4003 or 4004 (no record in memory).
struct RecordField {
  Handle descriptor = nullptr;
  int16_t field = 0;
  RecordBuffer* record = nullptr;
  uint8_t type = 0;
};
bool ResolveRecordField(EntryParamBlock* block, RecordField* f) {
  if (!ResolveField(block, &f->descriptor, &f->field)) return false;
  f->record = CurrentRecordForFields(f->descriptor);
  if (!f->record) {
    block->error = kHostNoRecord;
    return false;
  }
  f->type = FieldTypeOf(f->descriptor, f->field);
  block->long1 = f->type;
  return true;
}

void FieldGet(EntryParamBlock* block) {
  RecordField f;
  if (!ResolveRecordField(block, &f)) return;
  TaggedValue value;
  if (OSErr err = GetFieldValue(f.descriptor, f.record, f.field, &value)) return ReportEntryError(block, err);
  PutBlockValue(block, f.type, &value);  // the buffer keeps its handles: the block gets copies
}

// The text comes in the caller's handle: the record takes a copy of its
// characters and the caller's handle is freed, as the caller expects. The
// copy belongs to the record, so the block is not given it back.
void FieldSet(EntryParamBlock* block) {
  RecordField f;
  if (!ResolveRecordField(block, &f)) return;
  Handle d = f.descriptor;
  RecordBuffer* record = f.record;
  int16_t field = f.field;
  uint8_t type = f.type;
  TaggedValue value;
  if (!BlockValue(block, type, &value)) return;
  if (type == kFieldText) {
    Handle given = block->data;
    int32_t length = given && block->dataSize > 0 ? block->dataSize : 0;
    if (given && length > HandleByteSize(given)) length = HandleByteSize(given);
    Handle copy = nullptr;
    if (length > 0) {
      copy = AllocHandle(length);
      if (!copy) {
        block->error = -108;
        return;
      }
      std::memcpy(*copy, *given, size_t(length));
    }
    if (given) FreeHandle(given);
    block->data = nullptr;
    block->dataSize = 0;
    SetValueTextHandle(&value, copy);
    SetValueTextLength(&value, uint16_t(length));
  } else if (type == kFieldPicture || type == kFieldBlob) {
    // The record takes the package's handle; an empty one it would not keep,
    // so it is freed here rather than left with no owner. A size beyond the
    // handle is held to the handle.
    Handle given = block->data;
    int32_t length = given && block->dataSize > 0 ? block->dataSize : 0;
    if (given && length > HandleByteSize(given)) length = HandleByteSize(given);
    if (given && length == 0) {
      FreeHandle(given);
      block->data = nullptr;
      block->dataSize = 0;
      given = nullptr;
    }
    SetValueDataHandle(&value, given);
    SetValueDataSize(&value, uint32_t(length));
  }
  TaggedValue old;
  bool ownsHandle = IsHandleFieldType(type) && GetFieldValue(d, record, field, &old) == 0;
  if (OSErr err = SetFieldValue(d, record, field, &value)) {
    if (type == kFieldText) ClearValue(&value);
    return ReportEntryError(block, err);
  }
  // The record no longer refers to the handle it held.
  if (ownsHandle) {
    Handle held = old.tag == kTagText ? ValueTextHandle(&old) : ValueDataHandle(&old);
    Handle now = type == kFieldText ? ValueTextHandle(&value) : ValueDataHandle(&value);
    if (held && held != now) FreeHandle(held);
  }
}

void TableAccess(EntryParamBlock* block) {
  int16_t table = block->first;
  int32_t kind = int32_t(block->long1);
  if (table < 1 || table > TableCount()) {
    block->long1 = 0;
    return;
  }
  if (kind != 1 && kind != 2) return;
  int16_t group = 0;
  std::memcpy(&group, *StructureHeader + HeaderEntryOffset(table) + kEntryAccessGroups + 2 * (kind - 1), 2);
  block->long1 = Host().UserInGroup(group) ? 1 : 0;
}

// The view's numbers of a structure table and field; 0 when the view does
// not show them.
void ViewNumbers(int16_t table, int16_t field, int16_t* viewTable, int16_t* viewField) {
  *viewTable = *viewField = 0;
  Str255 title;
  for (int16_t n = 1; n <= StructureViewTableCount(kUserViewNumber); ++n) {
    int16_t physical = 0, fields = 0;
    if (!StructureViewTable(kUserViewNumber, n, title, &physical, &fields) || physical != table) continue;
    *viewTable = n;
    for (int16_t m = 1; m <= fields; ++m) {
      int16_t f = 0;
      if (StructureViewField(kUserViewNumber, n, m, title, &f) && f == field) *viewField = m;
    }
    return;
  }
}

// "[Table]Field" at +10 to the table at +0 and the field at +2.
void FieldFromName(EntryParamBlock* block) {
  block->first = block->second = 0;
  const uint8_t* text = block->text + 1;
  int32_t length = block->text[0];
  const uint8_t* close = static_cast<const uint8_t*>(std::memchr(text, ']', size_t(length)));
  if (length < 3 || text[0] != '[' || !close) return;
  int16_t table = FindTableByName(text + 1, int32_t(close - text - 1));
  // "[Table]" alone names the table: its field is 0.
  const bool tableOnly = close + 1 == text + length;
  Handle d = table ? TableDescriptorOf(table) : nullptr;
  int16_t field = d && !tableOnly ? FindFieldByName(d, close + 1, int32_t(text + length - close - 1)) : 0;
  if (!table || (!field && !tableOnly)) return;
  if (block->long4 == kUserViewNumber && ViewDefined()) {
    ViewNumbers(table, field, &block->first, &block->second);
    return;
  }
  if (block->long4 == kUserViewNumber) {
    Str255 name;
    bool tableHidden = false, fieldHidden = false;
    uint8_t type = 0;
    if (!DescribeTable(table, name, &tableHidden) || tableHidden) return;
    if (!tableOnly && (!DescribeField(table, field, name, &type, &fieldHidden) || fieldHidden ||
                       (type == kFieldSubtable && d && (*d)[FieldOffset(field) + kFieldSubtableInvisible])))
      return;
  }
  block->first = table;
  block->second = field;
}

}  // namespace

bool StructureEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_TABLE_COUNT:
      block->long1 = InView(int32_t(block->long4)) ? StructureViewTableCount(kUserViewNumber)
                     : block->long4 == kVisibleTablesView ? VisibleTableCount()
                                                          : TableCount();
      return true;
    case EX_FIELD_COUNT: FieldCount(block); return true;
    case EX_TABLE_PROPERTIES: TableProperties(block); return true;
    case EX_FIELD_PROPERTIES: FieldProperties(block); return true;
    case EX_FIELD_GET:
      if (!EntryGuardHolds(EntryGuard::kBarOnly)) FieldGet(block);
      return true;
    case EX_FIELD_SET:
      if (!EntryGuardHolds(EntryGuard::kBarOnly)) FieldSet(block);
      return true;
    case EX_FIELD_RELATION: FieldRelationEntry(block); return true;
    case EX_FIELD_RELATED_FIELD: FieldRelatedField(block); return true;
    case EX_VIEW_DEFINED: block->long1 = ViewDefined() ? 1 : 0; return true;
    case EX_TABLE_STATE: TableAccess(block); return true;
    case EX_FIELD_FROM_NAME: FieldFromName(block); return true;
    default: return false;
  }
}
