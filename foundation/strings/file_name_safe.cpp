#include "foundation/strings/file_name_safe.h"

#include <cstring>

#include "foundation/text/message_strings.h"
#include "platform/text/script_system.h"

namespace {

constexpr int32_t kNameLimit = 79;  // the destinations hold 80 bytes

void ReplaceUnsafe(StringPtr name) {
  for (int32_t i = 1; i <= name[0]; ++i) {
    if (DoubleByteSystem && ByteKindInScript(name + 1, i - 1, kSystemScript) != 0) continue;
    switch (name[i]) {
      case ' ': case '*': case '/': case ':': case '?': case '\\':
        name[i] = '_';
        break;
      default:
        break;
    }
  }
}

int32_t DotPosition(const uint8_t* chars, int32_t length) {
  const void* dot = std::memchr(chars, '.', size_t(length));
  return dot ? int32_t(static_cast<const uint8_t*>(dot) - chars) : -1;
}

}  // namespace

void MakeFileNameSafe(ConstStringPtr name, StringPtr destination) {
  int32_t length = name[0] < kNameLimit ? name[0] : kNameLimit;
  int32_t dot = DotPosition(name + 1, length);
  int32_t kept = dot < 0 ? length : dot > 0 ? dot : (length < 8 ? length : 8);
  std::memmove(destination + 1, name + 1, size_t(kept));
  destination[0] = uint8_t(kept);
  ReplaceUnsafe(destination);
}

void MakeFileNameSafeKeepExtension(ConstStringPtr name, StringPtr destination) {
  int32_t length = name[0];
  int32_t dot = DotPosition(name + 1, length);
  uint8_t extension[5];
  extension[0] = 0;
  if (dot >= 0) {
    int32_t n = length - dot < 4 ? length - dot : 4;  // the "." and up to 3 more
    std::memcpy(extension + 1, name + 1 + dot, size_t(n));
    extension[0] = uint8_t(n);
  }
  Str255 base;
  base[0] = uint8_t(dot < 0 ? length : dot);
  std::memcpy(base + 1, name + 1, base[0]);
  MakeFileNameSafe(base, destination);
  int32_t room = kNameLimit - destination[0];
  int32_t n = extension[0] < room ? extension[0] : room;
  std::memcpy(destination + 1 + destination[0], extension + 1, size_t(n));
  destination[0] = uint8_t(destination[0] + n);
}
