#include "language/parser/method_names.h"

namespace {
MethodNameLookup Installed = nullptr;
}  // namespace

void InstallMethodNameLookup(MethodNameLookup lookup) { Installed = lookup; }

bool LookUpMethod(ConstStringPtr name, Str255 spelled) {
  return Installed && name && name[0] > 0 && Installed(name, spelled);
}
