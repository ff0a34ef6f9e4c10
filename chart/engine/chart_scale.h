// The automatic value scale: the data range of a chart (ComputeValueRange,
// run when the data or the stacking change) and the axis limits, units and
// pixels per unit chosen at every layout (FitValueScale). Three scale kinds:
// 0 linear, 1 logarithmic (values arrive as base-10 exponents), 2 dates
// (day numbers).
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_dates.h"
#include "platform/base/types.h"

// Where one value axis keeps its settings inside a chart record, so the same
// fitting serves the value axis of a 2-D chart, of a 3-D chart and the x axis
// of an XY chart. The "references" are byte offsets into the record (the
// record is a movable block), -1 where the view has none.
struct ValueScaleView {
  uint8_t is2D = 0;
  uint8_t scaleKind = 0;
  int16_t crossingCategory = 0;
  int32_t crossingValueAt = -1;  // the category axis's crossing value (2-D)
  uint8_t autoMinimum = 0, autoMaximum = 0, autoMinor = 0, autoMajor = 0;
  double dataMinimum = 0, dataMaximum = 0;
  int32_t axisMinimumAt = -1, axisMaximumAt = -1;
  int32_t minorKindAt = -1, minorCountAt = -1, majorKindAt = -1, majorCountAt = -1;
  int32_t scaleAt = -1;
  int32_t axisAt = -1, gridsAt = -1, labelsAt = -1;
  int32_t otherAxisAt = -1;  // the category axis record (2-D)
};

// Unit kind of a plain number; the date scale's units are the interval
// units of the date arithmetic (kDateUnitDays ... kDateUnitYears).
constexpr int16_t kUnitNumber = 1;

// Stacking modes of the types that plot against a value axis.
constexpr int16_t kSideBySide = 0;
constexpr int16_t kStacked = 1;
constexpr int16_t kStacked100 = 2;

// The caller's layout pass over the axis's tick labels with the units just
// chosen: draw 0 measures only; overlap (may be null) is set when two
// neighbouring labels overlap; bounds (may be null) receives their union.
using ValueLabelCheck = void (*)(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds, Handle chart);

void MakeValueScaleView(Handle chart, ValueScaleView* view);
void ComputeValueRange(ChartDocument* document, int16_t stacking, Handle chart);
// view may be null (made from the record); labelBounds may be null.
void FitValueScale(ChartDocument* document, ValueLabelCheck check, Rect* labelBounds, int16_t axisLength,
                   int16_t minimumSpacing, Handle chart, ValueScaleView* view);

// The pieces, for the types that fit other axes.
double ChooseScaleBase(double dataMinimum, double dataMaximum);
void FitLinearScale(ChartDocument* document, ValueLabelCheck check, Rect* labelBounds, int16_t axisLength,
                    int16_t minimumSpacing, Handle chart, const ValueScaleView& view);
void FitLogScale(ChartDocument* document, ValueLabelCheck check, Rect* labelBounds, int16_t axisLength,
                 Handle chart, const ValueScaleView& view);
void FitDateScale(ChartDocument* document, ValueLabelCheck check, Rect* labelBounds, int16_t axisLength,
                  int16_t minimumSpacing, Handle chart, const ValueScaleView& view);
// Mends limits that are equal or crossed; answers whether it changed one.
bool FixEmptyScaleRange(Handle chart, const ValueScaleView& view);
