/*
 * Keeps a resource map in memory as a handle of type blocks, edits it, and converts it to and from
 * file bytes. MapFromBytes checks and builds a map, the append and remove calls change it,
 * MapToBytes writes it out and RFFreeMap releases it with its loaded resources. The counts in the
 * two heads steer each walk, so they must match the records stored behind them. Resizing a handle
 * can move its bytes, so pointers into a map or block are fetched again after a resize. The edit
 * calls do not set the map-changed flag; that is left to the caller.
 */
#include "foundation/resources/res_map.h"

#include <cstring>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kListHead = int32_t(sizeof(ResTypeList));
constexpr int32_t kBlockHead = int32_t(sizeof(ResTypeBlock));
// The handles and entries are reached by casting the bytes just behind the heads, so a head whose
// size broke their alignment would make those accesses invalid.
static_assert(kListHead % alignof(Handle) == 0 && kBlockHead % alignof(ResEntry) == 0);

// A map whose blocks failed to read holds fewer blocks than it counts; the
// count is raised only as blocks are stored, so freeing stays exact.
constexpr OSErr kMapDamaged = -2;

ResTypeList* ListHead(Handle map) { return reinterpret_cast<ResTypeList*>(*map); }
Handle* ListBlocks(Handle map) { return reinterpret_cast<Handle*>(*map + kListHead); }
ResTypeBlock* BlockHead(Handle block) { return reinterpret_cast<ResTypeBlock*>(*block); }

// Sets the head but not the entries, although the count already includes them. A caller asking for
// more than 0 entries must fill each one before the block can be walked or freed.
Handle NewBlock(ResType type, int32_t entries) {
  Handle block = AllocHandle(kBlockHead + entries * int32_t(sizeof(ResEntry)));
  if (!block) return nullptr;
  ResTypeBlock head{int16_t(entries), 0, type};
  std::memcpy(*block, &head, sizeof head);
  return block;
}

}  // namespace

Handle MapNew() {
  Handle map = AllocZeroedHandle(kListHead);
  return map;
}

// Works from the inside out, because the entry handles are reached through the block and the
// blocks through the map. A null map is accepted, and so are entries whose resource is not loaded.
void RFFreeMap(Handle map) {
  if (!map) return;
  for (int16_t t = 1; t <= MapTypeCount(map); ++t) {
    Handle block = MapBlock(map, t);
    for (int32_t e = 0; e < BlockCount(block); ++e) {
      if (BlockEntries(block)[e].handle) FreeHandle(BlockEntries(block)[e].handle);
    }
    FreeHandle(block);
  }
  FreeHandle(map);
}

int16_t MapTypeCount(Handle map) { return ListHead(map)->typeCount; }
bool MapChanged(Handle map) { return ListHead(map)->mapChanged != 0; }
void MapSetChanged(Handle map, bool changed) { ListHead(map)->mapChanged = changed ? 1 : 0; }
Handle MapBlock(Handle map, int16_t index) { return ListBlocks(map)[index - 1]; }
int16_t BlockCount(Handle block) { return BlockHead(block)->entryCount; }
ResType BlockType(Handle block) { return BlockHead(block)->type; }
ResEntry* BlockEntries(Handle block) { return reinterpret_cast<ResEntry*>(*block + kBlockHead); }

// Scans downward, so when a type occurs twice the later block wins: for types A, B, A a search for
// A gives 3. MapFromBytes does not reject such a map.
int16_t MapFindType(Handle map, ResType type) {
  for (int16_t t = MapTypeCount(map); t >= 1; --t) {
    if (BlockType(MapBlock(map, t)) == type) return t;
  }
  return 0;
}

int16_t MapAppendType(Handle map, ResType type) {
  int16_t count = MapTypeCount(map);
  if (count == INT16_MAX) return 0;
  // The block is made before the list grows, and the count rises last, so a failure at either step
  // leaves the map as it was.
  Handle block = NewBlock(type, 0);
  if (!block) return 0;
  ResizeHandle(map, kListHead + (count + 1) * int32_t(sizeof(Handle)));
  if (LastMemoryError()) {
    FreeHandle(block);
    return 0;
  }
  ListBlocks(map)[count] = block;
  ListHead(map)->typeCount = int16_t(count + 1);
  return int16_t(count + 1);
}

void MapRemoveType(Handle map, int16_t index) {
  int16_t count = MapTypeCount(map);
  FreeHandle(MapBlock(map, index));
  Handle* blocks = ListBlocks(map);
  // Closes the gap before the handle shrinks, while the last slot still exists. With 3 types and
  // index 1, two handles move down; the index must lie in 1..count.
  std::memmove(blocks + index - 1, blocks + index, size_t(count - index) * sizeof(Handle));
  ListHead(map)->typeCount = int16_t(count - 1);
  ResizeHandle(map, kListHead + (count - 1) * int32_t(sizeof(Handle)));
}

// The entry must not be a reference into this same block, since the resize can move the block
// before the entry is copied. A full count of 32767 also gives false.
bool BlockAppendEntry(Handle block, const ResEntry& entry) {
  int16_t count = BlockCount(block);
  if (count == INT16_MAX) return false;
  ResizeHandle(block, kBlockHead + (count + 1) * int32_t(sizeof(ResEntry)));
  if (LastMemoryError()) return false;
  BlockEntries(block)[count] = entry;
  BlockHead(block)->entryCount = int16_t(count + 1);
  return true;
}

void BlockRemoveEntry(Handle block, int32_t index) {
  int16_t count = BlockCount(block);
  ResEntry* entries = BlockEntries(block);
  // The removed entry's resource handle is not freed, so the caller must keep or free it first.
  // With 5 entries and index 1, three records move down.
  std::memmove(entries + index, entries + index + 1, size_t(count - 1 - index) * sizeof(ResEntry));
  BlockHead(block)->entryCount = int16_t(count - 1);
  ResizeHandle(block, kBlockHead + (count - 1) * int32_t(sizeof(ResEntry)));
}

// Must advance by the same amounts as MapToBytes, which sizes its buffer from this result. Two
// types with 3 and 1 entries take 2 + 66 + 26 = 94 bytes; an empty map takes 2.
int32_t MapByteSize(Handle map) {
  int32_t size = 2;
  for (int16_t t = 1; t <= MapTypeCount(map); ++t) {
    size += kResTypeHeadSize + kResEntrySize * BlockCount(MapBlock(map, t));
  }
  return size;
}

void MapToBytes(Handle map, bool native, std::vector<uint8_t>* bytes) {
  bytes->assign(size_t(MapByteSize(map)), 0);
  uint8_t* p = bytes->data();
  StoreFile16(p, uint16_t(MapTypeCount(map)), native);
  p += 2;
  for (int16_t t = 1; t <= MapTypeCount(map); ++t) {
    Handle block = MapBlock(map, t);
    StoreFile16(p, uint16_t(BlockCount(block)), native);
    StoreFile32(p + 2, BlockType(block), native);
    p += kResTypeHeadSize;
    for (int32_t e = 0; e < BlockCount(block); ++e) {
      EncodeResEntry(BlockEntries(block)[e], native, p);
      p += kResEntrySize;
    }
  }
}

namespace {

// An entry without data needs just a position that is not negative. Otherwise the data must
// include their 8-byte header, start on a unit past the file header and end by dataEnd; the sum is
// 64-bit so that a huge size cannot wrap. With position 5696 and dataEnd 5760, a size of 64 fits
// and 65 does not.
bool EntryFits(const ResEntry& e, int32_t dataEnd) {
  if (e.storedSize == 0) return e.dataPosition >= 0;
  return e.storedSize >= kResDataHeaderSize && e.dataPosition >= kResUnit &&
         e.dataPosition % kResUnit == 0 && int64_t(e.dataPosition) + e.storedSize <= dataEnd;
}

}  // namespace

OSErr MapFromBytes(const uint8_t* bytes, int32_t size, bool native, int32_t dataEnd, uint32_t now,
                   bool keepStamps, Handle* mapOut, int32_t* usedSize) {
  *mapOut = nullptr;
  if (size < 2) return kMapDamaged;
  int32_t types = int16_t(LoadFile16(bytes, native));
  // Each type needs at least its 6-byte head, which bounds the count before memory is requested:
  // 94 bytes allow at most 15 types.
  if (types < 0 || types > (size - 2) / kResTypeHeadSize) return kMapDamaged;
  Handle map = AllocZeroedHandle(kListHead + types * int32_t(sizeof(Handle)));
  if (!map) return qzerr::kMemFull;
  int32_t at = 2;
  OSErr err = 0;
  for (int32_t t = 0; t < types && !err; ++t) {
    // The first check counted heads alone, so the entries of earlier types may have used up the
    // bytes this head needs.
    if (at + kResTypeHeadSize > size) {
      err = kMapDamaged;
      break;
    }
    int32_t n = int16_t(LoadFile16(bytes + at, native));
    ResType type = LoadFile32(bytes + at + 2, native);
    at += kResTypeHeadSize;
    if (n < 0 || int64_t(n) * kResEntrySize > size - at) {
      err = kMapDamaged;
      break;
    }
    Handle block = NewBlock(type, n);
    if (!block) {
      err = qzerr::kMemFull;
      break;
    }
    ListBlocks(map)[t] = block;
    ListHead(map)->typeCount = int16_t(t + 1);
    for (int32_t e = 0; e < n; ++e, at += kResEntrySize) {
      ResEntry entry;
      DecodeResEntry(bytes + at, native, &entry);
      // A bad entry sets the error but does not end the inner loop: the block already counts n
      // entries, and RFFreeMap will read the handle of each, so they must all be filled first.
      if (!EntryFits(entry, dataEnd)) err = kMapDamaged;
      if (entry.timeStamp == kResStampUnknown && !keepStamps) entry.timeStamp = now;
      BlockEntries(block)[e] = entry;
    }
  }
  if (err) {
    RFFreeMap(map);
    return err;
  }
  *mapOut = map;
  *usedSize = at;
  return 0;
}
