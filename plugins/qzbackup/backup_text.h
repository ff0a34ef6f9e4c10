// The backup's small text and number rules, all on PStrings (a length byte,
// then at most 255 characters): decimal and letter numbers for archive
// names, extensions, name shortening for systems without long names, size
// texts and time arithmetic in seconds of the toolbox clock. Every routine writes within the 256
// bytes of its PString.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzbackup {

// Signed decimal: "0" for 0, "-" before negatives.
void LongToDecimalText(int32_t n, StringPtr out);
// Three digits of |n| mod 1000 with leading zeros; answers n / 1000.
int32_t ThreeDigitText(int32_t n, StringPtr out);
// n in base 26, most significant first, digit d as the character 0x60 + d
// (0 is "`", 1 "a", 25 "y"); 0 gives "*".
void NumberToLetters(int32_t n, StringPtr out);

// When the fourth-last character is ".", the last three are replaced by
// `ext` (three characters); otherwise "." and ext are appended (within 255).
void SetNameExtension(StringPtr name, const char* ext);
// The last four characters ("." included, letters made upper case) as a
// four-character code when the fourth-last is "."; else 0.
uint32_t ExtensionAsType(ConstStringPtr name);
// Removes the last "." and what follows, when that "." is not the first
// character.
void StripExtension(StringPtr name);
// A NUL-terminated text of at most 255 characters made length-prefixed in
// the same buffer.
void CStringToPStringInPlace(uint8_t* text);
void CopyPString(ConstStringPtr source, StringPtr destination);
void SetPString(StringPtr destination, const char* text);

// base + count x unit seconds (count 0 counts as 1): unit 1 minute, 2 hour,
// 4 week, any other a day.
uint32_t AddTimeUnits(uint32_t base, int32_t count, int16_t unit);

// Shortens the part of the name before its last "." to at most maxLength
// characters: vowels, digits, spaces and the characters "[]():." go first,
// from the end; then the rest is cut. The extension stays. (The layer's
// script is always single-byte.)
void ShortenName(StringPtr name, int16_t maxLength);
// Appends source, keeping at most 255 characters.
void AppendText(StringPtr destination, ConstStringPtr source);
void AppendCText(StringPtr destination, const char* source);
// A size in kilobytes as a short text with one decimal from 1 MB on; the
// units of KB and MB are the caller's (the plug-in's list 10782, items 3 and
// 4). 0 gives the empty text.
void FormatKilobytes(uint32_t kilobytes, StringPtr text, ConstStringPtr kbUnit, ConstStringPtr mbUnit);
// The same with the units of the plug-in's list 10782 (items 3 and 4).
void FormatKilobytes(uint32_t kilobytes, StringPtr text);

}  // namespace qzbackup
