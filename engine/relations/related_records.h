// Records related through a field's relation: the record of a table whose
// field holds a value, and the selection of one table made from the
// selection of the other.
//
// Errors (returned and left in EngineError): -9951 (55585 in
// EngineReportedError) a field without a relation; 55564 a table without a
// state in this process; -108 no memory; the errors of reading a record.
// A failed call leaves the selection as it was.
#pragma once

#include <cstdint>

#include "engine/relations/relation_values.h"
#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

constexpr OSErr kNoRelation = -9951;
constexpr uint16_t kReportedNoRelation = 55585;

// The first record of the table whose field equals the value (along the
// field's index when it has one, else by a scan); -1 when none, when the
// value's kind is not the field's type, or for a bad table or field. A
// record or index that cannot be read answers its error (below -1, also in
// EngineError), never "none".
int32_t FindRelatedRecord(const TaggedValue* value, int16_t field, int16_t table);

// True for an alpha or text value that holds the wildcard where the text
// comparison counts it (anywhere, or only first or last with
// WildcardAtEndsOnly): such a value relates to every record it matches.
bool IsRelationPattern(const TaggedValue& value);
// The table's selection becomes its records whose field matches the pattern
// value (the comparison of queries, along the field's index when it has one
// that can be taken, else by a scan; position 0, in record order). Answers
// the first of them, -1 when none matches or the value's kind is not the
// field's (the selection then as it was), or the error (below -1, also in
// EngineError) with the selection as it was.
int32_t SelectRelatedPattern(const TaggedValue* value, int16_t field, int16_t table);

// The table's selection becomes its records whose field's key is among the
// keys (position 0; empty for no keys).
OSErr SelectMatchingRecords(int16_t table, int16_t field, const RelationKeys& keys);
// toTable's selection becomes its records whose toField equals the
// fromField of a record in fromTable's selection (position 0).
OSErr RelateSelection(int16_t toTable, int16_t toField, int16_t fromTable, int16_t fromField);

// The table's selection becomes the records related through the field's
// relation to the current selection of the related table: 0, -9951, or the
// error of the scan.
OSErr SelectRelatedRecords(int16_t table, int16_t field);
