#include "foundation/strings/text_search.h"

#include <cstring>

#include "foundation/resources/os_error.h"
#include "foundation/text/collation_tables.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/text_compare.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/text/find_bytes.h"
#include "platform/text/script_system.h"
#include "platform/text/text_order.h"

namespace {

int16_t KindAt(const void* text, int32_t offset) {
  return DoubleByteSystem ? ByteKindInScript(text, offset, kSystemScript) : kByteSingle;
}

// Double-byte search: both texts converted, finds on a second byte skipped.
int32_t FindConverted(const void* pattern, const void* text, int32_t p, int32_t t) {
  Handle hay = AllocHandle(t);
  Ptr needle = AllocBlock(p);
  int32_t result = 0;
  if (!hay || !needle) {
    LastOSError = qzerr::kMemFull;
  } else {
    std::memcpy(*hay, text, size_t(t));
    std::memcpy(needle, pattern, size_t(p));
    ConvertTextInPlace(*hay, t);
    int32_t hayLength = ConvertedLength;
    ConvertTextInPlace(needle, p);
    int32_t needleLength = ConvertedLength;
    ResizeHandle(hay, hayLength);
    for (int32_t at = FindBytesInHandle(hay, 0, needle, needleLength); at >= 0;
         at = FindBytesInHandle(hay, at + 1, needle, needleLength)) {
      if (ByteKindInScript(*hay, at, kSystemScript) <= kByteSingle) {
        result = at + 1;
        break;
      }
    }
  }
  if (hay) FreeHandle(hay);
  if (needle) FreeBlock(needle);
  return result;
}

}  // namespace

int16_t PStrFind(ConstStringPtr pattern, ConstStringPtr text) {
  int32_t p = pattern[0], t = text[0];
  if (p == 0 || p > t) return 0;
  if (p == t) return std::memcmp(pattern + 1, text + 1, size_t(p)) == 0 ? 1 : 0;
  int16_t firstKind = KindAt(pattern + 1, 0);
  for (int32_t i = 1; i <= t - p + 1; ++i) {
    if (text[i] != pattern[1] || std::memcmp(text + i, pattern + 1, size_t(p)) != 0) continue;
    if (KindAt(text + 1, i - 1) == firstKind) return int16_t(i);
  }
  return 0;
}

int16_t PStrFindChar(uint8_t character, ConstStringPtr text) {
  for (int32_t i = 1; i <= text[0]; ++i) {
    if (text[i] == character && KindAt(text + 1, i - 1) <= kByteSingle) return int16_t(i);
  }
  return 0;
}

int32_t FindByteFrom(uint8_t byte, const void* buffer, int32_t length, int32_t start) {
  const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
  for (int32_t i = start < 0 ? 0 : start; i < length; ++i) {
    if (bytes[i] == byte && KindAt(bytes, i) == kByteSingle) return i;
  }
  return -1;
}

int32_t FindTextFolded(const void* pattern, const void* text, int32_t patternLength,
                       int32_t textLength) {
  const uint8_t* pp = static_cast<const uint8_t*>(pattern);
  const uint8_t* tt = static_cast<const uint8_t*>(text);
  int32_t p = patternLength, t = textLength;
  const uint8_t* eq = ActiveCollation().equivalence;
  if (p == t && p > 0) {
    if (DoubleByteSystem) return EqualText(pp, tt, p, t) ? 1 : 0;
    for (int32_t k = 0; k < p; ++k) {
      if (eq[pp[k]] != eq[tt[k]]) return 0;
    }
    return 1;
  }
  if (p <= 0 || t <= 0) return 0;
  if (DoubleByteSystem) return FindConverted(pp, tt, p, t);
  for (int32_t i = 0; i + p <= t; ++i) {
    int32_t k = 0;
    while (k < p && eq[pp[k]] == eq[tt[i + k]]) ++k;
    if (k == p) return i + 1;
  }
  return 0;
}

int32_t FindPackedTextFolded(const TextRun* pattern, const TextRun* text) {
  return FindTextFolded(pattern->text, text->text, pattern->length, text->length);
}

uint32_t NextScriptToken(const void* text, int32_t start, int32_t end, int16_t* byteCount) {
  bool startGiven = start != -1;
  if (start == -1) start = 0;
  if (start < 0 || start >= end) {
    if (byteCount) *byteCount = 0;
    return 0;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(text);
  uint32_t code = bytes[start];
  int16_t n = 1;
  while (n < 4 && start + n < end && KindAt(bytes, start + n) > kByteSingle) {
    code = (code << 8) | bytes[start + n];
    ++n;
  }
  if (byteCount) *byteCount = n;
  // A zero byte is a character too; 0 alone means the end was reached.
  return code == 0 && startGiven ? 1 : code;
}

void PStrTruncate(StringPtr text, int16_t maximum) {
  if (maximum < 0) maximum = 0;
  if (text[0] < maximum) return;
  int16_t length = maximum;
  if (DoubleByteSystem && length > 0 && KindAt(text + 1, length - 1) == kByteFirst) --length;
  text[0] = uint8_t(length);
}

void TrimAndCleanPString(StringPtr text) {
  int32_t end = text[0];
  while (end > 0 && text[end] == ' ' && KindAt(text + 1, end - 1) <= kByteSingle) --end;
  int32_t begin = 1;
  while (begin <= end && text[begin] == ' ') ++begin;
  int32_t length = end - begin + 1;
  std::memmove(text + 1, text + begin, size_t(length));
  text[0] = uint8_t(length);
  if (length <= 1) return;
  for (int32_t i = 1; i < length; ++i) {
    if (text[i] < 32 && KindAt(text + 1, i - 1) == kByteSingle) text[i] = '_';
  }
}
