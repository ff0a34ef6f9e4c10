// Where the program finds its own plug-ins: the "WinQZX" folder beside the
// program, which the build fills with every plug-in of the tree. The engine
// host answers the program's folder from here.
#include <string>

#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "shell/wiring/program_wiring.h"
#include "shell/wiring/wiring_parts.h"

namespace {

std::string programFolder;  // POSIX

}  // namespace

void WirePluginFolder(const std::string& folder) { programFolder = folder; }

bool ProgramFolderLocation(int16_t* volume, int32_t* folderId) {
  const std::string windows = WindowsPath(programFolder);
  FileSpec spec;
  if (windows.empty() || SpecFromNativePath(windows.c_str(), &spec) != 0) return false;
  CatInfoBlock info{};
  info.name = spec.name;
  info.volume = spec.volume;
  info.folderId = spec.folderId;
  if (PBGetCatInfo(&info) != 0 || !(info.attributes & kCatFolder)) return false;
  *volume = spec.volume;
  *folderId = info.folderId;
  return true;
}
