#include "commands/blobs/block_compressors.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

// ---------------------------------------------------------------------------
// LZRW3-A
//
// Compressor and expander keep the same table: 4096 entries in 512 partitions
// of 8, every entry first pointing at the seed text, one cycle counter naming
// the slot the next insertion overwrites. A literal's position waits until the
// two bytes after it are known; a copy enters the waiting positions (older
// first) and then its own start into the partition it used. Both sides make
// exactly the same insertions in the same order, so a copy item's index means
// the same bytes to both.
// ---------------------------------------------------------------------------

namespace {

constexpr char kLzrwSeed[19] = "123456789012345678";
constexpr int32_t kLzrwTableEntries = 4096;
constexpr int32_t kLzrwTableBytes = 16400;
constexpr int32_t kLzrwMaxMatch = 18;
constexpr int32_t kLzrwGroupItems = 16;
constexpr int32_t kLzrwUnrollBytes = kLzrwGroupItems * kLzrwMaxMatch;  // 288
constexpr int32_t kLzrwFlagBytes = 4;

inline uint32_t LzrwPartition(const uint8_t* p) {
  const uint32_t mixed = ((uint32_t(p[0]) << 4) ^ p[1]) << 4 ^ p[2];
  return ((40543u * mixed) >> 4) & 511u;
}

// The hash table as positions: -1 stands for the seed text, anything else
// is an offset into the data (source or output).
struct LzrwTable {
  int32_t* entries;
  uint32_t cycle;
  void Enter(uint32_t partition, int32_t position) {
    entries[partition * 8 + cycle] = position;
    cycle = (cycle + 1) & 7;
  }
};

int32_t* AllocLzrwTable() {
  auto* table = reinterpret_cast<int32_t*>(AllocBlock(kLzrwTableBytes));
  if (!table || LastMemoryError() != 0) return nullptr;
  std::fill(table, table + kLzrwTableEntries, -1);
  return table;
}

inline const uint8_t* LzrwEntryBytes(const uint8_t* base, int32_t position) {
  return position < 0 ? reinterpret_cast<const uint8_t*>(kLzrwSeed) : base + position;
}

int32_t LzrwGiveUp(const uint8_t* source, uint8_t* destination, int32_t size) {
  StoreLE32(destination, 1);
  if (size > 0) std::memcpy(destination + kLzrwFlagBytes, source, size_t(size));
  return size + kLzrwFlagBytes;
}

}  // namespace

int32_t Lzrw3aCompressBlock(const uint8_t* source, uint8_t* destination, int32_t sourceSize) {
  if (sourceSize < 0) return 0;
  int32_t* entries = AllocLzrwTable();
  if (!entries) return kCompressorMemoryShort;
  LzrwTable table{entries, 0};
  StoreLE32(destination, 0);
  int32_t out = kLzrwFlagBytes;
  int32_t control = out;  // reserved place of the current control word
  out += 2;
  uint32_t bits = 0;
  int32_t inGroup = 0;
  bool unrolled = false;
  int32_t pos = 0;
  // Waiting literal positions: one and two before, with their partitions.
  bool wait1 = false, wait2 = false;
  int32_t pos1 = 0, pos2 = 0;
  uint32_t part1 = 0, part2 = 0;
  const int32_t limit = sourceSize;  // the output may not pass destination + source size
  for (;;) {
    const int32_t remaining = sourceSize - pos;
    if (inGroup == 0) {
      unrolled = remaining >= kLzrwUnrollBytes;
      if (!unrolled && remaining == 0) break;
      if (out > limit) {
        FreeBlock(reinterpret_cast<Ptr>(entries));
        return LzrwGiveUp(source, destination, sourceSize);
      }
    } else if (!unrolled) {
      if (remaining == 0) break;
      if (out > limit) {
        FreeBlock(reinterpret_cast<Ptr>(entries));
        return LzrwGiveUp(source, destination, sourceSize);
      }
    }
    const uint8_t* here = source + pos;
    uint32_t partition = 0;
    int32_t bestLength = 0;
    uint32_t bestSlot = 0;
    if (remaining >= kLzrwMaxMatch) {
      partition = LzrwPartition(here);
      const int32_t* slots = entries + partition * 8;
      for (uint32_t slot = 0; slot < 8 && bestLength < kLzrwMaxMatch; ++slot) {
        const uint8_t* candidate = LzrwEntryBytes(source, slots[slot]);
        if (candidate[bestLength] != here[bestLength]) continue;
        int32_t length = 0;
        while (length < kLzrwMaxMatch && candidate[length] == here[length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestSlot = slot;
        }
      }
    }
    if (bestLength >= 3) {
      const uint32_t index = partition * 8 + bestSlot;
      destination[out++] = uint8_t(((index >> 4) & 0xF0) | uint32_t(bestLength - 3));
      destination[out++] = uint8_t(index);
      bits |= 1u << inGroup;
      if (wait1) {
        if (wait2) table.Enter(part2, pos2);
        table.Enter(part1, pos1);
        wait1 = wait2 = false;
      }
      table.Enter(partition, pos);
      pos += bestLength;
    } else {
      destination[out++] = *here;
      if (wait2) table.Enter(part2, pos2);
      wait2 = wait1;
      pos2 = pos1;
      part2 = part1;
      wait1 = true;
      pos1 = pos;
      part1 = partition;
      ++pos;
    }
    if (++inGroup == kLzrwGroupItems) {
      StoreLE16(destination + control, uint16_t(bits));
      control = out;
      out += 2;
      bits = 0;
      inGroup = 0;
    }
  }
  FreeBlock(reinterpret_cast<Ptr>(entries));
  if (inGroup == 0) {
    out -= 2;  // a reserved control word that received no item
  } else {
    bits |= 0xFFFFu << inGroup;  // missing items read as copies, never decoded
    StoreLE16(destination + control, uint16_t(bits));
  }
  return out;
}

int32_t Lzrw3aExpandBlock(const uint8_t* packed, uint8_t* destination, int32_t packedSize,
                          int32_t destinationSize) {
  if (packedSize < kLzrwFlagBytes || destinationSize < 0) return kPackedDataDamaged;
  if (packed[0] == 1) {
    const int32_t plain = packedSize - kLzrwFlagBytes;
    if (plain > destinationSize) return kPackedDataDamaged;
    if (plain > 0) std::memcpy(destination, packed + kLzrwFlagBytes, size_t(plain));
    return plain;
  }
  int32_t* entries = AllocLzrwTable();
  if (!entries) return kCompressorMemoryShort;
  LzrwTable table{entries, 0};
  int32_t in = kLzrwFlagBytes;
  int32_t out = 0;
  uint32_t bits = 0;
  int32_t left = 0;  // items the current control word still describes
  bool wait1 = false, wait2 = false;
  int32_t pos1 = 0, pos2 = 0;
  int32_t result = 0;
  while (in < packedSize) {
    if (left == 0) {
      if (packedSize - in < 2) { result = kPackedDataDamaged; break; }
      bits = uint32_t(packed[in]) | uint32_t(packed[in + 1]) << 8;
      in += 2;
      left = kLzrwGroupItems;
      if (in == packedSize) { result = kPackedDataDamaged; break; }  // a word with no item
    }
    if (bits & 1) {
      if (packedSize - in < 2) { result = kPackedDataDamaged; break; }
      const uint32_t index = (uint32_t(packed[in] & 0xF0) << 4) | packed[in + 1];
      const int32_t length = (packed[in] & 0x0F) + 3;
      in += 2;
      if (destinationSize - out < length) { result = kPackedDataDamaged; break; }
      const int32_t from = entries[index];
      if (from < 0) {
        std::memcpy(destination + out, kLzrwSeed, size_t(length));
      } else {
        // Byte by byte: an overlapping copy repeats what it just wrote.
        for (int32_t i = 0; i < length; ++i) destination[out + i] = destination[from + i];
      }
      if (wait1) {
        if (wait2) table.Enter(LzrwPartition(destination + pos2), pos2);
        table.Enter(LzrwPartition(destination + pos1), pos1);
        wait1 = wait2 = false;
      }
      table.Enter(index >> 3, out);
      out += length;
    } else {
      if (out >= destinationSize) { result = kPackedDataDamaged; break; }
      destination[out] = packed[in++];
      // The older waiting position has its three bytes now.
      if (wait2) table.Enter(LzrwPartition(destination + pos2), pos2);
      wait2 = wait1;
      pos2 = pos1;
      wait1 = true;
      pos1 = out;
      ++out;
    }
    bits >>= 1;
    --left;
  }
  FreeBlock(reinterpret_cast<Ptr>(entries));
  return result < 0 ? result : out;
}

// ---------------------------------------------------------------------------
// -lh5-
//
// Stream: blocks of (16-bit item count, T-table, C-table, P-table, items),
// ended by seven 0 bits. C symbols 0-255 are bytes, 256 + (length - 3) a copy
// of 3 to 256 bytes followed by the P-code of its distance class and the
// class's low bits. Huffman codes are canonical with lengths up to 16.
//
// The compressor finds matches with hash chains over the last 8192 bytes (any
// earlier match gives a valid stream) and chooses lazily as the classic coder
// does: a match is taken only when the next position offers no longer one.
// ---------------------------------------------------------------------------

namespace {

constexpr int32_t kLzhWindow = 8192;
constexpr int32_t kLzhMaxMatch = 256;
constexpr int32_t kLzhThreshold = 3;
constexpr int32_t kLzhNC = 256 + kLzhMaxMatch - kLzhThreshold + 1;  // 510
constexpr int32_t kLzhNT = 19;
constexpr int32_t kLzhNP = 14;
constexpr int32_t kLzhTBits = 5;
constexpr int32_t kLzhCBits = 9;
constexpr int32_t kLzhPBits = 4;
constexpr int32_t kLzhMaxCodeLength = 16;
constexpr int32_t kLzhHashBits = 13;
constexpr int32_t kLzhChainDepth = 48;
constexpr int32_t kLzhNiceLength = 128;  // a match this long ends the search
constexpr int32_t kLzhBlockItemsWanted = 16384;
constexpr int32_t kLzhBlockItemsFloor = 64;

// --- Bits out ---------------------------------------------------------------

struct LzhBitWriter {
  uint8_t* out;
  int32_t capacity;
  int32_t size = 0;
  uint32_t buffer = 0;  // pending bits, at the bottom
  int32_t count = 0;
  bool full = false;
  void Put(int32_t n, uint32_t v) {
    if (n == 0) return;
    buffer = (buffer << n) | (v & ((1u << n) - 1));
    count += n;
    while (count >= 8) {
      count -= 8;
      if (size >= capacity) {
        full = true;
      } else {
        out[size++] = uint8_t(buffer >> count);
      }
    }
    buffer &= (1u << count) - 1;
  }
  void Flush() {
    if (count > 0) Put(8 - count, 0);
  }
};

// --- Huffman code lengths and canonical codes --------------------------------

struct LzhCode {
  uint8_t length[kLzhNC];
  uint16_t code[kLzhNC];
};

// Lengths for the used symbols of freq (at most 16 bits). Answers the symbol
// count used; with fewer than two, single receives the one symbol (0 when
// none) and every length is 0.
int32_t LzhMakeLengths(int32_t n, const uint32_t* freq, uint8_t* length, int32_t* single) {
  std::memset(length, 0, size_t(n));
  int32_t used[kLzhNC];
  int32_t usedCount = 0;
  for (int32_t i = 0; i < n; ++i)
    if (freq[i]) used[usedCount++] = i;
  if (usedCount < 2) {
    *single = usedCount ? used[0] : 0;
    return usedCount;
  }
  // Huffman tree over nodes: leaves 0..usedCount-1, inner nodes after them.
  uint64_t weight[2 * kLzhNC];
  int32_t parent[2 * kLzhNC];
  int32_t order[kLzhNC];
  for (int32_t i = 0; i < usedCount; ++i) {
    weight[i] = freq[used[i]];
    order[i] = i;
  }
  std::sort(order, order + usedCount, [&](int32_t a, int32_t b) {
    return weight[a] != weight[b] ? weight[a] < weight[b] : a < b;
  });
  // Two queues: sorted leaves and inner nodes (made in rising weight).
  int32_t leafAt = 0, innerAt = usedCount, innerEnd = usedCount;
  auto take = [&]() {
    if (leafAt < usedCount && (innerAt == innerEnd || weight[order[leafAt]] <= weight[innerAt]))
      return order[leafAt++];
    return innerAt++;
  };
  while (innerEnd < 2 * usedCount - 1) {
    const int32_t a = take();
    const int32_t b = take();
    weight[innerEnd] = weight[a] + weight[b];
    parent[a] = parent[b] = innerEnd;
    ++innerEnd;
  }
  const int32_t root = innerEnd - 1;
  int32_t depth[2 * kLzhNC];
  depth[root] = 0;
  int32_t lengthCount[kLzhMaxCodeLength + 1] = {};
  for (int32_t node = root - 1; node >= 0; --node) {
    depth[node] = depth[parent[node]] + 1;
    if (node < usedCount) ++lengthCount[std::min(depth[node], kLzhMaxCodeLength)];
  }
  // Clamped depths overfill the code space: move leaves down until it fits.
  int32_t kraft = 0;
  for (int32_t i = 1; i <= kLzhMaxCodeLength; ++i) kraft += lengthCount[i] << (kLzhMaxCodeLength - i);
  while (kraft != 1 << kLzhMaxCodeLength) {
    --lengthCount[kLzhMaxCodeLength];
    for (int32_t i = kLzhMaxCodeLength - 1; i > 0; --i) {
      if (lengthCount[i]) {
        --lengthCount[i];
        lengthCount[i + 1] += 2;
        break;
      }
    }
    --kraft;
  }
  // The rarest symbols take the longest codes.
  int32_t k = 0;
  for (int32_t len = kLzhMaxCodeLength; len >= 1; --len)
    for (int32_t c = 0; c < lengthCount[len]; ++c) length[used[order[k++]]] = uint8_t(len);
  return usedCount;
}

void LzhMakeCodes(int32_t n, const uint8_t* length, uint16_t* code) {
  uint32_t count[kLzhMaxCodeLength + 2] = {};
  for (int32_t i = 0; i < n; ++i) ++count[length[i]];
  uint32_t start[kLzhMaxCodeLength + 2] = {};
  count[0] = 0;
  for (int32_t len = 1; len <= kLzhMaxCodeLength; ++len) start[len + 1] = (start[len] + count[len]) << 1;
  for (int32_t i = 0; i < n; ++i)
    if (length[i]) code[i] = uint16_t(start[length[i]]++);
}

// --- Encoder -----------------------------------------------------------------

struct LzhEncoder {
  LzhBitWriter bits;
  uint16_t* symbols;   // per item: C symbol
  uint16_t* distances; // per item: distance value of a copy
  int32_t capacity;
  int32_t items = 0;
  uint32_t cFreq[kLzhNC] = {};
  uint32_t pFreq[kLzhNP] = {};
  uint32_t tFreq[kLzhNT] = {};
  uint8_t cLength[kLzhNC] = {};
  uint16_t cCode[kLzhNC] = {};
  uint8_t ptLength[kLzhNC] = {};
  uint16_t ptCode[kLzhNC] = {};

  static int32_t DistanceClass(uint32_t value) {
    int32_t c = 0;
    while (value) {
      ++c;
      value >>= 1;
    }
    return c;
  }

  void CountTFreq() {
    std::memset(tFreq, 0, sizeof tFreq);
    int32_t n = kLzhNC;
    while (n > 0 && cLength[n - 1] == 0) --n;
    for (int32_t i = 0; i < n;) {
      const int32_t k = cLength[i++];
      if (k == 0) {
        int32_t count = 1;
        while (i < n && cLength[i] == 0) {
          ++i;
          ++count;
        }
        if (count <= 2) tFreq[0] += uint32_t(count);
        else if (count <= 18) ++tFreq[1];
        else if (count == 19) { ++tFreq[0]; ++tFreq[1]; }
        else ++tFreq[2];
      } else {
        ++tFreq[k + 2];
      }
    }
  }

  void WritePtLengths(int32_t n, int32_t nbit, int32_t special) {
    while (n > 0 && ptLength[n - 1] == 0) --n;
    bits.Put(nbit, uint32_t(n));
    for (int32_t i = 0; i < n;) {
      const int32_t k = ptLength[i++];
      if (k <= 6) bits.Put(3, uint32_t(k));
      else bits.Put(k - 3, (1u << (k - 3)) - 2);
      if (i == special) {
        while (i < 6 && ptLength[i] == 0) ++i;
        bits.Put(2, uint32_t(i - 3) & 3);
      }
    }
  }

  void WriteCLengths() {
    int32_t n = kLzhNC;
    while (n > 0 && cLength[n - 1] == 0) --n;
    bits.Put(kLzhCBits, uint32_t(n));
    for (int32_t i = 0; i < n;) {
      const int32_t k = cLength[i++];
      if (k == 0) {
        int32_t count = 1;
        while (i < n && cLength[i] == 0) {
          ++i;
          ++count;
        }
        if (count <= 2) {
          for (int32_t j = 0; j < count; ++j) bits.Put(ptLength[0], ptCode[0]);
        } else if (count <= 18) {
          bits.Put(ptLength[1], ptCode[1]);
          bits.Put(4, uint32_t(count - 3));
        } else if (count == 19) {
          bits.Put(ptLength[0], ptCode[0]);
          bits.Put(ptLength[1], ptCode[1]);
          bits.Put(4, 15);
        } else {
          bits.Put(ptLength[2], ptCode[2]);
          bits.Put(kLzhCBits, uint32_t(count - 20));
        }
      } else {
        bits.Put(ptLength[k + 2], ptCode[k + 2]);
      }
    }
  }

  void SendBlock() {
    int32_t single = 0;
    const int32_t cUsed = LzhMakeLengths(kLzhNC, cFreq, cLength, &single);
    LzhMakeCodes(kLzhNC, cLength, cCode);
    bits.Put(16, uint32_t(items));
    if (cUsed >= 2) {
      CountTFreq();
      int32_t tSingle = 0;
      const int32_t tUsed = LzhMakeLengths(kLzhNT, tFreq, ptLength, &tSingle);
      LzhMakeCodes(kLzhNT, ptLength, ptCode);
      if (tUsed >= 2) {
        WritePtLengths(kLzhNT, kLzhTBits, 3);
      } else {
        bits.Put(kLzhTBits, 0);
        bits.Put(kLzhTBits, uint32_t(tSingle));
      }
      WriteCLengths();
    } else {
      bits.Put(kLzhTBits, 0);
      bits.Put(kLzhTBits, 0);
      bits.Put(kLzhCBits, 0);
      bits.Put(kLzhCBits, uint32_t(single));
    }
    int32_t pSingle = 0;
    const int32_t pUsed = LzhMakeLengths(kLzhNP, pFreq, ptLength, &pSingle);
    LzhMakeCodes(kLzhNP, ptLength, ptCode);
    if (pUsed >= 2) {
      WritePtLengths(kLzhNP, kLzhPBits, -1);
    } else {
      bits.Put(kLzhPBits, 0);
      bits.Put(kLzhPBits, uint32_t(pSingle));
    }
    for (int32_t i = 0; i < items && !bits.full; ++i) {
      const uint16_t c = symbols[i];
      bits.Put(cLength[c], cCode[c]);
      if (c >= 256) {
        const uint32_t value = distances[i];
        const int32_t d = DistanceClass(value);
        bits.Put(ptLength[d], ptCode[d]);
        if (d > 1) bits.Put(d - 1, value);
      }
    }
    items = 0;
    std::memset(cFreq, 0, sizeof cFreq);
    std::memset(pFreq, 0, sizeof pFreq);
  }

  void Output(uint16_t symbol, uint16_t distance) {
    if (items == capacity) SendBlock();
    symbols[items] = symbol;
    distances[items] = distance;
    ++items;
    ++cFreq[symbol];
    if (symbol >= 256) ++pFreq[DistanceClass(distance)];
  }
};

struct LzhMatcher {
  const uint8_t* data;
  int32_t size;
  int32_t* head;  // per hash: the newest position, -1 none
  int32_t* prev;  // per position mod 8192: the previous one of its hash

  static uint32_t Hash(const uint8_t* p) {
    return ((uint32_t(p[0]) << 8) ^ (uint32_t(p[1]) << 4) ^ p[2]) & ((1u << kLzhHashBits) - 1);
  }

  // Enters pos and, with search, answers the longest earlier match (length 0
  // when none or without search).
  int32_t InsertAndFind(int32_t pos, int32_t* matchPos, bool search = true) {
    if (size - pos < kLzhThreshold) return 0;
    const uint32_t h = Hash(data + pos);
    int32_t candidate = head[h];
    prev[pos & (kLzhWindow - 1)] = candidate;
    head[h] = pos;
    if (!search) return 0;
    const int32_t most = std::min(kLzhMaxMatch, size - pos);
    int32_t best = 0;
    for (int32_t depth = 0; candidate >= 0 && pos - candidate <= kLzhWindow && depth < kLzhChainDepth;
         ++depth) {
      const uint8_t* a = data + candidate;
      const uint8_t* b = data + pos;
      if (a[best] == b[best]) {
        int32_t len = 0;
        while (len < most && a[len] == b[len]) ++len;
        if (len > best) {
          best = len;
          *matchPos = candidate;
          if (len == most || len >= kLzhNiceLength) break;
        }
      }
      const int32_t next = prev[candidate & (kLzhWindow - 1)];
      if (next >= candidate) break;  // the slot was reused by a newer position
      candidate = next;
    }
    return best;
  }
};

}  // namespace

int32_t LzhCompressBlock(const uint8_t* source, uint8_t* destination, int32_t sourceSize,
                         int32_t destinationSize) {
  if (sourceSize < 0 || destinationSize <= 0) return 0;
  auto* encoder = reinterpret_cast<LzhEncoder*>(AllocBlock(int32_t(sizeof(LzhEncoder))));
  if (!encoder) return kCompressorMemoryShort;
  new (encoder) LzhEncoder{LzhBitWriter{destination, destinationSize}, nullptr, nullptr, 0};
  auto* head = reinterpret_cast<int32_t*>(AllocBlock(int32_t(sizeof(int32_t)) << kLzhHashBits));
  auto* prev = reinterpret_cast<int32_t*>(AllocBlock(int32_t(sizeof(int32_t)) * kLzhWindow));
  // The block buffer shrinks by tenths until it can be had.
  Ptr items = nullptr;
  int32_t capacity = kLzhBlockItemsWanted;
  if (head && prev) {
    while (!(items = AllocBlock(capacity * 4)) && capacity / 10 * 9 >= kLzhBlockItemsFloor)
      capacity = capacity / 10 * 9;
  }
  int32_t result = kCompressorMemoryShort;
  if (head && prev && items) {
    std::fill(head, head + (1 << kLzhHashBits), -1);
    encoder->symbols = reinterpret_cast<uint16_t*>(items);
    encoder->distances = reinterpret_cast<uint16_t*>(items) + capacity;
    encoder->capacity = capacity;
    LzhMatcher matcher{source, sourceSize, head, prev};
    int32_t pos = 0;
    int32_t remainder = sourceSize;
    int32_t matchPos = 0;
    int32_t matchLength = remainder > 0 ? matcher.InsertAndFind(0, &matchPos) : 0;
    while (remainder > 0 && !encoder->bits.full) {
      const int32_t lastLength = matchLength;
      const int32_t lastPos = matchPos;
      ++pos;
      --remainder;
      matchLength = std::min(matcher.InsertAndFind(pos, &matchPos), remainder);
      if (matchLength > lastLength || lastLength < kLzhThreshold) {
        encoder->Output(source[pos - 1], 0);
      } else {
        encoder->Output(uint16_t(lastLength + 256 - kLzhThreshold),
                        uint16_t((pos - lastPos - 2) & (kLzhWindow - 1)));
        // Positions inside the copy only enter the tree; the last one also
        // looks for the next match.
        for (int32_t n = lastLength - 1; n > 0; --n) {
          ++pos;
          --remainder;
          matchLength = matcher.InsertAndFind(pos, &matchPos, n == 1);
        }
        matchLength = std::min(matchLength, remainder);
      }
    }
    if (!encoder->bits.full) encoder->SendBlock();
    encoder->bits.Put(7, 0);
    encoder->bits.Flush();
    result = encoder->bits.full ? 0 : encoder->bits.size;
  }
  if (items) FreeBlock(items);
  if (prev) FreeBlock(reinterpret_cast<Ptr>(prev));
  if (head) FreeBlock(reinterpret_cast<Ptr>(head));
  FreeBlock(reinterpret_cast<Ptr>(encoder));
  return result;
}

// --- Decoder -----------------------------------------------------------------

namespace {

struct LzhBitReader {
  const uint8_t* data;
  int32_t size;
  int32_t at = 0;       // next byte to load
  uint64_t buffer = 0;  // bits at the top of the low 32
  int32_t count = 0;
  void Fill() {
    while (count <= 24) {
      const uint32_t byte = at < size ? data[at] : 0;  // 0 bits past the end
      if (at < size) ++at;
      buffer |= uint64_t(byte) << (24 - count);
      count += 8;
    }
  }
  uint32_t Peek(int32_t n) {
    Fill();
    return uint32_t(buffer >> (32 - n)) & ((1u << n) - 1);
  }
  void Skip(int32_t n) {
    Fill();
    buffer = (buffer << n) & 0xFFFFFFFFull;
    count -= n;
  }
  uint32_t Get(int32_t n) {
    if (n == 0) return 0;
    const uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
};

// A canonical code for decoding: a lookup of the first tableBits bits, and
// per length the first code and the symbols in code order for longer codes.
struct LzhTable {
  int32_t symbolCount;
  int32_t tableBits;
  int32_t single;              // >= 0: every code is this symbol, no bits read
  bool empty;                  // no symbol can be decoded
  uint8_t length[kLzhNC];
  uint16_t lookup[1 << 12];    // symbol << 5 | length; 0xFFFF: longer code
  uint16_t sorted[kLzhNC];
  uint16_t firstCode[kLzhMaxCodeLength + 1];
  uint16_t firstIndex[kLzhMaxCodeLength + 1];
  uint16_t count[kLzhMaxCodeLength + 1];

  void SetSingle(int32_t symbol) {
    single = symbol;
    empty = false;
  }

  // False when the lengths overfill or underfill the code space.
  bool Build() {
    single = -1;
    std::memset(count, 0, sizeof count);
    int32_t used = 0;
    for (int32_t i = 0; i < symbolCount; ++i) {
      if (length[i] > kLzhMaxCodeLength) return false;
      if (length[i]) {
        ++count[length[i]];
        ++used;
      }
    }
    empty = used == 0;
    if (empty) return true;  // an error only when a symbol is asked for
    int32_t kraft = 0;
    for (int32_t len = 1; len <= kLzhMaxCodeLength; ++len)
      kraft += count[len] << (kLzhMaxCodeLength - len);
    if (kraft != 1 << kLzhMaxCodeLength) return false;
    uint32_t code = 0;
    uint16_t index = 0;
    for (int32_t len = 1; len <= kLzhMaxCodeLength; ++len) {
      firstCode[len] = uint16_t(code);
      firstIndex[len] = index;
      code = (code + count[len]) << 1;
      index = uint16_t(index + count[len]);
    }
    uint16_t next[kLzhMaxCodeLength + 1];
    std::memcpy(next, firstIndex, sizeof next);
    for (int32_t i = 0; i < symbolCount; ++i)
      if (length[i]) sorted[next[length[i]]++] = uint16_t(i);
    const int32_t size = 1 << tableBits;
    std::fill(lookup, lookup + size, uint16_t(0xFFFF));
    for (int32_t len = 1; len <= tableBits; ++len) {
      for (int32_t k = 0; k < count[len]; ++k) {
        const uint32_t c = firstCode[len] + uint32_t(k);
        const uint32_t startAt = c << (tableBits - len);
        const uint32_t span = 1u << (tableBits - len);
        const uint16_t entry = uint16_t(sorted[firstIndex[len] + k] << 5 | len);
        for (uint32_t j = 0; j < span; ++j) lookup[startAt + j] = entry;
      }
    }
    return true;
  }

  // The next symbol, or -1 when none can be decoded.
  int32_t Decode(LzhBitReader* in) const {
    if (single >= 0) return single;
    if (empty) return -1;
    const uint16_t entry = lookup[in->Peek(tableBits)];
    if (entry != 0xFFFF) {
      in->Skip(entry & 31);
      return entry >> 5;
    }
    const uint32_t bits16 = in->Peek(kLzhMaxCodeLength);
    for (int32_t len = tableBits + 1; len <= kLzhMaxCodeLength; ++len) {
      const uint32_t c = bits16 >> (kLzhMaxCodeLength - len);
      if (count[len] && c >= firstCode[len] && c - firstCode[len] < count[len]) {
        in->Skip(len);
        return sorted[firstIndex[len] + (c - firstCode[len])];
      }
    }
    return -1;
  }
};

struct LzhDecoder {
  LzhBitReader in;
  LzhTable pt;  // the T-code while the C-lengths are read, then the P-code
  LzhTable c;

  // T- or P-lengths; false on damage.
  bool ReadPtLengths(int32_t n, int32_t nbit, int32_t special) {
    pt.symbolCount = n;
    pt.tableBits = 8;
    const int32_t given = int32_t(in.Get(nbit));
    if (given == 0) {
      const int32_t symbol = int32_t(in.Get(nbit));
      if (symbol >= n) return false;
      std::memset(pt.length, 0, size_t(n));
      pt.SetSingle(symbol);
      return true;
    }
    if (given > n) return false;
    int32_t i = 0;
    while (i < given) {
      int32_t k = int32_t(in.Get(3));
      if (k == 7) {
        while (in.Get(1) == 1) {
          if (++k > kLzhMaxCodeLength) return false;
        }
      }
      pt.length[i++] = uint8_t(k);
      if (i == special) {
        int32_t zeros = int32_t(in.Get(2));
        if (i + zeros > n) return false;
        while (zeros-- > 0) pt.length[i++] = 0;
      }
    }
    while (i < n) pt.length[i++] = 0;
    return pt.Build();
  }

  bool ReadCLengths() {
    c.symbolCount = kLzhNC;
    c.tableBits = 12;
    const int32_t given = int32_t(in.Get(kLzhCBits));
    if (given == 0) {
      const int32_t symbol = int32_t(in.Get(kLzhCBits));
      if (symbol >= kLzhNC) return false;
      std::memset(c.length, 0, kLzhNC);
      c.SetSingle(symbol);
      return true;
    }
    if (given > kLzhNC) return false;
    int32_t i = 0;
    while (i < given) {
      int32_t t = pt.Decode(&in);
      if (t < 0) return false;
      if (t <= 2) {
        int32_t zeros = t == 0 ? 1 : t == 1 ? int32_t(in.Get(4)) + 3 : int32_t(in.Get(kLzhCBits)) + 20;
        if (i + zeros > kLzhNC) return false;
        while (zeros-- > 0) c.length[i++] = 0;
      } else {
        c.length[i++] = uint8_t(t - 2);
      }
    }
    while (i < kLzhNC) c.length[i++] = 0;
    return c.Build();
  }

  bool ReadBlockHead(int32_t* items) {
    *items = int32_t(in.Get(16));
    if (*items == 0) return false;  // a block that cannot make the bytes still owed
    return ReadPtLengths(kLzhNT, kLzhTBits, 3) && ReadCLengths() &&
           ReadPtLengths(kLzhNP, kLzhPBits, -1);
  }
};

}  // namespace

int32_t LzhExpandBlock(const uint8_t* packed, uint8_t* destination, int32_t plainSize,
                       int32_t packedSize) {
  if (plainSize < 0 || packedSize < 0) return kPackedDataDamaged;
  auto* decoder = reinterpret_cast<LzhDecoder*>(AllocBlock(int32_t(sizeof(LzhDecoder))));
  if (!decoder) return kCompressorMemoryShort;
  new (decoder) LzhDecoder{LzhBitReader{packed, packedSize}, {}, {}};
  int32_t out = 0;
  int32_t itemsLeft = 0;
  bool damaged = false;
  while (out < plainSize) {
    if (itemsLeft == 0 && !decoder->ReadBlockHead(&itemsLeft)) {
      damaged = true;
      break;
    }
    --itemsLeft;
    const int32_t symbol = decoder->c.Decode(&decoder->in);
    if (symbol < 0) {
      damaged = true;
      break;
    }
    if (symbol < 256) {
      destination[out++] = uint8_t(symbol);
      continue;
    }
    const int32_t length = symbol - 256 + kLzhThreshold;
    int32_t d = decoder->pt.Decode(&decoder->in);
    if (d < 0) {
      damaged = true;
      break;
    }
    const int32_t value = d > 1 ? int32_t((1u << (d - 1)) + decoder->in.Get(d - 1)) : d;
    const int32_t from = out - value - 1;
    if (from < 0) {  // before the start: only damaged data refers there
      damaged = true;
      break;
    }
    // Byte by byte: an overlapping copy repeats; the plain size ends it.
    const int32_t n = std::min(length, plainSize - out);
    for (int32_t i = 0; i < n; ++i) destination[out + i] = destination[from + i];
    out += n;
  }
  FreeBlock(reinterpret_cast<Ptr>(decoder));
  return damaged ? kPackedDataDamaged : out;
}
