// The byte order of the records QZBackup exchanges with the server and the
// network in big-endian form: each routine reverses, in place, the listed
// fields of one record (applying it twice gives the record back).
#pragma once

#include <cstdint>

namespace qzbackup {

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
