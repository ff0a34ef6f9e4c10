#include "framework/core/host/entry_param_block.h"

#include <cstddef>
#include <cstring>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vstring.h"

HostEntryProc gHostEntry = nullptr;

namespace {

// The codes sent as they are; every other code goes negated.
constexpr int16_t kPositiveCodes[] = {13, 47, 48, 49, 61, 165, 180, 184, 254, 361, 362, 410, 441, 553};
struct CodeRange {
  int16_t first, last;
};
constexpr CodeRange kPositiveRanges[] = {{500, 504}, {518, 522}, {524, 527}, {530, 532}, {534, 536}};

constexpr size_t kListHeadSize = offsetof(EntryParamBlock, items);

}  // namespace

int16_t HostWireCode(int16_t code) {
  int16_t positive = code < 0 ? int16_t(-code) : code;
  for (int16_t c : kPositiveCodes)
    if (c == positive) return positive;
  for (const CodeRange& r : kPositiveRanges)
    if (positive >= r.first && positive <= r.last) return positive;
  return int16_t(-positive);
}

void HostCall(int16_t code, EntryParamBlock* block) {
  if (gHostEntry) gHostEntry(code, block);
  else block->error = kHostCodeNotServed;  // no host: nothing is served
}

OSErr SendHostCode(int16_t code, EntryParamBlock* block) {
  HostCall(HostWireCode(code), block);
  return block->error;
}

void ClearEntryBlock(EntryParamBlock* block) { std::memset(static_cast<void*>(block), 0, sizeof(EntryParamBlock)); }

EntryParamBlock* NewEntryListBlock(int16_t items) {
  if (items < 1 || !gMemoryMgr) return nullptr;
  size_t size = kListHeadSize + size_t(items) * kEntryListItemSize;
  if (size < sizeof(EntryParamBlock)) size = sizeof(EntryParamBlock);
  auto* block = static_cast<EntryParamBlock*>(gMemoryMgr->NewClearedBlock(int32_t(size)));
  if (block) block->itemCount = items;
  return block;
}

void DisposeEntryListBlock(EntryParamBlock* block) {
  if (block && gMemoryMgr) gMemoryMgr->DisposeBlock(block);
}

uint8_t* EntryListItem(EntryParamBlock* block, int16_t index) {
  return reinterpret_cast<uint8_t*>(block) + kListHeadSize + size_t(index) * kEntryListItemSize;
}

void PutBlockText(StringPtr field, const VString* text, int16_t capacity) {
  field[0] = 0;
  if (!text) return;
  if (capacity > 255) capacity = 255;
  if (capacity < 0) capacity = 0;
  // Through a C text: a PString conversion stops one character short of the
  // capacity, and the block's fields are sized to the character.
  char buffer[256];
  text->GetCString(buffer, capacity + 1, kCharSetMac);
  size_t length = strnlen(buffer, size_t(capacity));
  field[0] = uint8_t(length);
  std::memcpy(field + 1, buffer, length);
}

void PutBlockPText(StringPtr field, ConstStringPtr text, int16_t capacity) {
  uint8_t length = text ? text[0] : 0;
  if (length > capacity) length = uint8_t(capacity);
  field[0] = length;
  if (length) std::memcpy(field + 1, text + 1, length);
}

void PutBlockCName(uint8_t* text2, const char* name) {
  size_t length = name ? std::strlen(name) : 0;
  if (length > 81) length = 81;
  if (length) std::memcpy(text2, name, length);
  text2[length] = 0;
}

void GetBlockText(VString* out, ConstStringPtr field) { out->SetMacPString(field); }
