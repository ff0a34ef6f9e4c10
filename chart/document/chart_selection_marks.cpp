/*
 * Draws the selection marks of document objects and finds what lies under a mouse point. MarkPen
 * sets an exclusive-or pen for the list, selection and outline passes and puts the port's pen back
 * afterwards. The finders walk a list from its last entry to its first and skip hidden objects and
 * those whose grown bounds miss the point before any finer test. Stored bounds are unturned:
 * corners are rotated before they become pixels, while vertex tests set the document matrix to the
 * object's rotation for a moment and then restore it.
 */
#include "chart/document/chart_selection_marks.h"

#include <cstdlib>

#include "chart/chart_toolbox.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_shapes.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_hit_probe.h"
#include "chart/engine/chart_layouts.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

constexpr int16_t kMarkXorMode = 10;
constexpr int32_t kChartSelectedKind = 6;

// Exclusive-or with a black pattern for the time of a marks pass.
class MarkPen {
 public:
  // The foreground colour is saved apart from the pen record. Passes can nest, as when
  // DrawObjectsSelection calls DrawObjectSelection: the inner destructor then hands back the outer
  // pass's exclusive-or pen, not the pen from before both.
  MarkPen() {
    SavePenState(&pen_);
    ForeColourPacked(&fore_);
    Pattern black;
    SolidPatternFor(1, &black);
    SetPenPattern(&black);
    SetPenSize(1, 1);
    SetPenMode(kMarkXorMode);
    SetForePacked(0);
  }
  ~MarkPen() {
    RestorePenState(&pen_);
    SetForePacked(fore_);
  }
  // A copy would restore the same saved pen a second time, possibly over a pen set in between.
  MarkPen(const MarkPen&) = delete;
  MarkPen& operator=(const MarkPen&) = delete;

 private:
  PenState pen_{};
  uint32_t fore_ = 0;
};

bool MarkTurned(Handle object) { return S16(Bytes(object), kObjectAngle) != 0; }

DocPoint MarkDocPoint(ChartDocument* d, Point point) {
  DocPoint q;
  PixelPointToDoc(d, PackPoint(point), &q);
  return q;
}

// The object's place in pixels against the chart record's own layout.
bool ChartOffset(ChartDocument* d, Handle object, Handle* chart, int16_t* dh, int16_t* dv) {
  *chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  // On false dh and dv stay unset, so callers may read them only after a true result.
  if (*chart == nullptr) return false;
  // A record laid out from left 10 whose object box starts at pixel 60 gives dh = 50. Adding dh
  // leads from the record's layout to the port, subtracting it leads back.
  const Rect drawn = RectAt(Bytes(*chart), kChartBoundsRect);
  const Rect at = ObjectBoxPixels(d, object);
  *dh = int16_t(at.left - drawn.left);
  *dv = int16_t(at.top - drawn.top);
  return true;
}

// The bounds as four document corners top-left, top-right, bottom-right,
// bottom-left, turned about the centre.
void TurnedCorners(Handle object, DocPoint out[4]) {
  const ObjectRect r = GetStoredBounds(object);
  // DocPoint takes the vertical value first. Document y grows upwards, so top is the larger
  // number.
  out[0] = DocPoint{r.top, r.left};
  out[1] = DocPoint{r.top, r.right};
  out[2] = DocPoint{r.bottom, r.right};
  out[3] = DocPoint{r.bottom, r.left};
  const int16_t angle = S16(Bytes(object), kObjectAngle);
  if (angle == 0) return;
  int32_t cv, ch;
  GetObjectCentre(object, &cv, &ch);
  for (int32_t n = 0; n < 4; ++n) RotateDocPoint(&out[n], ch, cv, angle);
}

void FrameCorners(ChartDocument* d, Handle object) {
  DocPoint c[4];
  TurnedCorners(object, c);
  Point p[4];
  for (int32_t n = 0; n < 4; ++n) DocXYToPixel(d, c[n].x, c[n].y, &p[n]);
  MovePenTo(p[0].h, p[0].v);
  // The index runs 1, 2, 3, 0, so the fourth line returns to the first corner and closes the
  // outline.
  for (int32_t n = 1; n <= 4; ++n) DrawLineTo(p[n % 4].h, p[n % 4].v);
}

bool InPixelBounds(ChartDocument* d, Point point, Handle object) {
  const Rect r = ObjectBoxPixels(d, object);
  // Right and bottom are exclusive: a box from 10 to 20 holds pixels 10 to 19.
  return point.v >= r.top && point.v < r.bottom && point.h >= r.left && point.h < r.right;
}

// Runs from the last entry down, so the object drawn on top wins. The probe is shared by the whole
// recursion, hence the Clear before each drawing; without it a pixel left by an earlier candidate
// would count as a hit.
Handle FindIn(ChartDocument* d, ChartHitProbe* probe, Point point, Handle list) {
  for (int32_t n = ListCount(list); n >= 1; --n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr || !IsObjectVisible(object) || !PointNearObject(d, point, kHitSlop, object)) continue;
    const int32_t kind = ObjectKind(object);
    if (kind == kGroupKind) {
      // A hit on any member selects the group itself, not the member. A point between the members
      // misses the group, even inside its bounds.
      if (FindIn(d, probe, point, SlotHandle(SlotIn(object, kGroupMemberList))) != nullptr) return object;
      continue;
    }
    // Relies on the numeric order of the kinds: those up to kImageKind count as hit anywhere in
    // their box, while later kinds must really draw on the probed pixel.
    if (kind <= kImageKind) {
      if (!MarkTurned(object)) {
        if (InPixelBounds(d, point, object)) return object;
        continue;
      }
      // The turned box filled as a polygon.
      probe->Clear();
      // Pattern and mode are set for each candidate, so the test does not depend on the pen an
      // earlier one left behind.
      Pattern black;
      SolidPatternFor(1, &black);
      SetPenPattern(&black);
      SetPenMode(8);
      DocPoint c[4];
      TurnedCorners(object, c);
      Point p[4];
      for (int32_t i = 0; i < 4; ++i) DocXYToPixel(d, c[i].x, c[i].y, &p[i]);
      PolyHandle poly = MakePolygon(p, 4);
      if (poly != nullptr) {
        PaintPolygonArea(poly);
        DisposePolygon(poly);
      }
      if (probe->Hit()) return object;
      continue;
    }
    probe->Clear();
    DrawObject(d, object);
    if (probe->Hit()) return object;
  }
  return nullptr;
}

}  // namespace

void DrawObjectMark(ChartDocument*, int16_t h, int16_t v) {
  // The right and bottom edges of the rectangle are not painted: h = 100 gives 98 to 103, which
  // covers columns 98 to 102.
  const Rect r{int16_t(v - 2), int16_t(h - 2), int16_t(v + 3), int16_t(h + 3)};
  PaintRectArea(&r);
}

void ObjectHandlePoints(ChartDocument* document, Handle object, Point out[8]) {
  DocPoint c[4];
  TurnedCorners(object, c);
  for (int32_t n = 0; n < 4; ++n) {
    const DocPoint& a = c[n];
    const DocPoint& b = c[(n + 1) % 4];
    DocXYToPixel(document, a.x, a.y, &out[2 * n]);
    // The middles are taken between corners that are already turned, so they lie on the turned
    // sides. The sum is formed in 64 bits because two large 32-bit coordinates could overflow
    // before the division.
    DocXYToPixel(document, int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2), &out[2 * n + 1]);
  }
}

void DrawObjectHandles(ChartDocument* document, Handle object) {
  Point p[8];
  ObjectHandlePoints(document, object, p);
  for (const Point& q : p) DrawObjectMark(document, q.h, q.v);
}

void DrawObjectsSelection(ChartDocument* document, const DocRect* update, bool alternate, Handle list) {
  MarkPen pen;
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    // The test works on whole objects: one that meets the update rectangle gets all its marks,
    // including those outside it.
    if (update != nullptr && !ObjectIntersects(document, object, update)) continue;
    DrawObjectSelection(document, alternate, object);
  }
}

void DrawObjectSelection(ChartDocument* document, bool alternate, Handle object) {
  if (!IsObjectVisible(object)) return;
  // Needed for direct callers; inside DrawObjectsSelection it only repeats the pen already set.
  MarkPen pen;
  switch (ObjectKind(object)) {
    case kTextKind:
      if (ObjectFlags(object) & kTextWithoutMarks) return;
      DrawObjectHandles(document, object);
      return;
    case kChartKind: {
      Handle chart;
      int16_t dh, dv;
      // The order of the two conditions matters: chart may be read only once ChartOffset has
      // returned true. A chart without a record or a selected element gets the ordinary handles.
      if (ChartOffset(document, object, &chart, &dh, &dv) && S16(Bytes(chart), kChartSelectedKind) != 0) {
        (void)DrawChartSelection(document, dh, dv, chart);
        return;
      }
      DrawObjectHandles(document, object);
      return;
    }
    case kPolygonKind:
    case kArcKind:
    case kLineKind:
      // Mode 3 asks for polygon vertices and arc ends, mode 0 for the eight handles. A line shows
      // its two ends in both modes.
      DrawShapeMarks(document, alternate ? 3 : 0, object);
      return;
    default:
      DrawObjectHandles(document, object);
      return;
  }
}

void DrawObjectOutlineMarks(ChartDocument* document, bool alternate, Handle object) {
  MarkPen pen;
  const int32_t kind = ObjectKind(object);
  // Tested before alternate, so a line keeps its end marks and never gets a frame.
  if (kind == kLineKind) {
    DrawShapeMarks(document, 0, object);
    return;
  }
  if (alternate) {
    FrameCorners(document, object);
    return;
  }
  switch (kind) {
    case kGroupKind: {
      Handle members = SlotHandle(SlotIn(object, kGroupMemberList));
      // Members are drawn with alternate off, so each shows its own marks, and a group inside the
      // group is opened in the same way.
      for (int32_t n = 1; n <= ListCount(members); ++n)
        if (Handle m = ListEntry(members, n)) DrawObjectOutlineMarks(document, false, m);
      return;
    }
    case kRectangleKind:
    case kPolygonKind:
    case kArcKind:
      // For a rectangle DrawShapeMarks falls back to the eight handles, as it does for an oval.
      DrawShapeMarks(document, 3, object);
      return;
    default:
      FrameCorners(document, object);
      return;
  }
}

void HitTestChartObject(ChartDocument* document, int32_t* element, Point point, Handle object) {
  Handle chart;
  int16_t dh, dv;
  // When the point is outside the box or there is no chart record, element is left untouched, so
  // the caller must give it a starting value.
  if (!InPixelBounds(document, point, object) || !ChartOffset(document, object, &chart, &dh, &dv)) return;
  const Point local{int16_t(point.v - dv), int16_t(point.h - dh)};
  (void)HitTestChart(document, element, local, chart);
}

bool TrackChartObjectDrag(ChartDocument* document, Point point, Handle object) {
  Handle chart;
  int16_t dh, dv;
  if (!ChartOffset(document, object, &chart, &dh, &dv)) return false;
  const bool moved = TrackChartDrag(document, dh, dv, point, chart);
  // The chart is drawn again only after a real move; a drag that changes nothing leaves the screen
  // as it is.
  if (moved) DrawObject(document, object);
  return moved;
}

bool PointNearObject(ChartDocument* document, Point point, int32_t slop, Handle object) {
  const DocPoint q = MarkDocPoint(document, point);
  const ObjectRect b = GetObjectBounds(document, object);
  // The vertical test is reversed because y grows upwards. All four limits are inclusive, and
  // 64-bit arithmetic keeps bounds near the 32-bit limits from wrapping when slop is applied.
  return int64_t(q.x) >= int64_t(b.left) - slop && int64_t(q.x) <= int64_t(b.right) + slop &&
         int64_t(q.y) <= int64_t(b.top) + slop && int64_t(q.y) >= int64_t(b.bottom) - slop;
}

Handle FindObjectAt(ChartDocument* document, Point point, Handle list) {
  ChartHitProbe probe(document, point);
  if (!probe.ready()) return nullptr;
  return FindIn(document, &probe, point, list);
}

bool HitPolygonVertex(ChartDocument* document, int16_t tolerance, Point point, int16_t* vertex, DocPoint* at,
                      Handle object) {
  const uint8_t* p = Bytes(object);
  ChartMatrix saved;
  GetChartMatrix(document, &saved);
  // The stored vertices are unturned. With this matrix in place DocToPixelTransformed puts them
  // where they appear on screen, so the mouse point needs no turning back.
  SetRotationTransform(document, object);
  auto near = [&](const DocPoint& q) {
    int16_t h, v;
    DocToPixelTransformed(document, q.x, q.y, &h, &v);
    // With a tolerance of 2 this is a square of 5 x 5 pixels, the same area DrawObjectMark paints.
    return std::abs(h - point.h) <= tolerance && std::abs(v - point.v) <= tolerance;
  };
  bool found = false;
  if (ObjectKind(object) == kLineKind) {
    // The first matching end or vertex wins. Both vertex and at are written only on a hit, and at
    // receives the stored, unturned point.
    const DocPoint ends[2] = {{S32(p, kLineFirst), S32(p, kLineFirst + 4)}, {S32(p, kLineSecond), S32(p, kLineSecond + 4)}};
    for (int16_t n = 0; n < 2 && !found; ++n)
      if (near(ends[n])) {
        *vertex = int16_t(n + 1);
        *at = ends[n];
        found = true;
      }
  } else if (ObjectKind(object) == kPolygonKind) {
    Handle points = SlotHandle(SlotIn(object, kPolygonPoints));
    for (int16_t n = 1; n <= PointCount(points) && !found; ++n) {
      DocPoint q;
      GetPoint(n, &q, points);
      if (near(q)) {
        *vertex = n;
        *at = q;
        found = true;
      }
    }
  }
  // The only way out of the method, so the rotation cannot leak into later drawing.
  SetChartMatrix(document, &saved);
  return found;
}

bool HitObjectHandle(ChartDocument* document, HandleHit* result, int16_t tolerance, Point point, Handle object) {
  Point p[8];
  ObjectHandlePoints(document, object, p);
  // Two parallel sets of eight: p holds the turned pixels to compare with the mouse, sides the
  // unturned document points to report. Both must keep the order of ObjectHandlePoints.
  const ObjectRect r = GetStoredBounds(object);
  const int32_t mv = int32_t((int64_t(r.top) + r.bottom) / 2), mh = int32_t((int64_t(r.left) + r.right) / 2);
  struct Side {
    int32_t v, h;
    uint8_t horizontal, vertical;
  };
  const Side sides[8] = {
      {r.top, r.left, kSideLeft, kSideTop},     {r.top, mh, 0, kSideTop},
      {r.top, r.right, kSideRight, kSideTop},   {mv, r.right, kSideRight, 0},
      {r.bottom, r.right, kSideRight, kSideBottom}, {r.bottom, mh, 0, kSideBottom},
      {r.bottom, r.left, kSideLeft, kSideBottom},   {mv, r.left, kSideLeft, 0},
  };
  // Searched from the last handle back, so where the handles of a tiny object overlap, the higher
  // number wins. The flag and vertex fields are not written here; FindHandleAt clears them
  // beforehand.
  for (int32_t n = 7; n >= 0; --n) {
    if (std::abs(p[n].h - point.h) > tolerance || std::abs(p[n].v - point.v) > tolerance) continue;
    result->kind = kHitHandle;
    result->object = object;
    result->point = DocPoint{sides[n].v, sides[n].h};
    result->screen = p[n];
    result->horizontal = sides[n].horizontal;
    result->vertical = sides[n].vertical;
    return true;
  }
  return false;
}

Handle FindHandleAt(ChartDocument* document, Point point, Handle list, int16_t mode, HandleHit* result) {
  *result = HandleHit{};
  for (int32_t n = ListCount(list); n >= 1; --n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr || !IsObjectVisible(object) || !PointNearObject(document, point, kHitSlop, object)) continue;
    const int32_t kind = ObjectKind(object);
    int16_t vertex = 0;
    DocPoint at{};
    if (kind == kPolygonKind && mode == 3) {
      if (HitPolygonVertex(document, kHandleTolerance, point, &vertex, &at, object)) {
        *result = HandleHit{kHitVertex, 0, object, at, point, 0, 0, vertex};
        return object;
      }
      // A miss goes on to the objects below. In mode 3 a polygon or open arc never falls back to
      // its resize handles.
      continue;
    }
    if (kind == kArcKind && mode == 3 && !ArcIsOval(object)) {
      const int32_t tolerance = PixelLengthToDoc(document, kHandleTolerance);
      DocPoint q = MarkDocPoint(document, point);
      if (MarkTurned(object)) {
        int32_t cv, ch;
        GetObjectCentre(object, &cv, &ch);
        // HitArcEndHandle works on the unturned arc, so the point is turned back by the negative
        // angle. For an object at 30 degrees the mouse point is rotated by -30.
        RotateDocPoint(&q, ch, cv, -S16(Bytes(object), kObjectAngle));
      }
      const int16_t end = HitArcEndHandle(object, q, tolerance, &at);
      if (end != 0) {
        *result = HandleHit{kHitVertex, 0, object, at, point, 0, 0, end};
        return object;
      }
      continue;
    }
    if (kind == kLineKind) {
      if (HitPolygonVertex(document, kHandleTolerance, point, &vertex, &at, object)) {
        *result = HandleHit{uint8_t(mode == 2 ? int16_t(kHitVertex) : mode), 0, object, at, point, 0, 0, vertex};
        return object;
      }
      continue;
    }
    if (HitObjectHandle(document, result, kHandleTolerance, point, object)) {
      // An oval in reshaping mode has no end handles: it resizes.
      result->kind = uint8_t(kind == kArcKind && mode == 3 ? int16_t(kHitHandle) : mode);
      return object;
    }
  }
  *result = HandleHit{};
  return nullptr;
}

Handle FindTextObjectAt(ChartDocument* document, Point point, Handle current, Handle list) {
  // The text being edited keeps the click even when another object lies above it.
  if (current != nullptr && PointNearObject(document, point, kTextHitSlop, current)) return current;
  for (int32_t n = ListCount(list); n >= 1; --n) {
    Handle object = ListEntry(list, n);
    // Turned texts are passed over, so they cannot be picked here unless given as current.
    if (object == nullptr || ObjectKind(object) != kTextKind || MarkTurned(object) || !IsObjectVisible(object)) continue;
    if (PointNearObject(document, point, kTextHitSlop, object)) return object;
  }
  return nullptr;
}
