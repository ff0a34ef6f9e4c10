#include "foundation/text/eight_byte_number.h"

void EightByteToText(const EightByteNumber*, StringPtr) {}

void TextToEightByte(ConstStringPtr, EightByteNumber*) {}

double EightByteToReal(const EightByteNumber*) { return 0.0; }

int16_t EightByteToShort(const EightByteNumber*) { return 0; }

int32_t EightByteToLong(const EightByteNumber*) { return 0; }

void EightByteFromLong(int32_t, EightByteNumber* destination) { *destination = {0, 0}; }

void EightByteFromReal(const double*, EightByteNumber* destination) { *destination = {0, 0}; }

bool EightByteEqual(const EightByteNumber* a, const EightByteNumber* b) {
  return a->high == b->high && a->low == b->low;
}

int16_t EightByteCompare(const EightByteNumber*, const EightByteNumber*) { return 0; }

void EightByteAdd(const EightByteNumber*, const EightByteNumber*, EightByteNumber*) {}

void EightByteSubtract(const EightByteNumber*, const EightByteNumber*, EightByteNumber*) {}

void EightByteMultiply(const EightByteNumber*, const EightByteNumber*, EightByteNumber*) {}
