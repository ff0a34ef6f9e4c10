// A one-shot byte for the forms' run time: whoever calls an object's handler
// next passes it along and puts the default back. The quick reports set it
// just before such a call.
#pragma once

#include <cstdint>

constexpr uint8_t kDefaultFormCallParameter = 19;

void SetFormCallParameter(uint8_t value);
// The byte for this call; the default from then on.
uint8_t TakeFormCallParameter();
