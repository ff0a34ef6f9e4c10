/*
 * Draws lines and shapes in the current port by turning them into regions and painting those. A
 * shape procedure first adds the shape to the open recordings, then builds its region and passes
 * it to ApplyVerb, which picks the pattern and mode and calls PaintArea. PaintArea cuts the region
 * to the drawable area and moves it to surface coordinates. Recording comes before any test of
 * what shows, so hidden or clipped drawing is still recorded.
 */
#include "platform/qd/drawing_procs.h"

#include "platform/gfx/shape_regions.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port_state.h"
#include "platform/qd/region_recording.h"

namespace {

// The table is built on the first call and lives until the program ends, so ProcsOf can return it
// by reference.
const DrawingProcs& StandardProcs() {
  static DrawingProcs procs = [] {
    DrawingProcs p;
    FillStandardProcs(&p);
    return p;
  }();
  return procs;
}

// Frame and paint share the pen because a framed area arrives here already cut to its outline.
// Erase, invert and fill ignore both pen mode and pen visibility; an unknown verb draws nothing.
void ApplyVerb(GrafPtr port, int16_t verb, const gfx::Region& area) {
  switch (verb) {
    case kFrameVerb:
    case kPaintVerb:
      if (port->penVisible < 0) return;
      PaintArea(port, area, port->penPattern, PenPatternMode(port->penMode));
      return;
    case kEraseVerb:
      PaintArea(port, area, port->backPattern, gfx::kPatCopy);
      return;
    case kInvertVerb:
    {
      // A cleared highlight bit makes this one inversion (in colour) a
      // highlight.
      const bool highlight = !(GetHighlightMode() & kHighlightModeNormal) && port->state->color;
      // Must follow the read above. Setting the bit again uses up the request, even in a port
      // without colour where this stays a plain xor, so the next inversion is an ordinary one.
      SetHighlightMode(uint8_t(GetHighlightMode() | kHighlightModeNormal));
      PaintArea(port, area, gfx::kBlackPattern, highlight ? int16_t(gfx::kHiliteMode) : int16_t(gfx::kPatXor));
      return;
    }
    case kFillVerb:
      PaintArea(port, area, port->fillPattern, gfx::kPatCopy);
      return;
  }
}

// Where drawing can show: shapes are made only within it, so their cost
// follows the port and not their own size.
Rect DrawableBounds(GrafPtr port) { return DrawableArea(port).Bounds(); }

}  // namespace

const DrawingProcs& ProcsOf(GrafPtr port) {
  return port && port->procs ? *port->procs : StandardProcs();
}

// Subtracting this from a local point gives its surface point. With bounds.left -20 and
// surfaceOrigin.h 5 the offset is -15, so local column 0 falls on surface column 15.
Point SurfaceOffset(GrafPtr port) {
  return {int16_t(port->portBits.bounds.top + port->state->surfaceOrigin.v),
          int16_t(port->portBits.bounds.left + port->state->surfaceOrigin.h)};
}

gfx::InkColors PortInk(GrafPtr port) {
  gfx::InkColors ink;
  const PortState* st = port->state;
  ink.fore = gfx::ColorFromRGB16(st->fore.red, st->fore.green, st->fore.blue);
  ink.back = gfx::ColorFromRGB16(st->back.red, st->back.green, st->back.blue);
  ink.hilite = gfx::ColorFromRGB16(st->hilite.red, st->hilite.green, st->hilite.blue);
  return ink;
}

gfx::Region DrawableArea(GrafPtr port) {
  return gfx::SectRegions(port->state->clip, port->state->vis);
}

// The cut happens in local coordinates, which the clip and visible regions share with the area;
// moving the area first would misalign them.
void PaintArea(GrafPtr port, const gfx::Region& area, const Pattern& pat, int16_t mode) {
  PortState* st = port->state;
  if (!st->surface || area.IsEmpty()) return;
  gfx::Region target = gfx::SectRegions(area, DrawableArea(port));
  if (target.IsEmpty()) return;
  Point off = SurfaceOffset(port);
  target.Offset(-off.h, -off.v);
  // This is where local 0,0 falls on the surface, so patterns are anchored to the port and
  // neighbouring shapes match up.
  Point patOrigin{int16_t(-off.v), int16_t(-off.h)};
  gfx::FillRegion(*st->surface, target, pat, patOrigin, mode, PortInk(port));
}

// Modes 0 to 7 move up by 8, so 3 becomes 11; 23 becomes kPatCopy and the rest pass unchanged.
int16_t PenPatternMode(int16_t mode) {
  if (mode == 23) return gfx::kPatCopy;
  if (mode >= 0 && mode < 8) return int16_t(mode + 8);
  return mode;
}

// A slot added to DrawingProcs needs a line here too, since StandardProcs starts from an unset
// table.
void FillStandardProcs(DrawingProcs* procs) {
  if (!procs) return;
  procs->text = StandardTextProc;
  procs->line = StandardLineProc;
  procs->rect = StandardRectProc;
  procs->roundRect = StandardRoundRectProc;
  procs->oval = StandardOvalProc;
  procs->arc = StandardArcProc;
  procs->polygon = StandardPolygonProc;
  procs->region = StandardRegionProc;
  procs->bits = DrawBitsToPort;
  procs->comment = StandardCommentProc;
  procs->putPicture = StandardPutPictureProc;
}

void StandardLineProc(Point newPt) {
  GrafPtr port = CurrentPort();
  if (!port) return;
  Point from = port->penLoc;
  RecordLine(port, from, newPt);
  AddLineToRecordings(port, from, newPt);
  if (port->penVisible >= 0) {
    const Rect within = DrawableBounds(port);
    PaintArea(port, gfx::LineRegion(from, newPt, port->penSize, &within), port->penPattern,
              PenPatternMode(port->penMode));
  }
  // The pen moves even when it is hidden, so the next line starts where this one ended.
  port->penLoc = newPt;
}

void StandardRectProc(int16_t verb, const Rect* r) {
  GrafPtr port = CurrentPort();
  if (!port || !r) return;
  RecordRect(port, verb, *r);
  const Rect within = DrawableBounds(port);
  if (verb == kFrameVerb) {
    // The recording takes the full rectangle, not the outline that is painted.
    AddShapeToRegionRecording(port, gfx::Region(*r));
    ApplyVerb(port, verb, gfx::FrameRectRegion(*r, port->penSize, &within));
  } else {
    ApplyVerb(port, verb, gfx::Region(gfx::SectRect(*r, within)));
  }
}

void StandardRoundRectProc(int16_t verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  GrafPtr port = CurrentPort();
  if (!port || !r) return;
  RecordRoundRect(port, verb, *r, ovalWidth, ovalHeight);
  const Rect within = DrawableBounds(port);
  // regionSave is tested first because the unbounded shape is extra work that only a region
  // recording needs.
  if (verb == kFrameVerb) {
    // A recorded region keeps the whole shape, not what shows of it.
    if (port->regionSave) AddShapeToRegionRecording(port, gfx::RoundRectRegion(*r, ovalWidth, ovalHeight));
    ApplyVerb(port, verb, gfx::FrameRoundRectRegion(*r, ovalWidth, ovalHeight, port->penSize, &within));
  } else {
    ApplyVerb(port, verb, gfx::RoundRectRegion(*r, ovalWidth, ovalHeight, &within));
  }
}

void StandardOvalProc(int16_t verb, const Rect* r) {
  GrafPtr port = CurrentPort();
  if (!port || !r) return;
  RecordOval(port, verb, *r);
  const Rect within = DrawableBounds(port);
  if (verb == kFrameVerb) {
    if (port->regionSave) AddShapeToRegionRecording(port, gfx::OvalRegion(*r));
    ApplyVerb(port, verb, gfx::FrameOvalRegion(*r, port->penSize, &within));
  } else {
    ApplyVerb(port, verb, gfx::OvalRegion(*r, &within));
  }
}

// A framed arc goes to the picture recording but, unlike a framed rectangle or oval, adds nothing
// to a region recording.
void StandardArcProc(int16_t verb, const Rect* r, int16_t startAngle, int16_t arcAngle) {
  GrafPtr port = CurrentPort();
  if (!port || !r) return;
  RecordArc(port, verb, *r, startAngle, arcAngle);
  const Rect within = DrawableBounds(port);
  ApplyVerb(port, verb,
            verb == kFrameVerb ? gfx::FrameArcRegion(*r, startAngle, arcAngle, port->penSize, &within)
                               : gfx::ArcRegion(*r, startAngle, arcAngle, &within));
}

void StandardPolygonProc(int16_t verb, PolyHandle poly) {
  GrafPtr port = CurrentPort();
  if (!port) return;
  std::vector<Point> points = PolygonPoints(poly);
  if (points.empty()) return;
  RecordPolygon(port, verb, poly);
  int32_t n = int32_t(points.size());
  const Rect within = DrawableBounds(port);
  if (verb == kFrameVerb) {
    // Five points give four recorded lines; the last point is not joined to the first here.
    for (int32_t i = 1; i < n; i++) AddLineToRecordings(port, points[size_t(i - 1)], points[size_t(i)]);
    ApplyVerb(port, verb, gfx::FramePolygonRegion(points.data(), n, port->penSize, false, &within));
  } else {
    ApplyVerb(port, verb, gfx::PolygonRegion(points.data(), n, gfx::FillRule::kEvenOdd, &within));
  }
}

void StandardRegionProc(int16_t verb, RgnHandle rgn) {
  GrafPtr port = CurrentPort();
  if (!port || !rgn) return;
  RecordRegion(port, verb, *rgn);
  if (verb == kFrameVerb) {
    AddShapeToRegionRecording(port, *rgn);
    // No bounds are passed for regions; PaintArea does the cutting.
    ApplyVerb(port, verb, gfx::FrameRegionRegion(*rgn, port->penSize));
  } else {
    ApplyVerb(port, verb, *rgn);
  }
}
