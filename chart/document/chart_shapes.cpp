/*
 * Creates, measures, scales, draws and marks the rectangle, polygon, arc and line objects, and
 * stores and transfers bitmap objects. Geometry sits in each object's record in unturned document
 * units, and the constructors of polygons, arcs and lines derive the bounds from it.
 * DrawShapeObject saves matrix and pen, sets the rotation and hands over to one drawing routine
 * per kind, which fills first and outlines second. While a picture is recorded, comments are added
 * around the shapes. While drawing is suspended, fills are dropped and a thin black pen replaces
 * the object's own.
 */
#include "chart/document/chart_shapes.h"

#include <cmath>
#include <cstdlib>

#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_selection_marks.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

// 49 points bound 48 equal steps, the same division of a full turn that DrawArc uses.
constexpr int32_t kArcPoints = 49;
// A Fract has 30 fraction bits: 992008093 / 2^30 is about 0.9239, the cosine of 22.5 degrees, and
// the next value about 0.3827, its sine.
constexpr Fract kCos22_5 = 992008093;
constexpr Fract kSin22_5 = 410903206;
constexpr int16_t kShapeXorMode = 10;

bool ShapeRecording(ChartDocument* d) { return d->view.recordingPicture != 0; }
bool ShapeSuspended(ChartDocument* d) { return d->drawingMode < 0; }

void ShapeComment(int16_t kind) { AddPictureComment(kind, 0, nullptr); }

DocRect ShapeStoredRect(Handle object) {
  const ObjectRect r = GetStoredBounds(object);
  return DocRect{r.top, r.left, r.bottom, r.right};
}

// Points are stored with the vertical value first and the horizontal one four bytes later.
// ShapePutPoint must keep the same order.
DocPoint ShapePointAt(const uint8_t* p, int32_t at) { return DocPoint{S32(p, at), S32(p, at + 4)}; }
void ShapePutPoint(uint8_t* p, int32_t at, const DocPoint& q) {
  Put32(p, at, uint32_t(q.y));
  Put32(p, at + 4, uint32_t(q.x));
}

int16_t NewShapeObject(ChartDocument* d, int32_t kind, Handle* object) {
  if (int16_t e = NewChartObject(d, kind, object)) return e;
  // ArrowheadPoints takes its size from this width, so a new line already has a usable head size.
  Put16(Bytes(*object), kShapeLineWidth, 256);
  return 0;
}

// The pen of the shape: its own, or while drawing is suspended (mouse
// tracking) the thin black pen whatever the kind says. False: no outline.
bool ApplyShapePen(ChartDocument* d, const uint8_t* spec) {
  if (ShapeSuspended(d)) {
    SetChartPenWidth(d, 0);
    SetForePacked(0);
    Pattern black;
    SolidPatternFor(1, &black);
    SetPenPattern(&black);
    return true;
  }
  return SetPenFromSpec(d, spec);
}
// The suspended test comes first, so the fill pattern is not even set during mouse tracking and
// only the outline follows the mouse.
bool ApplyShapeFill(ChartDocument* d, const uint8_t* spec) { return !ShapeSuspended(d) && SetFillFromSpec(d, spec); }

bool ShapeWidePen() {
  GrafPtr port = CurrentPort();
  return port != nullptr && (port->penSize.h > 1 || port->penSize.v > 1);
}

// The path traced with an invisible pen, so that a recorded picture carries
// the shape for the comments around it.
template <typename Path>
void TraceInvisibly(ChartDocument* d, Path path) {
  PenState saved;
  SavePenState(&saved);
  // A pen of size zero marks no pixels, yet the line calls still reach the recording. The half-pen
  // offset is cleared as well, so the recorded points lie exactly on the path.
  SetPenSize(0, 0);
  const int16_t half = d->view.halfPen;
  d->view.halfPen = 0;
  path();
  d->view.halfPen = half;
  RestorePenState(&saved);
}

// Fills the closed path through the matrix with the current pen pattern.
template <typename Path>
void FillPath(ChartDocument* d, Path path) {
  PenState saved;
  SavePenState(&saved);
  const int16_t half = d->view.halfPen;
  // With the half-pen offset in place the polygon would be collected shifted from the true shape.
  // It is put back before painting, which no longer uses it.
  d->view.halfPen = 0;
  PolyHandle poly = OpenPolygonRecording();
  path();
  ClosePolygonRecording();
  d->view.halfPen = half;
  // If no polygon could be recorded, nothing is painted, but the pen is still restored.
  if (poly != nullptr) {
    PaintPolygonArea(poly);
    DisposePolygon(poly);
  }
  RestorePenState(&saved);
}

void EndWidthComment(ChartDocument* d, bool wide) {
  // Sets the recorded line width back to 1 after a wide outline, so that it does not carry over to
  // whatever is recorded next.
  if (ShapeRecording(d) && wide) EmitLineWidthComment(d, 1, 1);
}

// The outline of a turned rectangle: four quarter arcs (or corners) joined
// by straight sides, in document units.
void RoundedOutline(ChartDocument* d, const DocRect& r, int32_t radius) {
  int32_t rad = radius;
  // The height is top minus bottom because y grows upwards. The radius is cut to half the shorter
  // side: for 3000 by 1000 units a radius of 1200 becomes 500, and the opposite arcs just meet.
  const int32_t w = r.right - r.left, h = r.top - r.bottom;
  if (rad > w / 2) rad = w / 2;
  if (rad > h / 2) rad = h / 2;
  if (rad <= 0) {
    ChartMoveTo(d, r.left, r.top);
    ChartLineTo(d, r.right, r.top);
    ChartLineTo(d, r.right, r.bottom);
    ChartLineTo(d, r.left, r.bottom);
    ChartLineTo(d, r.left, r.top);
    return;
  }
  // Larger corners on screen get more segments, about one per pixel of radius, with at least two
  // so that a tiny corner is still cut off.
  int16_t segments = int16_t(DocLengthToPixels(d, rad));
  if (segments < 2) segments = 2;
  // Starts on the right side and goes round counterclockwise, angle 0 pointing right and 90 up.
  // Each arc begins where the straight side before it ends; another order would make the outline
  // cross itself.
  ChartMoveTo(d, r.right, r.top - rad);
  ChartDrawArc(d, r.right - rad, r.top - rad, rad, rad, 0, 90, segments, true);
  ChartDrawArc(d, r.left + rad, r.top - rad, rad, rad, 90, 90, segments, true);
  ChartDrawArc(d, r.left + rad, r.bottom + rad, rad, rad, 180, 90, segments, true);
  ChartDrawArc(d, r.right - rad, r.bottom + rad, rad, rad, 270, 90, segments, true);
  ChartLineTo(d, r.right, r.top - rad);
}

// A frame rectangle whose pen straddles the edges of r.
Rect CentredFrameRect(ChartDocument* d, const Rect& r) {
  const int16_t half = d->view.halfPen;
  // The pen hangs inwards from a frame rectangle, so moving each edge out by half the pen centres
  // the line on it. With a half pen of 2, edges 10 and 50 become 8 and 52.
  return Rect{int16_t(r.top - half), int16_t(r.left - half), int16_t(r.bottom + half), int16_t(r.right + half)};
}

void DrawRectangle(ChartDocument* d, Handle object, bool turned) {
  uint8_t* p = Bytes(object);
  const DocRect r = ShapeStoredRect(object);
  const int32_t radius = S32(p, kRectangleCorner);
  if (turned) {
    // A turned rectangle cannot be drawn by the upright rectangle calls, so fill and outline both
    // run as paths through the rotated matrix.
    if (ApplyShapeFill(d, p + kShapeFill)) FillPath(d, [&] { RoundedOutline(d, r, radius); });
    if (ApplyShapePen(d, p + kShapePen)) {
      const bool wide = ShapeWidePen();
      RoundedOutline(d, r, radius);
      EndWidthComment(d, wide);
    }
    return;
  }
  Rect pixels;
  DocRectToPixel(d, &r, &pixels);
  // The round-rectangle calls want the diameter of the corner oval, not its radius: 5 pixels of
  // radius give 10.
  const int16_t oval = radius > 0 ? int16_t(2 * DocLengthToPixels(d, radius)) : int16_t(0);
  if (ApplyShapeFill(d, p + kShapeFill)) {
    if (oval > 0) PaintRoundRectArea(&pixels, oval, oval);
    else PaintRectArea(&pixels);
  }
  if (ApplyShapePen(d, p + kShapePen)) {
    const bool wide = ShapeWidePen();
    const Rect frame = CentredFrameRect(d, pixels);
    if (oval > 0) OutlineRoundRect(&frame, oval, oval);
    else OutlineRect(&frame);
    EndWidthComment(d, wide);
  }
}

void DrawPolygon(ChartDocument* d, Handle object) {
  uint8_t* p = Bytes(object);
  Handle points = SlotHandle(p + kPolygonPoints);
  const bool closed = (ObjectFlags(object) & kPolygonClosed) != 0;
  if (ShapeRecording(d)) {
    ShapeComment(kCommentPolygonBegin);
    if (closed) ShapeComment(kCommentPolygonClosed);
  }
  // The fill path is closed even when the polygon is open; the closed flag governs only the
  // outline.
  if (ApplyShapeFill(d, p + kShapeFill)) FillPath(d, [&] { ChartFramePolygon(d, true, points); });
  bool outlined = false;
  if (ApplyShapePen(d, p + kShapePen)) {
    const bool wide = ShapeWidePen();
    ChartFramePolygon(d, closed, points);
    outlined = true;
    if (ShapeRecording(d)) {
      ShapeComment(kCommentPolygonEnd);
      EndWidthComment(d, wide);
      return;
    }
  }
  if (ShapeRecording(d)) {
    // With no visible outline the path is still traced, so the begin and end comments enclose the
    // polygon's points.
    if (!outlined) TraceInvisibly(d, [&] { ChartFramePolygon(d, closed, points); });
    ShapeComment(kCommentPolygonEnd);
  }
}

void DrawArc(ChartDocument* d, Handle object, bool turned) {
  uint8_t* p = Bytes(object);
  const int32_t rv = S32(p, kArcVerticalRadius), rh = S32(p, kArcHorizontalRadius);
  const int32_t cv = S32(p, kArcCentreV), ch = S32(p, kArcCentreH);
  const int16_t start = S16(p, kArcStart), sweep = S16(p, kArcSweep);
  const bool oval = ArcIsOval(object);
  if (!turned && !ShapeRecording(d)) {
    // The box is built from centre and radii, not from the stored bounds, which cover only the
    // visible part of the arc.
    const DocRect box{cv + rv, ch - rh, cv - rv - 1, ch + rh + 1};
    Rect pixels;
    DocRectToPixel(d, &box, &pixels);
    // Document angles start at the right and run counterclockwise, QuickDraw's start at the top
    // and run clockwise. Start 100 with sweep 60 becomes 350 with -60. The second remainder lifts
    // negative values: start 500 gives -50, then 310.
    const int16_t qdStart = int16_t(((450 - start) % 360 + 360) % 360), qdSweep = int16_t(-sweep);
    if (ApplyShapeFill(d, p + kShapeFill)) {
      if (oval) PaintOvalArea(&pixels);
      else PaintArcArea(&pixels, qdStart, qdSweep);
    }
    if (ApplyShapePen(d, p + kShapePen)) {
      const Rect frame = CentredFrameRect(d, pixels);
      if (oval) OutlineOval(&frame);
      else OutlineArc(&frame, qdStart, qdSweep);
    }
    return;
  }
  // A quarter turn gives 90 * 48 / 360 = 12 segments. Sweeps under 8 degrees would give none,
  // hence the minimum of one.
  int16_t segments = int16_t(std::abs(int32_t(sweep)) * 48 / 360);
  if (segments < 1) segments = 1;
  if (ApplyShapeFill(d, p + kShapeFill)) FillPath(d, [&] {
      ChartMoveTo(d, ch, cv);
      ChartDrawArc(d, ch, cv, rv, rh, start, sweep, segments, !oval);
      // A partial arc is filled as a wedge, from the centre along the arc and back. A full oval
      // must leave the centre out, or a radius would become part of its path.
      if (!oval) ChartLineTo(d, ch, cv);
    });
  if (ApplyShapePen(d, p + kShapePen)) {
    const bool wide = ShapeWidePen();
    ChartDrawArc(d, ch, cv, rv, rh, start, sweep, segments, false);
    EndWidthComment(d, wide);
  }
}

void DrawLine(ChartDocument* d, Handle object) {
  uint8_t* p = Bytes(object);
  DocPoint a = ShapePointAt(p, kLineFirst), b = ShapePointAt(p, kLineSecond);
  const bool arrows = p[kLineArrowStyle] == 1;
  // The head bits count only with arrow style 1; any other style draws a plain line.
  const uint8_t heads = arrows ? uint8_t(p[kLineArrow] & 3) : uint8_t(0);
  if (!ApplyShapePen(d, p + kShapePen)) return;
  const bool wide = ShapeWidePen();
  const int16_t width = S16(p, kShapeLineWidth);
  DocPoint triangles[2][3];
  bool drawn[2] = {false, false};
  if (heads & kArrowAtStart) {
    DocPoint base;
    ArrowheadPoints(width, b, a, triangles[0], &base);
    drawn[0] = true;
    // The line now stops at the base of the head, so a wide pen does not stick out beside the tip.
    a = base;
  }
  if (heads & kArrowAtEnd) {
    DocPoint base;
    // Takes the stored first point, not a, which the first head may have moved. On a line shorter
    // than a head, a could lie beyond b and turn this head the wrong way.
    ArrowheadPoints(width, ShapePointAt(p, kLineFirst), b, triangles[1], &base);
    drawn[1] = true;
    b = base;
  }
  if (ShapeRecording(d) && arrows) {
    const uint8_t all = p[kLineArrow] & 3;
    if (all == 3) ShapeComment(kCommentArrowBoth);
    else if (all == kArrowAtStart) ShapeComment(kCommentArrowStart);
    else if (all == kArrowAtEnd) ShapeComment(kCommentArrowEnd);
    // The full line between the stored ends is recorded without being seen, since the visible line
    // drawn below is shortened by its heads.
    TraceInvisibly(d, [&] {
      ChartMoveTo(d, S32(p, kLineFirst + 4), S32(p, kLineFirst));
      ChartLineTo(d, S32(p, kLineSecond + 4), S32(p, kLineSecond));
    });
  }
  ChartMoveTo(d, a.x, a.y);
  ChartLineTo(d, b.x, b.y);
  for (int32_t n = 0; n < 2; ++n) {
    if (!drawn[n]) continue;
    const DocPoint* t = triangles[n];
    // The heads are painted with the outline's pen pattern that is still set, so they match the
    // line.
    FillPath(d, [&] {
      ChartMoveTo(d, t[0].x, t[0].y);
      ChartLineTo(d, t[1].x, t[1].y);
      ChartLineTo(d, t[2].x, t[2].y);
      ChartLineTo(d, t[0].x, t[0].y);
    });
  }
  if (ShapeRecording(d) && arrows) ShapeComment(kCommentArrowDone);
  EndWidthComment(d, wide);
}

}  // namespace

int16_t NewRectangleObject(ChartDocument* document, const ObjectRect& bounds, int32_t corner, Handle* object) {
  if (int16_t e = NewShapeObject(document, kRectangleKind, object)) return e;
  StoreObjectBounds(bounds, *object);
  Put32(Bytes(*object), kRectangleCorner, uint32_t(corner));
  return 0;
}

// Takes over the point list in every case: it is disposed on failure and moved into the object on
// success. Either way the caller's handle is null afterwards and must not be disposed again.
int16_t NewPolygonObject(ChartDocument* document, Handle* points, bool closed, Handle* object) {
  if (int16_t e = NewShapeObject(document, kPolygonKind, object)) {
    DisposeChartHandle(*points);
    *points = nullptr;
    return e;
  }
  SetSlotHandle(SlotIn(*object, kPolygonPoints), *points);
  *points = nullptr;
  if (closed) Put16(Bytes(*object), kObjectFlags, ObjectFlags(*object) | kPolygonClosed);
  ComputePolygonBounds(document, *object);
  return 0;
}

int16_t NewArcObject(ChartDocument* document, const ObjectRect& rect, int16_t start, int16_t sweep,
                     Handle* object) {
  if (int16_t e = NewShapeObject(document, kArcKind, object)) return e;
  uint8_t* p = Bytes(*object);
  // rect describes the whole oval, of which the arc may be only a part. Top 3000 and bottom 1000
  // give centre 2000 and radius 1000; the 64-bit sum avoids overflow.
  const int32_t mv = int32_t((int64_t(rect.top) + rect.bottom) / 2);
  const int32_t mh = int32_t((int64_t(rect.left) + rect.right) / 2);
  Put32(p, kArcVerticalRadius, uint32_t(std::abs(rect.top - mv)));
  Put32(p, kArcHorizontalRadius, uint32_t(std::abs(rect.right - mh)));
  Put32(p, kArcCentreV, uint32_t(mv));
  Put32(p, kArcCentreH, uint32_t(mh));
  Put16(p, kArcStart, start);
  Put16(p, kArcSweep, sweep);
  // Replaces the oval's box by that of the arc itself. For a box of 0 to 4000 across and 1000 to
  // 3000 up, a sweep from 0 to 90 leaves only the upper right quarter, 2000 to 4000 and 2000 to
  // 3000.
  ComputeArcBounds(document, *object);
  return 0;
}

int16_t NewLineObject(ChartDocument* document, const DocPoint& first, const DocPoint& second, Handle* object) {
  if (int16_t e = NewShapeObject(document, kLineKind, object)) return e;
  uint8_t* p = Bytes(*object);
  Put8(p, kLineArrowStyle, 1);
  // Style 1 with no head bits: the line starts plain, and setting a bit is enough to give it a
  // head.
  Put8(p, kLineArrow, 0);
  ShapePutPoint(p, kLineFirst, first);
  ShapePutPoint(p, kLineSecond, second);
  ComputeLineBounds(document, *object);
  return 0;
}

int16_t NewBitmapObject(ChartDocument* document, const ObjectRect& bounds, OffscreenBuffer* image,
                        const DocPoint& origin, Handle* object) {
  if (int16_t e = NewChartObject(document, kImageKind, object)) {
    // The buffer belongs to this call even when it fails. On success it moves into the object's
    // record and the caller's copy is emptied, so there is a single owner.
    DisposeOffscreenBuffer(image);
    return e;
  }
  uint8_t* p = Bytes(*object);
  StoreObjectBounds(bounds, *object);
  StoreBufferRecord(p + kImagePixels, *image);
  *image = OffscreenBuffer{};
  ShapePutPoint(p, kImageOrigin, origin);
  Put16(p, kImageTransfer, 1);
  Put32(p, kImageScale, 10000);
  return 0;
}

void ComputePolygonBounds(ChartDocument*, Handle object) {
  Handle points = SlotHandle(SlotIn(object, kPolygonPoints));
  // A polygon without points keeps its old bounds; otherwise the inverted rectangle below would be
  // stored as it stands.
  if (PointCount(points) < 1) return;
  // Starts inside out, top at the minimum and bottom at the maximum, so that the first point sets
  // all four sides.
  DocRect r{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
  PointListBounds(&r, points);
  StoreObjectBounds(ObjectRect{r.top, r.left, r.bottom, r.right}, object);
}

void ComputeArcBounds(ChartDocument*, Handle object) {
  Handle points = nullptr;
  // On failure the old bounds remain. Without the wedge the centre is not among the points, so the
  // bounds enclose the curve alone.
  if (ArcPolygon(object, false, &points) != 0) return;
  DocRect r{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
  PointListBounds(&r, points);
  DisposeChartHandle(points);
  StoreObjectBounds(ObjectRect{r.top, r.left, r.bottom, r.right}, object);
}

void ComputeLineBounds(ChartDocument*, Handle object) {
  const uint8_t* p = Bytes(object);
  const DocPoint a = ShapePointAt(p, kLineFirst), b = ShapePointAt(p, kLineSecond);
  // Top takes the larger y and left the smaller x, whichever way the line was drawn.
  StoreObjectBounds(ObjectRect{a.y > b.y ? a.y : b.y, a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y,
                               a.x > b.x ? a.x : b.x},
                    object);
}

// On success the caller owns the new list and must dispose of it, as ComputeArcBounds does. The
// points lie on the unturned arc.
int16_t ArcPolygon(Handle object, bool wedge, Handle* points) {
  const uint8_t* p = Bytes(object);
  const int32_t rv = S32(p, kArcVerticalRadius), rh = S32(p, kArcHorizontalRadius);
  const int32_t cv = S32(p, kArcCentreV), ch = S32(p, kArcCentreH);
  const int32_t start = S16(p, kArcStart), sweep = S16(p, kArcSweep);
  // A full turn has no wedge to close, so it keeps 49 points; a wedge has 51, the centre and the
  // first point again.
  const bool closeWedge = wedge && std::abs(sweep) < 360;
  if (int16_t e = NewPointList(int16_t(kArcPoints + (closeWedge ? 2 : 0)), points)) return e;
  // From start + sweep back to start in 48 steps.
  const Fixed from = DegreesToRadians(start + sweep);
  const Fixed step = FixedDivide(DegreesToRadians(-sweep), Fixed((kArcPoints - 1) << 16));
  DocPoint first{};
  for (int32_t n = 0; n < kArcPoints; ++n) {
    // The last point uses the start angle itself, because the rounding error of step grows with
    // each multiple. Start 0 and sweep 90 run from 90 degrees down in steps of 1.875 to exactly 0.
    const Fixed angle = n == kArcPoints - 1 ? DegreesToRadians(start) : from + step * n;
    const DocPoint q{cv + FractionMultiply(rv, FractionSine(angle)), ch + FractionMultiply(rh, FractionCosine(angle))};
    if (n == 0) first = q;
    SetPoint(n + 1, &q, *points);
  }
  if (closeWedge) {
    const DocPoint centre{cv, ch};
    SetPoint(kArcPoints + 1, &centre, *points);
    SetPoint(kArcPoints + 2, &first, *points);
  }
  return 0;
}

void ArcEndPoints(Handle object, DocPoint* start, DocPoint* end) {
  const uint8_t* p = Bytes(object);
  const int32_t rv = S32(p, kArcVerticalRadius), rh = S32(p, kArcHorizontalRadius);
  const int32_t cv = S32(p, kArcCentreV), ch = S32(p, kArcCentreH);
  const int32_t a = S16(p, kArcStart), b = a + S16(p, kArcSweep);
  // The object's rotation is not applied. Callers either map the result through the rotation
  // matrix, as DrawShapeMarks does, or compare it with a point already turned back, as
  // FindHandleAt arranges.
  auto at = [&](int32_t degrees) {
    const Fixed r = DegreesToRadians(degrees);
    return DocPoint{cv + FractionMultiply(rv, FractionSine(r)), ch + FractionMultiply(rh, FractionCosine(r))};
  };
  *start = at(a);
  *end = at(b);
}

// The sign is ignored, so a full turn in either direction counts as an oval.
bool ArcIsOval(Handle object) { return std::abs(int32_t(S16(Bytes(object), kArcSweep))) == 360; }

void ScaleLine(ChartDocument* document, int32_t originH, int32_t originV, Fixed factorH, Fixed factorV,
               Handle object) {
  uint8_t* p = Bytes(object);
  for (int32_t at : {kLineFirst, kLineSecond}) {
    // Scales the distance from the origin, which itself stays fixed. With origin 100 and factor
    // 0.5, 300 becomes 200; with factor -1 it becomes -100, a mirror image.
    Put32(p, at, uint32_t(originV + FixedMultiply(S32(p, at) - originV, factorV)));
    Put32(p, at + 4, uint32_t(originH + FixedMultiply(S32(p, at + 4) - originH, factorH)));
  }
  ComputeLineBounds(document, object);
}

// The sweep keeps its sign, so the mirrored arc must start at the image of the old end. For start
// 30 and sweep 60, horizontal gives 450 % 360 = 90, vertical gives -90 and so 270, and both
// together give 210.
int16_t MirroredArcStart(int16_t start, int16_t sweep, bool horizontal, bool vertical) {
  int32_t s = start;
  // C++'s remainder keeps the dividend's sign, as the rule asks.
  if (horizontal) s = (540 - s - sweep) % 360;
  if (vertical) {
    s = -((s + sweep) % 360);
    if (s < 0) s += 360;
  }
  return int16_t(s);
}

void ScaleArc(ChartDocument* document, int32_t originH, int32_t originV, Fixed factorH, Fixed factorV,
              Handle object) {
  uint8_t* p = Bytes(object);
  // The signs are kept in rv and rh while the stored radii are made positive. A negative value
  // means that the factor mirrored the arc along that axis, which MirroredArcStart needs to know.
  const int32_t rv = FixedMultiply(S32(p, kArcVerticalRadius), factorV);
  const int32_t rh = FixedMultiply(S32(p, kArcHorizontalRadius), factorH);
  Put32(p, kArcVerticalRadius, uint32_t(std::abs(rv)));
  Put32(p, kArcHorizontalRadius, uint32_t(std::abs(rh)));
  Put32(p, kArcCentreV, uint32_t(originV + FixedMultiply(S32(p, kArcCentreV) - originV, factorV)));
  Put32(p, kArcCentreH, uint32_t(originH + FixedMultiply(S32(p, kArcCentreH) - originH, factorH)));
  Put16(p, kArcStart, MirroredArcStart(S16(p, kArcStart), S16(p, kArcSweep), rh < 0, rv < 0));
  ComputeArcBounds(document, object);
}

// Expects point in the object's unturned frame and tolerance in document units. Returns 1 for the
// start, 2 for the end and 0 for a miss or an oval; handle is written only on a hit.
int16_t HitArcEndHandle(Handle object, const DocPoint& point, int32_t tolerance, DocPoint* handle) {
  if (ArcIsOval(object)) return 0;
  DocPoint start, end;
  ArcEndPoints(object, &start, &end);
  auto near = [&](const DocPoint& q) {
    return std::abs(q.x - point.x) <= tolerance && std::abs(q.y - point.y) <= tolerance;
  };
  // The end is tested first, so it wins when both ends lie within the tolerance.
  if (near(end)) {
    *handle = end;
    return 2;
  }
  if (near(start)) {
    *handle = start;
    return 1;
  }
  return 0;
}

void ArrowheadPoints(int16_t lineWidth, const DocPoint& from, const DocPoint& tip, DocPoint triangle[3],
                     DocPoint* base) {
  // The sloping sides have length size and stand 22.5 degrees off the line. A width of 256 gives
  // size 10752, a head about 9934 long and about 4115 to each side of the line.
  const int32_t size = 2 * int32_t(lineWidth) + 10240;
  const int32_t length = FractionMultiply(size, kCos22_5), half = FractionMultiply(size, kSin22_5);
  // Measured from the vertical, so sine gives the x part and cosine the y part. If both points
  // coincide the angle is 0 and the head points straight up.
  const double angle = std::atan2(double(tip.x) - from.x, double(tip.y) - from.y);
  const double ux = std::sin(angle), uy = std::cos(angle);  // along the line, towards the tip
  const DocPoint b{int32_t(std::lround(tip.y - uy * length)), int32_t(std::lround(tip.x - ux * length))};
  triangle[0] = tip;
  triangle[1] = DocPoint{int32_t(std::lround(b.y + ux * half)), int32_t(std::lround(b.x - uy * half))};
  triangle[2] = DocPoint{int32_t(std::lround(b.y - ux * half)), int32_t(std::lround(b.x + uy * half))};
  *base = b;
}

void TransferBitmapObject(ChartDocument* document, Handle object, const Rect* box) {
  uint8_t* p = Bytes(object);
  const OffscreenBuffer image = LoadBufferRecord(p + kImagePixels);
  // An image without pixel data is shown as a box.
  if (image.data == nullptr) {
    DrawObjectBox(document, false, true, object);
    return;
  }
  if (!document->blackAndWhite) SetForePacked(U32(p, kImageColour));
  GrafPtr port = CurrentPort();
  int16_t mode = 1;
  // Transfer 0 with colour drawing in normal use takes mode 3, even under an exclusive-or pen.
  // Otherwise such a pen selects mode 2, and the remaining cases keep mode 1.
  if (S16(p, kImageTransfer) == 0 && !ShapeSuspended(document) && !document->blackAndWhite) mode = 3;
  else if (port != nullptr && port->penMode == kShapeXorMode) mode = 2;
  if (ShapeRecording(document)) ShapeComment(kCommentBitsBegin);
  CopyBufferToPort(document, &image, &image.bounds, box, mode, nullptr);
  if (ShapeRecording(document)) ShapeComment(kCommentBitsEnd);
  SetForePacked(0);
}

void DrawShapeObject(ChartDocument* document, Handle object) {
  const int32_t kind = ObjectKind(object);
  // Relies on the shape kinds being numbered without a gap. An image passes this test but has no
  // case in the switch below, so nothing is drawn for it here.
  if (kind < kImageKind || kind > kLineKind) return;
  const bool turned = S16(Bytes(object), kObjectAngle) != 0;
  ChartMatrix savedMatrix;
  GetChartMatrix(document, &savedMatrix);
  ChartPen savedPen;
  GetChartPen(document, &savedPen);
  bool rotation = false;
  // Polygons and lines are left out; they are drawn from their points through the matrix whether
  // turned or not.
  if (turned && kind != kPolygonKind && kind != kLineKind) {
    AddRotationComments(document, &rotation, object);
    // The rotation comment ends before the shape is drawn: the turn of the shape itself comes from
    // SetRotationTransform below.
    if (rotation) AddPictureComment(kCommentRotateEnd, 0, nullptr);
    if (ShapeRecording(document)) ShapeComment(kCommentPostScriptBegin);
  }
  SetRotationTransform(document, object);
  switch (kind) {
    case kRectangleKind: DrawRectangle(document, object, turned); break;
    case kPolygonKind: DrawPolygon(document, object); break;
    case kArcKind: DrawArc(document, object, turned); break;
    case kLineKind: DrawLine(document, object); break;
    default: break;
  }
  if (turned && kind != kPolygonKind && kind != kLineKind && ShapeRecording(document)) ShapeComment(kCommentPostScriptEnd);
  // Undoes the rotation and the pen changes made by the drawing routines, so the next object
  // starts from the document's own state.
  SetChartMatrix(document, &savedMatrix);
  SetChartPen(document, &savedPen);
  SetForePacked(0);
}

// Draws with the current pen, so the caller must already have set the exclusive-or pen. Lines
// ignore mode; polygons and open arcs show their own points only in mode 3.
void DrawShapeMarks(ChartDocument* document, int16_t mode, Handle object) {
  const uint8_t* p = Bytes(object);
  auto mark = [&](int32_t x, int32_t y) {
    int16_t h, v;
    DocToPixelTransformed(document, x, y, &h, &v);
    DrawObjectMark(document, h, v);
  };
  ChartMatrix saved;
  GetChartMatrix(document, &saved);
  SetRotationTransform(document, object);
  switch (ObjectKind(object)) {
    case kLineKind:
      mark(S32(p, kLineFirst + 4), S32(p, kLineFirst));
      mark(S32(p, kLineSecond + 4), S32(p, kLineSecond));
      SetChartMatrix(document, &saved);
      return;
    case kPolygonKind:
      if (mode == 3) {
        Handle points = SlotHandle(p + kPolygonPoints);
        for (int32_t n = 1; n <= PointCount(points); ++n) {
          DocPoint q;
          GetPoint(n, &q, points);
          mark(q.x, q.y);
        }
        SetChartMatrix(document, &saved);
        return;
      }
      break;
    case kArcKind:
      if (mode == 3 && !ArcIsOval(object)) {
        DocPoint a, b;
        ArcEndPoints(object, &a, &b);
        mark(a.x, a.y);
        mark(b.x, b.y);
        SetChartMatrix(document, &saved);
        return;
      }
      break;
    default: break;
  }
  // Must come before the handles: ObjectHandlePoints turns the corners itself, and with the
  // rotation matrix still set they could be turned twice.
  SetChartMatrix(document, &saved);
  DrawObjectHandles(document, object);
}
