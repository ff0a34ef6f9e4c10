/*
 * Draws through VPort onto a small in-memory surface and checks both the GDI calls that result and
 * the pixels they leave. A traced test points the global trace at trace_, draws, turns the trace
 * off and compares the recorded lines with those expected; the others read colours back from the
 * surface. The expected numbers already include origin, scale and end point adjustments. The
 * global system version steers how lines are drawn, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/views/geometry/vpolygon.h"
#include "framework/views/geometry/vshape.h"
#include "framework/views/port/vport.h"
#include "tests/framework/views/views_fixture.h"

namespace {

class PortDrawing : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ASSERT_EQ(surface_.Create(40, 30, gfx::kWhite), 0);
    dc_ = gdi::CreateSurfaceDC(&surface_);
    keptVersion_ = gSystemVersion;
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body at once, perhaps while recording; the trace would then
    // still point into a fixture about to be destroyed.
    gdi::SetTrace(nullptr);
    gSystemVersion = keptVersion_;
    win::DeleteDC(dc_);
    ViewsTest::TearDown();
  }
  // Keeps the recorded order. Searching from position 0 matches only at the very start of a line,
  // so other calls recorded in between drop out.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : trace_)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  int32_t CountOf(uint32_t rgb) const {
    int32_t n = 0;
    for (int32_t v = 0; v < surface_.Height(); ++v)
      for (int32_t h = 0; h < surface_.Width(); ++h) n += surface_.PixelAt(h, v) == rgb;
    return n;
  }

  gfx::Surface surface_;
  win::HDC dc_ = nullptr;
  std::vector<std::string> trace_;
  int32_t keptVersion_ = 0;
};

// A filled rectangle goes to GDI one unit larger than a framed one, because Rectangle with the
// null pen leaves out the last row and column: 10 + 5 + 1 = 16 against 15. With origin and scale,
// EraseRect gets a left of 3 + 1 x 2 = 5 and a right of 3 + 3 x 2 + 1 = 10. The rounded rectangle
// has no extra unit, and its corner sizes 3 and 5 become 6 and 10 without the origin.
TEST_F(PortDrawing, RectangleFamiliesConvertTheirCorners) {
  VPort port(dc_, true);
  gdi::SetTrace(&trace_);
  port.PaintRect(10, 10, 5, 5);
  port.FrameRect(VRect(10, 10, 5, 5));
  // An origin of (3, 4) device pixels under a factor of 2.0 on both axes.
  port.PushOriginOffset(3, 4);
  // Setting the device scale leaves the pushed origin at (3, 4), whereas PushScale multiplies the
  // origin too.
  port.SetDeviceScale(2.0, 2.0);
  port.EraseRect(1, 1, 2, 2);
  port.FrameOvalValues(1, 1, 2, 2);
  port.PaintRoundRect(VRoundRect(1, 1, 2, 2, 3, 5));
  port.SetDeviceScale(1.0, 1.0);
  port.PopOriginOffset();
  gdi::SetTrace(nullptr);
  const std::vector<std::string> want = {"Rectangle 10 10 16 16", "Rectangle 10 10 15 15", "Rectangle 5 6 10 11"};
  EXPECT_EQ(Lines("Rectangle"), want);
  EXPECT_EQ(Lines("RoundRect"), std::vector<std::string>{"RoundRect 5 6 9 10 6 10"});
  // The paint covers exactly 5 x 5 pixels with the null pen.
  VPort painted(dc_, true);
  painted.SetFillRGB(0, 0, 255);
  painted.PaintRect(2, 3, 5, 5);
  // The count together with two opposite corners pins the block to (2, 3) through (6, 7); a stray
  // extra row or column would raise it above 25.
  EXPECT_EQ(CountOf(0x0000FF), 25);
  EXPECT_EQ(surface_.PixelAt(2, 3), 0x0000FFu);
  EXPECT_EQ(surface_.PixelAt(6, 7), 0x0000FFu);
}

// GDI strokes stop short of their end pixel, so the end is pushed one unit further along the line
// when the pen is 2 wide or the version is 5. A pen 1 wide on version 7 keeps the end as given.
TEST_F(PortDrawing, LinesCoverTheEndPointForWidePensAndOlderSystems) {
  struct Case {
    double width;
    int32_t version, x2, y2;
    const char* stroked;
  } cases[] = {
      {2.0, 7, 10, 0, "StrokePath 0 0 11 0"},
      {1.0, 7, 10, 0, "StrokePath 0 0 10 0"},
      {1.0, 5, 10, 0, "StrokePath 0 0 11 0"},
      {2.0, 7, 10, 3, "StrokePath 0 0 11 3"},   // dy 3 < dx / 2: only x moves
      {2.0, 7, 4, 4, "StrokePath 0 0 5 5"},     // a diagonal moves both
      {2.0, 7, 0, -6, "StrokePath 0 0 0 -7"},   // away from the start
  };
  for (const Case& c : cases) {
    gSystemVersion = c.version;
    VPort port(dc_, true);
    port.SetPenWidth(c.width);
    // Each case must compare its own stroke only, not those of earlier cases.
    trace_.clear();
    gdi::SetTrace(&trace_);
    port.DrawLine(0, 0, c.x2, c.y2);
    gdi::SetTrace(nullptr);
    EXPECT_EQ(Lines("StrokePath"), std::vector<std::string>{c.stroked}) << c.width << " " << c.version;
  }
}

// Version 7 and the standard pen width of 1 keep the ends unextended, so the strokes show the bare
// steps. The origin (1, 2) is added once to the start: 0, 0 becomes 1, 2, then the steps (5, 0)
// and (0, 4) lead to 6, 2 and 6, 6.
TEST_F(PortDrawing, RelativeLinesAndPolylinesStepFromTheLastEnd) {
  gSystemVersion = 7;
  VPort port(dc_, true);
  port.PushOriginOffset(1, 2);
  gdi::SetTrace(&trace_);
  port.DrawLinesBy(0, 0, 5, 0, 0, 4);
  // Four pairs follow the start, but the closing 0, 0 yields no stroke, which leaves three.
  port.DrawPolyLine(10, 10, 3, 0, 0, 3, -3, 0, 0, 0);
  gdi::SetTrace(nullptr);
  const std::vector<std::string> want = {"StrokePath 1 2 6 2", "StrokePath 6 2 6 6", "StrokePath 11 12 14 12",
                                         "StrokePath 14 12 14 15", "StrokePath 14 15 11 15"};
  EXPECT_EQ(Lines("StrokePath"), want);
}

// Both settings start at (2, 8) and run 6 to the right; rising subtracts the height, 8 - 4 = 4,
// and otherwise it is added, 8 + 4 = 12.
TEST_F(PortDrawing, RisingLineShapeGoesUpToTheRight) {
  gSystemVersion = 7;
  VPort port(dc_, true);
  VLine line(0, 0, 10, 5);
  line.SetPositionAndSize(2, 8, 6, 4);
  gdi::SetTrace(&trace_);
  line.rising = 1;
  port.DrawLineShape(line);
  line.rising = 0;
  port.DrawLineShape(line);
  gdi::SetTrace(nullptr);
  const std::vector<std::string> want = {"StrokePath 2 8 8 4", "StrokePath 2 8 8 12"};
  EXPECT_EQ(Lines("StrokePath"), want);
}

TEST_F(PortDrawing, PatternedPensDrawPointByPoint) {
  // Systems 3 and 5 draw patterned pens point by point (and reach the end).
  gSystemVersion = 5;
  // The two halves differ so that a reversed bit order would show; all rows are equal, so the row
  // picked does not matter.
  const uint8_t halves[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
  struct Case {
    int16_t mode;
    uint32_t clear;  // what points with a clear pattern bit become
  } cases[] = {{0, 0x00FF00}, {1, 0xFFFFFF}, {3, 0xFFFFFF}};
  for (const Case& c : cases) {
    // White stands for an untouched point below, so nothing of the previous mode may remain.
    surface_.Fill(0xFFFFFF);
    VPort port(dc_, true);
    port.SetPenPatternBytes(halves);
    port.SetPenRGB(255, 0, 0);
    port.SetBackRGB(0, 255, 0);
    port.SetPenMode(c.mode);
    port.DrawLine(0, 0, 15, 0);
    ASSERT_TRUE(port.IsPenDrawnByPixels());
    // Bits 0-3 of each row are set: x mod 8 below 4 takes the pen colour.
    for (int32_t x = 0; x < 16; ++x) {
      const uint32_t want = c.mode == 3 ? 0xFFFFFFu : x % 8 < 4 ? 0xFF0000u : c.clear;
      EXPECT_EQ(surface_.PixelAt(x, 0), want) << c.mode << " " << x;
    }
    // Point 15 has a clear bit (15 mod 8 is 7), so its green in mode 0 proves that the line
    // reaches its end, and 16 must lie beyond it.
    EXPECT_EQ(surface_.PixelAt(16, 0), 0xFFFFFFu);
  }
}

TEST_F(PortDrawing, PolygonsNeedThreePointsAndScaledRegionFramesDrawNothing) {
  VPort port(dc_, true);
  VPolygon two;
  two.AddPoint(0, 0);
  two.AddPoint(10, 10);
  VPolygon triangle;
  triangle.AddPoint(0, 0);
  triangle.AddPoint(10, 0);
  triangle.AddPoint(0, 10);
  VRegion region(2, 2, 6, 6);
  // Recording stays on through the checks in between, so each one sees everything drawn so far.
  // The single FrameRgn line at the end must come from the unscaled call, since the scaled one
  // left none.
  gdi::SetTrace(&trace_);
  port.PaintPolygon(two);
  port.FramePolygon(two);
  port.InvertPolygon(two);
  EXPECT_TRUE(Lines("Polygon").empty());
  port.PaintPolygon(triangle);
  EXPECT_EQ(Lines("Polygon").size(), 1u);
  port.PushScale(2.0, 2.0);
  port.FrameRegion(region);
  port.PopScale();
  EXPECT_TRUE(Lines("FrameRgn").empty());
  port.FrameRegion(region);
  gdi::SetTrace(nullptr);
  EXPECT_EQ(Lines("FrameRgn"), std::vector<std::string>{"FrameRgn 1 1"});
  // The region is back where it was after being moved by the origin.
  EXPECT_EQ(region.x, 2);
  EXPECT_EQ(region.y, 2);
}

// A scale of 3 is set only to show that it is ignored: the inverted square stays 2 x 2, giving 4
// black pixels from (5, 5) to (6, 6) instead of 36.
TEST_F(PortDrawing, InversionsAndPixelsAddTheOriginOnly) {
  VPort port(dc_, true);
  port.PushOriginOffset(5, 5);
  port.SetDeviceScale(3.0, 3.0);
  port.InvertRect(0, 0, 2, 2);
  EXPECT_EQ(CountOf(0x000000), 4);
  EXPECT_EQ(surface_.PixelAt(5, 5), 0u);
  EXPECT_EQ(surface_.PixelAt(6, 6), 0u);
  port.SetPixel(10, 10, win::RGB(0, 255, 0));
  EXPECT_EQ(surface_.PixelAt(15, 15), 0x00FF00u);
  EXPECT_EQ(port.GetPixel(10, 10), win::RGB(0, 255, 0));
  VRegion region(0, 0, 2, 2);
  // The green pixel at (15, 15) lies outside this region and is not black, so it does not disturb
  // the count.
  port.InvertRegion(region);  // inverts the same square back
  EXPECT_EQ(CountOf(0x000000), 0);
  port.SetDeviceScale(1.0, 1.0);
  port.PopOriginOffset();
}

TEST_F(PortDrawing, FloodFillTakesTheConnectedAreaAndKeepsTheFillColour) {
  VPort port(dc_, true);
  port.SetPenRGB(0, 0, 0);
  port.FrameRectValues(0, 0, 10, 10);  // a black outline from (0, 0) to (9, 9)
  port.SetFillRGB(1, 2, 3);
  // The colour passed here has red in its low byte while the surface keeps red in the high byte,
  // hence 0xFF0000 below. It is separate from the port's own fill colour, which must survive the
  // call.
  port.FloodFill(4, 4, 0x0000FF, 0);
  EXPECT_EQ(port.GetFillRGB(), 0x030201u);
  EXPECT_EQ(surface_.PixelAt(4, 4), 0xFF0000u);  // COLORREF red in BGR is blue in the surface
  EXPECT_EQ(CountOf(0xFF0000), 64);              // the 8 x 8 inside only
  EXPECT_EQ(surface_.PixelAt(20, 20), 0xFFFFFFu);
}

// Modes 6 and 8 have no raster operation here and come back unchanged.
TEST_F(PortDrawing, TransferModesBecomeRasterOperations) {
  struct Case {
    int16_t mode;
    uint32_t rop;
  } cases[] = {{0, win::SRCCOPY},    {1, win::SRCPAINT},    {2, win::SRCINVERT}, {3, win::SRCERASE},
               {4, win::NOTSRCCOPY}, {5, win::MERGEPAINT},  {7, win::NOTSRCERASE}, {9, win::SRCAND},
               {6, 6},               {8, 8}};
  for (const Case& c : cases) EXPECT_EQ(VPort::RasterOperation(c.mode), c.rop) << c.mode;
}

// Equal sizes use BitBlt and unequal ones StretchBlt. The target's origin is added to the
// destination only, so a left of 20 becomes 30.
TEST_F(PortDrawing, CopiesBetweenPortsBlitOrStretch) {
  gfx::Surface other;
  ASSERT_EQ(other.Create(40, 30, gfx::kWhite), 0);
  win::HDC otherDC = gdi::CreateSurfaceDC(&other);
  {
    // The inner scope ends both ports before otherDC is deleted.
    VPort source(dc_, true), target(otherDC, true);
    source.SetFillRGB(255, 0, 0);
    source.PaintRect(0, 0, 4, 4);
    target.PushOriginOffset(10, 0);
    gdi::SetTrace(&trace_);
    source.CopyBitsToPort(VRect(0, 0, 4, 4), &target, VRect(0, 0, 4, 4), 0);
    source.CopyBitsToPort(VRect(0, 0, 4, 4), &target, VRect(0, 10, 8, 8), 0);
    source.CopyBitsToPort(VRect(0, 0, 4, 4), &target, VRect(20, 0, 4, 4), 9);
    gdi::SetTrace(nullptr);
    target.PopOriginOffset();
    const std::vector<std::string> blits = {"BitBlt 10 0 4 4 CC0020", "BitBlt 30 0 4 4 8800C6"};
    EXPECT_EQ(Lines("BitBlt"), blits);
    EXPECT_EQ(Lines("StretchBlt"), std::vector<std::string>{"StretchBlt 10 10 8 8 CC0020"});
    EXPECT_EQ(other.PixelAt(13, 3), 0xFF0000u);
    // The 8 x 8 result covers 10 to 17 on both axes, so 17 is the last copied pixel and 18 is
    // still ground.
    EXPECT_EQ(other.PixelAt(17, 17), 0xFF0000u);  // stretched twice
    EXPECT_EQ(other.PixelAt(18, 18), 0xFFFFFFu);
    EXPECT_EQ(other.PixelAt(30, 0), 0xFF0000u);   // AND onto white
  }
  win::DeleteDC(otherDC);
}

// White source pixels are the ones left out, so the green ground shows through at (2, 1).
TEST_F(PortDrawing, TransparentCopyGivesTheSamePixelsWithAndWithoutTheSystemCopy) {
  gfx::Surface source, a, b;
  ASSERT_EQ(source.Create(8, 8, gfx::kWhite), 0);
  ASSERT_EQ(a.Create(8, 8, 0x00FF00), 0);
  ASSERT_EQ(b.Create(8, 8, 0x00FF00), 0);
  // The two diagonals never share a pixel, as i = 7 - i has no whole solution. Black is included
  // to show that colour zero is copied and not taken for transparent.
  for (int32_t i = 0; i < 8; ++i) source.SetPixelAt(i, i, 0x123456), source.SetPixelAt(7 - i, i, 0);
  win::HDC s = gdi::CreateSurfaceDC(&source), da = gdi::CreateSurfaceDC(&a), db = gdi::CreateSurfaceDC(&b);
  {
    VPort port(dc_, true);
    port.TransparentCopy(da, 0, 0, 8, 8, s, 0, 0);
    gdi::SetTransparentBltPresent(false);
    StartGraphics();  // binds the copy again: now absent
    port.TransparentCopy(db, 0, 0, 8, 8, s, 0, 0);
    gdi::SetTransparentBltPresent(true);
    EndGraphics();
  }
  for (int32_t v = 0; v < 8; ++v)
    for (int32_t h = 0; h < 8; ++h) ASSERT_EQ(a.PixelAt(h, v), b.PixelAt(h, v)) << h << "," << v;
  // Two copies that are wrong in the same way would still agree, so a pixel of each kind is also
  // checked against its known colour.
  EXPECT_EQ(a.PixelAt(1, 1), 0x123456u);
  EXPECT_EQ(a.PixelAt(6, 1), 0u);
  EXPECT_EQ(a.PixelAt(2, 1), 0x00FF00u);
  win::DeleteDC(s);
  win::DeleteDC(da);
  win::DeleteDC(db);
}

TEST_F(PortDrawing, CopyBitmapMakesAnEqualBitmap) {
  VPort port(dc_, true);
  const uint32_t pixels[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
  win::HBITMAP original = win::CreateBitmap(2, 2, 1, 32, pixels);
  win::HBITMAP copy = port.CopyBitmap(original);
  ASSERT_NE(copy, nullptr);
  int32_t info[3];
  ASSERT_EQ(win::GetObjectA(copy, 12, info), 12);
  EXPECT_EQ(info[0], 2);
  EXPECT_EQ(info[2], 32);
  win::HDC mem = win::CreateCompatibleDC(dc_);
  win::HGDIOBJ kept = win::SelectObject(mem, copy);
  // Pixel (1, 1) is entry 1 x 2 + 1 = 3 of the array, and its three unequal bytes would reveal
  // swapped channels.
  EXPECT_EQ(win::GetPixel(mem, 1, 1), win::RGB(0xAA, 0xBB, 0xCC));
  // A bitmap should leave the context before it is deleted. The copy and the original are separate
  // objects, each deleted by the caller.
  win::SelectObject(mem, kept);
  win::DeleteDC(mem);
  win::DeleteObject(copy);
  win::DeleteObject(original);
  EXPECT_EQ(port.CopyBitmap(nullptr), nullptr);
}

}  // namespace
