/*
 * Moves pictures between files, byte vectors and handles, running them through the importers, the
 * exporters and the JPEG compressor. An import reads the whole file into a vector and yields a
 * handle with big-endian header words, which PictureFromQTHandle swaps for callers wanting a layer
 * picture. An export of a layer picture makes a swapped copy, lets the exporter fill a vector, and
 * then writes a file or fills a new handle. Nothing in a handle records its byte order, so each
 * path must swap exactly once per change of form. The start count and version are the only shared
 * state, and the conversions do not consult them.
 */
#include "framework/core/pictures/quicktime.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/values/varray_list.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/qd/jpeg_pictures.h"
#include "platform/qd/picture_player.h"
#include "platform/qt/image_formats.h"
#include "platform/qt/picture_images.h"

namespace {

constexpr int32_t kPictureHeaderBytes = 10;  // size word and frame, five words
constexpr int16_t kImportMemoryError = 100;
constexpr int16_t kImportOtherError = 600;
constexpr OSErr kNoCodec = -8961;  // QuickTime has no compressor of that type
constexpr int32_t kPictFileHeader = 512;
// Image files are read whole; larger ones are refused before they are read.
constexpr int32_t kMaxImageFileBytes = 256 << 20;
constexpr int32_t kExportQuality = 768;  // the exporters' JPEG quality: high

int32_t version = 0;
int32_t startCount = 0;

// A picture header in QuickTime order after the copy: swapped once.
void SwapPictureHeader(Handle h) {
  // Swapping is its own inverse, so the same routine serves both directions and a second call
  // would undo the first. Handles below ten bytes are left alone.
  if (h && *h && HandleByteSize(h) >= kPictureHeaderBytes) Swap16Run(*h, kPictureHeaderBytes);
}

int16_t ImportError(OSErr err) {
  // Only a full memory maps to 100. A missing file, a bad parameter and undecodable data all
  // become 600.
  return err == 0 ? 0 : err == qzerr::kMemFull ? kImportMemoryError : kImportOtherError;
}

// The whole file, opened for reading and closed again.
OSErr ReadFileBytes(VFile* file, std::vector<uint8_t>* bytes) {
  if (!file) return qzerr::kParam;
  // Any failure to open is reported as file not found, whatever its cause.
  if (file->Open(1) != 0) return qzerr::kFileNotFound;
  const int32_t size = file->GetSize();
  // The size is judged before the vector grows, so an oversized file costs no memory. Exactly 256
  // MB is still accepted.
  OSErr err = size < 0 ? qzerr::kIO : size > kMaxImageFileBytes ? qzerr::kParam : qzerr::kNone;
  if (err == qzerr::kNone) {
    bytes->resize(size_t(size));
    int32_t count = size;
    // The count goes in as the bytes wanted and is compared afterwards, so a short read is an
    // error. An empty file skips the read and succeeds with an empty vector.
    if (size > 0 && (file->ReadAt(bytes->data(), &count, 0) != 0 || count != size)) err = qzerr::kIO;
  }
  (void)file->Close(false);  // opened to read only
  return err;
}

// The file made anew (replacing one) holding the bytes.
OSErr WriteFileBytes(VFile* file, const std::vector<uint8_t>& bytes) {
  if (!file || bytes.size() > size_t(INT32_MAX)) return qzerr::kParam;
  if (file->Create(true) != 0) return qzerr::kIO;
  OSErr err = file->Write(bytes.data(), int32_t(bytes.size())) == 0 ? qzerr::kNone : qzerr::kIO;
  // The file is closed even after a failed write, and a close error is reported only when no
  // earlier error would be hidden by it.
  if (file->Close(false) != 0 && err == qzerr::kNone) err = qzerr::kIO;
  return err;
}

// A new QuickTime handle holding the bytes.
QTHandle QTHandleOfBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.size() > size_t(INT32_MAX)) return nullptr;
  QTHandle h = NewQTHandle(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The layer's importers over the bytes: a QuickTime picture, or null with
// the error mapped for the picture classes.
QTHandle ImportBytes(const uint8_t* bytes, size_t size, OSType subtype, int16_t* error) {
  // The handle returned still has big-endian header words. Callers that promise a layer picture
  // must pass it through PictureFromQTHandle.
  Handle picture = nullptr;
  const OSErr err = qt::ImportImage(bytes, size, subtype, &picture);
  if (error) *error = ImportError(err);
  return err == qzerr::kNone ? picture : nullptr;
}

// A layer picture through the exporter, by way of QuickTime's form.
OSErr ExportLayerPicture(Handle picture, OSType exporterSubtype, std::vector<uint8_t>* bytes) {
  QTHandle qt = picture ? CopyPictureToQTHandle(picture) : nullptr;
  // A null here has two causes: no picture was given, or the copy could not be allocated.
  if (!qt) return picture ? qzerr::kMemFull : qzerr::kParam;
  const OSErr err = qt::ExportImage(qt, exporterSubtype, kExportQuality, bytes);
  // Only the temporary copy is freed; the caller keeps the layer picture.
  DisposeQTHandle(qt);
  return err;
}

}  // namespace

// The layer's graphics importers and exporters stand in for QuickTime 7.
constexpr int32_t kStandInVersion = 0x07008000;

// Starts are counted. After two starts and one stop the version is still reported, and it returns
// to 0 with the second stop.
int32_t StartQuickTime() {
  ++startCount;
  version = kStandInVersion;
  return version;
}

void StopQuickTime() {
  // A stop without a matching start leaves the count at 0 instead of making it negative.
  if (startCount > 0) --startCount;
  if (startCount == 0) version = 0;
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
  // The pointer is taken after locking.
  return *h;
}
void UnlockQTHandle(QTHandle h) {
  if (h) UnlockHandle(h);
}
bool ResizeQTHandle(QTHandle h, int32_t size) {
  if (!h || size < 0) return false;
  ResizeHandle(h, size);
  // The outcome of ResizeHandle is read from LastMemoryError, so no other memory call may come
  // between the two.
  return LastMemoryError() == 0;
}
QTHandle CloneQTHandle(QTHandle h) {
  // CloneHandle replaces the handle variable it is given, so it works on a local and the caller's
  // handle stays as it was.
  QTHandle copy = h;
  return h && CloneHandle(&copy) == 0 ? copy : nullptr;
}

// The QuickTime handle is used up on every path, so callers must not touch it afterwards. When a
// layer handle is passed in, the same handle comes back whether or not the resize worked.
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
    // If memory runs out here or in the allocation below, the layer handle is not freed, even with
    // dispose set, and remains the caller's.
    if (!ResizeQTHandle(qt, size)) return qt;
  } else {
    qt = NewQTHandle(size);
    if (!qt) return nullptr;
  }
  if (size > 0) std::memcpy(*qt, *layer, size_t(size));
  // Freed only once its bytes have been copied.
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

// The swap is done on the copy, so the source keeps its machine-order header and stays valid for
// drawing.
QTHandle CopyPictureToQTHandle(Handle layer) {
  QTHandle picture = HandleToQTHandle(layer, nullptr, false);
  SwapPictureHeader(picture);
  return picture;
}

// Expects the bytes with a machine-order header, since the new handle is swapped to big-endian.
// The input is only read.
QTHandle BytesToQTPicture(const void* bytes, int32_t size) {
  if (!bytes || size < 0) return nullptr;
  QTHandle picture = NewQTHandle(size);
  if (!picture) return nullptr;
  if (size > 0) std::memcpy(*picture, bytes, size_t(size));
  SwapPictureHeader(picture);
  return picture;
}

OSErr CompressPictureFileBytes(std::vector<uint8_t>* file, int32_t quality, OSType codecType) {
  if (!file) return qzerr::kParam;
  if (codecType != kJpegCodecType) return kNoCodec;
  // The smallest file accepted is 512 + 10 = 522 bytes. The upper limit keeps the casts to 32-bit
  // sizes below from overflowing.
  if (file->size() < size_t(kPictFileHeader + kPictureHeaderBytes) || file->size() > size_t(INT32_MAX)) {
    return qzerr::kParam;
  }
  // A file of 2512 bytes gives a picture handle of 2000.
  Handle picture = AllocHandle(int32_t(file->size()) - kPictFileHeader);
  // Starts empty; the compressor puts its result into this handle.
  Handle compressed = AllocHandle(0);
  OSErr err = picture && compressed ? qzerr::kNone : qzerr::kMemFull;
  if (err == qzerr::kNone) {
    std::memcpy(*picture, file->data() + kPictFileHeader, file->size() - kPictFileHeader);
    // Compressed in the layer's order of the header words, written in the file's.
    SwapPictureHeader(picture);
    err = CompressPictureAsJpeg(picture, quality, compressed);
  }
  if (err == qzerr::kNone) {
    SwapPictureHeader(compressed);
    // The vector is first changed here, after everything that can report an error. The old 512
    // header bytes are not kept: the new file begins with zeros.
    file->assign(size_t(kPictFileHeader), 0);
    file->insert(file->end(), *compressed, *compressed + HandleByteSize(compressed));
  }
  // Each handle is tested on its own, because one allocation may have succeeded when the other
  // failed.
  if (picture) FreeHandle(picture);
  if (compressed) FreeHandle(compressed);
  return err;
}

// The unnamed parameters have no effect on the result; quality and codec type alone steer the
// compression.
OSErr CompressPictureFile(const char* source, const char* destination, int16_t, int32_t quality, bool,
                            bool, QTProgressProc progress, int16_t progressData, OSType codecType,
                            void*) {
  if (!source) return qzerr::kParam;
  if (codecType != kJpegCodecType) return kNoCodec;
  VFile from(source, 0, 0, 1);
  std::vector<uint8_t> bytes;
  // The source is closed again before this returns, so the same path can be created anew below.
  OSErr err = ReadFileBytes(&from, &bytes);
  if (err != qzerr::kNone) return err;
  // The progress display opens only once the file has been read, so the early returns above never
  // leave it open. The closing call below runs on success and failure alike.
  if (progress) progress(0, 0, progressData);
  err = CompressPictureFileBytes(&bytes, quality, codecType);
  if (err == qzerr::kNone) {
    // Reached only after compression succeeded, so a failed compression leaves the source and any
    // existing destination as they were.
    VFile to(destination ? destination : source, FourCC("PICT"), 0, 1);
    err = WriteFileBytes(&to, bytes);
  }
  if (progress) progress(2, 65535, progressData);
  return err;
}

OSErr CompressPictureFileSimple(const char* source, const char* destination, int32_t quality,
                                  OSType codecType) {
  return CompressPictureFile(source, destination, 0, quality, false, false, nullptr, 0, codecType,
                             nullptr);
}

OSErr CompressPictureHandle(Handle source, Handle destination, int32_t quality,
                              OSType codecType) {
  if (codecType != kJpegCodecType) return kQuickTimeAbsent;
  return CompressPictureAsJpeg(source, quality, destination);
}

OSErr CompressPictureValue(VPictureBox*, VPictureBox*, const VCompressionParams*) {
  return kQuickTimeAbsent;  // no temporary is made, no holder touched
}

OSErr DrawPictureFile(const char* path, const Rect* frame, QTProgressProc, int16_t) {
  if (!path || !frame) return qzerr::kParam;
  VFile file(path, 0, 0, 1);
  std::vector<uint8_t> bytes;
  OSErr err = ReadFileBytes(&file, &bytes);
  Handle picture = nullptr;
  // Subtype 0 lets the contents choose the importer, so this is not limited to PICT files. The
  // importer is called directly to keep its own error code rather than the mapped 100 or 600.
  if (err == qzerr::kNone) err = qt::ImportImage(bytes.data(), bytes.size(), 0, &picture);
  if (err == qzerr::kNone) {
    SwapPictureHeader(picture);  // the player reads a layer handle's order
    err = DrawPictureInRect(picture, frame);
    FreeHandle(picture);
  }
  return err;
}

bool VFile::DrawAsPicture(const Rect* frame, bool progress) {
  // Narrower than DrawPictureFile, which goes by contents: here the file's type must be PICT.
  if (GetType() != FourCC("PICT") || !frame) return false;
  const std::string path = GetAnsiPath();
  return DrawPictureFile(path.c_str(), frame, progress ? ProgressProc : nullptr, 3) == 0;
}

bool AskCompressionSettings(VSpatialSettings* settings) {
  if (!settings || settings->codecType != kJpegCodecType) return false;
  // The caller's settings are corrected in place: 1500 becomes 1024 and -5 becomes 0. Refused
  // settings are not altered.
  settings->spatialQuality = std::clamp(settings->spatialQuality, 0, kCodecLosslessQuality);
  return true;
}

VPictureFormatList* GetExporterList() {
  auto* list = new VPictureFormatList();
  if (!list) return nullptr;
  int32_t count = 0;
  const qt::ImageExporter* exporters = qt::ImageExporters(&count);
  for (int32_t i = 0; i < count; ++i) {
    auto* format = new VPictureFormat();
    // Append answers 0 when it fails. The new format is then not in the list and must be deleted
    // by itself, before RemoveAll deals with those already added.
    if (!format || list->Append(format) == 0) {
      delete format;
      list->RemoveAll(false);
      delete list;
      return nullptr;
    }
    const qt::ImageExporter& e = exporters[i];
    format->componentType = FourCC("grex");
    format->componentSubtype = e.subtype;
    format->name.SetCString(e.name, 1);
    format->description.SetCString(e.name, 1);
    format->fileType = e.fileType;
    // Short extensions are padded with blanks and longer ones cut at four characters, so "gif"
    // becomes 'gif '. The big-endian load puts the first character in the high byte.
    char extension[4] = {' ', ' ', ' ', ' '};
    std::memcpy(extension, e.extension, std::min<size_t>(std::strlen(e.extension), 4));
    format->extension = LoadBE32(extension);
  }
  return list;
}

Handle ExportPictureHandle(Handle picture, OSType exporterSubtype) {
  std::vector<uint8_t> bytes;
  if (ExportLayerPicture(picture, exporterSubtype, &bytes) != qzerr::kNone) return nullptr;
  // The bytes are an image file's contents, so the plain copy is used; swapping a picture header
  // here would corrupt them. If the first handle cannot be made, null passes straight through.
  return QTHandleToHandle(QTHandleOfBytes(bytes), nullptr);
}

Handle ExportPictureQT(VPicture* picture, OSType exporterSubtype) {
  return picture ? ExportPictureHandle(picture->GetData(), exporterSubtype) : nullptr;
}

OSErr SavePictureToFile(VFile* file, VPicture* picture, OSType exporterSubtype, int32_t, bool,
                          VFile** newFile) {
  if (newFile) *newFile = nullptr;
  // No dialog: without a file there is nothing to save into (a cancel).
  if (!file) return kProgressCancelled;
  if (!picture || !picture->GetData()) return qzerr::kParam;
  std::vector<uint8_t> bytes;
  OSErr err = ExportLayerPicture(picture->GetData(), exporterSubtype, &bytes);
  // The export is complete in memory before the file is created, so a picture that cannot be
  // exported never destroys an existing file.
  if (err == qzerr::kNone) err = WriteFileBytes(file, bytes);
  return err;
}

OSErr ExportPictureToFile(Handle macPicture, VFile* file, OSType exporterSubtype) {
  if (!macPicture || !*macPicture || !file) return qzerr::kParam;
  std::vector<uint8_t> bytes;
  OSErr err = ExportLayerPicture(macPicture, exporterSubtype, &bytes);
  if (err == qzerr::kNone) err = WriteFileBytes(file, bytes);
  return err;
}

Handle PictureToMacPicture(const VPicture* picture) {
  if (!picture || !picture->GetData()) return nullptr;
  // Kind 1 is already PICT data, so a plain copy is enough; despite the helper's name no swap
  // takes place and the header stays in machine order.
  if (picture->GetKind() == 1) return CloneQTHandle(picture->GetData());
  VPICTPicture converted(picture);
  // The handle must be detached, because the temporary picture is destroyed on return.
  return converted.GetData() ? converted.DetachData() : nullptr;
}

Handle LoadPictureFromFile(VFile* file, int16_t* error) {
  std::vector<uint8_t> bytes;
  const OSErr err = ReadFileBytes(file, &bytes);
  if (err != qzerr::kNone) {
    if (error) *error = ImportError(err);
    return nullptr;
  }
  // This also sets the caller's error to 0 when the import succeeds.
  QTHandle picture = ImportBytes(bytes.data(), bytes.size(), 0, error);
  return picture ? PictureFromQTHandle(picture, nullptr) : nullptr;
}

VFile* AskPictureFile() { return nullptr; }

Handle PictureFromImageData(Handle imageData) {
  if (!imageData || !*imageData) return nullptr;
  QTHandle picture = ImportBytes(reinterpret_cast<const uint8_t*>(*imageData),
                                 size_t(HandleByteSize(imageData)), 0, nullptr);
  return picture ? PictureFromQTHandle(picture, nullptr) : nullptr;
}

QTHandle PictureFromImageBytes(const void* bytes, int32_t size, OSType importerSubtype, int16_t* error) {
  // This test comes first, so a zero subtype leaves the error untouched even when the bytes are
  // null.
  if (importerSubtype == 0) return nullptr;
  if (!bytes || size < 0) {
    if (error) *error = kImportOtherError;
    return nullptr;
  }
  return ImportBytes(static_cast<const uint8_t*>(bytes), size_t(size), importerSubtype, error);
}

// Like LoadPictureFromFile, but the result keeps QuickTime's big-endian header instead of being
// converted for the layer.
QTHandle ImportPictureFile(const char* nativePath, int16_t* error) {
  if (!nativePath) {
    if (error) *error = kImportOtherError;
    return nullptr;
  }
  VFile file(nativePath, 0, 0, 1);
  std::vector<uint8_t> bytes;
  const OSErr err = ReadFileBytes(&file, &bytes);
  if (err != qzerr::kNone) {
    if (error) *error = ImportError(err);
    return nullptr;
  }
  return ImportBytes(bytes.data(), bytes.size(), 0, error);
}

OSErr ConvertPictureData(Handle source, OSType type, int32_t option, Handle* picture) {
  if (!source || !*source || !picture) return qzerr::kParam;
  *picture = nullptr;
  // The type decides what the source is taken to be. For a codec it is a layer picture and the
  // option is the quality; otherwise it is image file data and the option is not used.
  if (IsCompressionCodec(type)) {
    Handle compressed = AllocHandle(0);
    if (!compressed) return qzerr::kMemFull;
    // The other five codecs are recognised but cannot be run, so 'cvid' ends with kNoCodec instead
    // of being tried as a file type.
    const OSErr err = type == kJpegCodecType ? CompressPictureAsJpeg(source, option, compressed) : kNoCodec;
    if (err != qzerr::kNone) {
      FreeHandle(compressed);
      return err;
    }
    *picture = compressed;
    return qzerr::kNone;
  }
  Handle imported = nullptr;
  const OSErr err = qt::ImportImage(reinterpret_cast<const uint8_t*>(*source), size_t(HandleByteSize(source)),
                                    ImporterSubtypeForFileType(type), &imported);
  // The importer's handle is passed on only after success; PictureFromQTHandle then frees it while
  // making the layer copy.
  if (err != qzerr::kNone) return err;
  *picture = PictureFromQTHandle(imported, nullptr);
  return *picture ? qzerr::kNone : qzerr::kMemFull;
}

bool IsCompressionCodec(OSType type) {
  // The blanks are part of the four-character types: 'rle ' and 'raw ' match only with them.
  for (OSType codec : {FourCC("rpza"), FourCC("jpeg"), FourCC("rle "), FourCC("raw "), FourCC("smc "),
                       FourCC("cvid")})
    if (codec == type) return true;
  return false;
}

OSType ImporterSubtypeForFileType(OSType type) {
  struct Pair {
    OSType fileType;
    OSType subtype;
  };
  static constexpr Pair kTypes[] = {
      {FourCC("PICT"), qt::kImagePICT}, {FourCC("BMPf"), qt::kImageBMP}, {FourCC("BMP "), qt::kImageBMP},
      {FourCC("GIFf"), qt::kImageGIF},  {FourCC("GIF "), qt::kImageGIF}, {FourCC("JPEG"), qt::kImageJPEG},
      {FourCC("PNGf"), qt::kImagePNG},  {FourCC("PNG "), qt::kImagePNG}, {FourCC("TIFF"), qt::kImageTIFF},
  };
  for (const Pair& p : kTypes)
    if (p.fileType == type) return p.subtype;
  return 0;  // chosen by the data's contents
}

void AskPictureFile(char* buffer, int32_t maximumLength) {
  if (buffer && maximumLength > 0) buffer[0] = 0;
}

OSErr ExportPicture(char* path, int32_t, QTHandle picture, OSType exporterSubtype, bool) {
  if (!picture || !path) return 0;
  if (path[0] == 0) {
    // The PICT importer of the dialog route wants a file's 512-byte header
    // before the picture; the dialog then has no screen to ask on, which
    // answers as the user's cancel.
    const int32_t size = QTHandleSize(picture);
    // The caller's own handle grows and stays grown after the cancel: a 100-byte picture comes
    // back as 612 bytes, with the picture starting at byte 512.
    if (!ResizeQTHandle(picture, size + kPictFileHeader)) return qzerr::kMemFull;
    // The old and new places overlap when the picture is longer than 512 bytes, so memmove is
    // required. It must also run before the header is cleared, which would otherwise wipe the
    // picture's start.
    std::memmove(*picture + kPictFileHeader, *picture, size_t(size));
    std::memset(*picture, 0, kPictFileHeader);
    return kProgressCancelled;
  }
  std::vector<uint8_t> bytes;
  // The picture is already in QuickTime's form, so no swapped copy is made, unlike in
  // ExportLayerPicture.
  OSErr err = qt::ExportImage(picture, exporterSubtype, kExportQuality, &bytes);
  if (err != qzerr::kNone) return err;
  const qt::ImageExporter* exporter = qt::FindImageExporter(exporterSubtype);
  VFile file(path, exporter ? exporter->fileType : 0, 0, 1);
  return WriteFileBytes(&file, bytes);
}

QTHandle ExportPictureToHandle(QTHandle picture, OSType exporterSubtype) {
  std::vector<uint8_t> bytes;
  if (!picture || qt::ExportImage(picture, exporterSubtype, kExportQuality, &bytes) != 0) return nullptr;
  return QTHandleOfBytes(bytes);
}

// The image data is only read and stays the caller's. The new picture is in QuickTime's order.
QTHandle PictureFromImageHandle(QTHandle imageData) {
  if (!imageData || !*imageData) return nullptr;
  return ImportBytes(reinterpret_cast<const uint8_t*>(*imageData), size_t(QTHandleSize(imageData)), 0,
                     nullptr);
}

void SnapCodecQuality(int32_t* quality) {
  // Values drop to the level below them, so 700 gives 512, and negative values give 0.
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

// Not an exact inverse of FormatCodeForType. Code 100 gives 'BMPf', which the other table does not
// hold, so converting it back gives 0. Codes 2 to 5, 102 and 105 have no type here, while 107 and
// 108 exist only in this direction.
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
