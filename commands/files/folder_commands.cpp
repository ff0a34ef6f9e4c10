#include "commands/files/folder_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/documents/document_list.h"
#include "commands/documents/file_types.h"
#include "commands/files/database_folder.h"
#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_files.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_folders.h"
#include "platform/base/endian.h"
#include "platform/tbx/layer_start.h"
#include "commands/records/table_parameters.h"
#include "platform/text/charsets.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

constexpr OSErr kFileNotFound = -43;
constexpr OSErr kFolderBusy = -47;
constexpr OSErr kBadFileName = -37;
constexpr OSErr kBadVolume = -35;
constexpr int16_t kMsgSetLoad = 31;
constexpr int16_t kMsgSetSave = 32;
constexpr int16_t kMsgProperties = 75;
constexpr int16_t kMsgCreateFolder = 103;
constexpr int16_t kMsgListFolder = 104;
constexpr int16_t kMsgMove = 109;
constexpr int16_t kMsgCopyOrDelete = 110;
constexpr int64_t kFileTimeUnixOffset = 11644473600;  // seconds from 1601 to 1970
constexpr int64_t kFileTimeUnitsPerSecond = 10000000;

bool FileCommandRaised() { return LastRuntimeError != 0; }

OSErr OSErrFromWindows(uint32_t error) {
  switch (error) {
    case 0: return 0;
    case 2: return kFileNotFound;
    case 3: return -120;
    case 5: return -5000;
    case 32: return -49;
    case 80:
    case 183: return -48;
    case 145: return kFolderBusy;
    case 17: return -1302;
    default: return -36;
  }
}

void RaiseWithPath(int16_t message, OSErr err, ConstStringPtr name) {
  Str255 shown;
  std::memcpy(shown, name, size_t(name[0]) + 1);
  if (shown[0] > 80) shown[0] = 80;
  EngineError = err;
  RaiseErrorWithName(message, err, shown);
}

void AppendNative(const char* native) {
  Str255 text;
  const size_t length = std::min<size_t>(std::strlen(native), 255);
  text[0] = uint8_t(length);
  TextFromNative(native, text + 1, int32_t(length));
  AppendTextArrayElement(text);
}

// --- Times: FILETIME <-> the language's date and time in local time ----------

int64_t LocalOffsetSeconds() {
  uint32_t local = 0;
  (void)ReadClockSeconds(&local);  // reading the clock never fails
  return int64_t(local) - (ReadUnixSeconds() + int64_t(kSecondsFrom1904To1970));
}

void DateTimeOfFileTime(const win::FILETIME& ft, DateTimeRec* date) {
  const int64_t units = int64_t(uint64_t(ft.highDateTime) << 32 | ft.lowDateTime);
  const int64_t unix = units / kFileTimeUnitsPerSecond - kFileTimeUnixOffset;
  LongDateRecord d;
  LongSecondsToLongDate(unix + int64_t(kSecondsFrom1904To1970) + LocalOffsetSeconds(), &d);
  *date = DateTimeRec{d.year, d.month, d.day, d.hour, d.minute, d.second, d.dayOfWeek};
}

win::FILETIME FileTimeOf(const DateTimeRec& date, const DateTimeRec& time) {
  LongDateRecord d = {};
  d.year = date.year;
  d.month = date.month;
  d.day = date.day;
  d.hour = time.hour;
  d.minute = time.minute;
  d.second = time.second;
  int64_t local = 0;
  LongDateToLongSeconds(&d, &local);
  const int64_t unix = local - int64_t(kSecondsFrom1904To1970) - LocalOffsetSeconds();
  const auto units = uint64_t((unix + kFileTimeUnixOffset) * kFileTimeUnitsPerSecond);
  return win::FILETIME{uint32_t(units), uint32_t(units >> 32)};
}

// --- Volumes ----------------------------------------------------------------

void CMD_VOLUME_LIST(CommandFrame* f) {
  SizeTextArrayParam(f, 1, 0);
  if (FileCommandRaised()) return;
  const uint32_t drives = win::GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(drives & (1u << i))) continue;
    const char root[4] = {char('A' + i), ':', '\\', 0};
    const uint32_t type = win::GetDriveTypeA(root);
    if (type == win::DRIVE_UNKNOWN || type == win::DRIVE_NO_ROOT_DIR) continue;
    AppendNative(root);
  }
  StoreTextArrayParam(f, 1);
}

void CMD_VOLUME_INFORMATION(CommandFrame* f) {
  Str255 name;
  std::string path;
  if (!NativePathParam(f, 1, name, &path)) return;
  std::string root = path;
  if (root.compare(0, 2, "\\\\") != 0) root = path.empty() ? std::string("C:\\") : path.substr(0, 1) + ":\\";
  uint64_t freeToCaller = 0, total = 0, totalFree = 0;
  const uint32_t mode = win::SetErrorMode(1);
  const bool ok = win::GetDiskFreeSpaceExA(root.c_str(), &freeToCaller, &total, &totalFree);
  win::SetErrorMode(mode);
  if (!ok) {
    const uint32_t type = win::GetDriveTypeA(root.c_str());
    if (type != 2 && type != 5 && win::GetLastError() != 1005) return RaiseWithPath(kMsgListFolder, kBadVolume, name);
    total = freeToCaller = 0;
  }
  SetParamVariableReal(f, 2, double(total));
  SetParamVariableReal(f, 3, double(total - std::min(total, freeToCaller)));
  SetParamVariableReal(f, 4, double(freeToCaller));
}

// --- Listing --------------------------------------------------------------------

void ListFolder(CommandFrame* f, bool folders) {
  SetOKValue(0);
  Str255 name;
  std::string path;
  if (!NativePathParam(f, 1, name, &path)) return;
  if (path.empty() || path.back() != '\\') path += '\\';
  path += "*.*";
  win::WIN32_FIND_DATAA found;
  win::HANDLE search = win::FindFirstFileA(path.c_str(), &found);
  if (search == win::INVALID_HANDLE_VALUE) return RaiseWithPath(kMsgListFolder, kFileNotFound, name);
  SizeTextArrayParam(f, 2, 0);
  int32_t index = 0;
  do {
    const bool isFolder = (found.fileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
    // "." first and ".." second are the folder and its parent, not entries.
    const bool dots = (index == 0 && std::strcmp(found.fileName, ".") == 0) ||
                      (index == 1 && std::strcmp(found.fileName, "..") == 0);
    ++index;
    if (dots || isFolder != folders) continue;
    AppendNative(found.fileName);
  } while (!FileCommandRaised() && win::FindNextFileA(search, &found));
  win::FindClose(search);
  if (FileCommandRaised()) return;
  StoreTextArrayParam(f, 2);
  if (!FileCommandRaised()) SetOKValue(1);
}

void CMD_FOLDER_LIST(CommandFrame* f) { ListFolder(f, true); }
void CMD_DOCUMENT_LIST(CommandFrame* f) { ListFolder(f, false); }

// --- Folders -------------------------------------------------------------------

void CMD_CREATE_FOLDER(CommandFrame* f) {
  SetOKValue(0);
  Str255 name;
  std::string path;
  if (!NativePathParam(f, 1, name, &path)) return;
  if (path.empty()) return RaiseWithPath(kMsgCreateFolder, kBadFileName, name);
  if (!win::CreateDirectoryA(path.c_str(), nullptr))
    return RaiseWithPath(kMsgCreateFolder, OSErrFromWindows(win::GetLastError()), name);
  SetOKValue(1);
}

// "\\server\share": exactly three backslashes (a final one not counted).
bool IsShareRoot(const std::string& path) {
  std::string p = path;
  if (!p.empty() && p.back() == '\\') p.pop_back();
  if (p.size() < 6 || p.compare(0, 2, "\\\\") != 0) return false;
  return std::count(p.begin(), p.end(), '\\') == 3;
}

void CMD_TEST_PATH_NAME(CommandFrame* f) {
  Str255 name;
  std::string path;
  if (!NativePathParam(f, 1, name, &path)) return;
  int32_t result;
  const uint32_t attributes = path.empty() ? win::INVALID_FILE_ATTRIBUTES : win::GetFileAttributesA(path.c_str());
  if (attributes == win::INVALID_FILE_ATTRIBUTES) {
    result = path.empty() ? kFileNotFound : OSErrFromWindows(win::GetLastError());
    uint64_t a, b, c;
    if (result == kFileNotFound && IsShareRoot(path) && win::GetDiskFreeSpaceExA(path.c_str(), &a, &b, &c))
      result = 0;
  } else {
    result = (attributes & win::FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
  }
  EngineError = 0;
  SetResultLong(f, result);
}

void CMD_DELETE_FOLDER(CommandFrame* f) {
  SetOKValue(0);
  Str255 name;
  std::string path;
  if (!NativePathParam(f, 1, name, &path)) return;
  const uint32_t attributes = path.empty() ? win::INVALID_FILE_ATTRIBUTES : win::GetFileAttributesA(path.c_str());
  if (attributes == win::INVALID_FILE_ATTRIBUTES || !(attributes & win::FILE_ATTRIBUTE_DIRECTORY))
    return RaiseWithPath(kMsgCopyOrDelete, kFileNotFound, name);
  // Only an empty folder goes: nothing inside it, a link least of all, is
  // ever followed or removed.
  if (!win::RemoveDirectoryA(path.c_str())) return RaiseWithPath(kMsgCopyOrDelete, kFolderBusy, name);
  SetOKValue(1);
}

// --- Properties -------------------------------------------------------------------

void CMD_GET_DOCUMENT_PROPERTIES(CommandFrame* f) {
  SetOKValue(0);
  Str255 name;
  std::string path;
  if (!NativePathParam(f, 1, name, &path)) return;
  win::WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !win::GetFileAttributesExA(path.c_str(), 0, &data))
    return RaiseWithPath(kMsgProperties, path.empty() ? kFileNotFound : OSErrFromWindows(win::GetLastError()), name);
  SetParamVariableBoolean(f, 2, (data.fileAttributes & win::FILE_ATTRIBUTE_READONLY) != 0);
  SetParamVariableBoolean(f, 3, (data.fileAttributes & win::FILE_ATTRIBUTE_HIDDEN) != 0);
  DateTimeRec created, written;
  DateTimeOfFileTime(data.creationTime, &created);
  DateTimeOfFileTime(data.lastWriteTime, &written);
  SetParamVariableDate(f, 4, &created);
  SetParamVariableTime(f, 5, &created);
  SetParamVariableDate(f, 6, &written);
  SetParamVariableTime(f, 7, &written);
  if (!FileCommandRaised()) SetOKValue(1);
}

bool SetAttribute(const std::string& path, uint32_t bit, bool on) {
  const uint32_t attributes = win::GetFileAttributesA(path.c_str());
  if (attributes == win::INVALID_FILE_ATTRIBUTES) return false;
  return win::SetFileAttributesA(path.c_str(), on ? attributes | bit : attributes & ~bit);
}

void CMD_SET_DOCUMENT_PROPERTIES(CommandFrame* f) {
  SetOKValue(0);
  Str255 name;
  std::string path;
  if (!NativePathParam(f, 1, name, &path)) return;
  uint8_t locked = 0, invisible = 0;
  const bool lockGiven = CommandParamBooleanIfGiven(f, 2, &locked);
  const bool hideGiven = CommandParamBooleanIfGiven(f, 3, &invisible);
  DateTimeRec cDate, cTime, mDate, mTime;
  const bool datesGiven = CommandParamDateIfGiven(f, 4, &cDate) & CommandParamTimeIfGiven(f, 5, &cTime) &
                          CommandParamDateIfGiven(f, 6, &mDate) & CommandParamTimeIfGiven(f, 7, &mTime);
  if (FileCommandRaised()) return;
  auto fail = [&] { RaiseWithPath(kMsgProperties, OSErrFromWindows(win::GetLastError()), name); };
  if (path.empty()) return RaiseWithPath(kMsgProperties, kFileNotFound, name);
  // The lock goes first and comes back last, so that the other changes can be made.
  if (lockGiven && !locked && !SetAttribute(path, win::FILE_ATTRIBUTE_READONLY, false)) return fail();
  if (hideGiven && !SetAttribute(path, win::FILE_ATTRIBUTE_HIDDEN, invisible != 0)) return fail();
  if (datesGiven) {
    win::HANDLE file = win::CreateFileA(path.c_str(), 0x40000000u, 0, nullptr, 3, 0, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) return fail();
    const win::FILETIME created = FileTimeOf(cDate, cTime);
    const win::FILETIME modified = FileTimeOf(mDate, mTime);
    const bool set = win::SetFileTime(file, &created, &modified, &modified);
    win::CloseHandle(file);
    if (!set) return fail();
  }
  if (lockGiven && locked && !SetAttribute(path, win::FILE_ATTRIBUTE_READONLY, true)) return fail();
  SetOKValue(1);
}

// --- Size and position of documents ---------------------------------------------------

// A document reference of the documents list; -51 (as the engine error) for any other.
bool ListedReference(CommandFrame* f, int16_t n, int16_t* file) {
  const TaggedValue* v = CommandParamValue(f, n);
  const int32_t number = v && v->tag == kTagTime ? ValueTime(v) : CommandParamLong(f, n);
  if (FileCommandRaised()) return false;
  *file = int16_t(number);
  if (number == *file && IsListedDocument(*file)) return true;
  EngineError = kUnknownDocument;
  return false;
}

void CMD_GET_DOCUMENT_SIZE(CommandFrame* f) {
  SetOKValue(0);
  const TaggedValue* given = CommandParamValue(f, 1);
  if (given && given->tag == kTagTime) {
    int16_t file = 0;
    int32_t length = 0;
    if (!ListedReference(f, 1, &file)) return RaiseError(kMsgProperties, kUnknownDocument);
    if (OSErr err = GetEOF(file, &length)) return RaiseError(kMsgProperties, err);
    SetResultReal(f, double(length));
    SetOKValue(1);
    return;
  }
  Str255 name;
  std::string path;
  if (!NativePathParam(f, 1, name, &path)) return;
  win::WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !win::GetFileAttributesExA(path.c_str(), 0, &data))
    return RaiseWithPath(kMsgProperties, path.empty() ? kFileNotFound : OSErrFromWindows(win::GetLastError()), name);
  SetResultReal(f, double(data.fileSizeHigh) * 4294967296.0 + double(data.fileSizeLow));
  SetOKValue(1);
}

void CMD_SET_DOCUMENT_SIZE(CommandFrame* f) {
  SetOKValue(0);
  int16_t file = 0;
  const int32_t size = CommandParamLong(f, 2);
  OSErr err = ListedReference(f, 1, &file) ? SetFileLength(file, size) : kUnknownDocument;
  if (FileCommandRaised()) return;
  EngineError = err;
  if (err) return RaiseError(kMsgProperties, err);
  SetOKValue(1);
}

void CMD_GET_DOCUMENT_POSITION(CommandFrame* f) {
  int16_t file = 0;
  int32_t position = -1;
  if (ListedReference(f, 1, &file)) {
    if (OSErr err = GetFilePosition(file, &position)) {
      EngineError = err;
      position = -1;
    }
  }
  SetResultReal(f, position);
}

void CMD_SET_DOCUMENT_POSITION(CommandFrame* f) {
  int16_t file = 0;
  int32_t offset = CommandParamLong(f, 2);
  int32_t mode = 1;
  CommandParamLongIfGiven(f, 3, &mode);
  if (mode < 1 || mode > 3 || !ListedReference(f, 1, &file)) return;
  int32_t base = 0;
  OSErr err = mode == 2 ? GetEOF(file, &base) : mode == 3 ? GetFilePosition(file, &base) : OSErr(0);
  if (err) {
    EngineError = err;
    return;
  }
  if (int64_t(base) + offset < 0) offset = -base;  // before the start: the mark goes to 0
  EngineError = SetFPos(file, int16_t(mode), offset);
}

// --- Types ---------------------------------------------------------------------------

// The extension of the last path component: up to 4 characters, upper case.
std::string ExtensionOf(ConstStringPtr name) {
  std::string path(reinterpret_cast<const char*>(name + 1), name[0]);
  const size_t slash = path.find_last_of("\\");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
    return {};
  std::string extension = path.substr(dot + 1, 4);
  for (char& c : extension)
    if (uint8_t(c) > 96) c = char(c - 32);
  return extension;
}

void CMD_GET_DOCUMENT_TYPE(CommandFrame* f) {
  Str255 name;
  CommandParamText(f, 1, name);
  if (FileCommandRaised()) return;
  const std::string extension = ExtensionOf(name);
  Str255 result = {0};
  BuildFileTypeTable();
  for (int32_t i = 0; !extension.empty() && i < FileTypeCount(); ++i) {
    const FileTypeEntry* e = FileTypeAt(i);
    std::string mapped(e->extension, strnlen(e->extension, 3));
    for (char& c : mapped)
      if (uint8_t(c) > 96) c = char(c - 32);
    if (mapped == extension.substr(0, 3)) {
      result[0] = 4;
      StoreBE32(result + 1, e->macType);
      return SetResultPString(f, result);
    }
  }
  result[0] = uint8_t(extension.size());
  std::memcpy(result + 1, extension.data(), extension.size());
  SetResultPString(f, result);
}

void CMD_GET_DOCUMENT_CREATOR(CommandFrame* f) {
  Str255 empty = {0};
  SetResultPString(f, empty);
}

void CMD_SET_DOCUMENT_TYPE(CommandFrame* f) {
  SetOKValue(0);
  Str255 name, typeText;
  CommandParamText(f, 1, name);
  CommandParamText(f, 2, typeText);
  if (FileCommandRaised()) return;
  char type[4] = {' ', ' ', ' ', ' '};
  std::memcpy(type, typeText + 1, std::min<size_t>(typeText[0], 4));
  std::string extension(type, 3);
  BuildFileTypeTable();
  const OSType code = LoadBE32(type);
  for (int32_t i = 0; i < FileTypeCount(); ++i) {
    const FileTypeEntry* e = FileTypeAt(i);
    if (e->macType == code) {
      extension.assign(e->extension, strnlen(e->extension, 3));
      break;
    }
  }
  while (!extension.empty() && extension.back() == ' ') extension.pop_back();
  // The new name stays in the document's folder: an extension that could
  // name another place is refused.
  if (extension.find_first_of("\\/:.") != std::string::npos || extension.find('\0') != std::string::npos)
    return RaiseWithPath(kMsgProperties, kBadFileName, name);
  std::string path(reinterpret_cast<const char*>(name + 1), name[0]);
  const size_t tail = path.size() > 5 ? path.size() - 5 : 0;
  const size_t dot = path.find('.', tail);
  const size_t slash = path.find_last_of('\\');
  std::string renamed = path;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) renamed.resize(dot);
  if (!extension.empty()) renamed += "." + extension;
  if (renamed.size() > 255) renamed.resize(255);
  std::string from = path, to = renamed;
  TextToNative(from.data(), from.data(), int32_t(from.size()));
  TextToNative(to.data(), to.data(), int32_t(to.size()));
  if (from != to && !win::MoveFileA(from.c_str(), to.c_str()))
    return RaiseWithPath(kMsgProperties, OSErrFromWindows(win::GetLastError()), name);
  SetOKValue(1);
}

void CMD_NO_OPERATION(CommandFrame*) {}

// --- Copy and move -------------------------------------------------------------------

void CMD_MOVE_DOCUMENT(CommandFrame* f) {
  SetOKValue(0);
  Str255 source, target;
  std::string from, to;
  if (!NativePathParam(f, 1, source, &from) || !NativePathParam(f, 2, target, &to)) return;
  if (from.empty() || to.empty() || !win::MoveFileA(from.c_str(), to.c_str()))
    return RaiseWithPath(kMsgMove, kFileNotFound, source);
  SetOKValue(1);
}

void CMD_COPY_DOCUMENT(CommandFrame* f) {
  SetOKValue(0);
  Str255 source, target;
  std::string from, to;
  if (!NativePathParam(f, 1, source, &from) || !NativePathParam(f, 2, target, &to)) return;
  const bool replace = CommandParamIsKeyword(f, 3);
  if (from.empty() || to.empty() || !win::CopyFileA(from.c_str(), to.c_str(), !replace))
    return RaiseWithPath(kMsgCopyOrDelete, kFileNotFound, source);
  SetOKValue(1);
}

// --- Named sets as documents ----------------------------------------------------------

bool SetDocumentSpec(CommandFrame* f, int16_t n, StringPtr name, FileSpec* spec) {
  CommandParamText(f, n, name);
  if (FileCommandRaised() || name[0] == 0) return false;
  int16_t volume = 0;
  int32_t folder = 0;
  DocumentFolder(name, &volume, &folder);
  const OSErr err = MakeFileSpec(volume, folder, name, spec);
  return err == 0 || err == kFileNotFound;
}

void CMD_SAVE_SET(CommandFrame* f) {
  SetOKValue(0);
  Str255 set, document;
  CommandParamText(f, 1, set);
  FileSpec spec;
  if (!SetDocumentSpec(f, 2, document, &spec)) {
    if (!FileCommandRaised()) RaiseWithPath(kMsgSetSave, kBadFileName, document);
    return;
  }
  // The set goes into a file beside the document, which takes the document's
  // place only once complete: a failed save leaves the old document whole.
  FileSpec temporary = spec;
  const uint8_t length = std::min<uint8_t>(spec.name[0], 60);
  temporary.name[0] = uint8_t(length + 3);
  std::memcpy(temporary.name + 1 + length, ".~s", 3);
  // A temporary left by an earlier run may be absent; the save below answers.
  (void)DeleteFileFromSpec(&temporary);
  OSErr err = SaveSetToDocument(set, &temporary);
  if (!err) err = ReplaceFileFromSpec(&temporary, &spec);
  if (err) {
    // Removing the partial temporary; the save's error is raised.
    (void)DeleteFileFromSpec(&temporary);
    return RaiseWithPath(kMsgSetSave, err, document);
  }
  SetOKValue(1);
}

void CMD_LOAD_SET(CommandFrame* f) {
  SetOKValue(0);
  int16_t first = 1;
  int16_t table = 0;
  Token* t = CommandParamToken(f, 1);
  if (f->count >= 3 && t) {
    table = TokenTable(*t);
    first = 2;
  } else {
    table = DefaultTable();
  }
  Str255 set, document;
  CommandParamText(f, first, set);
  FileSpec spec;
  if (!SetDocumentSpec(f, int16_t(first + 1), document, &spec)) {
    if (!FileCommandRaised()) RaiseWithPath(kMsgSetLoad, kFileNotFound, document);
    return;
  }
  if (OSErr err = LoadSetFromDocument(&spec, set, table)) return RaiseWithPath(kMsgSetLoad, err, document);
  SetOKValue(1);
}

}  // namespace

bool NativePathParam(CommandFrame* f, int16_t n, StringPtr name, std::string* path) {
  CommandParamText(f, n, name);
  if (FileCommandRaised()) return false;
  path->assign(reinterpret_cast<const char*>(name + 1), name[0]);
  if (!path->empty()) TextToNative(path->data(), path->data(), int32_t(path->size()));
  return true;
}

void RegisterFolderCommands() {
  SetCommandImplementation(471, CMD_VOLUME_LIST);
  SetCommandImplementation(472, CMD_VOLUME_INFORMATION);
  SetCommandImplementation(473, InDatabaseFolder<CMD_FOLDER_LIST>);
  SetCommandImplementation(474, InDatabaseFolder<CMD_DOCUMENT_LIST>);
  SetCommandImplementation(475, InDatabaseFolder<CMD_CREATE_FOLDER>);
  SetCommandImplementation(476, InDatabaseFolder<CMD_TEST_PATH_NAME>);
  SetCommandImplementation(477, InDatabaseFolder<CMD_GET_DOCUMENT_PROPERTIES>);
  SetCommandImplementation(478, InDatabaseFolder<CMD_SET_DOCUMENT_PROPERTIES>);
  SetCommandImplementation(479, InDatabaseFolder<CMD_GET_DOCUMENT_SIZE>);
  SetCommandImplementation(480, CMD_SET_DOCUMENT_SIZE);
  SetCommandImplementation(481, CMD_GET_DOCUMENT_POSITION);
  SetCommandImplementation(482, CMD_SET_DOCUMENT_POSITION);
  SetCommandImplementation(528, InDatabaseFolder<CMD_GET_DOCUMENT_TYPE>);
  SetCommandImplementation(529, InDatabaseFolder<CMD_GET_DOCUMENT_CREATOR>);
  SetCommandImplementation(530, InDatabaseFolder<CMD_SET_DOCUMENT_TYPE>);
  SetCommandImplementation(531, InDatabaseFolder<CMD_NO_OPERATION>);
  SetCommandImplementation(540, InDatabaseFolder<CMD_MOVE_DOCUMENT>);
  SetCommandImplementation(541, InDatabaseFolder<CMD_COPY_DOCUMENT>);
  SetCommandImplementation(693, InDatabaseFolder<CMD_DELETE_FOLDER>);
  SetCommandImplementation(184, InDatabaseFolder<CMD_SAVE_SET>);
  SetCommandImplementation(185, InDatabaseFolder<CMD_LOAD_SET>);
}
