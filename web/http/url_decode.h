// Incoming web text: URL decoding and the conversion from the web character
// set to the internal one.
//
// Contract: each answers a new handle of the caller's (null when memory
// fails or the source is null); the source is only read.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "web/web.h"

// "+" becomes a space, "%" and two hexadecimal digits that byte; a "%" not
// followed by two hexadecimal digits is kept as it is.
Handle UrlDecode(Handle text);

// The web character set chosen by the settings (WebCharSet): web/web.h.

// Web text to internal text, byte for byte.
Handle ConvertPageText(Handle text);
// UrlDecode then ConvertPageText.
Handle UrlDecodeToInternal(Handle text);
