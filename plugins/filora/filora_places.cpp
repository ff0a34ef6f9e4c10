#include "plugins/filora/filora_places.h"

#include <cstring>

#include "framework/framework.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_folders.h"
#include "platform/mod/modules.h"
#include "platform/text/charsets.h"
#include "plugins/filora/filora_files.h"
#include "plugins/filora/filora_host.h"

namespace filora {
namespace {

constexpr int16_t kNoSuchFolder = -43;

// The default folder as the host's shared values hold it (or, where the
// host hands no table of that shape, as this module keeps it).
struct SharedDefault {
  int16_t* v = nullptr;
  int32_t* d = nullptr;
  int16_t* w = nullptr;
};
int16_t gOwnV = 0;
int32_t gOwnD = 0;
int16_t gOwnW = 0;

constexpr uint16_t kSharedTableSize = 244;
constexpr uint16_t kSharedTableVersion = 0x100;

SharedDefault DefaultSlots() {
  SharedDefault s{&gOwnV, &gOwnD, &gOwnW};
  EntryParamBlock block{};
  if (CallHost(EX_HOST_DATA_POINTER, &block) != 0 || block.handle == nullptr) return s;
  const uint8_t* table = static_cast<const uint8_t*>(block.handle);
  uint16_t size, version;
  std::memcpy(&size, table, 2);
  std::memcpy(&version, table + 2, 2);
  if (size != kSharedTableSize || version != kSharedTableVersion) return s;
  void* pointers[3];
  std::memcpy(pointers, table + 4, sizeof pointers);
  if (!pointers[0] || !pointers[1] || !pointers[2]) return s;
  return SharedDefault{static_cast<int16_t*>(pointers[0]), static_cast<int32_t*>(pointers[1]),
                       static_cast<int16_t*>(pointers[2])};
}

char SystemDrive() {
  char buffer[kPathRoom];
  const uint32_t n = win::GetWindowsDirectoryA(buffer, kPathRoom);
  if (n == 0 || n >= uint32_t(kPathRoom) || buffer[1] != ':') return 'C';
  char c = buffer[0];
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool DrivePresent(char letter) {
  return letter >= 'A' && letter <= 'Z' && (win::GetLogicalDrives() >> (letter - 'A')) & 1u;
}

std::string PathOfWorkingFolder(int16_t folder, ConstStringPtr name) {
  if (folder == 0 || name == nullptr || name[0] == 0) return std::string();
  FileSpec spec{};
  const OSErr e = MakeFileSpec(folder, 0, name, &spec);
  if (e != 0 && e != -43) return std::string();
  Str255 ansi;
  std::memcpy(ansi, spec.name, size_t(spec.name[0]) + 1);
  TextToNative(ansi + 1, ansi + 1, ansi[0]);
  std::string path;
  if (FullPathFromSpec(spec.volume, spec.folderId, ansi, &path) != 0) return std::string();
  return path;
}

// Bit 5 of the host flags, counted from the high bit of the word's first
// byte as this server writes it: the database's paths are names alone.
bool NamesOnly(intptr_t flags) {
  const uint32_t word = uint32_t(flags);
  return (word >> 26) & 1u;
}

}  // namespace

std::vector<char> DriveList() {
  std::vector<char> list;
  const char system = SystemDrive();
  if (DrivePresent(system)) list.push_back(system);
  for (char c = 'A'; c <= 'Z'; ++c)
    if (c != system && DrivePresent(c)) list.push_back(c);
  return list;
}

std::string DriveRoot(ConstStringPtr volume) {
  if (volume == nullptr || volume[0] == 0) return std::string();
  char c = char(volume[1]);
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return std::string(1, c) + ":\\";
}

std::string VolumeName(int16_t n) {
  if (n > 0) {
    if (n > 26) return std::string();
    const char letter = char('A' + n - 1);
    return DrivePresent(letter) ? std::string(1, letter) + ":\\" : std::string();
  }
  if (n < 0) {
    const std::vector<char> list = DriveList();
    const int32_t i = -int32_t(n);
    if (i > int32_t(list.size())) return std::string();
    return std::string(1, list[size_t(i - 1)]) + ":\\";
  }
  return std::string();
}

int32_t VolumeFreeSpace(const std::string& root) {
  if (root.empty() || win::GetDriveTypeA(root.c_str()) < 2) return -1;
  uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!win::GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
    return 0;
  return int32_t(bytesPerSector * sectorsPerCluster * freeClusters);  // 32 bits, as the command answers
}

int32_t VolumeLocked(const std::string& root) {
  if (root.size() < 3 || !DrivePresent(root[0])) return 255;
  if (win::GetDriveTypeA(root.c_str()) == win::DRIVE_CDROM) return 1;
  const std::string probe = root + "ppx.tst";
  win::HANDLE file = win::CreateFileA(probe.c_str(), win::GENERIC_WRITE, 0, nullptr, win::OPEN_ALWAYS, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return 1;
  // A file of that name that was there already is the user's: it stays.
  const bool wasThere = win::GetLastError() == 183;
  win::CloseHandle(file);
  if (!wasThere) win::DeleteFileA(probe.c_str());
  return 0;
}

int16_t ConnectNetworkDrive(ConstStringPtr server, ConstStringPtr share, ConstStringPtr device,
                            ConstStringPtr password) {
  auto text = [](ConstStringPtr s) {
    return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : std::string();
  };
  const std::string remote = "\\\\" + text(server) + "\\" + text(share);
  const std::string pass = text(password), local = text(device);
  return int16_t(win::WNetAddConnectionA(remote.c_str(), pass.c_str(), local.c_str()));
}

bool WindowsFolderPath(std::string* path) {
  char buffer[kPathRoom];
  const uint32_t n = win::GetWindowsDirectoryA(buffer, kPathRoom);
  if (n == 0 || n >= uint32_t(kPathRoom)) return false;
  *path = AddSlash(std::string(buffer, n));
  return true;
}

std::string ProgramPath() {
  char buffer[kPathRoom];
  const uint32_t n = win::GetModuleFileNameA(nullptr, buffer, kPathRoom);
  if (n == 0 || n >= uint32_t(kPathRoom)) return std::string();
  return std::string(buffer, n);
}

// This server answers the host information with the structure file's name
// in the first text and its folder in the third result word, the data
// file's in the second text and the fourth word.
std::string StructurePath() {
  EntryParamBlock block{};
  // A host that does not answer gives no path rather than a folder's.
  if (CallHost(EX_HOST_INFO, &block) != 0) return std::string();
  if (NamesOnly(block.long1)) return FromNative(std::string(reinterpret_cast<const char*>(block.text + 1), block.text[0]));
  return PathOfWorkingFolder(int16_t(block.long3), block.text);
}

std::string DataPath() {
  EntryParamBlock block{};
  if (CallHost(EX_HOST_INFO, &block) != 0) return std::string();
  // The second text is a PString.
  Str255 name;
  name[0] = block.text2[0] > 80 ? 80 : block.text2[0];
  std::memcpy(name + 1, block.text2 + 1, name[0]);
  if (NamesOnly(block.long1)) return FromNative(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
  return PathOfWorkingFolder(int16_t(block.long4), name);
}

bool SpecialFolder(ConstStringPtr volume, ConstStringPtr code, bool create, std::string* path, int16_t* error) {
  *error = 0;
  const OSType type = TypeOfString(code);
  if (type == FourCC("olk ")) {
    EntryParamBlock block{};
    if (CallHost(EX_STRUCTURE_FILE_LOCATION, &block) != 0) {
      *path = std::string();
      return true;
    }
    const std::string file = PathOfWorkingFolder(int16_t(block.long1), block.text);
    *path = file.empty() ? std::string() : FolderOf(file);
    return true;
  }
  // The folders this machine knows by code, on the system volume or the one
  // named.
  std::string root = DriveRoot(volume);
  std::string folder;
  if (type == FourCC("macs") || type == FourCC("pref") || type == FourCC("extn")) {
    if (!WindowsFolderPath(&folder)) {
      *error = kNoSuchFolder;
      return false;
    }
  } else if (type == FourCC("temp")) {
    char buffer[kPathRoom];
    const uint32_t n = win::GetTempPathA(kPathRoom, buffer);
    if (n == 0 || n >= uint32_t(kPathRoom)) {
      *error = kNoSuchFolder;
      return false;
    }
    folder = std::string(buffer, n);
  } else if (type == FourCC("trsh") || type == FourCC("desk")) {
    if (root.empty()) root = std::string(1, SystemDrive()) + ":\\";
    folder = root + (type == FourCC("trsh") ? "RECYCLED\\" : "DESKTOP\\");
  } else {
    *error = kNoSuchFolder;
    return false;
  }
  const uint32_t a = win::GetFileAttributesA(folder.c_str());
  if (a == win::INVALID_FILE_ATTRIBUTES) {
    if (!create || !win::CreateDirectoryA(folder.c_str(), nullptr)) {
      *error = kNoSuchFolder;
      return false;
    }
  }
  *path = AddSlash(folder);
  return true;
}

std::string DefaultFolder() {
  const SharedDefault s = DefaultSlots();
  std::string path;
  if (*s.v > 99) {
    if (FullPathFromSpec(int16_t(-*s.v), 0, reinterpret_cast<ConstStringPtr>(""), &path) != 0) return std::string();
  } else if (FullPathFromSpec(int16_t(-*s.v), *s.d, reinterpret_cast<ConstStringPtr>(""), &path) != 0) {
    return std::string();
  }
  return AddSlash(path);
}

int16_t SetDefaultFolder(const std::string& path) {
  FileSpec spec{};
  CatInfoBlock cat{};
  const OSErr e = CatalogOf(path, &spec, &cat);
  if (e != 0) return e;
  const SharedDefault s = DefaultSlots();
  // A folder is its own default; a file's folder holds it.
  *s.d = (cat.attributes & kCatFolder) ? cat.folderId : cat.parentId;
  *s.w = spec.volume;
  *s.v = int16_t(-spec.volume);
  return 0;
}

}  // namespace filora
