// The Mac-set strings: VMacString keeps its bytes in a memory-manager handle
// (the characters and a 0 byte; a new string has a 2-byte handle),
// VMacStrInMem in a caller's buffer (a PString and a 0 byte), VMacStr<N>
// in a buffer inside the object. Ownership and cloning as for VUniString.
#pragma once

#include "framework/core/strings/vbyte_string.h"

class VMacString : public VByteString {
 public:
  VMacString();
  explicit VMacString(const VString* other);
  VMacString(Handle handle, uint8_t borrowed);
  VMacString(const VMacString& other);
  VMacString& operator=(const VMacString& other);
  ~VMacString() override;

  // As VUniString::AttachHandle; the length is size - 1.
  void AttachHandle(Handle handle, uint8_t borrowed);

  VValue* Clone() const override;
  bool Flag42() const override;
  bool Flag43() const override;
  bool Flag44() const override;
  int32_t GetCharSet() const override;
  int32_t Flag47() const override;

 protected:
  VMacString(uint8_t* buffer, int32_t capacity);
  int32_t InitialHandleSize() const override;
};

class VMacStrInMem : public VMacString {
 public:
  // buffer holds capacity + 2 bytes; the capacity is cut to 255.
  VMacStrInMem(uint8_t* buffer, int32_t capacity);
  VMacStrInMem(const VMacStrInMem& other);
  ~VMacStrInMem() override;

  VValue* Clone() const override;
  bool Flag44() const override;
  int32_t Flag47() const override;
};

template <int32_t N>
class VMacStr : public VMacStrInMem {
  static_assert(N > 0 && N <= 255, "the count byte holds 255 at most");

 public:
  VMacStr() : VMacStrInMem(inline_, N) { Empty(false); }
  explicit VMacStr(const VString* other) : VMacStr() { SetString(other); }
  VMacStr(const VMacStr& other) : VMacStrInMem(other) { CopyInline(other.inline_); }
  VMacStr& operator=(const VMacStr& other) {
    if (this != &other) SetString(&other);
    return *this;
  }
  ~VMacStr() override = default;

  VValue* Clone() const override { return new VMacStr(*this); }

 private:
  void CopyInline(const uint8_t* source) {
    for (int32_t i = 0; i < N + 2; ++i) inline_[i] = source[i];
    SetDataAddress(inline_);
  }

  uint8_t inline_[N + 2];
};
