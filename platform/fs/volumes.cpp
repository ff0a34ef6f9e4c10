/*
 * Maps drive letters to POSIX folders and translates paths both ways, using one table that also
 * holds the current folder. A Windows path is first split into a drive and resolved names, then
 * walked from the drive's root, matching each name on disk without regard to case. The way back
 * picks the drive whose root lies deepest above the path. The volume calls turn a number into a
 * drive letter and query the file system under its root.
 */
#include "platform/fs/volumes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/base/errors.h"
#include "platform/text/charsets.h"

namespace {

// An empty root means the letter has no drive. Roots are stored without a trailing slash, except
// "/" itself, and the path joining and prefix tests below depend on that. The current folder ends
// in a backslash.
struct DriveTable {
  std::string roots[26];
  uint32_t types[26] = {};  // 0: fixed
  std::string current = "C:\\";
  DriveTable() { roots[2] = "/"; }
};

DriveTable& D() {
  static DriveTable table;
  return table;
}

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

}  // namespace

namespace {

bool Exists(const std::string& p) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link still counts as an existing name.
  return lstat(p.c_str(), &st) == 0;
}

// The on-disk name in `folder` matching `ansiName` ignoring case; the name
// itself (in UTF-8) when nothing matches.
std::string MatchInFolder(const std::string& folder, const std::string& ansiName) {
  std::string utf8 = AnsiToUtf8(ansiName);
  std::string base = folder == "/" ? "" : folder;
  // The exact spelling wins before any scan, so where both "Readme" and "README" exist each can be
  // reached. Otherwise the first match in directory order is taken. Returning the given name when
  // nothing matches lets callers build paths for files yet to be created.
  if (Exists(base + "/" + utf8)) return utf8;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return utf8;
  std::string found = utf8;
  while (dirent* e = readdir(dir)) {
    std::string onDisk = e->d_name;
    if (EqualAnsiIgnoringCase(Utf8ToAnsi(onDisk), ansiName)) {
      found = onDisk;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Splits the part after the drive into names, resolving "." and "..".
void AddComponents(const std::string& text, std::vector<std::string>& parts) {
  size_t i = 0;
  // Empty names are dropped, so doubled or trailing separators do no harm, and ".." at the top
  // stays at the top. "a\..\\b/" leaves just "b".
  while (i <= text.size()) {
    size_t j = text.find_first_of("\\/", i);
    if (j == std::string::npos) j = text.size();
    std::string name = text.substr(i, j - i);
    if (name == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!name.empty() && name != ".") {
      parts.push_back(name);
    }
    i = j + 1;
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

OSErr SetDriveRoot(char letter, const std::string& posixRoot) {
  int i = DriveIndex(letter);
  if (i < 0) return qzerr::kParam;
  std::string root = posixRoot;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  D().roots[i] = root;
  // Removing a drive also forgets its kind, so a root set later starts as fixed again.
  if (root.empty()) D().types[i] = 0;
  return 0;
}

OSErr SetDriveKind(char letter, uint32_t type) {
  int i = DriveIndex(letter);
  if (i < 0 || type < 2 || type > 5) return qzerr::kParam;
  // Fixed (3) is stored as 0, the table's initial value, and DriveKind turns it back into 3.
  D().types[i] = type == 3 ? 0 : type;
  return 0;
}

uint32_t DriveKind(char letter) {
  int i = DriveIndex(letter);
  // A letter without a root answers 1, a value SetDriveKind does not accept.
  if (i < 0 || D().roots[i].empty()) return 1;
  return D().types[i] ? D().types[i] : 3;
}

std::string DriveRoot(char letter) {
  int i = DriveIndex(letter);
  return i < 0 ? std::string() : D().roots[i];
}

void ResetDrives() {
  DriveTable& d = D();
  for (auto& r : d.roots) r.clear();
  for (auto& t : d.types) t = 0;
  d.roots[2] = "/";
  d.current = "C:\\";
}

OSErr SetCurrentFolder(const char* ansiPath) {
  std::string posix;
  OSErr err = NativeFromWindowsPath(ansiPath, &posix);
  if (err) return err;
  struct stat st;
  if (stat(posix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return qzerr::kDirNotFound;
  std::string windows;
  // Converting back from the POSIX path stores the spelling found on disk, and possibly another
  // drive letter if a deeper root covers the folder.
  err = WindowsFromNativePath(posix, &windows);
  if (err) return err;
  if (windows.back() != '\\') windows += '\\';
  D().current = windows;
  return 0;
}

std::string CurrentFolder() { return D().current; }

namespace {

// A Windows path as its drive and its names, "." and ".." resolved.
OSErr SplitWindowsPath(const char* ansiPath, char* driveOut, std::vector<std::string>* partsOut) {
  // Names are appended to the caller's list, which must start empty. It may already hold names
  // when an error is returned.
  if (!ansiPath || !*ansiPath) return qzerr::kBadName;
  std::string path = ansiPath;
  for (char c : path)
    if (uint8_t(c) < 32) return qzerr::kBadName;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
    return qzerr::kNoSuchVolume;  // network names are not served here

  const std::string& current = D().current;
  char drive;
  std::vector<std::string>& parts = *partsOut;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path[0];
    // substr(2) drops the drive and colon. With the current folder "C:\docs\", "C:a.txt" gives
    // docs and a.txt, while "D:a.txt" starts from the top of D because no folder is remembered for
    // other drives.
    std::string rest = path.substr(2);
    // "C:name" is relative to the current folder when that is on drive C.
    if (!rest.empty() && !IsSeparator(rest[0]) && DriveIndex(current[0]) == DriveIndex(drive))
      AddComponents(current.substr(2), parts);
    AddComponents(rest, parts);
  } else {
    drive = current[0];
    // A leading separator means the top of the current drive; any other start is relative to the
    // current folder.
    if (!IsSeparator(path[0])) AddComponents(current.substr(2), parts);
    AddComponents(path, parts);
  }
  if (DriveIndex(drive) < 0) return qzerr::kNoSuchVolume;
  *driveOut = char('A' + DriveIndex(drive));
  return 0;
}

}  // namespace

OSErr FullWindowsPath(const char* ansiPath, std::string* full) {
  char drive;
  std::vector<std::string> parts;
  OSErr err = SplitWindowsPath(ansiPath, &drive, &parts);
  if (err) return err;
  // Works on the text alone, so neither the file nor a root for the drive has to exist.
  // "c:/a/../b/" becomes "C:\b\": the letter is capitalised and a closing separator is kept. The
  // split has already refused a null or empty path, which makes looking at the last character
  // below valid.
  std::string out = std::string(1, drive) + ":";
  for (const std::string& name : parts) out += "\\" + name;
  size_t n = std::strlen(ansiPath);
  if (parts.empty() || IsSeparator(ansiPath[n - 1])) out += "\\";
  *full = out;
  return 0;
}

OSErr NativeFromWindowsPath(const char* ansiPath, std::string* posixPath) {
  char drive;
  std::vector<std::string> parts;
  OSErr err = SplitWindowsPath(ansiPath, &drive, &parts);
  if (err) return err;
  int index = DriveIndex(drive);
  if (D().roots[index].empty()) return qzerr::kNoSuchVolume;

  std::string out = D().roots[index];
  for (const std::string& name : parts) {
    // Each name is looked up in the folder found so far, so the order matters. Once a folder is
    // missing, the names after it keep the caller's spelling. ".." was resolved in the text
    // beforehand, without following symbolic links.
    std::string onDisk = MatchInFolder(out, name);
    out = (out == "/" ? "" : out) + "/" + onDisk;
  }
  *posixPath = out;
  return 0;
}

OSErr WindowsFromNativePath(const std::string& posixPath, std::string* ansiPath) {
  int best = -1;
  size_t bestLength = 0;
  for (int i = 0; i < 26; ++i) {
    const std::string& root = D().roots[i];
    if (root.empty()) continue;
    // The character after the root must be a slash or the end. With C at "/" and D at "/data",
    // "/data/x" becomes "D:\x" but "/database" stays on C. "/" counts as length 0, so any other
    // matching root beats it; between equal roots the earlier letter wins.
    bool holds = root == "/" ? !posixPath.empty() && posixPath[0] == '/'
                             : posixPath.compare(0, root.size(), root) == 0 &&
                                   (posixPath.size() == root.size() || posixPath[root.size()] == '/');
    size_t length = root == "/" ? 0 : root.size();
    if (holds && (best < 0 || length > bestLength)) {
      best = i;
      bestLength = length;
    }
  }
  if (best < 0) return qzerr::kNoSuchVolume;
  std::string rest = Utf8ToAnsi(posixPath.substr(bestLength));
  for (char& c : rest)
    if (c == '/') c = '\\';
  // A path equal to the root leaves nothing after it, so "/data" becomes "D:\" rather than a bare
  // "D:".
  if (rest.empty() || rest[0] != '\\') rest.insert(rest.begin(), '\\');
  *ansiPath = std::string(1, char('A' + best)) + ":" + rest;
  return 0;
}

int16_t VolumeOfDrive(char letter) {
  int i = DriveIndex(letter);
  // Volume numbers are negative letter positions: A is -1 and C is -3. Zero is returned for a
  // character that is no letter.
  return i < 0 ? 0 : int16_t(-(i + 1));
}

char DriveOfVolume(int16_t volume) {
  // Volume 0 stands for the current folder's drive; -3 gives 3 - 1 = 2, which is C. The range
  // check also turns away positive numbers.
  int i = volume == 0 ? DriveIndex(D().current[0]) : -volume - 1;
  if (i < 0 || i >= 26 || D().roots[i].empty()) return 0;
  return char('A' + i);
}

OSErr FlushVolume(int16_t volume) {
  char drive = DriveOfVolume(volume);
  if (!drive) return qzerr::kNoSuchVolume;
  // The folder is opened just to give syncfs a descriptor; the flush covers the whole file system
  // holding it, not this folder alone.
  int fd = open(DriveRoot(drive).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return qzerr::kNoSuchVolume;
  int rc = syncfs(fd);
  close(fd);
  return rc == 0 ? OSErr(0) : qzerr::kIO;
}

OSErr GetVolumeBlocks(int16_t volume, uint32_t* blockBytes, uint32_t* totalBlocks,
                      uint32_t* freeBlocks) {
  char drive = DriveOfVolume(volume);
  if (!drive) return qzerr::kNoSuchVolume;
  struct statvfs vfs;
  if (statvfs(DriveRoot(drive).c_str(), &vfs) != 0) return qzerr::kIO;
  // Larger values are clipped to the highest signed 32-bit number instead of wrapping, so a huge
  // volume reports less than it has. The counts are in units of f_frsize, and the free count is
  // what unprivileged users may still use.
  auto cap = [](uint64_t n) { return uint32_t(n > 2147483647u ? 2147483647u : n); };
  *blockBytes = cap(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
  *totalBlocks = cap(vfs.f_blocks);
  *freeBlocks = cap(vfs.f_bavail);
  return 0;
}
