// References inside texts: "<expression>" in a static text or a record
// window's text is replaced by the value of the expression, formatted by its
// type; and the "#D", "#H", "#N" placeholders of default values.
//
// Ownership: ExpandTextReferences edits the caller's handle in place (it
// keeps owning it). Errors: an expression that does not parse or evaluate
// is left as written (its run-time error is not shown); a handle that cannot
// grow keeps the text of the last round that fitted.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// True when a "<" is later followed by a ">" (on a double-byte system,
// neither may be the second byte of a character).
bool HasTextReferences(const uint8_t* text, int32_t length);

// Replaces each "<" expression ">" (inner marks counted, so references nest;
// at most 255 characters between the marks) by the value's text. Rounds
// repeat while one replaced something, up to a bound taken from the text at
// the start. table: the definition whose fields may be named bare, or null.
void ExpandTextReferences(Handle text, Handle table);

// The placeholder of a default value text (a PString, edited in place):
// "#D" (either case) becomes today's date in date format 4 (*kind 4), "#H"
// the time of day in time format 1 (*kind 11), "#N" the table's sequence
// counter plus one (*kind 2; the number is taken once per record, so later
// "#N" of the same record repeat it). table 0: the running method's table.
// Without a placeholder *kind is 2 and the text is left alone.
void ExpandDefaultPlaceholders(int16_t table, Str255 text, uint8_t* kind);
