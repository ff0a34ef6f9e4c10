// The program's preferred fixed-width font, as a name with size and style
// (the debugger shows values in it) or as a font number (the chart engine
// draws with it).
//
// The font comes from the style list 'Stlx' 430 of the framework's current
// resource file, else 'Stl#' 431 (system version 0x1000 or more) or 430;
// without either it is "courier" 12, plain, which the layer's fonts resolve
// to an installed monospace face.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class VString;

void PreferredFixedFont(VString* name, uint8_t* size, uint8_t* style);
void PreferredFixedFontNumber(int16_t* fontNumber, int16_t* size, int16_t* style);

// The style record a style list gives: a 40-byte head, then 68-byte
// records; record 4 when the layer runs natively, else record 2. Within a
// record the name is a PString at 0, the size the byte at 66, the style the
// byte at 67. False (nothing written) when the list is too short.
bool ReadPreferredFontRecord(Handle styles, bool native, StringPtr name, uint8_t* size, uint8_t* style);
