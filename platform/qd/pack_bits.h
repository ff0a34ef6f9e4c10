// The toolbox's run-length packing of bytes, as pictures and pixel maps keep
// their rows: a flag byte n then n + 1 literal bytes (n 0..127), or a flag
// 1 - count (-1..-127) then one byte repeated count times; -128 is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"

// Packs byteCount bytes from *source to *destination and advances both
// pointers; the destination needs byteCount + (byteCount + 126) / 127 bytes.
void PackBitsRun(Ptr* source, Ptr* destination, int16_t byteCount);
// Unpacks until byteCount bytes are written, advancing both pointers. The
// caller vouches for the source; damaged input from outside goes through
// UnpackBitsChecked.
void UnpackBitsRun(Ptr* source, Ptr* destination, int16_t byteCount);

// Bounds-checked unpacking of one packed run of srcSize bytes into exactly
// outSize bytes; false when the run is short, long or overflows the output.
bool UnpackBitsChecked(const uint8_t* src, size_t srcSize, uint8_t* out, size_t outSize);
// Packs a row, appending to out.
void PackBitsAppend(const uint8_t* src, size_t size, std::vector<uint8_t>* out);
