// The cache flush's write primitives: counted writes, the write-back of the
// segment table and of the data header, and the comparisons by which the
// flush orders its list of blocks.
//
// Every counted write adds its byte count to FlushedBytes (the flush reads it
// for its transfer rate and resets it) and sets DataWritten.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

extern int32_t flushedBytes;
extern int16_t dataWritten;
// Set when some segment entry changed; WriteSegmentHeaders writes the changed
// entries and clears it.
extern uint8_t SegmentTableChanged;
// Where the segment table lies in the data file (a data-file address), 0 when
// the table lives elsewhere (then no entry is written by address).
extern int32_t DataSegmentTableAddress;
// The flush's error word: the last error of WriteSegmentHeaders.
extern OSErr FlushError;

// Within a 326-byte segment entry: the changed byte and the open byte.
constexpr int32_t kSegmentChangedOffset = 298;
constexpr int32_t kSegmentOpenOffset = 299;

// Writes with the engine's file write (one retry) at the file's mark.
OSErr WriteCounted(const void* buffer, int32_t count, int16_t file);
// Writes `count` bytes at (address's position) + offset of the address's
// segment; a segment past the count answers -39 and writes nothing. The bytes
// are counted in every case.
OSErr WriteSegmentBlock(int32_t address, int32_t offset, const void* buffer, int32_t count);
// Writes back every changed open segment entry (when the table changed) and
// the data header (with its table entries when DirectoryChanged), in the data
// file's byte order; memory stays in machine order.
OSErr WriteSegmentHeaders();

// Flush list entries are three 32-bit fields; ascending sorts.
int32_t CompareFlushFirst(const void* a, const void* b);
int32_t CompareFlushSecond(const void* a, const void* b);
int32_t CompareFlushThird(const void* a, const void* b);
