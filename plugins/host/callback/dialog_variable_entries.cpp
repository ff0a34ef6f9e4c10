#include "plugins/host/callback/dialog_variable_entries.h"

namespace {
EntryFamilyProc gFamily = nullptr;
}  // namespace

void InstallDialogVariableEntryFamily(EntryFamilyProc family) { gFamily = family; }

bool DialogVariableFamilyEntry(int16_t code, EntryParamBlock* block) { return gFamily && gFamily(code, block); }
