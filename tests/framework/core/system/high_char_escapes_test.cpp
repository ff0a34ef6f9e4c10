#include "framework/core/system/high_char_escapes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mem/handles.h"

namespace {

std::string Escape(const std::string& text) {
  Handle out = reinterpret_cast<Handle>(1);
  int32_t count = -1;
  EXPECT_EQ(EscapeHighChars(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()),
                            &out, &count),
            0);
  if (!out) {
    EXPECT_EQ(count, int32_t(text.size()));
    return text;
  }
  EXPECT_LE(count, HandleByteSize(out));
  std::string result(*out, size_t(count));
  FreeHandle(out);
  return result;
}

std::string Unescape(std::string text) {
  auto* bytes = reinterpret_cast<uint8_t*>(text.data());
  text.resize(size_t(UnescapeHighChars(bytes, bytes, int32_t(text.size()))));
  return text;
}

}  // namespace

TEST(HighCharEscapes, GenericAndNamedSequences) {
  EXPECT_EQ(Escape("\xA5"), std::string("\x1B\x2A\x35"));
  EXPECT_EQ(Escape("\x80"), std::string("\x1BNHA"));
  EXPECT_EQ(Escape("a\xA1z"), std::string("a\x1BNJ z"));
  EXPECT_EQ(Escape("\xBD"), std::string("\x1BN`"));
  EXPECT_EQ(Escape("\xFF"), std::string("\x1B/?"));
}

TEST(HighCharEscapes, PlainTextGivesNoHandle) {
  Handle out = reinterpret_cast<Handle>(1);
  int32_t count = 0;
  const uint8_t text[] = "plain";
  EXPECT_EQ(EscapeHighChars(text, 5, &out, &count), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(count, 5);
}

TEST(HighCharEscapes, EveryCharacterRoundTripsAndTheHandleGrows) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += char(c);
  all += all;  // far more sequence bytes than one growth step of 128
  const std::string escaped = Escape(all);
  for (char c : escaped) EXPECT_LT(uint8_t(c), 128);
  EXPECT_EQ(Unescape(escaped), all);
}

TEST(HighCharEscapes, StrayEscapesAreCopied) {
  EXPECT_EQ(Unescape("a\x1B" "Q!"), "a\x1B" "Q!");
  EXPECT_EQ(Unescape("\x1BNH"), "\x1BNH");  // cut short: no sequence fits
  EXPECT_EQ(Unescape("\x1B\x2A"), "\x1B\x2A");
}
