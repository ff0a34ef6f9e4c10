/*
 * Covers searching and comparing strings across the UTF-16, Mac and ANSI classes. Searches answer
 * positions counted from 1, with 0 for not found. Comparisons answer 0 for equal text whatever set
 * either side is stored in, and ignore case unless a flag is given. The tests also pin down places
 * where the classes or similar methods differ, such as the scan direction of FindChar and the sign
 * that CompareChars gives.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/framework/core/strings/string_test_support.h"

namespace {

using StringSearch = StringTest;

TEST_F(StringSearch, FindFromAStartPosition) {
  const struct {
    const char* text;
    const char* find;
    int32_t start;
    int32_t flags;
    int32_t expected;
  } cases[] = {
      {"abcb", "b", 3, 0, 4},
      {"abcb", "b", 5, 0, 0},
      {"abcb", "b", 0, 0, 2},
      {"abcb", "bcb", 2, 0, 2},
      {"abcb", "bcbx", 1, 0, 0},
      {"aBc", "bc", 1, 0, 2},     // case-insensitive without the flag
      {"aBc", "bc", 1, 1, 0},     // case-sensitive with it
      {"xabcx", "ab@", 1, 0, 2},  // the wildcard ends the text to find
  };
  // One class of each character set runs the whole table, always with an ANSI string as the text
  // to find, so two of the three have to match across sets.
  for (int32_t kind : {kStorageUniHandle, kStorageMacInMem, kStorageAnsiHandle}) {
    for (const auto& c : cases) {
      std::unique_ptr<VString> s(NewStringOfKind(kind));
      SetText(*s, c.text);
      VAnsiStr<31> find;
      SetText(find, c.find);
      // A start of 0 acts like 1, and a start past the end finds nothing. From position 3 of
      // "abcb" the next "b" is at 4, though there is an earlier one at 2.
      EXPECT_EQ(s->Find(&find, c.start, c.flags), c.expected) << c.text << " " << c.find << " " << kind;
      EXPECT_EQ(s->FindCString(c.find, c.start, c.flags, 1), c.expected) << c.text << " " << c.find;
    }
  }
}

TEST_F(StringSearch, FindNeverFindsTextLongerThan255Characters) {
  std::string text(300, 'a');
  VUniString s;
  SetText(s, text.c_str());
  VUniString find;
  SetText(find, text.substr(0, 256).c_str());
  // The 256 letters do occur in the text of 300, so the 0 comes from the length limit alone.
  EXPECT_EQ(s.Find(&find, 1, 0), 0);
  SetText(find, text.substr(0, 255).c_str());
  // With 255 letters the search works again and matches right at the start position.
  EXPECT_EQ(s.Find(&find, 2, 0), 2);
}

TEST_F(StringSearch, FindCharForwardAndBackward) {
  VStr<8> uni;
  VAnsiStr<8> ansi;
  SetText(uni, "abca");
  SetText(ansi, "abca");
  // The search goes back from position 3 and finds the "a" at 1.
  EXPECT_EQ(uni.FindChar(u'a', 3, true), 1);
  EXPECT_EQ(ansi.FindChar(u'a', 3, true), 4);  // 8-bit strings scan forward
  EXPECT_EQ(uni.FindChar(u'a', 2, false), 4);
  // Going back from 2 never reaches the "c" at 3.
  EXPECT_EQ(uni.FindChar(u'c', 2, true), 0);
  EXPECT_EQ(uni.FindChar(u'a', 5, false), 0);
  // Unlike Find, a start of 0 is not moved up to 1 here.
  EXPECT_EQ(uni.FindChar(u'a', 0, false), 0);
  VMacStr<8> mac;
  mac.SetMacCString("x\x8E");
  // The character is given in UTF-16 and must match the Mac byte 0x8E.
  EXPECT_EQ(mac.FindChar(u'\u00E9', 1, false), 2);
}

TEST_F(StringSearch, ContainsCountAndCompareChars) {
  VStr<8> s;
  SetText(s, "aab");
  EXPECT_TRUE(s.Contains("ab"));
  EXPECT_TRUE(s.Contains("AB"));
  EXPECT_TRUE(s.Contains(""));
  EXPECT_FALSE(s.Contains("aabb"));
  EXPECT_FALSE(s.Contains("ba"));
  EXPECT_EQ(s.CountChar('a'), 2);
  EXPECT_EQ(s.CountChar('A'), 0);  // exact codes

  VMacString abcd;
  SetText(abcd, "abcd");
  // A string that goes on after the argument ends gives -1, and one that ends first gives 1, so
  // this sign is the reverse of the usual string order.
  EXPECT_EQ(abcd.CompareChars("abc"), -1);
  EXPECT_EQ(abcd.CompareChars("abcde"), 1);
  EXPECT_EQ(abcd.CompareChars("ABCD"), 0);
  EXPECT_NE(abcd.CompareChars("abce"), 0);
}

TEST_F(StringSearch, ComparisonsAgreeAcrossSourceForms) {
  VMacStr<15> mac;
  mac.SetMacCString("\x8E" "t\x8E");  // "ete" with acute accents
  VStr<15> uni;
  uni.SetUniCString(u"\u00E9t\u00E9");
  VAnsiString ansi;
  ansi.SetAnsiCString("\xE9t\xE9");
  EXPECT_EQ(mac.CompareTo(&uni, 0), 0);
  EXPECT_EQ(uni.CompareTo(&ansi, 0), 0);
  EXPECT_EQ(ansi.CompareTo(&mac, 1), 0);
  // The second argument names the set of the bytes: 1 for ANSI, 0 for Mac, and -1 for the string's
  // own.
  EXPECT_EQ(uni.CompareCString("\xE9t\xE9", 1, 0), 0);
  EXPECT_EQ(uni.CompareCString("\x8Et\x8E", 0, 0), 0);
  EXPECT_EQ(mac.CompareCString("\x8Et\x8E", -1, 0), 0);  // the string's own set
  // 0xC9 is the capital of 0xE9 in ANSI, so case is ignored for accented letters as well.
  EXPECT_TRUE(ansi.EqualsCString("\xC9T\xC9"));
  EXPECT_EQ(mac.CompareUniCString(u"\u00E9t\u00E9", 0), 0);
  // The count of 3 keeps the "X" out of the comparison.
  const char16_t counted[] = {3, u'\u00E9', u't', u'\u00E9', u'X'};
  EXPECT_EQ(ansi.CompareUniPString(counted, 0), 0);
  const unsigned char pstring[] = {3, 0x8E, 't', 0x8E};
  EXPECT_EQ(uni.ComparePString(pstring, 0, 0), 0);
  // A UTF-16 string's own set reads PString bytes as ANSI.
  const unsigned char ansiPString[] = {3, 0xE9, 't', 0xE9};
  EXPECT_EQ(uni.ComparePString(ansiPString, -1, 0), 0);

  VStr<15> a;
  VStr<15> b;
  SetText(a, "abc");
  SetText(b, "abd");
  EXPECT_EQ(a.CompareTo(&b, 0), -1);
  EXPECT_EQ(b.CompareTo(&a, 0), 1);
  // The cast picks the overload for values, which must order two strings the same way.
  EXPECT_EQ(a.CompareTo(static_cast<const VValue*>(&b), 0, kNoIndex), -1);
}

TEST_F(StringSearch, CompareToValueComparesOtherKindsThroughTheirText) {
  // A value whose text is "abc".
  class TextValue : public VValueSingle {
   public:
    TextValue() : VValueSingle(nullptr) {}
    VValue* Clone() const override { return nullptr; }
    int32_t GetValueKind() const override { return 3; }
    // Refuses a direct comparison, so a match below can only come from the text that GetString
    // supplies.
    int32_t CompareTo(const VValue*, int32_t, int32_t) const override { return kCannotCompare; }
    void GetString(VString* target, const VValue*, int32_t) const override { target->SetAnsiCString("abc"); }
  } value;
  VMacString s;
  SetText(s, "ABC");
  EXPECT_EQ(s.CompareToValue(&value, 0), 0);
  // With the flag set, "ABC" and "abc" differ, which shows that the flag reaches the text
  // comparison.
  EXPECT_NE(s.CompareToValue(&value, 1), 0);
}

TEST_F(StringSearch, NullStringsSortFirst) {
  VStr<8> value;
  VStr<8> other;
  SetText(other, "a");
  value.SetNull(1);
  EXPECT_EQ(value.CompareTo(&other, 0), -1);
  EXPECT_EQ(other.CompareTo(&value, 0), 1);
  // Searching for a null string finds nothing.
  EXPECT_EQ(other.Find(&value, 1, 0), 0);
}

}  // namespace
