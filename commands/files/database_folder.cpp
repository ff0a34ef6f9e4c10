#include "commands/files/database_folder.h"

#include <cstring>

#include "engine/engine.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"

DatabaseFolderDefault::DatabaseFolderDefault() {
  haveSaved_ = GetDefaultVolume(&saved_) == 0;
  if (!StructureHeader) return;
  int16_t folder = 0;
  // A failed switch leaves the default folder where it was.
  if (OpenWorkingDirectory(StructureFileSpec.volume, StructureFileSpec.folderId, &folder) == 0)
    (void)SetDefaultVolume(folder);
}

DatabaseFolderDefault::~DatabaseFolderDefault() {
  if (haveSaved_) (void)SetDefaultVolume(saved_);
}

bool NamedOrChosenFileSpec(bool forSave, const char* filter, StringPtr name, FileSpec* spec, const char* title) {
  if (name[0] != 0) {
    int16_t volume = 0;
    int32_t folder = 0;
    DocumentFolder(name, &volume, &folder);
    const OSErr err = MakeFileSpec(volume, folder, name, spec);
    return err == 0 || (forSave && err == -43);
  }
  char path[1024] = {0};
  win::OPENFILENAMEA dialog = {};
  dialog.structSize = sizeof dialog;
  dialog.filter = filter;
  dialog.filterIndex = 1;
  dialog.file = path;
  dialog.maxFile = sizeof path;
  dialog.title = title;
  if (!(forSave ? win::GetSaveFileNameA(&dialog) : win::GetOpenFileNameA(&dialog))) return false;
  const OSErr err = SpecFromNativePath(path, spec);
  if (err != 0 && !(forSave && err == -43)) return false;
  std::memcpy(name, spec->name, size_t(spec->name[0]) + 1);
  return true;
}
