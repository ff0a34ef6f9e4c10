// The layer's conversions of texts in the Mac character set (Roman script),
// all in place and keeping the length.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Modes of TransformText.
constexpr int16_t kTransformUpper = 0;     // letters to upper case, diacritics kept
constexpr int16_t kTransformBaseForm = 1;  // every byte to its class (text_order.h)

void TransformText(void* text, int32_t length, int16_t mode);
// The conversion made before comparing and searching: every byte to its class.
void ConvertTextForCompare(void* text, int32_t length);
// The normalisation of a text to be searched: the same folding.
void NormalizeTextBytes(void* text, int32_t length);

// Targets and source masks of TransliterateText.
constexpr int16_t kTransliterateUpper = int16_t(0x8000);  // modifier: to upper case
constexpr int16_t kTransliterateLower = 0x4000;           // modifier: to lower case
constexpr int32_t kTransliterateAsciiSource = 1;           // mask: bytes below 128
constexpr int32_t kTransliterateNativeSource = 2;          // mask: bytes from 128

// Sets the destination handle to the source's bytes, the bytes of the masked
// source kinds converted to the target. For Roman the only conversion is of
// case (the modifiers above); any other target copies. Answers 0 or -108 (the
// destination is then unchanged), -109 for a null handle.
OSErr TransliterateText(Handle source, Handle destination, int16_t target, int32_t sourceMask);
