// Single characters and texts through the layer's conversions: case, base
// form, and the platform's character set.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Upper case of one character (the layer's TransformText, mode 0).
uint8_t CharToUpper(uint8_t character);
// Base form of one character: upper case without diacritic (mode 1).
uint8_t CharToBaseForm(uint8_t character);
// Base forms in place, of at most the first 15 bytes.
void BytesToBaseForm(void* buffer, int16_t count);

// The text in the platform's (Windows) character set, or back; on double-byte
// systems copied unchanged. Source and destination (256 bytes) may be one.
void PStrToNative(ConstStringPtr source, StringPtr destination);
void PStrFromNative(ConstStringPtr source, StringPtr destination);
