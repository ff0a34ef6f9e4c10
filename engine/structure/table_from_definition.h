// A table made from a definition sent by a client (the request that adds a
// table with its fields): the definition is checked and normalised, the data
// side and the structure side of the table are made, and the clients told.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The definition (a TableDescriptor in a handle, machine order) stays the
// caller's. Answers 0, or: 55560 while a backup runs; 55556 while another
// process holds the structure header; -10502 for a definition that is not a
// sound TableDescriptor or whose subtable fields name anything but existing
// subtable definitions; the error of AddDataTable, CreateTable or the save.
// Afterwards an index build is queued for every indexed field that is not a
// subtable.
int16_t CreateTableFromDefinition(Handle definition);
