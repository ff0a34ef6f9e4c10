// What the chart package takes from Windows directly: system colours, the
// system's version and the default GUI font for the menu strip.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

// GetSysColor of index, each byte x 257 (red from the low byte).
void SystemColourRGB(int32_t index, RGBColor* rgb);
bool IsWindows4OrLater();
// The face name of DEFAULT_GUI_FONT (SYSTEM_FONT before version 4).
void DefaultGuiFontName(StringPtr name);
// The point size the menu strip uses for that font.
int16_t DefaultGuiFontSize();
// Point size for a font height in pixels (|lfHeight|).
int16_t FontSizeForHeight(int32_t height);
