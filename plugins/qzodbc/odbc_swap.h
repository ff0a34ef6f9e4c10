// The plug-in's own binary resource: the command-needs list 'COMP' 11760
// (a 16-bit group count, then groups {command number, n, n ODBC function
// numbers}), stored big-endian and used in machine order. The layer calls
// the exported SwapRsrcProc for every resource read from the plug-in's file.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzodbc {

// Swaps a 'COMP' resource in place, in reading order, never past byteSize
// (a count that runs past it stops there). direction: 1 to machine order, 0
// to file order. Answers 1 (handled) for 'COMP', 0 for any other type,
// which the layer then converts itself.
int32_t SwapOdbcResource(int16_t direction, ResType type, int32_t byteSize, Ptr data);

}  // namespace qzodbc
