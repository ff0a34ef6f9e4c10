// CommandParameterBlock: the parameters of a built-in language command as the
// command library hands them over, and the helpers that read and write them.
//
// Contract: the block does not own its values; the command's caller does.
// Parameters are numbered from 1. An index outside 1..count, or a value of
// another kind, reads as absent (null handle, 0).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct CommandParameterBlock {
  int16_t count;
  TaggedValue** values;  // count pointers
};

TaggedValue* CommandParameter(CommandParameterBlock* params, int16_t index);
// The handle of a BLOB parameter (tag 30), or null.
Handle BlobParameterHandle(CommandParameterBlock* params, int16_t index);
// Makes the parameter a BLOB holding the handle (its old contents freed);
// the value owns the handle from then on. False for a missing parameter.
bool StoreBlobParameterHandle(CommandParameterBlock* params, int16_t index, Handle handle);
// A numeric parameter (integer, longint, real, time) as a 32-bit integer.
bool LongParameter(CommandParameterBlock* params, int16_t index, int32_t* value);
