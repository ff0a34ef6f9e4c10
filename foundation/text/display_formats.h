// Display formats: short pattern texts that turn a number's text or an
// alphanumeric text into what a form or the language shows. Both routines
// work in place and never fail: an unusable format leaves the text as it was.
//
// The format characters come from 'COM#' 8 (FormatChars below, loaded at
// start-up): four placeholders (digit "#", space "^", zero "0", fourth "*"),
// the decimal point (replaced by the system's separator), the section
// separator (positive;negative;zero), the fill character, the lead character
// of the special formats (&x, &$n, &/n, &n) and the double-byte minus sign.
// A format starting with "|" names a format kept in the database's 'STQZ' 0.
// At most 80 characters of a format are used.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

enum FormatCharRole : int16_t {
  kDigitPlaceholder = 0,
  kSpacePlaceholder = 1,
  kZeroPlaceholder = 2,
  kFourthPlaceholder = 3,
  kFormatDecimalPoint = 4,
  kSectionSeparator = 5,
  kFillChar = 6,
  kSpecialLead = 7,
  kDoubleByteMinus = 9,
};
extern uint8_t FormatChars[10];

// Start-up: 'COM#' 8 from the open resource files (kept as it is when absent
// or shorter than ten bytes), its decimal point replaced by the system's.
void LoadDisplayFormatChars();

// The number text as RealToText leaves it (the double behind the text, so the
// buffer holds 81 + 8 bytes) is rewritten by the format; at most 80
// characters (31 for the "$" form).
void ApplyDisplayFormat(StringPtr text, ConstStringPtr format);
// The text's characters fill the format's placeholders from the right; the
// span from the first to the last unfilled "#" is removed. 256-byte text.
void ApplyAlphaFormat(StringPtr text, ConstStringPtr format);

// The format stored in 'STQZ' 0 under the name that follows the "|" (256-byte
// destination), or the empty text. A stored format starting with ":" is a
// string reference and is expanded by the forms' expander.
void GetNamedFormat(StringPtr destination, ConstStringPtr format);
// The forms register how a string reference (":list,index") is expanded in
// place; without one a reference stays as it is.
using StringReferenceExpander = int16_t (*)(StringPtr text);
void SetStringReferenceExpander(StringReferenceExpander expander);
