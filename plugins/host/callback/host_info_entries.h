// What the host information family keeps beyond its entry codes
// (HostInfoEntry, entry_families.h): the two host hook slots that packages
// fill, and the forgetting of a process's package areas.
#pragma once

#include <cstdint>

struct ProcessContext;

// Hook slots of kinds 1 and 2: a routine address and a 16-bit value each,
// empty until a package fills one; emptied when the packages are unloaded,
// since the routines lie in their libraries.
constexpr int16_t kHostHookSlots = 2;
void ClearHostHookSlots();
// The token code 56 hands out for the structure's table information goes
// with the packages that read it, so it never outlives the structure.
void ReleaseTableInformationToken();
// True, with the routine and value, when the slot of that kind is filled.
bool HostHookSlot(int16_t kind, intptr_t* routine, int16_t* value);

// The context's package areas are no longer readable through code 262; the
// host installs it as the shell's context free notice.
void ForgetPackageAreas(ProcessContext* context);
