/*
 * Paints and frames a chart's plot area and limits drawing to it, with an optional depth that
 * shifts a copy of the plot rectangle and joins the two by slanted faces. The plot rectangle and
 * depth are read from the chart record on each call. Both chart drawing functions save the drawing
 * state before applying a style and restore it at the end, whereas ClipToPlot leaves its new clip
 * in force.
 */
#include "chart/engine/chart_depth.h"

#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/region_recording.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

struct Depth {
  int16_t dh, dv;
};
Depth DepthOf(Handle chart) { return Depth{S16(Bytes(chart), kChartDepthH), S16(Bytes(chart), kChartDepthV)}; }

// A region of the quadrilateral; null when none could be had.
RgnHandle QuadRegion(const Point (&q)[4]) {
  // The lines drawn between opening and closing are collected as the region's outline, so the last
  // one must return to q[0]. The caller frees the region.
  RgnHandle rgn = NewRegion();
  if (rgn == nullptr) return nullptr;
  OpenRegionRecording();
  MovePenTo(q[0].h, q[0].v);
  for (int i = 1; i < 4; ++i) DrawLineTo(q[i].h, q[i].v);
  DrawLineTo(q[0].h, q[0].v);
  CloseRegionRecording(rgn);
  return rgn;
}

// The edge from a to b and its copy shifted by the depth. The corners run a, shifted a, shifted b,
// b, around the perimeter; another order could make the sides cross. Point takes v before h.
void Parallelogram(Point (&q)[4], int16_t ha, int16_t va, int16_t hb, int16_t vb, int16_t dh, int16_t dv) {
  q[0] = Point{va, ha};
  q[1] = Point{int16_t(va + dv), int16_t(ha + dh)};
  q[2] = Point{int16_t(vb + dv), int16_t(hb + dh)};
  q[3] = Point{vb, hb};
}

}  // namespace

void OutlineParallelogram(ChartDocument* document, int16_t ha, int16_t va, int16_t hb, int16_t vb, int16_t dh,
                          int16_t dv) {
  MoveToCentred(document, ha, va);
  LineToCentred(document, int16_t(ha + dh), int16_t(va + dv));
  LineToCentred(document, int16_t(hb + dh), int16_t(vb + dv));
  LineToCentred(document, hb, vb);
  LineToCentred(document, ha, va);
}

void FillParallelogram(ChartDocument*, int16_t ha, int16_t va, int16_t hb, int16_t vb, int16_t dh, int16_t dv,
                       const Pattern* pattern) {
  Point q[4];
  Parallelogram(q, ha, va, hb, vb, dh, dv);
  PolyHandle poly = MakePolygon(q, 4);
  if (poly == nullptr) return;  // no memory: the face is left out
  FillPolygonPattern(poly, pattern);
  DisposePolygon(poly);
}

void DrawPlotBackground(ChartDocument* document, Handle chart) {
  const FillStyle fill = LoadFillStyle(Bytes(chart) + kChartPlotFill);
  if (fill.kind == 0) return;
  DrawingState saved;
  SaveDrawingState(&saved);
  Pattern pattern{};  // a kind without a pattern of its own paints nothing
  ApplyFillStyle(document, &fill, &pattern);
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  // A rectangle's fill leaves out its bottom row and right column, so one more pixel each way
  // covers the plot's closing edges.
  const Rect grown{plot.top, plot.left, int16_t(plot.bottom + 1), int16_t(plot.right + 1)};
  FillRectPattern(&grown, &pattern);
  const Depth d = DepthOf(chart);
  if (d.dh != 0 || d.dv != 0) {
    FillParallelogram(document, plot.right, plot.top, plot.right, plot.bottom, d.dh, d.dv, &pattern);
    FillParallelogram(document, plot.left, plot.bottom, plot.right, plot.bottom, d.dh, d.dv, &pattern);
  }
  RestoreDrawingState(document, &saved);
}

void DrawPlotFrame(ChartDocument* document, bool horizontal, Handle chart) {
  const LineStyle line = LoadLineStyle(Bytes(chart) + kChartPlotFrame);
  if (line.kind == 0) return;
  DrawingState saved;
  SaveDrawingState(&saved);
  int16_t width = 0;
  ApplyLineStyle(document, &width, &line);
  const uint8_t* p = Bytes(chart);
  // The frame spans the axis range at its scale, which need not be the whole plot rectangle: 0 to
  // 50 at a scale of 4 gives 200 pixels, fractions cut off.
  const int32_t len = int32_t((Real(p, kChartAxisMax) - Real(p, kChartAxisMin)) * Real(p, kChartScale));
  const bool reversed = p[kChart2DAxes + kAxisBytes + kAxisReversed] != 0;
  Rect r = RectAt(p, kChartPlotRect);
  if (horizontal) {
    // A reversed axis is measured from the right edge: length 200 with right at 300 puts left at
    // 100.
    if (reversed)
      r.left = int16_t(r.right - len);
    else
      r.right = int16_t(r.left + len);
  } else if (reversed) {
    r.bottom = int16_t(r.top + len);
  } else {
    r.top = int16_t(r.bottom - len);
  }
  FrameRectCentred(document, &r);
  const Depth d = DepthOf(chart);
  if (d.dh != 0 || d.dv != 0) {
    // The faces stand on the sides the depth points to: with dh 10 and dv -6, the top and right
    // edges.
    const int16_t v = d.dv > 0 ? r.bottom : r.top;
    OutlineParallelogram(document, r.left, v, r.right, v, d.dh, d.dv);
    const int16_t h = d.dh > 0 ? r.right : r.left;
    OutlineParallelogram(document, h, r.top, h, r.bottom, d.dh, d.dv);
  }
  if (DrawingStateOf(document).pictureComments) {
    EmitLineWidthComment(document, 1, 1);
    SetPenSize(1, 1);
  }
  RestoreDrawingState(document, &saved);
}

void ClipToPlot(ChartDocument*, RgnHandle region, Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  const Rect grown{plot.top, plot.left, int16_t(plot.bottom + 1), int16_t(plot.right + 1)};
  RgnHandle clip = NewRegion();
  if (clip == nullptr) return;  // no memory: the clip stays as it was
  SetRectRegion(clip, &grown);
  const Depth d = DepthOf(chart);
  if (d.dh != 0 || d.dv != 0) {
    RgnHandle moved = NewRegion();
    if (moved != nullptr) {
      CopyRegion(clip, moved);
      OffsetRegion(moved, d.dh, d.dv);
      UnionRegion(clip, moved, clip);
      FreeRegion(moved);
    }
    // The faces that join the two rectangles on the depth's sides.
    const int16_t v = d.dv > 0 ? grown.bottom : grown.top;
    const int16_t h = d.dh > 0 ? grown.right : grown.left;
    // Shifted right and up, the two rectangles leave notches at the top left and bottom right; the
    // faces on the top and right edges fill them.
    Point q[4];
    Parallelogram(q, grown.left, v, grown.right, v, d.dh, d.dv);
    if (RgnHandle face = QuadRegion(q)) {
      UnionRegion(clip, face, clip);
      FreeRegion(face);
    }
    Parallelogram(q, h, grown.top, h, grown.bottom, d.dh, d.dv);
    if (RgnHandle face = QuadRegion(q)) {
      UnionRegion(clip, face, clip);
      FreeRegion(face);
    }
  }
  // A null region sets no further limit; otherwise only the part shared with it stays open.
  if (region != nullptr) SectRegion(clip, region, clip);
  SetClipRegion(clip);
  FreeRegion(clip);
}
