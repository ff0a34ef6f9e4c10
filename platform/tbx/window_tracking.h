// Tracking a held button over the desk: the grow box of a window and the
// outline of a region dragged by the mouse.
//
// Both poll the mouse without waiting for events (MouseStillDown), so under
// the virtual clock each poll takes the next scripted input and moves the
// clock on by one tick. On a running server such a loop keeps the other
// cooperative processes waiting while the button is held.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "platform/tbx/window_records.h"

// The drag was abandoned: released outside the limit.
constexpr int32_t kDragAbandoned = int32_t(0x80008000u);

// A new region holding the desk in global coordinates below the menu bar
// strip; the caller frees it.
RgnHandle DesktopRegion();

// Follows the mouse from `start` (global) while the button is down. The
// answer packs the offset from the start to the release point: vertical in
// the high 16 bits, horizontal in the low 16 bits; kDragAbandoned when the
// release point lies outside `limit` (null: anywhere is inside). The outline
// itself is not drawn: windows are off-screen surfaces, and a drawn outline
// would be erased again before anything could show it.
int32_t DragRegionOutline(RgnHandle region, Point start, RgnHandle limit);

// Follows the mouse from `start` (global) while the button is down and
// answers the window's new content size, height in the high 16 bits and width
// in the low 16 bits, each kept within `sizeLimits` (left and top the least
// width and height, right and bottom the greatest); 0 when the size would not
// change.
int32_t TrackGrowBox(WindowPtr window, Point start, const Rect* sizeLimits);

// After a mouse-down in the close box: follows the mouse until the button is
// released; true when it is released over the close box of the same window.
bool TrackCloseBox(WindowPtr window, Point start);
