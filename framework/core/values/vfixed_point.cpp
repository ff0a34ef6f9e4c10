/*
 * Wraps a large integer that holds ten thousand times the number. Setters taking a 32-bit number
 * or a real multiply on the way in, while the other members pass the integer through unchanged.
 */
#include "framework/core/values/vfixed_point.h"

#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"

namespace {
constexpr int32_t kFixedPointScale = 10000;
}  // namespace

VFixedPoint::VFixedPoint(const VValue* other) {
  scaled_.SetFromValue(other);
  scaled_.MultiplyInPlace(VBigInt(12, kFixedPointScale));
}

// Copies the integer already scaled; going through the other constructor would multiply it a
// second time.
VFixedPoint::VFixedPoint(const VFixedPoint& other) : VValue(other.IsNull() ? 1 : 0) {
  scaled_.CopyFrom(other.scaled_);
}

VFixedPoint::~VFixedPoint() = default;

VValue* VFixedPoint::Clone() const { return new VFixedPoint(*this); }
bool VFixedPoint::IsSingle() const { return true; }
bool VFixedPoint::IsNumber() const { return true; }
int32_t VFixedPoint::GetValueKind() const { return kValueKindFixedPoint; }

void VFixedPoint::GetString(VString* target, const VValue* format, int32_t) const {
  scaled_.GetString(target, format);
}

void VFixedPoint::SetLong(int32_t value, int32_t) { SetScaled(value); }
// The value counts ten-thousandths: 15000 here means 1.5, while SetLong(15000) stores 150000000.
void VFixedPoint::SetLong8(int64_t value, int32_t) { scaled_.SetLong8(value); }
void VFixedPoint::SetReal(double value, int32_t) { SetScaled(TruncateToLong(value)); }
void VFixedPoint::SetFromString(const VString* source, int32_t) { scaled_.SetFromString(source); }

int32_t VFixedPoint::CompareTo(const VValue* other, int32_t flags, int32_t) const {
  return scaled_.CompareTo(other, flags);
}

int32_t VFixedPoint::GetDataSize() const { return scaled_.GetDataSize(); }

// The product is formed in the 12-byte integer, as 32 bits would overflow from 214749 on.
void VFixedPoint::SetScaled(int32_t n) {
  scaled_.SetLong(n);
  scaled_.MultiplyInPlace(VBigInt(12, kFixedPointScale));
}
