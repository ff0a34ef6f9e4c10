/*
 * Picks the codec for an image subtype and passes the bytes or the surface on to it. Only the size
 * limit and the signature test are worked out here. ImageSubtypeOfBytes gives the subtype that
 * DecodeImage takes, and its 0 for unknown bytes ends there as kUnknownImageFormat.
 */
#include "platform/qt/image_formats.h"

#include <cstring>

#include "platform/base/errors.h"
#include "platform/gfx/png_io.h"
#include "platform/qd/jpeg_pictures.h"

namespace qt {

bool ImageSizeAllowed(int64_t width, int64_t height) {
  // The sides are bounded before they are multiplied, so the product is taken only of positive
  // values within the limit.
  return width > 0 && height > 0 && width <= gfx::kMaxSurfaceSide && height <= gfx::kMaxSurfaceSide &&
         width * height <= kMaxImagePixels;
}

OSType ImageSubtypeOfBytes(const uint8_t* data, size_t size) {
  if (!data) return 0;
  auto starts = [&](const char* signature, size_t n) {
    // The length is tested first so that short data is not read past its end; n is passed because
    // the TIFF signatures contain a zero byte.
    return size >= n && std::memcmp(data, signature, n) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return kImagePNG;
  if (starts("\xFF\xD8\xFF", 3)) return kImageJPEG;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return kImageGIF;
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return kImageTIFF;
  // 18 bytes reach through the 14-byte file header and the size word of the info header.
  if (starts("BM", 2) && size >= 18) return kImageBMP;
  return 0;
}

OSErr DecodeImage(OSType subtype, const uint8_t* data, size_t size, gfx::Surface* out) {
  if (!data || !out) return qzerr::kParam;
  switch (subtype) {
    case kImageBMP: return DecodeBmp(data, size, out);
    case kImageGIF: return DecodeGif(data, size, out);
    // The JPEG codec reports only success or not, so each of its failures becomes kParam.
    case kImageJPEG: return DecodeJpegImage(data, size, out) ? qzerr::kNone : qzerr::kParam;
    case kImagePNG: return gfx::DecodePng(data, size, out);
    case kImageTIFF: return DecodeTiff(data, size, out);
    default: return kUnknownImageFormat;
  }
}

OSErr EncodeImage(const gfx::Surface& image, OSType subtype, int32_t quality,
                  std::vector<uint8_t>* out) {
  if (!out || image.Width() <= 0 || image.Height() <= 0) return qzerr::kParam;
  switch (subtype) {
    case kImageBMP: return EncodeBmp(image, out);
    case kImageGIF: return EncodeGif(image, out);
    case kImageJPEG:
      return EncodeJpegImage(image, JpegQualityForCodecQuality(quality), out) ? qzerr::kNone
                                                                              : qzerr::kMemFull;
    case kImagePNG: return gfx::EncodePng(image, out);
    case kImageTIFF: return EncodeTiff(image, out);
    default: return kUnknownImageFormat;
  }
}

}  // namespace qt
