/*
 * Reads and writes PNG files through surfaces: a stored fixture is checked pixel by pixel, a
 * generated image goes out to a file and back, and missing or damaged input must give an error and
 * leave the surface empty. Files the tests write go into the fixture's sandbox.
 */
#include "platform/gfx/png_io.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/gfx/surface_compare.h"
#include "platform/testkit/sandbox.h"

namespace gfx {
namespace {

using PngIoTest = SandboxTest;

TEST_F(PngIoTest, ReadsAFixtureWrittenElsewhere) {
  Surface s;
  ASSERT_EQ(ReadPngFile(QZ_GFX_FIXTURES "/four_by_three.png", &s), qzerr::kNone);
  ASSERT_EQ(s.Width(), 4);
  ASSERT_EQ(s.Height(), 3);
  const Color want[3][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                            {0x000000, 0x123456, 0x808080, 0xFEDCBA},
                            {0x010203, 0xFFFF00, 0x00FFFF, 0xFF00FF}};
  for (int v = 0; v < 3; ++v)
    for (int h = 0; h < 4; ++h) EXPECT_EQ(s.PixelAt(h, v), want[v][h]) << h << "," << v;
}

TEST_F(PngIoTest, RoundTripsThroughAFile) {
  Surface s;
  ASSERT_EQ(s.Create(37, 5), qzerr::kNone);
  // The largest value, at (36, 4), is 0xFD7470, so the colours fit in 24 bits and none is cut off
  // on the way.
  for (int v = 0; v < 5; ++v)
    for (int h = 0; h < 37; ++h) s.SetPixelAt(h, v, Color(h * 0x070503 + v * 0x3001));
  std::string path = sandbox_.Path("dump.png");
  ASSERT_EQ(WritePngFile(s, path.c_str()), qzerr::kNone);
  Surface back;
  ASSERT_EQ(ReadPngFile(path.c_str(), &back), qzerr::kNone);
  EXPECT_TRUE(SurfacesEqual(s, back));
  back.SetPixelAt(36, 4, 0);
  EXPECT_EQ(CountDifferentPixels(s, back, s.Bounds()), 1);
  // The right edge of 36 is exclusive and leaves out the changed pixel in column 36.
  EXPECT_EQ(CountDifferentPixels(s, back, Rect{0, 0, 5, 36}), 0);
}

TEST_F(PngIoTest, RefusesWhatIsNotAPng) {
  Surface s;
  EXPECT_EQ(ReadPngFile(sandbox_.Path("missing.png").c_str(), &s), qzerr::kFileNotFound);
  // The signature is right, so the refusal has to come from what follows it.
  std::string junk = sandbox_.WriteFile("junk.png", "\x89PNG\r\n\x1a\n-not-really");
  EXPECT_EQ(ReadPngFile(junk.c_str(), &s), qzerr::kParam);
  std::string fixture = Sandbox::ReadFile(QZ_GFX_FIXTURES "/four_by_three.png");
  // The closing IEND chunk takes 12 bytes, so cutting 20 reaches beyond it.
  fixture.resize(fixture.size() - 20);  // cut inside the image data
  EXPECT_NE(DecodePng(reinterpret_cast<const uint8_t*>(fixture.data()), fixture.size(), &s),
            qzerr::kNone);
  // None of the three failures may leave a partial image behind.
  EXPECT_EQ(s.Width(), 0);
}

}  // namespace
}  // namespace gfx
