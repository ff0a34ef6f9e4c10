// The result of the last file wrapper call (and, once they exist, the memory
// wrappers'): 0 or a negative layer code, read right after the call.
#pragma once

#include "platform/base/types.h"

extern OSErr LastOSError;
