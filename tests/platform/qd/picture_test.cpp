#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/surface_compare.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/pict_format.h"
#include "platform/qd/picture_packing.h"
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


// A version 2 picture of one DirectBitsRect, 5 x 2 pixels, with the given
// pixel map fields and row data as stored.
std::vector<uint8_t> DirectPicture(int16_t packType, int16_t pixelSize, int16_t cmpCount,
                                   const std::vector<uint8_t>& rows) {
  std::vector<uint8_t> out(10, 0);
  const int16_t frame[5] = {0, 0, 0, 2, 5};
  std::memcpy(out.data(), frame, sizeof(frame));  // machine order in the handle
  auto word = [&out](int32_t w) {
    out.push_back(uint8_t(w >> 8));
    out.push_back(uint8_t(w));
  };
  auto rect = [&word] { word(0), word(0), word(2), word(5); };
  word(0x0011), word(0x02FF), word(0x0C00);
  for (int i = 0; i < 12; i++) word(0);
  word(0x009A), word(0), word(0xFF);
  word(0x8000 | (pixelSize / 8) * 5);
  rect();
  word(0), word(packType), word(0), word(0), word(0x48), word(0), word(0x48), word(0);
  word(16), word(pixelSize), word(cmpCount), word(pixelSize == 16 ? 5 : 8);
  for (int i = 0; i < 6; i++) word(0);
  rect(), rect(), word(0);
  out.insert(out.end(), rows.begin(), rows.end());
  if (out.size() % 2) out.push_back(0);
  word(0x00FF);
  return out;
}

// A bit map of the given opcode whose rows are 8 bytes (64 pixels; rows this
// wide are packed under PackBitsRect only), its first 16 columns drawn.
std::vector<uint8_t> WideBitsPicture(uint16_t op, const std::vector<uint8_t>& rows) {
  std::vector<uint8_t> out(10, 0);
  const int16_t frame[5] = {0, 0, 0, 2, 16};
  std::memcpy(out.data(), frame, sizeof(frame));
  auto word = [&out](int32_t w) {
    out.push_back(uint8_t(w >> 8));
    out.push_back(uint8_t(w));
  };
  auto rect = [&word](int32_t width) { word(0), word(0), word(2), word(width); };
  word(0x0011), word(0x02FF), word(0x0C00);
  for (int i = 0; i < 12; i++) word(0);
  word(op), word(8);
  rect(64), rect(16), rect(16), word(0);
  out.insert(out.end(), rows.begin(), rows.end());
  if (out.size() % 2) out.push_back(0);
  word(0x00FF);
  return out;
}

TEST_F(PictureTest, WideBitMapRowsArePackedOnlyUnderPackBits) {
  // Each row: 0xF0 0x0F, then six white bytes.
  const std::vector<uint8_t> raw = {0xF0, 0x0F, 0, 0, 0, 0, 0, 0, 0xF0, 0x0F, 0, 0, 0, 0, 0, 0};
  // The same rows packed: two bytes as they are, then a run of six zeros.
  const std::vector<uint8_t> packed = {5, 0x01, 0xF0, 0x0F, 0xFB, 0x00, 5, 0x01, 0xF0, 0x0F, 0xFB, 0x00};
  const Rect dst{0, 0, 2, 16};
  for (const auto& [op, rows] : {std::pair{pict::kBitsRect, raw}, std::pair{pict::kPackBitsRect, packed}}) {
    SCOPED_TRACE(op);
    std::vector<uint8_t> bytes = WideBitsPicture(op, rows);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    EraseRectArea(&kFrame);
    EXPECT_EQ(DrawPictureInRect(h, &dst), 0);
    for (int v = 0; v < 2; v++)
      for (int x = 0; x < 16; x++) {
        const bool black = x < 4 || x >= 12;
        EXPECT_EQ(surface_.PixelAt(x, v) & gfx::kColorMask, black ? gfx::kBlack : gfx::kWhite) << x << "," << v;
      }
    FreeHandle(h);
  }
}

// Direct pixel rows in every packing the format gives 16- and 32-bit maps:
// red red red green blue over white black white black blue.
TEST_F(PictureTest, DirectPixelRowsInEachPackType) {
  const gfx::Color kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
  const gfx::Color expected[2][5] = {{kRed, kRed, kRed, kGreen, kBlue},
                                     {gfx::kWhite, gfx::kBlack, gfx::kWhite, gfx::kBlack, kBlue}};
  const std::vector<uint8_t> raw16 = {0x7C, 0, 0x7C, 0, 0x7C, 0, 0x03, 0xE0, 0, 0x1F,
                                      0x7F, 0xFF, 0, 0, 0x7F, 0xFF, 0, 0, 0, 0x1F};
  // Word runs: three reds, then two words as they are; the second row as it is.
  std::vector<uint8_t> words16 = {8, 0xFE, 0x7C, 0, 0x01, 0x03, 0xE0, 0, 0x1F, 11, 0x04};
  words16.insert(words16.end(), raw16.begin() + 10, raw16.end());
  std::vector<uint8_t> raw32, rgb32, planes32 = {14, 0xFE, 0xFF, 0x01, 0, 0, 0xFE, 0, 0x01, 0xFF, 0,
                                                 0xFD, 0, 0x00, 0xFF, 16, 0x0E};
  for (int v = 0; v < 2; v++) {
    for (gfx::Color c : expected[v]) {
      const uint8_t rgb[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
      raw32.push_back(0);
      raw32.insert(raw32.end(), rgb, rgb + 3);
      rgb32.insert(rgb32.end(), rgb, rgb + 3);
    }
  }
  for (int plane = 0; plane < 3; plane++)
    for (gfx::Color c : expected[1]) planes32.push_back(uint8_t(c >> (16 - 8 * plane)));
  struct Case {
    const char* name;
    int16_t packType, pixelSize, cmpCount;
    std::vector<uint8_t> rows;
  } cases[] = {
      {"16 raw", 1, 16, 3, raw16},
      {"16 word runs", 3, 16, 3, words16},
      {"16 default", 0, 16, 3, words16},
      {"32 raw", 1, 32, 3, raw32},
      {"32 without pad", 2, 32, 3, rgb32},
      {"32 component runs", 4, 32, 3, planes32},
      {"32 default", 0, 32, 3, planes32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = DirectPicture(c.packType, c.pixelSize, c.cmpCount, c.rows);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    EraseRectArea(&kFrame);
    const Rect dst{0, 0, 2, 5};
    EXPECT_EQ(DrawPictureInRect(h, &dst), 0);
    for (int v = 0; v < 2; v++)
      for (int x = 0; x < 5; x++) EXPECT_EQ(surface_.PixelAt(x, v) & gfx::kColorMask, expected[v][x]) << x << "," << v;
    FreeHandle(h);
  }

  // Pack types the depth does not have, and rows that do not fit their
  // counts or the data, are refused.
  std::vector<uint8_t> longRun16 = words16;
  longRun16[1] = 0xFB;  // six words in a row of five
  std::vector<uint8_t> longCount32 = planes32;
  longCount32[0] = 200;  // past the data
  std::vector<uint8_t> shortRaw16(raw16.begin(), raw16.end() - 4);
  Case refused[] = {
      {"16 without pad", 2, 16, 3, raw16},
      {"16 component runs", 4, 16, 3, words16},
      {"32 word runs", 3, 32, 3, planes32},
      {"unknown pack type", 5, 32, 3, raw32},
      {"two components", 4, 32, 2, planes32},
      {"run past the row", 3, 16, 3, longRun16},
      {"count past the data", 4, 32, 3, longCount32},
      {"raw rows past the data", 1, 16, 3, shortRaw16},
      {"rows without pad past the data", 2, 32, 3, std::vector<uint8_t>(rgb32.begin(), rgb32.end() - 3)},
  };
  for (const Case& c : refused) {
    std::vector<uint8_t> bytes = DirectPicture(c.packType, c.pixelSize, c.cmpCount, c.rows);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    const Rect dst{0, 0, 2, 5};
    EXPECT_NE(DrawPictureInRect(h, &dst), 0) << c.name;
    FreeHandle(h);
  }
}

}  // namespace

namespace {

// A version 1 picture: a 2-pixel pen, a line, a painted rectangle.
Handle Version1Picture() {
  std::vector<uint8_t> bytes(10, 0);
  const int16_t frame[5] = {0, 0, 0, 12, 16};
  std::memcpy(bytes.data(), frame, sizeof frame);
  const uint8_t ops[] = {0x11, 0x01,                          // version 1
                         0x07, 0x00, 0x02, 0x00, 0x02,        // pen size 2 x 2
                         0x20, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0A,  // line (1,1) to (1,10)
                         0x31, 0x00, 0x06, 0x00, 0x04, 0x00, 0x0A, 0x00, 0x08,  // paint rect
                         0xFF};
  bytes.insert(bytes.end(), std::begin(ops), std::end(ops));
  Handle h = AllocHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

}  // namespace

// Mode 6 turns a version 1 picture into a version 2 one that draws the same
// pixels, with its size word set; a version 2 picture keeps its bytes but
// gets its size word; other modes and damaged pictures are refused and the
// handle is left alone.
TEST_F(PictureTest, PackingInModeSixNormalisesToVersionTwo) {
  Handle v1 = Version1Picture();
  EraseRectArea(&kFrame);
  ASSERT_EQ(DrawPictureInRect(v1, &kFrame), 0);
  const std::string drawn = Pixels(kFrame);
  ASSERT_NE(drawn.find('#'), std::string::npos);
  const PackPictureSettings settings{0, 1};
  ASSERT_EQ(PackPictureData(v1, kPackPictureNormalise, &settings), 0);
  const auto* p = reinterpret_cast<const uint8_t*>(*v1);
  EXPECT_EQ(std::vector<uint8_t>(p + 10, p + 14), (std::vector<uint8_t>{0x00, 0x11, 0x02, 0xFF}));
  uint16_t size;
  std::memcpy(&size, p, 2);
  EXPECT_EQ(size, uint16_t(HandleByteSize(v1)));
  EraseRectArea(&kFrame);
  ASSERT_EQ(DrawPictureInRect(v1, &kFrame), 0);
  EXPECT_EQ(Pixels(kFrame), drawn);
  FreeHandle(v1);

  PicHandle v2 = RecordSample();
  std::vector<uint8_t> before(size_t(HandleByteSize(v2)));
  std::memcpy(before.data(), *v2, before.size());
  std::memset(*v2, 0, 2);
  ASSERT_EQ(PackPictureData(v2, kPackPictureNormalise, &settings), 0);
  EXPECT_EQ(std::memcmp(*v2, before.data(), before.size()), 0);
  EXPECT_EQ(PackPictureData(v2, 1, &settings), qzerr::kParam);
  // Cut short: no end opcode.
  ResizeHandle(v2, int32_t(before.size()) - 2);
  EXPECT_EQ(PackPictureData(v2, kPackPictureNormalise, &settings), qzerr::kParam);
  EXPECT_EQ(HandleByteSize(v2), int32_t(before.size()) - 2);
  FreeHandle(v2);
}

namespace {

// Row 0 of the picture played on a white surface ('#' black).
std::string PlayedRowOf(PicHandle pic) {
  GrafPtr kept = CurrentPort();
  gfx::Surface s;
  EXPECT_EQ(s.Create(16, 12, gfx::kWhite), 0);
  GrafPort port{};
  OpenColorPortRecord(&port);
  AttachPortSurface(&port, &s, Point{0, 0});
  EXPECT_EQ(DrawPictureInRect(pic, &kFrame), 0);
  ClosePortRecord(&port);
  SetCurrentPort(kept);
  std::string row;
  for (int h = 0; h < 16; h++) row += (s.PixelAt(h, 0) & gfx::kColorMask) == gfx::kBlack ? '#' : '.';
  return row + "\n";
}

}  // namespace

// A parked recording takes nothing drawn meanwhile and goes on once
// resumed; only its own handle resumes it. Parking a second recording
// ends the first, and a port closed with one parked ends it too: both
// pictures are whole.
TEST_F(PictureTest, AParkedRecordingSkipsWhatIsDrawnUntilItIsResumed) {
  PicHandle pic = OpenPictureRecording(&kFrame);
  const Rect a{0, 0, 1, 2}, between{0, 4, 1, 6}, b{0, 8, 1, 10};
  PaintRectArea(&a);
  EXPECT_EQ(ParkPictureRecording(&port_), pic);
  EXPECT_EQ(port_.pictureSave, nullptr);
  PaintRectArea(&between);
  Handle other = AllocHandle(4);
  ResumePictureRecording(&port_, reinterpret_cast<PicHandle>(other));
  EXPECT_EQ(port_.pictureSave, nullptr) << "another handle resumes nothing";
  ResumePictureRecording(&port_, pic);
  PaintRectArea(&b);
  ClosePictureRecording();
  EXPECT_EQ(PlayedRowOf(pic), "##......##......\n");
  FreeHandle(pic);
  FreeHandle(other);

  PicHandle first = OpenPictureRecording(&kFrame);
  PaintRectArea(&a);
  ASSERT_EQ(ParkPictureRecording(&port_), first);
  PicHandle second = OpenPictureRecording(&kFrame);
  PaintRectArea(&b);
  ASSERT_EQ(ParkPictureRecording(&port_), second);
  EXPECT_EQ(PlayedRowOf(first), "##..............\n");
  ClosePortRecord(&port_);
  EXPECT_EQ(PlayedRowOf(second), "........##......\n");
  FreeHandle(first);
  FreeHandle(second);
  OpenColorPortRecord(&port_);  // closed again by the fixture
}
