// JPEG pictures: the layer's decoder gives the samples (its error exit
// returns, so damaged or cut data is a plain failure), and they become an
// indexed grey picture or a direct colour picture.
#include <cstring>
#include <vector>

#include "platform/qd/jpeg_pictures.h"
#include "platform/time/clock.h"
#include "plugins/qzpack/picture_build.h"

namespace qzpack {

OSErr JpegToPicture(const uint8_t* data, int32_t length, Handle* picture) {
  std::vector<uint8_t> samples;
  int32_t width = 0, height = 0, components = 0;
  if (!data || length <= 0 || !DecodeJpegSamples(data, size_t(length), &samples, &width, &height, &components)) {
    return kBadPictureData;
  }
  return SamplesToPicture(samples.data(), width, height, components, picture);
}

OSErr SamplesToPicture(const uint8_t* samples, int32_t width, int32_t height, int32_t components,
                         Handle* picture) {
  if (!samples || width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return kBadPictureData;
  }
  if (components == 1) {
    // Stored inverted, against a table whose entry i shows the grey 255 - i.
    std::vector<Rgb8> colours(256);
    for (int32_t i = 0; i < 256; i++) colours[size_t(i)] = Rgb8{uint8_t(255 - i), uint8_t(255 - i), uint8_t(255 - i)};
    const int32_t rowBytes = width + (width & 1);
    PixMapFields pm = IndexedPixMap(int16_t(width), int16_t(height), int16_t(rowBytes), 8);
    RowPacker packer(rowBytes);
    std::vector<uint8_t> row(size_t(rowBytes), 0);
    for (int32_t y = 0; y < height; y++) {
      const uint8_t* src = samples + size_t(y) * size_t(width);
      for (int32_t x = 0; x < width; x++) row[size_t(x)] = uint8_t(255 - src[x]);
      packer.Add(row.data(), rowBytes);  // the pad byte too: see the BMP rows
    }
    return BuildPixmapPicture(picture, PixelOpcodeOf(pm), packer.Finish(),
                              ColorTableBytes(CurrentTicks(), colours), pm);
  }
  if (components != 3 && components != 4) return kBadPictureData;
  PixMapFields pm = DirectPixMap(int16_t(width), int16_t(height));
  RowPacker packer(pm.rowBytes);
  std::vector<uint8_t> row(size_t(width) * 4, 0);
  const bool cmyk = components == 4;
  for (int32_t y = 0; y < height; y++) {
    const uint8_t* src = samples + size_t(y) * size_t(width) * size_t(components);
    for (int32_t x = 0; x < width; x++) {
      const uint8_t* p = src + size_t(x) * size_t(components);
      const uint8_t r = cmyk ? uint8_t(255 - p[0]) : p[0];
      const uint8_t g = cmyk ? uint8_t(255 - p[1]) : p[1];
      const uint8_t b = cmyk ? uint8_t(255 - p[2]) : p[2];
      row[size_t(x)] = r;
      row[size_t(width + x)] = g;
      row[size_t(2 * width + x)] = b;
    }
    packer.Add(row.data(), 3 * width);
  }
  return BuildPixmapPicture(picture, kOpDirectBitsRect, packer.Finish(), {}, pm);
}

}  // namespace qzpack
