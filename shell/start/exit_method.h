// The database's exit method: run once at the server's quit, in a process of
// its own, while the caller (the quit sequence) waits for it to end. Only a
// database that was started (or whose start-up method ran) runs it, and only
// once per start; a call while it runs waits for that run.
#pragma once

#include <cstdint>

void RunExitMethod();
// Whether the exit method ran since the last start (for tests).
extern uint8_t ExitMethodRan;
