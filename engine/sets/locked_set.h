// The set "LockedSet": the records an operation on a whole selection could
// not change because another process held them.
//
// PutInLockedSet replaces the running process's "LockedSet" with the records
// (a set of the table sized to its slots); with none it removes the set.
// InstallLockedSetHook makes the record layer's deletions of a selection
// report through it, keeping the other record hooks as they are installed.
//
// Errors: those of CreateSetFromRecords (named_sets.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

OSErr PutInLockedSet(int16_t table, const int32_t* records, int32_t count);
void InstallLockedSetHook();
