/*
 * Opens, transfers, sizes, renames and moves one disk file through Windows calls and answers
 * failures as codes. state_ steers this: from 4 up the file is open, above 4 it is writable too.
 * VFile::Open sets it once VFileRef holds a handle, and the transfer and position calls check it
 * before they touch that handle. Delete, Rename and MoveTo want the file closed. An attached
 * stream is flushed before reads and before a writing close, after which the guard is asked.
 */
#include "framework/core/files/vfile.h"

#include "framework/core/files/file_errors.h"
#include "framework/core/files/path_text.h"
#include "framework/core/files/vfile_stream.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/io/vsystem.h"
#include "platform/fs/win_folders.h"

namespace {
constexpr uint32_t kRandomAccessNormal = 0x10000080u;
constexpr int32_t kRenamePathBytes = 2048;
}  // namespace

int16_t FileErrorFromSystem(uint32_t lastError) {
  switch (lastError) {
    case 0: return 0;
    case 38: return verr::kEndOfData;
    case 39: return verr::kDiskFull;
    default: return verr::kSystemError;
  }
}

int16_t LastFileError() { return FileErrorFromSystem(win::GetLastError()); }

// --- VFileRef -------------------------------------------------------------

VFileRef::~VFileRef() { (void)Close(); }  // a destructor answers no one

OSErr VFileRef::Open(int32_t mode) {
  static const uint32_t kAccess[] = {win::GENERIC_READ, win::GENERIC_WRITE,
                                     win::GENERIC_READ | win::GENERIC_WRITE,
                                     win::GENERIC_READ | win::GENERIC_WRITE};
  // Sharing works both ways: with FILE_SHARE_READ alone the open also fails while another handle
  // has the file open for writing. Only mode 4 can join a file that is being written.
  static const uint32_t kShare[] = {win::FILE_SHARE_READ, win::FILE_SHARE_READ,
                                    win::FILE_SHARE_READ,
                                    win::FILE_SHARE_READ | win::FILE_SHARE_WRITE};
  if (mode < 1 || mode > 4) return verr::kNotSupported;
  win::HANDLE h = win::CreateFileW(owner_->GetWidePath().c_str(), kAccess[mode - 1],
                                   kShare[mode - 1], nullptr, win::OPEN_EXISTING,
                                   kRandomAccessNormal, nullptr);
  // The system's failure value is not null, so it must not reach handle_, where IsOpen would take
  // it for an open file.
  if (h == win::INVALID_HANDLE_VALUE) return LastFileError();
  handle_ = h;
  return 0;
}

OSErr VFileRef::Create() {
  win::HANDLE h = win::CreateFileW(owner_->GetWidePath().c_str(),
                                   win::GENERIC_READ | win::GENERIC_WRITE, win::FILE_SHARE_READ,
                                   nullptr, win::CREATE_NEW, kRandomAccessNormal, nullptr);
  if (h == win::INVALID_HANDLE_VALUE) return LastFileError();
  handle_ = h;
  return 0;
}

OSErr VFileRef::Close() {
  if (handle_ == nullptr) return 0;
  win::HANDLE h = handle_;
  // Cleared before the system call, so a second Close answers 0 and never closes the same handle
  // twice, even after a failure.
  handle_ = nullptr;
  return win::CloseHandle(h) ? 0 : verr::kCloseFailed;
}

// --- construction ---------------------------------------------------------

VFile::VFile(const VString* path, OSType type, OSType creator, int32_t keepExtension)
    : VFileSystemItem(path) {
  Init(type, creator, keepExtension);
}

VFile::VFile(const char* ansiPath, OSType type, OSType creator, int32_t keepExtension)
    : VFileSystemItem(ansiPath) {
  Init(type, creator, keepExtension);
}

VFile::VFile(ConstStringPtr macPath, OSType type, OSType creator, int32_t keepExtension)
    : VFileSystemItem(macPath) {
  Init(type, creator, keepExtension);
}

VFile::VFile(const char16_t* path, OSType type, OSType creator, int32_t keepExtension)
    : VFileSystemItem(path) {
  Init(type, creator, keepExtension);
}

VFile::VFile(const VFolder* folder, const VString* name, OSType type, OSType creator,
             int32_t keepExtension)
    : VFileSystemItem(folder, name) {
  Init(type, creator, keepExtension);
}

VFile* VFile::VFileInFolder(const VFolder* folder, const VString* name, OSType type,
                            OSType creator, int32_t keepExtension) {
  return new VFile(folder, name, type, creator, keepExtension);
}

// The constructors call this from their bodies, when virtual calls already reach VFile's
// overrides. The fields are set before SplitExtension because KeepsExtensionText and TypeExtension
// answer from them. Without gSystem the type stays as given.
void VFile::Init(OSType type, OSType creator, int32_t keepExtension) {
  type_ = type;
  creator_ = creator;
  keepExtension_ = keepExtension;
  if (gSystem != nullptr) SplitExtension();
  if (type_ == 0 && gSystem != nullptr) {
    // With type 0 the extension was kept as text: the full path shows it.
    VUniString full;
    GetPath(&full);
    type_ = gSystem->TypeForExtension(VSystem::ExtensionOfPath(&full));
  }
}

VFile::~VFile() {
  (void)ref_.Close();  // a file still open here had its writes answered already
  if (ownsGuard_) delete guard_;
}

void VFile::GetFullPath(VString* out) const { GetPath(out); }

bool VFile::IsFolder() const { return false; }

bool VFile::KeepsExtensionText() const {
  return keepExtension_ == 1 || type_ == 0 || type_ == kUnknownFileType;
}

FourCharCode VFile::TypeExtension() const {
  return gSystem != nullptr ? gSystem->ExtensionForType(type_) : 0;
}

// --- open, close, transfer -------------------------------------------------

OSErr VFile::Open(int32_t mode, int32_t) {
  if (IsOpen()) return verr::kAlreadyOpen;
  // Asked first so that a missing file gives 208; the system's own error for it would be mapped to
  // -1.
  if (!Exists()) return verr::kFileNotFound;
  if (mode == 0) {
    // The widest access is tried first. A file marked read-only refuses modes 4, 3 and 2 and ends
    // up open in mode 1 with state 4. The errors of the single tries are dropped in favour of 211.
    for (int32_t tried = 4; tried >= 1; --tried) {
      if (ref_.Open(tried) == 0) {
        state_ = tried + 3;
        return 0;
      }
    }
    return verr::kCannotOpen;
  }
  int16_t err = ref_.Open(mode);
  // Mode 1 gives state 4, which CanWrite refuses; modes 2 to 4 give 5 to 7, which it accepts.
  if (err == 0) state_ = mode + 3;
  return err;
}

OSErr VFile::Close(bool strict) {
  if (!IsOpen()) return strict ? verr::kNotOpen : 0;
  // Taken now because CanWrite reads state_, which is 3 by the time the guard is asked.
  bool flushed = CanWrite();
  // A writer still attached would otherwise lose its pending bytes.
  if (flushed && stream_ != nullptr) stream_->Flush();
  if (flushed) win::FlushFileBuffers(ref_.Native());
  int16_t err = ref_.Close();
  // Set even when the system's close failed, since the reference has given up its handle either
  // way.
  state_ = 3;
  if (err != 0) return err;
  // The handle is gone by now, so a refusal changes the answer to 215 but leaves the file closed.
  // A file opened only for reading never asks the guard.
  if (flushed && guard_ != nullptr && !guard_->ConsentToClose(this)) return verr::kCloseRefused;
  return 0;
}

OSErr VFile::Flush() {
  if (!IsOpen()) return verr::kNotOpen;
  // The system flushes only handles with write access, so a file open in mode 1 gets an error
  // here. An attached stream's pending bytes are not pushed out by this call.
  return win::FlushFileBuffers(ref_.Native()) ? 0 : LastFileError();
}

OSErr VFile::Read(void* buffer, int32_t* count) {
  if (count == nullptr) return verr::kNotSupported;
  if (!IsOpen()) {
    *count = 0;
    return verr::kNotOpen;
  }
  // Bytes still pending in the stream must be in the file before it is read.
  if (stream_ != nullptr) stream_->Flush();
  if (*count <= 0) {
    *count = 0;
    return 0;
  }
  uint32_t read = 0;
  if (!win::ReadFile(ref_.Native(), buffer, uint32_t(*count), &read, nullptr)) {
    *count = int32_t(read);
    return LastFileError();
  }
  // Compared before *count is overwritten. The system reports the end of a file as a successful
  // short read: asking for 100 bytes with 30 left gives *count 30 and 200. Asking for exactly 30
  // gives 0, and the next read gives 200 with no bytes.
  bool shortRead = int32_t(read) < *count;
  *count = int32_t(read);
  return shortRead ? verr::kEndOfData : 0;
}

OSErr VFile::ReadAt(void* buffer, int32_t* count, int32_t position) {
  // Files open only for reading are read at a place too.
  int16_t err = SetPositionFromStart(position);
  if (err != 0) {
    if (count != nullptr) *count = 0;
    return err;
  }
  return Read(buffer, count);
}

OSErr VFile::Write(const void* data, int32_t count) {
  // A file that is not open also gives 213 here, not 201.
  if (!CanWrite()) return verr::kReadOnlyAccess;
  if (count <= 0) return 0;
  uint32_t written = 0;
  if (!win::WriteFile(ref_.Native(), data, uint32_t(count), &written, nullptr)) {
    return LastFileError();
  }
  return int32_t(written) < count ? verr::kDiskFull : 0;
}

OSErr VFile::WriteAt(const void* data, int32_t count, int32_t position) {
  const OSErr err = SetPosition(position);
  return err != 0 ? err : Write(data, count);
}

OSErr VFile::SetPosition(int32_t position) {
  if (!CanWrite()) return verr::kReadOnlyAccess;
  // Without a high half the distance is signed: a negative one moves nothing.
  win::SetFilePointer(ref_.Native(), position, nullptr, win::FILE_BEGIN);
  return 0;
}

OSErr VFile::Skip(int32_t offset) {
  if (!IsOpen()) return verr::kNotOpen;
  // The high half carries the sign. An offset of -10 has the low half 0xFFFFFFF6; with -1 above it
  // the distance is -10, with 0 it would be 4294967286 forwards.
  int32_t high = offset < 0 ? -1 : 0;
  win::SetFilePointer(ref_.Native(), offset, &high, win::FILE_CURRENT);
  return 0;
}

OSErr VFile::SetPositionFromStart(int32_t position) {
  if (!IsOpen()) return verr::kNotOpen;
  win::SetFilePointer(ref_.Native(), position, nullptr, win::FILE_BEGIN);
  return 0;
}

OSErr VFile::ReadAfterSkip(void* buffer, int32_t* count, int32_t offset) {
  const int16_t err = Skip(offset);
  if (err != 0) {
    if (count) *count = 0;
    return err;
  }
  return Read(buffer, count);
}

OSErr VFile::WriteAfterSkip(const void* data, int32_t count, int32_t offset) {
  // Skip needs only an open file, so with one open for reading the position has already moved when
  // Write answers 213. WriteAt refuses before it moves.
  const OSErr err = Skip(offset);
  return err != 0 ? err : Write(data, count);
}

int32_t VFile::GetPosition() {
  if (!IsOpen()) return -1;
  int32_t high = 0;
  // 0xFFFFFFFF is the failure value but also a valid low half, as at position 4294967295. Only the
  // last error tells them apart, so an old one must be cleared first.
  win::SetLastError(0);
  uint32_t low = win::SetFilePointer(ref_.Native(), 0, &high, win::FILE_CURRENT);
  if (low == win::INVALID_SET_FILE_POINTER && win::GetLastError() != 0) return -1;
  int64_t position = (int64_t(high) << 32) | low;
  return position > INT32_MAX ? INT32_MAX : int32_t(position);
}

OSErr VFile::SetSize(int32_t length) {
  if (!CanWrite()) return verr::kReadOnlyAccess;
  if (length < 0) return verr::kSystemError;
  win::HANDLE h = ref_.Native();
  int32_t high = 0;
  // The end of the file is set at the current position, so that position is saved in both halves,
  // moved to length and put back afterwards. It may then lie past the new end: at 500, a cut to
  // 100 leaves it at 500.
  uint32_t low = win::SetFilePointer(h, 0, &high, win::FILE_CURRENT);
  int32_t savedHigh = high;
  int32_t zero = 0;
  win::SetFilePointer(h, length, &zero, win::FILE_BEGIN);
  // The error is read before the restoring move, which could replace it.
  int16_t err = win::SetEndOfFile(h) ? 0 : LastFileError();
  win::SetFilePointer(h, int32_t(low), &savedHigh, win::FILE_BEGIN);
  return err;
}

int64_t VFile::GetSize64() {
  if (!Exists()) return -1;
  // The stream answers first, then the open handle, and the path only for a closed file.
  if (stream_ != nullptr) return stream_->GetSize();
  if (ref_.IsOpen()) {
    uint32_t high = 0;
    uint32_t low = win::GetFileSize(ref_.Native(), &high);
    if (low == win::INVALID_FILE_SIZE && win::GetLastError() != 0) return -1;
    return (int64_t(high) << 32) | low;
  }
  // Attributes answer without opening, so no sharing rule can refuse them.
  win::WIN32_FILE_ATTRIBUTE_DATA data;
  if (!win::GetFileAttributesExW(GetWidePath().c_str(), 0, &data)) return -1;
  return (int64_t(data.fileSizeHigh) << 32) | data.fileSizeLow;
}

int32_t VFile::GetSize() {
  int64_t size = GetSize64();
  // Only the upper side is capped, so the -1 of a missing file passes through.
  return size > INT32_MAX ? INT32_MAX : int32_t(size);
}

OSErr VFile::AttachStream(VFileStream* stream) {
  // One stream at a time: null detaches, and attaching the same stream again is accepted.
  if (stream != nullptr && stream_ != nullptr && stream_ != stream) return verr::kAlreadyOpen;
  stream_ = stream;
  return 0;
}

void VFile::SetOwner(VFileCloseGuard* guard, bool owns) {
  guard_ = guard;
  ownsGuard_ = owns ? 1 : 0;
}

// --- names ---------------------------------------------------------------

OSErr VFile::Delete() {
  if (IsOpen()) return verr::kAlreadyOpen;
  if (!Exists()) return verr::kFileNotFound;
  state_ = 0;
  return win::DeleteFileA(GetAnsiPath().c_str()) ? 0 : LastFileError();
}

OSErr VFile::Rename(const VString* newName) {
  if (IsOpen()) return verr::kAlreadyOpen;
  if (!Exists()) return verr::kFileNotFound;
  std::u16string name = UnitsOf(newName);
  if (name.find(u'\\') != std::u16string::npos) return verr::kNameHasBackslash;
  state_ = 0;
  std::u16string folder = UnitsOf(&path_);
  size_t cut = folder.rfind(u'\\');
  // The "\" is kept so that the new name can be appended directly: "C:\a\b" leaves "C:\a\". A path
  // without one leaves nothing.
  folder.resize(cut == std::u16string::npos ? 0 : cut + 1);
  std::string from = GetAnsiPath();
  std::string to = AnsiOf(folder + name);
  // The limit counts converted bytes, not characters, and leaves room for the closing zero: 2047
  // bytes pass, 2048 do not.
  if (from.size() >= size_t(kRenamePathBytes) || to.size() >= size_t(kRenamePathBytes)) {
    return verr::kSystemError;
  }
  if (!win::MoveFileA(from.c_str(), to.c_str())) return LastFileError();
  // Changed only after the move succeeded, so a failed rename keeps the old name. The extension
  // text is emptied before SplitExtension works on the new path; type_ is not looked up again.
  SetUnits(&path_, folder + name);
  if (extensionText_ != nullptr) extensionText_->SetUniAt(nullptr, 0, 0);
  SplitExtension();
  return 0;
}

OSErr VFile::MoveTo(const VFileSystemItem* target) {
  if (IsOpen()) return verr::kAlreadyExists;
  if (!target) return verr::kSystemError;
  const std::string from = GetAnsiPath(), to = target->GetAnsiPath();
  if (from.size() >= size_t(kRenamePathBytes) || to.size() >= size_t(kRenamePathBytes)) return verr::kSystemError;
  // The system refuses when the target's path already exists. A missing source also ends here with
  // -1, where Rename would give 208. path_ is not changed, so this object still names the old
  // place.
  if (!win::MoveFileA(from.c_str(), to.c_str())) return verr::kSystemError;
  state_ = 0;
  return 0;
}

bool VFile::HasTypeFlag() const { return gSystem && gSystem->IsPrimaryType(type_); }
