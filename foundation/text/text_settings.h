// The settings that the number, date, time and display-format routines read:
// values the shell sets at start-up, the language's commands change, and the
// engine sets from the open database's parameters. Defaults hold until then,
// so the routines work before (and without) a database.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Tolerance of RealEqual and the "by precision" comparisons; the language's
// command keeps it within 0 to 0.001.
extern double RealPrecision;

// The system decimal separator as a one-character text (from 'itl0' byte 0).
extern unsigned char SystemDecimalSeparator[2];

// Digit-zero characters of the display settings ('INT4' 0 bytes 28, 30, 32):
// a byte b is a digit when z <= b <= z + 9 for one of them.
extern uint8_t DigitZeroChars[3];
bool IsDigitChar(uint8_t c);

// Two-digit years: century 0 is automatic (from the calendar), otherwise the
// century (19, 20, ...) with its pivot year 0 to 99.
struct DefaultCenturySetting {
  int16_t century;
  int16_t pivot;
};
extern DefaultCenturySetting DefaultCentury;

// The open database's parameters that these routines read.
struct TextDatabaseParameters {
  int16_t realDigits;         // trailing digits examined by RealToText; below 1 means 4
  int16_t dates32Bit;         // non-zero: dates go through the 32-bit clock seconds
  int16_t numberReadingMode;  // -3 selects the direct reading on double-byte systems
};
extern TextDatabaseParameters TextParameters;

// Start-up: the decimal separator from the layer's 'itl0' settings.
void LoadTextSettings();
