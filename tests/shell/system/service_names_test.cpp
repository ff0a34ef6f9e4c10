#include "shell/system/service_names.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceNames, KeyAndDisplayNames) {
  struct Case {
    const char* path;
    const char* key;
    const char* display;
  };
  const Case cases[] = {
      // É is not in the set and stays; è becomes ":`e".
      {"C:\\Bases\\\xC9l\xE8ve.QZB", "QZS C:..Bases..\xC9l:`eve.QZB", "QZ Server: C:..Bases..\xC9l\xE8ve"},
      {"C:\\\xE0\xE2\xE4\xE9\xE8\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC\xE7.x",
       "QZS C:..:`a:@a:#a:'e:`e:@e:#e:@i:#i:@o:#o:`u:@u:#u:#c.x", "QZ Server: C:..\xE0\xE2\xE4\xE9\xE8\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC\xE7"},
      // Only the last dot ends the name.
      {"C:\\a.b\\Base.v2.QZB", "QZS C:..a.b..Base.v2.QZB", "QZ Server: C:..a.b..Base.v2"},
      // Without a dot the whole path names the service.
      {"C:\\Bases\\Demo", "QZS C:..Bases..Demo", "QZ Server: C:..Bases..Demo"},
  };
  for (const Case& c : cases) {
    std::string key, display;
    EXPECT_TRUE(MakeServiceKeyName(c.path, &key));
    EXPECT_EQ(key, c.key);
    EXPECT_TRUE(MakeServiceName(c.path, &display));
    EXPECT_EQ(display, c.display);
  }
}

TEST(ServiceNames, LongPathsAreRefused) {
  auto path = [](int32_t length, int32_t backslashes, char fill) {
    std::string p = "C:";
    for (int32_t i = 0; i < backslashes; ++i) p += "\\a";
    p.resize(size_t(length), fill);
    return p;
  };
  struct Case {
    int32_t length, backslashes;
    char fill;
    bool accepted;
  };
  const Case cases[] = {
      {240, 11, 'x', false},  // 251 - 240 - 11 = 0
      {239, 11, 'x', true},
      {200, 1, '\xE9', false},  // the accents make the key name longer than 255
      {80, 1, '\xE9', true},
  };
  for (const Case& c : cases) {
    std::string key, display;
    std::string p = path(c.length, c.backslashes, c.fill);
    EXPECT_EQ(MakeServiceKeyName(p, &key), c.accepted) << c.length << " " << c.backslashes;
    EXPECT_EQ(key.empty(), !c.accepted);
    if (c.fill == 'x') {
      EXPECT_EQ(MakeServiceName(p, &display), c.accepted);
    }
  }
}

TEST(ServiceNames, ArgumentsStrippedFromCommandLines) {
  struct Case {
    const char* line;
    const char* program;
  };
  const Case cases[] = {
      {"C:\\QZ\\QZServer -s \"C:\\b\\x.QZB\"", "C:\\QZ\\QZServer"},
      {"C:\\QZ\\QZServer -s \\\\server\\b\\x.QZB", "C:\\QZ\\QZServer"},
      {"C:\\QZ\\QZServer", "C:\\QZ\\QZServer"},
      {"C:\\QZ\\Other.exe /x", "C:\\QZ\\Other.exe /x"},
      {"QZServer", "QZServer"},
      {"C:\\QZ\\QZServer -s \"1:\"", ""},  // the character before the colon is no letter
  };
  for (const Case& c : cases) EXPECT_EQ(StripServiceArguments(c.line), c.program) << c.line;
  EXPECT_EQ(ServiceCommandLine("C:\\QZ\\QZServer", "C:\\b\\x.QZB"), "C:\\QZ\\QZServer -s \"C:\\b\\x.QZB\"");
  EXPECT_TRUE(IsServerServiceName("QZS C:..x"));
  EXPECT_FALSE(IsServerServiceName("QZSC:..x"));
  EXPECT_FALSE(IsServerServiceName("qzs x"));
}

}  // namespace
