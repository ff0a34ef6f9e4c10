// The change log: how often each resource (type, id) was changed since the
// log was last emptied. One log serves every open file; closing any file
// empties it. Clients ask for the counts to know what to fetch again.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

void RFChangeLogAdd(ResType type, int16_t id);
// The count for (type, id), 0 when none.
int16_t RFChangeCount(ResType type, int16_t id);
void RFChangeLogClear();

// Counts every change to what the open files hold: a resource added,
// changed or removed, a file opened or closed. What is kept from a
// resource between uses (a method's code) is good while this stays put.
uint64_t RFResourcesGeneration();
void RFNoteResourcesChanged();
