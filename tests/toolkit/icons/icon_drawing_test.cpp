#include "toolkit/icons/icon_drawing.h"

#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "tests/toolkit/drawing_fixture.h"
#include "toolkit/icons/resource_cache.h"

namespace {

TEST(IconColours, LuminanceAndDimming) {
  EXPECT_EQ(Luminance(RGBColor{65535, 0, 0}), 19660);
  EXPECT_LT(Luminance(RGBColor{65535, 0, 0}), 32776);       // red turns black when engraved
  EXPECT_GE(Luminance(RGBColor{65535, 65535, 0xCCCC}), 32776);  // light yellow turns white
  struct Case {
    RGBColor in, out;
  } cases[] = {
      {{40000, 40000, 40000}, {20000, 20000, 20000}},
      {{60000, 10000, 10000}, {30000, 2500, 2500}},
      {{10000, 60000, 10000}, {2500, 30000, 2500}},
      {{10000, 10000, 60000}, {2500, 2500, 30000}},  // blue beats the close red and green
      {{40000, 40200, 10000}, {10000, 20100, 2500}},  // red and green close: green dominates
  };
  for (const auto& c : cases) {
    RGBColor v = c.in;
    DimColor(&v);
    EXPECT_EQ(v.red, c.out.red) << c.in.red << " " << c.in.green << " " << c.in.blue;
    EXPECT_EQ(v.green, c.out.green) << c.in.red << " " << c.in.green << " " << c.in.blue;
    EXPECT_EQ(v.blue, c.out.blue) << c.in.red << " " << c.in.green << " " << c.in.blue;
  }
}

class IconDrawing : public DrawingTest {
 protected:
  void SetUp() override {
    MakeWorld(40, 40);
    UseProgramIcons();
  }
  uint32_t At(int16_t h, int16_t v) { return Pixels().PixelAt(h, v) & 0xFFFFFF; }
};

TEST_F(IconDrawing, EngravedDimmedAndLookColours) {
  // Icon 881: a black ring, a white face and a dark blue dot.
  const ColorIconRecord* icon = static_cast<const ColorIconRecord*>(icons_.Acquire(881, 0));
  ASSERT_NE(icon, nullptr);
  const Rect r{10, 10, 22, 22};
  DrawEngravedIcon(r, icon);
  EXPECT_EQ(At(10 + 0, 10 + 5), 0x888888u);  // the ring, in the shadow colour
  EXPECT_EQ(At(10 + 5, 10 + 5), 0x888888u);  // the dot is dark too
  EXPECT_EQ(At(10 + 4, 10 + 3), 0xDDDDDDu);  // the white face is not drawn: face grey
  EXPECT_EQ(At(10 + 12, 10 + 6), 0xFFFFFFu);  // the highlight right of the ring

  Pixels().Fill(gfx::kWhite);
  DrawDimmedIcon(r, icon, true);
  EXPECT_EQ(At(10, 10 + 5), 0x7F7F7Fu);  // black lightened to 32767 grey
  DrawDimmedIcon(r, icon, false);
  EXPECT_EQ(At(10 + 4, 10 + 3), 0x7F7F7Fu);  // white dimmed to half

  Pixels().Fill(gfx::kWhite);
  StdDarkRGB = RGBColor{0x1111, 0x2222, 0x3333};
  DrawIconInLookColors(r, icon);
  EXPECT_EQ(At(10, 10 + 5), 0x112233u);  // black became the dark standard colour
  InitStandardColours();
  icons_.Release(881);
}

TEST_F(IconDrawing, DisabledArea) {
  Rect box{10, 10, 20, 30};
  PaintRectArea(&box);  // black on white
  DrawAreaDisabled(Rect{5, 5, 35, 35}, nullptr);
  EXPECT_EQ(At(15, 15), 0x888888u);  // the shape in the shadow colour
  EXPECT_EQ(At(7, 7), 0xDDDDDDu);    // the rest erased in the face colour
  EXPECT_EQ(At(30, 20), 0xFFFFFFu);  // the white highlight below and right of the shape

  // While the port records a picture nothing is drawn.
  Pixels().Fill(gfx::kWhite);
  PaintRectArea(&box);
  Rect frame{0, 0, 40, 40};
  PicHandle picture = OpenPictureRecording(&frame);
  DrawAreaDisabled(Rect{5, 5, 35, 35}, nullptr);
  ClosePictureRecording();
  FreeHandle(picture);
  EXPECT_EQ(At(15, 15), 0u);
  EXPECT_EQ(At(7, 7), 0xFFFFFFu);
}

}  // namespace
