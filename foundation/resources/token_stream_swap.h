// Byte order of the language's token streams: a run of tokens, each starting
// with a kind byte, whose numbers are converted in place by kind.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Direction 1: file order to machine order; 0: machine to file. Answers 1
// when the stream is malformed (an unknown kind, or a token longer than the
// bytes left): the conversion stops after the last complete token and
// SwapOverflow is set. 0 otherwise.
int16_t SwapTokenStream(int16_t direction, int32_t size, Ptr tokens);
