/*
 * Converts 'COMP' resource data between file and machine byte order, steered by the counts found
 * in the data itself.
 */
#include "plugins/qzodbc/odbc_swap.h"

#include <cstring>

#include "platform/rsrc/resource_swap.h"

namespace qzodbc {

namespace {

// Swaps the 16-bit word at `at` and answers its machine-order value.
int16_t SwapWord(uint8_t* at, int16_t direction) {
  uint16_t before;
  std::memcpy(&before, at, 2);
  const uint16_t after = uint16_t((before >> 8) | (before << 8));
  std::memcpy(at, &after, 2);
  // The caller needs the count in machine order whichever way the swap goes: on a little-endian
  // machine the file bytes 00 03 read as 0x0300 before the swap and as 3 after it.
  return int16_t(direction == kSwapToMachineOrder ? after : before);
}

}  // namespace

int32_t SwapOdbcResource(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  if (type != FourCC("COMP")) return 0;
  auto* bytes = reinterpret_cast<uint8_t*>(data);
  if (bytes == nullptr || byteSize < 2) return 1;
  int32_t at = 0;
  const int16_t groups = SwapWord(bytes, direction);
  at = 2;
  for (int16_t g = 0; g < groups && at + 4 <= byteSize; ++g) {
    SwapWord(bytes + at, direction);
    const int16_t n = SwapWord(bytes + at + 2, direction);
    at += 4;
    for (int16_t i = 0; i < n && at + 2 <= byteSize; ++i, at += 2) SwapWord(bytes + at, direction);
  }
  return 1;
}

}  // namespace qzodbc
