// Points that callers throughout the server call and that do nothing here;
// the callers rely on nothing but their arguments and results.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// From diagnostic points; the message is zero-terminated.
void DebugTrace(const char* message);
void NoOperation();
// Around the parsing and execution of tokens.
void EmptyHookB();
// Before the fields of a table descriptor are read.
void TouchTableDescriptor(Handle descriptor);
// Before a click is tested for the control modifier; 0 lets the test decide.
int16_t ContextualClickHook();
