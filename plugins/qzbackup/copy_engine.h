// The copy engine: a backup set is one or more archive segment files, each
// opened by its 512-byte BackInfo, then units of 20480 source bytes each
// followed by the running column parity (512 bytes: the XOR of every
// 512-byte piece copied since the run began, in the order copied) and the
// unit's row parity (40 words, one per piece, in a 512-byte block). Within a
// chunk the units are expanded in place from the last to the first, so the
// column parity after a unit includes the later units of its chunk. Each
// source starts on a unit; its last unit is padded with zeros. The
// companion resource file ("QBR") records where each source starts
// ('SOMM'), the project's further files ('FLst') and the data segments
// ('Segs'), all big-endian.
//
// Names: the first segment of full backup n of the data file "Base.QZD" is
// "Base<n mod 1000, 3 digits>.QBK", later ones "...-<segment>.QBS".
// Segments go into the project's target folder, each filled to its
// capacity: the room on its volume (capped by the project's segment size),
// less the companion's room, rounded down to whole units, plus 512.
#pragma once

#include <cstdint>

#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

constexpr int32_t kUnitOnDisk = 21504;  // a unit and its two parity blocks
constexpr int32_t kStepSpace = 2097152; // segment room handled per step

// Failure codes kept in the run's error.
constexpr int16_t kNoSegmentOpened = 1000;
constexpr int16_t kNextSegmentFailed = -34;
constexpr int16_t kBackupCancelled = -128;  // the user's cancel

int64_t RoundToUnit(int64_t n);
int64_t UnitsOnDisk(int64_t n);
// The capacity a file can use of `free` bytes: 0 up to 512, else
// (free - 512) rounded down to whole units on disk.
int64_t CapacityOf(int64_t free);

// The name of an archive file of the run: `name` empty starts from the
// data file's name (the log's for a log backup), without its extension.
// A full backup adds the number mod 1000 in three digits and, with long
// names, "-<segment>" from the second segment ("QBK", then "QBS"). A log
// backup ("QBL") is numbered after the full backup its logs build on and,
// with long names and no data file in the run, "-" and the stamp's log
// count plus one in letters; with the data file the count restarts at 0.
// Without long names the base is shortened to 5 characters first.
void ArchiveName(BackupRun* run, StringPtr name, int32_t number, int16_t segment, bool longNames);
// A full backup's segment name with long names.
void ArchiveName(const BackupRun& run, StringPtr name, int32_t number, int16_t segment);

// Turns a full run into a log run of the log the host hands back as it
// opens a new one (EX_LOG_OPEN): the log becomes the source and the sizes
// are its own; the segment number is kept and lowered by one. False when
// the host keeps no log or could not open the new one.
bool StartLogPhase(BackupRun* run);
// The current lengths of the project's further files (a file that cannot
// be opened keeps what was recorded).
void UpdateListedFileLengths(BackupRun* run);
// The total bytes the run writes (units on disk) and the first source (the
// log alone for a log backup).
void ComputeSizes(BackupRun* run);
// Reads the lengths of the run's sources from their files; a failure fails
// the run.
void ReadSourceLengths(BackupRun* run);

constexpr int16_t kNotADiskette = -9999;

// Empties the diskette in the drive (1 is A:) and makes the next segment
// on it, as long as the diskette's room less 10240 bytes (1400000 bytes
// assumed when the room cannot be read); answers 0, -9999 for a drive that
// is no diskette drive, else the file error (the segment count unchanged).
int16_t NewArchiveFile(BackupRun* run, int16_t drive);
// Opens the next segment file in the target folder (1 open, 3 failed).
int16_t OpenSegmentFile(BackupRun* run);
// One step: BackInfo on a new segment, then one chunk; a full segment is
// closed and the next opened. Answers whether the run goes on.
bool CopyStep(BackupRun* run, uint32_t now);
// Deletes the segments and the companion of full backup `number` from the
// target folder (the oldest set beyond those the stamp keeps).
void DeleteArchiveSet(const BackupRun& run, int32_t number);
// The end of a full backup: the archive closed (a one-segment set cut to
// its length) and its companion written; a failure fails the run.
void FinishArchive(BackupRun* run);
// A whole copy of a prepared run: sizes, segments, steps and the companion.
// Answers the run's error (0 when it finished well).
int16_t CopyAll(BackupRun* run, uint32_t now);
// The parts of a copy driven from outside: the sources' lengths, the sizes
// and cleared parity before the first segment is opened; after the last
// step the archive closed, its companion written and the stamp advanced
// (once; a failed run only closes).
void PrepareCopy(BackupRun* run);
void EndCopy(BackupRun* run, uint32_t now);

// Whether a copy may start on the run's target (bits below); a refused
// disk target also tells whether it is removable, which becomes the run's
// `removableMedia`. A disk target needs room for what is to be written
// (with a segment size the set may span segments), one of data, structure
// or log chosen, and no mark of trouble or, on a fixed volume, of an
// earlier archive in the run's volume table.
// A removable disk that has received no archive and holds no file in use
// shows the format button (bit 4) and may be ejected (bit 2); its size is
// not tested then. A server's run without window offers no format.
constexpr int16_t kStartAllowed = 1;
constexpr int16_t kStartEject = 2;
constexpr int16_t kStartFormat = 4;
constexpr int16_t kStartRemovable = 8;
int16_t StartTest(BackupRun* run);
// The target volume's size and free space in KB; false (both 0) when the
// run has no target or the volume cannot be asked.
bool TargetVolumeSpace(const BackupRun& run, int64_t* sizeKB, int64_t* freeKB);

// The same with `between` asked after every step: false stops the copy,
// which then fails (kBackupCancelled unless the run already failed).
int16_t CopyAll(BackupRun* run, uint32_t now, bool (*between)(BackupRun*, void*), void* context);

}  // namespace qzbackup
