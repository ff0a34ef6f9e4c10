// Explicit byte order. Everything that leaves the process goes through these:
// no struct is ever copied to a file or the wire as it lies in memory.
// Loads and stores take any alignment.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t ByteSwap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
inline uint32_t ByteSwap32(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t ByteSwap64(uint64_t v) { return __builtin_bswap64(v); }

inline uint16_t LoadBE16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint16_t((b[0] << 8) | b[1]);
}
inline uint32_t LoadBE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}
inline uint64_t LoadBE64(const void* p) {
  return (uint64_t(LoadBE32(p)) << 32) | LoadBE32(static_cast<const uint8_t*>(p) + 4);
}
inline uint16_t LoadLE16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint16_t(b[0] | (b[1] << 8));
}
inline uint32_t LoadLE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline uint64_t LoadLE64(const void* p) {
  return uint64_t(LoadLE32(p)) | (uint64_t(LoadLE32(static_cast<const uint8_t*>(p) + 4)) << 32);
}

inline void StoreBE16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 8);
  b[1] = uint8_t(v);
}
inline void StoreBE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 24);
  b[1] = uint8_t(v >> 16);
  b[2] = uint8_t(v >> 8);
  b[3] = uint8_t(v);
}
inline void StoreBE64(void* p, uint64_t v) {
  StoreBE32(p, uint32_t(v >> 32));
  StoreBE32(static_cast<uint8_t*>(p) + 4, uint32_t(v));
}
inline void StoreLE16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
}
inline void StoreLE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
  b[2] = uint8_t(v >> 16);
  b[3] = uint8_t(v >> 24);
}
inline void StoreLE64(void* p, uint64_t v) {
  StoreLE32(p, uint32_t(v));
  StoreLE32(static_cast<uint8_t*>(p) + 4, uint32_t(v >> 32));
}

// The layer's in-place swaps: reverse one value, or every value of a run.
// A run's byte count is rounded down to whole values.
void Swap16InPlace(void* address);
void Swap32InPlace(void* address);
void Swap64InPlace(void* address);
void Swap16Run(void* address, int32_t byteCount);
void Swap32Run(void* address, int32_t byteCount);
