#include "chart/engine/chart_creation.h"

#include <algorithm>
#include <cstdlib>

#include "chart/chart_globals.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"

using namespace chart_layout;

namespace {

constexpr int16_t kFrameInset = 10;
constexpr int16_t kPaletteEntries = 34;  // entry 0 unused, then 33 colours
constexpr int32_t kColourTableHead = 8;
constexpr int32_t kColourEntryBytes = 8;
constexpr int16_t kChartMadeState = 5;
constexpr int16_t kChartPaletteId = 2000;

// Entry 0 is never used; the fills take 2, 1, 3, 4... (BuildDefaultFills).
constexpr RGBColor kFallbackColours[9] = {
    {0, 0, 0},           {0x2020, 0x4040, 0xC0C0}, {0xD0D0, 0x3030, 0x3030}, {0x3030, 0xA0A0, 0x4040},
    {0xE8E8, 0xB0B0, 0x2020}, {0x8080, 0x3030, 0xA0A0}, {0x2020, 0xA0A0, 0xB0B0}, {0xA0A0, 0x6060, 0x3030},
    {0x7070, 0x7070, 0x7070}};

int32_t LargestId(Handle list) {
  int32_t largest = 0;
  const int16_t n = ListCount(list);
  for (int16_t i = 1; i <= n; ++i) {
    Handle object = ListEntry(list, i);
    if (object == nullptr) continue;
    largest = std::max(largest, ObjectId(object));
    if (ObjectKind(object) == kGroupKind)
      largest = std::max(largest, LargestId(SlotHandle(SlotIn(object, kGroupMemberList))));
  }
  return largest;
}

int32_t NumberMembers(Handle list, int32_t next) {
  const int16_t n = ListCount(list);
  for (int16_t i = 1; i <= n; ++i) {
    Handle object = ListEntry(list, i);
    if (object == nullptr) continue;
    SetObjectId(next++, object);
    if (ObjectKind(object) == kGroupKind) next = NumberMembers(SlotHandle(SlotIn(object, kGroupMemberList)), next);
  }
  return next;
}

}  // namespace

void UpdateChartPalette(ChartDocument* document) {
  RGBColor colours[kPaletteEntries] = {};
  int16_t count = 0;
  // The package's table is a chart palette only when the chart area's
  // resources hold one; otherwise it is the screen's, whose first entries
  // are pale tints, and charts take the fixed table.
  bool chartPalette = false;
  if (Handle resource = FetchResource(FourCC("clut"), kChartPaletteId)) {
    chartPalette = true;
    GuardChartHandle(resource);
    DisposeChartHandle(resource);
  }
  Handle table = gChart != nullptr && chartPalette ? gChart->paletteColours : nullptr;
  if (table != nullptr && HandleByteSize(table) >= kColourTableHead + kColourEntryBytes * 2) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*table);
    const int32_t held = std::min<int32_t>(LoadLE16(bytes + 6) + 1, (HandleByteSize(table) - kColourTableHead) /
                                                                        kColourEntryBytes);
    count = int16_t(std::min<int32_t>(held, kPaletteEntries));
    for (int16_t i = 0; i < count; ++i) {
      const uint8_t* entry = bytes + kColourTableHead + kColourEntryBytes * i;
      colours[i] = RGBColor{LoadLE16(entry + 2), LoadLE16(entry + 4), LoadLE16(entry + 6)};
    }
  }
  if (count < 3) {
    count = int16_t(std::size(kFallbackColours));
    std::copy(std::begin(kFallbackColours), std::end(kFallbackColours), colours);
  }
  const ChartPalette palette{count, colours};
  BuildDefaultFills(document, 0, nullptr, &palette);
}

Rect NewChartFrame(ChartDocument* document, int16_t mode) {
  Rect frame{0, 0, 0, 0};
  if (document == nullptr) return frame;
  // The content the document is shown in: under the tool zone and the
  // rulers, left of and above the scroll bars.
  Rect content = document->layout.contentRect;
  if (content.bottom <= content.top || content.right <= content.left) AreaContentRect(document, &content);
  // The page is the area here: the visible content and the page are the
  // same extent on both axes, and mode 3 takes it whole.
  (void)mode;
  frame = Rect{int16_t(content.top + kFrameInset), int16_t(content.left + kFrameInset),
               int16_t(content.bottom - kFrameInset), int16_t(content.right - kFrameInset)};
  if (frame.bottom <= frame.top || frame.right <= frame.left) frame = Rect{0, 0, 0, 0};
  return frame;
}

int16_t CreateChart(ChartDocument* document, int16_t type, int16_t mode, uint8_t option1, uint8_t option2,
                    int16_t table, int16_t field1, int16_t field2, int16_t field3, Handle series, Handle categories,
                    Handle names, Handle* chart) {
  *chart = nullptr;
  UpdateChartPalette(document);
  const Rect frame = NewChartFrame(document, mode);
  if (frame.bottom <= frame.top) return kChartNoPlace;
  const int16_t error = CreateChartRecord(document, type, int16_t(mode), &frame, table, field1, field2, field3, series,
                                          categories, names, chart);
  if (error != 0) return error;
  uint8_t* p = Bytes(*chart);
  p[kChartSourceFlag1] = option1;
  p[kChartSourceFlag2] = option2;
  // A new chart shows its legend: an entry per series name with the
  // series' fill (a pie's entries are its slices: one per category name);
  // placed in the view, it is fitted to its frame again with the legend in.
  // The polar and XY types read their series in pairs and have named an
  // entry per pair already.
  Handle entries = SlotHandle(p + kChartLegend + kLegendEntries);
  const int16_t made = int16_t(p[kChartType]);
  const int32_t named = type == 6 ? kChartCategories : kChartSeriesNames;
  int16_t error2 = made == 7 || made == 8 ? 0 : RebuildLegendTexts(document, SlotHandle(p + named), entries);
  if (error2 != 0) return error2;
  CopySwatchesFromFills(SlotHandle(Bytes(*chart) + kChartSeriesFills), entries);
  error2 = ShowChartLegend(document, 1, *chart);
  if (error2 == 0 && mode == kChartPlaceInView) error2 = SetChartFrame(document, &frame, *chart);
  return error2;
}

int16_t NewChartObjectForRecord(ChartDocument* document, Handle chart, Handle* object) {
  *object = nullptr;
  Handle made = nullptr;
  if (const int16_t error = NewChartObject(document, kChartKind, &made)) return error;
  // The drawn bounds, their top-left corner at the frame's.
  const Rect frame = RectAt(Bytes(chart), kChartFrameRect);
  const Rect drawn = RectAt(Bytes(chart), kChartBoundsRect);
  const Rect placed{frame.top, frame.left, int16_t(frame.top + drawn.bottom - drawn.top),
                    int16_t(frame.left + drawn.right - drawn.left)};
  DocRect bounds{};
  PixelRectToDoc100(document, &placed, &bounds);
  StoreObjectBounds(ObjectRect{bounds.top, bounds.left, bounds.bottom, bounds.right}, made);
  SetSlotHandle(SlotIn(made, kChartRecordSlot), chart);
  *object = made;
  return 0;
}

void FitChartBounds(ChartDocument* document, Handle object) {
  if (object == nullptr || ObjectKind(object) != kChartKind) return;
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  if (chart == nullptr) return;
  const Rect drawn = RectAt(Bytes(chart), kChartBoundsRect);
  const Rect size{0, 0, int16_t(drawn.bottom - drawn.top), int16_t(drawn.right - drawn.left)};
  DocRect extent{};
  PixelRectToDoc100(document, &size, &extent);
  ObjectRect r = GetStoredBounds(object);
  r.right = r.left + std::abs(extent.right - extent.left);
  r.bottom = r.top - std::abs(extent.top - extent.bottom);
  StoreObjectBounds(r, object);
}

int16_t AddObjectToPage(ChartDocument* document, Handle object) {
  if (document->objects == nullptr)
    if (const int16_t error = NewChartObjectList(0, &document->objects)) return error;
  const int32_t next = LargestId(document->objects) + 1;
  if (const int16_t error = AppendToChartObjectList(object, document->objects)) return error;
  SetObjectId(next, object);
  if (ObjectKind(object) == kGroupKind) NumberMembers(SlotHandle(SlotIn(object, kGroupMemberList)), next + 1);
  return 0;
}

int16_t PlaceNewChart(ChartDocument* document, int16_t mode, Handle* object) {
  (void)mode;
  if (const int16_t error = AddObjectToPage(document, *object)) {
    DisposeChartObject(document, object);
    return error;
  }
  document->modified = 1;
  document->changedSinceAutoSave = 1;
  SetObjectChanged(true, *object);
  if (document->ownWindow == nullptr) DrawObject(document, *object);
  else document->needsRedraw = 1;
  document->notifyState = kChartMadeState;
  return 0;
}
