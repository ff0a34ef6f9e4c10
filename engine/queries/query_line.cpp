/*
 * Moves query lines and path entries between their packed bytes and the structs the query code
 * uses. The readers load multi-byte numbers as little-endian and the writers store them back at
 * the same offsets, so each pair must change together. Reading is lenient: except for a path's
 * depth, odd field numbers, comparators and logic pass through for the caller to refuse.
 */
#include "engine/queries/query_line.h"

#include <algorithm>
#include <cstring>

#include "engine/structure/field_types.h"
#include "platform/base/endian.h"

namespace {
constexpr int32_t kFieldAt = 0;
constexpr int32_t kTableAt = 2;
constexpr int32_t kComparatorAt = 4;
constexpr int32_t kTypeAt = 6;
constexpr int32_t kLineValueAt = 8;
constexpr int32_t kLogicAt = 92;
constexpr uint8_t kMaxAlphaKey = 80;
}  // namespace

QueryLineFields ReadQueryLine(const uint8_t* line) {
  QueryLineFields f;
  f.field = int16_t(LoadLE16(line + kFieldAt));
  f.table = int16_t(LoadLE16(line + kTableAt));
  f.comparator = line[kComparatorAt];
  f.valueType = line[kTypeAt];  // the high byte of the 16-bit type is 0 for every type
  f.logic = line[kLogicAt];
  return f;
}

// A text value leaves here typed alpha, so later code meets one kind of text key. A length byte of
// 200 becomes 80, which bounds later copies by that length.
SearchKey QueryLineKey(const uint8_t* line) {
  SearchKey key{};
  key.bytes[0] = line[kTypeAt];
  std::memcpy(key.bytes + 2, line + kLineValueAt, kSearchKeySize - 2);
  if (key.bytes[0] == kFieldAlpha || key.bytes[0] == kFieldText) {
    key.bytes[0] = kFieldAlpha;
    key.bytes[2] = std::min(key.bytes[2], kMaxAlphaKey);
  }
  return key;
}

void WriteQueryLine(uint8_t* line, const QueryLineFields& f, const SearchKey& value) {
  std::memset(line, 0, kQueryLineSize);
  StoreLE16(line + kFieldAt, uint16_t(f.field));
  StoreLE16(line + kTableAt, uint16_t(f.table));
  line[kComparatorAt] = f.comparator;
  line[kTypeAt] = f.valueType;
  std::memcpy(line + kLineValueAt, value.bytes + 2, kSearchKeySize - 2);
  line[kLogicAt] = f.logic;
}

QueryPath ReadQueryPath(const uint8_t* entry) {
  QueryPath p{};
  p.depth = int16_t(LoadLE16(entry));
  // The field numbers are still read when the depth is refused, so callers must test the depth
  // first.
  if (p.depth < 0 || p.depth > kMaxQueryPathDepth) p.depth = -1;
  for (int32_t i = 0; i < kMaxQueryPathDepth; ++i) p.fields[i] = int16_t(LoadLE16(entry + 2 + 2 * i));
  return p;
}

void WriteQueryPath(uint8_t* entry, const QueryPath& p) {
  StoreLE16(entry, uint16_t(p.depth));
  for (int32_t i = 0; i < kMaxQueryPathDepth; ++i) StoreLE16(entry + 2 + 2 * i, uint16_t(p.fields[i]));
}
