// The engine's 16-bit last error. It lives in the foundation because the
// private heap and the resource-file manager store their results in it and
// sit below the engine. Callers clear it before an operation and test it
// after; 0 means none, negative codes are those of platform/base/errors.h.
#pragma once

#include "platform/base/types.h"

extern OSErr EngineError;
