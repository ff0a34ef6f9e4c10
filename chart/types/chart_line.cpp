/*
 * Implements the line chart (type 4) and its markers-only variant (type 5) behind one message
 * handler. A layout computes the value range, lays out the plot frame, and then turns each value
 * into a small marker rectangle in a list owned by the chart record. Drawing, hit testing, value
 * labels, selection marks and tips all read that list, so a change to data, axes or plot size must
 * go through a layout before they agree with it. After a layout the plot is resized in a few
 * passes until the chart fits its frame.
 */
#include "chart/types/chart_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_dialogs.h"
#include "chart/chart_memory.h"
#include "chart/engine/chart_depth.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "chart/engine/chart_services.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_draw_scope.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_legend.h"
#include "foundation/foundation.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/region_recording.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

constexpr const char* kLineOptionsForm = "ct_LineChartOptions";
constexpr int16_t kChartFormTitles = 14507;
constexpr int16_t kLineOptionsTitle = 27;
constexpr int16_t kMovableModalWindow = 5;
// Half the side of a marker: each is an 8 by 8 square around its data point, and Centre relies on
// this to get the point back.
constexpr int16_t kMarkerHalf = 4;

int16_t SeriesTotal(Handle chart) {
  Handle list = SlotHandle(Bytes(chart) + kChartSeriesList);
  return list == nullptr ? 0 : SeriesCount(list);
}
// The type byte is read as signed.
int16_t TypeOf(Handle chart) { return int16_t(int8_t(Bytes(chart)[kChartType])); }
bool Horizontal(Handle chart) { return Bytes(chart)[kLineHorizontal] != 0; }
// Any stored value other than 1 counts as not stacked.
int16_t Stacking(Handle chart) { return Bytes(chart)[kLineStacking] == 1 ? 1 : 0; }
// Type 5 has nothing but markers to show, so its stored flag is not asked.
bool MarkersShown(Handle chart) { return TypeOf(chart) == 5 || Bytes(chart)[kLineMarkersShown] == 1; }
bool HasDepth(Handle chart) { return S16(Bytes(chart), kChartDepthH) != 0 || S16(Bytes(chart), kChartDepthV) != 0; }
Handle Markers(Handle chart) { return SlotHandle(Bytes(chart) + kLineMarkers); }

// Takes the horizontal shift first.
Rect Moved(const Rect& r, int16_t dh, int16_t dv) {
  return Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}
bool InRect(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }
Point Centre(const Rect& r) { return Point{int16_t(r.top + kMarkerHalf), int16_t(r.left + kMarkerHalf)}; }

// Turns a 16.16 fixed-point value held in a double into whole pixels, halves going away from zero:
// 163840 is 2.5 and gives 3, -163840 gives -3. The clamp comes first, so the cast to 16 bits stays
// in range.
int16_t Round(double fixedUnits) {
  const double pixels = std::clamp(fixedUnits / 65536.0, -32768.0, 32767.0);
  return int16_t(pixels < 0 ? -std::floor(-pixels + 0.5) : std::floor(pixels + 0.5));
}

// Builds the marker list from the data, the plot rectangle and the scale, so these must be set
// beforehand. The list is a 32-bit count followed by 8-byte rectangles, category by category: with
// 2 series, category 2 of series 1 is item 3, at byte 4 + 8 * 2 = 20. Returns an error code only
// when the list can't be allocated; no categories or no series is not an error.
int16_t LineGeometry(ChartDocument* document, Handle chart) {
  // The old list goes first, so markers of earlier data don't outlive an early return.
  FreeSlotHandle(Bytes(chart) + kLineMarkers);
  const int32_t n = CategoryCount(chart);
  const int16_t m = SeriesTotal(chart);
  if (n < 1 || m < 1) return 0;
  Handle markers = NewChartHandle(4 + 8 * n * m);
  if (markers == nullptr) return ChartMemoryError();
  Put32(Bytes(markers), 0, uint32_t(n * m));
  // Taken after the allocation, since allocating can move the record's block.
  const uint8_t* p = Bytes(chart);
  const bool horizontal = Horizontal(chart);
  const Rect plot = RectAt(p, kChartPlotRect);
  const int16_t length = horizontal ? int16_t(plot.bottom - plot.top) : int16_t(plot.right - plot.left);
  // The length of one category along its axis, in 16.16 fixed point, so that fractions don't add
  // up over many categories. 300 pixels for 4 categories give 75, with centres 37.5, 112.5, 187.5
  // and 262.5 from the starting edge.
  double c = double(FixedRatio(length, int16_t(std::min<int32_t>(n, 32767))));
  const bool reversedCategories = p[kChart2DAxes + kAxisReversed] != 0;
  const bool reversedValues = p[kChart2DAxes + kAxisBytes + kAxisReversed] != 0;
  // Vertical screen coordinates grow downwards, so a horizontal chart that isn't reversed starts
  // at the bottom and steps up. Reversing the categories swaps the starting edge and the direction
  // together.
  const bool backwards = horizontal != reversedCategories;
  double first = 65536.0 * (horizontal ? (reversedCategories ? plot.top : plot.bottom)
                                       : (reversedCategories ? plot.right : plot.left));
  if (backwards) c = -c;
  // Half a step from the edge to the middle of the first category. It has to follow the change of
  // sign, or the first marker would land outside the plot.
  first += c / 2;
  const int16_t kind = int16_t(p[kChartScaleKind]);
  const bool stacked = Stacking(chart) == 1;
  const double minimum = Real(p, kChartAxisMin), scale = Real(p, kChartScale);
  Handle list = SlotHandle(p + kChartSeriesList);
  for (int32_t i = 1; i <= n; ++i) {
    const int16_t along = Round(first + (i - 1) * c);
    // Positive and negative values pile up apart within each category: 3, -2 and 4 are placed at
    // 3, -2 and 7. Zero goes with the positive ones.
    double positive = 0, negative = 0;
    for (int16_t j = 1; j <= m; ++j) {
      double value = GetSeriesValue(document, kind, i, SeriesValues(list, j));
      if (stacked) {
        double& sum = value >= 0 ? positive : negative;
        sum += value;
        value = sum;
      }
      // A value far past a fixed axis is kept to a place a 16-bit point holds.
      auto pixels = [](double d) { return int32_t(std::clamp(std::trunc(d), -16000.0, 16000.0)); };
      // Keeps the place itself within the same limit once the plot's edge is added, so the
      // marker's 4 pixels on either side still fit 16 bits.
      auto coordinate = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -16000, 16000)); };
      Point centre;
      // In a horizontal chart a value at or below the axis minimum stays on the plot's edge; in
      // the vertical one it runs past the edge by its distance. With minimum 0, scale 2 and the
      // plot's bottom at 200, a value of 30 is centred at 200 - 60 = 140.
      if (horizontal) {
        const int32_t offset = value - minimum <= 0 ? 0 : pixels((value - minimum) * scale);
        centre = Point{along, coordinate(reversedValues ? plot.right - offset : plot.left + offset)};
      } else {
        const int32_t offset = pixels((value - minimum) * scale);
        centre = Point{coordinate(reversedValues ? plot.top + offset : plot.bottom - offset), along};
      }
      PutRect(Bytes(markers), 4 + 8 * ((i - 1) * m + (j - 1)),
              Rect{int16_t(centre.v - kMarkerHalf), int16_t(centre.h - kMarkerHalf), int16_t(centre.v + kMarkerHalf),
                   int16_t(centre.h + kMarkerHalf)});
    }
  }
  // Attached only when filled, so no reader of the record meets a half-built list.
  SetSlotHandle(Bytes(chart) + kLineMarkers, markers);
  return 0;
}

// The markers of one series, in category order.
std::vector<Rect> SeriesMarkers(Handle chart, int16_t j) {
  std::vector<Rect> out;
  Handle markers = Markers(chart);
  const int16_t m = SeriesTotal(chart);
  if (m < 1) return out;
  const int32_t count = PlacedRectCount(markers);
  // Items of one series lie m apart: with 3 series, series 2 takes items 2, 5, 8 and so on.
  for (int32_t k = j; k <= count; k += m) out.push_back(PlacedRect(markers, k));
  return out;
}

// A series without a stored style gets a default-constructed one, so callers need no null test.
// SeriesLine does the same.
FillStyle SeriesFill(Handle chart, int16_t j) {
  const uint8_t* at = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesFills), j, kFillStyleBytes);
  return at != nullptr ? LoadFillStyle(at) : FillStyle{};
}
LineStyle SeriesLine(Handle chart, int16_t j) {
  const uint8_t* at = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesLines), j, kLineStyleBytes);
  return at != nullptr ? LoadLineStyle(at) : LineStyle{};
}
LineStyle ThinBlack() {
  LineStyle s = DefaultLineStyle();
  s.kind = 1;
  s.colour = 0;
  s.width = 256;
  return s;
}

// While picture comments are being recorded, sets the line width back to 1 by 1 both in the
// comment and in the port, so the width of the last line doesn't carry over to what follows.
void PenBackAfterComment(ChartDocument* document) {
  if (DrawingStateOf(document).pictureComments) {
    EmitLineWidthComment(document, 1, 1);
    SetPenSize(1, 1);
  }
}

// Goes through the whole list in item order, so where markers overlap, a later category covers an
// earlier one, and within a category the later series lies on top.
void DrawMarkers(ChartDocument* document, Handle chart) {
  Handle markers = Markers(chart);
  const int16_t m = SeriesTotal(chart);
  const LineStyle thin = ThinBlack();
  Pattern pattern{};
  for (int32_t k = 1; k <= PlacedRectCount(markers) && m > 0; ++k) {
    // The series follows from the item number: with 3 series, item 5 belongs to (5 - 1) % 3 + 1 =
    // 2. The loop's test of m keeps the division from meeting zero.
    const int16_t j = int16_t((k - 1) % m + 1);
    const Rect r = PlacedRect(markers, k);
    const FillStyle fill = SeriesFill(chart, j);
    if (fill.kind != 0) {
      ApplyFillStyle(document, &fill, &pattern);
      FillRectPattern(&r, &pattern);
    }
    ApplyLineStyle(document, nullptr, &thin);
    FrameRectCentred(document, &r);
    PenBackAfterComment(document);
  }
}

// Draws the lines (no point) or answers the series whose line or ribbon
// holds the point (tried from the last series to the first).
int16_t DrawSeriesLines(ChartDocument* document, const Point* point, Handle chart) {
  const int16_t m = SeriesTotal(chart);
  const int16_t dh = S16(Bytes(chart), kChartDepthH), dv = S16(Bytes(chart), kChartDepthV);
  const bool depth = dh != 0 || dv != 0;
  const LineStyle thin = ThinBlack();
  Pattern pattern{};
  for (int16_t step = 0; step < m; ++step) {
    // Hit testing runs against the drawing order, so where lines cross, the series drawn last,
    // which is the visible one, answers.
    const int16_t j = point == nullptr ? int16_t(step + 1) : int16_t(m - step);
    const std::vector<Rect> markers = SeriesMarkers(chart, j);
    // A series without markers is passed over, which also makes markers[0] valid below.
    if (markers.empty()) continue;
    const FillStyle fill = SeriesFill(chart, j);
    const LineStyle line = SeriesLine(chart, j);
    // Without depth a series is one run of line through its marker centres.
    if (!depth) {
      if (point != nullptr) {
        const ChartDrawingState& state = DrawingStateOf(document);
        // The probe is shifted by the drawing state's pen offset before it is compared with the
        // segments between the centres.
        const Point probe{int16_t(point->v + state.penOffsetV), int16_t(point->h + state.penOffsetH)};
        for (size_t k = 0; k + 1 < markers.size(); ++k) {
          const Point a = Centre(markers[k]), b = Centre(markers[k + 1]);
          if (PointNearSegment(probe, a.v, a.h, b.v, b.h)) return j;
        }
        continue;
      }
      if (line.kind == 0) continue;
      ApplyLineStyle(document, nullptr, &line);
      const Point a = Centre(markers[0]);
      MoveToCentred(document, a.h, a.v);
      for (size_t k = 1; k < markers.size(); ++k) {
        const Point b = Centre(markers[k]);
        LineToCentred(document, b.h, b.v);
      }
      PenBackAfterComment(document);
      continue;
    }
    // With depth each pair of neighbouring markers spans a parallelogram, its second edge shifted
    // by the depth. A single marker gives no segment, so such a series draws no ribbon and can't
    // be hit here.
    for (size_t k = 0; k + 1 < markers.size(); ++k) {
      const Point a = Centre(markers[k]), b = Centre(markers[k + 1]);
      if (point != nullptr) {
        // Between opening and closing the recording, the outline goes into the region instead of
        // onto the port, so the hit test uses the very shape that is drawn. The region is freed
        // before either exit from this branch.
        RgnHandle region = NewRegion();
        if (region == nullptr) continue;
        OpenRegionRecording();
        OutlineParallelogram(document, a.h, a.v, b.h, b.v, dh, dv);
        CloseRegionRecording(region);
        const bool inside = PointInRegion(*point, region);
        FreeRegion(region);
        if (inside) return j;
        continue;
      }
      if (fill.kind != 0) {
        ApplyFillStyle(document, &fill, &pattern);
        FillParallelogram(document, a.h, a.v, b.h, b.v, dh, dv, &pattern);
      }
      // The series' line style only decides whether the ribbon has an outline; the outline itself
      // is drawn in the thin black style.
      if (line.kind != 0) {
        ApplyLineStyle(document, nullptr, &thin);
        OutlineParallelogram(document, a.h, a.v, b.h, b.v, dh, dv);
      }
    }
    if (point == nullptr) PenBackAfterComment(document);
  }
  return 0;
}

// The callback that tells ValueLabels2D where an item's label belongs. It finds the item as
// LineGeometry stored it: with 2 series, category 3 of series 1 is item 5. A missing list or an
// item out of range answers false and leaves the anchor alone. The marker is moved by the depth,
// so labels go with the ribbon's shifted edge.
bool LineAnchor(Handle chart, int32_t category, int16_t series, Rect* anchor) {
  const int16_t m = SeriesTotal(chart);
  Handle markers = Markers(chart);
  const int32_t k = (category - 1) * m + series;
  if (markers == nullptr || k < 1 || k > PlacedRectCount(markers)) return false;
  *anchor = Moved(PlacedRect(markers, k), S16(Bytes(chart), kChartDepthH), S16(Bytes(chart), kChartDepthV));
  return true;
}
constexpr int16_t kLabelWiden = 10000;

// Reads the markers through LineAnchor, so it must follow LineGeometry. When labels are off, an
// empty rectangle stands for them.
void LineBounds(ChartDocument* document, Handle chart) {
  Rect labels{0, 0, 0, 0};
  if (Bytes(chart)[kChartLabelPosition] != 0)
    ValueLabels2D(document, 3, Point{0, 0}, &labels, Horizontal(chart), kLabelWiden, LineAnchor, chart);
  Bounds2D(document, labels, chart);
}

// Keeps the plot's size, while LineLayout puts its corner back at 0, 0.
void Relayout(ChartDocument* document, Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  LineLayout(document, int16_t(plot.bottom - plot.top), int16_t(plot.right - plot.left), chart);
}

// Each layout can change the measures the last fit was worked out from, so fitting repeats; the
// limit ends it where the sizes don't settle.
constexpr int kFitPasses = 4;
void Fit(ChartDocument* document, Handle chart) {
  int16_t height = 0, width = 0;
  for (int pass = 0; pass < kFitPasses && FitPlotToFrame(document, Horizontal(chart), &height, &width, chart); ++pass)
    LineLayout(document, height, width, chart);
}

// The full sequence for changed data or options: the value range first, since marker places depend
// on it, then the layout, then the fit.
void LayOutAgain(ChartDocument* document, Handle chart) {
  ComputeValueRange(document, Stacking(chart), chart);
  Relayout(document, chart);
  Fit(document, chart);
}

// For changes that leave the values alone, such as depth or label settings, so the value range is
// not computed again.
void RelayoutAndFit(ChartDocument* document, Handle chart) {
  Relayout(document, chart);
  Fit(document, chart);
}

// Shows the options and, when accepted, stores them and lays the chart out. False means cancelled
// or not opened, and the record is then unchanged.
bool RunLineOptions(ChartDocument* document, Handle chart) {
  Str255 title;
  GetIndexedString(title, kChartFormTitles, kLineOptionsTitle);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen(kLineOptionsForm, title, &anywhere, 1, kMovableModalWindow, 0, 0);
  if (dialog == 0) return false;
  const bool dates = Bytes(chart)[kChartScaleKind] == 2;
  // Button 1 is markers only, 2 lines only, 3 lines with markers. The type is tested first because
  // type 5 also carries the marker flag.
  int16_t button = TypeOf(chart) == 5 ? 1 : Bytes(chart)[kLineMarkersShown] == 1 ? 3 : 2;
  ChartDlgBeginUpdate(dialog);
  ChartDlgSetLong(dialog, "vStack", Stacking(chart));
  ChartDlgSetLong(dialog, "vHoriz", Horizontal(chart) ? 1 : 0);
  // Stacking can't be chosen on scale kind 2.
  ChartDlgEnable(dialog, "vStack", dates ? 0 : 1);
  for (int16_t b = 1; b <= 3; ++b) {
    const char name[] = {'v', 'R', 'b', char('0' + b), 0};
    ChartDlgSetLong(dialog, name, b == button ? 1 : 0);
  }
  ChartDlgEndUpdate(dialog);
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled))
    if (ChartDlgHitIs(hit, "vRb@") && hit[0] > 0 && hit[hit[0]] >= '1' && hit[hit[0]] <= '3')
      button = int16_t(hit[hit[0]] - '0');
  if (!cancelled) {
    uint8_t* p = Bytes(chart);
    p[kLineHorizontal] = ChartDlgGetLong(dialog, "vHoriz") != 0 ? 1 : 0;
    p[kLineStacking] = ChartDlgGetLong(dialog, "vStack") != 0 ? 1 : 0;
    p[kChartType] = uint8_t(button == 1 ? 5 : 4);
    p[kLineMarkersShown] = button == 2 ? 0 : 1;
    // Markers alone have no ribbon, so type 5 is kept without depth.
    if (button == 1) {
      Put16(p, kChartDepthH, 0);
      Put16(p, kChartDepthV, 0);
    }
  }
  ChartDlgClose(dialog);
  if (cancelled) return false;
  LayOutAgain(document, chart);
  return true;
}

// Sets up the part of the record that belongs to this type. With a stored part its settings are
// kept; without one, styles and legend entries are made to match the number of series and the
// settings get their defaults. No layout happens here, so markers come with a later one.
int16_t InitLinePart(ChartDocument* document, Handle stored, Handle chart) {
  const int16_t error = RestoreOwnPart(stored, chart, kLineRecordBytes, kLineMarkers, kLinePartBytes);
  if (error != 0) return error;
  uint8_t* p = Bytes(chart);
  if (stored != nullptr) {
    // Keeps the flag in step with the type, so a change back to lines still shows markers.
    if (TypeOf(chart) == 5) p[kLineMarkersShown] = 1;
    return 0;
  }
  const int16_t m = SeriesTotal(chart);
  int16_t e = SizeSeriesStyles(document, m, chart);
  if (e == 0) e = SetLegendEntryCount(SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries), m);
  if (e != 0) return e;
  // Each line takes its legend swatch's colour (the swatches are the
  // series' fills).
  Handle entries = SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries);
  // Swatches must be copied from the fills before the loop, which takes the line colours from
  // them.
  CopySwatchesFromFills(SlotHandle(Bytes(chart) + kChartSeriesFills), entries);
  Handle lines = SlotHandle(Bytes(chart) + kChartSeriesLines);
  for (int16_t j = 1; j <= m; ++j) {
    const uint8_t* entry = StyleItem(entries, j, kLegendEntryBytes);
    uint8_t* at = StyleItem(lines, j, kLineStyleBytes);
    if (entry == nullptr || at == nullptr) continue;
    LineStyle line = LoadLineStyle(at);
    line.colour = LoadFillStyle(entry + kLegendEntrySwatch).colour;
    StoreLineStyle(at, line);
  }
  // Fetched again after the calls that resize styles and entries.
  p = Bytes(chart);
  if (m < 2) p[kChartTips + kTipContents] &= uint8_t(~2);
  if (TypeOf(chart) == 5) {
    Put16(p, kChartDepthH, 0);
    Put16(p, kChartDepthV, 0);
  }
  p[kLineStacking] = 0;
  p[kLineHorizontal] = 0;
  p[kLineMarkersShown] = 1;
  p[kChartOnTicks] = 0;
  // Computed as unstacked, matching the stacking flag cleared above.
  ComputeValueRange(document, 0, chart);
  TurnCrowdedCategoryLabels(chart);
  return 0;
}

}  // namespace

// One pass at a given plot size, with the plot's corner at 0, 0. The order matters: the frame
// layout settles the plot, the markers are placed in it, and the bounds need the markers to know
// where the labels go.
void LineLayout(ChartDocument* document, int16_t height, int16_t width, Handle chart) {
  PutRect(Bytes(chart), kChartPlotRect, Rect{0, 0, height, width});
  if (Horizontal(chart)) LayoutFrame2DHorizontal(document, chart);
  else LayoutPlotFrame(document, chart);
  LineGeometry(document, chart);
  LineBounds(document, chart);
  Bytes(chart)[kChartChanged] = 1;
}

// Draws from back to front: frame, series, value labels, legend. Only the series are clipped to
// the plot; that clip ends before the labels and the legend, which may reach beyond it.
void DrawLines(ChartDocument* document, Handle chart) {
  ChartDrawScope scope(document, chart);
  if (!scope.ready()) return;  // without a place for the clip nothing is drawn
  if (Horizontal(chart)) DrawFrame2DHorizontal(document, chart);
  else DrawPlotFrame(document, chart);
  ClipToPlot(document, scope.savedClip(), chart);
  if (Markers(chart) != nullptr) {
    if (TypeOf(chart) == 5) {
      DrawMarkers(document, chart);
    } else {
      DrawSeriesLines(document, nullptr, chart);
      // Markers belong on flat lines only, and are drawn after all the lines so that none of them
      // is crossed by a later series.
      if (!HasDepth(chart) && Bytes(chart)[kLineMarkersShown] == 1) DrawMarkers(document, chart);
    }
  }
  scope.EndBoundsClip();
  if (Bytes(chart)[kChartLabelPosition] != 0)
    ValueLabels2D(document, 0, Point{0, 0}, nullptr, Horizontal(chart), kLabelWiden, LineAnchor, chart);
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) LayoutLegend(document, 1, chart);
}

// Asks in the reverse of the drawing order: markers lie over the lines, so they answer first. In
// type 5 the search ends there, because it has no lines to hit.
int16_t HitTestLineSeries(ChartDocument* document, Point point, Handle chart) {
  if (!HasDepth(chart) && MarkersShown(chart)) {
    int16_t category = 0, series = 0;
    Rect r;
    if (FindPlacedRectAt(Markers(chart), SeriesTotal(chart), point, &category, &series, &r)) return series;
  }
  if (TypeOf(chart) != 4) return 0;
  return DrawSeriesLines(document, &point, chart);
}

namespace {

// Answers the part in the high half and an index in the low half: series 3 is 8 * 65536 + 3 =
// 524291. Parts that may lie outside the plot are tried first, the legend ahead of them since it
// is drawn on top. After that a point outside the plot is 0, and one inside that meets nothing
// finer is the plot itself, part 1.
int32_t HitTestLines(ChartDocument* document, Point point, Handle chart) {
  const uint8_t* p = Bytes(chart);
  if (p[kChartLegend + kLegendShown] != 0 && HitTestLegend(document, point, chart)) return 2 * 65536;
  p = Bytes(chart);
  for (int16_t axis = 0; axis < 2; ++axis)
    if (InRect(point, RectAt(p, kChart2DLabels + axis * kLabelBytes + kLabelRect))) return 4 * 65536 + axis;
  for (int16_t axis = 0; axis < 2; ++axis)
    if (InRect(point, RectAt(p, kChart2DTitles + axis * kTitleBytes + kTitleRect))) return 5 * 65536 + axis;
  for (int16_t axis = 0; axis < 2; ++axis)
    if (InRect(point, RectAt(p, kChart2DAxes + axis * kAxisBytes + kAxisRect))) return 3 * 65536 + axis;
  if (!InRect(point, RectAt(p, kChartPlotRect))) return 0;
  if (p[kChartLabelPosition] != 0) {
    const int16_t j = ValueLabels2D(document, 2, point, nullptr, Horizontal(chart), kLabelWiden, LineAnchor, chart);
    if (j != 0) return 9 * 65536 + j;
  }
  if (const int16_t j = HitTestLineSeries(document, point, chart)) return 8 * 65536 + j;
  int16_t part = 0, index = 0;
  if (HitTestGridLines(document, &part, &index, point, chart, Horizontal(chart))) return part * 65536 + index;
  return 1 * 65536;
}

}  // namespace

// Answers the messages for both types, telling them apart by the type byte. Messages that
// Common2DMessage takes never reach the switch; a message unknown to both gets kChartNotServed.
int16_t LineChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart) {
  // Must come before the size test, because it is the message that sets up this type's part of the
  // record.
  if (message == ChartMsgInitPart) return InitLinePart(document, reinterpret_cast<Handle>(parameter), chart);
  if (HandleByteSize(chart) < kLineRecordBytes) {
    // A record too short to hold the part has no marker list to free; for other messages it is
    // grown first.
    if (message == ChartMsgFreePart) return 0;
    if (const int16_t error = ResizeChartRecord2D(chart, kLineRecordBytes)) return error;
  }
  int16_t result = 0;
  // Value label settings are kept from the common code so that the case below can store them and
  // lay the chart out without computing the value range.
  if (message != ChartMsgSetValueLabels &&
      Common2DMessage(document, message, parameter, out, chart, LayOutAgain, &result))
    return result;
  switch (message) {
    case ChartMsgFreePart: FreeSlotHandle(Bytes(chart) + kLineMarkers); return 0;
    case ChartMsgCheckData:
      NormalizeValueLabels(chart);
      NormalizeTipSettings(chart);
      return 0;
    case ChartMsgCopyPart:
      // The marker slot and the settings from kLineHorizontal on are passed separately, since the
      // slot holds a handle and not plain bytes.
      return CopyOwnPart(reinterpret_cast<Handle>(parameter), chart, kLineRecordBytes, kLineMarkers, kLineHorizontal,
                         kLinePartBytes - 4);
    case ChartMsgDraw: DrawLines(document, chart); return 0;
    // Moves the markers without a new layout, so they stay with a chart that is only shifted.
    case ChartMsgOffset: OffsetPlacedRects(Markers(chart), parameter); return 0;
    case ChartMsgDrawSelection: {
      const int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
      // The kinds match the part numbers from HitTestLines: 8 marks each marker of the selected
      // series, 9 the value labels.
      if (kind == 8) {
        for (const Rect& r : SeriesMarkers(chart, index)) DrawRectMarks(document, &r);
      } else if (kind == 9) {
        ValueLabels2D(document, 1, Point{0, 0}, nullptr, Horizontal(chart), kLabelWiden, LineAnchor, chart);
      } else {
        DrawSelectionMarks2D(document, Horizontal(chart), chart);
      }
      return 0;
    }
    case ChartMsgGetOptions: {
      Handle h = NewChartHandle(8);
      if (h == nullptr) return ChartMemoryError();
      // Four 16-bit fields: the leading 3, then horizontal, stacking and markers.
      // ChartMsgSetOptions reads the same places.
      Put16(Bytes(h), 0, 3);
      Put16(Bytes(h), 2, Bytes(chart)[kLineHorizontal]);
      Put16(Bytes(h), 4, Stacking(chart));
      Put16(Bytes(h), 6, Bytes(chart)[kLineMarkersShown]);
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgSetOptions: {
      Handle h = reinterpret_cast<Handle>(parameter);
      // A missing or short block changes no setting, but the chart is laid out all the same.
      if (h != nullptr && HandleByteSize(h) >= 8) {
        const uint8_t* o = Bytes(h);
        uint8_t* p = Bytes(chart);
        const int16_t horizontal = S16(o, 2), stacking = S16(o, 4);
        // A negative value leaves the direction as it is, and a stacking value other than 0 or 1
        // is ignored, so a caller can change one without the other. The marker field has no such
        // value and is taken each time.
        if (horizontal >= 0) p[kLineHorizontal] = horizontal != 0 ? 1 : 0;
        if (stacking == 0 || stacking == 1) p[kLineStacking] = uint8_t(stacking);
        p[kLineMarkersShown] = uint8_t(S16(o, 6) & 0xFF);
      }
      LayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgOptionsDialog: {
      const bool accepted = RunLineOptions(document, chart);
      if (out != nullptr) *out = accepted ? 1 : 0;
      if (accepted) Fit(document, chart);
      return 0;
    }
    case ChartMsgFrameChanged: Fit(document, chart); return 0;
    case ChartMsgLayout: LayOutAgain(document, chart); return 0;
    case ChartMsgSetData: {
      const int16_t error =
          InstallChartData(document, 1, reinterpret_cast<const ChartDataBlock*>(parameter), chart);
      if (error != 0) return error;
      LayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgUpdateBounds:
      LineBounds(document, chart);
      Fit(document, chart);
      return 0;
    case ChartMsgIsHorizontal:
      if (out != nullptr) *out = Horizontal(chart) ? 1 : 0;
      return 0;
    case ChartMsgHitTest:
      if (out != nullptr) *out = HitTestLines(document, PointOfParameter(parameter), chart);
      return 0;
    // Relayout is passed rather than LayOutAgain: moving the legend changes neither the values nor
    // the plot's size.
    case ChartMsgTrackDrag: DragSelectedLegend(document, parameter, out, chart, Relayout); return 0;
    case ChartMsgSavePart: return SaveOwnPart(chart, kLineMarkers, kLinePartBytes, out);
    case ChartMsgCommandMask: {
      uint32_t mask = CommandMask2D(chart);
      // Takes two commands out of the common mask for the markers-only type.
      if (TypeOf(chart) == 5) mask &= ~((1u << 21) | (1u << 25));
      if (out != nullptr) *out = int32_t(mask);
      return 0;
    }
    case ChartMsgGetDepth:
      // Type 5 refuses to give or take depth, in keeping with the zero depth set when it is
      // chosen.
      if (TypeOf(chart) == 5) return kChartNotServed;
      GetDepthOffsets(reinterpret_cast<ChartDepthBlock*>(parameter), chart);
      return 0;
    case ChartMsgSetDepth:
      if (TypeOf(chart) == 5) return kChartNotServed;
      SetDepthOffsets(reinterpret_cast<const ChartDepthBlock*>(parameter), chart);
      RelayoutAndFit(document, chart);
      return 0;
    case ChartMsgSetValueLabels:
      SetValueLabelSettings(document, reinterpret_cast<const ChartValueLabelBlock*>(parameter), chart);
      RelayoutAndFit(document, chart);
      return 0;
    case ChartMsgTipAt: {
      auto* b = reinterpret_cast<ChartTipAtBlock*>(parameter);
      // Tips belong to markers, so a chart with depth, or one without markers, gives none. The
      // answer is still 0, and this code leaves the block as it came.
      if (HasDepth(chart) || !MarkersShown(chart)) return 0;
      int16_t category = 0, series = 0;
      Rect r;
      if (FindPlacedRectAt(Markers(chart), SeriesTotal(chart), Point{b->v, b->h}, &category, &series, &r))
        FillItemTip(document, category, series, r, b, chart);
      return 0;
    }
    default: return kChartNotServed;
  }
}

// Installing and removing use the same handler slot, the one for type 4; removing clears it.
void InstallLineChartType() { SetChartTypeHandler(ChartHandlerOfType(4), LineChartHandler); }
void RemoveLineChartType() { SetChartTypeHandler(ChartHandlerOfType(4), nullptr); }
