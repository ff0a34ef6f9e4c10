/*
 * Gives handlers the current request's body, either in place or as a private copy behind a stream,
 * and moves length-prefixed texts between fixed slots and buffers.
 */
#include "network/requests/request_body.h"

#include <cstring>

#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

const uint8_t* CurrentRequestBody(int32_t* length) {
  *length = 0;
  const ProcessContext* self = CurrentProcessContext;
  if (!self || self->request.requestBody == 0) return nullptr;
  Handle body = static_cast<Handle>(GlobalRefTable().Lookup(self->request.requestBody));
  if (!body || !*body) return nullptr;
  // The smaller of the block's size and the announced length counts: a 10-byte block announced as
  // 50 reads as 10.
  const int32_t size = HandleByteSize(body);
  *length = size < self->request.requestLength ? size : self->request.requestLength;
  return reinterpret_cast<const uint8_t*>(*body);
}

bool ReadBodyText(const uint8_t* body, int32_t length, int32_t offset, int32_t slotSize, uint8_t* text) {
  text[0] = 0;
  // Subtracting from the length avoids overflow with a huge offset; with 90 bytes and an 81-byte
  // slot, offset 9 is the last accepted.
  if (!body || offset < 0 || slotSize < 1 || offset > length - slotSize) return false;
  uint8_t n = body[offset];
  if (n > slotSize - 1) n = uint8_t(slotSize - 1);
  text[0] = n;
  std::memcpy(text + 1, body + offset + 1, n);
  return true;
}

void StoreReplyText(uint8_t* slot, int32_t slotSize, ConstStringPtr text) {
  const uint8_t n = text[0] < slotSize ? text[0] : uint8_t(slotSize - 1);
  slot[0] = n;
  std::memcpy(slot + 1, text + 1, n);
}

RequestBodyStream::RequestBodyStream() {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  copy_ = AllocHandle(length);
  // Without a copy the stream stays unopened, so Ready comes before Stream.
  if (!copy_) return;
  if (length > 0) std::memcpy(*copy_, body, size_t(length));
  MemStreamOpenOnHandleWithLength(&stream_, 0, copy_, length);
}

RequestBodyStream::~RequestBodyStream() { FreeHandle(copy_); }
