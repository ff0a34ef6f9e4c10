// Small operations on the language's token streams that breakpoints, catches
// and watch items share: a stream's source text, a stream on the item
// stream and back (byte-swapped when the stream swaps), a variable by name,
// a list of 16-bit pairs, and the bytes a handle stream wrote.
#pragma once

#include <cstdint>

#include "foundation/memory/handle_array.h"
#include "foundation/memory/item_handle_stream.h"
#include "foundation/memory/item_stream.h"
#include "language/language.h"
#include "platform/base/types.h"

// *text: a new handle with the tokens' source text (an empty one without
// tokens or text); *size its bytes.
void TokensToText(Handle context, Handle tokens, Handle* text, int32_t* size);
// The handle's size (32-bit, 0 for none) and its bytes.
OSErr WriteTokensToStream(ItemStream* stream, Handle tokens);
// A size, then that many bytes into a new handle (-108 without memory, -39
// past the end of the stream, -1 for bytes that are no token stream); on an
// error *tokens is none. A stream that swaps has the head and the tokens
// converted to machine order.
OSErr ReadTokensFromStream(ItemStream* stream, Handle* tokens);
// The bytes a handle stream wrote, in a new handle the caller owns; none
// when the writing failed (error not 0) or memory is short.
Handle TakeWrittenHandle(ItemHandleStream* stream, OSErr error);
// The variable's entry (1-based) in the current table, or in the current
// process's table when inCurrentTable is false; 0 when there is none.
int32_t FindVariableByName(ConstStringPtr name, bool inCurrentTable);

// Pairs of 16-bit values in 32-bit items: high in the upper half.
class PairList : public HandleArray {
 public:
  PairList() : HandleArray(4, 10, 0) {}
  int32_t Add(int16_t low, int16_t high);
  // The pair's high value; *low the low one. 0 and 0 outside the list.
  int16_t Get(int32_t index, int16_t* low);
};
