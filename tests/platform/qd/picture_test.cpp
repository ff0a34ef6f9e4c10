#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/surface_compare.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/polygons.h"
#include "platform/qd/shapes.h"
#include "qd_fixture.h"

namespace {

using PictureTest = PortFixture;

const Rect kFrame{0, 0, 12, 16};

// A picture using pen, patterns, colours, clip, shapes, a polygon and bits.
PicHandle RecordSample() {
  PicHandle pic = OpenPictureRecording(&kFrame);
  SetPenSize(2, 1);
  Rect r{1, 1, 5, 7};
  OutlineRect(&r);
  Rect o{6, 8, 11, 15};
  FillOvalPattern(&o, &gfx::kGrayPattern);
  RGBColor red{0xFFFF, 0, 0};
  SetForeRGB(&red);
  MovePenTo(0, 11);
  DrawLineTo(6, 8);
  Point pts[] = {{2, 10}, {2, 14}, {5, 12}};
  PolyHandle poly = MakePolygon(pts, 3);
  PaintPolygonArea(poly);
  DisposePolygon(poly);
  static uint8_t bits[2] = {0xA0, 0x50};
  BitMap map{reinterpret_cast<Ptr>(bits), 1, Rect{0, 0, 2, 4}};
  Rect src{0, 0, 2, 4}, dst{9, 1, 11, 5};
  DrawBitsToPort(&map, &src, &dst, 0, nullptr);
  ClosePictureRecording();
  return pic;
}

TEST_F(PictureTest, ARecordedPictureReplaysToTheSamePixels) {
  PicHandle pic = RecordSample();
  ASSERT_NE(pic, nullptr);
  gfx::Surface drawn;
  ASSERT_EQ(drawn.Create(16, 12), 0);
  for (int v = 0; v < 12; v++) std::memcpy(drawn.Row(v), surface_.Row(v), 16 * 4);

  RGBColor black{0, 0, 0};
  SetForeRGB(&black);
  ResetPen();
  EraseRectArea(&kFrame);
  ASSERT_EQ(DrawPictureInRect(pic, &kFrame), 0);
  EXPECT_EQ(gfx::CountDifferentPixels(drawn, surface_, kFrame), 0);
  EXPECT_GT(gfx::CountPixelsOfColor(surface_, kFrame, 0xFF0000), 0);
  // The frame's words are in machine order in the layer's handle.
  Rect frame;
  std::memcpy(&frame, *pic + 2, sizeof(Rect));
  EXPECT_EQ(frame.right, 16);
  FreeHandle(pic);
}

TEST_F(PictureTest, PlayingScalesToTheDestination) {
  PicHandle pic = OpenPictureRecording(&kFrame);
  Rect r{0, 0, 2, 2};
  PaintRectArea(&r);
  ClosePictureRecording();
  EraseRectArea(&kFrame);
  Rect dst{0, 0, 6, 8};  // half size
  ASSERT_EQ(DrawPictureInRect(pic, &dst), 0);
  EXPECT_EQ(Pixels(Rect{0, 0, 2, 2}), "#.\n..\n");
  FreeHandle(pic);
}

struct Probe {
  static int rects;
  static int comments;
  static int16_t lastKind;
  static void Rect(int16_t, const ::Rect*) { rects++; }
  static void Comment(int16_t kind, int16_t, Handle) {
    comments++;
    lastKind = kind;
  }
};
int Probe::rects = 0;
int Probe::comments = 0;
int16_t Probe::lastKind = 0;

TEST_F(PictureTest, ReplacedProceduresAreCalledInsteadOfTheStandardOnes) {
  PicHandle pic = OpenPictureRecording(&kFrame);
  Rect r{0, 0, 4, 4};
  PaintRectArea(&r);
  Handle data = AllocHandle(4);
  std::memset(*data, 1, 4);
  AddPictureComment(182, 4, data);
  AddPictureComment(190, 0, nullptr);
  FreeHandle(data);
  ClosePictureRecording();
  EraseRectArea(&kFrame);

  DrawingProcs procs;
  FillStandardProcs(&procs);
  procs.rect = Probe::Rect;
  procs.comment = Probe::Comment;
  port_.procs = &procs;
  ASSERT_EQ(DrawPictureInRect(pic, &kFrame), 0);
  PaintRectArea(&r);
  port_.procs = nullptr;
  EXPECT_EQ(Probe::rects, 2);
  EXPECT_EQ(Probe::comments, 2);
  EXPECT_EQ(Probe::lastKind, 190);
  EXPECT_EQ(gfx::CountPixelsOfColor(surface_, kFrame, gfx::kBlack), 0);
  FreeHandle(pic);
}

// Damaged pictures: each is refused with an error and nothing is read past
// the handle (the sanitizer build checks the latter).
TEST_F(PictureTest, DamagedPicturesAreRefused) {
  PicHandle good = OpenPictureRecording(&kFrame);
  Rect r{0, 0, 4, 4};
  PaintOvalArea(&r);
  ClosePictureRecording();
  std::vector<uint8_t> bytes(size_t(HandleByteSize(good)));
  std::memcpy(bytes.data(), *good, bytes.size());
  FreeHandle(good);

  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated", std::vector<uint8_t>(bytes.begin(), bytes.end() - 6)});
  std::vector<uint8_t> badVersion = bytes;
  badVersion[11] = 0x07;
  cases.push_back({"bad version", badVersion});
  std::vector<uint8_t> noEnd = bytes;
  noEnd.resize(noEnd.size() - 2);
  cases.push_back({"no end", noEnd});
  std::vector<uint8_t> hugeLength(bytes.begin(), bytes.end() - 2);
  for (uint8_t b : {0x00, 0xD0, 0x7F, 0xFF, 0xFF, 0xF0}) hugeLength.push_back(b);
  cases.push_back({"long opcode beyond the data", hugeLength});
  cases.push_back({"header only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)});
  for (const Case& c : cases) {
    Handle h = AllocHandle(int32_t(c.data.size()));
    std::memcpy(*h, c.data.data(), c.data.size());
    EXPECT_NE(DrawPictureInRect(h, &kFrame), 0) << c.name;
    FreeHandle(h);
  }
}

TEST_F(PictureTest, UnknownOpcodesAreSkippedByTheirLength) {
  PicHandle pic = OpenPictureRecording(&kFrame);
  Rect r{0, 0, 2, 2};
  PaintRectArea(&r);
  ClosePictureRecording();
  std::vector<uint8_t> bytes(size_t(HandleByteSize(pic)));
  std::memcpy(bytes.data(), *pic, bytes.size());
  FreeHandle(pic);
  // Before the end opcode: reserved 0x00A2 with 3 data bytes (+ pad) and
  // reserved 0x0200 with 4 bytes.
  std::vector<uint8_t> extra = {0x00, 0xA2, 0x00, 0x03, 1, 2, 3, 0, 0x02, 0x00, 9, 9, 9, 9};
  bytes.insert(bytes.end() - 2, extra.begin(), extra.end());
  Handle h = AllocHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  EraseRectArea(&kFrame);
  EXPECT_EQ(DrawPictureInRect(h, &kFrame), 0);
  EXPECT_EQ(gfx::CountPixelsOfColor(surface_, kFrame, gfx::kBlack), 4);
  FreeHandle(h);
}

}  // namespace
