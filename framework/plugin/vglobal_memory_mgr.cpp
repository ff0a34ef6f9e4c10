/*
 * Backs movable handles with malloc blocks tracked in a table of entries. Methods that make a
 * handle bring a fresh block to Make, which gets an entry from FreeEntry and becomes the block's
 * owner. Disposal, locking, size and resize calls go through Find, which checks the address
 * against the table and records the outcome in lastError_. Resizing may rewrite the block address
 * inside the entry, so callers must fetch *handle again afterwards. Fixed blocks from NewBlock and
 * NewClearedBlock stay outside the table, and the destructor does not free them.
 */
#include "framework/plugin/vglobal_memory_mgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <malloc.h>
#include <unistd.h>

#include "platform/mem/handles.h"

namespace {

// Entry 1 travels as 0x7FFFFFFE; setting the top bit gives 0xFFFFFFFE, whose complement is 1
// again.
constexpr uint32_t kReferenceBase = 0x7FFFFFFFu;

// Entry numbers are small; a reference with the top bit set never names one.
int32_t EntryNumberOf(uint32_t reference) { return int32_t(~(reference | 0x80000000u)); }

}  // namespace

// With step 16, 40 bytes become 16 * (2 + 1) = 48, and 32 also become 48; 0 bytes become 16.
int32_t SteppedSize(int32_t byteCount, int32_t step) {
  if (step <= 0) return byteCount;
  return step * (byteCount / step + 1);
}

VGlobalMemoryMgr::~VGlobalMemoryMgr() {
  for (int32_t n = 1; n <= count_; ++n) std::free(EntryAt(n)->block);
  for (Entry* chunk : chunks_) std::free(chunk);
}

// Entry 129 is slot 0 of chunk 1: (129 - 1) / 128 = 1, remainder 0. The result may be a free
// entry, so callers check its block where that matters.
VGlobalMemoryMgr::Entry* VGlobalMemoryMgr::EntryAt(int32_t number) {
  if (number < 1 || number > count_) return nullptr;
  return &chunks_[size_t((number - 1) / kEntryChunk)][(number - 1) % kEntryChunk];
}

VGlobalMemoryMgr::Entry* VGlobalMemoryMgr::Find(Handle handle) {
  const uint32_t reference = ReferenceOf(handle);
  Entry* entry = reference ? EntryAt(EntryNumberOf(reference)) : nullptr;
  lastError_ = entry ? 0 : kUnknownReference;
  return entry;
}

uint32_t VGlobalMemoryMgr::ReferenceOf(Handle handle) const {
  if (!handle) return 0;
  const auto* word = reinterpret_cast<const Entry*>(handle);
  for (size_t c = 0; c < chunks_.size(); ++c) {
    const Entry* first = chunks_[c];
    // The range check comes before the read of word->block, so a handle from elsewhere is not read
    // through. Slot 2 of chunk 1 is number 128 + 2 + 1 = 131, reference 0x7FFFFF7C.
    if (word < first || word >= first + kEntryChunk) continue;
    const int32_t number = int32_t(c) * kEntryChunk + int32_t(word - first) + 1;
    if (number > count_ || !word->block) return 0;
    return kReferenceBase - uint32_t(number);
  }
  return 0;
}

Handle VGlobalMemoryMgr::HandleOf(uint32_t reference) {
  Entry* entry = reference ? EntryAt(EntryNumberOf(reference)) : nullptr;
  if (!entry || !entry->block) {
    lastError_ = kUnknownReference;
    return nullptr;
  }
  lastError_ = 0;
  return reinterpret_cast<Handle>(&entry->block);
}

VGlobalMemoryMgr::Entry* VGlobalMemoryMgr::FreeEntry() {
  for (int32_t n = count_; n >= 1; --n)
    if (!EntryAt(n)->block) return EntryAt(n);
  // count_ never falls, so a new chunk is needed only when every slot has been handed out and none
  // is free.
  if (count_ == int32_t(chunks_.size()) * kEntryChunk) {
    auto* chunk = static_cast<Entry*>(std::calloc(kEntryChunk, sizeof(Entry)));
    if (!chunk) return nullptr;
    try {
      chunks_.push_back(chunk);
    } catch (const std::bad_alloc&) {
      std::free(chunk);
      return nullptr;
    }
  }
  ++count_;
  Entry* entry = EntryAt(count_);
  *entry = Entry{};
  return entry;
}

// Takes over block in every case: without an entry it is freed here, so callers pass a malloc
// result unchecked and need no cleanup.
Handle VGlobalMemoryMgr::Make(void* block, int32_t allocated, int32_t logical, int16_t step) {
  Entry* entry = block ? FreeEntry() : nullptr;
  if (!entry) {
    std::free(block);
    lastError_ = kNoMemory;
    NoteAllocation(false);
    return nullptr;
  }
  *entry = Entry{block, allocated, logical, step, 0};
  lastError_ = 0;
  NoteAllocation(true);
  return reinterpret_cast<Handle>(&entry->block);
}

// A system block is never of size 0, so a free entry (null block) and an
// empty one stay apart.
Handle VGlobalMemoryMgr::NewHandle(int32_t byteCount, int32_t step) {
  if (byteCount < 0) byteCount = 0;
  const int32_t allocated = SteppedSize(byteCount, step);
  return Make(std::malloc(size_t(allocated > 0 ? allocated : 1)), allocated, byteCount, int16_t(step));
}

Handle VGlobalMemoryMgr::NewClearedHandle(int32_t byteCount, int32_t step) {
  if (byteCount < 0) byteCount = 0;
  const int32_t allocated = SteppedSize(byteCount, step);
  return Make(std::calloc(size_t(allocated > 0 ? allocated : 1), 1), allocated, byteCount, int16_t(step));
}

Handle VGlobalMemoryMgr::NewHandleFromBytes(const void* source, int32_t byteCount) {
  if (!source && byteCount > 0) return nullptr;
  Handle h = NewHandle(byteCount, 0);
  if (h && byteCount > 0) std::memcpy(*h, source, size_t(byteCount));
  return h;
}

// The growth slack is copied along with the data, and the copy starts unlocked because Make sets
// its lock count to 0.
Handle VGlobalMemoryMgr::CloneHandle(Handle handle) {
  Entry* entry = Find(handle);
  if (!entry) return nullptr;
  const Entry source = *entry;
  void* copy = std::malloc(size_t(source.allocated > 0 ? source.allocated : 1));
  if (copy && source.allocated > 0) std::memcpy(copy, source.block, size_t(source.allocated));
  return Make(copy, source.allocated, source.logical, source.step);
}

uint32_t VGlobalMemoryMgr::LoadFromFile(const char* path) {
  lastError_ = kNoMemory;
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return 0;
  Handle h = nullptr;
  if (fseeko(file, 0, SEEK_END) == 0) {
    const off_t size = ftello(file);
    if (size >= 0 && size < 0x7FFFFFFF && fseeko(file, 0, SEEK_SET) == 0) {
      h = NewHandle(int32_t(size), 0);
      if (h && size > 0 && std::fread(*h, 1, size_t(size), file) != size_t(size)) {
        DisposeHandle(h);
        h = nullptr;
        // DisposeHandle has just set lastError_ to 0, so the failure is recorded again.
        lastError_ = kNoMemory;
      }
    }
  }
  std::fclose(file);
  return ReferenceOf(h);
}

// Locks are not consulted. A second call on the same handle finds a null block and only records
// 101, as long as the entry has not been reused.
void VGlobalMemoryMgr::DisposeHandle(Handle handle) {
  Entry* entry = Find(handle);
  if (!entry) return;
  std::free(entry->block);
  *entry = Entry{};
}

void* VGlobalMemoryMgr::LockHandle(Handle handle) {
  Entry* entry = Find(handle);
  // An empty block gives null and takes no lock, though lastError_ is 0.
  if (!entry || entry->logical == 0) return nullptr;
  ++entry->locks;
  return entry->block;
}

void VGlobalMemoryMgr::UnlockHandle(Handle handle) {
  Entry* entry = Find(handle);
  // Without the test an extra unlock would make the count negative, and Resize would then refuse
  // the block as locked.
  if (entry && entry->locks > 0) --entry->locks;
}

int32_t VGlobalMemoryMgr::GetHandleSize(Handle handle) {
  Entry* entry = Find(handle);
  return entry ? entry->logical : 0;
}

int32_t VGlobalMemoryMgr::AllocatedSize(Handle handle) {
  Entry* entry = Find(handle);
  return entry ? entry->allocated : 0;
}

bool VGlobalMemoryMgr::IsHandleLocked(Handle handle) {
  Entry* entry = Find(handle);
  return entry && entry->locks != 0;
}

bool VGlobalMemoryMgr::Resize(Entry* entry, int32_t byteCount, bool zeroed) {
  // realloc may move the block, which would leave a pointer from LockHandle dangling.
  if (entry->locks != 0) {
    lastError_ = kLocked;
    return false;
  }
  if (byteCount < 0) byteCount = 0;
  const int32_t wanted = SteppedSize(byteCount, entry->step);
  bool reallocate;
  // Take step 16 with 40 of 48 bytes used. Plain shrinking to 32 keeps the allocation, as 32 is
  // not below 48 - 16, while 31 reallocates to 32. A clearing resize keeps it only if the stepped
  // size lies between the old logical size and the allocation, so 20, stepped to 32, reallocates.
  if (zeroed)
    reallocate = !(wanted >= entry->logical && entry->allocated >= wanted);
  else if (byteCount < entry->logical)
    reallocate = byteCount < entry->allocated - entry->step;
  else
    reallocate = entry->allocated < byteCount;
  if (reallocate) {
    void* moved = std::realloc(entry->block, size_t(wanted > 0 ? wanted : 1));
    if (!moved) {
      lastError_ = kNoMemory;
      NoteAllocation(false);
      return false;
    }
    entry->block = moved;
    entry->allocated = wanted;
  }
  // What lay past the logical size is no data of the block's.
  if (zeroed && byteCount > entry->logical)
    std::memset(static_cast<uint8_t*>(entry->block) + entry->logical, 0, size_t(byteCount - entry->logical));
  entry->logical = byteCount;
  lastError_ = 0;
  NoteAllocation(true);
  return true;
}

bool VGlobalMemoryMgr::SetHandleSize(Handle handle, int32_t byteCount) {
  Entry* entry = Find(handle);
  return entry && Resize(entry, byteCount, false);
}

bool VGlobalMemoryMgr::SetHandleSizeCleared(Handle handle, int32_t byteCount) {
  Entry* entry = Find(handle);
  return entry && Resize(entry, byteCount, true);
}

Handle VGlobalMemoryMgr::ToToolboxHandle(Handle handle, int32_t asLayerHandle) {
  Entry* entry = Find(handle);
  if (!entry) return nullptr;
  // The entry is emptied first, so the handle is invalid afterwards on both paths, also when
  // AllocHandle yields nothing.
  const Entry taken = *entry;
  *entry = Entry{};
  if (!asLayerHandle) return static_cast<Handle>(taken.block);
  Handle layer = AllocHandle(taken.logical);
  if (layer && taken.logical > 0) std::memcpy(*layer, taken.block, size_t(taken.logical));
  std::free(taken.block);
  if (!layer) lastError_ = kNoMemory;
  return layer;
}

Handle VGlobalMemoryMgr::FromToolboxHandle(Handle block, int32_t fromLayerHandle) {
  if (!block) return nullptr;
  if (!fromLayerHandle) {
    // The system's own word for the block's size: what it can hold.
    const int32_t size = int32_t(malloc_usable_size(block));
    return Make(block, size, size, 0);
  }
  const int32_t size = HandleByteSize(block);
  void* copy = std::malloc(size_t(size > 0 ? size : 1));
  if (copy && size > 0) std::memcpy(copy, *block, size_t(size));
  // The layer handle is given up only once its bytes are copied; without memory for the copy it
  // remains the caller's.
  if (copy) FreeHandle(block);
  return Make(copy, size, size, 0);
}

void* VGlobalMemoryMgr::NewBlock(int32_t byteCount) {
  void* block = std::malloc(size_t(byteCount > 0 ? byteCount : 1));
  lastError_ = block ? 0 : kNoMemory;
  NoteAllocation(block != nullptr);
  return block;
}

void* VGlobalMemoryMgr::NewClearedBlock(int32_t byteCount) {
  void* block = std::calloc(size_t(byteCount > 0 ? byteCount : 1), 1);
  lastError_ = block ? 0 : kNoMemory;
  NoteAllocation(block != nullptr);
  return block;
}

void* VGlobalMemoryMgr::NewBlockFromHandle(Handle handle) {
  Entry* entry = Find(handle);
  if (!entry) return nullptr;
  void* block = NewBlock(entry->logical);
  if (block && entry->logical > 0) std::memcpy(block, entry->block, size_t(entry->logical));
  return block;
}

void VGlobalMemoryMgr::DisposeBlock(void* block) { std::free(block); }

int32_t VGlobalMemoryMgr::FreeBytes() {
  const int64_t pages = sysconf(_SC_AVPHYS_PAGES);
  const int64_t size = sysconf(_SC_PAGESIZE);
  const int64_t bytes = pages > 0 && size > 0 ? pages * size : 0;
  // A million free pages of 4096 bytes are 4,096,000,000 bytes, reported as 2,147,483,647; a
  // failed sysconf gives 0.
  return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(bytes);
}
