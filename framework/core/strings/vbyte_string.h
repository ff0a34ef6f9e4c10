// VByteString: the abstract 8-bit string, the common base of the Mac and
// ANSI families. Handle classes keep the characters and a 0 byte in a
// memory-manager handle; in-memory classes keep a PString followed by a 0
// byte, so they hold at most 255 characters.
#pragma once

#include "framework/core/strings/vstring.h"

class VByteString : public VString {
 public:
  ~VByteString() override;

  bool IsUnicode() const override;
  int16_t GetCharSize() const override;

 protected:
  VByteString(uint8_t* buffer, int32_t capacity, Handle handle, uint8_t borrowed)
      : VString(buffer, capacity, handle, borrowed) {}
  VByteString(const VByteString& other) = default;
};

// Capacity of an 8-bit in-memory buffer: its count is one byte.
int32_t ByteBufferCapacity(int32_t capacity);
