// Whether a process or interprocess variable of a name exists now. Kept
// apart from the token files, whose scope constants the variable files
// spell differently.
#pragma once

#include "platform/base/types.h"

bool ProcessVariableExists(ConstStringPtr name);
bool InterprocessVariableExists(ConstStringPtr name);
