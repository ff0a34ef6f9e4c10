#include "plugins/host/callback/dialog_entries.h"

namespace {
EntryFamilyProc gFamilies[kDialogEntryFamilies] = {};
}  // namespace

bool InstallDialogEntryFamily(EntryFamilyProc family) {
  if (!family) return false;
  for (EntryFamilyProc& slot : gFamilies)
    if (slot == family) return false;
  for (EntryFamilyProc& slot : gFamilies) {
    if (!slot) {
      slot = family;
      return true;
    }
  }
  return false;
}

void RemoveDialogEntryFamily(EntryFamilyProc family) {
  for (EntryFamilyProc& slot : gFamilies)
    if (slot == family) slot = nullptr;
}

bool DialogEntry(int16_t code, EntryParamBlock* block) {
  for (EntryFamilyProc family : gFamilies)
    if (family && family(code, block)) return true;
  return false;
}
