/*
 * Checks URL decoding on its own and followed by conversion from the page's character set to the
 * internal one, which depends on the global WebCharSet.
 */
#include "web/http/url_decode.h"

#include <gtest/gtest.h>

#include "tests/web/http/http_test_util.h"

namespace {

std::string Decoded(const std::string& text) { return Through(&UrlDecode, text); }

TEST(UrlDecode, PlusAndPercentEscapes) {
  struct Case {
    const char* text;
    const char* decoded;
  };
  // Decoding is a single pass: %2B gives a plus that is not turned into a space again. A percent
  // sign without two hex digits stays, so in %%41 the first is kept and %41 becomes A.
  const Case cases[] = {{"a+b", "a b"},   {"%41%4a", "AJ"}, {"%4a%4A", "JJ"}, {"100%", "100%"},
                        {"%4", "%4"},     {"%zz", "%zz"},   {"%%41", "%A"},   {"", ""},
                        {"%2B+", "+ "}};
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.text), c.decoded) << c.text;
}

TEST(UrlDecode, PageTextGoesToTheInternalCharacterSet) {
  Handle h = HandleOf("a%E9");
  Handle internal = UrlDecodeToInternal(h);
  MemDisposeHandle(h);
  ASSERT_NE(internal, nullptr);
  ASSERT_EQ(HandleByteSize(internal), 2);
  EXPECT_EQ(uint8_t((*internal)[1]), 0x8E);  // e acute in the Mac set
  MemDisposeHandle(internal);

  // The setting is global, so it is put back for later tests.
  const int32_t saved = WebCharSet;
  WebCharSet = 2;  // double-byte sets pass unconverted
  h = HandleOf("\xE9");
  EXPECT_EQ(Take(ConvertPageText(h)), "\xE9");
  MemDisposeHandle(h);
  WebCharSet = saved;
}

}  // namespace
