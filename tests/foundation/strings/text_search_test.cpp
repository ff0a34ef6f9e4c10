/*
 * Checks searches that count positions in two ways: the Pascal-string and folded searches are
 * one-based with 0 for no match, while the byte search is zero-based with -1. Small helpers turn
 * std::string cases into Str255 buffers or pointer-and-length pairs, so the tables can hold plain
 * text. The last tests cover reading single tokens and edits made in place.
 */
#include "foundation/strings/text_search.h"

#include <gtest/gtest.h>

#include "tests/foundation/strings/pstring_test_util.h"

namespace {

int16_t Find(const std::string& pattern, const std::string& text) {
  Str255 p, t;
  SetP(p, pattern);
  SetP(t, text);
  return PStrFind(p, t);
}

int32_t Folded(const std::string& pattern, const std::string& text) {
  return FindTextFolded(pattern.data(), text.data(), int32_t(pattern.size()), int32_t(text.size()));
}

std::string Cleaned(const std::string& text, void (*edit)(StringPtr)) {
  Str255 s;
  SetP(s, text);
  edit(s);
  return AsString(s);
}

}  // namespace

TEST(TextSearch, FindIsByteExact) {
  struct Case {
    const char* pattern;
    const char* text;
    int16_t expected;
  };
  const Case cases[] = {{"", "abc", 0},    {"ab", "cabab", 2}, {"abc", "abc", 1}, {"abd", "abc", 0},
                        {"AB", "cabab", 0}, {"abcd", "abc", 0}, {"b", "cabab", 3}, {"ab", "", 0}};
  for (const Case& c : cases) EXPECT_EQ(Find(c.pattern, c.text), c.expected) << c.pattern << " in " << c.text;
  Str255 t;
  SetP(t, "cabab");
  EXPECT_EQ(PStrFindChar('b', t), 3);
  EXPECT_EQ(PStrFindChar('z', t), 0);
  // Offsets are zero-based here: from 3 the scan passes 'a' and stops at the 'b' at 4. A negative
  // start counts as 0, and one past the length finds nothing.
  EXPECT_EQ(FindByteFrom('b', "cabab", 5, 3), 4);
  EXPECT_EQ(FindByteFrom('b', "cabab", 5, -4), 2);
  EXPECT_EQ(FindByteFrom('c', "cabab", 5, 1), -1);
  EXPECT_EQ(FindByteFrom('b', "cabab", 5, 9), -1);
}

TEST(TextSearch, FoldedFindIgnoresCaseAndAccents) {
  EXPECT_EQ(Folded("abc", "xABCy"), 2);
  EXPECT_EQ(Folded("abc", "ABC"), 1);  // equal lengths: an equality test
  EXPECT_EQ(Folded("abd", "ABC"), 0);
  EXPECT_EQ(Folded("cafe", "au caf\x8E"), 4);  // e acute
  EXPECT_EQ(Folded("", "abc"), 0);
  EXPECT_EQ(Folded("", ""), 0);
  EXPECT_EQ(Folded("abcd", "abc"), 0);
  TextRun pattern{3, "ABC"}, text{5, "xabcy"};
  EXPECT_EQ(FindPackedTextFolded(&pattern, &text), 2);
}

TEST(TextSearch, NextScriptTokenReadsOneCharacter) {
  int16_t count = -1;
  // Position -1 reads the byte at 0, while position 1 reads the byte at 1. At the length, the
  // token and the count are both 0.
  EXPECT_EQ(NextScriptToken("AB", -1, 2, &count), uint32_t('A'));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(NextScriptToken("AB", 1, 2, &count), uint32_t('B'));
  EXPECT_EQ(NextScriptToken("AB", 2, 2, &count), 0u);
  EXPECT_EQ(count, 0);
  const char zero[] = {'a', '\0'};
  EXPECT_EQ(NextScriptToken(zero, 1, 2, &count), 1u);  // a zero byte is not the end
  EXPECT_EQ(NextScriptToken("\0", -1, 1, &count), 0u);
}

TEST(TextSearch, TruncateAndTrim) {
  Str255 s;
  SetP(s, "0123456789");
  PStrTruncate(s, 10);
  EXPECT_EQ(AsString(s), "0123456789");
  PStrTruncate(s, 11);
  EXPECT_EQ(AsString(s), "0123456789");
  PStrTruncate(s, 4);
  EXPECT_EQ(AsString(s), "0123");
  // A negative length empties the string, while one at or above the current length leaves it
  // alone.
  PStrTruncate(s, -2);
  EXPECT_EQ(AsString(s), "");
  struct Case {
    std::string text;
    std::string expected;
  };
  // Spaces go from both ends, then control bytes become '_' except in the last place. In " \t "
  // trimming leaves a lone tab, which is last and so stays.
  const Case cases[] = {{"  a\tb\t", "a_b\t"}, {"   ", ""},     {" \t ", "\t"},
                        {"a\x01\x02", "a_\x02"}, {"plain", "plain"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(Cleaned(c.text, TrimAndCleanPString), c.expected);
}
