// Pictures in the served program: a method started by a client reads a
// JPEG document into a picture field, saves the record and writes the
// picture back as PNG and GIF files, which ImageMagick reads with the
// photograph's size and colours.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class PictureMethodsTest : public ServedDatabaseTest {};

TEST_F(PictureMethodsTest, AJpegDocumentGoesThroughAPictureFieldToPngAndGif) {
  QZ_REQUIRE_PROGRAM("convert", "imagemagick");
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("album.qzdb")));
  // 80 x 48 in four quarters of flat colour.
  static const int kColors[4][3] = {{220, 30, 30}, {30, 180, 40}, {40, 50, 200}, {240, 240, 240}};
  std::string ppm = "P6\n80 48\n255\n";
  for (int v = 0; v < 48; ++v)
    for (int h = 0; h < 80; ++h)
      for (int i = 0; i < 3; ++i) ppm += char(kColors[(v >= 24) * 2 + (h >= 40)][i]);
  sandbox_.WriteFile("db/photo.ppm", ppm);
  int status = -1;
  testkit::RunProgram("convert " + DatabaseFile("photo.ppm") + " -quality 92 " + DatabaseFile("photo.jpg"), &status);
  ASSERT_EQ(status, 0);

  std::unique_ptr<RawClient> client = LoggedInClient("Designer", "boss");
  ASSERT_NE(client, nullptr);
  EXPECT_GT(StartMethod(*client, "StorePhoto"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("done.txt")), "1 1 1") << program_.output();
  for (const char* file : {"back.png", "back.gif"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(testkit::ProgramOutput("identify -format '%w %h' " + DatabaseFile(file) + " 2>/dev/null"), "80 48");
    const int samples[4][2] = {{20, 12}, {60, 12}, {20, 36}, {60, 36}};
    for (int q = 0; q < 4; ++q) {
      const std::string rgb = testkit::RunProgram("convert " + DatabaseFile(file) + " -crop 1x1+" +
                                                      std::to_string(samples[q][0]) + "+" +
                                                      std::to_string(samples[q][1]) + " -depth 8 rgb:-",
                                                  &status);
      ASSERT_EQ(rgb.size(), 3u);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(uint8_t(rgb[size_t(i)]), kColors[q][i], 12) << q;
    }
  }
  client.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
