// Copies between layer handles and handles of the private heap
// (private_heap.h), for the code that moves data in and out of the engine.
//
// Contract: the destination variable always receives the copy, null on
// failure; LastOSError holds 0 or the failure (-108 not enough memory, -109
// no source). Heap sources are read through the heap's calls, so a source of
// either kind is accepted by all three.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// A copy of a layer handle as a new private-heap handle with the tag.
Handle HeapDupHandle(Handle source, Handle* destination, int16_t tag);
// The same for a source of the private heap.
Handle HeapDupHeapHandle(Handle source, Handle* destination, int16_t tag);
// A copy of a private-heap handle as a new layer handle; quiet (a shortage
// does not release the low-memory reserve).
Handle HeapHandleToMemHandle(Handle source, Handle* destination);
