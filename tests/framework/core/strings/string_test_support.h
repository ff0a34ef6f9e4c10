// Shared by the string tests: the converter with its tables (and the
// framework's memory) for every test, and readers of a string's text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/core/strings/vansi_string.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "tests/framework/core/strings/converter_fixture.h"

class StringTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(converter_.Status(), 0); }

  ConverterFixture converter_;
};

// The text as UTF-16, character by character.
inline std::u16string TextOf(const VString& string) {
  std::u16string text;
  for (int32_t i = 1; i <= string.GetLength(); ++i) text += string.GetUniChar(i);
  return text;
}

// The stored units of an 8-bit string.
inline std::string BytesOf(VString& string) {
  const char* text = static_cast<const char*>(string.LockText());
  std::string bytes(text, size_t(string.GetLength()));
  string.UnlockText();
  return bytes;
}

// Text of ASCII letters into any string.
inline void SetText(VString& string, const char* text) { string.SetAnsiCString(text); }
