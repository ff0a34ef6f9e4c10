// The memory a package may read by address (entry code 262): only areas
// the host itself handed out and noted here, never an arbitrary address.
// A package that names any other address gets -1 and nothing is read.
//
// The noting code owns the area and forgets it before the area goes away.
#pragma once

#include <cstdint>

void NoteHandedAddress(const void* start, int32_t bytes);
void ForgetHandedAddress(const void* start);
// True, with the 32-bit value in machine order, when the four bytes at the
// address lie inside one noted area.
bool ReadHandedAddress(const void* address, int32_t* value);
