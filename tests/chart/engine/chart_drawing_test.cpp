// The drawing primitives on a 32-bit off-screen world: centred pens of the
// right width, frames that straddle the rectangle's edges, the hit probe's
// black, and the line-width comment only while a picture is being recorded
// for comments.
#include <gtest/gtest.h>

#include <string>

#include "chart/engine/chart_drawing.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"

namespace {

class ChartDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 40, 40};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    white_ = Pixel(39, 39);
  }
  void TearDown() override {
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  uint32_t Pixel(int16_t h, int16_t v) { return PortSurface(world_)->PixelAt(h, v); }
  bool Inked(int16_t h, int16_t v) { return Pixel(h, v) != white_; }
  // The inked columns of row v, as a mask string over [0, 40).
  std::string Row(int16_t v) {
    std::string s;
    for (int16_t h = 0; h < 40; ++h) s += Inked(h, v) ? '#' : '.';
    return s;
  }
  // The number of inked rows in column h.
  int32_t InkedRows(int16_t h) {
    int32_t n = 0;
    for (int16_t v = 0; v < 40; ++v) n += Inked(h, v);
    return n;
  }
  static LineStyle Solid(int16_t width, uint32_t colour = 0) {
    LineStyle s = DefaultLineStyle();
    s.width = width;
    s.colour = colour;
    return s;
  }

  GrafPtr world_ = nullptr;
  uint32_t white_ = 0;
  ChartDocument* doc_ = nullptr;
};

TEST_F(ChartDrawingTest, LineWidthsBecomeWholePixelsAndCentredOffsets) {
  struct Case {
    int16_t width;
    int16_t pixels;
    int16_t offset;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{767, 1, 0}, Case{768, 1, 0}, Case{1279, 1, 0}, Case{1280, 1, 0},
                        Case{1792, 2, -1}, Case{3072, 3, -1}, Case{4096, 4, -2}, Case{-5000, 1, 0}}) {
    const Rect all{0, 0, 40, 40};
    EraseRectArea(&all);
    const LineStyle s = Solid(c.width);
    int16_t px = 0;
    ApplyLineStyle(doc_, &px, &s);
    EXPECT_EQ(px, c.pixels) << c.width;
    EXPECT_EQ(DrawingStateOf(doc_).penOffsetH, c.offset) << c.width;
    EXPECT_EQ(DrawingStateOf(doc_).penOffsetV, c.offset) << c.width;
    // A horizontal line at v = 20 covers exactly the pen's rows, centred.
    MoveToCentred(doc_, 5, 20);
    LineToCentred(doc_, 30, 20);
    EXPECT_EQ(InkedRows(10), c.pixels) << c.width;
    EXPECT_TRUE(Inked(10, int16_t(20 + c.offset))) << c.width;
  }
  EXPECT_EQ(PixelsFromWidth(-1792), -2);
}

TEST_F(ChartDrawingTest, ThickHitLinesAndHitDrawingAreBlack) {
  const uint32_t red = 0xFF000000;
  DrawingStateOf(doc_).thickHitLines = 1;
  int16_t px = 0;
  LineStyle one = Solid(1024, red);
  ApplyLineStyle(doc_, &px, &one);
  EXPECT_EQ(px, 3);
  LineStyle five = Solid(5 * 1024, red);
  ApplyLineStyle(doc_, &px, &five);
  EXPECT_EQ(px, 5);
  DrawingStateOf(doc_).thickHitLines = 0;

  // Hit drawing: a red line of background pattern still draws black.
  DrawingStateOf(doc_).hitTestDrawing = 1;
  LineStyle background = Solid(1024, red);
  SetPatternWord(background.pattern, 0);
  ApplyLineStyle(doc_, nullptr, &background);
  MoveToCentred(doc_, 2, 2);
  LineToCentred(doc_, 10, 2);
  EXPECT_EQ(Pixel(5, 2) & 0xFFFFFF, 0u);
  FillStyle fill = DefaultFillStyle();
  fill.colour = red;
  const Rect box{10, 10, 14, 14};
  FillRectWithStyle(doc_, &box, &fill);
  EXPECT_EQ(Pixel(12, 12) & 0xFFFFFF, 0u);
  DrawingStateOf(doc_).hitTestDrawing = 0;

  // Outside the probe, kind 1 with a zero pattern word draws the background.
  const Rect all{0, 0, 40, 40};
  EraseRectArea(&all);
  ApplyLineStyle(doc_, nullptr, &background);
  MoveToCentred(doc_, 2, 2);
  LineToCentred(doc_, 10, 2);
  EXPECT_FALSE(Inked(5, 2));
}

TEST_F(ChartDrawingTest, FramesStraddleTheirEdges) {
  const Rect r{10, 10, 20, 20};
  LineStyle s = Solid(3 * 1024);
  FrameRectWithStyle(doc_, &r, &s);
  // A 3-pixel pen centred on v = 10 covers rows 9 to 11; the layer's own
  // frame would lie inside the rectangle.
  EXPECT_TRUE(Inked(15, 9));
  EXPECT_TRUE(Inked(15, 11));
  EXPECT_FALSE(Inked(15, 8));
  EXPECT_FALSE(Inked(15, 12));
  EXPECT_TRUE(Inked(21, 15));
  EXPECT_FALSE(Inked(22, 15));

  // Capped: a 6-pixel style frames 4 pixels wide, the record untouched.
  const Rect all{0, 0, 40, 40};
  EraseRectArea(&all);
  LineStyle six = Solid(6 * 1024);
  FrameRectWithStyleCapped(doc_, &r, &six);
  EXPECT_EQ(six.width, 6 * 1024);
  int32_t rows = 0;
  for (int16_t v = 0; v < 16; ++v) rows += Inked(15, v);
  EXPECT_EQ(rows, 4);

  // Kind 0 draws nothing.
  EraseRectArea(&all);
  LineStyle none = Solid(1024);
  none.kind = 0;
  FrameRectWithStyle(doc_, &r, &none);
  EXPECT_EQ(Row(10), std::string(40, '.'));
}

TEST_F(ChartDrawingTest, AFillOfKindZeroLeavesPenAndPattern) {
  SetCentredPenSize(doc_, 4, 4);
  FillStyle none = DefaultFillStyle();
  none.kind = 0;
  Pattern pattern{{1, 2, 3, 4, 5, 6, 7, 8}};
  ApplyFillStyle(doc_, &none, &pattern);
  EXPECT_EQ(pattern.rows[7], 8);
  EXPECT_EQ(world_->penSize.h, 4);
  EXPECT_EQ(DrawingStateOf(doc_).penOffsetH, -2);
  FillStyle patterned = DefaultFillStyle();
  patterned.kind = 2;
  for (int i = 0; i < 8; ++i) patterned.pattern[i] = uint8_t(0xA0 + i);
  ApplyFillStyle(doc_, &patterned, &pattern);
  EXPECT_EQ(pattern.rows[3], 0xA3);
  EXPECT_EQ(world_->penSize.h, 1);
}

TEST_F(ChartDrawingTest, SavedStateRestoresPenAndOffsets) {
  SetCentredPenSize(doc_, 3, 3);
  DrawingState saved;
  SaveDrawingState(&saved);
  SetCentredPenSize(doc_, 1, 1);
  RestoreDrawingState(doc_, &saved);
  EXPECT_EQ(world_->penSize.h, 3);
  EXPECT_EQ(DrawingStateOf(doc_).penOffsetH, -1);
}

// Whether a recorded picture holds a long comment (opcode 0xA1) of a kind.
bool HasComment(PicHandle picture, int16_t kind) {
  const auto* p = reinterpret_cast<const uint8_t*>(*reinterpret_cast<Handle>(picture));
  const int32_t n = HandleByteSize(reinterpret_cast<Handle>(picture));
  for (int32_t i = 0; i + 4 <= n; ++i)
    if (p[i] == 0x00 && p[i + 1] == 0xA1 && p[i + 2] == uint8_t(kind >> 8) && p[i + 3] == uint8_t(kind)) return true;
  return false;
}

TEST_F(ChartDrawingTest, LineWidthCommentOnlyWhileCommentsAreAsked) {
  const Rect frame{0, 0, 40, 40};
  const Rect r{5, 5, 15, 15};
  LineStyle s = Solid(1536);
  for (uint8_t comments : {uint8_t(0), uint8_t(1)}) {
    DrawingStateOf(doc_).pictureComments = comments;
    PicHandle picture = OpenPictureRecording(&frame);
    ASSERT_NE(picture, nullptr);
    FrameRectWithStyle(doc_, &r, &s);
    ClosePictureRecording();
    EXPECT_EQ(HasComment(picture, kLineWidthComment), comments != 0);
    FreeHandle(reinterpret_cast<Handle>(picture));
  }
  int16_t n = 0, d = 0;
  LineWidthRatio(doc_, 1536, &n, &d);  // 1.5 pixels drawn 1 wide
  EXPECT_EQ(n * 2, d * 3);
}

}  // namespace
