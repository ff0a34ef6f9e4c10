/*
 * Carries out the language's document commands: opening, closing and deleting documents, saving
 * and loading variables, loading character maps, naming file types and choosing folders. A command
 * reads its parameters from the frame, gets a file from ChooseCommandDocument where a dialog may
 * step in, does its work and reports through the OK variable, the result value and raised errors.
 * Those that report through OK set it to 0 first, so an early return already means failure.
 * AppendVariableDocumentValue and ReadVariableValue are the two halves of one file format and must
 * change together. RegisterDocumentCommands ties the commands to their numbers and has to run
 * before they can be called.
 */
#include "commands/documents/document_commands.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/documents/document_list.h"
#include "commands/documents/file_types.h"
#include "engine/engine.h"
#include "foundation/resources/data_file.h"
#include "foundation/resources/program_identity.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/extended80.h"
#include "foundation/text/file_length.h"
#include "foundation/text/real_math.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/tbx/layer_start.h"
#include "platform/text/charsets.h"

namespace {

constexpr OSType kAnyType = FourCC("@@@@");
constexpr OSType kTextType = FourCC("TEXT");
constexpr OSType kVariablesType = FourCC("VAR1");
constexpr OSType kMapType = FourCC("FILT");
constexpr OSErr kDuplicate = -48;
constexpr OSErr kNotFound = -43;
constexpr OSErr kEndOfFile = -39;
constexpr OSErr kBusy = -47;
constexpr int16_t kMsgCreate = 76;
constexpr int16_t kMsgOpen = 75;
constexpr int16_t kMsgDelete = 110;
constexpr int16_t kMsgSaveOpen = 28;
constexpr int16_t kMsgSaveWrite = 29;
constexpr int16_t kMsgLoad = 30;
constexpr int16_t kMsgMap = 33;
constexpr int16_t kModeReadWrite = 0;
constexpr int16_t kModeWrite = 1;
constexpr int16_t kModeRead = 2;
// Picks a document without opening it: OK becomes 1, the result stays 0 and the document variable
// holds the path.
constexpr int16_t kModeChooseOnly = 3;
// Lies outside the modes a file is opened with, which lets OpenWithMode fall back to reading when
// reading and writing is refused.
constexpr int16_t kModeSystem = -1;
constexpr uint8_t kEndTag = kTagUndefined;
constexpr int32_t kMapSize = 256;
constexpr int32_t kPictureHeader = 10;
// Leaves room for the ending zero in the 33-byte buffer of CMD_MAP_FILE_TYPE.
constexpr int32_t kDescriptionMax = 31;

// The file dialog's filter for a type: its description and extension from
// the file-type table, every file for '@@@@' or a type not in it.
std::string DialogFilter(OSType type) {
  BuildFileTypeTable();
  for (int32_t i = 0; type != kAnyType && i < FileTypeCount(); ++i) {
    const FileTypeEntry* e = FileTypeAt(i);
    if (e->macType != type) continue;
    // An extension may fill its array without an ending zero, so the length is looked for within
    // the array alone.
    std::string extension(e->extension, strnlen(e->extension, sizeof e->extension));
    // The dialog expects pairs of shown text and pattern, each ended by a zero, with one more zero
    // after the last. A description "Text" with the extension "txt" gives "Text (*.txt)", zero,
    // "*.txt", zero, zero.
    return std::string(e->description) + " (*." + extension + ")" + '\0' + "*." + extension + '\0' + '\0';
  }
  return std::string("*.*") + '\0' + "*.*" + '\0' + '\0';
}

// Asks the user for a document; false when the dialog is cancelled.
bool AskForDocument(OSType type, bool forSave, StringPtr name, FileSpec* spec) {
  // The dialog structure holds a pointer into this string, so it must live until the dialog
  // returns.
  const std::string filter = DialogFilter(type);
  char path[1024] = {0};
  win::OPENFILENAMEA dialog = {};
  dialog.structSize = sizeof dialog;
  dialog.filter = filter.c_str();
  dialog.filterIndex = 1;
  dialog.file = path;
  dialog.maxFile = sizeof path;
  const win::BOOL chosen = forSave ? win::GetSaveFileNameA(&dialog) : win::GetOpenFileNameA(&dialog);
  if (!chosen) return false;
  const OSErr err = SpecFromNativePath(path, spec);
  // A document to be saved need not exist yet, so not found is accepted here; other failures count
  // as if the user had cancelled.
  if (err != 0 && err != kNotFound) return false;
  std::memcpy(name, spec->name, size_t(spec->name[0]) + 1);
  return true;
}

}  // namespace

// Takes the name from parameter n and turns it into a file; an empty or unusable name brings up
// the dialog. On true, name and spec are both set. The document variable is set as well when a
// full path can be made, but failing to make one does not undo the choice.
bool ChooseCommandDocument(CommandFrame* f, int16_t n, OSType type, bool forSave, bool mustExist,
                           StringPtr name, FileSpec* spec) {
  CommandParamText(f, n, name);
  bool named = name[0] != 0;
  if (named) {
    int16_t volume = 0;
    int32_t folder = 0;
    DocumentFolder(name, &volume, &folder);
    const OSErr err = MakeFileSpec(volume, folder, name, spec);
    // A name that cannot be a document, or a document that must exist and
    // does not, is asked for again.
    named = err == 0 || (err == kNotFound && !mustExist);
  }
  if (!named && !AskForDocument(type, forSave, name, spec)) return false;
  Str255 path;
  if (GetFullPathPStr(path, spec) == 0) SetDocumentVariable(path);
  return true;
}

namespace {

enum class Choice { kChosen, kCancelled };

Choice ChooseDocument(CommandFrame* f, int16_t n, StringPtr name, FileSpec* spec, bool mustExist,
                      OSType type = kAnyType, bool forSave = false) {
  return ChooseCommandDocument(f, n, type, forSave, mustExist, name, spec) ? Choice::kChosen
                                                                            : Choice::kCancelled;
}

// The name as the error dialog shows it: 80 characters at most.
void RaiseWithName(int16_t message, OSErr err, ConstStringPtr name) {
  // Works on a copy, since the caller's name has to stay whole. Shortening the length byte is
  // enough to cut a counted string.
  Str255 shown;
  std::memcpy(shown, name, size_t(name[0]) + 1);
  if (shown[0] > 80) shown[0] = 80;
  RaiseErrorWithName(message, err, shown);
}

// Creates the file, replacing one of that name.
OSErr CreateReplacing(const FileSpec* spec, OSType type) {
  // Only a name already taken leads to deletion and a second try; any other error goes back at
  // once with the existing file left alone.
  OSErr err = CreateFileFromSpec(spec, kServerCreator, type, 0);
  if (err == kDuplicate) {
    err = DeleteFileFromSpec(spec);
    if (err == 0) err = CreateFileFromSpec(spec, kServerCreator, type, 0);
  }
  return err;
}

// A document's number is given to the language as a time value, and CMD_CLOSE_DOCUMENT takes it
// back in that form. 0 stands for no document.
void SetResultDocument(CommandFrame* f, int16_t file) {
  if (!f->result) return;
  ClearValue(f->result);
  MakeTimeValue(f->result, file);
}

// In the answer 1 is reading, 2 writing and 3 both. A mode outside the list asks for both first.
int8_t PermissionOf(int16_t mode) {
  switch (mode) {
    case kModeReadWrite: return 3;
    case kModeWrite: return 2;
    case kModeRead: return 1;
    default: return 3;
  }
}

// Whatever the system grants: reading and writing, else reading.
OSErr OpenWithMode(const FileSpec* spec, int16_t mode, int16_t* file) {
  OSErr err = OpenDataForkFromSpec(spec, PermissionOf(mode), file);
  // The second try, for reading alone, is made only when no definite mode was asked for; with mode
  // 0, 1 or 2 the first error stands. A missing file is not tried again.
  if (err != 0 && err != kNotFound && mode != kModeReadWrite && mode != kModeWrite && mode != kModeRead)
    err = OpenDataForkFromSpec(spec, 1, file);
  return err;
}

enum class DocumentVerb { kOpen, kAppend, kCreate };

// Serves open, append and create, which differ in their defaults, in whether the file is made
// first and in where the position starts. OK and the result are set to 0 at once, so a cancelled
// dialog or an error leaves them that way.
void OpenDocumentCommand(CommandFrame* f, DocumentVerb verb) {
  SetOKValue(0);
  SetResultDocument(f, 0);
  OSType type = verb == DocumentVerb::kCreate ? kTextType : kAnyType;
  int16_t mode = verb == DocumentVerb::kAppend ? kModeReadWrite : kModeSystem;
  TaggedValue* second = CommandParamValue(f, 2);
  // A number as the second parameter is a mode, anything else is read as a file type.
  if (second && (second->tag == kTagReal || second->tag == kTagLongint)) {
    mode = int16_t(CommandParamLong(f, 2));
    // Appending opens for reading and writing unless a mode says otherwise.
    if (verb == DocumentVerb::kAppend && (mode < kModeReadWrite || mode > kModeChooseOnly)) mode = kModeReadWrite;
  } else if (second) {
    Str255 text;
    CommandParamText(f, 2, text);
    type = 0;
    // Packs the characters with the first in the highest byte, so "TEXT" becomes 0x54455854. Three
    // characters leave the lowest byte 0; fewer than three leave the type 0.
    if (text[0] >= 3) type = (uint32_t(text[1]) << 24) | (uint32_t(text[2]) << 16) | (uint32_t(text[3]) << 8) |
                             (text[0] >= 4 ? text[4] : 0);
  }
  int32_t third = 0;
  // Only opening takes a mode as the third parameter, and it wins over a number given as the
  // second.
  if (verb == DocumentVerb::kOpen && CommandParamLongIfGiven(f, 3, &third)) mode = int16_t(third);
  Str255 name;
  FileSpec spec{};
  const bool create = verb == DocumentVerb::kCreate;
  const bool mustExist = !create && mode == kModeChooseOnly;
  if (ChooseDocument(f, 1, name, &spec, mustExist, type, create) == Choice::kCancelled) return;
  if (verb == DocumentVerb::kCreate) {
    // The mark for any type is meant for the dialog and is not a type a file can carry, so a text
    // file is made instead.
    const OSErr err = CreateReplacing(&spec, type == kAnyType ? kTextType : type);
    if (err != 0) return RaiseWithName(kMsgCreate, err, name);
  }
  if (mode == kModeChooseOnly) return SetOKValue(1);
  int16_t file = 0;
  OSErr err = OpenWithMode(&spec, mode, &file);
  if (err != 0) return RaiseWithName(kMsgOpen, err, name);
  // A document whose end cannot be read (past 2 GiB) is not written into
  // at a guessed place.
  int32_t position = 0;
  // Opening and creating keep position 0; appending moves to the end of the file.
  if (verb == DocumentVerb::kAppend) err = FileGetEOF(file, &position);
  if (err == 0) err = FileSetPos(position, file);
  if (err != 0) {
    (void)FileClose(file);  // the first failure is the one raised
    return RaiseWithName(kMsgOpen, err, name);
  }
  // Listing comes last, once nothing can fail any more: CMD_CLOSE_DOCUMENT finds documents through
  // this list, and a file that failed above has already been closed.
  ListDocument(file);
  SetOKValue(1);
  SetResultDocument(f, file);
}

void CMD_OPEN_DOCUMENT(CommandFrame* f) { OpenDocumentCommand(f, DocumentVerb::kOpen); }
void CMD_APPEND_DOCUMENT(CommandFrame* f) { OpenDocumentCommand(f, DocumentVerb::kAppend); }
void CMD_CREATE_DOCUMENT(CommandFrame* f) { OpenDocumentCommand(f, DocumentVerb::kCreate); }

// Only a listed document closes: the number of a file the server itself
// keeps open is unknown here.
void CMD_CLOSE_DOCUMENT(CommandFrame* f) {
  TaggedValue* v = CommandParamValue(f, 1);
  if (!v) return;
  OSErr err = CloseListedDocument(int16_t(v->tag == kTagTime ? ValueTime(v) : CommandParamLong(f, 1)));
  // A number that is not in the list is passed over in silence; only a real failure to close is
  // raised.
  if (err && err != kUnknownDocument) RaiseCommandError(err, f);
}

void CMD_DELETE_DOCUMENT(CommandFrame* f) {
  SetOKValue(0);
  // The name is taken as it is: no dialog offers a document to delete.
  Str255 name;
  CommandParamText(f, 1, name);
  int16_t volume = 0;
  int32_t folder = 0;
  DocumentFolder(name, &volume, &folder);
  FileSpec spec{};
  // An empty name counts as a document not found, so nothing is looked up or deleted for it.
  OSErr err = name[0] == 0 ? kNotFound : MakeFileSpec(volume, folder, name, &spec);
  if (err == 0) err = DeleteFileFromSpec(&spec);
  if (err == kNotFound) return RaiseWithName(kMsgDelete, kNotFound, name);
  // Whatever else went wrong, the user sees the file as busy; the true code is not shown.
  if (err != 0) return RaiseWithName(kMsgDelete, kBusy, name);
  SetOKValue(1);
}

// Puts the high byte first whatever the machine's own order, so 0x0102 is written as 01 02 and
// documents can be moved between machines.
void AppendBE16(std::string* out, uint16_t v) {
  uint8_t b[2];
  StoreBE16(b, v);
  out->append(reinterpret_cast<const char*>(b), 2);
}

void AppendBE32(std::string* out, uint32_t v) {
  uint8_t b[4];
  StoreBE32(b, v);
  out->append(reinterpret_cast<const char*>(b), 4);
}

// Bytes of a picture or BLOB handle, the declared size bounded by the
// handle's own.
std::string DataBytes(const TaggedValue* v) {
  Handle h = ValueDataHandle(v);
  if (!h || !*h) return std::string();
  int32_t size = int32_t(ValueDataSize(v));
  // A size above 2147483647 turns negative in the cast, so it is caught here along with one larger
  // than the block.
  if (size > HandleByteSize(h) || size < 0) size = HandleByteSize(h);
  return std::string(*h, size_t(size));
}

// A picture's header (size and frame, five 16-bit values) in big-endian.
void SwapPictureHeader(std::string* bytes) {
  // Swaps the two bytes of each pair within the first ten. Doing it twice restores the data, so
  // one routine serves both writing and reading; a picture shorter than the header has just its
  // whole pairs swapped.
  for (int32_t i = 0; i + 1 < kPictureHeader && size_t(i + 1) < bytes->size(); i += 2)
    std::swap((*bytes)[size_t(i)], (*bytes)[size_t(i + 1)]);
}

// Null means either no bytes or no memory; a caller that must tell them apart looks at whether
// bytes was empty.
Handle HandleOf(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (h) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Writes the temporary copy; false (error and OK 0 set) when a write fails.
bool WriteVariables(CommandFrame* f, int16_t file, ConstStringPtr name) {
  for (int16_t n = 2; n <= f->count && LastRuntimeError == 0; ++n) {
    SetOKValue(1);
    VariableRef ref;
    // A parameter that does not refer to a variable is passed over and leaves no entry in the
    // document.
    if (!TokenVariableRef(CommandParamToken(f, n), &ref)) continue;
    TaggedValue value;
    // The answer tells whether value holds a copy, and DropParamRead needs it to know how to let
    // the value go.
    const bool copy = ReadParamVariable(&ref, &value);
    std::string bytes;
    AppendVariableDocumentValue(&value, &bytes);
    // The bytes are on their own by now, so the value can be dropped before the write and a
    // failing write has nothing left to release.
    DropParamRead(&value, copy);
    const OSErr err = FileWrite(bytes.data(), int32_t(bytes.size()), file);
    if (err != 0) {
      RaiseWithName(kMsgSaveWrite, err, name);
      SetOKValue(0);
      return false;
    }
  }
  const uint8_t end[2] = {kEndTag, 0};
  const OSErr err = FileWrite(end, 2, file);
  if (err != 0) {
    RaiseWithName(kMsgSaveWrite, err, name);
    SetOKValue(0);
    return false;
  }
  // A run-time error while reading a variable also ends the loop. The end mark is still written
  // then, but false makes the caller throw the file away.
  return LastRuntimeError == 0;
}

// The temporary file beside a document: its name cut to leave room for the
// mark, in the same folder, so that the replacement is one rename.
FileSpec TemporaryBeside(const FileSpec& spec) {
  static const char kMark[] = ".qzsave~";
  FileSpec temp = spec;
  // The mark has 8 characters, which leaves 55 of the 63 for the name: a name of 60 is cut to 55
  // and ends up at 63, one of 10 becomes 18.
  const int32_t room = 63 - int32_t(sizeof kMark - 1);
  const int32_t keep = spec.name[0] < room ? spec.name[0] : room;
  temp.name[0] = uint8_t(keep + int32_t(sizeof kMark - 1));
  std::memcpy(temp.name + 1 + keep, kMark, sizeof kMark - 1);
  return temp;
}

// Writes to a temporary file, closes it and only then puts it in place of the document, so a
// failure while writing leaves an older document of that name as it was.
void CMD_SAVE_VARIABLES(CommandFrame* f) {
  SetOKValue(0);
  Str255 name;
  FileSpec spec{};
  if (ChooseDocument(f, 1, name, &spec, false, kVariablesType, true) == Choice::kCancelled) return;
  const FileSpec temp = TemporaryBeside(spec);
  OSErr err = CreateReplacing(&temp, kVariablesType);
  int16_t file = 0;
  if (err == 0) err = OpenDataForkFromSpec(&temp, 3, &file);
  if (err != 0) {
    // Removing the temporary after a failure, whose error is raised.
    (void)DeleteFileFromSpec(&temp);
    return RaiseWithName(kMsgSaveOpen, err, name);
  }
  const bool written = WriteVariables(f, file, name);
  // Closing comes before the replacement on every path. An error here counts as a failed write,
  // since data may still have been on its way to the disk.
  err = FileClose(file);
  if (written && err != 0) {
    RaiseWithName(kMsgSaveWrite, err, name);
    SetOKValue(0);
  }
  // The temporary is removed after a failure; the failure's error is the one raised.
  if (!written || err != 0) {
    (void)DeleteFileFromSpec(&temp);
    return;
  }
  // From here on the new document stands under its own name; before this line the old one is
  // untouched.
  err = ReplaceFileFromSpec(&temp, &spec);
  if (err != 0) {
    (void)DeleteFileFromSpec(&temp);
    RaiseWithName(kMsgSaveWrite, err, name);
    SetOKValue(0);
    return;
  }
  // The replacement is already done, so a failure here does not bring the old document back; it is
  // reported because the new one may not be on the disk yet.
  if (OSErr flushed = FlushDatabaseFiles()) {
    RaiseWithName(kMsgSaveWrite, flushed, name);
    SetOKValue(0);
  }
}

// Reads exactly count bytes, never past the file's end.
OSErr ReadExactly(int16_t file, int32_t length, int32_t* position, void* buffer, int32_t count) {
  // Compares with what is left rather than adding to the position, which could overflow. With
  // length 100 and position 98 a request for 4 is refused and nothing is read.
  if (count < 0 || count > length - *position) return kEndOfFile;
  if (count == 0) return 0;
  const OSErr err = FileRead(buffer, count, file);
  // The position moves only with a successful read, which keeps it in step with the file's own.
  if (err == 0) *position += count;
  return err;
}

// One value of a variables document; *end for the end mark.
OSErr ReadVariableValue(int16_t file, int32_t length, int32_t* at, TaggedValue* value, bool* end) {
  // Each value starts with its tag and a byte that is not looked at; the data that follows depends
  // on the tag.
  uint8_t head[2];
  OSErr err = ReadExactly(file, length, at, head, 2);
  if (err != 0) return err;
  // The value owns nothing until its data has been read, so an error return leaves the caller no
  // handle to release.
  MakeUndefinedValue(value);
  *end = head[0] == kEndTag;
  uint8_t b[10];
  switch (head[0]) {
    case kTagReal: {
      if ((err = ReadExactly(file, length, at, b, 10)) != 0) return err;
      Extended80 e;
      std::memcpy(e.bytes, b, 10);
      double x = 0;
      Extended80ToDouble(&e, &x);
      MakeRealValue(value, x);
      return 0;
    }
    case kTagText: {
      if ((err = ReadExactly(file, length, at, b, 2)) != 0) return err;
      std::string bytes(LoadBE16(b), '\0');
      if ((err = ReadExactly(file, length, at, bytes.data(), int32_t(bytes.size()))) != 0) return err;
      SetValueTextBytes(value, bytes.data(), int32_t(bytes.size()));
      return 0;
    }
    // Six bytes hold day, month and year in the order AppendVariableDocumentValue writes them.
    case kTagDate:
      if ((err = ReadExactly(file, length, at, b, 6)) != 0) return err;
      MakeDateValue(value, DateRec{int16_t(LoadBE16(b)), int16_t(LoadBE16(b + 2)), int16_t(LoadBE16(b + 4))});
      return 0;
    // The first of the two bytes decides; the second is filler.
    case kTagBoolean:
      if ((err = ReadExactly(file, length, at, b, 2)) != 0) return err;
      MakeBooleanValue(value, b[0] != 0);
      return 0;
    case kTagLongint:
    case kTagTime:
      if ((err = ReadExactly(file, length, at, b, 4)) != 0) return err;
      if (head[0] == kTagLongint) MakeLongintValue(value, int32_t(LoadBE32(b)));
      else MakeTimeValue(value, int32_t(LoadBE32(b)));
      return 0;
    case kTagPicture:
    case kTagBlob: {
      if ((err = ReadExactly(file, length, at, b, 4)) != 0) return err;
      const uint32_t size = LoadBE32(b);
      // The size comes from the file, so it is compared with the bytes left before memory is set
      // aside. A damaged document claiming 4 billion bytes ends here, and the casts to int32_t
      // below cannot overflow.
      if (size > uint32_t(length - *at)) return kEndOfFile;
      std::string bytes(size, '\0');
      if ((err = ReadExactly(file, length, at, bytes.data(), int32_t(size))) != 0) return err;
      // Brings the header back from big-endian, undoing the swap made when saving.
      if (head[0] == kTagPicture) SwapPictureHeader(&bytes);
      Handle h = HandleOf(bytes);
      // Bytes without a handle mean memory ran out; an empty picture or BLOB goes on with size 0
      // and a null handle.
      if (!bytes.empty() && !h) return -108;
      value->tag = head[0];
      SetValueDataSize(value, h ? size : 0);
      SetValueDataHandle(value, h);
      return 0;
    }
    case kTagFixedString: {
      if ((err = ReadExactly(file, length, at, b, 2)) != 0) return err;
      const int32_t capacity = LoadBE16(b);
      std::string bytes(size_t(capacity) + 1, '\0');
      // The whole capacity is stored along with the length byte, however short the text, and must
      // be read in full for the next value to start at the right place. Capacity 20 means 21 bytes
      // here, even for "abc".
      if ((err = ReadExactly(file, length, at, bytes.data(), capacity + 1)) != 0) return err;
      Str255 text;
      // The length byte is held to the capacity and the new capacity to 1 to 255, so neither
      // number from the file can go beyond the string's buffer.
      const int32_t used = uint8_t(bytes[0]) < capacity ? uint8_t(bytes[0]) : capacity;
      text[0] = uint8_t(used > 255 ? 255 : used);
      std::memcpy(text + 1, bytes.data() + 1, text[0]);
      MakeFixedStringValue(value, text, int16_t(capacity < 1 ? 1 : capacity > 255 ? 255 : capacity));
      return 0;
    }
    // The end mark and unknown tags come here with the value still undefined and nothing read
    // beyond the two head bytes.
    default:
      return 0;
  }
}

// Hands the stored values to the variables in order, the first value to parameter 2. When the end
// mark comes early, the remaining variables keep their contents and OK stays 1.
void CMD_LOAD_VARIABLES(CommandFrame* f) {
  SetOKValue(0);
  Str255 name;
  FileSpec spec{};
  if (ChooseDocument(f, 1, name, &spec, false, kVariablesType) == Choice::kCancelled) return;
  int16_t file = 0;
  OSErr err = OpenDataForkFromSpec(&spec, 1, &file);
  // A missing document is no error: the command returns quietly with OK at 0.
  if (err == kNotFound) return;
  if (err != 0) return RaiseWithName(kMsgLoad, err, name);
  int32_t length = 0;
  err = FileGetEOF(file, &length);
  if (err == 0) err = FileSetPos(0, file);
  if (err != 0) {
    (void)FileClose(file);  // the first failure is the one raised
    return RaiseWithName(kMsgLoad, err, name);
  }
  SetOKValue(1);
  int32_t at = 0;
  for (int16_t n = 2; n <= f->count && LastRuntimeError == 0; ++n) {
    TaggedValue value;
    bool end = false;
    err = ReadVariableValue(file, length, &at, &value, &end);
    if (err != 0) {
      RaiseWithName(kMsgLoad, err, name);
      SetOKValue(0);
      break;
    }
    if (end) break;
    // A value of a kind the document does not carry takes its variable's
    // place without changing it.
    if (value.tag == kTagUndefined) continue;
    // The value is given up to AssignReceivedValue whatever it answers, so nothing has to be
    // released when the loop stops.
    if (!AssignReceivedValue(f, n, &value)) break;
  }
  // The document was only read: closing it changes nothing on the disk.
  (void)FileClose(file);
}

// Replaces the 256-byte table for one direction of the process's channel: input from direction 1
// upwards, output for 0, negative numbers or none given.
void CMD_LOAD_CHARACTER_MAP(CommandFrame* f) {
  SetOKValue(0);
  int32_t direction = 0;
  CommandParamLongIfGiven(f, 2, &direction);
  CommandProcessBlock* block = CurrentCommandBlock();
  uint8_t* map = direction >= 1 ? block->channelInputMap : block->channelOutputMap;
  uint8_t* custom = direction >= 1 ? &block->channelInputMapSet : &block->channelOutputMapSet;
  // A keyword in place of the name turns the custom map off. Only the flag is cleared; the bytes
  // of the map stay as they are.
  if (CommandParamIsKeyword(f, 1)) {
    *custom = 0;
    return SetOKValue(1);
  }
  Str255 name;
  FileSpec spec{};
  if (ChooseDocument(f, 1, name, &spec, false, kMapType) == Choice::kCancelled) return;
  int16_t file = 0;
  OSErr err = OpenDataForkFromSpec(&spec, 1, &file);
  if (err != 0) return RaiseWithName(kMsgMap, err, name);
  // The file goes into this buffer first, so one that is too short or fails halfway leaves the map
  // in use unchanged. Anything after the first 256 bytes is not read.
  uint8_t loaded[kMapSize];
  int32_t length = 0;
  err = FileGetEOF(file, &length);
  int32_t at = 0;
  if (err == 0) err = ReadExactly(file, length, &at, loaded, kMapSize);
  // The map was only read: closing it changes nothing on the disk.
  (void)FileClose(file);
  if (err != 0) return RaiseWithName(kMsgMap, err, name);
  std::memcpy(map, loaded, kMapSize);
  *custom = 1;
  SetOKValue(1);
}

void CMD_MAP_FILE_TYPE(CommandFrame* f) {
  Str255 type, extension, description;
  CommandParamText(f, 1, type);
  CommandParamText(f, 2, extension);
  description[0] = 0;
  CommandParamTextIfGiven(f, 3, description);
  // The type must have exactly four characters because LoadBE32 below reads four bytes from it.
  if (type[0] != 4) return RaiseCommandError(kErrFileTypeLength, f);
  // This test has to come before the copy into ext, which has room for four bytes and no check of
  // its own.
  if (!FileTypeExtensionUsable(extension + 1, extension[0])) return RaiseCommandError(kErrExtension, f);
  if (description[0] > kDescriptionMax) description[0] = kDescriptionMax;
  // Zeros fill what a shorter extension leaves, so "txt" is passed on as t, x, t, 0.
  uint8_t ext[4] = {0};
  std::memcpy(ext, extension + 1, extension[0]);
  uint8_t text[33] = {0};
  std::memcpy(text, description + 1, description[0]);
  AddFileTypeMapping(LoadBE32(type + 1), ext, text);
}

// The result is emptied and OK set to 0 before the dialog opens, so cancelling leaves an empty
// text.
void CMD_SELECT_FOLDER(CommandFrame* f) {
  if (f->result) SetValueText(f->result, reinterpret_cast<const unsigned char*>(""));
  SetOKValue(0);
  Str255 title;
  title[0] = 0;
  CommandParamTextIfGiven(f, 1, title);
  // The dialog wants a zero-ended string while the title is a counted one, so it is copied into a
  // form that has the ending zero.
  const std::string shown(reinterpret_cast<const char*>(title + 1), title[0]);
  char path[256] = {0};
  if (!win::BrowseForFolderA(shown.c_str(), path, sizeof path)) return;
  if (f->result) SetValueTextBytes(f->result, path, int32_t(std::strlen(path)));
  SetOKValue(1);
}

struct DocumentEntry {
  int16_t number;
  CommandImplementation run;
};

// Joins each command to the number it is registered under. A command added to the code needs a row
// here to become reachable.
const DocumentEntry kDocumentCommands[] = {
    {74, CMD_LOAD_VARIABLES},   {75, CMD_SAVE_VARIABLES},   {159, CMD_DELETE_DOCUMENT}, {205, CMD_LOAD_CHARACTER_MAP},
    {264, CMD_OPEN_DOCUMENT},   {265, CMD_APPEND_DOCUMENT}, {266, CMD_CREATE_DOCUMENT}, {267, CMD_CLOSE_DOCUMENT},
    {366, CMD_MAP_FILE_TYPE},    {670, CMD_SELECT_FOLDER},
};

// The kinds that may stand in for one another when a loaded value meets a variable of another
// number kind.
bool IsNumberTag(uint8_t tag) { return tag == kTagReal || tag == kTagLongint || tag == kTagTime; }
bool IsTextTag(uint8_t tag) { return tag == kTagText || tag == kTagFixedString; }

}  // namespace

// Writes the tag, a zero byte and then the data, numbers with the high byte first: a longint of
// 258 ends in 00 00 01 02. Kinds without a case get the two head bytes alone.
void AppendVariableDocumentValue(const TaggedValue* value, std::string* out) {
  out->push_back(char(value->tag));
  out->push_back(0);
  switch (value->tag) {
    case kTagReal: {
      const double x = ValueReal(value);
      Extended80 e;
      DoubleToExtended80(&x, &e);
      out->append(reinterpret_cast<const char*>(e.bytes), 10);
      break;
    }
    case kTagText: {
      Handle h = ValueTextHandle(value);
      int32_t length = h && *h ? ValueTextLength(value) : 0;
      // The count written must match the bytes that follow, so it is held to the handle's block
      // before either goes out.
      if (h && length > HandleByteSize(h)) length = HandleByteSize(h);
      AppendBE16(out, uint16_t(length));
      if (length > 0) out->append(*h, size_t(length));
      break;
    }
    case kTagDate: {
      const DateRec d = ValueDate(value);
      AppendBE16(out, uint16_t(d.day));
      AppendBE16(out, uint16_t(d.month));
      AppendBE16(out, uint16_t(d.year));
      break;
    }
    case kTagBoolean:
      out->push_back(char(ValueBoolean(value) ? 1 : 0));
      out->push_back(0);
      break;
    case kTagLongint:
    case kTagTime:
      AppendBE32(out, uint32_t(ValueLongint(value)));
      break;
    case kTagPicture:
    case kTagBlob: {
      std::string bytes = DataBytes(value);
      if (value->tag == kTagPicture) SwapPictureHeader(&bytes);
      AppendBE32(out, uint32_t(bytes.size()));
      *out += bytes;
      break;
    }
    case kTagFixedString: {
      const uint16_t capacity = ValueStringLength(value);
      AppendBE16(out, capacity);
      // Unused places are written as zeros, so an entry's size depends on the capacity and not on
      // the text. Capacity 5 with "ab" gives 00 05, 02, 61 62, 00 00 00.
      std::string buffer(size_t(capacity) + 1, '\0');
      ConstStringPtr s = ValueString(value);
      const size_t used = s[0] < capacity ? s[0] : capacity;
      buffer[0] = char(used);
      std::memcpy(buffer.data() + 1, s + 1, used);
      *out += buffer;
      break;
    }
    default:
      break;
  }
}

// Gives a received value to the variable at parameter n, converting among number kinds or among
// text kinds where the two differ. Whether it answers true or false, received no longer owns a
// handle afterwards, so the caller must not use or release its data.
bool AssignReceivedValue(CommandFrame* frame, int16_t n, TaggedValue* received) {
  Token* t = CommandParamVariable(frame, n);
  if (!t) {
    ClearValue(received);
    return false;
  }
  LanguageState* state = CurrentLanguageState();
  TaggedValue* current = &state->currentValue;
  TaggedValue* out = &state->newValue;
  MakeUndefinedValue(out);
  VariableRef ref;
  TokenVariableRef(t, &ref);
  const uint8_t want = current->tag;
  // An array element, a variable without a kind yet and one of the same kind take the value as it
  // comes; the branches below deal with a whole variable of another kind.
  if (ref.element != -1 || want == kTagUndefined || want == received->tag) {
    // The bytes are moved and the source made undefined, so the handle inside has one owner and is
    // not released twice.
    std::memcpy(out, received, sizeof *out);
    MakeUndefinedValue(received);
    if (want == kTagFixedString && ref.element == -1) {
      // keeps the variable's capacity
      Str255 text;
      // The text is set aside first because MakeFixedStringValue writes over the very value it
      // would otherwise be reading. A string of capacity 20 loaded into a variable of 10 ends with
      // capacity 10.
      std::memcpy(text, ValueString(out), size_t(ValueString(out)[0]) + 1);
      MakeFixedStringValue(out, text, int16_t(ValueStringLength(current)));
    }
  } else if (want == kTagReal && IsNumberTag(received->tag)) {
    MakeRealValue(out, ValueAsNumber(received));
  } else if ((want == kTagLongint || want == kTagTime) && IsNumberTag(received->tag)) {
    const double x = ValueAsNumber(received);
    // A real goes through RealToLong; a longint or time is taken as the integer it already is.
    const int32_t number = received->tag == kTagReal ? RealToLong(&x) : ValueLongint(received);
    if (want == kTagLongint) MakeLongintValue(out, number);
    else MakeTimeValue(out, number);
  } else if ((want == kTagText || want == kTagFixedString) && IsTextTag(received->tag)) {
    // The wanted kind, and for a fixed string its capacity, must be in place before ConvertValue,
    // which takes out as its target.
    out->tag = want;
    if (want == kTagFixedString) SetValueStringLength(out, ValueStringLength(current));
    ConvertValue(received, out);
    ClearValue(received);
  } else {
    // Text meant for a number or a picture meant for a date ends here: the value is released, the
    // variable keeps its contents and a type mismatch is raised.
    ClearValue(received);
    current->tag = kTagUndefined;  // a whole read: the variable's own handles
    RaiseCommandError(kErrTypeMismatch, frame);
    return false;
  }
  // Each accepted branch has left its value in newValue, and this call carries it into the
  // variable.
  StoreParamVariable(t);
  return true;
}

// Has to run once at start, before a document command is called; it also installs the routines
// that close documents.
void RegisterDocumentCommands() {
  for (const DocumentEntry& e : kDocumentCommands) SetCommandImplementation(e.number, e.run);
  InstallDocumentClosers();
}
