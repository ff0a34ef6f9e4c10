/*
 * Edits length-prefixed texts, zero-terminated texts and the contents of growable handles.
 * Quoting, searching, replacing and removing in length-prefixed texts advance by CharWidth, which
 * depends on one mode flag shared by the whole plug-in, so the mode has to be set before such
 * texts are handled. Appending to a handle goes through AppendRaw, except in AppendHandle, which
 * also copes with a handle appended to itself. The writers of zero-terminated texts rely on the
 * caller for enough room.
 */
#include "plugins/qzodbc/odbc_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/mem/handles.h"

namespace qzodbc {

namespace {

bool doubleByte = false;

// The layer's system script is single-byte; in double-byte mode the lead
// bytes are those of the double-byte Japanese script.
bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The number of bytes of the character at position i (1-based) of a PString.
int32_t CharWidth(ConstStringPtr text, int32_t i) {
  // A trail byte can have the value of an ASCII character such as 0x5C, and stepping by width
  // keeps it from being matched. A lead byte in the last position counts as one byte, so a scan
  // stays within the text.
  return doubleByte && IsLeadByte(text[i]) && i < text[0] ? 2 : 1;
}

}  // namespace

void SetDoubleByteMode(bool on) { doubleByte = on; }
bool DoubleByteMode() { return doubleByte; }

void BracketName(StringPtr name) {
  // Two brackets and 253 characters fill the 255 that the length byte can count.
  const int32_t n = name[0] > 253 ? 253 : name[0];
  std::memmove(name + 2, name + 1, size_t(n));
  name[1] = '[';
  name[n + 2] = ']';
  name[0] = uint8_t(n + 2);
}

void QuoteLiteral(StringPtr text, uint8_t quote) {
  Str255 out;
  int32_t o = 1;
  out[o++] = quote;
  for (int32_t i = 1; i <= text[0];) {
    const int32_t w = CharWidth(text, i);
    const bool isQuote = w == 1 && text[i] == quote;
    // The test covers the whole character or doubled quote, so neither is ever split. The closing
    // quote lands at index 254 at the latest. With a single quote, o'b becomes 'o''b'.
    if (o + w + (isQuote ? 1 : 0) > 254) break;  // room for the closing quote
    if (isQuote) out[o++] = quote;
    for (int32_t k = 0; k < w; ++k) out[o++] = text[i + k];
    i += w;
  }
  out[o++] = quote;
  out[0] = uint8_t(o - 1);
  std::memcpy(text, out, size_t(o));
}

void QuoteSqlString(StringPtr text) { QuoteLiteral(text, '\''); }

void ReplaceChar(StringPtr text, uint8_t a, uint8_t b) {
  for (int32_t i = 1; i <= text[0];) {
    const int32_t w = CharWidth(text, i);
    if (w == 1 && text[i] == a) text[i] = b;
    i += w;
  }
}

void CommaToPoint(StringPtr text) { ReplaceChar(text, ',', '.'); }

void RemoveChar(StringPtr text, uint8_t c) {
  int32_t o = 1;
  for (int32_t i = 1; i <= text[0];) {
    const int32_t w = CharWidth(text, i);
    // The write position never passes the read position, so the text can be closed up in place.
    if (!(w == 1 && text[i] == c))
      for (int32_t k = 0; k < w; ++k) text[o++] = text[i + k];
    i += w;
  }
  text[0] = uint8_t(o - 1);
}

void RemoveSpaces(StringPtr text) { RemoveChar(text, ' '); }

int16_t FindChar(ConstStringPtr text, uint8_t c) { return FindCharNth(text, c, 0); }

int16_t FindCharNth(ConstStringPtr text, uint8_t c, int16_t n) {
  for (int32_t i = 1; i <= text[0];) {
    const int32_t w = CharWidth(text, i);
    // n falls by one at each match until it is 0: in "a,b,c" a search for the comma with n = 1
    // answers 3. The answer counts bytes, not characters.
    if (w == 1 && text[i] == c && n-- == 0) return int16_t(i - 1);
    i += w;
  }
  return -1;
}

void AppendPString(StringPtr destination, ConstStringPtr source) {
  if (int32_t(destination[0]) + source[0] >= 256) return;
  std::memcpy(destination + 1 + destination[0], source + 1, source[0]);
  destination[0] = uint8_t(destination[0] + source[0]);
}

void AppendChar(StringPtr destination, uint8_t c) {
  if (destination[0] >= 255) return;
  destination[++destination[0]] = c;
}

void AppendEmbedded(StringPtr destination, ConstStringPtr source) {
  if (int32_t(destination[0]) + source[0] + 1 > 255) return;
  // The source goes in with its own length byte in front, and the destination's length byte is
  // left unchanged.
  std::memcpy(destination + 1 + destination[0], source, size_t(source[0]) + 1);
}

void CopyPString(ConstStringPtr source, StringPtr destination) {
  std::memmove(destination, source, size_t(source[0]) + 1);
}

bool EqualPStrings(ConstStringPtr a, ConstStringPtr b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void PStringToCString(ConstStringPtr source, char* destination) {
  const uint8_t n = source[0];
  std::memmove(destination, source + 1, n);
  destination[n] = 0;
}

void BytesToPString(const void* bytes, uint8_t count, StringPtr destination) {
  std::memmove(destination + 1, bytes, count);
  destination[0] = count;
}

void CStringToPString(const char* source, StringPtr destination) {
  // At most 255 bytes are looked at, so a longer source is cut without being scanned to its end.
  const size_t n = strnlen(source, 255);
  std::memmove(destination + 1, source, n);
  destination[0] = uint8_t(n);
}

void SetPString(StringPtr destination, const char* text) { CStringToPString(text, destination); }

void AppendCString(char* destination, const char* source) { std::strcat(destination, source); }

void AppendPStringToCString(char* destination, ConstStringPtr source) {
  const size_t at = std::strlen(destination);
  std::memcpy(destination + at, source + 1, source[0]);
  destination[at + source[0]] = 0;
}

void UpperCString(const char* source, char* destination) {
  size_t i = 0;
  for (; source[i] != 0; ++i) {
    const uint8_t c = uint8_t(source[i]);
    // Only a to z change; accented letters and double-byte characters get no special treatment.
    destination[i] = char(c >= 97 && c <= 122 ? c - 32 : c);
  }
  destination[i] = 0;
}

bool EqualCStrings(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool EqualBytes(const void* a, int32_t aLength, const void* b, int32_t bLength) {
  return aLength == bLength && (aLength <= 0 || std::memcmp(a, b, size_t(aLength)) == 0);
}

int32_t FindCharC(const char* text, char c) {
  const char* at = std::strchr(text, c);
  // strchr would find the terminator for a c of 0, so that case is answered with 0 as well.
  return at == nullptr || c == 0 ? 0 : int32_t(at - text);
}

void ReplaceCharInBytes(void* bytes, int32_t n, uint8_t a, uint8_t b) {
  auto* p = static_cast<uint8_t*>(bytes);
  for (int32_t i = 0; i < n; ++i)
    if (p[i] == a) p[i] = b;
}

void CopyBytes(const void* source, void* destination, int32_t n) {
  if (n >= 1) std::memmove(destination, source, size_t(n));
}

namespace {

OSErr AppendRaw(Handle h, const void* bytes, int32_t n) {
  if (n <= 0) return 0;
  const int32_t size = HandleByteSize(h);
  ResizeHandle(h, size + n);
  if (OSErr err = LastMemoryError()) return err;
  // The handle is dereferenced only after the resize, which may move its block. For the same
  // reason bytes must not point into h.
  std::memcpy(*h + size, bytes, size_t(n));
  return 0;
}

}  // namespace

OSErr AppendLong(Handle h, int32_t value) { return AppendRaw(h, &value, 4); }
OSErr AppendShort(Handle h, int16_t value) { return AppendRaw(h, &value, 2); }
OSErr AppendByte(Handle h, uint8_t value) { return AppendRaw(h, &value, 1); }
OSErr AppendPStringChars(Handle h, ConstStringPtr text) { return AppendRaw(h, text + 1, text[0]); }

OSErr AppendHandle(Handle h, Handle other) {
  if (other == nullptr) return 0;
  // The other handle may move when h grows only if they are the same.
  const int32_t n = HandleByteSize(other);
  const int32_t size = HandleByteSize(h);
  ResizeHandle(h, size + n);
  if (OSErr err = LastMemoryError()) return err;
  if (n > 0) std::memmove(*h + size, *other, size_t(n));
  return 0;
}

void NumberToPString(int64_t n, StringPtr text) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRId64, n);
  CStringToPString(digits, text);
}

int32_t PStringToNumber(ConstStringPtr text) {
  int32_t i = 1;
  while (i <= text[0] && text[i] == ' ') ++i;
  bool negative = false;
  if (i <= text[0] && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t n = 0;
  for (; i <= text[0] && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Holding n at the limit after each digit keeps the 64-bit value from overflowing on long
    // input; -99999999999 gives -2147483647.
    if (n > INT32_MAX) n = INT32_MAX;
  }
  return int32_t(negative ? -n : n);
}

}  // namespace qzodbc
