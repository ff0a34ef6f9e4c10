/*
 * Checks the table of looks, the colours, fonts and metrics each look supplies, and the graphics
 * start and end that create and release them. Several answers depend on global state (the system
 * version, the layer colour, the locale), which is read when the question is asked. Tests that
 * change such state put it back, or leave that to the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/system/standard_colors.h"
#include "framework/core/views/view_layer.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/views/views_fixture.h"

namespace {

std::string Text(const VString& s) {
  char buffer[64];
  s.GetCString(buffer, sizeof buffer, 1);
  return buffer;
}

class Looks : public ViewsTest {
 protected:
  void TearDown() override {
    // The version is a global that one of the tests sets, and the tests after it must not inherit
    // it.
    gSystemVersion = 0;
    ViewsTest::TearDown();
  }
};

TEST_F(Looks, TableEntriesByIndex) {
  EXPECT_NE(dynamic_cast<VPlainLook*>(GetLook(0)), nullptr);
  EXPECT_NE(dynamic_cast<VSystemLook*>(GetLook(1)), nullptr);
  EXPECT_NE(dynamic_cast<VPictureLook*>(GetLook(4)), nullptr);
  // The table has entries 0 to 4, and an index on either side of them gives entry 2.
  EXPECT_EQ(GetLook(-1), GetLook(2));
  EXPECT_EQ(GetLook(5), GetLook(2));
  EXPECT_NE(GetLook(1), GetLook(2));
  // The framework core's standard colours now come from the interface look.
  EXPECT_EQ(GetCurrentLook(), GetLook(2));
  EXPECT_EQ(GetStandardColor(17), int32_t(win::GetSysColor(win::COLOR_BTNFACE)));
  uint8_t r, g, b;
  GetStandardColorComponents(11, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(b, 0);
}

TEST_F(Looks, ColoursByLook) {
  // The three columns belong to looks 0, 2 and 3. A result of -1 means that the look has no such
  // colour: 37 and 58 exist only in the picture look, while 59 and -1 lie outside the range of all
  // three.
  struct Case {
    int16_t index;
    int32_t plain, system, picture;
  } cases[] = {
      {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
      {7, 0x4D4D4D, 0x4D4D4D, 0x4D4D4D},
      {15, 0xFF0FFF, 0xFF0FFF, 0xFF0FFF},
      {20, 0xEEEEEE, int32_t(win::GetSysColor(win::COLOR_BTNHIGHLIGHT)), 0xFFFFFF},
      {30, 0xFFCC99, int32_t(win::GetSysColor(win::COLOR_HIGHLIGHT)), 0xFFCC99},
      {34, 0x666666, int32_t(win::GetSysColor(win::COLOR_HIGHLIGHT)), 0x993333},
      {37, -1, -1, 0xEEEEEE},
      {58, -1, -1, 0x880000},
      {59, -1, -1, -1},
      {-1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetLook(0)->GetColor(c.index), c.plain) << c.index;
    EXPECT_EQ(GetLook(2)->GetColor(c.index), c.system) << c.index;
    EXPECT_EQ(GetLook(3)->GetColor(c.index), c.picture) << c.index;
  }
  // 28 of the picture look: white over a black or white layer colour.
  SetLayerColorRGB(0, 0, 0);
  EXPECT_EQ(GetLook(3)->GetColor(28), 0xFFFFFF);
  // This layer colour is neither black nor white, so the answer changes from white to black.
  SetLayerColorRGB(0x1000, 0, 0);
  EXPECT_EQ(GetLook(3)->GetColor(28), 0);
  // The layer colour is shared state, so it goes back to black for the tests that follow.
  SetLayerColorRGB(0, 0, 0);
}

TEST_F(Looks, SystemColoursFollowTheSystemVersion) {
  gSystemVersion = 4;
  EXPECT_EQ(GetLook(2)->GetColor(31), int32_t(win::GetSysColor(win::COLOR_MENUTEXT)));
  EXPECT_EQ(GetLook(2)->GetColor(33), int32_t(win::GetSysColor(win::COLOR_MENU)));
  // The same look answers differently after the change, so it must not keep colours from the
  // earlier version.
  gSystemVersion = 7;
  EXPECT_EQ(GetLook(2)->GetColor(31), int32_t(win::GetSysColor(win::COLOR_BTNTEXT)));
  EXPECT_EQ(GetLook(2)->GetColor(33), int32_t(win::GetSysColor(win::COLOR_BTNFACE)));
}

TEST_F(Looks, SystemFontsByKind) {
  VStr<80> face;
  int16_t size = 0;
  // 9 is neither of the flag values, so the 1 found in bold below must have been written by the
  // call.
  uint8_t bold = 9, italic = 9;
  EXPECT_FALSE(GetLook(0)->GetSystemFont(nullptr, 3, &face, &size, &bold, &italic));
  ASSERT_TRUE(GetLook(0)->GetSystemFont(nullptr, 0, &face, &size, &bold, &italic));
  EXPECT_EQ(Text(face), "Arial");
  EXPECT_EQ(size, 10);
  EXPECT_EQ(bold, 1);
  ASSERT_TRUE(GetLook(3)->GetSystemFont(nullptr, 6, &face, &size, &bold, &italic));
  EXPECT_EQ(Text(face), "Times New Roman");

  // The system look: the desktop's message font (11 pixels at 96 per inch
  // is 8 points), and the fixed faces only for neutral, English, French and
  // German users.
  const char* saved = std::getenv("LC_ALL");
  // The string from getenv may be changed by a later setenv, so its text is copied before the
  // loop.
  const std::string keep = saved ? saved : "";
  for (const auto& [locale, expected] : {std::pair{"en_US.UTF-8", "Times New Roman"},
                                         std::pair{"fr_FR.UTF-8", "Times New Roman"},
                                         std::pair{"ja_JP.UTF-8", "MS Sans Serif"}}) {
    setenv("LC_ALL", locale, 1);
    ASSERT_TRUE(GetLook(2)->GetSystemFont(nullptr, 6, &face, &size, &bold, &italic));
    EXPECT_EQ(Text(face), expected) << locale;
  }
  // The old pointer is only tested for null here, which tells an unset variable from an empty one.
  if (saved) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
  ASSERT_TRUE(GetLook(2)->GetSystemFont(nullptr, 5, &face, &size, &bold, &italic));
  // 11 * 72 / 96 = 8.25, which comes out as 8 points.
  EXPECT_EQ(size, 8);
  EXPECT_FALSE(GetLook(2)->GetSystemFont(nullptr, 8, &face, &size, &bold, &italic));
}

TEST_F(Looks, ItemMetrics) {
  EXPECT_EQ(GetLook(3)->GetItemMetric(6), 22);
  EXPECT_EQ(GetLook(3)->GetItemMetric(5), 24);
  EXPECT_EQ(GetLook(0)->GetItemMetric(6), 16);
  EXPECT_EQ(GetLook(0)->GetItemMetric(4), 0);
  // The system look passes on the desktop's scroll bar width, where the other two return fixed
  // numbers.
  EXPECT_EQ(GetLook(2)->GetItemMetric(6), win::GetSystemMetrics(win::SM_CXVSCROLL));
  EXPECT_EQ(GetLook(2)->GetItemMetric(0), 1);
}

// Uses no fixture, because it has to start and end the graphics itself, several times over.
TEST(GraphicsStart, BindsTheTransparentCopyAndUnbindsItAtTheEnd) {
  FrameworkMemory memory;
  StartGraphics();
  EXPECT_EQ(reinterpret_cast<void*>(GetTransparentBlt()), reinterpret_cast<void*>(&win::TransparentBlt));
  EXPECT_EQ(ScreenPixelsPerInchY(), 96);
  EndGraphics();
  EXPECT_EQ(GetTransparentBlt(), nullptr);
  // The looks exist only between the start and the end.
  EXPECT_EQ(GetLook(2), nullptr);

  // With the function absent, the start still has to succeed and leave the pointer null.
  gdi::SetTransparentBltPresent(false);
  StartGraphics();
  EXPECT_EQ(GetTransparentBlt(), nullptr);
  EndGraphics();
  // The switch outlives this test, so it is turned on again.
  gdi::SetTransparentBltPresent(true);

  // The framework's start step runs the graphics start once the views are in.
  BindTransparentBlt();
  EXPECT_NE(GetLook(0), nullptr);
  ReleaseGraphicsCaches();
  EXPECT_EQ(GetLook(0), nullptr);
}

}  // namespace
