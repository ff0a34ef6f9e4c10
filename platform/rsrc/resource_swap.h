// Byte order of resource data.
//
// Resource data are stored big-endian and used in machine order. The layer
// converts a resource's data in place when it reads them (to machine order,
// direction 1) and converts a copy when it writes them (to file order,
// direction 0). For each resource it asks, in this order, and stops at the
// first that takes it:
//   1. the file's own swap procedure (SetResourceSwapProc), when it answers
//      "handled" (low byte 1);
//   2. the application's procedure by type, for a type on its list;
//   3. the layer itself, only for the types it reads: 'STR#' (the 16-bit
//      count at 0; the strings are bytes). Every other type stays as stored.
// The layer never reads past a resource's size; the procedures get the size.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kSwapToFileOrder = 0;
constexpr int16_t kSwapToMachineOrder = 1;

// A file's swap procedure: (direction, type, byte size, data) -> handled in
// the low byte.
using ResourceSwapProc = int32_t (*)(int16_t direction, ResType type, int32_t byteSize, Ptr data);
// The application's procedure by type: (direction, index of the type in its
// list counted from 0, data, byte size); its result is not used.
using ResourceTypeSwapProc = int16_t (*)(int16_t direction, int16_t typeIndex, Ptr data,
                                         int32_t byteSize);

// Installs (or with null removes) the swap procedure of an open file.
// -193 for a file that is not open.
void SetResourceSwapProc(int16_t refNum, ResourceSwapProc proc);

// The layer's start hands over the application's procedure and its list of
// types (ended by a 0 entry; copied). Null removes both. A type listed twice
// is given the index of its first place.
// test seam; default: none: the type templates swap the program's resources.
void InstallResourceTypeSwap(ResourceTypeSwapProc proc, const ResType* typeList);

// Converts one resource's data in place as described above.
void SwapResourceData(ResourceSwapProc fileProc, ResType type, int16_t direction, Ptr data,
                      int32_t byteSize);
