/*
 * Looks pictures up by number, then by name, and shares them through one cache made on first use.
 * PictureCacheAcquire hands the name to the cache as an integer, and LoadResource turns it back
 * for FetchLibraryPicture. The sign of the number decides both where a picture is sought and which
 * pair of calls pins and unpins it, so a picture must be released under the number it was acquired
 * with.
 */
#include "toolkit/pictures/picture_library.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/resources/res_access.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/name_compare.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"

Handle PictureLibraryDirectory = nullptr;

namespace {

const ResType kPict = FourCC("PICT");

// The id of the first directory entry named `name`; 0 when none.
int16_t DirectoryIdOf(ConstStringPtr name) {
  PictureLibraryDirectory = RFGetResource(FourCC("PIC#"), kPictureDirectoryId, false);
  Handle dir = PictureLibraryDirectory;
  if (!dir || !*dir || !name) return 0;
  const int32_t size = HandleByteSize(dir);
  if (size < 2) return 0;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*dir);
  int32_t count = int16_t(LoadLE16(bytes));
  // A damaged count reads no further than the entries the block holds.
  if (count < 0) count = 0;
  // The division keeps whole entries only: a 70-byte block holds (70 - 2) / 34 = 2, so a count of
  // 5 becomes 2.
  count = std::min<int32_t>(count, (size - 2) / kPictureDirectoryEntryBytes);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes + 2 + i * kPictureDirectoryEntryBytes;
    uint8_t entryName[33];
    // The length byte and at most 31 characters fill the 32-byte name field; the id follows at
    // offset 32.
    entryName[0] = uint8_t(std::min<int>(entry[0], 31));
    memcpy(entryName + 1, entry + 1, entryName[0]);
    if (NameCompare(entryName, name) == 0) return int16_t(LoadLE16(entry + 32));
  }
  return 0;
}

PictureCache* g_pictureCache = nullptr;

PictureCache* Cache() {
  // When memory is short this stays null, and the next call tries again.
  if (!g_pictureCache) g_pictureCache = new (std::nothrow) PictureCache;
  return g_pictureCache;
}

}  // namespace

Handle FetchLibraryPicture(int16_t number, ConstStringPtr name) {
  if (number < 0) {
    Handle own = FetchResource(kPict, int16_t(-number));
    if (!own && name) own = FetchNamedResource(kPict, name);
    return own;
  }
  // Number 0 comes here too: 'PICT' 0 is tried before the name.
  Handle stored = RFGetResource(kPict, number, false);
  if (stored) return stored;
  int16_t id = DirectoryIdOf(name);
  return id ? RFGetResource(kPict, id, false) : nullptr;
}

void* PictureCache::LoadResource(int16_t id, intptr_t flags) {
  Handle picture = FetchLibraryPicture(id, reinterpret_cast<ConstStringPtr>(flags));
  if (!picture) return nullptr;
  // FreeResource tests the same sign to undo this.
  if (id < 0)
    KeepHandleResident(picture);
  else
    RFMakeNonPurgeable(picture);
  return picture;
}

int32_t PictureCache::FreeResource(void* resource, int16_t id) {
  Handle picture = static_cast<Handle>(resource);
  if (id < 0)
    AllowHandlePurge(picture);
  else
    RFMakePurgeable(picture);
  return 4;
}

Handle PictureCacheAcquire(int16_t number, ConstStringPtr name) {
  PictureCache* cache = Cache();
  return cache ? static_cast<Handle>(cache->Acquire(number, reinterpret_cast<intptr_t>(name))) : nullptr;
}

void PictureCacheRelease(int16_t number, Handle picture) {
  if (PictureCache* cache = Cache()) cache->Release(number, picture);
}

// Purging does not create a cache that was never used.
int32_t PictureCachePurge(int32_t limit) { return g_pictureCache ? g_pictureCache->Purge(limit) : 0; }

void DisposePictureCache() {
  delete g_pictureCache;
  g_pictureCache = nullptr;
}
