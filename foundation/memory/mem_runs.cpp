#include "foundation/memory/mem_runs.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }
const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

// Byte-wise loops on purpose: word logic on bitmaps is the same bit for bit,
// and it frees callers from aligning their buffers.
template <typename Op>
void CombineBytes(void* destination, const void* source, int32_t count, Op op) {
  uint8_t* d = Bytes(destination);
  const uint8_t* s = Bytes(source);
  for (int32_t i = 0; i < count; ++i) d[i] = op(d[i], s[i]);
}

}  // namespace

void MemMove(const void* source, void* destination, int32_t count) {
  if (count <= 0) return;
  if (count > 16) {
    CopyMemoryBlock(source, destination, count);
  } else if (Bytes(source) > Bytes(destination)) {
    MemCopyBytes(source, destination, count);
  } else {
    MemCopyBytesBackward(source, destination, count);
  }
}

void MemCopyBytes(const void* source, void* destination, int32_t count) {
  const uint8_t* s = Bytes(source);
  uint8_t* d = Bytes(destination);
  for (int32_t i = 0; i < count; ++i) d[i] = s[i];
}

void MemCopyBytesBackward(const void* source, void* destination, int32_t count) {
  const uint8_t* s = Bytes(source);
  uint8_t* d = Bytes(destination);
  for (int32_t i = count - 1; i >= 0; --i) d[i] = s[i];
}

void MemCopyWords(const void* source, void* destination, int32_t wordCount) {
  const uint8_t* s = Bytes(source);
  uint8_t* d = Bytes(destination);
  // Word by word, so an overlapping forward copy repeats whole words.
  for (int32_t i = 0; i < wordCount; ++i) {
    uint8_t lo = s[2 * i], hi = s[2 * i + 1];
    d[2 * i] = lo;
    d[2 * i + 1] = hi;
  }
}

void CopyWords(void* destination, const void* source, int32_t byteCount) {
  MemCopyWords(source, destination, byteCount / 2);
}

void MemZero(void* buffer, int32_t count) {
  if (count > 0) std::memset(buffer, 0, size_t(count));
}

void MemZeroAligned(void* buffer, int32_t count) { MemZero(buffer, count); }

void MemFillFF(void* buffer, int32_t count) {
  if (count > 0) std::memset(buffer, 0xFF, size_t(count));
}

void MemZeroWords(void* buffer, int32_t wordCount) {
  if (wordCount > 0) MemZero(buffer, wordCount * 2);
}

void MemFillWordsFF(void* buffer, int32_t wordCount) {
  if (wordCount > 0) MemFillFF(buffer, wordCount * 2);
}

void MemOrBytes(void* destination, const void* source, int32_t count) {
  CombineBytes(destination, source, count, [](uint8_t d, uint8_t s) { return uint8_t(d | s); });
}

void MemInvertWords(void* buffer, int32_t wordCount) {
  uint8_t* b = Bytes(buffer);
  for (int32_t i = 0; i < wordCount * 2; ++i) b[i] = uint8_t(~b[i]);
}

void MemAndWords(void* destination, const void* source, int32_t wordCount) {
  CombineBytes(destination, source, wordCount * 2, [](uint8_t d, uint8_t s) { return uint8_t(d & s); });
}

void MemOrWords(void* destination, const void* source, int32_t wordCount) {
  MemOrBytes(destination, source, wordCount * 2);
}

void MemAndNotWords(void* destination, const void* source, int32_t wordCount) {
  CombineBytes(destination, source, wordCount * 2, [](uint8_t d, uint8_t s) { return uint8_t(d & ~s); });
}

bool MemEqual(const void* a, const void* b, int32_t count) {
  return count <= 0 || std::memcmp(a, b, size_t(count)) == 0;
}

int32_t MemFindByte(uint8_t byte, const void* buffer, int32_t from, int32_t limit) {
  const uint8_t* b = Bytes(buffer);
  for (int32_t i = from < 0 ? 0 : from; i < limit; ++i) {
    if (b[i] == byte) return i;
  }
  return -1;
}

bool FindNonZeroLong(const void* block, int16_t longCount) {
  const uint8_t* b = Bytes(block);
  for (int32_t i = 0; i < longCount; ++i) {
    if (LoadLE32(b + 4 * i) != 0) return false;
  }
  return true;
}

int32_t SkipMinusOnes(const int32_t* entries) {
  int32_t i = 0;
  while (entries[i] == -1) ++i;
  return i;
}

void ClearProcessEntries(int16_t* entries, int32_t count, int16_t process) {
  for (int32_t i = 0; i < count; ++i) {
    int16_t e = entries[i];
    if ((e > 0 && e == process) || (e <= 0 && -int32_t(e) == process)) entries[i] = 0;
  }
}

uint16_t XorChecksum16(const void* block, int32_t length) {
  const uint8_t* b = Bytes(block);
  int32_t bytes = int32_t(uint32_t(length) & 0xFFFEu);
  uint16_t sum = 0;
  for (int32_t i = 0; i < bytes; i += 2) sum ^= LoadLE16(b + i);
  return sum;
}

void NibbleEncode(const void* data, int32_t count, char* out) {
  const uint8_t* b = Bytes(data);
  for (int32_t i = 0; i < count; ++i) {
    out[2 * i] = char(0x40 + (b[i] >> 4));
    out[2 * i + 1] = char(0x40 + (b[i] & 0x0F));
  }
}

void NibbleDecode(const char* text, int32_t count, void* out) {
  uint8_t* o = Bytes(out);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t hi = uint8_t(text[2 * i]), lo = uint8_t(text[2 * i + 1]);
    o[i] = uint8_t((hi << 4) | uint8_t(lo - 0x40));
  }
}
