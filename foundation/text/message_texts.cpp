/*
 * Fills a template with a value and maps between booleans and words. Both directions of the
 * boolean mapping look up the true word in LanguageWordList at the time of the call, so a text
 * written under one list may not read back as true under another.
 */
#include "foundation/text/message_texts.h"

#include <cstring>

#include "foundation/text/message_strings.h"
#include "foundation/text/text_compare.h"

void PStrSubstCaret(StringPtr destination, ConstStringPtr templateText, ConstStringPtr value) {
  // Building the result here lets destination be the same buffer as the template or the value.
  uint8_t out[256];
  int32_t n = 0;
  auto put = [&](const uint8_t* bytes, int32_t count) {
    // Cuts each piece to the space left: after 250 characters a piece of 10 adds 5, and later
    // pieces add nothing.
    if (count > 255 - n) count = 255 - n;
    if (count > 0) std::memcpy(out + 1 + n, bytes, size_t(count));
    if (count > 0) n += count;
  };
  const uint8_t* chars = templateText + 1;
  int32_t length = templateText[0];
  const void* caret = std::memchr(chars, '^', size_t(length));
  if (!caret) {
    put(chars, length);
  } else {
    int32_t at = int32_t(static_cast<const uint8_t*>(caret) - chars);
    put(chars, at);
    put(value + 1, value[0]);
    // Skips the caret itself. A caret inside the value or later in the template stays as plain
    // text.
    put(chars + at + 1, length - at - 1);
  }
  out[0] = uint8_t(n);
  std::memcpy(destination, out, size_t(n) + 1);
}

void BooleanToText(int16_t value, StringPtr destination) {
  GetIndexedString(destination, LanguageWordList, value ? kTrueWordIndex : kFalseWordIndex);
}

int16_t TextToBoolean(ConstStringPtr text, int16_t* result) {
  Str255 trueWord;
  GetIndexedString(trueWord, LanguageWordList, kTrueWordIndex);
  const int16_t value = TextIsTrueWord(text, trueWord);
  if (result) *result = value;
  return value;
}

// The false word is not consulted, so any text that does not match the true word gives 0.
int16_t TextIsTrueWord(ConstStringPtr text, ConstStringPtr trueWord) {
  int32_t length = text[0] > 80 ? 80 : text[0];
  // A missing word list must not make the empty text read as true.
  return trueWord[0] > 0 && CompareTextMode1(text + 1, trueWord + 1, length, trueWord[0]) == kTextsEqual;
}
