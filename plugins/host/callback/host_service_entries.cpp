// Entry codes that tell a package about the host's own files and accounts:
// the names of the password system's users (112), where the structure
// file lies (115) and the installation's registered owner (430).
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "shell/start/application_main.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr int32_t kUserNameBytes = 32;
constexpr int32_t kFolderPathTag = FourCC("PATH");
constexpr OSErr kServiceBufferTooSmall = -50;

void CopyNames(const std::vector<Handle>& accounts, uint8_t* to) {
  for (Handle account : accounts) {
    std::memset(to, 0, kUserNameBytes);
    if (account && *account && HandleByteSize(account) >= kAccountName + kUserNameBytes) {
      const auto* name = reinterpret_cast<const uint8_t*>(*account) + kAccountName;
      uint8_t length = name[0] < kUserNameBytes ? name[0] : uint8_t(kUserNameBytes - 1);
      to[0] = length;
      std::memcpy(to + 1, name + 1, length);
    }
    to += kUserNameBytes;
  }
}

// Code 112: the users of 'PAQZ' 0, then those of 'PAQZ' 1, deleted ones
// included, as 32-byte names in a new handle that the package owns.
void UserNames(EntryParamBlock* block) {
  block->handle = nullptr;
  block->long1 = int32_t(PositiveUsers.size());
  block->long2 = int32_t(NegativeUsers.size());
  int32_t count = int32_t(PositiveUsers.size() + NegativeUsers.size());
  Handle names = AllocHandle(count * kUserNameBytes);
  if (!names) {
    block->error = LastMemoryError() ? LastMemoryError() : OSErr(-108);
    return;
  }
  auto to = reinterpret_cast<uint8_t*>(*names);
  CopyNames(PositiveUsers, to);
  CopyNames(NegativeUsers, to + PositiveUsers.size() * kUserNameBytes);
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
  block->first = spec.volume;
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

// Code 430: the registered owner into the text at +10 and the organisation
// into the caller's 256-byte field whose address is at +266 (none when
// null); both are empty when the installation names none.
void InstallationOwner(EntryParamBlock* block) {
  Str255 owner = {0};
  Str255 organisation = {0};
  GetRegisteredOwner(owner, organisation);
  std::memcpy(block->text, owner, sizeof(Str255));
  if (block->handle) std::memcpy(block->handle, organisation, sizeof(Str255));
}

}  // namespace

bool HostServiceEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case 112: UserNames(block); return true;
    case 115: StructureFileLocation(block); return true;
    case 430: InstallationOwner(block); return true;
    default: return false;
  }
}
