/*
 * Sets, tests, counts and searches single bits, using the mask tables of the header. The forward
 * functions find a byte with n >> 3 and do no bounds checks, while those that number from the end
 * pass through FromEndByte, which rejects positions outside the field. The scans keep no state of
 * their own; a listing that spans several calls lives in the caller's BitListPosition.
 */
#include "foundation/memory/bits.h"

#include "platform/base/endian.h"

namespace {

const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }
uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }

// Byte index of bit n numbered from the end, or -1 when n lies outside.
int32_t FromEndByte(int16_t n, int32_t size) {
  if (n < 0 || int32_t(n) > size * 8 - 1) return -1;
  return size - 1 - n / 8;
}

constexpr int32_t kZeroRunBlockBytes = 512;

}  // namespace

bool BitTest(const void* bits, int32_t n) { return (Bytes(bits)[n >> 3] & kBitMasks[n & 7]) != 0; }

void BitSet(void* bits, int32_t n) { Bytes(bits)[n >> 3] |= kBitMasks[n & 7]; }

void BitClear(void* bits, int32_t n) { Bytes(bits)[n >> 3] &= kBitClearMasks[n & 7]; }

void BitKeepOnly(void* bits, int32_t n) { Bytes(bits)[n >> 3] &= kBitMasks[n & 7]; }

void BitAssignInHandle(Handle h, int32_t n, int32_t value) {
  if (value != 0) {
    BitSet(*h, n);
  } else {
    BitClear(*h, n);
  }
}

int32_t BitCount(const void* bits, int32_t count) {
  if (count <= 0) return 0;
  const uint8_t* b = Bytes(bits);
  int32_t whole = count / 8;
  int32_t total = 0;
  for (int32_t i = 0; i < whole; ++i) {
    if (b[i] == 0xFF) {
      total += 8;
    } else if (b[i] != 0) {
      total += __builtin_popcount(b[i]);
    }
  }
  int32_t rest = count % 8;
  // For a count of 13, one whole byte is counted and then the low 5 bits of the next, mask 0x1F.
  // With no remainder that next byte is not read, as it may lie past the bitmap.
  if (rest) total += __builtin_popcount(b[whole] & ((1u << rest) - 1));
  return total;
}

int32_t BitListAll(const void* bits, int32_t* out, int32_t count) {
  const uint8_t* b = Bytes(bits);
  int32_t written = 0;
  for (int32_t n = 0; n < count; ++n) {
    if ((n & 7) == 0 && b[n >> 3] == 0) {
      // Seven here plus the loop's own increment lands on the first bit of the next byte.
      n += 7;  // a clear byte, skipped at once
      continue;
    }
    if (b[n >> 3] & kBitMasks[n & 7]) out[written++] = n;
  }
  return written;
}

void BitListNext(BitListPosition* position, int32_t* out, int32_t count) {
  const uint8_t* cursor = position->cursor;
  int32_t bit = position->bitIndex;
  int32_t number = position->runningNumber;
  // A finished byte is left only when more numbers are wanted, so a listing that ended on the last
  // byte does not step past it.
  if (count > 0 && bit == 8) {
    ++cursor;
    bit = 0;
  }
  bool firstByte = true;
  while (count > 0) {
    // The first byte may be partly listed already, so it goes straight to the bit loop; the
    // whole-byte shortcuts would repeat or skip bits.
    if (!firstByte) {
      ++cursor;
      bit = 0;
      if (*cursor == 0) {
        number += 8;
        bit = 8;
        continue;
      }
      // A full byte is taken at once only if all eight numbers are still wanted; otherwise the bit
      // loop stops partway and remembers where.
      if (*cursor == 0xFF && count >= 8) {
        for (int32_t i = 0; i < 8; ++i) *out++ = number++;
        count -= 8;
        bit = 8;
        continue;
      }
    }
    firstByte = false;
    // The step also runs after the last number written, so the position points at the next
    // untested bit. Asking for 2 from byte 0x16 writes 1 and 2 and leaves both counters at 3.
    for (; bit < 8 && count > 0; ++bit, ++number) {
      if (*cursor & kBitMasks[bit]) {
        *out++ = number;
        --count;
      }
    }
  }
  position->cursor = cursor;
  position->bitIndex = int16_t(bit);
  position->runningNumber = number;
}

int32_t BitFindNth(const void* bits, int32_t n) {
  // Byte steps only: the bitmap's length is unknown here, so no word read may
  // cross the byte that holds the wanted bit.
  const uint8_t* b = Bytes(bits);
  // For bytes 0x05, 0x0F and rank 3, remaining starts at 4, drops to 2 after the first byte, and
  // the second set bit of byte 1 gives 9. No limit stops the search if the bitmap holds too few
  // set bits.
  int32_t remaining = n + 1;  // set bits still to pass, the wanted one included
  int32_t byte = 0;
  for (;; ++byte) {
    if (b[byte] == 0) continue;
    int32_t pop = b[byte] == 0xFF ? 8 : __builtin_popcount(b[byte]);
    if (pop >= remaining) break;
    remaining -= pop;
  }
  for (int32_t bit = 0;; ++bit) {
    if ((b[byte] & kBitMasks[bit]) && --remaining == 0) return byte * 8 + bit;
  }
}

int32_t BitFindNextSet(const void* bits, int32_t from, int32_t limit) {
  const uint8_t* b = Bytes(bits);
  // A start inside a byte is tested bit by bit until the next byte boundary, where skipping
  // becomes possible.
  for (int32_t n = from < 0 ? 0 : from; n < limit; ++n) {
    if ((n & 7) == 0 && b[n >> 3] == 0) {
      n += 7;
      continue;
    }
    if (b[n >> 3] & kBitMasks[n & 7]) return n;
  }
  return -1;
}

int16_t LongestZeroRun(Handle h) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*h);
  int32_t longest = 0, run = 0;
  for (int32_t i = 0; i < kZeroRunBlockBytes; i += 4) {
    // Little-endian loading makes bit k of the word the k-th bit in forward numbering, so runs
    // continue correctly from word to word.
    uint32_t word = LoadLE32(b + i);
    if (word == 0) {
      run += 32;
      continue;
    }
    if (word == 0xFFFFFFFFu) {
      if (run > longest) longest = run;
      run = 0;
      continue;
    }
    for (int32_t bit = 0; bit < 32; ++bit) {
      if (word & (1u << bit)) {
        if (run > longest) longest = run;
        run = 0;
      } else {
        ++run;
      }
    }
  }
  // A run that reaches the end of the block has met no set bit to record it.
  if (run > longest) longest = run;
  return int16_t(longest);
}

void BitSetFromEnd(void* field, int16_t n, int32_t size) {
  int32_t byte = FromEndByte(n, size);
  if (byte >= 0) Bytes(field)[byte] |= kBitMasks[n & 7];
}

void BitClearFromEnd(void* field, int16_t n, int32_t size) {
  int32_t byte = FromEndByte(n, size);
  if (byte >= 0) Bytes(field)[byte] &= kBitClearMasks[n & 7];
}

bool BitTestFromEnd(const void* field, int16_t n, int32_t size) {
  int32_t byte = FromEndByte(n, size);
  return byte >= 0 && (Bytes(field)[byte] & kBitMasks[n & 7]) != 0;
}

void BitSetRangeFromEnd(void* field, int16_t first, int16_t last, int32_t size) {
  if (last < 0) return;
  int32_t lo = first < 0 ? 0 : first;
  // In a 2-byte field, a range of -3 to 20 becomes 0 to 15.
  int32_t hi = last > size * 8 - 1 ? size * 8 - 1 : last;
  for (int32_t n = lo; n <= hi; ++n) BitSetFromEnd(field, int16_t(n), size);
}
