// The range of an indicator (and the columns and rows of a picture grid):
// the block a part's result may point to, or what its format text gives.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Bits of IndicatorRange::options.
constexpr uint16_t kIndicatorFarSide = 0x01;  // labels and ticks above, or left
constexpr uint16_t kIndicatorLabels = 0x02;
constexpr uint16_t kIndicatorTicks = 0x10;
constexpr uint16_t kIndicatorDrawNothing = 63;  // the grey-ramp look draws nothing

struct IndicatorRange {
  double minimum;
  double maximum;
  double step;  // between graduations; 0 none
  double fourthValue;
  uint16_t options;
  uint8_t format[32];  // a PString of up to 31 characters
};

// Splits the format text at ";": four reals (a missing or unreadable one is
// 0), the options, then the rest as the display format (cut to 31).
void ParseIndicatorRange(ConstStringPtr text, IndicatorRange* range);
