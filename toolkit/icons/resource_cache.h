// Shared caches of loaded resources keyed by resource id, with a use count
// per entry; PixmapRef holds and draws one colour icon of the program's
// icon cache (PixmapCache).
//
// An entry whose use count falls to 0 keeps its resource until a purge,
// unless the cache frees at zero. A use count of kPinnedUse is never counted
// up or down, so a permanent entry survives releases and purges.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qd/color_icons.h"
#include "platform/qd/qd_types.h"

constexpr uint16_t kPinnedUse = 0x8300;

class ResourceCache {
 public:
  explicit ResourceCache(bool freeAtZero) : freeAtZero_(freeAtZero) {}
  virtual ~ResourceCache() = default;  // a derived cache runs FreeAll in its destructor
  ResourceCache(const ResourceCache&) = delete;
  ResourceCache& operator=(const ResourceCache&) = delete;

  // The loaded resource of the id (loaded when needed), counted; null when
  // it cannot be loaded or kept.
  void* Acquire(int16_t id, intptr_t flags);
  void* AcquirePermanent(int16_t id, intptr_t flags);
  void* AcquirePinned(int16_t id, intptr_t flags) { return AcquirePermanent(id, flags); }
  // By id, or (id not found) by the resource `key`; true when the count
  // reached 0.
  bool Release(int16_t id, const void* key = nullptr);
  // Frees the resources of unused entries until the freed total reaches the
  // limit (0 or less: all); answers the bytes freed.
  int32_t Purge(int32_t limit);
  void FreeAll();

  struct Entry {
    int16_t id;
    uint16_t useCount;
    void* resource;
  };
  const Entry* Find(int16_t id) const;
  int32_t Count() const { return int32_t(entries_.size()); }

 protected:
  virtual void* LoadResource(int16_t id, intptr_t flags) = 0;
  virtual int32_t FreeResource(void* resource, int16_t id) = 0;

 private:
  void* AcquireCounted(int16_t id, intptr_t flags, bool permanent);
  Entry* FindEntry(int16_t id);

  std::vector<Entry> entries_;  // sorted by id
  bool freeAtZero_;
};

// The program's colour icons ('cicn' of the open resource files, decoded).
class IconCache : public ResourceCache {
 public:
  IconCache() : ResourceCache(false) {}
  ~IconCache() override { FreeAll(); }

 protected:
  void* LoadResource(int16_t id, intptr_t flags) override;
  int32_t FreeResource(void* resource, int16_t id) override;
};

// The program's icon cache: made on first use (and set); null when it
// cannot be. SetIconCache sets another (tests: their own; null: none).
IconCache* PixmapCacheInstance();
void SetIconCache(IconCache* cache);
// Frees the cache PixmapCacheInstance made, unset when it was the one set;
// every PixmapRef of it must be gone.
void DisposePixmapCache();
// The low-memory step: frees every unused icon (0 without a cache).
int32_t PixmapCachePurge(int32_t bytesWanted);

class PixmapRef {
 public:
  PixmapRef(int16_t id, bool drawWhenMissing);
  ~PixmapRef();
  PixmapRef(const PixmapRef&) = delete;
  PixmapRef& operator=(const PixmapRef&) = delete;

  bool HasIcon() const { return icon_ != nullptr; }
  void GetSize(int16_t* width, int16_t* height) const;
  // Centred: the icon at its own size in the middle of the rectangle.
  // Engraved: the mask in white one pixel down and right, then in grey.
  void Draw(const Rect& rect, bool engraved, bool centred) const;
  // The same placement, drawn lighter (lighten) or darker.
  void DrawDimmed(const Rect& rect, bool centred, bool lighten) const;
  // The same placement, its black, white and greys in the standard colours.
  void DrawInLookColors(const Rect& rect, bool centred) const;
  void DrawOneBit(const Rect& rect, bool mask) const;
  // The colour pixels without mask.
  void CopyTo(const Rect& rect) const;

 private:
  Rect Placed(const Rect& rect, bool centred) const;
  void DrawPlainIcon(const Rect& rect) const;

  int16_t id_;
  uint8_t drawWhenMissing_;
  const ColorIconRecord* icon_ = nullptr;
};
