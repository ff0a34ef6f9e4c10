// The method views' value tips: the text under the mouse evaluated in the
// method the process stopped in, its value shown as text.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// False when the text does not parse or its evaluation fails.
bool EvaluateValueTip(void* context, const uint8_t* text, int32_t length, Str255 value);
// Installs it as the method views' evaluation, and the breakpoint dialog
// (breakpoint_dialog.h) as their breakpoint properties.
void InstallValueTips();
