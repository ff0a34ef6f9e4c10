/*
 * Works out how a form's objects shift and stretch when the window changes size or a splitter
 * moves, and how far those edges may go. BuildRegions starts from one rectangle and cuts each
 * visible splitter of one orientation out of it; every region side carries a key naming the window
 * edge or splitter that bounds it. AdjustObjectForSide then applies a distance to an object
 * through the regions that carry the moving key, and MoveFormObject takes the result. The sides
 * already moved are kept in each object's resizeSides, so ClearMovedSides must run before each
 * pass. SideLimits and NarrowSideLimits supply the bounds for MoveSplitter and
 * GetWindowSizeLimits.
 */
#include "forms/runtime/form_resizing.h"

#include <algorithm>

#include "forms/model/form_object.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_object_services.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr int16_t kOpenLimit = 32767;
constexpr int16_t kUnboundedEdge = 32000;
constexpr uint8_t kSplitterAction = 16;
constexpr uint8_t kSplitterDisplayType = 29;

Handle ResizeNext(Handle object) { return HandleFromBits(ObjectHead(object)->next); }

// The rectangle the resizing sees: the stored one, where a hidden object's
// already lies far up and left.
Rect ResizeRectOf(Handle object) { return ObjectRect(object); }

bool IsWindowEdgeKey(int16_t key) { return key == kRightEdgeKey || key == kBottomEdgeKey; }

bool ResizeSameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// NarrowSideLimits uses this to keep room for a scroll bar. Display types 10 and 11 answer false
// before their scroll bar fields are looked at.
bool HasOwnScrollBar(Handle object) {
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField) return ObjectScrollBar(object) != nullptr;
  if (kind != kObjVariable || HandleByteSize(object) < int32_t(sizeof(VariableObject))) return false;
  const VariableObject* v = ObjectAs<VariableObject>(object);
  if (v->displayType == 10 || v->displayType == 11) return false;
  return v->hasScrollBar != 0 || ObjectScrollBar(object) != nullptr;
}

// One side of the rectangle, when allowed and not yet moved this time.
void ResizeMoveSide(uint8_t* moved, uint8_t allowed, uint8_t side, int16_t* edge, int16_t delta) {
  // An object can touch several regions with the same key; the moved bit makes the distance count
  // once per side. A side that is not allowed stays unmarked, so another region may still move it
  // in the same pass.
  if (!(allowed & side) || (*moved & side)) return;
  *edge = int16_t(*edge + delta);
  *moved |= side;
}

void ApplySideMove(uint8_t* moved, Rect* r, int16_t key, int16_t delta, const FreeSpaceRegion& region,
                   uint8_t flags, uint8_t allowed) {
  // Leaving here also keeps the sides unmarked, since ResizeMoveSide would mark them even for a
  // distance of 0.
  if (delta == 0) return;
  // Moving wins over growing when both flags are set.
  const bool movesH = flags & kResizeMovesH, growsH = !movesH && (flags & kResizeGrowsH);
  const bool movesV = flags & kResizeMovesV, growsV = !movesV && (flags & kResizeGrowsV);
  if (key == region.rightKey) {
    // The region's far edge moves: an object that moves follows it whole, one that grows follows
    // with its right side, and an unflagged one stays. With a distance of 20, an object at 40..90
    // becomes 60..110, 40..110 or stays 40..90.
    if (movesH) {
      ResizeMoveSide(moved, allowed, kMovedLeft, &r->left, delta);
      ResizeMoveSide(moved, allowed, kMovedRight, &r->right, delta);
    } else if (growsH) {
      ResizeMoveSide(moved, allowed, kMovedRight, &r->right, delta);
    }
  } else if (key == region.leftKey) {
    // The region's near edge moves, so the roles turn round: an unflagged object keeps its
    // distance from that edge and shifts whole, a growing one gives or takes space on its left,
    // and a moving one, tied to the far edge, stays. With a distance of 20, 200..260 becomes
    // 220..280, 220..260 or stays 200..260.
    if (!movesH && !growsH) {
      ResizeMoveSide(moved, allowed, kMovedLeft, &r->left, delta);
      ResizeMoveSide(moved, allowed, kMovedRight, &r->right, delta);
    } else if (growsH) {
      ResizeMoveSide(moved, allowed, kMovedLeft, &r->left, delta);
    }
  } else if (key == region.bottomKey) {
    if (movesV) {
      ResizeMoveSide(moved, allowed, kMovedTop, &r->top, delta);
      ResizeMoveSide(moved, allowed, kMovedBottom, &r->bottom, delta);
    } else if (growsV) {
      ResizeMoveSide(moved, allowed, kMovedBottom, &r->bottom, delta);
    }
  } else if (key == region.topKey) {
    if (!movesV && !growsV) {
      ResizeMoveSide(moved, allowed, kMovedTop, &r->top, delta);
      ResizeMoveSide(moved, allowed, kMovedBottom, &r->bottom, delta);
    } else if (growsV) {
      ResizeMoveSide(moved, allowed, kMovedTop, &r->top, delta);
    }
  }
}

// Finds which corners of the object lie in the region and lets only the matching sides move, so an
// object reaching across a splitter is not dragged as a whole. With no corner inside, the region
// has no effect on it.
void ApplySideMoveByCorners(uint8_t* moved, Rect* r, int16_t key, int16_t delta, const FreeSpaceRegion& region,
                            uint8_t flags) {
  // The corner tests use a tidied copy: sides in order and at least 1 wide and high, so that right
  // - 1 never falls left of left. The distance is still applied to the rectangle as it stands.
  Rect n = *r;
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  if (n.right == n.left) n.right = int16_t(n.left + 1);
  if (n.bottom == n.top) n.bottom = int16_t(n.top + 1);
  const Rect& g = region.rect;
  const bool tl = PointInFormRect(Point{n.top, n.left}, g);
  const bool tr = PointInFormRect(Point{n.top, int16_t(n.right - 1)}, g);
  const bool bl = PointInFormRect(Point{int16_t(n.bottom - 1), n.left}, g);
  const bool br = PointInFormRect(Point{int16_t(n.bottom - 1), int16_t(n.right - 1)}, g);
  // A fixed side stays, except for the window's own right and bottom edges.
  const uint8_t all = kMovedLeft | kMovedRight | kMovedTop | kMovedBottom;
  // The side opposite the contained pair is outside the region and held still: with just the two
  // top corners inside, the bottom stays. For the window's right and bottom edges no side is held,
  // so such an object still moves or grows with the window.
  auto fixing = [&](uint8_t side) { return IsWindowEdgeKey(key) ? all : uint8_t(all & ~side); };
  if (tl && tr) {
    ApplySideMove(moved, r, key, delta, region, flags, bl && br ? all : fixing(kMovedBottom));
  } else if (tl && bl && !tr) {
    ApplySideMove(moved, r, key, delta, region, flags, fixing(kMovedRight));
  } else if (!tl && bl && br) {
    ApplySideMove(moved, r, key, delta, region, flags, fixing(kMovedTop));
  } else if (!tl && !bl && tr && br) {
    ApplySideMove(moved, r, key, delta, region, flags, fixing(kMovedLeft));
  } else if (tl) {
    // From here no two neighbouring corners are inside, and just the two sides that meet at the
    // found corner may move. If two opposite corners are inside, the top one decides.
    ApplySideMove(moved, r, key, delta, region, flags, kMovedTop | kMovedLeft);
  } else if (tr) {
    ApplySideMove(moved, r, key, delta, region, flags, kMovedTop | kMovedRight);
  } else if (br) {
    ApplySideMove(moved, r, key, delta, region, flags, kMovedBottom | kMovedRight);
  } else if (bl) {
    ApplySideMove(moved, r, key, delta, region, flags, kMovedBottom | kMovedLeft);
  }
}

bool CarriesKey(const FreeSpaceRegion& region, int16_t key) {
  return region.topKey == key || region.leftKey == key || region.bottomKey == key || region.rightKey == key;
}

int16_t BuildRegions(Handle first, FreeSpaceList* list, FormWindow* window, const Rect* area, Handle splitter,
                     bool vertical, bool unbounded, bool windowLimits) {
  list->regions.clear();
  Rect a{0, 0, 0, 0};
  if (area) {
    a = *area;
  } else if (window && window->window) {
    a = window->window->port.portRect;
    if (window->withScrollBars) {
      a.right = int16_t(a.right - kFormScrollBarWidth);
      a.bottom = int16_t(a.bottom - kFormScrollBarWidth);
    }
  }
  // An unbounded space replaces whatever area was chosen above. It reaches far enough to hold the
  // rectangles of hidden objects too, which lie 10000 up and left of their place.
  if (unbounded) {
    a = Rect{-kUnboundedEdge, -kUnboundedEdge, kUnboundedEdge, kUnboundedEdge};
  } else {
    const int16_t height = int16_t(a.bottom - a.top), width = int16_t(a.right - a.left);
    // The space starts at 0,0 whatever the origin of the area; only its width and height count.
    a = Rect{0, 0, height, width};
    // GetWindowSizeLimits comes back here through SmallestSize, which passes windowLimits as
    // false. Without that the two would call each other endlessly.
    if (windowLimits && window) {
      int16_t minW = 0, maxW = 0, minH = 0, maxH = 0;
      GetWindowSizeLimits(window, &minW, &maxW, &minH, &maxH);
      a.bottom = maxH;
      a.right = maxW;
    }
  }
  list->regions.push_back(FreeSpaceRegion{a, kTopEdgeKey, kLeftEdgeKey, kBottomEdgeKey, kRightEdgeKey});
  bool orientation = vertical;
  // A given splitter overrides the `vertical` argument. If the object is no splitter, IsSplitter
  // leaves `orientation` as it was.
  if (splitter) IsSplitter(splitter, &orientation);
  int16_t number = 0, found = 0;
  for (Handle o = first; o; o = ResizeNext(o)) {
    bool v = false;
    // Splitters are numbered from 1 in chain order, counting just the visible ones of this
    // orientation, so a number is good only for the list it was built with. The answer stays 0
    // when `splitter` is null, hidden or not in the chain.
    if (ObjectIsHidden(o) || !IsSplitter(o, &v) || v != orientation) continue;
    ++number;
    if (o == splitter) found = number;
    SubtractSplitter(list, number, ObjectRect(o), orientation);
  }
  return found;
}

// A strip one unit thick just past the area's right or bottom edge, standing in for a splitter
// there: an area of width 300 gives 300..301.
Rect EdgeStrip(const Rect& area, bool vertical) {
  return vertical ? Rect{area.top, area.right, area.bottom, int16_t(area.right + 1)}
                  : Rect{area.bottom, area.left, int16_t(area.bottom + 1), area.right};
}

// The smallest width (vertical) or height the objects allow.
int16_t SmallestSize(FormWindow* window, const Rect& area, bool vertical) {
  FreeSpaceList list;
  BuildRegions(window->objects, &list, window, &area, nullptr, vertical, false, false);
  const int16_t key = vertical ? kRightEdgeKey : kBottomEdgeKey;
  int16_t low = 0, high = 0;
  SideLimits(list, key, &low, &high);
  NarrowSideLimits(window, vertical, EdgeStrip(list.regions.front().rect, vertical), key, &low, &high);
  return std::max<int16_t>(low, 0);
}

}  // namespace

// Writes `vertical` only when it answers true. Taller than wide means vertical, so 6 by 200 is
// vertical, while a square counts as horizontal.
bool IsSplitter(Handle object, bool* vertical) {
  if (!object || !*object || ObjectHead(object)->kind != kObjVariable ||
      HandleByteSize(object) < int32_t(sizeof(VariableObject)))
    return false;
  const VariableObject* v = ObjectAs<VariableObject>(object);
  bool splitter = v->displayType == kSplitterDisplayType;
  switch (v->displayType) {
    case 2: case 7: case 8: case 18: case 27: case 28: splitter = splitter || v->action == kSplitterAction; break;
    default: break;
  }
  if (splitter && vertical) {
    const Rect& r = v->head.rect;
    *vertical = (r.right - r.left) < (r.bottom - r.top);
  }
  return splitter;
}

int16_t BuildFreeSpace(Handle first, FreeSpaceList* list, FormWindow* window, const Rect* area, Handle splitter,
                       bool vertical, bool unbounded) {
  return BuildRegions(first, list, window, area, splitter, vertical, unbounded, true);
}

void SubtractSplitter(FreeSpaceList* list, int16_t n, const Rect& s, bool vertical) {
  auto& regions = list->regions;
  // Walking from the last region down lets pieces be appended and the current region erased
  // without disturbing the indices still to visit; pieces of this splitter are not cut again by
  // it.
  for (size_t k = regions.size(); k-- > 0;) {
    // A copy, because the erase below removes the element while its rectangle and keys are still
    // needed for the pieces.
    const FreeSpaceRegion region = regions[k];
    if (!RectsMeet(region.rect, s)) continue;
    const Rect i = IntersectRects(region.rect, s);
    const Rect& g = region.rect;
    regions.erase(regions.begin() + std::ptrdiff_t(k));
    auto add = [&](const Rect& r, int which, int16_t key) {
      if (!RectHasArea(r)) return;
      FreeSpaceRegion piece = region;
      piece.rect = r;
      switch (which) {
        case 0: piece.topKey = key; break;
        case 1: piece.leftKey = key; break;
        case 2: piece.bottomKey = key; break;
        default: piece.rightKey = key; break;
      }
      regions.push_back(piece);
    };
    // The sides facing the splitter's direction of travel get +n, those at its two ends -n. A move
    // looks for +n, so regions that merely touch an end do not follow.
    const int16_t plus = n, minus = int16_t(-n);
    if (vertical) {
      // The pieces above and below keep the full width, those beside are cut to the splitter's
      // height. In a region 300 wide and 100 high, a splitter at 100..106 from 20 down to 100
      // leaves 0..20 across the full width, then 0..100 and 106..300 beside it; the empty piece
      // below is dropped.
      add(Rect{g.top, g.left, i.top, g.right}, 2, minus);
      add(Rect{i.top, g.left, i.bottom, i.left}, 3, plus);
      add(Rect{i.top, i.right, i.bottom, g.right}, 1, plus);
      add(Rect{i.bottom, g.left, g.bottom, g.right}, 0, minus);
    } else {
      // Here the left and right pieces keep the full height, and those above and below are cut to
      // the splitter's width.
      add(Rect{g.top, i.left, i.top, i.right}, 2, plus);
      add(Rect{g.top, g.left, g.bottom, i.left}, 3, minus);
      add(Rect{g.top, i.right, g.bottom, g.right}, 1, minus);
      add(Rect{i.bottom, i.left, g.bottom, i.right}, 0, plus);
    }
  }
}

// A side may travel to the opposite side of each region it bounds, and the tightest region
// decides. A splitter between regions 0..100 and 106..300 gets low 0 and high 300: low bounds its
// near edge, high its far one. A direction without a region stays at the open limit.
void SideLimits(const FreeSpaceList& list, int16_t key, int16_t* low, int16_t* high) {
  int16_t lo = -kOpenLimit, hi = kOpenLimit;
  for (const FreeSpaceRegion& r : list.regions) {
    if (r.topKey == key) hi = std::min(hi, r.rect.bottom);
    if (r.leftKey == key) hi = std::min(hi, r.rect.right);
    if (r.bottomKey == key) lo = std::max(lo, r.rect.top);
    if (r.rightKey == key) lo = std::max(lo, r.rect.left);
  }
  *low = lo;
  *high = hi;
}

// The object must lie wholly inside, with touching edges allowed, so an object is always in an
// area equal to its own rectangle. MoveSplitter relies on this to move the splitter itself.
bool ObjectInArea(Handle object, const Rect& area) {
  const Rect r = ResizeRectOf(object);
  return r.left >= area.left && r.right <= area.right && r.top >= area.top && r.bottom <= area.bottom;
}

// Tightens the limits from SideLimits by the objects lying wholly between the side and each limit.
// A null window leaves them unchanged.
void NarrowSideLimits(FormWindow* window, bool vertical, const Rect& side, int16_t key, int16_t* low,
                      int16_t* high) {
  if (!window) return;
  const bool windowKey = vertical ? (key == kLeftEdgeKey || key == kRightEdgeKey)
                                  : (key == kTopEdgeKey || key == kBottomEdgeKey);
  // Horizontal reading; the vertical case swaps the axes.
  const uint8_t moveBit = vertical ? kResizeMovesH : kResizeMovesV;
  const uint8_t growBit = vertical ? kResizeGrowsH : kResizeGrowsV;
  auto lowOf = [&](const Rect& r) { return vertical ? r.left : r.top; };
  auto highOf = [&](const Rect& r) { return vertical ? r.right : r.bottom; };
  auto zone = [&](int16_t from, int16_t to) {
    return vertical ? Rect{-kOpenLimit, from, kOpenLimit, to} : Rect{from, -kOpenLimit, to, kOpenLimit};
  };
  // `best` is kept apart from *low, so the zone and the sums use the same starting limit for each
  // object and chain order does not matter. It is 32 bits wide because sums with the open limits
  // can leave the 16-bit range before the clamp.
  int32_t best = *low;
  bool scrollBar = false;
  for (Handle o = window->objects; o; o = ResizeNext(o)) {
    if (ObjectIsHidden(o) || ObjectHead(o)->kind == kObjFormHeader || !ObjectInArea(o, zone(*low, lowOf(side))))
      continue;
    const Rect r = ResizeRectOf(o);
    const uint8_t flags = ObjectHead(o)->objectFlag;
    int32_t candidate;
    if (flags & moveBit) {
      // The object travels with the side and may go until it meets the low limit. With low 0, a
      // side at 300..306 and an object at 250..290, the side can go down to 56, which puts the
      // object's left at 6.
      candidate = *low + highOf(side) - lowOf(r);
      scrollBar = scrollBar || HasOwnScrollBar(o);
    } else if (flags & growBit) {
      // The object shrinks as the side comes closer, so the side may travel by its width: with the
      // side at 300 and an object at 250..290, the limit is 260.
      candidate = lowOf(side) - (highOf(r) - lowOf(r));
      scrollBar = scrollBar || HasOwnScrollBar(o);
    } else {
      // An object that stays put stops a splitter at its far edge but a window edge at its near
      // edge, so the window may cover it: 120..200 gives 200 for a splitter and 120 for a window
      // edge.
      candidate = windowKey ? lowOf(r) : highOf(r);
    }
    best = std::max(best, candidate);
  }
  if (scrollBar) best += kFormScrollBarWidth;
  const int16_t newLow = int16_t(std::clamp<int32_t>(best, -kOpenLimit, kOpenLimit));
  // The high side mirrors the low one with the roles exchanged: beyond the side, objects that move
  // are the ones standing still, and unflagged ones are pushed along. With high 500, a side at
  // 300..306 and an unflagged object at 310..360, the limit is 440.
  best = *high;
  scrollBar = false;
  for (Handle o = window->objects; o; o = ResizeNext(o)) {
    if (ObjectIsHidden(o) || ObjectHead(o)->kind == kObjFormHeader || !ObjectInArea(o, zone(highOf(side), *high)))
      continue;
    const Rect r = ResizeRectOf(o);
    const uint8_t flags = ObjectHead(o)->objectFlag;
    int32_t candidate;
    if (flags & moveBit) {
      candidate = lowOf(r);
    } else if (flags & growBit) {
      candidate = highOf(side) + (highOf(r) - lowOf(r));
      scrollBar = scrollBar || HasOwnScrollBar(o);
    } else {
      candidate = *high + lowOf(side) - highOf(r);
      scrollBar = scrollBar || HasOwnScrollBar(o);
    }
    best = std::min(best, candidate);
  }
  // The scroll bar's width is taken off once, however many objects on this side have one.
  if (scrollBar) best -= kFormScrollBarWidth;
  *high = int16_t(std::clamp<int32_t>(best, -kOpenLimit, kOpenLimit));
  *low = newLow;
}

// `window` must not be null. Unless the window resizes its objects, its stored limits are used and
// only made relative to the port's origin.
void GetWindowSizeLimits(FormWindow* window, int16_t* minWidth, int16_t* maxWidth, int16_t* minHeight,
                         int16_t* maxHeight) {
  int16_t minW = window->minWidth, maxW = window->maxWidth, minH = window->minHeight, maxH = window->maxHeight;
  const Rect port = window->window ? window->window->port.portRect : window->layoutRect;
  if (window->resizingObjects) {
    Rect area{0, 0, int16_t(port.bottom - port.top), int16_t(port.right - port.left)};
    if (window->withScrollBars) {
      area.right = int16_t(area.right - kFormScrollBarWidth);
      area.bottom = int16_t(area.bottom - kFormScrollBarWidth);
    }
    // The area was measured without the scroll bars, so their width goes back on to give a size
    // for the whole window.
    const int16_t extra = window->withScrollBars ? kFormScrollBarWidth : 0;
    const int16_t smallestW = int16_t(SmallestSize(window, area, true) + extra);
    const int16_t smallestH = int16_t(SmallestSize(window, area, false) + extra);
    if (window->resizableWidth) {
      minW = std::max(window->minWidth, smallestW);
      maxW = window->maxWidth;
    } else {
      // A fixed width has equal minimum and maximum, taken from the layout, unless the objects
      // need more: a layout of 400 with a smallest width of 430 gives 430 for both.
      minW = maxW = int16_t(window->layoutRect.right - window->layoutRect.left);
      minW = std::max(minW, smallestW);
    }
    maxW = std::max(maxW, smallestW);
    if (window->resizableHeight) {
      minH = std::max(window->minHeight, smallestH);
      maxH = window->maxHeight;
    } else {
      minH = maxH = int16_t(window->layoutRect.bottom - window->layoutRect.top);
      minH = std::max(minH, smallestH);
    }
    maxH = std::max(maxH, smallestH);
  }
  auto relative = [](int16_t value, int16_t origin, bool maximum) {
    // A maximum of 32000 or more means no limit and is kept as it is; taking the origin off could
    // make it look like a real one. With an origin of 10, 500 becomes 490 and 32000 stays 32000.
    return maximum && value >= kUnboundedEdge ? value : int16_t(value - origin);
  };
  minW = relative(minW, port.left, false);
  maxW = relative(maxW, port.left, true);
  minH = relative(minH, port.top, false);
  maxH = relative(maxH, port.top, true);
  *minWidth = minW;
  *maxWidth = std::max(maxW, minW);
  *minHeight = minH;
  *maxHeight = std::max(maxH, minH);
}

void ClearMovedSides(Handle first) {
  for (Handle o = first; o; o = ResizeNext(o)) ObjectHead(o)->resizeSides = 0;
}

// Answers whether the object should be moved, and writes `out` in either case when it is not null.
// The moved sides are stored in the object even when the answer is false.
bool AdjustObjectForSide(const FreeSpaceList& list, int16_t key, FormWindow*, Handle object, Rect* out,
                         int16_t delta) {
  const Rect before = ResizeRectOf(object);
  Rect r = before;
  uint8_t moved = ObjectHead(object)->resizeSides;
  const uint8_t flags = ObjectHead(object)->objectFlag;
  // The rectangle carries over from region to region, so corners are tested against what earlier
  // regions have already made of it.
  for (size_t k = list.regions.size(); k-- > 0;) {
    const FreeSpaceRegion& region = list.regions[k];
    if (CarriesKey(region, key)) ApplySideMoveByCorners(&moved, &r, key, delta, region, flags);
  }
  ObjectHead(object)->resizeSides = moved;
  // The result is where the object would appear (MoveFormObject keeps a
  // hidden one's offset).
  if (out) *out = ObjectIsHidden(object) ? ShiftedRect(r, kHiddenObjectShift, kHiddenObjectShift) : r;
  if (ResizeSameRect(r, before)) return false;
  // A splitter may not turn a rectangle inside out, but a window edge may. A growing object 50
  // wide in a window made 80 narrower ends at -30, and making the window 80 wider brings back 50.
  if (!IsWindowEdgeKey(key) && (r.right < r.left || r.bottom < r.top)) return false;
  return true;
}

void ResizeFormObjects(Handle first, int16_t dh, int16_t dv, FormWindow* window, bool redraw) {
  if (!window || !window->window) return;
  const Rect port = window->window->port.portRect;
  Rect area{0, 0, int16_t(port.bottom - port.top - dv), int16_t(port.right - port.left - dh)};
  FreeSpaceList list;
  if (dh != 0) {
    // Only vertical splitters divide the space in this pass, so an object beside one on its left
    // has that splitter as its right key and ignores the window's edge, while those on its right
    // respond.
    BuildFreeSpace(first, &list, window, &area, nullptr, true, true);
    ClearMovedSides(first);
    for (Handle o = first; o; o = ResizeNext(o)) {
      Rect r;
      if (AdjustObjectForSide(list, kRightEdgeKey, window, o, &r, dh)) MoveFormObject(window, o, r, redraw);
    }
  }
  area.right = int16_t(area.right + dh);
  if (dv != 0) {
    // The space is built again from horizontal splitters at the positions the first pass left, and
    // the moved sides are cleared so that each pass counts its own.
    BuildFreeSpace(first, &list, window, &area, nullptr, false, true);
    ClearMovedSides(first);
    for (Handle o = first; o; o = ResizeNext(o)) {
      Rect r;
      if (AdjustObjectForSide(list, kBottomEdgeKey, window, o, &r, dv)) MoveFormObject(window, o, r, redraw);
    }
  }
}

int16_t TrackSplitter(Handle, FormWindow*) { return 0; }

int16_t MoveSplitter(Handle splitter, FormWindow* window, int16_t delta) {
  if (!window || !window->window) return 0;
  FreeSpaceList list;
  const int16_t number = BuildFreeSpace(window->objects, &list, window, nullptr, splitter, false, false);
  // A number of 0 means the object is not a visible splitter of this window's chain, and nothing
  // is moved.
  if (number == 0) return 0;
  ClipSaver saver;
  SetCurrentPort(&window->window->port);
  const Rect port = window->window->port.portRect;
  ClipToRect(&port);
  bool vertical = false;
  IsSplitter(splitter, &vertical);
  // Keep this copy of the old rectangle: the last loop finds what travels with the splitter by it,
  // and the splitter's own rectangle changes during that loop.
  const Rect s = ObjectRect(splitter);
  if (vertical || !window->listMode) {
    int16_t low = 0, high = 0;
    SideLimits(list, number, &low, &high);
    NarrowSideLimits(window, vertical, s, number, &low, &high);
    if (delta == 0) {
      delta = TrackSplitter(splitter, window);
    } else if (vertical) {
      // With the splitter at 100..106 and a low of 50, a distance of -80 is cut to -50. The upper
      // check runs second, so it wins if both limits cannot be met.
      if (s.left + delta < low) delta = int16_t(low - s.left);
      const int16_t limit = std::min(high, port.right);
      if (s.right + delta > limit) delta = int16_t(limit - s.right);
    } else {
      if (s.top + delta < low) delta = int16_t(low - s.top);
      const int16_t limit = std::min(high, port.bottom);
      if (s.bottom + delta > limit) delta = int16_t(limit - s.bottom);
    }
  }
  if (delta != 0) {
    ClearMovedSides(window->objects);
    for (Handle o = window->objects; o; o = ResizeNext(o)) {
      Rect r;
      if (!AdjustObjectForSide(list, number, window, o, &r, delta)) continue;
      const Rect before = ShiftedRect(ObjectRect(o), -window->scrollH, -window->scrollV);
      // The old place is marked for redrawing before the move and the new one after it, both
      // corrected for the scroll position.
      InvalidateInCurrentPort(&before);
      MoveFormObject(window, o, r, true);
      const Rect after = ShiftedRect(ObjectRect(o), -window->scrollH, -window->scrollV);
      InvalidateInCurrentPort(&after);
    }
    // Objects lying wholly on the splitter's old rectangle, itself included, shift by the full
    // distance. The regions have the splitter cut out, so the loop above does not carry these.
    for (Handle o = window->objects; o; o = ResizeNext(o)) {
      if (!ObjectInArea(o, s)) continue;
      const Rect r = ObjectRect(o);
      MoveFormObject(window, o, vertical ? ShiftedRect(r, delta, 0) : ShiftedRect(r, 0, delta), true);
    }
  }
  if (window->listMode) {
    InvalidateInCurrentPort(&port);
  } else {
    if (ControlRecord* v = FormControl(window->vScrollBar)) {
      // The scroll range becomes the current value plus what still hangs below the content: at
      // value 40, with objects down to 500 and content to 420, the maximum is 120. When nothing
      // hangs over, the maximum equals the value, so the present position stays reachable.
      const int32_t over = std::max<int32_t>(0, GetFormObjectsBottom(window->objects) - window->contentRect.bottom);
      SetControlRecordMaximum(v, int16_t(std::min<int32_t>(32767, v->value + over)));
    }
    if (ControlRecord* h = FormControl(window->hScrollBar)) {
      const int32_t over = std::max<int32_t>(0, GetFormObjectsRight(window->objects) - window->contentRect.right);
      SetControlRecordMaximum(h, int16_t(std::min<int32_t>(32767, h->value + over)));
    }
  }
  return delta;
}
