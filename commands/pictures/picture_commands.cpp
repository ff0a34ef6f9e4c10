/*
 * Measures, reads, writes, converts, compresses and shrinks pictures for methods, and fetches them
 * from the structure's picture library. A picture value is the picture's data followed by six
 * extra bytes: code that hands data to a converter takes them off with PictureData, and code that
 * builds a value adds them with AppendTrailer or WithTrailer. Handles made here are freed on
 * failure or handed to StorePictureInParam or StoreBlobInParam at the end. QuickTime's version
 * chooses between its importers and exporters and the plain picture file form, and the installed
 * encoders stand in where no export was made.
 */
#include "commands/pictures/picture_commands.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/commands.h"
#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/documents/document_list.h"
#include "commands/files/database_folder.h"
#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "framework/core/pictures/quicktime.h"
#include "foundation/resources/data_file.h"
#include "foundation/resources/program_identity.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"

namespace {

constexpr int16_t kMsgWrongData = 64;
constexpr int16_t kMsgNeedsQuickTime = 97;
constexpr int16_t kMsgPictureRead = 98;
constexpr int16_t kMsgPictureWrite = 99;
constexpr int16_t kMsgBlobStore = 105;
constexpr int16_t kMsgLibrary = 111;
constexpr OSErr kNoQuickTime = -9955;
constexpr int32_t kPictHeaderWords = 10;  // size and frame
// Three 16-bit numbers, big-endian, at the end of each picture value; CMD_PICTURE_PROPERTIES reads
// them out.
constexpr int32_t kValueTrailer = 6;
constexpr ResType kLibraryList = FourCC("PIC#");
constexpr ResType kPictureType = FourCC("PICT");
constexpr int16_t kLibraryListId = 128;
// A length byte, up to 31 characters, and a 16-bit number at offset 32: 32 + 2 = 34.
constexpr int32_t kLibraryEntry = 34;
constexpr int16_t kThumbnailSide = 48;
constexpr int16_t kDitherCopy = 64;
// Picture files and documents are read whole, up to this size.
constexpr int32_t kMaxPictureFileBytes = 256 << 20;

// Encoders filled in from outside; an entry may be null, so each use tests it first.
PictureEncoders gEncoders = {};
Handle (*gWbmpEncoder)(Handle) = nullptr;

bool PictureRaised() { return LastRuntimeError != 0; }

uint8_t* PicBytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

void SwapHeaderWords(Handle h) { TurnPictureHead(reinterpret_cast<uint8_t*>(*h), HandleByteSize(h)); }

// The frame of a picture value (machine order); false when too short.
bool PictureFrame(Handle h, Rect* frame) {
  if (!h || HandleByteSize(h) < kPictHeaderWords) return false;
  // The words at 2, 4, 6 and 8 are top, left, bottom and right, little-endian in memory though
  // big-endian in a file. When the answer is false, *frame is left as it was.
  const uint8_t* p = PicBytes(h);
  *frame = Rect{int16_t(LoadLE16(p + 2)), int16_t(LoadLE16(p + 4)), int16_t(LoadLE16(p + 6)),
                int16_t(LoadLE16(p + 8))};
  return true;
}

// A new handle with 6 zero bytes after the bytes given.
Handle WithTrailer(const void* data, int32_t size) {
  // Size 0 with null data is allowed and gives the empty picture value, six zero bytes. Null means
  // no memory.
  Handle h = AllocZeroedHandle(size + kValueTrailer);
  if (h && size > 0) std::memcpy(*h, data, size_t(size));
  return h;
}

bool QuickTimePresent() { return GetQuickTimeVersion() > 0; }
// QuickTime 3 brought the graphics importers and exporters.
bool QuickTime3() { return uint32_t(GetQuickTimeVersion()) >> 24 >= 3; }

void NeedsQuickTime() { RaiseError(kMsgNeedsQuickTime, kNoQuickTime); }

// The first four characters of a text parameter, spaces after a shorter text.
void FourCharacters(CommandFrame* f, int16_t n, char out[4]) {
  Str255 text;
  CommandParamText(f, n, text);
  // Filled with spaces first, so "gif" becomes "gif " and a parameter that raised an error leaves
  // four spaces. Callers still have to test for the error.
  std::memset(out, ' ', 4);
  if (!PictureRaised()) std::memcpy(out, text + 1, std::min<size_t>(text[0], 4));
}

// A picture value's data without its 6 trailing bytes, a new handle; the
// trailing bytes (zeros for a value shorter than them) in trailer.
Handle PictureData(Handle value, uint8_t trailer[kValueTrailer]) {
  const int32_t size = HandleByteSize(value);
  std::memset(trailer, 0, kValueTrailer);
  // A value of 100 bytes gives 94 of data and 6 of trailer; one of 4 bytes is copied whole, with a
  // trailer of zeros.
  const int32_t length = size >= kValueTrailer ? size - kValueTrailer : size;
  if (size >= kValueTrailer) std::memcpy(trailer, *value + length, kValueTrailer);
  Handle data = AllocHandle(length);
  if (data && length > 0) std::memcpy(*data, *value, size_t(length));
  return data;
}

constexpr uint8_t kZeroTrailer[kValueTrailer] = {};

// The picture grown by the trailing bytes; false (the picture freed) without memory.
bool AppendTrailer(Handle picture, const uint8_t trailer[kValueTrailer]) {
  const int32_t size = HandleByteSize(picture);
  // Growing may move the block, so *picture is read again after the resize. The picture must not
  // be null, and after a false answer the caller must forget the handle, which is already freed.
  ResizeHandle(picture, size + kValueTrailer);
  if (LastMemoryError() != 0) {
    FreeHandle(picture);
    return false;
  }
  std::memcpy(*picture + size, trailer, kValueTrailer);
  return true;
}

// The document of parameter 1, or 0 after raising the error given.
int16_t DocumentOfParam(CommandFrame* f, int16_t message) {
  const TaggedValue* ref = CommandParamValue(f, 1);
  // A value tagged as a time is read as the raw number it holds, other values as a longint.
  const int32_t number = ref && ref->tag == kTagTime ? ValueTime(ref) : CommandParamLong(f, 1);
  if (PictureRaised()) return 0;
  const auto file = int16_t(number);
  // The comparison catches numbers that don't survive the cut to 16 bits: 65537 would become 1 and
  // name some other document. IsListedDocument then refuses numbers that belong to no open
  // document.
  if (file != number || !IsListedDocument(file)) {
    RaiseError(message, kUnknownDocument);
    return 0;
  }
  return file;
}

// The document's bytes from the offset to its end; a document past
// kMaxPictureFileBytes is refused before it is read (-108).
OSErr ReadDocumentFrom(int16_t file, int32_t offset, std::vector<uint8_t>* bytes) {
  int32_t length = 0;
  OSErr err = GetEOF(file, &length);
  if (err) return err;
  if (length > kMaxPictureFileBytes) return -108;
  // An offset past the end gives an empty buffer and no read, not an error: the length is held at
  // 0 here and the position at the file's end below.
  bytes->assign(size_t(std::max(0, length - offset)), 0);
  int32_t count = int32_t(bytes->size());
  err = SetFPos(file, 1, std::min(offset, length));
  if (!err && count > 0) err = FSRead(file, &count, bytes->data());
  return err;
}

// A new handle holding the bytes.
Handle HandleOfBytes(const std::vector<uint8_t>& bytes) {
  // No bytes still give a handle, of length 0, so null here means lack of memory.
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// --- Measuring ------------------------------------------------------------------

Handle PictureOfParam(CommandFrame* f, int16_t n, TaggedValue* held) {
  const TaggedValue* v = CommandParamValue(f, n);
  // A real picture value gives its own handle; anything else is fetched through held, which
  // callers keep beside the handle for as long as they use it.
  if (v && v->tag == kTagPicture) return ValueDataHandle(v);
  return GetParamPictureHandle(f, n, held);
}

void CMD_PICTURE_SIZE(CommandFrame* f) {
  TaggedValue held;
  Handle h = PictureOfParam(f, 1, &held);
  // Counts the six trailing bytes too; no picture gives 0.
  SetResultLong(f, h ? HandleByteSize(h) : 0);
}

void CMD_PICTURE_PROPERTIES(CommandFrame* f) {
  TaggedValue held;
  Handle h = PictureOfParam(f, 1, &held);
  Rect frame = {0, 0, 0, 0};
  int32_t extra[3] = {0, 0, 0};
  // The frame needs 10 bytes, the three further numbers 16 in all, so that frame and trailer don't
  // overlap. A picture between the two sizes gives its width and height, and zeros for the rest.
  if (PictureFrame(h, &frame) && HandleByteSize(h) >= kPictHeaderWords + kValueTrailer) {
    const uint8_t* tail = PicBytes(h) + HandleByteSize(h) - kValueTrailer;
    for (int i = 0; i < 3; ++i) extra[i] = int16_t(LoadBE16(tail + 2 * i));
  }
  SetParamVariableLong(f, 2, frame.right - frame.left);
  SetParamVariableLong(f, 3, frame.bottom - frame.top);
  // The last three variables are optional, so the loop stops at the number of parameters passed.
  for (int16_t i = 0; i < 3 && 4 + i <= f->count; ++i) SetParamVariableLong(f, int16_t(4 + i), extra[i]);
}

// --- Documents -------------------------------------------------------------------------

void CMD_WRITE_PICTURE_TO_DOCUMENT(CommandFrame* f) {
  TaggedValue held;
  Handle h = GetParamPictureHandle(f, 2, &held);
  if (PictureRaised()) return;
  if (!h) return RaiseCommandError(kMsgWrongData, f);
  const int16_t file = DocumentOfParam(f, kMsgPictureWrite);
  if (!file) return;
  // The six trailing bytes belong to the value, not to the file: a value of 1006 bytes writes
  // 1000.
  const int32_t length = std::max(0, HandleByteSize(h) - kValueTrailer);
  OSErr err = SetFPos(file, 1, 0);
  if (!err) err = WritePictureFileData(file, reinterpret_cast<const uint8_t*>(*h), length);
  // Setting the length last cuts off what a longer earlier content would leave behind the new
  // picture.
  if (!err) err = SetFileLength(file, kPictureFileHeaderBytes + length);
  if (err) {
    EngineError = err;
    RaiseError(kMsgPictureWrite, err);
  }
}

// A destination that is not a picture field or variable gets error 64 when
// the picture is stored (the picture freed).
void CMD_READ_PICTURE_FROM_DOCUMENT(CommandFrame* f) {
  if (!QuickTimePresent()) return NeedsQuickTime();
  char type[4];
  FourCharacters(f, 2, type);
  const int32_t option = f->count >= 3 ? CommandParamLong(f, 3) : 0;
  if (PictureRaised()) return;
  const int16_t file = DocumentOfParam(f, kMsgPictureRead);
  if (!file) return;
  // Four spaces, from an empty or blank type parameter, mean a picture file.
  const bool typed = std::memcmp(type, "    ", 4) != 0;
  // A picture file's data follows its 512-byte header; a file of another
  // type is converted whole, its own header included.
  Handle picture = nullptr;
  OSErr err = 0;
  if (typed) {
    std::vector<uint8_t> bytes;
    err = ReadDocumentFrom(file, 0, &bytes);
    Handle data = err ? nullptr : HandleOfBytes(bytes);
    // Conversion makes a separate picture, so the source handle is freed next, whatever the
    // result.
    if (!err) err = data ? ConvertPictureData(data, LoadBE32(type), option, &picture) : OSErr(-108);
    if (data) FreeHandle(data);
  } else {
    int32_t length = 0;
    err = GetEOF(file, &length);
    // A document shorter than the header is positioned at its end, not beyond it.
    if (!err) err = SetFPos(file, 1, std::min(kPictureFileHeaderBytes, length));
    if (!err) err = ReadPictureFileData(file, length - kPictureFileHeaderBytes, &picture);
    // A read that succeeds without a picture becomes an empty handle; with the trailer below it is
    // stored as an empty picture.
    if (!err && !picture && !(picture = AllocHandle(0))) err = -108;
  }
  if (!err && !AppendTrailer(picture, kZeroTrailer)) {
    picture = nullptr;  // freed by the failed growth
    err = -108;
  }
  if (err) {
    if (picture) FreeHandle(picture);
    return RaiseError(kMsgPictureRead, err);
  }
  // From here the handle is out of this command's hands and must not be used or freed again.
  StorePictureInParam(f, 4, picture);
}

// Codecs named in any case: the four characters lower-cased when that names
// one of the six, else the text's four bytes as they lie.
OSType NormalisedCodec(const char text[4]) {
  char lower[4];
  for (int i = 0; i < 4; ++i) lower[i] = char(std::tolower(uint8_t(text[i])));
  const OSType codec = LoadBE32(lower);
  // "JPEG" and "Jpeg" both give the code of "jpeg". For an unknown name such as "abcd" the bytes
  // are taken little-endian, 0x64636261, the reverse of how known codes are read.
  return IsCompressionCodec(codec) ? codec : LoadLE32(text);
}

void CMD_COMPRESS_PICTURE_FILE(CommandFrame* f) {
  if (!QuickTimePresent()) return NeedsQuickTime();
  char text[4];
  FourCharacters(f, 2, text);
  const int32_t quality = CommandParamLong(f, 3);
  if (PictureRaised()) return;
  const int16_t file = DocumentOfParam(f, kMsgNeedsQuickTime);
  if (!file) return;
  // Recompressed through the open document: a second opening of the file
  // for writing would be refused while the method holds it.
  std::vector<uint8_t> bytes;
  OSErr err = ReadDocumentFrom(file, 0, &bytes);
  // The new bytes are complete in memory before the first write, so a picture that can't be
  // compressed leaves the document's contents alone.
  if (!err) err = CompressPictureFileBytes(&bytes, quality, NormalisedCodec(text));
  int32_t count = int32_t(bytes.size());
  if (!err) err = SetFPos(file, 1, 0);
  if (!err) err = FSWrite(file, &count, bytes.data());
  // The compressed file is usually shorter; without this the old file's end would remain after it.
  if (!err) err = SetFileLength(file, int32_t(bytes.size()));
  if (err) RaiseError(kMsgNeedsQuickTime, err);
}

void CMD_COMPRESS_PICTURE(CommandFrame* f) {
  if (!QuickTimePresent() || f->count != 3) return NeedsQuickTime();
  TaggedValue held;
  Handle value = GetParamPictureHandle(f, 1, &held);
  char text[4];
  FourCharacters(f, 2, text);
  const int32_t quality = CommandParamLong(f, 3);
  if (PictureRaised()) return;
  if (!value) return RaiseCommandError(kMsgWrongData, f);
  OSType codec = LoadBE32(text);
  // Just the all-capitals spelling is mapped here; other names go to the converter as typed.
  if (codec == FourCC("JPEG")) codec = FourCC("jpeg");
  uint8_t trailer[kValueTrailer];
  Handle data = PictureData(value, trailer);
  if (!data) return RaiseError(kMsgNeedsQuickTime, -108);
  Handle compressed = nullptr;
  const OSErr err = ConvertPictureData(data, codec, quality, &compressed);
  // Freed before the error test, so both paths release it.
  FreeHandle(data);
  if (err) return RaiseError(kMsgNeedsQuickTime, err);
  // The original trailer goes back on, not zeros, so the value keeps its three extra numbers
  // through compression.
  if (!AppendTrailer(compressed, trailer)) return RaiseError(kMsgNeedsQuickTime, -108);
  StorePictureInParam(f, 1, compressed);
}

// The picture file's specification in the database folder, or the user's
// choice for an empty name; false when none.
bool PictureFileSpec(CommandFrame* f, bool forSave, StringPtr name, FileSpec* spec) {
  CommandParamText(f, 1, name);
  if (PictureRaised()) return false;
  // A label and a pattern, each ended by a zero byte; the literal's own final zero makes the
  // double zero that ends such a filter list.
  static const char filter[] = "PICT (*.pct)\0*.pct\0";
  return NamedOrChosenFileSpec(forSave, filter, name, spec);
}

void SetDocumentPath(const FileSpec* spec) {
  Str255 path;
  // When no path can be made the variable keeps what it had; both callers have emptied it by then.
  if (GetFullPathPStr(path, spec) == 0) SetDocumentVariable(path);
}

// The file's bytes whole; a picture file needs at least its header, size and frame.
OSErr ReadFileBytes(const FileSpec* spec, std::vector<uint8_t>* bytes) {
  int16_t file = 0;
  OSErr err = OpenDataForkFromSpec(spec, 1, &file);
  if (err) return err;
  err = ReadDocumentFrom(file, 0, bytes);
  // The document was only read: its error is the read's.
  (void)FSClose(file);
  return err;
}

// Before QuickTime 3 a picture file is the picture after 512 bytes; with it
// the graphics importers read any image file (a picture file among them).
Handle PictureOfFileBytes(const std::vector<uint8_t>& bytes) {
  // The importer is given the whole file, header included, and the image handle is freed whether
  // or not it made a picture.
  if (QuickTime3()) {
    Handle image = HandleOfBytes(bytes);
    Handle picture = image ? PictureFromImageData(image) : nullptr;
    if (image) FreeHandle(image);
    return picture && AppendTrailer(picture, kZeroTrailer) ? picture : nullptr;
  }
  // At least 522 bytes, 512 of header and 10 of size and frame, so that the words turned below
  // exist.
  if (bytes.size() < size_t(kPictureFileHeaderBytes + kPictHeaderWords)) return nullptr;
  Handle picture = WithTrailer(bytes.data() + kPictureFileHeaderBytes, int32_t(bytes.size()) - kPictureFileHeaderBytes);
  // Brings size and frame from the file's byte order into the one PictureFrame reads.
  if (picture) SwapHeaderWords(picture);
  return picture;
}

void CMD_READ_PICTURE_FILE(CommandFrame* f) {
  // OK and the document variable are cleared first: a cancelled choice, an unreadable file and an
  // unknown format raise nothing here and show only as OK 0.
  SetOKValue(0);
  Str255 empty = {0};
  SetDocumentVariable(empty);
  Str255 name;
  FileSpec spec;
  if (!PictureFileSpec(f, false, name, &spec)) return SetOK();
  std::vector<uint8_t> bytes;
  Handle h = ReadFileBytes(&spec, &bytes) == 0 ? PictureOfFileBytes(bytes) : nullptr;
  if (!h) return SetOK();
  StorePictureInParam(f, 2, h);
  if (PictureRaised()) return;
  // The path is set once the picture is stored, so a filled document variable goes with a picture
  // that arrived.
  SetDocumentPath(&spec);
  SetOKValue(1);
  SetOK();
}

// What a picture file of the type holds for the value: with QuickTime 3 the
// exporter's data of the picture (its 6 trailing bytes left out), before it
// the whole value after 512 bytes of header, its header words big-endian.
bool PictureFileBytes(Handle value, OSType type, std::vector<uint8_t>* bytes) {
  if (QuickTime3()) {
    uint8_t trailer[kValueTrailer];
    Handle data = PictureData(value, trailer);
    // The exporter works on the bare picture data, so the copy is released and the trailer is not
    // written.
    Handle exported = data ? ExportPictureHandle(data, type) : nullptr;
    if (data) FreeHandle(data);
    if (!exported) return false;
    bytes->assign(*exported, *exported + HandleByteSize(exported));
    FreeHandle(exported);
    return true;
  }
  const int32_t size = HandleByteSize(value);
  bytes->assign(size_t(kPictureFileHeaderBytes), 0);
  bytes->insert(bytes->end(), *value, *value + size);
  // Turned in the copy that goes to the file; the caller's value keeps its memory order.
  TurnPictureHead(bytes->data() + kPictureFileHeaderBytes, size);
  return true;
}

void CMD_WRITE_PICTURE_FILE(CommandFrame* f) {
  SetOKValue(0);
  Str255 empty = {0};
  SetDocumentVariable(empty);
  TaggedValue held;
  Handle picture = PictureOfParam(f, 2, &held);
  char type[4] = {'P', 'I', 'C', 'T'};
  if (f->count >= 3) FourCharacters(f, 3, type);
  Str255 name;
  FileSpec spec;
  if (PictureRaised() || !picture || !PictureFileSpec(f, true, name, &spec)) return SetOK();
  std::vector<uint8_t> bytes;
  // The file's bytes are made before the file is created or opened, so a failed export leaves an
  // existing file as it was.
  OSErr err = PictureFileBytes(picture, LoadBE32(type), &bytes) ? 0 : -50;
  if (!err) err = CreateFileFromSpec(&spec, kServerCreator, LoadBE32(type), 0);
  // The name is already in use: the existing file is opened and overwritten.
  if (err == -48) err = 0;
  int16_t file = 0;
  if (!err) err = OpenDataForkFromSpec(&spec, 3, &file);
  if (!err) {
    // Sets the final size before writing, so nothing of a longer old file remains past the new
    // data.
    err = SetFileLength(file, int32_t(bytes.size()));
    if (err) err = -34;
    int32_t count = int32_t(bytes.size());
    if (!err) err = SetFPos(file, 1, 0);
    if (!err) err = FSWrite(file, &count, bytes.data());
    OSErr closed = FSClose(file);  // the close writes what is still buffered
    if (!err) err = closed;
  }
  if (!err) {
    SetDocumentPath(&spec);
    SetOKValue(1);
  }
  SetOK();
}

// --- Encoded data --------------------------------------------------------------------

void PictureToData(CommandFrame* f, OSType type) {
  SetOKValue(0);
  TaggedValue held;
  Handle picture = PictureOfParam(f, 1, &held);
  if (PictureRaised()) return;
  Handle data = nullptr;
  // The sources are tried in order: QuickTime's exporter, then the installed encoder for GIF or
  // WBMP, then an empty BLOB. A type that none of them can produce thus stores an empty BLOB and
  // raises no error.
  if (picture && QuickTime3()) {
    uint8_t trailer[kValueTrailer];
    Handle pict = PictureData(picture, trailer);
    if (pict) {
      data = ExportPictureHandle(pict, type);
      FreeHandle(pict);
    }
  }
  // The installed encoders receive the whole value with its trailing bytes, while the exporter
  // above gets the data without them.
  if (picture && !data && type == FourCC("GIFf") && gEncoders.pictureToGif) data = gEncoders.pictureToGif(picture);
  if (picture && !data && type == FourCC("WBMP")) {
    // The encoder from the installed set goes before the one installed on its own.
    Handle (*wbmp)(Handle) = gEncoders.pictureToWbmp ? gEncoders.pictureToWbmp : gWbmpEncoder;
    if (wbmp) data = wbmp(picture);
  }
  if (!data) data = AllocHandle(0);
  if (!data) return RaiseError(kMsgBlobStore, LastMemoryError());
  StoreBlobInParam(f, 2, data);
  if (!PictureRaised()) SetOKValue(1);
  SetOK();
}

void CMD_PICTURE_TO_GIF(CommandFrame* f) { PictureToData(f, FourCC("GIFf")); }

void CMD_PICTURE_TO_BLOB(CommandFrame* f) {
  char type[4];
  FourCharacters(f, 3, type);
  if (PictureRaised()) return;
  OSType code = LoadBE32(type);
  // The opposite of the mapping in CMD_COMPRESS_PICTURE: here the four characters are a type for
  // the exporter, there a codec.
  if (code == FourCC("jpeg")) code = FourCC("JPEG");
  PictureToData(f, code);
}

void CMD_BLOB_TO_PICTURE(CommandFrame* f) {
  if (!QuickTimePresent() || f->count != 2) return NeedsQuickTime();
  SetOKValue(0);
  TaggedValue held;
  Handle blob = CommandParamBlobValue(f, 1);
  if (!blob) blob = GetParamBlobHandle(f, 1, &held);
  if (PictureRaised()) return;
  Handle picture = blob ? PictureFromImageData(blob) : nullptr;
  // Remembers whether a real picture came out. If not, an empty one is stored so that the
  // destination doesn't keep its old picture, and OK stays 0. When AppendTrailer fails it has
  // freed the handle, which is replaced on the next line.
  const bool made = picture && AppendTrailer(picture, kZeroTrailer);
  if (!made) picture = AllocHandle(0);
  if (!picture) return RaiseError(kMsgBlobStore, -108);
  StorePictureInParam(f, 2, picture);
  if (made && !PictureRaised()) SetOKValue(1);
  SetOK();
}

// --- Thumbnails ------------------------------------------------------------------------

int32_t OptionalLong(CommandFrame* f, int16_t n, int32_t fallback) {
  // An absent parameter leaves v alone, so the fallback comes back.
  int32_t v = fallback;
  CommandParamLongIfGiven(f, n, &v);
  return v;
}

void CMD_CREATE_THUMBNAIL(CommandFrame* f) {
  TaggedValue held;
  Handle picture = PictureOfParam(f, 1, &held);
  if (PictureRaised()) return;
  int32_t width = OptionalLong(f, 3, kThumbnailSide), height = OptionalLong(f, 4, kThumbnailSide);
  if (width < 1) width = kThumbnailSide;
  if (height < 1) height = kThumbnailSide;
  // The upper limit also keeps both sides within the 16-bit coordinates of the rectangles below.
  width = std::min(width, 4096);  // a thumbnail, not a canvas
  height = std::min(height, 4096);
  const int32_t mode = OptionalLong(f, 5, 6);
  int32_t depth = OptionalLong(f, 6, 0);
  // 8 is raised to 16, and any other depth than 16 or 32 becomes 0, for which the world is made
  // with 32.
  if (depth == 8) depth = 16;
  if (depth != 0 && depth != 16 && depth != 32) depth = 0;
  Rect frame;
  // No picture, or one too short to have a frame, gives an empty picture value and no error.
  if (!PictureFrame(picture, &frame)) return StorePictureInParam(f, 2, WithTrailer(nullptr, 0));
  const int32_t pw = frame.right - frame.left, ph = frame.bottom - frame.top;
  int32_t dw = width, dh = height;
  // Except in mode 2, a picture larger than the box is scaled by its tighter side. For 800 by 600
  // in 48 by 48, 800 * 48 is more than 600 * 48, so the width is 48 and the height 600 * 48 / 800
  // = 36. Comparing products avoids rounding a ratio.
  if (mode != 2 && (pw > width || ph > height) && pw > 0 && ph > 0) {
    if (int64_t(pw) * height > int64_t(ph) * width) {
      dw = width;
      dh = int32_t(int64_t(ph) * width / pw);
    } else {
      dw = int32_t(int64_t(pw) * height / ph);
      dh = height;
    }
  }
  // Mode 5 shrinks the thumbnail to the drawn size, 48 by 36 in that example, so no margin is
  // left.
  if (mode == 5) {
    width = dw;
    height = dh;
  }
  Rect thumb = {0, 0, int16_t(height), int16_t(width)};
  // Centres the drawing: in a box 48 high a picture 36 high runs from 6 to 42.
  const Rect drawn = {int16_t((height - dh) / 2), int16_t((width - dw) / 2), int16_t((height - dh) / 2 + dh),
                      int16_t((width - dw) / 2 + dw)};
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, int16_t(depth ? depth : 32), &thumb, nullptr, nullptr, 0) != 0)
    return RaiseError(kMsgBlobStore, -108);
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  // Saved before the switch, and restored before the world is disposed, so that the current port
  // is never one already freed.
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&thumb);
  // A picture that cannot be drawn leaves the thumbnail erased, as an empty picture.
  (void)DrawPictureInRect(picture, &drawn);
  // Recording starts after the drawing is done, and the world is then copied onto itself: the
  // thumbnail holds that one bitmap copy and none of the source picture's own drawing steps.
  PicHandle result = OpenPictureRecording(&thumb);
  if (result) {
    CopyBitmapArea(OffscreenPixels(world), &world->portBits, &thumb, &thumb, kDitherCopy, nullptr);
    ClosePictureRecording();
  }
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  // Tested after the port is restored and the world disposed, so the error path has nothing left
  // to undo.
  if (!result || !AppendTrailer(result, kZeroTrailer)) return RaiseError(kMsgBlobStore, -108);
  StorePictureInParam(f, 2, result);
}

// --- The picture library ---------------------------------------------------------------

struct LibraryEntry {
  Str255 name;
  int16_t number;
};

// The library's entries, read from the structure; every count and name
// checked against the resource's size.
std::vector<LibraryEntry> LibraryEntries() {
  std::vector<LibraryEntry> entries;
  if (!StructureHeader) return entries;
  CurrentFile use(StructureFileRefNum);
  Handle list = RFGetResource(kLibraryList, kLibraryListId, false);
  if (!list) return entries;
  const int32_t size = HandleByteSize(list);
  const auto* p = reinterpret_cast<const uint8_t*>(*list);
  const int32_t count = size >= 2 ? int16_t(LoadBE16(p)) : 0;
  // The resource is a 16-bit count and then the entries. The count is not relied on alone: 70
  // bytes hold two entries (2 + 2 * 34) even if it says 5, and a negative count gives none.
  for (int32_t i = 0; i < count && 2 + (i + 1) * kLibraryEntry <= size; ++i) {
    const uint8_t* e = p + 2 + i * kLibraryEntry;
    LibraryEntry entry;
    // At most 31 characters lie between the length byte and the number, so a longer length is cut
    // rather than run into it.
    entry.name[0] = std::min<uint8_t>(e[0], 31);
    std::memcpy(entry.name + 1, e + 1, entry.name[0]);
    entry.number = int16_t(LoadBE16(e + 32));
    entries.push_back(entry);
  }
  return entries;
}

void CMD_PICTURE_LIBRARY_LIST(CommandFrame* f) {
  const std::vector<LibraryEntry> entries = LibraryEntries();
  TaggedValue numbers;
  if (SizeNumericArrayParam(f, 1, int32_t(entries.size()), &numbers) != 0) return;
  // Array elements count from 1, the vector from 0.
  for (size_t i = 0; i < entries.size(); ++i) SetNumericArrayElement(&numbers, int32_t(i + 1), entries[i].number);
  StoreNumericArrayParam(f, 1, &numbers);
  // Appending names no array: the elements go to the one begun here, so sizing, appending and
  // storing must stay together in this order.
  SizeTextArrayParam(f, 2, 0);
  for (const LibraryEntry& e : entries) AppendTextArrayElement(e.name);
  StoreTextArrayParam(f, 2);
}

// Compares byte by byte, ignoring case as tolower knows it; names of different length never match.
bool SameName(ConstStringPtr a, ConstStringPtr b) {
  if (a[0] != b[0]) return false;
  for (int i = 1; i <= a[0]; ++i)
    if (std::tolower(a[i]) != std::tolower(b[i])) return false;
  return true;
}

void CMD_GET_PICTURE_FROM_LIBRARY(CommandFrame* f) {
  SetOKValue(0);
  const TaggedValue* v = CommandParamValue(f, 1);
  int32_t number = -1;
  if (v && (v->tag == kTagText || v->tag == kTagAlpha || v->tag == kTagFixedString)) {
    Str255 name;
    CommandParamText(f, 1, name);
    if (name[0] > 30) name[0] = 30;
    // The first match wins when several entries share a name.
    for (const LibraryEntry& e : LibraryEntries())
      if (SameName(e.name, name)) {
        number = e.number;
        break;
      }
  } else {
    // The fraction is dropped: 12.9 asks for picture 12.
    number = int32_t(CommandParamReal(f, 1));
  }
  // A number that doesn't fit 16 bits, such as 70000, ends with OK 0 and no error, since cutting
  // it down could name another picture.
  if (PictureRaised() || number != int16_t(number) || !StructureHeader) return SetOK();
  Handle picture = nullptr;
  {
    CurrentFile use(StructureFileRefNum);
    Handle resource = RFGetResource(kPictureType, int16_t(number), false);
    // A copy with room for the trailer, so the method's variable doesn't share the resource's own
    // handle.
    if (resource) picture = WithTrailer(*resource, HandleByteSize(resource));
    if (resource && !picture) return RaiseError(kMsgLibrary, -108);
  }
  if (!picture) return SetOK();
  StorePictureInParam(f, 2, picture);
  if (!PictureRaised()) SetOKValue(1);
  SetOK();
}

}  // namespace

Handle EncodePictureAsGif(Handle picture) {
  // Null both for no picture and for no installed encoder.
  return picture && gEncoders.pictureToGif ? gEncoders.pictureToGif(picture) : nullptr;
}

void InstallPictureWbmpEncoder(Handle (*encoder)(Handle picture)) { gWbmpEncoder = encoder; }

static InstallSlot pictureEncodersSlot("InstallPictureEncoders", SlotNeed::kRequired);
void InstallPictureEncoders(const PictureEncoders* encoders) {
  pictureEncodersSlot.Fill(encoders != nullptr);
  // The table is copied, so the caller's structure needn't outlive the call; null clears every
  // encoder.
  gEncoders = encoders ? *encoders : PictureEncoders{};
}

// The commands that work on documents or picture files are wrapped in InDatabaseFolder; those that
// handle just values, arrays or the structure's library are registered directly.
void RegisterPictureCommands() {
  SetCommandImplementation(355, CMD_COMPRESS_PICTURE);
  SetCommandImplementation(356, CMD_PICTURE_SIZE);
  SetCommandImplementation(357, InDatabaseFolder<CMD_READ_PICTURE_FROM_DOCUMENT>);
  SetCommandImplementation(358, InDatabaseFolder<CMD_WRITE_PICTURE_TO_DOCUMENT>);
  SetCommandImplementation(359, InDatabaseFolder<CMD_COMPRESS_PICTURE_FILE>);
  SetCommandImplementation(457, CMD_PICTURE_PROPERTIES);
  SetCommandImplementation(564, CMD_PICTURE_LIBRARY_LIST);
  SetCommandImplementation(565, CMD_GET_PICTURE_FROM_LIBRARY);
  SetCommandImplementation(671, CMD_PICTURE_TO_GIF);
  SetCommandImplementation(678, InDatabaseFolder<CMD_READ_PICTURE_FILE>);
  SetCommandImplementation(679, CMD_CREATE_THUMBNAIL);
  SetCommandImplementation(680, InDatabaseFolder<CMD_WRITE_PICTURE_FILE>);
  SetCommandImplementation(682, CMD_BLOB_TO_PICTURE);
  SetCommandImplementation(692, CMD_PICTURE_TO_BLOB);
}
