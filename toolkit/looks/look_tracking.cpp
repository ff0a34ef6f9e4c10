// Mouse tracking shared by the looks: following the mouse in and out of a
// part, and the picture buttons and grids, which every look tracks alike.
#include <algorithm>

#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "toolkit/looks/look_drawing.h"
#include "toolkit/looks/look_tracking.h"

namespace looks {

namespace {

bool FarOutside(Point pt, const Rect& r) {
  return pt.h < r.left - 5 || pt.h >= r.right + 5 || pt.v < r.top - 5 || pt.v >= r.bottom + 5;
}

}  // namespace

bool FollowMouse(const Rect& r, const std::function<void(bool)>& show, const FollowOptions& options) {
  Point start;
  GetMousePoint(&start);
  const uint32_t startTicks = CurrentTicks();
  bool inside = Inside(start, r);
  Point pt = start;
  while (MouseStillDown()) {
    GetMousePoint(&pt);
    if (options.nearOnly && FarOutside(pt, r)) return false;
    if (options.holdEndsInside && std::abs(pt.h - start.h) <= 2 && std::abs(pt.v - start.v) <= 2 &&
        CurrentTicks() - startTicks > DoubleClickTicks())
      return true;
    bool now = Inside(pt, r);
    if (now != inside) {
      inside = now;
      show(inside);
    }
  }
  GetMousePoint(&pt);
  return Inside(pt, r);
}

void TrackPictureButton(LookPart* part, const std::function<void(bool pressed)>& draw) {
  const bool staysDown = (part->state2 & 1) != 0;
  const bool wasDown = part->value != 0;
  if (staysDown && (part->state2 & 2)) {
    part->value = 1;
    if (!wasDown) {
      draw(true);
      InvalRect(&part->bounds);
    }
    part->result = 1;
    return;
  }
  const bool target = staysDown ? true : !wasDown;
  if (target != wasDown) draw(target);
  FollowOptions options;
  options.nearOnly = (part->state & kLookPictureNearOnly) != 0;
  options.holdEndsInside = staysDown;
  bool shown = target;
  bool inside = FollowMouse(part->bounds, [&](bool in) {
    bool want = in ? target : wasDown;
    if (want != shown) draw(want);
    shown = want;
  }, options);
  if (inside) {
    part->value = target ? 1 : 0;
    part->result = 1;
  } else if (shown != wasDown) {
    draw(wasDown);
  }
}

void TrackPictureGrid(LookPart* part, bool lessOne, const std::function<void(int16_t, bool)>& drawCell) {
  // The grid's bounds come in form coordinates; the mouse and the cells drawn
  // meanwhile are where the scrolled form shows them. The caller's bounds
  // come back as they were.
  const Rect given = part->bounds;
  part->bounds = Moved(given, FormScrollOffset.h, FormScrollOffset.v);
  int16_t columns = 0, rows = 0;
  GridSize(part->text, &columns, &rows);
  const int16_t start = part->value;
  int16_t shown = start;
  Point pt;
  auto follow = [&]() {
    GetMousePoint(&pt);
    int16_t cell = GridCellAt(part->bounds, columns, rows, pt, lessOne);
    if (cell == shown) return cell;
    if (shown >= 1) drawCell(shown, false);
    if (cell >= 1) drawCell(cell, true);
    shown = cell;
    return cell;
  };
  int16_t cell = follow();
  while (MouseStillDown()) cell = follow();
  cell = follow();
  part->value = cell;
  part->result = cell != start ? 1 : 0;
  part->bounds = given;
}

}  // namespace looks
