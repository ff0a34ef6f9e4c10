/*
 * Defines the shared 16-bit reported-error word, zero until something sets it.
 */
#include "engine/records/record_errors.h"

uint16_t EngineReportedError = 0;
