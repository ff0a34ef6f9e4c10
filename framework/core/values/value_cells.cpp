/*
 * Converts reals to integers without undefined casts, and moves null flags, kind headers and raw
 * bytes for the scalar value classes. The raw calls answer the address after the cell, so a caller
 * can chain them through a record.
 */
#include "framework/core/values/value_cells.h"

#include <cmath>
#include <limits>

#include "framework/core/object/vstream.h"
#include "framework/core/values/value_kinds.h"

int64_t TruncateToLong8(double value) {
  // NaN must go first: it fails both range tests below and would reach the cast.
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double; anything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

int32_t TruncateToLong(double value) {
  // Narrowing after the 64-bit step keeps its NaN and range handling: 3e9 gives INT32_MAX, and
  // -2.7 gives -2.
  int64_t wide = TruncateToLong8(value);
  if (wide > INT32_MAX) return INT32_MAX;
  if (wide < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(wide);
}

bool TakeNullFlag(VValue* value, const VValue* source) {
  bool isNull = !source || source->IsNull();
  value->SetNull(isNull ? 1 : 0);
  return !isNull;
}

int32_t WriteKindHeader(VStream* stream, FourCharCode tag, int32_t kind) {
  if (!stream) return verr::kNotSupported;
  if (tag != kValueTag) return stream->GetError();
  return stream->PutLong(kind);
}

const void* ReadCellFromPtr(VValueSingle* value, const void* address, int32_t byteCount) {
  if (!address) return address;
  // The address advances even without storage, so the cells that follow stay aligned with their
  // bytes.
  if (value->GetDataAddress()) std::memcpy(value->GetDataAddress(), address, byteCount);
  value->SetNull(0);
  return static_cast<const uint8_t*>(address) + byteCount;
}

void* WriteCellToPtr(const VValueSingle* value, void* address, int32_t byteCount) {
  if (!address) return address;
  if (value->GetDataAddress()) std::memcpy(address, value->GetDataAddress(), byteCount);
  else std::memset(address, 0, byteCount);
  return static_cast<uint8_t*>(address) + byteCount;
}

void ApplyValueFormat(VString* target, const VValue* format) {
  if (!target || !format || format->GetValueKind() != kValueKindString) return;
}
