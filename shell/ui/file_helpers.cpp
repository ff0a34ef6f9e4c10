#include "shell/ui/file_helpers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/errors.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_current_folder.h"
#include "platform/fs/win_folders.h"
#include "platform/text/charsets.h"

namespace {

constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorAlreadyExists = 183;

// A Mac text as the layer's zero-terminated Windows text.
std::string NativeText(ConstStringPtr text) {
  if (!text) return std::string();
  std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
  TextToNative(s.data(), s.data(), int32_t(s.size()));
  return s;
}

// A Windows text back into a Mac text of at most 255 characters.
void MacText(const char* native, StringPtr out) {
  const size_t length = std::min<size_t>(std::strlen(native), 255);
  TextFromNative(native, out + 1, int32_t(length));
  out[0] = uint8_t(length);
}

// The code of a failed call on `path`: a drive that does not exist is -35, a
// missing file or folder -43, anything else the Windows error (or `other`
// when it is not 0).
OSErr PathFailure(const std::string& path, OSErr other) {
  std::string posix;
  if (NativeFromWindowsPath(path.c_str(), &posix) == qzerr::kNoSuchVolume) return qzerr::kNoSuchVolume;
  const uint32_t error = win::GetLastError();
  if (error == kErrorFileNotFound || error == kErrorPathNotFound) return qzerr::kFileNotFound;
  if (other != 0) return other;
  return OSErr(error);
}

// Mac code for a failed copy or move.
OSErr TransferFailure(const std::string& source) {
  const uint32_t error = win::GetLastError();
  if (error == kErrorFileExists || error == kErrorAlreadyExists) return qzerr::kDuplicateName;
  if (error == kErrorAccessDenied) return qzerr::kWritePermission;
  return PathFailure(source, qzerr::kIO);
}

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool IsOfKind(const win::WIN32_FIND_DATAA& entry, bool folders) {
  if (IsDotEntry(entry.fileName)) return false;
  return ((entry.fileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0) == folders;
}

// Drive root of a volume name, in place; network names stay as they are.
void VolumeRootInPlace(StringPtr volume) {
  if (volume[0] >= 2 && volume[1] == '\\' && volume[2] == '\\') return;
  const uint8_t letter = volume[0] ? volume[1] : 'C';
  volume[0] = 3;
  volume[1] = letter;
  volume[2] = ':';
  volume[3] = '\\';
}

}  // namespace

void FileTimeToDateTime(const win::FILETIME& fileTime, DateTimeRecord* record) {
  win::FILETIME local;
  win::SYSTEMTIME s;
  if (!win::FileTimeToLocalFileTime(&fileTime, &local) || !win::FileTimeToSystemTime(&local, &s)) {
    *record = {};
    return;
  }
  *record = {int16_t(s.year), int16_t(s.month), int16_t(s.day), int16_t(s.hour), int16_t(s.minute),
             int16_t(s.second)};
}

namespace {

bool RecordToFileTime(const DateTimeRecord& record, win::FILETIME* fileTime) {
  win::SYSTEMTIME s = {uint16_t(record.year), uint16_t(record.month), 0, uint16_t(record.day),
                       uint16_t(record.hour), uint16_t(record.minute), uint16_t(record.second), 0};
  win::FILETIME local;
  return win::SystemTimeToFileTime(&s, &local) && win::LocalFileTimeToFileTime(&local, fileTime);
}

}  // namespace

void DateTimeToFileTime(const DateTimeRecord* record, win::FILETIME* fileTime) {
  win::FILETIME converted;
  if (record && RecordToFileTime(*record, &converted)) *fileTime = converted;
}

OSErr GetFileSize64(ConstStringPtr path, double* size) {
  const std::string p = NativeText(path);
  win::WIN32_FILE_ATTRIBUTE_DATA d;
  if (!win::GetFileAttributesExA(p.c_str(), 0, &d)) return PathFailure(p, 0);
  *size = double(d.fileSizeHigh) * 4294967296.0 + double(d.fileSizeLow);
  return 0;
}

OSErr GetFileDates(ConstStringPtr path, DateTimeRecord* created, DateTimeRecord* modified) {
  const std::string p = NativeText(path);
  win::WIN32_FILE_ATTRIBUTE_DATA d;
  if (!win::GetFileAttributesExA(p.c_str(), 0, &d)) return PathFailure(p, 0);
  FileTimeToDateTime(d.creationTime, created);
  FileTimeToDateTime(d.lastWriteTime, modified);
  return 0;
}

OSErr SetFileDates(ConstStringPtr path, const DateTimeRecord* created, const DateTimeRecord* modified) {
  const std::string p = NativeText(path);
  // A date that is no date would set the file to 1601: refused before anything changes.
  win::FILETIME creation{}, written{};
  if ((created && !RecordToFileTime(*created, &creation)) || (modified && !RecordToFileTime(*modified, &written))) {
    return qzerr::kParam;
  }
  win::HANDLE file = win::CreateFileA(p.c_str(), win::GENERIC_WRITE,
                                      win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr,
                                      win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return PathFailure(p, qzerr::kFileNotFound);
  const bool ok = win::SetFileTime(file, created ? &creation : nullptr, modified ? &written : nullptr,
                                   modified ? &written : nullptr);
  win::CloseHandle(file);
  return ok ? OSErr(0) : qzerr::kFileNotFound;
}

OSErr GetFileFlags(ConstStringPtr path, bool* locked, bool* hidden) {
  const std::string p = NativeText(path);
  const uint32_t a = win::GetFileAttributesA(p.c_str());
  if (a == win::INVALID_FILE_ATTRIBUTES) return PathFailure(p, qzerr::kFileNotFound);
  *locked = (a & win::FILE_ATTRIBUTE_READONLY) != 0;
  *hidden = (a & win::FILE_ATTRIBUTE_HIDDEN) != 0;
  return 0;
}

namespace {

OSErr SetAttributeBit(ConstStringPtr path, uint32_t bit, bool flag) {
  const std::string p = NativeText(path);
  const uint32_t a = win::GetFileAttributesA(p.c_str());
  if (a == win::INVALID_FILE_ATTRIBUTES) return PathFailure(p, qzerr::kFileNotFound);
  if (((a & bit) != 0) == flag) return 0;
  const uint32_t kept = a & (win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN);
  if (!win::SetFileAttributesA(p.c_str(), flag ? kept | bit : kept & ~bit)) {
    return PathFailure(p, qzerr::kFileNotFound);
  }
  return 0;
}

}  // namespace

OSErr SetFileHidden(ConstStringPtr path, bool flag) {
  return SetAttributeBit(path, win::FILE_ATTRIBUTE_HIDDEN, flag);
}

OSErr SetFileLocked(ConstStringPtr path, bool flag) {
  return SetAttributeBit(path, win::FILE_ATTRIBUTE_READONLY, flag);
}

OSErr CopyFileTo(ConstStringPtr source, ConstStringPtr destination, bool replace) {
  const std::string from = NativeText(source), to = NativeText(destination);
  if (win::CopyFileA(from.c_str(), to.c_str(), replace ? 0 : 1)) return 0;
  return TransferFailure(from);
}

OSErr MoveFileTo(ConstStringPtr source, ConstStringPtr destination) {
  const std::string from = NativeText(source), to = NativeText(destination);
  if (win::MoveFileA(from.c_str(), to.c_str())) return 0;
  return TransferFailure(from);
}

OSErr FindFirstEntry(ConstStringPtr pattern, StringPtr name, bool folders, win::HANDLE* search,
                     bool* found) {
  name[0] = 0;
  *found = false;
  *search = nullptr;
  const std::string p = NativeText(pattern);
  win::WIN32_FIND_DATAA entry;
  win::HANDLE h = win::FindFirstFileA(p.c_str(), &entry);
  if (h == win::INVALID_HANDLE_VALUE) return PathFailure(p, qzerr::kFileNotFound);
  for (;;) {
    if (IsOfKind(entry, folders)) {
      MacText(entry.fileName, name);
      *found = true;
      *search = h;
      return 0;
    }
    if (!win::FindNextFileA(h, &entry)) break;
  }
  win::FindClose(h);
  return 0;
}

void FindNextEntry(win::HANDLE* search, StringPtr name, bool folders) {
  name[0] = 0;
  if (!*search) return;
  win::WIN32_FIND_DATAA entry;
  while (win::FindNextFileA(*search, &entry)) {
    if (IsOfKind(entry, folders)) {
      MacText(entry.fileName, name);
      return;
    }
  }
  win::FindClose(*search);
  *search = nullptr;
}

bool VolumeExists(StringPtr volume) {
  VolumeRootInPlace(volume);
  const std::string root = NativeText(volume);
  const uint32_t type = win::GetDriveTypeA(root.c_str());
  return type != win::DRIVE_UNKNOWN && type != win::DRIVE_NO_ROOT_DIR;
}

OSErr GetVolumeSpace(StringPtr volume, double* total, double* free) {
  *total = *free = 0;
  VolumeRootInPlace(volume);
  const std::string root = NativeText(volume);
  const uint32_t oldMode = win::SetErrorMode(0x8001);
  uint64_t toCaller = 0, totalBytes = 0, totalFree = 0;
  const bool ok = win::GetDiskFreeSpaceExA(root.c_str(), &toCaller, &totalBytes, &totalFree);
  win::SetErrorMode(oldMode);
  if (!ok) return qzerr::kNoSuchVolume;
  *total = double(totalBytes);
  *free = double(toCaller);
  return 0;
}

int32_t ResolveShellPath(ConstStringPtr path, StringPtr result, int32_t capacity) {
  result[0] = 0;
  const std::string p = NativeText(path);
  char full[1024];
  const uint32_t n = win::GetFullPathNameA(p.c_str(), sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return 0;
  std::string text(full, n);
  const uint32_t a = win::GetFileAttributesA(full);
  if (a != win::INVALID_FILE_ATTRIBUTES && (a & win::FILE_ATTRIBUTE_DIRECTORY) && text.back() != '\\') {
    text += '\\';
  }
  const int32_t room = std::min<int32_t>(std::max<int32_t>(capacity - 1, 0), 255);
  if (int32_t(text.size()) > room) return 0;
  MacText(text.c_str(), result);
  return result[0];
}

int16_t FindFileExtension(StringPtr name) {
  const int32_t length = name[0];
  for (int32_t i = length; i >= 1 && i > length - 4; --i) {
    if (name[i] == '.') {
      name[0] = uint8_t(i - 1);
      return int16_t(i);
    }
  }
  return 0;
}

void ReplaceFileExtension(StringPtr name, const char* extension) {
  if (name[0] > 251) return;
  FindFileExtension(name);
  const int32_t length = name[0];
  name[length + 1] = '.';
  std::memcpy(name + length + 2, extension, 3);
  name[0] = uint8_t(length + 4);
}
