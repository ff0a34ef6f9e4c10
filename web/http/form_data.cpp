#include "web/http/form_data.h"

#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "web/http/url_decode.h"
#include "web/http/web_text_search.h"

namespace {

void CutTrailingLineEnds(Handle body) {
  int32_t size = HandleByteSize(body);
  while (size > 0) {
    const uint8_t last = uint8_t((*body)[size - 1]);
    if (last != 0 && last != '\n' && last != '\r') break;
    --size;
  }
  // Shrinking a handle cannot run out of memory.
  (void)MemSetHandleSize(body, size);
}

// Hands a pair to the call-back when both halves were built, then frees them.
// False when one is missing, which ends the parse.
bool DeliverPair(Handle name, Handle value, uint8_t isFile, FormDataProc callback,
                 void* userData) {
  const bool built = name && value;
  if (built) callback(name, value, isFile, userData);
  MemDisposeHandle(name);
  MemDisposeHandle(value);
  return built;
}

void ParseUrlEncoded(Handle body, FormDataProc callback, void* userData) {
  const int32_t size = HandleByteSize(body);
  int32_t j = 0;
  for (;;) {
    const int32_t e = FindByte('=', body, j);
    if (e <= 0) return;
    Handle rawName = HandleSlice(body, j, e - 1);
    if (!rawName) return;
    const int32_t dot = FindByte('.', rawName, 0);
    if (dot >= 0) (*rawName)[dot] = '_';
    int32_t a = FindByte('&', body, e);
    const bool last = a < 0;
    if (last) a = size;
    Handle rawValue = HandleSlice(body, e + 1, a - 1);
    Handle name = UrlDecodeToInternal(rawName);
    Handle value = UrlDecodeToInternal(rawValue);
    MemDisposeHandle(rawName);
    MemDisposeHandle(rawValue);
    if (!DeliverPair(name, value, 0, callback, userData) || last) return;
    j = a + 1;
  }
}

// One part of a multipart body: its head (up to the blank line and a byte
// beyond, where the disposition is looked for) and the name and value read
// from it. False when the part is malformed, which ends the parse.
bool DeliverPart(Handle part, FormDataProc callback, void* userData) {
  static const char kBlankLine[] = "\r\n\r\n";
  static const char kDisposition[] = "Content-Disposition: form-data; name";
  static const char kFileName[] = "; filename";
  const int32_t h = FindBytes(kBlankLine, 4, part, 0);
  if (h < 0) return false;
  Handle head = HandleSlice(part, 0, h + 4);
  if (!head) return false;
  const int32_t n = FindBytes(kDisposition, int32_t(sizeof kDisposition) - 1, head, 0);
  const int32_t f = FindBytes(kFileName, int32_t(sizeof kFileName) - 1, head, 0);
  const int32_t q1 = n < 0 ? -1 : FindByte('"', head, n);
  const int32_t q2 = q1 < 0 ? -1 : FindByte('"', head, q1 + 1);
  MemDisposeHandle(head);
  if (n < 0 || q2 < 0) return false;
  const uint8_t isFile = f > n ? 1 : 0;

  const int32_t size = HandleByteSize(part);
  int32_t v = q2 + 1;
  while (v < size && ((*part)[v] == '\r' || (*part)[v] == '\n')) ++v;
  Handle rawName = HandleSlice(part, q1 + 1, q2 - 1);
  Handle name = ConvertPageText(rawName);
  MemDisposeHandle(rawName);
  Handle value = HandleSlice(part, v, size - 1);
  if (value && !isFile) {
    Handle converted = ConvertPageText(value);
    MemDisposeHandle(value);
    value = converted;
  }
  return DeliverPair(name, value, isFile, callback, userData);
}

void ParseMultipart(Handle body, Handle boundary, FormDataProc callback, void* userData) {
  const int32_t boundaryLength = HandleByteSize(boundary);
  if (boundaryLength <= 0) return;
  const int32_t size = HandleByteSize(body);
  int32_t p = FindBytes(*boundary, boundaryLength, body, 0);
  while (p >= 0) {
    const int32_t start = p + boundaryLength + 2;  // past the CR LF after the boundary
    if (start >= size) return;
    const int32_t e = FindBytes(*boundary, boundaryLength, body, start) - start;
    if (e < 0) return;
    // The part ends at the last CR before the next boundary, which drops the
    // CR LF and "--" of the delimiter.
    int32_t end = start + e - 1;
    while (end >= start && (*body)[end] != '\r') --end;
    if (end < start) end = start + e;
    Handle part = HandleSlice(body, start, end - 1);
    if (!part) return;
    const bool delivered = DeliverPart(part, callback, userData);
    MemDisposeHandle(part);
    if (!delivered) return;
    p = start + e;
  }
}

}  // namespace

int16_t ParseFormData(Handle body, Handle boundary, FormDataProc callback, void* userData) {
  if (!body) return 0;
  CutTrailingLineEnds(body);
  if (boundary) {
    ParseMultipart(body, boundary, callback, userData);
  } else {
    ParseUrlEncoded(body, callback, userData);
  }
  return 0;
}
