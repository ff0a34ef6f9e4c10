#include "shell/opening/recent_databases.h"

#include <cstring>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

namespace {

// The auxiliary file current for the scope; `open` false when it is not
// there. The previous current file comes back at the end.
class AuxFileScope {
 public:
  AuxFileScope() : previous_(CurrentResourceFile()), open_(AcquireAuxResourceFile()) {}
  ~AuxFileScope() {
    if (previous_ != -1) SelectResourceFile(previous_);
    if (open_) ReleaseAuxResourceFile();
  }
  AuxFileScope(const AuxFileScope&) = delete;
  AuxFileScope& operator=(const AuxFileScope&) = delete;
  bool open() const { return open_; }

 private:
  int16_t previous_;
  bool open_;
};

void UpdateAuxFile() {
  if (PrefsFileRef != -1) UpdateResFile(PrefsFileRef);
}

// Replaces the data of a resource of the current file, or adds it with the
// name when it is missing; false when nothing could be written.
bool StoreInCurrent(ResType type, int16_t id, const char* name, const void* bytes, int32_t size) {
  Handle h = FetchResourceFromCurrent(type, id);
  if (h) {
    ResizeHandle(h, size);
    if (LastMemoryError() != 0) return false;
    if (size > 0) std::memcpy(*h, bytes, size_t(size));
    ChangedResource(h);
    WriteResource(h);
  } else {
    h = AllocHandle(size);
    if (!h) return false;
    if (size > 0) std::memcpy(*h, bytes, size_t(size));
    Str255 pname = {0};
    if (name) {
      pname[0] = uint8_t(std::strlen(name));
      std::memcpy(pname + 1, name, pname[0]);
    }
    AddResourceEntry(h, type, id, name ? pname : nullptr);
    if (LastResourceError() != 0) {
      FreeHandle(h);
      return false;
    }
    WriteResource(h);
  }
  UpdateAuxFile();
  return true;
}

std::vector<std::string> ListInCurrent(bool* present) {
  Handle h = FetchResourceFromCurrent(kRecentDatabasesType, kRecentDatabasesId);
  *present = h != nullptr;
  if (!h) return {};
  return DecodeRecentDatabases(reinterpret_cast<const uint8_t*>(*h), HandleByteSize(h));
}

void StoreList(const std::vector<std::string>& paths) {
  const std::vector<uint8_t> bytes = EncodeRecentDatabases(paths);
  StoreInCurrent(kRecentDatabasesType, kRecentDatabasesId, nullptr, bytes.data(), int32_t(bytes.size()));
}

}  // namespace

namespace {

// The entries after the count, as far as they are whole; `exact` tells
// whether the count's entries fill the bytes exactly.
std::vector<std::string> RecentEntries(const uint8_t* bytes, int32_t size, uint16_t count, bool* exact) {
  std::vector<std::string> paths;
  int32_t at = 2;
  for (uint16_t i = 0; i < count && at < size; ++i) {
    const int32_t length = bytes[at];
    if (length > size - at - 1) break;
    paths.emplace_back(reinterpret_cast<const char*>(bytes + at + 1), size_t(length));
    at += 1 + length;
  }
  *exact = paths.size() == count && at == size;
  return paths;
}

}  // namespace

// The count is big-endian as stored (no swap procedure converts this
// file's resources). Earlier runs of the server stored it in machine order:
// a list whose big-endian count does not fill the bytes while the other
// order does is read in that order (the writers give it back big-endian).
std::vector<std::string> DecodeRecentDatabases(const uint8_t* bytes, int32_t size) {
  if (!bytes || size < 2) return {};
  bool exact = false;
  std::vector<std::string> paths = RecentEntries(bytes, size, LoadBE16(bytes), &exact);
  if (exact) return paths;
  bool older = false;
  std::vector<std::string> earlier = RecentEntries(bytes, size, LoadLE16(bytes), &older);
  return older ? earlier : paths;
}

std::vector<uint8_t> EncodeRecentDatabases(const std::vector<std::string>& paths) {
  std::vector<uint8_t> bytes(2);
  StoreBE16(bytes.data(), uint16_t(paths.size()));
  for (const std::string& path : paths) {
    const size_t length = path.size() < 255 ? path.size() : 255;
    bytes.push_back(uint8_t(length));
    bytes.insert(bytes.end(), path.begin(), path.begin() + int32_t(length));
  }
  return bytes;
}

bool SameDatabasePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (CharToUpper(uint8_t(a[i])) != CharToUpper(uint8_t(b[i]))) return false;
  }
  return true;
}

std::vector<std::string> RecentDatabases() {
  AuxFileScope scope;
  if (!scope.open()) return {};
  bool present = false;
  return ListInCurrent(&present);
}

void AddRecentDatabasePath(const std::string& given) {
  if (given.empty()) return;
  const std::string path = given.size() > 255 ? given.substr(0, 255) : given;
  AuxFileScope scope;
  if (!scope.open()) return;
  bool present = false;
  std::vector<std::string> paths = ListInCurrent(&present);
  // Index of the listed entry, paths.size() when it is not listed.
  size_t found = paths.size();
  for (size_t i = 0; i < paths.size(); ++i) {
    if (SameDatabasePath(paths[i], path)) {
      found = i;
      break;
    }
  }
  if (found == 0 && !paths.empty()) return;  // already first: nothing changes
  if (found < paths.size()) {
    // Moved up as it is listed; the count stays.
    const std::string listed = paths[found];
    paths.erase(paths.begin() + int32_t(found));
    paths.insert(paths.begin(), listed);
  } else {
    if (int32_t(paths.size()) >= kRecentDatabasesLimit) paths.resize(size_t(kRecentDatabasesLimit - 1));
    paths.insert(paths.begin(), path);
  }
  StoreList(paths);
}

void AddRecentDatabase(const FileSpec* structure) {
  if (!structure) return;
  char path[kPathTextLimit];
  if (PathFromFileSpec(structure, path, kPathTextLimit) != 0 || path[0] == 0) return;
  AddRecentDatabasePath(path);
}

void RemoveRecentDatabase(const char* path) {
  if (!path) return;
  AuxFileScope scope;
  if (!scope.open()) return;
  bool present = false;
  std::vector<std::string> paths = ListInCurrent(&present);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (SameDatabasePath(paths[i], path)) {
      paths.erase(paths.begin() + int32_t(i));
      StoreList(paths);
      return;
    }
  }
}

uint8_t ReadOpenDialogOption(int16_t id, uint8_t defaultValue) {
  AuxFileScope scope;
  if (!scope.open()) return defaultValue;
  Handle h = FetchResourceFromCurrent(kOpenDialogOptionType, id);
  if (h && HandleByteSize(h) >= 1) return uint8_t(**h);
  const char* name = id == kCreateFolderOptionId ? "CreateFolder" : "WebCompanion";
  StoreInCurrent(kOpenDialogOptionType, id, name, &defaultValue, 1);
  return defaultValue;
}

void WriteOpenDialogOption(int16_t id, uint8_t value) {
  AuxFileScope scope;
  if (!scope.open()) return;
  const char* name = id == kCreateFolderOptionId ? "CreateFolder" : "WebCompanion";
  StoreInCurrent(kOpenDialogOptionType, id, name, &value, 1);
}
