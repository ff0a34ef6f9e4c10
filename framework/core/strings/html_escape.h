// The HTML text of one UTF-16 code unit and of a colour, as written into web
// pages and exported documents.
//
// HtmlCharacterText: a unit with a named reference of HTML 4.01 gives
// "&name;" (252 names; no "apos", so 39 stays "'"); other units 32 to 127
// stay themselves; 13 gives "<br>"; any other gives "&#", its decimal code
// and ";". Each half of a surrogate pair is written by itself.
//
// HtmlColorText: a Windows colour (red in the low byte, then green, then
// blue; the top byte ignored) gives its colour keyword when it has one,
// never quoted, else "#RRGGBB" in upper-case hexadecimal, between quotation
// marks when `quoted` is set.
//
// Both answer a PString in one buffer that they share: every call of either
// overwrites it, so a caller copies the answer before the next call (and
// before yielding to another process). Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

ConstStringPtr HtmlCharacterText(char16_t character);
ConstStringPtr HtmlColorText(uint32_t color, uint8_t quoted);
