// Project method names for the parser and the token checks. The method list
// belongs to the method store, which installs its look-up here; until then
// no name is a project method.
#pragma once

#include "platform/base/types.h"

// True with the method's own spelling in `spelled` when a project method
// has the name (compared as the language compares names).
using MethodNameLookup = bool (*)(ConstStringPtr name, Str255 spelled);
// Null removes it. Answers the look-up it replaces, so that a writer that
// names methods of its own for a while can put the old one back.
MethodNameLookup InstallMethodNameLookup(MethodNameLookup lookup);
bool LookUpMethod(ConstStringPtr name, Str255 spelled);
