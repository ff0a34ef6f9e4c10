/*
 * Tells whether a byte of a Pascal string lies outside a word, and fills the separate
 * vowel-and-path set. The first lookup chooses the table for the rest of the process: the layer's
 * own if it loads, else the built-in set. VowelAndPathCharSet stays all zero until
 * InitVowelAndPathCharSet has run, and no lookup here triggers that.
 */
#include "foundation/strings/word_chars.h"

#include <cstring>

#include "foundation/memory/bits.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/text/script_system.h"

CharSet256 WordCharSet;
CharSet256 VowelAndPathCharSet;

namespace {

bool wordTableReady = false;
// The layer's word-break table numbers its bits from the high bit of each
// byte; copied here into the forward numbering of WordCharSet.
bool wordBreakFromLayer = false;
CharSet256 layerWordChars;

void BuildWordCharSet() {
  std::memset(WordCharSet, 0, sizeof WordCharSet);
  for (int c = 'A'; c <= 'Z'; ++c) BitSet(WordCharSet, c);
  for (int c = 'a'; c <= 'z'; ++c) BitSet(WordCharSet, c);
  for (int c = '0'; c <= '9'; ++c) BitSet(WordCharSet, c);
  for (int c = 128; c <= 159; ++c) BitSet(WordCharSet, c);
  static const uint8_t kOthers[] = {'$', '_', ']', '[', '\'', 215, 203, 204, 205, 167, 190, 174};
  for (uint8_t c : kOthers) BitSet(WordCharSet, c);
}

void PrepareWordTable() {
  wordTableReady = true;
  Handle table = FetchResource(FourCC("wbrk"), int16_t(ScriptSystemVariable(kScriptSystemScript)));
  // At one bit per character, 256 characters need 32 bytes; a shorter table counts as absent.
  if (table && *table && HandleByteSize(table) >= 32) {
    std::memset(layerWordChars, 0, sizeof layerWordChars);
    for (int c = 0; c < 256; ++c) {
      // For 'A' (65) the layer's bit is 0x80 >> 1 = 0x40 in byte 8, while BitSet puts it at bit 1
      // of byte 8, which is 0x02.
      if (uint8_t((*table)[c / 8]) & (0x80 >> (c % 8))) BitSet(layerWordChars, c);
    }
    wordBreakFromLayer = true;
  } else {
    BuildWordCharSet();
  }
}

}  // namespace

void InitVowelAndPathCharSet() {
  std::memset(VowelAndPathCharSet, 0, sizeof VowelAndPathCharSet);
  static const uint8_t kVowelsAndPath[] = {'A', 'E', 'I', 'O', 'U', 'Y', 128, 129, 131, 133, 134,
                                           ' ', '\\', ':', '?', '/', '*'};
  for (uint8_t c : kVowelsAndPath) {
    BitSet(VowelAndPathCharSet, c);
  }
  for (int c = 203; c <= 206; ++c) BitSet(VowelAndPathCharSet, c);
  for (int c = 229; c <= 244; ++c) BitSet(VowelAndPathCharSet, c);
}

bool IsWordDelimiter(ConstStringPtr text, int16_t position) {
  int32_t length = text[0];
  if (position < 0 || position >= length) return true;
  const uint8_t* chars = text + 1;
  // Either half of a two-byte character is a delimiter. This must come before the lookup, whose
  // table knows single bytes only.
  if (DoubleByteSystem && ByteKindInScript(chars, position, kSystemScript) != kByteSingle) return true;
  if (!wordTableReady) PrepareWordTable();
  uint8_t c = chars[position];
  if (c == '>' && position > 0 && chars[position - 1] == '<') return false;
  if (c == '<' && position + 1 < length && chars[position + 1] == '>') return false;
  return !BitTest(wordBreakFromLayer ? layerWordChars : WordCharSet, c);
}
