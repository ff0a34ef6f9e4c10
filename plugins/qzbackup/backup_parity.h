// The two checksums of the archive: the parity of a 20480-byte unit (40
// pieces of 128 32-bit words) and the byte XOR that checks a written chunk
// against what reads back.
#pragma once

#include <cstdint>

namespace qzbackup {

constexpr int32_t kUnitBytes = 20480;
constexpr int32_t kPieceBytes = 512;
constexpr int32_t kPiecesPerUnit = 40;
constexpr int32_t kWordsPerPiece = 128;

// Every word of the unit is XORed into the column parity word of its place
// in its piece (128 words, running over the whole run), and each piece's
// words into its row word (40 words). Answers 39, the last piece's index.
int32_t ComputeParity(const uint8_t* data, uint32_t column[kWordsPerPiece], uint32_t rows[kPiecesPerUnit]);
// The XOR of all bytes, then XORed with 1.
uint8_t XorChecksum(const uint8_t* data, int32_t length);

}  // namespace qzbackup
