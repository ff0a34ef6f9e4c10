// The backup's view of the machine's drives and volumes. Volume n of the
// layer is drive letter 'A' + n - 1. The drive table (process-wide, 6-byte
// entries in drive-letter order) lists every letter whose drive has a root
// and is no CD-ROM; the volume table of a run (16-byte entries) runs
// parallel to it. Free space comes from the system; a query that fails
// answers 0 bytes.
//
// Erasing a drive is the diskette's preparation before a segment: it acts
// only on a drive the table holds as a diskette, whose root is a configured
// folder other than "/" and no symbolic link; anything else is refused with
// -37 and nothing is deleted. Links inside are removed as links, never
// followed.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

// 6-byte entries: 16-bit drive number (1 for A), removable, 0, diskette
// (removable and A: or B:), small removable disk (CheckSmallRemovable).
constexpr int32_t kDriveEntrySize = 6;
// 16-byte entries: 16-bit volume reference (0 unreadable), 16-bit drive
// number, 16-bit driver reference, 32-bit size in KB at 6, removable at 10,
// byte 11, used at 12, byte 13, network at 14, icon flag at 15.
constexpr int32_t kVolumeEntrySize = 16;

// Builds the process-wide drive table once; answers its count.
int16_t BuildDriveTable();
// Forgets the drive table (a new machine view, in tests).
void ForgetDriveTable();
// The drive table's bytes (count entries).
const uint8_t* DriveTableEntries(int16_t* count);
bool IsDisketteDrive(int16_t drive);
bool IsRemovableKind(int16_t kind);

// A run's volume table, rebuilt from the system; answers its count.
struct VolumeTable {
  uint8_t entries[26 * kVolumeEntrySize] = {};
  int16_t count = 0;
  int16_t current = -1;
  uint8_t volumeUsed = 0;
};
int16_t EnumerateVolumes(VolumeTable* table);
// The icon number of entry `index` (0 when out of range): 10811 diskette,
// else 10812, 10813 network, 10814 flagged, 10815 removable (the later test
// wins); +10 on the Windows 95 family, +100 for the current volume.
int16_t VolumeIcon(const VolumeTable& table, int16_t index, bool windows95Family);
// An icon's 32 by 32 one-bit image (4 bytes a row, a set bit black) from the
// colour icon of that number in the open resource files; false, the bits
// all clear, when the icon is missing, unreadable or of another size.
constexpr int32_t kIconBitsSize = 128;
bool VolumeIconBits(int16_t number, uint8_t bits[kIconBitsSize]);
// The stored bytes of colour icon `number` (the caller's handle), or 128
// zero bytes when the icon is missing; null when memory is short.
Handle VolumeIconData(int16_t number);
void MarkVolumeUsed(VolumeTable* table);
// Marks a removable drive holding less than 2 MiB as a small removable
// disk in the drive table; false when its size cannot be read.
bool CheckSmallRemovable(int16_t drive);
// The volume reference of the drive a letter text starts with ("C:\"),
// 0 when it has no root.
int16_t VolumeOfLetter(ConstStringPtr letter);
// True when the drive table holds the drive with its removable byte set.
bool IsRemovableInTable(int16_t drive);
// True when a data segment of the run (its volume at 38 of each 40-byte
// entry) lies on the volume.
bool IsSegmentVolume(const BackupRun& run, int16_t volume);
// A full Windows path split at its last "\": the name after it, and the
// folder's volume and id (folder 2 for a drive's root); a path without "\"
// is a name on the default volume's root. Answers the first error.
OSErr SplitPath(ConstStringPtr path, StringPtr name, int16_t* volume, int32_t* folder);
// Where a file stands among further files (`count` entries of 310 bytes
// at `entries`): -2 when it is the run's structure, data or log file (that
// name on that file's volume), else the index of the entry that lists it
// (the same folder path and name, either case), or -1.
constexpr int16_t kDatabaseOwnFile = -2;
constexpr int16_t kNotListed = -1;
int16_t ClassifyFile(const BackupRun& run, const uint8_t* entries, int16_t count, int16_t volume,
                     ConstStringPtr folderPath, ConstStringPtr name);
// Nothing is ejected on this platform.
void EjectVolume(int16_t drive);

// The layer's volume information of a volume, with the system's figures
// for fixed drives: the block count kept at most 65535 by doubling the
// block size. Diskette drives A: and B: answer 512-byte blocks, 2800 of
// them, all free; B: is never asked. With neither a volume nor an index
// the drive is the letter the name starts with (its volume written back).
struct VolumeParams {
  int16_t index = 0;
  int16_t volume = 0;
  uint32_t blockSize = 0;
  uint32_t blocks = 0;
  uint32_t freeBlocks = 0;
  Str255 name{};
};
// 0, or -35 for a fixed drive the system cannot read (512, 2800, 0 then).
OSErr ReadVolumeGeometry(VolumeParams* params);

// Free bytes of the volume's drive (its name's first character when given,
// else 'A' + volume - 1), 0 when the question fails.
uint32_t VolumeFreeBytes(int16_t volume, ConstStringPtr name);
int64_t DriveFreeBytes64(int16_t volume);

// Deletes every file and folder of the diskette's root (drive 1 is A:).
OSErr EraseDriveContents(int16_t drive);
// Deletes every entry of a folder (a Windows path ending with "\") of a
// diskette drive, recursively.
OSErr EraseFolder(const std::string& path);

}  // namespace qzbackup
