#include "framework/core/values/vbig_int.h"

#include <cmath>
#include <cstring>

#include "framework/core/strings/string_values.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"

namespace {

int32_t ClampWidth(int32_t width) {
  if (width < 1) return 1;
  return width > kBigIntMaxWidth ? kBigIntMaxWidth : width;
}

int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }

// Room for the digits of 2^127 and a sign.
constexpr int32_t kDigitBufferSize = 64;

}  // namespace

VBigInt::VBigInt(int32_t width, int32_t value) : VValueSingle(storage_), width_(ClampWidth(width)), storage_{} {
  SetLong(value);
}

VBigInt::VBigInt(const VValue* other)
    : VValueSingle(storage_), width_(ClampWidth(other ? other->GetDataSize() : kBigIntMaxWidth)), storage_{} {
  SetFromValue(other);
}

VBigInt::VBigInt(const VBigInt& other)
    : VValueSingle(storage_, other.IsNull() ? 1 : 0), width_(other.width_), storage_{} {
  for (int32_t i = 0; i < width_; ++i) storage_[i] = other.ByteAt(i);
}

VBigInt::VBigInt(void* address, int32_t width)
    : VValueSingle(address), width_(address ? ClampWidth(width) : 0), storage_{} {}

VBigInt::~VBigInt() = default;

uint8_t VBigInt::ByteAt(int32_t i) const {
  if (i < width_) return Bytes()[i];
  return IsNegative() ? 0xFF : 0;
}

void VBigInt::Fill(uint8_t value) {
  if (width_ > 0) std::memset(Bytes(), value, size_t(width_));
}

bool VBigInt::IsNegative() const { return width_ > 0 && (Bytes()[width_ - 1] & 0x80) != 0; }

VValue* VBigInt::Clone() const { return new VBigInt(this); }
bool VBigInt::IsSingle() const { return true; }
bool VBigInt::IsNumber() const { return true; }
int32_t VBigInt::GetValueKind() const { return kValueKindBigInt; }

int32_t VBigInt::GetLow32() const {
  uint32_t value = 0;
  for (int32_t i = 3; i >= 0; --i) value = (value << 8) | ByteAt(i);
  return static_cast<int32_t>(value);
}

int64_t VBigInt::GetLow64() const {
  uint64_t value = 0;
  for (int32_t i = 7; i >= 0; --i) value = (value << 8) | ByteAt(i);
  return static_cast<int64_t>(value);
}

bool VBigInt::GetBoolean(int32_t) const {
  for (int32_t i = 0; i < 4 && i < width_; ++i) {
    if (Bytes()[i] != 0) return true;
  }
  return false;
}
int16_t VBigInt::GetWord(int32_t) const { return static_cast<int16_t>(GetLow32()); }
int32_t VBigInt::GetLong(int32_t) const { return GetLow32(); }
int64_t VBigInt::GetLong8(int32_t) const { return GetLow64(); }
int32_t VBigInt::GetTime(int32_t) const { return GetLow32(); }

// The value the decimal text stands for, without going through text.
double VBigInt::GetReal(int32_t) const {
  VBigInt magnitude(*this);
  if (IsNegative()) magnitude.NegateInPlace();
  double value = 0.0;
  // Unsigned: the magnitude of the most negative value has its top bit set.
  for (int32_t i = width_ - 1; i >= 0; --i) value = value * 256.0 + magnitude.storage_[i];
  return IsNegative() ? -value : value;
}

void VBigInt::CopyToValue(VValue* target, int32_t index) const {
  if (!target) return;
  if (target->GetValueKind() == kValueKindBigInt) static_cast<VBigInt*>(target)->CopyFrom(*this);
  else VValue::CopyToValue(target, index);
}

void VBigInt::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  char digits[kDigitBufferSize];
  int32_t at = kDigitBufferSize - 1;
  digits[at] = 0;
  // Short division by 10 of the magnitude, kept as unsigned bytes.
  uint8_t magnitude[kBigIntMaxWidth];
  VBigInt positive(*this);
  if (IsNegative()) positive.NegateInPlace();
  std::memcpy(magnitude, positive.storage_, size_t(width_));
  bool zero = false;
  while (!zero) {
    uint32_t remainder = 0;
    zero = true;
    for (int32_t i = width_ - 1; i >= 0; --i) {
      uint32_t part = (remainder << 8) | magnitude[i];
      magnitude[i] = uint8_t(part / 10);
      remainder = part % 10;
      if (magnitude[i] != 0) zero = false;
    }
    digits[--at] = char('0' + remainder);
  }
  if (IsNegative()) digits[--at] = '-';
  target->SetCString(digits + at, kCharSetAnsi);
  if (format && format->GetValueKind() == kValueKindString) {
    const auto* text = static_cast<const VString*>(format);
    if (text->GetLength() > 0) ApplyFormat(target, text);
  }
}

void VBigInt::SetBoolean(uint8_t value, int32_t) { SetLong(value); }
void VBigInt::SetWord(int16_t value, int32_t) { SetLong(value); }

void VBigInt::SetLong(int32_t value, int32_t) { SetLong8(value); }

void VBigInt::SetLong8(int64_t value, int32_t) {
  Fill(value < 0 ? 0xFF : 0);
  uint64_t bits = static_cast<uint64_t>(value);
  for (int32_t i = 0; i < 8 && i < width_; ++i) Bytes()[i] = uint8_t(bits >> (8 * i));
}

void VBigInt::SetReal(double value, int32_t) {
  SetNull(0);
  if (!std::isfinite(value)) {
    Fill(0);
    return;
  }
  double whole = std::trunc(value);
  if (std::fabs(whole) < 9223372036854775808.0) {
    SetLong8(static_cast<int64_t>(whole));
    return;
  }
  // At 2^63 and above a double is an integer: its 53-bit mantissa shifted
  // into place gives the number exactly.
  int exponent = 0;
  double fraction = std::frexp(std::fabs(whole), &exponent);
  auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
  VBigInt work(kBigIntMaxWidth, 0);
  work.SetUnsigned64(uint32_t(mantissa), uint32_t(mantissa >> 32));
  VBigInt shifted = work.ShiftLeft(exponent - 64);
  if (value < 0) shifted.NegateInPlace();
  CopyFrom(shifted);
}

void VBigInt::SetFromValue(const VValue* source, int32_t) {
  if (!TakeNullFlag(this, source)) return;
  int32_t kind = source->GetValueKind();
  if (kind == kValueKindBigInt) CopyFrom(*static_cast<const VBigInt*>(source));
  else if (kind == kValueKindString) SetFromString(static_cast<const VString*>(source));
  else source->CopyToValue(this);
}

void VBigInt::SetFromString(const VString* source, int32_t) {
  if (!TakeNullFlag(this, source)) return;
  Fill(0);
  bool negative = false;
  int32_t length = source->GetLength();
  int16_t charSize = source->GetCharSize();
  // Digits and '-' have the same codes in every character set.
  const void* text = const_cast<VString*>(source)->LockText();
  for (int32_t k = 0; k < length; ++k) {
    uint32_t c = charSize == 2 ? static_cast<const char16_t*>(text)[k] : static_cast<const uint8_t*>(text)[k];
    if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      uint32_t carry = c - '0';
      for (int32_t i = 0; i < width_; ++i) {
        uint32_t part = Bytes()[i] * 10u + carry;
        Bytes()[i] = uint8_t(part);
        carry = part >> 8;
      }
    }
  }
  const_cast<VString*>(source)->UnlockText();
  if (negative) NegateInPlace();
}

int32_t VBigInt::CompareTo(const VValue* other, int32_t, int32_t) const {
  VBigInt work(kBigIntMaxWidth, 0);
  if (other) other->CopyToValue(&work);
  if (IsEqual(work)) return 0;
  return IsGreater(work) ? 1 : -1;
}

const void* VBigInt::ReadFromPtr(const void* address, int32_t) {
  return ReadCellFromPtr(this, address, width_);
}
void* VBigInt::WriteToPtr(void* address, int32_t) const { return WriteCellToPtr(this, address, width_); }
int32_t VBigInt::GetDataSize() const { return width_; }

// --- arithmetic ---------------------------------------------------------------

void VBigInt::CopyFrom(const VBigInt& other) {
  if (&other == this) return;
  for (int32_t i = 0; i < width_; ++i) Bytes()[i] = other.ByteAt(i);
}

bool VBigInt::IsEqual(const VBigInt& other) const {
  for (int32_t i = 0; i < width_; ++i) {
    if (Bytes()[i] != other.ByteAt(i)) return false;
  }
  return true;
}

// Over this value's width. With equal signs, two's complement numbers order
// as their bytes do read unsigned from the top.
bool VBigInt::IsGreater(const VBigInt& other) const {
  if (width_ == 0) return false;
  bool otherNegative = (other.ByteAt(width_ - 1) & 0x80) != 0;
  if (IsNegative() != otherNegative) return otherNegative;
  for (int32_t i = width_ - 1; i >= 0; --i) {
    if (Bytes()[i] != other.ByteAt(i)) return Bytes()[i] > other.ByteAt(i);
  }
  return false;
}

bool VBigInt::IsLess(const VBigInt& other) const { return !IsEqual(other) && !IsGreater(other); }
bool VBigInt::IsGreaterOrEqual(const VBigInt& other) const { return !IsLess(other); }

VBigInt VBigInt::Add(const VBigInt& other) const {
  VBigInt result(Larger(width_, other.width_), 0);
  uint32_t carry = 0;
  for (int32_t i = 0; i < result.width_; ++i) {
    uint32_t sum = uint32_t(ByteAt(i)) + other.ByteAt(i) + carry;
    result.storage_[i] = uint8_t(sum);
    carry = sum >> 8;
  }
  return result;
}

VBigInt VBigInt::Subtract(const VBigInt& other) const {
  VBigInt result(Larger(width_, other.width_), 0);
  int32_t borrow = 0;
  for (int32_t i = 0; i < result.width_; ++i) {
    int32_t difference = int32_t(ByteAt(i)) - other.ByteAt(i) - borrow;
    result.storage_[i] = uint8_t(difference);
    borrow = difference < 0 ? 1 : 0;
  }
  return result;
}

VBigInt VBigInt::Multiply(const VBigInt& other) const {
  VBigInt result(Larger(width_, other.width_), 0);
  for (int32_t i = 0; i < width_; ++i) {
    uint32_t carry = 0;
    for (int32_t j = 0; i + j < width_; ++j) {
      uint32_t running = result.storage_[i + j] + uint32_t(other.ByteAt(i)) * ByteAt(j) + carry;
      result.storage_[i + j] = uint8_t(running);
      carry = running >> 8;
    }
  }
  return result;
}

// Restoring division on the magnitudes. The remainder is compared unsigned,
// so the magnitude of the most negative value divides correctly and a zero
// divisor sets every quotient bit.
VBigInt VBigInt::Divide(const VBigInt& other) const {
  int32_t width = Larger(width_, other.width_);
  VBigInt dividend(width, 0);
  VBigInt divisor(width, 0);
  dividend.CopyFrom(*this);
  divisor.CopyFrom(other);
  bool negative = IsNegative() != other.IsNegative();
  if (IsNegative()) dividend.NegateInPlace();
  if (other.IsNegative()) divisor.NegateInPlace();
  VBigInt remainder(width, 0);
  VBigInt quotient(width, 0);
  for (int32_t bit = 8 * width - 1; bit >= 0; --bit) {
    remainder.ShiftLeftPair(dividend);
    bool fits = true;
    for (int32_t i = width - 1; i >= 0; --i) {
      if (remainder.storage_[i] != divisor.storage_[i]) {
        fits = remainder.storage_[i] > divisor.storage_[i];
        break;
      }
    }
    if (fits) {
      remainder.CopyFrom(remainder.Subtract(divisor));
      quotient.storage_[bit / 8] |= uint8_t(1u << (bit % 8));
    }
  }
  if (negative) quotient.NegateInPlace();
  return quotient;
}

VBigInt VBigInt::Negate() const {
  VBigInt result(*this);
  result.NegateInPlace();
  return result;
}

void VBigInt::AddInPlace(const VBigInt& other) {
  VBigInt work(kBigIntMaxWidth, 0);
  work.CopyFrom(*this);
  CopyFrom(work.Add(other));
}

void VBigInt::SubtractInPlace(const VBigInt& other) {
  VBigInt work(kBigIntMaxWidth, 0);
  work.CopyFrom(*this);
  CopyFrom(work.Subtract(other));
}

void VBigInt::MultiplyInPlace(const VBigInt& other) { CopyFrom(Multiply(other)); }

void VBigInt::DivideInPlace(const VBigInt& other) {
  VBigInt work(kBigIntMaxWidth, 0);
  work.CopyFrom(*this);
  CopyFrom(work.Divide(other));
}

void VBigInt::NegateInPlace() {
  uint32_t carry = 1;
  for (int32_t i = 0; i < width_; ++i) {
    uint32_t sum = uint32_t(uint8_t(~Bytes()[i])) + carry;
    Bytes()[i] = uint8_t(sum);
    carry = sum >> 8;
  }
}

void VBigInt::ShiftLeftOne() {
  uint8_t carry = 0;
  for (int32_t i = 0; i < width_; ++i) {
    uint8_t top = Bytes()[i] >> 7;
    Bytes()[i] = uint8_t((Bytes()[i] << 1) | carry);
    carry = top;
  }
}

VBigInt VBigInt::ShiftLeft(int32_t count) const {
  VBigInt result(*this);
  if (count < 0) count = 0;
  if (count > 8 * width_) count = 8 * width_;
  for (int32_t k = 0; k < count; ++k) result.ShiftLeftOne();
  return result;
}

void VBigInt::ShiftLeftPair(VBigInt& low) {
  if (width_ == 0) return;
  // The low part is read at this value's width, so its top bit is byte
  // width - 1 of it (its sign's fill when it is narrower).
  uint8_t entering = low.ByteAt(width_ - 1) >> 7;
  ShiftLeftOne();
  Bytes()[0] |= entering;
  low.ShiftLeftOne();
}

void VBigInt::SetUnsigned32(uint32_t value) {
  if (value < 0x80000000u) SetLong(int32_t(value));
  else SetReal(double(value));
}

// Set exactly: above 2^63 a real would not hold all 64 bits.
void VBigInt::SetUnsigned64(uint32_t low, uint32_t high) {
  Fill(0);
  uint64_t bits = (uint64_t(high) << 32) | low;
  for (int32_t i = 0; i < 8 && i < width_; ++i) Bytes()[i] = uint8_t(bits >> (8 * i));
}

// --- the forms with a fixed width or outside bytes ------------------------------

VBigIntInMem::VBigIntInMem(int32_t width, void* address) : VBigInt(address, width) {}
VBigIntInMem::VBigIntInMem(const VBigIntInMem& other)
    : VBigInt(other.GetDataAddress(), other.GetDataSize()) {
  SetNull(other.IsNull() ? 1 : 0);
}
VBigIntInMem::~VBigIntInMem() = default;

VBigInt128::VBigInt128() : VBigInt(16, 0) {}
VBigInt128::VBigInt128(const VValue* other) : VBigInt(16, 0) { SetFromValue(other); }
VBigInt128::~VBigInt128() = default;

VBigInt96::VBigInt96() : VBigInt(12, 0) {}
VBigInt96::VBigInt96(int32_t value) : VBigInt(12, value) {}
VBigInt96::VBigInt96(const VValue* other) : VBigInt(12, 0) { SetFromValue(other); }
VBigInt96::VBigInt96(uint32_t lowWord, int32_t highWord)
    : VBigInt(12, 0) {
  SetLong8(static_cast<int64_t>((uint64_t(uint32_t(highWord)) << 32) | lowWord));
}
VBigInt96::~VBigInt96() = default;
