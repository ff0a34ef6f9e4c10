// Chunk strings of quick-report documents: a 32-bit byte count, a 32-bit
// character set (0 Mac, 1 Windows ANSI, 2 UTF-16) and the text. The model
// keeps Mac-set bytes; templates are UTF-16. A string of another character
// set reads as empty (its bytes skipped); a count past the chunk is -8.
#pragma once

#include <cstdint>
#include <string>

class IffChunkStream;

constexpr int32_t kChunkSetMac = 0;
constexpr int32_t kChunkSetAnsi = 1;
constexpr int32_t kChunkSetUtf16 = 2;

int32_t WriteChunkString(IffChunkStream* stream, const std::string& mac);
int32_t WriteChunkUniString(IffChunkStream* stream, const std::u16string& text);
// Either set is converted to the one asked for.
int32_t ReadChunkString(IffChunkStream* stream, std::string* mac);
int32_t ReadChunkUniString(IffChunkStream* stream, std::u16string* text);

// Mac-set text converted one character at a time ('?' where the other set
// has no such character).
std::string MacToAnsiText(const std::string& mac);
std::u16string MacToUniText(const std::string& mac);
std::string UniToMacText(const std::u16string& text);
