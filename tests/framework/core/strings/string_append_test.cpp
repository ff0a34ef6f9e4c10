/*
 * Fills strings of the UTF-16, Mac and ANSI storages from bytes, C strings, counted strings and
 * UTF-16 sources, and checks which character set each source is read in. Results are compared as
 * UTF-16 through TextOf where only the characters matter, and as stored units through BytesOf
 * where the conversion itself is tested. Failing input is covered too: characters the target set
 * lacks, cut-off or too high UTF-8, and sets the target refuses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/framework/core/strings/string_test_support.h"

namespace {

using StringAppending = StringTest;

TEST_F(StringAppending, EightBitSourcesAreConvertedOrCopiedBySetFlag) {
  const struct {
    const char* name;
    int32_t kind;
    uint8_t byte;
    int32_t setFlag;
    std::u16string text;
  } cases[] = {
      {"ANSI e acute into Mac", kStorageMacInMem, 0xE9, 1, u"\u00E9"},
      {"Mac byte into Mac", kStorageMacInMem, 0xE9, 0, u"\u00C8"},
      {"-1 counts as ANSI", kStorageMacHandle, 0xE9, -1, u"\u00E9"},
      {"Mac into UTF-16", kStorageUniInMem, 0x8E, 0, u"\u00E9"},
      {"ANSI into UTF-16", kStorageUniHandle, 0xE9, 1, u"\u00E9"},
  };
  // The same byte goes in as a character, a C string and a counted string, so the expected text
  // appears three times.
  for (const auto& c : cases) {
    std::unique_ptr<VString> s(NewStringOfKind(c.kind));
    s->AppendChar(c.byte, c.setFlag);
    const char bytes[] = {char(c.byte), 0};
    s->AppendCString(bytes, c.setFlag);
    // The first byte is the length, so no terminator is needed.
    const unsigned char pstring[] = {1, c.byte};
    s->AppendPString(pstring, c.setFlag);
    EXPECT_EQ(TextOf(*s), c.text + c.text + c.text) << c.name;
  }
  VMacStr<8> mac;
  mac.AppendChar(0xE9, 1);
  // With the flag set, ANSI 0xE9 is converted to Mac 0x8E; with 0 the next call stores 0xE9
  // unchanged.
  EXPECT_EQ(BytesOf(mac), "\x8E");
  mac.AppendChar(0xE9, 0);
  EXPECT_EQ(BytesOf(mac), "\x8E\xE9");
  // The fixed pairs of the two 8-bit sets, both ways.
  VMacString fromAnsi;
  fromAnsi.AppendChar(0x80, 1);
  EXPECT_EQ(BytesOf(fromAnsi), "\xAD");
  VAnsiStr<8> fromMac;
  fromMac.AppendChar(0xAD, 0);
  EXPECT_EQ(BytesOf(fromMac), "\x80");
}

// In these forms -1 means the string's own set. In the plain forms above, -1 counts as ANSI even
// for a Mac string, so the two families can't be swapped.
TEST_F(StringAppending, AsFormsTakeTheStringsOwnSetForMinusOne) {
  VMacStr<8> mac;
  mac.AppendCStringAs("\x8E", -1);
  mac.AppendCharAs(0x8E, -1);
  const unsigned char pstring[] = {1, 0x8E};
  mac.AppendPStringAs(pstring, -1);
  EXPECT_EQ(BytesOf(mac), "\x8E\x8E\x8E");
  VStr<8> uni;  // a UTF-16 string counts as ANSI
  uni.AppendCStringAs("\xE9", -1);
  EXPECT_EQ(TextOf(uni), u"\u00E9");
}

TEST_F(StringAppending, UnicodeSourcesIntoEveryStorage) {
  // The first unit is the count and not text.
  const char16_t counted[] = {2, u'\u00E9', u'x'};
  for (int32_t kind : {kStorageUniInMem, kStorageMacHandle, kStorageAnsiInMem}) {
    std::unique_ptr<VString> s(NewStringOfKind(kind));
    s->AppendUniCString(u"a\u00E9");
    s->AppendUniPString(counted);
    s->AppendUniChar(u'!');
    EXPECT_EQ(TextOf(*s), u"a\u00E9\u00E9x!") << kind;
    const char16_t source[] = u"xyz\u00E9";
    s->SetUniAt(source, 2, 2);
    EXPECT_EQ(TextOf(*s), u"z\u00E9") << kind;
  }
  // A character the set lacks is dropped.
  VAnsiStr<8> ansi;
  ansi.AppendUniCString(u"a\u4E00b");
  EXPECT_EQ(BytesOf(ansi), "ab");
}

TEST_F(StringAppending, SetFromBytesBySet) {
  const uint8_t utf8[] = {'a', 0xC3, 0xA9, 0xC3};  // a, e acute, a cut-off lead byte
  const struct {
    const char* name;
    int32_t kind;
    const void* bytes;
    int32_t offset, count, set;
    std::u16string text;
  } cases[] = {
      {"UTF-8 into UTF-16", kStorageUniHandle, utf8, 0, 3, 3, u"a\u00E9"},
      {"a cut-off tail is left", kStorageUniInMem, utf8, 0, 4, 3, u"a\u00E9"},
      {"UTF-8 into Mac", kStorageMacInMem, utf8, 1, 2, 3, u"\u00E9"},
      {"UTF-8 into ANSI", kStorageAnsiHandle, utf8, 0, 3, 3, u"a\u00E9"},
      {"UTF-16 refuses set 2", kStorageUniInMem, "ab", 0, 2, 2, u"old"},
      {"Mac takes set 2 as ANSI", kStorageMacHandle, "\xE9", 0, 1, 2, u"\u00E9"},
      {"ANSI takes set 2 as Mac", kStorageAnsiInMem, "\x8E", 0, 1, 2, u"\u00E9"},
      {"own set copies", kStorageMacInMem, "xy\x8E", 2, 1, -1, u"\u00E9"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<VString> s(NewStringOfKind(c.kind));
    // The old text shows whether a refused set leaves the string alone or empties it.
    SetText(*s, "old");
    s->SetFromBytes(c.bytes, c.offset, c.count, c.set);
    EXPECT_EQ(TextOf(*s), c.text) << c.name;
  }
  // A code beyond U+10FFFF fails the conversion: the string stays as it was.
  const uint8_t tooHigh[] = {'a', 0xF7, 0xBF, 0xBF, 0xBF};
  VStr<8> s;
  SetText(s, "old");
  // The last four bytes would decode to 0x1FFFFF. The valid "a" before them isn't stored either,
  // so the conversion is all or nothing.
  s.SetFromBytes(tooHigh, 0, 5, 3);
  EXPECT_EQ(TextOf(s), u"old");
}

TEST_F(StringAppending, LongTextsConvertThroughAMemoryBlock) {
  std::string ansi(1500, '\xE9');
  VUniString uni;
  uni.SetAnsiCString(ansi.c_str());
  ASSERT_EQ(uni.GetLength(), 1500);
  // Positions count from 1, so 1500 is the last character and not one past it.
  EXPECT_EQ(uni.GetUniChar(1500), u'\u00E9');
  // Building a string from one of another set converts it; the chain ANSI, UTF-16, Mac, ANSI must
  // give back the bytes it began with.
  VMacString mac(&uni);
  EXPECT_EQ(BytesOf(mac), std::string(1500, '\x8E'));
  VAnsiString back(&mac);
  EXPECT_EQ(BytesOf(back), ansi);
}

}  // namespace
