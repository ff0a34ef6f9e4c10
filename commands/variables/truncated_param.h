// A number parameter read as a longint with a real truncated toward zero
// (held within 32 bits), as the array and process-variable commands read
// sizes, positions, counts and process numbers. 0 when the parameter is
// missing or no number.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"

int32_t TruncatedLongParam(CommandFrame* frame, int16_t n);
