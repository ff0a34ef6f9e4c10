// Resizing form windows and splitters.
//
// The window's area is cut by the splitters of one orientation into
// rectangular regions (FreeSpaceList); each side of a region is keyed by
// what bounds it: a window edge (1000 left, 1001 top, 1002 right, 1003
// bottom) or the n-th splitter of that orientation in object order, +n for
// regions that face it across its direction of movement (they follow it),
// -n for the others. When a side moves, each object follows it by its
// resize options (objectFlag bits: 0 moves horizontally, 1 grows
// horizontally, 2 moves vertically, 3 grows vertically) and by which of
// its corners lie in the region. Each side of an object moves at most once
// per operation (resizeSides: 1 left, 2 right, 4 top, 8 bottom).
//
// A hidden object's rectangle counts as 10000 pixels up and to the left of
// where it is, so it never meets a region of the visible area.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "platform/base/types.h"

constexpr int16_t kLeftEdgeKey = 1000;
constexpr int16_t kTopEdgeKey = 1001;
constexpr int16_t kRightEdgeKey = 1002;
constexpr int16_t kBottomEdgeKey = 1003;

// Resize options.
constexpr uint8_t kResizeMovesH = 1;
constexpr uint8_t kResizeGrowsH = 2;
constexpr uint8_t kResizeMovesV = 4;
constexpr uint8_t kResizeGrowsV = 8;
// Moved sides.
constexpr uint8_t kMovedLeft = 1;
constexpr uint8_t kMovedRight = 2;
constexpr uint8_t kMovedTop = 4;
constexpr uint8_t kMovedBottom = 8;

// A region: its rectangle and one SideKey per side, in the same order.
struct FreeSpaceRegion {
  Rect rect;
  int16_t topKey;
  int16_t leftKey;
  int16_t bottomKey;
  int16_t rightKey;
};
static_assert(sizeof(FreeSpaceRegion) == 16);

class FreeSpaceList {
 public:
  virtual ~FreeSpaceList() = default;
  std::vector<FreeSpaceRegion> regions;
};

bool IsSplitter(Handle object, bool* vertical);
// The regions of the area (or of the window) cut by the splitters of the
// given splitter's orientation (or of `vertical`); answers the given
// splitter's number, 0 when it was not met.
int16_t BuildFreeSpace(Handle first, FreeSpaceList* list, FormWindow* window, const Rect* area, Handle splitter,
                       bool vertical, bool unbounded);
void SubtractSplitter(FreeSpaceList* list, int16_t number, const Rect& splitter, bool vertical);
void SideLimits(const FreeSpaceList& list, int16_t key, int16_t* low, int16_t* high);
void NarrowSideLimits(FormWindow* window, bool vertical, const Rect& side, int16_t key, int16_t* low, int16_t* high);
void GetWindowSizeLimits(FormWindow* window, int16_t* minWidth, int16_t* maxWidth, int16_t* minHeight,
                         int16_t* maxHeight);
void ClearMovedSides(Handle first);
// The object's rectangle after the side keyed `key` moved by delta.
bool AdjustObjectForSide(const FreeSpaceList& list, int16_t key, FormWindow* window, Handle object, Rect* out,
                         int16_t delta);
// Moves and grows the objects of a chain after the window grew by (dh, dv).
void ResizeFormObjects(Handle first, int16_t dh, int16_t dv, FormWindow* window, bool redraw);
// Moves a splitter by delta within its limits; answers the delta applied.
int16_t MoveSplitter(Handle splitter, FormWindow* window, int16_t delta);
// Interactive dragging of splitters is not part of this system: no movement.
int16_t TrackSplitter(Handle splitter, FormWindow* window);
// The object's rectangle (hidden: shifted) lies within the area.
bool ObjectInArea(Handle object, const Rect& area);
