/*
 * Turns percent-encoded web bytes into internal text in two passes, each into a new handle: first
 * the escapes are undone, then each byte is mapped through a 256-entry table chosen by the shared
 * character set setting. The combined call disposes the handle between the passes.
 */
#include "web/http/url_decode.h"

#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "web/http/web_text.h"

int32_t WebCharSet = 0;

namespace {

int32_t HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Handle UrlDecode(Handle text) {
  if (!text) return nullptr;
  const int32_t size = HandleByteSize(text);
  // Decoding never lengthens the text, so the source size is enough.
  Handle result = MemNewHandle(size);
  if (!result || size == 0) return result;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(*text);
  uint8_t* out = reinterpret_cast<uint8_t*>(*result);
  int32_t n = 0;
  for (int32_t i = 0; i < size; ++i) {
    uint8_t c = in[i];
    if (c == '+') {
      c = ' ';
    } else if (c == '%' && i + 2 < size && HexDigit(in[i + 1]) >= 0 && HexDigit(in[i + 2]) >= 0) {
      c = uint8_t(HexDigit(in[i + 1]) * 16 + HexDigit(in[i + 2]));
      i += 2;
    }
    out[n++] = c;
  }
  // Shrinking a handle cannot run out of memory.
  (void)MemSetHandleSize(result, n);
  return result;
}

Handle ConvertPageText(Handle text) {
  if (!text) return nullptr;
  const int32_t size = HandleByteSize(text);
  Handle result = MemNewHandle(size);
  if (!result || size == 0) return result;
  uint8_t* out = reinterpret_cast<uint8_t*>(*result);
  std::memcpy(out, *text, size_t(size));
  const uint8_t* table = WebCharSet == 0 ? IsoInTable() : CurrentWebTextTables().in;
  // Settings 1 to 3 leave the bytes as they came.
  if (WebCharSet < 1 || WebCharSet > 3) {
    for (int32_t i = 0; i < size; ++i) out[i] = table[out[i]];
  }
  return result;
}

Handle UrlDecodeToInternal(Handle text) {
  Handle decoded = UrlDecode(text);
  if (!decoded) return nullptr;
  // Conversion comes second because escaped bytes such as "%E9" are web characters only once
  // decoded.
  Handle converted = ConvertPageText(decoded);
  MemDisposeHandle(decoded);
  return converted;
}
