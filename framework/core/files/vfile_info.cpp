// What the system tells of a file beyond its bytes: times, volume, free space.
#include <string>

#include "framework/core/files/file_errors.h"
#include "framework/core/files/vfile.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_current_folder.h"
#include "platform/fs/win_folders.h"

uint64_t VFile::GetWriteTime() {
  win::HANDLE h = win::CreateFileW(GetWidePath().c_str(), 0,
                                   win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr,
                                   win::OPEN_EXISTING, 0, nullptr);
  if (h == win::INVALID_HANDLE_VALUE) return 0;
  win::FILETIME written = {0, 0};
  bool ok = win::GetFileTime(h, nullptr, nullptr, &written);
  win::CloseHandle(h);
  return ok ? (uint64_t(written.highDateTime) << 32) | written.lowDateTime : 0;
}

void VFile::GetDate(VDate* date, VHour* time, VFileDateKind kind) {
  if (date != nullptr) date->SetDate(VDateRecord{0, 0, 0});
  if (time != nullptr) time->SetTime(0);
  win::WIN32_FILE_ATTRIBUTE_DATA data;
  if (!win::GetFileAttributesExW(GetWidePath().c_str(), 0, &data)) return;
  const win::FILETIME& chosen = kind == VFileDateKind::kCreation ? data.creationTime
                                : kind == VFileDateKind::kAccess ? data.lastAccessTime
                                                                 : data.lastWriteTime;
  win::SYSTEMTIME when;
  if (!win::FileTimeToSystemTime(&chosen, &when)) return;
  if (date != nullptr) {
    date->SetDate(VDateRecord{int16_t(when.day), int16_t(when.month), int16_t(when.year)});
  }
  if (time != nullptr) time->SetTime(when.hour * 3600 + when.minute * 60 + when.second);
}

OSErr VFile::GetVolumeInfo(int32_t* directoryId, int16_t* volume) {
  // A name inside the item's folder: its FileSpec carries the folder id.
  std::string path = GetAnsiPath() + "a";
  FileSpec spec = {};
  // The name need not exist (its folder is filled all the same); a folder
  // that cannot be found leaves folder id 0, answered below.
  (void)PathToFileSpec(path.c_str(), &spec);
  if (directoryId != nullptr) *directoryId = spec.folderId;
  if (volume != nullptr) *volume = spec.volume;
  return spec.folderId == 0 ? verr::kNoVolumeInfo : 0;
}

OSErr VFile::GetFreeSpace(uint64_t* bytes) {
  if (bytes != nullptr) *bytes = 0;
  // The volume's root: the drive and its backslash.
  std::string root = GetAnsiPath().substr(0, 3);
  uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!win::GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                              &totalClusters)) {
    return LastFileError();
  }
  if (bytes != nullptr) *bytes = uint64_t(sectorsPerCluster) * bytesPerSector * freeClusters;
  return 0;
}
