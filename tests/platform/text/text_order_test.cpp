/*
 * Checks the ordering of Mac text, built from a class per character, which folds case and
 * diacritics, and a rank, which tells apart characters of one class.
 */
#include "platform/text/text_order.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int16_t Order(const char* a, const char* b) {
  return CompareTextOrder(a, b, int32_t(std::strlen(a)), int32_t(std::strlen(b)));
}

}  // namespace

TEST(TextOrder, ClassesFoldCaseAndDiacritics) {
  // Mac bytes: 0x8A a diaeresis, 0x80 A diaeresis, 0x8E e acute, 0xCE OE.
  EXPECT_EQ(CharacterClass('a'), 'A');
  EXPECT_EQ(CharacterClass(0x8A), 'A');
  EXPECT_EQ(CharacterClass(0x80), 'A');
  EXPECT_EQ(CharacterClass(0x8E), 'E');
  EXPECT_EQ(CharacterClass(0xCF), 0xCE);  // oe ligature
  EXPECT_EQ(CharacterClass(0xA7), 0xA7);  // sharp s has no upper case
  EXPECT_EQ(CharacterClass('@'), '@');
  // Upper-casing keeps the accent, unlike the class, which reduces the same byte to a plain E.
  EXPECT_EQ(CharacterUpper(0x8E), 0x83);  // e acute -> E acute
}

TEST(TextOrder, RanksKeepClassesTogetherPlainFormsFirst) {
  bool seen[256] = {};
  for (int c = 0; c < 256; ++c) seen[CharacterRank(uint8_t(c))] = true;
  // All 256 ranks being hit by 256 bytes means no two bytes share one.
  for (bool s : seen) EXPECT_TRUE(s);  // a permutation
  EXPECT_LT(CharacterRank('A'), CharacterRank('a'));
  EXPECT_LT(CharacterRank('a'), CharacterRank(0x8A));
  EXPECT_LT(CharacterRank(0x8A), CharacterRank('B'));
  EXPECT_LT(CharacterRank('9'), CharacterRank('A'));
}

TEST(TextOrder, CompareByClassThenLengthThenRank) {
  struct Case {
    const char* a;
    const char* b;
    int16_t expected;
  };
  // Rank counts only when classes and lengths agree: "abd" follows "ABC" because D follows C,
  // although 'a' ranks after 'A'. "a\x8A" and "aa" have equal classes, so rank decides.
  const Case cases[] = {
      {"abc", "abc", 0},  {"abc", "abd", -1}, {"abd", "ABC", 1},
      {"ab", "abc", -1},  {"ABC", "abc", -1}, {"abc", "ABC", 1},
      {"", "", 0},        {"Zed", "alpha", 1}, {"a\x8A", "aa", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Order(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(TextOrder, EqualTextIgnoresCaseAndDiacriticsNotLength) {
  EXPECT_TRUE(EqualText("Muller", "m\x9Fller", 6, 6));  // u diaeresis
  EXPECT_FALSE(EqualText("abc", "abd", 3, 3));
  EXPECT_FALSE(EqualText("ab", "abc", 2, 3));
}
