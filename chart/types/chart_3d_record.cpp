/*
 * Translates element references between the language's numbering and the record's, and swaps a
 * chart's data while keeping its series styles. Styles lie in blocks of S records, one block a
 * face, so record j x S + s, with s from 1, belongs to series s in block j. The mapping functions
 * and the style copying both rest on that layout. New data goes into the chart's slots first,
 * because the style rebuild takes S from the names found there; legend entries follow, and the
 * value range comes last. The element style getters, setters and undo simply forward to the shared
 * engine.
 */
#include "chart/types/chart_3d_record.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "platform/mem/handles.h"

using namespace chart_layout;

namespace {

// Language axis 0 category, 1 series, 2 value; the record's 0, 2, 1.
int16_t SwapAxis(int32_t n) { return n == 1 ? 2 : n == 2 ? 1 : int16_t(n); }

// Copies min(S0, S) records of each old block into the new blocks (an old
// array of one block into every new block; else the blocks both have).
void CopyBlocks(Handle from, Handle to, int16_t oldSeries, int16_t series, int16_t k, int32_t bytes) {
  // The old number of blocks is not stored but derived: 6 records for 3 series make 2 blocks. If
  // there are no old records, or fewer than one block of them, nothing is copied and the new list
  // keeps its defaults.
  const int16_t oldCount = StyleListCount(from);
  if (oldSeries <= 0 || oldCount <= 0) return;
  const int16_t oldK = int16_t(oldCount / oldSeries);
  if (oldK < 1) return;
  const int16_t blocks = oldK == 1 ? k : std::min(k, oldK);
  const int16_t n = std::min(oldSeries, series);
  for (int16_t j = 0; j < blocks; ++j) {
    const int16_t source = oldK == 1 ? 0 : j;
    for (int16_t s = 1; s <= n; ++s) {
      // Old and new positions differ once S changes, so records are copied one by one. Going from
      // 3 to 4 series, series 2 of block 1 moves from record 5 to record 6; a straight copy would
      // hand styles to the wrong series.
      const uint8_t* a = StyleItem(from, int16_t(source * oldSeries + s), int32_t(bytes));
      uint8_t* b = StyleItem(to, int16_t(j * series + s), int32_t(bytes));
      if (a != nullptr && b != nullptr) std::memmove(b, a, size_t(bytes));
    }
  }
}

// The first min(defaults, S) default fills, repeated in turn.
void FillDefaultSeriesFills(ChartDocument* document, int16_t series, Handle fills) {
  Handle defaults = DrawingStateOf(document).defaultFills;
  // Capping at S makes each block start again at default 1 when there are enough defaults: with 3
  // series, records 1, 4 and 7 all get default 1, so a series has one fill on all its faces.
  const int16_t used = std::min(StyleListCount(defaults), series);
  const int16_t count = StyleListCount(fills);
  for (int16_t n = 1; n <= count; ++n) {
    uint8_t* f = StyleItem(fills, n, kFillStyleBytes);
    if (used < 1) StoreFillStyle(f, DefaultFillStyle());
    else std::memcpy(f, StyleItem(defaults, int16_t((n - 1) % used + 1), kFillStyleBytes), kFillStyleBytes);
  }
}

}  // namespace

// An id out of range leaves kind 0, which callers must take as no element. Kinds without a case
// pass through with index 0, whatever the id.
Element3D MapElementRef3D(int16_t kind, int32_t id) {
  Element3D e;
  switch (kind) {
    case kElementPlot:
      if (id >= 1 && id <= 3) e = Element3D{kind, int16_t(id), 0};
      break;
    case kElementAxis:
    case kElementAxisLabels:
    case kElementAxisTitle:
    case kElementMajorGrid:
    case kElementMinorGrid:
      if (id >= 0 && id <= 2) e = Element3D{kind, SwapAxis(id), 0};
      break;
    case kElementSeries:
    case kElementItem: {
      // The id packs series x 100 + face: 203 gives series 2, sub-number 3. Ids below 100 name no
      // series and are refused.
      const int32_t n = id / 100;
      if (n >= 1 && n <= 32767) e = Element3D{kind, int16_t(n), int16_t(id % 100)};
      break;
    }
    default: e = Element3D{kind, 0, 0}; break;
  }
  return e;
}

void SelectionToElementRef3D(Handle chart, const int16_t* faceSubNumbers, int16_t* kind, int32_t* id) {
  const uint8_t* p = Bytes(chart);
  *kind = S16(p, kChartSelKind);
  const int16_t index = S16(p, kChartSelIndex);
  switch (*kind) {
    case kElementAxis:
    case kElementAxisLabels:
    case kElementAxisTitle:
    case kElementMajorGrid:
    case kElementMinorGrid: *id = SwapAxis(index); break;
    case kElementSeries: {
      // At least 1, since S is the divisor below and a chart may have no names.
      const int16_t s = std::max<int16_t>(SeriesCount3D(chart), 1);
      if (index < 1) {
        *id = 1;
        break;
      }
      // Undoes j x S + s: with 3 series, index 5 gives block 1, series 2, and the id is 200 plus
      // the sub-number of block 1.
      const int16_t block = int16_t((index - 1) / s), series = int16_t((index - 1) % s + 1);
      const int16_t sub = faceSubNumbers == nullptr || block > 2 ? 1 : faceSubNumbers[block];
      *id = int32_t(series) * 100 + sub;
      break;
    }
    default: *id = index; break;
  }
}

// This and the wrappers below pass kind and index on unchanged, so a language axis number has to
// go through MapElementRef3D first.
bool GetElementLine3D(ChartDocument* document, int16_t kind, int16_t index, LineStyle* line, Handle chart) {
  return GetElementLineStyle(document, kind, index, line, chart);
}
bool GetElementFill3D(ChartDocument* document, int16_t kind, int16_t index, FillStyle* fill, Handle chart) {
  return GetElementFillStyle(document, kind, index, fill, chart);
}
bool GetElementText3D(ChartDocument* document, int16_t kind, int16_t index, TextStyleSpec* text, Handle chart) {
  return GetElementTextSpec(document, kind, index, text, chart);
}
int16_t SetElementLine3D(ChartDocument* document, int16_t kind, int16_t index, int16_t flags, const LineStyle* line,
                         Handle chart) {
  return SetElementLineStyle(document, kind, index, flags, line, chart);
}
int16_t SetElementFill3D(ChartDocument* document, int16_t kind, int16_t index, int16_t flags, const FillStyle* fill,
                         Handle chart) {
  return SetElementFillStyle(document, kind, index, flags, fill, chart);
}
int16_t SetElementText3D(ChartDocument* document, int16_t kind, int16_t index, int16_t flags,
                         const TextStyleSpec* text, Handle chart) {
  return SetElementTextStyle(document, kind, index, flags, text, chart);
}
bool UndoAttributeChange3D(ChartDocument* document, Handle chart) { return UndoChartAttribute(document, chart); }

int16_t SeriesCount3D(Handle chart) {
  const int32_t n = ValueListCount(SlotHandle(Bytes(chart) + kChartSeriesNames));
  return int16_t(std::min<int32_t>(n, 32767));
}

// Expects the new series names to be in the chart already, while the styled series count still
// holds the old S that the existing styles are laid out by.
int16_t RebuildSeriesStyles3D(ChartDocument* document, int16_t k, Handle chart) {
  const int16_t series = SeriesCount3D(chart);
  const int16_t oldSeries = S16(Bytes(chart), kChartStyledSeries);
  // Computed in 32 bits so that the limit test works: 11000 series with 3 styles need 33000
  // records, more than a 16-bit index can reach.
  const int32_t wanted = int32_t(series) * k;
  int16_t error = 0;
  if (wanted > 32767) return kChartTooFewSeries;
  if (StyleListCount(SlotHandle(Bytes(chart) + kChartSeriesFills)) != wanted ||
      SlotHandle(Bytes(chart) + kChartSeriesFills) == nullptr) {
    Handle fills = nullptr, lines = nullptr;
    error = NewFillList(document, int16_t(wanted), &fills);
    if (error == 0) {
      // Defaults go in first and the old styles over them, so only records without an old
      // counterpart keep a default.
      FillDefaultSeriesFills(document, series, fills);
      CopyBlocks(SlotHandle(Bytes(chart) + kChartSeriesFills), fills, oldSeries, series, k, kFillStyleBytes);
      error = NewLineList(document, int16_t(wanted), &lines);
    }
    if (error == 0) {
      for (int16_t n = 1; n <= wanted; ++n) StoreLineStyle(StyleItem(lines, n, kLineStyleBytes), DefaultLineStyle());
      CopyBlocks(SlotHandle(Bytes(chart) + kChartSeriesLines), lines, oldSeries, series, k, kLineStyleBytes);
    }
    if (fills != nullptr) {
      FreeSlotHandle(Bytes(chart) + kChartSeriesFills);
      SetSlotHandle(Bytes(chart) + kChartSeriesFills, fills);
      Put16(Bytes(chart), kChartStyledSeries, series);
    }
    if (lines != nullptr) {
      FreeSlotHandle(Bytes(chart) + kChartSeriesLines);
      SetSlotHandle(Bytes(chart) + kChartSeriesLines, lines);
    }
    if (error != 0) return error;
  }
  Handle entries = SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries);
  if (entries != nullptr) {
    // Runs after the new fills are installed, because the swatches are copied from the chart's
    // fill slot.
    error = RebuildLegendTexts(document, SlotHandle(Bytes(chart) + kChartSeriesNames), entries);
    if (error == 0) CopySwatchesFromFills(SlotHandle(Bytes(chart) + kChartSeriesFills), entries);
  }
  Put16(Bytes(chart), kChartStyledSeries, series);
  return error;
}

int16_t SetData3D(ChartDocument* document, int16_t minimumCategories, int16_t minimumSeries, int16_t k,
                  const ChartDataBlock* data, Handle chart) {
  if (ValueListCount(data->categories) < minimumCategories) return kChartTooFewValues;
  if (ValueListCount(data->names) < minimumSeries) return kChartTooFewSeries;
  uint8_t* p = Bytes(chart);
  // The old lists are held aside, not disposed of, until the rebuild succeeds. The block's lists
  // must not be the ones already installed, as the old ones are disposed of at the end.
  Handle oldSeries = TakeSlotHandle(p + kChartSeriesList);
  Handle oldCategories = TakeSlotHandle(p + kChartCategories);
  Handle oldNames = TakeSlotHandle(p + kChartSeriesNames);
  SetSlotHandle(Bytes(chart) + kChartSeriesList, data->series);
  SetSlotHandle(Bytes(chart) + kChartCategories, data->categories);
  SetSlotHandle(Bytes(chart) + kChartSeriesNames, data->names);
  const int16_t error = RebuildSeriesStyles3D(document, k, chart);
  if (error != 0) {
    // Empties the slots before the old lists return, leaving the new lists undisposed for the
    // caller, who still owns them.
    TakeSlotHandle(Bytes(chart) + kChartSeriesList);
    TakeSlotHandle(Bytes(chart) + kChartCategories);
    TakeSlotHandle(Bytes(chart) + kChartSeriesNames);
    SetSlotHandle(Bytes(chart) + kChartSeriesList, oldSeries);
    SetSlotHandle(Bytes(chart) + kChartCategories, oldCategories);
    SetSlotHandle(Bytes(chart) + kChartSeriesNames, oldNames);
    return error;
  }
  DisposeSeriesList(document, &oldSeries);
  DisposeValueList(&oldCategories);
  DisposeValueList(&oldNames);
  ComputeValueRange(document, kSideBySide, chart);
  return 0;
}
