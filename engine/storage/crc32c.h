// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), the checksum of
// pages and journal frames. Crc32c(data, n, 0) is the plain checksum; passing
// a previous result as `seed` continues it, so chained checksums are one call
// per piece.
#pragma once

#include <cstdint>

uint32_t Crc32c(const void* data, int32_t byteCount, uint32_t seed);
