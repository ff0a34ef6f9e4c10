#include "tools/qzdb/plugin_commands.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

namespace {

std::vector<std::string> gNames;

bool SameName(const std::string& a, ConstStringPtr b) {
  if (a.size() != b[0]) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(b[1 + i])) return false;
  return true;
}

int16_t FindName(ConstStringPtr name) {
  for (size_t i = 0; i < gNames.size(); ++i)
    if (SameName(gNames[i], name)) return int16_t(i + 1);
  return 0;
}

bool NoName(int16_t, int16_t, Str255) { return false; }

const PluginCommandLookup kLookup = {FindName, NoName};

// The command names of the current resource file's package.
void ReadCommandList() {
  Handle package = FetchIndexedResourceFromCurrent(FourCC("QBNX"), 1);
  if (!package || HandleByteSize(package) < 10) return;
  const auto* head = reinterpret_cast<const uint8_t*>(*package);
  const int16_t listId = int16_t(uint16_t(head[8]) << 8 | head[9]);
  Handle list = FetchResourceFromCurrent(FourCC("STR#"), listId);
  if (!list) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
  const int32_t size = HandleByteSize(list);
  // The layer turns a list's count to machine order as it reads it.
  int32_t count = size >= 2 ? int32_t(LoadLE16(bytes)) : 0;
  for (int32_t at = 2; count > 0 && at < size; --count) {
    const uint8_t length = bytes[at];
    if (at + 1 + length > size) break;
    std::string declaration(reinterpret_cast<const char*>(bytes + at + 1), length);
    at += 1 + length;
    const std::string name = declaration.substr(0, declaration.find_first_of("(:"));
    if (!name.empty() && name[0] != '@' && name[0] != '_' && name.size() <= 31) gNames.push_back(name);
  }
}

}  // namespace

bool KnowPluginCommands(const std::string& folder, std::string* problem) {
  std::error_code error;
  std::filesystem::directory_iterator files(folder, error);
  if (error) {
    *problem = folder + ": " + error.message();
    return false;
  }
  for (const auto& file : files) {
    if (file.path().extension() != ".RSR") continue;
    std::string windows;
    if (WindowsFromNativePath(std::filesystem::absolute(file.path()).string(), &windows) != 0 || windows.size() > 255)
      continue;
    Str255 name;
    name[0] = uint8_t(windows.size());
    std::memcpy(name + 1, windows.data(), windows.size());
    const int16_t kept = CurrentResourceFile();
    const int16_t refNum = OpenResourceFile(name);
    if (refNum <= 0) continue;
    SelectResourceFile(refNum);
    ReadCommandList();
    CloseResourceFile(refNum);
    SelectResourceFile(kept);
  }
  InstallPluginCommandLookup(&kLookup);
  return true;
}
