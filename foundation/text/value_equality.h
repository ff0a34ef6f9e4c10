// Equality of two language values, tag by tag. Values of different tags are
// never equal (a real and a longint of the same number differ), and only the
// scalar tags compare: alpha and fixed-length strings byte by byte, reals
// exactly (a NaN equals nothing), dates field by field, booleans, longints,
// times and eight-byte numbers by their bits. Texts, pictures, BLOBs, arrays,
// undefined and every other tag are equal only as the very same record.
#pragma once

#include "foundation/memory/tagged_value.h"

bool TaggedValuesEqual(const TaggedValue* a, const TaggedValue* b);
