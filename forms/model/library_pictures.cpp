/*
 * Fills and empties the picture field of picture objects through the picture cache. Both functions
 * skip handles of other kinds and lock the object, so the pointer into it stays valid across the
 * cache call.
 */
#include "forms/model/library_pictures.h"

#include "forms/model/form_object.h"
#include "foundation/memory/handle_lock.h"
#include "toolkit/toolkit.h"

namespace {

bool HoldsLibraryPicture(Handle object) {
  return object && *object && ObjectHead(object)->kind == kObjLibraryPicture;
}

}  // namespace

void AcquireLibraryPicture(Handle object) {
  if (!HoldsLibraryPicture(object)) return;
  HandleLock lock(object);
  auto* p = ObjectAs<PictureObject>(object);
  p->picture = BitsFromHandle(PictureCacheAcquire(p->pictureNumber, p->pictureName));
}

void ReleaseLibraryPicture(Handle object) {
  if (!HoldsLibraryPicture(object)) return;
  HandleLock lock(object);
  auto* p = ObjectAs<PictureObject>(object);
  Handle held = HandleFromBits(p->picture);
  if (!held) return;
  PictureCacheRelease(p->pictureNumber, held);
  // A second release finds 0 and returns early.
  p->picture = 0;
}
