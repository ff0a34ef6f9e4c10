// Off-screen worlds: a port with pixels of its own. A world is a port
// (GrafPtr), so it can be made current, drawn into and named by copies
// through its portBits. Its local coordinates are its bounds: the pixel at
// the bounds' top-left is the first pixel. Pixels are always 32-bit xRGB,
// white when made, whatever depth is asked; the depth is kept for callers.
//
// Errors of NewOffscreenWorld: kParam for empty or inverted bounds or sides
// over 32767, kMemFull when the pixels cannot be had; *world is null then.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"

// A graphics device as the callers hand it around; the layer only keeps it.
using DeviceHandle = void*;

OSErr NewOffscreenWorld(GrafPtr* world, int16_t depth, const Rect* bounds, Handle colorTable,
                        DeviceHandle device, int32_t flags);
// Ends the world's port; the current port becomes null when it was current.
void DisposeOffscreenWorld(GrafPtr world);
int16_t OffscreenDepth(GrafPtr world);
// Whether the port is a world made by NewOffscreenWorld and not yet disposed.
bool IsOffscreenWorld(GrafPtr port);

void GetCurrentWorld(GrafPtr* port, DeviceHandle* device);
// device null keeps the current device.
void SetCurrentWorld(GrafPtr port, DeviceHandle device);

// The world's pixels as a bit map for CopyBitmapArea; they never move or
// purge, so locking always succeeds.
BitMap* OffscreenPixels(GrafPtr world);
bool LockOffscreenPixels(BitMap* pixels);
void UnlockOffscreenPixels(BitMap* pixels);
