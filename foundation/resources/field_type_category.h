// Whether a field of a table definition ('FIQZ', machine order: a 30-byte
// head whose first 16-bit value is the field count, then 66 bytes per field)
// can take part in an index page entry, and under which index.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The field's index number (16-bit at field + 44), or -1 when its type (byte
// at + 32) is 2, 3, 5, 7, 10, 12 to 23 or 26 and above, when its flags word
// (+ 48) is not negative or has bit 0x200 set, or when the field number is
// outside the definition.
int16_t FieldTypeCategory(Handle tableDescriptor, int16_t field);
