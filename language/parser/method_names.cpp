#include "language/parser/method_names.h"
#include "platform/base/install_slots.h"

namespace {
MethodNameLookup Installed = nullptr;
}  // namespace

static InstallSlot methodNameLookupSlot("InstallMethodNameLookup", SlotNeed::kRequired);
void InstallMethodNameLookup(MethodNameLookup lookup) {
  methodNameLookupSlot.Fill(lookup != nullptr);
  Installed = lookup;
}

bool LookUpMethod(ConstStringPtr name, Str255 spelled) {
  return Installed && name && name[0] > 0 && Installed(name, spelled);
}
