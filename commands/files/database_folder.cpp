#include "commands/files/database_folder.h"

#include "engine/engine.h"
#include "platform/fs/file_locations.h"

DatabaseFolderDefault::DatabaseFolderDefault() {
  haveSaved_ = GetDefaultVolume(&saved_) == 0;
  if (!StructureHeader) return;
  int16_t folder = 0;
  if (OpenWorkingDirectory(StructureFileSpec.volume, StructureFileSpec.folderId, &folder) == 0)
    SetDefaultVolume(folder);
}

DatabaseFolderDefault::~DatabaseFolderDefault() {
  if (haveSaved_) SetDefaultVolume(saved_);
}
