#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/port/vport.h"
#include "tests/framework/views/views_fixture.h"

namespace {

class PortText : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ASSERT_EQ(surface_.Create(200, 60, gfx::kWhite), 0);
    dc_ = gdi::CreateSurfaceDC(&surface_);
  }
  void TearDown() override {
    gdi::SetTrace(nullptr);
    win::DeleteDC(dc_);
    ViewsTest::TearDown();
  }
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : trace_)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  int32_t InkIn(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    int32_t n = 0;
    for (int32_t v = top; v < bottom; ++v)
      for (int32_t h = left; h < right; ++h) n += surface_.PixelAt(h, v) != gfx::kWhite;
    return n;
  }

  gfx::Surface surface_;
  win::HDC dc_ = nullptr;
  std::vector<std::string> trace_;
};

TEST_F(PortText, MeasuringNothingLeavesTheFontAlone) {
  VPort port(dc_, true);
  EXPECT_EQ(port.MeasureText(u"x", 0, 2), 0.0f);
  EXPECT_EQ(port.GetFontRebuildBits(), 7);
  const float w = port.MeasureText(u"abc", 3, 2);
  EXPECT_GT(w, 0.0f);
  EXPECT_EQ(port.MeasureText("abc", 3, 1), w);
  EXPECT_EQ(port.MeasureText("abc", 3, 0), w);  // Mac text measured as UTF-16
  EXPECT_EQ(port.GetCharWidth(u'a') + port.GetCharWidth(u'b') + port.GetCharWidth(u'c'), int32_t(w));
  EXPECT_EQ(port.GetFontHeight(), port.GetFontAscent() + port.GetFontDescent());
  EXPECT_EQ(port.GetLineHeight(), port.GetFontHeight() + port.GetFontLeading());
}

TEST_F(PortText, CharsAdvanceTheTextPosition) {
  VPort port(dc_, true);
  port.PushOriginOffset(5, 0);
  port.MoveTextTo(10, 30, true);
  const float w = port.MeasureText("Hello", 5, 0);
  gdi::SetTrace(&trace_);
  port.DrawChars("Hello", 5, 0);
  gdi::SetTrace(nullptr);
  EXPECT_EQ(Lines("TextOutW"), std::vector<std::string>{"TextOutW 5"});
  double x, y;
  port.GetTextPosition(&x, &y);
  EXPECT_EQ(x, 10 + int32_t(w));
  EXPECT_EQ(y, 30);
  EXPECT_GT(InkIn(15, 10, 15 + int32_t(w), 35), 0);
  EXPECT_EQ(InkIn(0, 0, 14, 60), 0);
  port.PopOriginOffset();
}

// Turned runs follow one another along their direction instead of piling
// up at the start.
TEST_F(PortText, TurnedTextMovesThePositionAlongItsDirection) {
  VPort port(dc_, true);
  const double w = double(int32_t(port.MeasureText("Hi", 2, 0)));
  ASSERT_GT(w, 0);
  struct Case {
    float angle;
    double dx, dy;
  } cases[] = {{90.0f, 0, -w}, {180.0f, -w, 0}, {270.0f, 0, w}, {45.0f, w * std::cos(0.785398163), -w * std::sin(0.785398163)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    port.SetTextAngle(c.angle);
    port.MoveTextTo(60, 60, true);
    port.DrawChars("Hi", 2, 0);
    double x, y;
    port.GetTextPosition(&x, &y);
    EXPECT_NEAR(x, 60 + c.dx, 1e-3);
    EXPECT_NEAR(y, 60 + c.dy, 1e-3);
  }
  port.SetTextAngle(0);
}

TEST_F(PortText, OneLineEndsInAnEllipsisOnlyWhenItDoesNotFit) {
  VPort port(dc_, true);
  VUniString text;
  text.SetCString("A rather long line of text", 0);
  gdi::SetTrace(&trace_);
  port.DrawTextInRect(text, 0, 0, 0, 0, 40, 20, true);
  gdi::SetTrace(nullptr);
  std::vector<std::string> outs = Lines("TextOutW");
  ASSERT_EQ(outs.size(), 2u);
  EXPECT_TRUE(outs[1] == "TextOutW 1" || outs[1] == "TextOutW 3") << outs[1];
  EXPECT_EQ(InkIn(41, 0, 200, 60), 0);  // nothing beyond the box
  trace_.clear();
  gdi::SetTrace(&trace_);
  port.DrawTextInRect(text, 0, 0, 0, 30, 199, 20, true);
  gdi::SetTrace(nullptr);
  EXPECT_EQ(Lines("TextOutW"), std::vector<std::string>{"TextOutW 26"});
  // Nothing at all for an empty box or string.
  trace_.clear();
  gdi::SetTrace(&trace_);
  VUniString empty;
  port.DrawTextInRect(text, 0, 0, 0, 0, 0, 20, true);
  port.DrawTextInRect(empty, 0, 0, 0, 0, 50, 20, true);
  gdi::SetTrace(nullptr);
  EXPECT_TRUE(Lines("TextOut").empty());
}

TEST_F(PortText, SeveralLinesBreakAfterSpacesAndClipLongWords) {
  VPort port(dc_, true);
  VUniString text;
  text.SetCString("aa bb cc dd", 0);
  const int32_t two = int32_t(port.MeasureText("aa bb ", 6, 1));
  gdi::SetTrace(&trace_);
  port.DrawTextInRect(text, 0, 0, 0, 0, two, 60, false);
  gdi::SetTrace(nullptr);
  const std::vector<std::string> lines = Lines("ExtTextOut");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(lines[0].rfind(' ')), " 6");
  EXPECT_EQ(lines[1].substr(lines[1].rfind(' ')), " 5");
  // A word longer than the box stays on one line and is clipped.
  VUniString word;
  word.SetCString("Unbreakableword", 0);
  surface_.Fill(gfx::kWhite);
  trace_.clear();
  gdi::SetTrace(&trace_);
  port.DrawTextInRect(word, 0, 0, 10, 0, 20, 60, false);
  gdi::SetTrace(nullptr);
  EXPECT_EQ(Lines("ExtTextOut").size(), 1u);
  EXPECT_GT(InkIn(10, 0, 30, 60), 0);
  EXPECT_EQ(InkIn(30, 0, 200, 60), 0);
}

TEST_F(PortText, RotationTakesTheExactQuarterPathAndKeepsTheOutsideWhite) {
  // A 3 x 2 one-bit image with ink (0) at its top-left pixel only.
  const uint8_t bits[4] = {0x7F, 0x00, 0xFF, 0x00};
  RotatedBits exact, near;
  ASSERT_TRUE(VPort::RotateBitmap(bits, 2, 3, 2, 1, 90.0, 2, 0, &exact));
  ASSERT_TRUE(VPort::RotateBitmap(bits, 2, 3, 2, 1, 90.005, 2, 0, &near));
  EXPECT_EQ(exact.width, 2);
  EXPECT_EQ(exact.height, 3);
  EXPECT_EQ(exact.bits, near.bits);
  // Turned counter-clockwise the top-left ink lands bottom-left.
  EXPECT_EQ(exact.bits[4] & 0xC0, 0x40);
  EXPECT_EQ(exact.bits[0] & 0xC0, 0xC0);
  // 45 degrees on all-ink data: the corners outside the turned square stay white.
  const uint8_t ink[16] = {};
  RotatedBits turned;
  ASSERT_TRUE(VPort::RotateBitmap(ink, 2, 8, 8, 1, 45.0, 2, 0, &turned));
  EXPECT_GT(turned.width, 8);
  EXPECT_EQ(turned.bits[0] & 0x80, 0x80);
  EXPECT_EQ(turned.rowBytes % 2, 0);
  // 8-bit data keeps its values and fills the outside with the fill byte.
  const uint8_t bytes[4] = {1, 2, 3, 4};
  RotatedBits half;
  ASSERT_TRUE(VPort::RotateBitmap(bytes, 2, 2, 2, 8, 180.0, 4, 9, &half));
  EXPECT_EQ(half.bits[0], 4);
  EXPECT_EQ(half.bits[1], 3);
  EXPECT_EQ(half.bits[2], 9);
  EXPECT_EQ(half.bits[4], 2);
  RotatedBits bad;
  EXPECT_FALSE(VPort::RotateBitmap(bytes, 2, 2, 2, 3, 10.0, 2, 0, &bad));
}

}  // namespace

namespace {

// Every look draws every item itself; only a port without a look (no
// graphics started) falls back to the framed box.
TEST_F(PortText, BoxedTextFallsBackToAFramedBoxWithWrappedText) {
  EndGraphics();
  {
    VPort port(dc_, true);
    ASSERT_EQ(port.GetLook(), nullptr);
    VUniString text;
    text.SetCString("Label", 0);
    gdi::SetTrace(&trace_);
    port.DrawBoxedText(0, 0, 2, 2, 80, 30, &text, 0);
    gdi::SetTrace(nullptr);
  }
  StartGraphics();
  // Without a look the colour indexes have no colours: only the calls show.
  EXPECT_EQ(Lines("Rectangle"), std::vector<std::string>{"Rectangle 2 2 82 32"});
  EXPECT_EQ(Lines("ExtTextOut").size(), 1u);
}

TEST_F(PortText, BoxedTextGoesToThePortsLook) {
  VPort port(dc_, true);
  VUniString text;
  text.SetCString("Label", 0);
  gdi::SetTrace(&trace_);
  port.DrawBoxedText(0, 0, 2, 2, 80, 30, &text, 0);  // a face: no frame, no text
  gdi::SetTrace(nullptr);
  EXPECT_TRUE(Lines("ExtTextOut").empty());
  const uint32_t face = uint32_t(GetLook(2)->GetColor(17));  // red in the low byte
  EXPECT_EQ(surface_.PixelAt(2, 2) & gfx::kColorMask,
            gfx::MakeColor(uint8_t(face), uint8_t(face >> 8), uint8_t(face >> 16)));
}

}  // namespace
