/*
 * Keeps loaded resources in a vector sorted by id, each with a use count, and leaves loading and
 * freeing to two virtual hooks. IconCache fills these with decoded 'cicn' records, and one global
 * pointer says which icon cache the program uses. A PixmapRef acquires its icon through that
 * pointer when built, draws from the shared record, and releases it when destroyed, so the same
 * cache has to stay set for as long as the reference lives. A released icon stays loaded for the
 * next user until a purge frees it.
 */
#include "toolkit/icons/resource_cache.h"

#include "toolkit/icons/icon_drawing.h"

#include <algorithm>
#include <new>

#include "foundation/memory/low_memory.h"
#include "foundation/resources/resource_values.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resources.h"
#include "toolkit/colour/standard_colours.h"

ResourceCache::Entry* ResourceCache::FindEntry(int16_t id) {
  // The search stops at the first id not below the wanted one, so the id must still be compared:
  // with entries 128 and 130, a search for 129 stops at 130 and answers null.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, int16_t key) { return e.id < key; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

const ResourceCache::Entry* ResourceCache::Find(int16_t id) const {
  // Casting const away is sound here because FindEntry changes nothing; callers still get a const
  // entry.
  return const_cast<ResourceCache*>(this)->FindEntry(id);
}

// Three cases: no entry yet, an entry whose resource was freed, and a loaded entry. A failed load
// adds no use, so a null answer must not be matched by a Release.
void* ResourceCache::AcquireCounted(int16_t id, intptr_t flags, bool permanent) {
  Entry* entry = FindEntry(id);
  if (!entry) {
    void* resource = LoadResource(id, flags);
    if (!resource) return nullptr;
    Entry fresh{id, uint16_t(permanent ? kPinnedUse : 1), resource};
    try {
      auto at = std::lower_bound(entries_.begin(), entries_.end(), id,
                                 [](const Entry& e, int16_t key) { return e.id < key; });
      // Inserting at the lower bound keeps the order the binary search relies on. It may move the
      // entries, so an Entry pointer does not outlast it, while the resource pointers stay good.
      entries_.insert(at, fresh);
    } catch (const std::bad_alloc&) {
      FreeResource(resource, id);  // not stored: not kept either
      return nullptr;
    }
    return resource;
  }
  // A freed resource leaves its entry behind, so only the loading is repeated. The count starts
  // over, because FreeAll leaves old counts standing.
  if (!entry->resource) {
    entry->resource = LoadResource(id, flags);
    if (!entry->resource) return nullptr;
    entry->useCount = permanent ? kPinnedUse : 1;
    return entry->resource;
  }
  // Pinning turns a counted entry into a permanent one, and later acquires or releases do not turn
  // it back.
  if (permanent)
    entry->useCount = kPinnedUse;
  else if (entry->useCount != kPinnedUse)
    ++entry->useCount;
  return entry->resource;
}

void* ResourceCache::Acquire(int16_t id, intptr_t flags) { return AcquireCounted(id, flags, false); }

void* ResourceCache::AcquirePermanent(int16_t id, intptr_t flags) {
  return AcquireCounted(id, flags, true);
}

bool ResourceCache::Release(int16_t id, const void* key) {
  Entry* entry = FindEntry(id);
  // The key matters only when the id has no entry; when the id is found, the key is not compared.
  if (!entry && key) {
    for (Entry& e : entries_)
      if (e.resource == key) entry = &e;
  }
  // The zero test also protects the unsigned count, which would wrap to 65535 if lowered from 0.
  if (!entry || entry->useCount == kPinnedUse || entry->useCount == 0) return false;
  if (--entry->useCount != 0) return false;
  if (freeAtZero_ && entry->resource) {
    FreeResource(entry->resource, entry->id);
    // The entry stays with a null resource, which tells the next acquire to load again.
    entry->resource = nullptr;
  }
  return true;
}

int32_t ResourceCache::Purge(int32_t limit) {
  int32_t freed = 0;
  for (Entry& e : entries_) {
    // A pinned entry is passed over too, since its count is not 0.
    if (e.useCount != 0 || !e.resource) continue;
    freed += FreeResource(e.resource, e.id);
    e.resource = nullptr;
    // The limit is tested after each free, so the total may pass it: with a limit of 1000 and
    // icons of 600 bytes, two go and 1200 is answered.
    if (limit > 0 && freed >= limit) break;
  }
  return freed;
}

// Ignores the use counts, pinned ones included, so no resource pointer handed out earlier may be
// used afterwards. Derived destructors must call it themselves: by the time the base destructor
// runs, their FreeResource can no longer be reached.
void ResourceCache::FreeAll() {
  for (Entry& e : entries_) {
    if (e.resource) FreeResource(e.resource, e.id);
    e.resource = nullptr;
  }
}

void* IconCache::LoadResource(int16_t id, intptr_t) {
  Handle data = FetchResource(FourCC("cicn"), id);
  if (!data || !*data) return nullptr;
  // The decoded record holds copies of everything it draws, so the stored
  // bytes go back to the file whichever way decoding ends.
  auto* icon = new (std::nothrow) ColorIconRecord;
  // A failed allocation becomes an error code instead of an early return, so the resource data is
  // still released below.
  const OSErr decoded =
      icon ? DecodeColorIcon(reinterpret_cast<const uint8_t*>(*data), HandleByteSize(data), icon) : qzerr::kMemFull;
  ReleaseResourceData(data);
  if (decoded != qzerr::kNone) {
    delete icon;  // a damaged icon is no icon
    return nullptr;
  }
  return icon;
}

int32_t IconCache::FreeResource(void* resource, int16_t) {
  auto* icon = static_cast<ColorIconRecord*>(resource);
  // The size is summed before the delete, while the vectors can still be asked; Purge adds these
  // answers up.
  int32_t bytes = int32_t(sizeof(ColorIconRecord) + icon->values.size() + icon->mask.size() +
                          icon->oneBit.size() + icon->colours.size() * sizeof(RGBColor));
  delete icon;
  return bytes;
}

namespace {
IconCache* g_iconCache = nullptr;
// The cache PixmapCacheInstance made, owned here whichever cache is set.
IconCache* g_madeCache = nullptr;
}  // namespace

IconCache* PixmapCacheInstance() {
  // The set cache and the made cache are kept apart: after SetIconCache(nullptr) the next call
  // sets the made one again instead of building a second.
  if (!g_iconCache) {
    if (!g_madeCache) {
      g_madeCache = new (std::nothrow) IconCache;
      // Unused icons are given back when memory runs low.
      if (g_madeCache) InstallLowMemoryStep(kPixmapCacheStep, PixmapCachePurge);
    }
    g_iconCache = g_madeCache;
  }
  return g_iconCache;
}

// Takes no ownership: a cache set here is not deleted by DisposePixmapCache unless it is the made
// one.
void SetIconCache(IconCache* cache) { g_iconCache = cache; }

void DisposePixmapCache() {
  // Unset before the delete so the global does not dangle; another cache that was set stays set.
  if (g_iconCache == g_madeCache) g_iconCache = nullptr;
  delete g_madeCache;
  g_madeCache = nullptr;
}

int32_t PixmapCachePurge(int32_t) { return g_iconCache ? g_iconCache->Purge(0) : 0; }

// Reads the global directly and does not create a cache, so without one set the reference simply
// has no icon.
PixmapRef::PixmapRef(int16_t id, bool drawWhenMissing) : id_(id), drawWhenMissing_(drawWhenMissing) {
  if (g_iconCache) icon_ = static_cast<const ColorIconRecord*>(g_iconCache->Acquire(id, 0));
}

PixmapRef::~PixmapRef() {
  if (icon_ && g_iconCache) g_iconCache->Release(id_, icon_);
}

void PixmapRef::GetSize(int16_t* width, int16_t* height) const {
  *width = icon_ ? icon_->width : int16_t(0);
  *height = icon_ ? icon_->height : int16_t(0);
}

// The black-and-white 32 by 32 'ICON' of the id, in the foreground colour.
void PixmapRef::DrawPlainIcon(const Rect& rect) const {
  Handle data = FetchResource(FourCC("ICON"), id_);
  // 32 rows of 32 bits take 128 bytes; less would make the loop below read past the data.
  if (!data || !*data || HandleByteSize(data) < 128) return;
  ColorIconRecord plain;
  plain.width = plain.height = 32;
  plain.oneBit.resize(32 * 32);
  plain.mask.resize(32 * 32);
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(*data);
  // The leftmost pixel is the highest bit of its byte: pixel 10 is in byte 1, shifted down by 5.
  for (int32_t i = 0; i < 32 * 32; ++i) plain.oneBit[size_t(i)] = (bits[i / 8] >> (7 - i % 8)) & 1;
  PlotIconBits(&rect, &plain, false);
}

Rect PixmapRef::Placed(const Rect& rect, bool centred) const {
  if (!centred || !icon_) return rect;
  // A 32 wide icon in a 40 wide rectangle moves in by 4; in a 16 wide one the offset is -8, so it
  // sticks out equally on both sides.
  int16_t dh = int16_t((rect.right - rect.left - icon_->width) / 2);
  int16_t dv = int16_t((rect.bottom - rect.top - icon_->height) / 2);
  return Rect{int16_t(rect.top + dv), int16_t(rect.left + dh), int16_t(rect.top + dv + icon_->height),
              int16_t(rect.left + dh + icon_->width)};
}

void PixmapRef::Draw(const Rect& rect, bool engraved, bool centred) const {
  if (!icon_) {
    if (drawWhenMissing_) DrawPlainIcon(rect);
    return;
  }
  Rect r = Placed(rect, centred);
  if (!engraved) {
    PlotColorIcon(&r, icon_);
    return;
  }
  RGBColor kept;
  GetForeRGB(&kept);
  Rect shifted{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom + 1), int16_t(r.right + 1)};
  // White goes first so that the unshifted grey covers it, leaving a light edge at the lower
  // right.
  SetForeRGB(&StdWhiteRGB);
  PlotIconBits(&shifted, icon_, true);
  SetForeRGB(&StdShadowRGB);
  PlotIconBits(&r, icon_, true);
  SetForeRGB(&kept);
}

void PixmapRef::DrawDimmed(const Rect& rect, bool centred, bool lighten) const {
  if (icon_) DrawDimmedIcon(Placed(rect, centred), icon_, lighten);
}

void PixmapRef::DrawInLookColors(const Rect& rect, bool centred) const {
  if (icon_) DrawIconInLookColors(Placed(rect, centred), icon_);
}

void PixmapRef::DrawOneBit(const Rect& rect, bool mask) const {
  if (icon_) PlotIconBits(&rect, icon_, mask);
}

void PixmapRef::CopyTo(const Rect& rect) const {
  if (!icon_) return;
  // A copy, because the cached record is shared by every reference to this icon and its mask must
  // stay as it is.
  ColorIconRecord whole = *icon_;
  std::fill(whole.mask.begin(), whole.mask.end(), uint8_t(1));
  PlotColorIcon(&rect, &whole);
}
