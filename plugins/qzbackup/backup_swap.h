// The byte order of the records QZBackup exchanges with the server and the
// network in big-endian form: each routine reverses, in place, the listed
// fields of one record (applying it twice gives the record back).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzbackup {

// The byte order of the backup's resources, as the resource layer calls a
// file's swap procedure (platform/rsrc/resource_swap.h): `direction` 1 when
// the data arrive in stored (big-endian) order, 0 to store them. Answers 1
// for the backup's own types (some convert nothing), 0 for any other type,
// which is left as it is ("Res type not found"). Nothing past `size` is
// touched: a record or a count that overruns it converts only its whole
// fields within it ('FLst' entries beyond the size are not converted).
int32_t BackupSwapProc(int16_t direction, ResType type, int32_t size, Ptr data);

// Reverses, in place, the field of `width` bytes at `at`, only when it lies
// whole inside `size` bytes; and each 16-bit unit of bytes from..last.
void SwapField(uint8_t* data, int32_t size, int32_t at, int32_t width);
void SwapRun16(uint8_t* data, int32_t size, int32_t from, int32_t last);

// 24-byte request records: 32-bit at 0 and 4, 16-bit at 10 and 12, 32-bit
// at 14, 16-bit at 18, 32-bit at 20.
void SwapRequestRecord(uint8_t* record);
// A reply of request `kind`, `length` bytes: 16-bit at 0 and 32-bit at 2;
// kind 10 fourteen bytes of 32-bit values from 6 (three whole values);
// kind 117 the whole 266-byte items after the 6-byte head, their 32-bit
// value at 256 and 16-bit at 260; kind 120 16-bit at 12 and 14. Fields
// past `length` are left alone.
void SwapReplyBlock(int16_t kind, uint8_t* block, int32_t length);
// An information record (at least 270 bytes): 32-bit at 0, 16-bit at 10,
// twelve 16-bit from 12, 32-bit at 36, four 16-bit from 40, 32-bit at 254,
// six 16-bit from 258.
void SwapInfoRecord(uint8_t* record);
// Eighteen 16-bit values (36 bytes).
void SwapWords36(uint8_t* record);

}  // namespace qzbackup
