// The device contexts of toolbox ports: a window record's port (or an
// off-screen world) is also a context, drawing into the port's pixels in
// its local coordinates within its visible region.
//
// The layer keeps these contexts (like stock objects, they are not the
// caller's to delete and are not counted by gdi::LiveObjectCount): one per
// port, made on the first ask and brought up to date (pixels, origin,
// visible region) at every ask, until the port's owner releases it; and one
// fallback context, a memory context of the screen's kind, for a port
// without pixels or no port at all.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/qd/port.h"

win::HDC NativeDeviceContext(GrafPtr port);
win::HDC FallbackDeviceContext();
// Deletes the port's context (before the port is closed); nothing for a
// port that has none.
void ReleaseNativeDeviceContext(GrafPtr port);
