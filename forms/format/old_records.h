// Pieces of the older single-record form (version 13, machine order, no
// swap mode), shared by the run-time reader and the elements: every text is
// padded to an even length, and every length is checked against the bytes
// left before anything is made.
#pragma once

#include <cstdint>

#include "forms/format/form_bytes.h"
#include "platform/base/types.h"

bool ReadOldRect(ByteCursor& in, Rect* r);
// A PString padded so that its length byte and text take an even length.
bool ReadOldPString(ByteCursor& in, uint8_t* out);
// A PString of at most `max` characters in a fixed run of `bytes` bytes.
bool ReadOldFixedPString(ByteCursor& in, uint8_t* out, int32_t bytes, int32_t max);
// n bytes, padded to an even length, into a new handle (*out): 0,
// kFormDamaged when they are not there, or -108.
OSErr ReadOldBytes(ByteCursor& in, int32_t n, Handle* out);
// The options part of a field or variable: an optional reference number
// (-2 then the number), then a flag and, when set, the 68-byte options
// block with its final PString. *options is a new block or null.
OSErr ReadOldOptions(ByteCursor& in, Handle* options, int16_t* refNumber);
