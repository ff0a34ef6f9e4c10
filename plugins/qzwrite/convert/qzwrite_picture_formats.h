// QZWritePictureFormats: the bitmap kinds of the word processor's imports
// turned into displayable pictures through the plug-in build's picture
// formats (framework/plugin/picture_formats.h).
//
// Kinds: 0 a device-independent bitmap (a BITMAPINFO header, its colour
// table and the bits, no file header), 103 JPEG and 107 PNG file bytes.
// After Convert the holder's kind tells the outcome: the holder has the
// picture (kind unchanged); 100, a kind that is not converted (no picture);
// 600, a conversion that failed (no picture).
#pragma once

#include <cstdint>

class VPictureHolder;

class QZWritePictureFormats {
 public:
  static constexpr int32_t kDIB = 0;
  static constexpr int32_t kBitmap = 100;
  static constexpr int32_t kJPEG = 103;
  static constexpr int32_t kPNG = 107;
  static constexpr int32_t kFailed = 600;

  // The holder's data (VPictureHolder::SetData) read as a kind.
  static void Convert(VPictureHolder* holder, int32_t kind);
};
