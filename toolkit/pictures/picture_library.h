// The picture library: the named pictures a database keeps in its structure
// file ('PICT' by number, their names in the directory 'PIC#' 128), and the
// application's own pictures for negative numbers, shared through one
// picture cache that frees a picture as soon as nobody holds it.
//
// The directory: a 16-bit count, then per entry a 32-byte name (a PString)
// and the 'PICT' id (16-bit), in the structure file's byte order as the
// resource files hand it over.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "toolkit/icons/resource_cache.h"

constexpr int16_t kPictureDirectoryId = 128;
constexpr int32_t kPictureDirectoryEntryBytes = 34;

// The handle of the directory's last fetch (null when there was none).
extern Handle PictureLibraryDirectory;

// Negative: the application's 'PICT' -number, else its 'PICT' of that name.
// Otherwise the structure's 'PICT' number, else the first directory entry
// of that name. Null when none is found.
Handle FetchLibraryPicture(int16_t number, ConstStringPtr name);

class PictureCache : public ResourceCache {
 public:
  PictureCache() : ResourceCache(true) {}
  ~PictureCache() override { FreeAll(); }

 protected:
  // flags carries the picture's name (a ConstStringPtr).
  void* LoadResource(int16_t id, intptr_t flags) override;
  int32_t FreeResource(void* resource, int16_t id) override;
};

Handle PictureCacheAcquire(int16_t number, ConstStringPtr name);
void PictureCacheRelease(int16_t number, Handle picture);
int32_t PictureCachePurge(int32_t limit);
// Frees the program's picture cache (at the end, and for tests).
void DisposePictureCache();
