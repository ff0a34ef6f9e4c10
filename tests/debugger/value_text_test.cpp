#include "debugger/value_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct P {
  uint8_t s[256];
  explicit P(const char* text) {
    s[0] = uint8_t(std::strlen(text));
    std::memcpy(s + 1, text, s[0]);
  }
  operator ConstStringPtr() const { return s; }
};

TEST(ValueTextTest, TextToLongReadsHexAfterItsPrefixOnly) {
  EXPECT_EQ(TextToLong(P("0x1F")), 31);
  EXPECT_EQ(TextToLong(P("0X1f")), 31);
  EXPECT_EQ(TextToLong(P("x1F")), 1);
  EXPECT_EQ(TextToLong(P("-42")), -42);
}

}  // namespace
