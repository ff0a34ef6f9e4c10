/*
 * Makes and frees ports that own their pixels, and keeps the current device beside the port
 * layer's current port. A world is one heap block whose first member is its port, so the GrafPtr
 * handed out converts back to the whole block by a cast. A set of live pointers answers whether a
 * port is such a block; the cast itself checks nothing, so an unknown port has to be looked up in
 * that set first.
 */
#include "platform/qd/offscreen_worlds.h"

#include <new>
#include <unordered_set>

#include "platform/base/errors.h"
#include "platform/gfx/surface.h"

namespace {

// The port comes first so that the world's address is its port's.
struct OffscreenWorld {
  GrafPort port;
  gfx::Surface surface;
  int16_t depth = 32;
};
static_assert(offsetof(OffscreenWorld, port) == 0, "a world pointer is its port pointer");

DeviceHandle gCurrentDevice = nullptr;

std::unordered_set<GrafPtr>& LiveWorlds() {
  static std::unordered_set<GrafPtr> worlds;
  return worlds;
}

}  // namespace

OSErr NewOffscreenWorld(GrafPtr* world, int16_t depth, const Rect* bounds, Handle colorTable,
                        DeviceHandle device, int32_t flags) {
  (void)colorTable;
  (void)device;
  (void)flags;
  if (!world) return qzerr::kParam;
  *world = nullptr;
  if (!bounds) return qzerr::kParam;
  int32_t w = bounds->right - bounds->left;
  int32_t h = bounds->bottom - bounds->top;
  if (w <= 0 || h <= 0 || w > gfx::kMaxSurfaceSide || h > gfx::kMaxSurfaceSide) {
    return qzerr::kParam;
  }
  OffscreenWorld* ow = new (std::nothrow) OffscreenWorld();
  if (!ow) return qzerr::kMemFull;
  OSErr err = ow->surface.Create(w, h, gfx::kWhite);
  if (err != 0) {
    delete ow;
    return err;
  }
  ow->depth = depth;
  // SetPortOrigin below names no port and acts on the current one, so the caller's port is noted
  // here and put back after it.
  GrafPtr saved = CurrentPort();
  if (depth == 1) {
    OpenPortRecord(&ow->port);
  } else {
    OpenColorPortRecord(&ow->port);
  }
  AttachPortSurface(&ow->port, &ow->surface, Point{0, 0});
  // Local coordinates are the bounds: move the origin there.
  SetPortOrigin(bounds->left, bounds->top);
  SetCurrentPort(saved);
  *world = &ow->port;
  LiveWorlds().insert(*world);
  return qzerr::kNone;
}

void DisposeOffscreenWorld(GrafPtr world) {
  if (!world) return;
  // The set entry goes first, then the port is closed while its surface still exists, and the
  // block holding both is freed last.
  LiveWorlds().erase(world);
  ClosePortRecord(world);
  delete reinterpret_cast<OffscreenWorld*>(world);
}

int16_t OffscreenDepth(GrafPtr world) {
  return world ? reinterpret_cast<OffscreenWorld*>(world)->depth : 0;
}

bool IsOffscreenWorld(GrafPtr port) { return port && LiveWorlds().count(port) != 0; }

void GetCurrentWorld(GrafPtr* port, DeviceHandle* device) {
  GetCurrentPort(port);
  if (device) *device = gCurrentDevice;
}

void SetCurrentWorld(GrafPtr port, DeviceHandle device) {
  SetCurrentPort(port);
  if (device) gCurrentDevice = device;
}

BitMap* OffscreenPixels(GrafPtr world) { return world ? &world->portBits : nullptr; }

bool LockOffscreenPixels(BitMap* pixels) { return pixels != nullptr; }

void UnlockOffscreenPixels(BitMap* pixels) { (void)pixels; }
