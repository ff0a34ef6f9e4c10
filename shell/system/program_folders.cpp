/*
 * Locates the program, structure, data and shared folders and opens the preferences and shared
 * resource files. Work is done on Windows path strings, which FolderSpec turns into the volume and
 * folder id pairs that callers take. FindSharedDataFolder settles the shared location, following a
 * shortcut if there is one, and keeps it in globals that later path lookups reuse.
 * OpenPreferencesFile starts from that location and falls back to the program's own folder, while
 * FolderPathByKind builds the remaining folders from a parent and a name item.
 */
#include "shell/system/program_folders.h"

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/shell_links.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_folders.h"
#include "platform/mod/modules.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/charsets.h"

// These three are set together by KeepSharedDataFolder. An empty path means the folder has not
// been found yet, and makes SharedDataFolderPath look for it.
int16_t SharedDataVolume = 0;
int32_t SharedDataFolderId = 0;
Str255 SharedDataPath = {0};
int16_t SharedResourceFile = -1;

namespace {

constexpr uint32_t kNoAttributes = 0xFFFFFFFFu;
constexpr uint32_t kDirectoryAttribute = 0x10;
constexpr OSType kPrefsCreator = FourCC("QZ>6");
constexpr OSType kPrefsType = FourCC("pref");

// Folder names are Windows paths here: the Mac set of the resources is
// converted once, when an item is read.
std::string ItemName(int16_t item) {
  Str255 name;
  FolderNameItem(item, name);
  std::string out(reinterpret_cast<const char*>(name + 1), name[0]);
  TextToNative(out.data(), out.data(), int32_t(out.size()));
  return out;
}

// The failure value has all bits set, the directory bit among them, so it must be ruled out first
// or a missing path would pass as a folder.
bool IsFolder(const std::string& path) {
  uint32_t attributes = win::GetFileAttributesA(path.c_str());
  return attributes != kNoAttributes && (attributes & kDirectoryAttribute);
}

bool Exists(const std::string& path) { return win::GetFileAttributesA(path.c_str()) != kNoAttributes; }

// An empty part gives an empty result, so a missing name cannot stand for the parent folder
// itself, and a failure carries through a chain of joins.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty()) return std::string();
  return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Makes a folder and every missing one on its way.
bool MakeFolders(const std::string& path) {
  if (path.empty() || IsFolder(path)) return !path.empty();
  std::string parent = ParentOf(path);
  // The walk up stops at a bare drive: the parent of "C:\QZ" is "C:", two characters, which is not
  // something to create.
  if (!parent.empty() && parent.size() > 2 && !MakeFolders(parent)) return false;
  // Creation also fails when the folder has appeared in the meantime; the second look accepts
  // that.
  return win::CreateDirectoryA(path.c_str(), nullptr) || IsFolder(path);
}

bool FolderSpec(const std::string& path, int16_t* volume, int32_t* folderId) {
  std::string native;
  if (path.size() < 2 || NativeFromWindowsPath(path.c_str(), &native) != 0) return false;
  *volume = VolumeOfDrive(path[0]);
  *folderId = FolderIdOfNativePath(native);
  return *volume != 0 && *folderId > 0;
}

std::string ProgramFolderPath() {
  char program[512];
  uint32_t length = win::GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return std::string();
  return ParentOf(program);
}

// The folder of an open file's specification, empty when none is open.
std::string FolderOfSpec(const FileSpec& spec) {
  std::string path;
  if (spec.name[0] == 0 || FullPathFromSpec(spec.volume, spec.folderId, nullptr, &path) != 0) return std::string();
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// The first call runs the search for its effect on SharedDataPath; the volume and folder id it
// returns are dropped.
std::string SharedDataFolderPath() {
  if (SharedDataPath[0] == 0) {
    int16_t volume;
    int32_t folderId;
    FindSharedDataFolder(&volume, &folderId);
  }
  std::string out(reinterpret_cast<const char*>(SharedDataPath + 1), SharedDataPath[0]);
  return out;
}

// The target folder of a shortcut file, empty when it is none.
std::string ShortcutTarget(const std::string& linkPath) {
  win::IPersistFile* file = nullptr;
  if (win::CoCreateInstance(win::CLSID_ShellLink, nullptr, win::CLSCTX_INPROC_SERVER, win::IID_IPersistFile,
                            reinterpret_cast<void**>(&file)) != win::S_OK)
    return std::string();
  std::string target;
  std::u16string wide = Utf8ToUtf16(AnsiToUtf8(linkPath));
  win::IShellLinkA* link = nullptr;
  if (file->Load(wide.c_str(), win::STGM_READ) == win::S_OK &&
      file->QueryInterface(win::IID_IShellLinkA, reinterpret_cast<void**>(&link)) == win::S_OK) {
    char path[260] = {};
    // GetPath can succeed with S_FALSE and no path, so a plain S_OK is asked for. COM must already
    // be initialised on this thread for the link object to be made.
    if (link->GetPath(path, sizeof path, nullptr, 0) == win::S_OK) target = path;
    link->Release();
  }
  file->Release();
  return target;
}

// The kept shared data folder and, through the out arguments, the shared QZ
// folder's path.
void KeepSharedDataFolder(const std::string& dataFolder) {
  size_t length = std::min<size_t>(dataFolder.size(), 255);
  SharedDataPath[0] = uint8_t(length);
  std::memcpy(SharedDataPath + 1, dataFolder.data(), length);
  // Cleared first, so a path that cannot be converted does not keep the numbers of an earlier
  // folder.
  SharedDataVolume = 0;
  SharedDataFolderId = 0;
  FolderSpec(dataFolder, &SharedDataVolume, &SharedDataFolderId);
}

// The name of message `index` of string list 2 with the extension "RSR".
void ResourceFileName(int16_t index, StringPtr name) {
  // Replaces an existing extension: "Prefs.txt" has its dot at 6, so length becomes 5 and the
  // result is "Prefs.RSR". The stem is cut to 59 bytes, which with the 4 of the extension makes 63
  // at most.
  GetIndexedString(name, kPrefsNameList, index);
  int32_t length = name[0];
  for (int32_t i = length; i >= 1; --i)
    if (name[i] == '.') {
      length = i - 1;
      break;
    }
  length = std::min(length, 63 - 4);
  std::memcpy(name + 1 + length, ".RSR", 4);
  name[0] = uint8_t(length + 4);
}

bool SpecInFolder(const std::string& folder, ConstStringPtr macName, FileSpec* spec) {
  std::string name(reinterpret_cast<const char*>(macName + 1), macName[0]);
  TextToNative(name.data(), name.data(), int32_t(name.size()));
  // File not found (-43) counts as success, because the specification is also wanted for a file
  // about to be created.
  OSErr err = SpecFromNativePath(Join(folder, name).c_str(), spec);
  return err == 0 || err == -43;
}

}  // namespace

void FolderNameItem(int16_t item, Str255 name) {
  GetListString(name, kFolderNamesList, item);
  // The built-in names apply when the string list has no text. An item without either stays empty,
  // and Join then yields no path for it.
  if (name[0] != 0) return;
  const char* fallback = item == 1    ? "MacQZX"
                         : item == 2  ? "WinQZX"
                         : item == 5  ? "QZ Extensions"
                         : item == 10 ? "QZ"
                         : item == 11 ? "Network"
                         : item == 12 ? "Components"
                                      : "";
  name[0] = uint8_t(std::strlen(fallback));
  std::memcpy(name + 1, fallback, name[0]);
}

bool FindProgramFolder(int16_t* volume, int32_t* folderId) {
  return FolderSpec(ProgramFolderPath(), volume, folderId);
}

bool FindSharedDataFolder(int16_t* volume, int32_t* folderId) {
  char windows[260];
  uint32_t length = win::GetWindowsDirectoryA(windows, sizeof windows);
  if (length == 0 || length >= sizeof windows) return false;
  std::string appData = std::string(windows) + "\\All Users\\Application Data";
  MakeFolders(appData);

  std::string sharedName = ItemName(10);
  std::string dataFolder = appData, qzFolder = Join(appData, sharedName);
  std::string linkPath = Join(appData, sharedName + "_alias.lnk");
  // The link is looked at even when its target is missing (the file tests
  // would follow it).
  {
    std::string target = ShortcutTarget(linkPath);
    while (target.size() > 3 && target.back() == '\\') target.pop_back();
    // A target that is missing is created, but one that exists as a file is refused. For
    // "D:\Shared\QZ" the data folder becomes "D:\Shared".
    if (!target.empty() && (IsFolder(target) || (!Exists(target) && MakeFolders(target)))) {
      qzFolder = target;
      dataFolder = ParentOf(target);
    }
  }
  // Kept even when the QZ folder does not exist, because FindSharedQZFolder then creates it inside
  // this data folder.
  KeepSharedDataFolder(dataFolder);
  return IsFolder(qzFolder) && FolderSpec(qzFolder, volume, folderId);
}

// Tries the shared data folder, then a folder of that name inside the Windows folder, and at last
// creates one. Taking the second also makes the Windows folder the kept data folder, so later
// lookups agree with it.
OSErr FindSharedQZFolder(OSType, int16_t* volume, int32_t* folderId) {
  if (FindSharedDataFolder(volume, folderId)) return 0;
  char windows[260];
  uint32_t length = win::GetWindowsDirectoryA(windows, sizeof windows);
  std::string sharedName = ItemName(10);
  if (length > 0 && length < sizeof windows && IsFolder(Join(windows, sharedName)) &&
      FolderSpec(Join(windows, sharedName), volume, folderId)) {
    KeepSharedDataFolder(windows);
    return 0;
  }
  std::string folder = Join(SharedDataFolderPath(), sharedName);
  if (folder.empty()) return -120;
  if (!win::CreateDirectoryA(folder.c_str(), nullptr)) return -120;
  return FolderSpec(folder, volume, folderId) ? 0 : -120;
}

void OpenPreferencesFile() {
  int16_t volume = 0;
  int32_t folderId = 0;
  std::string folder;
  if (FindSharedQZFolder(0, &volume, &folderId) == 0) folder = Join(SharedDataFolderPath(), ItemName(10));
  // The shared folder may be a shortcut's target: take its own path.
  std::string path;
  // The joined path just tells whether a folder was found; the path used is rebuilt from the
  // volume and folder id. Failing either, the preferences live beside the program.
  if (folder.empty() || FullPathFromSpec(volume, folderId, nullptr, &path) != 0) path = ProgramFolderPath();
  while (path.size() > 3 && path.back() == '\\') path.pop_back();

  Str255 name;
  ResourceFileName(1, name);
  FileSpec spec{};
  if (SpecInFolder(path, name, &spec)) {
    PrefsFileSpec = spec;
    std::string windowsName(reinterpret_cast<const char*>(name + 1), name[0]), native;
    TextToNative(windowsName.data(), windowsName.data(), int32_t(windowsName.size()));
    std::string filePath = Join(path, windowsName);
    // The 255 limit comes from the length byte of the Str255 that CreateResourceFile is given.
    if (!Exists(filePath) && filePath.size() <= 255 && NativePathOfSpec(&spec, &native) == 0) {
      Str255 full;
      full[0] = uint8_t(filePath.size());
      std::memcpy(full + 1, filePath.data(), full[0]);
      TextFromNative(full + 1, full + 1, full[0]);
      CreateResourceFile(full);
      // The preferences are found by name; a type that cannot be kept leaves
      // the file untyped.
      (void)SetTypeAndCreator(native, kPrefsType, kPrefsCreator);
    }
  }

  ResourceFileName(2, name);
  SharedResourceFile = -1;
  // Opening a resource file can change the current one, so it is noted here and selected again at
  // the end. The preferences' folder is tried before the program's, and the first file that opens
  // wins.
  const int16_t current = CurrentResourceFile();
  for (const std::string& place : {path, ProgramFolderPath()}) {
    if (SpecInFolder(place, name, &spec)) SharedResourceFile = OpenResourceFileFromSpec(&spec, 1);
    if (SharedResourceFile != -1) break;
  }
  if (current != -1) SelectResourceFile(current);
}

std::string FolderPathByKind(int16_t kind, bool create) {
  // Each row gives a folder as a parent kind and a name item. Components lies two levels down:
  // program folder, item 5, item 12. The recursion ends because the rows' parents lead to kinds
  // the switch resolves directly.
  static const struct {
    int16_t kind, parent, item;
  } kInside[] = {{kFolderExtensions, kFolderProgram, 5},
                 {kFolderWinPluginsOfStructure, kFolderStructure, 2},
                 {kFolderMacPluginsOfStructure, kFolderStructure, 1},
                 {kFolderWinPluginsOfShared, kFolderShared, 2},
                 {kFolderMacPluginsOfShared, kFolderShared, 1},
                 {kFolderWinPluginsOfProgram, kFolderProgram, 2},
                 {kFolderMacPluginsOfProgram, kFolderProgram, 1},
                 {kFolderComponents, kFolderExtensions, 12},
                 {kFolderNetwork, kFolderShared, 11},
                 {kFolderSharedItem14, kFolderShared, 14}};
  std::string path;
  switch (kind) {
    case kFolderProgram: path = ProgramFolderPath(); break;
    case kFolderData: path = FolderOfSpec(DataFileSpec); break;
    case kFolderStructure:
      path = FolderOfSpec(StructureFileSpec);
      if (path.empty()) path = ProgramFolderPath();
      break;
    case kFolderShared: path = Join(SharedDataFolderPath(), ItemName(10)); break;
    default:
      for (const auto& row : kInside)
        if (row.kind == kind) path = Join(FolderPathByKind(row.parent, create), ItemName(row.item));
      break;
  }
  if (path.empty()) return path;
  // The recursion has already checked or made the parent, so creating a single level is enough.
  // Without create, a missing folder gives an empty path.
  if (!IsFolder(path) && (!create || !win::CreateDirectoryA(path.c_str(), nullptr))) return std::string();
  return path;
}

// The caller owns the new object; null means the folder is unknown, missing or could not be made.
VFolder* GetFolderByKind(int16_t kind, bool create) {
  std::string path = FolderPathByKind(kind, create);
  return path.empty() ? nullptr : new VFolder(path.c_str());
}
