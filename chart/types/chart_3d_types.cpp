/*
 * Serves the chart messages for the six 3-D types, codes 100 to 105, through one shared handler
 * driven by the table kTypes. Each row gives a type's options, defaults, data minimums, face
 * numbering and series routine, and Handler3D binds a row to the plain function that gets
 * installed. Handle3D first makes sure the record holds the type's own part, then dispatches;
 * changes to data or options are followed by a new layout and a fit to the frame. References to a
 * series' faces are turned into style indexes by FaceStyleIndex3D, which must agree with the
 * indexes the series routines give their faces.
 */
#include "chart/types/chart_3d_types.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "chart/chart_dialogs.h"
#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "chart/engine/chart_services.h"
#include "chart/types/chart_3d_frame.h"
#include "chart/types/chart_3d_record.h"
#include "chart/types/chart_3d_series.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_legend.h"
#include "foundation/text/message_strings.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

using namespace chart_layout;

namespace {

constexpr int16_t kChartFormTitles = 14507;
constexpr int16_t kMovableModalWindow = 5;
constexpr int8_t kNoFace = -1;
// Not a real block number: FaceStyleIndex3D tests for it before multiplying, since 3S + series
// would point past the three blocks.
constexpr int8_t kFrontFace = 3;  // the surface's one front face: 2S + 1 whatever the series

// One option of the options handle: where it lives, whether it is a
// percentage (0..100) or a flag (0 or 1), and its width in the own part.
struct Option3D {
  // Offset from the start of the chart record, not from the start of the own part.
  int32_t at;
  bool percent;
  bool wide;  // 16-bit
};

// One row per type. The helpers expect a reference to the element of kTypes itself, because
// TypeSlot works out the row from its address; a copy would give a wrong slot.
struct Type3D {
  int16_t code;
  int32_t partBytes;
  // Kept in the stored byte order so that PartFromStored can load defaults and saved parts alike.
  // The array must hold at least partBytes bytes.
  uint8_t defaults[8];  // the own part of a new chart, in stored order
  uint8_t categoriesOnLines, seriesOnLines;
  int16_t minimumCategories, minimumSeries;  // of new data
  // A zero here means the check does not apply.
  int16_t checkCategories, checkSeries;      // of message 3 and a new chart
  int16_t k;
  // The sub-number reported for a selected face in each block. It is the reverse of blockOfSub, so
  // the two have to change together: for columns, block 1 reports 4 and blockOfSub[4] is 1.
  int16_t faceSubNumbers[3];
  int8_t blockOfSub[6];  // sub-number 0..5 -> block, kNoFace, or kFrontFace
  // With sub-number 0, a style change goes to all three faces of the series instead of the first
  // block alone.
  bool setZeroAllBlocks;
  bool tips;
  const char* form;
  int16_t title;
  Series3DRoutine series;
  int16_t optionCount;
  Option3D options[5];
  bool recomputeAfterForm;
};

// Offsets of the 16-bit fields within the own part, with -1 for an unused place. The rows follow
// the order of kTypes, and a new 16-bit option needs an entry here or its bytes are stored
// unswapped.
constexpr int32_t kWordFields[6][2] = {
    {2, 4},    // column: the two percentages
    {2, -1},   // line
    {2, -1},   // area
    {-1, -1},  // surface
    {4, -1},   // triangle
    {0, -1},   // spike
};

// The order matters: row i belongs to type code 100 + i, and kWordFields, the handlers and the
// installation all count on it.
const Type3D kTypes[6] = {
    {100, 8, {1, 1, 0, 75, 0, 75, 0, 0}, 0, 0, 1, 1, 0, 0, 3, {1, 4, 3},
     {0, 0, 2, 2, 1, kNoFace}, true, true, "ct_3DColumnOptions", 10, Draw3DColumnSeries, 5,
     {{kColumn3DCategoryGapMode, false, false}, {kColumn3DSeriesGapMode, false, false},
      {kColumn3DCategoryPercent, true, true}, {kColumn3DSeriesPercent, true, true}, {kColumn3DTopsOnly, false, false}},
     true},
    {101, 4, {0, 1, 0, 75}, 0, 0, 2, 1, 2, 0, 1, {4, 4, 4},
     {0, kNoFace, kNoFace, kNoFace, 0, kNoFace}, false, false, "ct_3DLineOptions", 11, Draw3DLineSeries, 2,
     {{kRibbon3DSeriesGapMode, false, false}, {kRibbon3DSeriesPercent, true, true}}, true},
    {102, 4, {0, 1, 0, 75}, 1, 0, 2, 1, 2, 0, 3, {1, 4, 3},
     {0, 0, kNoFace, 2, 1, kNoFace}, true, false, "ct_3DAreaOptions", 9, Draw3DAreaSeries, 2,
     {{kRibbon3DSeriesGapMode, false, false}, {kRibbon3DSeriesPercent, true, true}}, true},
    {103, 2, {0, 1}, 1, 1, 2, 2, 2, 2, 3, {4, 3, 1},
     {0, kFrontFace, kNoFace, 1, 0, kNoFace}, false, false, "ct_3DSurfaceOptions", 13, Draw3DSurfaceSeries, 1,
     {{kSurface3DTopsOnly, false, false}}, false},
    {104, 6, {0, 0, 0, 1, 0, 75}, 0, 0, 1, 1, 0, 0, 3, {1, 3, 5},
     {0, 0, kNoFace, 1, 2, 2}, true, true, "ct_3DTriangleOptions", 14, Draw3DTriangleSeries, 4,
     {{kTriangle3DFlipped, false, false}, {kTriangle3DPlotEmpty, false, false},
      {kTriangle3DSeriesGapMode, false, false}, {kTriangle3DSeriesPercent, true, true}},
     true},
    {105, 2, {0, 0}, 0, 0, 1, 1, 0, 0, 1, {1, 1, 1},
     {0, 0, kNoFace, kNoFace, kNoFace, kNoFace}, false, true, "ct_3DSpikeOptions", 12, Draw3DSpikeSeries, 1,
     {{kSpike3DSquares, false, true}}, false},
};

const Type3D* TypeOf(int16_t code) {
  for (const Type3D& t : kTypes)
    if (t.code == code) return &t;
  return nullptr;
}
int32_t TypeSlot(const Type3D& t) { return int32_t(&t - kTypes); }

// Limited to 32767 so that a very long list does not turn negative in 16 bits and fail the data
// check.
int16_t CategoryTotal3D(Handle chart) {
  return int16_t(std::min<int32_t>(ValueListCount(SlotHandle(Bytes(chart) + kChartCategories)), 32767));
}

// The data check of message 3 and of a new chart.
int16_t CheckData(const Type3D& t, Handle chart) {
  // Zero means the data will do. A line or area needs two categories, and a surface two of both,
  // because their faces span pairs.
  if (CategoryTotal3D(chart) < t.checkCategories) return kChartTooFewValues;
  if (SeriesCount3D(chart) < t.checkSeries) return kChartTooFewSeries;
  return 0;
}

// The layout comes first, since the fit works on the result.
void RelayoutAndFit(ChartDocument* document, Handle chart) {
  Relayout3DChart(document, chart);
  Fit3DChartToFrame(document, chart);
}

// The own part as stored: its 16-bit fields big-endian.
void PartToStored(const Type3D& t, const uint8_t* own, uint8_t* stored) {
  // The whole part is copied first, which takes care of the single bytes; the 16-bit fields are
  // then overwritten with their bytes swapped. The live record keeps them little-endian.
  std::memcpy(stored, own, size_t(t.partBytes));
  for (int32_t at : kWordFields[TypeSlot(t)])
    if (at >= 0) StoreBE16(stored + at, LoadLE16(own + at));
}
void PartFromStored(const Type3D& t, const uint8_t* stored, uint8_t* own) {
  std::memcpy(own, stored, size_t(t.partBytes));
  for (int32_t at : kWordFields[TypeSlot(t)])
    if (at >= 0) StoreLE16(own + at, LoadBE16(stored + at));
}

// A surface stored before the front face had styles of its own: its
// arrays hold one block; the front takes the top block's styles.
int16_t GrowOldSurfaceStyles(Handle chart) {
  const int16_t S = SeriesCount3D(chart);
  for (int32_t at : {kChartSeriesFills, kChartSeriesLines}) {
    Handle list = SlotHandle(Bytes(chart) + at);
    if (list == nullptr || S < 1) continue;
    const int32_t bytes = at == kChartSeriesFills ? kFillStyleBytes : kLineStyleBytes;
    // The old length has to be read before the list grows, as it tells how many styles are real
    // and may be copied.
    const int16_t old = StyleListCount(list);
    const int16_t error = at == kChartSeriesFills ? SetFillCount(nullptr, false, int16_t(3 * S), list)
                                                  : SetLineCount(nullptr, int16_t(3 * S), list);
    if (error != 0) return error;
    // With 3 series the list grows to 9 entries and styles 1 to 3 are copied to 7 to 9. The front
    // face uses 2S + 1 = 7, so it takes the style of the first series.
    for (int16_t s = 1; s <= S && s <= old; ++s)
      std::memcpy(StyleItem(list, int16_t(2 * S + s), bytes), StyleItem(list, s, bytes), size_t(bytes));
  }
  return 0;
}

int16_t InitPart(const Type3D& t, ChartDocument* document, Handle stored, Handle chart) {
  // The record is enlarged before its address is taken, since resizing may move the block.
  if (const int16_t error = ResizeChartRecord3D(chart, kOwn3D + t.partBytes)) return error;
  uint8_t* p = Bytes(chart);
  if (stored != nullptr) {
    // Read before the version is overwritten with 2 below; the surface still needs the old number
    // to decide whether its styles must grow.
    const int16_t version = S16(p, kChartPartVersion);
    uint8_t bytes[8];
    // The defaults go in first and the stored bytes over them. A part shorter than expected keeps
    // defaults for its missing end, and a longer one is cut at partBytes.
    std::memcpy(bytes, t.defaults, size_t(t.partBytes));
    std::memcpy(bytes, *stored, size_t(std::min<int32_t>(HandleByteSize(stored), t.partBytes)));
    PartFromStored(t, bytes, Bytes(chart) + kOwn3D);
    Put16(Bytes(chart), kChartPartVersion, 2);
    if (t.code == 103 && version == 0) return GrowOldSurfaceStyles(chart);
    return 0;
  }
  // A new chart is checked before anything is built, so unsuitable data returns its error with no
  // styles or options written.
  if (const int16_t error = CheckData(t, chart)) return error;
  if (const int16_t error = RebuildSeriesStyles3D(document, t.k, chart)) return error;
  // The address is taken again because rebuilding the styles may have moved the record.
  p = Bytes(chart);
  Put16(p, kChartPartVersion, 2);
  p[kChartCategoriesOnLines] = t.categoriesOnLines;
  p[kChartSeriesOnLines] = t.seriesOnLines;
  PartFromStored(t, t.defaults, p + kOwn3D);
  ComputeValueRange(document, kSideBySide, chart);
  return 0;
}

int32_t OptionValue(const Option3D& o, Handle chart) {
  return o.wide ? S16(Bytes(chart), o.at) : Bytes(chart)[o.at];
}
// Values out of range are ignored and the old setting stays: a percentage of 120 changes nothing.
// Flags accept any value from 0 up and store 0 or 1, except that the spike's marker refuses
// anything above 1.
void SetOption(const Type3D& t, const Option3D& o, int32_t v, Handle chart) {
  if (v < 0) return;
  if (o.percent && v > 100) return;
  if (t.code == 105 && v > 1) return;  // markers: only 0 or 1
  if (!o.percent) v = v != 0 ? 1 : 0;
  if (o.wide) Put16(Bytes(chart), o.at, v);
  else Bytes(chart)[o.at] = uint8_t(v);
}

bool RunOptionsForm(const Type3D& t, ChartDocument* document, Handle chart) {
  Str255 title;
  GetIndexedString(title, kChartFormTitles, t.title);
  const uint8_t* p = Bytes(chart);
  // Percentages, gap radio pairs and check boxes by type.
  struct Pair {
    const char* gap;
    const char* width;
    int32_t at;
  };
  struct Value {
    const char* name;
    int32_t at;
    bool wide;
  };
  Pair pairs[2] = {};
  Value values[4] = {};
  int n = 0, m = 0;
  switch (t.code) {
    case 100:
      pairs[n++] = {"CatGap", "CatWidth", kColumn3DCategoryGapMode};
      pairs[n++] = {"SerGap", "SerWidth", kColumn3DSeriesGapMode};
      values[m++] = {"vCatVal", kColumn3DCategoryPercent, true};
      values[m++] = {"vSerVal", kColumn3DSeriesPercent, true};
      values[m++] = {"vTops", kColumn3DTopsOnly, false};
      break;
    case 101:
    case 102:
      pairs[n++] = {"vSerGap", "vSerWidth", kRibbon3DSeriesGapMode};
      values[m++] = {"vSerVal", kRibbon3DSeriesPercent, true};
      break;
    case 103: values[m++] = {"vTops", kSurface3DTopsOnly, false}; break;
    case 104:
      pairs[n++] = {"vSerGap", "vSerWidth", kTriangle3DSeriesGapMode};
      values[m++] = {"vSerVal", kTriangle3DSeriesPercent, true};
      values[m++] = {"vFlip", kTriangle3DFlipped, false};
      values[m++] = {"vPlot", kTriangle3DPlotEmpty, false};
      break;
    default: pairs[n++] = {"vSquare", "vOval", -1}; break;
  }
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  // Percentages and check boxes are set in the record before the dialog opens on it; the radio
  // pairs are set in the dialog afterwards.
  for (int i = 0; i < m; ++i)
    ChartDlgSetLong(record, values[i].name, values[i].wide ? S16(p, values[i].at) : p[values[i].at]);
  ChartDlgLeaveContext(record, context);
  const Rect anywhere{0, 0, 0, 0};
  GrafPtr savedPort = CurrentPort();
  const ChartDialog dialog = ChartDlgOpen(t.form, title, &anywhere, 1, kMovableModalWindow, 0, record);
  if (dialog == 0) {
    SetCurrentPort(savedPort);
    return false;
  }
  // Fetched again, since opening the dialog may have moved the chart's block and left the earlier
  // address stale.
  p = Bytes(chart);
  ChartDlgBeginUpdate(dialog);
  for (int i = 0; i < n; ++i) {
    const bool first = pairs[i].at >= 0 ? p[pairs[i].at] != 0 : S16(p, kSpike3DSquares) != 0;
    ChartDlgSetLong(dialog, pairs[i].gap, first ? 1 : 0);
    ChartDlgSetLong(dialog, pairs[i].width, first ? 0 : 1);
  }
  ChartDlgEndUpdate(dialog);
  Str255 hit;
  uint8_t cancelled = 0;
  // Each call handles one round of the dialog, and the loop ends when it reports that the dialog
  // is finished.
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
  }
  // The chart is written only here, so cancelling leaves it as it was. The address is fetched for
  // each write, as calls into the dialog come between them.
  if (!cancelled) {
    for (int i = 0; i < n; ++i) {
      const bool first = ChartDlgGetLong(dialog, pairs[i].width) == 0;
      if (pairs[i].at >= 0) Bytes(chart)[pairs[i].at] = first ? 1 : 0;
      else Put16(Bytes(chart), kSpike3DSquares, first ? 1 : 0);
    }
    for (int i = 0; i < m; ++i) {
      const int32_t v = ChartDlgGetLong(dialog, values[i].name);
      // A typed percentage is brought into range, so 120 becomes 100, whereas SetOption would
      // ignore it.
      if (values[i].wide) Put16(Bytes(chart), values[i].at, std::clamp<int32_t>(v, 0, 100));
      else Bytes(chart)[values[i].at] = v != 0 ? 1 : 0;
    }
  }
  ChartDlgClose(dialog);
  SetCurrentPort(savedPort);
  if (cancelled) return false;
  // Only types whose row asks for it recompute the value range; the surface and the spike go
  // straight to the layout.
  if (t.recomputeAfterForm) ComputeValueRange(document, kSideBySide, chart);
  Relayout3DChart(document, chart);
  return true;
}

// A series reference turned into one style index; kind 0 when the type has
// no such face. With sub-number 0 *blocks tells how many blocks a set writes.
Element3D FaceReference(const Type3D& t, Element3D e, Handle chart, int16_t* blocks) {
  *blocks = 1;
  // Elements that are not series, such as titles or axes, pass through unchanged with one block.
  if (e.kind != kElementSeries) return e;
  const int16_t S = SeriesCount3D(chart);
  const int16_t style = FaceStyleIndex3D(t.code, e.index, e.subNumber, S);
  if (style == 0) return Element3D{};
  if (e.subNumber == 0 && t.setZeroAllBlocks) *blocks = 3;
  return Element3D{kElementSeries, style, e.subNumber};
}

// A line or fill set: on the selection as it is, or on a reference through
// the type's faces (sub-number 0 of a type with three blocks: all three).
template <typename Block, typename Style>
int16_t SetFaceStyle(const Type3D& t, ChartDocument* document, intptr_t parameter, int32_t* out, Handle chart,
                     int16_t (*set)(ChartDocument*, int16_t, int16_t, int16_t, const Style*, Handle)) {
  // The line and fill blocks differ only in which style they carry, so one body serves both, and
  // the caller passes the matching set function.
  auto* b = reinterpret_cast<Block*>(parameter);
  const Style* style = nullptr;
  if constexpr (std::is_same_v<Block, ChartSetLineBlock>) style = &b->line;
  else style = &b->fill;
  int16_t applied = 0;
  if (b->useSelection) {
    // The selection already holds a style index, so it goes to the set function without being
    // mapped through the faces, and one face is changed.
    applied = set(document, S16(Bytes(chart), kChartSelKind), S16(Bytes(chart), kChartSelIndex), b->flags, style, chart);
  } else {
    int16_t blocks = 1;
    const Element3D e = FaceReference(t, MapElementRef3D(b->kind, b->id), chart, &blocks);
    const int16_t S = SeriesCount3D(chart);
    // Sub-number 0 maps to the first block, so adding S reaches the same series in the next ones.
    // Series 2 of 3 sets the styles 2, 5 and 8. An unknown face has kind 0 and sets nothing.
    for (int16_t j = 0; e.kind != 0 && j < blocks; ++j)
      applied = set(document, e.kind, int16_t(e.index + j * S), b->flags, style, chart);
  }
  if (applied != 0) Bytes(chart)[kChartChanged] = 1;
  // Reports the result of the last set, or 0 when nothing was changed; the message itself succeeds
  // either way.
  if (out != nullptr) *out = applied;
  return 0;
}

int16_t Tip3DAt(const Type3D& t, ChartDocument* document, ChartTipAtBlock* b, Handle chart) {
  DrawingState saved;
  // Hit testing applies line styles while it records outlines, so the drawing state is saved
  // before and restored after.
  SaveDrawingState(&saved);
  SetForeColourFromValue(0);
  int16_t index = 0;
  Hit3D hit;
  t.series(document, k3DHitTest, Point{b->v, b->h}, &index, &hit, chart);
  RestoreDrawingState(document, &saved);
  // Categories and series count from 1, so 0 means that no face was hit. The block is then
  // returned untouched.
  if (hit.category == 0 || hit.series == 0) return 0;
  b->category = hit.category;
  b->series = hit.series;
  b->tipRect = hit.box;
  BuildTipText(document, chart, Bytes(chart) + kChartTips, hit.category, hit.series, b->text);
  return 0;
}

// Carries the type to SeriesHit, whose signature has no room for it. It has to be set before
// HitTest3DChart is called, as the hit test message does.
const Type3D* gHitType = nullptr;
int32_t SeriesHit(ChartDocument* document, Point point, Handle chart) {
  DrawingState saved;
  SaveDrawingState(&saved);
  int16_t index = 0;
  gHitType->series(document, k3DHitTest, point, &index, nullptr, chart);
  RestoreDrawingState(document, &saved);
  // The style index goes in the low 16 bits under a high half of 8, so index 5 gives 524293. A
  // miss is a plain 0, which cannot be confused with a hit.
  return index == 0 ? 0 : 8 * 65536 + index;
}

int16_t Handle3D(const Type3D& t, ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out,
                 Handle chart) {
  // Handled before the size check, because InitPart sets the size of the record itself.
  if (message == ChartMsgInitPart) return InitPart(t, document, reinterpret_cast<Handle>(parameter), chart);
  // A record without room for the own part is enlarged before any case reads its options. Freeing
  // is exempt, as there is no point in allocating for it.
  if (HandleByteSize(chart) < kOwn3D + t.partBytes) {
    if (message == ChartMsgFreePart) return 0;
    if (const int16_t error = ResizeChartRecord3D(chart, kOwn3D + t.partBytes)) return error;
  }
  // Types without tips turn away the messages numbered above undo, which are the tip messages; a
  // new message placed there would be refused for them too.
  if (!t.tips && message > ChartMsgUndo) return kChartNotServed;
  switch (message) {
    // The own part lies inside the chart record, so there is nothing separate to release.
    case ChartMsgFreePart: return 0;
    case ChartMsgCheckData: return CheckData(t, chart);
    case ChartMsgCopyPart: {
      Handle source = reinterpret_cast<Handle>(parameter);
      // Both sides are live records with the same byte order, so the bytes are copied without
      // swapping. A source too short to hold the part is ignored.
      if (source != nullptr && HandleByteSize(source) >= kOwn3D + t.partBytes)
        std::memcpy(Bytes(chart) + kOwn3D, Bytes(source) + kOwn3D, size_t(t.partBytes));
      return 0;
    }
    case ChartMsgDraw: Draw3DChart(document, t.series, chart); return 0;
    case ChartMsgDrawSelection: {
      if (S16(Bytes(chart), kChartSelKind) == kElementSeries) {
        int16_t index = S16(Bytes(chart), kChartSelIndex);
        t.series(document, k3DMark, Point{0, 0}, &index, nullptr, chart);
      } else {
        Mark3DElement(document, chart);
      }
      return 0;
    }
    case ChartMsgGetOptions: {
      // Laid out as a 16-bit count followed by one 16-bit value per option; the five options of
      // the column take 12 bytes.
      Handle h = NewChartHandle(2 + 2 * t.optionCount);
      if (h == nullptr) return ChartMemoryError();
      Put16(Bytes(h), 0, t.optionCount);
      for (int16_t i = 0; i < t.optionCount; ++i) Put16(Bytes(h), 2 + 2 * i, OptionValue(t.options[i], chart));
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgSetOptions: {
      Handle h = reinterpret_cast<Handle>(parameter);
      if (h != nullptr && HandleByteSize(h) >= 2) {
        // The loop is bounded by the count the caller states, the options the type has and what
        // the handle can hold. An 8-byte handle has room for (8 - 2) / 2 = 3 values, whatever
        // count it claims.
        const int32_t given = std::min<int32_t>({S16(Bytes(h), 0), t.optionCount, (HandleByteSize(h) - 2) / 2});
        for (int32_t i = 0; i < given; ++i) SetOption(t, t.options[i], S16(Bytes(h), 2 + 2 * i), chart);
      }
      RelayoutAndFit(document, chart);
      return 0;
    }
    case ChartMsgOptionsDialog: {
      const bool accepted = RunOptionsForm(t, document, chart);
      if (out != nullptr) *out = accepted ? 1 : 0;
      // The form has already laid the chart out again, so only the fit remains.
      if (accepted) Fit3DChartToFrame(document, chart);
      return 0;
    }
    case ChartMsgFrameChanged: Fit3DChartToFrame(document, chart); return 0;
    case ChartMsgLayout:
      // The range is computed first because the layout depends on the axis limits.
      ComputeValueRange(document, kSideBySide, chart);
      RelayoutAndFit(document, chart);
      return 0;
    case ChartMsgSetData: {
      const int16_t error = SetData3D(document, t.minimumCategories, t.minimumSeries, t.k,
                                      reinterpret_cast<const ChartDataBlock*>(parameter), chart);
      if (error != 0) return error;
      RelayoutAndFit(document, chart);
      return 0;
    }
    case ChartMsgUpdateBounds:
      Layout3DBounds(document, chart);
      Bytes(chart)[kChartChanged] = 1;
      Fit3DChartToFrame(document, chart);
      return 0;
    case ChartMsgIsHorizontal:
      if (out != nullptr) *out = 0;
      return 0;
    case ChartMsgHitTest:
      gHitType = &t;
      if (out != nullptr) *out = HitTest3DChart(document, SeriesHit, PointOfParameter(parameter), chart);
      return 0;
    case ChartMsgGetLine:
    case ChartMsgGetFill: {
      int16_t kind = 0;
      int32_t id = 0;
      if (message == ChartMsgGetLine) {
        auto* b = reinterpret_cast<ChartGetLineBlock*>(parameter);
        kind = b->kind, id = b->id;
      } else {
        auto* b = reinterpret_cast<ChartGetFillBlock*>(parameter);
        kind = b->kind, id = b->id;
      }
      int16_t blocks = 1;
      // A get reads a single style, so the number of blocks is not used: sub-number 0 reports the
      // first block even where a set would write three.
      const Element3D e = FaceReference(t, MapElementRef3D(kind, id), chart, &blocks);
      bool found = false;
      if (e.kind != 0 && message == ChartMsgGetLine)
        found = GetElementLine3D(document, e.kind, e.index, &reinterpret_cast<ChartGetLineBlock*>(parameter)->line,
                                 chart);
      else if (e.kind != 0)
        found = GetElementFill3D(document, e.kind, e.index, &reinterpret_cast<ChartGetFillBlock*>(parameter)->fill,
                                 chart);
      if (out != nullptr) *out = found ? 1 : 0;
      return 0;
    }
    case ChartMsgSetLine: return SetFaceStyle<ChartSetLineBlock>(t, document, parameter, out, chart, SetElementLine3D);
    case ChartMsgSetFill: return SetFaceStyle<ChartSetFillBlock>(t, document, parameter, out, chart, SetElementFill3D);
    case ChartMsgGetText: {
      auto* b = reinterpret_cast<ChartGetTextBlock*>(parameter);
      const Element3D e = MapElementRef3D(b->kind, b->id);
      const bool found = e.kind != 0 && GetElementText3D(document, e.kind, e.index, &b->text, chart);
      if (out != nullptr) *out = found ? 1 : 0;
      return 0;
    }
    case ChartMsgSetText: {
      auto* b = reinterpret_cast<ChartSetTextBlock*>(parameter);
      // Starts from the current selection and is replaced by the mapped reference unless the
      // caller asked for the selection.
      Element3D e{S16(Bytes(chart), kChartSelKind), S16(Bytes(chart), kChartSelIndex), 0};
      if (!b->useSelection) e = MapElementRef3D(b->kind, b->id);
      const int16_t applied = e.kind == 0 ? 0 : SetElementText3D(document, e.kind, e.index, b->flags, &b->text, chart);
      // Changed text can take a different amount of room, so the whole chart is laid out again.
      if (applied != 0) RelayoutAndFit(document, chart);
      if (out != nullptr) *out = applied;
      return 0;
    }
    case ChartMsgTrackDrag: DragSelectedLegend(document, parameter, out, chart, Relayout3DChart); return 0;
    case ChartMsgGetSelection: {
      auto* b = reinterpret_cast<ChartSelectionBlock*>(parameter);
      SelectionToElementRef3D(chart, t.faceSubNumbers, &b->kind, &b->id);
      return 0;
    }
    case ChartMsgSavePart: {
      Handle h = NewChartHandle(t.partBytes);
      if (h == nullptr) return ChartMemoryError();
      PartToStored(t, Bytes(chart) + kOwn3D, Bytes(h));
      if (out != nullptr) *out = HandleToOutSlot(h);
      return 0;
    }
    case ChartMsgCommandMask:
      if (out != nullptr) *out = int32_t(CommandMask3D(chart));
      return 0;
    case ChartMsgUndo: {
      // Read before the undo runs, which may replace the record of what was changed.
      const int16_t kind = S16(Bytes(chart), kChartUndo + kUndoKind);
      const bool undone = UndoAttributeChange3D(document, chart);
      if (undone) {
        Bytes(chart)[kChartChanged] = 1;
        // Text and legend moves affect the layout; other attribute changes need only the fit.
        if (kind == kUndoText || kind == kUndoLegendMove) Relayout3DChart(document, chart);
        Fit3DChartToFrame(document, chart);
      }
      if (out != nullptr) *out = undone ? 1 : 0;
      return 0;
    }
    case ChartMsgTipAt: return Tip3DAt(t, document, reinterpret_cast<ChartTipAtBlock*>(parameter), chart);
    case ChartMsgGetTips:
      GetTipSettings(Bytes(chart) + kChartTips, reinterpret_cast<ChartTipsBlock*>(parameter));
      return 0;
    case ChartMsgSetTips:
      SetTipSettings(document, chart, reinterpret_cast<const ChartTipsBlock*>(parameter), Bytes(chart) + kChartTips);
      return 0;
    default: return kChartNotServed;
  }
}

}  // namespace

int16_t FaceStyleIndex3D(int16_t type, int16_t series, int16_t subNumber, int16_t seriesCount) {
  const Type3D* t = TypeOf(type);
  // The bounds on the sub-number protect the table lookup below. Style indexes start at 1, so 0 is
  // free to mean that there is no such face.
  if (t == nullptr || series < 1 || series > seriesCount || subNumber < 0 || subNumber > 5) return 0;
  const int8_t block = t->blockOfSub[subNumber];
  if (block == kNoFace) return 0;
  if (block == kFrontFace) return int16_t(2 * seriesCount + 1);
  // For columns with 3 series, series 2 and sub-number 4 lie in block 1 and give 1 * 3 + 2 = 5,
  // the index Draw3DColumnSeries gives to that top.
  return int16_t(block * seriesCount + series);
}

namespace {
// Binds a table row at compile time, as a plain handler function has no parameter that could carry
// the type.
template <int N>
int16_t Handler3D(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart) {
  return Handle3D(kTypes[N], document, message, parameter, out, chart);
}
}  // namespace

const ChartTypeHandler Chart3DColumnHandler = Handler3D<0>, Chart3DLineHandler = Handler3D<1>,
                       Chart3DAreaHandler = Handler3D<2>, Chart3DSurfaceHandler = Handler3D<3>,
                       Chart3DTriangleHandler = Handler3D<4>, Chart3DSpikeHandler = Handler3D<5>;

namespace {
// In the order of the type codes, since installation pairs entry i with code 100 + i.
const ChartTypeHandler* const kHandlers[6] = {&Chart3DColumnHandler,  &Chart3DLineHandler,
                                              &Chart3DAreaHandler,    &Chart3DSurfaceHandler,
                                              &Chart3DTriangleHandler, &Chart3DSpikeHandler};
}

void Install3DChartTypes() {
  for (int16_t i = 0; i < 6; ++i) SetChartTypeHandler(ChartHandlerOfType(int16_t(100 + i)), *kHandlers[i]);
}
// Puts null in the place of each of the six handlers that Install3DChartTypes set.
void Remove3DChartTypes() {
  for (int16_t i = 0; i < 6; ++i) SetChartTypeHandler(ChartHandlerOfType(int16_t(100 + i)), nullptr);
}
