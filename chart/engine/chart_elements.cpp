/*
 * Finds, reads, changes and undoes the styles of chart elements inside the packed chart record,
 * and handles selection marks, hit tests, legend dragging and fitting the plot to its frame. The
 * place functions map an element kind and index to an address in the record or one of its style
 * lists, or to null when the element does not exist; getters and setters all go through them.
 * Setters and the legend drag save the old value in the record's single undo slot before they
 * write, so a new change replaces the previous undo. The legend rectangle is stored relative to
 * the plot's top left corner and is shifted by it whenever chart coordinates are needed.
 */
#include "chart/engine/chart_elements.h"

#include "chart/chart_host.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/events.h"

using namespace chart_layout;

namespace {

uint8_t* Rec(Handle chart) { return Bytes(chart); }
bool AxisIndex(int16_t index) { return index == 0 || index == 1; }
// A 3-D record (layout flag 0) has three axes of labels, titles and grid
// lines (category, value, series) and three walls in place of the plot.
bool Is3D(const uint8_t* p) { return p[kChartLayoutFlag] == 0; }
bool AxisIndex3D(int16_t index) { return index >= 0 && index <= 2; }
// Walls count from 1, unlike axes, so WallAt subtracts 1 and must be given only an index that
// passed this test.
bool WallIndex(int16_t index) { return index >= 1 && index <= 3; }
int32_t WallAt(int16_t index) { return kChartWalls + (index - 1) * kChartWallBytes; }

// A wall begins with its line style, so the wall's address is also its line's address; its fill
// follows directly after. Axis lines have no place in a 3-D record.
uint8_t* ElementLinePlace3D(uint8_t* p, int16_t kind, int16_t index) {
  switch (kind) {
    case kElementPlot: return WallIndex(index) ? p + WallAt(index) : nullptr;
    case kElementMajorGrid:
      return AxisIndex3D(index) ? p + kChart3DGrids + index * kGridBytes + kGridMajorLine : nullptr;
    case kElementMinorGrid:
      return AxisIndex3D(index) ? p + kChart3DGrids + index * kGridBytes + kGridMinorLine : nullptr;
    default: return nullptr;
  }
}

Rect Offset(Rect r, int16_t dh, int16_t dv) {
  r.top = int16_t(r.top + dv);
  r.bottom = int16_t(r.bottom + dv);
  r.left = int16_t(r.left + dh);
  r.right = int16_t(r.right + dh);
  return r;
}

// Top and left edges count as inside, bottom and right do not, so a point on the border of two
// touching rectangles hits just one of them.
bool Inside(Point pt, const Rect& r) { return pt.v >= r.top && pt.v < r.bottom && pt.h >= r.left && pt.h < r.right; }

bool EmptyRect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty r is skipped so that an unused box at the origin cannot stretch the result. u itself is
// not tested and must already hold a real rectangle.
void Union(Rect* u, const Rect& r) {
  if (EmptyRect(r)) return;
  if (r.top < u->top) u->top = r.top;
  if (r.left < u->left) u->left = r.left;
  if (r.bottom > u->bottom) u->bottom = r.bottom;
  if (r.right > u->right) u->right = r.right;
}

// Walks the two axis entries of a record array that starts at base, with the rectangle at a fixed
// offset in each entry. The first match wins; index is left unchanged on a miss.
bool HitRects(Point point, int16_t* index, Handle chart, int32_t base, int32_t stride, int32_t rect) {
  const uint8_t* p = Rec(chart);
  for (int16_t a = 0; a < 2; ++a) {
    if (Inside(point, RectAt(p, base + a * stride + rect))) {
      *index = a;
      return true;
    }
  }
  return false;
}

// Fills the single undo slot. The value area is 16 bytes, so bytes must not exceed 16; clearing it
// first leaves no remains of a longer earlier value. Call it before the element is changed, since
// value often points straight at the live style.
void RecordUndo(Handle chart, int16_t change, int16_t flags, int16_t kind, int16_t index, const uint8_t* value,
                int32_t bytes) {
  uint8_t* u = Rec(chart) + kChartUndo;
  Put16(u, kUndoKind, change);
  Put16(u, kUndoFlags, flags);
  Put16(u, kUndoElementKind, kind);
  Put16(u, kUndoElementIndex, index);
  std::memset(u + kUndoValue, 0, 16);
  std::memcpy(u + kUndoValue, value, size_t(bytes));
}

}  // namespace

// Legend and series lines are found the same way in 2-D and 3-D records; the other kinds branch
// off to the 3-D lookup. The result points into the chart's data, so use it at once rather than
// keeping it across calls that may resize or move a block.
uint8_t* ElementLinePlace(Handle chart, int16_t kind, int16_t index) {
  if (chart == nullptr) return nullptr;
  uint8_t* p = Rec(chart);
  if (Is3D(p) && kind != kElementLegend && kind != kElementSeries) return ElementLinePlace3D(p, kind, index);
  switch (kind) {
    case kElementPlot: return p + kChartPlotFrame;
    case kElementLegend: return p + kChartLegend + kLegendFrame;
    case kElementAxis: return AxisIndex(index) ? p + kChart2DAxes + index * kAxisBytes + kAxisLine : nullptr;
    case kElementMajorGrid:
      return AxisIndex(index) ? p + kChart2DGrids + index * kGridBytes + kGridMajorLine : nullptr;
    case kElementMinorGrid:
      return AxisIndex(index) ? p + kChart2DGrids + index * kGridBytes + kGridMinorLine : nullptr;
    case kElementSeries: return StyleItem(SlotHandle(p + kChartSeriesLines), index, kLineStyleBytes);
    default: return nullptr;
  }
}

uint8_t* ElementFillPlace(Handle chart, int16_t kind, int16_t index) {
  if (chart == nullptr) return nullptr;
  uint8_t* p = Rec(chart);
  if (Is3D(p) && kind != kElementLegend && kind != kElementSeries) {
    // In 3-D only the walls have a fill here, addressed as the plot with index 1 to 3. The fill
    // sits right behind the wall's line style.
    return kind == kElementPlot && WallIndex(index) ? p + WallAt(index) + kLineStyleBytes : nullptr;
  }
  switch (kind) {
    case kElementPlot: return p + kChartPlotFill;
    case kElementLegend: return p + kChartLegend + kLegendBackground;
    case kElementSeries: return StyleItem(SlotHandle(p + kChartSeriesFills), index, kFillStyleBytes);
    case kElementItem: return StyleItem(SlotHandle(p + kChartItemFills), index, kFillStyleBytes);
    default: return nullptr;
  }
}

uint8_t* ElementTextPlace(Handle chart, int16_t kind, int16_t index) {
  if (chart == nullptr) return nullptr;
  uint8_t* p = Rec(chart);
  if (Is3D(p)) {
    // The legend has one text style and ignores the index, so it is exempt from the axis range
    // test. Single items have no text place in a 3-D record.
    if (!AxisIndex3D(index) && kind != kElementLegend) return nullptr;
    switch (kind) {
      case kElementLegend: return p + kChartLegend + kLegendText;
      case kElementAxisLabels: return p + kChart3DLabels + index * kLabelBytes + kLabelStyle;
      case kElementAxisTitle: return p + kChart3DTitles + index * kTitleBytes + kTitleStyle;
      default: return nullptr;
    }
  }
  switch (kind) {
    case kElementLegend: return p + kChartLegend + kLegendText;
    case kElementAxisLabels:
      return AxisIndex(index) ? p + kChart2DLabels + index * kLabelBytes + kLabelStyle : nullptr;
    case kElementAxisTitle:
      return AxisIndex(index) ? p + kChart2DTitles + index * kTitleBytes + kTitleStyle : nullptr;
    case kElementItem: return StyleItem(SlotHandle(p + kChartItemTexts), index, kTextStyleBytes);
    default: return nullptr;
  }
}

// On false the caller's line is left as it was; the fill and text getters behave alike.
bool GetElementLineStyle(ChartDocument*, int16_t kind, int16_t index, LineStyle* line, Handle chart) {
  const uint8_t* place = ElementLinePlace(chart, kind, index);
  if (place != nullptr) *line = LoadLineStyle(place);
  return place != nullptr;
}

bool GetElementFillStyle(ChartDocument*, int16_t kind, int16_t index, FillStyle* fill, Handle chart) {
  const uint8_t* place = ElementFillPlace(chart, kind, index);
  if (place != nullptr) *fill = LoadFillStyle(place);
  return place != nullptr;
}

bool GetElementTextSpec(ChartDocument*, int16_t kind, int16_t index, TextStyleSpec* text, Handle chart) {
  const uint8_t* place = ElementTextPlace(chart, kind, index);
  if (place != nullptr) *text = SpecFromTextStyle(LoadTextStyle(place));
  return place != nullptr;
}

// Bit 1 copies the kind with the whole pattern and takes precedence over bit 2, which copies just
// the first pattern word and makes the style kind 1. Bits 4 and 8 add colour and width. For
// example, flags 12 change colour and width and keep the pattern.
void CopyLineStyleByFlags(int16_t flags, const LineStyle* source, LineStyle* destination) {
  if (flags & 1) {
    destination->kind = source->kind;
    std::memcpy(destination->pattern, source->pattern, 8);
  } else if (flags & 2) {
    destination->kind = 1;
    std::memcpy(destination->pattern, source->pattern, 2);
  }
  if (flags & 4) destination->colour = source->colour;
  if (flags & 8) destination->width = source->width;
}

void CopyFillStyleByFlags(int16_t flags, const FillStyle* source, FillStyle* destination) {
  if (flags & 1) {
    destination->kind = source->kind;
    std::memcpy(destination->pattern, source->pattern, 8);
  } else if (flags & 2) {
    destination->kind = 1;
    std::memcpy(destination->pattern, source->pattern, 2);
  }
  if (flags & 4) destination->colour = source->colour;
}

void CopyTextStyleByFlags(int16_t flags, const TextStyleSpec* source, TextStyle* destination) {
  const TextStyle s = TextStyleFromSpec(*source);
  if (flags & 1) destination->font = s.font;
  // With bit 32 the face bits are toggled instead of replaced: bold (1) applied to a face of 3
  // leaves 2, while without the bit the face becomes 1.
  if (flags & 2) destination->face = (flags & 32) ? int16_t(destination->face ^ s.face) : s.face;
  if (flags & 4) destination->size = s.size;
  if (flags & 8) destination->colour = s.colour;
}

// Returns the flags it was given, or 0 when the element does not exist. The undo slot receives the
// complete old style together with the flags, not just the changed fields.
int16_t SetElementLineStyle(ChartDocument*, int16_t kind, int16_t index, int16_t flags, const LineStyle* line,
                            Handle chart) {
  uint8_t* place = ElementLinePlace(chart, kind, index);
  if (place == nullptr) return 0;
  RecordUndo(chart, kUndoLine, flags, kind, index, place, kLineStyleBytes);
  LineStyle s = LoadLineStyle(place);
  CopyLineStyleByFlags(flags, line, &s);
  StoreLineStyle(place, s);
  return flags;
}

int16_t SetElementFillStyle(ChartDocument*, int16_t kind, int16_t index, int16_t flags, const FillStyle* fill,
                            Handle chart) {
  uint8_t* place = ElementFillPlace(chart, kind, index);
  if (place == nullptr) return 0;
  RecordUndo(chart, kUndoFill, flags, kind, index, place, kFillStyleBytes);
  // Loads, merges and stores at one address, so the swatch and the series fill each keep their own
  // values for fields the flags leave out.
  auto apply = [&](uint8_t* at) {
    FillStyle s = LoadFillStyle(at);
    CopyFillStyleByFlags(flags, fill, &s);
    StoreFillStyle(at, s);
  };
  // A series' legend swatch follows its fill.
  if (kind == kElementSeries) {
    // This works because a legend entry starts with its fill style. Only the series' own fill goes
    // to the undo slot; undoing runs through this function again and so reaches the swatch too.
    uint8_t* swatch = StyleItem(SlotHandle(Rec(chart) + kChartLegend + kLegendEntries), index, kLegendEntryBytes);
    if (swatch != nullptr) apply(swatch);
  }
  apply(place);
  return flags;
}

int16_t SetElementTextStyle(ChartDocument*, int16_t kind, int16_t index, int16_t flags, const TextStyleSpec* text,
                            Handle chart) {
  uint8_t* place = ElementTextPlace(chart, kind, index);
  if (place == nullptr) return 0;
  TextStyle s = LoadTextStyle(place);
  uint8_t before[kTextStyleSpecBytes];
  // The undo value is kept in spec form, the form this function takes as input, so undo can pass
  // it straight back.
  StoreTextSpec(before, SpecFromTextStyle(s));
  RecordUndo(chart, kUndoText, flags, kind, index, before, kTextStyleSpecBytes);
  CopyTextStyleByFlags(flags, text, &s);
  StoreTextStyle(place, s);
  return flags;
}

// Line and fill changes are undone by calling the setter with the saved value. The setter records
// the present style in turn, so a second call brings the change back: red set to blue returns to
// red, then to blue.
bool UndoChartAttribute(ChartDocument* document, Handle chart) {
  const uint8_t* u = Rec(chart) + kChartUndo;
  const int16_t change = S16(u, kUndoKind);
  const int16_t flags = S16(u, kUndoFlags);
  const int16_t kind = S16(u, kUndoElementKind);
  const int16_t index = S16(u, kUndoElementIndex);
  uint8_t saved[16];
  // Copied out first, because the setters called below overwrite the undo slot.
  std::memcpy(saved, u + kUndoValue, 16);
  switch (change) {
    case kUndoFill: {
      const FillStyle s = LoadFillStyle(saved);
      // The setter returns the flags, which may be 0 even for an existing element; the second test
      // keeps that case from being reported as a failure.
      return SetElementFillStyle(document, kind, index, flags, &s, chart) != 0 || ElementFillPlace(chart, kind, index);
    }
    case kUndoLine: {
      const LineStyle s = LoadLineStyle(saved);
      return SetElementLineStyle(document, kind, index, flags, &s, chart) != 0 || ElementLinePlace(chart, kind, index);
    }
    case kUndoText: {
      const TextStyleSpec s = LoadTextSpec(saved);
      return SetElementTextStyle(document, kind, index, flags, &s, chart) != 0 || ElementTextPlace(chart, kind, index);
    }
    // Swaps the legend's two placement bytes and 8-byte rectangle with the undo value, 10 bytes in
    // all, so repeating the undo moves the legend back again.
    case kUndoLegendMove: {
      uint8_t* l = Rec(chart) + kChartLegend;
      uint8_t* value = Rec(chart) + kChartUndo + kUndoValue;
      uint8_t now[10];
      now[0] = l[kLegendHPlace];
      now[1] = l[kLegendVPlace];
      std::memcpy(now + 2, l + kLegendRect, 8);
      l[kLegendHPlace] = value[0];
      l[kLegendVPlace] = value[1];
      std::memcpy(l + kLegendRect, value + 2, 8);
      std::memcpy(value, now, 10);
      return true;
    }
    default: return false;
  }
}

void DrawMark(ChartDocument*, int16_t h, int16_t v) {
  // A 7 by 7 square centred on the point: h = 10 gives left 7 and right 14, which covers columns 7
  // to 13.
  const Rect r{int16_t(v - 3), int16_t(h - 3), int16_t(v + 4), int16_t(h + 4)};
  PaintRectArea(&r);
}

void DrawMarks(ChartDocument* document, int16_t count, const Point* points) {
  for (int16_t i = 0; i < count; ++i) DrawMark(document, points[i].h, points[i].v);
}

void DrawRectMarks(ChartDocument* document, const Rect* r) {
  const int16_t midH = int16_t((r->left + r->right) >> 1);
  const int16_t midV = int16_t((r->top + r->bottom) >> 1);
  // Point holds v before h, so each pair reads top or bottom first. The marks run clockwise from
  // the top left corner, alternating corners and edge middles.
  const Point points[8] = {{r->top, r->left},   {r->top, midH},       {r->top, r->right},   {midV, r->right},
                           {r->bottom, r->right}, {r->bottom, midH}, {r->bottom, r->left}, {midV, r->left}};
  DrawMarks(document, 8, points);
}

void DrawLineMarks(ChartDocument* document, const Rect* r) {
  const int16_t midH = int16_t((r->left + r->right) >> 1);
  const int16_t midV = int16_t((r->top + r->bottom) >> 1);
  // Marks the two ends of the longer direction; a square rectangle is treated as vertical.
  if (r->right - r->left > r->bottom - r->top) {
    DrawMark(document, r->left, midV);
    DrawMark(document, r->right, midV);
  } else {
    DrawMark(document, midH, r->top);
    DrawMark(document, midH, r->bottom);
  }
}

// Draws marks for the selection stored in the record. An axis index outside 0 and 1 draws nothing,
// which keeps the offset arithmetic inside the arrays.
void DrawSelectionMarks2D(ChartDocument* document, bool, Handle chart) {
  const uint8_t* p = Rec(chart);
  const int16_t kind = S16(p, kChartSelKind);
  const int16_t index = S16(p, kChartSelIndex);
  Rect r;
  switch (kind) {
    case kElementPlot:
      r = RectAt(p, kChartPlotRect);
      DrawRectMarks(document, &r);
      break;
    case kElementAxis:
      if (!AxisIndex(index)) return;
      r = RectAt(p, kChart2DAxes + index * kAxisBytes + kAxisRect);
      DrawLineMarks(document, &r);
      break;
    case kElementAxisLabels:
      if (!AxisIndex(index)) return;
      r = RectAt(p, kChart2DLabels + index * kLabelBytes + kLabelRect);
      DrawRectMarks(document, &r);
      break;
    case kElementAxisTitle:
      if (!AxisIndex(index)) return;
      r = RectAt(p, kChart2DTitles + index * kTitleBytes + kTitleRect);
      DrawRectMarks(document, &r);
      break;
    default: break;  // the legend, grid lines and series mark themselves
  }
}

bool HitAxisRects(Point point, int16_t* index, Handle chart) {
  return HitRects(point, index, chart, kChart2DAxes, kAxisBytes, kAxisRect);
}
bool HitLabelRects(Point point, int16_t* index, Handle chart) {
  return HitRects(point, index, chart, kChart2DLabels, kLabelBytes, kLabelRect);
}
bool HitTitleRects(Point point, int16_t* index, Handle chart) {
  return HitRects(point, index, chart, kChart2DTitles, kTitleBytes, kTitleRect);
}

// Points outside the segment's bounding box are rejected first, so the tolerance never reaches
// past its ends. Horizontal and vertical segments need an exact match, and testing them early also
// keeps the slope from dividing by zero.
bool PointNearSegment(Point point, int16_t va, int16_t ha, int16_t vb, int16_t hb) {
  const int16_t v = point.v, h = point.h;
  if ((v < va && v < vb) || (v > va && v > vb)) return false;
  if ((h < ha && h < hb) || (h > ha && h > hb)) return false;
  if (va == vb) return v == va;
  if (ha == hb) return h == ha;
  // From v 0, h 0 to v 10, h 20, a point at v = 5 gives x = 10, so h from 7 to 12 is a hit.
  const double x = double(hb - ha) / double(vb - va) * double(v - va) + ha;
  const int32_t xi = int32_t(x);
  return h >= xi - 3 && h < xi + 3;  // the rectangle (v - 3, x - 3, v + 3, x + 3)
}

// Follows the mouse with an outline of the legend and, if the final position differs from the
// start, stores the move. Returns false with the record unchanged when the mouse ends where it
// began.
bool TrackLegendDrag(Point mouse, Handle chart) {
  uint8_t* p = Rec(chart);
  const Rect plot = RectAt(p, kChartPlotRect);
  Rect r = Offset(RectAt(p, kChartLegend + kLegendRect), plot.left, plot.top);
  // Mode 10 is QuickDraw's patXor: drawing the same outline a second time removes it. Each outline
  // must therefore be drawn exactly twice, which is why the old one is redrawn before r moves.
  SetPenMode(10);
  OutlineRect(&r);
  Point last = mouse;
  for (bool down = true; down;) {
    Point now = last;
    // The position is handled even when this call reports the button as released, so the last
    // movement counts.
    down = ChartTrackMouse(&now);
    if (now.h != last.h || now.v != last.v) {
      OutlineRect(&r);
      r = Offset(r, int16_t(now.h - last.h), int16_t(now.v - last.v));
      OutlineRect(&r);
      last = now;
    }
  }
  // Removes the last outline while the pen is still in XOR mode; only then is mode 8, patCopy,
  // set.
  OutlineRect(&r);
  SetPenMode(8);
  const int16_t dh = int16_t(last.h - mouse.h);
  const int16_t dv = int16_t(last.v - mouse.v);
  if (dh == 0 && dv == 0) return false;
  // The handle is dereferenced again after tracking, so the writes below do not depend on the
  // block having stayed in place.
  p = Rec(chart);
  uint8_t* l = p + kChartLegend;
  p[kChartPlacement] = 1;
  // An empty frame makes FitPlotToFrame return false, so the dragged layout is not refitted to the
  // old frame.
  PutRect(p, kChartFrameRect, Rect{0, 0, 0, 0});
  uint8_t before[10];
  before[0] = l[kLegendHPlace];
  before[1] = l[kLegendVPlace];
  std::memcpy(before + 2, l + kLegendRect, 8);
  RecordUndo(chart, kUndoLegendMove, 0, kElementLegend, 0, before, 10);
  // The move is a plain difference, so it applies to the plot-relative rectangle without
  // conversion. Saving the old state above must come first.
  PutRect(l, kLegendRect, Offset(RectAt(l, kLegendRect), dh, dv));
  l[kLegendHPlace] = 0;
  l[kLegendVPlace] = 0;
  return true;
}

void GetDepthOffsets(ChartDepthBlock* block, Handle chart) {
  const uint8_t* p = Rec(chart);
  block->dh = S16(p, kChartDepthH);
  block->dv = S16(p, kChartDepthV);
}

// Each offset is checked on its own, and one outside -100 to 100 is ignored rather than clamped:
// dh = 150 with dv = 20 keeps the old dh and stores 20.
void SetDepthOffsets(const ChartDepthBlock* block, Handle chart) {
  uint8_t* p = Rec(chart);
  if (block->dh >= -100 && block->dh <= 100) Put16(p, kChartDepthH, block->dh);
  if (block->dv >= -100 && block->dv <= 100) Put16(p, kChartDepthV, block->dv);
}

// Picks a fixed command mask by the selected element's kind; kinds without a case, including no
// known selection, share the default.
uint32_t CommandMask2D(Handle chart) {
  switch (S16(Rec(chart), kChartSelKind)) {
    case 1:
    case 8: return 0x02F6DBE0;
    case 2: return 0x02F6DBEF;
    case 3:
    case 6:
    case 7: return 0x02F6DB80;
    case 4:
    case 5: return 0x02F6D80F;
    case 9: return 0x02F6D86F;
    default: return 0x02F6D800;
  }
}

// Has no case for kind 9, unlike the 2-D version, so that selection gets the default mask.
uint32_t CommandMask3D(Handle chart) {
  switch (S16(Rec(chart), kChartSelKind)) {
    case 1:
    case 8: return 0x02BFFBE0;
    case 2: return 0x02BFFBEF;
    case 3:
    case 6:
    case 7: return 0x02BFFB80;
    case 4:
    case 5: return 0x02BFF80F;
    default: return 0x02BFF800;
  }
}

// Works out the plot size that makes the chart's bounds match its frame, on the assumption that
// everything around the plot keeps its size. Returns false, with height and width untouched, when
// the frame is empty, the sizes already agree or the plot would not change. Only sizes are
// compared, not positions, and the record is not written.
bool FitPlotToFrame(ChartDocument*, bool, int16_t* height, int16_t* width, Handle chart) {
  const uint8_t* p = Rec(chart);
  const Rect frame = RectAt(p, kChartFrameRect);
  if (EmptyRect(frame)) return false;
  const Rect bounds = RectAt(p, kChartBoundsRect);
  const int32_t frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
  const int32_t boundsW = bounds.right - bounds.left, boundsH = bounds.bottom - bounds.top;
  if (frameW == boundsW && frameH == boundsH) return false;

  // The margins are measured as the bounds are made: the plot with its
  // depth grown by its frame line, every label box and title whole (the
  // labels at the ends of the category axis stand out sideways by half
  // their width), the drawn axes and the legend grown by its frame line.
  // Counting less would let the laid-out chart pass its frame. Whole boxes
  // need no side, so the orientation does not change the margins.
  const Rect plot = RectAt(p, kChartPlotRect);
  Rect deep = plot;
  const int16_t dh = S16(p, kChartDepthH), dv = S16(p, kChartDepthV);
  // The sign of each depth offset decides which side grows, so a plot from 50 to 250 with dh = -10
  // spans 40 to 250.
  if (dh > 0) deep.right = int16_t(deep.right + dh); else deep.left = int16_t(deep.left + dh);
  if (dv > 0) deep.bottom = int16_t(deep.bottom + dv); else deep.top = int16_t(deep.top + dv);
  Rect u;
  OutsetByLine(&deep, &u, LoadLineStyle(p + kChartPlotFrame));
  for (int32_t a = 0; a < 2; ++a) {
    const int32_t label = kChart2DLabels + a * kLabelBytes;
    const int32_t title = kChart2DTitles + a * kTitleBytes;
    if (p[label + kLabelPosition] != 0) Union(&u, RectAt(p, label + kLabelRect));
    if (p[title + kTitlePosition] != 0) Union(&u, RectAt(p, title + kTitleRect));
    const int32_t axis = kChart2DAxes + a * kAxisBytes;
    if (p[axis + kAxisLine] != 0) Union(&u, RectAt(p, axis + kAxisRect));
  }
  if (p[kChartLegend + kLegendShown] != 0) {
    // The stored legend rectangle is relative to the plot and must be shifted before it can be
    // joined with the other boxes.
    const Rect legend = Offset(RectAt(p, kChartLegend + kLegendRect), plot.left, plot.top);
    Rect grown;
    OutsetByLine(&legend, &grown, LoadLineStyle(p + kChartLegend + kLegendFrame));
    Union(&u, grown);
  }
  const int32_t marginW = (u.right - u.left) - (plot.right - plot.left);
  const int32_t marginH = (u.bottom - u.top) - (plot.bottom - plot.top);
  // A direction whose frame already equals the bounds keeps its plot size. Otherwise the margin is
  // taken off the frame: frame 400, plot 300 and union 360 give a margin of 60 and a new width of
  // 340.
  int32_t newW = frameW == boundsW ? plot.right - plot.left : frameW - marginW;
  int32_t newH = frameH == boundsH ? plot.bottom - plot.top : frameH - marginH;
  // Margins larger than the frame would give a zero or negative size; 10 pixels is the least the
  // plot gets.
  if (newW < 10) newW = 10;
  if (newH < 10) newH = 10;
  if (newW == plot.right - plot.left && newH == plot.bottom - plot.top) return false;
  *width = int16_t(newW);
  *height = int16_t(newH);
  return true;
}

// Replaces the port's clip without saving or consulting the old one, so a caller that needs it
// back must keep it. With a null region the rectangle alone becomes the clip.
void ClipToRectInRegion(const Rect* rect, RgnHandle region) {
  RgnHandle r = NewRegion();
  SetRectRegion(r, rect);
  if (region != nullptr) SectRegion(r, region, r);
  SetClipRegion(r);
  FreeRegion(r);
}
