// Font and character set commands: FONT LIST, FONT NUMBER, FONT NAME, MAC TO
// WINDOWS TEXT and WINDOWS TO MAC TEXT. The Mac-Windows conversion is the
// layer's one-to-one table of the upper 128 codes (TextToNative), with CR
// becoming CR LF and the Mac ellipsis three full stops on the way out, and
// line feeds dropped on the way in.
#pragma once

#include <cstdint>

constexpr int32_t kConvertedTextLimit = 32000;

// Converts count bytes of source into destination, which holds room bytes;
// answers the bytes written (the conversion stops where room ends). Source
// and destination may be the same buffer when room covers the result.
int32_t MacToWindowsText(const uint8_t* source, int32_t count, uint8_t* destination, int32_t room);
int32_t WindowsToMacText(const uint8_t* source, int32_t count, uint8_t* destination, int32_t room);

void RegisterCharsetCommands();
