// Relocatable blocks (handles) and fixed blocks of the layer.
//
// A handle points at a master pointer; the master pointer points at the data.
// The master pointer never moves, the data may (ResizeHandle), except while the
// handle is locked: a locked block never moves, so growing it past its room
// fails with -108 and leaves it as it was.
//
// Every call sets LastMemoryError (0 or a negative code). Not single-thread
// safe by design: the whole system runs its memory calls on one thread.
//
// Shortage: an allocation that does not fit first purges purgeable unlocked
// handles, then calls the grow-zone procedure (if one is set) as long as it
// frees something, then fails with -108. Tests set a budget to reach that path.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// State byte of GetHandleFlags/SetHandleFlags.
constexpr uint8_t kHandleLocked = 0x80;
constexpr uint8_t kHandlePurgeable = 0x40;
constexpr uint8_t kHandleResource = 0x20;

Handle AllocHandle(int32_t byteCount);        // null and -108 when it cannot
Handle AllocZeroedHandle(int32_t byteCount);  // likewise, data zero-filled
// A handle with no data at all (its master pointer is null, size 0).
Handle AllocEmptyHandle();
void FreeHandle(Handle h);
// Contents survive up to the smaller size; read success with LastMemoryError.
// An empty or purged handle gets new data.
void ResizeHandle(Handle h, int32_t newSize);
// Makes room for at least `room` bytes of data without changing the size,
// so that later growth up to it neither moves nor allocates (the room counts
// as in use). A locked block that would have to move fails with -108.
void ReserveHandleRoom(Handle h, int32_t room);
// 0 for an empty or purged handle.
int32_t HandleByteSize(Handle h);
void LockHandle(Handle h);
void UnlockHandle(Handle h);
// State byte: bit 7 locked, bit 6 purgeable, bit 5 resource.
uint8_t GetHandleFlags(Handle h);
// Restores a state saved with GetHandleFlags.
void SetHandleFlags(Handle h, uint8_t state);
// Replaces *h by a new handle holding a copy of its data; the original stays
// with whoever else holds it. Answers the error.
OSErr CloneHandle(Handle* h);
OSErr LastMemoryError();

// Purgeable handles may lose their data under memory pressure (the master
// pointer becomes null); resident ones never do.
void AllowHandlePurge(Handle h);
void KeepHandleResident(Handle h);
// Frees the data now and keeps the handle, as a purge would.
void EmptyHandle(Handle h);

// Fixed (non-relocatable) blocks.
Ptr AllocBlock(int32_t byteCount);
void FreeBlock(Ptr block);
// The bytes a fixed block was made with (0 for null): what a block handed
// over by someone else truly holds, whatever its contents claim.
int32_t BlockByteSize(Ptr block);
// Ranges may overlap.
void CopyMemoryBlock(const void* source, void* destination, int32_t byteCount);

// Called with the bytes still needed when an allocation does not fit; answers
// the bytes it freed (0 when it could free nothing).
using GrowZoneProc = int32_t (*)(int32_t neededBytes);
void SetGrowZoneProc(GrowZoneProc proc);
GrowZoneProc GetGrowZoneProc();
// While the grow-zone procedure runs for a resize, the handle being resized
// (which the procedure must not free); null otherwise.
Handle GrowZoneHandle();

// Free bytes of the layer's heap, at most 2^31 - 1.
int32_t FreeMem();

// The free-memory request threshold (bytes, 0 at start). The program raises it
// after it has handled a shortage; this layer only keeps the value, as its
// allocations ask the grow-zone procedure whenever they do not fit.
void SetFreeRequestThreshold(int32_t bytes);
int32_t FreeRequestThreshold();

// The memory budget: total bytes the layer hands out (handle data and fixed
// blocks). Negative means no limit other than the machine's. For tests of
// shortage paths and for the server's memory settings.
void SetMemoryBudget(int64_t bytes);
int64_t MemoryInUse();
// Of that, the bytes that handle data holds, and the handles that exist
// (empty ones too): a run that gives back all it took leaves both as they were.
int64_t HandleMemoryInUse();
int32_t LiveHandleCount();
// The debug mode, chosen by QZ_HANDLE_DEBUG=1 in the environment at start:
// every handle's master pointer is freed with the handle, so that
// LeakSanitizer reports a handle nobody freed and AddressSanitizer a freed
// handle used again. Off, master pointers are recycled and never freed.
bool HandleDebugMode();
// Gives the heap's free pages back to the system: after many processes have
// ended, their memory would otherwise stay with the program.
void ReturnFreeMemoryToSystem();
