/*
 * Turns the category totals of a 2D chart into slices measured in whole degrees, then lays them
 * out, draws them, hit-tests them, drags them and stores them. PieChartHandler is the entry point:
 * messages arrive there, and what it does not treat itself goes through Common2DMessage. The chart
 * record is the shared state, holding radius, centre, start angle, rectangles and a slot for the
 * slice list. ComputeSlices fills that list, LayoutPie derives the geometry and the bounds, and
 * FitPieToFrame shrinks the result until it keeps to the frame. Drawing and hit tests read what
 * layout left behind, so a change of data, angle or offset has to be followed by a layout.
 */
#include "chart/types/chart_pie.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_dialogs.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_turned_text.h"
#include "chart/engine/chart_value_labels.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_legend.h"
#include "chart/types/chart_rects.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/region_recording.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"

using namespace chart_layout;

namespace {

constexpr const char* kPieOptionsForm = "ct_PieOptions";
constexpr int16_t kChartFormTitles = 14507;
constexpr int16_t kPieOptionsTitle = 32;
constexpr int16_t kMovableModalWindow = 5;
// A degree is 1/57.2750244 of a radian here (16.16), as the pie has always
// been drawn; not 180/pi.
constexpr Fixed kDegree = 3753576;
// Caps the shrinking loop in FitPieToFrame, where each pass costs a complete layout with labels
// and legend.
constexpr int kFitPasses = 8;

// Whole number to 16.16, so n has to fit a signed 16-bit integer part.
Fixed ToFixed(int32_t n) { return Fixed(n * 65536); }
Fixed Radians(Fixed degrees) { return FixedDivide(degrees, kDegree); }

// The slot may be empty; PieSliceCount answers 0 for a null handle, which keeps the loops over
// slices from running.
Handle Slices(Handle chart) { return SlotHandle(Bytes(chart) + kPieSlices); }
Fixed Radius(Handle chart) { return Fixed(S32(Bytes(chart), kPieRadius)); }
Point PieCentre(Handle chart) { return Point{S16(Bytes(chart), kPieCentreV), S16(Bytes(chart), kPieCentreH)}; }
int16_t StartAngle(Handle chart) { return S16(Bytes(chart), kPieStartAngle); }

// Angles here are mathematical: 0 at 3 o'clock, growing counterclockwise. The sine is subtracted
// because v grows downwards, so centre v 100, h 100 with radius 50 at 90 degrees gives about v 50,
// h 100. The offset is rounded rather than the coordinate, which keeps opposite points symmetric
// about the centre.
Point ArcPoint(Point centre, Fixed radius, Fixed radians) {
  return Point{int16_t(centre.v - RoundFixedAway(FractionMultiply(radius, FractionSine(radians)))),
               int16_t(centre.h + RoundFixedAway(FractionMultiply(radius, FractionCosine(radians))))};
}


// The angles of slice n: a from 12 o'clock clockwise, w its sweep.
void SliceAngles(Handle chart, int16_t n, int16_t* a, int16_t* w) {
  // The stored start is relative to the chart's start angle, which is added at each reading.
  // Turning the pie therefore needs a new layout but no new slice list.
  const PieSlice s = PieSliceAt(Slices(chart), n);
  *a = int16_t(StartAngle(chart) + s.start);
  *w = s.sweep;
}

// Where the arc is traced from: its clockwise end, as a mathematical angle.
int16_t ArcStart(int16_t a, int16_t w) { return int16_t((450 - a - w) % 360); }

// Issues the slice's outline as plain lines, so the same code serves polygon recording in
// DrawSlices and the live outline in TrackSliceDrag. It runs counterclockwise from the slice's
// clockwise end: a = 0, w = 90 starts at (450 - 0 - 90) % 360 = 0, which is 3 o'clock, and ends at
// 12 o'clock.
void TraceSlice(ChartDocument* document, Point centre, Fixed radius, int16_t a, int16_t w) {
  const int16_t u = SliceSegments(w);
  const int16_t theta0 = ArcStart(a, w);
  Fixed step = Radians(FixedRatio(w, u));
  // An empty slice has sweep 0 and so a zero step; the smallest 16.16 value lets theta advance, by
  // 20/65536 radian over its 20 segments.
  if (step == 0) step = 1;
  const Fixed first = Radians(ToFixed(theta0));
  const Point start = ArcPoint(centre, radius, first);
  // A whole circle starts on the rim and closes on its own start, since going through the centre
  // would put a radius into the outline.
  const bool whole = std::abs(w) >= 360;
  if (!whole) {
    MoveToCentred(document, centre.h, centre.v);
    LineToCentred(document, start.h, start.v);
  } else {
    MoveToCentred(document, start.h, start.v);
  }
  Fixed theta = first;
  for (int16_t k = 0; k < u; ++k) {
    theta += step;
    const Point q = ArcPoint(centre, radius, theta);
    LineToCentred(document, q.h, q.v);
  }
  // Rounding of the step can leave the last point short of the true end. One more line closes that
  // gap; when the steps reached or passed the end, none is added.
  const Fixed end = first + Radians(ToFixed(w));
  if (end - theta > 0) {
    const Point q = ArcPoint(centre, radius, end);
    LineToCentred(document, q.h, q.v);
  }
  if (!whole) LineToCentred(document, centre.h, centre.v);
  else LineToCentred(document, start.h, start.v);
}

// Gives the clockwise end first and the counterclockwise end second: for a = 0, w = 90 these are
// the points at 3 and 12 o'clock. The angles are summed as in TraceSlice, so spokes and marks meet
// the traced outline.
void SliceArcEnds(Point centre, Fixed radius, int16_t a, int16_t w, Point* first, Point* last) {
  const int16_t theta0 = ArcStart(a, w);
  *first = ArcPoint(centre, radius, Radians(ToFixed(theta0)));
  *last = ArcPoint(centre, radius, Radians(ToFixed(theta0)) + Radians(ToFixed(w)));
}

// Measures the slice by sampling points along the arc, about 7.5 degrees apart for larger sweeps:
// 360 degrees take 48 steps, 90 take 12. The minimum of 2 also keeps the divisor in the step from
// being zero for narrow slices.
Rect SliceArcBounds(Point centre, Fixed radius, int16_t a, int16_t w) {
  const int16_t m = int16_t(std::max(2, std::abs(int32_t(w)) * 48 / 360));
  const int16_t theta0 = ArcStart(a, w);
  // Starting from the centre rather than from an empty rectangle makes the box include the slice's
  // tip.
  Rect r{centre.v, centre.h, centre.v, centre.h};
  const Fixed step = Radians(FixedRatio(w, m));
  Fixed theta = Radians(ToFixed(theta0));
  for (int16_t k = 0; k <= m; ++k, theta += step) {
    const Point q = ArcPoint(centre, radius, theta);
    r.top = std::min(r.top, q.v);
    r.left = std::min(r.left, q.h);
    r.bottom = std::max(r.bottom, q.v);
    r.right = std::max(r.right, q.h);
  }
  return r;
}

// Falls back to a value-initialised style when StyleItem gives no address, so callers need no null
// check; ListLine does the same.
FillStyle ListFill(Handle list, int16_t n) {
  const uint8_t* at = StyleItem(list, n, kFillStyleBytes);
  return at != nullptr ? LoadFillStyle(at) : FillStyle{};
}
LineStyle ListLine(Handle list, int16_t n) {
  const uint8_t* at = StyleItem(list, n, kLineStyleBytes);
  return at != nullptr ? LoadLineStyle(at) : LineStyle{};
}

// With pulled false every slice is measured about the common centre. FitPieToFrame uses this to
// learn how far the plain circle reaches, apart from pulled slices.
Rect PieSlicesBounds(Handle chart, bool pulled = true) {
  Rect all{0, 0, 0, 0};
  const int16_t n = PieSliceCount(Slices(chart));
  for (int16_t i = 1; i <= n; ++i) {
    int16_t a, w;
    SliceAngles(chart, i, &a, &w);
    Rect box = SliceArcBounds(pulled ? SliceCentre(chart, i) : PieCentre(chart), Radius(chart), a, w);
    const LineStyle line = ListLine(SlotHandle(Bytes(chart) + kChartSeriesLines), i);
    if (line.kind != 0) {
      const int16_t grow = int16_t(PixelsFromWidth(line.width) / 2 + 1);
      box = Rect{int16_t(box.top - grow), int16_t(box.left - grow), int16_t(box.bottom + grow),
                 int16_t(box.right + grow)};
    }
    chart_rect::Unite(&all, box);
  }
  return all;
}

// Draws the slices (no point) or answers the first slice holding the point.
int16_t DrawSlices(ChartDocument* document, const Point* point, Handle chart) {
  DrawingState saved;
  SaveDrawingState(&saved);
  // The region serves the hit test alone; when drawing it stays null and is not freed at the end.
  RgnHandle region = point != nullptr ? NewRegion() : nullptr;
  int16_t answer = 0;
  const int16_t n = PieSliceCount(Slices(chart));
  Handle fills = SlotHandle(Bytes(chart) + kChartSeriesFills);
  Handle lines = SlotHandle(Bytes(chart) + kChartSeriesLines);
  Pattern pattern{};
  // Testing for an answer here ends the loop at the first slice that holds the point. When
  // drawing, answer stays 0 and all slices are visited.
  for (int16_t i = 1; i <= n && answer == 0; ++i) {
    const Point centre = SliceCentre(chart, i);
    int16_t a, w;
    SliceAngles(chart, i, &a, &w);
    const Fixed radius = Radius(chart);
    const FillStyle fill = ListFill(fills, i);
    ApplyFillStyle(document, &fill, &pattern);
    // Between opening and closing, the line calls of TraceSlice are collected into the polygon
    // instead of being drawn.
    PolyHandle poly = OpenPolygonRecording();
    TraceSlice(document, centre, radius, a, w);
    ClosePolygonRecording();
    if (poly == nullptr) continue;
    if (point != nullptr) {
      if (region != nullptr) {
        // The polygon's outline is recorded as a region, so the point is tested against the traced
        // segments and not against an ideal arc.
        OpenRegionRecording();
        OutlinePolygon(poly);
        CloseRegionRecording(region);
        if (PointInRegion(*point, region)) answer = i;
      }
      DisposePolygon(poly);
      continue;
    }
    // The fill goes first, because painting it later would cover the inner half of the outline.
    if (fill.kind != 0) FillPolygonPattern(poly, &pattern);
    const LineStyle line = ListLine(lines, i);
    ApplyLineStyle(document, nullptr, &line);
    if (line.kind != 0) {
      OutlinePolygon(poly);
      Point first, last;
      // Both spokes are drawn again from the centre outwards. For a whole circle, whose trace has
      // no spokes, this adds the radius at its seam.
      SliceArcEnds(centre, radius, a, w, &first, &last);
      MoveToCentred(document, centre.h, centre.v);
      LineToCentred(document, first.h, first.v);
      MoveToCentred(document, centre.h, centre.v);
      LineToCentred(document, last.h, last.v);
    }
    // While picture comments are being written, the width goes back to 1 by 1 after each slice, so
    // one slice's line width does not carry into the next.
    if (DrawingStateOf(document).pictureComments) {
      EmitLineWidthComment(document, 1, 1);
      SetPenSize(1, 1);
    }
    DisposePolygon(poly);
  }
  if (region != nullptr) FreeRegion(region);
  RestoreDrawingState(document, &saved);
  return answer;
}

// A value's share: its size; a value that is not a number counts as none.
double Size(double value) { return std::isfinite(value) ? std::fabs(value) : 0; }

// Adds the sizes of all values in all series, so 3, -1 and a NaN make 4. It is the divisor for the
// slice angles in ComputeSlices and for the percentages in the labels.
double PieTotal(ChartDocument* document, Handle chart) {
  Handle list = SlotHandle(Bytes(chart) + kChartSeriesList);
  const int16_t kind = int16_t(Bytes(chart)[kChartScaleKind]);
  double total = 0;
  for (int16_t s = 1; list != nullptr && s <= SeriesCount(list); ++s) {
    Handle values = SeriesValues(list, s);
    for (int32_t i = 1; values != nullptr && i <= ValueListCount(values); ++i)
      total += Size(GetSeriesValue(document, kind, i, values));
  }
  return total;
}

// Builds the label of category i as a new handle that the caller disposes, or null when there is
// nothing to show or a step failed. Display 1 is the percentage alone, 2 the category, 3 the value
// with percentage, 4 the category with percentage; anything else is the value alone.
Handle PieLabelText(ChartDocument* document, int16_t i, double total, Handle chart) {
  const uint8_t* p = Bytes(chart);
  const uint8_t display = p[kChartLabelDisplay];
  Handle list = SlotHandle(p + kChartSeriesList);
  const double value = CategoryTotal(document, chart, i, list);
  Handle text = nullptr;
  if (display == 1) {
    // A percentage alone still needs a handle to be appended to, hence the empty one.
    text = NewChartHandle(0);
  } else {
    ChartFieldValue field{};
    if (display == 2 || display == 4) {
      Handle categories = SlotHandle(p + kChartCategories);
      if (categories == nullptr || ValueItemAddress(categories, i) == nullptr) return nullptr;
      ValueItemToField(categories, i, &field);
    } else {
      field.type = 1;
      field.value.real = value;
    }
    text = FormatValueText(&field, int8_t(p[kChartLabelDateCode]), int8_t(p[kChartLabelTimeCode]),
                           SlotHandle(Bytes(chart) + kChartLabelFormat));
  }
  if (text == nullptr) return nullptr;
  if (display == 1 || display == 3 || display == 4) {
    // Next to a value or category the percentage stands in parentheses, and with orientation 0 on
    // a line of its own.
    const bool parentheses = display != 1;
    const bool newLine = parentheses && Bytes(chart)[kChartLabelOrientation] == 0;
    if (AppendPercentage(document, newLine, parentheses, value, total, text) != 0) {
      DisposeChartHandle(text);
      return nullptr;
    }
  }
  return text;
}

// Mode 0 draws, 1 marks the selected slice's label, 2 answers the slice whose
// label holds the point, 3 unites the label boxes into *out.
int16_t PieValueLabels(ChartDocument* document, int16_t mode, Rect* out, Point point, Handle chart) {
  const uint8_t display = Bytes(chart)[kChartLabelDisplay];
  // The total walks through every value, so it is computed just for the displays that show a
  // percentage.
  const double total = (display == 1 || display == 3 || display == 4) ? PieTotal(document, chart) : 0;
  const uint8_t position = Bytes(chart)[kChartLabelPosition];
  const Fixed radius = Radius(chart);
  Fixed d = 0;
  // d is how far the label's anchor lies from the slice's centre. With a radius of 100 pixels,
  // position 1 gives 120, outside the rim, 4 gives 75 and 7 gives 100; other positions leave it at
  // the centre. The 64-bit product matters because twelve times a 16.16 radius overflows 32 bits
  // above 2730 pixels.
  if (position == 1) d = Fixed(int64_t(radius) * 12 / 10);
  else if (position == 4) d = Fixed(int64_t(radius) * 3 / 4);
  else if (position == 7) d = radius;
  // This overwrites the record's real setting for the length of the loop. The loop must not return
  // early, or the chart would keep 4 as its position.
  Bytes(chart)[kChartLabelPosition] = 4;  // every label centred on its anchor
  ChartTextState textState;
  SaveTextState(&textState);
  const int16_t selected = S16(Bytes(chart), kChartSelIndex);
  const int16_t n = PieSliceCount(Slices(chart));
  int16_t answer = 0;
  for (int16_t i = 1; i <= n && answer == 0; ++i) {
    if (mode == 1 && i != selected) continue;
    int16_t a, w;
    SliceAngles(chart, i, &a, &w);
    // Half the sweep past the arc's start, in whole degrees: a = 0, w = 90 gives 0 + 45, halfway
    // between 3 and 12 o'clock.
    const int16_t middle = int16_t((450 - w - a) % 360 + w / 2);
    const Point at = ArcPoint(SliceCentre(chart, i), d, Radians(ToFixed(middle)));
    // Only the middle of this rectangle matters: it is the anchor point, and 1000 pixels to each
    // side leave ample room for a label centred in it.
    const Rect anchor{int16_t(at.v - 1000), int16_t(at.h - 1000), int16_t(at.v + 1000), int16_t(at.h + 1000)};
    Handle text = PieLabelText(document, i, total, chart);
    if (text == nullptr) continue;
    const uint8_t* textAt = StyleItem(SlotHandle(Bytes(chart) + kChartItemTexts), i, kTextStyleBytes);
    const TextStyle style = textAt != nullptr ? LoadTextStyle(textAt) : DefaultChartTextStyle();
    ApplyTextStyle(document, &style);
    FontInfo info{};
    GetFontMetrics(&info);
    LabelBoxStyle box{};
    box.fill = ListFill(SlotHandle(Bytes(chart) + kChartItemFills), i);
    Rect placed{0, 0, 0, 0};
    // The label is placed in every mode but drawn in mode 0 alone; the other modes work from the
    // rectangle returned in placed. Marks and hit tests thus use the same placement as the
    // drawing.
    PlaceValueLabel(document, false, false, mode == 0, text, int16_t(info.ascent + info.descent), &box, &anchor,
                    &placed, chart);
    DisposeChartHandle(text);
    if (mode == 1) DrawRectMarks(document, &placed);
    else if (mode == 2 && chart_rect::Inside(point, placed)) answer = i;
    else if (mode == 3) chart_rect::Unite(out, placed);
  }
  RestoreTextState(&textState);
  // Undoes the temporary position set before the loop; every path through the loop arrives here.
  Bytes(chart)[kChartLabelPosition] = position;
  return answer;
}

// Unites plot, slices, labels and legend into the stored bounds. Radius, centre and plot rectangle
// must be set beforehand, which is why LayoutPie calls this last.
void PieBounds(ChartDocument* document, Handle chart) {
  Rect bounds = RectAt(Bytes(chart), kChartPlotRect);
  chart_rect::Unite(&bounds, PieSlicesBounds(chart));
  if (Bytes(chart)[kChartLabelPosition] != 0) {
    Rect labels{0, 0, 0, 0};
    PieValueLabels(document, 3, &labels, Point{0, 0}, chart);
    chart_rect::Unite(&bounds, labels);
  }
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) {
    // The legend comes after slices and labels because it is placed against the bounds they
    // produced. It is laid out before it is placed; DrawPie passes 1 instead of 0 to draw it.
    LayoutLegend(document, 0, chart);
    PlaceLegend(document, &bounds, chart);
    const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
    Rect legend = RectAt(Bytes(chart), kChartLegend + kLegendRect);
    // The legend's rectangle is stored relative to the plot's top left corner, so the plot's
    // origin is added before it joins the bounds.
    legend = Rect{int16_t(legend.top + plot.top), int16_t(legend.left + plot.left), int16_t(legend.bottom + plot.top),
                  int16_t(legend.right + plot.left)};
    Rect grown;
    OutsetByLine(&legend, &grown, LoadLineStyle(Bytes(chart) + kChartLegend + kLegendFrame));
    chart_rect::Unite(&bounds, grown);
  }
  PutRect(Bytes(chart), kChartBoundsRect, bounds);
}

// Lays out again at the present plot size, for changes that alter angles, labels or offsets but
// not the scale.
void RelayoutPie(ChartDocument* document, Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  LayoutPie(document, int16_t(plot.bottom - plot.top), int16_t(plot.right - plot.left), chart);
}

// Sizes the pie so that the chart's bounds keep to the frame. A first layout allows for the plot
// frame's line and the legend; further ones take off what labels and pulled slices add. An empty
// frame, or bounds already exactly as large as the frame, leaves everything as it is.
void FitPieToFrame(ChartDocument* document, Handle chart) {
  const uint8_t* p = Bytes(chart);
  const Rect frame = RectAt(p, kChartFrameRect), bounds = RectAt(p, kChartBoundsRect);
  const int16_t fh = int16_t(frame.bottom - frame.top), fw = int16_t(frame.right - frame.left);
  if (fh <= 0 || fw <= 0) return;
  if (fh == bounds.bottom - bounds.top && fw == bounds.right - bounds.left) return;
  const int16_t o = LineOutset(LoadLineStyle(p + kChartPlotFrame));
  int16_t rw = 0, rh = 0;
  if (p[kChartLegend + kLegendShown] != 0) LegendReserve(document, &rw, &rh, Bytes(chart) + kChartLegend);
  // The floor of 10 keeps the circle drawable when legend and line use up the frame; LayoutPie
  // then takes the smaller of the two sides.
  LayoutPie(document, int16_t(std::max(10, fh - o - rh)), int16_t(std::max(10, fw - o - rw)), chart);
  // Outside labels and pulled slices reach past the circle, which the
  // square above does not allow for: the pie shrinks by what they add
  // beyond the plain circle's own reach until the chart keeps to its frame.
  for (int pass = 0; pass < kFitPasses; ++pass) {
    const Rect bounds = RectAt(Bytes(chart), kChartBoundsRect);
    Rect plain = RectAt(Bytes(chart), kChartPlotRect);
    chart_rect::Unite(&plain, PieSlicesBounds(chart, false));
    const int16_t d = int16_t(plain.bottom - plain.top);
    // The plot starts at 0 after LayoutPie, so its bottom is the side of the square. The allowance
    // is what the circle's own line adds to it, and that much may exceed the frame. With side 100,
    // plain reach 104, frame height 110 and bounds height 130, over is 130 - 110 - 4 = 16 and the
    // next side is 84.
    const int32_t allowance = d - RectAt(Bytes(chart), kChartPlotRect).bottom;
    const int32_t over = std::max<int32_t>((bounds.bottom - bounds.top) - fh - allowance,
                                           (bounds.right - bounds.left) - fw - allowance);
    if (over <= 0) break;
    const int16_t side = RectAt(Bytes(chart), kChartPlotRect).bottom;
    const int16_t smaller = int16_t(std::max<int32_t>(10, side - over));
    // The side equals its former value only at the floor of 10, where more passes would change
    // nothing.
    if (smaller == side) break;
    LayoutPie(document, smaller, smaller, chart);
  }
}

// The order matters: FitPieToFrame compares the stored bounds with the frame, so bounds from
// before the change could match and make it return at once. The handler also passes this function
// to Common2DMessage as the pie's way to lay out.
void RelayoutAndFit(ChartDocument* document, Handle chart) {
  RelayoutPie(document, chart);
  FitPieToFrame(document, chart);
}

// Returns true when the dialog was accepted. By then the pie has been laid out with the new angle,
// but fitting it to the frame is left to the caller. A dialog that does not open counts as
// cancelled.
bool RunPieOptions(ChartDocument* document, Handle chart) {
  Str255 title;
  GetIndexedString(title, kChartFormTitles, kPieOptionsTitle);
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  ChartDlgSetLong(record, "vAngle", StartAngle(chart));
  ChartDlgLeaveContext(record, context);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen(kPieOptionsForm, title, &anywhere, 1, kMovableModalWindow, 0, record);
  if (dialog == 0) return false;
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
  }
  // The form does no range check: what the field holds is taken.
  if (!cancelled) Put16(Bytes(chart), kPieStartAngle, int16_t(ChartDlgGetLong(dialog, "vAngle")));
  // The angle has to be read before this, since it comes from the open dialog.
  ChartDlgClose(dialog);
  if (cancelled) return false;
  RelayoutPie(document, chart);
  return true;
}

// Brings the style lists to n entries, one for each slice, and stops at the first error. With
// items false the label fills and label texts are left alone, as SetPieData does for new data.
int16_t SetUpStyleLists(ChartDocument* document, int16_t n, bool items, Handle chart) {
  int16_t e = SetFillCount(document, true, n, SlotHandle(Bytes(chart) + kChartSeriesFills));
  if (e == 0) e = SetLineCount(document, n, SlotHandle(Bytes(chart) + kChartSeriesLines));
  if (e == 0 && items) e = SetFillCount(document, false, n, SlotHandle(Bytes(chart) + kChartItemFills));
  if (e == 0 && items) e = SetTextCount(document, n, SlotHandle(Bytes(chart) + kChartItemTexts));
  if (e != 0) return e;
  Handle entries = SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries);
  e = RebuildLegendTexts(document, SlotHandle(Bytes(chart) + kChartCategories), entries);
  if (e != 0) return e;
  // The swatches copy the slice fills, so this has to follow both the resizing of the fills and
  // the rebuilding of the legend entries.
  CopySwatchesFromFills(SlotHandle(Bytes(chart) + kChartSeriesFills), SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries));
  return 0;
}

// Reads the stored part: the own part (14 bytes from an older document, else
// 20), a 32-bit length and the slice list. Every length is checked against
// the bytes there.
int16_t ReadStoredPie(Handle stored, Handle chart) {
  uint8_t* p = Bytes(chart);
  // The version comes from the chart record, not from the stored bytes; 0 means the shorter part.
  const int32_t own = S16(p, kChartPartVersion) == 0 ? 14 : kPiePartBytes;
  const int32_t size = HandleByteSize(stored);
  if (size < own + 4 + 2) return kChartDamagedPart;
  const uint8_t* s = Bytes(stored);
  const bool swap = ChartSwapFlag;
  uint32_t length = U32(s, own);
  if (swap) length = ByteSwap32(length);
  // The length must account for exactly the bytes that remain. Comparing in 64 bits keeps a huge
  // unsigned length from wrapping into a plausible value.
  if (int64_t(length) != int64_t(size) - own - 4) return kChartDamagedPart;
  uint16_t count = uint16_t(S16(s, own + 4));
  if (swap) count = ByteSwap16(count);
  // The count has to agree with the length and, being read as signed elsewhere, must not exceed
  // 32767. Both are checked before anything is allocated or the chart is changed.
  if (int64_t(length) != 2 + int64_t(kSliceBytes) * count || int16_t(count) < 0) return kChartDamagedPart;
  Handle slices = NewChartHandle(int32_t(length));
  if (slices == nullptr) return ChartMemoryError();
  std::memcpy(Bytes(slices), s + own + 4, length);
  // The address is taken again because an allocation can move the blocks behind handles.
  p = Bytes(chart);
  // Clearing the full part first leaves zeros in the last 6 bytes when the stored part has just
  // 14.
  std::memset(p + kPieSlices, 0, kPiePartBytes);
  std::memcpy(p + kPieSlices, s, size_t(own));
  // The slot's bytes came from the document and name no live handle, so they are dropped here; the
  // list read above takes the slot at the end.
  ForgetSlot(p + kPieSlices);
  Put16(p, kChartPartVersion, 2);
  if (swap) {
    Put32(p, kPieRadius, ByteSwap32(U32(p, kPieRadius)));
    for (int32_t at : {kPieCentreH, kPieCentreV, kPieStartAngle})
      Put16(p, at, ByteSwap16(uint16_t(S16(p, at))));
    uint8_t* l = Bytes(slices);
    // The list was copied in its stored byte order, so the count already swapped for the checks is
    // written back before the records are turned one by one.
    Put16(l, 0, count);
    for (int32_t k = 0; k < count; ++k) {
      uint8_t* r = l + 2 + kSliceBytes * k;
      Put32(r, 0, ByteSwap32(U32(r, 0)));
      Put16(r, 4, ByteSwap16(uint16_t(S16(r, 4))));
      Put16(r, 6, ByteSwap16(uint16_t(S16(r, 6))));
    }
  }
  SetSlotHandle(Bytes(chart) + kPieSlices, slices);
  return 0;
}

// Sets up the pie's own part, either from a stored one or anew from the chart's data. The record
// is resized first because both ways write into the added fields.
int16_t InitPiePart(ChartDocument* document, Handle stored, Handle chart) {
  const int16_t error = ResizeChartRecord2D(chart, kPieRecordBytes);
  if (error != 0) return error;
  if (stored != nullptr) return ReadStoredPie(stored, chart);
  if (Bytes(chart)[kChartScaleKind] == 2) return kChartDatesRefused;
  Handle slices = nullptr;
  // The new list is computed before the old one is freed, so a failure leaves the slot as it was.
  if (const int16_t e = ComputeSlices(document, chart, &slices)) return e;
  FreeSlotHandle(Bytes(chart) + kPieSlices);
  SetSlotHandle(Bytes(chart) + kPieSlices, slices);
  if (const int16_t e = SetUpStyleLists(document, int16_t(CategoryCount(chart)), true, chart)) return e;
  uint8_t* p = Bytes(chart);
  Put16(p, kChartPartVersion, 2);
  Put16(p, kChartPartVersion + 2, 0);
  p[kChartTips + kTipContents] &= uint8_t(~2);
  Put16(p, kPieStartAngle, 0);
  return 0;
}

// Exchanges the chart's data so that a failure restores the former lists. The old handles are
// taken out of their slots, the new ones put in, and the slices computed from them. On success the
// chart keeps the new handles and the old ones are disposed; on an error the new ones are taken
// out again without being disposed here.
int16_t SetPieData(ChartDocument* document, const ChartDataBlock* data, Handle chart) {
  const int32_t count = ValueListCount(data->categories);
  uint8_t* p = Bytes(chart);
  Handle oldSeries = TakeSlotHandle(p + kChartSeriesList);
  Handle oldCategories = TakeSlotHandle(p + kChartCategories);
  Handle oldNames = TakeSlotHandle(p + kChartSeriesNames);
  Handle oldSlices = TakeSlotHandle(p + kPieSlices);
  // The slice slot needs no emptying: it was emptied above and is filled only after the last step
  // that can fail.
  auto putBack = [&]() {
    uint8_t* q = Bytes(chart);
    TakeSlotHandle(q + kChartSeriesList);
    TakeSlotHandle(q + kChartCategories);
    TakeSlotHandle(q + kChartSeriesNames);
    SetSlotHandle(q + kChartSeriesList, oldSeries);
    SetSlotHandle(q + kChartCategories, oldCategories);
    SetSlotHandle(q + kChartSeriesNames, oldNames);
    SetSlotHandle(q + kPieSlices, oldSlices);
  };
  SetSlotHandle(Bytes(chart) + kChartSeriesList, data->series);
  SetSlotHandle(Bytes(chart) + kChartCategories, data->categories);
  SetSlotHandle(Bytes(chart) + kChartSeriesNames, data->names);
  // Styles belong to slices by position, so with an unchanged number of categories they stay as
  // they are.
  if (count != ValueListCount(oldCategories)) {
    if (const int16_t e = SetUpStyleLists(document, int16_t(std::min<int32_t>(count, 32767)), false, chart)) {
      putBack();
      return e;
    }
  }
  Handle slices = nullptr;
  if (const int16_t e = ComputeSlices(document, chart, &slices)) {
    putBack();
    return e;
  }
  SetSlotHandle(Bytes(chart) + kPieSlices, slices);
  // Nothing can fail from here on, so the old data is no longer needed for putBack.
  DisposeSeriesList(document, &oldSeries);
  DisposeValueList(&oldCategories);
  DisposeValueList(&oldNames);
  if (oldSlices != nullptr) DisposeChartHandle(oldSlices);
  return 0;
}

// The value-label settings as exchanged: position 0 none, 1 inside, 2
// outside (stored 0, 4, 1); the display one more than stored.
void GetPieValueLabels(ChartValueLabelBlock* b, Handle chart) {
  const uint8_t* p = Bytes(chart);
  const uint8_t stored = p[kChartLabelPosition];
  // A stored position other than these three leaves the block's position as the caller set it.
  if (stored == 0) b->position = 0;
  else if (stored == 4) b->position = 1;
  else if (stored == 1) b->position = 2;
  b->display = int16_t(p[kChartLabelDisplay] + 1);
  b->orientation = p[kChartLabelOrientation];
  if (b->text != nullptr) {
    b->text[0] = 0;
    // A scratch block takes the general settings and only its text is used, so the position and
    // display mapped above are not overwritten. The text is a length byte followed by its
    // characters, hence the + 1.
    ChartValueLabelBlock whole{};
    uint8_t text[256] = {0};
    whole.text = text;
    GetValueLabelSettings(&whole, chart);
    std::memcpy(b->text, text, size_t(text[0]) + 1);
  }
}

void SetPieValueLabels(ChartDocument* document, const ChartValueLabelBlock* b, Handle chart) {
  uint8_t* p = Bytes(chart);
  // Each field is taken on its own, and one out of range leaves the stored setting unchanged.
  // Position 3 or display 0 is thus a way to keep what is there, while display 5 stores 4.
  if (b->position >= 0 && b->position <= 2) p[kChartLabelPosition] = uint8_t(b->position == 0 ? 0 : b->position == 1 ? 4 : 1);
  if (b->display - 1 >= 0 && b->display - 1 <= 4) p[kChartLabelDisplay] = uint8_t(b->display - 1);
  if (b->orientation >= 0 && b->orientation <= 3) p[kChartLabelOrientation] = uint8_t(b->orientation);
  if (b->text != nullptr) FormatCodesFromText(document, b->text, p + kChartLabelDateCode);
}

}  // namespace

// The stored count is limited to the records that fit in the handle, and a negative count becomes
// 0. Loops that rely on this stay inside the list whatever its first word says.
int16_t PieSliceCount(Handle slices) {
  if (slices == nullptr || HandleByteSize(slices) < 2) return 0;
  const int16_t n = S16(Bytes(slices), 0);
  return int16_t(std::clamp<int32_t>(n, 0, (HandleByteSize(slices) - 2) / kSliceBytes));
}

// Slices are numbered from 1; a number outside the list gives a slice of zero offset, start and
// sweep instead of an error.
PieSlice PieSliceAt(Handle slices, int16_t n) {
  if (n < 1 || n > PieSliceCount(slices)) return PieSlice{0, 0, 0};
  const uint8_t* r = Bytes(slices) + 2 + kSliceBytes * (n - 1);
  return PieSlice{Fixed(S32(r, 0)), S16(r, 4), S16(r, 6)};
}

// One segment per 7.5 degrees, but at least 20: a full circle gets 48, while 90 degrees would get
// 12 and is raised to 20.
int16_t SliceSegments(int16_t sweep) { return int16_t(std::max(20, std::abs(int32_t(sweep)) * 48 / 360)); }

// Makes a new slice list that the caller owns, or leaves null and returns the error. Ends are cut
// from the running sum, not slice by slice, so neighbours share an edge and the sweeps add up to
// 360. Totals 1, 2 and 4 give k = 51.43 and ends 51, 154 and 360, hence sweeps 51, 103 and 206.
int16_t ComputeSlices(ChartDocument* document, Handle chart, Handle* slices) {
  *slices = nullptr;
  // The count is stored in a signed 16-bit word, which sets the limit.
  const int32_t n = std::min<int32_t>(CategoryCount(chart), 32767);
  Handle list = NewChartHandle(2 + kSliceBytes * n);
  if (list == nullptr) return ChartMemoryError();
  Put16(Bytes(list), 0, n);
  Handle series = SlotHandle(Bytes(chart) + kChartSeriesList);
  const int16_t kind = int16_t(Bytes(chart)[kChartScaleKind]);
  const double total = PieTotal(document, chart);
  // A zero or infinite total gives k = 0, which avoids dividing by it; the last slice then takes
  // the full circle.
  const double k = total > 0 && std::isfinite(total) ? 360.0 / total : 0;
  double running = 0;
  int16_t previous = 0;
  for (int32_t i = 1; i <= n; ++i) {
    for (int16_t s = 1; series != nullptr && s <= SeriesCount(series); ++s)
      running += Size(GetSeriesValue(document, kind, i, SeriesValues(series, s)));
    // The last end is fixed at 360 so that truncation cannot leave a gap; the clamp catches
    // rounding in the running sum.
    int16_t end = i == n ? int16_t(360) : int16_t(std::clamp(std::trunc(running * k), 0.0, 360.0));
    int16_t start = previous;
    if (total <= 0) {
      start = 0;
      end = i == n ? int16_t(360) : int16_t(0);
    }
    uint8_t* r = Bytes(list) + 2 + kSliceBytes * (i - 1);
    // A new list starts with no slice pulled out, so offsets set earlier do not survive new data.
    Put32(r, 0, 0);
    Put16(r, 4, start);
    Put16(r, 6, end - start);
    previous = end;
  }
  *slices = list;
  return 0;
}

// Moves the centre outwards along the slice's middle angle by its offset, a 16.16 fraction of the
// radius. For a = 0, w = 90 the angle is 450 - 45 = 405, the same direction as 45 degrees; radius
// 100 and offset 0.2 move it 20 pixels. Halving in fixed point keeps the half degree of an odd
// sweep.
Point SliceCentre(Handle chart, int16_t n) {
  const Point centre = PieCentre(chart);
  const PieSlice s = PieSliceAt(Slices(chart), n);
  if (s.offset == 0) return centre;
  const int16_t a = int16_t(StartAngle(chart) + s.start);
  const Fixed theta = ToFixed(450 - a) - FixedRatio(s.sweep, 2);
  const Fixed d = FixedMultiply(Radius(chart), s.offset);
  return ArcPoint(centre, d, Radians(theta));
}

// Sets the circle into a square at the origin whose side is the smaller dimension, then computes
// the bounds from it. With a side of 101 the radius is 50.5 while the centre is the whole pixel
// 50. The slice list is not touched.
void LayoutPie(ChartDocument* document, int16_t height, int16_t width, Handle chart) {
  const int16_t d = std::min(height, width);
  uint8_t* p = Bytes(chart);
  Put32(p, kPieRadius, uint32_t(FixedRatio(d, 2)));
  Put16(p, kPieCentreH, d / 2);
  Put16(p, kPieCentreV, d / 2);
  PutRect(p, kChartPlotRect, Rect{0, 0, d, d});
  PieBounds(document, chart);
  Bytes(chart)[kChartChanged] = 1;
}

void DrawPie(ChartDocument* document, Handle chart) {
  RgnHandle savedClip = NewRegion();
  if (savedClip == nullptr) return;  // without a place for the clip nothing is drawn
  GetClipRegion(savedClip);
  ChartTextState text;
  SaveTextState(&text);
  DrawingState saved;
  SaveDrawingState(&saved);
  ResetPen();
  SetClassicForeColor(0);
  RgnHandle bounds = NewRegion();
  if (bounds != nullptr) {
    const Rect b = RectAt(Bytes(chart), kChartBoundsRect);
    SetRectRegion(bounds, &b);
    // The chart's bounds are cut with the clip in force, so drawing stays inside both. If this
    // region cannot be made, drawing goes on under the existing clip.
    SectRegion(bounds, savedClip, bounds);
    SetClipRegion(bounds);
    FreeRegion(bounds);
  }
  // Slices, labels, legend: later parts cover earlier ones, and HitTestPie asks in the reverse
  // order.
  DrawSlices(document, nullptr, chart);
  if (Bytes(chart)[kChartLabelPosition] != 0) PieValueLabels(document, 0, nullptr, Point{0, 0}, chart);
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) LayoutLegend(document, 1, chart);
  SetClipRegion(savedClip);
  FreeRegion(savedClip);
  RestoreDrawingState(document, &saved);
  RestoreTextState(&text);
}

// Answers the part kind in the upper 16 bits and the number in the lower: slice 3 is 8 * 65536 + 3
// = 524291, and 0 is a miss. The kinds 2, 8 and 9 are the ones the handler compares with the
// selection for legend, slice and label.
int32_t HitTestPie(ChartDocument* document, Point point, Handle chart) {
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0 && HitTestLegend(document, point, chart)) return 2 * 65536;
  if (Bytes(chart)[kChartLabelPosition] != 0) {
    const int16_t i = PieValueLabels(document, 2, nullptr, point, chart);
    if (i != 0) return 9 * 65536 + i;
  }
  if (const int16_t i = DrawSlices(document, &point, chart)) return 8 * 65536 + i;
  return 0;
}

// Pulls the selected slice in or out while the button is down, showing just its outline. Returns
// whether the distance changed; the new offset is stored, but the layout is left to the caller.
bool TrackSliceDrag(ChartDocument* document, Handle chart, Point press) {
  const int16_t n = S16(Bytes(chart), kChartSelIndex);
  if (n < 1 || n > PieSliceCount(Slices(chart))) return false;
  int16_t a, w;
  SliceAngles(chart, n, &a, &w);
  const PieSlice slice = PieSliceAt(Slices(chart), n);
  const Fixed theta = Radians(ToFixed(450 - a) - FixedRatio(w, 2));
  const Fixed radius = Radius(chart);
  const Fixed d0 = FixedMultiply(radius, slice.offset);
  // Direction of the slice's middle scaled to 100, with the sine negated because v grows
  // downwards. The larger component decides whether horizontal or vertical mouse movement counts.
  // A slice pointing left has c = -100 and s = 0, so moving 10 pixels left, a movement of -10,
  // pulls it out by 10.
  const int16_t c = RoundFixedAway(FractionMultiply(ToFixed(100), FractionCosine(theta)));
  const int16_t s = int16_t(-RoundFixedAway(FractionMultiply(ToFixed(100), FractionSine(theta))));
  const bool acrossH = std::abs(s) < std::abs(c);
  const bool inwardSign = acrossH ? c < 0 : s < 0;  // outwards to the left or upwards
  const Point centre = PieCentre(chart);
  auto outline = [&](Fixed d) {
    const Point at = ArcPoint(centre, d, theta);
    TraceSlice(document, at, radius, a, w);
  };
  // Mode 10 is QuickDraw's patXor: drawing the same outline twice restores the screen. Each
  // outline drawn therefore needs a second, identical call.
  SetPenMode(10);
  outline(d0);
  Fixed d = d0;
  Point last = press;
  // Each pass gives the host's scheduler a turn; the button's release (or
  // a host that answers no wait) ends the drag.
  for (bool down = true; down;) {
    Point now = last;
    down = ChartTrackMouse(&now);
    if (now.h != last.h || now.v != last.v) {
      last = now;
      int32_t movement = acrossH ? now.h - press.h : now.v - press.v;
      if (inwardSign) movement = -movement;
      // The floor of 0 stops the slice at the common centre, so it cannot be pushed through to the
      // other side.
      const Fixed next = std::max<Fixed>(0, d0 + ToFixed(movement));
      if (next != d) {
        outline(d);
        d = next;
        outline(d);
      }
    }
  }
  // Removes the outline still on the screen, before the pen goes back to mode 8, patCopy.
  outline(d);
  SetPenMode(8);
  uint8_t* r = Bytes(Slices(chart)) + 2 + kSliceBytes * (n - 1);
  // Stored as a share of the radius, so the pull scales with the pie: 25 pixels at radius 100
  // become 0.25, or 16384.
  Put32(r, 0, uint32_t(radius != 0 ? FixedDivide(d, radius) : 0));
  return d != d0;
}

// Slice 0 sets all slices, another number just that one; 25 percent is stored as 16384. A slice
// number out of range or a negative percentage changes nothing and still returns 0.
int16_t SetPieSliceOffsetOfPie(ChartDocument* document, int16_t slice, int16_t percent, Handle chart) {
  Handle slices = Slices(chart);
  const int16_t n = PieSliceCount(slices);
  if (slice < 0 || slice > n || percent < 0) return 0;
  const Fixed offset = FixedRatio(percent, 100);
  for (int16_t i = 1; i <= n; ++i)
    if (slice == 0 || slice == i) Put32(Bytes(slices) + 2 + kSliceBytes * (i - 1), 0, uint32_t(offset));
  RelayoutAndFit(document, chart);
  return 0;
}

int16_t PieChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart) {
  // Comes before the size check because InitPiePart resizes the record itself and reports its own
  // errors.
  if (message == ChartMsgInitPart) return InitPiePart(document, reinterpret_cast<Handle>(parameter), chart);
  // A record still too short for the pie's fields has no slice slot to free; for other messages it
  // is enlarged first, so that the cases below can read those fields.
  if (HandleByteSize(chart) < kPieRecordBytes) {
    if (message == ChartMsgFreePart) return 0;
    if (const int16_t error = ResizeChartRecord2D(chart, kPieRecordBytes)) return error;
  }
  int16_t result = 0;
  switch (message) {
    // These messages are settled before Common2DMessage, so the pie's own label mapping applies
    // and the picture and depth messages are refused.
    case ChartMsgGetValueLabels: GetPieValueLabels(reinterpret_cast<ChartValueLabelBlock*>(parameter), chart); return 0;
    case ChartMsgSetValueLabels:
      SetPieValueLabels(document, reinterpret_cast<const ChartValueLabelBlock*>(parameter), chart);
      RelayoutAndFit(document, chart);
      return 0;
    case ChartMsgGetPicture:
    case ChartMsgSetPicture:
    case ChartMsgGetDepth:
    case ChartMsgSetDepth: return kChartNotServed;
    default: break;
  }
  if (Common2DMessage(document, message, parameter, out, chart, RelayoutAndFit, &result)) return result;
  switch (message) {
    case ChartMsgFreePart: FreeSlotHandle(Bytes(chart) + kPieSlices); return 0;
    case ChartMsgCheckData:
      if (Bytes(chart)[kChartScaleKind] == 2) return kChartDatesRefused;
      NormalizeValueLabels(chart);
      NormalizeTipSettings(chart);
      return 0;
    case ChartMsgCopyPart:
      // The slice list is named separately from the plain fields, because copying its slot as
      // bytes would leave two charts owning one handle. The length is the part less the slot's 4
      // bytes.
      return CopyOwnPart(reinterpret_cast<Handle>(parameter), chart, kPieRecordBytes, kPieSlices, kPieRadius,
                         kPiePartBytes - 4);
    case ChartMsgDraw: DrawPie(document, chart); return 0;
    case ChartMsgOffset: {
      // The horizontal distance is in the upper word and the vertical in the lower, both signed:
      // 0x0005FFFE moves 5 right and 2 up.
      const uint32_t packed = uint32_t(parameter);
      const int16_t dh = int16_t(packed >> 16), dv = int16_t(packed & 0xFFFF);
      Put16(Bytes(chart), kPieCentreH, S16(Bytes(chart), kPieCentreH) + dh);
      Put16(Bytes(chart), kPieCentreV, S16(Bytes(chart), kPieCentreV) + dv);
      return 0;
    }
    case ChartMsgDrawSelection: {
      const int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
      if (kind == 2) {
        MarkLegend(document, chart);
      } else if (kind == 8 && index >= 1 && index <= PieSliceCount(Slices(chart))) {
        int16_t a, w;
        SliceAngles(chart, index, &a, &w);
        Point marks[3];
        marks[0] = SliceCentre(chart, index);
        // The selected slice is marked at its tip and both arc ends, using the pulled centre so
        // the marks sit on the slice as drawn.
        SliceArcEnds(marks[0], Radius(chart), a, w, &marks[1], &marks[2]);
        DrawMarks(document, 3, marks);
      } else if (kind == 9) {
        PieValueLabels(document, 1, nullptr, Point{0, 0}, chart);
      }
      return 0;
    }
    // The options travel as a 4-byte handle: a word holding 1, then the start angle.
    // ChartMsgSetOptions reads the angle from the same place.
    case ChartMsgGetOptions: {
      Handle h = NewChartHandle(4);
      if (h == nullptr) return ChartMemoryError();
      Put16(Bytes(h), 0, 1);
      Put16(Bytes(h), 2, StartAngle(chart));
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgSetOptions: {
      Handle h = reinterpret_cast<Handle>(parameter);
      if (h != nullptr) {
        if (HandleByteSize(h) >= 4) {
          const int16_t angle = S16(Bytes(h), 2);
          // Unlike the dialog, this path takes only 0 to 359; another angle or a shorter handle
          // leaves the present one, and the layout is still renewed.
          if (angle >= 0 && angle <= 359) Put16(Bytes(chart), kPieStartAngle, angle);
        }
        RelayoutPie(document, chart);
      }
      Bytes(chart)[kChartChanged] = 1;
      FitPieToFrame(document, chart);
      return 0;
    }
    case ChartMsgOptionsDialog: {
      const bool accepted = RunPieOptions(document, chart);
      if (out != nullptr) *out = accepted ? 1 : 0;
      // RunPieOptions has laid the pie out at its old size, so only the fitting remains.
      if (accepted) FitPieToFrame(document, chart);
      return 0;
    }
    case ChartMsgFrameChanged: FitPieToFrame(document, chart); return 0;
    case ChartMsgLayout: RelayoutAndFit(document, chart); return 0;
    case ChartMsgSetData: {
      const int16_t error = SetPieData(document, reinterpret_cast<const ChartDataBlock*>(parameter), chart);
      if (error != 0) return error;
      RelayoutAndFit(document, chart);
      return 0;
    }
    case ChartMsgUpdateBounds:
      // The bounds must be current before FitPieToFrame compares them with the frame.
      PieBounds(document, chart);
      Bytes(chart)[kChartChanged] = 1;
      FitPieToFrame(document, chart);
      return 0;
    case ChartMsgIsHorizontal:
      if (out != nullptr) *out = 0;
      return 0;
    case ChartMsgHitTest:
      if (out != nullptr) *out = HitTestPie(document, PointOfParameter(parameter), chart);
      return 0;
    case ChartMsgTrackDrag: {
      bool moved = false;
      const int16_t kind = S16(Bytes(chart), kChartSelKind);
      if (kind == 2) moved = TrackLegendDrag(PointOfParameter(parameter), chart);
      else if (kind == 8) moved = TrackSliceDrag(document, chart, PointOfParameter(parameter));
      // No fitting follows a drag: the pie keeps its size and the bounds are recomputed around the
      // moved part.
      if (moved) RelayoutPie(document, chart);
      if (out != nullptr) *out = moved ? 1 : 0;
      return 0;
    }
    // Writes the form ReadStoredPie expects: the pie's part, a 32-bit length, then the slice list,
    // all in the machine's own byte order. The length uses the checked slice count, so spare bytes
    // at the end of the list are not saved.
    case ChartMsgSavePart: {
      Handle slices = Slices(chart);
      const int32_t length = slices != nullptr ? 2 + kSliceBytes * PieSliceCount(slices) : 0;
      Handle h = NewChartHandle(kPiePartBytes + 4 + length);
      if (h == nullptr) return ChartMemoryError();
      std::memcpy(*h, Bytes(chart) + kPieSlices, kPiePartBytes);
      Put32(Bytes(h), 0, 0);  // the handle means nothing stored
      Put32(Bytes(h), kPiePartBytes, uint32_t(length));
      if (length > 0) std::memcpy(Bytes(h) + kPiePartBytes + 4, Bytes(slices), size_t(length));
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgCommandMask: {
      uint32_t mask = CommandMask2D(chart);
      for (int bit : {11, 12, 14, 15, 17, 18, 21}) mask &= ~(1u << bit);
      if (out != nullptr) *out = int32_t(mask);
      return 0;
    }
    case ChartMsgTipAt: {
      auto* b = reinterpret_cast<ChartTipAtBlock*>(parameter);
      const Point point{b->v, b->h};
      // All series are merged into one slice per category, so a hit names series 1. Without a hit,
      // a category and series already in the block are used for the text.
      if (const int16_t i = DrawSlices(document, &point, chart)) {
        b->category = i;
        b->series = 1;
      }
      if (b->category != 0 && b->series != 0)
        BuildTipText(document, chart, Bytes(chart) + kChartTips, b->category, b->series, b->text);
      return 0;
    }
    default: return kChartNotServed;
  }
}

// Handler and offset setter are installed as a pair, and RemovePieChartType clears both, so no
// call to the pie remains registered through either one.
void InstallPieChartType() {
  SetChartTypeHandler(ChartHandlerOfType(6), PieChartHandler);
  SetPieSliceSetter(SetPieSliceOffsetOfPie);
}
void RemovePieChartType() {
  SetChartTypeHandler(ChartHandlerOfType(6), nullptr);
  SetPieSliceSetter(nullptr);
}
