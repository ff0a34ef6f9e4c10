// Byte order of the framework's own resource types.
//
// They are stored big-endian and used in machine order. SwapRsrcProc converts
// one resource in place, field by field, by a fixed layout per type. Counts
// that steer a layout are read in machine order: after their reversal going
// to machine order, before it going to file order. Nothing is touched at or
// past the end of the data: a field that does not lie wholly inside is left,
// a count that does not counts as 0, and every walk stops at the end.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Direction 0: machine order to file order; any other: file to machine.
// Answers 1 (handled) for the framework's types and 0 (not handled, data
// unchanged) for others; 'XMBR' is converted but answers 0 as well, so the
// layer's own handling of it still runs.
int32_t SwapRsrcProc(int16_t direction, ResType type, int32_t byteSize, Ptr data);
