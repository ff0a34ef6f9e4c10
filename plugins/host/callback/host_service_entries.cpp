// Entry codes that tell a package about the host's own files and accounts:
// the names of the password system's users (112) and groups (145), where
// the structure file lies (115) and the installation's registered owner
// (430).
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr int32_t kUserNameBytes = 32;
constexpr int32_t kFolderPathTag = FourCC("PATH");
constexpr OSErr kServiceBufferTooSmall = -50;

void CopyNames(const std::vector<Handle>& records, int32_t nameAt, uint8_t* to) {
  for (Handle record : records) {
    std::memset(to, 0, kUserNameBytes);
    if (record && *record && HandleByteSize(record) >= nameAt + kUserNameBytes) {
      const auto* name = reinterpret_cast<const uint8_t*>(*record) + nameAt;
      uint8_t length = name[0] < kUserNameBytes ? name[0] : uint8_t(kUserNameBytes - 1);
      to[0] = length;
      std::memcpy(to + 1, name + 1, length);
    }
    to += kUserNameBytes;
  }
}

// Codes 112 and 145: the names of the first list, then those of the second,
// deleted ones included, as 32-byte names in a new handle that the package
// owns; +272 and +276 the two counts.
void NamesOfLists(EntryParamBlock* block, const std::vector<Handle>& first, const std::vector<Handle>& second,
                  int32_t nameAt) {
  block->handle = nullptr;
  block->long1 = int32_t(first.size());
  block->long2 = int32_t(second.size());
  int32_t count = int32_t(first.size() + second.size());
  Handle names = AllocHandle(count * kUserNameBytes);
  if (!names) {
    block->error = LastMemoryError() ? LastMemoryError() : OSErr(-108);
    return;
  }
  auto to = reinterpret_cast<uint8_t*>(*names);
  CopyNames(first, nameAt, to);
  CopyNames(second, nameAt, to + first.size() * kUserNameBytes);
  block->handle = names;
}

// Code 115. With 'PATH' at +276 the folder's full path, ending with its
// separator, goes into the package's buffer at +280 of +284 bytes, zero
// terminated, and +284 becomes its length; a buffer too small for the whole
// path gets nothing but an empty text and -50, never a cut path.
void StructureFileLocation(EntryParamBlock* block) {
  if (StructureFileRefNum == 0) {
    block->error = kHostCodeNotServed;
    return;
  }
  const FileSpec& spec = StructureFileSpec;
  int16_t workingDirectory = 0;
  if (OSErr err = OpenWorkingDirectory(spec.volume, spec.folderId, &workingDirectory)) {
    block->error = err;
    return;
  }
  block->long1 = workingDirectory;
  block->second = spec.volume;
  block->record = spec.folderId;
  std::memcpy(block->text, spec.name, size_t(spec.name[0]) + 1);
  if (int32_t(block->long2) != kFolderPathTag) return;
  auto buffer = reinterpret_cast<char*>(block->long3);
  if (!buffer || block->long4 <= 0) {
    block->error = kServiceBufferTooSmall;
    return;
  }
  std::string path;
  if (OSErr err = FullPathFromSpec(spec.volume, spec.folderId, reinterpret_cast<ConstStringPtr>(""), &path)) {
    buffer[0] = 0;
    block->error = err;
    return;
  }
  if (intptr_t(path.size()) >= block->long4) {
    buffer[0] = 0;
    block->error = kServiceBufferTooSmall;
    return;
  }
  std::memcpy(buffer, path.data(), path.size());
  buffer[path.size()] = 0;
  block->long4 = intptr_t(path.size());
}

// Code 430: the registered owner and organisation into the package's two
// 256-byte fields whose addresses are at +272 and +276 (a null address is
// skipped); both are empty when the installation names none.
void InstallationOwner(EntryParamBlock* block) {
  Str255 owner = {0};
  Str255 organisation = {0};
  GetRegisteredOwner(owner, organisation);
  if (auto* to = reinterpret_cast<uint8_t*>(block->long1)) std::memcpy(to, owner, sizeof(Str255));
  if (auto* to = reinterpret_cast<uint8_t*>(block->long2)) std::memcpy(to, organisation, sizeof(Str255));
}

}  // namespace

bool HostServiceEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_USER_NAMES: NamesOfLists(block, PositiveUsers, NegativeUsers, kAccountName); return true;
    case EX_GROUP_NAMES: NamesOfLists(block, PositiveGroups, NegativeGroups, kGroupName); return true;
    case EX_STRUCTURE_FILE_LOCATION: StructureFileLocation(block); return true;
    case EX_REGISTERED_OWNER: InstallationOwner(block); return true;
    default: return false;
  }
}
