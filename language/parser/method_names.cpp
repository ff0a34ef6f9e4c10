#include "language/parser/method_names.h"

namespace {
MethodNameLookup Installed = nullptr;
}  // namespace

MethodNameLookup InstallMethodNameLookup(MethodNameLookup lookup) {
  const MethodNameLookup previous = Installed;
  Installed = lookup;
  return previous;
}

bool LookUpMethod(ConstStringPtr name, Str255 spelled) {
  return Installed && name && name[0] > 0 && Installed(name, spelled);
}
