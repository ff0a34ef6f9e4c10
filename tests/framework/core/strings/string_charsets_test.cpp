/*
 * Checks how strings leave their classes: as counted or terminated text, raw bytes, handles,
 * four-character codes and HTML, in a chosen character set. The return paths from handles and the
 * plain helpers for raw C and counted strings are tested as well. Much of it concerns limits,
 * since a size may include the terminator and a conversion can stop one character earlier than a
 * plain copy. Each test that uses strings first builds a ConverterFixture, which is destroyed
 * after the strings declared below it.
 */
#include "framework/core/strings/string_charsets.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/strings/vansi_string.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

std::string P(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The size comes from the memory manager, so zero bytes inside the text or at its end are part of
// the result.
std::string HandleBytes(Handle h) {
  return std::string(*h, size_t(gMemoryMgr->GetHandleSize(h)));
}

// "été" in each class.
void SetEte(VString* s) { s->SetUniCString(u"\u00E9t\u00E9"); }

}  // namespace

TEST(StringExport, PStringsByCharacterSet) {
  ConverterFixture fixture;
  VStr<15> uni;
  VMacStr<15> mac;
  VAnsiStr<15> ansi;
  SetEte(&uni);
  SetEte(&mac);
  SetEte(&ansi);
  struct Case {
    const VString* string;
    int32_t set;
    std::string expected;
  };
  const Case cases[] = {
      {&uni, kCharSetMac, "\x8Et\x8E"},   {&uni, kCharSetAnsi, "\xE9t\xE9"},
      {&uni, kCharSetOwn, "\xE9t\xE9"},   // any other set is served as ANSI
      {&mac, kCharSetOwn, "\x8Et\x8E"},   {&mac, kCharSetAnsi, "\xE9t\xE9"},
      {&mac, kCharSetUtf8, "\xE9t\xE9"},  {&ansi, kCharSetMac, "\x8Et\x8E"},
      {&ansi, kCharSetUnicode, ""},       // nothing from an ANSI string
  };
  for (const Case& c : cases) {
    Str255 p;
    // A set the string can't serve isn't an error: UTF-16 and Mac strings answer in ANSI, while
    // the ANSI string asked for UTF-16 gives an empty result.
    c.string->GetPString(p, 255, c.set);
    EXPECT_EQ(P(p), c.expected) << c.string->GetCharSet() << " to " << c.set;
  }
}

TEST(StringExport, AConversionStopsOneShortOfTheMaximum) {
  ConverterFixture fixture;
  VStr<255> uni;
  VMacStr<255> mac;
  for (int32_t i = 0; i < 255; ++i) {
    uni.AppendUniChar(u'x');
    mac.AppendUniChar(u'x');
  }
  Str255 p;
  // UTF-16 to Mac is a conversion and yields 254 of the 255 characters; the Mac string below is
  // copied in its own set and yields all 255.
  uni.GetPString(p, 255, kCharSetMac);
  EXPECT_EQ(p[0], 254);
  mac.GetPString(p, 255, kCharSetMac);
  EXPECT_EQ(p[0], 255);

  // The ones are markers: size 3 leaves room for "xx" and its terminator, and the fourth byte must
  // stay 1.
  char c[4] = {1, 1, 1, 1};
  uni.GetCString(c, 3, kCharSetAnsi);
  EXPECT_EQ(std::string(c), "xx");
  EXPECT_EQ(c[3], 1);  // nothing past the size
}

TEST(StringExport, UnicodeForms) {
  ConverterFixture fixture;
  VMacStr<15> mac;
  SetEte(&mac);
  VStr<15> uni;
  SetEte(&uni);

  char16_t p[8] = {};
  // The UTF-16 string is copied without conversion, so a maximum of 2 gives 2 characters.
  uni.GetUniPString(p, 2);
  EXPECT_EQ(std::u16string(p + 1, p[0]), u"\u00E9t");
  mac.GetUniPString(p, 2);  // a conversion stops one short
  EXPECT_EQ(std::u16string(p + 1, p[0]), u"\u00E9");

  char16_t z[8];
  mac.GetUniCString(z, 8);
  EXPECT_EQ(std::u16string(z), u"\u00E9t\u00E9");
  // Here the size includes the terminator, so 3 leaves room for two characters.
  uni.GetUniCString(z, 3);
  EXPECT_EQ(std::u16string(z), u"\u00E9t");

  // Both kinds write at the index.
  char16_t at[8] = {u'-', u'-', u'-', u'-', u'-', u'-', u'-', u'-'};
  // The index counts from 0 into the target, and the result is the number of units written,
  // without a terminator.
  EXPECT_EQ(uni.GetUniChars(at, 2, 3), 3);
  EXPECT_EQ(std::u16string(at, 5), u"--\u00E9t\u00E9");
  char16_t at2[8] = {u'-', u'-', u'-', u'-', u'-', u'-', u'-', u'-'};
  // Converting from Mac stops one short: 2 units land at indexes 2 and 3, and the dash at index 4
  // stays.
  EXPECT_EQ(mac.GetUniChars(at2, 2, 3), 2);
  EXPECT_EQ(std::u16string(at2, 5), u"--\u00E9t-");
  // A negative index writes nothing and answers 0.
  EXPECT_EQ(mac.GetUniChars(at2, -1, 3), 0);
}

TEST(StringExport, TextBytesInEverySet) {
  ConverterFixture fixture;
  VStr<15> uni;
  uni.SetUniChar(u'\u00E9');
  VMacStr<15> mac;
  SetEte(&mac);
  struct Case {
    const VString* string;
    int32_t set;
    int32_t size;
    std::string expected;
  };
  const Case cases[] = {
      {&uni, kCharSetUtf8, 8, "\xC3\xA9"},
      {&uni, kCharSetUtf8, 1, ""},  // the character does not fit
      {&uni, kCharSetMac, 8, "\x8E"},
      {&uni, kCharSetOwn, 8, std::string("\xE9\x00", 2)},  // whole characters in memory order
      {&uni, kCharSetUnicode, 1, ""},
      {&mac, kCharSetUtf8, 8, "\xC3\xA9t\xC3\xA9"},
      {&mac, kCharSetOwn, 2, "\x8Et"},
      {&mac, kCharSetAnsi, 8, "\xE9t\xE9"},
      {&mac, kCharSetUnicode, 8, ""},  // an 8-bit string gives no UTF-16
  };
  for (const Case& c : cases) {
    char out[8];
    int32_t n = c.string->GetTextBytes(out, c.size, c.set);
    // The bytes carry no terminator and may hold zeros, so only the returned count tells where
    // they end.
    EXPECT_EQ(std::string(out, size_t(n)), c.expected) << c.string->GetCharSet() << " to " << c.set;
  }
  char out[4];
  EXPECT_EQ(mac.GetBytes(out, 4), 3);
  EXPECT_EQ(out[0], '\x8E');
}

TEST(StringExport, HandlesHoldTheTextWithOrWithoutTerminator) {
  ConverterFixture fixture;
  VMacStr<15> mac;
  SetEte(&mac);
  // The caller has to dispose of this handle; both copies below reuse it.
  Handle h = mac.NewHandleWithText(kCharSetAnsi, false);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleBytes(h), "\xE9t\xE9");
  // The handle is resized to fit: 3 bytes of text become 4 with the terminator.
  mac.CopyToHandle(h, kCharSetAnsi, true);
  EXPECT_EQ(HandleBytes(h), std::string("\xE9t\xE9\0", 4));
  // UTF-16 takes two bytes for each unit and for the terminator: 3 * 2 + 2 = 8.
  mac.CopyToHandle(h, kCharSetUnicode, true);
  EXPECT_EQ(HandleBytes(h), std::string("\xE9\0t\0\xE9\0\0\0", 8));
  gMemoryMgr->DisposeHandle(h);
}

TEST(StringExport, SetFromHandleDropsOneTrailingTerminator) {
  ConverterFixture fixture;
  Handle h = gMemoryMgr->NewHandleFromBytes("ab\0", 3);
  VStr<15> uni;
  // Starting from null shows that setting the text also clears the null state.
  uni.SetNull(1);
  uni.SetFromHandle(h, kCharSetAnsi);
  EXPECT_EQ(uni.GetLength(), 2);
  EXPECT_FALSE(uni.IsNull());

  VMacStr<15> mac;
  mac.SetFromHandle(h, kCharSetUnicode);  // "ab" as one UTF-16 unit, then a lone byte
  EXPECT_EQ(mac.GetLength(), 0);          // U+6261 has no Mac byte
  gMemoryMgr->DisposeHandle(h);

  const char16_t units[] = {u'\u00E9', u'x', 0};
  // Six bytes are three units; the last is the zero unit that gets dropped, leaving two
  // characters.
  h = gMemoryMgr->NewHandleFromBytes(units, 6);
  mac.SetFromHandle(h, kCharSetUnicode);
  Str255 p;
  mac.GetPString(p, 255, kCharSetOwn);
  EXPECT_EQ(P(p), "\x8Ex");
  gMemoryMgr->DisposeHandle(h);

  // A null handle empties the string instead of leaving the old text.
  mac.SetFromHandle(nullptr, kCharSetOwn);
  EXPECT_EQ(mac.GetLength(), 0);
}

TEST(StringExport, FourCharCodes) {
  ConverterFixture fixture;
  VStr<15> s;
  s.SetUniCString(u"TEXTmore");
  FourCharCode code = 0;
  // Only the first four characters count, with the first in the highest byte. Shorter text is
  // filled with zeros at the low end, as "ab" gives 0x61620000.
  s.GetFourCharCode(&code);
  EXPECT_EQ(code, FourCC("TEXT"));
  s.SetUniCString(u"ab");
  s.GetFourCharCode(&code);
  EXPECT_EQ(code, 0x61620000u);
}

TEST(StringExport, HtmlFormOfEveryCharacter) {
  ConverterFixture fixture;
  VMacStr<15> mac;
  mac.SetUniCString(u"a<\u00E9");
  Handle h = nullptr;
  // The stream puts the handle it fills into h, which the test disposes of afterwards.
  VHandleStream stream(&h);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  // The Mac byte for e acute must be turned into its Unicode character first, or the name
  // "&eacute;" would not be found.
  mac.WriteHtmlTo(&stream);
  ASSERT_EQ(stream.CloseWrite(true), 0);
  EXPECT_EQ(HandleBytes(h), "a&lt;&eacute;");
  gMemoryMgr->DisposeHandle(h);
}

TEST(RawText, LengthsAndCopies) {
  EXPECT_EQ(PStringLength("abc"), 3);
  EXPECT_EQ(UniCStringLength(u"ab"), 2);
  char c[8];
  CopyCString("xyz", c);
  EXPECT_EQ(std::string(c), "xyz");

  Str255 p;
  // Takes 3 bytes from offset 1, counted from 0. A negative count, as in the next call, gives an
  // empty string.
  PStringFromBytes(p, "hello", 1, 3);
  EXPECT_EQ(P(p), "ell");
  PStringFromBytes(p, "hello", 0, -4);
  EXPECT_EQ(p[0], 0);

  struct Case {
    const char* cstring;
    int32_t size;
    std::string pstring;
  };
  const Case cases[] = {{"abcdef", 4, "abc"}, {"ab", 10, "ab"}, {"ab", 1, ""}};
  for (const Case& k : cases) {
    // The size includes room for a terminator: 4 keeps three characters and 1 keeps none.
    CStringToPString(k.cstring, p, k.size);
    EXPECT_EQ(P(p), k.pstring) << k.cstring << " " << k.size;
    Str255 copy;
    // The literal is split because \x06 would otherwise take the letters after it as more
    // hexadecimal digits. The result is read as a counted string: size 4 gives length 3, and size
    // 10 gives all 6.
    CopyPStringToCString(reinterpret_cast<ConstStringPtr>("\x06" "abcdef"), copy, k.size);
    EXPECT_EQ(copy[0], std::min(6, k.size - 1));
  }
  PStringToCString(reinterpret_cast<ConstStringPtr>("\x05" "hello"), c, 4);
  EXPECT_EQ(std::string(c), "hel");
  PStringToCString(reinterpret_cast<ConstStringPtr>("\x02" "hi"), c, 8);
  EXPECT_EQ(std::string(c), "hi");
}
