#include "framework/core/pictures/quicktime.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/files/vfile.h"
#include "framework/core/values/varray_list.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/jpeg_pictures.h"
#include "platform/qd/picture_player.h"

namespace {

constexpr int32_t kPictureHeaderBytes = 10;  // size word and frame, five words
constexpr int16_t kImportOtherError = 600;

int32_t version = 0;
int32_t startCount = 0;

// A picture header in QuickTime order after the copy: swapped once.
void SwapPictureHeader(Handle h) {
  if (h && *h && HandleByteSize(h) >= kPictureHeaderBytes) Swap16Run(*h, kPictureHeaderBytes);
}

}  // namespace

int32_t StartQuickTime() {
  ++startCount;
  version = 0;  // no QuickTime on this system
  SetPictureDataHook(nullptr);
  return version;
}

void StopQuickTime() {
  if (startCount > 0) --startCount;
}

int32_t GetQuickTimeVersion() { return version; }

bool RegisterComponents(VFile*) { return true; }  // the component table is empty

int32_t QTHandleSize(QTHandle h) { return h ? HandleByteSize(h) : 0; }
QTHandle NewQTHandle(int32_t size) { return size >= 0 ? AllocHandle(size) : nullptr; }
void DisposeQTHandle(QTHandle h) {
  if (h) FreeHandle(h);
}
Ptr LockQTHandle(QTHandle h) {
  if (!h) return nullptr;
  LockHandle(h);
  return *h;
}
void UnlockQTHandle(QTHandle h) {
  if (h) UnlockHandle(h);
}
bool ResizeQTHandle(QTHandle h, int32_t size) {
  if (!h || size < 0) return false;
  ResizeHandle(h, size);
  return LastMemoryError() == 0;
}
QTHandle CloneQTHandle(QTHandle h) {
  QTHandle copy = h;
  return h && CloneHandle(&copy) == 0 ? copy : nullptr;
}

Handle QTHandleToHandle(QTHandle qt, Handle layer) {
  if (!qt) return layer;
  const int32_t size = QTHandleSize(qt);
  if (layer) {
    ResizeHandle(layer, size);
    if (LastMemoryError() != 0) {
      DisposeQTHandle(qt);
      return layer;
    }
  } else {
    layer = AllocHandle(size);
    if (!layer) {
      DisposeQTHandle(qt);
      return nullptr;
    }
  }
  if (size > 0) std::memcpy(*layer, *qt, size_t(size));
  DisposeQTHandle(qt);
  return layer;
}

QTHandle HandleToQTHandle(Handle layer, QTHandle qt, bool dispose) {
  if (!layer) return qt;
  const int32_t size = HandleByteSize(layer);
  if (qt) {
    if (!ResizeQTHandle(qt, size)) return qt;
  } else {
    qt = NewQTHandle(size);
    if (!qt) return nullptr;
  }
  if (size > 0) std::memcpy(*qt, *layer, size_t(size));
  if (dispose) FreeHandle(layer);
  return qt;
}

Handle PictureFromQTHandle(QTHandle qt, Handle layer) {
  Handle picture = QTHandleToHandle(qt, layer);
  SwapPictureHeader(picture);
  return picture;
}

QTHandle PictureToQTHandle(Handle layer, QTHandle qt) {
  QTHandle picture = HandleToQTHandle(layer, qt, true);
  SwapPictureHeader(picture);
  return picture;
}

QTHandle CopyPictureToQTHandle(Handle layer) {
  QTHandle picture = HandleToQTHandle(layer, nullptr, false);
  SwapPictureHeader(picture);
  return picture;
}

QTHandle BytesToQTPicture(const void* bytes, int32_t size) {
  if (!bytes || size < 0) return nullptr;
  QTHandle picture = NewQTHandle(size);
  if (!picture) return nullptr;
  if (size > 0) std::memcpy(*picture, bytes, size_t(size));
  SwapPictureHeader(picture);
  return picture;
}

int16_t CompressPictureFile(const char*, const char*, int16_t, int32_t, bool, bool, QTProgressProc,
                            int16_t, OSType, void*) {
  return kQuickTimeAbsent;
}

int16_t CompressPictureFileSimple(const char* source, const char* destination, int32_t quality,
                                  OSType codecType) {
  return CompressPictureFile(source, destination, 0, quality, false, false, nullptr, 0, codecType,
                             nullptr);
}

int16_t CompressPictureHandle(Handle source, Handle destination, int32_t quality,
                              OSType codecType) {
  if (codecType != kJpegCodecType) return kQuickTimeAbsent;
  return CompressPictureAsJpeg(source, quality, destination);
}

int16_t CompressPictureValue(VPictureBox*, VPictureBox*, const VCompressionParams*) {
  return kQuickTimeAbsent;  // no temporary is made, no holder touched
}

int16_t DrawPictureFile(const char*, const Rect*, QTProgressProc, int16_t) {
  return kQuickTimeAbsent;
}

bool VFile::DrawAsPicture(const Rect* frame, bool progress) {
  if (GetType() != FourCC("PICT") || !frame) return false;
  const std::string path = GetAnsiPath();
  return DrawPictureFile(path.c_str(), frame, progress ? ProgressProc : nullptr, 3) == 0;
}

bool AskCompressionSettings(VSpatialSettings* settings) {
  if (!settings || settings->codecType != kJpegCodecType) return false;
  settings->spatialQuality = std::clamp(settings->spatialQuality, 0, kCodecLosslessQuality);
  return true;
}

VPictureFormatList* GetExporterList() { return new VPictureFormatList(); }

Handle ExportPictureQT(VPicture*, OSType) { return nullptr; }

int16_t SavePictureToFile(VFile*, VPicture*, OSType, int32_t, bool, VFile** newFile) {
  if (newFile) *newFile = nullptr;
  return kQuickTimeAbsent;
}

Handle LoadPictureFromFile(VFile*, int16_t* error) {
  if (error) *error = kImportOtherError;
  return nullptr;
}

VFile* AskPictureFile() { return nullptr; }

Handle PictureFromImageData(Handle) { return nullptr; }

QTHandle PictureFromImageBytes(const void*, int32_t, OSType importerSubtype, int16_t* error) {
  if (importerSubtype == 0) return nullptr;
  if (error) *error = kImportOtherError;
  return nullptr;
}

QTHandle ImportPictureFile(const char*, int16_t* error) {
  // No importer is found for any file.
  if (error) *error = kImportOtherError;
  return nullptr;
}

void AskPictureFile(char* buffer, int32_t maximumLength) {
  if (buffer && maximumLength > 0) buffer[0] = 0;
}

int16_t ExportPicture(char* path, int32_t, QTHandle picture, OSType, bool) {
  if (!picture || !path) return 0;
  // Opening the exporter (or the importer of the dialog route) fails.
  return kQuickTimeAbsent;
}

QTHandle ExportPictureToHandle(QTHandle, OSType) { return nullptr; }
QTHandle PictureFromImageHandle(QTHandle) { return nullptr; }

void SnapCodecQuality(int32_t* quality) {
  if (!quality) return;
  const int32_t q = *quality;
  *quality = q < 256 ? 0 : q < 512 ? 256 : q < 768 ? 512 : q < 1023 ? 768 : q == 1023 ? 1023 : 1024;
}

int16_t FormatCodeForType(OSType type) {
  struct Pair {
    OSType type;
    int16_t code;
  };
  static constexpr Pair kCodes[] = {
      {FourCC("PICT"), 1},   {FourCC("EMF "), 2},   {FourCC("WMF "), 3},   {FourCC("DXF "), 4},
      {FourCC("EPSF"), 5},   {FourCC("BMP "), 100}, {FourCC("GIF "), 101}, {FourCC("PCX "), 102},
      {FourCC("JPEG"), 103}, {FourCC("TIFF"), 104}, {FourCC("QTIM"), 105},
  };
  for (const Pair& p : kCodes)
    if (p.type == type) return p.code;
  return 0;
}

OSType TypeForFormatCode(int16_t code) {
  switch (code) {
    case 1: return FourCC("PICT");
    case 100: return FourCC("BMPf");
    case 101: return FourCC("GIFf");
    case 103: return FourCC("JPEG");
    case 104: return FourCC("TIFF");
    case 107: return FourCC("PNGf");
    case 108: return FourCC("8BPS");
    default: return 0;
  }
}
