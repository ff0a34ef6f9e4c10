// The language's date, time, numeric and text functions: each one case of
// the command table, reading its parameters and writing its result through
// command_parameters.h. None of them raises a run-time error: texts that are
// no date give the null date, positions and counts are clamped, lengths over
// the limits leave the source as it was.
//
// Results follow the result value's form: a longint result (tag 9) receives
// a longint, any other number result becomes a real; a fixed-length string
// result keeps its declared maximum and the text is cut to it, any other
// text result becomes a text in a new handle.
//
// Server-wide settings they change: DefaultCentury (text_settings.h),
// RealTolerance (value_ops.h) and RealPrecision; each command that changes
// the rounding direction puts back rounding to nearest before it returns.
#pragma once

#include <cstdint>

#include "commands/commands.h"
#include "commands/dispatch/command_frame.h"
#include "platform/base/types.h"

// Texts built by the editing functions hold at most this many characters.
constexpr int32_t kTextValueMax = 32000;

void RegisterDateCommands();
void RegisterNumericCommands();
void RegisterTextCommands();

// Rounds half away from zero with a tolerance of 1e-7 on the half; places
// -1 rounds v itself, any other value rounds to that many decimal places.
void RoundRealToPlaces(double* v, double places);
// 0 for "ESP", "BEF", "ITL" and "LUF" (first three characters), else 2.
int16_t CurrencyDecimals(ConstStringPtr code);
// Through the 'euro' rate of the code (units of the currency in one euro);
// a missing rate or a rate of 0 answers 0 and sets *failed.
double CurrencyToEuro(double amount, ConstStringPtr code, bool* failed);
double EuroToCurrency(double amount, ConstStringPtr code, bool* failed);

// Shared by the value families: the bytes of a text, alpha or fixed-length
// string parameter (empty for any other value or a missing parameter).
struct TextBytes {
  const uint8_t* bytes;
  int32_t length;
};
TextBytes CommandParamTextBytes(CommandFrame* frame, int16_t n);
// SetResultTextBytes, the text result of bytes: commands/commands.h.
