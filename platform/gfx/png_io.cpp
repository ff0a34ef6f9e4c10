/*
 * Turns a surface into PNG bytes and back through libpng's simplified API, with the file functions
 * as thin layers that move those bytes to and from disk. Pixels are packed to RGB on the way out
 * and read straight into the surface's words on the way in. A decoded image is built in a local
 * surface and handed to the caller only once every step has succeeded.
 */
#include "platform/gfx/png_io.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/base/errors.h"

namespace gfx {

OSErr EncodePng(const Surface& src, std::vector<uint8_t>* out) {
  if (src.Width() == 0 || src.Height() == 0) return qzerr::kParam;
  std::vector<uint8_t> rgb(size_t(src.Width()) * size_t(src.Height()) * 3);
  uint8_t* p = rgb.data();
  for (int32_t v = 0; v < src.Height(); ++v) {
    const uint32_t* row = src.Row(v);
    for (int32_t h = 0; h < src.Width(); ++h) {
      *p++ = uint8_t(row[h] >> 16);
      *p++ = uint8_t(row[h] >> 8);
      *p++ = uint8_t(row[h]);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(src.Width());
  image.height = png_uint_32(src.Height());
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer, libpng only reports the byte count in size; the second call writes into a
  // buffer that large.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    return qzerr::kMemFull;
  out->resize(size);
  if (!png_image_write_to_memory(&image, out->data(), &size, 0, rgb.data(), 0, nullptr)) {
    out->clear();
    return qzerr::kMemFull;
  }
  out->resize(size);
  return qzerr::kNone;
}

OSErr DecodePng(const uint8_t* data, size_t size, Surface* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!data || !png_image_begin_read_from_memory(&image, data, size)) return qzerr::kParam;
  if (image.width == 0 || image.height == 0 || image.width > uint32_t(kMaxSurfaceSide) ||
      image.height > uint32_t(kMaxSurfaceSide)) {
    // A successful begin leaves libpng holding read state, so an exit before png_image_finish_read
    // has to free it; that call frees it itself.
    png_image_free(&image);
    return qzerr::kParam;
  }
  // Blue, green, red, alpha in memory is a little-endian 0xAARRGGBB word.
  image.format = PNG_FORMAT_BGRA;
  Surface s;
  if (OSErr err = s.Create(int32_t(image.width), int32_t(image.height))) {
    png_image_free(&image);
    return err;
  }
  if (!png_image_finish_read(&image, nullptr, s.Row(0), int32_t(s.RowPixels() * 4), nullptr))
    return qzerr::kParam;
  for (int32_t v = 0; v < s.Height(); ++v)
    for (int32_t h = 0; h < s.Width(); ++h) s.Row(v)[h] &= kColorMask;
  *out = static_cast<Surface&&>(s);
  return qzerr::kNone;
}

OSErr WritePngFile(const Surface& src, const char* path) {
  std::vector<uint8_t> bytes;
  if (OSErr err = EncodePng(src, &bytes)) return err;
  FILE* f = std::fopen(path, "wb");
  if (!f) return qzerr::kIO;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so the file is closed even after a short write, and
  // buffered data that fails to reach the disk counts as a failure.
  ok = std::fclose(f) == 0 && ok;
  return ok ? qzerr::kNone : qzerr::kIO;
}

OSErr ReadPngFile(const char* path, Surface* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return qzerr::kFileNotFound;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // The error flag has to be read while the stream is still open.
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) return qzerr::kIO;
  return DecodePng(bytes.data(), bytes.size(), out);
}

}  // namespace gfx
