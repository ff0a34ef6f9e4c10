/*
 * Compresses recorded pictures into pictures that carry one JPEG image, and checks both the bytes
 * written and the pixels drawn when they are played. The fixture gives each test a small white
 * surface with a port over it; coloured blocks are recorded through that port, compressed, and
 * usually played back onto the erased surface. Several tests copy the compressed bytes out of
 * their handle, patch chosen fields and play the result, to check damaged images, mask regions and
 * other codecs. The last test covers the quality scale alone.
 */
#include "platform/qd/jpeg_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/qd/pict_format.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace jpeg_pictures_test {

constexpr int16_t kW = 64, kH = 48;
// Rect lists top, left, bottom, right, so the height comes before the width.
constexpr Rect kBounds{0, 0, kH, kW};

// Colour blocks on the encoder's 16-pixel grid, so that what comes back
// differs from them only by the codec's rounding.
struct Block {
  Rect r;
  RGBColor c;
};
const Block kBlocks[] = {
    {{0, 0, 16, 32}, {0xFFFF, 0, 0}},
    {{16, 16, 48, 48}, {0, 0, 0xFFFF}},
    {{0, 48, 32, 64}, {0, 0x8000, 0}},
};

// Playback and recording both draw through this port into `surface_`. The port is closed in
// TearDown, before the surface it is attached to is destroyed.
class JpegPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(surface_.Create(kW, kH, gfx::kWhite), 0);
    OpenColorPortRecord(&port_);
    AttachPortSurface(&port_, &surface_, Point{0, 0});
  }
  void TearDown() override { ClosePortRecord(&port_); }

  // The blocks as a picture whose frame starts at `origin`.
  static PicHandle Blocks(Point origin) {
    const Rect frame{origin.v, origin.h, int16_t(origin.v + kH), int16_t(origin.h + kW)};
    // Recording does not hide the drawing: blocks that fall on the surface are painted there too,
    // so tests erase before they judge a playback.
    PicHandle pic = OpenPictureRecording(&frame);
    for (const Block& b : kBlocks) {
      SetForeRGB(&b.c);
      Rect r{int16_t(b.r.top + origin.v), int16_t(b.r.left + origin.h), int16_t(b.r.bottom + origin.v),
             int16_t(b.r.right + origin.h)};
      PaintRectArea(&r);
    }
    ClosePictureRecording();
    RGBColor black{0, 0, 0};
    // Set after the recording has closed, so it is not part of the picture; it keeps the last
    // block's green from staying the port's colour.
    SetForeRGB(&black);
    return pic;
  }
  // Largest difference of one colour component over the surface.
  static int32_t MaxDifference(const gfx::Surface& a, const gfx::Surface& b) {
    int32_t worst = 0;
    for (int32_t v = 0; v < kH; v++)
      for (int32_t h = 0; h < kW; h++)
        for (int32_t shift : {0, 8, 16}) {
          // Both components become signed before the subtraction, so a negative difference does
          // not wrap. The top byte of the pixel is not compared.
          const int32_t d = std::abs(int32_t((a.PixelAt(h, v) >> shift) & 0xFF) -
                                     int32_t((b.PixelAt(h, v) >> shift) & 0xFF));
          if (d > worst) worst = d;
        }
    return worst;
  }
  void Erase() { surface_.Fill(gfx::kWhite); }
  bool AllWhite() const {
    for (int32_t v = 0; v < kH; v++)
      for (int32_t h = 0; h < kW; h++)
        if ((surface_.PixelAt(h, v) & gfx::kColorMask) != gfx::kWhite) return false;
    return true;
  }

  gfx::Surface surface_;
  GrafPort port_;
};

std::vector<uint8_t> BytesOf(Handle h) {
  std::vector<uint8_t> out(size_t(HandleByteSize(h)));
  if (!out.empty()) std::memcpy(out.data(), *h, out.size());
  return out;
}
// The caller frees the handle. The bytes must not be empty, as the first one is copied from
// without a check.
Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}
// Offset of the compressed QuickTime opcode, or 0.
size_t QuickTimeOpcode(const std::vector<uint8_t>& p) {
  // Steps through even offsets and compares every word instead of parsing opcodes, so it relies on
  // the value not occurring in earlier data. Six bytes must remain for the opcode and its length.
  // The search starts past the header, which leaves 0 free to mean not found.
  for (size_t at = pict::kPictureHeaderBytes; at + 6 <= p.size(); at += 2)
    if (LoadBE16(&p[at]) == pict::kCompressedQuickTime) return at;
  return 0;
}

TEST_F(JpegPictureTest, ACompressedPictureDrawsBackAsTheOriginal) {
  // Taken before the first handle is made, so the comparison at the end covers the source, the
  // compressed picture and whatever compressing and playing allocated.
  const int64_t handlesBefore = HandleMemoryInUse();
  PicHandle source = Blocks(Point{0, 0});
  ASSERT_EQ(DrawPictureInRect(source, &kBounds), 0);
  gfx::Surface original;
  ASSERT_EQ(original.Create(kW, kH), 0);
  for (int32_t v = 0; v < kH; v++) std::memcpy(original.Row(v), surface_.Row(v), size_t(kW) * 4);

  // An empty handle is enough; compressing grows it to the size of the result.
  Handle compressed = AllocHandle(0);
  ASSERT_EQ(CompressPictureAsJpeg(source, 768, compressed), 0);
  const std::vector<uint8_t> p = BytesOf(compressed);
  // The frame stays, in machine order like the source's.
  Rect frame;
  // The frame follows the two-byte size word. It is copied as it stands, while the opcodes and
  // image fields below are read big-endian.
  std::memcpy(&frame, p.data() + 2, sizeof frame);
  EXPECT_EQ(frame.bottom, kH);
  EXPECT_EQ(frame.right, kW);
  EXPECT_EQ(LoadBE16(&p[p.size() - 2]), pict::kEnd);
  // One JPEG image, its stream at an even offset past the description.
  const size_t op = QuickTimeOpcode(p);
  ASSERT_NE(op, 0u);
  // Two bytes of opcode and four of length come before the data, whose fixed part of 68 bytes is
  // followed by the image description.
  const size_t data = op + 6, description = data + 68;
  EXPECT_EQ(LoadBE32(&p[description + 4]), kJpegCodecType);
  EXPECT_EQ(LoadBE16(&p[description + 32]), kW);
  EXPECT_EQ(LoadBE16(&p[description + 34]), kH);
  // The description begins with its own length, and the JPEG stream starts right after it.
  const size_t stream = description + LoadBE32(&p[description]);
  EXPECT_EQ((stream - data) % 2, 0u);
  EXPECT_EQ(LoadBE32(&p[stream]), 0xFFD8FFE0u);
  EXPECT_EQ(data + LoadBE32(&p[op + 2]), stream + LoadBE32(&p[description + 44]))
      << "the stream ends the opcode's data";

  Erase();
  ASSERT_EQ(DrawPictureInRect(compressed, &kBounds), 0);
  // Out of 255 per component, to leave room for the codec's rounding.
  EXPECT_LE(MaxDifference(original, surface_), 12);

  // Played at half size the image is scaled like any other picture.
  Erase();
  const Rect half{0, 0, kH / 2, kW / 2};
  ASSERT_EQ(DrawPictureInRect(compressed, &half), 0);
  // At half size, (20, 20) shows what was at (40, 40), inside the blue block.
  const gfx::Color red = surface_.PixelAt(4, 4), blue = surface_.PixelAt(20, 20);
  EXPECT_GT((red >> 16) & 0xFF, 0xE0u);
  EXPECT_GT(blue & 0xFF, 0xE0u);
  // Outside the 32 x 24 target, so the image must not spill over.
  EXPECT_EQ(surface_.PixelAt(40, 30) & gfx::kColorMask, gfx::kWhite);
  FreeHandle(compressed);
  FreeHandle(source);
  EXPECT_EQ(HandleMemoryInUse(), handlesBefore);
}

TEST_F(JpegPictureTest, APictureAwayFromTheOriginKeepsItsFrame) {
  PicHandle source = Blocks(Point{30, 20});  // h 20, v 30
  Handle compressed = AllocHandle(0);
  ASSERT_EQ(CompressPictureAsJpeg(source, kCodecNormalQuality, compressed), 0);
  Rect frame;
  ASSERT_TRUE(PictureFrameRect(compressed, &frame));
  EXPECT_EQ(frame.top, 30);
  EXPECT_EQ(frame.left, 20);
  EXPECT_EQ(frame.right, 20 + kW);
  // The image sits at the frame's corner: drawn to the surface, each block
  // is where the original's is.
  Erase();
  // The frame's corner at h 20, v 30 maps to the surface's corner. An image placed without regard
  // to the frame would arrive shifted.
  ASSERT_EQ(DrawPictureInRect(compressed, &kBounds), 0);
  const gfx::Color red = surface_.PixelAt(8, 8), green = surface_.PixelAt(56, 8);
  EXPECT_GT((red >> 16) & 0xFF, 0xE0u);
  EXPECT_LT(red & 0xFF, 0x20u);
  // The block's green is half strength, about 0x80, hence a lower limit than for red.
  EXPECT_GT((green >> 8) & 0xFF, 0x60u);
  EXPECT_LT((green >> 16) & 0xFF, 0x20u);
  // Below the red block and left of the blue one, where nothing was painted.
  EXPECT_EQ(surface_.PixelAt(8, 40) & gfx::kColorMask, gfx::kWhite);
  FreeHandle(compressed);
  FreeHandle(source);
}

TEST_F(JpegPictureTest, DamagedImagesDrawNothingAndAreAnError) {
  PicHandle source = Blocks(Point{0, 0});
  Handle compressed = AllocHandle(0);
  ASSERT_EQ(CompressPictureAsJpeg(source, 768, compressed), 0);
  FreeHandle(source);
  const std::vector<uint8_t> good = BytesOf(compressed);
  FreeHandle(compressed);
  const size_t op = QuickTimeOpcode(good);
  const size_t description = op + 6 + 68;
  // Counts on the description being 86 bytes long, as the compressor writes it without extensions.
  const size_t stream = description + 86;
  const uint32_t streamSize = LoadBE32(&good[description + 44]);
  // The search moves byte by byte because a marker may stand at an odd offset. Five bytes past it,
  // after marker, length and precision, come height and width, two bytes each, so one four-byte
  // zero clears both.
  size_t frameHeader = stream;  // the stream's start-of-frame marker
  while (frameHeader + 9 < good.size() && LoadBE16(&good[frameHeader]) != 0xFFC0) frameHeader++;

  struct Case {
    const char* name;
    size_t at;
    uint32_t value;  // stored big-endian over four bytes
  };
  // The stream normally ends exactly where the opcode's data ends, so adding 2 to its size is
  // already too much. A description length of 20 does not even reach the stream size stored at 44.
  const Case cases[] = {
      {"no start of image", stream, 0x00000000},
      {"stream cut short", description + 44, streamSize / 2},
      {"stream past the opcode", description + 44, streamSize + 2},
      {"description past the opcode", description, 0x00100000},
      {"description too small", description, 20},
      {"matte past the opcode", op + 6 + 38, 0x7FFFFFF0},
      {"mask past the opcode", op + 6 + 64, 0x00010000},
      {"no size in the frame header", frameHeader + 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    StoreBE32(&bytes[c.at], c.value);
    Handle h = HandleOf(bytes);
    // Starting from white makes the later check meaningful: an image drawn in part before the
    // error would leave colour behind.
    Erase();
    EXPECT_EQ(DrawPictureInRect(h, &kBounds), qzerr::kParam);
    EXPECT_TRUE(AllWhite());
    FreeHandle(h);
  }
}

TEST_F(JpegPictureTest, AMaskRegionLimitsTheImage) {
  PicHandle source = Blocks(Point{0, 0});
  Handle compressed = AllocHandle(0);
  ASSERT_EQ(CompressPictureAsJpeg(source, 768, compressed), 0);
  FreeHandle(source);
  std::vector<uint8_t> bytes = BytesOf(compressed);
  FreeHandle(compressed);
  // A rectangular region over the left half, after the opcode's fixed part.
  const size_t op = QuickTimeOpcode(bytes);
  // Ten bytes make a plain rectangle: the region's size, then top, left, bottom and right.
  uint8_t region[10];
  StoreBE16(region, 10);
  StoreBE16(region + 2, 0);
  StoreBE16(region + 4, 0);
  StoreBE16(region + 6, uint16_t(kH));
  StoreBE16(region + 8, uint16_t(kW / 2));
  bytes.insert(bytes.begin() + std::ptrdiff_t(op + 6 + 68), region, region + 10);
  // The opcode's length and the mask size must both grow with the inserted bytes, or the player
  // would look for the description and the next opcode in the wrong places. `op` stays valid
  // because the insertion lies behind it.
  StoreBE32(&bytes[op + 2], LoadBE32(&bytes[op + 2]) + 10);
  StoreBE32(&bytes[op + 6 + 64], 10);
  Handle masked = HandleOf(bytes);
  Erase();  // the recording drew the blocks too
  ASSERT_EQ(DrawPictureInRect(masked, &kBounds), 0);
  EXPECT_GT((surface_.PixelAt(8, 8) >> 16) & 0xFF, 0xE0u) << "red inside the mask";
  EXPECT_EQ(surface_.PixelAt(40, 24) & gfx::kColorMask, gfx::kWhite) << "blue outside it is not drawn";
  FreeHandle(masked);
}

int gHookCalls = 0;
void CountingHook(void*, PictureDataReader*, const Rect*, const uint8_t*, const Rect*, uint16_t) {
  gHookCalls++;
}

TEST_F(JpegPictureTest, OtherCodecsGoToTheHook) {
  PicHandle source = Blocks(Point{0, 0});
  Handle compressed = AllocHandle(0);
  ASSERT_EQ(CompressPictureAsJpeg(source, 768, compressed), 0);
  FreeHandle(source);
  SetPictureDataHook(CountingHook);
  gHookCalls = 0;
  ASSERT_EQ(DrawPictureInRect(compressed, &kBounds), 0);
  EXPECT_EQ(gHookCalls, 0) << "JPEG images are drawn by the player";
  std::vector<uint8_t> bytes = BytesOf(compressed);
  // Only the codec type changes. The hook now gets the image, and as it draws nothing itself the
  // surface stays white although playing succeeds.
  StoreBE32(&bytes[QuickTimeOpcode(bytes) + 6 + 68 + 4], 0x726C6520);  // 'rle '
  Handle other = HandleOf(bytes);
  Erase();
  EXPECT_EQ(DrawPictureInRect(other, &kBounds), 0);
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_TRUE(AllWhite());
  // Taken out again so that pictures played by later tests do not reach the counter.
  SetPictureDataHook(nullptr);
  FreeHandle(other);
  FreeHandle(compressed);
}

TEST_F(JpegPictureTest, WhatCannotBeCompressedLeavesTheDestination) {
  PicHandle source = Blocks(Point{0, 0});
  std::vector<uint8_t> cut = BytesOf(source);
  cut.resize(cut.size() - 4);  // no end opcode: the picture does not draw whole
  Handle damaged = HandleOf(cut);
  // Three bytes are unlike the size of any picture, so a destination that was resized by a refused
  // call would be noticed.
  Handle destination = AllocHandle(3);
  EXPECT_EQ(CompressPictureAsJpeg(damaged, 512, destination), qzerr::kParam);
  EXPECT_EQ(CompressPictureAsJpeg(nullptr, 512, destination), qzerr::kParam);
  EXPECT_EQ(CompressPictureAsJpeg(source, 512, nullptr), qzerr::kParam);
  EXPECT_EQ(HandleByteSize(destination), 3);
  FreeHandle(destination);
  FreeHandle(damaged);
  FreeHandle(source);
}

// The scale is quality * 100 / 1024, rounded and held within 1 to 100: 768 gives 75, 1023 gives
// 99.9 and so 100, and 0 is raised to 1.
TEST(JpegQuality, CodecQualitiesMapOntoTheEncodersScale) {
  const int32_t cases[][2] = {{-5, 1}, {0, 1}, {256, 25}, {512, 50}, {768, 75}, {1023, 100}, {1024, 100},
                              {5000, 100}};
  for (const auto& c : cases) EXPECT_EQ(JpegQualityForCodecQuality(c[0]), c[1]) << c[0];
}

}  // namespace jpeg_pictures_test
