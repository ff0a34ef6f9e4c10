/*
 * Runs the standard-colour calls on an off-screen world made current for each test, then reads the
 * port's fore and back colours to see their effect. Setup notes the previous port and device
 * before switching, and teardown returns to them before the world is disposed of, so a disposed
 * world is not left current. The last test compares the system colour table with the platform's
 * own answers.
 */
#include "toolkit/colour/standard_colours.h"

#include <gtest/gtest.h>

#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/ui/system_settings.h"

namespace {

// A small 32-bit world as the current port for the colour calls.
class StandardColours : public ::testing::Test {
 protected:
  void SetUp() override {
    Rect bounds{0, 0, 8, 8};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
    InitStandardColours();
  }
  void TearDown() override {
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
    // One test turns colour drawing off, and the setting outlives the fixture, so it is turned on
    // again for whatever runs next.
    SetColorDrawingAvailable(true);
  }
  static bool Same(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }

  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};

TEST_F(StandardColours, UnpackTakesRedFromTheLowByte) {
  RGBColor c;
  UnpackColorRef(PackedBGR(0x00336699), &c);
  EXPECT_EQ(c.red, 0x9999);
  EXPECT_EQ(c.green, 0x6666);
  EXPECT_EQ(c.blue, 0x3333);
  SetForeColorRef(PackedBGR(0x000000FF));
  GetForeRGB(&c);
  EXPECT_TRUE(Same(c, RGBColor{0xFFFF, 0, 0}));
}

TEST_F(StandardColours, SaveSetsStandardPairAndRestoreTouchesOnlyWhatDiffers) {
  RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
  SetForeRGB(&red);
  SetBackRGB(&blue);
  PortColorPair saved;
  SavePortColors(&saved);
  EXPECT_TRUE(Same(saved.fore, red));
  EXPECT_TRUE(Same(saved.back, blue));
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  EXPECT_TRUE(Same(fore, StdBlackRGB));
  EXPECT_TRUE(Same(back, StdWhiteRGB));
  RestorePortColors(&saved);
  GetForeRGB(&fore);
  GetBackRGB(&back);
  EXPECT_TRUE(Same(fore, red));
  EXPECT_TRUE(Same(back, blue));

  // Colours already in place: no colour call at all.
  int32_t sets = PortColourSetCount();
  RestorePortColorPair(&saved);
  EXPECT_EQ(PortColourSetCount(), sets);

  // Without colour drawing both calls leave the port alone.
  SetColorDrawingAvailable(false);
  // The pair starts as zeros while the port's fore colour is red, so a save that still wrote to it
  // would show.
  PortColorPair untouched{};
  SavePortColors(&untouched);
  GetForeRGB(&fore);
  EXPECT_TRUE(Same(fore, red));
  EXPECT_TRUE(Same(untouched.fore, RGBColor{0, 0, 0}));
}

TEST_F(StandardColours, SystemTableComesFromThePlatform) {
  const int32_t platformIndex[] = {6, 16, 15, 14, 18, 17, 20};
  for (int16_t i = 0; i < kSystemColorCount; ++i)
    EXPECT_EQ(uint32_t(SystemColorAt(i)), win::GetSysColor(platformIndex[i])) << i;
  // The index just past the seven entries and the one before the first both answer 0.
  EXPECT_EQ(uint32_t(SystemColorAt(7)), 0u);
  EXPECT_EQ(uint32_t(SystemColorAt(-1)), 0u);
  RGBColor face;
  GreyRampColor(3, &face);
  EXPECT_TRUE(Same(StdFaceRGB, face));
}

}  // namespace
