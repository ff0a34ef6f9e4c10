// Master pointers live in slots of blocks that are never freed, so a handle
// stays a valid address for the life of the process; freed slots are reused.
// The data of a handle is a malloc'ed block whose size and room live in the
// slot, so an empty handle (null data) keeps its flags.
//
// In the debug mode (QZ_HANDLE_DEBUG=1 in the environment when the layer
// starts) every master pointer is a block of its own, freed with its handle:
// a handle nobody frees is then unreachable, as LeakSanitizer needs to see
// it, and a freed handle used again is a use after free.
#include "platform/mem/handles.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/base/errors.h"

namespace {

constexpr uint32_t kSlotLive = 0x484E444Cu;  // 'HNDL'
constexpr int32_t kSlotsPerBlock = 1024;

struct MasterSlot {
  char* ptr;          // must stay first: a Handle is &slot.ptr
  int32_t size;       // logical byte size
  int32_t room;       // bytes allocated for the data
  uint32_t magic;     // kSlotLive while the handle exists
  uint8_t flags;
  MasterSlot* nextFree;
};

struct HeapState {
  std::vector<MasterSlot*> slotBlocks;
  MasterSlot* freeSlots = nullptr;
  std::unordered_set<MasterSlot*> purgeable;
  OSErr lastError = 0;
  int64_t budget = -1;
  int64_t inUse = 0;
  GrowZoneProc growZone = nullptr;
  bool inGrowZone = false;
  Handle growing = nullptr;  // the handle a resize is growing
  int32_t freeRequestThreshold = 0;
  int64_t blockBytes = 0;  // of inUse, what fixed blocks hold
  int32_t liveHandles = 0;
  bool debug = false;
};

HeapState& H() {
  static HeapState state = [] {
    HeapState st;
    const char* mode = std::getenv("QZ_HANDLE_DEBUG");
    st.debug = mode != nullptr && mode[0] == '1';
    return st;
  }();
  return state;
}

MasterSlot* SlotOf(Handle h) {
  MasterSlot* s = reinterpret_cast<MasterSlot*>(h);
  return (s && s->magic == kSlotLive) ? s : nullptr;
}

MasterSlot* NewSlot() {
  HeapState& st = H();
  if (st.debug) {
    MasterSlot* own = static_cast<MasterSlot*>(std::calloc(1, sizeof(MasterSlot)));
    if (!own) return nullptr;
    *own = MasterSlot{nullptr, 0, 0, kSlotLive, 0, nullptr};
    ++st.liveHandles;
    return own;
  }
  if (!st.freeSlots) {
    MasterSlot* block = static_cast<MasterSlot*>(std::calloc(kSlotsPerBlock, sizeof(MasterSlot)));
    if (!block) return nullptr;
    st.slotBlocks.push_back(block);
    for (int32_t i = kSlotsPerBlock - 1; i >= 0; --i) {
      block[i].nextFree = st.freeSlots;
      st.freeSlots = &block[i];
    }
  }
  MasterSlot* s = st.freeSlots;
  st.freeSlots = s->nextFree;
  *s = MasterSlot{nullptr, 0, 0, kSlotLive, 0, nullptr};
  ++st.liveHandles;
  return s;
}

void ReleaseSlot(MasterSlot* s) {
  --H().liveHandles;
  if (H().debug) {
    std::free(s);
    return;
  }
  s->magic = 0;
  s->ptr = nullptr;
  s->nextFree = H().freeSlots;
  H().freeSlots = s;
}

int32_t RoomFor(int32_t size) {
  // Rounded to 16 so small growths of a locked block can stay in place.
  int64_t r = (int64_t(size) + 15) & ~int64_t(15);
  if (r == 0) r = 16;
  return r > INT32_MAX ? INT32_MAX : int32_t(r);
}

void DropData(MasterSlot* s) {
  if (s->ptr) {
    std::free(s->ptr);
    H().inUse -= s->room;
  }
  s->ptr = nullptr;
  s->size = 0;
  s->room = 0;
}

// Purges purgeable, unlocked handles until `needed` bytes came free.
int64_t PurgeSome(int64_t needed) {
  int64_t freed = 0;
  auto& set = H().purgeable;
  for (auto it = set.begin(); it != set.end() && freed < needed;) {
    MasterSlot* s = *it;
    if (!(s->flags & kHandleLocked) && s->ptr) {
      freed += s->room;
      DropData(s);
    }
    ++it;
  }
  return freed;
}

bool FitsBudget(int64_t extra) {
  const HeapState& st = H();
  return st.budget < 0 || st.inUse + extra <= st.budget;
}

// Makes room for `extra` more bytes under the budget: purge, then ask the
// grow-zone procedure while it frees something.
bool MakeRoom(int64_t extra) {
  HeapState& st = H();
  if (FitsBudget(extra)) return true;
  PurgeSome(st.inUse + extra - st.budget);
  while (!FitsBudget(extra) && st.growZone && !st.inGrowZone) {
    int64_t missing = st.inUse + extra - st.budget;
    int64_t before = st.inUse;
    st.inGrowZone = true;
    int32_t freed = st.growZone(missing > INT32_MAX ? INT32_MAX : int32_t(missing));
    st.inGrowZone = false;
    // A procedure that claims to free memory but gives nothing back would
    // otherwise be asked for ever.
    if (freed <= 0 || st.inUse >= before) break;
  }
  return FitsBudget(extra);
}

// malloc/realloc under the budget; on a real shortage the same steps run.
void* Obtain(void* old, int64_t oldRoom, int64_t newRoom) {
  int64_t extra = newRoom - oldRoom;
  if (extra > 0 && !MakeRoom(extra)) return nullptr;
  void* p = old ? std::realloc(old, size_t(newRoom)) : std::malloc(size_t(newRoom));
  if (!p && extra > 0) {
    PurgeSome(extra);
    if (H().growZone && !H().inGrowZone) {
      H().inGrowZone = true;
      H().growZone(int32_t(extra > INT32_MAX ? INT32_MAX : extra));
      H().inGrowZone = false;
    }
    p = old ? std::realloc(old, size_t(newRoom)) : std::malloc(size_t(newRoom));
  }
  if (p) H().inUse += extra;
  return p;
}

Handle NewHandleOf(int32_t byteCount, bool zero) {
  HeapState& st = H();
  if (byteCount < 0) {
    st.lastError = qzerr::kMemFull;
    return nullptr;
  }
  MasterSlot* s = NewSlot();
  if (!s) {
    st.lastError = qzerr::kMemFull;
    return nullptr;
  }
  int32_t room = RoomFor(byteCount);
  char* p = static_cast<char*>(Obtain(nullptr, 0, room));
  if (!p) {
    ReleaseSlot(s);
    st.lastError = qzerr::kMemFull;
    return nullptr;
  }
  if (zero) std::memset(p, 0, size_t(room));
  s->ptr = p;
  s->size = byteCount;
  s->room = room;
  st.lastError = 0;
  return &s->ptr;
}

// The room for a block that grows to `newSize`: a large block that keeps
// growing gets half its room again on top, so a list growing a few items at
// a time is not copied at every step; only where the budget has that room
// spare without purging, else exactly what is asked.
int32_t GrownRoom(const MasterSlot* s, int32_t newSize) {
  constexpr int32_t kGeometricFrom = 4096;
  const int32_t exact = RoomFor(newSize);
  if (!s->ptr || s->room < kGeometricFrom) return exact;
  const int64_t wanted = std::max<int64_t>(newSize, int64_t(s->room) + s->room / 2);
  const int32_t grown = RoomFor(wanted > INT32_MAX ? INT32_MAX : int32_t(wanted));
  return FitsBudget(int64_t(grown) - s->room) ? grown : exact;
}

// Gives the handle's data `room` bytes of room, moving it where needed; a
// locked block cannot move. Sets the error; false on failure.
bool MoveToRoom(Handle h, MasterSlot* s, int32_t room) {
  HeapState& st = H();
  if ((s->flags & kHandleLocked) && s->ptr) {
    st.lastError = qzerr::kMemFull;
    return false;
  }
  // A resize must not purge the very handle it grows.
  bool wasPurgeable = st.purgeable.erase(s) > 0;
  st.growing = h;
  char* p = static_cast<char*>(Obtain(s->ptr, s->ptr ? s->room : 0, room));
  st.growing = nullptr;
  if (wasPurgeable) st.purgeable.insert(s);
  if (!p) {
    st.lastError = qzerr::kMemFull;
    return false;
  }
  s->ptr = p;
  s->room = room;
  st.lastError = 0;
  return true;
}

}  // namespace

Handle AllocHandle(int32_t byteCount) { return NewHandleOf(byteCount, false); }

Handle AllocZeroedHandle(int32_t byteCount) { return NewHandleOf(byteCount, true); }

Handle AllocEmptyHandle() {
  MasterSlot* s = NewSlot();
  H().lastError = s ? OSErr(0) : qzerr::kMemFull;
  return s ? &s->ptr : nullptr;
}

void FreeHandle(Handle h) {
  MasterSlot* s = SlotOf(h);
  if (!s) {
    H().lastError = qzerr::kNilHandle;
    return;
  }
  H().purgeable.erase(s);
  DropData(s);
  ReleaseSlot(s);
  H().lastError = 0;
}

void ResizeHandle(Handle h, int32_t newSize) {
  HeapState& st = H();
  MasterSlot* s = SlotOf(h);
  if (!s) {
    st.lastError = qzerr::kNilHandle;
    return;
  }
  if (newSize < 0) {
    st.lastError = qzerr::kMemFull;
    return;
  }
  if (newSize <= s->room && s->ptr) {
    s->size = newSize;
    st.lastError = 0;
    return;
  }
  if (!MoveToRoom(h, s, GrownRoom(s, newSize))) return;
  s->size = newSize;
}

void ReserveHandleRoom(Handle h, int32_t room) {
  HeapState& st = H();
  MasterSlot* s = SlotOf(h);
  if (!s) {
    st.lastError = qzerr::kNilHandle;
    return;
  }
  st.lastError = 0;
  if (room <= s->room || room < 0) return;
  MoveToRoom(h, s, RoomFor(room));
}

int32_t HandleByteSize(Handle h) {
  MasterSlot* s = SlotOf(h);
  if (!s) {
    H().lastError = qzerr::kNilHandle;
    return 0;
  }
  H().lastError = 0;
  return s->ptr ? s->size : 0;
}

void LockHandle(Handle h) {
  if (MasterSlot* s = SlotOf(h)) {
    s->flags |= kHandleLocked;
    H().lastError = 0;
  } else {
    H().lastError = qzerr::kNilHandle;
  }
}

void UnlockHandle(Handle h) {
  if (MasterSlot* s = SlotOf(h)) {
    s->flags &= uint8_t(~kHandleLocked);
    H().lastError = 0;
  } else {
    H().lastError = qzerr::kNilHandle;
  }
}

uint8_t GetHandleFlags(Handle h) {
  MasterSlot* s = SlotOf(h);
  H().lastError = s ? OSErr(0) : qzerr::kNilHandle;
  return s ? s->flags : 0;
}

void SetHandleFlags(Handle h, uint8_t state) {
  MasterSlot* s = SlotOf(h);
  if (!s) {
    H().lastError = qzerr::kNilHandle;
    return;
  }
  s->flags = state & (kHandleLocked | kHandlePurgeable | kHandleResource);
  if (s->flags & kHandlePurgeable)
    H().purgeable.insert(s);
  else
    H().purgeable.erase(s);
  H().lastError = 0;
}

OSErr CloneHandle(Handle* h) {
  if (!h || !SlotOf(*h)) return H().lastError = qzerr::kNilHandle;
  MasterSlot* src = SlotOf(*h);
  Handle copy = src->ptr ? AllocHandle(src->size) : AllocEmptyHandle();
  if (!copy) return H().lastError = qzerr::kMemFull;
  if (src->ptr && src->size) std::memcpy(*copy, src->ptr, size_t(src->size));
  *h = copy;
  return H().lastError = 0;
}

OSErr LastMemoryError() { return H().lastError; }

void AllowHandlePurge(Handle h) {
  if (MasterSlot* s = SlotOf(h)) SetHandleFlags(h, s->flags | kHandlePurgeable);
}

void KeepHandleResident(Handle h) {
  if (MasterSlot* s = SlotOf(h)) SetHandleFlags(h, s->flags & uint8_t(~kHandlePurgeable));
}

void EmptyHandle(Handle h) {
  MasterSlot* s = SlotOf(h);
  if (!s) {
    H().lastError = qzerr::kNilHandle;
    return;
  }
  if (s->flags & kHandleLocked) {
    H().lastError = qzerr::kMemLocked;
    return;
  }
  DropData(s);
  H().lastError = 0;
}

namespace {
constexpr size_t kBlockHead = 16;  // keeps the block's room; 16 keeps alignment
}

Ptr AllocBlock(int32_t byteCount) {
  if (byteCount < 0) {
    H().lastError = qzerr::kMemFull;
    return nullptr;
  }
  int64_t room = int64_t(byteCount) + int64_t(kBlockHead);
  char* p = static_cast<char*>(Obtain(nullptr, 0, room));
  if (!p) {
    H().lastError = qzerr::kMemFull;
    return nullptr;
  }
  std::memcpy(p, &room, sizeof room);
  H().blockBytes += room;
  H().lastError = 0;
  return p + kBlockHead;
}

void FreeBlock(Ptr block) {
  if (!block) return;
  char* p = block - kBlockHead;
  int64_t room;
  std::memcpy(&room, p, sizeof room);
  std::free(p);
  H().inUse -= room;
  H().blockBytes -= room;
  H().lastError = 0;
}

int32_t BlockByteSize(Ptr block) {
  if (!block) return 0;
  int64_t room;
  std::memcpy(&room, block - kBlockHead, sizeof room);
  return int32_t(room - int64_t(kBlockHead));
}

void CopyMemoryBlock(const void* source, void* destination, int32_t byteCount) {
  if (byteCount > 0) std::memmove(destination, source, size_t(byteCount));
}

void SetGrowZoneProc(GrowZoneProc proc) { H().growZone = proc; }
GrowZoneProc GetGrowZoneProc() { return H().growZone; }
Handle GrowZoneHandle() { return H().growing; }

int32_t FreeMem() {
  const HeapState& st = H();
  int64_t freeBytes;
  if (st.budget >= 0) {
    freeBytes = st.budget - st.inUse;
  } else {
    // The machine's available memory, read where Linux reports it.
    freeBytes = INT32_MAX;
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    int64_t kb;
    std::string unit;
    while (meminfo >> key >> kb >> unit) {
      if (key == "MemAvailable:") {
        freeBytes = kb * 1024;
        break;
      }
    }
  }
  if (freeBytes < 0) freeBytes = 0;
  return freeBytes > INT32_MAX ? INT32_MAX : int32_t(freeBytes);
}

void SetFreeRequestThreshold(int32_t bytes) { H().freeRequestThreshold = bytes; }
int32_t FreeRequestThreshold() { return H().freeRequestThreshold; }

void SetMemoryBudget(int64_t bytes) { H().budget = bytes; }
int64_t MemoryInUse() { return H().inUse; }

int64_t HandleMemoryInUse() { return H().inUse - H().blockBytes; }
int32_t LiveHandleCount() { return H().liveHandles; }
bool HandleDebugMode() { return H().debug; }
void ReturnFreeMemoryToSystem() { malloc_trim(0); }
