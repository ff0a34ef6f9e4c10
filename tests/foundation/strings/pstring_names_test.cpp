/*
 * Checks file names built from two numbers, and the replacement of a leading 0xD7 byte by a prefix
 * that can be changed at run time.
 */
#include "foundation/strings/pstring_names.h"

#include <gtest/gtest.h>

#include "tests/foundation/strings/pstring_test_util.h"

TEST(SelectionFileName, NumbersDollarAndSuffix) {
  struct Case {
    int16_t first, second;
    const char* expected;
  } cases[] = {
      {12, 3, "12$3.sel"}, {0, 0, "0$0.sel"}, {-1, 32767, "-1$32767.sel"}, {-32768, -32768, "-32768$-32768.sel"},
  };
  for (const Case& c : cases) {
    Str63 d;
    SelectionFileName(c.first, c.second, d);
    EXPECT_EQ(AsString(d), c.expected);
  }
}

TEST(PStrFixInterprocessPrefix, ReplacesTheMarkOfLongerNames) {
  // The default prefix is one byte longer than the mark, so a name of 255 characters loses its
  // last one: 2 + 253 = 255.
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {"\xD7", "\xD7"},            // the mark alone stays
      {"\xD7v", "<>v"},
      {"\xD7vTotal", "<>vTotal"},
      {"vTotal", "vTotal"},
      {"", ""},
      {"v\xD7", "v\xD7"},
      {"\xD7" + std::string(254, 'n'), "<>" + std::string(253, 'n')},  // cut at the end
  };
  for (const Case& c : cases) {
    Str255 name;
    SetP(name, c.name);
    PStrFixInterprocessPrefix(name);
    EXPECT_EQ(AsString(name), c.expected) << c.name;
  }
}

TEST(PStrFixInterprocessPrefix, UsesThePrefixLoadedAtStartUp) {
  Str255 saved, prefix, name;
  // The + 1 takes the length byte along. The prefix is global, so it is copied before the change
  // and put back for the other tests.
  std::memcpy(saved, InterprocessPrefix(), InterprocessPrefix()[0] + 1);
  SetP(prefix, "IP_");
  SetInterprocessPrefix(prefix);
  SetP(name, "\xD7x");
  PStrFixInterprocessPrefix(name);
  EXPECT_EQ(AsString(name), "IP_x");
  SetInterprocessPrefix(saved);
  EXPECT_EQ(AsString(InterprocessPrefix()), "<>");
}
