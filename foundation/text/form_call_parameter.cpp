/*
 * Keeps one pending byte in a file-level variable; taking it resets it, so a set value serves one
 * call.
 */
#include "foundation/text/form_call_parameter.h"

namespace {
uint8_t gFormCallParameter = kDefaultFormCallParameter;
}  // namespace

void SetFormCallParameter(uint8_t value) { gFormCallParameter = value; }

uint8_t TakeFormCallParameter() {
  uint8_t value = gFormCallParameter;
  gFormCallParameter = kDefaultFormCallParameter;
  return value;
}
