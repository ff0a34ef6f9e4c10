// Character sets of the layer: the system keeps its texts in the Mac character
// set; Windows-style calls take the Windows character set ("ANSI", code page
// 1252); the operating system below us speaks UTF-8; wide texts are UTF-16.
//
// Mac <-> Windows is one-to-one (every byte has a partner), so a text survives
// the round trip. Conversions to a single-byte set replace a character that
// set cannot hold with '?'; invalid UTF-8 reads as U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

char16_t MacToUnicode(uint8_t c);
char16_t AnsiToUnicode(uint8_t c);
// The byte of a Unicode character, or -1 when the set has none.
int32_t UnicodeToMac(char16_t u);
int32_t UnicodeToAnsi(char16_t u);

// The layer's conversions between the Mac and the Windows character sets.
// Source and destination may be the same.
void TextToNative(const void* source, void* destination, int32_t byteCount);
void TextFromNative(const void* source, void* destination, int32_t byteCount);

// Case folding of the Windows character set (ASCII and the Latin letters), as
// every name lookup of the layer uses it: file names, INI sections and keys,
// registry keys and values.
uint8_t FoldAnsiCase(uint8_t c);
bool EqualAnsiIgnoringCase(std::string_view a, std::string_view b);

std::string AnsiToUtf8(std::string_view ansi);
std::string MacToUtf8(std::string_view mac);
// `lossless` (when given) tells whether every character had a byte.
std::string Utf8ToAnsi(std::string_view utf8, bool* lossless = nullptr);
std::string Utf8ToMac(std::string_view utf8, bool* lossless = nullptr);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
