// GIF and JPEG files into pictures: our GIF reader and the layer's JPEG
// decoder against python3-pil and libjpeg-turbo-progs' djpeg, read back
// through ImageMagick's picture file reader.
#include <gtest/gtest.h>

#include <cstddef>

#include "plugins/qzpack/gif_decode.h"
#include "plugins/qzpack/picture_build.h"
#include "tests/plugins/qzpack/pack_fixture.h"

namespace pack_decoders_test {

using namespace packtest;
using namespace qzpack;

// GIFs: plain and interlaced twins of one picture (87a), the same with a
// transparent colour (89a), a 256-colour palette of which only 0 to 9 are
// used, and an animation whose first frame is the plain picture.
constexpr const char* kGifScript = R"(
import sys
from PIL import Image
root = sys.argv[1]
def picture(w, h, used):
    im = Image.new('P', (w, h))
    palette = []
    for i in range(256):
        palette += [(i * 53) % 256, (i * 97 + 31) % 256, (255 - i * 7) % 256]
    im.putpalette(palette)
    im.putdata([((x * 3 + y * 7) ^ (x * y)) % used for y in range(h) for x in range(w)])
    return im
plain = picture(37, 29, 10)
plain.save(root + '/plain.gif', interlace=False, optimize=False)
plain.save(root + '/interlaced.gif', interlace=True, optimize=False)
plain.save(root + '/89a.gif', interlace=False, optimize=False, transparency=3)
second = picture(37, 29, 200)
plain.save(root + '/animated.gif', save_all=True, append_images=[second], duration=100, optimize=False, interlace=False)
picture(300, 20, 256).save(root + '/wide.gif', interlace=False, optimize=False)
Image.new('L', (33, 17)).save(root + '/grey_base.png')
g = Image.linear_gradient('L').resize((33, 17))
g.putpixel((0, 0), 0)
g.putpixel((1, 0), 255)
g.save(root + '/grey.jpg', quality=95)
c = Image.merge('RGB', (Image.linear_gradient('L').resize((31, 9)), Image.linear_gradient('L').rotate(90).resize((31, 9)), Image.new('L', (31, 9), 77)))
c.save(root + '/rgb.jpg', quality=90)
)";

class PackDecodersTest : public PackGlobalsTest {
 protected:
  void SetUp() override {
    PackGlobalsTest::SetUp();
    QZPACK_REQUIRE_PICTURE_TOOLS();
    QZ_REQUIRE_FOUND(testkit::MissingProgram("djpeg", "libjpeg-turbo-progs"));
    // A fatal failure inside a helper only leaves that helper. This wrapper stops SetUp as well,
    // so no test runs without its image files.
    ASSERT_NO_FATAL_FAILURE(RunPil(sandbox_, kGifScript));
  }
  // The caller owns the returned handle and must free it. The error comes back separately, so each
  // test decides what to expect.
  Handle Picture(const std::string& name, int16_t* err) {
    const Bytes data = ReadBytes(sandbox_.Path(name));
    Handle picture = nullptr;
    *err = DataToPicture(data.data(), int32_t(data.size()), &picture);
    return picture;
  }
};

TEST_F(PackDecodersTest, GifsGiveThePixelsPilReads) {
  for (const char* name : {"plain.gif", "interlaced.gif", "89a.gif", "animated.gif", "wide.gif"}) {
    SCOPED_TRACE(name);
    int16_t err = 0;
    Handle picture = Picture(name, &err);
    ASSERT_EQ(err, 0);
    const Pixels ours = PictPixels(sandbox_, picture, "gif");
    // The animation's first frame is the plain picture.
    const Pixels pil = PilPixels(sandbox_.Path(std::string(name) == "animated.gif" ? "plain.gif" : name));
    // The sizes are compared on their own because the pixel list carries no shape: 37 x 29 and 29
    // x 37 have equally many values.
    EXPECT_EQ(ours.width, pil.width);
    EXPECT_EQ(ours.height, pil.height);
    EXPECT_EQ(ours.rgb, pil.rgb);
    // Reads the same picture by a second route, so the result does not rest on one reader alone.
    EXPECT_EQ(PlayerPixels(picture).rgb, pil.rgb);
    FreeHandle(picture);
  }
}

TEST_F(PackDecodersTest, AnInterlacedGifDecodesToItsPlainTwin) {
  // giflib-tools' giftext vouches for the twins' layouts.
  QZ_REQUIRE_FOUND(testkit::MissingProgram("giftext", "giflib-tools"));
  EXPECT_NE(testkit::ProgramOutput("giftext '" + sandbox_.Path("interlaced.gif") + "'").find("Image is Interlaced"),
            std::string::npos);
  EXPECT_NE(testkit::ProgramOutput("giftext '" + sandbox_.Path("plain.gif") + "'").find("Image is Non Interlaced"),
            std::string::npos);
  const Bytes plain = ReadBytes(sandbox_.Path("plain.gif"));
  const Bytes interlaced = ReadBytes(sandbox_.Path("interlaced.gif"));
  // If both files were equal, the pixel comparison below would prove nothing about interlacing.
  ASSERT_NE(plain, interlaced);
  GifImage a, b;
  ASSERT_TRUE(ParseGif(plain.data(), int32_t(plain.size()), &a));
  ASSERT_TRUE(ParseGif(interlaced.data(), int32_t(interlaced.size()), &b));
  EXPECT_TRUE(b.interlaced);
  // An interlaced GIF stores rows 0, 8, 16, 24 first, then 4, 12 and so on, then the rest in two
  // finer passes. The pixels match only if the parser puts each row back: the second stored row
  // belongs at row 8.
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST_F(PackDecodersTest, ColoursAGifDoesNotUseAreBlack) {
  int16_t err = 0;
  Handle picture = Picture("plain.gif", &err);
  ASSERT_EQ(err, 0);
  const Bytes p = BytesOf(picture);
  // The colour table follows the pixel map (54 + 46): seed, flags, 255.
  const size_t table = 100;
  // The seed takes four bytes and the flags two, so the word at offset 6 is the last index, 255
  // for 256 entries. Entries start at offset 8 and take eight bytes each: index, red, green, blue.
  ASSERT_EQ(BE16At(p, table + 6), 255);
  for (size_t i = 0; i < 256; i++) {
    const size_t at = table + 8 + 8 * i;
    EXPECT_EQ(BE16At(p, at), i);
    const bool black = BE16At(p, at + 2) == 0 && BE16At(p, at + 4) == 0 && BE16At(p, at + 6) == 0;
    // The picture's values are taken modulo 10, so only entries from 10 on are unused. Lower ones
    // are not checked here, whatever their colour.
    if (i >= 10) {
      EXPECT_TRUE(black) << i;
    }
  }
  // Multiplying by 257 repeats an eight-bit value in both bytes of a word: red of entry 1 is 53,
  // hex 35, and becomes hex 3535. This also shows that used colours are kept.
  EXPECT_EQ(BE16At(p, table + 8 + 8 * 1 + 2), ((1 * 53) % 256) * 257);
  FreeHandle(picture);
}

TEST_F(PackDecodersTest, DamagedGifsGiveMinus50) {
  const Bytes plain = ReadBytes(sandbox_.Path("plain.gif"));
  Bytes gif88 = plain;
  // Turns the version digits 87 into 88, leaving the rest of the file intact.
  gif88[4] = '8';
  Bytes noImage(plain.begin(), plain.begin() + 13 + 3 * 256);  // header and global table
  // Adds the trailer byte, so the file ends properly and lacks nothing but an image.
  noImage.push_back(0x3B);
  Bytes huge = plain;
  // The search starts behind the 13-byte header and the 768-byte palette, since a palette byte
  // could equal the descriptor's mark. If nothing is found the offset is the file's size, and the
  // check below stops the test.
  const size_t descriptor = size_t(std::find(huge.begin() + 13 + 3 * 256, huge.end(), 0x2C) - huge.begin());
  ASSERT_LT(descriptor + 9, huge.size());
  // Bytes 5 to 8 of the descriptor are width and height. Their product, 4294836225, does not fit a
  // signed 32-bit integer.
  for (size_t i = 5; i <= 8; i++) huge[descriptor + i] = 0xFF;  // 65535 x 65535
  struct Case {
    const char* what;
    Bytes data;
  } cases[] = {{"GIF88a", gif88},
               {"no image before the trailer", noImage},
               {"no trailer", Bytes(plain.begin(), plain.end() - 1)},
               {"cut inside the image data", Bytes(plain.begin(), plain.begin() + std::ptrdiff_t(plain.size() / 2))},
               {"cut inside the colour table", Bytes(plain.begin(), plain.begin() + 40)},
               {"signature only", Bytes(plain.begin(), plain.begin() + 6)},
               {"an image of 65535 x 65535 pixels", huge}};
  for (Case& c : cases) {
    // A fresh null for each case, so the check below shows that a refused file hands out no
    // picture.
    Handle picture = nullptr;
    EXPECT_EQ(DataToPicture(c.data.data(), int32_t(c.data.size()), &picture), -50) << c.what;
    EXPECT_EQ(picture, nullptr) << c.what;
  }
}

TEST_F(PackDecodersTest, GifsAreParsedWithoutTheLzwBlocks) {
  // With the globals ended, parsing has to manage without anything they hold.
  EndPackGlobals();
  const Bytes plain = ReadBytes(sandbox_.Path("plain.gif"));
  GifImage image;
  EXPECT_TRUE(ParseGif(plain.data(), int32_t(plain.size()), &image));
  EXPECT_EQ(image.width, 37);
  // Starts the globals again, so that the fixture's TearDown finds them as SetUp left them.
  StartPackGlobals(nullptr);
}

TEST_F(PackDecodersTest, JpegsMatchDjpeg) {
  for (const char* name : {"grey.jpg", "rgb.jpg"}) {
    SCOPED_TRACE(name);
    int16_t err = 0;
    Handle picture = Picture(name, &err);
    ASSERT_EQ(err, 0);
    const Bytes p = BytesOf(picture);
    const bool grey = std::string(name) == "grey.jpg";
    // Grey: indexed with an odd width's row one byte longer; colour: direct.
    EXPECT_EQ(BE16At(p, 52), grey ? 0x0098 : 0x009A);
    if (grey) {
      // The top bit of the row size is a flag and is masked off. The grey picture is 33 pixels
      // wide at one byte each, which is rounded up to an even 34.
      EXPECT_EQ(BE16At(p, 54) & 0x7FFF, 34);
    }
    int status = 0;
    const std::string out = testkit::RunProgram("djpeg -pnm '" + sandbox_.Path(name) + "'", &status);
    const Pixels djpeg = ParsePnm(Bytes(out.begin(), out.end()));
    const Pixels ours = PictPixels(sandbox_, picture, "jpeg");
    // The program's exit status is not examined; a usable width is what shows that djpeg delivered
    // an image.
    ASSERT_GT(djpeg.width, 0);
    EXPECT_EQ(ours.width, djpeg.width);
    EXPECT_EQ(ours.rgb, djpeg.rgb);
    EXPECT_EQ(PlayerPixels(picture).rgb, djpeg.rgb);
    if (grey) {
      // Black stays black and white stays white through the inversion.
      EXPECT_LT(ours.rgb[0], 8);
      // Index 3 is the red value of the second pixel, which the script set to 255, as it set the
      // first to 0. JPEG is lossy, so both checks leave a small margin.
      EXPECT_GT(ours.rgb[3], 247);
    }
    FreeHandle(picture);
  }
}

TEST_F(PackDecodersTest, ACutJpegGivesMinus1AndLeavesTheVariable) {
  const Bytes jpeg = ReadBytes(sandbox_.Path("rgb.jpg"));
  for (size_t keep : {jpeg.size() / 2, size_t(200), size_t(3)}) {
    // The five-byte handle plays the variable's earlier content. After the failure it must be the
    // same handle with the same size, neither freed nor replaced.
    Handle picture = AllocHandle(5);
    Handle before = picture;
    EXPECT_EQ(DataToPicture(jpeg.data(), int32_t(keep), &picture), -1) << keep;
    EXPECT_EQ(picture, before);
    EXPECT_EQ(HandleByteSize(picture), 5);
    FreeHandle(picture);
  }
}

TEST_F(PackDecodersTest, CmykSamplesAreInvertedAndLoseTheirBlack) {
  // Six samples of four bytes, laid out as 3 x 2 pixels.
  const Bytes cmyk = {0, 255, 255, 9, 255, 0, 255, 200, 20, 40, 60, 255, 255, 255, 255, 0, 255, 255, 255, 255, 0, 0, 0, 0};
  Handle picture = nullptr;
  ASSERT_EQ(SamplesToPicture(cmyk.data(), 3, 2, 4, &picture), 0);
  const Pixels ours = PictPixels(sandbox_, picture, "cmyk");
  // Each of the first three values becomes 255 minus itself and the fourth is dropped: 20, 40, 60,
  // 255 gives 235, 215, 195.
  EXPECT_EQ(ours.rgb, Bytes({255, 0, 0, 0, 255, 0, 235, 215, 195, 0, 0, 0, 0, 0, 0, 255, 255, 255}));
  FreeHandle(picture);
  // Two components for each sample is a count that the conversion refuses.
  EXPECT_EQ(SamplesToPicture(cmyk.data(), 3, 2, 2, &picture), -1);
}

// Damaged data of every kind: flipped bytes, cuts and header words set to
// extremes. Every answer is 0 or an error, never a read outside the data
// (the sanitizers watch), and a failed conversion leaves no picture.
TEST_F(PackDecodersTest, DamagedDataOfEveryKindIsRefusedOrReadSafely) {
  Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x20, 0, 0x60, 0};
  wmf.resize(22, 0);
  wmf.resize(200, 3);
  Bytes emf(120, 0);
  emf[0] = 1;
  emf[4] = 108;
  emf[16] = 20;
  emf[20] = 10;
  std::memcpy(emf.data() + 40, " EMF", 4);
  Bytes pict(600, 0);
  pict[523] = 0x11;
  const Bytes seeds[] = {
      MakeBmp(8, 9, 5, false, [](int32_t x, int32_t y) { return uint32_t(x ^ y); }),
      MakeBmp(1, 17, 3, true, [](int32_t x, int32_t) { return uint32_t(x & 1); }),
      MakeBmp(24, 6, 4, false, [](int32_t x, int32_t y) { return uint32_t(x * 999 + y); }),
      ReadBytes(sandbox_.Path("plain.gif")),
      ReadBytes(sandbox_.Path("interlaced.gif")),
      ReadBytes(sandbox_.Path("rgb.jpg")),
      wmf,
      emf,
      pict,
  };
  // A fixed start value repeats the same damage on every run, so a failing round can be
  // reproduced.
  uint32_t state = 12345;
  auto next = [&]() {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after very few steps, and the callers take small
    // remainders, so the lowest eight are dropped.
    return state >> 8;
  };
  static constexpr uint32_t kExtremes[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
  for (const Bytes& seed : seeds) {
    // The rounds below take remainders by the size and by the size minus 4, so a seed must be
    // longer than four bytes.
    ASSERT_GT(seed.size(), 16u);
    for (int32_t round = 0; round < 600; round++) {
      Bytes data = seed;
      // Each of the nine seeds gets 200 rounds of each kind of damage.
      switch (round % 3) {
        case 0:
          // Flips one to four bytes. A flip by zero, or two that cancel out, leaves the data
          // whole, so success is a valid answer too.
          for (int32_t n = int32_t(next() % 4) + 1; n > 0; n--) data[next() % data.size()] ^= uint8_t(next());
          break;
        case 1: {
          // The offset stays below the size minus 4, so the four bytes always fit, and below 64,
          // which aims the damage at the headers.
          const size_t at = next() % std::min<size_t>(data.size() - 4, 64);
          const uint32_t v = kExtremes[next() % 8];
          std::memcpy(data.data() + at, &v, 4);
          break;
        }
        // The new length runs from 0 to one less than the seed's, so empty input can occur as
        // well.
        default: data.resize(next() % data.size()); break;
      }
      Handle picture = nullptr;
      const int16_t err = DataToPicture(data.data(), int32_t(data.size()), &picture);
      if (err != 0) {
        EXPECT_EQ(picture, nullptr);
      } else {
        ASSERT_NE(picture, nullptr);
        EXPECT_GE(HandleByteSize(picture), 16);
      }
      if (picture) FreeHandle(picture);
    }
  }
}

}  // namespace pack_decoders_test
