// PNG images of surfaces (8-bit RGB, no alpha, no interlace) through libpng:
// for window dumps and test fixtures. Reading accepts any PNG libpng can
// decode; alpha is dropped (not composited) and grey becomes RGB.
//
// Paths are native (POSIX) paths. Errors: kFileNotFound for a missing file,
// kIO for a write failure, kParam for bytes that are not a valid PNG or an
// image larger than a surface can be, kMemFull.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gfx/surface.h"

namespace gfx {

OSErr EncodePng(const Surface& src, std::vector<uint8_t>* out);
OSErr DecodePng(const uint8_t* data, size_t size, Surface* out);
OSErr WritePngFile(const Surface& src, const char* path);
OSErr ReadPngFile(const char* path, Surface* out);

}  // namespace gfx
