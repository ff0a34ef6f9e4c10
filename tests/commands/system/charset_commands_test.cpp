// Mac and Windows texts through the commands: the fixed table both ways,
// line ends and the ellipsis, the 32000-byte cut, agreement with iconv on
// every character both sets have, and font names and numbers.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "commands/system/charset_commands.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class CharsetCommandsTest : public LibraryMethodTest {
 protected:
  std::string Of(const std::vector<std::string>& lines) {
    TaggedValue v = Run(Lines(lines));
    EXPECT_EQ(LastRuntimeError, 0);
    std::string s;
    EXPECT_EQ(v.tag, kTagText);
    Handle h = v.tag == kTagText ? ValueTextHandle(&v) : nullptr;
    if (h) s.assign(*h, ValueTextLength(&v));
    ClearValue(&v);
    return s;
  }
};

// One character through iconv; empty when the set lacks it.
std::string Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return "";
  char out[16] = {};
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size(), outLeft = sizeof out;
  char* dst = out;
  const size_t r = iconv(cd, &src, &srcLeft, &dst, &outLeft);
  iconv_close(cd);
  return r == size_t(-1) ? "" : std::string(out, sizeof out - outLeft);
}

TEST_F(CharsetCommandsTest, LineEndsEllipsisAndAccentsBothWays) {
  EXPECT_EQ(Of({"$0:=MAC TO WINDOWS TEXT(\"a\"+Character(13)+Character(201)+Character(142))"}),
            "a\r\n...\xE9");
  EXPECT_EQ(Of({"$0:=WINDOWS TO MAC TEXT(\"a\"+Character(13)+Character(10)+\"...\"+Character(233))"}),
            "a\r...\x8E");
  // 20000 line ends would be 40000 bytes: the result is cut at 32000.
  const std::string cut = Of({"$t:=\"\"", "For ($i;1;20000)", "$t:=$t+Character(13)", "End for",
                              "$0:=MAC TO WINDOWS TEXT($t)"});
  EXPECT_EQ(cut.size(), 32000u);
}

TEST_F(CharsetCommandsTest, EveryUpperCodeRoundTripsAndIconvAgrees) {
  for (int w = 128; w < 256; ++w) {
    uint8_t mac = 0, back[3] = {};
    const uint8_t in = uint8_t(w);
    ASSERT_EQ(WindowsToMacText(&in, 1, &mac, 1), 1);
    const int32_t n = MacToWindowsText(&mac, 1, back, 3);
    if (w == 133) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(back), size_t(n)), "...");
    } else {
      ASSERT_EQ(n, 1);
      EXPECT_EQ(back[0], w) << w;
    }
  }
  int compared = 0;
  for (int m = 128; m < 256; ++m) {
    if (m == 201) continue;  // the ellipsis expands
    const std::string utf8 = Iconv("UTF-8", "MACINTOSH", std::string(1, char(m)));
    const std::string windows = utf8.empty() ? "" : Iconv("CP1252", "UTF-8", utf8);
    if (windows.size() != 1) continue;  // a character only the Mac set has
    const uint8_t in = uint8_t(m);
    uint8_t out[3] = {};
    ASSERT_EQ(MacToWindowsText(&in, 1, out, 3), 1);
    EXPECT_EQ(out[0], uint8_t(windows[0])) << "Mac " << m;
    ++compared;
  }
  EXPECT_GT(compared, 90);
}

TEST_F(CharsetCommandsTest, InPlaceConversionShiftsTheRest) {
  uint8_t buffer[16] = {'x', 13, 201, 'y'};
  const int32_t n = MacToWindowsText(buffer, 4, buffer, sizeof buffer);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(n)), "x\r\n...y");
  const int32_t m = WindowsToMacText(buffer, n, buffer, sizeof buffer);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(m)), "x\r...y");
}

TEST_F(CharsetCommandsTest, FontNamesAndNumbers) {
  TaggedValue v = Run(Lines({"FONT LIST(aFonts)", "vCount:=SIZE OF ARRAY(aFonts)", "vTimes:=FONT NUMBER(\"times\")",
                             "$0:=FONT NAME(22)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Text(v), "Courier");
  ClearValue(&v);
  EXPECT_GE(Variable("vCount"), 7);
  EXPECT_EQ(Variable("vTimes"), 20);
  EXPECT_EQ(Of({"$0:=FONT NAME(FONT NUMBER(\"Courier\"))"}), "Courier");
}

}  // namespace
