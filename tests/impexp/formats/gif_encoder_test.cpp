// The GIF encoder checked by real decoders: a drawn picture decoded by
// giflib and by Pillow to the palette indices drawn, the header bytes the
// format fixes, sub-blocks of 254 bytes, and an image of more codes than
// the table holds, so that it is cleared and started again.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/mem_stream.h"
#include "impexp/formats/gif_encoder.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/palette_colors.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"

namespace {

struct DecodedGif {
  int width = 0, height = 0, colors = 0, transparent = -1;
  std::vector<uint8_t> indices;
  bool ok = false;
};

struct GifReadCursor {
  const std::string* bytes;
  size_t at;
};

int ReadGifBytes(GifFileType* gif, GifByteType* into, int count) {
  auto* cursor = static_cast<GifReadCursor*>(gif->UserData);
  const size_t n = std::min(size_t(count), cursor->bytes->size() - cursor->at);
  std::memcpy(into, cursor->bytes->data() + cursor->at, n);
  cursor->at += n;
  return int(n);
}

DecodedGif DecodeWithGiflib(const std::string& bytes) {
  DecodedGif out;
  GifReadCursor cursor{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&cursor, ReadGifBytes, &error);
  if (!gif) return out;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.colors = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
    const SavedImage& image = gif->SavedImages[0];
    out.indices.assign(image.RasterBits, image.RasterBits + size_t(out.width) * size_t(out.height));
    GraphicsControlBlock control;
    if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK) out.transparent = control.TransparentColor;
    out.ok = true;
  }
  DGifCloseFile(gif, &error);
  return out;
}

std::string HandleBytes(Handle h) { return std::string(*h, size_t(HandleByteSize(h))); }

// The lengths of the image's data sub-blocks, from the byte after the LZW
// code size to the zero-length block.
std::vector<int> SubBlockLengths(const std::string& gif, size_t codeSizeAt) {
  std::vector<int> lengths;
  for (size_t at = codeSizeAt + 1; at < gif.size() && uint8_t(gif[at]) != 0; at += 1 + uint8_t(gif[at]))
    lengths.push_back(uint8_t(gif[at]));
  return lengths;
}

class GifEncoderTest : public ::testing::Test {
 protected:
  static constexpr int16_t kRed = 35;       // 0xFFFF, 0, 0 in the cube
  static constexpr int16_t kDarkRed = 220;  // 0xAAAA, 0, 0 on the red ramp
  static constexpr int16_t kYellow = 5;

  void SetUp() override {
    handles_ = LiveHandleCount();
    const Rect bounds{0, 0, 40, 40};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
  }
  void TearDown() override {
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
    EXPECT_EQ(LiveHandleCount(), handles_) << "handles left behind";
  }

  // A 30 x 20 picture whose frame lies away from the origin: white, a red
  // block, a dark red block and a yellow line; `expected` receives the
  // palette index of every pixel of the frame moved to the origin.
  PicHandle DrawnPicture(std::vector<uint8_t>* expected) {
    const Rect frame{5, 10, 25, 40};
    PicHandle picture = OpenPictureRecording(&frame);
    EraseRectArea(&frame);
    const struct {
      Rect r;
      int16_t index;
    } blocks[] = {{{7, 12, 15, 22}, kRed}, {{12, 20, 24, 38}, kDarkRed}, {{20, 10, 21, 40}, kYellow}};
    expected->assign(30 * 20, 0);
    for (const auto& b : blocks) {
      SetForePaletteIndex(b.index);
      PaintRectArea(&b.r);
      for (int v = b.r.top; v < b.r.bottom; ++v)
        for (int h = b.r.left; h < b.r.right; ++h) (*expected)[size_t((v - 5) * 30 + (h - 10))] = uint8_t(b.index);
    }
    ClosePictureRecording();
    return picture;
  }

  int32_t handles_ = 0;
  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};

TEST_F(GifEncoderTest, ADrawnPictureDecodesToTheIndicesDrawn) {
  std::vector<uint8_t> expected;
  PicHandle picture = DrawnPicture(&expected);
  ASSERT_NE(picture, nullptr);
  Handle gif = PictureToGif(picture);
  FreeHandle(picture);
  ASSERT_NE(gif, nullptr);
  const std::string bytes = HandleBytes(gif);
  FreeHandle(gif);

  // The header of a 256-colour image with its first (white) pixel
  // transparent: GIF89a, packed byte 0xE7, 768 bytes of palette, the graphic
  // control extension naming index 0, LZW minimum code size 8.
  ASSERT_GT(bytes.size(), 13u + 768 + 8 + 10 + 1);
  EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
  EXPECT_EQ(LoadLE16(bytes.data() + 6), 30);
  EXPECT_EQ(LoadLE16(bytes.data() + 8), 20);
  EXPECT_EQ(uint8_t(bytes[10]), 0xE7);
  EXPECT_EQ(bytes.substr(13 + 768, 8), std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8));
  EXPECT_EQ(uint8_t(bytes[13 + 768 + 8]), 0x2C);
  EXPECT_EQ(uint8_t(bytes[13 + 768 + 8 + 10]), 8);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x00\x3B", 2));
  // The palette is the layer's: entry 35 is pure red.
  EXPECT_EQ(bytes.substr(13 + 3 * kRed, 3), std::string("\xFF\x00\x00", 3));

  const DecodedGif decoded = DecodeWithGiflib(bytes);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.width, 30);
  EXPECT_EQ(decoded.height, 20);
  EXPECT_EQ(decoded.colors, 256);
  EXPECT_EQ(decoded.transparent, 0);
  EXPECT_EQ(decoded.indices, expected);

  // Pillow reads the same indices.
  Sandbox sandbox;
  const std::string path = sandbox.WriteFile("drawn.gif", bytes);
  const std::string command =
      "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + path +
      "'); print(im.size[0], im.size[1], im.mode, ','.join(str(p) for p in im.getdata()))\"";
  int status = 0;
  const std::string printed = testkit::RunProgram(command, &status);
  ASSERT_NE(status, -1) << "cannot run python3";
  ASSERT_EQ(status, 0) << printed;
  std::string wanted = "30 20 P ";
  for (size_t i = 0; i < expected.size(); ++i) wanted += (i ? "," : "") + std::to_string(expected[i]);
  EXPECT_EQ(printed, wanted + "\n");
}

TEST_F(GifEncoderTest, AnImageOfMoreCodesThanTheTableHoldsIsClearedAndStartsAgain) {
  // Noise: almost every pixel makes a new code, so the 4096-code table
  // fills and is cleared several times.
  const int32_t width = 200, height = 150, rowBytes = 203;
  std::vector<uint8_t> rows(size_t(rowBytes) * height, 0xEE);  // bytes past a row are never read
  std::vector<uint8_t> expected;
  uint32_t x = 7;
  for (int32_t v = 0; v < height; ++v)
    for (int32_t h = 0; h < width; ++h) {
      x = x * 1103515245u + 12345u;
      rows[size_t(v * rowBytes + h)] = uint8_t(x >> 24);
      expected.push_back(uint8_t(x >> 24));
    }
  Handle table = NewDefaultGifColorTable();
  ASSERT_NE(table, nullptr);
  MemStream stream;
  MemStreamOpen(&stream, 0, 1);
  GifSetPixels(rows.data(), rowBytes, width, height);
  EXPECT_EQ(GifEncode(&stream, width, height, 0, -1, table), 0);
  ASSERT_EQ(stream.firstError, 0);
  const std::string bytes(reinterpret_cast<const char*>(MemStreamLock(&stream)), size_t(MemStreamLength(&stream)));
  MemStreamDispose(&stream);
  FreeHandle(table);

  // No transparency: GIF87a and the image descriptor right after the palette.
  EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
  ASSERT_EQ(uint8_t(bytes[13 + 768]), 0x2C);
  const size_t codeSizeAt = 13 + 768 + 10;
  EXPECT_EQ(uint8_t(bytes[codeSizeAt]), 8);
  const std::vector<int> lengths = SubBlockLengths(bytes, codeSizeAt);
  ASSERT_GT(lengths.size(), 100u);  // 30000 pixels of 9 to 12 bits
  for (size_t i = 0; i + 1 < lengths.size(); ++i) ASSERT_EQ(lengths[i], 254) << "sub-block " << i;
  EXPECT_GT(lengths.back(), 0);
  EXPECT_LE(lengths.back(), 254);

  const DecodedGif decoded = DecodeWithGiflib(bytes);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.transparent, -1);
  EXPECT_EQ(decoded.indices, expected);
}

TEST_F(GifEncoderTest, LongRunsCompressToAFractionOfTheirPixels) {
  // 300 x 200 in four bands of one colour: the codes grow along the runs,
  // so the data is far smaller than the pixels and decodes to them again.
  const int32_t width = 300, height = 200;
  std::vector<uint8_t> pixels(size_t(width) * height);
  for (int32_t v = 0; v < height; ++v)
    for (int32_t h = 0; h < width; ++h) pixels[size_t(v * width + h)] = uint8_t(10 + v / 50);
  Handle table = NewDefaultGifColorTable();
  ASSERT_NE(table, nullptr);
  MemStream stream;
  MemStreamOpen(&stream, 0, 1);
  GifSetPixels(pixels.data(), width, width, height);
  GifEncode(&stream, width, height, 0, -1, table);
  const std::string bytes(reinterpret_cast<const char*>(MemStreamLock(&stream)), size_t(MemStreamLength(&stream)));
  MemStreamDispose(&stream);
  FreeHandle(table);
  EXPECT_LT(bytes.size(), 13u + 768 + 10 + 2000);
  const DecodedGif decoded = DecodeWithGiflib(bytes);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.indices, pixels);
}

TEST_F(GifEncoderTest, ASmallColourTableGivesFewerBitsAndAWhiteEntryIsTransparent) {
  // Highest index 3: two bits per pixel, a palette of four, code size 2.
  Handle table = AllocZeroedHandle(kGifColorTableHead + 4 * kGifColorEntryBytes);
  ASSERT_NE(table, nullptr);
  auto* t = reinterpret_cast<uint8_t*>(*table);
  StoreLE16(t + 6, 3);
  const uint16_t colors[4][3] = {{0, 0, 0}, {0xFFFF, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0xFFFF}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) StoreLE16(t + kGifColorTableHead + i * kGifColorEntryBytes + 2 + 2 * k, colors[i][k]);
  const uint8_t pixels[12] = {0, 1, 2, 3, 3, 3, 3, 3, 1, 1, 0, 2};
  MemStream stream;
  MemStreamOpen(&stream, 0, 1);
  GifSetPixels(pixels, 4, 4, 3);
  // The first pixel (black) is not white: the first white entry, 2, is.
  GifEncode(&stream, 4, 3, 1, 0, table);
  const std::string bytes(reinterpret_cast<const char*>(MemStreamLock(&stream)), size_t(MemStreamLength(&stream)));
  MemStreamDispose(&stream);
  FreeHandle(table);

  EXPECT_EQ(uint8_t(bytes[10]), 0xA1);
  EXPECT_EQ(uint8_t(bytes[11]), 1);  // background
  EXPECT_EQ(bytes.substr(13, 12), std::string("\0\0\0\xFF\0\0\xFF\xFF\xFF\0\0\xFF", 12));
  EXPECT_EQ(uint8_t(bytes[25 + 6]), 2);  // the transparent index
  EXPECT_EQ(uint8_t(bytes[25 + 8 + 10]), 2);
  const DecodedGif decoded = DecodeWithGiflib(bytes);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.colors, 4);
  EXPECT_EQ(decoded.transparent, 2);
  EXPECT_EQ(decoded.indices, std::vector<uint8_t>(pixels, pixels + 12));
}

TEST_F(GifEncoderTest, APictureWithoutAFrameGivesNoGif) {
  Handle empty = AllocZeroedHandle(10);
  EXPECT_EQ(PictureToGif(empty), nullptr);
  EXPECT_EQ(PictureToGif(nullptr), nullptr);
  FreeHandle(empty);
}

}  // namespace
