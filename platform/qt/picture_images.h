// The layer's stand-in for QuickTime's graphics importers ('grip') and
// exporters ('grex'): image bytes of the formats of image_formats.h, or a
// PICT file, into pictures, and pictures into them.
//
// Pictures handed out and taken in are in QuickTime's form: the whole PICT
// data big-endian, its five header words included (a frame read from them
// must not be empty). An imported image becomes a version 2 picture of
// frame (0, 0, height, width) holding its pixels as direct pixel copies.
// Exporting draws the picture at its frame size on white and encodes the
// pixels; the picture's data is left as it was.
//
// Errors: kUnknownImageFormat when no importer recognises the bytes or no
// exporter has the subtype; the codec's errors (kParam for damaged data);
// kParam for a picture that is not one or does not draw whole; kMemFull.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/qd/port.h"

namespace qt {

// What GetComponentInfo would say of an exporter.
struct ImageExporter {
  OSType subtype;
  OSType fileType;
  const char* extension;  // without the dot
  const char* name;
};
// The exporters, in a fixed order; the count in *count.
const ImageExporter* ImageExporters(int32_t* count);
const ImageExporter* FindImageExporter(OSType subtype);

// Subtype 0 picks the importer by the bytes' contents ('PICT' for a PICT
// file: 512 bytes of header, then a picture whose frame reads soundly).
OSErr ImportImage(const uint8_t* data, size_t size, OSType subtype, Handle* picture);
// Quality 0-1024 (JPEG only). 'PICT' gives a PICT file of the picture as it is.
OSErr ExportImage(PicHandle picture, OSType subtype, int32_t quality, std::vector<uint8_t>* out);

OSErr PictureOfImage(const gfx::Surface& image, Handle* picture);
OSErr ImageOfPicture(PicHandle picture, gfx::Surface* out);

}  // namespace qt
