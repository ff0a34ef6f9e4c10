// Image bytes to surfaces and back for each format: our own round trip,
// files we write read by ImageMagick and Pillow, files ImageMagick writes in
// the forms it likes read by us, and damaged bytes refused.
#include "platform/qt/image_formats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"

namespace {

struct Format {
  const char* name;
  OSType subtype;
  const char* extension;
  int tolerance;  // per channel, away from colour edges
};
const Format kFormats[] = {
    {"BMP", qt::kImageBMP, "bmp", 0},   {"GIF", qt::kImageGIF, "gif", 0}, {"JPEG", qt::kImageJPEG, "jpg", 24},
    {"PNG", qt::kImagePNG, "png", 0},   {"TIFF", qt::kImageTIFF, "tif", 0},
};

// Four flat quarters (red, green, blue, a grey) of 32 x 24 pixels each, a
// size that keeps JPEG's blocks inside one colour; the top-left pixel black
// and the bottom-right pixel yellow, odd ones out for the lossless formats.
constexpr int kWidth = 64, kHeight = 48;
gfx::Color Quarter(int h, int v) {
  static const gfx::Color kColors[4] = {0xE01010, 0x10C020, 0x2030D0, 0x808080};
  return kColors[(v >= kHeight / 2) * 2 + (h >= kWidth / 2)];
}
gfx::Surface Fixture() {
  gfx::Surface s;
  EXPECT_EQ(s.Create(kWidth, kHeight), 0);
  for (int v = 0; v < kHeight; ++v)
    for (int h = 0; h < kWidth; ++h) s.SetPixelAt(h, v, Quarter(h, v));
  s.SetPixelAt(0, 0, 0x000000);
  s.SetPixelAt(kWidth - 1, kHeight - 1, 0xFFFF00);
  return s;
}

int ChannelDistance(gfx::Color a, gfx::Color b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// Pixels compared in the middles of the quarters (all pixels when exact).
void ExpectLike(const gfx::Surface& got, const gfx::Surface& want, int tolerance) {
  ASSERT_EQ(got.Width(), want.Width());
  ASSERT_EQ(got.Height(), want.Height());
  int worst = 0;
  for (int v = 0; v < want.Height(); ++v)
    for (int h = 0; h < want.Width(); ++h) {
      const bool inner = h % 32 >= 8 && h % 32 < 24 && v % 24 >= 6 && v % 24 < 18;
      if (tolerance == 0 || inner) worst = std::max(worst, ChannelDistance(got.PixelAt(h, v), want.PixelAt(h, v)));
    }
  EXPECT_LE(worst, tolerance);
}

std::vector<uint8_t> Encoded(OSType subtype, const gfx::Surface& image) {
  std::vector<uint8_t> bytes;
  EXPECT_EQ(qt::EncodeImage(image, subtype, 900, &bytes), 0);
  return bytes;
}

std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(ImageFormats, EachFormatRoundTripsAndIsKnownByItsSignature) {
  const gfx::Surface image = Fixture();
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::vector<uint8_t> bytes = Encoded(f.subtype, image);
    EXPECT_EQ(qt::ImageSubtypeOfBytes(bytes.data(), bytes.size()), f.subtype);
    gfx::Surface back;
    ASSERT_EQ(qt::DecodeImage(f.subtype, bytes.data(), bytes.size(), &back), 0);
    ExpectLike(back, image, f.tolerance);
  }
  gfx::Surface none;
  EXPECT_EQ(qt::DecodeImage(FourCC("PCXf"), reinterpret_cast<const uint8_t*>("x"), 1, &none),
            qt::kUnknownImageFormat);
  EXPECT_EQ(qt::ImageSubtypeOfBytes(reinterpret_cast<const uint8_t*>("hello"), 5), 0u);
}

TEST(ImageFormats, GifOfManyColoursIsQuantisedClose) {
  gfx::Surface ramp;
  ASSERT_EQ(ramp.Create(256, 8), 0);
  for (int v = 0; v < 8; ++v)
    for (int h = 0; h < 256; ++h) ramp.SetPixelAt(h, v, gfx::Color(h << 16 | (255 - h) << 8 | (v * 32)));
  const std::vector<uint8_t> bytes = Encoded(qt::kImageGIF, ramp);
  gfx::Surface back;
  ASSERT_EQ(qt::DecodeGif(bytes.data(), bytes.size(), &back), 0);
  int worst = 0;
  for (int v = 0; v < 8; ++v)
    for (int h = 0; h < 256; ++h) worst = std::max(worst, ChannelDistance(back.PixelAt(h, v), ramp.PixelAt(h, v)));
  EXPECT_LE(worst, 40);
}

// The sizes and sample colours that Pillow and ImageMagick read from the
// files we wrote.
TEST(ImageFormats, PeersReadWhatWeWrite) {
  QZ_REQUIRE_PYTHON_MODULES("PIL", "python3-pil");
  QZ_REQUIRE_PROGRAM("identify", "imagemagick");
  Sandbox box;
  const gfx::Surface image = Fixture();
  const int samples[][2] = {{16, 12}, {48, 12}, {16, 36}, {48, 36}};
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string path = box.WriteFile(std::string("out.") + f.extension, AsString(Encoded(f.subtype, image)));
    EXPECT_EQ(testkit::ProgramOutput("identify -format '%w %h' " + path + " 2>/dev/null"), "64 48");
    std::string script = "from PIL import Image\nim = Image.open('" + path + "').convert('RGB')\n"
                         "print(im.size[0], im.size[1], end='')\n";
    for (const auto& s : samples)
      script += "print(' %d,%d,%d' % im.getpixel((" + std::to_string(s[0]) + "," + std::to_string(s[1]) + ")), end='')\n";
    box.WriteFile("read.py", script);
    std::istringstream out(testkit::ProgramOutput("/usr/bin/python3 " + box.Path("read.py") + " 2>&1"));
    int width = 0, height = 0;
    out >> width >> height;
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    for (const auto& s : samples) {
      int r = -1, g = -1, b = -1;
      char comma = 0;
      out >> r >> comma >> g >> comma >> b;
      const gfx::Color read = gfx::Color(r << 16 | g << 8 | b);
      EXPECT_LE(ChannelDistance(read, image.PixelAt(s[0], s[1])), f.tolerance) << s[0] << "," << s[1];
    }
  }
}

// ImageMagick's forms of each format (palettes, bit fields, interlacing,
// alpha, strips of other compressions) read back as the source picture.
TEST(ImageFormats, WeReadWhatImageMagickWrites) {
  QZ_REQUIRE_PROGRAM("convert", "imagemagick");
  Sandbox box;
  const gfx::Surface image = Fixture();
  std::string ppm = "P6\n64 48\n255\n";
  for (int v = 0; v < kHeight; ++v)
    for (int h = 0; h < kWidth; ++h) {
      const gfx::Color c = image.PixelAt(h, v);
      ppm += char(c >> 16);
      ppm += char(c >> 8);
      ppm += char(c);
    }
  const std::string source = box.WriteFile("source.ppm", ppm);
  const struct {
    const char* options;
    const char* output;
    OSType subtype;
    int tolerance;
  } cases[] = {
      {"-type palette", "BMP3:a8.bmp", qt::kImageBMP, 0},
      {"", "BMP3:a24.bmp", qt::kImageBMP, 0},
      {"-alpha set -define bmp:format=bmp4", "a32.bmp", qt::kImageBMP, 0},
      {"-colors 16 -type palette", "BMP3:a4.bmp", qt::kImageBMP, 0},
      {"-interlace GIF", "a.gif", qt::kImageGIF, 0},
      {"", "a.gif", qt::kImageGIF, 0},
      {"-compress lzw", "a.tif", qt::kImageTIFF, 0},
      {"-compress zip -alpha set", "b.tif", qt::kImageTIFF, 0},
      {"-compress none -type palette", "c.tif", qt::kImageTIFF, 0},
      {"-alpha set", "a.png", qt::kImagePNG, 0},
      {"-type palette", "PNG8:b.png", qt::kImagePNG, 0},
      {"-quality 95 -interlace JPEG", "a.jpg", qt::kImageJPEG, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + c.output);
    const std::string output = c.output;
    const size_t colon = output.find(':');
    const std::string file = colon == std::string::npos ? output : output.substr(colon + 1);
    const std::string prefix = colon == std::string::npos ? "" : output.substr(0, colon + 1);
    int status = -1;
    testkit::RunProgram("convert " + source + " " + c.options + " " + prefix + box.Path(file) + " 2>&1", &status);
    ASSERT_EQ(status, 0);
    const std::string bytes = Sandbox::ReadFile(box.Path(file));
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(qt::ImageSubtypeOfBytes(data, bytes.size()), c.subtype);
    gfx::Surface read;
    ASSERT_EQ(qt::DecodeImage(c.subtype, data, bytes.size(), &read), 0);
    // A palette of 16 keeps the five colours of the fixture.
    ExpectLike(read, image, c.tolerance);
  }
}

// Cut and damaged files of each format: an error, never a crash or a read
// outside the bytes (the sanitizers watch), and no leak.
TEST(ImageFormats, DamagedBytesAreRefused) {
  const gfx::Surface image = Fixture();
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::vector<uint8_t> good = Encoded(f.subtype, image);
    for (size_t keep : {size_t(0), size_t(3), size_t(10), size_t(30), good.size() / 2, good.size() - 40}) {
      SCOPED_TRACE(keep);
      gfx::Surface out;
      EXPECT_NE(qt::DecodeImage(f.subtype, good.data(), keep, &out), 0);
      EXPECT_EQ(out.Width(), 0);
    }
  }
  // Sizes that lie: a BMP whose rows start past its end, or whose width
  // asks for more rows than there are bytes; a GIF whose screen is too
  // large to allocate; a TIFF whose strip lies outside the file.
  std::vector<uint8_t> bmp = Encoded(qt::kImageBMP, image);
  std::vector<uint8_t> rowsPastEnd = bmp;
  StoreLE32(rowsPastEnd.data() + 10, uint32_t(bmp.size() + 10));
  std::vector<uint8_t> wide = bmp;
  StoreLE32(wide.data() + 18, 30000);
  std::vector<uint8_t> depth = bmp;
  StoreLE16(depth.data() + 28, 7);
  std::vector<uint8_t> gif = Encoded(qt::kImageGIF, image);
  std::vector<uint8_t> hugeScreen = gif;
  StoreLE16(hugeScreen.data() + 6, 0xFFFF);
  StoreLE16(hugeScreen.data() + 8, 0xFFFF);
  std::vector<uint8_t> tiff = Encoded(qt::kImageTIFF, image);
  std::vector<uint8_t> noDirectory = tiff;
  StoreLE32(noDirectory.data() + 4, 0x7FFFFFF0);
  const struct {
    const char* name;
    OSType subtype;
    const std::vector<uint8_t>* bytes;
  } lies[] = {{"bmp rows", qt::kImageBMP, &rowsPastEnd}, {"bmp width", qt::kImageBMP, &wide},
              {"bmp depth", qt::kImageBMP, &depth},     {"gif screen", qt::kImageGIF, &hugeScreen},
              {"tiff directory", qt::kImageTIFF, &noDirectory}};
  for (const auto& l : lies) {
    SCOPED_TRACE(l.name);
    gfx::Surface out;
    EXPECT_EQ(qt::DecodeImage(l.subtype, l.bytes->data(), l.bytes->size(), &out), qzerr::kParam);
  }
}

}  // namespace
