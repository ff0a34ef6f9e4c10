#include "toolkit/icons/icon_drawing.h"

#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "tests/toolkit/drawing_fixture.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/ports/port_geometry.h"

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

// A source world of 20 by 20 pixels beside the drawing world, for transfers.
class PatchedBits : public DrawingTest {
 protected:
  void SetUp() override {
    Rect bounds{0, 0, 20, 20};
    ASSERT_EQ(NewOffscreenWorld(&source_, 32, &bounds, nullptr, nullptr, 0), 0);
    MakeWorld(40, 40);
  }
  void TearDown() override {
    DrawingTest::TearDown();
    DisposeOffscreenWorld(source_);
  }
  gfx::Surface& Source() { return *PortSurface(source_); }
  void CopySource(const Rect& to) {
    Rect from{0, 0, 20, 20};
    CopyBitmapArea(&source_->portBits, &world_->portBits, &from, &to, 0, nullptr);
  }
  uint32_t At(int16_t h, int16_t v) { return Pixels().PixelAt(h, v) & 0xFFFFFF; }
  GrafPtr source_ = nullptr;
};

void RecordingBitsProc(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                       RgnHandle mask) {
  DrawBitsToPort(src, srcRect, dstRect, mode, mask);
}

TEST_F(PatchedBits, BeginAndEndLeaveThePortsProceduresAsFound) {
  // A port without procedures gets them for the patch only; nested patches
  // come off in order.
  ASSERT_EQ(world_->procs, nullptr);
  SavedBitsState outer, inner;
  BeginLightenFaceBits(&outer);
  ASSERT_NE(world_->procs, nullptr);
  EXPECT_EQ(world_->procs->bits, &LightenFaceBitsProc);
  BeginTransparentBits(&inner);
  EXPECT_EQ(world_->procs->bits, &TransparentBitsProc);
  EndPatchedBits(inner);
  EXPECT_EQ(world_->procs->bits, &LightenFaceBitsProc);
  EndPatchedBits(outer);
  EXPECT_EQ(world_->procs, nullptr);
  // A port with its own record keeps it; only the bits entry is swapped.
  DrawingProcs own;
  FillStandardProcs(&own);
  own.bits = &RecordingBitsProc;
  world_->procs = &own;
  BeginTransparentBits(&outer);
  EXPECT_EQ(world_->procs, &own);
  EXPECT_EQ(own.bits, &TransparentBitsProc);
  EndPatchedBits(outer);
  EXPECT_EQ(own.bits, &RecordingBitsProc);
  world_->procs = nullptr;
  // The print port is never patched.
  PrintPort = world_;
  BeginTransparentBits(&outer);
  EXPECT_EQ(world_->procs, nullptr);
  EndPatchedBits(outer);
  EXPECT_EQ(world_->procs, nullptr);
  PrintPort = nullptr;
}

TEST_F(PatchedBits, LightenFaceTurnsFaceGreyHalfwayToTheHighlight) {
  struct Case { uint32_t source, drawn; const char* what; } cases[] = {
      {0xDDDDDD, 0xEEEEEE, "the face grey"},
      {0xD5D0DF, 0xEEEEEE, "close to it in every top four bits"},
      {0xE0DDDD, 0xE0DDDD, "red one step off"},
      {0x000000, 0x000000, "black"},
      {0xFFFFFF, 0xFFFFFF, "white"},
  };
  for (const Case& c : cases) {
    Source().Fill(c.source);
    Pixels().Fill(gfx::kWhite);
    SavedBitsState saved;
    BeginLightenFaceBits(&saved);
    CopySource(Rect{10, 10, 30, 30});
    EndPatchedBits(saved);
    EXPECT_EQ(At(15, 15), c.drawn) << c.what;
    EXPECT_EQ(Source().PixelAt(5, 5) & 0xFFFFFF, c.source) << c.what << ": the source is kept";
  }
}

TEST_F(PatchedBits, TransparentPictureLeavesItsWhiteOut) {
  // The picture: a source of white with a red square, copied into the world.
  Source().Fill(gfx::kWhite);
  for (int16_t v = 5; v < 10; ++v)
    for (int16_t h = 5; h < 10; ++h) Source().SetPixelAt(h, v, 0xFF0000);
  Rect frame{0, 0, 40, 40};
  PicHandle picture = OpenPictureRecording(&frame);
  CopySource(Rect{10, 10, 30, 30});
  ClosePictureRecording();
  ASSERT_NE(picture, nullptr);
  // Transparent drawing sets a white background itself and puts the
  // caller's (blue here) back afterwards.
  const RGBColor blue{0, 0, 0xFFFF};
  for (bool transparent : {true, false}) {
    Pixels().Fill(0x0000FF);
    SetBackRGB(transparent ? &blue : &StdWhiteRGB);
    EXPECT_EQ(DrawPictureTransparent(picture, frame, transparent), 0);
    EXPECT_EQ(At(17, 17), 0xFF0000u) << transparent;
    EXPECT_EQ(At(12, 12), transparent ? 0x0000FFu : 0xFFFFFFu) << transparent;
    RGBColor back;
    GetBackRGB(&back);
    EXPECT_EQ(back.red, transparent ? 0 : 0xFFFF);
    EXPECT_EQ(world_->procs, nullptr);
  }
  FreeHandle(picture);
}

TEST_F(IconDrawing, PixmapRefDrawsDimmedAndInLookColoursAtItsPlacement) {
  PixmapRef ref(881, false);
  ASSERT_TRUE(ref.HasIcon());
  const Rect area{0, 0, 40, 40};
  ref.DrawDimmed(area, true, true);  // the 12 by 12 icon centred: at (14, 14)
  EXPECT_EQ(At(14, 14 + 5), 0x7F7F7Fu);
  EXPECT_EQ(At(13, 13 + 5), 0xFFFFFFu);
  Pixels().Fill(gfx::kWhite);
  StdDarkRGB = RGBColor{0x1111, 0x2222, 0x3333};
  ref.DrawInLookColors(Rect{2, 2, 14, 14}, false);
  EXPECT_EQ(At(2, 2 + 5), 0x112233u);
  InitStandardColours();
  PixmapRef missing(31000, true);
  Pixels().Fill(gfx::kWhite);
  missing.DrawDimmed(area, true, false);
  missing.DrawInLookColors(area, true);
  EXPECT_EQ(InkBox(area).right, 0);  // nothing to draw
}

}  // namespace
