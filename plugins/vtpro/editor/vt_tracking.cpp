/*
 * Runs mouse drags in the design view and turns their result into changes to the report's objects.
 * TrackMouse is the loop they share: it polls the mouse, scrolls, draws the feedback and gives
 * back the final delta in layout coordinates. Each tracker passes it one function that constrains
 * a delta and one that draws it, and changes objects only after the loop has ended. The trackers
 * that change existing objects call VTSaveUndo before the drag and stop if it answers 0.
 * VTCreateObjectFromTool builds a new object from a rectangle and the current tool, starting from
 * the area's defaults.
 */
#include "plugins/vtpro/editor/vt_tracking.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_content.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

constexpr uint8_t kTrackShiftKey = 56;
constexpr int16_t kTrackCursorMove = 18001, kTrackCursorResize = 18003, kTrackCursorCross = 18009;
constexpr int16_t kTrackXorMode = 10, kTrackFeedbackPattern = 4, kTrackScrollStep = 10;
constexpr int32_t kTrackCreatedEvent = 1;
constexpr int16_t kTrackMouseUpMask = 1 << 2;

bool TrackInContent(Point p, VTRect r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

bool TrackIsZero(Point d) { return d.h == 0 && d.v == 0; }

Handle TrackListOf(Handle context) { return VTDoc(VTContext(context)->document)->objectList; }

VTRect TrackSpan(Point a, Point b) {
  return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

Point TrackAdd(Point a, Point d) { return {int16_t(a.v + d.v), int16_t(a.h + d.h)}; }

// Feedback shapes in layout coordinates, drawn in the window clipped to the
// content.
void TrackFrame(Handle context, VTRect layout) {
  const Rect r = VTQDRect(VTLayoutToWindowRect(*VTContext(context), layout));
  OutlineRect(&r);
}

void TrackLine(Handle context, Point from, Point to) {
  const VTAreaContext& c = *VTContext(context);
  const Point a = VTLayoutToWindow(c, from), b = VTLayoutToWindow(c, to);
  MovePenTo(a.h, a.v);
  DrawLineTo(b.h, b.v);
}

// One scroll step towards the mouse outside the content; true when the
// view scrolled.
bool TrackAutoScroll(Handle context, Point mouse) {
  VTAreaContext* c = VTContext(context);
  bool scrolledV = false, scrolledH = false;
  // In each scroll array, entry 1 is the position and entries 0 and 2 are its limits. The step is
  // capped by the distance left: from position 4 with a lower limit of 0 it moves 4, not 10. At a
  // limit nothing moves, no redraw happens and the feedback stays.
  if (mouse.v < c->contentRect.top && c->vScroll[1] > c->vScroll[0]) {
    c->vScroll[1] -= std::min<int32_t>(kTrackScrollStep, c->vScroll[1] - c->vScroll[0]);
    scrolledV = true;
  } else if (mouse.v >= c->contentRect.bottom && c->vScroll[1] < c->vScroll[2]) {
    c->vScroll[1] += std::min<int32_t>(kTrackScrollStep, c->vScroll[2] - c->vScroll[1]);
    scrolledV = true;
  }
  if (mouse.h < c->contentRect.left && c->hScroll[1] > c->hScroll[0]) {
    c->hScroll[1] -= std::min<int32_t>(kTrackScrollStep, c->hScroll[1] - c->hScroll[0]);
    scrolledH = true;
  } else if (mouse.h >= c->contentRect.right && c->hScroll[1] < c->hScroll[2]) {
    c->hScroll[1] += std::min<int32_t>(kTrackScrollStep, c->hScroll[2] - c->hScroll[1]);
    scrolledH = true;
  }
  if (scrolledV) VTRedrawAfterScroll(context, true);
  if (scrolledH) VTRedrawAfterScroll(context, false);
  return scrolledV || scrolledH;
}

// The common loop: the final delta of the mouse from the anchor in layout
// coordinates (after `constrain`, applied while Shift is held); `draw`
// draws (and, a second time, erases) the feedback of a delta. `everMoved`
// says whether the delta was ever not 0,0.
template <typename Constrain, typename Draw>
Point TrackMouse(const EventRecord& e, Handle context, int16_t cursor, Constrain constrain, Draw draw,
                 bool* everMoved = nullptr) {
  VTAreaContext* c = VTContext(context);
  RgnHandle savedClip = NewRegion();
  GetClipRegion(savedClip);
  const Pattern feedback = VTSystemPattern(kTrackFeedbackPattern);
  if (cursor != 0) VTSetPackageCursor(c->package, cursor);
  c = VTContext(context);
  const Point anchor = VTWindowToLayout(*c, e.point);
  // delta is where the mouse is; drawn is the feedback now on screen, with 0,0 for none. A shape
  // goes away only when exactly the same one is drawn again, so drawn has to be updated with each
  // drawing or redraw.
  Point delta{0, 0}, drawn{0, 0};
  auto drawClipped = [&](Point d) {
    const Rect content = VTQDRect(VTContext(context)->contentRect);
    ClipToRect(&content);
    // Pen and clip are set on each call, since the redraws after a scroll run between calls and
    // may leave them different.
    SetPenPattern(&feedback);
    SetPenMode(kTrackXorMode);
    draw(anchor, d);
    SetClipRegion(savedClip);
  };
  if (everMoved) *everMoved = false;
  while (MouseStillDown()) {
    Point mouse;
    GetMousePoint(&mouse);
    const Point p = VTWindowToLayout(*VTContext(context), mouse);
    // Anchor v 100, h 100 and mouse v 130, h 80 give v 30, h -20. The constraint is applied after
    // this and before the comparison, so pressing or letting go of Shift can change the feedback
    // on the next pass even with the mouse at rest.
    delta = {int16_t(p.v - anchor.v), int16_t(p.h - anchor.h)};
    if (VTIsKeyDown(kTrackShiftKey)) constrain(&delta);
    if (everMoved && !TrackIsZero(delta)) *everMoved = true;
    const bool differs = delta.h != drawn.h || delta.v != drawn.v;
    if (TrackInContent(mouse, VTContext(context)->contentRect)) {
      if (differs) {
        if (!TrackIsZero(drawn)) drawClipped(drawn);
        if (!TrackIsZero(delta)) drawClipped(delta);
        drawn = delta;
      }
    } else if (differs) {
      // Outside the content the feedback is taken away, but delta goes on following the mouse, so
      // a release out there still counts.
      if (!TrackIsZero(drawn)) drawClipped(drawn);
      drawn = {0, 0};
    }
    // The redraw after a scroll took the feedback away.
    if (TrackAutoScroll(context, mouse)) drawn = {0, 0};
  }
  if (!TrackIsZero(drawn)) drawClipped(drawn);
  // The release ended the drag: its event is not another click's.
  DiscardEvents(kTrackMouseUpMask);
  SetArrowCursor();
  ResetPen();
  SetClipRegion(savedClip);
  FreeRegion(savedClip);
  return delta;
}

void TrackMarkChanged(Handle context) {
  VTAreaContext* c = VTContext(context);
  c->contentDirty = c->contentChanged = 1;
  c->modified = 1;
}

}  // namespace

void VTRedrawAfterScroll(Handle context, bool vertical) {
  VTAreaContext* c = VTContext(context);
  VTUpdateScrollRanges(c);
  if (c->viewMode == kVTPreviewView) VTShowPreviewPage(context);
  else VTShowContent(context);
  c = VTContext(context);
  if (c->showRulers) {
    if (vertical) VTDrawVRuler(context);
    else VTDrawHRuler(context);
  }
  c = VTContext(context);
  const bool colour = c->deepColor != 0;
  if (vertical) VTDrawVTrack(c->vScrollRect, c->vScroll[3], colour, c->vScrollEnabled != 0);
  else VTDrawHTrack(c->hScrollRect, c->hScroll[3], colour, c->hScrollEnabled != 0);
}

int16_t VTTrackNewRect(const EventRecord& e, Handle context, VTRect* out) {
  const int16_t tool = VTContext(context)->currentTool;
  auto square = [tool](Point* d) {
    if (tool == 0) return;
    // The longer side wins and each side keeps its sign: v -30, h 12 becomes v -30, h 30. A side
    // of 0 grows in the positive direction.
    const int16_t m = int16_t(std::max(std::abs(d->v), std::abs(d->h)));
    d->v = d->v < 0 ? int16_t(-m) : m;
    d->h = d->h < 0 ? int16_t(-m) : m;
  };
  auto feedback = [context, tool](Point anchor, Point d) {
    // The longer direction decides, and a tie goes to the horizontal. This shapes the feedback
    // alone; the rectangle handed back spans the whole drag.
    if (tool == kVTLine) {
      Point end = d;
      if (std::abs(d.v) > std::abs(d.h)) end.h = 0;
      else end.v = 0;
      TrackLine(context, anchor, TrackAdd(anchor, end));
    } else {
      TrackFrame(context, TrackSpan(anchor, TrackAdd(anchor, d)));
    }
  };
  const Point d = TrackMouse(e, context, tool != 0 ? kTrackCursorCross : 0, square, feedback);
  if (TrackIsZero(d)) return 0;
  const Point anchor = VTWindowToLayout(*VTContext(context), e.point);
  *out = TrackSpan(anchor, TrackAdd(anchor, d));
  return 1;
}

namespace {

// The bounds with the sides of corner `handle` moved by the delta.
VTRect TrackResized(VTRect b, int16_t handle, Point d) {
  // Corners are numbered clockwise from the top left, so each handle moves two sides that meet.
  // The sides may cross here; VTTrackResize refuses such a result.
  if (handle == 1 || handle == 2) b.top = int16_t(b.top + d.v);
  if (handle == 3 || handle == 4) b.bottom = int16_t(b.bottom + d.v);
  if (handle == 1 || handle == 4) b.left = int16_t(b.left + d.h);
  if (handle == 2 || handle == 3) b.right = int16_t(b.right + d.h);
  return b;
}

Point TrackCorner(VTRect b, int16_t handle) {
  switch (handle) {
    case 1: return {b.top, b.left};
    case 2: return {b.top, b.right};
    case 3: return {b.bottom, b.right};
    default: return {b.bottom, b.left};
  }
}

}  // namespace

void VTTrackResize(const EventRecord& e, Handle context, int32_t index, int16_t handle) {
  if (handle < 1 || handle > 4) return;
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return;
  const VTRect start = VTObjectAt(TrackListOf(context), index)->bounds;
  // The diagonally opposite corner: 1 gives 3, 2 gives 4, 3 gives 1 and 4 gives 2.
  const Point fixed = TrackCorner(start, int16_t((handle + 1) % 4 + 1));
  const Point grabbed = VTWindowToLayout(*VTContext(context), e.point);
  // Shift: the dragged corner on the square's diagonal from the fixed one.
  auto square = [fixed, grabbed](Point* d) {
    // With fixed at v 100, h 100, grabbed at v 150, h 150 and a delta of v 20, h -10, the point is
    // v 170, h 140, the longer side 70, the corner v 170, h 170 and the new delta v 20, h 20.
    const Point p = TrackAdd(grabbed, *d);
    const int16_t dv = int16_t(p.v - fixed.v), dh = int16_t(p.h - fixed.h);
    const int16_t m = int16_t(std::max(std::abs(dv), std::abs(dh)));
    const Point corner{int16_t(fixed.v + (dv < 0 ? -m : m)), int16_t(fixed.h + (dh < 0 ? -m : m))};
    *d = {int16_t(corner.v - grabbed.v), int16_t(corner.h - grabbed.h)};
  };
  auto feedback = [context, start, handle](Point, Point d) { TrackFrame(context, TrackResized(start, handle, d)); };
  const Point d = TrackMouse(e, context, kTrackCursorResize, square, feedback);
  // Changed as a copy and written back only while both sides keep a positive length, so a flat or
  // inside-out drag leaves the record in the list alone.
  VTObjectRecord o = *VTObjectAt(TrackListOf(context), index);
  o.bounds = TrackResized(o.bounds, handle, d);
  if (o.bounds.top < o.bounds.bottom && o.bounds.left < o.bounds.right) {
    if (o.kind == kVTText || o.kind == kVTField || o.kind == kVTVariable) VTSnapTextHeight(&o);
    *VTObjectAt(TrackListOf(context), index) = o;
  }
  TrackMarkChanged(context);
}

void VTTrackLineEnd(const EventRecord& e, Handle context, int32_t index, int16_t handle) {
  // A line has three usable handles: 1 is its top or left end, 2 the right end of a horizontal
  // line and 4 the lower end of a vertical one.
  if (handle != 1 && handle != 2 && handle != 4) return;
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return;
  const VTRect b = VTObjectAt(TrackListOf(context), index)->bounds;
  const bool vertical = VTIsTaller(b) != 0;
  Point end, fixed;
  if (handle == 1) {
    end = {b.top, b.left};
    fixed = vertical ? Point{b.bottom, b.left} : Point{b.top, b.right};
  } else if (handle == 2) {
    end = {b.top, b.right};
    fixed = {b.top, b.left};
  } else {
    end = {b.bottom, b.left};
    fixed = {b.top, b.left};
  }
  // The new end, kept level or plumb with the fixed one.
  auto newEnd = [end, fixed](Point d) {
    Point p = TrackAdd(end, d);
    // The shorter distance is dropped: fixed at v 100, h 100 and a point at v 160, h 130 give h
    // 100, an upright line. The line can thus turn while it is dragged, and a tie makes it level.
    if (std::abs(p.h - fixed.h) < std::abs(p.v - fixed.v)) p.h = fixed.h;
    else p.v = fixed.v;
    return p;
  };
  auto feedback = [context, fixed, newEnd](Point, Point d) { TrackLine(context, fixed, newEnd(d)); };
  const Point d = TrackMouse(e, context, kTrackCursorCross, [](Point*) {}, feedback);
  VTObjectRecord* o = VTObjectAt(TrackListOf(context), index);
  o->bounds = TrackSpan(fixed, newEnd(d));
  // The span of two ends on one axis has no thickness, so it is added again from the line width:
  // choice 3 gives 2 pixels, to the right of an upright line or below a level one.
  const int16_t pixels = VTLineWidthPixels(o->lineWidth);
  if (VTIsTaller(o->bounds)) o->bounds.right = int16_t(o->bounds.left + pixels);
  else o->bounds.bottom = int16_t(o->bounds.top + pixels);
  TrackMarkChanged(context);
}

void VTTrackMove(const EventRecord& e, Handle context) {
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return;
  auto oneAxis = [](Point* d) {
    if (std::abs(d->h) < std::abs(d->v)) d->h = 0;
    else d->v = 0;
  };
  auto feedback = [context](Point, Point d) {
    Handle list = TrackListOf(context);
    // Walks the list by its links until a negative index. The bounds are only read, so the same
    // delta gives the same frames twice and the second drawing erases the first.
    for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
      const VTObjectRecord& o = *VTObjectAt(list, at);
      if (!o.selected) continue;
      const VTRect b = o.bounds;
      TrackFrame(context, {int16_t(b.top + d.v), int16_t(b.left + d.h), int16_t(b.bottom + d.v),
                           int16_t(b.right + d.h)});
    }
  };
  bool everMoved = false;
  const Point d = TrackMouse(e, context, kTrackCursorMove, oneAxis, feedback, &everMoved);
  // The snapshot was taken before the drag.
  const int16_t moved = VTOffsetObjects(context, d.v, d.h, kVTSelectedObjects);
  if (moved) VTContext(context)->modified = 1;
  // Marked even when the drag came back to its start and moved no object, whereas modified depends
  // on VTOffsetObjects reporting a move.
  if (everMoved) {
    VTAreaContext* c = VTContext(context);
    c->contentDirty = c->contentChanged = 1;
  }
}

void VTInitNewObject(Handle context, VTObjectRecord* out) {
  const VTAreaContext& c = *VTContext(context);
  VTAttributeBlock defaults{};
  // The first byte is the length; a longer default name is cut to 31 characters. The block was
  // zeroed, so the unused bytes behind the name are 0.
  defaults.fontName[0] = std::min<uint8_t>(c.defaultFont[0], 31);
  std::memcpy(defaults.fontName + 1, c.defaultFont + 1, defaults.fontName[0]);
  defaults.foreColor = c.defaultForeColor;
  defaults.backColor = c.defaultBackColor;
  defaults.fontSize = c.defaultFontSize;
  defaults.fontStyle = c.defaultFontStyle;
  defaults.framePattern = c.defaultFramePattern;
  defaults.fillPattern = c.defaultFillPattern;
  defaults.textAlign = c.defaultTextAlign;
  defaults.lineWidth = c.defaultLineWidth;
  VTInitObjectRecord(out, defaults);
}

void VTCreateObjectFromTool(Handle context, VTRect r) {
  VTObjectRecord o;
  VTInitNewObject(context, &o);
  o.bounds = r;
  const int16_t tool = VTContext(context)->currentTool;
  switch (tool) {
    case 1: case 2: case 3: {
      o.kind = tool;
      const VTReportDocument* d = VTDoc(VTContext(context)->document);
      if (tool == kVTField && d->dataSourceKind == 1) o.tableNumber = d->sourceValue;
      VTSnapTextHeight(&o);
      // The object method decides: 0 makes it at once, -1 cancels, any
      // other answer opens its properties, which make it when accepted.
      const int32_t answer = VTCallObjectMethod(context, kTrackCreatedEvent, -1, &o);
      if (answer == -1) return;
      if (answer != 0 && VTEditTextObject(context, &o) != 1) return;
      break;
    }
    case 4:
      o.kind = kVTLine;
      VTApplyLineThickness(&o);
      break;
    case 5:
      o.kind = kVTRectangle;
      o.objectFlags |= kVTRectangleSides;
      break;
    case 6: o.kind = kVTOval; break;
    default: return;
  }
  // Done after the last early return, so a cancelled object leaves the old selection as it was.
  VTDeselectAll(context, true);
  VTInsertNewObject(context, &o);
}
