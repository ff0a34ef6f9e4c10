#include "foundation/strings/pstring_compare.h"

#include <algorithm>
#include <cstring>

int16_t PStrCompare(ConstStringPtr a, ConstStringPtr b) {
  const int common = std::min(a[0], b[0]);
  for (int i = 1; i <= common; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return int16_t(a[0] - b[0]);
}

int16_t PStrPos(ConstStringPtr pattern, ConstStringPtr text) {
  const int n = pattern[0];
  const int last = text[0] - n + 1;
  for (int start = 1; start <= last; ++start)
    if (std::memcmp(text + start, pattern + 1, n) == 0) return int16_t(start);
  return 0;
}

bool CStrEqualsPStr(const char* cString, ConstStringPtr pString) {
  const uint8_t* c = reinterpret_cast<const uint8_t*>(cString);
  for (int i = 0; i < pString[0]; ++i)
    if (c[i] == 0 || c[i] != pString[i + 1]) return false;
  return c[pString[0]] == 0;
}
