// The memory wrappers: the whole server allocates its layer handles through
// these, so that a shortage reaches the low-memory call-back (low_memory.h)
// and every result is left in LastOSError.
//
// Contract:
// - Every wrapper leaves in LastOSError 0 or the layer's error (-108 not
//   enough memory, -109 no handle) and answers null where a handle was asked.
// - The Quiet variants turn ReserveSwitch off for their call and on again
//   afterwards (on, whatever it was): a shortage there fails without
//   releasing the reserve or showing the alert.
// - A handle variable that receives a result always receives it, null on
//   failure, so it never keeps a stale handle.
// - Null handles and null variables are accepted and change nothing.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Null for a negative size, without allocating.
Handle MemNewHandle(int32_t size);
Handle MemNewHandleQuiet(int32_t size);
// Contents kept up to the smaller size. Answers LastOSError.
OSErr MemSetHandleSize(Handle h, int32_t size);
OSErr MemSetHandleSizeQuiet(Handle h, int32_t size);
void MemDisposeHandle(Handle h);
// Frees *var when it is not null and clears *var.
void MemDisposeHandleVar(Handle* var);
// Clears *var first, then frees the handle it held.
void MemDisposeHandleVarAlways(Handle* var);
void MemLockHandle(Handle h);
void MemUnlockHandle(Handle h);
void KeepResourceResident(Handle h);
void AllowResourcePurge(Handle h);

// *destination := a new handle with the source's size and bytes (an empty
// handle for an empty source), or null. Answers *destination.
Handle MemDupHandle(Handle source, Handle* destination);
Handle MemDupHandleQuiet(Handle source, Handle* destination);
// Quiet; true when a handle was made (also for size 0).
bool MemDupHandleToHandle(Handle source, Handle* destination);

// *handle := a new handle with the text's characters (no length byte),
// *length := their count; null and 0 on failure.
void PStrToNewHandle(ConstStringPtr text, Handle* handle, int16_t* length);
// destination := a string of the first count bytes of *handle, the count
// brought into 0..255 and to what the handle holds.
void HandleToPStr(const Handle* handle, int32_t count, StringPtr destination);
