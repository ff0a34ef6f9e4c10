#include "foundation/strings/pstring_cstring.h"

#include <cstring>

#include "platform/mem/handles.h"

void CStrToPStr(const char* cString, StringPtr destination) {
  const size_t n = strnlen(cString, 255);
  std::memmove(destination + 1, cString, n);
  destination[n + 1] = 0;
  destination[0] = uint8_t(n);
}

StringPtr CStrToPStrInPlace(char* buffer) {
  if (!buffer) return nullptr;
  const size_t n = strnlen(buffer, 255);
  std::memmove(buffer + 1, buffer, n);
  buffer[0] = char(n);
  return reinterpret_cast<StringPtr>(buffer);
}

void PStrToCStr(ConstStringPtr source, char* destination) {
  const int n = source[0];
  std::memmove(destination, source + 1, n);
  destination[n] = 0;
}

char* PStrToCStrInPlace(StringPtr buffer) {
  char* c = reinterpret_cast<char*>(buffer);
  PStrToCStr(buffer, c);
  return c;
}

void PStrCopyToCStr(ConstStringPtr source, char* destination) {
  if (!destination) return;
  const int n = source[0];
  CopyMemoryBlock(source + 1, destination, n);
  destination[n] = 0;
}
