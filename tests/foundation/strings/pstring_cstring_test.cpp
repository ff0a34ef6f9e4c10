/*
 * Checks conversion between length-prefixed and zero-terminated strings, into a second buffer and
 * in place.
 */
#include "foundation/strings/pstring_cstring.h"

#include <gtest/gtest.h>

#include "tests/foundation/strings/pstring_test_util.h"

TEST(CStrToPStr, CopiesCharactersAndTerminator) {
  uint8_t d[8];
  // The filler shows where writing ends: "abc" takes bytes 0 to 4 with its length and zero, so
  // byte 5 must survive.
  std::memset(d, 0x55, sizeof d);
  CStrToPStr("abc", d);
  EXPECT_EQ(AsString(d), "abc");
  EXPECT_EQ(d[4], 0);
  EXPECT_EQ(d[5], 0x55);
  CStrToPStr("", d);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(d[1], 0);
}

TEST(CStrToPStr, LongTextIsCutAt255) {
  const std::string text(300, 'x');
  uint8_t d[300];
  CStrToPStr(text.c_str(), d);
  EXPECT_EQ(d[0], 255);
  // The terminator follows the 255 characters, so a destination for long text needs 257 bytes.
  EXPECT_EQ(d[256], 0);
}

TEST(CStrToPStrInPlace, RoundTripsThroughTheSameBuffer) {
  char buffer[16] = "hello";
  StringPtr p = CStrToPStrInPlace(buffer);
  ASSERT_EQ(reinterpret_cast<char*>(p), buffer);
  EXPECT_EQ(AsString(p), "hello");
  char* c = PStrToCStrInPlace(p);
  EXPECT_STREQ(c, "hello");
  EXPECT_EQ(CStrToPStrInPlace(nullptr), nullptr);
}

TEST(PStrToCStr, EndsWithZero) {
  Str255 s;
  char out[8];
  std::memset(out, 'z', sizeof out);
  SetP(s, "ab");
  PStrToCStr(s, out);
  EXPECT_STREQ(out, "ab");
  SetP(s, "");
  PStrCopyToCStr(s, out);
  EXPECT_STREQ(out, "");
  PStrCopyToCStr(s, nullptr);  // does nothing
}
