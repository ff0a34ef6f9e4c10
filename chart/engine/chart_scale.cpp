/*
 * Works out a chart's value axis (its two ends, the major and minor steps, and the scale as axis
 * length over axis range) and stores the result in the chart record. ComputeValueRange reduces the
 * series to a data range in the record; MakeValueScaleView then copies that range and the
 * automatic flags, so a view made before it would fit the old range. FitValueScale picks the
 * linear, log or date fit by the scale kind. The linear and date fits try steps from fine to
 * coarse and write each trial into the record before the label check, or a plain spacing test,
 * judges it.
 */
#include "chart/engine/chart_scale.h"

#include <cmath>

#include "chart/engine/chart_dates.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"

using namespace chart_layout;

namespace {

// These helpers fetch the block's address on each call, so no pointer into the handle is kept
// across calls that might move it.
double RealAt(Handle chart, int32_t at) { return Real(Bytes(chart), at); }
void PutRealAt(Handle chart, int32_t at, double v) { PutReal(Bytes(chart), at, v); }
int16_t S16At(Handle chart, int32_t at) { return S16(Bytes(chart), at); }
void Put16At(Handle chart, int32_t at, int32_t v) { Put16(Bytes(chart), at, v); }

// The axis shows tick labels when its label record has a position.
bool ShowsTickLabels(Handle chart, const ValueScaleView& view) {
  return view.labelsAt >= 0 && Bytes(chart)[view.labelsAt + kLabelPosition] != 0;
}

void ClearRect(Rect* r) {
  if (r != nullptr) *r = Rect{0, 0, 0, 0};
}

// Magnitudes under 1e-99 become exact zero, so the zero tests in ComputeValueRange and
// ChooseScaleBase also catch rounding dust.
double Limit(double v) { return std::fabs(v) < 1e-99 ? 0.0 : v; }

struct DateStep {
  int16_t unit;
  int32_t count;
};
// Ordered from fine to coarse, which the search in FitDateScale relies on. FirstDateStep and
// SpanDateStep return indexes into this table, so adding or moving an entry means changing their
// numbers too.
constexpr DateStep kDateSteps[21] = {
    {kDateUnitDays, 1},     {kDateUnitWeeks, 1},    {kDateUnitWeeks, 2},     {kDateUnitMonths, 1},  {kDateUnitMonths, 2},
    {kDateUnitMonths, 3},   {kDateUnitMonths, 4},   {kDateUnitMonths, 6},    {kDateUnitYears, 1},   {kDateUnitYears, 2},
    {kDateUnitYears, 5},    {kDateUnitYears, 10},   {kDateUnitYears, 20},    {kDateUnitYears, 50},  {kDateUnitYears, 100},
    {kDateUnitYears, 200},  {kDateUnitYears, 500},  {kDateUnitYears, 1000},  {kDateUnitYears, 2000}, {kDateUnitYears, 5000},
    {kDateUnitYears, 10000}};

// Where the search starts: a long span skips steps that would be far too dense. 12 years start at
// index 7 (6 months), 150 years at index 8 (1 year).
int32_t FirstDateStep(int32_t years) {
  if (years >= 10000) return 14;
  if (years >= 1000) return 11;
  if (years >= 100) return 8;
  if (years >= 10) return 7;
  if (years >= 3) return 1;
  return 0;
}

// The step to settle for when the whole table has been tried without a fit; 12 years give index 8
// (1 year). The month difference can be negative across a year end (November to February is -9),
// but it is read only when the years are 0.
int32_t SpanDateStep(int32_t years, int32_t months) {
  if (years >= 10000) return 17;
  if (years >= 1000) return 14;
  if (years >= 100) return 11;
  if (years >= 10) return 8;
  if (years >= 5) return 7;
  if (years >= 3) return 6;
  if (years >= 1) return 4;
  if (months >= 6) return 2;
  if (months > 0) return 1;
  return 0;
}

}  // namespace

// The view holds copies of the flags and the data range, but offsets for whatever the fits write,
// so those are read back from the record. The crossing and other-axis fields are filled for the
// 2-D layout only.
void MakeValueScaleView(Handle chart, ValueScaleView* view) {
  const uint8_t* p = Bytes(chart);
  ValueScaleView v;
  v.is2D = p[kChartLayoutFlag] == 1 ? 1 : 0;
  v.scaleKind = p[kChartScaleKind];
  v.autoMinimum = p[kChartAutoFlags];
  v.autoMaximum = p[kChartAutoFlags + 1];
  v.autoMinor = p[kChartAutoFlags + 2];
  v.autoMajor = p[kChartAutoFlags + 3];
  v.dataMinimum = Real(p, kChartDataMin);
  v.dataMaximum = Real(p, kChartDataMax);
  v.axisMinimumAt = kChartAxisMin;
  v.axisMaximumAt = kChartAxisMax;
  v.minorKindAt = kChartMinorKind;
  v.minorCountAt = kChartMinorCount;
  v.majorKindAt = kChartMajorKind;
  v.majorCountAt = kChartMajorCount;
  v.scaleAt = kChartScale;
  // The value axis is the second of the axis, grid-line and label blocks.
  if (v.is2D) {
    v.crossingCategory = S16(p, kChartCrossingCategory);
    v.crossingValueAt = kChartCrossingValue;
    v.axisAt = kChart2DAxes + kAxisBytes;
    v.gridsAt = kChart2DGrids + kGridBytes;
    v.labelsAt = kChart2DLabels + kLabelBytes;
    v.otherAxisAt = kChart2DAxes;
  } else {
    v.axisAt = kChart3DAxes + kAxisBytes;
    v.gridsAt = kChart3DGrids + kGridBytes;
    v.labelsAt = kChart3DLabels + kLabelBytes;
  }
  *view = v;
}

// Stores the smallest and largest value to be drawn. Stacked values add up separately above and
// below zero: 5, -3 and 2 in one category reach from -3 to 7, so a stacked range includes 0, while
// a side-by-side range of 15 to 70 stays as it is.
void ComputeValueRange(ChartDocument* document, int16_t stacking, Handle chart) {
  const int16_t kind = int16_t(Bytes(chart)[kChartScaleKind]);
  Handle series = SlotHandle(Bytes(chart) + kChartSeriesList);
  const int16_t seriesCount = series == nullptr ? 0 : SeriesCount(series);
  Handle first = seriesCount > 0 ? SeriesValues(series, 1) : nullptr;
  // The first series sets the number of categories for all of them.
  const int32_t categories = first == nullptr ? 0 : ValueListCount(first);
  double lo = 0, hi = 0;
  // Starting from a real value instead of 0 keeps zero out of a side-by-side range that does not
  // reach it.
  if (categories > 0) lo = hi = GetSeriesValue(document, kind, 1, first);
  for (int32_t c = 1; c <= categories; ++c) {
    double positive = 0, negative = 0;
    for (int16_t s = 1; s <= seriesCount; ++s) {
      const double v = GetSeriesValue(document, kind, c, SeriesValues(series, s));
      if (stacking == kSideBySide) {
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
      } else if (v >= 0) {
        positive += v;
      } else {
        negative += v;
      }
    }
    if (stacking != kSideBySide) {
      lo = std::fmin(lo, std::fmin(positive, negative));
      hi = std::fmax(hi, std::fmax(positive, negative));
    }
  }
  // Full stacking needs only the signs of the sums: a side that has values runs to 100 or -100,
  // the other stays at 0.
  if (stacking == kStacked100) {
    lo = lo < 0 ? -100.0 : 0.0;
    hi = hi > 0 ? 100.0 : 0.0;
  }
  lo = Limit(lo);
  hi = Limit(hi);
  // No data, or nothing but zeros, gives 0 to 1, so the range is not empty.
  if (lo == 0 && hi == 0) hi = 1.0;
  PutRealAt(chart, kChartDataMin, lo);
  PutRealAt(chart, kChartDataMax, hi);
}

// The largest power of ten strictly below the greater magnitude: 70 gives 10, 100 also gives 10.
// Truncating the logarithm rounds up for magnitudes below 1 (0.05 gives 0.1), which the last line
// corrects to 0.01.
double ChooseScaleBase(double dataMinimum, double dataMaximum) {
  const double m = std::fmax(std::fabs(dataMinimum), std::fabs(dataMaximum));
  if (m == 0) return 0.1;
  const double p = std::pow(10.0, std::trunc(std::log10(m)));
  return p >= m ? p / 10 : p;
}

// Opens a range whose minimum is not below its maximum to a width of 1 and tells whether it had
// to. The callers divide by the range right afterwards. A fixed minimum is kept and the maximum
// gives way, even a fixed one: 5 to 3 becomes 5 to 6. The minimum moves only when it is automatic
// and the maximum is fixed.
bool FixEmptyScaleRange(Handle chart, const ValueScaleView& view) {
  const double lo = RealAt(chart, view.axisMinimumAt);
  const double hi = RealAt(chart, view.axisMaximumAt);
  if (lo < hi) return false;
  if (view.autoMaximum || !view.autoMinimum) {
    const double minimum = view.autoMinimum ? view.dataMinimum : lo;
    PutRealAt(chart, view.axisMinimumAt, minimum);
    PutRealAt(chart, view.axisMaximumAt, minimum + 1);
  } else {
    PutRealAt(chart, view.axisMinimumAt, hi - 1);
  }
  return true;
}

void FitLinearScale(ChartDocument* document, ValueLabelCheck check, Rect* labelBounds, int16_t axisLength,
                    int16_t minimumSpacing, Handle chart, const ValueScaleView& view) {
  static constexpr double kFactors[7] = {10, 5, 2, 1, 0.5, 0.2, 0.1};
  const double base = ChooseScaleBase(view.dataMinimum, view.dataMaximum);
  const bool labels = ShowsTickLabels(chart, view) && check != nullptr;
  // Runs from the smallest factor up, so the finest step that fits wins; if none does, ten times
  // the base remains. With data 0 to 70, a length of 200 and a spacing of 20, the base is 10: step
  // 5 gives 14.3 per step, step 10 gives 28.6 and is taken.
  for (int32_t i = 6; i >= 0; --i) {
    if (view.autoMajor) {
      Put16At(chart, view.majorKindAt, kUnitNumber);
      PutRealAt(chart, view.majorCountAt, kFactors[i] * base);
    }
    const double major = RealAt(chart, view.majorCountAt);
    // A fixed step of 0 would divide by zero here; the axis ends then stay as stored.
    if (major > 0) {
      if (view.autoMaximum) PutRealAt(chart, view.axisMaximumAt, std::ceil(view.dataMaximum / major) * major);
      if (view.autoMinimum) PutRealAt(chart, view.axisMinimumAt, std::floor(view.dataMinimum / major) * major);
    }
    FixEmptyScaleRange(chart, view);
    const double scale = axisLength / (RealAt(chart, view.axisMaximumAt) - RealAt(chart, view.axisMinimumAt));
    // Stored before the check, which is handed the record and not the trial values.
    PutRealAt(chart, view.scaleAt, scale);
    bool fits;
    if (labels) {
      bool overlap = false;
      check(document, 0, &overlap, labelBounds, chart);
      fits = !overlap;
    } else {
      fits = minimumSpacing <= RealAt(chart, view.majorCountAt) * scale;
    }
    // A fixed major step leaves nothing else to try, so one pass is enough.
    if (fits || !view.autoMajor) break;
  }
  if (view.autoMinor) {
    Put16At(chart, view.minorKindAt, kUnitNumber);
    PutRealAt(chart, view.minorCountAt, RealAt(chart, view.majorCountAt) * 0.2);
  }
}

void FitLogScale(ChartDocument* document, ValueLabelCheck check, Rect* labelBounds, int16_t axisLength,
                 Handle chart, const ValueScaleView& view) {
  Put16At(chart, view.majorKindAt, kUnitNumber);
  PutRealAt(chart, view.majorCountAt, 1.0);
  if (view.autoMaximum) PutRealAt(chart, view.axisMaximumAt, std::ceil(view.dataMaximum));
  if (view.autoMinimum) PutRealAt(chart, view.axisMinimumAt, std::floor(view.dataMinimum));
  FixEmptyScaleRange(chart, view);
  PutRealAt(chart, view.scaleAt,
            axisLength / (RealAt(chart, view.axisMaximumAt) - RealAt(chart, view.axisMinimumAt)));
  if (ShowsTickLabels(chart, view) && check != nullptr && labelBounds != nullptr)
    check(document, 0, nullptr, labelBounds, chart);
  Put16At(chart, view.minorKindAt, kUnitNumber);
  PutRealAt(chart, view.minorCountAt, 0.2);
}

void FitDateScale(ChartDocument* document, ValueLabelCheck check, Rect* labelBounds, int16_t axisLength,
                  int16_t minimumSpacing, Handle chart, const ValueScaleView& view) {
  if (view.autoMinimum) PutRealAt(chart, view.axisMinimumAt, view.dataMinimum);
  if (view.autoMaximum) PutRealAt(chart, view.axisMaximumAt, view.dataMaximum);
  int32_t lo = int32_t(std::trunc(RealAt(chart, view.axisMinimumAt)));
  int32_t hi = int32_t(std::trunc(RealAt(chart, view.axisMaximumAt)));
  int32_t years = 0, months = 0;
  // Counts calendar boundaries, not elapsed time: December 31 to January 1 is one year.
  auto span = [&] {
    int16_t d0, m0, y0, d1, m1, y1;
    DateFromDayNumber(document, lo, &d0, &m0, &y0);
    DateFromDayNumber(document, hi, &d1, &m1, &y1);
    years = y1 - y0;
    months = m1 - m0;
  };
  span();
  int32_t index = view.autoMajor ? FirstDateStep(years) : 0;
  const bool labels = ShowsTickLabels(chart, view) && check != nullptr;
  for (;;) {
    bool last = !view.autoMajor;
    if (view.autoMajor) {
      // Past the end of the table the fallback step is final: the check then gets no overlap
      // pointer, so the pass counts as fitting.
      if (index > 20) {
        last = true;
        index = SpanDateStep(years, months);
      }
      Put16At(chart, view.majorKindAt, kDateSteps[index].unit);
      PutRealAt(chart, view.majorCountAt, kDateSteps[index].count);
      ++index;
    }
    const int16_t unit = S16At(chart, view.majorKindAt);
    const int32_t count = int32_t(RealAt(chart, view.majorCountAt));
    // Counted from lo and not from the previous trial's minimum, so rejected steps do not push the
    // axis start further and further back.
    if (view.autoMinimum) PutRealAt(chart, view.axisMinimumAt, SubtractDateInterval(document, lo, unit, count));
    if (view.autoMaximum) {
      // Whole units from the minimum until the last date is reached; a step
      // that does not advance (a unit the calendar cannot add) stops there.
      int32_t end = int32_t(RealAt(chart, view.axisMinimumAt));
      while (end < hi) {
        const int32_t next = AddDateInterval(document, end, unit, count);
        if (next <= end) break;
        end = next;
      }
      PutRealAt(chart, view.axisMaximumAt, end);
    }
    if (FixEmptyScaleRange(chart, view)) {
      // The next trial must start from the opened range, or it would work from the empty one
      // again.
      lo = int32_t(std::trunc(RealAt(chart, view.axisMinimumAt)));
      hi = int32_t(std::trunc(RealAt(chart, view.axisMaximumAt)));
    }
    const double minimum = std::trunc(RealAt(chart, view.axisMinimumAt));
    const double scale = axisLength / (std::trunc(RealAt(chart, view.axisMaximumAt)) - minimum);
    PutRealAt(chart, view.scaleAt, scale);
    bool fits;
    if (labels) {
      bool overlap = false;
      check(document, 0, last ? nullptr : &overlap, labelBounds, chart);
      fits = !overlap;
    } else {
      const int32_t first = int32_t(minimum);
      // Measures the first interval in days, since months and years differ in length.
      fits = minimumSpacing <= (AddDateInterval(document, first, unit, count) - first) * scale;
    }
    if (fits || last) break;
  }
  if (view.autoMinor) {
    const int16_t unit = S16At(chart, view.majorKindAt);
    const int32_t c = int32_t(RealAt(chart, view.majorCountAt));
    int16_t minorUnit = unit;
    int32_t minor = c;
    // One to four years split into six parts: 1 year into 2-month steps, 2 years into 4-month
    // steps. Other counts are divided by the first of 7, 5, 3 and 2 that goes into them, so 10
    // years give 2 years and 6 months give 2 months; a count of 1 stays whole.
    if (unit == kDateUnitYears && c <= 4) {
      minorUnit = kDateUnitMonths;
      minor = 2 * c;
    } else if (c % 7 == 0) {
      minor = c / 7;
    } else if (c % 5 == 0) {
      minor = c / 5;
    } else if (c % 3 == 0) {
      minor = c / 3;
    } else if (c % 2 == 0) {
      minor = c / 2;
    }
    Put16At(chart, view.minorKindAt, minorUnit);
    PutRealAt(chart, view.minorCountAt, minor);
  }
  // Done after the search, when the minimum is final: unless its crossing is fixed, the other axis
  // follows the start of the dates.
  if (view.is2D && view.otherAxisAt >= 0 && view.crossingValueAt >= 0 &&
      Bytes(chart)[view.otherAxisAt + kAxisFixedCrossing] == 0)
    PutRealAt(chart, view.crossingValueAt, RealAt(chart, view.axisMinimumAt));
}

// The bounds are emptied first, so they stay empty when no label check runs. Without a view, one
// is made from the record as it is now; a scale kind other than 0, 1 or 2 leaves the record
// untouched.
void FitValueScale(ChartDocument* document, ValueLabelCheck check, Rect* labelBounds, int16_t axisLength,
                   int16_t minimumSpacing, Handle chart, ValueScaleView* view) {
  ClearRect(labelBounds);
  ValueScaleView made;
  if (view == nullptr) {
    MakeValueScaleView(chart, &made);
    view = &made;
  }
  switch (view->scaleKind) {
    case 0: FitLinearScale(document, check, labelBounds, axisLength, minimumSpacing, chart, *view); break;
    case 1: FitLogScale(document, check, labelBounds, axisLength, chart, *view); break;
    case 2: FitDateScale(document, check, labelBounds, axisLength, minimumSpacing, chart, *view); break;
    default: break;
  }
}
