/*
 * Follows the mouse for a chart document: it drags out new shapes, lines and polygons, and moves
 * or resizes the selection by mouse or arrow key. The mouse trackers start with WaitForDrag, then
 * loop over host events, converting the pointer to document units and drawing an exclusive-or
 * outline that is erased by drawing it again. The document's objects change after the loop ends,
 * with an undo record for moves, resizes and line ends. Document y grows upward, so a rectangle's
 * top is greater than its bottom. InstallChartTracking puts four entry points into the shared
 * editing call table.
 */
#include "chart/chart_tracking.h"

#include <cstdlib>

#include "chart/chart_editing_calls.h"
#include "chart/chart_host.h"
#include "chart/chart_keys.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_arrange.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_rulers.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_selection_marks.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_services.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"

namespace chart_tracking_detail {

using chart_layout::Put32;
using chart_layout::S16;
using chart_layout::S32;

// In document units, 1024 to the pixel: 8036352 / 1024 = 7848 pixels.
constexpr int32_t kTrackHardLimit = 8036352;
constexpr int32_t kTrackDiagonalRatio = 39321;  // 0.6 in 16.16
// Document units in one pixel at unit zoom; the arrow keys use it as their step when the grid is
// not asked for.
constexpr int32_t kTrackOnePixel = 1024;
// Three pixels at unit zoom. PolygonTool divides it by the zoom so that the target keeps its size
// on the screen.
constexpr int32_t kTrackPolygonTolerance = 3072;
constexpr int32_t kTrackSleepTicks = 2;
// The QuickDraw pen mode patXor: a second identical drawing restores the pixels, so each outline
// must be redrawn with the same coordinates and width to vanish.
constexpr int16_t kTrackXorMode = 10;
constexpr int16_t kTrackCopyMode = 8;
constexpr int16_t kTrackShapeMask = (1 << kMouseDown) | (1 << kMouseUp) | (1 << kKeyDown);
constexpr int16_t kTrackPolygonMask = 62;
constexpr int16_t kTrackUpMask = 1 << kMouseUp;
// Byte offset of the 16-bit angle in an object's record; 0 means the object is not turned.
constexpr int32_t kTrackAngleAt = 28;

// One pass of a loop: the host's wait for the mask. The mouse follows the
// event's point (the pointer's place without an event); *ended when a
// button event came or the host will not wait.
struct TrackEvent {
  EventRecord event{};
  bool came = false;
  bool ended = false;
};

// Waits up to two ticks, so a loop keeps running, and can scroll, while the mouse rests.
TrackEvent TrackPass(int16_t mask, Point* mouse, uint16_t* modifiers) {
  TrackEvent t;
  bool refused = false;
  t.came = ChartWaitNextEvent(mask, &t.event, kTrackSleepTicks, &refused);
  // A refusal ends the loop with the mouse and modifiers left as the last pass set them. Callers
  // tell it from a release by the missing mouse-up event.
  if (refused) {
    t.ended = true;
    return t;
  }
  if (t.came) {
    Point p = t.event.point;
    GlobalToLocalPoint(&p);
    // A key press does not move the tracked point, so typing during a drag cannot make the outline
    // jump.
    if (t.event.kind != kKeyDown) *mouse = p;
    *modifiers = t.event.modifiers;
    t.ended = t.event.kind == kMouseDown || t.event.kind == kMouseUp;
  } else {
    GetMousePoint(mouse);
  }
  return t;
}

// Either source is enough: the keyboard as it is now, or the modifiers of the last event, which
// still count when the key has been let go before the event is handled.
bool ShiftHeld(uint16_t modifiers) { return ShiftDown() || (modifiers & kShiftKey) != 0; }
bool OptionHeld(uint16_t modifiers) { return OptionDown() || (modifiers & kOptionKey) != 0; }

bool SamePoint(Point a, Point b) { return a.h == b.h && a.v == b.v; }

// Without a current port the trackers still follow the mouse and give their result; they just draw
// no feedback.
bool CanDraw() { return CurrentPort() != nullptr; }

// The exclusive-or pen of the feedback, and the pen back.
struct TrackPen {
  PenState saved{};
  bool drawn = false;
  // Each Begin overwrites the saved pen, so a second Begin needs an End before it, or the
  // exclusive-or pen would be saved as the original.
  void Begin(ChartDocument* d, int16_t width) {
    if (!CanDraw()) return;
    SavePenState(&saved);
    SetChartPenWidth(d, width);
    SetPenMode(kTrackXorMode);
    drawn = true;
  }
  // Does nothing when Begin found no port. Otherwise the saved pen comes back and its mode is then
  // set to copy, whatever mode was saved.
  void End() {
    if (!drawn) return;
    RestorePenState(&saved);
    SetPenMode(kTrackCopyMode);
  }
};

void FrameFeedback(ChartDocument* d, const DocRect& r) {
  if (CanDraw()) ChartFrameRect(d, &r);
}
void LineFeedback(ChartDocument* d, const DocPoint& a, const DocPoint& b) {
  if (!CanDraw()) return;
  ChartMoveTo(d, a.x, a.y);
  ChartLineTo(d, b.x, b.y);
}

bool EqualRect(const DocRect& a, const DocRect& b) { return EqualDocRects(&a, &b); }
bool EqualPoint(const DocPoint& a, const DocPoint& b) { return a.x == b.x && a.y == b.y; }

int32_t Clamp(int32_t v, int32_t limit) { return v > limit ? limit : v; }

// Rounds a signed distance to a multiple of the step, which must be above 0. With step 1024, 1536
// gives 1024 because an exact half stays near the anchor, 1537 gives 2048, and -1536 gives -1024.
int32_t RoundFromAnchor(int32_t difference, int32_t step) {
  // Halves go toward the anchor.
  const int32_t magnitude = std::abs(difference);
  int32_t rounded = (magnitude / step) * step;
  // The doubled comparison settles odd steps, where step / 2 is cut down: with step 5 a remainder
  // of 3 rounds up and 2 rounds down.
  if (magnitude - rounded > step / 2 || (magnitude - rounded) * 2 > step) rounded += step;
  return difference < 0 ? -rounded : rounded;
}

// The flag tells the caller to redraw its outline even when the document coordinates have not
// changed.
void ScrollWhenOutside(ChartDocument* d, Point mouse, bool* scrolled) {
  *scrolled = false;
  if (!d->layout.autoScroll) return;
  int32_t dh = 0, dv = 0;
  if (!AutoScrollDelta(d, mouse, &dh, &dv)) return;
  ScrollBy(d, dh, dv);
  *scrolled = true;
}

// Follows a line from the anchor until the button comes up. Shift keeps
// 45 degrees; the end is taken only while the extent stays within the
// limit.
DocPoint TrackLine(ChartDocument* d, const DocPoint& anchor, Point mouse, uint16_t modifiers) {
  DocPoint end = anchor, shown = anchor;
  auto follow = [&](Point at) {
    DocPoint p;
    MouseToDocument(d, at, &p);
    if (ShiftHeld(modifiers)) ConstrainTo45(anchor.x, anchor.y, &p.x, &p.y);
    // An empty rectangle at the anchor, in the order top, left, bottom, right; growing it to the
    // point gives the line's extent.
    const DocRect from{anchor.y, anchor.x, anchor.y, anchor.x};
    // A point too far away is ignored and the last accepted end stays, so the line stops growing
    // but does not jump back.
    if (ExtentWithinLimit(from, p)) end = p;
  };
  follow(mouse);
  LineFeedback(d, anchor, shown = end);
  uint32_t tick = CurrentTicks();
  for (;;) {
    const TrackEvent t = TrackPass(kTrackUpMask, &mouse, &modifiers);
    // The mask lets in mouse-ups alone, so an end without one is the host's refusal: the last
    // accepted end is kept.
    if (t.ended && !(t.came && t.event.kind == kMouseUp)) break;
    TrackRulerMarkers(d, mouse);
    bool scrolled = false;
    ScrollWhenOutside(d, mouse, &scrolled);
    follow(mouse);
    // Redraws at most once per tick to limit flicker. The final pass skips that wait so that the
    // outline matches the end that is returned.
    if ((scrolled || !EqualPoint(end, shown)) && (CurrentTicks() != tick || t.ended)) {
      LineFeedback(d, anchor, shown);
      LineFeedback(d, anchor, shown = end);
      tick = CurrentTicks();
    }
    if (t.ended) break;
  }
  // Takes the last outline away. It must use shown, the point last drawn, to cancel the right
  // pixels.
  LineFeedback(d, anchor, shown);
  return end;
}

// A line gets the pen and arrowheads; other kinds get the pen and a fill, since the arrowhead byte
// is written to line records alone.
void ApplyDefaultStyles(ChartDocument* d, Handle object) {
  StoreLineStyle(SlotIn(object, kShapePen), DefaultLineStyleOf(d));
  if (ObjectKind(object) == kLineKind) {
    SlotIn(object, 0)[kLineArrow] = DefaultArrowheads(d);
  } else {
    StoreFillStyle(SlotIn(object, kShapeFill), DefaultFillStyleOf(d));
  }
}

// A default line style of kind 0 is tracked with a one-pixel pen so that the line being dragged
// can still be seen.
int16_t TrackingPenWidth(ChartDocument* d) {
  const LineStyle style = DefaultLineStyleOf(d);
  return style.kind == 0 ? int16_t(kTrackOnePixel) : style.width;
}

// A new object wholly off the page goes again, with error 23.
int16_t KeepOnPage(ChartDocument* d, Handle* object) {
  if (*object == nullptr || ObjectTouchesPage(d, *object)) return 0;
  // The area is invalidated first, while the object still exists to give its bounds.
  InvalidateObject(d, *object);
  DisposeChartObject(d, object);
  FailOffPage(d);
  return kChartOffPage;
}

bool IsRotated(Handle object) { return S16(SlotIn(object, 0), kTrackAngleAt) != 0; }

Handle GroupMembersOf(Handle group) { return SlotHandle(SlotIn(group, kGroupMemberList)); }

// The smallest room to each side that keeps every object touching the page.
void MoveRoom(ChartDocument* d, Handle list, const DocRect& page, int32_t room[4]) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    // A group with members is judged by its members and not by its own box, so each of them must
    // keep touching the page. An empty group falls through and counts as an object.
    if (ObjectKind(object) == kGroupKind && ListCount(GroupMembersOf(object)) > 0) {
      MoveRoom(d, GroupMembersOf(object), page, room);
      continue;
    }
    const ObjectRect o = GetObjectBounds(d, object);
    const int32_t left = o.right - page.left, right = page.right - o.left;
    const int32_t up = page.top - o.bottom, down = o.top - page.bottom;
    if (left < room[0]) room[0] = left;
    if (right < room[1]) room[1] = right;
    if (up < room[2]) room[2] = up;
    if (down < room[3]) room[3] = down;
  }
}

// Resizing needs no aspect rule: a single object that is not a group, a
// group whose members share its angle, several objects none turned.
bool ResizeIsFree(Handle members) {
  if (ListCount(members) == 1) {
    Handle object = ListEntry(members, 1);
    if (ObjectKind(object) != kGroupKind) return true;
    int16_t common = 0;
    return MembersShareAngle(object, &common) && common == S16(SlotIn(object, 0), kTrackAngleAt);
  }
  // An empty list also gets here and counts as free, so callers test for an empty selection
  // themselves.
  return !AnyObjectRotated(members);
}

DocRect ToDocRect(const ObjectRect& r) { return DocRect{r.top, r.left, r.bottom, r.right}; }
ObjectRect ToObjectRect(const DocRect& r) { return ObjectRect{r.top, r.left, r.bottom, r.right}; }

// The mouse in the object's own axes: a turned single object is tracked
// unturned about its centre.
void ToObjectAxes(ChartDocument* d, Handle object, Point mouse, DocPoint* p) {
  MouseToDocument(d, mouse, p);
  if (object == nullptr || ObjectKind(object) == kGroupKind || !IsRotated(object)) return;
  int32_t cv = 0, ch = 0;
  GetObjectCentre(object, &cv, &ch);
  // Turns the point back by the object's angle, so its distances can be applied to the stored,
  // unturned bounds. GetObjectCentre gives the vertical value first, RotateDocPoint takes the
  // horizontal one first.
  RotateDocPoint(p, ch, cv, -S16(SlotIn(object, 0), kTrackAngleAt));
}

// The target of a resize: the object itself or a temporary group over a
// copy of the selection (*temporary set; the caller disposes its shell).
Handle ResizeTarget(ChartDocument* d, Handle members, bool* temporary) {
  *temporary = false;
  // A single object is returned as it is; it belongs to the document and must not be disposed of
  // by the caller.
  if (ListCount(members) == 1) return ListEntry(members, 1);
  Handle copy = nullptr, group = nullptr;
  if (CopyChartObjectList(d, members, &copy) != 0) return nullptr;
  if (NewGroupObject(d, copy, &group) != 0) {
    // NewGroupObject failed, so the list copy is still ours to free; its shell goes, the objects
    // stay.
    DisposeListShell(&copy);
    return nullptr;
  }
  *temporary = true;
  return group;
}

// The end of a resize: the new bounds kept when the objects touch the page
// (undo kind 6 with the former bounds), else put back with error 23.
int16_t FinishResize(ChartDocument* d, Handle target, Handle members, const DocRect& before, const DocRect& after) {
  // A resize that ends where it began leaves the chart unmodified and the former undo step in
  // place.
  if (EqualRect(before, after)) return 0;
  FinishUndo(d);
  // Invalidates the old area now and the new one at the end, so both places are repainted.
  InvalidateObjects(d, members);
  SetObjectBoundsTo(d, ToObjectRect(after), target);
  bool touches = true;
  // One member off the page is enough to refuse the whole resize.
  for (int32_t n = 1; n <= ListCount(members); ++n) touches = touches && ObjectTouchesPage(d, ListEntry(members, n));
  if (!touches) {
    SetObjectBoundsTo(d, ToObjectRect(before), target);
    UpdateSelectionBounds(d);
    FailOffPage(d);
    return kChartOffPage;
  }
  MarkChartModified(d);
  for (int32_t n = 1; n <= ListCount(members); ++n) MarkChanged(d, ListEntry(members, n));
  d->changeMask |= kRedrawSizes;
  Handle saved = nullptr;
  // When the list cannot be copied the resize still stands, but no undo step is begun for it.
  if (CopyChartObjectList(d, members, &saved) == 0) {
    BeginUndoAction(d, kChartUndoResize);
    d->undo.savedList = saved;
    d->undo.numbers[0] = before.top;
    d->undo.numbers[1] = before.left;
    d->undo.numbers[2] = before.bottom;
    d->undo.numbers[3] = before.right;
  }
  d->lastActionKind = 9;
  UpdateSelectionBounds(d);
  InvalidateObjects(d, members);
  return 0;
}

// A line's record holds the two ends as y then x, four bytes each; end 0 is the first point,
// another value the second. SetLinePoint writes the same layout.
DocPoint LinePoint(Handle line, int16_t end) {
  const int32_t at = end == 0 ? kLineFirst : kLineSecond;
  return DocPoint{S32(SlotIn(line, 0), at), S32(SlotIn(line, 0), at + 4)};
}
void SetLinePoint(Handle line, int16_t end, const DocPoint& p) {
  const int32_t at = end == 0 ? kLineFirst : kLineSecond;
  Put32(SlotIn(line, 0), at, uint32_t(p.y));
  Put32(SlotIn(line, 0), at + 4, uint32_t(p.x));
}

// The editing calls the chart window's tools make.
int16_t TrackingDragSelection(ChartDocument* d, Point point) { return DragMoveSelection(d, point); }

int16_t TrackingNewObject(ChartDocument* d, Point point, Handle* object) {
  // A null object means that there was no prototype to size, and it is not an error.
  if (*object == nullptr) return 0;
  return TrackNewShape(d, object, point);
}

int16_t TrackingNewShape(ChartDocument* d, Point point, int16_t kind, Handle* object) {
  *object = nullptr;
  // Kind 0 draws a line, other kinds a polygon.
  return kind == 0 ? LineTool(d, object, point) : PolygonTool(d, object, point);
}

int16_t TrackingHandle(ChartDocument* d, Point point, uint8_t hitKind, Handle object) {
  HandleHit hit;
  Handle members = SelectionMembers(d);
  // Looks the handle up again to learn which side or vertex was hit, and stops when that handle
  // belongs to another object than the caller's.
  if (FindHandleAt(d, point, members, d->markStyle, &hit) != object) return 0;
  if (hitKind == kHitVertex) {
    if (ObjectKind(object) != kLineKind) return 0;
    // Vertex numbers below 2 mean the line's first end, the rest its second.
    return DragLineEnd(d, object, int16_t(hit.vertex >= 2 ? 1 : 0), point);
  }
  // Side handles resize the whole selection; the object passed on is the one whose handle was hit.
  return ResizeSelection(d, object, point, hit.horizontal, hit.vertical);
}

}  // namespace chart_tracking_detail

using namespace chart_tracking_detail;

// Tells a drag from a click. True as soon as the pointer differs from the click by even one pixel;
// false when the button comes up, or the host refuses, with the pointer still there.
bool WaitForDrag(ChartDocument* d, Point click, Point* mouse) {
  *mouse = click;
  uint16_t modifiers = 0;
  for (;;) {
    const TrackEvent t = TrackPass(kTrackUpMask, mouse, &modifiers);
    // Tested before the end, so a release at another point counts as a drag even when no movement
    // was seen earlier.
    if (!SamePoint(*mouse, click)) return true;
    if (t.ended) return false;
  }
}

void MouseToDocument(ChartDocument* d, Point mouse, DocPoint* out) {
  PixelPointToDoc(d, PackPoint(mouse), out);
  if (d->view.snapToGrid) SnapDocPoint(d, out->x, out->y, &out->x, &out->y);
}

// Snaps the distance from the anchor, not the position itself, so an object that lies off the grid
// moves in whole steps and keeps its offset. A grid step below 1 counts as 1, which also prevents
// a division by zero.
void SnapToGridFrom(ChartDocument* d, int32_t anchorH, int32_t anchorV, int32_t* h, int32_t* v) {
  if (!d->view.snapToGrid) return;
  const int32_t step = d->view.gridStep < 1 ? 1 : d->view.gridStep;
  *h = anchorH + RoundFromAnchor(*h - anchorH, step);
  *v = anchorV + RoundFromAnchor(*v - anchorV, step);
}

// Brings the point to the horizontal, the vertical or a diagonal through the anchor. It is
// diagonal when the two distances differ by less than 0.6 of the larger: 1000 and 500 differ by
// 500, under 600, and become 1000 and 1000; 1000 and 300 differ by 700, and the 300 becomes 0.
void ConstrainTo45(int32_t anchorH, int32_t anchorV, int32_t* h, int32_t* v) {
  // 64-bit values, because the difference of two 32-bit coordinates, and later its product with
  // 65536, may not fit in 32 bits.
  const int64_t dh = std::llabs(int64_t(*h) - anchorH), dv = std::llabs(int64_t(*v) - anchorV);
  const int64_t apart = dh > dv ? dh - dv : dv - dh;
  if (apart * 65536 < kTrackDiagonalRatio * dh || apart * 65536 < kTrackDiagonalRatio * dv) {
    const int64_t side = dh > dv ? dh : dv;
    *h = int32_t(anchorH + (*h < anchorH ? -side : side));
    *v = int32_t(anchorV + (*v < anchorV ? -side : side));
    return;
  }
  if (dh < dv) *h = anchorH;
  else *v = anchorV;
}

namespace chart_tracking_detail {
// Tests the box that would hold both the rectangle and the point, width and height apart; a side
// exactly as long as the limit passes.
bool ExtentWithin(const DocRect& rect, const DocPoint& point, int64_t limit) {
  DocRect r = rect;
  GrowDocRectToPoint(&r, &point);
  return int64_t(r.right) - r.left <= limit && int64_t(r.top) - r.bottom <= limit;
}
}  // namespace chart_tracking_detail

bool ExtentWithinLimit(const DocRect& rect, const DocPoint& point) {
  return ExtentWithin(rect, point, kChartLongestSide);
}
bool ExtentWithinHardLimit(const DocRect& rect, const DocPoint& point) {
  return ExtentWithin(rect, point, kTrackHardLimit);
}

// Spans the rectangle from the anchor to the mouse with sides cut at kChartLongestSide. keepH and
// keepV leave the left and right, or the top and bottom, as the caller had them.
void RectFromDrag(ChartDocument* d, const DocPoint& anchor, Point mouse, bool square, bool shift, bool keepH,
                  bool keepV, DocRect* rect) {
  DocPoint p;
  MouseToDocument(d, mouse, &p);
  int32_t dh = Clamp(int32_t(std::llabs(int64_t(p.x) - anchor.x)), kChartLongestSide);
  int32_t dv = Clamp(int32_t(std::llabs(int64_t(p.y) - anchor.y)), kChartLongestSide);
  // The longer side wins: from anchor 0, 0 to x 3072, y -1024 the square goes from 0 to 3072
  // across and from 0 down to -3072.
  if (square || shift) dh = dv = dh > dv ? dh : dv;
  if (!keepH) {
    rect->left = p.x < anchor.x ? anchor.x - dh : anchor.x;
    rect->right = p.x < anchor.x ? anchor.x : anchor.x + dh;
  }
  if (!keepV) {
    rect->top = p.y > anchor.y ? anchor.y + dv : anchor.y;
    rect->bottom = p.y > anchor.y ? anchor.y : anchor.y - dv;
  }
}

// Takes over the object passed in: it is disposed of after a plain click, for an empty rectangle
// or when it lands off the page. It returns 0 in the first two cases, so the caller must look at
// the handle as well as the result.
int16_t TrackNewShape(ChartDocument* d, Handle* object, Point click) {
  Point mouse;
  if (!WaitForDrag(d, click, &mouse)) {
    DisposeChartObject(d, object);
    return 0;
  }
  FinishUndo(d);
  DocPoint anchor;
  MouseToDocument(d, click, &anchor);
  TrackPen pen;
  pen.Begin(d, 0);
  SuspendDrawing(d);
  bool square = false;
  if (ObjectKind(*object) == kGroupKind) {
    int16_t common = 0;
    // A group whose members differ in angle, or share one that is not 0, is kept square, as is a
    // turned single object.
    square = !MembersShareAngle(*object, &common) || common != 0;
  } else {
    square = IsRotated(*object);
  }
  uint16_t modifiers = 0;
  bool shift = ShiftHeld(modifiers), lockH = false, lockV = false;
  DocRect rect{anchor.y, anchor.x, anchor.y, anchor.x};
  RectFromDrag(d, anchor, mouse, square, shift, false, false, &rect);
  DocRect shown = rect;
  FrameFeedback(d, shown);
  Point last = mouse;
  uint32_t tick = CurrentTicks();
  for (;;) {
    const TrackEvent t = TrackPass(kTrackShapeMask, &mouse, &modifiers);
    if (t.came && t.event.kind == kKeyDown) {
      const uint8_t key = uint8_t(t.event.message & 0xFF);
      // H and V switch a lock on and off during the drag. A lock holds that mouse coordinate at
      // its value from the pass before, so the shape changes along the other axis alone.
      if (key == 'h' || key == 'H') lockH = !lockH;
      if (key == 'v' || key == 'V') lockV = !lockV;
    }
    if (lockH) mouse.h = last.h;
    if (lockV) mouse.v = last.v;
    last = mouse;
    TrackRulerMarkers(d, mouse);
    shift = ShiftHeld(modifiers);
    bool scrolled = false;
    ScrollWhenOutside(d, mouse, &scrolled);
    // Computed after the scroll, since scrolling changes which document point lies under the same
    // pixel.
    RectFromDrag(d, anchor, mouse, square, shift, false, false, &rect);
    if ((scrolled || !EqualRect(rect, shown)) && (CurrentTicks() != tick || t.ended)) {
      FrameFeedback(d, shown);
      FrameFeedback(d, shown = rect);
      tick = CurrentTicks();
    }
    if (t.ended) break;
  }
  FrameFeedback(d, shown);
  pen.End();
  ResumeDrawing(d);
  // A drag that came back to the anchor on one axis leaves no area, so no object is kept.
  if (rect.right - rect.left <= 0 || rect.top - rect.bottom <= 0) {
    DisposeChartObject(d, object);
    return 0;
  }
  SetObjectBoundsTo(d, ToObjectRect(rect), *object);
  return KeepOnPage(d, object);
}

// On a return of 0 with a null object nothing was drawn: a plain click, or an end equal to the
// anchor. The line is made after tracking, so no object has to be undone in those cases.
int16_t LineTool(ChartDocument* d, Handle* object, Point click) {
  *object = nullptr;
  Point mouse;
  if (!WaitForDrag(d, click, &mouse)) return 0;
  FinishUndo(d);
  DocPoint anchor;
  MouseToDocument(d, click, &anchor);
  TrackPen pen;
  pen.Begin(d, TrackingPenWidth(d));
  const DocPoint end = TrackLine(d, anchor, mouse, 0);
  pen.End();
  if (EqualPoint(end, anchor)) return 0;
  if (const int16_t error = NewLineObject(d, anchor, end, object)) return error;
  ApplyDefaultStyles(d, *object);
  return KeepOnPage(d, object);
}

// The first edge may be dragged; further vertices come from single clicks, with a rubber line from
// the last vertex to the mouse. Clicking the last vertex again or pressing Enter ends it open;
// clicking near the first vertex, or Option with Enter, closes it.
int16_t PolygonTool(ChartDocument* d, Handle* object, Point click) {
  *object = nullptr;
  Point mouse;
  const bool dragged = WaitForDrag(d, click, &mouse);
  FinishUndo(d);
  DocPoint anchor;
  MouseToDocument(d, click, &anchor);
  TrackPen pen;
  pen.Begin(d, TrackingPenWidth(d));
  Handle points = nullptr;
  if (const int16_t error = NewPointList(0, &points)) {
    pen.End();
    return error;
  }
  DocPoint current = anchor;
  if (dragged) {
    const DocPoint end = TrackLine(d, anchor, mouse, 0);
    if (EqualPoint(end, anchor)) {
      pen.End();
      DisposeChartHandle(points);
      return 0;
    }
    if (AppendPoint(&anchor, points) != 0 || AppendPoint(&end, points) != 0) {
      pen.End();
      DisposeChartHandle(points);
      return ChartMemoryError();
    }
    current = end;
  }
  // Adds the starting vertex after a plain click. After a drag the end is already in the list and
  // is not added twice.
  if (FindPoint(&current, points) == 0 && AppendPoint(&current, points) != 0) {
    pen.End();
    DisposeChartHandle(points);
    return ChartMemoryError();
  }
  const Fixed zoom = d->view.zoom <= 0 ? kChartUnitZoom : d->view.zoom;
  // With a zoom of 65536 this is 3072 units, with 131072 it is 1536: the same distance on the
  // screen. A zoom of 0 or less was replaced above, so the division holds.
  const int32_t tolerance = int32_t((int64_t(kTrackPolygonTolerance) << 16) / zoom);
  bool closed = false, buttonDown = false;
  uint16_t modifiers = 0;
  DocPoint rubberFrom = current, rubberTo = current;
  if (CanDraw()) ChartFramePolygon(d, false, points);
  LineFeedback(d, rubberFrom, rubberTo);
  uint32_t tick = CurrentTicks();
  for (;;) {
    bool refused = false;
    EventRecord e{};
    const bool came = ChartWaitNextEvent(kTrackPolygonMask, &e, kTrackSleepTicks, &refused);
    if (refused) break;
    Point at = mouse;
    if (came && e.kind != kKeyDown) {
      at = e.point;
      GlobalToLocalPoint(&at);
    } else if (!came) {
      GetMousePoint(&at);
    }
    if (came) modifiers = e.modifiers;
    DocPoint p;
    MouseToDocument(d, at, &p);
    const int16_t count = PointCount(points);
    DocPoint lastVertex{};
    GetPoint(count, &lastVertex, points);
    // Shift constrains the new edge from the last vertex, before the click is compared with the
    // first one.
    if (ShiftHeld(modifiers)) ConstrainTo45(lastVertex.x, lastVertex.y, &p.x, &p.y);
    DocRect bounds{};
    PointListBounds(&bounds, points);
    // Tested against the bounds of the whole polygon so far. A click too far out adds no vertex,
    // and the rubber line stays at its last accepted point.
    const bool within = ExtentWithinLimit(bounds, p);
    bool finished = false;
    if (came && e.kind == kMouseDown) {
      buttonDown = true;
      DocPoint first{};
      GetPoint(1, &first, points);
      // The first vertex can close the polygon once a second one exists. This test comes before
      // the one for the last vertex.
      if (count >= 1 && std::llabs(int64_t(p.x) - first.x) <= tolerance &&
          std::llabs(int64_t(p.y) - first.y) <= tolerance && count >= 2) {
        closed = true;
        finished = true;
      } else if (EqualPoint(p, lastVertex)) {
        finished = true;
      } else if (within) {
        LineFeedback(d, rubberFrom, rubberTo);
        if (CanDraw()) ChartFramePolygon(d, false, points);
        if (AppendPoint(&p, points) != 0) break;
        if (CanDraw()) ChartFramePolygon(d, false, points);
        rubberFrom = rubberTo = p;
        LineFeedback(d, rubberFrom, rubberTo);
      }
    } else if (came && e.kind == kMouseUp) {
      // The button cannot come up twice: the input has ended.
      if (!buttonDown) break;
      buttonDown = false;
    } else if (came && e.kind == kKeyDown) {
      const uint8_t key = uint8_t(e.message & 0xFF);
      if (key == kChartEnterKey) {
        closed = (e.modifiers & kOptionKey) != 0;
        // Enter adds no vertex at the mouse: the rubber line is dropped and the placed vertices
        // make the polygon.
        finished = true;
      } else if (key == 8 || key == 127) {
        // Backspace or Delete takes back the last vertex. The old outline is erased while the list
        // still describes it; with fewer than two vertices left to start from, the tool ends.
        LineFeedback(d, rubberFrom, rubberTo);
        if (CanDraw()) ChartFramePolygon(d, false, points);
        if (count < 2) {
          (void)ResizePointList(int16_t(count > 0 ? count - 1 : 0), points);
          finished = true;
        } else {
          (void)ResizePointList(int16_t(count - 1), points);
          GetPoint(count - 1, &rubberFrom, points);
          rubberTo = rubberFrom;
          if (CanDraw()) ChartFramePolygon(d, false, points);
          LineFeedback(d, rubberFrom, rubberTo);
        }
      }
    } else if (within && !EqualPoint(p, rubberTo) && CurrentTicks() != tick) {
      LineFeedback(d, rubberFrom, rubberTo);
      rubberTo = p;
      LineFeedback(d, rubberFrom, rubberTo);
      tick = CurrentTicks();
    }
    if (finished) break;
  }
  LineFeedback(d, rubberFrom, rubberTo);
  if (CanDraw()) ChartFramePolygon(d, false, points);
  pen.End();
  // Two points or fewer make no polygon. The area they covered is repainted, grown by the pen
  // width and two more pixels, and the list is freed.
  if (PointCount(points) < 3) {
    DocRect bounds{};
    PointListBounds(&bounds, points);
    const int32_t grow = TrackingPenWidth(d) + 2048;
    InsetDocRect(&bounds, -grow, -grow);
    Rect pixels;
    DocRectToPixel(d, &bounds, &pixels);
    InvalidateInContent(d, &pixels);
    DisposeChartHandle(points);
    return 0;
  }
  if (const int16_t error = NewPolygonObject(d, &points, closed, object)) return error;
  ApplyDefaultStyles(d, *object);
  return KeepOnPage(d, object);
}

// Moves the listed objects without checking the page; the callers limit or test the distance
// first. The undo record needs just the list and the distance.
void MoveSelectionWithUndo(ChartDocument* d, int32_t dh, int32_t dv, Handle list) {
  MarkChartModified(d);
  Handle saved = nullptr;
  if (CopyChartObjectList(d, list, &saved) == 0) {
    BeginUndoAction(d, kChartUndoMove);
    d->undo.savedList = saved;
    d->undo.numbers[0] = dh;
    d->undo.numbers[1] = dv;
  } else {
    // Without a list copy the move still happens, and the earlier undo step is closed.
    FinishUndo(d);
  }
  // Marks the old place before the objects leave it; the last line marks the new one.
  InvalidateObjects(d, list);
  MoveObjects(d, dh, dv, list);
  for (int32_t n = 1; n <= ListCount(list); ++n) MarkChanged(d, ListEntry(list, n));
  d->changeMask |= kRedrawPositions;
  UpdateSelectionBounds(d);
  InvalidateObjects(d, list);
}

int16_t DragMoveSelection(ChartDocument* d, Point click) {
  Point mouse;
  if (!WaitForDrag(d, click, &mouse)) return 0;
  FinishUndo(d);
  Handle members = SelectionMembers(d);
  if (ListCount(members) == 0) return 0;
  bool temporary = false;
  Handle group = nullptr;
  {
    Handle copy = nullptr;
    if (const int16_t error = CopyChartObjectList(d, members, &copy)) return error;
    // The temporary group over a copy of the list serves to get the common bounds of the
    // selection. Its shell is disposed of before the objects themselves move.
    if (const int16_t error = NewGroupObject(d, copy, &group)) {
      DisposeListShell(&copy);
      return error;
    }
    temporary = true;
  }
  const ObjectRect b = GetStoredBounds(group);
  const int32_t width = b.right - b.left, height = b.top - b.bottom;
  const DocRect page = ChartPageRect(d);
  // Limits the drag to kChartLongestSide in each direction even where the page would allow more.
  int32_t room[4] = {kChartLongestSide, kChartLongestSide, kChartLongestSide, kChartLongestSide};
  MoveRoom(d, members, page, room);
  const DocRect box{b.top + room[2], b.left - room[0], b.bottom - room[3], b.right + room[1]};
  DocPoint start;
  // Not snapped, unlike MouseToDocument: the grid applies to the movement of the selection's
  // corner, and snapping the click too would add an error of its own.
  PixelPointToDoc(d, PackPoint(click), &start);
  uint16_t modifiers = 0;
  auto position = [&](Point at, int32_t* left, int32_t* top) {
    DocPoint p;
    PixelPointToDoc(d, PackPoint(at), &p);
    *left = int32_t(b.left + (int64_t(p.x) - start.x));
    *top = int32_t(b.top + (int64_t(p.y) - start.y));
    // The order counts: snap to the grid, let Shift choose the direction, hold the box within its
    // room, then snap again, because holding it may leave the corner between grid steps.
    SnapToGridFrom(d, b.left, b.top, left, top);
    if (ShiftHeld(modifiers)) ConstrainTo45(b.left, b.top, left, top);
    if (*left < box.left) *left = box.left;
    if (int64_t(*left) + width > box.right) *left = box.right - width;
    if (*top > box.top) *top = box.top;
    if (int64_t(*top) - height < box.bottom) *top = box.bottom + height;
    SnapToGridFrom(d, b.left, b.top, left, top);
  };
  TrackPen pen;
  pen.Begin(d, 0);
  SuspendDrawing(d);
  int32_t left = b.left, top = b.top;
  position(mouse, &left, &top);
  DocRect shown{top, left, top - height, left + width};
  FrameFeedback(d, shown);
  uint32_t tick = CurrentTicks();
  for (;;) {
    const TrackEvent t = TrackPass(kTrackUpMask, &mouse, &modifiers);
    if (t.ended && !(t.came && t.event.kind == kMouseUp)) break;
    TrackRulerMarkers(d, mouse);
    bool scrolled = false;
    ScrollWhenOutside(d, mouse, &scrolled);
    position(mouse, &left, &top);
    const DocRect now{top, left, top - height, left + width};
    if ((scrolled || !EqualRect(now, shown)) && (CurrentTicks() != tick || t.ended)) {
      FrameFeedback(d, shown);
      FrameFeedback(d, shown = now);
      tick = CurrentTicks();
    }
    if (t.ended) break;
  }
  FrameFeedback(d, shown);
  pen.End();
  ResumeDrawing(d);
  if (temporary) DisposeGroupShell(d, &group);
  // A drag that ends at its start changes nothing and begins no undo step.
  if (left != b.left || top != b.top) {
    MoveSelectionWithUndo(d, left - b.left, top - b.top, members);
    d->lastActionKind = 8;
  }
  return 0;
}

int16_t NudgeSelection(ChartDocument* d, bool useGrid, uint8_t key) {
  Handle members = SelectionMembers(d);
  if (ListCount(members) == 0) return 0;
  // The step is the grid's, at least 1, or one pixel, whether or not the view snaps.
  const int32_t step = useGrid ? (d->view.gridStep < 1 ? 1 : d->view.gridStep) : kTrackOnePixel;
  int32_t dh = 0, dv = 0;
  switch (key) {
    case 28: dh = -step; break;
    case 29: dh = step; break;
    // Up adds to y, because document y grows upward.
    case 30: dv = step; break;
    case 31: dv = -step; break;
    default: return 0;
  }
  // Tested before FinishUndo, so a move refused at the page's edge does not get as far as a new
  // undo step.
  if (!MoveKeepsOnPage(d, dh, dv, members)) {
    FailOffPage(d);
    return kChartOffPage;
  }
  FinishUndo(d);
  MoveSelectionWithUndo(d, dh, dv, members);
  d->lastActionKind = 8;
  return 0;
}

// Looks into groups at any depth, since a group with angle 0 may still hold turned members.
bool AnyObjectRotated(Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (IsRotated(object)) return true;
    if (ObjectKind(object) == kGroupKind && AnyObjectRotated(GroupMembersOf(object))) return true;
  }
  return false;
}

// horizontal and vertical name the sides the handle moves, 0 for none; a corner handle has both. A
// selection that is not free keeps its proportions, so its side handles do nothing.
int16_t ResizeSelection(ChartDocument* d, Handle object, Point click, uint8_t horizontal, uint8_t vertical) {
  TrackPen pen;
  pen.Begin(d, 0);
  DocPoint handleAt;
  MouseToDocument(d, click, &handleAt);
  // Marks the grabbed handle while waiting, with the exclusive-or pen set; the same call after the
  // wait pairs with it, so both must stay inside Begin and End.
  if (CanDraw()) DrawObjectMark(d, click.h, click.v);
  Point mouse;
  const bool dragged = WaitForDrag(d, click, &mouse);
  if (CanDraw()) DrawObjectMark(d, click.h, click.v);
  if (!dragged) {
    pen.End();
    return 0;
  }
  FinishUndo(d);
  Handle members = SelectionMembers(d);
  const bool free = ResizeIsFree(members);
  const bool corner = horizontal != 0 && vertical != 0;
  if ((!free && !corner) || ListCount(members) == 0) {
    pen.End();
    return 0;
  }
  bool temporary = false;
  Handle target = ResizeTarget(d, members, &temporary);
  if (target == nullptr) {
    pen.End();
    return ChartMemoryError();
  }
  // A single object is tracked in its own axes. For several the target is a temporary group, and
  // null leaves the mouse as it is.
  Handle axes = ListCount(members) == 1 ? target : nullptr;
  const DocRect before = ToDocRect(GetStoredBounds(target));
  const int32_t width = before.right - before.left, height = before.top - before.bottom;
  DocPoint clicked;
  ToObjectAxes(d, axes, click, &clicked);
  const DocPoint anchor{vertical == kSideTop ? before.bottom : before.top,
                        horizontal == kSideLeft ? before.left : before.right};
  const DocPoint opposite{vertical == kSideTop ? before.bottom : before.top,
                          horizontal == kSideLeft ? before.right : before.left};
  (void)anchor;
  Fixed ratio = 0;
  const bool ratioKnown = width != 0 && height != 0;
  if (ratioKnown) {
    // Height over width in 16.16. A positive value ties a move to the right to one downward, a
    // negative value to one upward, as the two diagonals need.
    ratio = Fixed((int64_t(height) << 16) / width);
    const uint8_t code = uint8_t(horizontal + vertical);
    if (code == 6 || code == 9) ratio = -ratio;
  }
  uint16_t modifiers = 0;
  auto rectFor = [&](Point at) {
    DocPoint p;
    ToObjectAxes(d, axes, at, &p);
    SnapToGridFrom(d, clicked.x, clicked.y, &p.x, &p.y);
    int64_t dh = int64_t(p.x) - clicked.x, dv = int64_t(p.y) - clicked.y;
    if ((!free || (ShiftHeld(modifiers) && corner)) && ratioKnown && ratio != 0) {
      // The axis on which the mouse is farther from the opposite corner leads and the other
      // follows. Width 2000 and height 1000 give ratio 32768, so dh 400 gives dv -200: dragging
      // the bottom right corner makes 2400 by 1200.
      if (std::llabs(int64_t(p.y) - opposite.y) < std::llabs(int64_t(p.x) - opposite.x)) dv = -((dh * ratio) >> 16);
      else dh = -((dv << 16) / ratio);
    }
    DocRect r = before;
    if (horizontal == kSideLeft) r.left = int32_t(r.left + dh);
    if (horizontal == kSideRight) r.right = int32_t(r.right + dh);
    if (vertical == kSideTop) r.top = int32_t(r.top + dv);
    if (vertical == kSideBottom) r.bottom = int32_t(r.bottom + dv);
    // A handle pulled past the opposite side turns the rectangle over; swapping keeps left below
    // right and bottom below top.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.bottom > r.top) std::swap(r.bottom, r.top);
    if (int64_t(r.right) - r.left > kChartLongestSide) {
      if (horizontal == kSideLeft) r.left = r.right - kChartLongestSide;
      else r.right = r.left + kChartLongestSide;
    }
    if (int64_t(r.top) - r.bottom > kChartLongestSide) {
      if (vertical == kSideTop) r.top = r.bottom + kChartLongestSide;
      else r.bottom = r.top - kChartLongestSide;
    }
    return r;
  };
  SuspendDrawing(d);
  DocRect shown = rectFor(mouse);
  DocRect rect = shown;
  FrameFeedback(d, shown);
  uint32_t tick = CurrentTicks();
  for (;;) {
    const TrackEvent t = TrackPass(kTrackUpMask, &mouse, &modifiers);
    if (t.ended && !(t.came && t.event.kind == kMouseUp)) break;
    TrackRulerMarkers(d, mouse);
    rect = rectFor(mouse);
    if (!EqualRect(rect, shown) && (CurrentTicks() != tick || t.ended)) {
      FrameFeedback(d, shown);
      FrameFeedback(d, shown = rect);
      tick = CurrentTicks();
    }
    if (t.ended) break;
  }
  FrameFeedback(d, shown);
  pen.End();
  ResumeDrawing(d);
  // Must come before the temporary group is disposed of, since the group is the target whose
  // bounds are set.
  const int16_t result = FinishResize(d, target, members, before, rect);
  if (temporary) DisposeGroupShell(d, &target);
  return result;
}

// Arrow keys move the right or bottom edge; the top left corner stays. Left and up shrink, right
// and down grow. It refuses with 0 when the selection may not be resized freely.
int16_t NudgeResizeSelection(ChartDocument* d, bool useGrid, uint8_t key) {
  Handle members = SelectionMembers(d);
  if (ListCount(members) == 0 || !ResizeIsFree(members)) return 0;
  const int32_t step = useGrid ? (d->view.gridStep < 1 ? 1 : d->view.gridStep) : kTrackOnePixel;
  bool temporary = false;
  Handle target = ResizeTarget(d, members, &temporary);
  if (target == nullptr) return ChartMemoryError();
  const DocRect before = ToDocRect(GetStoredBounds(target));
  DocRect r = before;
  bool allowed = true;
  switch (key) {
    // The size must stay above 0: an object 1024 wide does not shrink by a step of 1024.
    case 28: r.right -= step; allowed = r.left < r.right; break;
    case 29: r.right += step; break;
    case 30: r.bottom += step; allowed = r.bottom < r.top; break;
    case 31: r.bottom -= step; break;
    // Another key falls through to result 0 instead of returning here, so that a temporary group
    // is still disposed of.
    default: allowed = false; break;
  }
  allowed = allowed && int64_t(r.right) - r.left <= kChartLongestSide && int64_t(r.top) - r.bottom <= kChartLongestSide;
  const int16_t result = allowed ? FinishResize(d, target, members, before, r) : int16_t(0);
  if (temporary) DisposeGroupShell(d, &target);
  return result;
}

// Moves one end (0 or 1) while the other stays fixed. The line is tracked with its own width and
// its record changes after the button is up.
int16_t DragLineEnd(ChartDocument* d, Handle line, int16_t end, Point click) {
  if (line == nullptr || ObjectKind(line) != kLineKind) return 0;
  TrackPen pen;
  pen.Begin(d, 0);
  if (CanDraw()) DrawObjectMark(d, click.h, click.v);
  Point mouse;
  const bool dragged = WaitForDrag(d, click, &mouse);
  if (CanDraw()) DrawObjectMark(d, click.h, click.v);
  pen.End();
  if (!dragged) return 0;
  FinishUndo(d);
  MarkChartModified(d);
  const DocPoint fixed = LinePoint(line, int16_t(1 - end));
  const DocPoint former = LinePoint(line, end);
  pen.Begin(d, S16(SlotIn(line, 0), kShapeLineWidth));
  DocPoint moved = TrackLine(d, fixed, mouse, 0);
  pen.End();
  if (EqualPoint(moved, former)) return 0;
  // Read before the points change, because the undo record keeps the former centre along with the
  // former end.
  int32_t centreV = 0, centreH = 0;
  GetObjectCentre(line, &centreV, &centreH);
  Handle saved = nullptr;
  if (NewChartObjectList(0, &saved) == 0 &&
      AppendToChartObjectList(line, saved) == 0) {
    BeginUndoAction(d, kChartUndoLineEnd);
    d->undo.savedList = saved;
    d->undo.numbers[0] = centreV;
    d->undo.numbers[1] = centreH;
    d->undo.numbers[2] = former.y;
    d->undo.numbers[3] = former.x;
    d->undo.vertex = end;
  } else {
    DisposeListShell(&saved);
  }
  // A line never collapses to a point: one pixel along the axis it had.
  const int64_t da = int64_t(moved.x) - fixed.x, db = int64_t(moved.y) - fixed.y;
  // Example: fixed end 0, 0, former end x 5120, y 0, new end x 300, y 200: both distances are
  // under 1024, so the end becomes x 1024, y 0. A horizontal difference is preferred when the line
  // had both.
  if (std::llabs(da) < kTrackOnePixel && std::llabs(db) < kTrackOnePixel) {
    if (former.x != fixed.x) {
      moved.x = fixed.x + (former.x < fixed.x ? -kTrackOnePixel : kTrackOnePixel);
      moved.y = fixed.y;
    } else if (former.y != fixed.y) {
      moved.y = fixed.y + (former.y < fixed.y ? -kTrackOnePixel : kTrackOnePixel);
      moved.x = fixed.x;
    }
  }
  InvalidateObject(d, line);
  SetLinePoint(line, end, moved);
  // The stored bounds must follow the new end before the page test, and again when the former end
  // is put back.
  ComputeLineBounds(d, line);
  if (!ObjectTouchesPage(d, line)) {
    SetLinePoint(line, end, former);
    ComputeLineBounds(d, line);
    FailOffPage(d);
    return kChartOffPage;
  }
  MarkChanged(d, line);
  d->changeMask |= kRedrawSizes;
  d->lastActionKind = 13;
  UpdateSelectionBounds(d);
  InvalidateObject(d, line);
  return 0;
}

// Until this has run, the four entries of the editing table do not lead here.
void InstallChartTracking() {
  ChartEditingCalls& calls = ChartEditing();
  calls.dragSelection = TrackingDragSelection;
  calls.dragNewObject = TrackingNewObject;
  calls.drawNewShape = TrackingNewShape;
  calls.dragHandle = TrackingHandle;
}
