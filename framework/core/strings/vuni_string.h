// The UTF-16 strings: VUniString keeps its text in a memory-manager handle
// (characters and a 0 unit; capacity 2,147,483,647), VStrInMem in a buffer
// the caller owns (a 16-bit count, the characters, a 0 unit), and VStr<N> in
// a buffer inside the object.
//
// A handle string owns its handle unless it was attached as borrowed, and
// disposes an owned one when destroyed. Copies and clones of a handle string
// take a duplicate of the handle. A clone of a VStrInMem shares its buffer
// (changes through one show in the other); a VStr<N> clone is a full copy.
#pragma once

#include "framework/core/strings/vstring.h"

class VUniString : public VString {
 public:
  // An empty string over a new 4-byte handle.
  VUniString();
  // A copy of any string's text.
  explicit VUniString(const VString* other);
  VUniString(Handle handle, uint8_t borrowed);
  VUniString(const VUniString& other);
  VUniString& operator=(const VUniString& other);
  ~VUniString() override;

  // Disposes the own handle (unless borrowed), takes this one; the length is
  // size / 2 - 1. Then notifies.
  void AttachHandle(Handle handle, uint8_t borrowed);

  VValue* Clone() const override;
  bool IsUnicode() const override;
  bool Flag42() const override;
  bool Flag43() const override;
  bool Flag44() const override;
  int32_t GetCharSet() const override;
  int16_t GetCharSize() const override;
  int32_t Flag47() const override;

 protected:
  // For the in-memory classes: no handle.
  VUniString(char16_t* buffer, int32_t capacity);
  int32_t InitialHandleSize() const override;
};

class VStrInMem : public VUniString {
 public:
  // buffer holds capacity + 2 units: the count, the characters, the 0 unit.
  // The capacity is cut to 65,535 (the count is 16-bit). The text is kept.
  VStrInMem(char16_t* buffer, int32_t capacity);
  VStrInMem(const VStrInMem& other);
  ~VStrInMem() override;

  VValue* Clone() const override;
  bool Flag44() const override;
  int32_t Flag47() const override;
};

template <int32_t N>
class VStr : public VStrInMem {
  static_assert(N > 0 && N <= 65535, "the count unit is 16-bit");

 public:
  VStr() : VStrInMem(inline_, N) { Empty(false); }
  explicit VStr(const VString* other) : VStr() { SetString(other); }
  VStr(const VStr& other) : VStrInMem(other) { CopyInline(other.inline_); }
  VStr& operator=(const VStr& other) {
    if (this != &other) SetString(&other);
    return *this;
  }
  ~VStr() override = default;

  VValue* Clone() const override { return new VStr(*this); }

 private:
  void CopyInline(const char16_t* source) {
    for (int32_t i = 0; i < N + 2; ++i) inline_[i] = source[i];
    SetDataAddress(inline_);
  }

  char16_t inline_[N + 2];
};
