// The language's 8-byte number (value tag 25). The type is known to the
// language and kept in values, but this system gives it no arithmetic: every
// conversion answers zero or leaves its destination alone, and the comparison
// calls any two equal. Equality still tells two values apart by their halves,
// so a value always equals itself. The operations exist so that the
// language's dispatch over value types has an answer for the tag.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct EightByteNumber {
  int32_t high;
  int32_t low;
};

void EightByteToText(const EightByteNumber* value, StringPtr destination);  // leaves it alone
void TextToEightByte(ConstStringPtr text, EightByteNumber* destination);    // leaves it alone
double EightByteToReal(const EightByteNumber* value);                       // 0.0
int16_t EightByteToShort(const EightByteNumber* value);                     // 0
int32_t EightByteToLong(const EightByteNumber* value);                      // 0
void EightByteFromLong(int32_t value, EightByteNumber* destination);        // zero
void EightByteFromReal(const double* value, EightByteNumber* destination);  // zero
bool EightByteEqual(const EightByteNumber* a, const EightByteNumber* b);    // both halves equal
int16_t EightByteCompare(const EightByteNumber* a, const EightByteNumber* b);  // 0, equal
// The type's three operations of two operands and a result: nothing happens.
void EightByteAdd(const EightByteNumber* a, const EightByteNumber* b, EightByteNumber* result);
void EightByteSubtract(const EightByteNumber* a, const EightByteNumber* b,
                       EightByteNumber* result);
void EightByteMultiply(const EightByteNumber* a, const EightByteNumber* b,
                       EightByteNumber* result);
