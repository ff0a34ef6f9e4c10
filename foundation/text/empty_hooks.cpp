#include "foundation/text/empty_hooks.h"

void DebugTrace(const char*) {}

void NoOperation() {}

void EmptyHookB() {}

void TouchTableDescriptor(Handle) {}

int16_t ContextualClickHook() { return 0; }
