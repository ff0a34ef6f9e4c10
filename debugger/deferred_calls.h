// Deferred calls: a routine that must run inside the process that listens
// for an event (its windows and variables current there) registers under a
// key; a notification from any process queues one call per listener in the
// listener's own queue, which that process runs when it next waits for
// events. A queue belongs to one process: a slot reused by a new process
// starts without the old one's calls, and an ended process's calls are
// dropped, never run.
#pragma once

#include <cstdint>

using DeferredRoutine = void (*)(int32_t key, int16_t first, int16_t second);

// The registry holds (key, routine) once: registering it again moves it to
// the current process.
void RegisterDeferredCall(int32_t key, DeferredRoutine routine);
// Queues the call in every listener's process, from the last registration
// to the first.
void NotifyDeferredCall(int32_t key, int16_t first, int16_t second);
// Ignored for a slot outside the table or without a live process.
void QueueDeferredCall(int16_t process, DeferredRoutine routine, int32_t key, int16_t first, int16_t second);
// Runs the current process's calls in their order, each removed before it
// runs (calls it queues run in the same pass).
void RunDeferredCalls();
// The current process's queue and registrations go (its end).
void DropDeferredCalls();
void DropDeferredCallsOf(int16_t process);
// Everything goes (the tests, the program's end).
void ResetDeferredCalls();
int32_t DeferredRegistrationCount();
