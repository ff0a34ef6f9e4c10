// Small byte-order helpers of the streams and value classes: reversal of 16-,
// 32- and 64-bit values and runs of them, in place and at any alignment, and
// 8-byte reals to and from 10-byte big-endian extended numbers.
#pragma once

#include <cstdint>

// Stores bits 0-7, 8-15 and 16-23 of the value; answers the value.
int32_t Split24(int32_t value, uint8_t* low, uint8_t* middle, uint8_t* high);

void SwapBytes16(void* address);
void SwapBytes32(void* address);
void ReverseBytes8(void* address);
// n values from the address.
void SwapRun16(void* address, int32_t n);
void SwapRun32(void* address, int32_t n);
void ReverseRun8(void* address, int32_t n);

// Exact for every real; the way back rounds as the processor's conversion.
void RealToExtendedBE(const double* real, uint8_t* extended);
void ExtendedBEToReal(const uint8_t* extended, double* real);
// n elements: n reals, n x 10 bytes.
void RealsToExtendedBE(const double* reals, uint8_t* extendeds, int32_t n);
void ExtendedBEToReals(const uint8_t* extendeds, double* reals, int32_t n);

// The low 16 bits divided by 65535 (not 65536: values stored so keep it),
// plus the high 16 bits read as unsigned.
double FixedToReal(int32_t value);
