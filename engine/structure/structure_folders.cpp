#include "engine/structure/structure_folders.h"

#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/structure_header.h"
#include "platform/fs/catalog.h"

namespace {

ConstStringPtr FolderName(OSType kind) {
  if (kind == kWindowsPluginFolder) return reinterpret_cast<ConstStringPtr>("\x06WinQZX");
  if (kind == kMacPluginFolder) return reinterpret_cast<ConstStringPtr>("\x06MacQZX");
  return nullptr;
}

bool BaseFolder(int16_t index, int16_t* volume, int32_t* folderId) {
  switch (index) {
    case 0:
      if (!StructureHeader) return false;
      *volume = StructureFileSpec.volume;
      *folderId = StructureFileSpec.folderId;
      return true;
    case 1:
      return Host().ProgramFolder(volume, folderId);
    case 2:
      return Host().SharedFolder(volume, folderId);
    default:
      return false;
  }
}

}  // namespace

OSErr FolderPathByKind(int16_t index, OSType kind, int16_t* volume, int32_t* folderId) {
  *volume = 0;
  *folderId = 0;
  ConstStringPtr name = FolderName(kind);
  int16_t baseVolume = 0;
  int32_t baseFolder = 0;
  if (!name || !BaseFolder(index, &baseVolume, &baseFolder)) return kFolderMissing;
  Str255 entry;
  for (int16_t i = 0; i <= name[0]; ++i) entry[i] = name[i];
  CatInfoBlock info{};
  info.name = entry;
  info.volume = baseVolume;
  info.folderId = baseFolder;
  if (PBGetCatInfo(&info) != 0 || !(info.attributes & kCatFolder)) return kFolderMissing;
  *volume = baseVolume;
  *folderId = info.folderId;
  return 0;
}

void DocumentFolder(ConstStringPtr name, int16_t* volume, int32_t* folderId) {
  *volume = 0;
  *folderId = 0;
  for (int16_t i = 1; i <= name[0]; ++i)
    if (name[i] == '\\' || name[i] == ':' || name[i] == '/') return;
  if (!StructureHeader) return;
  *volume = StructureFileSpec.volume;
  *folderId = StructureFileSpec.folderId;
}
