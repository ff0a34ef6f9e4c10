/*
 * Keeps web pages in memory on a doubly linked list sorted by hit count, so a search meets popular
 * pages first and eviction takes the least requested from the tail. PageCacheAdd makes room, links
 * the new entry at the end and lets CountHit move it to its rank, as PageCacheFind does for a hit.
 * The list, `used` and `count` must change together. ThePageCache starts with `enabled` at 0, so
 * it keeps nothing until PageCacheReset has run.
 */
#include "web/server/web_page_cache.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/resource_values.h"
#include "platform/time/clock.h"
#include "web/server/web_settings.h"

PageCache ThePageCache = {};

namespace {

constexpr int32_t kPageCacheEntryOverhead = 293;
// CountHit halves all counts once the head passes this value, far enough below the int32_t limit
// that ++hits cannot overflow.
constexpr int32_t kPageCacheHitCeiling = 1073741822;

// A 1000-byte page costs 1292, which is 1293 with its two low bits cleared. Adding and removing
// must both use this function, or `used` would drift.
int32_t PageCacheCost(int32_t length) { return (length + kPageCacheEntryOverhead) & ~3; }

uint32_t PageCacheNow() {
  uint32_t now = 0;
  // Reading the clock never fails.
  (void)ReadClockSeconds(&now);
  return now;
}

uint8_t FoldPageCacheChar(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// Comparing the length bytes first lets the loop run to one length for both names. The date is
// left out, so a page whose file has changed still finds its old entry.
bool PageCacheKeysMatch(const PageCacheKey* a, const PageCacheKey* b) {
  if (a->volume != b->volume || a->folder != b->folder || a->name[0] != b->name[0]) return false;
  for (int32_t i = 1; i <= a->name[0]; ++i) {
    if (FoldPageCacheChar(a->name[i]) != FoldPageCacheChar(b->name[i])) return false;
  }
  return true;
}

// A missing neighbour means the entry stood at that end, so the cache's own pointer moves instead.
// `used` and `count` stay untouched because CountHit unlinks only to link again.
void Unlink(PageCacheEntry* entry, PageCache* cache) {
  if (entry->previous) entry->previous->next = entry->next;
  else cache->first = entry->next;
  if (entry->next) entry->next->previous = entry->previous;
  else cache->last = entry->previous;
  entry->next = entry->previous = nullptr;
}

// Places the entry right behind `after` (at the head when null).
void LinkAfter(PageCacheEntry* entry, PageCacheEntry* after, PageCache* cache) {
  entry->previous = after;
  entry->next = after ? after->next : cache->first;
  if (entry->next) entry->next->previous = entry;
  else cache->last = entry;
  if (after) after->next = entry;
  else cache->first = entry;
}

// A hit: the count goes up and the entry moves up to keep the order.
void CountHit(PageCacheEntry* entry, PageCache* cache) {
  ++entry->hits;
  // The walk stops at an equal count, so on a tie the earlier entry stays in front. With counts 5,
  // 3, 3, a hit on the last makes it 4 and places it right behind the 5.
  PageCacheEntry* after = entry->previous;
  while (after && after->hits < entry->hits) after = after->previous;
  if (after != entry->previous) {
    Unlink(entry, cache);
    LinkAfter(entry, after, cache);
  }
  // The head has the highest count, so testing it is enough. Halving keeps the order, since a
  // larger count never halves to a smaller one.
  if (cache->first && cache->first->hits > kPageCacheHitCeiling) {
    for (PageCacheEntry* e = cache->first; e; e = e->next) e->hits /= 2;
  }
}

}  // namespace

PageCacheEntry* PageCacheLookup(const PageCacheKey* key, PageCache* cache) {
  for (PageCacheEntry* entry = cache->first; entry; entry = entry->next) {
    if (PageCacheKeysMatch(&entry->key, key)) return entry;
  }
  return nullptr;
}

Handle PageCacheFind(PageCacheKey* key, const uint8_t** data, int32_t* length, PageCache* cache) {
  PageCacheEntry* entry = PageCacheLookup(key, cache);
  // Both outputs are cleared before the miss is known. When the bytes are lent the result is null
  // on a hit too, so the caller must tell the two apart by *data.
  if (data) *data = nullptr;
  if (length) *length = 0;
  // On a hit the caller's key is overwritten with the stored one, including its spelling and
  // modification date.
  if (!entry) return nullptr;
  *key = entry->key;
  entry->lastUse = PageCacheNow();
  CountHit(entry, cache);
  if (data && length) {
    *data = entry->data;
    *length = entry->length;
    return nullptr;
  }
  // Without both pointers an empty page answers null just like a miss, although its hit has been
  // counted.
  if (entry->length == 0) return nullptr;
  Handle copy = MemNewHandleQuiet(entry->length);
  if (!copy) return nullptr;
  std::memcpy(*copy, entry->data, size_t(entry->length));
  MemLockHandle(copy);
  return copy;
}

void PageCacheRemove(PageCacheEntry* entry, PageCache* cache) {
  Unlink(entry, cache);
  cache->used -= PageCacheCost(entry->length);
  --cache->count;
  std::free(entry);
}

bool PageCacheMakeRoom(int32_t length, PageCache* cache) {
  const int32_t need = PageCacheCost(length);
  // A page bigger than the whole budget is turned away here, before the loop could empty the cache
  // in vain.
  if (length < 0 || length > 0x7FFFFEFF || cache->maximum < need) return false;
  while (cache->last && cache->maximum - cache->used < need) PageCacheRemove(cache->last, cache);
  return cache->maximum - cache->used >= need;
}

void PageCacheAdd(const PageCacheKey* key, const void* data, int32_t length, PageCache* cache) {
  if (!cache->enabled || cache->maximum <= 0 || key->name[0] == 0 || length < 0) return;
  int32_t hits = 1;
  // A replaced page keeps its hit count. The old entry is freed before the new bytes are copied,
  // so `data` must not point into it, and if no room is found the page is then absent.
  if (PageCacheEntry* old = PageCacheLookup(key, cache)) {
    hits = old->hits;
    PageCacheRemove(old, cache);
  }
  if (!PageCacheMakeRoom(length, cache)) return;
  auto* entry = static_cast<PageCacheEntry*>(std::malloc(offsetof(PageCacheEntry, data) + size_t(length) + 1));
  if (!entry) return;
  entry->key = *key;
  entry->lastUse = entry->lastCheck = PageCacheNow();
  entry->hits = hits;
  entry->length = length;
  if (length > 0) std::memcpy(entry->data, data, size_t(length));
  entry->next = entry->previous = nullptr;
  // The new entry goes to the end, then up to its place when its kept
  // count is higher than those before it.
  LinkAfter(entry, cache->last, cache);
  // CountHit adds this one back, so a new page ends at 1 and a replaced one at its former count.
  --entry->hits;
  CountHit(entry, cache);
  cache->used += PageCacheCost(length);
  ++cache->count;
}

void PageCacheUpdateKey(const PageCacheKey* key, PageCache* cache) {
  if (PageCacheEntry* entry = PageCacheLookup(key, cache)) entry->key = *key;
}

void PageCacheFreeAll(PageCache* cache) {
  while (cache->first) PageCacheRemove(cache->first, cache);
  cache->used = cache->count = 0;
}

void PageCacheClear() { PageCacheFreeAll(&ThePageCache); }

void PageCacheReset() {
  PageCacheFreeAll(&ThePageCache);
  ThePageCache.maximum = WebCache > 0 ? WebCache : 0;
  // A database without the switch keeps the cache the size setting asks for.
  ThePageCache.enabled = ResReadLong(FourCC("mem!"), -4, 1) != 0;
}

// Evicts from the tail until the rest fits the new budget; unlike PageCacheReset it keeps the
// other pages and the switch.
void PageCacheResize() {
  const int32_t size = WebCache > 0 ? WebCache : 0;
  while (ThePageCache.last && ThePageCache.used > size) PageCacheRemove(ThePageCache.last, &ThePageCache);
  ThePageCache.maximum = size;
}

int32_t PageCacheFillRatio(int32_t* count, int32_t* percent) {
  *count = *percent = 0;
  if (!ThePageCache.enabled || ThePageCache.maximum <= 0) return 0;
  // Dividing before multiplying keeps the product within 32 bits. With 512000 bytes used of
  // 1048576, 500 * 100 / 1024 gives 48 percent.
  const int32_t value = int32_t((int64_t(ThePageCache.used) / 1024) * 100);
  if (ThePageCache.maximum > 1023) {
    *count = ThePageCache.count;
    *percent = value / (ThePageCache.maximum / 1024);
    return *percent;
  }
  return value;
}

int32_t PageCacheEntryInfo(int32_t n, StringPtr name, int32_t* hits) {
  name[0] = 0;
  *hits = 0;
  if (!ThePageCache.enabled || ThePageCache.maximum <= 0) return 0;
  if (n < 0) return n;
  PageCacheEntry* entry = ThePageCache.first;
  for (int32_t i = 1; i < n && entry; ++i) entry = entry->next;
  // Positions count from 1. Past the end the answer is how far n overshoots: with three entries, 5
  // gives 2, and 0 gives -3, the negated number of entries.
  if (n == 0 || !entry) {
    int32_t togo = n;
    for (PageCacheEntry* e = ThePageCache.first; e; e = e->next) --togo;
    return togo;
  }
  std::memcpy(name, entry->key.name, size_t(entry->key.name[0]) + 1);
  *hits = entry->hits;
  return 0;
}
