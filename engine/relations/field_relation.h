// The relation of a field to another table's field, as the table definitions
// declare it: field f of table `table` (the many side) names the related
// table and field (the one side). A relation is in use only when the
// related table exists, the related field lies inside it, neither field is a
// subtable field and the field's follow switch is 0.
//
// Nothing here allocates or fails; a bad table or field reads as no
// relation.
#pragma once

#include <cstdint>

// Relation flags of a field: the relation is loaded automatically towards
// the one record, and towards the many records.
constexpr uint16_t kRelationAutomaticOne = 0x0040;
constexpr uint16_t kRelationAutomaticMany = 0x0020;

struct FieldRelation {
  int16_t table;  // the field's own table (many side)
  int16_t field;
  int16_t relatedTable;  // one side
  int16_t relatedField;
  uint16_t flags;  // the field's flags word
};

// True with *relation filled when the field has a relation in use.
bool GetFieldRelation(int16_t table, int16_t field, FieldRelation* relation);
