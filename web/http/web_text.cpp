/*
 * Converts text from the internal character set to the web one, byte by byte, and escapes it for
 * HTML or for URLs on the way. EncodeWebText does the work into a memory stream; the entry points
 * for buffers and handles differ only in the mode they pass, and take the character set from
 * WebCharSet. The ISO tables it may use are built at the first request for either of them and then
 * kept. The remaining functions write short texts to a stream or a Pascal string, cut a page into
 * tokens and read a number from a browser's text.
 */
#include "web/http/web_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "web/http/url_decode.h"
#include "web/server/web_settings.h"

uint8_t LeadByteTable[256] = {};

namespace {

uint8_t isoOut[256];
uint8_t isoIn[256];
bool isoBuilt = false;

// Mac Roman against ISO-8859-1, a permutation of the 256 bytes: a character
// of both sets takes its ISO byte, and the characters that one set lacks
// are paired with the bytes left over, in order. Every internal character
// thus has a web byte of its own and comes back from it, so a text that goes
// out to a page and is posted back is the text that went out.
void BuildIsoTables() {
  if (isoBuilt) return;
  bool taken[256] = {};
  bool placed[256] = {};
  for (int32_t b = 0; b < 256; ++b) {
    const char16_t u = MacToUnicode(uint8_t(b));
    // The first pass places the characters both sets share: Mac byte 0x8E, e acute, is U+00E9 and
    // so goes out as 0xE9. The test of taken lets a web byte be claimed once only, which the
    // inversion below depends on.
    if (u < 256 && !taken[u]) {
      isoOut[b] = uint8_t(u);
      taken[u] = placed[b] = true;
    }
  }
  // Each byte placed so far used up exactly one web byte, so as many are free as there are
  // internal bytes left. The search upwards therefore finds one for each of them before it reaches
  // 256.
  int32_t free = 0;
  for (int32_t b = 0; b < 256; ++b) {
    if (placed[b]) continue;
    while (taken[free]) ++free;
    isoOut[b] = uint8_t(free);
    taken[free] = true;
  }
  // The inversion fills all of isoIn because isoOut is a permutation by now; a web byte given
  // twice would leave another entry at zero.
  for (int32_t b = 0; b < 256; ++b) isoIn[isoOut[b]] = uint8_t(b);
  isoBuilt = true;
}

bool HtmlEscaped(uint8_t c, int32_t extChars) {
  switch (c) {
    case '"': case '%': case '&': case '<': case '=': case '>': return true;
    // The limit of 126 puts the delete character, 127, among the escaped ones too.
    default: return c > 126 && !extChars;
  }
}

bool UrlEscaped(uint8_t c) {
  switch (c) {
    case ' ': case '"': case '%': case '&': case ':': case '<': case '=': case '>': return true;
    default: return c > 126;
  }
}

void WriteUrlEscape(MemStream* stream, uint8_t c) {
  static const char kHex[] = "0123456789ABCDEF";
  // The array has no closing zero, so the length is given to the write: byte 0xE9 has the halves
  // 14 and 9 and becomes "%E9".
  const char text[3] = {'%', kHex[c >> 4], kHex[c & 15]};
  MemStreamWrite(stream, text, 3);
}

}  // namespace

const uint8_t* IsoOutTable() {
  BuildIsoTables();
  return isoOut;
}

const uint8_t* IsoInTable() {
  BuildIsoTables();
  return isoIn;
}

void InitLeadByteTable(int16_t) {
  // The layer runs the Roman script alone: no byte begins a pair.
  std::memset(LeadByteTable, 0, sizeof LeadByteTable);
}

Handle EncodeWebText(const void* data, int32_t length, int16_t mode, int32_t charSet) {
  MemStream stream;
  MemStreamOpen(&stream, 0, 0);
  if (stream.firstError) return nullptr;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  const WebTextTables tables = CurrentWebTextTables();
  const uint8_t* table = charSet == 0 ? IsoOutTable() : tables.out;
  // For character sets 1 to 3 no byte goes through a table; they are only escaped where the mode
  // asks for it.
  const bool doubleByte = charSet >= 1 && charSet <= 3;
  for (int32_t i = 0; in && i < length; ++i) {
    const uint8_t b = in[i];
    // A lead byte that is the last of the text has no partner and is handled below as a single
    // character, which keeps the read of in[i + 1] inside the buffer.
    if (doubleByte && LeadByteTable[b] && i + 1 < length) {
      if (mode == kWebEncodeUrl) {
        WriteUrlEscape(&stream, b);
        WriteUrlEscape(&stream, in[i + 1]);
      } else {
        // The pair is copied whole, so a second byte that happens to equal "<" or "&" is not taken
        // for markup and escaped.
        MemStreamWrite(&stream, in + i, 2);
      }
      ++i;
      continue;
    }
    uint8_t c = b;
    // With extChars set, HTML text keeps its bytes above 126 as they are: they skip the table here
    // and HtmlEscaped lets them through.
    if (!doubleByte && !(mode == kWebEncodeHtml && tables.extChars && b > 126)) c = table[b];
    // The test looks at the converted byte, since that is the one the browser reads. "<" becomes
    // "&#60;", and the longest escape, "&#255;", takes seven of the eight bytes with its closing
    // zero.
    if (mode == kWebEncodeHtml && HtmlEscaped(c, tables.extChars)) {
      char text[8];
      const int n = std::snprintf(text, sizeof text, "&#%d;", int(c));
      MemStreamWrite(&stream, text, n);
    } else if (mode == kWebEncodeUrl && UrlEscaped(c)) {
      WriteUrlEscape(&stream, c);
    } else {
      MemStreamWriteByte(&stream, c);
    }
  }
  // The writes in the loop are not checked one by one; this single look at firstError decides
  // whether the text is complete, and a partial one is never handed out.
  if (stream.firstError) {
    MemStreamDispose(&stream);
    return nullptr;
  }
  return MemStreamTrim(&stream);
}

Handle HtmlEncodeText(const void* data, int32_t length) {
  return EncodeWebText(data, length, kWebEncodeHtml, WebCharSet);
}

namespace {
Handle EncodeWebHandle(Handle text, int16_t mode) {
  if (!text) return nullptr;
  // EncodeWebText keeps a plain pointer to the text while its own stream takes memory, so the
  // block must stay where it is until the call is over.
  MemLockHandle(text);
  Handle result = EncodeWebText(*text, HandleByteSize(text), mode, WebCharSet);
  MemUnlockHandle(text);
  return result;
}
}  // namespace

Handle HtmlEncodeHandle(Handle text) { return EncodeWebHandle(text, kWebEncodeHtml); }
Handle UrlEncodeHandle(Handle text) { return EncodeWebHandle(text, kWebEncodeUrl); }

Handle ConvertToWebCharset(const void* data, int32_t length) {
  return EncodeWebText(data, length, kWebEncodePlain, WebCharSet);
}

Handle ConvertHandleToWebCharset(Handle text) { return EncodeWebHandle(text, kWebEncodePlain); }

Handle ConvertPageTextHandle(Handle text) { return ConvertPageText(text); }

void AddressToText(uint32_t address, StringPtr destination) {
  char text[20];
  const int n = std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(address >> 24), unsigned((address >> 16) & 255),
                              unsigned((address >> 8) & 255), unsigned(address & 255));
  destination[0] = uint8_t(n);
  std::memcpy(destination + 1, text, size_t(n));
}

int16_t WriteLine(MemStream* stream, const char* text) {
  if (MemStreamWriteCString(stream, text) == 0) MemStreamWrite(stream, "\r\n", 2);
  return stream->firstError;
}

int16_t WriteXmlEscapedText(MemStream* stream, const char* text) {
  if (!text || !*text) return stream->firstError;
  return MemStreamWriteEscapedCString(stream, text);
}

int16_t CloseFontTag(MemStream* stream, int16_t state) {
  if (state == 0 || state == -1 || state == -2) return state;
  return MemStreamWriteCString(stream, "</FONT>");
}

// From "<td width" successive calls give "<", "TD" and "WIDTH". An empty token means that the text
// is used up or the handle is null. The caller provides 256 bytes for the token, and *position
// must not be negative, for only its upper end is tested.
int32_t NextHtmlToken(Handle text, StringPtr token, int32_t* position) {
  token[0] = 0;
  if (!text) return 0;
  const int32_t length = HandleByteSize(text);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
  int32_t at = *position;
  while (at < length && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
  auto upper = [](uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; };
  auto alnum = [](uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  if (at < length) {
    const uint8_t first = bytes[at++];
    token[++token[0]] = upper(first);
    if (alnum(first)) {
      while (at < length && alnum(bytes[at])) {
        // Characters past the 255th are dropped but still consumed; the length byte cannot wrap to
        // 0, and the rest of a long word does not come back as a further token.
        if (token[0] < 255) token[++token[0]] = upper(bytes[at]);
        ++at;
      }
    }
  }
  *position = at;
  return length;
}

int32_t ClampedNumberOfText(const void* bytes, int32_t length) {
  char digits[81];
  // The copy exists because strtoll needs a closing zero, which a browser's bytes may lack. A
  // negative length or a null pointer becomes an empty text, which reads as 0.
  if (length > 80) length = 80;
  if (length < 0 || !bytes) length = 0;
  if (length > 0) std::memcpy(digits, bytes, size_t(length));
  digits[length] = 0;
  // The value is read in 64 bits, where strtoll itself stops at the ends of its range, and is then
  // cut to 32: "9999999999" gives 2147483647.
  const long long value = std::strtoll(digits, nullptr, 10);
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}
