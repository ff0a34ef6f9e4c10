// The page cache: pages and images of the web folder kept in memory, ordered
// by hit count (most first), within a byte budget (the WebCache setting).
//
// Contract:
// - One cache for the server, used only from the main thread. Every entry
//   costs (data length + 293) rounded down to a multiple of 4 bytes of the
//   budget; a budget of 0 (or the cache turned off) keeps nothing.
// - Keys are the folder reference of the web root, the page's path from it
//   and the file's modification date (UTC seconds); two keys name the same
//   page when volume, folder and name agree (name case ignored).
// - PageCacheFind with both out-pointers lends the entry's bytes, valid until
//   the next call that changes the cache; without them it answers a copy.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct PageCacheKey {
  int16_t volume;
  int32_t folder;
  Str255 name;
  int64_t modDate;
};

struct PageCacheEntry {
  PageCacheEntry* next;
  PageCacheEntry* previous;
  PageCacheKey key;
  uint32_t lastUse;    // seconds of the platform clock
  uint32_t lastCheck;  // when the file's date was last compared
  int32_t hits;
  int32_t length;
  uint8_t data[1];
};

struct PageCache {
  int32_t maximum;
  int32_t used;
  int32_t count;
  uint8_t enabled;
  PageCacheEntry* first;
  PageCacheEntry* last;
};
extern PageCache ThePageCache;

Handle PageCacheFind(PageCacheKey* key, const uint8_t** data, int32_t* length, PageCache* cache);
// The entry of a key, or null (no hit counted).
PageCacheEntry* PageCacheLookup(const PageCacheKey* key, PageCache* cache);
void PageCacheAdd(const PageCacheKey* key, const void* data, int32_t length, PageCache* cache);
bool PageCacheMakeRoom(int32_t length, PageCache* cache);
void PageCacheUpdateKey(const PageCacheKey* key, PageCache* cache);
void PageCacheRemove(PageCacheEntry* entry, PageCache* cache);
void PageCacheFreeAll(PageCache* cache);
void PageCacheClear();
// Frees all, then takes the budget from WebCache and the switch from 'mem!' -4.
void PageCacheReset();
void PageCacheResize();
int32_t PageCacheFillRatio(int32_t* count, int32_t* percent);
int32_t PageCacheEntryInfo(int32_t n, StringPtr name, int32_t* hits);
