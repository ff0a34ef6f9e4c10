#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_pictures.h"
#include "platform/gfx/surface_compare.h"
#include "platform/mem/handles.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/gfx/raster_ops.h"

namespace gdi_pictures_test {

constexpr int16_t kW = 64, kH = 48;
const Rect kFrame{0, 0, kH, kW};

// A toolbox port on a white surface, in which a picture is recorded while it
// is drawn; the same picture then goes through a device context.
class PictureOnContext : public ::testing::Test {
 protected:
  void SetUp() override {
    objectsBefore_ = gdi::LiveObjectCount();
    handlesBefore_ = LiveHandleCount();
    ASSERT_EQ(qdSurface_.Create(kW, kH, gfx::kWhite), 0);
    OpenColorPortRecord(&port_);
    AttachPortSurface(&port_, &qdSurface_, Point{0, 0});
  }
  void TearDown() override {
    ClosePortRecord(&port_);
    EXPECT_EQ(gdi::LiveObjectCount(), objectsBefore_) << "GDI objects left behind";
    EXPECT_EQ(LiveHandleCount(), handlesBefore_) << "handles left behind";
  }

  // Every shape family in its verbs, pens of two sizes, patterns, pen modes,
  // colours, a clip, text and both kinds of bit images.
  PicHandle RecordSample() {
    PicHandle pic = OpenPictureRecording(&kFrame);
    SetPenSize(2, 1);
    Rect r{1, 1, 9, 13};
    OutlineRect(&r);
    Rect o{2, 16, 14, 30};
    FillOvalPattern(&o, &gfx::kGrayPattern);
    OutlineOval(&o);
    RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    SetForeRGB(&red);
    MovePenTo(0, 20);
    DrawLineTo(12, 14);
    Point pts[] = {{20, 34}, {20, 46}, {30, 40}};
    PolyHandle poly = MakePolygon(pts, 3);
    PaintPolygonArea(poly);
    SetForeRGB(&blue);
    OutlinePolygon(poly);
    DisposePolygon(poly);
    Rect rr{2, 34, 14, 50};
    PaintRoundRectArea(&rr, 6, 6);
    Rect arc{16, 2, 30, 16};
    PaintArcArea(&arc, 45, 135);
    ResetPen();
    RGBColor black{0, 0, 0};
    SetForeRGB(&black);
    SetPenPattern(&gfx::kDarkGrayPattern);
    Rect pr{32, 2, 40, 20};
    PaintRectArea(&pr);
    SetPenPattern(&gfx::kBlackPattern);
    SetPenMode(gfx::kPatXor);
    Rect xr{30, 10, 44, 16};
    PaintRectArea(&xr);
    SetPenMode(gfx::kPatCopy);
    RgnHandle rgn = NewRegion();
    Rect a{16, 52, 24, 60}, b{20, 56, 30, 63};
    RgnHandle other = NewRegion();
    SetRectRegion(rgn, &a);
    SetRectRegion(other, &b);
    UnionRegion(rgn, other, rgn);
    FillRegionPattern(rgn, &gfx::kLightGrayPattern);
    OutlineRegion(rgn);
    FreeRegion(other);
    FreeRegion(rgn);
    Rect clip{30, 20, 46, 50};
    ClipToRect(&clip);
    Rect big{28, 18, 48, 62};
    InvertOvalArea(&big);
    SetTextFont(21);
    SetTextSize(12);
    MovePenTo(22, 44);
    DrawTextRun("Pict", 0, 4);
    Rect wide{-32768, -32768, 32767, 32767};
    ClipToRect(&wide);
    static uint8_t bits[2] = {0xA0, 0x50};
    BitMap map{reinterpret_cast<Ptr>(bits), 1, Rect{0, 0, 2, 4}};
    Rect src{0, 0, 2, 4}, dst{40, 54, 46, 62};
    DrawBitsToPort(&map, &src, &dst, 0, nullptr);
    ClosePictureRecording();
    return pic;
  }

  gfx::Surface qdSurface_;
  GrafPort port_{};
  int32_t objectsBefore_ = 0, handlesBefore_ = 0;
};

TEST_F(PictureOnContext, DrawsThePixelsThePortDrew) {
  PicHandle pic = RecordSample();
  ASSERT_NE(pic, nullptr);
  gfx::Surface s;
  ASSERT_EQ(s.Create(kW, kH, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&s);
  const win::RECT all{0, 0, kW, kH};
  EXPECT_EQ(gdi::DrawPictureOnDC(dc, pic, &all), 0);
  EXPECT_EQ(gfx::CountDifferentPixels(qdSurface_, s, kFrame), 0);
  EXPECT_GT(gfx::CountPixelsOfColor(s, kFrame, 0xFF0000), 0);
  EXPECT_GT(gfx::CountPixelsOfColor(s, kFrame, 0x0000FF), 0);
  // Scaled, it lands where the port's own player puts it.
  Rect half{0, 0, kH / 2, kW / 2};
  EraseRectArea(&kFrame);
  ASSERT_EQ(DrawPictureInRect(pic, &half), 0);
  const win::RECT whiteAll{0, 0, kW, kH};
  win::FillRect(dc, &whiteAll, static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH)));
  const win::RECT small{0, 0, kW / 2, kH / 2};
  EXPECT_EQ(gdi::DrawPictureOnDC(dc, pic, &small), 0);
  EXPECT_EQ(gfx::CountDifferentPixels(qdSurface_, s, kFrame), 0);
  win::DeleteDC(dc);
  FreeHandle(pic);
}

TEST_F(PictureOnContext, KeepsTheContextsClipAndState) {
  PicHandle pic = RecordSample();
  gfx::Surface s;
  ASSERT_EQ(s.Create(kW, kH, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&s);
  win::IntersectClipRect(dc, 0, 0, kW / 2, kH);
  win::SetTextColor(dc, 0x123456);
  win::SetROP2(dc, win::R2_XORPEN);
  const win::RECT all{0, 0, kW, kH};
  EXPECT_EQ(gdi::DrawPictureOnDC(dc, pic, &all), 0);
  // The picture's own clip opcodes stayed inside the context's clip...
  const Rect right{0, kW / 2, kH, kW};
  EXPECT_EQ(gfx::CountPixelsOfColor(s, right, gfx::kWhite), (kW / 2) * kH);
  const Rect left{0, 0, kH, kW / 2};
  EXPECT_EQ(gfx::CountDifferentPixels(qdSurface_, s, left), 0);
  // ... which is there again afterwards, with the colours and the mix.
  win::HRGN clip = win::CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(win::GetClipRgn(dc, clip), 1);
  win::RECT box{};
  win::GetRgnBox(clip, &box);
  EXPECT_EQ(box.right, kW / 2);
  win::DeleteObject(clip);
  EXPECT_EQ(win::GetTextColor(dc), 0x123456u);
  EXPECT_EQ(win::GetROP2(dc), win::R2_XORPEN);
  win::DeleteDC(dc);
  FreeHandle(pic);
}

TEST_F(PictureOnContext, AMetafileOfThePictureReplaysToTheSamePixels) {
  PicHandle pic = RecordSample();
  win::HENHMETAFILE metafile = nullptr;
  ASSERT_EQ(gdi::PictureToMetafile(pic, &metafile), 0);
  ASSERT_NE(metafile, nullptr);
  gfx::Surface s;
  ASSERT_EQ(s.Create(kW, kH, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&s);
  const win::RECT all{0, 0, kW, kH};
  EXPECT_TRUE(win::PlayEnhMetaFile(dc, metafile, &all));
  EXPECT_EQ(gfx::CountDifferentPixels(qdSurface_, s, kFrame), 0);
  win::DeleteDC(dc);
  win::DeleteEnhMetaFile(metafile);
  FreeHandle(pic);
}

// Every shortened copy of the picture, and every single byte of its opcode
// stream replaced, is either drawn or refused with an error: never read
// past, never a crash; a refused one makes no metafile.
TEST_F(PictureOnContext, DamagedPicturesAreRefused) {
  PicHandle pic = RecordSample();
  const int32_t size = HandleByteSize(pic);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::memcpy(bytes.data(), *pic, size_t(size));
  FreeHandle(pic);
  gfx::Surface s;
  ASSERT_EQ(s.Create(kW, kH, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&s);
  const win::RECT all{0, 0, kW, kH};
  auto play = [&](const std::vector<uint8_t>& data, int32_t length, win::HENHMETAFILE* made) {
    Handle h = AllocHandle(length);
    std::memcpy(*h, data.data(), size_t(length));
    OSErr drawn = gdi::DrawPictureOnDC(dc, h, &all);
    OSErr converted = gdi::PictureToMetafile(h, made);
    FreeHandle(h);
    EXPECT_EQ(drawn, converted);
    return drawn;
  };
  for (int32_t length = 0; length < size; ++length) {
    win::HENHMETAFILE made = nullptr;
    EXPECT_EQ(play(bytes, length, &made), qzerr::kParam) << "length " << length;
    EXPECT_EQ(made, nullptr);
  }
  for (int32_t at = 10; at < size; ++at) {
    for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF)}) {
      std::vector<uint8_t> changed = bytes;
      changed[size_t(at)] = value;
      win::HENHMETAFILE made = nullptr;
      const OSErr err = play(changed, size, &made);
      EXPECT_TRUE(err == 0 || err == qzerr::kParam);
      EXPECT_EQ(made != nullptr, err == 0);
      if (made) win::DeleteEnhMetaFile(made);
    }
  }
  win::DeleteDC(dc);
}

// A page's box edges in the starting pen under a clip of their own, played
// larger than recorded (points onto a printer's dots): the pen grows with
// the picture as the clip does, so the edges keep their width instead of
// thinning to one dot, on a context and through the port's own player.
TEST_F(PictureOnContext, PlayedLargerTheStartingPenGrowsWithThePicture) {
  PicHandle pic = OpenPictureRecording(&kFrame);
  const Rect box{10, 8, 30, 40};
  ClipToRect(&box);
  SetPenSize(1, 1);
  MovePenTo(8, 29);
  DrawLineTo(8, 10);  // left edge
  MovePenTo(8, 29);
  DrawLineTo(39, 29);  // bottom edge
  ClosePictureRecording();
  for (int32_t scale : {1, 3, 4}) {
    SCOPED_TRACE(scale);
    gfx::Surface s;
    ASSERT_EQ(s.Create(kW * scale, kH * scale, gfx::kWhite), 0);
    win::HDC dc = gdi::CreateSurfaceDC(&s);
    const win::RECT all{0, 0, kW * scale, kH * scale};
    EXPECT_EQ(gdi::DrawPictureOnDC(dc, pic, &all), 0);
    const Rect left{int16_t(10 * scale), int16_t(8 * scale), int16_t(30 * scale), int16_t(9 * scale)};
    const Rect bottom{int16_t(29 * scale), int16_t(8 * scale), int16_t(30 * scale), int16_t(40 * scale)};
    EXPECT_EQ(gfx::CountPixelsOfColor(s, left, gfx::kBlack), 20 * scale * scale);
    EXPECT_EQ(gfx::CountPixelsOfColor(s, bottom, gfx::kBlack), 32 * scale * scale);
    // Nothing outside the clip.
    EXPECT_EQ(gfx::CountPixelsOfColor(s, Rect{0, 0, int16_t(10 * scale), int16_t(kW * scale)}, gfx::kBlack), 0);
    // The same through the port's own player.
    gfx::Surface q;
    ASSERT_EQ(q.Create(kW * scale, kH * scale, gfx::kWhite), 0);
    GrafPort port{};
    OpenColorPortRecord(&port);
    AttachPortSurface(&port, &q, Point{0, 0});
    const Rect dst{0, 0, int16_t(kH * scale), int16_t(kW * scale)};
    EXPECT_EQ(DrawPictureInRect(pic, &dst), 0);
    EXPECT_EQ(gfx::CountPixelsOfColor(q, left, gfx::kBlack), 20 * scale * scale);
    EXPECT_EQ(gfx::CountPixelsOfColor(q, bottom, gfx::kBlack), 32 * scale * scale);
    ClosePortRecord(&port);
    SetCurrentPort(&port_);
    win::DeleteDC(dc);
  }
  FreeHandle(pic);
}

}  // namespace gdi_pictures_test
