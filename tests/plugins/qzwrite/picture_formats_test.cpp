// Picture kinds of the plug-in build and file data through the layer's
// importer: the kind of a type, the importer's file type of a kind, and the
// error 600 for a format it cannot read.
#include <gtest/gtest.h>

#include <vector>

#include "framework/plugin/picture_formats.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

uint32_t Code(const char* text) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
         uint8_t(text[3]);
}

TEST(PictureFormatsTest, KindsOfTypesAndFileTypesOfKinds) {
  struct Case {
    const char* type;
    int16_t kind;
    const char* fileType;  // of the kind; "" for none
  };
  const Case cases[] = {{"PICT", 1, "PICT"}, {"EMF ", 2, ""},   {"WMF ", 3, ""},      {"DXF ", 4, ""},
                        {"EPSF", 5, ""},     {"BMP ", 100, "BMPf"}, {"GIF ", 101, "GIFf"}, {"PCX ", 102, ""},
                        {"JPEG", 103, "JPEG"}, {"TIFF", 104, "TIFF"}, {"QTIM", 105, ""}, {"PNG ", 0, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(PictureKindOfType(Code(c.type)), c.kind) << c.type;
    EXPECT_EQ(PictureFileTypeOfKind(c.kind), c.fileType[0] ? Code(c.fileType) : 0u) << c.type;
  }
  // Kinds that only the importer knows.
  EXPECT_EQ(PictureFileTypeOfKind(107), FourCC("PNGf"));
  EXPECT_EQ(PictureFileTypeOfKind(108), FourCC("8BPS"));
}

// A 24-bit BMP of 2 x 1 pixels.
std::vector<uint8_t> SmallBmp() {
  std::vector<uint8_t> b(62, 0);
  b[0] = 'B', b[1] = 'M';
  StoreLE32(&b[2], 62);
  StoreLE32(&b[10], 54);
  StoreLE32(&b[14], 40);
  StoreLE32(&b[18], 2);
  StoreLE32(&b[22], 1);
  StoreLE16(&b[26], 1);
  StoreLE16(&b[28], 24);
  StoreLE32(&b[34], 8);
  b[54] = 0xFF, b[57] = 0xFF;  // blue, then green; the row is padded to 8
  return b;
}

TEST(PictureFormatsTest, FileDataBecomesAPictureOrError600) {
  const std::vector<uint8_t> bmp = SmallBmp();
  int16_t error = -1;
  Handle picture = ConvertPictureFileData(bmp.data(), int32_t(bmp.size()), 100, &error);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(error, 0);
  // The header in machine order: frame (0, 0, 1, 2).
  const auto* words = reinterpret_cast<const uint8_t*>(*picture);
  EXPECT_EQ(LoadLE16(words + 6), 1);  // bottom
  EXPECT_EQ(LoadLE16(words + 8), 2);  // right
  FreeHandle(picture);

  // PCX has no file type, the layer reads no Photoshop files ('8BPS') and
  // no metafiles: 600. Data the GIF reader finds damaged is its own error.
  for (int16_t kind : {int16_t(102), int16_t(108), int16_t(2)}) {
    error = 0;
    EXPECT_EQ(ConvertPictureFileData(bmp.data(), int32_t(bmp.size()), kind, &error), nullptr) << kind;
    EXPECT_EQ(error, kPictureNoImporter) << kind;
  }
  EXPECT_EQ(ConvertPictureFileData(bmp.data(), int32_t(bmp.size()), 101, &error), nullptr);
  EXPECT_EQ(error, -50);
}

}  // namespace
