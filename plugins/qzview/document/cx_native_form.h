// Shared pieces of the document's stored form: lengths in twips at the
// pinned screen resolution, and filling in a placeholder.
#pragma once

#include <cstdint>

class VStream;

// Stored = truncate(pixels x 1440 / 96); read back truncating too.
int32_t CXPixelsToTwips(int32_t pixels);
int32_t CXTwipsToPixels(int32_t twips);
// The four bytes of a tag in the other order.
uint32_t CXReversedTag(uint32_t tag);
// Writes value at the absolute stream position and comes back.
void CXPatchLong(VStream* stream, int32_t at, int32_t value);
