/*
 * Converts text between two single-byte sets, UTF-8 and UTF-16. Bytes go to Unicode and between
 * the sets by 256-entry tables; the way back uses reverse tables built from them on first use.
 * UTF-8 input passes through NextCodePoint and UTF-8 output through AppendUtf8, so both directions
 * treat malformed text in one place.
 */
#include "platform/text/charsets.h"

#include "platform/text/charset_tables.h"

using namespace charset_tables;

namespace {

// Reverse lookups, built once: Unicode BMP -> byte, -1 for none.
struct Reverse {
  int16_t mac[65536];
  int16_t ansi[65536];
  Reverse() {
    for (int i = 0; i < 65536; ++i) mac[i] = ansi[i] = -1;
    // Counts down so that, should two bytes share a Unicode value, the lower byte is written last
    // and wins.
    for (int b = 255; b >= 0; --b) {
      mac[kMacToUnicode[b]] = int16_t(b);
      ansi[kAnsiToUnicode[b]] = int16_t(b);
    }
  }
};

const Reverse& R() {
  // Allocated once and never destroyed, so lookups keep working while other static objects are
  // torn down at exit.
  static const Reverse* r = new Reverse();
  return *r;
}

// Decodes one code point; advances i. Invalid input gives U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  uint8_t c = uint8_t(s[i++]);
  if (c < 0x80) return c;
  // The number of continuation bytes the lead byte announces; -1 marks a continuation byte
  // standing where a lead byte should be.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || c >= 0xF8) return 0xFFFD;
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3
  // continuation bytes.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it starts the next character: C3 41 gives U+FFFD and
    // then "A".
    if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (uint8_t(s[i++]) & 0x3F);
  }
  // The smallest value each length may carry. An overlong form is refused: C0 80 decodes to 0,
  // below 0x80, and gives U+FFFD.
  static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::string SingleByteToUtf8(std::string_view in, const char16_t* table) {
  std::string out;
  out.reserve(in.size());
  for (char c : in) AppendUtf8(out, table[uint8_t(c)]);
  return out;
}

std::string Utf8ToSingleByte(std::string_view in, const int16_t* reverse, bool* lossless) {
  std::string out;
  out.reserve(in.size());
  bool all = true;
  for (size_t i = 0; i < in.size();) {
    char32_t cp = NextCodePoint(in, i);
    // The range test comes first because the reverse table ends at U+FFFF.
    int16_t b = cp < 0x10000 ? reverse[cp] : -1;
    if (b >= 0) {
      out += char(b);
    } else {
      out += '?';
      all = false;
    }
  }
  if (lossless) *lossless = all;
  return out;
}

}  // namespace

char16_t MacToUnicode(uint8_t c) { return kMacToUnicode[c]; }
char16_t AnsiToUnicode(uint8_t c) { return kAnsiToUnicode[c]; }
int32_t UnicodeToMac(char16_t u) { return R().mac[u]; }
int32_t UnicodeToAnsi(char16_t u) { return R().ansi[u]; }

void TextToNative(const void* source, void* destination, int32_t byteCount) {
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* d = static_cast<uint8_t*>(destination);
  // Each byte is read before its own place is written, which is what allows converting in place.
  for (int32_t i = 0; i < byteCount; ++i) d[i] = kMacToAnsi[s[i]];
}

void TextFromNative(const void* source, void* destination, int32_t byteCount) {
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* d = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < byteCount; ++i) d[i] = kAnsiToMac[s[i]];
}

uint8_t FoldAnsiCase(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return uint8_t(c + 32);
  // 0xD7 is the multiplication sign, not a letter, and would otherwise fold to the division sign
  // 0xF7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return uint8_t(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return uint8_t(c + 16);  // Š Œ Ž
  if (c == 0x9F) return 0xFF;                                      // Ÿ
  return c;
}

bool EqualAnsiIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAnsiCase(uint8_t(a[i])) != FoldAnsiCase(uint8_t(b[i]))) return false;
  return true;
}

std::string AnsiToUtf8(std::string_view ansi) { return SingleByteToUtf8(ansi, kAnsiToUnicode); }
std::string MacToUtf8(std::string_view mac) { return SingleByteToUtf8(mac, kMacToUnicode); }
std::string Utf8ToAnsi(std::string_view utf8, bool* lossless) {
  return Utf8ToSingleByte(utf8, R().ansi, lossless);
}
std::string Utf8ToMac(std::string_view utf8, bool* lossless) {
  return Utf8ToSingleByte(utf8, R().mac, lossless);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = NextCodePoint(utf8, i);
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and
      // whose lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // A high surrogate counts only with a low one right after it; the ++i below then consumes both
    // units.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    AppendUtf8(out, cp);
  }
  return out;
}
