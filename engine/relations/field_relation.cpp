/*
 * Reads one field's relation out of the table definitions, checking the field's own end first and
 * then the end it names.
 */
#include "engine/relations/field_relation.h"

#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"

bool GetFieldRelation(int16_t table, int16_t field, FieldRelation* relation) {
  Handle d = TableDescriptorOf(table);
  if (!d || field < 1 || field > DescriptorFieldCount(d)) return false;
  if (FieldTypeOf(d, field) == kFieldSubtable || FieldGet16(d, field, kFieldFollowSwitch) != 0) return false;
  int16_t relatedTable = FieldGet16(d, field, kFieldRelatedTable);
  int16_t relatedField = FieldGet16(d, field, kFieldRelatedField);
  Handle related = relatedTable > 0 ? TableDescriptorOf(relatedTable) : nullptr;
  // A related table number of 0 or less leaves the handle null and ends here, so on true
  // relatedTable is at least 1.
  if (!related || relatedField < 1 || relatedField > DescriptorFieldCount(related)) return false;
  if (FieldTypeOf(related, relatedField) == kFieldSubtable) return false;
  *relation = {table, field, relatedTable, relatedField, uint16_t(FieldGet16(d, field, kFieldFlags))};
  return true;
}
