// Images made pictures and pictures made images: the frame of the image's
// size, the header words big-endian as QuickTime hands them, the pixels
// back unchanged (wide images too), PICT files in and out, and the
// importer chosen by the bytes.
#include "platform/qt/picture_images.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qt/image_formats.h"

namespace {

gfx::Surface Stripes(int width, int height) {
  gfx::Surface s;
  EXPECT_EQ(s.Create(width, height), 0);
  for (int v = 0; v < height; ++v)
    for (int h = 0; h < width; ++h) s.SetPixelAt(h, v, gfx::Color((h * 7 % 256) << 16 | (v * 40 % 256) << 8 | (h % 3) * 100));
  return s;
}

void ExpectSamePixels(const gfx::Surface& a, const gfx::Surface& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  int differing = 0;
  for (int v = 0; v < a.Height(); ++v)
    for (int h = 0; h < a.Width(); ++h) differing += (a.PixelAt(h, v) & gfx::kColorMask) != (b.PixelAt(h, v) & gfx::kColorMask);
  EXPECT_EQ(differing, 0);
}

TEST(PictureImages, ImagesBecomePicturesOfTheirSizeAndDrawBackTheSame) {
  const int64_t before = HandleMemoryInUse();
  // 4100 pixels across pass the widest row one pixel copy holds.
  for (const auto& size : {std::pair{37, 23}, std::pair{4100, 3}, std::pair{1, 1}}) {
    SCOPED_TRACE(size.first);
    const gfx::Surface image = Stripes(size.first, size.second);
    Handle picture = nullptr;
    ASSERT_EQ(qt::PictureOfImage(image, &picture), 0);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*picture);
    EXPECT_EQ(LoadBE16(p + 2), 0);  // top and left
    EXPECT_EQ(LoadBE16(p + 4), 0);
    EXPECT_EQ(LoadBE16(p + 6), size.second);  // bottom and right, big-endian
    EXPECT_EQ(LoadBE16(p + 8), size.first);
    EXPECT_EQ(LoadBE16(p), uint16_t(HandleByteSize(picture)));  // the size modulo 65536
    gfx::Surface drawn;
    ASSERT_EQ(qt::ImageOfPicture(picture, &drawn), 0);
    ExpectSamePixels(drawn, image);
    FreeHandle(picture);
  }
  EXPECT_EQ(HandleMemoryInUse(), before);
}

TEST(PictureImages, ImportersAreChosenByTheBytesAndExportersByTheirSubtype) {
  const gfx::Surface image = Stripes(20, 10);
  int32_t count = 0;
  const qt::ImageExporter* exporters = qt::ImageExporters(&count);
  ASSERT_EQ(count, 6);
  for (int32_t i = 0; i < count; ++i) {
    const qt::ImageExporter& e = exporters[i];
    SCOPED_TRACE(e.name);
    Handle picture = nullptr;
    ASSERT_EQ(qt::PictureOfImage(image, &picture), 0);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(qt::ExportImage(picture, e.subtype, 1024, &bytes), 0);
    Handle back = nullptr;
    ASSERT_EQ(qt::ImportImage(bytes.data(), bytes.size(), 0, &back), 0);
    if (e.subtype == qt::kImagePICT) {
      // A picture file: 512 bytes of header, then the picture as it was.
      ASSERT_EQ(bytes.size(), size_t(512 + HandleByteSize(picture)));
      EXPECT_EQ(std::memcmp(bytes.data() + 512, *picture, bytes.size() - 512), 0);
    }
    gfx::Surface drawn;
    ASSERT_EQ(qt::ImageOfPicture(back, &drawn), 0);
    EXPECT_EQ(drawn.Width(), 20);
    EXPECT_EQ(drawn.Height(), 10);
    if (e.subtype != qt::kImageJPEG && e.subtype != qt::kImageGIF) ExpectSamePixels(drawn, image);
    FreeHandle(back);
    FreeHandle(picture);
  }
}

TEST(PictureImages, WhatNoImporterOrExporterTakesIsRefused) {
  const uint8_t text[] = "not an image at all, but long enough to look at";
  Handle picture = reinterpret_cast<Handle>(1);
  EXPECT_EQ(qt::ImportImage(text, sizeof text, 0, &picture), qt::kUnknownImageFormat);
  EXPECT_EQ(picture, reinterpret_cast<Handle>(1));
  // A named importer reads only its format.
  EXPECT_EQ(qt::ImportImage(text, sizeof text, qt::kImagePNG, &picture), -50);
  // A PICT file whose frame is not sound.
  std::vector<uint8_t> pict(600, 0xFF);
  EXPECT_EQ(qt::ImportImage(pict.data(), pict.size(), qt::kImagePICT, &picture), -50);
  Handle real = nullptr;
  ASSERT_EQ(qt::PictureOfImage(Stripes(4, 4), &real), 0);
  std::vector<uint8_t> out;
  EXPECT_EQ(qt::ExportImage(real, FourCC("PCXf"), 0, &out), qt::kUnknownImageFormat);
  EXPECT_TRUE(out.empty());
  FreeHandle(real);
}

}  // namespace
