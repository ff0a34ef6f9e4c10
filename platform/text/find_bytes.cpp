/*
 * Tries each start position in turn, comparing the first byte before calling memcmp.
 */
#include "platform/text/find_bytes.h"

#include <cstring>

#include "platform/mem/handles.h"

int32_t FindBytesInHandle(Handle text, int32_t offset, const void* pattern, int32_t patternLength) {
  if (!text || !*text || patternLength <= 0 || offset < 0) return -1;
  int32_t size = HandleByteSize(text);
  // Subtracting avoids overflow in offset + patternLength; a pattern longer than the data gives a
  // negative limit, which rejects every offset.
  if (offset > size - patternLength) return -1;
  const char* data = *text;
  const char* p = static_cast<const char*>(pattern);
  for (int32_t i = offset; i <= size - patternLength; ++i) {
    if (data[i] == p[0] && std::memcmp(data + i, p, size_t(patternLength)) == 0) return i;
  }
  return -1;
}
