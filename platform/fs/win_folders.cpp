/*
 * Answers Windows-style questions about folders and files (attributes, copying, moving, deleting,
 * searching, paths, drives and free space) with POSIX calls. A path argument is first turned into
 * a native path, then usually checked with stat, and a refusal leaves its reason in the thread's
 * last error. Hidden flags, creation times and similar extras live outside the file itself, so the
 * calls that copy, move or delete a file carry that information along as a separate step after the
 * disk work. A folder search is a snapshot of names held behind a handle until FindClose frees it.
 * Wide calls convert their text and hand the work to the byte-character ones.
 */
#include "platform/fs/win_folders.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/ref_table.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/file_shares.h"
#include "platform/fs/private_modes.h"
#include "platform/fs/volumes.h"
#include "platform/text/charsets.h"

namespace win {
namespace {

// The 0 it returns serves both as FALSE and as the zero length with which the path calls report
// failure.
BOOL RefuseFolder(uint32_t error) {
  SetLastError(error);
  return 0;
}

// Stats a path; a missing one sets 2, or 3 when its folder is missing too.
bool StatPath(const char* path, std::string* posix, struct stat* st) {
  // NativeFromWin has set the last error already, so callers just return their own failure value.
  if (!NativeFromWin(path, posix)) return false;
  if (stat(posix->c_str(), st) == 0) return true;
  // For "/music/a.wav" the parent is "/music". For "/a.wav" it is empty, which stands for the root
  // and counts as present.
  std::string parent = posix->substr(0, posix->rfind('/'));
  struct stat pst;
  bool folderThere = parent.empty() || (stat(parent.c_str(), &pst) == 0 && S_ISDIR(pst.st_mode));
  SetLastError(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  return false;
}

// Read-only is judged by the owner's write bit alone: mode 0444 gives READONLY, 0644 does not.
// NORMAL is answered just when no other bit applies, so it is not combined with the rest.
uint32_t AttributesOf(const std::string& posix, const struct stat& st) {
  uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  if (GetHiddenFlag(posix)) a |= FILE_ATTRIBUTE_HIDDEN;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

void FillInfo(const std::string& posix, const struct stat& st, WIN32_FILE_ATTRIBUTE_DATA* d) {
  d->fileAttributes = AttributesOf(posix, st);
  // The fallback creation time, used when neither a kept creation time nor a birth time is found.
  // Copying a file can leave its write time earlier than its change time, hence the choice of the
  // older one.
  const struct timespec& older = st.st_mtim.tv_sec < st.st_ctim.tv_sec ? st.st_mtim : st.st_ctim;
  uint64_t kept = 0;
  // The order matters: a creation time set by a caller wins over the file system's birth time, and
  // || stops at the first source that fills kept.
  d->creationTime = GetCreationFileTime(posix, &kept) || GetBirthFileTime(posix, &kept)
                        ? FILETIME{uint32_t(kept), uint32_t(kept >> 32)}
                        : FileTimeFromUnix(older.tv_sec, older.tv_nsec);
  d->lastAccessTime = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  d->lastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  // Folders report size 0 whatever the disk says. Other sizes are split in two halves: 5368709120
  // bytes (5 GiB) gives high 1 and low 1073741824.
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
  d->fileSizeHigh = uint32_t(size >> 32);
  d->fileSizeLow = uint32_t(size);
}

// Copies the bytes of one open file into another: in the kernel where it can
// (holes and shared extents stay cheap), else through a buffer.
bool CopyBytes(int from, int to) {
  for (;;) {
    // Null offsets make the kernel use and advance both descriptors' own positions. That is what
    // lets the buffer loop below carry on exactly where this one stopped. Each call asks for at
    // most 1 GiB and may copy less, so the loop runs until 0 marks the end.
    ssize_t n = copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return true;
    if (n < 0) {
      // Not served between these files: copy what is left by hand.
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
      break;
    }
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    // write may take fewer bytes than offered. If it takes 40000 of 65536, done becomes 40000 and
    // the next round offers the remaining 25536.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// Expects st to be the source's stat result, taken before the call; the source's times and mode
// are applied from it. The refusals all come before the target is opened, because O_TRUNC destroys
// its old contents at once.
BOOL CopyFile(const std::string& from, const struct stat& st, const std::string& to, bool replace) {
  struct stat dst;
  if (stat(to.c_str(), &dst) == 0) {
    if (!replace) return RefuseFolder(ERROR_FILE_EXISTS);
    // Opening the source again for writing would empty it before it is read.
    if (dst.st_dev == st.st_dev && dst.st_ino == st.st_ino) return RefuseFolder(ERROR_SHARING_VIOLATION);
    if (S_ISDIR(dst.st_mode) || !(dst.st_mode & S_IWUSR)) return RefuseFolder(ERROR_ACCESS_DENIED);
    if (IsFileInUse(dst)) return RefuseFolder(ERROR_SHARING_VIOLATION);
  }
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailWithErrno(errno);
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
  if (out < 0) {
    // close may overwrite errno, so the reason for the failed open is saved first.
    int e = errno;
    close(in);
    return FailWithErrno(e);
  }
  bool ok = CopyBytes(in, out);
  // Times and mode go on after the bytes: writing would change the write time again, and a
  // read-only source's mode belongs on a finished file. fchmod also replaces the private mode the
  // file was created with, and the umask does not affect it.
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(out, times);
  fchmod(out, st.st_mode & 07777);
  close(in);
  // close can be the first to report a failed write, so its result counts as much as the copy's. A
  // partial target is removed rather than left looking complete.
  if (close(out) != 0 || !ok) {
    unlink(to.c_str());
    return FailWithErrno(ENOSPC);
  }
  CopyFileMeta(from, to);
  return 1;
}

// The mask must cover the whole name. At '*' each possible remainder of the name is tried, the
// empty one included. For "ab.txt" and "a*.txt", 'a' matches, then ".txt" is tried against "b.txt"
// and fails, then against ".txt" and succeeds. '?' needs exactly one character, so "a?" does not
// match "a".
bool Matches(const char* name, const char* mask) {
  for (; *mask; ++mask, ++name) {
    if (*mask == '*') {
      for (const char* rest = name;; ++rest) {
        if (Matches(rest, mask + 1)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name) return false;
    // The uint8_t casts keep bytes above 127 from turning negative where char is signed.
    if (*mask != '?' && FoldAnsiCase(uint8_t(*mask)) != FoldAnsiCase(uint8_t(*name))) return false;
  }
  return *name == 0;
}

// One running search. The names are gathered and filtered once, when the search starts, so entries
// created later do not appear in it.
struct Search {
  std::string folder;  // POSIX
  std::vector<std::string> names;  // on-disk names
  // Index of the next name to try. It moves past an entry before that entry is looked at, so a
  // vanished file is skipped and not tried again.
  size_t next = 0;
};

// The table is built on first use and shared by all searches in the process. It holds plain
// pointers; FindClose does the deleting.
RefTable& Searches() {
  static RefTable table;
  return table;
}

// Gives null for a handle the table does not know, which the callers turn into error 6.
Search* LookupSearch(HANDLE h) { return static_cast<Search*>(Searches().Lookup(TokenOfHandle(h))); }

// Fills the next entry that still exists; false at the end.
bool NextEntry(Search* s, WIN32_FIND_DATAA* found) {
  while (s->next < s->names.size()) {
    const std::string& name = s->names[s->next++];
    // Both "." and ".." are described with the searched folder's own attributes and times.
    std::string posix = name == "." || name == ".." ? s->folder : s->folder + "/" + name;
    struct stat st;
    if (stat(posix.c_str(), &st) != 0) continue;
    WIN32_FILE_ATTRIBUTE_DATA d;
    FillInfo(posix, st, &d);
    std::memset(found, 0, sizeof *found);
    found->fileAttributes = d.fileAttributes;
    found->creationTime = d.creationTime;
    found->lastAccessTime = d.lastAccessTime;
    found->lastWriteTime = d.lastWriteTime;
    found->fileSizeHigh = d.fileSizeHigh;
    found->fileSizeLow = d.fileSizeLow;
    std::string ansi = Utf8ToAnsi(name);
    // At most one byte less than the field is copied, so the zero left by memset still ends a name
    // that was cut short.
    std::memcpy(found->fileName, ansi.data(), std::min(ansi.size(), sizeof found->fileName - 1));
    return true;
  }
  return false;
}

// Copies a text into a caller's buffer: its length, or the room needed.
uint32_t Answer(const std::string& text, uint32_t bufferLength, char* buffer, char** filePart) {
  // The two answers differ by the terminating zero. For the 8 characters of "C:\TEMP\", a buffer
  // of 8 is too small and the answer is 9, the room needed; with 9 the text is copied and the
  // answer is 8. So a result below bufferLength means the text was written. When room is short,
  // neither buffer nor filePart is touched.
  if (!buffer || bufferLength <= text.size()) return uint32_t(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  if (filePart) {
    // filePart points into the caller's buffer, just past the last backslash. A text ending in a
    // backslash has no file part and gives null.
    size_t slash = text.find_last_of('\\');
    *filePart = slash + 1 < text.size() ? buffer + slash + 1 : nullptr;
  }
  return uint32_t(text.size());
}

// Accepts "C:", "C:\" and "C:/", but not a longer path such as "C:\music". Null means the drive of
// the current folder, taken from its first three characters. The drive must also belong to a known
// volume.
bool IsRootText(const char* root, char* drive) {
  std::string text = root ? std::string(root) : CurrentFolder().substr(0, 3);
  if (text.size() < 2 || text[1] != ':') return false;
  if (text.size() > 3 || (text.size() == 3 && text[2] != '\\' && text[2] != '/')) return false;
  *drive = text[0];
  return DriveOfVolume(VolumeOfDrive(text[0])) != 0;
}

// Works for a path anywhere on the volume, not just its root; null means the current folder. The
// last error is set on both ways to fail.
bool VolumeStats(const char* path, struct statvfs* vfs) {
  std::string posix;
  const std::string current = CurrentFolder();
  if (!NativeFromWin(path ? path : current.c_str(), &posix)) return false;
  if (statvfs(posix.c_str(), vfs) == 0) return true;
  FailWithErrno(errno);
  return false;
}

}  // namespace

uint32_t GetFileAttributesA(const char* path) {
  std::string posix;
  struct stat st;
  if (!StatPath(path, &posix, &st)) return INVALID_FILE_ATTRIBUTES;
  return AttributesOf(posix, st);
}

uint32_t GetFileAttributesW(const char16_t* path) {
  std::string ansi;
  return AnsiFromWide(path, &ansi) ? GetFileAttributesA(ansi.c_str()) : INVALID_FILE_ATTRIBUTES;
}

// Just the read-only and hidden bits have an effect. Hidden is set or cleared on each call, so a
// caller who wants to keep it must pass it again.
BOOL SetFileAttributesA(const char* path, uint32_t attributes) {
  std::string posix;
  struct stat st;
  if (!StatPath(path, &posix, &st)) return 0;
  mode_t mode = st.st_mode & 07777;
  // Read-only drops all three write bits, while clearing it gives back the owner's alone: 0664
  // becomes 0444, then 0644. A file the owner can already write keeps its mode, so the chmod is
  // skipped.
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
  else if (!(mode & S_IWUSR))
    mode |= S_IWUSR;
  if (mode != (st.st_mode & 07777) && chmod(posix.c_str(), mode) != 0) return FailWithErrno(errno);
  if (SetHiddenFlag(posix, attributes & FILE_ATTRIBUTE_HIDDEN) != 0) return RefuseFolder(ERROR_ACCESS_DENIED);
  return 1;
}

// Level 0 is the one level served, and info must then point to a WIN32_FILE_ATTRIBUTE_DATA.
BOOL GetFileAttributesExA(const char* path, int32_t level, void* info) {
  if (level != 0 || !info) return RefuseFolder(ERROR_INVALID_PARAMETER);
  std::string posix;
  struct stat st;
  if (!StatPath(path, &posix, &st)) return 0;
  FillInfo(posix, st, static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info));
  return 1;
}

BOOL GetFileAttributesExW(const char16_t* path, int32_t level, void* info) {
  std::string ansi;
  return AnsiFromWide(path, &ansi) ? GetFileAttributesExA(ansi.c_str(), level, info) : 0;
}

BOOL CopyFileA(const char* existing, const char* newName, BOOL failIfExists) {
  std::string from, to;
  struct stat st;
  if (!StatPath(existing, &from, &st)) return 0;
  if (S_ISDIR(st.st_mode)) return RefuseFolder(ERROR_ACCESS_DENIED);
  if (!NativeFromWin(newName, &to)) return 0;
  return CopyFile(from, st, to, !failIfExists);
}

// Renames where it can. A target that exists is refused, because rename would silently replace it.
BOOL MoveFileA(const char* existing, const char* newName) {
  std::string from, to;
  struct stat st, dst;
  if (!StatPath(existing, &from, &st)) return 0;
  if (!NativeFromWin(newName, &to)) return 0;
  bool targetThere = stat(to.c_str(), &dst) == 0;
  // A target with the same device and inode is the source itself, so it does not count as a name
  // already taken.
  if (targetThere && !(dst.st_dev == st.st_dev && dst.st_ino == st.st_ino))
    return RefuseFolder(ERROR_ALREADY_EXISTS);
  if (rename(from.c_str(), to.c_str()) == 0) {
    MoveFileMeta(from, to);
    return 1;
  }
  // EXDEV means the two paths are on different file systems, where rename cannot work. Files are
  // then copied and the original removed; folders are not copied and fail with this error.
  if (errno != EXDEV || S_ISDIR(st.st_mode)) return FailWithErrno(errno);
  // A rename leaves open handles on the moved file, but after a copy they would still refer to the
  // old, unlinked one. That is why the in-use check belongs to this branch.
  if (IsFileInUse(st)) return RefuseFolder(ERROR_SHARING_VIOLATION);
  // CopyFile has set the last error when it fails, and the source is still in place because it is
  // unlinked only after a complete copy.
  if (!CopyFile(from, st, to, false)) return 0;
  unlink(from.c_str());
  RemoveFileMeta(from);
  return 1;
}

// With the replace flag, rename swaps the new file in as one step. There is no copying here, so a
// move between file systems fails.
BOOL MoveFileExA(const char* existing, const char* newName, uint32_t flags) {
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) return MoveFileA(existing, newName);
  std::string from, to;
  struct stat st, dst;
  if (!StatPath(existing, &from, &st)) return 0;
  if (!NativeFromWin(newName, &to)) return 0;
  if (stat(to.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode)) return Refuse(ERROR_ALREADY_EXISTS);
  if (rename(from.c_str(), to.c_str()) != 0) return FailWithErrno(errno);
  RemoveFileMeta(to);
  MoveFileMeta(from, to);
  return 1;
}

BOOL DeleteFileA(const char* path) {
  std::string posix;
  struct stat st;
  if (!StatPath(path, &posix, &st)) return 0;
  // unlink looks at the folder's permissions, not the file's, and works on open files too. The
  // Windows refusals for read-only files and files in use must therefore be made by hand.
  if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return RefuseFolder(ERROR_ACCESS_DENIED);
  if (IsFileInUse(st)) return RefuseFolder(ERROR_SHARING_VIOLATION);
  if (unlink(posix.c_str()) != 0) return FailWithErrno(errno);
  RemoveFileMeta(posix);
  return 1;
}

BOOL CreateDirectoryA(const char* path, void* security) {
  std::string posix;
  if (!NativeFromWin(path, &posix)) return 0;
  if (mkdir(posix.c_str(), kPrivateFolderMode) == 0) return 1;
  if (errno == EEXIST) return RefuseFolder(ERROR_ALREADY_EXISTS);
  // ENOENT from mkdir means that a folder above the new one is missing, hence error 3 and not 2.
  return errno == ENOENT ? RefuseFolder(ERROR_PATH_NOT_FOUND) : FailWithErrno(errno);
}

BOOL RemoveDirectoryA(const char* path) {
  std::string posix;
  struct stat st;
  if (!StatPath(path, &posix, &st)) return 0;
  if (!S_ISDIR(st.st_mode)) return RefuseFolder(ERROR_INVALID_NAME);
  // Side files of entries long gone do not keep a folder from being empty.
  DIR* dir = opendir(posix.c_str());
  // Side files are listed first and removed after the scan, so a folder holding a real entry keeps
  // them all. If the folder cannot be opened, nothing is removed and rmdir decides the outcome.
  bool onlySideFiles = dir != nullptr;
  std::vector<std::string> sideFiles;
  while (dir && onlySideFiles) {
    dirent* e = readdir(dir);
    if (!e) break;
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (IsFileMetaName(n)) sideFiles.push_back(posix + "/" + n);
    else onlySideFiles = false;
  }
  if (dir) closedir(dir);
  if (onlySideFiles)
    for (const std::string& side : sideFiles) unlink(side.c_str());
  return rmdir(posix.c_str()) == 0 ? 1 : FailWithErrno(errno);
}

// Reads the whole folder, filters and sorts it, and answers the first entry along with the handle.
// The caller gets a handle only when at least one entry was found; each failing path deletes the
// Search itself.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* found) {
  if (!pattern || !found) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string text = pattern;
  size_t cut = text.find_last_of("\\/");
  // The separator stays with the folder, so "C:\*.wav" searches "C:\" and not the drive-relative
  // "C:". A pattern without one searches the current folder.
  std::string folderText = cut == std::string::npos ? CurrentFolder() : text.substr(0, cut + 1);
  std::string mask = cut == std::string::npos ? text : text.substr(cut + 1);
  // In Windows patterns "*.*" also covers names without a dot, which the plain matcher would leave
  // out.
  if (mask == "*.*") mask = "*";
  auto* s = new Search;
  struct stat st;
  if (!NativeFromWin(folderText.c_str(), &s->folder) || stat(s->folder.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    delete s;
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string windows;
  // A Windows path of at most three characters, such as "C:\", is a drive root, and a root lists
  // no "." and "..".
  bool root = WindowsFromNativePath(s->folder, &windows) == 0 && windows.size() <= 3;
  std::vector<std::string> names;
  if (DIR* dir = opendir(s->folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      if (n != "." && n != ".." && !IsFileMetaName(n)) names.push_back(n);
    }
    closedir(dir);
  }
  // readdir gives no particular order; sorting makes results repeatable. The dot entries go in
  // afterwards so that they stay in front, and they still have to match the mask.
  std::sort(names.begin(), names.end());
  if (!root) names.insert(names.begin(), {".", ".."});
  for (const std::string& n : names)
    if (Matches(Utf8ToAnsi(n).c_str(), mask.c_str())) s->names.push_back(n);
  // This can fail even with names in the list, when all of them have vanished since the folder was
  // read.
  if (!NextEntry(s, found)) {
    delete s;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return HandleOfToken(Searches().Register(s));
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found) {
  Search* s = LookupSearch(search);
  if (!s || !found) return RefuseFolder(s ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  return NextEntry(s, found) ? 1 : RefuseFolder(ERROR_NO_MORE_FILES);
}

// The handle is taken out of the table before the Search is deleted, so the table is not left
// pointing to freed memory. A second close is refused with 6 once the token is released.
BOOL FindClose(HANDLE search) {
  Search* s = LookupSearch(search);
  if (!s) return RefuseFolder(ERROR_INVALID_HANDLE);
  Searches().Release(TokenOfHandle(search));
  delete s;
  return 1;
}

uint32_t GetFullPathNameA(const char* name, uint32_t bufferLength, char* buffer, char** filePart) {
  std::string full;
  if (!name || FullWindowsPath(name, &full) != 0) return RefuseFolder(ERROR_INVALID_NAME);
  return Answer(full, bufferLength, buffer, filePart);
}

// Tries the folders of a ';'-separated list in order and answers the first hit, spelled as its
// native path translates back to Windows. A null path means the current folder alone.
uint32_t SearchPathA(const char* path, const char* fileName, const char* extension,
                     uint32_t bufferLength, char* buffer, char** filePart) {
  if (!fileName || !*fileName) return RefuseFolder(ERROR_INVALID_PARAMETER);
  std::string name = fileName;
  size_t lastSep = name.find_last_of("\\/:");
  // Only a dot after the last separator counts as an extension: "v1.2\tool" still gets ".exe"
  // added, "tool.dat" does not.
  bool hasExtension = name.find('.', lastSep == std::string::npos ? 0 : lastSep) != std::string::npos;
  if (extension && !hasExtension) name += extension;
  std::string folders = path ? path : CurrentFolder();
  // The end of the list acts as a last ';'. For "C:\A;D:\B" i goes 0, 5, 10, and 10 is past the
  // length of 9, so the loop ends. Empty entries are skipped.
  for (size_t i = 0; i <= folders.size();) {
    size_t j = folders.find(';', i);
    if (j == std::string::npos) j = folders.size();
    std::string folder = folders.substr(i, j - i);
    i = j + 1;
    if (folder.empty()) continue;
    std::string candidate = folder.back() == '\\' ? folder + name : folder + "\\" + name;
    std::string posix, windows;
    struct stat st;
    if (NativeFromWindowsPath(candidate.c_str(), &posix) == 0 && stat(posix.c_str(), &st) == 0 &&
        WindowsFromNativePath(posix, &windows) == 0)
      return Answer(windows, bufferLength, buffer, filePart);
  }
  return RefuseFolder(ERROR_FILE_NOT_FOUND);
}

// An unset or empty TMPDIR means /tmp. When that folder has no Windows path, C:\TEMP is used and
// created if need be; a failed mkdir is not reported, since the folder may simply exist. The
// answer ends in a backslash so that callers can append a file name.
uint32_t GetTempPathA(uint32_t bufferLength, char* buffer) {
  const char* tmp = std::getenv("TMPDIR");
  std::string windows;
  if (WindowsFromNativePath(tmp && *tmp ? tmp : "/tmp", &windows) != 0) {
    windows = "C:\\TEMP";
    std::string posix;
    if (NativeFromWindowsPath(windows.c_str(), &posix) == 0) mkdir(posix.c_str(), 0777);
  }
  if (windows.back() != '\\') windows += '\\';
  return Answer(windows, bufferLength, buffer, nullptr);
}

uint32_t GetDriveTypeA(const char* root) {
  char drive;
  // A drive letter without a volume is told apart here from a text that is no root at all, which
  // gets DRIVE_NO_ROOT_DIR below.
  if (root && root[0] && root[1] == ':' && VolumeOfDrive(root[0]) == 0) return DRIVE_UNKNOWN;
  return IsRootText(root, &drive) ? DriveKind(drive) : DRIVE_NO_ROOT_DIR;
}

// Bit 0 is A, so drives C and D alone give 4 + 8 = 12.
uint32_t GetLogicalDrives() {
  uint32_t bits = 0;
  for (int i = 0; i < 26; ++i)
    if (!DriveRoot(char('A' + i)).empty()) bits |= 1u << i;
  return bits;
}

BOOL GetDiskFreeSpaceA(const char* root, uint32_t* sectorsPerCluster, uint32_t* bytesPerSector,
                       uint32_t* freeClusters, uint32_t* totalClusters) {
  struct statvfs vfs;
  if (!VolumeStats(root, &vfs)) return 0;
  // The block counts of statvfs are in f_frsize units; f_bsize stands in when that is 0. A unit of
  // 4096 gives 8 sectors of 512 bytes.
  uint64_t cluster = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  // Larger counts stop at 0xFFFFFFFF instead of wrapping round to a small number.
  // GetDiskFreeSpaceExA has 64-bit results and needs no cap.
  auto cap = [](uint64_t n) { return uint32_t(n > 0xFFFFFFFFu ? 0xFFFFFFFFu : n); };
  if (sectorsPerCluster) *sectorsPerCluster = cap(cluster < 512 ? 1 : cluster / 512);
  if (bytesPerSector) *bytesPerSector = 512;
  if (freeClusters) *freeClusters = cap(vfs.f_bavail);
  if (totalClusters) *totalClusters = cap(vfs.f_blocks);
  return 1;
}

BOOL GetDiskFreeSpaceExA(const char* folder, uint64_t* freeToCaller, uint64_t* totalBytes,
                         uint64_t* totalFree) {
  struct statvfs vfs;
  if (!VolumeStats(folder, &vfs)) return 0;
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  // f_bavail leaves out blocks reserved for privileged users, while f_bfree below includes them,
  // so the two free figures can differ. The casts make the products 64-bit.
  if (freeToCaller) *freeToCaller = uint64_t(vfs.f_bavail) * unit;
  if (totalBytes) *totalBytes = uint64_t(vfs.f_blocks) * unit;
  if (totalFree) *totalFree = uint64_t(vfs.f_bfree) * unit;
  return 1;
}

}  // namespace win

namespace win {

namespace {

// The two find records share every field before the name.
static_assert(offsetof(WIN32_FIND_DATAA, fileName) == offsetof(WIN32_FIND_DATAW, fileName));

// The shared front part is copied as raw bytes, which the assertion above makes valid; the name
// alone is converted. It is cut to leave one zero unit at the end.
void WidenFound(const WIN32_FIND_DATAA& narrow, WIN32_FIND_DATAW* found) {
  std::memset(found, 0, sizeof *found);
  std::memcpy(found, &narrow, offsetof(WIN32_FIND_DATAA, fileName));
  std::u16string name = Utf8ToUtf16(AnsiToUtf8(narrow.fileName));
  const size_t room = sizeof found->fileName / sizeof(char16_t) - 1;
  std::memcpy(found->fileName, name.data(), std::min(name.size(), room) * sizeof(char16_t));
}

}  // namespace

HANDLE FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* found) {
  std::string ansi;
  // Checked first because the inner call fills a local record and would succeed, leaving a search
  // open whose handle the caller could not use.
  if (!found) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (!AnsiFromWide(pattern, &ansi)) return INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA narrow;
  HANDLE search = FindFirstFileA(ansi.c_str(), &narrow);
  if (search != INVALID_HANDLE_VALUE) WidenFound(narrow, found);
  return search;
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* found) {
  // Checked before the inner call, which would otherwise move the search on and lose an entry.
  if (!found) return RefuseFolder(ERROR_INVALID_PARAMETER);
  WIN32_FIND_DATAA narrow;
  if (!FindNextFileA(search, &narrow)) return 0;
  WidenFound(narrow, found);
  return 1;
}

}  // namespace win
