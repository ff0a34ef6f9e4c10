// How the chart package calls its host: one block per call, cleared, the
// named fields filled, one call of the host's call-back with the entry code
// made negative, the named fields read back.
//
// The block is the host's EntryParamBlock followed by room for the items of
// a list-carrying call (20 items of 50 bytes in all). The call-back is the
// one the host handed over at initialisation (gChart->hostEntry); without a
// started package a call answers -1 in the error word, as a code the host
// does not serve.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"

struct ChartHostBlock {
  EntryParamBlock params;
  uint8_t moreItems[19][kEntryListItemSize];
};

// The code is negated when positive (zero and negative codes pass as they
// are).
void ChartHostCall(int16_t code, EntryParamBlock* block);
void ChartHostCallBlock(ChartHostBlock* block, int16_t code);

// Copies at most max characters: a longer source gets max as its length.
void CopyPStringMax(StringPtr destination, ConstStringPtr source, int32_t max);
// Copies a zero-terminated text whole, cut to fit `room` bytes with its
// terminator.
void CopyCString(char* destination, const char* source, int32_t room);
