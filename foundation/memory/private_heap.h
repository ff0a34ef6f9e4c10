// The private heap: the engine's own heap of relocatable blocks in one memory
// area reserved at start-up (records, record buffers, selections, index
// pages, the record cache).
//
// Contract:
// - Its handles have the layer's shape (a pointer to a master pointer). Every
//   Heap* operation accepts any handle: one whose master pointer lies in the
//   area is served here, any other goes to the layer's equivalent call.
// - A heap block moves only inside HeapNewHandle/HeapNewHandleOpt (by
//   compaction), HeapSetHandleSize and HeapReplaceHandle; locked blocks and
//   master-pointer blocks never move; master pointers never move.
// - Results of the allocating calls are left in EngineError: 0, -108 (no
//   room after compaction and cache release), -117 (resizing a locked block).
// - The caller reserves the area and stores its address in PrivateHeap before
//   HeapInit. The engine installs its cache release with
//   HeapInstallCacheRelease; the cache reads the two marks
//   (HeapResizingHandle, HeapCompacting) and packs with HeapReplaceHandle.
// - Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// In front of each block's data. The owner and previous fields are native
// pointers, so the header is 24 bytes and data sizes round to 8 (a multiple
// of the pointer size keeps every header and every block's data aligned).
struct HeapBlockHeader {
  // Master pointer of a relocatable block; null for a free block, a
  // master-pointer block and the end marker (a single zone: no next zone).
  Handle owner;
  HeapBlockHeader* previous;  // physically preceding block, null for the first
  int32_t size;               // logical size; whole space when free; -1: end marker
  uint8_t slack;              // unused bytes after the data
  uint8_t flags;              // kHeapBlock* bits; 0 for a free block
  int16_t tag;                // caller's tag; 1 for master-pointer blocks
};

constexpr uint8_t kHeapBlockLocked = 0x01;
constexpr uint8_t kHeapBlockResource = 0x02;
constexpr uint8_t kHeapBlockPurgeable = 0x04;
constexpr uint8_t kHeapBlockInUse = 0x20;

constexpr int16_t kHeapMasterPointerTag = 1;
constexpr int32_t kHeapMasterPointersPerBlock = 1024;

struct HeapZone {
  int32_t usableSize;  // area size - kHeapAreaOverhead
  int32_t freeBytes;   // all free space, headers of free blocks included
  HeapBlockHeader* firstBlock;
  HeapZone* nextZone;  // always null: the area is one zone
  HeapBlockHeader* endMarker;
};

// Bytes of the area that never hold block data: its head (initial master
// pointers, free list, rover, zone record), the first block's header and the
// end marker. HeapInit leaves one free block of area size - this.
extern const int32_t kHeapAreaOverhead;

// Address of the reserved area; set by the caller before HeapInit.
extern Ptr PrivateHeap;

// Sets the area up (size in bytes) as one free block and an end marker.
// False, and no heap, when PrivateHeap is null or the size leaves no room.
bool HeapInit(int32_t areaSize);

// A new relocatable block. When the heap has no room, a layer handle (with
// the low-memory reserve switch off meanwhile); null and -108 when both fail.
Handle HeapNewHandle(int32_t size, int16_t tag);
// The same, with the fallback to the layer only when HeapSetLayerFallback
// allows it.
Handle HeapNewHandleOpt(int32_t size, int16_t tag);
void HeapDisposeHandle(Handle h);
int32_t HeapGetHandleSize(Handle h);
// Header + size + slack; 0 for other handles.
int32_t HeapBlockFootprint(Handle h);
// Contents survive up to the smaller size. Never moves a block for a size
// within its space. Answers (and leaves in EngineError) 0, -108 or -117.
OSErr HeapSetHandleSize(Handle h, int32_t newSize);
void HeapLockHandle(Handle h);
void HeapUnlockHandle(Handle h);
bool HeapIsLocked(Handle h);
// State byte: 0x80 locked, 0x40 purgeable, 0x20 resource.
uint8_t HeapGetHandleFlags(Handle h);
void HeapSetHandleFlags(Handle h, uint8_t state);
// Frees the dropped handle; when the freed space (merged with its free
// neighbours) holds the moved handle's data, moves that block there. A
// locked block is not moved.
void HeapReplaceHandle(Handle drop, Handle move);
int32_t HeapFreeBytes();

// Walking the blocks in address order: HeapRange gives the first block's
// data and the zone; HeapNextBlock the next block's data, null at the end.
Ptr HeapRange(HeapZone** zone);
Ptr HeapNextBlock(Ptr block, HeapZone** zone);
inline HeapBlockHeader* HeapBlockHeaderOf(Ptr data) { return reinterpret_cast<HeapBlockHeader*>(data) - 1; }

// Per tag 0..23: blocks, logical bytes and bytes occupied (headers and slack
// included). Free blocks count under tag 0; other tags are not counted.
constexpr int32_t kHeapStatisticsTags = 24;
struct HeapTagStatistics {
  int32_t blocks;
  int32_t logicalBytes;
  int32_t occupiedBytes;
};
void HeapStatistics(HeapTagStatistics table[kHeapStatisticsTags]);

// Registration points for the subsystems above the foundation.
// The record cache's release: asked for a number of bytes, answers true when
// it gave memory back. Null (the default) means there is no cache.
using HeapCacheReleaseProc = bool (*)(int32_t bytes);
void HeapInstallCacheRelease(HeapCacheReleaseProc proc);
// The least amount the heap asks the cache for (set from the memory settings).
void HeapSetMinimumRelease(int32_t bytes);
// Whether HeapNewHandleOpt may fall back to the layer (a start-up setting).
void HeapSetLayerFallback(bool allowed);
// The low-memory call-back's reserve switch, turned off around the fallback
// allocation so that a shortage there fails quietly. Null: none installed.
void HeapInstallReserveSwitch(uint8_t* reserveSwitch);

// The two marks the cache reads: the handle being resized (null when none),
// which it neither purges nor moves, and whether a compaction is under way.
Handle HeapResizingHandle();
bool HeapCompacting();
