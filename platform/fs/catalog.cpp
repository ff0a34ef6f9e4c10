/*
 * Translates file specs into native paths, performs the POSIX call and turns the outcome into a
 * Mac-style error code. SpecPath is the common first step for delete, rename and replace: it looks
 * at the entry itself without following a link. Type and creator live in side files apart from the
 * file's own data, so creating, deleting, renaming and replacing each update them after the file
 * operation has succeeded. PBGetCatInfo reads the folder afresh on each indexed call and keeps no
 * cursor between calls.
 */
#include "platform/fs/catalog.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/file_shares.h"
#include "platform/fs/private_modes.h"
#include "platform/fs/volumes.h"
#include "platform/text/charsets.h"
#include "platform/time/clock.h"

namespace {

// Mac dates count local time, so the zone's offset for that very moment is added along with the
// epoch difference. One hour east of UTC, Unix time 0 becomes 3600 plus the constant.
uint32_t MacSeconds(time_t unixSeconds) {
  struct tm local;
  localtime_r(&unixSeconds, &local);
  return uint32_t(int64_t(unixSeconds) + local.tm_gmtoff + kSecondsFrom1904To1970);
}

// Writes a length byte and at most 63 bytes, so the caller's buffer needs 64. The cut is made
// after conversion, when one character is one byte.
void StoreName(const std::string& utf8, StringPtr name) {
  std::string mac = Utf8ToMac(utf8);
  if (mac.size() > 63) mac.resize(63);
  name[0] = uint8_t(mac.size());
  std::memcpy(name + 1, mac.data(), mac.size());
}

// Entries of a folder in name order, side files left out.
std::vector<std::string> ListFolder(const std::string& posix) {
  std::vector<std::string> names;
  DIR* dir = opendir(posix.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && !IsFileMetaName(n)) names.push_back(n);
  }
  closedir(dir);
  // readdir promises no order; sorting gives an index the same meaning from call to call while the
  // folder is unchanged.
  std::sort(names.begin(), names.end());
  return names;
}

// An entry directly under the root has its slash at position 0, where substr would give an empty
// path instead of "/".
std::string ParentOf(const std::string& posix) {
  size_t slash = posix.rfind('/');
  return slash == 0 ? "/" : posix.substr(0, slash);
}

OSErr FolderPath(int16_t volume, int32_t folderId, std::string* posix) {
  FileSpec spec{volume, folderId, {0}};
  return NativePathOfSpec(&spec, posix);
}

// *posix is filled before the lstat, so a caller that gets kFileNotFound may still hold the path
// that was tried. RenameFile and ReplaceFileFromSpec rely on this for a new name.
OSErr SpecPath(const FileSpec* spec, std::string* posix, struct stat* st) {
  OSErr err = NativePathOfSpec(spec, posix);
  if (err) return err;
  return lstat(posix->c_str(), st) == 0 ? OSErr(0) : qzerr::kFileNotFound;
}

}  // namespace

OSErr PBGetCatInfo(CatInfoBlock* b) {
  if (!b) return qzerr::kParam;
  std::string posix;
  OSErr err;
  if (b->index == 0) {
    FileSpec spec;
    err = MakeFileSpec(b->volume, b->folderId, b->name, &spec);
    if (!err) err = NativePathOfSpec(&spec, &posix);
  } else {
    err = FolderPath(b->volume, b->folderId, &posix);
    if (!err && b->index > 0) {
      std::vector<std::string> names = ListFolder(posix);
      // Indexes start at 1: with three entries, 3 gives the last and 4 ends the caller's walk with
      // kFileNotFound.
      if (size_t(b->index) > names.size()) return qzerr::kFileNotFound;
      posix += "/" + names[size_t(b->index - 1)];
    }
  }
  if (err) return err;
  struct stat st;
  if (stat(posix.c_str(), &st) != 0) return ErrorFromErrno(errno);
  if (b->index != 0 && b->name) StoreName(posix.substr(posix.rfind('/') + 1), b->name);

  bool folder = S_ISDIR(st.st_mode);
  std::string windows;
  // A drive root maps to at most three characters, as in "C:\". Such a folder reports the fixed
  // root parent id instead of its native parent's.
  bool root = WindowsFromNativePath(posix, &windows) == 0 && windows.size() <= 3;
  b->attributes = uint8_t((folder ? kCatFolder : 0) | ((st.st_mode & S_IWUSR) ? 0 : kCatLocked));
  b->fileType = b->creator = 0;
  if (!folder) GetTypeAndCreator(posix, &b->fileType, &b->creator);
  b->dataLength = folder ? 0 : int32_t(st.st_size > 2147483647 ? 2147483647 : st.st_size);
  b->resourceLength = 0;
  // stat gives no creation time here, so the earlier of the last content change and the last
  // status change stands in.
  b->created = MacSeconds(st.st_mtime < st.st_ctime ? st.st_mtime : st.st_ctime);
  b->modified = MacSeconds(st.st_mtime);
  b->parentId = root ? kRootParentFolderId : FolderIdOfNativePath(ParentOf(posix));
  b->entryCount = 0;
  if (folder) {
    // This overwrites the input field. A caller stepping through a folder by index must put the
    // parent's id back after each entry that is itself a folder.
    b->folderId = FolderIdOfNativePath(posix);
    size_t n = ListFolder(posix).size();
    b->entryCount = int16_t(n > 32767 ? 32767 : n);
  }
  return 0;
}

OSErr CreateFileFromSpec(const FileSpec* spec, OSType creator, OSType type, int16_t script) {
  std::string posix;
  OSErr err = NativePathOfSpec(spec, &posix);
  if (err) return err;
  // O_EXCL makes creation fail on an existing name instead of opening that file, with no gap
  // between a check and the creation.
  int fd = open(posix.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return ErrorFromErrno(errno);
  close(fd);
  RemoveFileMeta(posix);  // side files left behind by a file of the same name
  if (type || creator) return SetTypeAndCreator(posix, type, creator);
  return 0;
}

OSErr CreateFileByName(ConstStringPtr name, int16_t volume, OSType creator, OSType type) {
  FileSpec spec;
  OSErr err = MakeFileSpec(volume, 0, name, &spec);
  // kFileNotFound is the wanted answer here: the spec names a free place. Success means the name
  // is taken.
  if (err && err != qzerr::kFileNotFound) return err;
  if (!err) return qzerr::kDuplicateName;
  return CreateFileFromSpec(&spec, creator, type, -1);
}

OSErr DeleteFileFromSpec(const FileSpec* spec) {
  std::string posix;
  struct stat st;
  OSErr err = SpecPath(spec, &posix, &st);
  if (err) return err;
  // Folders leave before the in-use and lock tests, which concern files; rmdir itself refuses one
  // that still has entries.
  if (S_ISDIR(st.st_mode)) return rmdir(posix.c_str()) == 0 ? OSErr(0) : ErrorFromErrno(errno);
  if (IsFileInUse(st)) return qzerr::kFileBusy;
  if (!(st.st_mode & S_IWUSR)) return qzerr::kFileLocked;
  if (unlink(posix.c_str()) != 0) return ErrorFromErrno(errno);
  RemoveFileMeta(posix);
  return 0;
}

bool FileSpecInUse(const FileSpec* spec) {
  std::string posix;
  struct stat st;
  if (NativePathOfSpec(spec, &posix) != 0 || stat(posix.c_str(), &st) != 0) return false;
  return IsFileInUse(st);
}

// The new name must hold 1 to 63 bytes. The write bit is demanded of files but not of folders, and
// the side files follow only once the rename has worked.
OSErr RenameFile(const FileSpec* spec, ConstStringPtr newName) {
  if (!newName || newName[0] == 0 || newName[0] > 63) return qzerr::kBadName;
  std::string posix;
  struct stat st;
  OSErr err = SpecPath(spec, &posix, &st);
  if (err) return err;
  if (!S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR)) return qzerr::kFileLocked;

  FileSpec target{spec->volume, spec->folderId, {0}};
  std::memcpy(target.name, newName, size_t(newName[0]) + 1);
  std::string to;
  struct stat existing;
  err = SpecPath(&target, &to, &existing);
  // The same device and inode mean the lookup came back to the file being renamed, so the name is
  // not a duplicate.
  if (err == 0 && !(existing.st_dev == st.st_dev && existing.st_ino == st.st_ino))
    return qzerr::kDuplicateName;
  if (err == 0) {  // only the case changes: the lookup found the file itself
    std::string name(reinterpret_cast<const char*>(newName + 1), newName[0]);
    TextToNative(name.data(), name.data(), int32_t(name.size()));
    // The path found carries the old spelling, and renaming to it would change nothing. Going from
    // "qz.txt" to "QZ.TXT" therefore needs the path rebuilt from the requested bytes.
    to = ParentOf(posix) + "/" + AnsiToUtf8(name);
  } else if (err != qzerr::kFileNotFound) {
    return err;
  }
  if (rename(posix.c_str(), to.c_str()) != 0) return ErrorFromErrno(errno);
  MoveFileMeta(posix, to);
  return 0;
}

OSErr ReplaceFileFromSpec(const FileSpec* source, const FileSpec* target) {
  std::string from;
  struct stat st;
  OSErr err = SpecPath(source, &from, &st);
  if (err) return err;
  if (S_ISDIR(st.st_mode)) return qzerr::kBadName;
  std::string to;
  struct stat existing;
  err = SpecPath(target, &to, &existing);
  if (err == 0 && S_ISDIR(existing.st_mode)) return qzerr::kDuplicateName;
  if (err == 0 && !(existing.st_mode & S_IWUSR)) return qzerr::kFileLocked;
  if (err == qzerr::kFileNotFound) {
    std::string name(reinterpret_cast<const char*>(target->name + 1), target->name[0]);
    TextToNative(name.data(), name.data(), int32_t(name.size()));
    // A free target gets its path from the requested name, in the folder the lookup reached. If
    // the lookup produced no path at all, the source's folder is used.
    to = ParentOf(to.empty() ? from : to) + "/" + AnsiToUtf8(name);
  } else if (err != 0) {
    return err;
  }
  // rename(2) replaces the target in one step: a reader sees the old file or
  // the new one, never neither.
  if (rename(from.c_str(), to.c_str()) != 0) return ErrorFromErrno(errno);
  MoveFileMeta(from, to);
  return 0;
}

OSErr CreateFolder(const FileSpec* spec, int32_t* folderId) {
  std::string posix;
  OSErr err = NativePathOfSpec(spec, &posix);
  if (err) return err;
  if (mkdir(posix.c_str(), kPrivateFolderMode) != 0) return ErrorFromErrno(errno);
  if (folderId) *folderId = FolderIdOfNativePath(posix);
  return 0;
}

OSErr ResolveAliasFile(FileSpec* spec, bool* wasAlias) {
  constexpr int kMostLinks = 8;
  *wasAlias = false;
  std::string path;
  if (OSErr err = NativePathOfSpec(spec, &path)) return err;
  struct stat st;
  int links = 0;
  while (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Eight links are followed and the ninth gives up, which also ends a loop of links.
    if (++links > kMostLinks) return -43;
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return -43;
    target[n] = 0;
    if (target[0] == '/') {
      path = target;
    } else {
      const size_t slash = path.find_last_of('/');
      // A relative target counts from the folder holding the link: /a/b pointing to c leads to
      // /a/c.
      path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + target;
    }
  }
  // This is also the way out for a path that doesn't exist: the loop never starts, and the spec
  // stays as given without an error.
  if (links == 0) return 0;
  if (stat(path.c_str(), &st) != 0) return -43;
  std::string windows;
  if (WindowsFromNativePath(path, &windows) != 0) return -43;
  // The result is built aside, so a failure leaves the caller's spec as it was.
  FileSpec resolved;
  if (OSErr err = SpecFromNativePath(windows.c_str(), &resolved)) return err;
  *spec = resolved;
  *wasAlias = true;
  return 0;
}
