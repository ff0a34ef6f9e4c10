// Data-file addresses and segments, and the engine's data directory as the
// foundation writes it.
//
// A data-file address is a byte position (a multiple of 64) with the segment
// number minus 1 in its low 6 bits; segments are numbered 1 to 64, each its
// own file. The engine owns the segment table, the directory and the cache
// flags below; these routines read and write only the fields named here.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kMaxDataSegments = 64;

// The segment table: one 326-byte record per segment in a handle, in machine
// order. Used here: the end position (32-bit at 0) and the open file number
// (16-bit at kSegmentFileNumberOffset; 40..295 hold the segment's path).
constexpr int32_t kSegmentRecordSize = 326;
constexpr int32_t kSegmentEndOffset = 0;
constexpr int32_t kSegmentFileNumberOffset = 296;
extern Handle DataSegmentTable;
extern int16_t DataSegmentCount;
// The segment last selected and its file number (0 when none).
extern int16_t CurrentSegment;
extern int16_t CurrentSegmentFile;

// Set when the data file is in the machine's byte order; otherwise 16- and
// 32-bit values are swapped on their way to and from the file.
extern uint8_t NativeByteOrder;

// The data directory: a 42-byte head and 32 bytes per table, in a handle in
// machine order, written at its own data-file address.
constexpr int32_t kDirectoryHeadSize = 42;
constexpr int32_t kDirectoryEntrySize = 32;
constexpr int32_t kDirectoryTableCount = 0;     // 16-bit
constexpr int32_t kDirectoryRandomMark = 8;     // 32-bit
constexpr int32_t kDirectoryWriteCounter = 14;  // 64-bit, high half first
constexpr int32_t kDirectoryLogNumber = 22;     // 32-bit
constexpr int32_t kDirectoryMarkDue = 26;
constexpr int32_t kDirectoryFreshLog = 27;
constexpr int32_t kDirectoryEntryChanged = 24;  // within a table's entry
extern Handle DataDirectory;
extern int32_t DataDirectoryAddress;

// The record cache's flags: the next flush writes the directory; the flush
// process writes the cache when its interval has passed.
extern uint8_t DirectoryChanged;
extern uint8_t UnsavedChanges;

// The reference of the database's log file, non-zero while one is open (kept
// by the plug-in host's log routines).
extern int32_t LogFileReference;

inline int16_t DataAddressSegment(int32_t address) { return int16_t((address & 63) + 1); }
inline int32_t DataAddressPosition(int32_t address) { return address & ~int32_t(63); }
inline int32_t MakeDataAddress(int32_t position, int16_t segment) {
  return (position & ~int32_t(63)) | ((segment - 1) & 63);
}

// A segment's end position and file number; 0 for a segment out of range.
int32_t SegmentEndPosition(int16_t segment);
int16_t SegmentFileNumber(int16_t segment);
// The byte size of the segment table's handle.
int32_t DataSegmentTableSize();

// Selects the address's segment and moves its file to the address's position
// + offset. A segment beyond the count: -39 and no move.
OSErr SeekDataAddress(int32_t address, int32_t offset);
// Reads from the address's segment at position + offset (positioning first
// when `seek` is set; a positioning error ends the call), retrying as FileRead.
OSErr ReadDataAt(void* buffer, int32_t count, int32_t address, int32_t offset, bool seek);

// Writes the directory at its address in the file's order (swap template 48
// on the way when not native; the handle is put back afterwards).
OSErr WriteDataDirectory();
// Sets the changed byte of table t's entry and raises both cache flags.
int16_t MarkTableChanged(int16_t table);
// After each record write or deletion: counts it, renews the random mark when
// due (not while a log file is open) and clears the fresh-log byte.
void NoteDataWrite();
// Writes two 16-bit values at position 4 of segment 1 and syncs every
// segment's file (fully when `first` is 0). Refused with -50 when segment 1
// is a resource file, whose data length lies at that position.
OSErr WriteDataStamp(int16_t first, int16_t second);
