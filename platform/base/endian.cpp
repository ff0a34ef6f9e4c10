/*
 * Reverses bytes in place by loading a value little-endian and storing it big-endian, which swaps
 * on any host and at any alignment.
 */
#include "platform/base/endian.h"

void Swap16InPlace(void* address) {
  StoreBE16(address, LoadLE16(address));
}

void Swap32InPlace(void* address) {
  StoreBE32(address, LoadLE32(address));
}

void Swap64InPlace(void* address) {
  StoreBE64(address, LoadLE64(address));
}

void Swap16Run(void* address, int32_t byteCount) {
  uint8_t* p = static_cast<uint8_t*>(address);
  for (int32_t i = 0; i + 2 <= byteCount; i += 2) Swap16InPlace(p + i);
}

void Swap32Run(void* address, int32_t byteCount) {
  uint8_t* p = static_cast<uint8_t*>(address);
  // A count of 6 swaps bytes 0 to 3 and leaves the last two alone.
  for (int32_t i = 0; i + 4 <= byteCount; i += 4) Swap32InPlace(p + i);
}
