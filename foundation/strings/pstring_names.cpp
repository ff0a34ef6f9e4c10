#include "foundation/strings/pstring_names.h"

#include <charconv>

#include "foundation/strings/pstring.h"
#include "foundation/strings/pstring_edit.h"

namespace {

Str31 gInterprocessPrefix = {2, '<', '>'};

// Decimal text of a number; stands in for the numbers-as-text routines.
void DecimalText(int32_t value, StringPtr destination) {
  char* text = reinterpret_cast<char*>(destination + 1);
  const std::to_chars_result r = std::to_chars(text, text + 11, value);
  destination[0] = uint8_t(r.ptr - text);
}

}  // namespace

void SelectionFileName(int16_t first, int16_t second, StringPtr destination) {
  Str31 a, b;
  DecimalText(first, a);
  DecimalText(second, b);
  static const uint8_t kSuffix[] = {4, '.', 's', 'e', 'l'};
  PStrConcat(destination, 64, a, '$', b, kSuffix);
}

void PStrFixInterprocessPrefix(StringPtr name) {
  if (name[0] < 2 || name[1] != kInterprocessMark) return;
  Str255 rest;
  PStrCopySub(rest, 256, name, 2, 255);
  PStrConcat(name, 256, gInterprocessPrefix, rest);
}

void SetInterprocessPrefix(ConstStringPtr prefix) { PStrCopy(prefix, gInterprocessPrefix, 32); }

ConstStringPtr InterprocessPrefix() { return gInterprocessPrefix; }
