/*
 * Collects the tables and fields that are not hidden, either in definition order or in the order
 * of the titles registry. BuildVisibleTableList has VisibleFieldNumbers make a field list for a
 * table and stores its handle in a TableFieldsEntry, so the finished list owns those handles and
 * is released through DisposeTableFieldLists. Both builders clear their outputs first, fill them
 * only on success and return -108 when memory runs out.
 */
#include "forms/runtime/visible_fields.h"

#include <cstring>

#include "engine/engine.h"
#include "forms/runtime/form_values.h"
#include "foundation/text/descriptor_walks.h"
#include "platform/mem/handles.h"

namespace {

bool DefinitionFieldVisible(Handle descriptor, int16_t field) {
  return FieldTypeOf(descriptor, field) != kSubtableFieldType &&
         (uint16_t(FieldGet16(descriptor, field, kFieldFlags)) & kFieldInvisible) == 0;
}

void PutFieldNumber(Handle list, int16_t slot, int16_t field) {
  std::memcpy(*list + 2 * slot, &field, 2);
}

}  // namespace

// A table number out of range, or a header too short to hold the flag, counts as invisible.
bool TableIsInvisible(int16_t table) {
  if (table < 1 || table > TableCount() || !StructureHeader) return true;
  const int32_t at = HeaderEntryOffset(table) + kEntryInvisible;
  if (at >= HandleByteSize(StructureHeader)) return true;
  return (*StructureHeader)[at] != 0;
}

// Judges by the definitions alone and does not consult the titles registry.
bool TableHasNoVisibleField(int16_t table) {
  const Handle descriptor = TableDescriptorOf(table);
  if (!descriptor) return true;
  const int16_t n = DescriptorFieldCount(descriptor);
  for (int16_t field = 1; field <= n; ++field)
    if (DefinitionFieldVisible(descriptor, field)) return false;
  return true;
}

OSErr VisibleFieldNumbers(Handle descriptor, Handle* list, int16_t* count, bool registryOrder) {
  *list = nullptr;
  *count = 0;
  const int16_t n = descriptor ? DescriptorFieldCount(descriptor) : 0;
  // Field numbers start at slot 1 and slot 0 stays zero, hence one extra slot: 3 fields take 8
  // bytes.
  const Handle numbers = AllocZeroedHandle(2 * (int32_t(n) + 1));
  if (!numbers) return -108;
  int16_t found = 0;
  const TitleEntry* entry = registryOrder ? FindTitleOverrides(descriptor) : nullptr;
  if (entry) {
    for (const FieldTitle& title : entry->fieldTitles) {
      // The registry is kept apart from the definitions: a number it holds
      // that no longer names a field, or more entries than fields, are skipped.
      if (found >= n || title.field < 1 || title.field > n) continue;
      // In registry order the registry's own invisible mark decides; the definition's flag is not
      // looked at.
      if (title.invisible || FieldTypeOf(descriptor, title.field) == kSubtableFieldType) continue;
      PutFieldNumber(numbers, ++found, title.field);
    }
  } else {
    for (int16_t field = 1; field <= n; ++field)
      if (DefinitionFieldVisible(descriptor, field)) PutFieldNumber(numbers, ++found, field);
  }
  *list = numbers;
  *count = found;
  return 0;
}

// Counts from 0, unlike the field slots, and does not check the range.
TableFieldsEntry VisibleTableEntry(Handle list, int16_t n) {
  TableFieldsEntry entry;
  std::memcpy(&entry, *list + sizeof(TableFieldsEntry) * size_t(n), sizeof entry);
  return entry;
}

void DisposeTableFieldLists(Handle list, int16_t count) {
  if (!list) return;
  for (int16_t n = 0; n < count; ++n) {
    const TableFieldsEntry entry = VisibleTableEntry(list, n);
    if (entry.fields) FreeHandle(entry.fields);
  }
  FreeHandle(list);
}

OSErr BuildVisibleTableList(Handle* list, int16_t* count, bool registryOrder) {
  *list = nullptr;
  *count = 0;
  const int16_t tables = TableCount();
  const Handle entries = AllocZeroedHandle(int32_t(sizeof(TableFieldsEntry)) * tables);
  if (!entries) return -108;
  int16_t kept = 0;
  // One table's entry; false only when memory ran out.
  auto add = [&](int16_t table, Handle descriptor, bool ordered, bool keepEmpty) {
    Handle fields = nullptr;
    int16_t fieldCount = 0;
    if (VisibleFieldNumbers(descriptor, &fields, &fieldCount, ordered) != 0) return false;
    // keepEmpty lets a table in even when it is invisible or has no visible field. The limit on
    // `kept` still holds, because the block has room for one entry per table and a registry could
    // name a table twice. A rejected table's field list is freed here, as no entry takes it over.
    if (!(keepEmpty || (fieldCount > 0 && !TableIsInvisible(table))) || kept >= tables) {
      FreeHandle(fields);
      return true;
    }
    const TableFieldsEntry entry{table, fieldCount, fields};
    std::memcpy(*entries + sizeof(TableFieldsEntry) * size_t(kept++), &entry, sizeof entry);
    return true;
  };
  bool ok = true;
  if (registryOrder && TitlesRegistry) {
    const int16_t special = FormSpecialProcess();
    // Only the special process, when there is one, is shown hidden and empty tables.
    const bool seesAll = special != 0 && CurrentProcessFields().number == special;
    for (const TitleEntry* title : TitlesRegistry->entries) {
      const int16_t table = title && title->descriptor ? DescriptorTableNumber(title->descriptor) : 0;
      // An entry for a subtable or a table since deleted has no place here.
      if (table < 1 || table > tables || TableDescriptorOf(table) != title->descriptor) continue;
      if (!(ok = add(table, title->descriptor, true, seesAll))) break;
    }
  } else {
    for (int16_t table = 1; table <= tables && ok; ++table) {
      if (TableIsInvisible(table)) continue;
      ok = add(table, TableDescriptorOf(table), false, false);
    }
  }
  if (!ok) {
    // `kept` counts just the entries written so far, so their field lists are freed along with the
    // block.
    DisposeTableFieldLists(entries, kept);
    return -108;
  }
  *list = entries;
  *count = kept;
  return 0;
}
