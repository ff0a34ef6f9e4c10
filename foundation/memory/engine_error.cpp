/*
 * Defines the shared EngineError variable, which starts at 0.
 */
#include "foundation/memory/engine_error.h"

OSErr EngineError = 0;
