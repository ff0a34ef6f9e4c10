#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/core/pictures/picture_kinds.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/port/vport.h"
#include "platform/gfx/raster_ops.h"
#include "platform/gfx/surface_compare.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "tests/framework/views/views_fixture.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace vport_pict_test {

const Rect kPictFrame{0, 0, 24, 32};

class PictPictures : public SurfaceViewsTest {
 protected:
  // A PICT recorded in a toolbox port without pixels: a framed yellow oval,
  // a red wedge, a blue polygon, a patterned band and a word.
  static Handle Sample() {
    GrafPtr saved = CurrentPort();
    GrafPort port{};
    OpenColorPortRecord(&port);
    PicHandle pic = OpenPictureRecording(&kPictFrame);
    RGBColor yellow{0xFFFF, 0xFFFF, 0}, red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF}, black{0, 0, 0};
    Rect oval{1, 1, 15, 19};
    SetForeRGB(&yellow);
    PaintOvalArea(&oval);
    SetForeRGB(&black);
    SetPenSize(2, 2);
    OutlineOval(&oval);
    ResetPen();
    SetForeRGB(&red);
    Rect arc{2, 16, 22, 31};
    PaintArcArea(&arc, 90, 120);
    SetForeRGB(&blue);
    Point pts[] = {{14, 2}, {23, 2}, {23, 14}};
    PolyHandle poly = MakePolygon(pts, 3);
    PaintPolygonArea(poly);
    DisposePolygon(poly);
    SetForeRGB(&black);
    Rect band{17, 16, 23, 31};
    FillRectPattern(&band, &gfx::kGrayPattern);
    SetTextFont(22);
    SetTextSize(9);
    MovePenTo(3, 12);
    DrawTextRun("QZ", 0, 2);
    ClosePictureRecording();
    ClosePortRecord(&port);
    SetCurrentPort(saved);
    return pic;
  }
  static std::unique_ptr<VPictureShape> Placed(int32_t x, int32_t y, int32_t w, int32_t h, int16_t mode,
                                               int16_t transfer = 0) {
    auto shape = std::make_unique<VPictureShape>(new VPICTPicture(Sample(), true));
    shape->SetPositionAndSize(x, y, w, h);
    shape->SetDrawMode(mode);
    shape->SetTransferMode(transfer);
    return shape;
  }
};

// One sheet: the picture as it is, centred, tiled, stretched, fitted, and
// tiled and stretched with white transparent over a grey ground.
TEST_F(PictPictures, GoldenSheetOfDrawModes) {
  Draw(6 * 52 + 4, 2 * 52 + 4);
  {
    VPort port(dc_, true);
    port.SetFillRGB(160, 160, 160);
    port.PaintRect(0, 54, 6 * 52 + 4, 54);
    for (int16_t mode = 1; mode <= 6; ++mode) {
      auto shape = Placed(2 + (mode - 1) * 52, 2, 48, 48, mode);
      port.SetPenRGB(0, 128, 0);
      port.FrameRect(VRect(shape->x - 1, shape->y - 1, 50, 50));
      port.DrawPicture(*shape);
      auto* pict = static_cast<VPICTPicture*>(shape->GetPicture());
      EXPECT_NE(pict->GetDrawingCache(), nullptr) << "drawn through a metafile kept with it";
      EXPECT_EQ(pict->GetFirstError(), 0);
    }
    for (int16_t mode : {1, 3, 5}) {
      auto shape = Placed(2 + (mode / 2) * 52, 56, 48, 48, mode, 8);
      port.DrawPicture(*shape);
    }
  }
  EXPECT_TRUE(Matches("pict_draw_modes"));
}

// The pixels of an off-screen port, made a PICT of its depth, come back
// when the picture is drawn (packed indexed rows with their colour table,
// raw 16-bit rows, packed direct rows in planes).
TEST_F(PictPictures, OffscreenPicturesDrawBackToTheirPixels) {
  for (int32_t depth : {8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    std::unique_ptr<VPICTPicture> picture;
    gfx::Surface expected;
    {
      VOffscreenPort offscreen(21, 13, depth);
      ASSERT_NE(offscreen.GetDC(), nullptr);
      offscreen.SetFillRGB(255, 255, 255);
      offscreen.PaintRect(0, 0, 21, 13);
      offscreen.SetFillRGB(255, 0, 0);
      offscreen.PaintRect(2, 1, 9, 6);
      offscreen.SetFillRGB(0, 0, 255);
      offscreen.PaintOval(VOval(8, 4, 12, 9));
      offscreen.SetPenRGB(0, 0, 0);
      offscreen.DrawLine(0, 12, 20, 0);
      win::GdiFlush();
      ASSERT_EQ(expected.Create(21, 13, gfx::kWhite), 0);
      const gfx::Surface* pixels = win::DeviceSurface(offscreen.GetDC());
      ASSERT_NE(pixels, nullptr);
      for (int32_t v = 0; v < 13; ++v)
        for (int32_t h = 0; h < 21; ++h) expected.SetPixelAt(h, v, pixels->PixelAt(h, v) & gfx::kColorMask);
      picture.reset(offscreen.MakePicture());
    }
    ASSERT_NE(picture, nullptr);
    Draw(21, 13);
    {
      VPort port(dc_, true);
      VPictureShape shape(picture.release());
      port.DrawPicture(shape);
    }
    EXPECT_EQ(gfx::CountDifferentPixels(expected, surface_, Rect{0, 0, 13, 21}), 0);
    win::DeleteDC(dc_);
    dc_ = nullptr;
  }
}

// A damaged picture draws nothing and keeps the layer's error; drawing it
// again tries again and fails the same way.
TEST_F(PictPictures, ADamagedPictureDrawsNothing) {
  Handle data = Sample();
  ResizeHandle(data, HandleByteSize(data) - 2);  // no end opcode
  VPictureShape shape(new VPICTPicture(data, true));
  Draw(40, 30);
  VPort port(dc_, true);
  port.DrawPicture(shape);
  port.DrawPicture(shape);
  auto* pict = static_cast<VPICTPicture*>(shape.GetPicture());
  EXPECT_EQ(pict->GetDrawingCache(), nullptr);
  EXPECT_EQ(pict->GetFirstError(), -50);
  EXPECT_EQ(gfx::CountPixelsOfColor(surface_, Rect{0, 0, 30, 40}, gfx::kWhite), 40 * 30);
}

}  // namespace vport_pict_test
