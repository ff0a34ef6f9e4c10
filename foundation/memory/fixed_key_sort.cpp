#include "foundation/memory/fixed_key_sort.h"

#include <algorithm>
#include <cstring>

#include "platform/base/endian.h"

namespace {

struct KeySlot {
  uint64_t prefix;
  uint32_t position;
  uint32_t unused;
};

// Runs this short are sorted by comparison: a radix pass costs its counters.
constexpr int32_t kComparisonRun = 48;

struct KeySet {
  const uint8_t* keys;
  int32_t stride;
  int32_t width;
  const uint8_t* At(uint32_t position) const { return keys + int64_t(position) * stride; }
  // Eight bytes from `offset` as a big-endian number, zeros past the key.
  uint64_t PrefixAt(uint32_t position, int32_t offset) const {
    const uint8_t* key = At(position);
    if (offset + 8 <= width) return LoadBE64(key + offset);
    uint8_t tail[8] = {};
    if (offset < width) std::memcpy(tail, key + offset, size_t(width - offset));
    return LoadBE64(tail);
  }
};

// LSD radix sort by the prefixes; bytes that are the same in every slot
// cost no pass. The result ends in `a`.
void RadixByPrefix(KeySlot* a, KeySlot* spare, int32_t n) {
  static thread_local uint32_t counts[8][256];
  std::memset(counts, 0, sizeof counts);
  for (int32_t i = 0; i < n; ++i) {
    uint64_t p = a[i].prefix;
    for (int b = 0; b < 8; ++b) ++counts[b][(p >> (8 * b)) & 0xFF];
  }
  KeySlot* from = a;
  KeySlot* to = spare;
  for (int b = 0; b < 8; ++b) {
    uint32_t* c = counts[b];
    if (c[(from[0].prefix >> (8 * b)) & 0xFF] == uint32_t(n)) continue;
    uint32_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      uint32_t k = c[v];
      c[v] = sum;
      sum += k;
    }
    for (int32_t i = 0; i < n; ++i) to[c[(from[i].prefix >> (8 * b)) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != a) std::memcpy(a, from, size_t(n) * sizeof(KeySlot));
}

// Sorts slots whose keys are equal before `offset`, each holding its
// prefix at `offset`.
void SortRun(const KeySet& set, KeySlot* a, KeySlot* spare, int32_t n, int32_t offset) {
  int32_t next = offset + 8;
  if (n < kComparisonRun) {
    std::sort(a, a + n, [&](const KeySlot& x, const KeySlot& y) {
      if (x.prefix != y.prefix) return x.prefix < y.prefix;
      return next < set.width && std::memcmp(set.At(x.position) + next, set.At(y.position) + next,
                                             size_t(set.width - next)) < 0;
    });
    return;
  }
  RadixByPrefix(a, spare, n);
  if (next >= set.width) return;
  for (int32_t start = 0; start < n;) {
    int32_t end = start + 1;
    while (end < n && a[end].prefix == a[start].prefix) ++end;
    if (end - start > 1) {
      for (int32_t i = start; i < end; ++i) a[i].prefix = set.PrefixAt(a[i].position, next);
      SortRun(set, a + start, spare + start, end - start, next);
    }
    start = end;
  }
}

}  // namespace

int64_t FixedKeySortScratchBytes(int32_t n) { return int64_t(n < 0 ? 0 : n) * 2 * int64_t(sizeof(KeySlot)); }

void SortFixedKeys(const uint8_t* keys, int32_t n, int32_t stride, int32_t width, void* scratch, int32_t* order) {
  if (n <= 0) return;
  KeySet set{keys, stride, width};
  KeySlot* a = static_cast<KeySlot*>(scratch);
  KeySlot* spare = a + n;
  for (int32_t i = 0; i < n; ++i) a[i] = KeySlot{set.PrefixAt(uint32_t(i), 0), uint32_t(i), 0};
  SortRun(set, a, spare, n, 0);
  for (int32_t i = 0; i < n; ++i) order[i] = int32_t(a[i].position);
}
