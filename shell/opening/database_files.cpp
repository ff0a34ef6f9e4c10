#include "shell/opening/database_files.h"

#include <cstring>

#include "foundation/foundation.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/text/charset_tables.h"
#include "shell/system/program_folders.h"

namespace {

constexpr int16_t kExtensionsFolderKind = 5;

std::string AnsiOf(const std::string& mac) {
  std::string ansi(mac);
  for (char& c : ansi) c = char(charset_tables::kMacToAnsi[uint8_t(c)]);
  return ansi;
}

std::string MacOf(const std::string& ansi) {
  std::string mac(ansi);
  for (char& c : mac) c = char(charset_tables::kAnsiToMac[uint8_t(c)]);
  return mac;
}

bool EndsWithNoCase(const std::string& text, const char* ending) {
  const size_t n = std::strlen(ending);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (CharToUpper(uint8_t(text[text.size() - n + i])) != CharToUpper(uint8_t(ending[i]))) return false;
  }
  return true;
}

// The name's dot that starts its extension (after the last backslash), or npos.
size_t ExtensionDot(const std::string& path) {
  const size_t slash = path.rfind('\\');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

// A structure file opened through the database files' resource manager for
// the scope (as the database opening reads it), made current; ref 0 or less
// when it cannot be opened. The previous current file comes back.
class StructureFileScope {
 public:
  StructureFileScope(const std::string& path, bool readOnly) : previous_(RFCurrentFile()) {
    FileSpec spec{};
    if (FileSpecFromPath(path.c_str(), &spec) != 0) return;
    ref_ = RFOpenFile(&spec, readOnly, true);
    if (ref_ > 0) RFUseFile(ref_);
  }
  ~StructureFileScope() {
    if (ref_ > 0) RFCloseFile(ref_, false);
    if (previous_ > 0) RFUseFile(previous_);
  }
  StructureFileScope(const StructureFileScope&) = delete;
  StructureFileScope& operator=(const StructureFileScope&) = delete;
  int16_t ref() const { return ref_; }

 private:
  int16_t previous_;
  int16_t ref_ = 0;
};

}  // namespace

void DataPathFromStructurePath(std::string* path) {
  if (EndsWithNoCase(*path, ".QZB")) path->resize(path->size() - 4);
  *path += ".QZD";
}

bool PathExists(const std::string& path) {
  return !path.empty() && win::GetFileAttributesA(AnsiOf(path).c_str()) != win::INVALID_FILE_ATTRIBUTES;
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOfPath(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void StructureCodeKindOfFile(const std::string& path, int16_t* kind, int32_t* openMode) {
  *kind = kCodeKindMissing;
  *openMode = 0;
  FileSpec spec{};
  if (!PathExists(path) || FileSpecFromPath(path.c_str(), &spec) != 0) return;
  int32_t value = 0;
  *kind = FileStructureKind(&spec, &value);
  *openMode = value;
}

std::string StructureDataPath(const std::string& structurePath) {
  if (!PathExists(structurePath)) return std::string();
  StructureFileScope scope(structurePath, true);
  if (scope.ref() <= 0) return std::string();
  Handle h = RFGetResource(kDataPathType, kDataPathId, true);
  if (!h || HandleByteSize(h) < 1) return std::string();
  const int32_t size = HandleByteSize(h);
  const int32_t length = uint8_t(**h) < size ? uint8_t(**h) : size - 1;
  return std::string(*h + 1, size_t(length));
}

void ReadStructureFacts(const std::string& path, std::string* dataPath, int16_t* kind, int32_t* openMode) {
  StructureCodeKindOfFile(path, kind, openMode);
  *dataPath = *kind == kCodeKindMissing ? std::string() : StructureDataPath(path);
  if (dataPath->empty() && *kind != kCodeKindMissing) {
    *dataPath = path;
    DataPathFromStructurePath(dataPath);
  }
}

OSErr WriteStructureDataPath(const std::string& structurePath, const std::string& dataPath) {
  StructureFileScope scope(structurePath, false);
  if (scope.ref() <= 0) return RFError != 0 ? RFError : OSErr(-43);
  if (Handle old = RFGetResource(kDataPathType, kDataPathId, true)) {
    if (RFRemoveResource(old) == 0) FreeHandle(old);
  }
  const size_t length = dataPath.size() < 255 ? dataPath.size() : 255;
  Handle h = AllocHandle(int32_t(length + 1));
  if (!h) return -108;
  **h = char(length);
  std::memcpy(*h + 1, dataPath.data(), length);
  const OSErr err = RFAddResource(h, kDataPathType, kDataPathId);
  if (err != 0) {
    FreeHandle(h);
    return err;
  }
  return RFUpdateFile(scope.ref());
}

std::string LimitStructureName(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  const std::string name = NameOfPath(path);
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  if (int32_t(stem.size()) <= kStructureNameLimit) return path;
  return folder + stem.substr(0, size_t(kStructureNameLimit)) + extension;
}

std::string CreateDatabaseFolder(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  const std::string name = NameOfPath(path);
  const size_t dot = ExtensionDot(path) == std::string::npos ? std::string::npos : name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  for (int32_t attempt = 0; attempt < kDatabaseFolderAttempts; ++attempt) {
    const std::string number = attempt == 0 ? std::string() : std::to_string(attempt);
    // Name and number fit in 255 characters.
    const size_t room = 255 - number.size();
    const std::string folderName = (stem.size() > room ? stem.substr(0, room) : stem) + number;
    const std::string made = folder + folderName;
    if (win::CreateDirectoryA(AnsiOf(made).c_str(), nullptr)) return made + "\\" + name;
  }
  return std::string();
}

std::string TemplateStructurePath() {
  const std::string extensions = FolderPathByKind(kExtensionsFolderKind, false);
  if (extensions.empty()) return std::string();
  Str255 name;
  GetIndexedString(name, kOpenDialogStrings, kTemplateNameItem);
  if (name[0] == 0) return std::string();
  return MacOf(extensions) + "\\Templates\\" + std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

bool TemplatesAvailable() { return PathExists(TemplateStructurePath()); }

void CopyTemplateStructure(const std::string& path) {
  const std::string templatePath = TemplateStructurePath();
  if (templatePath.empty()) return;
  win::CopyFileA(AnsiOf(templatePath).c_str(), AnsiOf(path).c_str(), 0);
  FileSpec spec{};
  std::string posix;
  if (FileSpecFromPath(path.c_str(), &spec) == 0 && NativePathOfSpec(&spec, &posix) == 0) {
    // The copy is a structure by its extension as well; a type that cannot
    // be kept leaves it untyped, which the opening accepts.
    (void)SetTypeAndCreator(posix, kNewStructureType, kDatabaseCreator);
  }
  // The companions: each structure's name with ".RSR" for its extension.
  auto companionOf = [](std::string structure) {
    const size_t dot = ExtensionDot(structure);
    if (dot != std::string::npos) structure.resize(dot);
    return structure + ".RSR";
  };
  win::CopyFileA(AnsiOf(companionOf(templatePath)).c_str(), AnsiOf(companionOf(path)).c_str(), 0);
}
