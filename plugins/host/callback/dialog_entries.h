// The dialog codes of the call-back: the operations on dialogs built from
// forms and on their variables and objects by name live in the forms, which
// the host does not stand on; the program installs their families here at
// start. Without one those codes stay unserved (-1).
#pragma once

#include <cstdint>

#include "plugins/host/callback/entry_dispatch.h"

// Up to this many families (the dialogs' own and their variables').
constexpr int32_t kDialogEntryFamilies = 4;
// Adds a family; false when the room is full or it is already there.
bool InstallDialogEntryFamily(EntryFamilyProc family);
// Removes one (tests).
void RemoveDialogEntryFamily(EntryFamilyProc family);
// Inside the dispatcher: the first installed family that serves the code.
bool DialogEntry(int16_t code, EntryParamBlock* block);
