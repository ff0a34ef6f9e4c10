// Picture kinds of the plug-in build: the kind of a four-character picture
// type, and the file type under which the graphics importer reads a kind.
//   'PICT' 1, 'EMF ' 2, 'WMF ' 3, 'DXF ' 4, 'EPSF' 5, 'BMP ' 100,
//   'GIF ' 101, 'PCX ' 102, 'JPEG' 103, 'TIFF' 104, 'QTIM' 105, else 0.
//   File types: 1 'PICT', 100 'BMPf', 101 'GIFf', 103 'JPEG', 104 'TIFF',
//   107 'PNGf', 108 '8BPS'; other kinds have none (0).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Error of a picture whose kind the importer cannot read.
constexpr int16_t kPictureNoImporter = 600;

int16_t PictureKindOfType(uint32_t type);
uint32_t PictureFileTypeOfKind(int16_t kind);

// File data of a kind converted to PICT data through the layer's importer,
// in a new layer handle with its header in machine order; null with
// *error 600 for a kind without a file type or data the importer does not
// read, else the importer's status (0 with the handle).
Handle ConvertPictureFileData(const void* data, int32_t size, int16_t kind, int16_t* error);
