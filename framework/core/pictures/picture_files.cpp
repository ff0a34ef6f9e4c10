// Pictures from files and image bytes: QuickTime's importers first, then the
// picture reader of the file type's kind.
#include <memory>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_stream.h"
#include "framework/core/pictures/pict_reader.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/quicktime.h"

namespace {

// The reader's picture for the file, adopted by DetachData; null when the
// kind has no reader or the reader makes nothing.
Handle ReadThroughReader(VFile& file, bool asPict) {
  VFileStream stream(&file, 0);
  // A PICT file starts with its 512-byte header; the metafile reader reads
  // the data as it is.
  std::unique_ptr<VPictureReader> reader(
      VPictureReader::NewForKind(FormatCodeForType(file.GetType()), &stream, /*fromFile=*/asPict));
  if (!reader) return nullptr;
  std::unique_ptr<VPicture> read(asPict ? reader->ReadAsPICT() : reader->ReadAsEMF());
  return read ? read->DetachData() : nullptr;
}

}  // namespace

void VPicture::LoadFromFile(VFile&) {}

OSType ImporterSubtypeForKind(int32_t kind) {
  switch (kind) {
    case 1: return FourCC("PICT");
    case 100: return FourCC("BMPf");
    case 101: return FourCC("GIFf");
    case 103: return FourCC("JPEG");
    case 104: return FourCC("TIFF");
    case 107: return FourCC("PNTf");
    case 108: return FourCC("8BPS");
    default: return 0;
  }
}

void VPICTPicture::LoadFromFile(VFile& file) {
  Release();
  owned_ = 1;
  int16_t error = 0;
  data_ = LoadPictureFromFile(&file, &error);
  SetError(error);
  if (!data_) data_ = ReadThroughReader(file, true);
  owned_ = data_ ? 1 : 0;
}

void VPICTPicture::SetFromImageBytes(int32_t kind, const void* bytes, int32_t count) {
  Release();
  owned_ = 1;
  const OSType subtype = ImporterSubtypeForKind(kind);
  if (subtype == 0) {
    SetError(600);
    owned_ = 0;
    return;
  }
  int16_t error = 0;
  QTHandle imported = PictureFromImageBytes(bytes, count, subtype, &error);
  SetError(error);
  data_ = imported ? PictureFromQTHandle(imported, nullptr) : nullptr;
  owned_ = data_ ? 1 : 0;
}

void VEMFPicture::LoadFromFile(VFile& file) {
  Release();
  data_ = ReadThroughReader(file, false);
  owned_ = data_ ? 1 : 0;
}
