// Decimal numbers in length-prefixed text, the way the script calls read them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Reads an optional '+' or '-' and the decimal digits that follow; reading
// stops at the first other character. Wraps around in 32 bits on overflow, as
// the layer always has; an empty text or one without digits gives 0.
void StringToNumber(ConstStringPtr text, int32_t* value);
