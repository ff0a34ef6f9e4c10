// The body of the current process's request, as the request loop read it.
//
// Contract: the bytes stay valid until the handler replies (the loop frees
// the body after the request); a handler copies what it needs before it
// yields. No body, or a marker in its place, reads as null with length 0.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"

const uint8_t* CurrentRequestBody(int32_t* length);

// A length-prefixed text in a slot of `slotSize` bytes at `offset`: the
// length is cut to what the slot holds; false when the slot lies beyond the
// body.
bool ReadBodyText(const uint8_t* body, int32_t length, int32_t offset, int32_t slotSize, uint8_t* text);
// The reverse for a reply: a length-prefixed text into a slot of `slotSize`
// bytes, cut to what the slot holds; the rest of the slot is left alone.
void StoreReplyText(uint8_t* slot, int32_t slotSize, ConstStringPtr text);

// A MemStream over a copy of the current body (read without byte swapping),
// so that a handler may yield while it reads; the copy goes with the reader.
class RequestBodyStream {
 public:
  RequestBodyStream();
  ~RequestBodyStream();
  RequestBodyStream(const RequestBodyStream&) = delete;
  RequestBodyStream& operator=(const RequestBodyStream&) = delete;
  // False when memory was short for the copy.
  bool Ready() const { return copy_ != nullptr; }
  MemStream* Stream() { return &stream_; }

 private:
  Handle copy_ = nullptr;
  MemStream stream_{};
};
