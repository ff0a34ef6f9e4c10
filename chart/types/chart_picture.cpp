/*
 * Lays out, draws and edits a column chart whose bars are filled with one picture per series.
 * PictureChartHandler receives the messages: it sets up or grows the record's own part, offers a
 * message to the shared 2-D code and serves what that leaves. A change of data or settings runs
 * through PictureLayOutAgain, which computes the value range, then the bar rectangles, then the
 * fit to the frame; drawing works from the rectangles of the last layout. The pictures sit in a
 * list handle with one slot per series, which the chart owns and frees. Saving flattens that list
 * to bytes, and restoring checks the bytes before it replaces the old pictures.
 */
#include "chart/types/chart_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_dialogs.h"
#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_turned_text.h"
#include "chart/engine/chart_value_labels.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_draw_scope.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_legend.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

using namespace chart_layout;

namespace {

constexpr int kPictureFitPasses = 4;
constexpr const char* kPictureOptionsForm = "ct_PictureChartOptions";
constexpr int16_t kPictureFormTitles = 14507;
constexpr int16_t kPictureOptionsTitle = 31;
constexpr int16_t kPictureMovableModal = 5;
constexpr int16_t kPictureSizesMenu = 14550;
constexpr int16_t kPictureAlignmentsMenu = 14554;
constexpr int16_t kResourceNotFound = -192;

// The pointer goes straight into the record's block, so it holds only until that block moves. Code
// that allocates or resizes in between takes it again instead of keeping it.
uint8_t* PictureOwn(Handle chart) { return Bytes(chart) + kPicturePart; }
Handle PictureSeriesList(Handle chart) { return SlotHandle(Bytes(chart) + kChartSeriesList); }
int16_t PictureSeriesTotal(Handle chart) {
  Handle list = PictureSeriesList(chart);
  return list == nullptr ? 0 : SeriesCount(list);
}
bool PictureHorizontal(Handle chart) { return PictureOwn(chart)[kPictureHorizontal] != 0; }
// A stored byte above 2 reads as 0, so callers see just three values: 0 side by side, 1 stacked, 2
// stacked in proportion.
int16_t PictureStacking(Handle chart) {
  const uint8_t s = PictureOwn(chart)[kPictureStacking];
  return s <= 2 ? s : 0;
}
// The pictures list: a 16-bit count, then one handle slot per series.
Handle PictureList(Handle chart) { return SlotHandle(PictureOwn(chart) + kPictureList); }
// A list too short for its own count reads as empty, which keeps the count from being read past
// the block.
int16_t PictureCount(Handle chart) {
  Handle list = PictureList(chart);
  return list == nullptr || HandleByteSize(list) < 2 ? 0 : S16(Bytes(list), 0);
}
// Series run from 1, so series 3 has its slot at byte 2 + 2 * 4 = 10. The answer is null outside
// the list's count; without a list the count is 0, so the null list is never dereferenced.
uint8_t* PictureSlot(Handle chart, int16_t series) {
  Handle list = PictureList(chart);
  if (series < 1 || series > PictureCount(chart)) return nullptr;
  return Bytes(list) + 2 + (series - 1) * 4;
}

// The pictures go before the list, since the list holds the last references to them.
void DisposePictures(Handle chart) {
  Handle list = PictureList(chart);
  if (list == nullptr) return;
  const int16_t n = PictureCount(chart);
  for (int16_t s = 1; s <= n; ++s) FreeSlotHandle(Bytes(list) + 2 + (s - 1) * 4);
  FreeSlotHandle(PictureOwn(chart) + kPictureList);
}

// Puts a new list in the record without freeing one already there; callers that replace a list run
// DisposePictures first.
int16_t NewPictureList(Handle chart, int16_t count) {
  Handle list = NewChartHandle(2 + 4 * std::max<int16_t>(count, 0));
  if (list == nullptr) return ChartMemoryError();
  Put16(Bytes(list), 0, count);
  SetSlotHandle(PictureOwn(chart) + kPictureList, list);
  return 0;
}

// Series k's default picture: resource 14700 + (k - 1), wrapping after
// 14749; a missing one is replaced by 14700 and the numbering goes on from
// 14701.
int16_t LoadDefaultPictures(Handle chart, int16_t count) {
  // An offset from the first picture, not a resource number. With 52 series, series 50 takes
  // offset 49, the offset wraps to 0 and series 51 takes 14700 again. If 14702 is absent, series 3
  // gets 14700 and series 4 gets 14701.
  int16_t next = 0;
  for (int16_t s = 1; s <= count; ++s) {
    Handle h = FetchResource(FourCC("PICT"), int16_t(kFirstSeriesPicture + next));
    if (h == nullptr) {
      const OSErr error = LastResourceError();
      // Absence is the one failure that falls back to the first picture. Another error ends the
      // load, and InitPicturePart then disposes of the pictures loaded so far.
      if (error != kResourceNotFound && error != 0) return error;
      next = 0;
      h = FetchResource(FourCC("PICT"), kFirstSeriesPicture);
      if (h == nullptr) {
        const OSErr again = LastResourceError();
        if (again != kResourceNotFound && again != 0) return again;
      }
    }
    next = int16_t((next + 1) % kSeriesPictureCount);
    if (h == nullptr) continue;  // no picture at all: the series has none
    // The data has to be in memory before the detach, because a detached handle has no resource
    // left to load from. Detaching makes the handle the chart's own to dispose of, and a later
    // fetch of the same number yields a separate copy, so series with the same picture do not
    // share a handle.
    LoadResourceData(h);
    DetachResource(h);
    GuardChartHandle(h);
    SetSlotHandle(PictureSlot(chart, s), h);
  }
  return 0;
}

// The bars are the column chart's: the own part begins with the column
// settings at the places the column record keeps them.
static_assert(kPicturePart + kPictureBars == kColumnBars && kPicturePart + kPictureHorizontal == kColumnHorizontal &&
              kPicturePart + kPictureStacking == kColumnStacking && kPicturePart + kPictureOverlap == kColumnOverlap &&
              kPicturePart + kPictureGap == kColumnGap);
void DisposeBars(Handle chart) { FreeSlotHandle(PictureOwn(chart) + kPictureBars); }

// The value labels against the bars (modes as ValueLabels2D).
int16_t PictureValueLabels(ChartDocument* document, int16_t mode, Point probe, Rect* bounds, Handle chart) {
  // Label position 0 means no value labels: nothing is drawn, hit or added to the bounds.
  if (Bytes(chart)[kChartLabelPosition] == 0) return 0;
  return ValueLabels2D(document, mode, probe, bounds, PictureHorizontal(chart), 0, ColumnBarRect, chart);
}

// Mode 3 gathers the rectangle of the value labels, which can reach beyond the plot. With labels
// off it stays all zero.
void PictureBounds(ChartDocument* document, Handle chart) {
  Rect labels{0, 0, 0, 0};
  PictureValueLabels(document, 3, Point{0, 0}, &labels, chart);
  Bounds2D(document, labels, chart);
}

// Draws the grid of copies that PicturePlacement works out, clipped to the bar, because a picture
// at its own size or the last repeated copy may stick out. The clip found on entry is put back at
// the end. A picture whose frame cannot be read, or an empty placement, draws nothing.
void DrawPictureInBar(const Rect& bar, Handle picture, Handle chart) {
  Rect frame;
  if (!PictureFrameRect(picture, &frame)) return;
  const uint8_t* own = PictureOwn(chart);
  const PictureCells cells =
      PicturePlacement(bar, int16_t(frame.right - frame.left), int16_t(frame.bottom - frame.top), own[kPictureHAlign],
                       own[kPictureVAlign], own[kPictureHMode], own[kPictureVMode]);
  if (cells.width <= 0 || cells.height <= 0) return;
  RgnHandle saved = NewRegion();
  if (saved == nullptr) return;
  GetClipRegion(saved);
  ClipToRectInRegion(&bar, saved);
  for (int16_t row = 0; row < cells.down; ++row)
    for (int16_t column = 0; column < cells.across; ++column) {
      // A step may be negative, so the copies then run from the far edge back toward the near one.
      const int16_t left = int16_t(cells.left + column * cells.stepH), top = int16_t(cells.top + row * cells.stepV);
      const Rect cell{top, left, int16_t(top + cells.height), int16_t(left + cells.width)};
      (void)DrawPictureInRect(picture, &cell);
    }
  SetClipRegion(saved);
  FreeRegion(saved);
}

// The legend's box of series n: its picture, scaled into the box.
void DrawLegendPicture(ChartDocument*, int16_t n, const Rect* box, Handle chart) {
  if (Handle picture = SeriesPictureOf(chart, n)) (void)DrawPictureInRect(picture, box);
}

// Draws each bar's picture first and its outline over it, so that the picture does not cover the
// line.
void DrawPictureBars(ChartDocument* document, Handle chart) {
  const int16_t m = PictureSeriesTotal(chart);
  const int32_t count = PlacedRectCount(SlotHandle(PictureOwn(chart) + kPictureBars));
  // Without series there is nothing to draw, and the remainder by m below would divide by zero.
  if (m < 1) return;
  DrawingState saved;
  SaveDrawingState(&saved);
  for (int32_t k = 1; k <= count; ++k) {
    // The rectangles are stored category by category with the series running fastest. With 3
    // series, rectangle 5 gives 4 % 3 + 1 = 2: the second series, in the second category.
    const int16_t series = int16_t((k - 1) % m + 1);
    const Rect bar = PlacedRect(SlotHandle(PictureOwn(chart) + kPictureBars), k);
    if (Handle picture = SeriesPictureOf(chart, series)) DrawPictureInBar(bar, picture, chart);
    const uint8_t* lineAt = StyleItem(SlotHandle(Bytes(chart) + kChartSeriesLines), series, kLineStyleBytes);
    const LineStyle line = lineAt != nullptr ? LoadLineStyle(lineAt) : LineStyle{};
    if (line.kind != 0) {
      ApplyLineStyle(document, nullptr, &line);
      FrameRectCentred(document, &bar);
      // While picture comments are written, the width goes back to 1 after each outline, in the
      // comment and in the pen alike, so that this series' line width does not carry over to what
      // is drawn next.
      if (DrawingStateOf(document).pictureComments) {
        EmitLineWidthComment(document, 1, 1);
        SetPenSize(1, 1);
      }
    }
  }
  RestoreDrawingState(document, &saved);
}

// Lays the chart out again at the plot size it already has; the size is read from the record
// before the layout overwrites it.
void RelayoutPicture(ChartDocument* document, Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  LayoutPictureChart(document, int16_t(plot.bottom - plot.top), int16_t(plot.right - plot.left), chart);
}

// A new plot size can change the space that labels take, and so the size that fits. The layout is
// therefore repeated until FitPlotToFrame asks for no change, with a limit of four passes in case
// the sizes never settle.
void FitPictureToFrame(ChartDocument* document, Handle chart) {
  int16_t height = 0, width = 0;
  for (int pass = 0;
       pass < kPictureFitPasses && FitPlotToFrame(document, PictureHorizontal(chart), &height, &width, chart); ++pass)
    LayoutPictureChart(document, height, width, chart);
}

// The order matters: bar lengths depend on the value range, and the fit needs the bounds that the
// layout has just computed.
void PictureLayOutAgain(ChartDocument* document, Handle chart) {
  ComputeValueRange(document, PictureStacking(chart), chart);
  RelayoutPicture(document, chart);
  FitPictureToFrame(document, chart);
}

// Returns the element kind in the high 16 bits and its index in the low 16, or 0 for a point that
// meets nothing. The parts that may lie outside the plot are tried first. Inside the plot, value
// labels come before bars because they are drawn over them, and grid lines come last, before the
// plot itself.
int32_t HitTestPicture(ChartDocument* document, Point point, Handle chart) {
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0 && HitTestLegend(document, point, chart))
    return kElementLegend * 65536;
  int16_t index = 0;
  if (HitLabelRects(point, &index, chart)) return kElementAxisLabels * 65536 + index;
  if (HitTitleRects(point, &index, chart)) return kElementAxisTitle * 65536 + index;
  if (HitAxisRects(point, &index, chart)) return kElementAxis * 65536 + index;
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  // Right and bottom are exclusive: in a plot from 10 to 200, a point at 199 is inside and one at
  // 200 is not.
  if (point.h < plot.left || point.h >= plot.right || point.v < plot.top || point.v >= plot.bottom) return 0;
  if (const int16_t labelled = PictureValueLabels(document, 2, point, nullptr, chart))
    return kElementItem * 65536 + labelled;
  int16_t category = 0, series = 0;
  Rect bar;
  if (FindBarAt(chart, point, &category, &series, &bar)) return kElementSeries * 65536 + series;
  int16_t part = 0;
  if (HitTestGridLines(document, &part, &index, point, chart, PictureHorizontal(chart))) return part * 65536 + index;
  return kElementPlot * 65536;
}

void PictureTipAt(ChartDocument* document, ChartTipAtBlock* block, Handle chart) {
  // The block is cleared first, so a point that meets no bar comes back with category and series 0
  // and an empty text.
  block->category = 0;
  block->series = 0;
  block->text[0] = 0;
  int16_t category = 0, series = 0;
  Rect bar;
  if (FindBarAt(chart, Point{block->v, block->h}, &category, &series, &bar))
    FillItemTip(document, category, series, bar, block, chart);
}

// A selected series is marked on its bar in every category that has one; a selected value label is
// marked by the label code in mode 1, and other elements by the shared 2-D code.
void MarkPictureElement(ChartDocument* document, Handle chart) {
  const int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
  if (kind == kElementSeries) {
    const int32_t n = CategoryCount(chart);
    for (int32_t i = 1; i <= n; ++i) {
      Rect bar;
      if (PictureBarRect(chart, i, index, &bar)) DrawRectMarks(document, &bar);
    }
  } else if (kind == kElementItem) {
    PictureValueLabels(document, 1, Point{0, 0}, nullptr, chart);
  } else {
    DrawSelectionMarks2D(document, PictureHorizontal(chart), chart);
  }
}

// The stored part: the 18 bytes (handle slots 0), a 16-bit count, then
// each picture as a 32-bit length and its bytes, in the machine's order.
int16_t SavePicturePart(Handle chart, int32_t* out) {
  const int16_t count = PictureCount(chart);
  // Two pictures of 100 and 60 bytes make 18 + 2 + (4 + 100) + (4 + 60) = 188 bytes. The second
  // loop has to add up the same sizes, or it would write past the block.
  int32_t size = kPicturePartBytes + 2;
  for (int16_t s = 1; s <= count; ++s) size += 4 + HandleByteSize(SeriesPictureOf(chart, s));
  Handle h = NewChartHandle(size);
  if (h == nullptr) return ChartMemoryError();
  uint8_t* d = Bytes(h);
  std::memcpy(d, PictureOwn(chart), kPicturePartBytes);
  // Handle values mean nothing once stored, so both slots are written as 0 and rebuilt on reading.
  Put32(d, kPictureBars, 0);
  Put32(d, kPictureList, 0);
  Put16(d, kPicturePartBytes, count);
  int32_t at = kPicturePartBytes + 2;
  for (int16_t s = 1; s <= count; ++s) {
    Handle picture = SeriesPictureOf(chart, s);
    const int32_t n = HandleByteSize(picture);
    Put32(d, at, uint32_t(n));
    if (n > 0) std::memcpy(d + at + 4, *picture, size_t(n));
    at += 4 + n;
  }
  if (out != nullptr) *out = HandleToOutSlot(h);
  return 0;
}

// Reads a stored part after checking every count and length against its
// bytes; a part that does not add up is refused and the chart left as it
// was.
int16_t RestorePicturePart(Handle stored, Handle chart) {
  const int32_t size = HandleByteSize(stored);
  if (size < kPicturePartBytes + 2) return kChartDamagedPart;
  // Works from a copy of the bytes, so the allocations further down cannot move the data being
  // read.
  std::vector<uint8_t> s(reinterpret_cast<uint8_t*>(*stored), reinterpret_cast<uint8_t*>(*stored) + size);
  // Both readers choose the byte order by ChartSwapFlag, so a part written in the other order is
  // read correctly.
  auto u16 = [&](int32_t at) { return ChartSwapFlag ? LoadBE16(s.data() + at) : LoadLE16(s.data() + at); };
  auto u32 = [&](int32_t at) { return ChartSwapFlag ? LoadBE32(s.data() + at) : LoadLE32(s.data() + at); };
  // Taken as signed, so a count with its top bit set turns negative and is refused instead of
  // driving the loop.
  const int32_t count = int16_t(u16(kPicturePartBytes));
  if (count < 0) return kChartDamagedPart;
  std::vector<std::pair<int32_t, int32_t>> pictures;  // (start, length)
  int32_t at = kPicturePartBytes + 2;
  for (int32_t k = 0; k < count; ++k) {
    if (at + 4 > size) return kChartDamagedPart;
    const uint32_t n = u32(at);
    // Compared as unsigned, so a huge length cannot pass as a negative one. The check before it
    // guarantees that the subtraction is not below 0. With 30 bytes in all and a length at 20, 6
    // bytes remain, and a length of 7 is refused.
    if (n > uint32_t(size - at - 4)) return kChartDamagedPart;
    pictures.emplace_back(at + 4, int32_t(n));
    at += 4 + int32_t(n);
  }
  // Bytes left over after the last picture also mean damage.
  if (at != size) return kChartDamagedPart;
  if (const int16_t error = ResizeChartRecord2D(chart, kPictureRecordBytes)) return error;
  // Everything is read before the record changes.
  std::vector<Handle> made;
  // The new handles are all made while the old pictures are still in place, so running out of
  // memory here costs only the new ones. A length of 0 stands for a series without a picture and
  // becomes a null entry.
  for (const auto& [start, n] : pictures) {
    Handle h = n > 0 ? NewChartHandle(n) : nullptr;
    if (n > 0 && h == nullptr) {
      const int16_t error = ChartMemoryError();
      for (Handle m : made) DisposeChartHandle(m);
      return error;
    }
    if (h != nullptr) {
      // With the other byte order, the first five 16-bit words (the size word and the four sides
      // of the frame) are swapped and the rest of the picture stays as stored. The bound stops at
      // a short picture's end: 7 bytes allow three words.
      std::memcpy(*h, s.data() + start, size_t(n));
      // The size word and frame are kept in the writer's order.
      if (ChartSwapFlag)
        for (int32_t w = 0; w < 5 && 2 * w + 2 <= n; ++w) std::swap(Bytes(h)[2 * w], Bytes(h)[2 * w + 1]);
    }
    made.push_back(h);
  }
  DisposePictures(chart);
  DisposeBars(chart);
  uint8_t* own = PictureOwn(chart);
  std::memcpy(own, s.data(), kPicturePartBytes);
  // Overlap and gap are the part's 16-bit settings and need the byte order applied; the other
  // settings are single bytes and are right as copied.
  Put16(own, kPictureOverlap, u16(kPictureOverlap));
  Put16(own, kPictureGap, u16(kPictureGap));
  // The copied slots are emptied: the new picture list is attached below, and the bar rectangles
  // come from the next layout.
  Put32(own, kPictureBars, 0);
  Put32(own, kPictureList, 0);
  Put16(Bytes(chart), kChartPartVersion, 2);
  if (const int16_t error = NewPictureList(chart, int16_t(count))) {
    for (Handle m : made) DisposeChartHandle(m);
    return error;
  }
  // From here the list owns the handles and DisposePictures frees them; a null entry leaves its
  // slot alone.
  for (int32_t k = 0; k < count; ++k)
    if (made[size_t(k)] != nullptr) SetSlotHandle(PictureSlot(chart, int16_t(k + 1)), made[size_t(k)]);
  return 0;
}

int16_t CopyPicturePart(Handle source, Handle chart) {
  // A source without a picture part is not an error: the chart keeps what it has.
  if (source == nullptr || HandleByteSize(source) < kPictureRecordBytes) return 0;
  DisposePictures(chart);
  DisposeBars(chart);
  uint8_t* own = PictureOwn(chart);
  std::memcpy(own, Bytes(source) + kPicturePart, kPicturePartBytes);
  // The bytes just copied include the source's two handle values. They are dropped before anything
  // can fail, because the cleanup below would otherwise free handles that belong to the source.
  ForgetSlot(own + kPictureBars);
  ForgetSlot(own + kPictureList);
  int16_t error = 0;
  if (Handle bars = SlotHandle(Bytes(source) + kPicturePart + kPictureBars)) {
    // CloneChartHandle replaces the variable's handle with the copy, so it gets a local variable
    // and the source's slot stays untouched.
    Handle copy = bars;
    error = CloneChartHandle(&copy);
    if (error == 0) SetSlotHandle(PictureOwn(chart) + kPictureBars, copy);
  }
  Handle list = SlotHandle(Bytes(source) + kPicturePart + kPictureList);
  const int16_t count = list == nullptr ? 0 : S16(Bytes(list), 0);
  if (error == 0 && list != nullptr) error = NewPictureList(chart, count);
  for (int16_t s = 1; error == 0 && s <= count; ++s) {
    Handle picture = SlotHandle(Bytes(list) + 2 + (s - 1) * 4);
    // A series without a picture in the source has none in the copy either.
    if (picture == nullptr) continue;
    Handle copy = picture;
    error = CloneChartHandle(&copy);
    if (error == 0) SetSlotHandle(PictureSlot(chart, s), copy);
  }
  if (error != 0) {
    // All or nothing: what was copied goes again.
    DisposePictures(chart);
    DisposeBars(chart);
  }
  return error;
}

// Builds the part for a chart that has no stored one. Each step runs only if those before it
// succeeded, and the first error disposes of the pictures and is returned. The list has to exist
// before the default pictures are loaded, as they go into its slots.
int16_t InitPicturePart(ChartDocument* document, Handle chart) {
  if (const int16_t error = ResizeChartRecord2D(chart, kPictureRecordBytes)) return error;
  const int16_t m = PictureSeriesTotal(chart);
  int16_t e = NewPictureList(chart, m);
  if (e == 0) e = LoadDefaultPictures(chart, m);
  if (e == 0) e = SizeSeriesStyles(document, m, chart);
  if (e == 0) e = SetLegendEntryCount(SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries), m);
  if (e == 0)
    e = RebuildLegendTexts(document, SlotHandle(Bytes(chart) + kChartSeriesNames),
                           SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries));
  if (e != 0) {
    DisposePictures(chart);
    return e;
  }
  CopySwatchesFromFills(SlotHandle(Bytes(chart) + kChartSeriesFills),
                        SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries));
  // Taken after the steps above, since they allocate and may move the record's block.
  uint8_t* p = Bytes(chart);
  if (m < 2) p[kChartTips + kTipContents] = uint8_t(p[kChartTips + kTipContents] & ~2);
  Put16(p, kChartPartVersion, 2);
  Put16(p, kChartDepthH, 0);
  Put16(p, kChartDepthV, 0);
  uint8_t* own = PictureOwn(chart);
  own[kPictureStacking] = 0;
  own[kPictureHorizontal] = 0;
  Put16(own, kPictureOverlap, 0);
  Put16(own, kPictureGap, 25);
  // By default a picture keeps its own width, is centred across the bar and is stretched to the
  // bar's height. In a bar 40 wide and 100 tall, a picture 20 wide starts 10 from the left and is
  // drawn 20 by 100.
  own[kPictureHAlign] = 1;
  own[kPictureVAlign] = 2;
  own[kPictureHMode] = 0;
  own[kPictureVMode] = 1;
  p[kChartOnTicks] = 0;
  ComputeValueRange(document, 0, chart);
  TurnCrowdedCategoryLabels(chart);
  return 0;
}

// Returns true when the settings were accepted, with the chart already laid out again; on cancel,
// or when the dialog cannot open, the record is unchanged.
bool RunPictureOptions(ChartDocument* document, Handle chart) {
  Str255 title;
  GetIndexedString(title, kPictureFormTitles, kPictureOptionsTitle);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen(kPictureOptionsForm, title, &anywhere, 1, kPictureMovableModal, 0, 0);
  if (dialog == 0) return false;
  uint8_t* own = PictureOwn(chart);
  const int16_t stacking = PictureStacking(chart);
  ChartDlgSetLong(dialog, "vOver", S16(own, kPictureOverlap));
  ChartDlgSetLong(dialog, "vGap", S16(own, kPictureGap));
  ChartDlgFillList(dialog, "vLiAlign", FourCC("MENU"), kPictureAlignmentsMenu);
  ChartDlgFillList(dialog, "vLiVert", FourCC("MENU"), kPictureSizesMenu);
  ChartDlgFillList(dialog, "vLiHoriz", FourCC("MENU"), kPictureSizesMenu);
  // List items count from 1 and the stored values from 0, so 1 is added here and taken off again
  // when the dialog is read.
  ChartDlgSetLong(dialog, "vLiAlign", own[kPictureHAlign] + 1);
  ChartDlgSetLong(dialog, "vLiVert", own[kPictureVMode] + 1);
  ChartDlgSetLong(dialog, "vLiHoriz", own[kPictureHMode] + 1);
  ChartDlgBeginUpdate(dialog);
  ChartDlgSetLong(dialog, "vStack", stacking != 0 ? 1 : 0);
  ChartDlgSetLong(dialog, "vProp", stacking == 2 ? 1 : 0);
  ChartDlgSetLong(dialog, "vHoriz", PictureHorizontal(chart) ? 1 : 0);
  ChartDlgEnable(dialog, "vProp", stacking != 0 ? 1 : 0);
  ChartDlgEndUpdate(dialog);
  Str255 hit;
  uint8_t cancelled = 0;
  // Runs until the dialog ends; of the hits, only the stacking box needs work. Switching it off
  // also clears and disables the proportional box, which has no meaning without stacking.
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
    if (!ChartDlgHitIs(hit, "vStack")) continue;
    const bool stacked = ChartDlgGetLong(dialog, "vStack") != 0;
    if (!stacked) ChartDlgSetLong(dialog, "vProp", 0);
    ChartDlgEnable(dialog, "vProp", stacked ? 1 : 0);
    // Stacked bars of one category share the same place across the axis, so the overlap becomes
    // 100, and 0 when stacking goes off. This replaces the number in the field, which can still be
    // edited afterwards.
    ChartDlgSetLong(dialog, "vOver", stacked ? 100 : 0);
  }
  if (!cancelled) {
    // The record may have moved while the dialog ran, so the pointer is taken again.
    own = PictureOwn(chart);
    const bool proportional = ChartDlgGetLong(dialog, "vProp") != 0;
    const bool stacked = ChartDlgGetLong(dialog, "vStack") != 0;
    own[kPictureStacking] = uint8_t(proportional ? 2 : stacked ? 1 : 0);
    own[kPictureHorizontal] = ChartDlgGetLong(dialog, "vHoriz") != 0 ? 1 : 0;
    // Typed numbers are brought into 0 to 100: 150 is stored as 100 and -5 as 0.
    Put16(own, kPictureOverlap, std::clamp<int32_t>(ChartDlgGetLong(dialog, "vOver"), 0, 100));
    Put16(own, kPictureGap, std::clamp<int32_t>(ChartDlgGetLong(dialog, "vGap"), 0, 100));
    const int32_t align = ChartDlgGetLong(dialog, "vLiAlign"), hMode = ChartDlgGetLong(dialog, "vLiHoriz"),
                  vMode = ChartDlgGetLong(dialog, "vLiVert");
    // A list answer outside 1 to 3, such as no choice, leaves the old setting in place.
    if (align >= 1 && align <= 3) own[kPictureHAlign] = uint8_t(align - 1);
    if (hMode >= 1 && hMode <= 3) own[kPictureHMode] = uint8_t(hMode - 1);
    if (vMode >= 1 && vMode <= 3) own[kPictureVMode] = uint8_t(vMode - 1);
  }
  ChartDlgClose(dialog);
  if (cancelled) return false;
  PictureLayOutAgain(document, chart);
  return true;
}

}  // namespace

bool PictureBarRect(Handle chart, int32_t category, int16_t series, Rect* bar) {
  // The column code can read this record because the own part keeps the bars and column settings
  // at the column record's offsets, as the static_assert above checks.
  return ColumnBarRect(chart, category, series, bar);
}

// The handle stays the chart's: callers may read or draw it but must not dispose of it.
Handle SeriesPictureOf(Handle chart, int16_t series) {
  const uint8_t* slot = PictureSlot(chart, series);
  return slot == nullptr ? nullptr : SlotHandle(slot);
}

// Applies one rule to each axis. Mode 1 stretches a single copy to the bar, mode 2 repeats the
// picture at its own size, and other modes place one copy at its own size. Alignment 0 starts at
// the near edge, 2 ends at the far edge, and other values centre.
PictureCells PicturePlacement(const Rect& bar, int16_t pictureWidth, int16_t pictureHeight, uint8_t hAlign,
                              uint8_t vAlign, uint8_t hMode, uint8_t vMode) {
  PictureCells c{};
  // One axis at a time: (near edge, far edge, the picture's size, the
  // alignment, the mode) -> size, start, step, count.
  auto place = [](int16_t low, int16_t high, int16_t own, uint8_t align, uint8_t mode, int16_t* size, int16_t* start,
                  int16_t* step, int16_t* count) {
    const int16_t extent = int16_t(high - low);
    *size = mode == 1 ? extent : own;
    *step = *size;
    *count = 1;
    // An empty bar or picture gives a count of 0, so nothing is drawn. Leaving here also keeps a
    // step of 0 out of the counting loops below, which would never end.
    if (*size <= 0) {
      *start = low;
      *count = 0;
      return;
    }
    const bool repeat = mode == 2;
    switch (align) {
      case 0: *start = low; break;
      // Repeating from the far edge: in a bar from 10 to 100, a picture of 30 starts at 70 with
      // step -30, and the copies lie at 70, 40 and 10, which makes 3.
      case 2:
        *start = int16_t(high - *size);
        if (repeat) *step = int16_t(-*size);  // the copies go back toward the near edge
        break;
      // Centred and repeated, the start moves back by whole copies until it reaches or passes the
      // near edge, so one copy stays in the middle. In a bar from 0 to 100, a picture of 30 starts
      // at 35, then 5, then -25; the copies at -25, 5, 35, 65 and 95 make 5.
      default:
        *start = int16_t((low + high) / 2 - *size / 2);
        if (repeat)
          while (*start > low) *start = int16_t(*start - *size);
        break;
    }
    if (repeat) {
      // Counts copies until the bar is covered, so the last may reach past its edge and the caller
      // has to clip. The positions are kept in 32 bits, so they do not wrap near the 16-bit limit.
      int32_t n = 0;
      if (*step > 0)
        for (int32_t at = *start; at < high; at += *step) ++n;
      else
        for (int32_t at = *start + *size; at > low; at += *step) ++n;
      *count = int16_t(std::max<int32_t>(n, 1));
    }
  };
  place(bar.left, bar.right, pictureWidth, hAlign, hMode, &c.width, &c.left, &c.stepH, &c.across);
  place(bar.top, bar.bottom, pictureHeight, vAlign, vMode, &c.height, &c.top, &c.stepV, &c.down);
  return c;
}

// Places the plot at the origin with the given size and computes everything that follows from it.
// The bars need the finished frame, and the bounds need the bars because the value labels are
// placed against them, so the order of the calls is fixed.
void LayoutPictureChart(ChartDocument* document, int16_t height, int16_t width, Handle chart) {
  DisposeBars(chart);
  PutRect(Bytes(chart), kChartPlotRect, Rect{0, 0, height, width});
  if (PictureHorizontal(chart)) LayoutFrame2DHorizontal(document, chart);
  else LayoutPlotFrame(document, chart);
  ComputeColumnBars(document, chart);
  PictureBounds(document, chart);
  Bytes(chart)[kChartChanged] = 1;
}

void DrawPictureChart(ChartDocument* document, Handle chart) {
  ChartDrawScope scope(document, chart);
  if (!scope.ready()) return;  // without a place for the clip nothing is drawn
  if (PictureHorizontal(chart)) DrawFrame2DHorizontal(document, chart);
  else DrawPlotFrame(document, chart);
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  // The clip reaches one pixel further right and down, as a rectangle's right and bottom are
  // exclusive: for a plot ending at 200, pixel column 200 still shows, so a line on the far edge
  // is not cut off.
  const Rect inside{plot.top, plot.left, int16_t(plot.bottom + 1), int16_t(plot.right + 1)};
  ClipToRectInRegion(&inside, scope.bounds());
  DrawPictureBars(document, chart);
  // The plot's clip ends before the value labels and the legend are drawn, because both may lie
  // outside the plot.
  scope.EndBoundsClip();
  PictureValueLabels(document, 0, Point{0, 0}, nullptr, chart);
  if (Bytes(chart)[kChartLegend + kLegendShown] != 0) LayoutLegend(document, 1, chart, DrawLegendPicture);
}

// Returns 0 when a message is served, an error code when it fails, and kChartNotServed for one
// this type does not handle. What a message answers goes through out, which may be null.
int16_t PictureChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out,
                            Handle chart) {
  // Comes before the size check because the record has no own part yet at this point. A null
  // parameter asks for the default settings; otherwise it is the handle of a stored part.
  if (message == ChartMsgInitPart) {
    Handle stored = reinterpret_cast<Handle>(parameter);
    return stored == nullptr ? InitPicturePart(document, chart) : RestorePicturePart(stored, chart);
  }
  // A record that ends before the own part has no pictures or bars to free; for other messages it
  // is grown first, as the code below reads the part.
  if (HandleByteSize(chart) < kPictureRecordBytes) {
    if (message == ChartMsgFreePart) return 0;
    if (const int16_t error = ResizeChartRecord2D(chart, kPictureRecordBytes)) return error;
  }
  // New value labels move the bars' labels only: laid out again on the
  // same value range.
  int16_t result = 0;
  // When Common2DMessage takes a message, its result is final, and the cases below see only what
  // it leaves. It is given PictureLayOutAgain as this type's own way to lay the chart out.
  if (message != ChartMsgSetValueLabels &&
      Common2DMessage(document, message, parameter, out, chart, PictureLayOutAgain, &result))
    return result;
  switch (message) {
    case ChartMsgFreePart:
      DisposeBars(chart);
      DisposePictures(chart);
      return 0;
    case ChartMsgCheckData:
      NormalizeValueLabels(chart);
      NormalizeTipSettings(chart);
      return 0;
    case ChartMsgCopyPart: return CopyPicturePart(reinterpret_cast<Handle>(parameter), chart);
    case ChartMsgDraw: DrawPictureChart(document, chart); return 0;
    // Moves the stored rectangles along with the chart, so no new layout is needed.
    case ChartMsgOffset: OffsetPlacedRects(SlotHandle(PictureOwn(chart) + kPictureBars), parameter); return 0;
    case ChartMsgDrawSelection: MarkPictureElement(document, chart); return 0;
    case ChartMsgGetOptions: {
      Handle h = NewChartHandle(18);
      if (h == nullptr) return ChartMemoryError();
      const uint8_t* own = PictureOwn(chart);
      // Nine 16-bit words in the order that ChartMsgSetOptions reads them; stacking goes through
      // PictureStacking, so a value from 0 to 2 is reported.
      const int16_t values[9] = {8, own[kPictureHorizontal], PictureStacking(chart), S16(own, kPictureOverlap),
                                 S16(own, kPictureGap), own[kPictureHAlign], own[kPictureVAlign], own[kPictureHMode],
                                 own[kPictureVMode]};
      for (int k = 0; k < 9; ++k) Put16(Bytes(h), 2 * k, values[k]);
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgSetOptions: {
      Handle h = reinterpret_cast<Handle>(parameter);
      if (h != nullptr && HandleByteSize(h) >= 18) {
        int16_t v[9];
        for (int k = 0; k < 9; ++k) v[k] = S16(Bytes(h), 2 * k);
        uint8_t* own = PictureOwn(chart);
        // Each value is checked by itself, and one out of range leaves its setting as it was, so
        // -1 can be passed for whatever should not change. The first word is not used.
        if (v[1] >= 0) own[kPictureHorizontal] = v[1] != 0 ? 1 : 0;
        if (v[2] >= 0 && v[2] <= 2) own[kPictureStacking] = uint8_t(v[2]);
        if (v[3] >= 0 && v[3] <= 100) Put16(own, kPictureOverlap, v[3]);
        if (v[4] >= 0 && v[4] <= 100) Put16(own, kPictureGap, v[4]);
        const int32_t at[4] = {kPictureHAlign, kPictureVAlign, kPictureHMode, kPictureVMode};
        for (int k = 0; k < 4; ++k)
          if (v[5 + k] >= 0 && v[5 + k] <= 2) own[at[k]] = uint8_t(v[5 + k]);
      }
      PictureLayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgOptionsDialog: {
      const bool accepted = RunPictureOptions(document, chart);
      if (out != nullptr) *out = accepted ? 1 : 0;
      if (accepted) FitPictureToFrame(document, chart);
      return 0;
    }
    case ChartMsgFrameChanged: FitPictureToFrame(document, chart); return 0;
    case ChartMsgLayout: PictureLayOutAgain(document, chart); return 0;
    case ChartMsgSetData: {
      // On an error the chart is not laid out again, and the error goes back to the caller.
      const int16_t error = InstallChartData(document, 1, reinterpret_cast<const ChartDataBlock*>(parameter), chart);
      if (error != 0) return error;
      PictureLayOutAgain(document, chart);
      return 0;
    }
    case ChartMsgUpdateBounds:
      PictureBounds(document, chart);
      FitPictureToFrame(document, chart);
      return 0;
    case ChartMsgIsHorizontal:
      if (out != nullptr) *out = PictureHorizontal(chart) ? 1 : 0;
      return 0;
    case ChartMsgHitTest:
      if (out != nullptr) *out = HitTestPicture(document, PointOfParameter(parameter), chart);
      return 0;
    case ChartMsgGetPicture:
    case ChartMsgSetPicture: {
      auto* b = reinterpret_cast<ChartPictureBlock*>(parameter);
      int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
      // The target is either the current selection or the element that the block names. Only a
      // series within the list's count yields a slot.
      if (!b->useSelection) ElementFromRef(b->kind, b->id, &kind, &index);
      uint8_t* slot = kind == kElementSeries ? PictureSlot(chart, index) : nullptr;
      if (message == ChartMsgGetPicture) {
        // Hands out the chart's own handle, not a copy; the block stays as it was when the element
        // is not a series with a slot.
        if (slot != nullptr) b->picture = SlotHandle(slot);
        return 0;
      }
      if (slot == nullptr) return 0;  // not a series of the chart: nothing changes
      // The chart takes over the given handle and frees it later with its other pictures, so the
      // caller must not dispose of it. The slot is looked up again after these calls, as its
      // address may have changed.
      FreeSlotHandle(slot);
      GuardChartHandle(b->picture);
      SetSlotHandle(PictureSlot(chart, index), b->picture);
      Bytes(chart)[kChartChanged] = 1;
      return 0;
    }
    case ChartMsgTrackDrag: DragSelectedLegend(document, parameter, out, chart, RelayoutPicture); return 0;
    case ChartMsgSavePart: return SavePicturePart(chart, out);
    case ChartMsgCommandMask: {
      // Bit 21 is cleared from the shared mask for this type. With a series selected the mask is
      // replaced altogether by bits 3, 6 and 7, which is 8 + 64 + 128 = 200.
      uint32_t mask = CommandMask2D(chart) & ~(1u << 21);
      if (S16(Bytes(chart), kChartSelKind) == kElementSeries) mask = (1u << 3) | (1u << 6) | (1u << 7);
      if (out != nullptr) *out = int32_t(mask);
      return 0;
    }
    case ChartMsgSetValueLabels:
      SetValueLabelSettings(document, reinterpret_cast<const ChartValueLabelBlock*>(parameter), chart);
      RelayoutPicture(document, chart);
      FitPictureToFrame(document, chart);
      return 0;
    case ChartMsgTipAt: PictureTipAt(document, reinterpret_cast<ChartTipAtBlock*>(parameter), chart); return 0;
    default: return kChartNotServed;
  }
}

// Type 3 charts reach this code only between these two calls; afterwards the type has no handler.
void InstallPictureChartType() { SetChartTypeHandler(ChartHandlerOfType(3), PictureChartHandler); }
void RemovePictureChartType() { SetChartTypeHandler(ChartHandlerOfType(3), nullptr); }
