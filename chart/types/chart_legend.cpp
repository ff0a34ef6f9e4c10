/*
 * Measures, places, draws and hit-tests the legend box kept in the chart record. Measuring has to
 * come first: placing moves a box whose size is already stored, and drawing fills that stored box
 * without working out its size again. The box is stored relative to the plot's corner, so the code
 * adds the plot's origin on reading and takes it off on writing. UnitePlacedLegend runs measuring
 * and placing in that order and then widens the caller's bounds by the result.
 */
#include "chart/types/chart_legend.h"

#include <algorithm>

#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_rects.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"

using namespace chart_layout;

namespace {

constexpr int32_t kLegendAt = kChartLegend;
constexpr int16_t kLegendGap = 5;

// Takes the vertical shift first, the other way round from chart_rect::Moved, which is called
// further down with the horizontal one first.
Rect MovedDownRight(Rect r, int16_t dv, int16_t dh) {
  r.top = int16_t(r.top + dv);
  r.bottom = int16_t(r.bottom + dv);
  r.left = int16_t(r.left + dh);
  r.right = int16_t(r.right + dh);
  return r;
}

Rect AbsoluteBox(Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  return MovedDownRight(RectAt(Bytes(chart), kLegendAt + kLegendRect), plot.top, plot.left);
}
// The inverse of AbsoluteBox: with the plot's corner at top 20, left 30, a box at top 50, left 330
// is stored as top 30, left 300. The plot's corner must not change between the two calls, or the
// legend shifts by the difference.
void StoreRelative(Handle chart, const Rect& absolute) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  PutRect(Bytes(chart), kLegendAt + kLegendRect, MovedDownRight(absolute, int16_t(-plot.top), int16_t(-plot.left)));
}

}  // namespace

void LayoutLegend(ChartDocument* document, int16_t draw, Handle chart, LegendBoxDrawer boxDrawer) {
  DrawingState saved;
  SaveDrawingState(&saved);
  Rect box = AbsoluteBox(chart);
  const uint8_t* p = Bytes(chart) + kLegendAt;
  if (draw) {
    const FillStyle background = LoadFillStyle(p + kLegendBackground);
    const LineStyle frame = LoadLineStyle(p + kLegendFrame);
    FillRectWithStyle(document, &box, &background);
    FrameRectWithStyle(document, &box, &frame);
  } else {
    // Measuring starts from an empty box at the kept corner; its right and bottom edges are set
    // after the loop.
    box.bottom = box.top;
    box.right = box.left;
  }
  const TextStyle text = LoadTextStyle(Bytes(chart) + kLegendAt + kLegendText);
  ApplyTextStyle(document, &text);
  FontInfo info;
  GetFontMetrics(&info);
  // The swatch is a square as high as the font's ascent, so the legend's text style must be
  // applied before the metrics are read.
  const int16_t boxSize = info.ascent;
  Put16(Bytes(chart), kLegendAt + kLegendBoxSize, boxSize);
  LineStyle swatchLine = DefaultLineStyle();
  swatchLine.kind = 1;
  swatchLine.colour = 0;
  swatchLine.width = 256;

  // The pointer is taken afresh, so that the loop does not rely on the record's block staying in
  // place through the calls above.
  p = Bytes(chart) + kLegendAt;
  const bool stacked = p[kLegendStacked] != 0, reverse = p[kLegendReverse] != 0, boxRight = p[kLegendBoxRight] != 0;
  const int16_t hMargin = S16(p, kLegendHMargin), vMargin = S16(p, kLegendVMargin);
  Handle entries = SlotHandle(p + kLegendEntries);
  const int16_t count = entries == nullptr ? 0 : S16(Bytes(entries), 0);
  int32_t x = box.left + hMargin, y = box.top + vMargin;
  int32_t totalWidth = 0, totalHeight = 0;
  for (int16_t k = 0; k < count; ++k) {
    // Item numbers run from 1. With three entries the order is 1, 2, 3, or 3, 2, 1 when reversed.
    const int16_t n = int16_t(reverse ? count - k : k + 1);
    const uint8_t* entry = StyleItem(entries, n, kLegendEntryBytes);
    if (entry == nullptr) continue;
    Handle name = SlotHandle(entry + kLegendEntryText);
    uint8_t chars[256];
    int16_t length = 0;
    if (name != nullptr) {
      // A longer name is cut to 255 bytes, which keeps the copy inside the buffer.
      length = int16_t(std::min<int32_t>(HandleByteSize(name), 255));
      std::memcpy(chars, *name, size_t(length));
    }
    const int16_t w = length > 0 ? MeasureTextRun(chars, 0, length) : 0;
    // The 8 is the space between swatch and name. With an ascent of 9 and names 40 wide, an entry
    // takes 57; two in a row take 57 + 14 + 57 = 128 by 9, and stacked they take 57 by 9 + 6 + 9 =
    // 24, margins not counted.
    const int32_t advance = w + boxSize + 8;
    if (draw) {
      int32_t swatchLeft = x;
      // Stacked swatches on the right line up at the box's right margin, whatever the width of the
      // names, which is why the stored width must be up to date. In a row each swatch follows its
      // own name.
      if (boxRight) swatchLeft = stacked ? box.right - hMargin - boxSize : x + w + 8;
      const Rect swatch{int16_t(y), int16_t(swatchLeft), int16_t(y + boxSize), int16_t(swatchLeft + boxSize)};
      if (boxDrawer != nullptr) {
        boxDrawer(document, n, &swatch, chart);
        entry = StyleItem(SlotHandle(Bytes(chart) + kLegendAt + kLegendEntries), n, kLegendEntryBytes);
      } else {
        const FillStyle fill = LoadFillStyle(entry + kLegendEntrySwatch);
        FillRectWithStyle(document, &swatch, &fill);
      }
      FrameRectWithStyleCapped(document, &swatch, &swatchLine);
      // Applied again for each name, since filling and framing the swatch, or the callback, may
      // have changed the drawing state.
      ApplyTextStyle(document, &text);
      const int16_t nameLeft = boxRight ? int16_t(swatch.left - 8 - w) : int16_t(swatch.right + 8);
      if (length > 0) {
        // The pen sits on the baseline, so with a swatch one ascent high the name reaches from the
        // swatch's bottom edge to its top.
        MovePenTo(nameLeft, swatch.bottom);
        DrawTextRun(chars, 0, length);
      }
    }
    const bool last = k == count - 1;
    if (stacked) {
      totalWidth = std::max(totalWidth, advance);
      totalHeight += boxSize + (last ? 0 : 6);
      if (!last) y += boxSize + 6;
    } else {
      totalWidth += advance + (last ? 0 : 14);
      totalHeight = boxSize;
      if (!last) x += advance + 14;
    }
  }
  // Only measuring writes the box back. Without entries it comes out as just the margins, twice
  // each way.
  if (!draw) {
    box.right = int16_t(box.left + 2 * hMargin + totalWidth);
    box.bottom = int16_t(box.top + 2 * vMargin + totalHeight);
    StoreRelative(chart, box);
  }
  RestoreDrawingState(document, &saved);
}

void PlaceLegend(ChartDocument*, const Rect* bounds, Handle chart) {
  const uint8_t* p = Bytes(chart) + kLegendAt;
  const uint8_t hPlace = p[kLegendHPlace], vPlace = p[kLegendVPlace];
  // Horizontal place 0 leaves the box where it is and skips the vertical place too.
  if (hPlace == 0) return;
  Rect box = AbsoluteBox(chart);
  const int16_t w = int16_t(box.right - box.left), h = int16_t(box.bottom - box.top);
  // For bounds from 0 to 300 and a legend 80 wide, the left edge becomes -85 on the left, 110
  // centred and 305 on the right.
  switch (hPlace) {
    case 1: box.left = int16_t(bounds->left - w - kLegendGap); break;
    case 2: box.left = int16_t(bounds->left + (bounds->right - bounds->left - w) / 2); break;
    case 3: box.left = int16_t(bounds->right + kLegendGap); break;
    default: break;
  }
  // Places 1 and 5 lie outside the bounds, above and below; 2, 3 and 4 align with their top,
  // middle and bottom. Another value keeps the present top.
  switch (vPlace) {
    case 1: box.top = int16_t(bounds->top - h - kLegendGap); break;
    case 2: box.top = bounds->top; break;
    case 3: box.top = int16_t(bounds->top + (bounds->bottom - bounds->top - h) / 2); break;
    case 4: box.top = int16_t(bounds->bottom - h); break;
    case 5: box.top = int16_t(bounds->bottom + kLegendGap); break;
    default: break;
  }
  box.right = int16_t(box.left + w);
  box.bottom = int16_t(box.top + h);
  StoreRelative(chart, box);
}

// Asks for room only on an axis where the legend lies outside the bounds: beside them it needs
// width, above or below them height, and at a corner both. The frame line's outset is added once,
// to the box's size and the gap.
void LegendReserve(ChartDocument*, int16_t* width, int16_t* height, const uint8_t* legend) {
  const Rect box = RectAt(legend, kLegendRect);
  const int16_t outset = LineOutset(LoadLineStyle(legend + kLegendFrame));
  const uint8_t hPlace = legend[kLegendHPlace], vPlace = legend[kLegendVPlace];
  *width = (hPlace == 1 || hPlace == 3) ? int16_t(box.right - box.left + kLegendGap + outset) : 0;
  *height = (vPlace == 1 || vPlace == 5) ? int16_t(box.bottom - box.top + kLegendGap + outset) : 0;
}

// The right and bottom edges are outside, so a box of zero width or height is never hit.
bool HitTestLegend(ChartDocument*, Point point, Handle chart) {
  const Rect box = AbsoluteBox(chart);
  return point.h >= box.left && point.h < box.right && point.v >= box.top && point.v < box.bottom;
}

void MarkLegend(ChartDocument* document, Handle chart) {
  const Rect box = AbsoluteBox(chart);
  DrawRectMarks(document, &box);
}

void DragSelectedLegend(ChartDocument* document, intptr_t parameter, int32_t* out, Handle chart,
                        void (*relayout)(ChartDocument* document, Handle chart)) {
  bool moved = false;
  if (S16(Bytes(chart), kChartSelKind) == kElementLegend) {
    // For example 0x0032000A is the point v 10, h 50.
    const uint32_t packed = uint32_t(parameter);
    moved = TrackLegendDrag(Point{int16_t(packed & 0xFFFF), int16_t(packed >> 16)}, chart);
    if (moved) relayout(document, chart);
  }
  // Written on each path, so the caller reads 0 when another element is the selection.
  if (out != nullptr) *out = moved ? 1 : 0;
}

void UnitePlacedLegend(ChartDocument* document, Rect* bounds, Handle chart) {
  if (Bytes(chart)[kChartLegend + kLegendShown] == 0) return;
  // The size must be known before placing, and placing must see the bounds before the legend is
  // united into them; otherwise the legend would be placed against itself.
  LayoutLegend(document, 0, chart);
  PlaceLegend(document, bounds, chart);
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  const Rect legend = chart_rect::Moved(RectAt(Bytes(chart), kChartLegend + kLegendRect), plot.left, plot.top);
  Rect grown;
  OutsetByLine(&legend, &grown, LoadLineStyle(Bytes(chart) + kChartLegend + kLegendFrame));
  chart_rect::Unite(bounds, grown);
}
