// Freeing an array of handles held in a handle (the pattern of lists of
// pictures, texts and blobs that many records keep beside a 16-bit count).
//
// Contract: MemDisposeHandleList frees each handle of the array (as many as
// the count's absolute value, never more than the array holds; null entries
// are skipped), then the array, and clears both variables. Unless the current
// process is in its cleanup state, the array is first handed to the process's
// handle bookkeeping. The shell installs both hooks; with none installed no
// process is cleaning up and there is no bookkeeping.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

void MemDisposeHandleList(Handle* list, int16_t* count);

using ProcessCleanupQuery = bool (*)();
using HandleListHandOver = void (*)(Handle list);
// test seam; default: none: no process is cleaning up.
void InstallProcessCleanupQuery(ProcessCleanupQuery query);
// test seam; default: none: a handle list is disposed of at once.
void InstallHandleListHandOver(HandleListHandOver handOver);
