/*
 * Checks searching and slicing of text in plain buffers and in handles. The two kinds of search
 * count differently: FindText answers positions from 1 with 0 for no match, whereas the handle
 * searches count from 0 and answer -1.
 */
#include "web/http/web_text_search.h"

#include <gtest/gtest.h>

#include "tests/web/http/http_test_util.h"

namespace {

int32_t Find(const std::string& pattern, const std::string& text) {
  return FindText(pattern.data(), text.data(), int32_t(pattern.size()), int32_t(text.size()));
}

TEST(WebTextSearch, FindTextIgnoresCaseAndSearchesPastTheWindow) {
  struct Case {
    std::string pattern;
    std::string text;
    int32_t position;
  };
  // Longer than a signed or unsigned 16-bit number can express, so positions must be 32 bits wide.
  const std::string big(70000, 'x');
  const Case cases[] = {
      {"host", "a\r\nHOST: b", 4},
      {"abc", "abc", 1},
      {"abcd", "abc", 0},
      {"", "abc", 0},
      {"zz", big, 0},
      {"needle", big + "needle", 70001},
      {"needle", big.substr(0, 32764) + "needle" + big, 32765},  // across the first border
      {"needle", big.substr(0, 32761) + "needle" + big, 32762},  // just inside it
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.pattern, c.text), c.position) << c.pattern;
}

TEST(WebTextSearch, HandleSearchesAndSlices) {
  Handle text = HandleOf("ab\r\ncd");
  EXPECT_EQ(FindTextInHandle("CD", text), 4);
  EXPECT_EQ(FindTextInHandle("ef", text), -1);
  EXPECT_EQ(FindByte('\r', text, 0), 2);
  EXPECT_EQ(FindByte('\r', text, 3), -1);
  // FindBytes compares exactly; FindTextInHandle found the same CD regardless of case.
  EXPECT_EQ(FindBytes("CD", 2, text, 0), -1);
  EXPECT_EQ(FindBytes("cd", 2, text, 0), 4);
  EXPECT_EQ(FindBytes("cd", 2, text, 5), -1);
  // Both slice bounds are inclusive, so 1 to 2 is two bytes. A start after the end gives an empty
  // handle, and bounds outside the text are pulled in.
  EXPECT_EQ(Take(HandleSlice(text, 1, 2)), "b\r");
  EXPECT_EQ(Take(HandleSlice(text, 3, 2)), "");
  EXPECT_EQ(Take(HandleSlice(text, -5, 100)), "ab\r\ncd");
  Str255 slice;
  HandleSliceToPStr(text, 4, 99, slice);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(slice + 1), slice[0]), "cd");
  MemDisposeHandle(text);
  EXPECT_EQ(FindTextInHandle("a", nullptr), -1);
  EXPECT_EQ(Take(PStrToHandle(reinterpret_cast<ConstStringPtr>("\3abc"))), "abc");
}

}  // namespace
