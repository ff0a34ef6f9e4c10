// The display-settings record the command library's value conversions fill
// before use, and a small sign test they share.
//
// Layout (51 bytes, kept as bytes): +0 a 32-bit field the caller owns; +4
// five flag bytes; +9 one more flag byte; +10 four groups of an 8-byte area
// and a 16-bit value (10 bytes each); +50 a last byte.
#pragma once

#include <cstdint>

constexpr int32_t kDisplayRecordSize = 51;

// Sets the flags to 1, 1, 0, 1, 1 and 1, clears each group's area and the
// last byte; the first field and the groups' values stay as they are.
void InitDisplayRecord(uint8_t* record);

// True when the 32-bit value at `value` is negative.
bool IsNegative(const int32_t* value);
