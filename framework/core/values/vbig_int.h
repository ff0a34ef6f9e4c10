// The large integers, kind 4: signed two's complement numbers of 1 to 16
// bytes, least significant byte first, with exact arithmetic that wraps
// within the width.
//
// VBigInt keeps its bytes in the object (16 bytes of storage, any width up
// to 16); VBigInt128 and VBigInt96 are its 16- and 12-byte forms;
// VBigIntInMem works on bytes the caller owns (a null address is width 0:
// reads give 0, writes do nothing). Widths outside 1..16 are cut into it.
//
// Mixed widths: a narrower operand is read only within its own width and
// taken as the same number in the wider one (sign-extended), so -7 stays -7
// when combined with a 16-byte value. Results of the named operations are
// new values of the larger width, returned to the caller; the in-place forms
// keep this value's width.
//
// Null flag: SetBoolean, SetWord, SetLong and SetLong8 leave it alone;
// SetFromValue and SetFromString take the source's; SetReal makes the value
// not null. Nothing reports an error: division by zero gives -1 (1 for a
// negative dividend).
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue_single.h"

constexpr int32_t kBigIntMaxWidth = 16;

class VBigInt : public VValueSingle {
 public:
  // Filled by SetLong.
  VBigInt(int32_t width, int32_t value);
  // Width from the other's GetDataSize, then SetFromValue.
  explicit VBigInt(const VValue* other);
  // Width, null flag and bytes into own storage.
  VBigInt(const VBigInt& other);
  VBigInt& operator=(const VBigInt&) = delete;
  ~VBigInt() override;

  VValue* Clone() const override;
  bool IsSingle() const override;
  bool IsNumber() const override;
  int32_t GetValueKind() const override;

  // Low 32 bits not all zero.
  bool GetBoolean(int32_t index = kNoIndex) const override;
  int16_t GetWord(int32_t index = kNoIndex) const override;
  int32_t GetLong(int32_t index = kNoIndex) const override;
  int64_t GetLong8(int32_t index = kNoIndex) const override;
  int32_t GetTime(int32_t index = kNoIndex) const override;
  double GetReal(int32_t index = kNoIndex) const override;
  // A large-integer target takes CopyFrom; any other is given this value
  // through its Assign.
  void CopyToValue(VValue* target, int32_t index = kNoIndex) const override;
  // Decimal text in the ANSI set, then the display format when non-empty.
  void GetString(VString* target, const VValue* format, int32_t index = kNoIndex) const override;

  void SetBoolean(uint8_t value, int32_t index = kNoIndex) override;
  void SetWord(int16_t value, int32_t index = kNoIndex) override;
  void SetLong(int32_t value, int32_t index = kNoIndex) override;
  void SetLong8(int64_t value, int32_t index = kNoIndex) override;
  // The real truncated toward zero, exactly (wrapping within the width);
  // NaN and infinities give 0.
  void SetReal(double value, int32_t index = kNoIndex) override;
  void SetFromValue(const VValue* source, int32_t index = kNoIndex) override;
  // Digits and '-' are read, anything else skipped; a '-' anywhere makes the
  // number negative. A null source keeps the bytes.
  void SetFromString(const VString* source, int32_t index = kNoIndex) override;

  // The other converted into a 16-byte value; 1, 0 or -1.
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;
  const void* ReadFromPtr(const void* address, int32_t index = kNoIndex) override;
  void* WriteToPtr(void* address, int32_t index = kNoIndex) const override;
  int32_t GetDataSize() const override;

  // --- arithmetic ----------------------------------------------------------
  void CopyFrom(const VBigInt& other);
  bool IsEqual(const VBigInt& other) const;
  bool IsGreater(const VBigInt& other) const;
  bool IsLess(const VBigInt& other) const;
  bool IsGreaterOrEqual(const VBigInt& other) const;
  VBigInt Add(const VBigInt& other) const;
  VBigInt Subtract(const VBigInt& other) const;
  // Truncated to this value's width; the result has the larger width.
  VBigInt Multiply(const VBigInt& other) const;
  // Truncated toward zero; the remainder is dropped.
  VBigInt Divide(const VBigInt& other) const;
  VBigInt Negate() const;
  void AddInPlace(const VBigInt& other);
  void SubtractInPlace(const VBigInt& other);
  void MultiplyInPlace(const VBigInt& other);
  void DivideInPlace(const VBigInt& other);
  void NegateInPlace();
  // The top bit is lost.
  void ShiftLeftOne();
  VBigInt ShiftLeft(int32_t count) const;
  // (this, low) shifted left by one bit as one number of twice this width.
  void ShiftLeftPair(VBigInt& low);
  int32_t GetLow32() const;
  int64_t GetLow64() const;
  void SetUnsigned32(uint32_t value);
  void SetUnsigned64(uint32_t low, uint32_t high);

  bool IsNegative() const;

 protected:
  // Over bytes the caller owns.
  VBigInt(void* address, int32_t width);

 private:
  uint8_t* Bytes() const { return static_cast<uint8_t*>(GetDataAddress()); }
  // Byte i of the number, the sign's fill beyond the width.
  uint8_t ByteAt(int32_t i) const;
  void Fill(uint8_t value);

  int32_t width_;
  uint8_t storage_[kBigIntMaxWidth];
};

class VBigIntInMem : public VBigInt {
 public:
  VBigIntInMem(int32_t width, void* address);
  // Shares the other's bytes.
  VBigIntInMem(const VBigIntInMem& other);
  ~VBigIntInMem() override;
};

class VBigInt128 : public VBigInt {
 public:
  VBigInt128();
  explicit VBigInt128(const VValue* other);
  ~VBigInt128() override;
};

class VBigInt96 : public VBigInt {
 public:
  VBigInt96();
  explicit VBigInt96(int32_t value);
  explicit VBigInt96(const VValue* other);
  VBigInt96(uint32_t lowWord, int32_t highWord);
  ~VBigInt96() override;
};
