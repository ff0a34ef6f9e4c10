// The body of the current process's request, as the request loop read it.
//
// Contract: the bytes stay valid until the handler replies (the loop frees
// the body after the request); a handler copies what it needs before it
// yields. No body, or a marker in its place, reads as null with length 0.
#pragma once

#include <cstdint>

const uint8_t* CurrentRequestBody(int32_t* length);

// A length-prefixed text in a slot of `slotSize` bytes at `offset`: the
// length is cut to what the slot holds; false when the slot lies beyond the
// body.
bool ReadBodyText(const uint8_t* body, int32_t length, int32_t offset, int32_t slotSize, uint8_t* text);
