// Pictures through QuickTime: starting and stopping it, QuickTime's handles
// and the copies between them and the layer's, the picture format codes, and
// the import, export and compression services.
//
// QuickTime for Windows is not on this system; the layer's graphics
// importers and exporters (platform/qt) stand in for it: BMP, GIF, JPEG,
// PNG, TIFF and PICT files and bytes into pictures and pictures into them,
// and the 'jpeg' compressor (the layer's JPEG compression). StartQuickTime
// reports the stand-in's version; the other codecs answer -8961 (no codec),
// and the dialogs, which need a screen, answer as cancelled. QuickTime's
// handle services are plain handles of the layer, so picture data still
// moves between the two forms: inside layer handles the five header words
// (size and frame) are in machine order, inside QuickTime handles
// big-endian.
//
// Handles returned belong to the caller; the copying calls say which of
// their arguments they free.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/root/vobject.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/base/types.h"

namespace win {
struct DeviceContext;
using HDC = DeviceContext*;
struct RECT;
}  // namespace win

class VFile;
class VPicture;
class VPictureBox;
template <typename T>
class VArrayListPtrOf;

// The answer of the services that need QuickTime (the framework's "not
// supported"); -8967 would be a user's cancel.
constexpr int16_t kQuickTimeAbsent = -2;
constexpr int16_t kProgressCancelled = -8967;

using QTHandle = Handle;

int32_t StartQuickTime();
void StopQuickTime();
int32_t GetQuickTimeVersion();
bool RegisterComponents(VFile* file);

int32_t QTHandleSize(QTHandle h);
QTHandle NewQTHandle(int32_t size);
void DisposeQTHandle(QTHandle h);
Ptr LockQTHandle(QTHandle h);
void UnlockQTHandle(QTHandle h);
bool ResizeQTHandle(QTHandle h, int32_t size);
QTHandle CloneQTHandle(QTHandle h);

// Frees the QuickTime handle. A layer handle given is resized (on failure it
// comes back unchanged, the QuickTime handle freed all the same).
Handle QTHandleToHandle(QTHandle qt, Handle layer);
// With dispose, the layer handle is freed.
QTHandle HandleToQTHandle(Handle layer, QTHandle qt, bool dispose);
// As above with the picture header converted; a picture shorter than its
// header is copied unconverted.
Handle PictureFromQTHandle(QTHandle qt, Handle layer);
QTHandle PictureToQTHandle(Handle layer, QTHandle qt);  // frees the layer handle
QTHandle CopyPictureToQTHandle(Handle layer);
QTHandle BytesToQTPicture(const void* bytes, int32_t size);

// Compression settings of the image compression services.
struct VCompressionParams {
  int16_t depth;
  int32_t quality;
  uint8_t dither;
  uint8_t compressAgain;
  OSType codecType;
  void* codec;
};
// The progress procedure with its data: ProgressProc and the progress kind.
using QTProgressProc = int16_t (*)(int16_t message, int32_t fraction, int16_t data);

OSErr CompressPictureFile(const char* source, const char* destination, int16_t depth,
                            int32_t quality, bool dither, bool compressAgain,
                            QTProgressProc progress, int16_t progressData, OSType codecType,
                            void* codec);
// A PICT file's bytes (512-byte header, then the picture) recompressed as
// CompressPictureFile does; unchanged on an error.
OSErr CompressPictureFileBytes(std::vector<uint8_t>* file, int32_t quality, OSType codecType);
OSErr CompressPictureFileSimple(const char* source, const char* destination, int32_t quality,
                                  OSType codecType);
// Codec 'jpeg': the source picture drawn and compressed at the codec
// quality (0-1024) into the destination, a picture holding the JPEG image
// (0, or the layer's error with the destination unchanged). Other codecs:
// kQuickTimeAbsent. CompressPictureFile does the same to a PICT file (into
// the destination path, or in place without one); other codecs -8961.
OSErr CompressPictureHandle(Handle source, Handle destination, int32_t quality,
                              OSType codecType);
OSErr CompressPictureValue(VPictureBox* source, VPictureBox* destination,
                             const VCompressionParams* params);
OSErr DrawPictureFile(const char* path, const Rect* frame, QTProgressProc progress,
                        int16_t progressData);
// The spatial settings of the picture compression.
struct VSpatialSettings {
  OSType codecType;
  int16_t depth;
  int32_t spatialQuality;
};
// No settings dialog is shown: settings for codec 'jpeg' are answered as
// asked, the quality kept within 0-1024, and true; other codecs (or none
// given) false.
bool AskCompressionSettings(VSpatialSettings* settings);

// A packed DIB (40-byte or longer header, colour table or bit-field masks,
// rows) in a layer handle, drawn into the rectangle: unscaled when the
// rectangle has the image's size, else stretched colour on colour. The
// handle is freed in every case. False, drawing nothing, when the block does
// not hold the header, table and rows it describes or the form is not drawn.
bool DrawDIBToDC(win::HDC dc, Handle dib, const win::RECT* rect);
// A QuickTime image drawn inside the context's clip region. Without
// QuickTime: kQuickTimeAbsent, nothing drawn and the context unchanged.
OSErr DrawQTImageClipped(QTHandle image, win::HDC dc, const win::RECT* rect);

// One graphics exporter or importer format.
class VPictureFormat : public VObject {
 public:
  OSType componentType = 0;
  OSType componentSubtype = 0;
  VStr<255> name;
  VStr<255> description;
  OSType fileType = 0;
  OSType creator = 0;
  FourCharCode extension = 0;
};
using VPictureFormatList = VArrayListPtrOf<VPictureFormat*>;

// A new list of the exporters; null when memory is out. The caller deletes
// the formats (RemoveAll(false)) and the list.
VPictureFormatList* GetExporterList();
// The picture's data as the exporter of the subtype writes it, a new layer
// handle; null when there is no such exporter or the picture does not draw.
Handle ExportPictureHandle(Handle picture, OSType exporterSubtype);
Handle ExportPictureQT(VPicture* picture, OSType exporterSubtype);
// With no file (the dialog's answer without a screen): kProgressCancelled.
OSErr SavePictureToFile(VFile* file, VPicture* picture, OSType exporterSubtype,
                          int32_t exporterOption, bool ask, VFile** newFile);
// A Mac picture (a layer picture handle, not freed) written into the file
// as an image of the exporter's type ('JPEG': drawn into a 32-bit surface
// and encoded by the layer's JPEG encoder); the file is made or replaced.
// 0, kParam for no picture or file, or the exporter's or the file's error.
OSErr ExportPictureToFile(Handle macPicture, VFile* file, OSType exporterSubtype);
// A new Mac picture handle of the picture's content: a PICT picture's data
// copied, another kind converted where it has a route to PICT; null
// otherwise. The caller owns the handle.
Handle PictureToMacPicture(const VPicture* picture);
// *error: 0, 100 memory, 600 other.
Handle LoadPictureFromFile(VFile* file, int16_t* error);
VFile* AskPictureFile();
// Image data of any importer's format (by its contents) as a layer picture.
Handle PictureFromImageData(Handle imageData);
// The source converted into a new layer picture: for a codec of
// IsCompressionCodec the picture compressed at the option as quality, else
// the data of that file type imported (a type without an importer is read
// by its contents). 0, or the error with *picture null.
OSErr ConvertPictureData(Handle source, OSType type, int32_t option, Handle* picture);
// The six codec types: 'rpza', 'jpeg', 'rle ', 'raw ', 'smc ', 'cvid'.
bool IsCompressionCodec(OSType type);
// The importer subtype of a file type ('BMP ', 'GIF ', 'PNG ' as the
// importers' own 'BMPf', 'GIFf', 'PNGf'); 0 for a type without one.
OSType ImporterSubtypeForFileType(OSType type);
// A zero subtype answers null at once (the error untouched).
QTHandle PictureFromImageBytes(const void* bytes, int32_t size, OSType importerSubtype,
                               int16_t* error);

// The thin routines over QuickTime's importers and exporters. Errors of the
// importing routines: 100 memory, 600 anything else (no importer for the
// data, damaged data, a file that cannot be read).
QTHandle ImportPictureFile(const char* nativePath, int16_t* error);
// The chosen file's native path, or an empty string.
void AskPictureFile(char* buffer, int32_t maximumLength);
// 0 at once for a null handle or buffer. An empty path takes the dialog
// route: the handle grows by a 512-byte PICT file header (-108 when it
// cannot) and the dialog answers kProgressCancelled.
OSErr ExportPicture(char* path, int32_t maximumLength, QTHandle picture, OSType exporterSubtype,
                      bool askSettings);
QTHandle ExportPictureToHandle(QTHandle picture, OSType exporterSubtype);
QTHandle PictureFromImageHandle(QTHandle imageData);
// Codec quality to its level: below 256 -> 0, 512 -> 256, 768 -> 512,
// 1023 -> 768; 1023 stays; 1024 and above -> 1024.
void SnapCodecQuality(int32_t* quality);

// Compresses the source into the destination (or in place), then, for the
// JPEG export, keeps only the JPEG stream of the compressed picture.
OSErr ExportPicture(VFile* source, VFile* destination, const VCompressionParams* params,
                      bool progress);
OSErr ExportJpeg(VFile* source, VFile* destination, int32_t quality, bool progress);
// The last steps of ExportJpeg on a compressed picture file (512-byte file
// header, then the picture): the JPEG stream found in its compressed
// QuickTime data replaces the file's contents and the file's extension
// becomes "jpg". 0 also when there is no JPEG stream (the file is left as it
// is); -43 when the file cannot be opened or its picture runs past its end
// or holds an opcode whose length cannot be known (nothing changed).
OSErr ExtractJpegStream(VFile* file, bool progress);

// 'PICT' 1, 'EMF ' 2, 'WMF ' 3, 'DXF ' 4, 'EPSF' 5, 'BMP ' 100, 'GIF ' 101,
// 'PCX ' 102, 'JPEG' 103, 'TIFF' 104, 'QTIM' 105; others 0.
int16_t FormatCodeForType(OSType type);
OSType TypeForFormatCode(int16_t code);

// The progress window: texts per kind 1-4, and the procedure handed to the
// compression (messages 0 open, 1 update, 2 close; fraction 0-65535).
void SetProgressText(int16_t kind, const VString* text);
int16_t ProgressProc(int16_t message, int32_t fraction, int16_t kind);
