#include "web/http/header_values.h"

#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/real_text.h"
#include "platform/mem/handles.h"
#include "web/http/web_request.h"
#include "web/http/web_text_search.h"

namespace {

constexpr int32_t kMaxHeaderName = 254;
constexpr int32_t kMaxContentLengthText = 80;
constexpr int32_t kMaxBoundary = 255;

// The header as it was read (HeaderText) when the request was taken apart:
// a body appended to Received later is never searched for a header. Before
// that, Received (trimmed to its bytes by the read).
Handle ReceivedHandle(const WebRequest* request) {
  return request->HeaderText ? request->HeaderText : request->Received.handle;
}

}  // namespace

Handle GetHeaderValue(Handle text, const char* name) {
  char pattern[kMaxHeaderName + 3];
  int32_t nameLength = CStrLength(name);
  if (nameLength > kMaxHeaderName) nameLength = kMaxHeaderName;
  pattern[0] = '\n';
  std::memcpy(pattern + 1, name, size_t(nameLength));
  pattern[nameLength + 1] = ':';
  pattern[nameLength + 2] = 0;
  int32_t j = FindTextInHandle(pattern, text);
  if (j < 0) return nullptr;
  j += nameLength + 2;
  const int32_t size = HandleByteSize(text);
  while (j < size && (*text)[j] == ' ') ++j;
  const int32_t end = FindByte('\r', text, j);
  if (end < 0) return nullptr;
  return HandleSlice(text, j, end - 1);
}

Handle GetHostHeader(const WebRequest* request) {
  return GetHeaderValue(ReceivedHandle(request), "Host");
}

Handle GetUserAgent(const WebRequest* request) {
  return GetHeaderValue(ReceivedHandle(request), "User-Agent");
}

bool IsMozillaBrowser(const WebRequest* request) {
  Handle agent = GetUserAgent(request);
  if (!agent) return false;
  const bool mozilla =
      FindTextInHandle("Mozilla/4", agent) >= 0 || FindTextInHandle("Mozilla/5", agent) >= 0;
  MemDisposeHandle(agent);
  return mozilla;
}

bool GetIfModifiedSince(const WebRequest* request, HttpDate* date) {
  Handle value = GetHeaderValue(ReceivedHandle(request), "If-Modified-Since");
  if (!value) return false;
  Str255 text;
  HandleSliceToPStr(value, 0, 254, text);
  MemDisposeHandle(value);
  return ParseHttpDate(text, date);
}

int32_t GetContentLength(Handle text) {
  static const char kName[] = "\nContent-Length:";
  const int32_t a = FindTextInHandle(kName, text);
  if (a < 0) return -1;
  const int32_t b = FindByte('\r', text, a);
  if (b < 0) return -1;
  const int32_t first = a + int32_t(sizeof kName) - 1;
  if (b - first > kMaxContentLengthText) return -1;
  Str255 digits;
  HandleSliceToPStr(text, first, b - 1, digits);
  return PStrToLong(digits);
}

Handle GetMultipartBoundary(Handle text) {
  const int32_t a = FindTextInHandle("\nContent-Type: multipart/form-data", text);
  if (a < 0) return nullptr;
  const int32_t b = FindByte('=', text, a);
  if (b < 0) return nullptr;
  const int32_t c = FindByte('\r', text, b);
  if (c < 0) return nullptr;
  if (c - 1 - b > kMaxBoundary) return nullptr;
  return HandleSlice(text, b + 1, c - 1);
}
