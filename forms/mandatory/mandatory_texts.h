// The names the mandatory-field alerts put together: a field's name from
// its table's definition and the two table parts of list 146.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Field n's name from the definition (at most 31 characters); empty for a
// field outside it.
void DefinitionFieldName(Handle table, int16_t field, Str255 name);
// Item 4 and the table's name between the language's table brackets.
void TableTablePart(int16_t tableNumber, Str255 part);
// Item 3 and the name of the subtable field `field` of `table`.
void SubtableTablePart(Handle table, int16_t field, Str255 part);
