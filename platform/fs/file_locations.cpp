/*
 * Translates between file specifications, Windows paths and POSIX paths, with process-wide tables
 * in the middle. SpecFromNativePath takes a path apart and registers its folder through
 * FolderIdOfNativePath; ResolveFolder goes the other way, turning a volume and an id back into a
 * folder path that it checks on disk. Names are in the Windows set while being worked on and in
 * the Mac set inside a FileSpec. Folder ids and working-directory numbers are table positions, so
 * they mean nothing in another run.
 */
#include "platform/fs/file_locations.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/base/errors.h"
#include "platform/fs/volumes.h"
#include "platform/text/charsets.h"

namespace {

// Working-directory numbers start here, clear of the drives' -1..-26.
constexpr int16_t kFirstWorkingDirectory = 1000;
// Ids of folders other than the roots start here.
constexpr int32_t kFirstFolderId = 16;

struct WorkingDirectory {
  char drive;
  int32_t folderId;
};

// An entry's position is its id, so entries are appended and not reordered; only ResetFileSpecs
// empties the lists.
struct SpecTables {
  std::vector<std::string> folders;  // Windows path of id kFirstFolderId + i
  std::vector<WorkingDirectory> workingDirectories;
};

SpecTables& T() {
  static SpecTables tables;
  return tables;
}

bool IsFolder(const std::string& posix) {
  struct stat st;
  return stat(posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RootOf(char drive) { return std::string(1, drive) + ":\\"; }

// Expects a non-empty folder. A root already ends with its backslash: "C:\" and "A" give "C:\A",
// while "C:\Data" and "A" give "C:\Data\A".
std::string Join(const std::string& folder, const std::string& name) {
  return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// The Windows path of the folder a volume and a folder id name (a root ends
// with a backslash, other folders do not), checked to exist.
OSErr ResolveFolder(int16_t volume, int32_t folderId, std::string* folder) {
  char drive = 0;
  if (volume >= kFirstWorkingDirectory) {
    size_t i = size_t(volume - kFirstWorkingDirectory);
    if (i >= T().workingDirectories.size()) return qzerr::kNoSuchVolume;
    drive = T().workingDirectories[i].drive;
    // An explicit folder id wins over the working directory's own folder; then only its drive
    // counts.
    if (folderId == 0) folderId = T().workingDirectories[i].folderId;
  } else if (volume == 0 && folderId == 0) {
    std::string current = CurrentFolder();
    if (current.size() > 3) current.pop_back();
    *folder = current;
    drive = current[0];
  } else {
    drive = DriveOfVolume(volume);
  }
  if (!drive || DriveOfVolume(VolumeOfDrive(drive)) == 0) return qzerr::kNoSuchVolume;

  if (volume == 0 && folderId == 0) {
    // already set from the current folder
  } else if (folderId == 0 || folderId == kRootParentFolderId || folderId == kRootFolderId) {
    *folder = RootOf(drive);
  } else {
    // An id below 16 wraps to a huge index here, so the range test must come before the table is
    // read. Id 17 is entry 1.
    size_t i = size_t(folderId - kFirstFolderId);
    if (folderId < kFirstFolderId || i >= T().folders.size()) return qzerr::kDirNotFound;
    const std::string& known = T().folders[i];
    // An id belongs to one drive: used with another drive's volume it is refused.
    if (known[0] != drive) return qzerr::kDirNotFound;
    *folder = known;
  }
  std::string posix;
  if (NativeFromWindowsPath(folder->c_str(), &posix) != 0 || !IsFolder(posix))
    return qzerr::kDirNotFound;
  return 0;
}

// An empty name passes; FullPathFromSpec takes it as the folder itself. The cast keeps bytes above
// 127 from counting as control characters where char is signed.
bool IsPlainName(const std::string& name) {
  if (name.size() > 63) return false;
  for (char c : name)
    if (c == '\\' || c == '/' || c == ':' || uint8_t(c) < 32) return false;
  return true;
}

std::string AnsiFromMac(ConstStringPtr name) {
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  TextToNative(text.data(), text.data(), int32_t(text.size()));
  return text;
}

// The caller keeps ansi within 63 bytes, as the copy has no check of its own.
void StoreMacName(const std::string& ansi, Str63 name) {
  name[0] = uint8_t(ansi.size());
  std::memcpy(name + 1, ansi.data(), ansi.size());
  TextFromNative(name + 1, name + 1, name[0]);
}

}  // namespace

// Looks the path up byte for byte and appends it when new: the third folder registered gets 18. A
// root gives 2 whatever its drive, so a caller needs the volume as well.
int32_t FolderIdOfNativePath(const std::string& posixFolder) {
  std::string windows;
  if (WindowsFromNativePath(posixFolder, &windows) != 0) return 0;
  if (windows.size() <= 3) return kRootFolderId;
  std::vector<std::string>& folders = T().folders;
  for (size_t i = 0; i < folders.size(); ++i)
    if (folders[i] == windows) return kFirstFolderId + int32_t(i);
  folders.push_back(windows);
  return kFirstFolderId + int32_t(folders.size() - 1);
}

OSErr FullPathFromSpec(int16_t volume, int32_t folderId, ConstStringPtr ansiName,
                       std::string* path) {
  path->clear();
  std::string name = ansiName ? std::string(reinterpret_cast<const char*>(ansiName + 1), ansiName[0])
                              : std::string();
  if (!IsPlainName(name)) return qzerr::kBadName;
  std::string folder;
  OSErr err = ResolveFolder(volume, folderId, &folder);
  if (err) return err;
  // SpecFromNativePath describes a drive root as folder 1 with the drive letter as name, so with
  // folder 1 the name is ignored: "C" there gives "C:\", not "C:\C".
  if (folderId == kRootParentFolderId || name.empty()) {
    *path = folder.back() == '\\' ? folder : folder + "\\";
    return 0;
  }
  // The name as it is on disk when it exists.
  std::string posix;
  err = NativeFromWindowsPath(Join(folder, name).c_str(), &posix);
  if (err) return err;
  *path = Join(folder, Utf8ToAnsi(posix.substr(posix.rfind('/') + 1)));
  return 0;
}

OSErr SpecFromNativePath(const char* path, FileSpec* spec) {
  spec->volume = 0;
  spec->folderId = 0;
  spec->name[0] = 0;
  std::string posix;
  OSErr err = NativeFromWindowsPath(path, &posix);
  if (err) return err;
  char drive = (std::strlen(path) >= 2 && path[1] == ':') ? path[0] : CurrentFolder()[0];
  if (drive >= 'a' && drive <= 'z') drive = char(drive - 32);
  spec->volume = VolumeOfDrive(drive);

  // Final slashes go, or the last name would come out empty, but the drive's own root is not cut
  // into.
  const std::string root = DriveRoot(drive);
  while (posix.size() > root.size() && posix.back() == '/') posix.pop_back();
  if (posix == root) {
    spec->folderId = kRootParentFolderId;
    StoreMacName(std::string(1, drive), spec->name);
    return IsFolder(posix) ? OSErr(0) : qzerr::kNoSuchVolume;
  }
  size_t slash = posix.rfind('/');
  std::string parent = slash == 0 ? "/" : posix.substr(0, slash);
  std::string leaf = Utf8ToAnsi(posix.substr(slash + 1));
  // Measured after conversion, so a name longer than 63 bytes in UTF-8 can still fit.
  if (leaf.size() > 63) return qzerr::kBadName;
  StoreMacName(leaf, spec->name);
  // Tested before FolderIdOfNativePath, so a missing folder gets no id and folderId stays 0.
  if (!IsFolder(parent)) return qzerr::kDirNotFound;

  spec->folderId = FolderIdOfNativePath(parent);
  std::string parentWindows;
  // ResolveFolder compares the registered path's drive with the volume's, so the volume must come
  // from that same path or the specification would not resolve.
  if (WindowsFromNativePath(parent, &parentWindows) == 0)
    spec->volume = VolumeOfDrive(parentWindows[0]);  // a nested drive root may hold it
  struct stat st;
  return lstat(posix.c_str(), &st) == 0 ? OSErr(0) : qzerr::kFileNotFound;
}

// The length is read before the copy, so out may be the same object as of. A name of 58 bytes
// takes a suffix of 5 (63 in all) but not one of 6.
bool FileSpecWithSuffix(const FileSpec& of, const char* suffix, FileSpec* out) {
  const size_t length = of.name[0], add = std::strlen(suffix);
  if (length + add > 63) return false;
  *out = of;
  std::memcpy(out->name + 1 + length, suffix, add);
  out->name[0] = uint8_t(length + add);
  return true;
}

// An empty name stands for the folder itself, described by its parent's id and its own name. A
// relative name such as "Sub\A" gets the id of Sub, not the one passed in.
OSErr MakeFileSpec(int16_t volume, int32_t folderId, ConstStringPtr name, FileSpec* spec) {
  std::string ansi = name ? AnsiFromMac(name) : std::string();
  bool hasDrive = ansi.size() >= 2 && ansi[1] == ':';
  if (hasDrive || (!ansi.empty() && ansi[0] == '\\')) return SpecFromNativePath(ansi.c_str(), spec);
  std::string folder;
  OSErr err = ResolveFolder(volume, folderId, &folder);
  if (err) {
    spec->volume = volume;
    spec->folderId = folderId;
    spec->name[0] = 0;
    return err;
  }
  return SpecFromNativePath((ansi.empty() ? folder : Join(folder, ansi)).c_str(), spec);
}

OSErr OpenWorkingDirectory(int16_t volume, int32_t folderId, int16_t* workingDirectory) {
  std::string folder;
  OSErr err = ResolveFolder(volume, folderId, &folder);
  if (err) return err;
  char drive = folder[0];
  std::string posix;
  if ((err = NativeFromWindowsPath(folder.c_str(), &posix))) return err;
  // Going through the path turns folder ids 0, 1 and 2 of a drive's volume into 2, so its root
  // does not get several entries.
  int32_t id = FolderIdOfNativePath(posix);
  std::vector<WorkingDirectory>& list = T().workingDirectories;
  size_t i = 0;
  while (i < list.size() && (list[i].drive != drive || list[i].folderId != id)) ++i;
  if (i == list.size()) {
    // Numbers must fit 16 bits: the last index allowed is 31766, giving 32766.
    if (i >= size_t(32767 - kFirstWorkingDirectory)) return qzerr::kTooManyFiles;
    list.push_back({drive, id});
  }
  *workingDirectory = int16_t(kFirstWorkingDirectory + int16_t(i));
  return 0;
}

// Zero and zero resolve to the current folder; the number keeps naming that folder after the
// default changes.
OSErr GetDefaultVolume(int16_t* volume) { return OpenWorkingDirectory(0, 0, volume); }

OSErr SetDefaultVolume(int16_t volume) {
  std::string folder;
  if (volume == 0) return 0;
  if (ResolveFolder(volume, 0, &folder) != 0) return qzerr::kNoSuchVolume;
  return SetCurrentFolder(folder.c_str()) == 0 ? OSErr(0) : qzerr::kNoSuchVolume;
}

// Converts a copy of the name, so spec keeps its Mac bytes. The length test comes first because
// the copy has room for 63.
OSErr NativePathOfSpec(const FileSpec* spec, std::string* posixPath) {
  if (spec->name[0] > 63) return qzerr::kBadName;
  Str63 name;
  std::memcpy(name, spec->name, size_t(spec->name[0]) + 1);
  TextToNative(name + 1, name + 1, name[0]);
  std::string windows;
  OSErr err = FullPathFromSpec(spec->volume, spec->folderId, name, &windows);
  if (err) return err;
  return NativeFromWindowsPath(windows.c_str(), posixPath);
}

// Ids start again at 16 and numbers at 1000, so a specification kept from before may then name a
// different folder.
void ResetFileSpecs() {
  T().folders.clear();
  T().workingDirectories.clear();
}
