// A photograph through a picture field: a JPEG file made by ImageMagick is
// read from a document into a record, saved, loaded again and written out as
// PNG and GIF files, which ImageMagick reads with the photograph's size and
// colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "commands/documents/document_list.h"
#include "engine/engine.h"
#include "framework/core/pictures/quicktime.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

// Adds a table with a text and a picture field to the record fixture and runs the QuickTime layer,
// so that a picture can go through a saved record.
class PictureFieldTest : public RecordMethodTest {
 protected:
  // Tables count from 1, so this table's state is in slot 2 of CurrentTableStates.
  static constexpr int16_t kAlbum = 3;

  void SetUp() override {
    RecordMethodTest::SetUp();
    Handle album = nullptr;
    ASSERT_EQ(CreateTable(&album, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(album, "Title", kFieldAlpha, 20);
    AppendFieldDescriptor(album, "Photo", kFieldPicture, 0);
    // The offsets depend on the whole field list, so they are computed after both fields are
    // appended and before the definitions are saved.
    ComputeFieldOffsets(album);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    ASSERT_EQ(AddDataTable(), 0);
    // Each process has table states of its own and needs one for the new table. kFirst comes last
    // so that the tests go on running as that process.
    for (int16_t process : {kSecond, kFirst}) {
      RunAs(process);
      CurrentTableStates[kAlbum - 1] = NewTableState(kAlbum);
      ASSERT_NE(CurrentTableStates[kAlbum - 1], nullptr);
    }
    NameTable(kAlbum, "Album");
    StartQuickTime();
  }
  void TearDown() override {
    StopQuickTime();
    CloseAllDocuments();
    RecordMethodTest::TearDown();
  }
  std::string PathOf(const std::string& name) const { return sandbox_.Path("C/" + name); }
  // The pixel at (h, v) as ImageMagick reads it: red, green, blue.
  int PixelDistance(const std::string& file, int h, int v, const int want[3]) const {
    int status = -1;
    const std::string rgb = testkit::RunProgram(
        "convert " + PathOf(file) + " -crop 1x1+" + std::to_string(h) + "+" + std::to_string(v) + " -depth 8 rgb:-",
        &status);
    // A failed conversion or anything but three bytes counts as 999, far beyond the tolerance the
    // test allows.
    if (status != 0 || rgb.size() != 3) return 999;
    int worst = 0;
    // The largest difference of the three channels: 215, 33, 30 against 220, 30, 30 gives 5.
    // Without the uint8_t cast a byte of 220 could read as -36 where char is signed.
    for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(int(uint8_t(rgb[size_t(i)])) - want[i]));
    return worst;
  }
};

TEST_F(PictureFieldTest, AJpegDocumentInAPictureFieldWritesBackAsPngAndGif) {
  QZ_REQUIRE_PROGRAM("convert", "imagemagick");
  // 80 x 48: four quarters of flat colour.
  static const int kColors[4][3] = {{220, 30, 30}, {30, 180, 40}, {40, 50, 200}, {240, 240, 240}};
  // A binary PPM: the size and the highest channel value as text, then three bytes per pixel, row
  // by row.
  std::string ppm = "P6\n80 48\n255\n";
  for (int v = 0; v < 48; ++v)
    for (int h = 0; h < 80; ++h) {
      // The row half counts 2 and the column half 1: the pixel at h 60, v 36 takes colour 2 + 1 =
      // 3, the light grey.
      const int* c = kColors[(v >= 24) * 2 + (h >= 40)];
      for (int i = 0; i < 3; ++i) ppm += char(c[i]);
    }
  sandbox_.WriteFile("C/photo.ppm", ppm);
  int status = -1;
  testkit::RunProgram("convert " + PathOf("photo.ppm") + " -quality 92 " + PathOf("photo.jpg") + " 2>&1", &status);
  ASSERT_EQ(status, 0);

  // The document is closed and the record unloaded before the selection loads it again, so the
  // picture written out comes from the saved record and not from the one just filled.
  ASSERT_EQ(Run({"vDoc:=OPEN DOCUMENT(\"photo.jpg\")",
                 "NEW RECORD([Album])",
                 "READ PICTURE FROM DOCUMENT(vDoc;\"JPEG\";0;[Album]Photo)",
                 "SAVE RECORD([Album])",
                 "CLOSE DOCUMENT(vDoc)",
                 "UNLOAD RECORD([Album])",
                 "SELECT ALL([Album])",
                 "FIRST RECORD([Album])",
                 "vCount:=RECORDS IN SELECTION([Album])",
                 "PICTURE PROPERTIES([Album]Photo;vW;vH)",
                 "WRITE PICTURE FILE(\"back.png\";[Album]Photo;\"PNGf\")",
                 "vOkPng:=OK",
                 "WRITE PICTURE FILE(\"back.gif\";[Album]Photo;\"GIFf\")",
                 "vOkGif:=OK"}),
            0);
  EXPECT_EQ(Number("vCount"), 1);
  EXPECT_EQ(Number("vW"), 80);
  EXPECT_EQ(Number("vH"), 48);
  EXPECT_EQ(Number("vOkPng"), 1);
  EXPECT_EQ(Number("vOkGif"), 1);
  const struct {
    const char* file;
    const char* format;
  } outputs[] = {{"back.png", "PNG 80 48"}, {"back.gif", "GIF 80 48"}};
  for (const auto& o : outputs) {
    SCOPED_TRACE(o.file);
    EXPECT_EQ(testkit::ProgramOutput("identify -format '%m %w %h' " + PathOf(o.file) + " 2>/dev/null"), o.format);
    // The middle of each quarter, away from JPEG's colour edges.
    const int samples[4][2] = {{20, 12}, {60, 12}, {20, 36}, {60, 36}};
    // The samples follow the order of kColors, left to right and then down. The tolerance of 12
    // per channel leaves room for the losses of JPEG and of GIF's palette.
    for (int q = 0; q < 4; ++q) EXPECT_LE(PixelDistance(o.file, samples[q][0], samples[q][1], kColors[q]), 12) << q;
  }
}

}  // namespace
