// Texts built from message strings: a "^" template, and the true and false
// words of the language word list (message_strings.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// destination (256 bytes) := the template with its first "^" replaced by the
// value, cut to 255 characters; without "^" the template unchanged.
void PStrSubstCaret(StringPtr destination, ConstStringPtr templateText, ConstStringPtr value);

// The false word for 0, the true word for any other value (256 bytes).
void BooleanToText(int16_t value, StringPtr destination);

// 1 when the text (its first 80 characters) equals the true word as a
// pattern comparison (text_compare.h, mode 1), else 0; stored in *result
// (when given) and answered.
int16_t TextToBoolean(ConstStringPtr text, int16_t* result);
// TextToBoolean against a true word the caller read (GetIndexedString of
// LanguageWordList, kTrueWordIndex) for the many texts of one run.
int16_t TextIsTrueWord(ConstStringPtr text, ConstStringPtr trueWord);
