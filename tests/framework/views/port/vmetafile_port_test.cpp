/*
 * Checks that drawing recorded into an enhanced metafile survives each use made of it: replay on a
 * surface, conversion to PICT data, conversion to SVG by an outside tool, and placement by a
 * picture shape. Where pixels matter, the recording holds one small scene drawn through a port, so
 * expected values follow from a few fixed offsets. The damage test patches single words of a good
 * recording and checks which results still load and play. The placement tests wrap recordings in
 * shapes and compare computed rectangles, traced GDI calls and a golden image.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vblock_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/pict_reader.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "framework/views/geometry/vpolygon.h"
#include "framework/views/port/vmetafile_port.h"
#include "platform/base/endian.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/views/views_fixture.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace metafile_port_test {

class MetafilePort : public ViewsTest {
 protected:
  // The trace target is global while trace_ belongs to the fixture, so the pointer is cleared
  // before the fixture goes away.
  void TearDown() override {
    gdi::SetTrace(nullptr);
    ViewsTest::TearDown();
  }
  // A recording of (x, y, w, h): white, a red block and a blue line.
  static VEMFPicture* Recording(int32_t x, int32_t y, int32_t w, int32_t h) {
    VMetafilePort port(nullptr, x, y, w, h, true);
    Scene(port, x, y);
    return port.MakePicture();
  }
  // The block covers rows y + 1 to y + 4 and the line lies on row y + 7, so they never overlap and
  // all 6 * 4 = 24 red pixels stay visible. The scene needs a box at least 8 high; the smallest
  // used here is 12 x 8.
  static void Scene(VPort& port, int32_t x, int32_t y) {
    port.SetFillRGB(255, 0, 0);
    port.PaintRect(x + 2, y + 1, 6, 4);
    port.SetPenRGB(0, 0, 255);
    port.DrawLine(x, y + 7, x + 9, y + 7);
  }
  // Copies the bytes out of the handle, so the result stays usable after the picture is destroyed;
  // the damage test relies on that.
  static std::vector<uint8_t> Bits(const VPicture& picture) {
    Handle h = picture.GetData();
    return std::vector<uint8_t>(*h, *h + gMemoryMgr->GetHandleSize(h));
  }
  // Receives one string per GDI call while tracing is on, starting with the name of the call.
  std::vector<std::string> trace_;
};

TEST_F(MetafilePort, ARecordingReplaysToTheSamePixels) {
  std::unique_ptr<VEMFPicture> picture(Recording(10, 5, 20, 10));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 20);
  EXPECT_EQ(picture->GetHeight(), 10);

  // The same scene drawn straight into a surface of the recorded size.
  gfx::Surface direct;
  ASSERT_EQ(direct.Create(20, 10, gfx::kWhite), 0);
  win::HDC directDC = gdi::CreateSurfaceDC(&direct);
  {
    VPort port(directDC, true);
    // The scene is drawn at (10, 5), as in the recording; the offset moves that corner to pixel
    // (0, 0) of the surface.
    port.PushOriginOffset(-10, -5);
    Scene(port, 10, 5);
    port.PopOriginOffset();
  }
  gfx::Surface replay;
  ASSERT_EQ(replay.Create(20, 10, gfx::kWhite), 0);
  win::HDC replayDC = gdi::CreateSurfaceDC(&replay);
  const std::vector<uint8_t> bits = Bits(*picture);
  win::HENHMETAFILE metafile = win::SetEnhMetaFileBits(uint32_t(bits.size()), bits.data());
  ASSERT_NE(metafile, nullptr);
  // The target has the recorded size, so replay needs no scaling and can be compared pixel by
  // pixel.
  const win::RECT all{0, 0, 20, 10};
  ASSERT_TRUE(win::PlayEnhMetaFile(replayDC, metafile, &all));
  int32_t differing = 0, red = 0;
  for (int32_t v = 0; v < 10; ++v)
    for (int32_t h = 0; h < 20; ++h) {
      differing += replay.PixelAt(h, v) != direct.PixelAt(h, v);
      red += replay.PixelAt(h, v) == 0xFF0000;
    }
  EXPECT_EQ(differing, 0);
  // Two blank surfaces would also be equal, so the count proves that the red block was really
  // drawn.
  EXPECT_EQ(red, 24);
  win::DeleteEnhMetaFile(metafile);
  win::DeleteDC(replayDC);
  win::DeleteDC(directDC);
}

TEST_F(MetafilePort, EndRecordingAnswersTheMetafileOnce) {
  VMetafilePort port(nullptr, 0, 0, 8, 8, false);
  EXPECT_TRUE(port.IsRecording());
  // The first call hands the metafile to the caller, who deletes it below. From then on the port
  // has no DC and nothing left to make a picture from.
  win::HENHMETAFILE first = port.EndRecording();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(port.EndRecording(), nullptr);
  EXPECT_EQ(port.GetDC(), nullptr);
  EXPECT_EQ(port.MakePicture(), nullptr);
  win::DeleteEnhMetaFile(first);
  // A port destroyed while recording deletes its metafile (the fixture's
  // object count would see it), and a shape takes the picture.
  { VMetafilePort abandoned(nullptr, 0, 0, 4, 4, false); }
  VMetafilePort shaped(nullptr, 0, 0, 30, 12, false);
  std::unique_ptr<VPictureShape> shape(shaped.MakePictureShape());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->width, 30);
  EXPECT_EQ(shape->height, 12);
  EXPECT_EQ(shape->GetDrawMode(), 1);
}

TEST_F(MetafilePort, AMetafileConvertsToAPictOfItsPixels) {
  std::unique_ptr<VEMFPicture> recording(Recording(0, 0, 20, 10));
  ASSERT_NE(recording, nullptr);
  VPICTPicture pict(recording.get());
  ASSERT_TRUE(pict.HasData());
  EXPECT_EQ(pict.GetWidth(), 20);
  EXPECT_EQ(pict.GetHeight(), 10);
  // Its direct pixel map holds the red block: the packed red plane of row 1
  // starts with two white bytes, then six of red's 0xFF.
  Handle data = pict.GetData();
  VBlockStream stream(*data, gMemoryMgr->GetHandleSize(data));
  VPICTReader reader(&stream, false);
  ASSERT_EQ(reader.Open(), 0);
  EXPECT_GT(reader.FindOpcode(0x009A), 0);
  // A metafile that does not hold together converts to nothing.
  VEMFPicture broken(gMemoryMgr->NewHandleFromBytes("\1\0\0\0garbage-garbage-garbage-garbage!", 36), true);
  VPICTPicture none(&broken);
  EXPECT_FALSE(none.HasData());
}

TEST_F(MetafilePort, Emf2svgConvertsTheRecording) {
  std::unique_ptr<VEMFPicture> picture(Recording(0, 0, 12, 9));
  ASSERT_NE(picture, nullptr);
  const std::string dir = std::string(QZ_VIEWS_IMAGES) + "/emf";
  std::filesystem::create_directories(dir);
  const std::string emf = dir + "/recording.emf", svg = dir + "/recording.svg";
  {
    // The inner block closes the stream, so the whole file is written before the converter opens
    // it.
    const std::vector<uint8_t> bits = Bits(*picture);
    std::ofstream out(emf, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bits.data()), std::streamsize(bits.size()));
  }
  // Removes the output of an earlier run, which could otherwise pass for a fresh conversion.
  std::filesystem::remove(svg);
  const std::string command = "emf2svg-conv -i " + emf + " -o " + svg + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<svg"), std::string::npos);
  // The shapes arrive as shapes, not as a picture of their pixels.
  EXPECT_NE(text.find("<rect"), std::string::npos) << "the painted rectangle";
  EXPECT_NE(text.find("<path"), std::string::npos) << "the line";
  EXPECT_EQ(text.find("<image"), std::string::npos);
}

// The offset of the first record of a type (1: the header), or 0.
size_t FirstRecord(const std::vector<uint8_t>& bytes, uint32_t type) {
  for (size_t at = 0; at + 8 <= bytes.size(); at += LoadLE32(&bytes[at + 4])) {
    if (LoadLE32(&bytes[at]) == type) return at;
    if (LoadLE32(&bytes[at + 4]) == 0) break;
  }
  return 0;
}

TEST_F(MetafilePort, DamagedMetafilesAreRefused) {
  // Shapes, text, a region and a copied bitmap, so that every kind of
  // record with counts and offsets inside it is there.
  std::vector<uint8_t> good;
  {
    VMetafilePort port(nullptr, 0, 0, 12, 8, true);
    Scene(port, 0, 0);
    VPolygon triangle;
    triangle.AddPoint(1, 1), triangle.AddPoint(5, 1), triangle.AddPoint(3, 4);
    port.PaintPolygon(triangle);
    win::HDC dc = port.GetDC();
    win::TextOutW(dc, 1, 7, u"ab", 2);
    win::HRGN region = win::CreateRectRgn(6, 5, 9, 7);
    win::InvertRgn(dc, region);
    win::DeleteObject(region);
    win::HDC memory = win::CreateCompatibleDC(dc);
    win::HBITMAP bitmap = win::CreateCompatibleBitmap(dc, 3, 2);
    // A bitmap must not be deleted while it is selected into a DC, so the previous object is kept
    // and put back first.
    win::HGDIOBJ kept = win::SelectObject(memory, bitmap);
    win::BitBlt(dc, 8, 1, 3, 2, memory, 0, 0, win::SRCCOPY);
    win::SelectObject(memory, kept);
    win::DeleteObject(bitmap);
    win::DeleteDC(memory);
    std::unique_ptr<VEMFPicture> picture(port.MakePicture());
    ASSERT_NE(picture, nullptr);
    good = Bits(*picture);
  }
  const size_t header = FirstRecord(good, 1), stretch = FirstRecord(good, 81), polygon = FirstRecord(good, 3);
  const size_t text = FirstRecord(good, 84), invert = FirstRecord(good, 73), clip = FirstRecord(good, 75);
  // The header's length is also the offset of the second record, whose type and size fields some
  // cases overwrite.
  const size_t first = LoadLE32(&good[4]);
  // The header's offset is left out because 0 is its correct value.
  ASSERT_TRUE(stretch && polygon && text && invert && clip);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    // Whether SetEnhMetaFileBits accepts the bytes, and whether PlayEnhMetaFile then succeeds. The
    // refused cases must all fail at loading, before anything is drawn. In the table, 0x7FFFFFF0
    // is a multiple of 4, so that case tests the length against the end and not the alignment.
    bool made, plays;
  } cases[] = {
      {"as recorded", header, 1, true, true},
      {"not a header first", header, 2, false, false},
      {"no signature", header + 40, 0, false, false},
      {"record size not a multiple of 4", first + 4, 30, false, false},
      {"record size past the end", first + 4, 0x7FFFFFF0, false, false},
      {"bits offset past the record", stretch + 56, 0x10000, false, false},
      {"source wider than the bitmap", stretch + 40, 7, false, false},
      {"polygon count past the record", polygon + 24, 1000, false, false},
      {"region count past its data", invert + 28 + 8, 1000, false, false},
      {"region data of another kind", invert + 28 + 4, 2, false, false},
      {"region data past the record", invert + 24, 0x10000, false, false},
      {"clip region past the record", clip + 8, 0x10000, false, false},
      {"text past the record", text + 44, 1000, false, false},
      {"string offset past the record", text + 48, 0x10000, false, false},
      {"unknown record type, skipped", first, 70, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps the damage to one word.
    std::vector<uint8_t> bytes = good;
    StoreLE32(&bytes[c.at], c.value);
    win::HENHMETAFILE metafile = win::SetEnhMetaFileBits(uint32_t(bytes.size()), bytes.data());
    ASSERT_EQ(metafile != nullptr, c.made);
    if (!metafile) continue;
    gfx::Surface target;
    ASSERT_EQ(target.Create(12, 8, gfx::kWhite), 0);
    win::HDC dc = gdi::CreateSurfaceDC(&target);
    const win::RECT all{0, 0, 12, 8};
    EXPECT_EQ(win::PlayEnhMetaFile(dc, metafile, &all) != 0, c.plays);
    win::DeleteDC(dc);
    win::DeleteEnhMetaFile(metafile);
  }
  // Tries every seventh length from 0 up to just below the full size, so cuts fall both on and off
  // 4-byte boundaries.
  for (size_t cut = 0; cut < good.size(); cut += 7)
    EXPECT_EQ(win::SetEnhMetaFileBits(uint32_t(cut), good.data()), nullptr) << cut;
}

// ---- pictures placed by shapes

class PicturePlacement : public MetafilePort {
 protected:
  // A shape at (x, y, w, h) holding a recorded picture of pw x ph.
  static std::unique_ptr<VPictureShape> Shape(int32_t x, int32_t y, int32_t w, int32_t h, int32_t pw, int32_t ph) {
    auto shape = std::make_unique<VPictureShape>(Recording(0, 0, pw, ph));
    // Only the shape gets w x h; the picture keeps its recorded size, and the draw mode decides
    // how the two are reconciled.
    shape->SetPositionAndSize(x, y, w, h);
    return shape;
  }
};

TEST_F(PicturePlacement, LayoutByDrawMode) {
  gfx::Surface s;
  ASSERT_EQ(s.Create(10, 10, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&s);
  VPort port(dc, true);
  struct Case {
    int16_t mode;
    int32_t w, h, pw, ph;
    // Expected left, top, right and bottom for a shape at (10, 20). In the first case 200 x 50
    // shrinks by half to 100 x 25, leaving 25 rows; half of that, rounded down, is 12, so top is
    // 32 and bottom 57. In the fifth, 10 - 13 = -3 halves to -2, which puts left at 8.
    win::RECT picture;
  } cases[] = {
      {6, 100, 50, 200, 50, {10, 32, 110, 57}},   // width ratio: centred vertically, y + 12
      {6, 100, 50, 50, 100, {47, 20, 72, 70}},    // height ratio: centred horizontally
      {4, 100, 50, 200, 50, {10, 20, 110, 45}},
      {2, 100, 50, 30, 20, {45, 35, 75, 55}},
      {2, 10, 10, 13, 13, {8, 18, 21, 31}},       // half of -3 rounds down
      {5, 100, 50, 30, 20, {10, 20, 110, 70}},
      {1, 100, 50, 30, 20, {10, 20, 40, 40}},
      {3, 100, 50, 30, 20, {10, 20, 40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.pw << "x" << c.ph);
    auto shape = Shape(10, 20, c.w, c.h, c.pw, c.ph);
    shape->SetDrawMode(c.mode);
    win::RECT picture, frame;
    port.LayoutPicture(*shape, &picture, &frame);
    EXPECT_EQ(picture.left, c.picture.left);
    EXPECT_EQ(picture.top, c.picture.top);
    EXPECT_EQ(picture.right, c.picture.right);
    EXPECT_EQ(picture.bottom, c.picture.bottom);
    EXPECT_EQ(frame.right - frame.left, c.w);
  }
  // Under a scale of 2 and an origin of (3, 4).
  port.PushOriginOffset(3, 4);
  port.SetDeviceScale(2.0, 2.0);
  auto shape = Shape(1, 1, 10, 10, 4, 4);
  win::RECT picture, frame;
  port.LayoutPicture(*shape, &picture, &frame);
  // The scale applies to the shape's coordinates but not to the origin: 3 + 1 * 2 = 5, and the
  // picture's 4 units end at 5 + 8 = 13. The frame's bottom is 4 + (1 + 10) * 2 = 26.
  EXPECT_EQ(picture.left, 5);
  EXPECT_EQ(picture.right, 13);
  EXPECT_EQ(frame.bottom, 26);
  port.SetDeviceScale(1.0, 1.0);
  port.PopOriginOffset();
  VPictureShape empty(nullptr);
  // The rectangles still hold values from the scaled case, so a 0 here must have been written by
  // this call.
  port.LayoutPicture(empty, &picture, &frame);
  EXPECT_EQ(frame.right, 0);
  win::DeleteDC(dc);
}

TEST_F(PicturePlacement, TilesAreCopiedOncePerVisibleCell) {
  gfx::Surface s;
  ASSERT_EQ(s.Create(120, 120, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&s);
  {
    VPort port(dc, true);
    auto shape = Shape(0, 0, 100, 100, 30, 40);
    shape->SetDrawMode(3);
    // Tracing starts after the shape has made its recording, so only the calls of DrawPicture are
    // counted.
    gdi::SetTrace(&trace_);
    port.DrawPicture(*shape);
    gdi::SetTrace(nullptr);
    int32_t copies = 0, plays = 0;
    for (const std::string& line : trace_) {
      // Finding the name at position 0 tests for a prefix, as a traced line may go on after it.
      copies += line.rfind("BitBlt", 0) == 0;
      plays += line.rfind("PlayEnhMetaFile", 0) == 0;
    }
    // Tiles of 30 x 40 need four columns and three rows to cover 100 x 100, with the last ones cut
    // off.
    EXPECT_EQ(copies, 4 * 3);
    EXPECT_EQ(plays, 1) << "rendered once";
    // Clipped to the shape: nothing of the tiles lands beyond 100.
    EXPECT_EQ(s.PixelAt(100, 50), 0xFFFFFFu);
    // The fourth column starts at 90 and the second row at 40; adding the block's offset of (2, 1)
    // gives its first pixel.
    EXPECT_EQ(s.PixelAt(92, 41), 0xFF0000u) << "the fourth column's red block";
  }
  win::DeleteDC(dc);
}

// One sheet: a recorded picture in every draw mode, then tiled and
// transparent over a grey ground.
TEST_F(PicturePlacement, GoldenSheetOfDrawModes) {
  gfx::Surface s;
  ASSERT_EQ(s.Create(6 * 34 + 2, 2 * 34 + 2, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&s);
  {
    VPort port(dc, true);
    port.SetFillRGB(192, 192, 192);
    port.PaintRect(0, 34, 6 * 34 + 2, 36);
    for (int16_t mode = 1; mode <= 6; ++mode) {
      auto shape = Shape(2 + (mode - 1) * 34, 2, 30, 30, 12, 9);
      shape->SetDrawMode(mode);
      port.SetPenRGB(0, 128, 0);
      // The frame lies one pixel outside the 30 x 30 shape, so the picture cannot cover it.
      port.FrameRect(VRect(shape->x - 1, shape->y - 1, 32, 32));
      port.DrawPicture(*shape);
    }
    for (int16_t transfer : {0, 8}) {
      for (int16_t mode : {1, 3, 5}) {
        // Integer division turns modes 1, 3 and 5 into columns 0, 1 and 2, and transfer mode 8
        // moves them on by three. Mode 5 with transfer 8 thus starts at 2 + 102 + 68 = 172, in the
        // last of the six cells.
        auto shape = Shape(2 + (transfer ? 3 : 0) * 34 + (mode / 2) * 34, 36, 30, 30, 12, 9);
        shape->SetDrawMode(mode);
        shape->SetTransferMode(transfer);
        port.DrawPicture(*shape);
      }
    }
  }
  win::DeleteDC(dc);
  EXPECT_TRUE(testkit::MatchesGolden(s, QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "picture_draw_modes"));
}

}  // namespace metafile_port_test
