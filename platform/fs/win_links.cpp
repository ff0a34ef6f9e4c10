// Symbolic links seen as themselves, and the refused network connection.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fs/win_folders.h"

namespace win {
namespace {

constexpr uint32_t kNetNotSupported = 50;

bool LinkItemPath(const char* path, std::string* posix, struct stat* st) {
  // NativeFromWin turns the Windows name into the POSIX path the callers reuse. lstat then
  // describes the item itself, where stat would describe what a link names and hide that it is a
  // link.
  if (path == nullptr || !NativeFromWin(path, posix)) return false;
  if (lstat(posix->c_str(), st) != 0) {
    FailWithErrno(errno);
    return false;
  }
  return true;
}

}  // namespace

uint32_t GetLinkAttributesA(const char* path) {
  std::string posix;
  struct stat st;
  if (!LinkItemPath(path, &posix, &st)) return INVALID_FILE_ATTRIBUTES;
  if (!S_ISLNK(st.st_mode)) return GetFileAttributesA(path);
  struct stat target;
  // stat follows the link to learn the kind of its target. A link to a folder answers 0x410; a
  // dangling link makes stat fail and answers plain 0x400.
  const bool folder = stat(posix.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
  return FILE_ATTRIBUTE_REPARSE_POINT | (folder ? FILE_ATTRIBUTE_DIRECTORY : 0);
}

BOOL CopySymbolicLinkA(const char* existing, const char* newName) {
  std::string from, to;
  struct stat st;
  if (!LinkItemPath(existing, &from, &st)) return 0;
  if (!S_ISLNK(st.st_mode)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (newName == nullptr || !NativeFromWin(newName, &to)) return 0;
  struct stat there;
  // lstat also finds a dangling link at the destination, which stat would report as missing.
  if (lstat(to.c_str(), &there) == 0) {
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
  }
  std::string target(size_t(st.st_size > 0 ? st.st_size : 0) + 1, '\0');
  const ssize_t n = readlink(from.c_str(), target.data(), target.size());
  if (n < 0) return FailWithErrno(errno);
  // readlink adds no terminating zero, so the returned length cuts the string: for the target
  // "data/a" the buffer has 7 bytes and n is 6.
  target.resize(size_t(n));
  if (symlink(target.c_str(), to.c_str()) != 0) return FailWithErrno(errno);
  return 1;
}

BOOL DeleteSymbolicLinkA(const char* path) {
  std::string posix;
  struct stat st;
  if (!LinkItemPath(path, &posix, &st)) return 0;
  // unlink would delete an ordinary file just as readily, so anything but a link must be turned
  // away first.
  if (!S_ISLNK(st.st_mode)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (unlink(posix.c_str()) != 0) return FailWithErrno(errno);
  return 1;
}

uint32_t WNetAddConnectionA(const char*, const char*, const char*) { return kNetNotSupported; }

}  // namespace win
