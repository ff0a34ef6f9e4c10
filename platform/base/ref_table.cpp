#include "platform/base/ref_table.h"

// Token layout: low 20 bits slot index + 1, high 12 bits generation.
namespace {
constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;
}  // namespace

uint32_t RefTable::Register(void* p) {
  if (!p) return 0;
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (slots_.size() >= kIndexMask) return 0;  // table full: callers see null
    index = uint32_t(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].ptr = p;
  ++live_;
  return ((slots_[index].generation & kGenerationMask) << kIndexBits) | (index + 1);
}

void* RefTable::Lookup(uint32_t token) const {
  uint32_t index = (token & kIndexMask);
  if (index == 0 || index > slots_.size()) return nullptr;
  const Slot& s = slots_[index - 1];
  if ((s.generation & kGenerationMask) != (token >> kIndexBits)) return nullptr;
  return s.ptr;
}

void RefTable::Release(uint32_t token) {
  if (!Lookup(token)) return;
  Slot& s = slots_[(token & kIndexMask) - 1];
  s.ptr = nullptr;
  // Generation 0 is skipped so a token is never the bare index.
  s.generation = (s.generation + 1) & kGenerationMask;
  if (s.generation == 0) s.generation = 1;
  free_.push_back((token & kIndexMask) - 1);
  --live_;
}

RefTable& GlobalRefTable() {
  static RefTable table;
  return table;
}
