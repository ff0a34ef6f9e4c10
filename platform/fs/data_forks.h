// The Mac-style file calls on open files. A file is opened by specification
// or by name and is then known by a 16-bit file number (1 and up) until
// FSClose; each open file has its own mark (the position of the next read or
// write).
//
// Positions and lengths are 32-bit: a write or a length that would pass
// 2147483647 bytes gives -34, and GetEOF of a longer file answers 2147483647
// with -34, so nothing wraps.
//
// Permissions: 1 read (others may read and write), 2 write, 3 read and write
// (others may only read); 0 is taken as 3. A second writer of a file is
// refused with -49. An open for writing also takes an advisory lock on the
// file, so that another program opening it for writing gets -47 (busy).
//
// Common errors: -51 unknown file number, -50 bad argument, -61 writing a file
// opened for reading only, -36 input/output error.
#pragma once

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// Errors: -43 no such file (or a folder), -120 no such folder, -35 bad volume,
// -37 bad name, -49 already open for writing, -47 open elsewhere without
// sharing, -5000 access denied, -42 too many files open.
OSErr OpenDataForkFromSpec(const FileSpec* spec, int8_t permission, int16_t* fileNumber);
// The same for a name (Mac character set, may be a path) in a volume or
// working directory (MakeFileSpec's rules).
OSErr OpenFileByName(ConstStringPtr name, int16_t volume, int8_t permission, int16_t* fileNumber);

// Reads up to *count bytes at the mark; past the end gives -39 with *count the
// bytes read. The mark moves by what was read.
OSErr FSRead(int16_t fileNumber, int32_t* count, void* buffer);
// Writes *count bytes at the mark, growing the file as needed; *count answers
// the bytes written (also on an error).
OSErr FSWrite(int16_t fileNumber, int32_t* count, const void* buffer);

// Moves the mark: mode 1 from the start, 2 from the end, 3 from the mark. A
// place before the start gives -40 and leaves the mark; a place past the end
// gives -39 with the mark at the end; another mode -50.
OSErr SetFPos(int16_t fileNumber, int16_t mode, int32_t offset);
OSErr GetFilePosition(int16_t fileNumber, int32_t* position);
OSErr GetEOF(int16_t fileNumber, int32_t* length);
// Sets the length (cutting or zero-filling); a mark past the new end moves to it.
OSErr SetFileLength(int16_t fileNumber, int32_t length);
OSErr FSClose(int16_t fileNumber);
// Where an open file is now (it follows a rename while open): -51 for a
// number that is not open, -43 when the file was deleted meanwhile.
OSErr GetForkFileSpec(int16_t fileNumber, FileSpec* spec);
// Puts the file's data on disk; with `full` set its other information too.
OSErr SegmentFileSync(int16_t fileNumber, int16_t full);

// A read-only view of a file's first `length` bytes, mapped from the
// system's cache instead of copied (a long file read once, front to back).
// It stays valid until UnmapFileView, while no one cuts the file shorter;
// bytes written meanwhile may or may not show. -39 when the file is
// shorter, -50 when reads of it are set to fail (FailFileCalls: the caller
// reads instead), -108 or -36 when the system refuses.
OSErr MapFileView(int16_t fileNumber, int32_t length, const uint8_t** view);
void UnmapFileView(const uint8_t* view, int32_t length);

// Test support for the callers' error paths: after `after` more calls go
// through, the next `count` reads (with `writes`, writes) of an open file
// fail with `error`, touching nothing and answering a count of 0. Failing
// every write from the n-th on leaves the file as a crash there would.
void FailFileCalls(int16_t fileNumber, bool writes, OSErr error, int32_t count,
                   int32_t after = 0);
// The same for the next file opened whose path ends with `pathEnd`: for a
// file that the code under test opens and reads at once.
void FailFileCallsAtOpen(const std::string& pathEnd, bool writes, OSErr error, int32_t count,
                         int32_t after = 0);
// Test support for checks of what was written: after `after` more writes go
// through, the next `count` writes of an open file reach the disk with their
// first byte changed and answer success, as a failing disk would.
void CorruptFileWrites(int16_t fileNumber, int32_t count, int32_t after = 0);

// Test support: a simulated power cut. While recording, the file layer keeps,
// for every file written since its last sync, what each 4 KiB block written
// since held before and the length at the sync: a sync makes a file's writes
// durable and forgets them. ArmPowerCut lets `afterWrites` more writes go
// through; the next one reaches the file as far as PowerCut will keep it
// but answers -36, and from then on every write, length change and sync
// fails with -36 (the machine is off), until PowerCut. PowerCut puts back, at random from
// `seed`, each block written since its file's last sync (and the length),
// as a disk losing its unsynced writes would, then stops recording; it
// answers the blocks put back. Files need not be open at the cut.
void RecordWritesSinceSync(bool on);
void ArmPowerCut(int32_t afterWrites);
int32_t PowerCut(uint32_t seed);
// Whether the armed cut has happened.
bool PowerIsOff();
// The writes tried since ArmPowerCut, the one cut among them: with a cut
// armed past the end, how many writes a run makes.
int32_t WritesSinceArmed();
