/*
 * Checks upper case and base forms of characters and the round trip of a string through the native
 * character set.
 */
#include "foundation/strings/char_forms.h"

#include <gtest/gtest.h>

#include "tests/foundation/strings/pstring_test_util.h"

TEST(CharForms, CaseAndBaseForms) {
  EXPECT_EQ(CharToUpper('a'), 'A');
  EXPECT_EQ(CharToUpper(0x8E), 0x83);  // e acute keeps its accent
  EXPECT_EQ(CharToBaseForm(0x8E), 'E');
  EXPECT_EQ(CharToBaseForm('1'), '1');
  char buffer[] = "abcdefghijklmnopq";
  // Of the 17 bytes passed, a to o are converted and p and q stay.
  BytesToBaseForm(buffer, 17);
  EXPECT_STREQ(buffer, "ABCDEFGHIJKLMNOpq");  // at most 15 bytes
}

TEST(CharForms, NativeCharacterSetRoundTripsInPlace) {
  Str255 s, native;
  SetP(s, "caf\x8E \xDB");  // e acute, euro sign
  PStrToNative(s, native);
  EXPECT_EQ(AsString(native), "caf\xE9 \x80");
  PStrFromNative(native, native);
  EXPECT_EQ(AsString(native), AsString(s));
}
