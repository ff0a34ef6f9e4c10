// Field values in the typed positions of the call-back's block: alpha at
// +310, real +288, text/picture/BLOB length +392 and handle +394, date +298,
// boolean and integer +308, long integer and time +304, eight-byte +258.
//
// PutBlockValue writes a value of a field type into its position; text,
// picture and BLOB values get a new handle that becomes the caller's.
// BlockValue reads the position into a value (handles are not taken: the
// value refers to the block's handle). Both answer false for a type without
// a position.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"
#include "plugins/host/callback/entry_dispatch.h"

bool PutBlockValue(EntryParamBlock* block, uint8_t fieldType, const TaggedValue* value);
bool BlockValue(const EntryParamBlock* block, uint8_t fieldType, TaggedValue* value);
