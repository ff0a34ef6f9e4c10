#include "framework/core/strings/vbyte_string.h"

VByteString::~VByteString() = default;

bool VByteString::IsUnicode() const { return false; }
int16_t VByteString::GetCharSize() const { return 1; }

int32_t ByteBufferCapacity(int32_t capacity) { return capacity > 255 ? 255 : capacity; }
