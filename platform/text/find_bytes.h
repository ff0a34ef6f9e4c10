// Searching bytes inside a handle's data.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The first 0-based offset from `offset` on where the pattern's bytes lie in
// the handle's data, or -1 (also for an empty pattern, an offset outside the
// data, or an empty or null handle).
int32_t FindBytesInHandle(Handle text, int32_t offset, const void* pattern, int32_t patternLength);
