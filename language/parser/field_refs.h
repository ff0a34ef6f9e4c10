// Field and table references of the open structure as tokens: building a
// field-reference token for a field of a table or subtable definition,
// resolving one back to its definition, and the name look-ups the parser
// uses. Names compare as the language compares them (case and diacritics
// ignored, no wildcard).
//
// A field-reference token (kind 3) holds the field number in the table, the
// table number (0: the caller's context table), the subtable path length n
// and n path values: the field is a subtable field of the table and each path
// value a field of the subtable one level down, the last being the field
// meant. Field 0 with no path is a reference to the table itself.
//
// Nothing here allocates; descriptors belong to the structure file.
#pragma once

#include <cstdint>

#include "foundation/text/language_token.h"
#include "platform/base/types.h"

// The deepest subtable path a field-reference token carries.
constexpr int16_t kMaxFieldPath = 5;

// A field-reference token for field `field` of `descriptor` (a table's or a
// subtable's definition). For a subtable the tables are searched for the
// path that leads to it. False (token untouched) when the descriptor is null,
// the field is outside it, or no table leads to the subtable within
// kMaxFieldPath levels.
bool MakeFieldRef(Handle descriptor, int16_t field, Token* token);

// Follows the token's table (context for table 0) and path. Answers the field
// number in the final definition (and sets *descriptor to it), 0 when the
// reference does not resolve; a table reference answers 0 with *descriptor
// set to the table's definition.
int16_t ResolveFieldRefDescriptor(const Token* token, Handle* descriptor, int16_t* field,
                                  Handle context);

// Table number of a name, 0 when no table has it.
int16_t FindTableByName(const uint8_t* name, int32_t length);
// Field number of a name in a definition, 0 when none.
int16_t FindFieldByName(Handle descriptor, const uint8_t* name, int32_t length);
// The name of field `field` of a definition (empty outside it).
void FieldNameOf(Handle descriptor, int16_t field, Str255 name);
