#include "foundation/strings/pstring.h"

#include <algorithm>
#include <cstring>

#include "platform/mem/handles.h"

namespace {

int Room(int16_t size) { return std::min<int>(size, 256) - 1; }

int ClampCount(int16_t count) { return std::clamp<int>(count, 0, 255); }

}  // namespace

void PStrCopy(ConstStringPtr source, StringPtr destination, int16_t size) {
  if (size < 1) return;
  const int n = std::min<int>(source[0], Room(size));
  std::memmove(destination + 1, source + 1, n);
  destination[0] = uint8_t(n);
}

void PStrCopySub(StringPtr destination, int16_t size, ConstStringPtr source, int16_t start,
                 int16_t count) {
  if (size < 1) return;
  const int length = source[0];
  int n = 0;
  if (start >= 1 && start <= length + 1 && count > 0)
    n = std::min({int(count), length - start + 1, Room(size)});
  if (n > 0) std::memmove(destination + 1, source + start, n);
  destination[0] = uint8_t(n);
}

void PStrFromBytes(StringPtr destination, const void* buffer, uint16_t offset, int16_t count) {
  PStrSetBytes(static_cast<const uint8_t*>(buffer) + offset, destination, count);
}

void PStrSetBytes(const void* bytes, StringPtr destination, int16_t count) {
  const int n = ClampCount(count);
  // Move first: the bytes may be the destination's own, one place lower.
  std::memmove(destination + 1, bytes, n);
  destination[0] = uint8_t(n);
}

void PStrFromBuffer(const void* bytes, int16_t count, StringPtr destination) {
  const int n = ClampCount(count);
  CopyMemoryBlock(bytes, destination + 1, n);
  destination[0] = uint8_t(n);
}

void PStrGetBytes(ConstStringPtr source, void* destination) {
  std::memmove(destination, source + 1, source[0]);
}

uint8_t PStrLength(ConstStringPtr string) { return string[0]; }

uint8_t ByteAt(const void* buffer, int32_t index) {
  return static_cast<const uint8_t*>(buffer)[index];
}

void SetByteAt(void* buffer, int32_t index, uint8_t byte) {
  static_cast<uint8_t*>(buffer)[index] = byte;
}
