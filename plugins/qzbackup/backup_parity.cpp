/*
 * Folds archive bytes with XOR, into column and row parity for a unit and into a one-byte checksum
 * for a chunk.
 */
#include "plugins/qzbackup/backup_parity.h"

#include <cstring>

namespace qzbackup {

int32_t ComputeParity(const uint8_t* data, uint32_t column[kWordsPerPiece], uint32_t rows[kPiecesPerUnit]) {
  for (int32_t piece = 0; piece < kPiecesPerUnit; ++piece) {
    uint32_t row = 0;
    for (int32_t w = 0; w < kWordsPerPiece; ++w) {
      // Words in the order of the copied bytes (the machine's).
      uint32_t word;
      std::memcpy(&word, data + piece * kPieceBytes + w * 4, 4);
      // The column words build on what the caller passes in, while the row words are overwritten.
      column[w] ^= word;
      row ^= word;
    }
    rows[piece] = row;
  }
  return kPiecesPerUnit - 1;
}

uint8_t XorChecksum(const uint8_t* data, int32_t length) {
  uint8_t x = 0;
  for (int32_t i = 0; i < length; ++i) x ^= data[i];
  // No bytes give 1.
  return uint8_t(x ^ 1);
}

}  // namespace qzbackup
