// The call-back's codes on the variables and objects of dialogs built from
// forms: those operations live in the forms, which the host does not stand
// on, so the program installs their family here at start. Without it those
// codes stay unserved (-1).
#pragma once

#include <cstdint>

#include "plugins/host/callback/entry_dispatch.h"

// Null removes it.
void InstallDialogVariableEntryFamily(EntryFamilyProc family);
// Inside the dispatcher: the installed family, false without one.
bool DialogVariableFamilyEntry(int16_t code, EntryParamBlock* block);
