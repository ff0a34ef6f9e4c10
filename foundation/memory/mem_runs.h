// Runs of raw memory: moves, copies, fills, byte- and word-wise logic, scans
// and comparisons, the 16-bit XOR stamp and the nibble text codes.
//
// Contract: nothing here allocates, fails or reports an error. Counts are
// bytes unless a routine says words (16-bit); a count of 0 (or below) does
// nothing; the caller keeps every range inside its own buffers. The word
// routines take any alignment. Forward copies of overlapping ranges keep
// their byte-at-a-time meaning (a copy one byte up repeats the first byte).
#pragma once

#include <cstdint>

// Overlap-safe move: up to 16 bytes byte by byte in the safe direction,
// above that through the layer's block copy.
void MemMove(const void* source, void* destination, int32_t count);
void MemCopyBytes(const void* source, void* destination, int32_t count);
// Starts with the last byte: safe when the destination lies above the source.
void MemCopyBytesBackward(const void* source, void* destination, int32_t count);
void MemCopyWords(const void* source, void* destination, int32_t wordCount);
// Copies byteCount / 2 words; note the destination comes first.
void CopyWords(void* destination, const void* source, int32_t byteCount);

void MemZero(void* buffer, int32_t count);
void MemZeroAligned(void* buffer, int32_t count);
void MemFillFF(void* buffer, int32_t count);
void MemZeroWords(void* buffer, int32_t wordCount);
void MemFillWordsFF(void* buffer, int32_t wordCount);

// destination[i] op= source[i]; the word forms combine selection bitmaps.
void MemOrBytes(void* destination, const void* source, int32_t count);
void MemInvertWords(void* buffer, int32_t wordCount);
void MemAndWords(void* destination, const void* source, int32_t wordCount);
void MemOrWords(void* destination, const void* source, int32_t wordCount);
void MemAndNotWords(void* destination, const void* source, int32_t wordCount);

bool MemEqual(const void* a, const void* b, int32_t count);
// First i in [from, limit) with buffer[i] == byte, or -1.
int32_t MemFindByte(uint8_t byte, const void* buffer, int32_t from, int32_t limit);
// True when all longCount 32-bit values are 0 (the name is historical).
bool FindNonZeroLong(const void* block, int16_t longCount);
// Index of the first entry that is not -1; the caller guarantees one exists.
int32_t SkipMinusOnes(const int32_t* entries);
// Clears the entries naming the process: n itself, and -n (a read holder).
void ClearProcessEntries(int16_t* entries, int32_t count, int16_t process);

// XOR of the block's 16-bit words (machine order). Only the low 16 bits of
// the length count, rounded down to even: stored stamps depend on this rule.
uint16_t XorChecksum16(const void* block, int32_t length);

// Two characters 0x40..0x4F per byte, high nibble first.
void NibbleEncode(const void* data, int32_t count, char* out);
// Inverse of NibbleEncode for count bytes (reads 2 * count characters).
void NibbleDecode(const char* text, int32_t count, void* out);
