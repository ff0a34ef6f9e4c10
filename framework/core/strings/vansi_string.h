// The ANSI-set strings: VAnsiString keeps its bytes in a memory-manager handle
// (the characters and a 0 byte; a new string has an empty handle),
// VAnsiStrInMem in a caller's buffer (a PString and a 0 byte), VAnsiStr<N>
// in a buffer inside the object. Ownership and cloning as for VUniString.
#pragma once

#include "framework/core/strings/vbyte_string.h"

class VAnsiString : public VByteString {
 public:
  VAnsiString();
  explicit VAnsiString(const VString* other);
  VAnsiString(Handle handle, uint8_t borrowed);
  VAnsiString(const VAnsiString& other);
  VAnsiString& operator=(const VAnsiString& other);
  ~VAnsiString() override;

  // As VUniString::AttachHandle; the length is size - 1.
  void AttachHandle(Handle handle, uint8_t borrowed);

  VValue* Clone() const override;
  bool Flag42() const override;
  bool Flag43() const override;
  bool Flag44() const override;
  int32_t GetCharSet() const override;
  int32_t Flag47() const override;

 protected:
  VAnsiString(uint8_t* buffer, int32_t capacity);
  int32_t InitialHandleSize() const override;
};

class VAnsiStrInMem : public VAnsiString {
 public:
  // buffer holds capacity + 2 bytes; the capacity is cut to 255.
  VAnsiStrInMem(uint8_t* buffer, int32_t capacity);
  VAnsiStrInMem(const VAnsiStrInMem& other);
  ~VAnsiStrInMem() override;

  VValue* Clone() const override;
  bool Flag44() const override;
  int32_t Flag47() const override;
};

template <int32_t N>
class VAnsiStr : public VAnsiStrInMem {
  static_assert(N > 0 && N <= 255, "the count byte holds 255 at most");

 public:
  VAnsiStr() : VAnsiStrInMem(inline_, N) { Empty(false); }
  explicit VAnsiStr(const VString* other) : VAnsiStr() { SetString(other); }
  VAnsiStr(const VAnsiStr& other) : VAnsiStrInMem(other) { CopyInline(other.inline_); }
  VAnsiStr& operator=(const VAnsiStr& other) {
    if (this != &other) SetString(&other);
    return *this;
  }
  ~VAnsiStr() override = default;

  VValue* Clone() const override { return new VAnsiStr(*this); }

 private:
  void CopyInline(const uint8_t* source) {
    for (int32_t i = 0; i < N + 2; ++i) inline_[i] = source[i];
    SetDataAddress(inline_);
  }

  uint8_t inline_[N + 2];
};
