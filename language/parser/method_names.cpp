/*
 * Holds the installed look-up in one static pointer; each installation also updates the slot's
 * filled state, and null or empty names answer false without the look-up being called.
 */
#include "language/parser/method_names.h"
#include "platform/base/install_slots.h"

namespace {
MethodNameLookup Installed = nullptr;
}  // namespace

static InstallSlot methodNameLookupSlot("InstallMethodNameLookup", SlotNeed::kRequired);
MethodNameLookup InstallMethodNameLookup(MethodNameLookup lookup) {
  const MethodNameLookup previous = Installed;
  methodNameLookupSlot.Fill(lookup != nullptr);
  Installed = lookup;
  return previous;
}

bool LookUpMethod(ConstStringPtr name, Str255 spelled) {
  return Installed && name && name[0] > 0 && Installed(name, spelled);
}
