// CommandParameterBlock: a built-in command's parameters as the SSL service
// object's call table hands them over, and the one reader of them, which the
// command library installs (commands/dispatch) so that the service object
// and the commands read and store parameters alike.
//
// Contract: the block does not own its values; the command's caller does.
// Parameters are numbered from 1. An index outside 1..count, or a value of
// another kind, reads as absent (null handle, 0). frame is the running
// command's frame, or null for a block made outside a command; the reader
// then reads the values as the parameters of a frame of its own.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct CommandFrame;

struct CommandParameterBlock {
  int16_t count;
  TaggedValue** values;  // count pointers
  CommandFrame* frame = nullptr;
};

struct CommandParameterReader {
  // A numeric parameter (integer, longint, real, time) as a 32-bit integer,
  // a real truncated toward zero; 0 for anything else or out of range.
  int32_t (*number)(CommandParameterBlock* params, int16_t index);
  // The handle of a BLOB value, or null.
  Handle (*blob)(CommandParameterBlock* params, int16_t index);
  // Makes the parameter's value a BLOB holding the handle (its old contents
  // freed); the value owns the handle from then on. False for a missing one.
  bool (*storeBlob)(CommandParameterBlock* params, int16_t index, Handle handle);
  int16_t (*count)(CommandParameterBlock* params);
};

// Null restores the reader of nothing (every parameter absent, count 0).
void InstallCommandParameterReader(const CommandParameterReader* reader);
const CommandParameterReader& CommandParameterReading();
