// Whether a process or interprocess variable of a name exists now, for the
// checks of names in token streams.
#pragma once

#include "platform/base/types.h"

bool ProcessVariableExists(ConstStringPtr name);
bool InterprocessVariableExists(ConstStringPtr name);
