/*
 * Checks ordering, search and equality of length-prefixed strings with tables of cases.
 */
#include "foundation/strings/pstring_compare.h"

#include <gtest/gtest.h>

#include "tests/foundation/strings/pstring_test_util.h"

TEST(PStrCompare, BytesUnsignedThenLengths) {
  struct Case {
    const char* a;
    const char* b;
    // The first differing byte gives -1 or 1. Without one the result is the difference in length,
    // so an empty string against "abcd" gives 0 - 4 = -4.
    int16_t expected;
  } cases[] = {
      {"abc", "abd", -1}, {"abd", "abc", 1},    {"abc", "ab", 1},  {"ab", "abc", -1},
      {"abc", "abc", 0},  {"", "", 0},          {"", "abcd", -4},  {"\xE9", "\x41", 1},
      {"\x41", "\xE9", -1}, {"Abc", "abc", -1},  // no case folding
  };
  for (const Case& c : cases) {
    Str255 a, b;
    SetP(a, c.a);
    SetP(b, c.b);
    EXPECT_EQ(PStrCompare(a, b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(PStrPos, FirstOccurrence) {
  struct Case {
    const char* pattern;
    const char* text;
    // Positions count from 1 and 0 means not found; an empty pattern is found at 1 even in an
    // empty text.
    int16_t expected;
  } cases[] = {
      {"", "xyz", 1}, {"", "", 1},       {"yz", "xyz", 2},    {"xyzw", "xyz", 0}, {"xyz", "xyz", 1},
      {"z", "xyz", 3}, {"aab", "aaab", 2}, {"q", "xyz", 0},   {"a", "", 0},
  };
  for (const Case& c : cases) {
    Str255 pattern, text;
    SetP(pattern, c.pattern);
    SetP(text, c.text);
    EXPECT_EQ(PStrPos(pattern, text), c.expected) << c.pattern << " in " << c.text;
  }
}

TEST(PStrPos, FindsAtTheEndOfAFullString) {
  Str255 pattern, text;
  // The text has 255 characters, so 254 is the last place where two characters fit.
  SetP(text, std::string(254, 'a') + "b");
  SetP(pattern, "ab");
  EXPECT_EQ(PStrPos(pattern, text), 254);
}

TEST(CStrEqualsPStr, SameCharactersNoMoreNoFewer) {
  struct Case {
    const char* c;
    // A std::string can hold the zero byte of the last case, where only the length of 3 tells the
    // text from "a".
    std::string p;
    bool expected;
  } cases[] = {
      {"abc", "abc", true},   {"", "", true},          {"ab", "abc", false},
      {"abcd", "abc", false}, {"abd", "abc", false},   {"a", std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    Str255 p;
    SetP(p, c.p);
    EXPECT_EQ(CStrEqualsPStr(c.c, p), c.expected) << c.c;
  }
}
