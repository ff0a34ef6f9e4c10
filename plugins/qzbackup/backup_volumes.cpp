/*
 * Answers questions about drives, volumes and paths for the backup, and erases diskettes. Drive
 * facts sit in one process-wide table that BuildDriveTable fills once and ForgetDriveTable drops;
 * EnumerateVolumes builds it when needed and then fills the caller's own table of volumes. The
 * lookups by drive number, and the erase routines that rely on them, just read the drive table, so
 * until it is built they find no drive and erasing is refused. ClassifyFile stands apart and
 * compares a file with the run's own files and a list of further ones.
 */
#include "plugins/qzbackup/backup_volumes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/qd/color_icons.h"
#include "platform/rsrc/resources.h"
#include "platform/fs/win_folders.h"

namespace qzbackup {

namespace {

// The process-wide drive table, so that drive questions need no run.
uint8_t driveTable[26 * kDriveEntrySize];
// 0 also means that the table is not built; bytes past the counted entries may be left from an
// earlier build.
int16_t driveCount = 0;

std::string RootOf(char letter) { return std::string(1, letter) + ":\\"; }

// Null when the drive is not listed or the table is not built. The number is copied out in machine
// order, as BuildDriveTable put it in.
const uint8_t* DriveEntry(int16_t drive) {
  for (int16_t i = 0; i < driveCount; ++i) {
    const uint8_t* e = driveTable + i * kDriveEntrySize;
    int16_t number;
    std::memcpy(&number, e, 2);
    if (number == drive) return e;
  }
  return nullptr;
}

// BuildDriveTable and EnumerateVolumes share this test so that both pass over the same kinds of
// drive.
bool Listed(uint32_t type) { return type != win::DRIVE_NO_ROOT_DIR && type != win::DRIVE_CDROM && type != 0; }

bool IsLink(const std::string& posix) {
  struct stat st {};
  // lstat looks at the entry itself; stat would follow the link and never report one.
  return lstat(posix.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The folder is on a diskette drive whose root may be erased.
bool ErasableFolder(const std::string& path) {
  if (path.size() < 3 || path[1] != ':') return false;
  // Clearing bit 0x20 makes an ASCII letter upper case, so "a:" and "A:" both give drive 1.
  const char letter = char(path[0] & ~0x20);
  if (!IsDisketteDrive(int16_t(letter - 'A' + 1))) return false;
  const std::string root = DriveRoot(letter);
  // A drive mapped to "/" would expose the whole file system to the erase, and a linked root would
  // lead it to another place.
  if (root.empty() || root == "/" || IsLink(root)) return false;
  std::string posix;
  return NativeFromWindowsPath(path.c_str(), &posix) == 0 && !IsLink(posix);
}

// The path must end in a backslash, because the pattern and the entry names are appended to it
// directly: "A:\" gives "A:\*.*". A failure does not stop the loop; the other entries are still
// tried and the last error is answered.
OSErr EraseInside(const std::string& path) {
  win::WIN32_FIND_DATAA found{};
  const std::string pattern = path + "*.*";
  win::HANDLE search = win::FindFirstFileA(pattern.c_str(), &found);
  if (search == win::INVALID_HANDLE_VALUE) return 0;
  OSErr result = 0;
  do {
    const std::string name = found.fileName;
    // Without this the recursion would enter the same folder again or climb to its parent.
    if (name == "." || name == "..") continue;
    const std::string entry = path + name;
    std::string posix;
    // Tested before the directory attribute, so that a link to a folder is not entered.
    const bool link = NativeFromWindowsPath(entry.c_str(), &posix) == 0 && IsLink(posix);
    if (link) {
      // The link itself goes; what it leads to stays.
      if (unlink(posix.c_str()) != 0) result = -47;
    } else if (found.fileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) {
      // The contents go first, since a directory has to be empty to be removed.
      if (OSErr err = EraseInside(entry + "\\")) result = err;
      if (!win::RemoveDirectoryA(entry.c_str())) result = -47;
    } else if (!win::DeleteFileA(entry.c_str())) {
      result = -47;
    }
  } while (win::FindNextFileA(search, &found));
  win::FindClose(search);
  return result;
}

}  // namespace

// A table that already has entries is kept, so drives that appear later show up only after
// ForgetDriveTable. Byte 2 of an entry marks a removable drive and byte 4 a diskette drive,
// meaning removable and numbered 1 or 2: a removable E: has 1 in byte 2 and 0 in byte 4.
int16_t BuildDriveTable() {
  if (driveCount > 0) return driveCount;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const uint32_t type = win::GetDriveTypeA(RootOf(letter).c_str());
    if (!Listed(type)) continue;
    uint8_t* e = driveTable + driveCount * kDriveEntrySize;
    std::memset(e, 0, kDriveEntrySize);
    const int16_t number = int16_t(letter - 'A' + 1);
    std::memcpy(e, &number, 2);
    e[2] = type == win::DRIVE_REMOVABLE ? 1 : 0;
    e[4] = e[2] && number <= 2 ? 1 : 0;
    ++driveCount;
  }
  return driveCount;
}

void ForgetDriveTable() { driveCount = 0; }

// Hands out the shared table itself, not a copy; a rebuild changes what the pointer shows.
const uint8_t* DriveTableEntries(int16_t* count) {
  *count = driveCount;
  return driveTable;
}

bool IsDisketteDrive(int16_t drive) {
  const uint8_t* e = DriveEntry(drive);
  return e != nullptr && e[4] != 0;
}

bool IsRemovableKind(int16_t kind) { return kind == 7 || kind == 11 || kind == 12 || kind == 13; }

// Refills the entries from the start and leaves table->current alone, so an index chosen earlier
// may then stand for another volume. An entry holds the volume at 0, the drive at 2, the kilobytes
// at 6, and flags for removable at 10 and remote at 14. A drive that is not asked, or does not
// answer, keeps volume 0 and size 0.
int16_t EnumerateVolumes(VolumeTable* table) {
  table->count = 0;
  const int16_t drives = BuildDriveTable();
  // The limit keeps the entries within the drive table's count even when a drive has appeared
  // since that was built.
  for (char letter = 'A'; letter <= 'Z' && table->count < drives; ++letter) {
    const uint32_t type = win::GetDriveTypeA(RootOf(letter).c_str());
    if (!Listed(type)) continue;
    uint8_t* e = table->entries + table->count * kVolumeEntrySize;
    std::memset(e, 0, kVolumeEntrySize);
    const int16_t number = int16_t(letter - 'A' + 1);
    std::memcpy(e + 2, &number, 2);
    // A: is never asked, so that a diskette drive is not touched.
    uint32_t blockBytes = 0, blocks = 0, freeBlocks = 0;
    const int16_t volume = VolumeOfDrive(letter);
    if (letter != 'A' && GetVolumeBlocks(volume, &blockBytes, &blocks, &freeBlocks) == 0) {
      std::memcpy(e, &volume, 2);
      // Multiplied in 64 bits, then capped at the largest 32-bit value: 1000000 blocks of 4096
      // bytes give 4000000.
      const uint32_t kilobytes = uint32_t(uint64_t(blocks) * blockBytes / 1024 > 0xFFFFFFFFu ? 0xFFFFFFFFu
                                                                                        : uint64_t(blocks) * blockBytes / 1024);
      std::memcpy(e + 6, &kilobytes, 4);
    }
    e[10] = type == win::DRIVE_REMOVABLE ? 1 : 0;
    e[14] = type == win::DRIVE_REMOTE ? 1 : 0;
    ++table->count;
  }
  return table->count;
}

// Later tests win, so a drive that is both remote and removable gets 10815. With the Windows 95
// family and the current volume, that becomes 10815 + 10 + 100 = 10925. An index outside the table
// gives 0.
int16_t VolumeIcon(const VolumeTable& table, int16_t index, bool windows95Family) {
  if (index < 0 || index >= table.count) return 0;
  const uint8_t* e = table.entries + index * kVolumeEntrySize;
  int16_t drive;
  std::memcpy(&drive, e + 2, 2);
  int16_t icon = 10811;
  if (!IsDisketteDrive(drive)) {
    icon = 10812;
    if (e[14]) icon = 10813;
    if (e[15]) icon = 10814;
    if (e[10]) icon = 10815;
  }
  if (windows95Family) icon = int16_t(icon + 10);
  if (index == table.current) icon = int16_t(icon + 100);
  return icon;
}

bool VolumeIconBits(int16_t number, uint8_t bits[kIconBitsSize]) {
  // Cleared first, so that a false answer comes with an empty icon.
  std::memset(bits, 0, kIconBitsSize);
  Handle stored = FetchResource(FourCC("cicn"), number);
  if (stored == nullptr || *stored == nullptr) return false;
  ColorIconRecord icon;
  if (DecodeColorIcon(reinterpret_cast<const uint8_t*>(*stored), HandleByteSize(stored), &icon) != 0 ||
      icon.width != 32 || icon.height != 32)
    return false;
  // Pixels run row by row, eight to a byte with the leftmost in the top bit: pixel 9 is bit 0x40
  // of byte 1.
  for (int32_t at = 0; at < 32 * 32; ++at)
    if (icon.oneBit[size_t(at)]) bits[at / 8] = uint8_t(bits[at / 8] | 0x80 >> (at % 8));
  return true;
}

// Answers a separate copy of the icon resource, or zeroed bytes of kIconBitsSize when there is
// none; it is null only when the allocation fails.
Handle VolumeIconData(int16_t number) {
  Handle stored = FetchResource(FourCC("cicn"), number);
  const int32_t size = stored && *stored ? HandleByteSize(stored) : 0;
  Handle copy = AllocZeroedHandle(size > 0 ? size : kIconBitsSize);
  if (copy && size > 0) std::memcpy(*copy, *stored, size_t(size));
  return copy;
}

// volumeUsed is set even without a valid current volume; the entry's own flags change for a
// removable one alone.
void MarkVolumeUsed(VolumeTable* table) {
  table->volumeUsed = 1;
  if (table->current < 0 || table->current >= table->count) return;
  uint8_t* e = table->entries + table->current * kVolumeEntrySize;
  if (e[10]) {
    e[11] = 0;
    e[12] = 1;
  }
}

// False means that a listed removable drive did not give its size; a drive that is unlisted or of
// another kind answers true unchanged.
bool CheckSmallRemovable(int16_t drive) {
  uint8_t* e = const_cast<uint8_t*>(DriveEntry(drive));
  const std::string root = RootOf(char('A' + drive - 1));
  if (e == nullptr || win::GetDriveTypeA(root.c_str()) != win::DRIVE_REMOVABLE) return true;
  uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  if (!win::GetDiskFreeSpaceA(root.c_str(), &sectors, &bytes, &freeClusters, &total)) return false;
  // The limit is 2 MB: a diskette of 2847 clusters of one 512-byte sector has 1457664 bytes and is
  // marked.
  if (uint64_t(sectors) * bytes * total < 0x200000) e[5] = 1;
  return true;
}

void EjectVolume(int16_t) {}

// Looks at the first character alone, in either case. 0 stands for a null or empty text and for a
// letter without a drive.
int16_t VolumeOfLetter(ConstStringPtr letter) {
  if (letter == nullptr || letter[0] == 0) return 0;
  const char drive = char(letter[1] & ~0x20);
  return win::GetDriveTypeA(RootOf(drive).c_str()) == win::DRIVE_NO_ROOT_DIR ? int16_t(0) : VolumeOfDrive(drive);
}

bool IsRemovableInTable(int16_t drive) {
  const uint8_t* e = DriveEntry(drive);
  return e != nullptr && e[2] != 0;
}

bool IsSegmentVolume(const BackupRun& run, int16_t volume) {
  if (run.dataSegments == nullptr) return false;
  // The count comes from the handle's size, so a partial entry at the end is not read.
  const int32_t count = HandleByteSize(run.dataSegments) / kSegmentEntrySize;
  for (int32_t k = 0; k < count; ++k) {
    int16_t v;
    std::memcpy(&v, *run.dataSegments + k * kSegmentEntrySize + 38, 2);
    if (v == volume) return true;
  }
  return false;
}

// "C:\DB\FILE" is cut at its sixth character: the name is "FILE" and the folder is looked up as
// "C:\DB". Folder 2 is the id of a volume's root, used for "C:\FILE" and for a bare name, which
// gets volume 0. The name buffer must not overlap the path. When the folder lookup fails, name and
// volume are already written but the folder is not.
OSErr SplitPath(ConstStringPtr path, StringPtr name, int16_t* volume, int32_t* folder) {
  int32_t cut = 0;
  for (int32_t i = path[0]; i >= 1 && cut == 0; --i)
    if (path[i] == '\\') cut = i;
  if (cut == 0) {
    std::memcpy(name, path, size_t(path[0]) + 1);
    *volume = 0;
    *folder = 2;
    return 0;
  }
  name[0] = uint8_t(path[0] - cut);
  std::memcpy(name + 1, path + cut + 1, name[0]);
  const std::string folderPath(reinterpret_cast<const char*>(path + 1), size_t(cut));
  *volume = VolumeOfDrive(folderPath[0]);
  if (folderPath.size() == 3) {
    *folder = 2;
    return *volume ? OSErr(0) : OSErr(-35);
  }
  FileSpec spec;
  // The spec names the folder as an entry of its parent; the catalog call below turns that into
  // the folder's own id.
  OSErr err = SpecFromNativePath(folderPath.substr(0, folderPath.size() - 1).c_str(), &spec);
  if (err) return err;
  Str255 entry;
  std::memcpy(entry, spec.name, size_t(spec.name[0]) + 1);
  CatInfoBlock info{};
  info.name = entry;
  info.volume = spec.volume;
  info.folderId = spec.folderId;
  if ((err = PBGetCatInfo(&info)) != 0) return err;
  *volume = spec.volume;
  *folder = info.folderId;
  return 0;
}

OSErr ReadVolumeGeometry(VolumeParams* p) {
  // The drive letter in the name counts only when neither a volume nor an index is given.
  if (p->volume == 0 && p->index == 0 && p->name[0] > 0) p->volume = VolumeOfDrive(char(p->name[1]));
  const char letter = DriveOfVolume(p->volume);
  if (p->volume == -2) {
    p->index = 0;
  } else {
    uint32_t blockBytes = 0, blocks = 0, freeBlocks = 0;
    if (OSErr err = GetVolumeBlocks(p->volume, &blockBytes, &blocks, &freeBlocks)) {
      // The caller gets a non-zero geometry with no free block along with the error.
      p->blockSize = 512;
      p->blocks = 2800;
      p->freeBlocks = 0;
      return err;
    }
    p->blockSize = blockBytes;
    p->blocks = blocks;
    p->freeBlocks = freeBlocks;
  }
  if (p->volume == -1 || p->volume == -2) {
    p->blockSize = 512;
    p->blocks = p->freeBlocks = 2800;
    return 0;
  }
  uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  if (letter == 0 || !win::GetDiskFreeSpaceA(RootOf(letter).c_str(), &sectors, &bytes, &freeClusters, &total)) {
    p->blockSize = 512;
    p->blocks = 2800;
    p->freeBlocks = 0;
    return -35;
  }
  uint64_t blockSize = uint64_t(sectors) * bytes;
  uint64_t count = total, free = freeClusters;
  // Doubles the block size until the count fits 16 bits: 200000 blocks of 4096 become 100000 of
  // 8192, then 50000 of 16384. Halving drops the odd block, so the total may come out slightly
  // smaller.
  while (count > 65535) {
    blockSize *= 2;
    count /= 2;
    free /= 2;
  }
  p->blockSize = uint32_t(blockSize);
  p->blocks = uint32_t(count);
  p->freeBlocks = uint32_t(free);
  return 0;
}

uint32_t VolumeFreeBytes(int16_t volume, ConstStringPtr name) {
  // A name wins over the number, which is read as a drive number with 1 for A.
  const char letter = name && name[0] ? char(name[1]) : char('A' + volume - 1);
  uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  if (!win::GetDiskFreeSpaceA(RootOf(letter).c_str(), &sectors, &bytes, &freeClusters, &total)) return 0;
  return uint32_t(uint64_t(sectors) * bytes * freeClusters);
}

int64_t DriveFreeBytes64(int16_t volume) {
  uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  if (!win::GetDiskFreeSpaceA(RootOf(char('A' + volume - 1)).c_str(), &sectors, &bytes, &freeClusters, &total))
    return 0;
  // The cast comes first so that the whole product is formed in 64 bits. 0 answers both a full
  // drive and a failed call.
  return int64_t(sectors) * bytes * freeClusters;
}

OSErr EraseDriveContents(int16_t drive) {
  // The range is tested before the number is made into a letter; EraseFolder then refuses any
  // drive that is not a diskette drive.
  if (drive < 1 || drive > 26) return -37;
  return EraseFolder(RootOf(char('A' + drive - 1)));
}

// The path must end in a backslash, as EraseInside requires.
OSErr EraseFolder(const std::string& path) {
  if (!ErasableFolder(path)) return -37;
  return EraseInside(path);
}

// The run's own files are tested before the further entries, so a name in both counts as the
// database's. A listed file answers its index, so the two constants must lie outside 0 to count -
// 1.
int16_t ClassifyFile(const BackupRun& run, const uint8_t* entries, int16_t count, int16_t volume,
                     ConstStringPtr folderPath, ConstStringPtr name) {
  // Case is ignored for the ASCII letters alone; other characters must match byte for byte.
  auto same = [](ConstStringPtr a, ConstStringPtr b) {
    if (a[0] != b[0]) return false;
    for (int k = 1; k <= a[0]; ++k) {
      const uint8_t x = a[k] >= 'a' && a[k] <= 'z' ? uint8_t(a[k] - 32) : a[k];
      const uint8_t y = b[k] >= 'a' && b[k] <= 'z' ? uint8_t(b[k] - 32) : b[k];
      if (x != y) return false;
    }
    return true;
  };
  const struct {
    ConstStringPtr name;
    int16_t folder;
  } own[] = {{run.structureName, run.structureFolder}, {run.dataName, run.dataFolder}, {run.logName, run.logFolder}};
  for (const auto& o : own) {
    if (o.name[0] == 0 || !same(o.name, name)) continue;
    // A file of the database whose folder is not known counts by its name.
    FileSpec spec;
    // The volume is compared, not the folder: a file of the same name elsewhere on that volume
    // also counts as the database's own.
    if (o.folder == 0 || MakeFileSpec(o.folder, 0, o.name, &spec) != 0 || spec.volume == volume)
      return kDatabaseOwnFile;
  }
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* e = entries + i * kFurtherEntrySize;
    // Here the folder path must match as well as the name.
    if (same(e + kFurtherName, name) && same(e + kFurtherFolder, folderPath)) return i;
  }
  return kNotListed;
}

}  // namespace qzbackup
