// Library pictures of form objects: a kind-21 object names a picture of the
// database's picture library by number and name, and holds it through the
// program's picture cache while the form shows it.
#pragma once

#include "platform/base/types.h"

// Only for a kind-21 object; other kinds and null handles are left alone.
// The object's `picture` becomes the cache's picture for its number and name
// (null when the library has none). The object's lock state is kept.
void AcquireLibraryPicture(Handle object);
// Gives the object's picture back to the cache and clears the field, so the
// object never keeps a picture the cache may already have freed.
void ReleaseLibraryPicture(Handle object);
