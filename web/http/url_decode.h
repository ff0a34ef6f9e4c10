// Incoming web text: URL decoding and the conversion from the web character
// set to the internal one.
//
// Contract: each answers a new handle of the caller's (null when memory
// fails or the source is null); the source is only read.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// "+" becomes a space, "%" and two hexadecimal digits that byte; a "%" not
// followed by two hexadecimal digits is kept as it is.
Handle UrlDecode(Handle text);

// The web character set chosen by the settings: 0 ISO (Windows) text, 1 to 3
// double-byte sets passed unconverted, others through the process's
// InCharTable (web_text.h).
extern int32_t WebCharSet;

// Web text to internal text, byte for byte.
Handle ConvertPageText(Handle text);
// UrlDecode then ConvertPageText.
Handle UrlDecodeToInternal(Handle text);
