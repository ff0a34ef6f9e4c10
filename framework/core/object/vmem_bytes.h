// Byte moving and filling for framework code.
//
// MoveBytes copies correctly when the ranges overlap. FillBytes writes single
// bytes up to the first 4-byte boundary, then whole words, then the tail, so
// large fills cost a quarter of the stores. A count of 0 or below, or a null
// address, does nothing.
#pragma once

#include <cstdint>

void MoveBytes(const void* source, void* destination, int32_t byteCount);
void FillBytes(void* address, int32_t byteCount, uint8_t value);
