/*
 * Keeps Windows file handles over POSIX files. CreateFileA turns a name into a FileObject and puts
 * it in the handle table; the other handle calls find it there again, and CloseHandle takes it out
 * and frees what it holds. An object is either an open descriptor with a share entry or, for a
 * name with a stream part, the AFP info of a file, held in memory and written back whole by
 * StoreStream. Both keep their position in the object, not in the descriptor. Failures leave a
 * Windows error code for the calling thread.
 */
#include "platform/fs/win_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/ref_table.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/file_shares.h"
#include "platform/fs/private_modes.h"
#include "platform/fs/volumes.h"
#include "platform/text/charsets.h"

namespace win {

const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t(0));

namespace {

constexpr int64_t kFileTimeOf1970 = 116444736000000000;

thread_local uint32_t t_lastError = 0;

// One open handle. A file uses fd, shareId and path; a stream leaves fd at -1 and uses streamOwner
// and stream. pointer is the next byte to read or write and may lie past the end.
struct FileObject {
  int fd = -1;
  int32_t shareId = 0;
  bool canRead = false;
  bool canWrite = false;
  int64_t pointer = 0;
  // The AFP info stream: its bytes live here and go back on every change.
  bool isStream = false;
  // The file's POSIX path, where its kept creation time lives.
  std::string path;
  std::string streamOwner;
  std::vector<uint8_t> stream;
};

RefTable& Handles() {
  static RefTable table;
  return table;
}

// The cast holds because Register is the only way into this table and it takes nothing but
// FileObjects.
FileObject* Lookup(HANDLE h) { return static_cast<FileObject*>(Handles().Lookup(TokenOfHandle(h))); }

HANDLE Register(FileObject* f) { return HandleOfToken(Handles().Register(f)); }

HANDLE Fail(uint32_t error) {
  t_lastError = error;
  return INVALID_HANDLE_VALUE;
}

// Sets the last error and answers the failure value of the call (FALSE, or
// the all-ones of the size and pointer calls).
uint32_t Refuse(uint32_t error, uint32_t answer = 0) {
  t_lastError = error;
  return answer;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

// Opens the one stream name known here on a file that must already exist. No descriptor and no
// share entry are made, so sharing modes do not apply to streams.
HANDLE OpenStream(const std::string& filePath, const std::string& streamName,
                  uint32_t disposition) {
  if (!EqualsIgnoringCase(streamName, "AFP_AfpInfo")) return Fail(ERROR_INVALID_NAME);
  std::string posix;
  if (!NativeFromWin(filePath.c_str(), &posix)) return INVALID_HANDLE_VALUE;
  struct stat st;
  if (stat(posix.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  auto* f = new FileObject;
  f->isStream = true;
  f->canRead = f->canWrite = true;
  f->streamOwner = posix;
  bool existed = ReadAfpInfo(posix, &f->stream);
  if ((existed && disposition == CREATE_NEW) ||
      (!existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))) {
    delete f;
    return Fail(existed ? ERROR_FILE_EXISTS : ERROR_FILE_NOT_FOUND);
  }
  if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) f->stream.clear();
  // A successful open also sets the last error: ERROR_ALREADY_EXISTS tells a caller of OPEN_ALWAYS
  // or CREATE_ALWAYS that the stream was there before.
  t_lastError = existed && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS)
                    ? ERROR_ALREADY_EXISTS
                    : 0;
  return Register(f);
}

bool StoreStream(FileObject* f) {
  if (WriteAfpInfo(f->streamOwner, f->stream) == 0) return true;
  t_lastError = ERROR_HANDLE_DISK_FULL;
  return false;
}

}  // namespace

// A value wider than 32 bits becomes 0 instead of being cut: 0x100000005 would otherwise pass for
// token 5. INVALID_HANDLE_VALUE takes this road where pointers have 64 bits.
uint32_t TokenOfHandle(HANDLE h) {
  uintptr_t token = reinterpret_cast<uintptr_t>(h);
  return token > 0xFFFFFFFFu ? 0 : uint32_t(token);
}

uint32_t GetLastError() { return t_lastError; }
void SetLastError(uint32_t error) { t_lastError = error; }

// The mode is only remembered, so that a caller can put the previous one back. All threads share
// it, unlike the last error.
uint32_t SetErrorMode(uint32_t mode) {
  static uint32_t current = 0;
  uint32_t previous = current;
  current = mode;
  return previous;
}

// Answers 0 so that a BOOL call can return it directly; calls with another failure value set the
// code here and then answer their own.
BOOL FailWithErrno(int error) {
  switch (error) {
    case ENOENT: t_lastError = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: t_lastError = ERROR_PATH_NOT_FOUND; break;
    case EACCES:
    case EPERM:
    case EISDIR: t_lastError = ERROR_ACCESS_DENIED; break;
    case EEXIST: t_lastError = ERROR_FILE_EXISTS; break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: t_lastError = ERROR_HANDLE_DISK_FULL; break;
    case EMFILE:
    case ENFILE: t_lastError = ERROR_TOO_MANY_OPEN_FILES; break;
    case ENAMETOOLONG:
    case EINVAL: t_lastError = ERROR_INVALID_NAME; break;
    case ENOTEMPTY: t_lastError = ERROR_DIR_NOT_EMPTY; break;
    case EROFS: t_lastError = ERROR_WRITE_PROTECT; break;
    case EXDEV: t_lastError = ERROR_NOT_SAME_DEVICE; break;
    default: t_lastError = ERROR_GEN_FAILURE; break;
  }
  return 0;
}

bool NativeFromWin(const char* path, std::string* posix) {
  if (!path) {
    t_lastError = ERROR_INVALID_PARAMETER;
    return false;
  }
  OSErr err = NativeFromWindowsPath(path, posix);
  if (err == 0) return true;
  t_lastError = err == qzerr::kBadName ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND;
  return false;
}

bool AnsiFromWide(const char16_t* path, std::string* ansi) {
  if (!path) {
    t_lastError = ERROR_INVALID_PARAMETER;
    return false;
  }
  std::u16string wide(path);
  // The long-path prefix is taken off, so "\\?\C:\Data" goes on as the ordinary drive path
  // "C:\Data".
  if (wide.rfind(u"\\\\?\\", 0) == 0) wide.erase(0, 4);
  bool lossless = true;
  *ansi = Utf8ToAnsi(Utf16ToUtf8(wide), &lossless);
  // A character that the Windows character set lacks makes the name invalid, so no file of a
  // merely similar name is opened.
  if (!lossless) t_lastError = ERROR_INVALID_NAME;
  return lossless;
}

FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  // One second and 250 nanoseconds add 10000002 ticks; the part below 100 nanoseconds is dropped.
  uint64_t t = uint64_t(kFileTimeOf1970 + seconds * 10000000 + nanoseconds / 100);
  return FILETIME{uint32_t(t), uint32_t(t >> 32)};
}

HANDLE CreateFileA(const char* name, uint32_t access, uint32_t share, void* security,
                   uint32_t disposition, uint32_t flags, HANDLE templateFile) {
  if (!name || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
    return Fail(ERROR_INVALID_PARAMETER);
  std::string text = name;
  size_t colon = text.find(':', 2);  // past a drive's colon
  if (colon != std::string::npos)
    return OpenStream(text.substr(0, colon), text.substr(colon + 1), disposition);

  std::string posix;
  if (!NativeFromWin(name, &posix)) return INVALID_HANDLE_VALUE;
  bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
  // With neither read nor write asked, O_PATH opens the file for its attributes alone, which needs
  // no permission to read it.
  int mode = write ? (read ? O_RDWR : O_WRONLY) : (read ? O_RDONLY : O_PATH);
  struct stat st;
  bool existed = stat(posix.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (existed && disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
  // The read-only attribute holds even for a process that could write anyway.
  if (existed && write && !(st.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
  if (!existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)) {
    // The parent is looked up only to choose between a missing file and a missing folder. For "/x"
    // the parent text is empty and stands for "/".
    struct stat folder;
    std::string parent = posix.substr(0, posix.rfind('/'));
    bool folderThere = stat(parent.empty() ? "/" : parent.c_str(), &folder) == 0;
    return Fail(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  }
  if (!existed && mode == O_PATH) mode = O_RDONLY;  // O_PATH cannot create
  // O_EXCL makes the open fail with EEXIST if the file has appeared since the stat above, so a
  // file just made by another process is not taken for a new one.
  if (!existed) mode |= O_CREAT | O_EXCL;

  int fd = open(posix.c_str(), mode | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) {
    if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND);  // the folder is missing
    FailWithErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  // st is read again from the descriptor, because the earlier stat gave nothing for a file that
  // did not exist yet.
  fstat(fd, &st);
  uint32_t used = (read ? kShareRead : 0) | (write ? kShareWrite : 0);
  int32_t shareId = AddFileShare(st, used, share & (kShareRead | kShareWrite));
  if (!shareId) {
    close(fd);
    return Fail(ERROR_SHARING_VIOLATION);
  }
  // Truncation waits until the share is granted; O_TRUNC in the open would empty the file even
  // when the share is then refused.
  if (existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)) {
    if (!write || ftruncate(fd, 0) != 0) {
      RemoveFileShare(shareId);
      close(fd);
      return Fail(ERROR_ACCESS_DENIED);
    }
  }
  if (!existed) RemoveFileMeta(posix);  // side files of an earlier file of this name
  auto* f = new FileObject;
  f->fd = fd;
  f->path = posix;
  f->shareId = shareId;
  f->canRead = read;
  f->canWrite = write;
  t_lastError = existed && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS)
                    ? ERROR_ALREADY_EXISTS
                    : 0;
  return Register(f);
}

HANDLE CreateFileW(const char16_t* name, uint32_t access, uint32_t share, void* security,
                   uint32_t disposition, uint32_t flags, HANDLE templateFile) {
  std::string ansi;
  if (!AnsiFromWide(name, &ansi)) return INVALID_HANDLE_VALUE;
  return CreateFileA(ansi.c_str(), access, share, security, disposition, flags, templateFile);
}

// Reading at or past the end succeeds with 0 bytes. A failure leaves the position where it was and
// reports 0 bytes, even if some already reached the buffer.
BOOL ReadFile(HANDLE file, void* buffer, uint32_t toRead, uint32_t* read, void* overlapped) {
  FileObject* f = Lookup(file);
  if (read) *read = 0;
  if (!f) return Refuse(ERROR_INVALID_HANDLE);
  if (!f->canRead) return Refuse(ERROR_ACCESS_DENIED);
  if (!buffer && toRead) return Refuse(ERROR_INVALID_PARAMETER);
  uint32_t got = 0;
  if (f->isStream) {
    // With 60 bytes, position 50 and 20 asked, 10 are copied; a position past the end makes left
    // negative and copies nothing.
    int64_t left = int64_t(f->stream.size()) - f->pointer;
    got = uint32_t(left <= 0 ? 0 : left < toRead ? left : toRead);
    if (got) std::memcpy(buffer, f->stream.data() + f->pointer, got);
  } else {
    while (got < toRead) {
      ssize_t n = pread(f->fd, static_cast<char*>(buffer) + got, toRead - got, off_t(f->pointer + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FailWithErrno(errno);
      if (n == 0) break;
      got += uint32_t(n);
    }
  }
  f->pointer += got;
  if (read) *read = got;
  return 1;
}

BOOL WriteFile(HANDLE file, const void* buffer, uint32_t toWrite, uint32_t* written,
               void* overlapped) {
  FileObject* f = Lookup(file);
  if (written) *written = 0;
  if (!f) return Refuse(ERROR_INVALID_HANDLE);
  if (!f->canWrite) return Refuse(ERROR_ACCESS_DENIED);
  if (!buffer && toWrite) return Refuse(ERROR_INVALID_PARAMETER);
  uint32_t done = 0;
  if (f->isStream) {
    size_t end = size_t(f->pointer) + toWrite;
    // A write that would pass 4096 bytes, the limit SetEndOfFile keeps too, is refused whole.
    // Below it, a gap between the old end and the position is filled with zeros.
    if (end > 4096) return Refuse(ERROR_HANDLE_DISK_FULL);
    if (f->stream.size() < end) f->stream.resize(end, 0);
    std::memcpy(f->stream.data() + f->pointer, buffer, toWrite);
    if (!StoreStream(f)) return 0;
    done = toWrite;
  } else {
    while (done < toWrite) {
      ssize_t n = pwrite(f->fd, static_cast<const char*>(buffer) + done, toWrite - done,
                         off_t(f->pointer + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Unlike a failed read, a failed write counts the bytes that got through: the position and
        // *written include them. A write that moves nothing is reported as a full disk.
        f->pointer += done;
        if (written) *written = done;
        return FailWithErrno(n < 0 ? errno : ENOSPC);
      }
      done += uint32_t(n);
    }
  }
  f->pointer += done;
  if (written) *written = done;
  return 1;
}

uint32_t SetFilePointer(HANDLE file, int32_t distance, int32_t* high, uint32_t method) {
  FileObject* f = Lookup(file);
  if (!f) return Refuse(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
  // The low half must be taken as unsigned: with *high 0 and distance -1 the move is 4294967295,
  // while sign extension would overwrite the high half. Without high, distance is signed and can
  // move back by itself.
  int64_t move = high ? (int64_t(*high) << 32) | uint32_t(distance) : distance;
  int64_t base = 0;
  if (method == FILE_CURRENT) {
    base = f->pointer;
  } else if (method == FILE_END) {
    struct stat st;
    base = f->isStream ? int64_t(f->stream.size()) : fstat(f->fd, &st) == 0 ? st.st_size : 0;
  } else if (method != FILE_BEGIN) {
    return Refuse(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  }
  if (base + move < 0) return Refuse(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
  // A position past the end is allowed and does not change the file; a later write or SetEndOfFile
  // extends it.
  f->pointer = base + move;
  if (high) *high = int32_t(uint64_t(f->pointer) >> 32);
  // Position 4294967295 is valid yet looks like the all-ones failure value, so a caller needs a
  // last error of 0 to tell them apart. GetFileSize clears it for the same reason.
  t_lastError = 0;
  return uint32_t(f->pointer);
}

BOOL SetEndOfFile(HANDLE file) {
  FileObject* f = Lookup(file);
  if (!f) return Refuse(ERROR_INVALID_HANDLE);
  if (!f->canWrite) return Refuse(ERROR_ACCESS_DENIED);
  if (f->isStream) {
    if (f->pointer > 4096) return Refuse(ERROR_HANDLE_DISK_FULL);
    f->stream.resize(size_t(f->pointer), 0);
    return StoreStream(f) ? 1 : 0;
  }
  return ftruncate(f->fd, off_t(f->pointer)) == 0 ? 1 : FailWithErrno(errno);
}

uint32_t GetFileSize(HANDLE file, uint32_t* high) {
  FileObject* f = Lookup(file);
  if (!f) return Refuse(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
  uint64_t size = f->stream.size();
  struct stat st;
  if (!f->isStream) {
    if (fstat(f->fd, &st) != 0) {
      FailWithErrno(errno);
      return INVALID_FILE_SIZE;
    }
    size = uint64_t(st.st_size);
  }
  if (high) *high = uint32_t(size >> 32);
  t_lastError = 0;
  return uint32_t(size);
}

BOOL FlushFileBuffers(HANDLE file) {
  FileObject* f = Lookup(file);
  if (!f) return Refuse(ERROR_INVALID_HANDLE);
  if (f->isStream) return 1;
  return fsync(f->fd) == 0 ? 1 : FailWithErrno(errno);
}

BOOL GetFileTime(HANDLE file, FILETIME* created, FILETIME* accessed, FILETIME* written) {
  FileObject* f = Lookup(file);
  if (!f) return Refuse(ERROR_INVALID_HANDLE);
  struct stat st;
  // A stream has no descriptor, so fstat is given -1 to fail and the times come from the file that
  // owns the stream.
  if (fstat(f->isStream ? -1 : f->fd, &st) != 0 &&
      (!f->isStream || stat(f->streamOwner.c_str(), &st) != 0))
    return FailWithErrno(errno);
  // Stands in for the creation time when neither a kept nor a birth time is found.
  const struct timespec& older = st.st_mtim.tv_sec < st.st_ctim.tv_sec ? st.st_mtim : st.st_ctim;
  if (created) {
    uint64_t kept = 0;
    const std::string& owner = f->isStream ? f->streamOwner : f->path;
    if (GetCreationFileTime(owner, &kept) || GetBirthFileTime(owner, &kept)) {
      *created = {uint32_t(kept), uint32_t(kept >> 32)};
    } else {
      *created = FileTimeFromUnix(older.tv_sec, older.tv_nsec);
    }
  }
  if (accessed) *accessed = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  if (written) *written = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return 1;
}

BOOL SetFileTime(HANDLE file, const FILETIME* created, const FILETIME* accessed,
                 const FILETIME* written) {
  FileObject* f = Lookup(file);
  if (!f || f->isStream) return Refuse(ERROR_INVALID_HANDLE);
  if (!f->canWrite) return Refuse(ERROR_ACCESS_DENIED);
  struct timespec times[2];
  const FILETIME* given[2] = {accessed, written};
  for (int i = 0; i < 2; ++i) {
    times[i].tv_nsec = UTIME_OMIT;
    if (!given[i]) continue;
    int64_t t = int64_t((uint64_t(given[i]->highDateTime) << 32) | given[i]->lowDateTime) - kFileTimeOf1970;
    // Rounds down before 1970, because futimens takes nanoseconds from 0 to 999999999: t of -1
    // gives second -1 and 999999900 nanoseconds, where plain division would give second 0 and
    // -100.
    int64_t seconds = t >= 0 ? t / 10000000 : -((-t + 9999999) / 10000000);
    times[i].tv_sec = time_t(seconds);
    times[i].tv_nsec = (t - seconds * 10000000) * 100;
  }
  if (futimens(f->fd, times) != 0) return FailWithErrno(errno);
  // POSIX has no call that sets a creation time, so it is kept apart under the file's path. If
  // this step fails, the other times have already changed.
  if (created && SetCreationFileTime(f->path, (uint64_t(created->highDateTime) << 32) |
                                                  created->lowDateTime) != 0) {
    return Refuse(ERROR_ACCESS_DENIED);
  }
  return 1;
}

BOOL CloseHandle(HANDLE object) {
  FileObject* f = Lookup(object);
  if (!f) return Refuse(ERROR_INVALID_HANDLE);
  Handles().Release(TokenOfHandle(object));
  // A stream has neither a descriptor nor a share entry to give back.
  if (f->fd >= 0) {
    RemoveFileShare(f->shareId);
    close(f->fd);
  }
  delete f;
  return 1;
}

}  // namespace win
