// The HTML form of one UTF-16 character, as text written into web pages.
//
// A character with a named entity gives "&name;" (253 names, HTML 4 and
// apos); other characters 32 to 127 stay themselves; 13 gives "<br>"; any
// other gives "&#" and its decimal code and ";". The answer is a PString in
// one static buffer that the next call overwrites.
#pragma once

#include "platform/base/types.h"

ConstStringPtr HtmlEscapeChar(char16_t character);
