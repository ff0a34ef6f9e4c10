#include "framework/plugin/picture_formats.h"

#include <cstring>
#include <utility>

#include "platform/mem/handles.h"
#include "platform/qt/image_formats.h"
#include "platform/qt/picture_images.h"

namespace {

struct KindOfType {
  const char* type;
  int16_t kind;
};
constexpr KindOfType kKinds[] = {{"PICT", 1},   {"EMF ", 2},   {"WMF ", 3},   {"DXF ", 4},
                                 {"EPSF", 5},   {"BMP ", 100}, {"GIF ", 101}, {"PCX ", 102},
                                 {"JPEG", 103}, {"TIFF", 104}, {"QTIM", 105}};

struct FileTypeOfKind {
  int16_t kind;
  const char* fileType;
};
constexpr FileTypeOfKind kFileTypes[] = {{1, "PICT"},   {100, "BMPf"}, {101, "GIFf"}, {103, "JPEG"},
                                         {104, "TIFF"}, {107, "PNGf"}, {108, "8BPS"}};

uint32_t Code(const char* text) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
         uint8_t(text[3]);
}

// The importer's subtype for a file type: PICT files read as PICT, images
// by the component whose file type it is.
OSType ImporterSubtype(uint32_t fileType) {
  if (fileType == Code("PICT")) return fileType;
  const qt::ImageExporter* exporters = nullptr;
  int32_t count = 0;
  exporters = qt::ImageExporters(&count);
  for (int32_t i = 0; i < count; ++i)
    if (exporters[i].fileType == fileType) return exporters[i].subtype;
  return 0;
}

}  // namespace

int16_t PictureKindOfType(uint32_t type) {
  for (const KindOfType& k : kKinds)
    if (Code(k.type) == type) return k.kind;
  return 0;
}

uint32_t PictureFileTypeOfKind(int16_t kind) {
  for (const FileTypeOfKind& f : kFileTypes)
    if (f.kind == kind) return Code(f.fileType);
  return 0;
}

Handle ConvertPictureFileData(const void* data, int32_t size, int16_t kind, int16_t* error) {
  *error = kPictureNoImporter;
  const OSType subtype = ImporterSubtype(PictureFileTypeOfKind(kind));
  if (subtype == 0 || !data || size <= 0) return nullptr;
  Handle picture = nullptr;
  const OSErr status = qt::ImportImage(static_cast<const uint8_t*>(data), size_t(size), subtype, &picture);
  if (status != 0 || !picture) {
    // Data the importer does not recognise is a format it cannot read.
    *error = status == 0 || status == qt::kUnknownImageFormat ? kPictureNoImporter : int16_t(status);
    if (picture) FreeHandle(picture);
    return nullptr;
  }
  // The importer's picture is big-endian whole; framework pictures keep
  // their five header words in machine order.
  if (HandleByteSize(picture) >= 10) {
    auto* words = reinterpret_cast<uint8_t*>(*picture);
    for (int i = 0; i < 10; i += 2) std::swap(words[i], words[i + 1]);
  }
  *error = 0;
  return picture;
}
