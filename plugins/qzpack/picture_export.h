// Pictures written to files: an 8-bit BMP drawn here, a GIF encoded by the
// host (entry code 254); and the picture value's last word.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzpack {

// 0 or an error; a null picture gives -1. An existing file is replaced; a
// file left half-written is deleted.
OSErr WritePictureBmp(Handle picture, ConstStringPtr name);
// 0, the host's error, -108 when the host gives no data, or a file error;
// a null picture gives 0 and writes nothing.
OSErr WritePictureGif(Handle picture, ConstStringPtr name);
// The value, big-endian, into the picture's last two bytes.
void SetPictureMode(Handle picture, int16_t value);

}  // namespace qzpack
