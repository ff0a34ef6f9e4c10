/*
 * Checks transforms that rewrite text in place, one byte per character with the length unchanged,
 * and a transliteration that reads one handle and writes another.
 */
#include "platform/text/text_transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mem/handles.h"

TEST(TextTransform, UpperKeepsDiacriticsBaseFormDropsThem) {
  std::string s = "caf\x8E!";  // e acute
  TransformText(s.data(), int32_t(s.size()), kTransformUpper);
  EXPECT_EQ(s, "CAF\x83!");
  TransformText(s.data(), int32_t(s.size()), kTransformBaseForm);
  EXPECT_EQ(s, "CAFE!");
  std::string t = "Gr\x9A\xA7";  // o diaeresis, sharp s
  ConvertTextForCompare(t.data(), int32_t(t.size()));
  EXPECT_EQ(t, "GRO\xA7");
}

TEST(TextTransform, TransliterateChangesCaseOfMaskedKindsOnly) {
  Handle src = AllocHandle(4);
  // The literal is split because a hex escape swallows the hex digits after it, and c is one.
  std::memcpy(*src, "ab\x8A" "c", 4);
  // Starts empty, so the call has to grow it to the four bytes read back.
  Handle dst = AllocHandle(0);
  ASSERT_EQ(TransliterateText(src, dst, kTransliterateUpper, kTransliterateAsciiSource), 0);
  EXPECT_EQ(std::string(*dst, 4), "AB\x8A" "C");
  // Source and destination are one handle here.
  ASSERT_EQ(TransliterateText(dst, dst, kTransliterateLower,
                              kTransliterateAsciiSource | kTransliterateNativeSource), 0);
  EXPECT_EQ(std::string(*dst, 4), "ab\x8A" "c");
  ASSERT_EQ(TransliterateText(src, dst, 4, 0xF0), 0);  // no such conversion in Roman
  EXPECT_EQ(std::string(*dst, 4), std::string(*src, 4));
  EXPECT_EQ(TransliterateText(nullptr, dst, 0, 1), -109);
  FreeHandle(src);
  FreeHandle(dst);
}
