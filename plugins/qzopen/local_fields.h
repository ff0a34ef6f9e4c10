// Fields of the calling server's own records, for transfer entries that name
// a local field: their table and field counts and types through the host,
// and values read from and written into the current record with the same
// conversions as variables.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "plugins/qzopen/value_storage.h"

namespace qzopen {

constexpr int16_t kErrLocalNumbers = 10141;
constexpr int16_t kErrLocalType = 10142;

// 0 when the table and field exist here and the field's type can take a
// transferred value; 10141 or 10142 otherwise. `*type` gets the field type.
int16_t CheckLocalField(int16_t table, int16_t field, int16_t* type);
// The value, converted to the field's type, into the current record's field
// (10153 when the kinds do not meet, or the host's error).
int16_t WriteLocalField(int16_t table, int16_t field, const FormatTexts& f, const TaggedValue* v);
// The field's value converted to the kind `v->tag` names (handles in it are
// the caller's). A field the host cannot read leaves `v` as it was: 0.
int16_t ReadLocalField(int16_t table, int16_t field, const FormatTexts& f, TaggedValue* v);
// The field set to the empty value of its type.
void ClearLocalField(int16_t table, int16_t field);

}  // namespace qzopen
