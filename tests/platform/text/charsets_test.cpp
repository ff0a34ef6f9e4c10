/*
 * Checks the conversions between Mac, Windows and Unicode text, first character by character, then
 * over the whole byte range, then for text that a target set cannot hold.
 */
#include "platform/text/charsets.h"

#include <gtest/gtest.h>

TEST(Charsets, MacAndWindowsSetsMapTheSameCharacters) {
  struct Case {
    uint8_t mac;
    uint8_t ansi;
    char16_t unicode;
  };
  const Case cases[] = {
      {'A', 'A', u'A'},        {0x8E, 0xE9, u'\u00E9'},  // é
      {0xDB, 0x80, u'\u20AC'},                           // euro
      {0xA5, 0x95, u'\u2022'},                           // bullet
      {0xD2, 0x93, u'\u201C'},                           // left double quote
      {0xCA, 0xA0, u'\u00A0'},                           // no-break space
  };
  for (const Case& c : cases) {
    uint8_t b = c.mac;
    // Source and destination are the same byte, so the conversion has to work in place.
    TextToNative(&b, &b, 1);
    EXPECT_EQ(b, c.ansi) << int(c.mac);
    TextFromNative(&b, &b, 1);
    EXPECT_EQ(b, c.mac);
    EXPECT_EQ(MacToUnicode(c.mac), c.unicode);
    EXPECT_EQ(AnsiToUnicode(c.ansi), c.unicode);
    EXPECT_EQ(UnicodeToMac(c.unicode), c.mac);
    EXPECT_EQ(UnicodeToAnsi(c.unicode), c.ansi);
  }
}

TEST(Charsets, EveryMacByteSurvivesTheWindowsRoundTrip) {
  unsigned char all[256], back[256];
  for (int i = 0; i < 256; ++i) all[i] = uint8_t(i);
  TextToNative(all, back, 256);
  bool seen[256] = {};
  for (int i = 0; i < 256; ++i) {
    // With 256 inputs and no shared result the mapping is one to one, without which the way back
    // could not restore each byte.
    EXPECT_FALSE(seen[back[i]]) << "two Mac bytes share Windows byte " << int(back[i]);
    seen[back[i]] = true;
  }
  TextFromNative(back, back, 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(back[i], i);
}

TEST(Charsets, Utf8ConversionsReplaceWhatASetCannotHold) {
  EXPECT_EQ(MacToUtf8("caf\x8E"), "caf\xC3\xA9");
  EXPECT_EQ(AnsiToUtf8("caf\xE9"), "caf\xC3\xA9");
  bool lossless = true;
  EXPECT_EQ(Utf8ToAnsi("\xE2\x88\x9E", &lossless), "?");  // infinity: not in Windows-1252
  EXPECT_FALSE(lossless);
  // The flag is still false from the call before, so a lossless conversion must set it to true,
  // not just leave it alone.
  EXPECT_EQ(Utf8ToMac("\xE2\x88\x9E", &lossless), "\xB0");  // but the Mac set has it
  EXPECT_TRUE(lossless);
  // Broken UTF-8 (a lone continuation byte, a truncated sequence) never crashes.
  EXPECT_EQ(Utf8ToAnsi("a\x80" "b\xE2\x88"), "a?b?");
}

TEST(Charsets, Utf16KeepsSurrogatePairs) {
  std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E
  std::u16string wide = Utf8ToUtf16("x" + clef);
  ASSERT_EQ(wide.size(), 3u);
  // 0x1D11E less 0x10000 is 0xD11E: its top ten bits, 0x34, go into 0xD834 and its low ten, 0x11E,
  // into 0xDD1E.
  EXPECT_EQ(wide[1], 0xD834);
  EXPECT_EQ(wide[2], 0xDD1E);
  EXPECT_EQ(Utf16ToUtf8(wide), "x" + clef);
  // A surrogate without its partner becomes U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
