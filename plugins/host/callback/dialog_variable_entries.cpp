/*
 * Keeps one replaceable family function and passes codes on to it; with none installed the answer
 * is false and the dispatcher asks the next family.
 */
#include "plugins/host/callback/dialog_variable_entries.h"
#include "platform/base/install_slots.h"

namespace {
EntryFamilyProc gFamily = nullptr;
}  // namespace

static InstallSlot dialogVariableEntryFamilySlot("InstallDialogVariableEntryFamily", SlotNeed::kRequired);
void InstallDialogVariableEntryFamily(EntryFamilyProc family) {
  dialogVariableEntryFamilySlot.Fill(family != nullptr);
  gFamily = family;
}

bool DialogVariableFamilyEntry(int16_t code, EntryParamBlock* block) { return gFamily && gFamily(code, block); }
