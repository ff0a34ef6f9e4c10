// CommandFrame: what the dispatcher hands to a built-in command's
// implementation for one call. It lives on the dispatcher's stack for the
// time of the call; the implementation may use the scratch fields freely.
//
// The parameter list is the caller's: an array of count addresses, each a
// TaggedValue (an expression) or a Token (a name: field, variable, method
// parameter or keyword), as the command's syntax asks. Without a list the
// frame points at an empty list of the dispatcher's own and count is 0.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct RecordBuffer;
struct MethodContext;

constexpr int32_t kCommandScratchSize = 36;

struct CommandFrame {
  int16_t number;              // always positive here
  TaggedValue* result;         // CurrentCommandResult at entry; null for a procedure
  Handle table;                // scratch for a resolved field reference
  RecordBuffer* record;
  int16_t field;
  uint8_t scratch[kCommandScratchSize];
  MethodContext* savedContext; // ExecutionContext at entry
  void** parameters;
  int16_t count;
  uint8_t noYield;             // 1 when the number arrived negative
};

using CommandImplementation = void (*)(CommandFrame* frame);
