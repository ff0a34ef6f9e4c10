/*
 * Orders two names as text, or by number when both have the reference form and NumericNameMode is
 * on. NameCompareNumeric and NameCompareRefs go through one helper that switches the global mode
 * on, calls NameCompare and puts the mode back.
 */
#include "foundation/text/name_compare.h"

#include <cstring>

#include "foundation/text/text_compare.h"
#include "platform/base/endian.h"

uint8_t NumericNameMode = 0;

namespace {

VariableBasesReader basesReader = nullptr;

constexpr uint8_t kProcessVariableKind = 1;
constexpr uint8_t kInterprocessVariableKind = 7;

// The shape alone decides: a five-character name whose first byte is above 7, as printable letters
// are, remains ordinary text.
bool IsReference(ConstStringPtr name) { return name[0] == 5 && name[1] <= 7; }

// The sum is 64-bit so that a 32-bit offset plus its base does not wrap. With a process base of
// 100, kind 1 number 5 equals kind 2 number 105, as other kinds get no base.
int64_t ReferenceNumber(ConstStringPtr name, int64_t processBase, int64_t interprocessBase) {
  int64_t number = int32_t(LoadLE32(name + 2));  // in-memory name: machine order
  if (name[1] == kProcessVariableKind) number += processBase;
  if (name[1] == kInterprocessVariableKind) number += interprocessBase;
  return number;
}

// Sets NumericNameMode for the time of one comparison, putting it back after.
int16_t CompareNumerically(ConstStringPtr a, ConstStringPtr b) {
  // Restoring the saved value instead of 0 keeps the mode on for a caller that had already set it.
  uint8_t saved = NumericNameMode;
  NumericNameMode = 1;
  int16_t result = NameCompare(a, b);
  NumericNameMode = saved;
  return result;
}

}  // namespace

void SetVariableBasesReader(VariableBasesReader reader) { basesReader = reader; }

int16_t NameCompare(ConstStringPtr a, ConstStringPtr b) {
  // A reference against an ordinary name falls through to the text comparison even in numeric
  // mode.
  if (NumericNameMode && IsReference(a) && IsReference(b)) {
    int64_t processBase = 0, interprocessBase = 0;
    if (basesReader) basesReader(&processBase, &interprocessBase);
    int64_t na = ReferenceNumber(a, processBase, interprocessBase);
    int64_t nb = ReferenceNumber(b, processBase, interprocessBase);
    if (na == nb) return kTextsEqual;
    return na < nb ? kTextBefore : kTextAfter;
  }
  return ComparePStrText(a, b, kCompareWithPattern);
}

int16_t NameCompareNumeric(ConstStringPtr a, ConstStringPtr b) {
  Str255 copyA, copyB;
  std::memcpy(copyA, a, size_t(a[0]) + 1);
  std::memcpy(copyB, b, size_t(b[0]) + 1);
  return CompareNumerically(copyA, copyB);
}

int16_t NameCompareRefs(ConstStringPtr a, ConstStringPtr b) { return CompareNumerically(a, b); }
