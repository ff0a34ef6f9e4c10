// Handles made from and read back as std::string, and a byte source that
// plays a connection for the request reader.
#pragma once

#include <cstring>
#include <string>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "web/http/web_request.h"

inline Handle HandleOf(const std::string& text) {
  Handle h = MemNewHandle(int32_t(text.size()));
  if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

// The handle's bytes; frees it. "<null>" for a null handle.
inline std::string Take(Handle h) {
  if (!h) return "<null>";
  std::string text(*h ? *h : "", size_t(HandleByteSize(h)));
  MemDisposeHandle(h);
  return text;
}

// What an operation that answers a new handle makes of the text.
inline std::string Through(Handle (*operation)(Handle), const std::string& text) {
  Handle h = HandleOf(text);
  std::string result = Take(operation(h));
  MemDisposeHandle(h);
  return result;
}

// Delivers `bytes` as a connection would: a line (up to LF, at most the
// capacity) when asked for count 0, else at most count bytes; then 0 bytes,
// or `failure` once everything has gone.
struct ByteSource {
  std::string bytes;
  size_t position = 0;
  int16_t failure = 0;
  int32_t reads = 0;

  static int16_t Read(void* connection, uint8_t* buffer, int32_t capacity, int32_t* count) {
    ByteSource* self = static_cast<ByteSource*>(connection);
    ++self->reads;
    size_t left = self->bytes.size() - self->position;
    if (left == 0 && self->failure != 0) {
      *count = 0;
      return self->failure;
    }
    size_t take = left;
    if (*count == 0) {
      size_t lf = self->bytes.find('\n', self->position);
      if (lf != std::string::npos) take = lf + 1 - self->position;
    } else if (size_t(*count) < take) {
      take = size_t(*count);
    }
    if (take > size_t(capacity)) take = size_t(capacity);
    std::memcpy(buffer, self->bytes.data() + self->position, take);
    self->position += take;
    *count = int32_t(take);
    return 0;
  }

  WebRequestSource Source(int32_t maxRequestSize = 0) {
    return WebRequestSource{&ByteSource::Read, this, maxRequestSize};
  }
};

inline std::string ReceivedText(const WebRequest& request) {
  if (!request.Received.handle) return "";
  return std::string(*request.Received.handle, size_t(request.Received.length));
}
