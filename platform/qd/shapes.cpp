/*
 * Turns shape calls into a verb plus geometry and sends them through the current port's table of
 * drawing procedures, so a port with its own procedures sees every shape and line drawn here. Each
 * shape kind has one helper that drops the call when the port or the shape is missing. Fills first
 * put their pattern into the port, then send the fill verb. Scrolling bypasses the table: it moves
 * pixels on the surface directly and paints what was uncovered.
 */
#include "platform/qd/shapes.h"

#include "platform/gfx/raster_ops.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/port_state.h"

namespace {

// The current port's procedures, or null when there is no port.
const DrawingProcs* Procs() {
  GrafPtr port = CurrentPort();
  return port ? &ProcsOf(port) : nullptr;
}

bool SetFill(const Pattern* pat) {
  GrafPtr port = CurrentPort();
  if (!port || !pat) return false;
  // The procedure calls have no pattern argument, so the fill pattern travels through the port and
  // stays set there after the drawing.
  port->fillPattern = *pat;
  return true;
}

void Rects(int16_t verb, const Rect* r) {
  // Stops a null rectangle here, so the procedure is not called with one.
  if (const DrawingProcs* p = Procs(); p && r) p->rect(verb, r);
}
void RoundRects(int16_t verb, const Rect* r, int16_t ow, int16_t oh) {
  if (const DrawingProcs* p = Procs(); p && r) p->roundRect(verb, r, ow, oh);
}
void Ovals(int16_t verb, const Rect* r) {
  if (const DrawingProcs* p = Procs(); p && r) p->oval(verb, r);
}
void Arcs(int16_t verb, const Rect* r, int16_t start, int16_t arc) {
  if (const DrawingProcs* p = Procs(); p && r) p->arc(verb, r, start, arc);
}
void Polygons(int16_t verb, PolyHandle poly) {
  if (const DrawingProcs* p = Procs(); p && poly) p->polygon(verb, poly);
}
void Regions(int16_t verb, RgnHandle rgn) {
  if (const DrawingProcs* p = Procs(); p && rgn) p->region(verb, rgn);
}

}  // namespace

void OutlineRect(const Rect* r) { Rects(kFrameVerb, r); }
void PaintRectArea(const Rect* r) { Rects(kPaintVerb, r); }
void EraseRectArea(const Rect* r) { Rects(kEraseVerb, r); }
void InvertRectArea(const Rect* r) { Rects(kInvertVerb, r); }
void FillRectPattern(const Rect* r, const Pattern* pat) {
  // The pattern must be in the port before the verb goes out. A null pattern cancels the fill
  // rather than drawing with the previous one.
  if (SetFill(pat)) Rects(kFillVerb, r);
}

void OutlineRoundRect(const Rect* r, int16_t ow, int16_t oh) { RoundRects(kFrameVerb, r, ow, oh); }
void PaintRoundRectArea(const Rect* r, int16_t ow, int16_t oh) { RoundRects(kPaintVerb, r, ow, oh); }
void EraseRoundRectArea(const Rect* r, int16_t ow, int16_t oh) { RoundRects(kEraseVerb, r, ow, oh); }
void InvertRoundRectArea(const Rect* r, int16_t ow, int16_t oh) {
  RoundRects(kInvertVerb, r, ow, oh);
}
void FillRoundRectPattern(const Rect* r, int16_t ow, int16_t oh, const Pattern* pat) {
  if (SetFill(pat)) RoundRects(kFillVerb, r, ow, oh);
}

void OutlineOval(const Rect* r) { Ovals(kFrameVerb, r); }
void PaintOvalArea(const Rect* r) { Ovals(kPaintVerb, r); }
void EraseOvalArea(const Rect* r) { Ovals(kEraseVerb, r); }
void InvertOvalArea(const Rect* r) { Ovals(kInvertVerb, r); }
void FillOvalPattern(const Rect* r, const Pattern* pat) {
  if (SetFill(pat)) Ovals(kFillVerb, r);
}

void OutlineArc(const Rect* r, int16_t start, int16_t arc) { Arcs(kFrameVerb, r, start, arc); }
void PaintArcArea(const Rect* r, int16_t start, int16_t arc) { Arcs(kPaintVerb, r, start, arc); }
void EraseArcArea(const Rect* r, int16_t start, int16_t arc) { Arcs(kEraseVerb, r, start, arc); }
void InvertArcArea(const Rect* r, int16_t start, int16_t arc) { Arcs(kInvertVerb, r, start, arc); }
void FillArcPattern(const Rect* r, int16_t start, int16_t arc, const Pattern* pat) {
  if (SetFill(pat)) Arcs(kFillVerb, r, start, arc);
}

void OutlinePolygon(PolyHandle poly) { Polygons(kFrameVerb, poly); }
void PaintPolygonArea(PolyHandle poly) { Polygons(kPaintVerb, poly); }
void ErasePolygonArea(PolyHandle poly) { Polygons(kEraseVerb, poly); }
void InvertPolygonArea(PolyHandle poly) { Polygons(kInvertVerb, poly); }
void FillPolygonPattern(PolyHandle poly, const Pattern* pat) {
  if (SetFill(pat)) Polygons(kFillVerb, poly);
}

void OutlineRegion(RgnHandle rgn) { Regions(kFrameVerb, rgn); }
void PaintRegionArea(RgnHandle rgn) { Regions(kPaintVerb, rgn); }
void EraseRegionArea(RgnHandle rgn) { Regions(kEraseVerb, rgn); }
void InvertRegionArea(RgnHandle rgn) { Regions(kInvertVerb, rgn); }
void FillRegionPattern(RgnHandle rgn, const Pattern* pat) {
  if (SetFill(pat)) Regions(kFillVerb, rgn);
}

void MovePenTo(int16_t h, int16_t v) {
  // Sets the position directly, without calling a procedure, so nothing is drawn. Point takes v
  // first, the reverse of the arguments.
  if (GrafPtr port = CurrentPort()) port->penLoc = {v, h};
}

void DrawLineTo(int16_t h, int16_t v) {
  // Only the end point is passed; the start has to come from the port's penLoc.
  if (const DrawingProcs* p = Procs()) p->line(Point{v, h});
}

void DrawLineBy(int16_t dh, int16_t dv) {
  GrafPtr port = CurrentPort();
  if (!port) return;
  // With the pen at h 30, a dh of -5 draws to h 25. The sums are cut back to 16 bits.
  DrawLineTo(int16_t(port->penLoc.h + dh), int16_t(port->penLoc.v + dv));
}

void ScrollRectArea(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn) {
  GrafPtr port = CurrentPort();
  if (!port || !r) return;
  // Limited to what the port may draw on, so neither the move nor the erasing reaches pixels
  // outside the clip or visible region.
  gfx::Region area = gfx::SectRegions(gfx::Region(*r), DrawableArea(port));
  gfx::Region moved = area;
  moved.Offset(dh, dv);
  // A pixel is kept when both its source and its target lie in the area. Scrolling a fully
  // drawable h range 0 to 100 by 10 moves it to 10 to 110, keeps 10 to 100 and uncovers 0 to 10. A
  // shift beyond the area's size keeps nothing and uncovers it all.
  gfx::Region kept = gfx::SectRegions(moved, area);
  gfx::Region uncovered = gfx::DiffRegions(area, kept);
  gfx::Surface* surface = port->state->surface;
  if (surface && !kept.IsEmpty()) {
    Point off = SurfaceOffset(port);
    Rect src = *r;
    Rect dst{int16_t(r->top + dv), int16_t(r->left + dh), int16_t(r->bottom + dv),
             int16_t(r->right + dh)};
    // The blit works in surface pixels, so both rectangles leave local coordinates here, and the
    // clip below must follow by the same offset.
    for (Rect* x : {&src, &dst}) {
      x->top = int16_t(x->top - off.v);
      x->bottom = int16_t(x->bottom - off.v);
      x->left = int16_t(x->left - off.h);
      x->right = int16_t(x->right - off.h);
    }
    // The rectangles still cover all of r; this clip is what confines the copy to the kept pixels.
    gfx::Region clip = kept;
    clip.Offset(-off.h, -off.v);
    gfx::InkColors plain;  // black on white: pixels move unchanged
    // An empty area scrolls nothing, the blit's only error.
    (void)gfx::BlitSurface(*surface, src, *surface, dst, gfx::kSrcCopy, plain, &clip);
  }
  // Painting follows the blit, because the uncovered strip can hold source pixels that the copy
  // still has to read. It also runs for a port without a surface, and updateRgn is answered there
  // too.
  PaintArea(port, uncovered, port->backPattern, gfx::kPatCopy);
  if (updateRgn) *updateRgn = uncovered;
}
