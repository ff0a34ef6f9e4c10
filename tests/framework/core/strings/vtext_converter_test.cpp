/*
 * Tests the converter behind gTextConverter, which maps text between Mac, ANSI, UTF-16 and UTF-8,
 * changes case, classifies characters and compares strings. Most tests first build a
 * ConverterFixture, whose optional language selects the tables, and then work through the global
 * while the fixture lives. The stepping conversions take source and destination pointers by
 * reference, advance both and answer false when the destination is full. The UTF-8 conversions
 * report counts instead. The direct Mac and ANSI byte conversions are static, follow the global
 * converter's language and also work without one.
 */
#include "framework/core/strings/vtext_converter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/varray_list.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

// The result's length comes from how far the destination pointer moved, so zero bytes would
// survive. The text must fit in 64 bytes, or the expectation fails.
std::string ToAnsi(const std::u16string& text) {
  uint8_t out[64];
  uint8_t* d = out;
  const char16_t* s = text.data();
  EXPECT_TRUE(gTextConverter->ToAnsiFromUnicode(s, d, out + 64, int32_t(text.size())));
  return std::string(reinterpret_cast<char*>(out), size_t(d - out));
}

}  // namespace

TEST(TextConverter, LanguagesChooseTheirScript) {
  struct Case {
    int32_t language;
    int32_t script;
  };
  // The whole number decides, not just its low ten bits, which name the main language: 3098, 4122
  // and 0x041A share the low part 26 but give 8, -1 and 10.
  const Case cases[] = {{1033, 0}, {3084, 0}, {1041, 1}, {4100, 2}, {2052, 3}, {1042, 4}, {16385, 5},
                        {1029, 9}, {3098, 8}, {1055, 16}, {4122, -1}, {0x041A, 10}};
  for (const Case& c : cases) EXPECT_EQ(VTextConverter::ScriptOfLanguage(c.language), c.script) << c.language;
}

TEST(TextConverter, LoadsTheTablesOfTheLanguage) {
  ConverterFixture fixture(1033);
  ASSERT_EQ(fixture.Status(), 0);
  for (int32_t i = 0; i < VTextConverter::kTableCount; ++i)
    EXPECT_NE(gTextConverter->GetTable(VTextConverter::TableIndex(i)), nullptr) << i;
  EXPECT_EQ(gTextConverter->GetLanguage(), 1033);

  // Tables already loaded stay when the language changes.
  Handle roman = gTextConverter->GetTable(VTextConverter::kMacToUnicode);
  EXPECT_EQ(gTextConverter->SetLanguage(1029), 0);
  // The same handle means that the table was not reloaded, although SetLanguage answered 0. A test
  // that needs another language's tables therefore starts with a new fixture.
  EXPECT_EQ(gTextConverter->GetTable(VTextConverter::kMacToUnicode), roman);
}

TEST(TextConverter, CzechLoadsTheCentralEuropeanTables) {
  ConverterFixture fixture(1029);
  ASSERT_EQ(fixture.Status(), 0);
  // These two bytes tell the table sets apart: in the Western sets 0x81 is A with ring and 0xA5 is
  // the yen sign.
  EXPECT_EQ(gTextConverter->MacCharToUnicode(0x81), u'\u0100');   // A with macron
  EXPECT_EQ(gTextConverter->AnsiCharToUnicode(0xA5), u'\u0104');  // A with ogonek
}

TEST(TextConverter, SublanguageWithoutEntryUsesItsLanguage) {
  ConverterFixture fixture(4122);  // Croatian (Bosnia): script of 0x041A, which ships no tables
  EXPECT_EQ(fixture.Status(), kConverterTableMissing);
  // The requested language is kept even though its tables could not be loaded.
  EXPECT_EQ(gTextConverter->GetLanguage(), 4122);
}

TEST(TextConverter, MissingOrDamagedTablesAreReported) {
  ConverterFixture fixture(1028);  // script 2: only a damaged 'winu'
  EXPECT_EQ(fixture.Status(), kConverterTableMissing);
  // A damaged table counts as missing: the slot stays null instead of holding unusable data.
  EXPECT_EQ(gTextConverter->GetTable(VTextConverter::kAnsiToUnicode), nullptr);
  EXPECT_EQ(gTextConverter->GetTable(VTextConverter::kMacToUnicode), nullptr);
  // Case and class tables do not depend on the script.
  EXPECT_NE(gTextConverter->GetTable(VTextConverter::kUpperAccents), nullptr);
  EXPECT_NE(gTextConverter->GetTable(VTextConverter::kClass3), nullptr);
  // Without tables only the ASCII half converts.
  EXPECT_EQ(gTextConverter->MacCharToUnicode('A'), u'A');
  // A character that cannot be converted comes back as 0.
  EXPECT_EQ(gTextConverter->MacCharToUnicode(0x8E), 0);
}

TEST(TextConverter, StartUpFallsBackToEnglish) {
  const char* old = getenv("LC_ALL");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards that
  // pointer only tells whether the variable was set.
  std::string saved = old != nullptr ? old : "";
  setenv("LC_ALL", "el_GR.UTF-8", 1);  // Greek: no tables ship
  {
    ConverterFixture fixture;  // opens the tables; InitTextConverter replaces its converter
    // False reports that the language from the environment failed, but a working English converter
    // is in place all the same.
    EXPECT_FALSE(InitTextConverter());
    EXPECT_EQ(gTextConverter->GetLanguage(), 1033);
    EXPECT_EQ(gTextConverter->MacCharToUnicode(0x8E), u'\u00E9');
  }
  if (old != nullptr)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(TextConverter, SingleByteSetsMapThroughUnicode) {
  ConverterFixture fixture;
  struct Case {
    uint8_t mac;
    uint8_t ansi;
    char16_t unicode;
  };
  const Case cases[] = {
      {'A', 'A', u'A'},
      {0x8E, 0xE9, u'\u00E9'},  // e acute
      {0xD2, 0x93, u'\u201C'},  // left double quote
      {0xCA, 0xA0, u'\u00A0'},  // no-break space
      {0xDB, 0xA4, u'\u00A4'},  // currency sign, at its place in the older Mac set
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gTextConverter->MacCharToUnicode(c.mac), c.unicode) << int(c.mac);
    EXPECT_EQ(gTextConverter->AnsiCharToUnicode(c.ansi), c.unicode) << int(c.ansi);
    uint8_t byte = 0;
    uint8_t* d = &byte;
    const char16_t* s = &c.unicode;
    // The end pointer lies one byte behind the destination, so exactly one byte fits.
    EXPECT_TRUE(gTextConverter->ToMacFromUnicodeChar(s, d, &byte + 1));
    EXPECT_EQ(byte, c.mac);
    // The previous call advanced both pointers, so they have to be set again before the next
    // conversion.
    s = &c.unicode;
    d = &byte;
    EXPECT_TRUE(gTextConverter->ToAnsiFromUnicodeChar(s, d, &byte + 1));
    EXPECT_EQ(byte, c.ansi);
  }
  // The euro has no place of its own in the older Mac set: it takes the currency sign's.
  EXPECT_EQ(ToAnsi(u"\u20AC"), "\x80");
  uint8_t mac[4];
  uint8_t* d = mac;
  const char16_t* euro = u"\u20AC";
  EXPECT_TRUE(gTextConverter->ToMacFromUnicode(euro, d, mac + 4, 1));
  // 0xDB reads back as the currency sign, as the table above shows, so a euro does not survive a
  // trip through this Mac set.
  EXPECT_EQ(mac[0], 0xDB);
}

TEST(TextConverter, SteppingConversionsStopAtTheDestinationEnd) {
  ConverterFixture fixture;
  // A character the target lacks is dropped without failing.
  EXPECT_EQ(ToAnsi(u"a\u4E00b"), "ab");

  const uint8_t text[] = {'a', 0x8E, 'b', 'c', 0};
  char16_t out[3] = {0, 0, 0};
  const uint8_t* s = text;
  char16_t* d = out;
  // Four bytes are offered but there is room for two units. The source stops after 0x8E, at 'b',
  // so a caller could go on from there with a fresh buffer.
  EXPECT_FALSE(gTextConverter->ToUnicodeFromMac(s, d, out + 2, 4));
  EXPECT_EQ(s, text + 2);
  EXPECT_EQ(d, out + 2);
  EXPECT_EQ(out[1], u'\u00E9');
  EXPECT_EQ(out[2], 0);  // never written past the end

  s = text;
  d = out;
  char16_t wide[8];
  d = wide;
  // This form takes no count: the zero byte ends the text and is neither converted nor passed.
  EXPECT_TRUE(gTextConverter->ToUnicodeFromMacCString(s, d, wide + 8));
  EXPECT_EQ(std::u16string(wide, d), u"a\u00E9bc");
  EXPECT_EQ(*s, 0);  // stops at the zero byte

  const char16_t* u = u"\u00E9\u00E9\u00E9";
  uint8_t bytes[2];
  uint8_t* b = bytes;
  EXPECT_FALSE(gTextConverter->ToMacFromUnicodeCString(u, b, bytes + 2));
  EXPECT_EQ(b - bytes, 2);
  EXPECT_EQ(bytes[0], 0x8E);
}

TEST(TextConverter, MultiByteSetsFindTheirSequences) {
  ConverterFixture fixture(1041);  // the tests' two-byte tables
  const uint8_t text[] = {'A', 0x81, 0x40, 0xB1, 0x88, 0x9F, 0x99, 0x99, 0x88};
  char16_t out[16];
  const uint8_t* s = text;
  char16_t* d = out;
  // 'A' gives one unit, 0x81 0x40 gives U+3000, 0xB1 stands alone as U+FF71 and 0x88 0x9F gives
  // U+4E9C. The last three bytes give nothing, yet they count as consumed and the answer is true.
  EXPECT_TRUE(gTextConverter->ToUnicodeFromAnsi(s, d, out + 16, int32_t(sizeof text)));
  // 0x99 0x99 is in no entry and the last byte starts a cut-short sequence:
  // each unknown byte is dropped.
  EXPECT_EQ(std::u16string(out, d), u"A\u3000\uFF71\u4E9C");
  EXPECT_EQ(s, text + sizeof text);

  EXPECT_EQ(ToAnsi(u"\u3000x\uFF71"), std::string("\x81\x40x\xB1", 4));
  const char16_t* u = u"\u3000";
  uint8_t one[1];
  uint8_t* b = one;
  EXPECT_FALSE(gTextConverter->ToAnsiFromUnicode(u, b, one + 1, 1));  // two bytes do not fit in one
  // A two-byte sequence is written whole or not at all, so the destination pointer has not moved.
  EXPECT_EQ(b, one);
}

TEST(TextConverter, Utf8ReadsAndStopsByItsRules) {
  ConverterFixture fixture;
  struct Case {
    std::string bytes;
    std::u16string text;
    int32_t used;
    bool answer;
  };
  // The third value is the number of bytes consumed. For "ab" plus a lone lead byte it is 2 with a
  // true answer, so a caller can put the remaining byte in front of its next block. In the middle
  // of the text a broken lead becomes U+FFFD and the byte after it is read afresh, which is why
  // 'x' survives.
  const Case cases[] = {
      {"a\xC3\xA9", u"a\u00E9", 3, true},
      {"\xF0\x9F\x98\x80", u"\U0001F600", 4, true},
      {"ab\xC3", u"ab", 2, true},             // cut short: the lead byte is not consumed
      {"a\xE4\xB8", u"a", 1, true},
      {"\xF4\x90\x80\x80z", u"", 0, false},   // beyond U+10FFFF
      {"\xFFx", u"\uFFFDx", 2, true},         // a byte that starts nothing
      {"\xC3x", u"\uFFFDx", 2, true},         // a lead without its follower
      {"\xED\xA0\x80", u"\uFFFD", 3, true},   // an encoded surrogate
  };
  for (const Case& c : cases) {
    char16_t out[8];
    // Starting at -1 shows that the call sets both counts, even when it consumes and writes
    // nothing.
    int32_t used = -1, written = -1;
    bool answer = gTextConverter->ToUnicodeFromUtf8(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                    int32_t(c.bytes.size()), &used, out, 8, &written);
    EXPECT_EQ(answer, c.answer) << c.bytes;
    EXPECT_EQ(used, c.used) << c.bytes;
    EXPECT_EQ(std::u16string(out, size_t(written)), c.text) << c.bytes;
  }
  // A full destination stops the conversion with false.
  char16_t two[2];
  int32_t used, written;
  const char* bytes = "abc";
  EXPECT_FALSE(gTextConverter->ToUnicodeFromUtf8(reinterpret_cast<const uint8_t*>(bytes), 3, &used, two, 2,
                                                 &written));
  // Both counts are valid after a false answer too: two bytes were read and two units written, and
  // 'c' is still to come.
  EXPECT_EQ(used, 2);
  EXPECT_EQ(written, 2);
}

TEST(TextConverter, Utf8WritesByValue) {
  ConverterFixture fixture;
  struct Case {
    std::u16string text;
    int32_t capacity;
    std::string bytes;
    int32_t used;
  };
  // The last value counts UTF-16 units, not characters, so U+1F600 uses 2. With a capacity of 3,
  // 'a' takes one byte and the euro would need three more, so the conversion ends with 1 unit
  // used.
  const Case cases[] = {
      {u"\u00E9", 8, "\xC3\xA9", 1},
      {u"a\u20AC", 8, "a\xE2\x82\xAC", 2},
      {u"\U0001F600", 8, "\xF0\x9F\x98\x80", 2},
      {u"a\u20AC", 3, "a", 1},                                   // stops before what does not fit
      {std::u16string(u"a\xD83D", 2), 8, "a", 1},               // a high surrogate last: kept back
      {std::u16string(u"\xD83Dz", 2), 8, "\xEF\xBF\xBDz", 2},  // no partner
      {std::u16string(u"\xDE00", 1), 8, "\xEF\xBF\xBD", 1},
  };
  for (const Case& c : cases) {
    uint8_t out[8];
    int32_t used = -1, written = -1;
    // The answer is true even when the text did not fit or a surrogate was kept back. Only
    // comparing the used count with the length shows that something is left.
    EXPECT_TRUE(gTextConverter->ToUtf8FromUnicode(c.text.data(), int32_t(c.text.size()), &used, out, c.capacity,
                                                  &written));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(written)), c.bytes);
    EXPECT_EQ(used, c.used);
  }
}

TEST(TextConverter, WesternMacAndAnsiBytesArePairedBothWays) {
  ConverterFixture fixture(1033);
  uint8_t all[256], mac[256], back[256];
  for (int32_t i = 0; i < 256; ++i) all[i] = uint8_t(i);
  const uint8_t* s = all;
  uint8_t* d = mac;
  ASSERT_TRUE(VTextConverter::ToMacFromAnsi(s, d, mac + 256, 256));
  s = mac;
  d = back;
  ASSERT_TRUE(VTextConverter::ToAnsiFromMac(s, d, back + 256, 256));
  // Getting all 256 values back proves that no two bytes share a partner in either direction.
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(back[i], i) << i;  // inverse permutations
  // The ANSI euro gets a byte of its own here. Going through UTF-16 it would land on 0xDB, which
  // already belongs to 0xA4, and the round trip would fail.
  EXPECT_EQ(mac[0x80], 0xAD);
  EXPECT_EQ(mac[0xE9], 0x8E);
  EXPECT_EQ(mac[0xA4], 0xDB);
  EXPECT_EQ(mac[0xFE], 0xB9);
  EXPECT_EQ(mac['z'], 'z');

  // No room: false, and nothing past the end.
  uint8_t small[2] = {0, 0};
  s = all + 0x80;
  d = small;
  // Two bytes are asked for, but the end pointer leaves room for one.
  EXPECT_FALSE(VTextConverter::ToMacFromAnsi(s, d, small + 1, 2));
  EXPECT_EQ(small[1], 0);
}

TEST(TextConverter, MacAndAnsiBytesFollowTheLanguage) {
  // The same two bytes go through each language below, so any difference comes from the
  // converter's language.
  const uint8_t ansi[] = {0xA5, 0xE9};
  uint8_t out[4];
  {
    ConverterFixture fixture(1041);  // copied unchanged
    const uint8_t* s = ansi;
    uint8_t* d = out;
    EXPECT_TRUE(VTextConverter::ToMacFromAnsi(s, d, out + 4, 2));
    EXPECT_EQ(out[0], 0xA5);
  }
  {
    ConverterFixture fixture(1029);  // through UTF-16 with the Central European tables
    const uint8_t* s = ansi;
    uint8_t* d = out;
    // 0xA5 becomes U+0104 and then 0x84; 0xE9 becomes U+00E9 and then 0x8E.
    EXPECT_TRUE(VTextConverter::ToMacFromAnsi(s, d, out + 4, 2));
    EXPECT_EQ(d - out, 2);
    EXPECT_EQ(out[0], 0x84);  // A with ogonek
    EXPECT_EQ(out[1], 0x8E);  // e acute
  }
  // With no converter the English pairs serve.
  VTextConverter* saved = gTextConverter;
  gTextConverter = nullptr;
  const uint8_t* s = ansi + 1;
  uint8_t* d = out;
  EXPECT_TRUE(VTextConverter::ToMacFromAnsi(s, d, out + 4, 1));
  EXPECT_EQ(out[0], 0x8E);
  gTextConverter = saved;
}

TEST(TextConverter, CaseMapsKeepOrDropAccents) {
  ConverterFixture fixture;
  struct Case {
    std::u16string text;
    bool upper;
    bool accents;
    std::u16string expected;
  };
  // The second flag keeps accents when true; when false, e acute ends up as a plain E or e. Digits
  // pass unchanged, and the last row leaves Latin-1: y with diaeresis goes to U+0178, followed by
  // a Greek and a Cyrillic letter.
  const Case cases[] = {
      {u"abc\u00E9z1", true, true, u"ABC\u00C9Z1"},
      {u"abc\u00E9z1", true, false, u"ABCEZ1"},
      {u"\u00C9A\u00D1", false, true, u"\u00E9a\u00F1"},
      {u"\u00C9A\u00D1", false, false, u"ean"},
      {u"\u00FF\u03C3\u0430", true, true, u"\u0178\u03A3\u0410"},
  };
  for (const Case& c : cases) {
    // The maps work in place on a copy and keep the number of units.
    std::u16string text = c.text;
    if (c.upper)
      gTextConverter->MapUpper(text.data(), int32_t(text.size()), c.accents);
    else
      gTextConverter->MapLower(text.data(), int32_t(text.size()), c.accents);
    EXPECT_EQ(text, c.expected);
  }
  EXPECT_EQ(gTextConverter->UpperChar(u'\u00E0', true), u'\u00C0');
  EXPECT_EQ(gTextConverter->LowerChar(u'Q', false), u'q');
}

TEST(TextConverter, CharacterClasses) {
  ConverterFixture fixture;
  struct Case {
    char16_t c;
    bool classes[4];
  };
  // The classes overlap and do not cover everything: a space is in classes 2 and 3, while '$' is
  // in none. Accented letters share class 0 with plain ones.
  const Case cases[] = {
      {u'a', {true, false, false, false}},      {u'\u00E9', {true, false, false, false}},
      {u'7', {false, true, false, false}},      {u' ', {false, false, true, true}},
      {u'-', {false, false, true, false}},      {u'\u3002', {false, false, true, false}},
      {u'$', {false, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gTextConverter->IsInClass0(c.c), c.classes[0]) << int(c.c);
    EXPECT_EQ(gTextConverter->IsInClass1(c.c), c.classes[1]) << int(c.c);
    EXPECT_EQ(gTextConverter->IsInClass2(c.c), c.classes[2]) << int(c.c);
    EXPECT_EQ(gTextConverter->IsInClass3(c.c), c.classes[3]) << int(c.c);
  }
}

TEST(TextConverter, CompareCharsFoldsLowCodesAndAsksTheLocaleForHighOnes) {
  ConverterFixture fixture;
  struct Case {
    char16_t a;
    char16_t b;
    int32_t caseSensitive;
    int32_t expected;
  };
  // Folding goes to upper case, and the direction matters for codes between the two alphabets: '['
  // is 91, above 'A' at 65 but below 'a' at 97, so folding to lower case would reverse that
  // result.
  const Case cases[] = {
      {u'a', u'A', 0, 0},        {u'a', u'A', 1, 1},   {u'A', u'a', 1, -1},
      {u'a', u'b', 0, -1},       {u'[', u'a', 0, 1},   // '[' (91) against folded 'A' (65)
      {u'\u00C0', u'z', 0, 1},   // 192 folds to 256
      {u'\u00E9', u'\u00C9', 0, 0}, {u'\u00E9', u'\u00E9', 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gTextConverter->CompareChars(c.a, c.b, c.caseSensitive), c.expected) << int(c.a) << " " << int(c.b);
  // Only inequality is checked, because the order of the two accented letters is up to the locale.
  EXPECT_NE(gTextConverter->CompareChars(u'\u00E9', u'\u00C9', 1), 0);
}

TEST(TextConverter, CompareUniTextWithTheWildcard) {
  ConverterFixture fixture;
  VTextConverter& tc = *gTextConverter;
  struct Case {
    const char16_t* value;
    const char16_t* pattern;
    int32_t expected;
  };
  // With '@' at the end of the pattern only the part before it is compared. "abcdef" matches
  // "abc@" on its first three characters, "abd" is greater at the third, and a bare "@" matches
  // even an empty value.
  const Case cases[] = {
      {u"abcdef", u"abc@", 0}, {u"ABC", u"abc@", 0}, {u"abd", u"abc@", 1},
      {u"", u"@", 0},          {u"zz", u"@", 0},
      {u"ab", u"abc@", -1},    // shorter than the prefix: ordinary text
      {u"abc", u"abc", 0},     {u"ab", u"abc", -1}, {u"abc", u"ab", 1}, {u"ABC", u"abd", -1},
  };
  // The final 0 ignores case, which is why "ABC" equals "abc" in the table.
  auto compare = [&](const char16_t* v, const char16_t* p) {
    std::u16string a(v), b(p);
    return tc.CompareUniText(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), 0);
  };
  for (const Case& c : cases) {
    std::u16string v(c.value), p(c.pattern);
    EXPECT_EQ(compare(c.value, c.pattern), c.expected) << std::string(v.begin(), v.end()) << " / "
                                                       << std::string(p.begin(), p.end());
  }
  tc.EnableWildcard(false);
  // Now '@' is an ordinary character with code 64. The fourth character 'd' folds to 68, so the
  // value is greater.
  EXPECT_EQ(compare(u"abcdef", u"abc@"), 1);
  tc.EnableWildcard(true);
  tc.SetWildcard(u'*');
  EXPECT_EQ(compare(u"abcdef", u"abc*"), 0);

  // A null pointer with length 0 acts as an empty text: equal to another one and less than any
  // character.
  EXPECT_EQ(tc.CompareUniText(nullptr, 0, nullptr, 0, 0), 0);
  EXPECT_EQ(tc.CompareUniText(nullptr, 0, u"a", 1, 0), -1);
  EXPECT_EQ(tc.CompareUniText(u"a", 1, nullptr, 0, 0), 1);
}

TEST(TextConverter, CompareTakesAnyStrings) {
  ConverterFixture fixture;
  VMacString mac;
  // The leading byte 3 is the Pascal string's length. The text differs from the UTF-16 one below
  // only in which e is a capital, so the case flag alone decides the outcome.
  mac.SetMacPString(reinterpret_cast<ConstStringPtr>("\x03\x83t\x8E"));  // "Été" in the Mac set
  VStr<15> uni;
  uni.SetUniCString(u"\u00E9t\u00C9");
  EXPECT_EQ(gTextConverter->Compare(&mac, &uni, 0), 0);
  EXPECT_NE(gTextConverter->Compare(&mac, &uni, 1), 0);
  EXPECT_EQ(gTextConverter->CompareUnicode(&uni, &uni, 1), 0);

  VStr<15> null;
  null.SetNull(1);
  // Null equals null and sorts before a text. A null pointer as the second argument ranks the same
  // way, hence the 1 in the last check.
  EXPECT_EQ(gTextConverter->Compare(&null, &null, 0), 0);
  EXPECT_EQ(gTextConverter->Compare(&null, &uni, 0), -1);
  EXPECT_EQ(gTextConverter->Compare(&uni, nullptr, 0), 1);
}

TEST(TextConverter, LanguageNames) {
  ConverterFixture fixture;
  VMacString name;
  EXPECT_TRUE(gTextConverter->GetLanguageName(1036, &name));
  Str255 text;
  name.GetPString(text, 255, kCharSetMac);
  // Byte 0 of a Pascal string holds the length and the characters start at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "French (France)");
  EXPECT_FALSE(gTextConverter->GetLanguageName(77, &name));

  VArrayListOf<uint32_t> keys;
  VArrayListPtrOf<VString*> names;
  gTextConverter->GetLanguageList(&keys, &names);
  // Stops the test here if the lists are too short, before the indexed reads below.
  ASSERT_GT(keys.GetCount(), 10);
  // The two lists run in parallel: the name at a position belongs to the language number at the
  // same position.
  EXPECT_EQ(keys.GetCount(), names.GetCount());
  EXPECT_EQ(keys.GetAt(1), 1025u);
  EXPECT_EQ(names.GetAt(1)->GetLength(), 21);  // "Arabic (Saudi Arabia)"
  names.RemoveAll(false);
}
