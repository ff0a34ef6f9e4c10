/*
 * Checks two character sets and the word-boundary test that works on a position in a Pascal
 * string.
 */
#include "foundation/strings/word_chars.h"

#include <gtest/gtest.h>

#include "foundation/memory/bits.h"
#include "tests/foundation/strings/pstring_test_util.h"

TEST(WordChars, DelimitersAreCharactersOutsideWords) {
  Str255 s;
  SetP(s, "a1_$ b<>c<d>");
  // Indices are zero-based. The pair "<>" at 6 and 7 counts as part of a word, while the single
  // brackets at 9 and 11 are delimiters.
  const bool expected[] = {false, false, false, false, true, false,
                           false, false, false, true,  false, true};
  for (int16_t i = 0; i < 12; ++i) EXPECT_EQ(IsWordDelimiter(s, i), expected[i]) << i;
  EXPECT_TRUE(IsWordDelimiter(s, 12));  // past the end
  EXPECT_TRUE(IsWordDelimiter(s, -1));
  EXPECT_TRUE(BitTest(WordCharSet, 0xD7));
  EXPECT_FALSE(BitTest(WordCharSet, '.'));
}

TEST(WordChars, VowelsAndPathCharacters) {
  // Fills the set that the lookups below read, so it has to come first.
  InitVowelAndPathCharSet();
  const uint8_t in[] = {'A', 'Y', 128, 203, 206, 229, 244, ' ', '\\', ':', '?', '/', '*'};
  for (uint8_t c : in) {
    EXPECT_TRUE(BitTest(VowelAndPathCharSet, c)) << c;
  }
  const uint8_t out[] = {'a', 'B', 130, 207, 245, '.'};
  for (uint8_t c : out) EXPECT_FALSE(BitTest(VowelAndPathCharSet, c)) << c;
}
