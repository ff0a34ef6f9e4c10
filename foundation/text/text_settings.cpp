/*
 * Holds the defaults that the number and date routines use before any setting is loaded, with '.'
 * as separator and '0' as digit zero.
 */
#include "foundation/text/text_settings.h"

#include "platform/text/intl_resources.h"

double RealPrecision = 0.000001;
unsigned char SystemDecimalSeparator[2] = {1, '.'};
uint8_t DigitZeroChars[3] = {'0', '0', '0'};
DefaultCenturySetting DefaultCentury = {0, 0};
TextDatabaseParameters TextParameters = {0, 0, 0};

bool IsDigitChar(uint8_t c) {
  for (uint8_t zero : DigitZeroChars) {
    if (c >= zero && c <= zero + 9) return true;
  }
  return false;
}

void LoadTextSettings() {
  Handle itl0 = GetIntlResource(0);
  // A missing, unloaded or zero entry leaves the '.' in place.
  if (itl0 != nullptr && *itl0 != nullptr && (*itl0)[kIntlDecimalSeparator] != 0) {
    SystemDecimalSeparator[1] = uint8_t((*itl0)[kIntlDecimalSeparator]);
  }
}
