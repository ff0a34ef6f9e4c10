/*
 * Checks the conversion of text between the internal character set and web pages, and several
 * small writers and readers. EncodeWebText escapes by mode and depends on the globals WebCharSet
 * and WebExtChars, which the fixture saves, sets to 0 and restores around each test. Other tests
 * cover the way inward, the agreement of both conversion tables, and output to a memory stream.
 */
#include "web/http/web_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/web/http/http_test_util.h"
#include "web/http/url_decode.h"
#include "web/server/web_settings.h"

namespace {

std::string Encode(const std::string& text, int16_t mode) {
  return Take(EncodeWebText(text.data(), int32_t(text.size()), mode, 0));
}

class WebTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCharSet_ = WebCharSet;
    savedExt_ = WebExtChars;
    WebCharSet = 0;
    WebExtChars = 0;
  }
  void TearDown() override {
    WebCharSet = savedCharSet_;
    WebExtChars = savedExt_;
  }
  int32_t savedCharSet_ = 0;
  int32_t savedExt_ = 0;
};

TEST_F(WebTextTest, EscapesByMode) {
  struct Case {
    std::string text;
    int16_t mode;
    int32_t extChars;
    std::string expected;
  } cases[] = {
      {"a<b=c>\"d'&%", kWebEncodeHtml, 0, "a&#60;b&#61;c&#62;&#34;d'&#38;&#37;"},
      {"caf\x8E", kWebEncodeHtml, 0, "caf&#233;"},     // internal e-acute, its ISO code
      {"caf\x8E", kWebEncodeHtml, 1, "caf\x8E"},       // passes unconverted
      {"a b:c\x7F", kWebEncodeUrl, 0, "a%20b%3Ac%7F"},
      {"\"%&<=>/?", kWebEncodeUrl, 0, "%22%25%26%3C%3D%3E/?"},
      {"caf\x8E", kWebEncodeUrl, 0, "caf%E9"},
      {"caf\x8E <", kWebEncodePlain, 0, "caf\xE9 <"},
      {"", kWebEncodeHtml, 0, ""},
  };
  for (const Case& c : cases) {
    // Set for each row; TearDown restores the value found before the test.
    WebExtChars = c.extChars;
    EXPECT_EQ(Encode(c.text, c.mode), c.expected) << c.text << " mode " << c.mode;
  }
}

TEST_F(WebTextTest, InwardConversionAndDecoding) {
  EXPECT_EQ(Through(UrlDecode, "a+b%41%4a"), "a bAJ");
  EXPECT_EQ(Through(UrlDecode, "100%"), "100%");
  EXPECT_EQ(Through(UrlDecode, "x%4"), "x%4");
  EXPECT_EQ(Through(ConvertPageText, "caf\xE9"), "caf\x8E");
  // The escape is decoded before the conversion: %E9 becomes byte E9, which becomes 8E.
  EXPECT_EQ(Through(UrlDecodeToInternal, "caf%E9"), "caf\x8E");
  // Every ISO byte that the internal set has comes back from the round trip.
  for (int32_t b = 0x20; b < 256; ++b) {
    const uint8_t in = IsoInTable()[b];
    // Skips a byte that stays the same inward but changes outward: it has no internal counterpart,
    // and its value stands for another character there. For E9 the trip is E9 to 8E and back.
    if (in != b || IsoOutTable()[b] == b) {
      EXPECT_EQ(IsoOutTable()[in], b) << b;
    }
  }
}

TEST_F(WebTextTest, SmallWriters) {
  Str255 address;
  // The highest byte comes first: 0A is 10.
  AddressToText(0x0A000001, address);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(address + 1), address[0]), "10.0.0.1");

  Handle text = HandleOf("  href=x");
  Str255 token;
  int32_t position = 0;
  std::string tokens;
  // The position carries over between calls. Leading spaces are skipped, letters are raised to
  // capitals, and the fourth call, at the end of the text, gives an empty token.
  for (int i = 0; i < 4; ++i) {
    NextHtmlToken(text, token, &position);
    tokens += std::string(reinterpret_cast<char*>(token + 1), token[0]) + "|";
  }
  EXPECT_EQ(tokens, "HREF|=|X||");
  MemDisposeHandle(text);

  MemStream stream;
  MemStreamOpen(&stream, 0, 1);
  // A font of -1 means no tag is open, so nothing is written; the expected text holds a single
  // closing tag.
  EXPECT_EQ(CloseFontTag(&stream, -1), -1);
  CloseFontTag(&stream, 3);
  WriteLine(&stream, "x");
  WriteXmlEscapedText(&stream, "");
  WriteXmlEscapedText(&stream, "<&>");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(MemStreamLock(&stream)), size_t(stream.length)),
            "</FONT>x\r\n&lt;&amp;&gt;");
  MemStreamDispose(&stream);
}

}  // namespace
