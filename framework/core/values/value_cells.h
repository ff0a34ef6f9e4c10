// Shared steps of the scalar value classes: reaching the contents behind a
// data pointer, truncating reals, the raw and streamed headers.
//
// Contents may sit inside a record at any alignment (the InMem classes), so
// they are moved with memcpy. A null data pointer is "no storage": loads give
// zero and stores do nothing.
#pragma once

#include <cstdint>
#include <cstring>

#include "framework/core/values/vvalue_single.h"

class VStream;

template <typename T>
inline T LoadCell(const void* data) {
  T value{};
  if (data) std::memcpy(&value, data, sizeof(T));
  return value;
}

template <typename T>
inline void StoreCell(void* data, T value) {
  if (data) std::memcpy(data, &value, sizeof(T));
}

// Toward zero; NaN gives 0 and values beyond the range give its nearest end,
// so no real makes the conversion undefined.
int64_t TruncateToLong8(double value);
int32_t TruncateToLong(double value);

// Takes the source's null flag into the value. True when the source holds
// something (not null); a missing source counts as null.
bool TakeNullFlag(VValue* value, const VValue* source);

// The kind as a 32-bit number when the tag is kValueTag; answers the stream's
// error (verr::kNotSupported without a stream).
int32_t WriteKindHeader(VStream* stream, FourCharCode tag, int32_t kind);

// Raw forms: exactly byteCount bytes in machine order. Reading stores them
// (when there is storage) and makes the value not null.
const void* ReadCellFromPtr(VValueSingle* value, const void* address, int32_t byteCount);
void* WriteCellToPtr(const VValueSingle* value, void* address, int32_t byteCount);

// Applies a display format value (a string) to a value's text; no format,
// or a format that is not text, leaves the text alone.
void ApplyValueFormat(VString* target, const VValue* format);

// -1, 0 or 1 for two ordered numbers.
template <typename T>
inline int32_t CompareNumbers(T left, T right) {
  if (left == right) return 0;
  return left > right ? 1 : -1;
}
